#!/usr/bin/env bash
# The settings window's sidebar as a user meets it: a catalogue row opens its
# kind's section and counts as used (first under "Recently used"), Widget
# Stacks shows its pane, Hide from list and Show hidden widgets write
# and remove the hidden list, --open-pane and QVX_CONFIG_SECTION open their
# sections, and a row dragged onto the desktop places a free tile (a short
# move stays a click, a kind at its limit places nothing). A private X server
# with openbox and a private session bus; every process started here is
# stopped by its pid.
# Usage: sidebar.sh QUORVANE
set -euo pipefail
app="$1"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

session_bus
settings_home
unset QVX_CONFIG_SECTION QVX_CONFIG_ONLY
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
desk="$work/desk"
mkdir -p "$desk"
log="$desk/app.log"

start() { # arguments...
    : >"$log"
    QVX_APP_SUPPORT_DIR="$desk" "$app" "$@" >>"$log" 2>&1 &
    last_pid=$!
    pids+=("$last_pid")
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
settings_window() { xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n1; }
# The log names where each named sidebar row stands once laid out, in batches
# that end with the sort button.
place() { grep -o "sidebar row $1 at [0-9]* [0-9]*" "$log" | tail -n1 | awk '{print $5, $6}'; }
wait_place() { for _ in $(seq 150); do [[ -n "$(place "$1")" ]] && return; sleep 0.1; done; }
# The first catalogue row of the last laid-out list.
first_kind() {
    awk '/sidebar row sortWidgets at/ { last = first; first = "" } /sidebar row kind:/ { if (first == "") { split($0, a, "sidebar row kind:"); split(a[2], b, " "); first = b[1] } } END { print last }' "$log"
}
# The title of the section shown last; a second word names the pane.
pane() { grep -o "settings pane [^ ]* titled .*" "$log" | tail -n1 | sed 's/^settings pane //'; }
shown() { pane | sed 's/^[^ ]* titled //'; }
pref() { python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1])).get(sys.argv[2])))' "$prefs" "$1" 2>/dev/null; }
used() { python3 -c 'import json,sys; print("yes" if sys.argv[2] in (json.load(open(sys.argv[1])).get("quorvane.sidebar.lastUsed") or {}) else "no")' "$prefs" "$1" 2>/dev/null; }
click_at() { xdotool mousemove "$1" "$2" click "${3:-1}"; }
# Opens the sort menu and picks its item: Down presses from the top.
sort_menu() { # presses
    local x y
    read -r x y <<<"$(place sortWidgets)"
    click_at "$x" "$y"
    sleep 0.5
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
}
hide() { # kind
    local x y
    read -r x y <<<"$(place "kind:$1")"
    click_at "$x" "$y" 3
    sleep 0.5
    xdotool key Down Return
}

start
wait_place sortWidgets
settings="$(settings_window)"
check "the settings window is mapped" yes "$([[ -n "$settings" ]] && echo yes || echo no)"

# 1. A catalogue row opens its kind's section and counts as used; under
# "Recently used" it is first.
read -r x y <<<"$(place kind:weather)"
check "the catalogue shows Weather" yes "$([[ -n "$x" ]] && echo yes || echo no)"
click_at "$x" "$y"
check "its section opens" Weather "$(eventually Weather shown)"
check "its use is written" yes "$(eventually yes used weather)"
check "the default order starts elsewhere" yes "$([[ "$(first_kind)" != weather ]] && echo yes || echo no)"
sort_menu 3
check "the order is Recently used" '"recent"' "$(eventually '"recent"' pref quorvane.sidebar.order)"
check "Weather is first" weather "$(eventually weather first_kind)"

# 2. Widget Stacks shows its pane, named.
read -r x y <<<"$(place section:stacks)"
click_at "$x" "$y"
check "Widget Stacks shows its pane" "stacksPane titled Widget Stacks" \
    "$(eventually "stacksPane titled Widget Stacks" pane)"

# 3. Hide from list writes the hidden kinds sorted; Show hidden widgets
# removes the key.
hide weather
check "one hidden kind is written" '["weather"]' "$(eventually '["weather"]' pref quorvane.sidebar.hidden)"
sleep 0.5
sort_menu 4
check "Show 1 hidden widgets removes the key" null "$(eventually null pref quorvane.sidebar.hidden)"
sleep 0.5
hide weather
sleep 0.5
hide clock
check "two hidden kinds are written sorted" '["clock", "weather"]' \
    "$(eventually '["clock", "weather"]' pref quorvane.sidebar.hidden)"
sleep 0.5
sort_menu 4
check "Show 2 hidden widgets removes the key" null "$(eventually null pref quorvane.sidebar.hidden)"
stop "$last_pid"

# 4. A section named on the command line or in the environment.
start --open-pane lock
check "--open-pane lock opens the Lock Screen" "Lock Screen" "$(eventually "Lock Screen" shown)"
stop "$last_pid"
QVX_CONFIG_SECTION=general start
check "QVX_CONFIG_SECTION=general opens Settings & Design" "Settings & Design" "$(eventually "Settings & Design" shown)"
stop "$last_pid"

# 5. Rows dragged onto the desktop. The window is moved to the left so the
# right of the screen is desktop.
instances() { python3 -c "import json,sys; print(len(json.load(open(sys.argv[1]))['instances']))" "$desk/grid.json" 2>/dev/null || echo 0; }
tile() { # index field
    python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['instances'][int(sys.argv[2])].get(sys.argv[3]))" \
        "$desk/grid.json" "$1" "$2" 2>/dev/null
}
panels() { xdotool search --onlyvisible --class quorvane 2>/dev/null | wc -l; }
start
wait_place sortWidgets
settings="$(settings_window)"
xdotool windowsize --sync "$settings" 1000 700 2>/dev/null || true
xdotool windowmove --sync "$settings" 0 0 2>/dev/null || true
sleep 1
drag() { # row, distance in x, distance in y
    local x y
    wait_place "$1"
    read -r x y <<<"$(place "$1")"
    xdotool mousemove "$x" "$y" mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((x + $2 * step / 8)) $((y + $3 * step / 8))
        sleep 0.05
    done
    sleep 0.2
    xdotool mouseup 1
    sleep 0.5
}
row_of() { [[ -n "$(place "kind:$1")" ]] && echo "kind:$1" || echo "favourite:$1"; }

before="$(panels)"
check "the desktop starts empty" 0 "$(instances)"
read -r x _ <<<"$(place "$(row_of weather)")"
drag "$(row_of weather)" $((1250 - x)) 40
check "a dragged row adds one tile" 1 "$(eventually 1 instances)"
check "of its kind" weather "$(tile 0 kind)"
check "in its preview size" grand "$(tile 0 size)"
free() { [[ "$(tile 0 posX)" =~ ^-?[0-9.]+$ && "$(tile 0 posY)" =~ ^-?[0-9.]+$ ]] && echo yes || echo no; }
check "placed freely" yes "$(free)"
check "a panel window appears" $((before + 1)) "$(eventually $((before + 1)) panels)"

xdotool windowactivate --sync "$settings" 2>/dev/null || true
sleep 0.5
drag "$(row_of clock)" 6 5
check "a move under 12 points is a click" Clock "$(eventually Clock shown)"
check "and places nothing" 1 "$(instances)"

# The simple clock may stand three times on the desktop.
for n in 2 3 4; do
    xdotool windowactivate --sync "$settings" 2>/dev/null || true
    sleep 0.5
    read -r x y <<<"$(place "$(row_of simpleclock)")"
    drag "$(row_of simpleclock)" $((1250 - x)) $((n * 200 - 250 - y))
    check "simple clock $((n - 1)) is placed" "$n" "$(eventually "$n" instances)"
done
xdotool windowactivate --sync "$settings" 2>/dev/null || true
sleep 0.5
read -r x y <<<"$(place "$(row_of simpleclock)")"
drag "$(row_of simpleclock)" $((1250 - x)) $((750 - y))
sleep 1
check "a kind at its limit places nothing" 4 "$(instances)"
check "and says so" 1 "$(grep -c 'simpleclock widget cannot be placed: the kind is at its limit' "$log" || true)"
stop "$last_pid"
[[ $failures -eq 0 ]] || tail -n 40 "$log"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
