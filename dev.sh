#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds, then starts Quorvane ("run")
# or runs every test ("test").
set -euo pipefail
cd "$(dirname "$0")"

what="${1:-}"
case "$what" in run|test|build) ;; *) echo "usage: $0 run|test|build" >&2; exit 2 ;; esac

packages=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libzip-dev zlib1g-dev
          libgtest-dev zip unzip fonts-liberation calibre poppler-utils desktop-file-utils xvfb xauth locales
          dbus-daemon libqt6sql6-sqlite qt6-l10n-tools qt6-tools-dev qt6-translations-l10n parallel)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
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
