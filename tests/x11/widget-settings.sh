#!/usr/bin/env bash
# A placed tile's menu item "Widget Settings…" opens the settings window on
# that tile's settings. For a clock, the settings are the kit's controls and a
# segment chosen there is stored in grid.json. Every process started here is
# stopped by its pid.
# Usage: widget-settings.sh QUORVANE STARTER_GRID_TOOL [timer|clock]
set -euo pipefail
app="$1"
starter="$2"
kind="${3:-timer}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
if [[ "$kind" == clock ]]; then
    place_one_tile "$starter" clock large '{}'
else
    place_one_tile "$starter" timer large '{"minutes": "25", "label": "Tea"}'
fi

start_on_desk
tile="$window"
check "the $kind's window is mapped" yes "$([[ -n "$tile" ]] && echo yes || echo no)"
eval "$(xdotool getwindowgeometry --shell "$tile")"
# The menu's first item is Widget Settings…
context_menu "${pids[-1]}" $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool key Down Return
edits() { grep -c "settings content edits a $kind tile" "$desk/app.log" || true; }
for _ in $(seq 100); do [[ "$(edits)" -ge 1 ]] && break; sleep 0.1; done
check "the settings window edits the $kind" 1 "$(edits)"
settings="$(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n1)"
check "the settings window is mapped" yes "$([[ -n "$settings" ]] && echo yes || echo no)"
setting() { python3 -c "import json,sys; print((json.load(open(sys.argv[1]))['instances'][0].get('settings') or {}).get(sys.argv[2]))" "$desk/grid.json" "$1"; }

if [[ "$kind" == clock ]]; then
    # Opened on the tile, the keyboard starts at the page's first control, its
    # scroll area. Tab passes the clock's seven sizes, the remove and place
    # buttons and Change Style to the Options group's style segments, Analog
    # then Digital; Space presses Digital (pressing the shown Analog would
    # write nothing).
    check "a fresh clock stores no style" None "$(setting style)"
    xdotool windowactivate --sync "$settings" 2>/dev/null || true
    sleep 0.3
    xdotool key --delay 60 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space
    for _ in $(seq 30); do [[ "$(setting style)" == digital ]] && break; sleep 0.1; done
    check "the Digital segment is stored in grid.json" digital "$(setting style)"
    check "nothing else was written" None "$(setting format)"
    size() { python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['instances'][0]['size'])" "$desk/grid.json"; }
    check "the clock keeps its size" large "$(size)"
else
    check "grid.json holds 25 minutes" 25 "$(setting minutes)"
fi

# The sidebar's search: Ctrl+F, a name, Return opens the first hit's section
# and records its use for the sidebar's recent order.
xdotool windowactivate --sync "$settings" 2>/dev/null || true
xdotool key --window "$settings" ctrl+f
xdotool type --delay 30 "Weather"
xdotool key Return
used() {
    python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" <<'PY' 2>/dev/null
import json, sys
print("yes" if "weather" in json.load(open(sys.argv[1])).get("quorvane.sidebar.lastUsed", {}) else "no")
PY
}
for _ in $(seq 50); do [[ "$(used)" == yes ]] && break; sleep 0.1; done
check "a search hit opened with Return is recorded as used" yes "$(used)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
