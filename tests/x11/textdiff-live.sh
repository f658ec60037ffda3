#!/usr/bin/env bash
# A grand Text Compare tile live under X with openbox, placed from grid.json
# with "show" set to changes: it starts with "Paste two texts to compare
# them"; three lines typed into Original ask for the changed text; the same
# lines with one word altered typed into Changed give the two rows with that
# word marked between "1 unchanged line" gaps, "+1 −1"; Copy puts the exact
# unified text on the clipboard and shows "Copied"; identical texts show "No
# differences" and leave the clipboard as it was; forty pasted lines give a
# list that a wheel notch moves by one whole row. The tile's own lines
# (phases, counts and places, never a text) are asked for with
# QT_LOGGING_RULES. Every process started here is stopped by its pid.
# Usage: textdiff-live.sh QUORVANE STARTER_GRID_TOOL CLIPBOARD_OWNER
set -euo pipefail
app="$1"
starter="$2"
owner="$3"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"

geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
# The tile's last line, and a part's place in its window.
shown() { grep "Text Compare tile shows" "$desk/app.log" 2>/dev/null | tail -n1 | sed 's/.*Text Compare tile shows //'; }
place() { shown | sed -n "s/.*; $1 at \([0-9]*\),\([0-9]*\).*/\1 \2/p"; }
# Waits until the tile's line starts with the text (5 s at most) and prints that line's start.
showing() {
    for _ in $(seq 100); do [[ "$(shown)" == "$1"* ]] && break; sleep 0.05; done
    local s
    s="$(shown)"
    printf '%s' "${s:0:${#1}}"
}
click_part() {
    local px py
    read -r px py < <(place "$1")
    xdotool mousemove "$((x + px))" "$((y + py))" click 1
}
type_lines() {
    local first=1
    for line in "$@"; do
        [[ $first -eq 1 ]] || xdotool key Return
        first=0
        xdotool type --delay 25 "$line"
    done
}
own() {
    "$owner" "$@" >"$work/owner.out" 2>"$work/owner.err" &
    pids+=($!)
    for _ in $(seq 100); do grep -q owning "$work/owner.out" && return 0; sleep 0.05; done
    echo "the clipboard owner did not start: $(cat "$work/owner.err")" >&2
    return 1
}
clipboard() { "$owner" read 2>/dev/null || true; }

place_one_tile "$starter" textdiff grand '{"show": "changes"}'
export QT_LOGGING_RULES="quorvane.widgets.textdiff.info=true"
start_on_desk
unset QT_LOGGING_RULES
check "the text compare tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
read -r x y w h < <(geometry)
check "it starts with the empty state" 'empty "Paste two texts to compare them"' "$(showing 'empty "Paste two texts to compare them"')"

# A click into Original makes the panel the key window; the typed lines reach the tile.
# The editor takes the keys once the panel is active and its caret shows.
read -r px py < <(place body.original)
focus_click "${w}x${h}+${x}+${y}" "$((x + px))" "$((y + py))"
wait_active "$window"
check "a click into a side makes the panel the key window" "$window" "$(xdotool getactivewindow 2>/dev/null)"
type_lines "alpha" "bravo charlie" "delta"
check "three lines in Original ask for the changed text" 'needs changed "Now add the changed text"' \
    "$(showing 'needs changed "Now add the changed text"')"

# While the panel is key a click goes straight to the other side's editor.
click_part body.changed
sleep 0.2
type_lines "alpha" "bravo echo" "delta"
expected='done +1 -1, rows from 0 of 4: gap 1, -2 marked 1, +2 marked 1, gap 1'
check "one altered word gives two rows with it marked between gaps" "$expected" "$(showing "$expected")"

# Copy: the unified text with three lines of context, and "Copied".
click_part copy
copied="$(showing 'done +1 -1, rows from 0 of 4: gap 1, -2 marked 1, +2 marked 1, gap 1, copied')"
check "Copy shows Copied" 'done +1 -1, rows from 0 of 4: gap 1, -2 marked 1, +2 marked 1, gap 1, copied' "$copied"
want=$'--- Original\n+++ Changed\n@@ -1,3 +1,3 @@\n alpha\n-bravo charlie\n+bravo echo\n delta'
check "the clipboard holds the exact unified text" "$want" "$(clipboard)"

# Identical texts: "No differences", and nothing is copied.
click_part body.changed
sleep 0.2
xdotool key ctrl+a
type_lines "alpha" "bravo charlie" "delta"
check "identical texts show No differences" 'done +0 -0 "No differences"' "$(showing 'done +0 -0 "No differences"')"
check "identical texts offer no Copy" "" "$(place copy)"
check "the clipboard keeps the earlier copy" "$want" "$(clipboard)"

# Escape gives the keyboard back.
xdotool key Escape
for _ in $(seq 60); do [[ "$(xdotool getactivewindow 2>/dev/null)" != "$window" ]] && break; sleep 0.05; done
check "Escape gives the keyboard back" yes "$([[ "$(xdotool getactivewindow 2>/dev/null)" != "$window" ]] && echo yes || echo no)"

# Forty lines pasted into each side, every fourth one changed: a wheel notch moves one whole row.
python3 -c 'import sys; sys.stdout.write("\n".join("line %d" % i for i in range(40)))' >"$work/original.txt"
python3 -c 'import sys; sys.stdout.write("\n".join(("new %d" if i % 4 == 1 else "line %d") % i for i in range(40)))' >"$work/changed.txt"
own file "$work/original.txt"
click_part paste.original
sleep 0.3
own file "$work/changed.txt"
click_part paste.changed
check "the pasted texts are compared" "done +10 -10, rows from 0 of" "$(showing 'done +10 -10, rows from 0 of')"
read -r rx ry < <(place rows)
xdotool mousemove "$((x + rx))" "$((y + ry))"
xdotool click 5
check "a wheel notch down shows the list from row 1" "done +10 -10, rows from 1 of" "$(showing 'done +10 -10, rows from 1 of')"
xdotool click --repeat 2 --delay 150 5
check "two more notches: from row 3" "done +10 -10, rows from 3 of" "$(showing 'done +10 -10, rows from 3 of')"
xdotool click 4
check "a notch up: from row 2" "done +10 -10, rows from 2 of" "$(showing 'done +10 -10, rows from 2 of')"
check "no text reached the log" 0 "$(grep -cE 'alpha|bravo|charlie|line 1' "$desk/app.log" || true)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
