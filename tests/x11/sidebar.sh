#!/usr/bin/env bash
# The settings window's sidebar as a user meets it: a catalogue row opens its
# kind's section and counts as used (first under "Recently used"), Widget
# Stacks shows its pane, Hide from list and Show hidden widgets write
# and remove the hidden list, --open-pane and QVX_CONFIG_SECTION open their
# sections, and a row dragged onto the desktop places a free tile (a short
# move stays a click, a kind at its limit places nothing): while the button is
# held the ghost follows the pointer and the window fades, under a compositor
# the guides cover the screen, and the new tile is highlighted. A private X server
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
# The lists laid out so far; relaid waits (5 s at most) for one more than
# there were at the last menu, so the next menu is opened where the rows are now.
batches() { grep -c "sidebar row sortWidgets at" "$log" || true; }
relaid() { for _ in $(seq 100); do (($(batches) > laid)) && return; sleep 0.05; done; }
laid=0
# Opens the sort menu and picks its item: Down presses from the top.
sort_menu() { # presses
    local x y
    read -r x y <<<"$(place sortWidgets)"
    laid="$(batches)"
    context_menu "$last_pid" "$x" "$y" 1
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
}
hide() { # kind
    local x y
    read -r x y <<<"$(place "kind:$1")"
    laid="$(batches)"
    context_menu "$last_pid" "$x" "$y"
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
relaid
sort_menu 4
check "Show 1 hidden widgets removes the key" null "$(eventually null pref quorvane.sidebar.hidden)"
relaid
hide weather
relaid
hide clock
check "two hidden kinds are written sorted" '["clock", "weather"]' \
    "$(eventually '["clock", "weather"]' pref quorvane.sidebar.hidden)"
relaid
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
panels() { app_windows | wc -l; }
start
wait_place sortWidgets
settings="$(settings_window)"
laid="$(batches)"
xdotool windowsize --sync "$settings" 1000 700 2>/dev/null || true
xdotool windowmove --sync "$settings" 0 0 2>/dev/null || true
# The rows' places at the new size.
relaid
drag() { # row, distance in x, distance in y[, command run while the button is held]
    local x y
    wait_place "$1"
    read -r x y <<<"$(place "$1")"
    xdotool mousemove "$x" "$y" mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((x + $2 * step / 8)) $((y + $3 * step / 8))
        sleep 0.05
    done
    sleep 0.2
    [[ -z "${4:-}" ]] || $4
    xdotool mouseup 1
    sleep 0.5
}
# The windows mapped while a drag is held: "W H X Y opacity", one a line.
visible() { app_windows | sort; }
describe() { # window ids...
    for w in "$@"; do
        printf '%s %s\n' "$(xwininfo -id "$w" | awk '/Width:/ {w=$2} /Height:/ {h=$2} /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print w, h, x, y}')" \
            "$(xprop -id "$w" _NET_WM_WINDOW_OPACITY | awk '/= / {printf "%.2f", $3 / 4294967295}')"
    done
}
held() { comm -13 <(printf '%s\n' "$before_drag") <(visible) >"$work/held.ids"; describe $(cat "$work/held.ids") >"$work/held"; describe "$settings" >"$work/held.settings"; sleep 0.3; }
# A ghost: a window smaller than the screen at 0.83 opacity around the pointer.
ghost_at() { # x, y
    awk -v x="$1" -v y="$2" '$5 == "0.83" && $1 < 1440 && $3 <= x && x <= $3 + $1 && $4 <= y && y <= $4 + $2 { n++ } END { print n + 0 }' "$work/held"
}
# The guides cover the screen.
guides() { awk '$1 == 1440 && $2 == 900 && $3 == 0 && $4 == 0 { n++ } END { print n + 0 }' "$work/held"; }
row_of() { [[ -n "$(place "kind:$1")" ]] && echo "kind:$1" || echo "favourite:$1"; }

before="$(panels)"
check "the desktop starts empty" 0 "$(instances)"
read -r x y <<<"$(place "$(row_of weather)")"
before_drag="$(visible)"
drag "$(row_of weather)" $((1250 - x)) 40 held
# Without a compositor the ghost alone shows (no see-through guides).
check "while held, a ghost of the grand tile follows the pointer" 1 "$(ghost_at 1250 $((y + 40)))"
check "and the settings window fades" 0.14 "$(awk '{print $5}' "$work/held.settings")"
check "no guides without a compositor" 0 "$(guides)"
check "a dragged row adds one tile" 1 "$(eventually 1 instances)"
check "of its kind" weather "$(tile 0 kind)"
check "in its preview size" grand "$(tile 0 size)"
free() { [[ "$(tile 0 posX)" =~ ^-?[0-9.]+$ && "$(tile 0 posY)" =~ ^-?[0-9.]+$ ]] && echo yes || echo no; }
check "placed freely" yes "$(free)"
check "a panel window appears" $((before + 1)) "$(eventually $((before + 1)) panels)"
highlighted() { grep -c "panel $(tile 0 id) highlighted" "$log" || true; }
check "highlighted" 1 "$(eventually 1 highlighted)"
gone() { for w in $(cat "$work/held.ids"); do xwininfo -id "$w" 2>/dev/null | grep -q IsViewable && echo "$w"; done | grep -c . || true; }
check "the ghost is gone after the drop" 0 "$(eventually 0 gone)"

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

# Under a compositor the guides cover the screen while the ghost follows.
xcompmgr >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root | grep -q . && xdotool search --name . >/dev/null 2>&1 && break; sleep 0.05; done
sleep 1
xdotool windowactivate --sync "$settings" 2>/dev/null || true
sleep 0.5
read -r x y <<<"$(place "$(row_of clock)")"
before_drag="$(visible)"
drag "$(row_of clock)" $((1250 - x)) $((700 - y)) held
check "with a compositor, the guides cover the screen" 1 "$(guides)"
check "and the ghost follows the pointer" 1 "$(ghost_at 1250 700)"
check "the clock is placed" 5 "$(eventually 5 instances)"
check "nothing of the drag stays" 0 "$(eventually 0 gone)"
stop "$last_pid"
[[ $failures -eq 0 ]] || tail -n 40 "$log"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
