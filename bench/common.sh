# The opening every benchmark script shares; sourced, not run.
# bench_setup TARGET [BUILD_DIR]: sets root, build and a work folder removed
# on exit, and builds TARGET in build (default: the project's build folder).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bench_setup() {
  build="${2:-$root/build}"
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  cmake --build "$build" --target "$1" -j"$(nproc)" >/dev/null
}
