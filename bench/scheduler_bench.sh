#!/usr/bin/env bash
# The run's own overhead: 200 rows through the real batch run with a stand-in
# converter that writes its PDF and exits at once, one at a time and four at
# a time, against a shell loop over the same stand-in. Goal: ours <= 2 x loop.
# usage: bench/scheduler_bench.sh [BUILD_DIR]   (needs hyperfine)
. "$(dirname "$0")/common.sh"
bench_setup bench_batch_run "${1:-}"
mkdir -p "$work/books"
for i in $(seq 1 200); do printf 'book %d' "$i" > "$work/books/book$i.lit"; done
printf '#!/bin/sh\nprintf "%%%%PDF-1.4 stand-in" > "$2"\n' > "$work/stand-in"
chmod +x "$work/stand-in"
export QUORVANE_CONVERTER="$work/stand-in"
export TEMP="$work"
hyperfine --warmup 1 --runs 5 --export-json "$work/times.json" \
  --prepare "rm -f $work/books/*.pdf" \
  -n one-at-a-time "QUORVANE_SIMULTANEOUS=1 $build/bench/bench_batch_run $work/books" \
  -n four-at-a-time "QUORVANE_SIMULTANEOUS=4 $build/bench/bench_batch_run $work/books" \
  -n shell-loop "for f in $work/books/*.lit; do $work/stand-in \"\$f\" \"\${f%.lit}.pdf\"; done"
python3 - "$work/times.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
one, four, loop = r["one-at-a-time"], r["four-at-a-time"], r["shell-loop"]
print(f"medians: one at a time {one:.2f} s, four at a time {four:.2f} s, shell loop {loop:.2f} s")
print(f"one at a time / loop {one/loop:.2f}, four at a time / loop {four/loop:.2f} (goal <= 2 each)")
PY
