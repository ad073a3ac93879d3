#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds, then starts Quorvane ("run")
# or runs every test ("test").
set -euo pipefail
cd "$(dirname "$0")"

what="${1:-}"
case "$what" in run|test|build) ;; *) echo "usage: $0 run|test|build" >&2; exit 2 ;; esac

packages=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libzip-dev zlib1g-dev
          libgtest-dev zip unzip fonts-liberation calibre poppler-utils desktop-file-utils xvfb xauth locales
          dbus-daemon libqt6sql6-sqlite qt6-l10n-tools qt6-tools-dev qt6-translations-l10n parallel
          dosfstools mtools fusefat)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
# Another install or update holding the package manager's locks is waited for (10 min at most)
# rather than failing: apt waits for dpkg's locks when told to, but not for another update's.
apt_get() {
  local err
  for _ in {1..60}; do
    if err=$($sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@" 2>&1 >&3); then
      [ -z "$err" ] || printf '%s\n' "$err" >&2
      return 0
    fi
    printf '%s\n' "$err" >&2
    case "$err" in *"/lock"*) ;; *) return 1 ;; esac
    echo "Waiting for the other package manager to finish..." >&2
    sleep 10
  done
  return 1
} 3>&1
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir="${QUORVANE_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j"$(nproc)"

case "$what" in
  run)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display found: start Quorvane from a desktop session, or without one: xvfb-run -a $0 run" >&2
      exit 1
    fi
    exec "$build_dir/quorvane"
    ;;
  test)
    cd "$build_dir"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
    ;;
esac
