#!/usr/bin/env bash
# A Sticky Note tile on the desktop under X: a right click on its top strip
# or on its edge opens the tile's own menu, whose first item, Widget
# Settings…, opens the settings window on the note; a right click on its text
# opens the text menu, which ends with Widget Settings… too. Every process
# started here is stopped by its pid.
# Usage: stickynote-menus.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
export QT_LOGGING_RULES="quorvane.widgets.stickynote.info=true;quorvane.desktop.info=true"

geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
place_one_tile "$starter" stickynote large '{"text": "Buy milk"}'
start_on_desk
check "the note's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
read -r x y w h < <(geometry)
menus() { grep -c "$1" "$desk/app.log" 2>/dev/null || true; }
close_menu() { xdotool key Escape; sleep 0.3; }

# The panel has 22 points of room around the tile.
for place in "top strip:$((x + w / 2)) $((y + 22 + 8))" "edge:$((x + 22 + 4)) $((y + h / 2))"; do
    name="${place%%:*}"
    read -r px py <<<"${place#*:}"
    before="$(menus "tile menu opens")"
    context_menu "${pids[-1]}" "$px" "$py"
    [[ -n "${keep:-}" ]] && import -window root "$keep/stickynote-menu-${name// /-}.png" || true
    for _ in $(seq 40); do [[ "$(menus "tile menu opens")" -gt "$before" ]] && break; sleep 0.05; done
    check "a right click on the $name opens the tile menu" "$((before + 1))" "$(menus "tile menu opens")"
    close_menu
done

# Typing into the note first: the strip and the edge still open the tile menu.
xdotool mousemove "$((x + w / 2))" "$((y + h / 2))" click 1
sleep 0.5
xdotool type --delay 30 " now"
for place in "top strip while typing:$((x + w / 2)) $((y + 22 + 8))" "edge while typing:$((x + w - 22 - 4)) $((y + h / 2))"; do
    name="${place%%:*}"
    read -r px py <<<"${place#*:}"
    before="$(menus "tile menu opens")"
    context_menu "${pids[-1]}" "$px" "$py"
    [[ -n "${keep:-}" ]] && import -window root "$keep/stickynote-menu-${name// /-}.png" || true
    for _ in $(seq 40); do [[ "$(menus "tile menu opens")" -gt "$before" ]] && break; sleep 0.05; done
    check "a right click on the $name opens the tile menu" "$((before + 1))" "$(menus "tile menu opens")"
    close_menu
done

# Over the text, the text menu alone, ending with Widget Settings…, which opens the note's settings.
before="$(menus "tile menu opens")"
context_menu "${pids[-1]}" "$((x + 60))" "$((y + 22 + 30))"
[[ -n "${keep:-}" ]] && import -window root "$keep/stickynote-menu-text.png" || true
for _ in $(seq 40); do [[ "$(menus "Sticky note text menu opens")" -ge 1 ]] && break; sleep 0.05; done
check "the text menu keeps its items and gains Widget Settings…" \
    "Undo, Redo, Cut, Copy, Paste, Delete, Select All, Widget Settings…" \
    "$(grep "Sticky note text menu opens" "$desk/app.log" | tail -n1 | sed 's/.*text menu opens: //')"
check "no tile menu opens over the text" "$before" "$(menus "tile menu opens")"
xdotool key Up Return
edits() { grep -c "settings content edits a stickynote tile" "$desk/app.log" || true; }
for _ in $(seq 100); do [[ "$(edits)" -ge 1 ]] && break; sleep 0.1; done
check "the text menu's Widget Settings… opens the note's settings" 1 "$(edits)"
check "the typed text is kept" "Buy milk now" \
    "$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['instances'][0]['settings'].get('text'))" "$desk/grid.json")"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
