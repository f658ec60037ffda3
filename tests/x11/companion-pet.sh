#!/usr/bin/env bash
# A large Companion placed from grid.json under a real X server, the program
# started with --with-held-widgets in the high energy mode: a click on the
# animal pets it (hearts rise over it) and stores "companion.<ID>.pets" 1 in
# defaults.json. The pointer over it brings up its buttons at 24 frames a
# second; the pointer leaving it lets go: the buttons go and the quiet pace
# returns. With a click action set, hovering still brings up the buttons and
# a click opens the action's address (a stand-in xdg-open records it)
# instead of petting. Every process started here is stopped by its pid.
# Usage: companion-pet.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"

place_one_tile "$starter" companion large '{"growth": "0", "night": "0"}'
id="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["instances"][0]["id"].strip("{}").upper())' "$desk/grid.json")"
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
seen="$(sed -n 's/.*currentVersion = QStringLiteral("\([^"]*\)").*/\1/p' "$(dirname "$0")/../../src/ui/whatsnew/WhatsNew.h")"
python3 - "$prefs" "$seen" <<'PY'
import json, os, sys
prefs = json.load(open(sys.argv[1])) if os.path.exists(sys.argv[1]) else {}
prefs["quorvane.whatsNewSeen"] = sys.argv[2]
prefs["quorvane.energyMode"] = "high"
os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)
json.dump(prefs, open(sys.argv[1], "w"), indent=2)
PY

xdotool mousemove 0 0
mkdir -p "$work/fake"
cat >"$work/fake/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$@" >"$work/opened"
SH
chmod +x "$work/fake/xdg-open"
QT_LOGGING_RULES="quorvane.companion.info=true" PATH="$work/fake:$PATH" QVX_APP_SUPPORT_DIR="$desk" "$app" --with-held-widgets >"$desk/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
wait_app_windows "$app_pid" >/dev/null
# The tile's own window; any other is set aside, so nothing covers the tile.
# Of the program's windows named "quorvane" the tile's is the smallest (a
# loaded machine may list a desktop-wide one first).
window=""
smallest=""
for wid in $(wait_app_windows "$app_pid"); do
    if [[ "$(xdotool getwindowname "$wid" 2>/dev/null)" == quorvane ]]; then
        size="$(xwininfo -id "$wid" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w * h}')"
        if [[ -n "$size" && (-z "$smallest" || "$size" -lt "$smallest") ]]; then
            smallest="$size"
            window="$wid"
        fi
    else
        xdotool windowminimize --sync "$wid" 2>/dev/null || true
    fi
done
for _ in $(seq 100); do (($(app_windows "$app_pid" | wc -l) <= 1)) && break; sleep 0.05; done
check "the companion's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
# A loaded machine may place the tile after it maps: click where it settled.
area=""
for _ in $(seq 50); do
    now="$(window_crop "$window")"
    [[ "$now" == "$area" ]] && break
    area="$now"
    sleep 0.2
done
read -r w h x y <<<"$(echo "$area" | sed 's/[x+]/ /g')"
# The upper half, where the hearts rise, before and after the click.
top="${w}x$((h / 2))+${x}+${y}"
hide_other_windows "$app_pid"
shot before "$top"
stored_pets() {
    python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("companion."+sys.argv[2]+".pets", ""))' "$prefs" "$id" 2>/dev/null || true
}
# A window that mapped over the tile between the put-away and the click took
# the click: put away again and click once more, up to three times.
pets=""
for attempt in 1 2 3; do
    ((attempt == 1)) || hide_other_windows "$app_pid"
    xdotool mousemove "$((x + w / 2))" "$((y + h / 2))"
    xdotool click 1
    xdotool mousemove 0 0
    ((attempt > 1)) || { sleep 0.6; shot after "$top"; }
    for _ in $(seq 30); do
        pets="$(stored_pets)"
        [[ -n "$pets" ]] && break
        sleep 0.1
    done
    [[ -n "$pets" ]] && break
done
check "hearts rise over the petted companion" yes "$(more_than "$(differ before after)" 40)"
[[ "$pets" == 1 ]] || grep -i companion "$prefs" || cat "$prefs" | head -20
check "one pet is stored under companion.<ID>.pets" 1 "$pets"

# Hover and leave, as the pointer does them. The log's last lines tell.
last() { grep -F "$1" "$desk/app.log" | tail -n1; }
waits_for() { # text: its line count grows past the one given
    for _ in $(seq 60); do (($(grep -cF "$1" "$desk/app.log") > $2)) && return 0; sleep 0.05; done
    return 1
}
hovered="$(grep -cF "Companion hovered" "$desk/app.log" || true)"
shown="$(grep -cF "Companion buttons shown" "$desk/app.log" || true)"
xdotool mousemove "$((x + w / 2))" "$((y + h / 3))"
sleep 0.1
xdotool mousemove "$((x + w / 2 + 5))" "$((y + h / 3 + 5))"
check "the pointer over the companion brings up its buttons" yes "$(waits_for "Companion buttons shown" "$shown" && echo yes || echo no)"
check "and draws 24 frames a second" "Companion draws 24 frames a second" "$(last "frames a second" | sed 's/.*\(Companion draws\)/\1/')"
left="$(grep -cF "Companion left" "$desk/app.log" || true)"
hidden="$(grep -cF "Companion buttons hidden" "$desk/app.log" || true)"
xdotool mousemove 0 0
check "the pointer leaving lets it go" yes "$(waits_for "Companion left" "$left" && echo yes || echo no)"
check "its buttons go" yes "$(waits_for "Companion buttons hidden" "$hidden" && echo yes || echo no)"

# A click action: the pet area leaves the pointer and the click to the tile.
# In the balanced energy mode, where only a tile under the pointer moves.
kill "$app_pid"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
python3 - "$prefs" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
prefs["quorvane.energyMode"] = "balanced"
json.dump(prefs, open(sys.argv[1], "w"), indent=2)
PY
python3 - "$desk/grid.json" <<'PY'
import json, sys
grid = json.load(open(sys.argv[1]))
grid["instances"][0]["settings"].update(clickAction="url", clickTarget="https://example.org/pets")
json.dump(grid, open(sys.argv[1], "w"))
PY
QT_LOGGING_RULES="quorvane.companion.info=true" PATH="$work/fake:$PATH" QVX_APP_SUPPORT_DIR="$desk" "$app" --with-held-widgets >"$desk/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
wait_app_windows "$app_pid" >/dev/null
sleep 1
hide_other_windows "$app_pid"
xdotool mousemove "$((x + w / 2))" "$((y + h / 3))"
sleep 0.1
xdotool mousemove "$((x + w / 2 + 5))" "$((y + h / 3 + 5))"
check "with a click action the pointer still brings up the buttons" yes "$(waits_for "Companion buttons shown" 0 && echo yes || echo no)"
xdotool click 1
for _ in $(seq 60); do [[ -s "$work/opened" ]] && break; sleep 0.05; done
check "and a click opens the action's address" "https://example.org/pets" "$(head -n1 "$work/opened" 2>/dev/null || echo none)"
check "without petting" 1 "$(stored_pets)"
xdotool mousemove 0 0
check "leaving lets go there too" yes "$(waits_for "Companion buttons hidden" 0 && echo yes || echo no)"
for _ in $(seq 60); do [[ "$(last "frames a second")" == *"draws 0 frames"* ]] && break; sleep 0.05; done
check "and the tile goes still again" "Companion draws 0 frames a second" "$(last "frames a second" | sed 's/.*\(Companion draws\)/\1/')"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
