#!/usr/bin/env bash
# Ten small LIT books through the real batch run (automatic number at once)
# against a one-at-a-time shell loop of ebook-convert and an xargs -P4 loop
# over the same files; then one more run of ours for the number it chose, the
# CPU's busy share and its peak RSS.
# usage: bench/batch_run_bench.sh [BUILD_DIR]   (needs calibre and hyperfine)
# QUORVANE_SIMULTANEOUS=N fixes the number at once instead of the automatic one.
. "$(dirname "$0")/common.sh"
bench_setup bench_batch_run "${1:-}"
mkdir -p "$work/books"
i=0
for n in 1 2 3 4; do
  for f in "$root"/resources/samples/*.lit; do
    i=$((i + 1)); [ "$i" -le 10 ] || break
    cp "$f" "$work/books/book$i.lit"
  done
done
export QTWEBENGINE_DISABLE_SANDBOX=1
hyperfine --warmup 1 --runs 3 --export-json "$work/times.json" \
  --prepare "rm -f $work/books/*.pdf" \
  -n batch-run "$build/bench/bench_batch_run $work/books" \
  -n shell-loop "for f in $work/books/*.lit; do ebook-convert \"\$f\" \"\${f%.lit}.pdf\" >/dev/null 2>&1; done" \
  -n xargs-P4 "ls $work/books/*.lit | xargs -d '\n' -P4 -I{} sh -c 'ebook-convert \"\$1\" \"\${1%.lit}.pdf\" >/dev/null 2>&1' sh {}"
python3 - "$work/times.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
b, s, x = r["batch-run"], r["shell-loop"], r["xargs-P4"]
print(f"medians: batch run {b:.2f} s, one-at-a-time loop {s:.2f} s, xargs -P4 {x:.2f} s")
print(f"batch run / loop {b/s:.3f} (goal <= 0.45), batch run / xargs -P4 {b/x:.3f} (goal <= 1.05)")
PY
rm -f "$work"/books/*.pdf
payload=$(stat -c %s "$build/resources/payload.zip")
echo "payload: $payload bytes; peak RSS limit: payload + 60 MB"
"$build/bench/bench_batch_run" "$work/books"
