#!/usr/bin/env bash
# A newcomer's path, from empty folders, under a private X server with openbox
# (no compositor), the trayer tray host and a private session bus: the guide
# shows over the settings window and stays over it while the window is
# clicked, with clicks and keys arriving as it animates; finished, a Clock
# page's "Place on Desktop" and a quick move off the window make the ghost
# follow, and a click on the desktop puts the tile there, visible; Escape and
# closing the window end a placement without a ghost or a stored tile; the
# minimised window comes back from the tray, a second launch and a tile's
# "Widget Settings…", in front, where Return puts a second tile where its
# ghost is; and What's New, due after an update, stays over its window too.
# Every process started here is stopped by its pid.
# Usage: newcomer.sh QUORVANE
set -uo pipefail
app="$1"

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/session.sh"
source "$here/../support/checks.sh"
session_bus
trayer --edge top --align right --height 24 --SetDockType true >"$work/trayer.log" 2>&1 &
pids+=($!)

export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/runtime"
unset QVX_APP_SUPPORT_DIR QVX_CONFIG_ONLY QVX_CONFIG_SECTION
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# Nothing but the weather hosts pointed at a closed port on this machine.
weather_offline "$XDG_CONFIG_HOME"
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
grid="$XDG_DATA_HOME/quorvane/grid.json"
log="$work/app.log"

start() { # arguments...
    "$app" "$@" >>"$log" 2>&1 &
    last_pid=$!
    pids+=("$last_pid")
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
window() { named '^Quorvane$'; }
guide() { named '^Quorvane Guide$'; }
whats_new() { named "^What's New\$"; }
has() { [[ -n "$("$@")" ]] && echo yes || echo no; }
logged() { grep -c -- "$1" "$log" 2>/dev/null || true; }
# Whether the first window is stacked above the second (openbox's own list).
above() { # upper lower
    local list
    list="$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')"
    local i=0 upper=-1 lower=-1
    for w in $list; do
        [[ $((w)) == $(($1)) ]] && upper=$i
        [[ $((w)) == $(($2)) ]] && lower=$i
        i=$((i + 1))
    done
    [[ $upper -ge 0 && $lower -ge 0 && $upper -gt $lower ]] && echo yes || echo no
}
active() { printf '%d' "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//')"; }
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | awk '/window state:/ {print $3}'; }
at_window() { # x y in the window's client area: clicks there
    eval "$(xdotool getwindowgeometry --shell "$win")"
    xdotool mousemove $((X + $1)) $((Y + $2)) click 1
}
tiles() { # kind and placed/unplaced of each instance
    [[ -f "$grid" ]] || return 0
    python3 -c '
import json, sys
for i in json.load(open(sys.argv[1]))["instances"]:
    print(i["kind"], "placed" if "posX" in i and "posY" in i else "unplaced")' "$grid"
}
placed_count() { tiles | grep -c placed || true; }
# The program's mapped windows that are neither the settings window nor a sheet.
others() {
    for w in $(app_windows); do
        case "$(xdotool getwindowname "$w" 2>/dev/null)" in
        "Quorvane" | "Quorvane Guide" | "What's New") ;;
        *) echo "$w" ;;
        esac
    done
}
covers() { # window x y: whether the window's rectangle holds the point
    eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)" || return
    [[ $2 -ge $X && $2 -lt $((X + WIDTH)) && $3 -ge $Y && $3 -lt $((Y + HEIGHT)) ]] && echo yes || echo no
}
any_covers() { # x y
    for w in $(others); do [[ "$(covers "$w" "$1" "$2")" == yes ]] && { echo yes; return; }; done
    echo no
}
keep_picture() { import -window root "${QV_REVIEW_DIR:-$work}/newcomer-$1.png" 2>/dev/null || true; }
tile_at() { # x y: the program's window there that is neither the settings window nor a sheet
    for w in $(others); do [[ "$(covers "$w" "$1" "$2")" == yes ]] && { echo "$w"; return; }; done
}
# (openbox keeps no sticky state: a window on every desktop is its sticky one)
desktop_hints() { # window: the desktop tile's hints it carries
    local props
    props="$(xprop -id "$1" _NET_WM_STATE _NET_WM_DESKTOP 2>/dev/null)"
    for state in BELOW SKIP_TASKBAR SKIP_PAGER; do
        grep -q "_NET_WM_STATE_$state" <<<"$props" && printf '%s ' "$state"
    done
    grep -q '_NET_WM_DESKTOP(CARDINAL) = 4294967295' <<<"$props" && printf 'every-desktop'
}
drawn() { # x y: whether the tile there shows more than a few colours (a face, not an empty frame)
    local w colours
    w="$(tile_at "$1" "$2")"
    [[ -n "$w" ]] || { echo no; return; }
    colours="$(import -window "$w" png:- 2>/dev/null | identify -format '%k' - 2>/dev/null)"
    [[ "${colours:-0}" -gt 64 ]] && echo yes || echo no
}
tiles_hints="BELOW SKIP_TASKBAR SKIP_PAGER every-desktop"

# Empty folders: the window opens with the guide over it.
start
check "the settings window opens" yes "$(eventually yes has window)"
check "the guide shows" yes "$(eventually yes has guide)"
win="$(window)"
xdotool windowmove --sync "$win" 300 60 >/dev/null 2>&1
xdotool windowsize --sync "$win" 1100 800 >/dev/null 2>&1
sleep 0.5
sheet="$(guide)"
check "the guide is stacked over its window" yes "$(above "$sheet" "$win")"
# While its stage still slides in: Return pages on, a click on the sidebar
# (outside the guide) leaves it on top and gives it back the keyboard.
xdotool windowactivate --sync "$sheet" >/dev/null 2>&1
xdotool key Return
at_window 120 300
sleep 0.5
keep_picture guide-click
check "a click on the window keeps the guide over it" yes "$(above "$sheet" "$win")"
check "and the guide has the keyboard" "$((sheet))" "$(eventually "$((sheet))" active)"
check "Return paged on while it animated" 1 "$(eventually 1 logged 'guide shows step 1')"
# Each Return once the step before it shows, the last on the last step.
for step in 2 3 4 5; do
    xdotool key Return
    check "Return pages on to step $step" 1 "$(eventually 1 logged "guide shows step $step")"
done
xdotool key Return
check "the last Return finishes the guide" no "$(eventually no has guide)"
check "the guide is stored as seen" true \
    "$(eventually true python3 -c 'import json,sys; print(str(json.load(open(sys.argv[1])).get("quorvane.hasSeenGuide.v225")).lower())' "$prefs")"
# The guide ends at widgets: its last button places the starter desktop on
# the empty one and shows it (the window goes down), and the entry that
# starts the program at login is written by that button.
some_placed() { [[ "$(placed_count)" -gt 0 ]] && echo yes || echo no; }
check "the guide's end places the starter desktop" yes "$(eventually yes some_placed)"
starter="$(placed_count)"
check "and shows it: the window is minimised" Iconic "$(eventually Iconic wm_state "$win")"
entry="$XDG_CONFIG_HOME/autostart/io.quorvane.Quorvane.desktop"
check "start at login is written" yes "$(eventually yes bash -c "[[ -s '$entry' ]] && echo yes")"
sleep 1
keep_picture starter
drawn_tiles() { # the tile windows that show a face
    local n=0 colours
    for w in $(others); do
        colours="$(import -window "$w" png:- 2>/dev/null | identify -format '%k' - 2>/dev/null)"
        [[ "${colours:-0}" -gt 64 ]] && n=$((n + 1))
    done
    echo "$n"
}
enough_drawn() { [[ "$(drawn_tiles)" -ge "$starter" ]] && echo yes || echo no; }
check "the starter tiles are drawn on the desktop" yes "$(eventually yes enough_drawn)"
# The rest starts from an empty desktop again, the guide seen.
stop "$last_pid"
python3 -c '
import json, sys
g = json.load(open(sys.argv[1])); g["instances"] = []
json.dump(g, open(sys.argv[1], "w"))' "$grid"
start
check "the window opens without the guide" yes "$(eventually yes has window)"
win="$(window)"
xdotool windowmove --sync "$win" 300 60 >/dev/null 2>&1
xdotool windowsize --sync "$win" 1100 800 >/dev/null 2>&1
check "and the desktop is empty" 0 "$(eventually 0 placed_count)"
sleep 1
if [[ "$(has whats_new)" == yes ]]; then
    xdotool windowactivate --sync "$(whats_new)" >/dev/null 2>&1
    xdotool key Escape
    check "What's New after the guide closes with Escape" no "$(eventually no has whats_new)"
fi

# The Clock page and its "Place on Desktop": a quick move out of the window,
# the ghost follows, a click on the desktop puts the tile there.
at_window 100 391
shown_pane() { grep -o 'settings pane [^ ]* titled .*' "$log" | tail -n1 | sed 's/.* titled //'; }
check "the Clock page shows" Clock "$(eventually Clock shown_pane)"
place() { at_window 980 429; sleep 0.3; }
place
xdotool mousemove 160 500
sleep 0.05
xdotool mousemove 150 650
sleep 0.6
keep_picture placing
check "the ghost follows the pointer off the window" yes "$(eventually yes any_covers 150 650)"
xdotool click 1
check "the click on the desktop stores the tile" "clock placed" "$(eventually "clock placed" tiles)"
sleep 1
keep_picture placed
check "its tile stands where the ghost was" yes "$(eventually yes any_covers 150 650)"
check "and it is mapped, not hidden below the desktop" IsViewable \
    "$(for w in $(others); do [[ "$(covers "$w" 150 650)" == yes ]] && xwininfo -id "$w" | awk '/Map State:/ {print $3}'; done | head -n1)"
check "a desktop tile: below windows, on every desktop, off the taskbar and pager" "$tiles_hints" \
    "$(eventually "$tiles_hints" desktop_hints "$(tile_at 150 650)")"
check "and it shows the clock" yes "$(eventually yes drawn 150 650)"

# Escape ends a placement: no ghost, nothing stored.
place
xdotool mousemove 160 450
sleep 0.5
check "a placement shows its ghost" yes "$(eventually yes any_covers 160 450)"
xdotool key Escape
check "Escape removes the ghost" no "$(eventually no any_covers 160 450)"
sleep 0.5
check "Escape stores nothing" 1 "$(placed_count)"
# Closing the window ends it the same way.
place
xdotool mousemove 160 450
sleep 0.5
check "another placement shows its ghost" yes "$(eventually yes any_covers 160 450)"
xdotool key ctrl+w
check "closing the window closes it" no "$(eventually no has window)"
check "closing the window removes the ghost" no "$(eventually no any_covers 160 450)"
check "closing the window stores nothing" 1 "$(placed_count)"

# The tray's "Open Quorvane…" brings the window back, also from minimised.
tray_open() {
    local geo x y
    geo="$(xwininfo -root -tree | awk '/"quorvane": \("quorvane" "quorvane"\)  22x22/ {print $NF; exit}')"
    x="${geo#+}"; x="${x%%+*}"; y="${geo##*+}"
    context_menu "$last_pid" $((x + 11)) $((y + 11)) 1
    xdotool key Down Return
}
check "the tray item is there" yes "$(eventually yes bash -c "xwininfo -root -tree | grep -q '\"quorvane\": (\"quorvane\" \"quorvane\")  22x22' && echo yes")"
tray_open
check "the tray opens the closed window" yes "$(eventually yes has window)"
win="$(window)"
xdotool windowminimize --sync "$win" >/dev/null 2>&1
check "the window is minimised" Iconic "$(eventually Iconic wm_state "$win")"
tray_open
check "the tray brings the minimised window back" Normal "$(eventually Normal wm_state "$win")"
check "in front, with the keyboard" "$((win))" "$(eventually "$((win))" active)"
xdotool windowminimize --sync "$win" >/dev/null 2>&1
check "minimised again" Iconic "$(eventually Iconic wm_state "$win")"
"$app" >"$work/second.log" 2>&1 &
second=$!
pids+=("$second")
check "a second launch brings it back" Normal "$(eventually Normal wm_state "$win")"
wait "$second" 2>/dev/null || true
# And so does the tile's "Widget Settings…", the first item of its menu.
xdotool windowminimize --sync "$win" >/dev/null 2>&1
check "minimised once more" Iconic "$(eventually Iconic wm_state "$win")"
context_menu "$last_pid" 150 650
xdotool key Down Return
check "the tile's Widget Settings… brings it back" Normal "$(eventually Normal wm_state "$win")"

# Back in front, Return puts a tile where the ghost is, off the window too.
xdotool windowactivate --sync "$win" >/dev/null 2>&1
sleep 0.5
place
xdotool mousemove 170 240
sleep 0.05
xdotool mousemove 160 250
sleep 0.6
check "the ghost follows again" yes "$(eventually yes any_covers 160 250)"
xdotool key Return
check "Return stores a second tile" 2 "$(eventually 2 placed_count)"
sleep 1
check "it stands where the ghost was, off the window" yes "$(eventually yes any_covers 160 250)"

stop "$last_pid"

# After an update (the guide seen, no version recorded) What's New opens with
# the window and stays over it when the window is clicked.
python3 - "$prefs" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
p = {k: v for k, v in p.items() if k not in ("quorvane.lastLaunchedVersion", "quorvane.hasUpdated", "quorvane.whatsNewSeen")}
p["quorvane.hasSeenGuide"] = True
json.dump(p, open(sys.argv[1], "w"))
PY
start
check "the window opens again" yes "$(eventually yes has window)"
check "What's New shows" yes "$(eventually yes has whats_new)"
check "the first tile is back where it was put" yes "$(eventually yes drawn 150 650)"
check "and the second" yes "$(eventually yes drawn 160 250)"
win="$(window)"
sheet="$(whats_new)"
sleep 0.5
check "What's New is stacked over its window" yes "$(above "$sheet" "$win")"
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 40)) $((Y + 200)) click 1
sleep 0.5
keep_picture whatsnew-click
check "a click on the window keeps What's New over it" yes "$(above "$sheet" "$win")"
check "and What's New has the keyboard" "$((sheet))" "$(eventually "$((sheet))" active)"
xdotool key Escape
check "Escape closes it" no "$(eventually no has whats_new)"
stop "$last_pid"

[[ $failures == 0 ]]
