#!/usr/bin/env bash
# The user's way to a System tile: on an empty desktop the settings window
# opens on the System page; "Place on Desktop" and a click on the desktop add
# a large copy (grid.json gains it, a panel appears) and the placed tile takes
# its readings. Every process started here is stopped by its pid.
# Usage: system-detail.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

session_bus
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_CONFIG_HOME/quorvane"
printf '{"quorvane.hasSeenGuide.v225": true}' >"$XDG_CONFIG_HOME/quorvane/defaults.json"
desk="$work/desk"
mkdir -p "$desk"
"$starter" "$desk"
python3 - "$desk/grid.json" <<'PY'
import json, sys
grid = json.load(open(sys.argv[1]))
grid["instances"] = []
json.dump(grid, open(sys.argv[1], "w"))
PY

QT_LOGGING_RULES="quorvane.system.tile.debug=true" QVX_APP_SUPPORT_DIR="$desk" QVX_CONFIG_SECTION=system "$app" >"$desk/app.log" 2>&1 &
pids+=($!)

logged() { grep -c "$1" "$desk/app.log" || true; }
copies() {
    python3 -c '
import json, sys
for i in json.load(open(sys.argv[1]))["instances"]:
    if i["kind"] == "system":
        print(i["size"], "placed" if "posX" in i and "posY" in i else "unplaced")' "$desk/grid.json"
}
panels() {
    local w name
    for w in $(app_windows); do
        name="$(xdotool getwindowname "$w" 2>/dev/null)" || continue # gone since the search
        [[ "$name" == "Quorvane" ]] || echo "$w"
    done
}
settings_window() { xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n1; }
keys() {
    xdotool windowactivate --sync "$settings" >/dev/null 2>&1 || true
    sleep 0.3
    xdotool key --clearmodifiers "$@"
    sleep 0.5
}

settings=""
for _ in $(seq 600); do settings="$(settings_window || true)"; [[ -n "$settings" ]] && break; sleep 0.1; done
check "the settings window is mapped" yes "$([[ -n "$settings" ]] && echo yes || echo no)"
check "the window shows the System page" 1 "$(eventually 1 logged 'settings pane shows the system page')"
# Past the search, its sort button, the two scroll areas and the seven sizes
# to the place button.
keys Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space
xdotool mousemove 300 640
sleep 0.4
xdotool mousemove 303 643
sleep 0.4
xdotool click 1
check "grid.json gains a large copy at its place" "large placed" "$(eventually "large placed" copies)"
check "the page placed it" 1 "$(logged 'system page placed a copy')"
panel_count() { panels | grep -c . || true; }
check "a panel appears" 1 "$(eventually 1 panel_count)"
check "the placed tile takes readings" yes "$(for _ in $(seq 50); do [[ "$(logged 'system sample')" -ge 1 ]] && break; sleep 0.1; done; [[ "$(logged 'system sample')" -ge 1 ]] && echo yes || echo no)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
