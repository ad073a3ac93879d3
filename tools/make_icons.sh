#!/bin/sh
# Renders the program icon's PNG sizes from its SVG (needs rsvg-convert from librsvg2-bin).
set -e
cd "$(dirname "$0")/../resources/icon"
for s in 16 32 48 64 128 256; do rsvg-convert -w "$s" -h "$s" quorvane.svg -o "quorvane-$s.png"; done
