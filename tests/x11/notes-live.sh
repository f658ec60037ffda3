#!/usr/bin/env bash
# The personal tiles live on the desktop under X with openbox, each placed
# from grid.json: a click on a large Sticky Note and typing writes every
# keystroke to grid.json (note 0 also under "text", note 1 only under
# "note1") and Escape ends the typing; a click on the small Password
# Generator puts an 18-character password on the clipboard, marked for
# clipboard managers, shows "Copied" for 1.8 s and leaves it in no file and
# no log; the Reading List's check button removes its first link, and an
# address added in its Widget Settings… is stored in its normal form. Every
# process started here is stopped by its pid.
# Usage: notes-live.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"
# The lines the password and reading list tiles log for this test; never a password or an address.
export QT_LOGGING_RULES="quorvane.widgets.password.info=true;quorvane.widgets.readinglist.info=true"
# Each line carries the program's own time: a span is measured where it
# happened, not when this script got to read the log.
export QT_MESSAGE_PATTERN='%{time process} %{message}'

setting() { python3 -c "import json,sys; print((json.load(open(sys.argv[1]))['instances'][0].get('settings') or {}).get(sys.argv[2]))" "$desk/grid.json" "$1"; }
wait_setting() { for _ in $(seq 300); do [[ "$(setting "$1")" == "$2" ]] && return; sleep 0.05; done; }
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
stop_app() {
    kill "${pids[-1]}" 2>/dev/null || true
    wait "${pids[-1]}" 2>/dev/null || true
    unset 'pids[-1]'
}
# click_to_type X Y: a click at X,Y of the note's window; returns once the
# window is active and the editor's caret shows (an empty note's caret stands
# at its top, away from the click).
click_to_type() {
    focus_click "${w}x${h}+${x}+${y}" "$((x + $1))" "$((y + $2))"
    wait_active "$window"
}

# Sticky note, note 0: every keystroke reaches grid.json, Escape ends the typing.
place_one_tile "$starter" stickynote large '{}'
start_on_desk
check "the sticky note's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
read -r x y w h < <(geometry "$window")
click_to_type "$((w / 2))" "$((h / 2))"
check "a click makes the sticky note's panel the key window" "$window" "$(xdotool getactivewindow 2>/dev/null)"
xdotool type --delay 40 hello
wait_setting note0 hello
check "typing writes note0" hello "$(setting note0)"
check "typing into note 0 also writes text" hello "$(setting text)"
xdotool key Escape
for _ in $(seq 300); do [[ "$(xdotool getactivewindow 2>/dev/null)" != "$window" ]] && break; sleep 0.05; done
check "Escape gives the keyboard back" yes "$([[ "$(xdotool getactivewindow 2>/dev/null)" != "$window" ]] && echo yes || echo no)"
xdotool type --delay 40 xyz
sleep 0.6
check "after Escape typing no longer reaches the note" hello "$(setting note0)"
stop_app

# Sticky note, note 1: only its own key changes.
place_one_tile "$starter" stickynote large '{"noteCount": "2", "activeNote": "1", "note0": "first"}'
start_on_desk
read -r x y w h < <(geometry "$window")
# Below the tabs, in the note.
click_to_type "$((w / 2))" "$((h / 2 + 20))"
xdotool type --delay 40 hello
wait_setting note1 hello
check "typing into note 1 writes note1" hello "$(setting note1)"
check "note 0 keeps its text" first "$(setting note0)"
check "typing into note 1 leaves text alone" None "$(setting text)"
stop_app

# Password generator, small: a click copies a fresh password and shows Copied for 1.8 s.
place_one_tile "$starter" passwordgenerator small '{}'
start_on_desk
read -r x y w h < <(geometry "$window")
# The program's time of the first line showing $1 (after the click).
shown_at() { grep -m1 "Password tile shows $1\$" "$desk/app.log" 2>/dev/null | awk '{print $1}'; }
xdotool mousemove "$((x + w / 2))" "$((y + h / 2))" click 1
for _ in $(seq 200); do [[ -n "$(shown_at copied)" ]] && break; sleep 0.05; done
check "the tile shows Copied" yes "$([[ -n "$(shown_at copied)" ]] && echo yes || echo no)"
password="$(xclip -o -selection clipboard 2>/dev/null || true)"
check "an 18-character password is on the clipboard" 18 "${#password}"
targets="$(xclip -o -selection clipboard -t TARGETS 2>/dev/null || true)"
check "the clipboard marks it for clipboard managers" yes "$(grep -qx 'x-kde-passwordManagerHint' <<<"$targets" && echo yes || echo no)"
for _ in $(seq 200); do [[ -n "$(shown_at ready)" ]] && break; sleep 0.05; done
check "Copied goes after 1.8 s" yes "$(python3 -c "import sys; d=float(sys.argv[2])-float(sys.argv[1]); print('yes' if 1.5 <= d <= 3.0 else 'no %.2f' % d)" "$(shown_at copied)" "$(shown_at ready)")"
held() { grep -rlF -- "$password" "$desk/grid.json" "$XDG_CONFIG_HOME/quorvane" "$desk/app.log" 2>/dev/null | wc -l; }
check "no file and no log holds the password" 0 "$(held)"
stop_app

# Reading list: Mark as read removes the first link; Widget Settings… adds a typed address.
place_one_tile "$starter" readinglist large \
    '{"readingLinks": "[{\"address\":\"https://example.org/a\"},{\"address\":\"https://example.org/b\"}]"}'
start_on_desk
read -r x y w h < <(geometry "$window")
button() { grep "Reading list tile shows 2 links" "$desk/app.log" 2>/dev/null | tail -n1 | sed -n 's/.*check button at \([0-9]*\),\([0-9]*\) of its window/\1 \2/p'; }
for _ in $(seq 100); do [[ -n "$(button)" ]] && break; sleep 0.05; done
read -r bx by < <(button)
xdotool mousemove "$((x + bx))" "$((y + by))" click 1
wait_setting readingLinks '[{"address":"https://example.org/b"}]'
check "Mark as read removes the first link" '[{"address":"https://example.org/b"}]' "$(setting readingLinks)"
xdotool mousemove 0 0
context_menu "${pids[-1]}" "$((x + w / 2))" "$((y + h - 30))"
xdotool key Down Return
field() { grep "Reading list settings show the address field" "$desk/app.log" 2>/dev/null | tail -n1 | sed -n 's/.*field at \([0-9]*\),\([0-9]*\) of its window/\1 \2/p'; }
for _ in $(seq 100); do [[ -n "$(field)" ]] && break; sleep 0.1; done
# A search that meets the closing menu dies on an X error: ask again.
for _ in $(seq 100); do
    settings="$(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n1 || true)"
    [[ -n "$settings" ]] && break
    sleep 0.1
done
check "Widget Settings… opens the reading list's settings" yes "$([[ -n "$settings" && -n "$(field)" ]] && echo yes || echo no)"
read -r sx sy _ _ < <(geometry "$settings")
read -r fx fy < <(field)
xdotool windowactivate --sync "$settings" 2>/dev/null || true
xdotool mousemove "$((sx + fx))" "$((sy + fy))" click 1
# The press gives the field Qt's focus at once; the keys need the window to
# hold the X focus, and Qt reads both in the order sent.
wait_active "$settings"
xdotool type --delay 30 "example.com/a"
xdotool key Return
expected='[{"address":"https://example.org/b"},{"address":"https://example.com/a"}]'
wait_setting readingLinks "$expected"
check "an address added in the settings is stored in its normal form" "$expected" "$(setting readingLinks)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
