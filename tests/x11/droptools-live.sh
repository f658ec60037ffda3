#!/usr/bin/env bash
# A large Drop Tools tile live under a real X server. With drop-workflows.json
# holding a selected workflow it runs in workflow mode; a click on its title
# opens the menu, and choosing the last tool there clears the selection in the
# file. Started again over a workflow without "longestSide", the file is moved
# aside as drop-workflows.<stamp>.corrupt and the tile is in tool mode. The
# tile's own lines (modes and counts, never a name) are asked for with
# QT_LOGGING_RULES. Every process started here is stopped by its pid.
# Usage: droptools-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"

geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
logged() { # text seconds
    for _ in $(seq $(($2 * 20))); do grep -qF "$1" "$desk/app.log" && return 0; sleep 0.05; done
    return 1
}

id="6B0D3C4E-0C4A-4E55-9E0B-5E7D0A9B1C2D"
place_one_tile "$starter" droptools large "{}"
printf '{"workflows":[{"id":"%s","name":"Web export","format":"jpg","longestSide":1200,"prefix":"Web"}],"selectedID":"%s"}' \
    "$id" "$id" >"$desk/drop-workflows.json"
export QT_LOGGING_RULES="quorvane.widgets.droptools.info=true"
start_on_desk
check "the drop tools window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
app_pid="${pids[-1]}"
xdotool mousemove 0 0
logged "Drop Tools tile in workflow mode" 5 && mode=yes || mode=no
check "a selected workflow puts the tile in workflow mode" yes "$mode"
sleep 0.3
[[ -n "$keep" ]] && mkdir -p "$keep" && import -window "$window" "$keep/droptools-workflow.png" || true

# The title (with its chevron) sits just under the centre of the tile's column.
read -r x y w h < <(geometry)
before="$(app_windows | sort)"
xdotool mousemove "$((x + w / 2))" "$((y + h * 47 / 100))" click 1
logged "menu opened with 1 workflows" 3 && menu=yes || menu=no
check "a click on the title opens the menu" yes "$menu"
sleep 0.3
[[ -n "$keep" ]] && import -window root "$keep/droptools-menu.png" || true
# The menu is a window of its own: its last row is the last tool.
popup="$(comm -13 <(echo "$before") <(app_windows | sort) | head -n1)"
if [[ -n "$popup" ]]; then
    read -r mx my mw mh < <(xwininfo -id "$popup" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
    xdotool mousemove "$((mx + mw / 2))" "$((my + mh - 12))"
    sleep 0.2
    xdotool click 1
fi
logged "Drop Tools tile in tool mode" 3 && tool=yes || tool=no
check "a tool from the menu leaves workflow mode" yes "$tool"
check "the selection is cleared in the file" no "$(grep -q selectedID "$desk/drop-workflows.json" && echo yes || echo no)"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true

printf '{"workflows":[{"id":"%s","name":"A","format":"png","prefix":""}],"selectedID":"%s"}' "$id" "$id" >"$desk/drop-workflows.json"
: >"$desk/app.log"
start_on_desk
check "the second window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
logged "Drop Tools tile in tool mode" 5 && tool=yes || tool=no
check "an unreadable store leaves the tile in tool mode" yes "$tool"
check "the unreadable file is set aside" 1 "$(ls "$desk" | grep -cE '^drop-workflows\.[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\.corrupt$' || true)"
check "and not left in place" no "$([[ -e "$desk/drop-workflows.json" ]] && echo yes || echo no)"
unset QT_LOGGING_RULES

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
