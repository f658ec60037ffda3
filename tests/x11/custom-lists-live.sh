#!/usr/bin/env bash
# A large custom tile live under a real X server, its list and table fed by a
# local web server. Wheel notches by xdotool over the list move its window one
# entry a notch (down shows the next), stop at the last full page and come
# back to the top; the table beside it stays; nothing is stored and the
# widget file is untouched. Every process started here is stopped by its pid.
# Usage: custom-lists-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/session.sh"
source "$here/../support/checks.sh"
source "$here/one-tile.sh"

geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; }
first_shown() { grep -F "Custom list shows from entry" "$desk/app.log" | tail -n1 | sed -n 's/.*entry \([0-9]*\).*/\1/p'; }
shot() { [[ -n "$keep" ]] && import -window "$window" "$keep/custom-lists-$1.png" || true; }
# The tile's picture now, for comparing what moved.
grab() { import -window "$window" "$work/$1.png"; }
same() { [[ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" == "0" ]] && echo yes || echo no; }

mkdir -p "$work/site"
python3 - "$work/site/list.json" <<'PY'
import json, sys
json.dump({"items": [{"title": "Entry %d" % i, "n": i} for i in range(1, 11)]}, open(sys.argv[1], "w"))
PY
python3 -u "$here/static-site.py" "$work/site" >"$work/site.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q '^port ' "$work/site.log" 2>/dev/null && break; sleep 0.05; done
port="$(sed -n 's/^port //p' "$work/site.log")"
check "the local list server runs" yes "$([[ -n "$port" ]] && echo yes || echo no)"

id="C0FFEE00-0000-4000-8000-000000000002"
place_one_tile "$starter" "custom.$id" large '{}'
cat >"$desk/custom-widgets.json" <<JSON
{"schema": 6, "widgets": [{"schema": 6, "id": "$id", "name": "Lists", "sizes": ["large"],
  "source": {"url": "http://127.0.0.1:$port/list.json"},
  "rows": [{"elements": [{"type": "text", "text": "Entries", "style": "headline"}]},
           {"elements": [{"type": "list", "path": "items", "text": "{item:title}", "limit": 4, "style": "body",
                          "action": {"type": "copy", "target": "{item:title}"}}]},
           {"elements": [{"type": "list", "path": "items", "limit": 3, "columns": ["{item:title}", "{item:n}"]}]}]}]}
JSON
stored_before="$(md5sum <"$desk/custom-widgets.json")"
list_before="$(md5sum <"$work/site/list.json")"

QT_LOGGING_RULES="quorvane.custom.controls.info=true" start_on_desk
check "the custom tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
[[ -n "$window" ]] || { echo "0 passed, 1 failed"; exit 1; }
# The server on this computer is asked only after the user's yes on the tile.
for _ in $(seq 100); do grep -q "Custom control allow at" "$desk/app.log" && break; sleep 0.05; done
read -r ax ay <<<"$(grep -F "Custom control allow at" "$desk/app.log" | tail -n1 | sed -n 's/.* at \([0-9-]*\),\([0-9-]*\) of its window.*/\1 \2/p')"
check "the tile asks before it reads this computer's server" yes "$([[ -n "${ax:-}" ]] && echo yes || echo no)"
read -r x y < <(geometry)
[[ -n "${ax:-}" ]] && xdotool mousemove "$((x + ax))" "$((y + ay))" click 1
for _ in $(seq 100); do grep -q "Custom list at" "$desk/app.log" && break; sleep 0.05; done
read -r lx ly <<<"$(grep -F "Custom list at" "$desk/app.log" | tail -n2 | head -n1 | sed -n 's/.* at \([0-9-]*\),\([0-9-]*\) of its window.*/\1 \2/p')"
check "the list takes wheel steps" yes "$([[ -n "${lx:-}" ]] && echo yes || echo no)"
read -r x y < <(geometry)
xdotool mousemove 0 0
sleep 0.4
grab top
shot top

xdotool mousemove "$((x + lx))" "$((y + ly))"
sleep 0.2
xdotool click 5
for _ in $(seq 60); do [[ "$(first_shown)" == 2 ]] && break; sleep 0.05; done
check "a notch down shows from entry 2" 2 "$(first_shown)"
sleep 0.3
xdotool mousemove 0 0
sleep 0.3
grab one
shot one
check "the rows moved" no "$(same top one)"

xdotool mousemove "$((x + lx))" "$((y + ly))"
for _ in $(seq 12); do xdotool click 5; sleep 0.05; done
sleep 0.5
check "twelve more stop at the last full page" 7 "$(first_shown)"
xdotool mousemove 0 0
sleep 0.3
shot end

xdotool mousemove "$((x + lx))" "$((y + ly))"
for _ in $(seq 8); do xdotool click 4; sleep 0.05; done
sleep 0.5
check "notches up come back to the top" 1 "$(first_shown)"
xdotool mousemove 0 0
sleep 0.4
grab back
check "back at the top it draws as at the start" yes "$(same top back)"

check "the widget file is untouched" "$stored_before" "$(md5sum <"$desk/custom-widgets.json")"
check "the list's answer is untouched" "$list_before" "$(md5sum <"$work/site/list.json")"
check "nothing of the list is stored" no "$(grep -qi 'scroll' "$XDG_CONFIG_HOME/quorvane/defaults.json" 2>/dev/null && echo yes || echo no)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
