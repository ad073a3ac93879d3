#!/usr/bin/env bash
# The add-folder path (walk + listing + rows) over 100,000 files in 10,000
# folders, against find -iname '*.lit' on the same tree (page cache warm).
# usage: bench/add_folder_bench.sh [BUILD_DIR]   (needs hyperfine)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target bench_add_folder -j"$(nproc)" >/dev/null
python3 "$root/bench/make_tree.py" "$work/tree"
"$build/bench/bench_add_folder" "$work/tree"
echo "find: $(find "$work/tree" -iname '*.lit' | wc -l) files"
hyperfine --warmup 2 --runs 10 --export-json "$work/times.json" \
  -n add-folder "$build/bench/bench_add_folder $work/tree" \
  -n find "find $work/tree -iname '*.lit'"
python3 - "$work/times.json" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
print(f"add-folder {r['add-folder']*1000:.0f} ms, find {r['find']*1000:.0f} ms, ratio {r['add-folder']/r['find']:.2f} (target <= 2)")
PY
