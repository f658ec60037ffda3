#!/usr/bin/env bash
# A wide Speed Test tile live under a real X server, its test server a small
# HTTP server on 127.0.0.1 written for this check (speedtest-server.py):
# "Start test" runs the ping, the download and the upload with the comet
# turning, then the result is stored and the tile shows it; a second start
# stopped at once leaves the history as it was. Every process started here is
# stopped by its pid.
# Usage: speedtest-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"
place_one_tile "$starter" speedtest wide '{}'

python3 -u "$(dirname "$0")/speedtest-server.py" 1250000 >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q "^port [0-9]" "$work/server.log" 2>/dev/null && break; sleep 0.05; done
origin="http://127.0.0.1:$(sed -n 's/^port \([0-9]*\)$/\1/p' "$work/server.log" | head -n1)"
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
python3 - "$prefs" "$origin" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
prefs["quorvane.speedtest.host"] = sys.argv[2]
json.dump(prefs, open(sys.argv[1], "w"))
PY

start_on_desk
check "the speed test tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
dial="$((w * 40 / 100))x$((h * 60 / 100))+$((x + w * 8 / 100))+$((y + h * 20 / 100))"
requests() { grep -c "$1" "$work/server.log" || true; }
results() { python3 -c '
import base64, json, sys
v = json.load(open(sys.argv[1])).get("quorvane.speedtest.history")
if isinstance(v, dict) and "$data" in v:
    print(len(json.loads(base64.b64decode(v["$data"]))))
else:
    print(0)' "$prefs" 2>/dev/null || echo 0; }
press() { xdotool mousemove "$((x + w * BUTTON_X / 100))" "$((y + h * BUTTON_Y / 100))"; sleep 0.3; xdotool click 1; }
BUTTON_X=64
BUTTON_Y=69

xdotool mousemove 0 0
settled rest "$dial"
press
for _ in $(seq 50); do [[ "$(requests 'GET /__down?bytes=0')" -ge 6 ]] && break; sleep 0.1; done
check "the start button runs the ping: six requests" 6 "$(requests 'GET /__down?bytes=0')"
for _ in $(seq 50); do [[ "$(requests 'GET /__down?bytes=25000000')" -ge 4 ]] && break; sleep 0.1; done
check "then the download with four requests open" yes "$([[ "$(requests 'GET /__down?bytes=25000000')" -ge 4 ]] && echo yes || echo no)"
xdotool mousemove 0 0
shot turning1 "$dial"
check "the comet turns while the test runs" yes "$(more_than "$(until_differs turning2 "$dial" turning1 20)" 20)"
for _ in $(seq 150); do grep -q "speed test: [0-9]* down" "$desk/app.log" && break; sleep 0.1; done
check "then the upload" yes "$([[ "$(requests 'POST /__up')" -ge 4 ]] && echo yes || echo no)"
check "the test finishes with a result" 1 "$(grep -c 'speed test: [0-9]* down' "$desk/app.log" || true)"
down="$(sed -n 's/.*speed test: \([0-9]*\) down.*/\1/p' "$desk/app.log" | head -n1)"
check "its download is near the server's 40 Mbit/s" yes "$([[ -n "$down" && "$down" -ge 30 && "$down" -le 46 ]] && echo yes || echo "no ($down)")"
check "the result is stored" 1 "$(eventually 1 results)"
# The dial eases to the result and rests there.
settled done "$dial"
check "the dial shows the result" yes "$(more_than "$(differ rest done)" 50)"
minute_room 2
shot still1 "$dial"
sleep 0.5
shot still2 "$dial"
check "no comet after the test" 0 "$(differ still1 still2)"

# "Test again", then Stop at once: nothing more is measured or stored.
press
for _ in $(seq 50); do [[ "$(requests 'GET /__down?bytes=0')" -ge 7 ]] && break; sleep 0.1; done
press
sleep 1
before="$(requests 'GET /__down')"
sleep 1
check "Stop ends the requests" "$before" "$(requests 'GET /__down')"
check "a stopped test stores nothing" 1 "$(results)"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work/rest.png" "$work/turning1.png" "$work/done.png" "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
