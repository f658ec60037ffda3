#!/usr/bin/env bash
# The main thread's CPU of a large Air Quality tile on the desktop under a
# private Xvfb with openbox, its air host a server on 127.0.0.1 answering a
# recorded reading: with the pointer away (the balanced mode holds the glow
# still) and resting on the tile (smooth pace: the gauge's glow breathes on
# the overlay's layer). Prints the main thread's share of one core from its
# scheduler run time (/proc/PID/task/PID/schedstat, in nanoseconds), and the
# whole process's CPU seconds a minute. Every process started here is
# stopped by its pid.
# Usage: air-glow.sh BUILD_DIR [SECONDS]
set -euo pipefail
build="${1:-build}"
seconds="${2:-20}"
here="$(cd "$(dirname "$0")" && pwd)"
app="$build/src/app/quorvane"
starter="$build/tests/desktop/desktop_starter_grid"
source "$here/../tests/x11/session.sh"
source "$here/../tests/x11/one-tile.sh"
source "$here/../tests/x11/answers-site.sh"
source "$here/process-cost.sh"

place_one_tile "$starter" airquality large '{"loc": "custom", "locName": "Munich", "locLat": "48.137", "locLon": "11.576", "locCountry": "DE"}'
serve_air_quality "$here/../tests/services/answers/munich-air-quality-detail.json"
xdotool mousemove 0 0
start_on_desk
[[ -n "$window" ]] || { echo "air-glow: no window"; exit 1; }
app_pid="${pids[-1]}"
sleep 4 # the reading arrives and the first paints pass

main_ns() { awk '{print $1}' "/proc/$app_pid/task/$app_pid/schedstat"; }
measure() { # label
    local before after cpu
    before=$(main_ns)
    read -r cpu _ _ < <(cost "$app_pid" "$seconds")
    after=$(main_ns)
    awk -v a="$after" -v b="$before" -v s="$seconds" -v c="$cpu" -v l="$1" \
        'BEGIN {printf "air glow, %s: main thread %.2f %% of a core, process %s s CPU/min\n", l, (a - b) / 1e9 / s * 100, c}'
}
measure "pointer away"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH * 3 / 4)) $((Y + HEIGHT / 5))
sleep 2
measure "pointer on the tile, glow breathing"
