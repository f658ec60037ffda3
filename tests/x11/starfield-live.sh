#!/usr/bin/env bash
# A large Starfield tile (the classic sky) placed from grid.json under a real
# X server, the program in the high energy mode: two pictures of the tile 2 s
# apart differ; with "animate" "off" the sky settles and two pictures 2 s
# apart are the same. Every process started here is stopped by its pid.
# Usage: starfield-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"

place_one_tile "$starter" starfield large '{"sky": "classic"}'
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
# Relaunches count as updates: the update's What's New stays seen, so no window covers the tile.
seen="$(sed -n 's/.*currentVersion = QStringLiteral("\([^"]*\)").*/\1/p' "$(dirname "$0")/../../src/ui/whatsnew/WhatsNew.h")"
python3 - "$prefs" "$seen" <<'PY'
import json, os, sys
prefs = json.load(open(sys.argv[1])) if os.path.exists(sys.argv[1]) else {}
prefs["quorvane.whatsNewSeen"] = sys.argv[2]
prefs["quorvane.energyMode"] = "high"
os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)
json.dump(prefs, open(sys.argv[1], "w"), indent=2)
PY

app_pid=""
launch() {
    QVX_APP_SUPPORT_DIR="$desk" "$app" >"$desk/app.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    wait_app_windows "$app_pid" >/dev/null
    # The tile's own window; any other is set aside, so nothing covers the tile.
    window=""
    for id in $(wait_app_windows "$app_pid"); do
        if [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == quorvane ]]; then
            [[ -z "$window" ]] && window="$id"
        else
            xdotool windowminimize --sync "$id" 2>/dev/null || true
        fi
    done
    for _ in $(seq 100); do (($(app_windows "$app_pid" | wc -l) <= 1)) && break; sleep 0.05; done
    area="$(window_crop "$window")"
}
quit() { kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; }

xdotool mousemove 0 0
launch
check "the starfield's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
sleep 1
hide_other_windows "$app_pid"
shot moving-a "$area"
sleep 2
hide_other_windows "$app_pid"
shot moving-b "$area"
check "high mode: the sky moves in 2 s" yes "$(more_than "$(differ moving-a moving-b)" 20)"
quit

python3 - "$desk/grid.json" <<'PY'
import json, sys
grid = json.load(open(sys.argv[1]))
grid["instances"][0]["settings"] = {"sky": "classic", "animate": "off"}
json.dump(grid, open(sys.argv[1], "w"))
PY
launch
check "the still starfield's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
hide_other_windows "$app_pid"
settled still-a "$area"
sleep 2
hide_other_windows "$app_pid"
shot still-b "$area"
check "animation off: the sky stands still for 2 s" 0 "$(differ still-a still-b)"
quit

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work"/moving-a-part.png "$work"/moving-b-part.png "$work"/still-a-part.png "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
