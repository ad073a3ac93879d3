#!/usr/bin/env bash
# A batch of 10 small LIT books through the real batch run against a plain
# shell loop of ebook-convert over the same files; also the run's peak RSS.
# usage: bench/batch_run_bench.sh [BUILD_DIR]   (needs calibre and hyperfine)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target bench_batch_run -j"$(nproc)" >/dev/null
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
  -n shell-loop "for f in $work/books/*.lit; do ebook-convert \"\$f\" \"\${f%.lit}.pdf\" >/dev/null 2>&1; done"
python3 - "$work/times.json" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
print(f"batch run {r['batch-run']:.2f} s, shell loop {r['shell-loop']:.2f} s, ratio {r['batch-run']/r['shell-loop']:.3f} (target <= 1.05)")
PY
rm -f "$work"/books/*.pdf
payload=$(stat -c %s "$build/resources/payload.zip")
echo "payload: $payload bytes; limit: payload + 60 MB"
"$build/bench/bench_batch_run" "$work/books"
