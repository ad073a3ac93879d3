#!/bin/sh
# The worker launcher: how it finds calibre-debug or a stand-in, what --probe
# answers, and what it says when nothing can be found; it leaves the
# environment as the program gave it (the sandbox rule is the program's). PATH holds only a
# temporary folder, with stand-ins for calibre-debug and the worker.
launcher=$1
[ -x "$launcher" ] || { echo "usage: $0 PATH/TO/convert-worker" >&2; exit 2; }
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# bin: the tools a system has, no calibre-debug; cal: the same plus a calibre-debug stand-in.
mkdir "$tmp/bin" "$tmp/cal" "$tmp/empty"
for tool in readlink id; do
  ln -s "$(command -v $tool)" "$tmp/bin/$tool"
  ln -s "$(command -v $tool)" "$tmp/cal/$tool"
done
printf '#!/bin/sh\nfor a in "$@"; do printf "%%s\\n" "$a"; done >"%s/args"\necho "sandbox=$QTWEBENGINE_DISABLE_SANDBOX" >>"%s/args"\nexit 3\n' \
  "$tmp" "$tmp" >"$tmp/cal/calibre-debug"
cp "$tmp/cal/calibre-debug" "$tmp/stand-in"
chmod +x "$tmp/cal/calibre-debug" "$tmp/stand-in"
here=$(cd "$(dirname "$launcher")" && pwd -P)

# case | PATH | QUORVANE_WORKER | arguments | exit | stderr | recorded arguments
while IFS='|' read -r name path worker args code stderr recorded; do
  [ -n "$name" ] || continue
  [ -x /opt/calibre/calibre-debug ] && [ "$code" = 127 ] && { echo "skip $name: /opt/calibre is installed"; continue; }
  rm -f "$tmp/args"
  # shellcheck disable=SC2086 # the table's arguments are split on purpose
  env -u QTWEBENGINE_DISABLE_SANDBOX PATH="$tmp/$path" QUORVANE_WORKER="$worker" "$launcher" $args >"$tmp/out" 2>"$tmp/err"
  got=$?
  [ "$got" = "$code" ] || fail "$name: exit $got, expected $code"
  [ ! -s "$tmp/out" ] || fail "$name: printed on stdout: $(cat "$tmp/out")"
  [ "$(cat "$tmp/err")" = "$stderr" ] || fail "$name: stderr '$(cat "$tmp/err")', expected '$stderr'"
  expected=$(printf '%s' "$recorded" | sed "s#@HERE@#$here#" | tr ';' '\n')
  if [ -n "$recorded" ]; then
    [ "$(cat "$tmp/args" 2>/dev/null)" = "$expected" ] || fail "$name: started with '$(cat "$tmp/args" 2>/dev/null)', expected '$expected'"
  else
    [ ! -e "$tmp/args" ] || fail "$name: started something: $(cat "$tmp/args")"
  fi
done <<TABLE
probe without calibre-debug|bin||--probe|127||
probe with an empty PATH folder only|empty||--probe|127||
run without calibre-debug|bin||a b|127|calibre's calibre-debug was not found; install the calibre package|
run with an empty PATH folder only|empty||a|127|calibre's calibre-debug was not found; install the calibre package|
empty QUORVANE_WORKER counts as unset|bin|||127|calibre's calibre-debug was not found; install the calibre package|
probe with calibre-debug|cal||--probe|0||
run with calibre-debug|cal||--x y|3||-e;@HERE@/quorvane_worker.py;--;--x;y;sandbox=
probe with a stand-in worker|bin|$tmp/stand-in|--probe|0||
run a stand-in worker|bin|$tmp/stand-in|--probe again|3||--probe;again;sandbox=
TABLE

[ "$failures" = 0 ] && echo "all launcher cases passed"
[ "$failures" = 0 ]
