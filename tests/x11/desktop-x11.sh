#!/usr/bin/env bash
# The desktop under a real X server and window manager: the starter
# arrangement becomes four desktop windows with the right hints and places,
# dragging moves and stores, a drop forms a stack, the wheel flips it, the
# right button opens its menu, its "Remove Widget" removes a tile, and the
# show-desktop option follows the window manager. Every process started here
# is stopped by its pid.
# Usage: desktop-x11.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"

source "$(dirname "$0")/../support/checks.sh"

export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
# Only the desktop's windows: the settings window stays closed at launch.
mkdir -p "$XDG_CONFIG_HOME/quorvane"
printf '{"quorvane.openWindowAtLaunch": false}' >"$XDG_CONFIG_HOME/quorvane/defaults.json"
weather_offline "$XDG_CONFIG_HOME"

start_app() { # folder, arguments...
    local folder="$1"
    shift
    QVX_APP_SUPPORT_DIR="$folder" "$app" "$@" >"$folder/app.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
}
stop_app() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
}
mapped() { app_windows "$app_pid" | sort; }
mapped_count() { mapped | grep -c . || true; }
geometries() {
    for w in $(mapped); do xwininfo -id "$w" | awk '/-geometry/ {print $2}'; done | sort
}
positions() { # kind posX/posY, one line each, in layout order
    python3 -c '
import json, sys
for i in json.load(open(sys.argv[1]))["instances"]:
    print("%s %g/%g" % (i["kind"], i.get("posX", -1), i.get("posY", -1)))' "$1/grid.json"
}
stack_ids() {
    python3 -c '
import json, sys
ids = {i.get("stackID") for i in json.load(open(sys.argv[1]))["instances"] if i["kind"] in ("calendar", "battery")}
print(len(ids), None in ids)' "$1/grid.json"
}

# Repeats a command until it prints something (5 s at most) and prints that.
eventually_any() { # command...
    local out=""
    for _ in $(seq 50); do
        out="$("$@" 2>/dev/null || true)"
        [[ -n "$out" ]] && break
        sleep 0.1
    done
    printf '%s' "$out"
}

# Runs a command, then says whether another card of the stack got mapped (5 s at most).
card_swaps() { # command...
    local before after
    before="$(mapped)"
    "$@"
    after="$before"
    for _ in $(seq 50); do
        after="$(mapped)"
        [[ "$after" != "$before" ]] && break
        sleep 0.1
    done
    [[ "$before" != "$after" && "$(grep -c . <<<"$after")" == 3 ]] && echo yes || echo no
}

# --- The starter arrangement
desk="$work/desk"
mkdir -p "$desk"
"$starter" "$desk"
start_app "$desk"
# The first window, then all four.
wait_app_windows "$app_pid" >/dev/null
for _ in $(seq 1200); do [[ "$(mapped | grep -c .)" -ge 4 ]] && break; sleep 0.05; done
check "four windows found" 4 "$(mapped | grep -c . || true)"
for w in $(mapped); do
    props="$(xprop -id "$w" _NET_WM_STATE _NET_WM_DESKTOP)"
    for state in _NET_WM_STATE_BELOW _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER; do
        check "window $w has $state" yes "$(grep -q "$state" <<<"$props" && echo yes || echo no)"
    done
    check "window $w on every desktop" "_NET_WM_DESKTOP(CARDINAL) = 4294967295" "$(grep _NET_WM_DESKTOP <<<"$props")"
done
expected_geometries="$(printf '%s\n' 140x140+450+18 140x140+558+18 248x140+234+18 248x248+18+18 | sort)"
check "panel geometries" "$expected_geometries" "$(eventually "$expected_geometries" geometries)"
expected_positions="$(printf '%s\n' clock 40/860 weather 256/860 calendar 472/860 battery 580/860 | paste -d' ' - -)"
check "first positions stored (y up)" "$expected_positions" "$(eventually "$expected_positions" positions "$desk")"

wmctrl -s 1
sleep 0.5
check "all four stay mapped on another workspace" 4 "$(mapped_count)"
wmctrl -s 0

# --- Dragging the clock
xdotool mousemove 120 120 mousedown 1 mousemove 680 580 mouseup 1
clock_at() { for w in $(mapped); do xwininfo -id "$w" | awk '/-geometry/ {print $2}'; done | grep '^248x248' ; }
check "clock dragged" "248x248+578+478" "$(eventually 248x248+578+478 clock_at)"
check "clock position stored" "clock 600/400" "$(eventually "clock 600/400" bash -c "$(declare -f positions); positions '$desk' | head -n1")"

# --- Calendar dropped on battery forms a stack
xdotool mousemove 520 88 mousedown 1 mousemove 628 88 mouseup 1
check "calendar and battery share one stack" "1 False" "$(eventually "1 False" stack_ids "$desk")"
check "three windows mapped" 3 "$(eventually 3 mapped_count)"
check "the wheel swaps the mapped card" yes "$(card_swaps xdotool click 5)"
xdotool click 3
sleep 0.5
check "the menu opened" yes "$(app_windows | wc -l | awk '{print ($1 > 3) ? "yes" : "no"}')"
if [[ -n "${QVX_TEST_PICTURES:-}" ]] && command -v import >/dev/null; then
    mkdir -p "$QVX_TEST_PICTURES"
    import -window root "$QVX_TEST_PICTURES/desktop-menu.png"
fi
xdotool key Escape
# The stack's arrows show under the pointer; the right one steps to the other card.
xdotool mousemove 640 88 sleep 0.3 mousemove 663 88 sleep 0.3
if [[ -n "${QVX_TEST_PICTURES:-}" ]] && command -v import >/dev/null; then
    import -window root "$QVX_TEST_PICTURES/desktop-stack-arrows.png"
fi
check "the stack's next arrow swaps the mapped card" yes "$(card_swaps xdotool click 1)"

# --- A click on the menu's last item, "Remove Widget", removes the tile
kinds() { python3 -c 'import json, sys; print(" ".join(i["kind"] for i in json.load(open(sys.argv[1]))["instances"]))' "$1/grid.json"; }
before_menu="$(mapped)"
xdotool mousemove 350 80 click 3
menu_window() { comm -13 <(printf '%s\n' "$before_menu") <(mapped); }
menu="$(eventually_any menu_window)"
read -r mx my mw mh < <(xwininfo -id "$menu" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
xdotool mousemove $((mx + mw / 2)) $((my + mh - 10)) sleep 0.2 click 1
check "Remove Widget removed the weather tile" "clock calendar battery" "$(eventually "clock calendar battery" kinds "$desk")"
check "its window went" 2 "$(eventually 2 mapped_count)"
stop_app

# --- Only with Show Desktop
only="$work/only"
mkdir -p "$only" "$XDG_CONFIG_HOME/quorvane"
"$starter" "$only"
# Ctrl+Alt+W as the hot key, stored as the settings store keeps data.
hotkey="$(printf '{"keyCode":119,"modifiers":786432,"display":"Ctrl+Alt+W"}' | base64 -w0)"
printf '{\n  "quorvane.onlyOnShowDesktop": true,\n  "quorvane.openWindowAtLaunch": false,\n  "quorvane.hotkey.toggleWidgets": {"$data": "%s"}\n}\n' \
    "$hotkey" >"$XDG_CONFIG_HOME/quorvane/defaults.json"
weather_offline "$XDG_CONFIG_HOME"
start_app "$only" --show-desktop-option
sleep 1.5
check "nothing mapped before Show Desktop" 0 "$(mapped_count)"
xdotool key ctrl+alt+w
sleep 1
check "the hot key leaves them hidden while the desktop is covered" 0 "$(mapped_count)"
wmctrl -k on
check "Show Desktop maps the panels" 4 "$(eventually 4 mapped_count)"
xdotool key ctrl+alt+w
check "the hot key hides them on the shown desktop" 0 "$(eventually 0 mapped_count)"
xdotool key ctrl+alt+w
check "and brings them back there" 4 "$(eventually 4 mapped_count)"
wmctrl -k off
check "leaving Show Desktop unmaps them" 0 "$(eventually 0 mapped_count)"
stop_app

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
