#!/usr/bin/env bash
# 1,000 books added at once to the real window (offscreen), their titles,
# authors and covers read by calibre's reader in the background as the
# program reads them: the time until every row shows its book, and the
# program's memory for them (goal: within 10 s, under 50 MB).
# usage: bench/book_facts_bench.sh [BUILD_DIR] [BOOKS_DIR] [WINDOW.png]
#   BOOKS_DIR keeps bench/make_books.py's library between runs (default: made in a
#   temporary folder); ten books with covers are made beside the copies each run.
. "$(dirname "$0")/common.sh"
bench_setup bench_book_facts "${1:-}"
books="${2:-$work/books}"
python3 "$root/bench/make_books.py" "$books" library
export QTWEBENGINE_DISABLE_SANDBOX=1
mkdir -p "$work/covers" "$work/thousand"
for i in $(seq 1 10); do
  ebook-convert "$root/resources/samples/src/lamp-keeper.html" "$work/covers/cover-$i.lit" --title "Covered Book $i" \
    --authors "Quorvane Bench & Second Author" --cover "$root/resources/samples/src/garden-map.png" >/dev/null
done
# Numbered copies, as a shop's download folder has them: 1,000 files, each read on its own.
mapfile -t sources < <(ls "$books"/library/*.lit "$work"/covers/*.lit)
for i in $(seq 0 999); do
  cp "${sources[$((i % ${#sources[@]}))]}" "$work/thousand/$(printf '%04d' "$i").lit"
done
echo "load before: $(uptime)"
"$build/bench/bench_book_facts" "$work/thousand" ${3:+"$3"}
echo "load after: $(uptime)"
