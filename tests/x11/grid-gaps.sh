#!/usr/bin/env bash
# Tiles beside each other on the desktop under Xvfb and openbox keep the
# grid's gap: a tile dragged to just right of another comes to rest one
# 12-point gap from it, the gap of the tiles placed on the grid, so columns
# line up. Every process started here is stopped by its pid.
# Usage: grid-gaps.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
desktop_only_home
desk="$work/desk"
mkdir -p "$desk"
"$starter" "$desk"
# Two small tiles in the top row, free positions (global points, y up, 900 high).
python3 - "$desk/grid.json" <<'PY'
import json, sys
path = sys.argv[1]
grid = json.load(open(path))
a, b = grid["instances"][2], grid["instances"][3]
a.update(kind="calendar", size="small", posX=40, posY=860)
b.update(kind="battery", size="small", posX=400, posY=860)
grid["instances"] = [a, b]
json.dump(grid, open(path, "w"))
PY
QVX_APP_SUPPORT_DIR="$desk" "$app" >"$desk/app.log" 2>&1 &
pids+=($!)
wait_app_windows "${pids[-1]}" 2 >/dev/null
sleep 1
stored() { python3 -c "
import json, sys
for i in json.load(open(sys.argv[1]))['instances']:
    if i['kind'] == sys.argv[2]: print(int(round(i['posX'])), int(round(i['posY'])))" "$desk/grid.json" "$1"; }

# The battery's tile spans 400..496 across and 40..136 down on the screen.
# Dragged left by 244: its left edge would be at 156, 20 right of the
# calendar's right edge (136): 8 from the grid's gap position 148.
xdotool mousemove 448 88 mousedown 1 mousemove 400 90 mousemove 300 90 mousemove 204 88 sleep 0.2 mouseup 1
check "a tile dragged beside another rests one grid gap from it" "148 860" "$(eventually "148 860" stored battery)"
# On the screen too: the battery's window (22 points of room around the tile) 12 right of the calendar's tile.
battery_window() { for w in $(app_windows "${pids[-1]}"); do xwininfo -id "$w" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; done | sort -n | tail -n1; }
check "its window stands there" "126 18" "$(eventually "126 18" battery_window)"
[[ -n "${keep:-}" ]] && import -window root "$keep/grid-gaps-beside.png" || true

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
