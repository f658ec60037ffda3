#!/usr/bin/env bash
# Draws the poster of What's New's "layered" page from the program's own
# weather tile: the extra-large rain tile on its capture wallpaper, centred on
# a dark stage of 1280 × 660 pixels, as data/video/whatsnew-layers-poster.jpg.
# Usage: scripts/make-whatsnew-poster.sh build/src/app/quorvane
set -euo pipefail
app="$1"
here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    "$app" --snapshot-widget "$work/tile.png" weather extraLarge --set condition=rain >/dev/null
ffmpeg -loglevel error -y -i "$work/tile.png" \
    -vf "scale=-2:600,pad=1280:660:(ow-iw)/2:(oh-ih)/2:color=0x171233" -q:v 3 \
    "$here/data/video/whatsnew-layers-poster.jpg"
echo "poster written: $here/data/video/whatsnew-layers-poster.jpg"
