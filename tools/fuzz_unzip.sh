#!/usr/bin/env bash
# Builds the libFuzzer target over the unzip object with clang, ASan and UBSan,
# seeds it with the test archives and runs it.
# usage: tools/fuzz_unzip.sh [SECONDS]   (default 60; findings land in build-fuzz/)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
missing=()
for p in clang libclang-rt-14-dev libzip-dev zlib1g-dev pkg-config; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
out=build-fuzz
mkdir -p "$out/corpus" "$out/findings"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
  unzip/*.cpp tests/fuzz/fuzz_unzip.cpp $(pkg-config --cflags --libs libzip) -lpthread -o "$out/fuzz_unzip"
c++ -std=c++20 -O1 -I. tests/fuzz/make_seeds.cpp tests/fuzz/seeds.cpp tests/support/zip_builder.cpp -lz \
  -o "$out/make_seeds"
"$out/make_seeds" "$out/corpus"
cd "$out"
LSAN_OPTIONS="suppressions=$(pwd)/../tools/lsan.supp" ./fuzz_unzip -max_total_time="$seconds" -max_len=65536 -artifact_prefix=findings/ corpus
