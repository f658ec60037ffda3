#!/usr/bin/env bash
# A newcomer's first widget: on an empty desktop the settings window opens on
# a kind's page; a size is chosen, "Place on Desktop" and a click on the
# desktop add the copy (grid.json gains it with its place, a panel appears);
# another size resizes it; the trash button removes it and the page places
# again. Keys reach the page the way a keyboard user works it: Tab moves,
# Space presses; after placing the focus is on the size, after removing on
# the place button. Every process started here is stopped by its pid.
# Usage: widget-detail.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

session_bus

export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
# The guided tour has been seen: the window shows the page alone.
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

QVX_APP_SUPPORT_DIR="$desk" QVX_CONFIG_SECTION=countdown "$app" >"$desk/app.log" 2>&1 &
pids+=($!)

logged() { grep -c "$1" "$desk/app.log" || true; }
copies() { # size posX posY of each countdown, one line each
    python3 -c '
import json, sys
for i in json.load(open(sys.argv[1]))["instances"]:
    if i["kind"] == "countdown":
        print(i["size"], "placed" if "posX" in i and "posY" in i else "unplaced")' "$desk/grid.json"
}
panels() { # the desktop's windows: every mapped window of the program but the settings window
    local w name
    for w in $(app_windows); do
        name="$(xdotool getwindowname "$w" 2>/dev/null)" || continue # gone since the search
        [[ "$name" == "Quorvane" ]] || echo "$w"
    done
}
panel_height() { local w; w="$(panels | head -n1)"; [[ -n "$w" ]] && xwininfo -id "$w" | awk '/Height:/ {print $2}'; }
settings_window() { xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n1; }
keys() { # keys for the settings window
    xdotool windowactivate --sync "$settings" >/dev/null 2>&1 || true
    sleep 0.3
    xdotool key --clearmodifiers "$@"
    sleep 0.5
}
place_at() { # x y: starts the placement from the focused place button and clicks there
    keys space
    xdotool mousemove "$1" "$2"
    sleep 0.4
    xdotool mousemove $(($1 + 3)) $(($2 + 3))
    sleep 0.4
    xdotool click 1
}

settings="$(eventually_window() { for _ in $(seq 600); do w="$(settings_window)"; [[ -n "$w" ]] && { echo "$w"; return; }; sleep 0.1; done; }; eventually_window)"
check "the settings window is mapped" yes "$([[ -n "$settings" ]] && echo yes || echo no)"
check "the window shows the countdown page" 1 "$(eventually 1 logged 'settings pane shows the countdown page')"
check "no panel on the empty desktop" 0 "$(panels | grep -c . || true)"

# The window opens with the focus in the sidebar's search; Tab passes its
# sort button and the two columns' scroll areas to the sizes 1×1, 1×2 and
# 2×1 (wide), then past 2×2 to the place button.
keys Tab Tab Tab Tab Tab Tab space
check "choosing a size writes nothing" "" "$(copies)"
keys Tab Tab
place_at 300 640
check "grid.json gains the copy at its place" "wide placed" "$(eventually "wide placed" copies)"
check "the page placed it" 1 "$(logged 'countdown page placed a copy')"
panel_count() { panels | grep -c . || true; }
check "a panel appears" 1 "$(eventually 1 panel_count)"
wide="$(panel_height)"

# The page now edits the copy, with the focus back on 2×1: the next size is 2×2.
keys Tab space
check "another size resizes the copy" "large placed" "$(eventually "large placed" copies)"
check "its panel grows a row" taller "$(for _ in $(seq 50); do [[ "$(panel_height)" != "$wide" ]] && break; sleep 0.1; done; h="$(panel_height)"; [[ -n "$h" && "$h" -gt "$wide" ]] && echo taller || echo "$h")"

# From the size picker Tab reaches the trash button.
keys Tab space
check "the trash button removes the copy" "" "$(eventually "" copies)"
check "its panel goes" 0 "$(eventually 0 panel_count)"
# The draft keeps 2×2 and the focus is on the place button.
place_at 900 640
check "the page places again from its draft" "large placed" "$(eventually "large placed" copies)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
