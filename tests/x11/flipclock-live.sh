#!/usr/bin/env bash
# A wide flip clock with seconds, placed on the desktop from grid.json under a
# real X server: two pictures of the root window a second apart differ where
# the seconds cards stand. Every process started here is stopped by its pid.
# Usage: flipclock-live.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/shots.sh"
source "$(dirname "$0")/one-tile.sh"
place_one_tile "$starter" flipclock wide '{"seconds": "show"}'

start_on_desk
check "the flip clock's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
# The window first settles where the desktop puts it (a busy machine is slow).
place() { xwininfo -id "$window" 2>/dev/null | awk '/-geometry/ {print $2}'; }
for _ in $(seq 20); do
    before="$(place)"
    sleep 0.5
    [[ -n "$before" && "$(place)" == "$before" ]] && break
done
sleep 0.5
import -window root "$work/first.png"
# A second on, the seconds card has turned; on a busy machine a tick may come
# late, so a few more tries are allowed.
for _ in $(seq 5); do
    sleep 1.1
    import -window root "$work/second.png"
    differing="$(pixels "$work/first.png" "$work/second.png")"
    [[ "$differing" =~ ^[0-9]+$ && "$differing" -gt 0 ]] && break
done
# Only the tile changes: the pixels that differ lie inside its window.
check "pictures a second apart differ" yes "$([[ "$differing" =~ ^[0-9]+$ && "$differing" -gt 0 ]] && echo yes || echo no)"
geometry="$(xwininfo -id "$window" | awk '/-geometry/ {print $2}')"
convert "$work/first.png" -crop "$geometry" +repage "$work/first-tile.png"
convert "$work/second.png" -crop "$geometry" +repage "$work/second-tile.png"
inside="$(pixels "$work/first-tile.png" "$work/second-tile.png")"
check "the change lies in the tile" "$differing" "$inside"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
