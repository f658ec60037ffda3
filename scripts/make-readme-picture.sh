#!/usr/bin/env bash
# Draws the README's picture with the program's own --snapshot mode: the
# starter desktop on the default wallpaper at 09:41, offscreen, from private
# folders, as docs/pictures/desktop.png.
# Usage: scripts/make-readme-picture.sh build/src/app/quorvane
set -euo pipefail
app="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$here/docs/pictures"
QT_QPA_PLATFORM=offscreen HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work" QVN_TIME=9:41 \
    "$app" --snapshot "$here/docs/pictures/desktop.png"
