#!/usr/bin/env bash
# The add-folder path (walk + listing + rows) over 100,000 files in 10,000
# folders, against find -iname '*.lit' on the same tree (page cache warm).
# usage: bench/add_folder_bench.sh [BUILD_DIR]   (needs hyperfine)
. "$(dirname "$0")/common.sh"
bench_setup bench_add_folder "${1:-}"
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

# Depth: a chain of folders, one book in each, at three depths. The time must
# grow with the depth, not with its square (the path bound stops at about 2,040).
for depth in 500 1000 2000; do
  chain="$work/chain$depth"
  python3 - "$chain" "$depth" <<'PY'
import os, sys
path = sys.argv[1]
os.makedirs(path)
for i in range(int(sys.argv[2])):
    path = os.path.join(path, "d")
    os.mkdir(path)
    open(os.path.join(path, "b.lit"), "w").close()
PY
  echo "depth $depth: $("$build/bench/bench_add_folder" "$chain"), find: $(find "$chain" -iname '*.lit' | wc -l) files"
  hyperfine --warmup 1 --runs 5 --export-json "$work/depth.json" \
    -n add-folder "$build/bench/bench_add_folder $chain" -n find "find $chain -iname '*.lit'" >/dev/null
  python3 - "$work/depth.json" "$depth" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
d = int(sys.argv[2])
print(f"depth {d}: add-folder {r['add-folder']*1000:.0f} ms ({r['add-folder']*1e6/d:.0f} us a level), find {r['find']*1000:.0f} ms, ratio {r['add-folder']/r['find']:.2f}")
PY
done
