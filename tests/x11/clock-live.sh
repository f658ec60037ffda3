#!/usr/bin/env bash
# A large analogue clock with seconds, placed on the desktop from grid.json
# under a real X server, with the pointer away (the balanced mode's resting
# pace): its face steps every ten seconds, so three changes of the tile's
# pixels within eight seconds are the second hand's own. With the pointer
# resting on the tile the hand sweeps: nearly every picture of it taken a
# frame or more apart differs; with the pointer gone again it ticks once a
# second. Every process started here is stopped by its pid.
# Usage: clock-live.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
place_one_tile "$starter" clock large '{"style": "analog", "seconds": "show"}'

start_on_desk
check "the clock's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
# The window first settles where the desktop puts it (a busy machine is slow).
place() { xwininfo -id "$window" 2>/dev/null | awk '/-geometry/ {print $2}'; }
for _ in $(seq 20); do
    before="$(place)"
    sleep 0.5
    [[ -n "$before" && "$(place)" == "$before" ]] && break
done
xdotool mousemove 1400 880
geometry="$(place)"
tile() { import -window root -crop "$geometry" png:- | md5sum | cut -c1-12; }
prev="$(tile)"
changes=0
end=$((SECONDS + 8))
while ((SECONDS < end && changes < 3)); do
    sleep 0.3
    now="$(tile)"
    [[ "$now" != "$prev" ]] && changes=$((changes + 1))
    prev="$now"
done
check "the second hand moves between the face's ten-second steps" yes "$([[ $changes -ge 3 ]] && echo yes || echo "no ($changes changes)")"
# How many of ten pictures of the tile, each at least a sweep frame (1/8 s)
# after the last, differ from the one before.
differing() {
    local last now n=0
    last="$(tile)"
    for _ in $(seq 10); do
        sleep 0.15
        now="$(tile)"
        [[ "$now" != "$last" ]] && n=$((n + 1))
        last="$now"
    done
    echo "$n"
}
read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
xdotool mousemove $((x + w / 2)) $((y + h / 2))
sleep 0.5
hovered="$(differing)"
echo "     pointer on the tile: $hovered of 10 pictures differ"
check "with the pointer on the tile the second hand sweeps" yes "$([[ $hovered -ge 8 ]] && echo yes || echo "no ($hovered of 10 differ)")"
xdotool mousemove 1400 880
sleep 0.5
away="$(differing)"
echo "     pointer away: $away of 10 pictures differ"
check "with the pointer gone the second hand ticks again" yes "$([[ $away -le 5 ]] && echo yes || echo "no ($away of 10 differ)")"
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
