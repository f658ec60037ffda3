#!/usr/bin/env bash
# A large weather tile showing a recorded thunderstorm (WMO 95, 30 km/h from
# 270°) on a real X server: in the high energy mode its scene moves, under
# reduce motion it stands still, in the default mode it stands still until
# the pointer is on the tile, and hidden widgets paint no scene frames.
# Every process started here is stopped by its pid.
# Usage: weather-scene-live.sh QUORVANE STARTER_GRID_TOOL ANSWERS [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
answers="$3"
keep="${4:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"
session_bus

site="$work/site"
mkdir -p "$site/v1" "$site/json"
python3 "$(dirname "$0")/fresh-forecast.py" "$answers/berlin-forecast.json" "$site/v1/forecast"
python3 - "$site/v1/forecast" "$site/v1/forecast" <<'PY'
import json, sys
answer = json.load(open(sys.argv[1]))
answer["current"].update(weather_code=95, wind_speed_10m=30.0, wind_direction_10m=270.0, is_day=1)
json.dump(answer, open(sys.argv[2], "w"))
PY
cp "$answers/berlin-air-quality.json" "$site/v1/air-quality"
cp "$answers/berlin-ip.json" "$site/json/index.html"
(cd "$site" && exec python3 -u -m http.server 0 --bind 127.0.0.1) >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q "port [0-9]" "$work/server.log" 2>/dev/null && break; sleep 0.05; done
origin="http://127.0.0.1:$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$work/server.log" | head -n1)"

place_one_tile "$starter" weather large \
    '{"loc": "custom", "locName": "Berlin", "locLat": "52.52", "locLon": "13.405", "sceneStyle": "natural", "sceneLevel": "full"}'
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
# Relaunches count as updates: the update's What's New stays seen, so no window covers the tile.
seen="$(sed -n 's/.*currentVersion = QStringLiteral("\([^"]*\)").*/\1/p' "$(dirname "$0")/../../src/ui/whatsnew/WhatsNew.h")"
# mode: the energy mode ("" for the default), then the hosts on the local server.
set_prefs() {
    python3 - "$prefs" "$origin" "$1" "$seen" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
prefs["quorvane.whatsNewSeen"] = sys.argv[4]
prefs["quorvane.weather.locationConsent"] = "denied"
for host in ("forecast", "airQuality", "ipProviders.1", "ipProviders.2", "ipProviders.3"):
    prefs["quorvane.weather.host." + host] = sys.argv[2]
prefs.pop("quorvane.energyMode", None)
if sys.argv[3]:
    prefs["quorvane.energyMode"] = sys.argv[3]
json.dump(prefs, open(sys.argv[1], "w"), indent=2)
PY
}

app_pid=""
launch() { # energy mode, extra environment...
    set_prefs "$1"
    shift
    env "$@" QVX_APP_SUPPORT_DIR="$desk" "$app" >"$desk/app.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    wait_app_windows "$app_pid" >/dev/null
    for _ in $(seq 100); do grep -q "Forecast ready" "$desk/app.log" 2>/dev/null && break; sleep 0.1; done
    # The tile's own window; with no tray host the settings window opens too
    # and is set aside, so nothing covers the tile.
    window=""
    for id in $(wait_app_windows "$app_pid"); do
        if [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == quorvane ]]; then
            [[ -z "$window" ]] && window="$id"
        else
            xdotool windowminimize --sync "$id" 2>/dev/null || true
        fi
    done
    # Until the minimized ones are unmapped.
    for _ in $(seq 100); do (($(app_windows "$app_pid" | wc -l) <= 1)) && break; sleep 0.05; done
    read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
    area="${w}x${h}+${x}+${y}"
}
quit() { kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; }
# NAME REFERENCE: yes once a picture of the tile differs from REFERENCE in more than 20 pixels.
moves() { [[ "$(more_than "$(until_differs "$1" "$area" "$2" 20)" 20)" == yes ]] && echo yes || echo no; }

# Live captures (the layer scene frozen at 137 s): the storm, then fog only.
set_prefs ""
capture() { # name
    XDG_CACHE_HOME="$work/cache-$1" QT_QPA_PLATFORM=offscreen QVN_SETTLE=30 "$app" --snapshot-widget "$work/$1.png" weather large --live \
        --set loc=custom --set locName=Berlin --set locLat=52.52 --set locLon=13.405 --set sceneLevel=full 2>&1 |
        grep -o "widget live ok=true kind=weather" || true
}
check "a live capture of the storm" "widget live ok=true kind=weather" "$(capture storm)"
python3 - "$site/v1/forecast" <<'PY'
import json, sys
answer = json.load(open(sys.argv[1]))
answer["current"].update(weather_code=45, wind_speed_10m=5.0)
json.dump(answer, open(sys.argv[1], "w"))
PY
check "a live capture of fog" "widget live ok=true kind=weather" "$(capture fog)"
check "fog draws another sky than the storm" yes "$([[ "$(more_than "$(pixels "$work/storm.png" "$work/fog.png")" 20)" == yes ]] && echo yes || echo no)"
python3 - "$site/v1/forecast" <<'PY'
import json, sys
answer = json.load(open(sys.argv[1]))
answer["current"].update(weather_code=95, wind_speed_10m=30.0)
json.dump(answer, open(sys.argv[1], "w"))
PY

xdotool mousemove 0 0
launch high
check "the weather tile is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
check "it asked for Berlin" yes "$(grep -q 'GET /v1/forecast?latitude=52.5200' "$work/server.log" && echo yes || echo no)"
shot high-a "$area"
check "high mode: the storm moves" yes "$(moves high-b high-a)"
# CPU ticks (1/100 s) of the program over 5 s.
cpu() { local a b; a="$(awk '{print $14 + $15}' "/proc/$app_pid/stat")"; sleep 5; b="$(awk '{print $14 + $15}' "/proc/$app_pid/stat")"; echo $((b - a)); }
playing="$(cpu)"
# The program's name on the bus carries a suffix for its private data folder.
busname="$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.ListNames | grep -o "io\.quorvane\.Quorvane[A-Za-z0-9_.]*" | grep -v Settings | head -n1 || true)"
answer="$(timeout 15 gdbus call --session --dest "$busname" --object-path /io/quorvane/Quorvane \
    --method io.quorvane.Quorvane.Actions.SetWidgetsVisibility hide 2>&1 | head -n1 || true)"
check "the widgets hide" "()" "$answer"
sleep 1
hidden="$(cpu)"
echo "cpu ticks in 5 s: playing $playing, hidden $hidden"
check "hidden widgets draw no scene (CPU at most 5 ticks in 5 s)" yes "$([[ "$hidden" -le 5 ]] && echo yes || echo no)"
quit

launch high QVX_REDUCE_MOTION=1
# A loaded machine may still be laying the first frames down: a moving storm
# never settles, a still one does and then stays. The tile's minute must not
# turn between the two pictures.
minute_room 8
settled still-a "$area"
sleep 0.5
shot still-b "$area"
check "reduce motion: the storm stands still" 0 "$(differ still-a still-b)"
quit

launch ""
minute_room 8
settled default-a "$area"
sleep 0.5
shot default-b "$area"
check "default mode, pointer away: the storm stands still" 0 "$(differ default-a default-b)"
xdotool mousemove "$((x + w / 2))" "$((y + h / 2))"
# The hover's own easing over first: no picture tells it from the storm.
sleep 1
shot hover-a "$area"
check "default mode, pointer on the tile: the storm moves" yes "$(moves hover-b hover-a)"
xdotool mousemove 0 0
quit

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work"/storm.png "$work"/fog.png "$work"/high-a.png "$work"/high-a-part.png "$work"/high-b-part.png "$work"/still-a-part.png "$work"/hover-b-part.png "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
