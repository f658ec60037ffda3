#!/usr/bin/env bash
# A grand world clock placed from grid.json under a real X server: with the
# pointer away the hands move in ten-second steps (pictures ten seconds apart
# differ only in the tile), with the pointer on it the second hands sweep
# (pictures a second apart differ), three wheel notches over it show the
# shift chip, and moving the pointer away brings the present back. Every
# process started here is stopped by its pid.
# Usage: worldclock-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"
place_one_tile "$starter" worldclock grand '{}'

start_on_desk
check "the world clock's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
geometry="$(xwininfo -id "$window" | awk '/-geometry/ {print $2}')"
read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
xdotool mousemove 0 0
strip="${w}x40+${x}+${y}"
# From the first picture to the last the clock must not turn a minute: the
# present's picture is the one it comes back to.
minute_room 25
settled first "$strip"
sleep 10.2
import -window root "$work/second.png"
differing="$(pixels "$work/first.png" "$work/second.png")"
check "pictures ten seconds apart differ" yes "$([[ "$differing" =~ ^[0-9]+$ && "$differing" -gt 0 ]] && echo yes || echo no)"
convert "$work/first.png" -crop "$geometry" +repage "$work/first-tile.png"
convert "$work/second.png" -crop "$geometry" +repage "$work/second-tile.png"
inside="$(pixels "$work/first-tile.png" "$work/second-tile.png")"
check "the change lies in the tile" "$differing" "$inside"

# The pointer on the tile: the second hands sweep.
xdotool mousemove "$((x + w / 2))" "$((y + h / 2))"
sleep 0.5
import -window root "$work/hover-first.png"
sleep 1.1
import -window root "$work/hover-second.png"
sweep="$(pixels "$work/hover-first.png" "$work/hover-second.png")"
check "with the pointer on the tile pictures a second apart differ" yes "$([[ "$sweep" =~ ^[0-9]+$ && "$sweep" -gt 0 ]] && echo yes || echo no)"

# The chip stands at the top of the tile, where no dial is.
xdotool mousemove "$((x + w / 2))" "$((y + h / 2))"
xdotool click 4 click 4 click 4
check "wheel notches show the shift chip" yes "$(more_than "$(until_differs shifted "$strip" first 50)" 50)"

xdotool mousemove 0 0
check "leaving the tile brings the present back" 0 "$(until_matches back "$strip" first 0)"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work/first.png" "$work/shifted.png" "$work/back.png" "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
