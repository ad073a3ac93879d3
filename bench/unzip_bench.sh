#!/usr/bin/env bash
# Times qunzip against Info-ZIP unzip and bsdtar on a payload-shaped archive,
# page cache warm, and prints the ratios.
# usage: bench/unzip_bench.sh [BUILD_DIR]   (default build; needs hyperfine, unzip, libarchive-tools)
. "$(dirname "$0")/common.sh"
bench_setup qunzip "${1:-}"
python3 "$root/bench/make_payload_like.py" "$work/payload.zip"
ls -l "$work/payload.zip" | awk '{printf "archive: %.1f MB\n", $5/1e6}'
cd "$work"
hyperfine --warmup 2 --runs 10 --export-json times.json \
  --prepare 'rm -rf out && mkdir out' \
  -n qunzip "$build/tools/qunzip -qq -o -d out payload.zip" \
  -n unzip 'unzip -q -o payload.zip -d out' \
  -n bsdtar 'bsdtar -xf payload.zip -C out'
python3 - <<'PY'
import json
r = {x["command"]: x["mean"] for x in json.load(open("times.json"))["results"]}
print(f"qunzip {r['qunzip']*1000:.0f} ms, unzip {r['unzip']*1000:.0f} ms, bsdtar {r['bsdtar']*1000:.0f} ms")
print(f"qunzip / unzip  = {r['qunzip']/r['unzip']:.2f}  (target <= 0.60)")
print(f"qunzip / bsdtar = {r['qunzip']/r['bsdtar']:.2f}  (target <= 1.00)")
PY
/usr/bin/time -v "$build/tools/qunzip" -qq -o -d out payload.zip 2>&1 | awk -F: '/Maximum resident/ {printf "qunzip peak RSS: %.1f MB\n", $2/1024}'
