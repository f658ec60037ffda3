#!/usr/bin/env bash
# A large Moon tile placed from grid.json under a real X server, its sky
# standing still ("animate" off) and every weather host on a closed loopback
# port: a click on the detail block turns the page, two more return to the
# first, three wheel notches show the browsing badge at the top, and leaving
# the tile brings today back. Then, started again with the sky off and the
# animation on, the hovered tile's halo breathes: two root pictures a moment
# apart differ in a ring about the Moon and nowhere else. Every process
# started here is stopped by its pid.
# Usage: moon-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"
place_one_tile "$starter" moon large '{"animate": "off"}'

start_on_desk
check "the Moon's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
block="$((w / 2))x$((h / 4))+$((x + w / 4))+$((y + h * 55 / 100))"
top="${w}x$((h / 5))+${x}+${y}"

# The pointer rests near the tile's top between clicks on the detail block:
# the block's help text, shown once the pointer rests on it (later on a busy
# machine), would lie in the pictures compared.
press_block() { xdotool mousemove "$((x + w / 2))" "$((y + h * 65 / 100))" click 1 mousemove "$((x + w / 2))" "$((y + h / 10))"; }
xdotool mousemove "$((x + w / 2))" "$((y + h / 10))"
# The Moon is laid out again on each minute's turn (its phase moves a hair):
# the pictures compared below are taken within one minute.
minute_room 20
settled page1 "$block"
# Each click waits for its page (a busy machine draws late), then half a
# second more: two clicks within the double-click interval make one double click.
press_block
turned="$(until_differs page2 "$block" page1 50)"
check "a click on the detail block turns the page" yes "$([[ "$turned" =~ ^[0-9]+$ && "$turned" -gt 50 ]] && echo yes || echo "no ($turned)")"
sleep 0.5
press_block
until_differs page3 "$block" page2 50 >/dev/null
sleep 0.5
press_block
# A twinkling star may fall in the block: a handful of pixels, a page hundreds.
back="$(until_matches again "$block" page1 10)"
check "two more clicks return to the first page" yes "$([[ "$back" =~ ^[0-9]+$ && "$back" -le 10 ]] && echo yes || echo "no ($back)")"

xdotool mousemove "$((x + w / 2))" "$((y + h * 65 / 100))"
settled today "$top"
xdotool click 5 click 5 click 5
badge="$(until_differs browsed "$top" today 50)"
check "three wheel notches show the browsing badge" yes "$([[ "$badge" =~ ^[0-9]+$ && "$badge" -gt 50 ]] && echo yes || echo "no ($badge)")"
xdotool mousemove 0 0
check "leaving the tile brings today back" 0 "$(until_matches back "$top" today 0)"

# The halo: a hovered desktop tile runs at the smooth pace, its halo as a layer scene.
kill "${pids[-1]}"
for _ in $(seq 100); do kill -0 "${pids[-1]}" 2>/dev/null || break; sleep 0.05; done
python3 - "$desk/grid.json" <<'PY'
import json, sys
grid = json.load(open(sys.argv[1]))
grid["instances"][0]["settings"] = {"stars": "off"}
json.dump(grid, open(sys.argv[1], "w"))
PY
start_on_desk
read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
xdotool mousemove "$((x + w / 2))" "$((y + h / 4))"
tile="${w}x${h}+${x}+${y}"
# Two pictures half a second apart, until they differ (the pace turns smooth once the pointer is seen).
breathe() {
    for _ in $(seq 20); do
        shot breath1 "$tile"
        sleep 0.5
        shot breath2 "$tile"
        moved="$(differ breath1 breath2)"
        [[ "$moved" =~ ^[0-9]+$ && "$moved" -gt 20 ]] && return 0
    done
    return 1
}
# Where they differ: a box centred on the Moon, above the detail block, with the disc itself unchanged.
ring_only() {
    compare "$work/breath1-part.png" "$work/breath2-part.png" -compose src -highlight-color white -lowlight-color black \
        "$work/breath-diff.png" 2>/dev/null || true
    read -r bw bh bx by < <(convert "$work/breath-diff.png" -trim -format '%w %h %X %Y\n' info: | tr -d '+')
    local cx=$((bx + bw / 2)) cy=$((by + bh / 2)) inner=$((bw / 5)) middle
    middle="$(convert "$work/breath-diff.png" -crop "$((2 * inner))x$((2 * inner))+$((cx - inner))+$((cy - inner))" +repage \
        -format '%[fx:maxima.r > 0 ? 1 : 0]' info:)"
    [[ $((cx - w / 2)) -ge -3 && $((cx - w / 2)) -le 3 && $((bw - bh)) -ge -4 && $((bw - bh)) -le 4 \
        && $((by + bh)) -lt $((h * 65 / 100)) && "$middle" == 0 ]]
}
breathing=no ring=no
# A second pair when the first spans a new minute (the phase, so the disc, moves a hair).
for _ in 1 2; do
    breathe && breathing=yes || break
    ring_only && ring=yes && break
done
check "the halo breathes on the live desktop" yes "$breathing"
check "only a ring about the Moon changes (box ${bw:-0}x${bh:-0}+${bx:-0}+${by:-0}, tile ${w}x${h})" yes "$ring"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work/page1.png" "$work/page2.png" "$work/browsed.png" "$work/breath1-part.png" "$work/breath-diff.png" "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
