#!/usr/bin/env bash
# CPU and wake-ups of one live tile on the desktop under a private Xvfb with
# openbox: first with the pointer away (the balanced mode holds its motion),
# then with the pointer resting on it (smooth pace). Every process started
# here is stopped by its pid.
# Usage: tile-cost.sh QUORVANE STARTER_GRID_TOOL KIND SIZE SETTINGS_JSON [SECONDS]
# e.g.   tile-cost.sh build/src/app/quorvane build/tests/desktop/desktop_starter_grid \
#            countdown large "{\"target\": \"$(date -u -d '+3 days' +%FT%TZ)\"}"
set -euo pipefail
app="$1"
starter="$2"
kind="$3"
size="$4"
settings="$5"
seconds="${6:-10}"
here="$(dirname "$0")"
source "$here/../tests/x11/session.sh"
source "$here/../tests/x11/one-tile.sh"
source "$here/process-cost.sh"

place_one_tile "$starter" "$kind" "$size" "$settings"
xdotool mousemove 0 0
start_on_desk
[[ -n "$window" ]] || { echo "$kind $size: no window"; exit 1; }
app_pid="${pids[-1]}"
sleep 3 # the first ticks and checks pass
read -r cpu wakeups switches < <(cost "$app_pid" "$seconds")
echo "$kind $size, pointer away: $cpu s CPU/min, $wakeups wake-ups/s, $switches switches/s"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 2
read -r cpu wakeups switches < <(cost "$app_pid" "$seconds")
echo "$kind $size, pointer on the tile: $cpu s CPU/min, $wakeups wake-ups/s, $switches switches/s"
