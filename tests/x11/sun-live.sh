#!/usr/bin/env bash
# A large Sunrise & Sunset tile for a chosen city, placed from grid.json under
# a real X server with every weather host on a closed loopback port: three
# wheel notches browse to another day (the header shows the browsed date),
# and leaving the tile brings today back. Every process started here is
# stopped by its pid.
# Usage: sun-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"
place_one_tile "$starter" sun large '{"loc": "custom", "locName": "Berlin", "locLat": "52.52", "locLon": "13.405", "locCountry": "DE"}'

start_on_desk
check "the sun tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
top="${w}x$((h / 4))+${x}+${y}"

xdotool mousemove "$((x + w / 2))" "$((y + h / 2))"
# The tile lays itself out again on each minute's turn and its header shows
# the date: today and back are taken within one minute (so on one day).
minute_room 15
settled today "$top"
xdotool click 5 click 5 click 5
moved="$(until_differs browsed "$top" today 50)"
check "three wheel notches browse to another day" yes "$([[ "$moved" =~ ^[0-9]+$ && "$moved" -gt 50 ]] && echo yes || echo "no ($moved)")"
xdotool mousemove 0 0
check "leaving the tile brings today back" 0 "$(until_matches back "$top" today 0)"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work/today.png" "$work/browsed.png" "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
