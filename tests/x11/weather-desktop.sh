#!/usr/bin/env bash
# The weather tile against recorded answers on a local server: a picture
# fetches nothing, a live capture of a chosen city asks for its place, and
# on the desktop the starter arrangement's wide tile looks nothing up before
# the user's yes: it says the location is off, its location chip asks the
# question, closing it writes the refusal, and still nothing is looked up.
# With the address providers' real names, a fresh desktop in a network
# namespace of its own (nothing can leave) sends none of them, as strace sees.
# Every process started here is stopped by its pid.
# Usage: weather-desktop.sh QUORVANE STARTER_GRID_TOOL ANSWERS
set -euo pipefail
app="$1"
starter="$2"
answers="$3"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/answers-site.sh"

# The recorded answers, served on this machine only.
site="$work/site"
mkdir -p "$site/v1" "$site/json"
python3 "$(dirname "$0")/fresh-forecast.py" "$answers/berlin-forecast.json" "$site/v1/forecast"
cp "$answers/berlin-air-quality.json" "$site/v1/air-quality"
cp "$answers/berlin-ip.json" "$site/json/index.html"
serve_site "$site"

export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
mkdir -p "$XDG_CONFIG_HOME/quorvane"
printf '{"quorvane.openWindowAtLaunch": false}' >"$prefs"
weather_offline "$XDG_CONFIG_HOME"
python3 - "$prefs" "$origin" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
for host in ("forecast", "airQuality", "ipProviders.1"):
    prefs["quorvane.weather.host." + host] = sys.argv[2]
json.dump(prefs, open(sys.argv[1], "w"), indent=2)
PY
requests() { grep -c '"GET /v1/forecast' "$work/server.log" || true; }
lookups() { grep -c '"GET /json' "$work/server.log" || true; }

# A picture draws the picture reading and asks nobody.
QT_QPA_PLATFORM=offscreen QVN_TIME=10:07 "$app" --snapshot-widget "$work/still.png" weather large \
    --set loc=custom --set locName=Berlin --set locLat=52.52 --set locLon=13.405 >"$work/still.out" 2>&1
check "a picture renders" "widget ok=true kind=weather size=large" "$(grep -o "widget ok=.*" "$work/still.out")"
check "a picture fetches nothing" 0 "$(requests)"

# A live capture of the chosen city fetches its forecast.
QT_QPA_PLATFORM=offscreen QVN_SETTLE=30 "$app" --snapshot-widget "$work/live.png" weather large --live \
    --set loc=custom --set locName=Berlin --set locLat=52.52 --set locLon=13.405 >"$work/live.out" 2>&1
check "a live capture renders" "widget live ok=true kind=weather" "$(grep -o "widget live ok=true kind=weather" "$work/live.out")"
check "it asked for Berlin" 1 "$(grep -c 'GET /v1/forecast?latitude=52.5200&longitude=13.4050' "$work/server.log" || true)"

# The desktop: the starter arrangement's wide tile, never allowed to look up the place.
desk="$work/desk"
mkdir -p "$desk"
"$starter" "$desk"
QVX_APP_SUPPORT_DIR="$desk" "$app" >"$work/app.log" 2>&1 &
desk_pid=$!
pids+=("$desk_pid")
refused() { grep -c "location not allowed" "$work/app.log" || true; }
for _ in $(seq 100); do [[ "$(refused)" -ge 1 ]] && break; sleep 0.1; done
check "the desktop tile waits for a yes" yes "$([[ "$(refused)" -ge 1 ]] && echo yes || echo no)"
check "no address lookup before the yes" 0 "$(lookups)"
weather_window() { # the 248x140 window: the wide tile
    for w in $(app_windows); do
        xwininfo -id "$w" | awk -v w="$w" '/-geometry/ && $2 ~ /^248x140/ {print w}'
    done
}
win=""
for _ in $(seq 600); do win="$(weather_window)"; [[ -n "$win" ]] && break; sleep 0.1; done
[[ -n "$win" ]] || { echo "FAIL no wide weather window"; exit 1; }
sleep 0.5
# The location chip shows at the tile's top right while the pointer is on the tile.
xdotool mousemove --window "$win" 124 70
sleep 0.5
xdotool mousemove --window "$win" 200 47 click 1
question() { xdotool search --onlyvisible --name "Allow Quorvane to use your location" 2>/dev/null | head -n1; }
for _ in $(seq 50); do [[ -n "$(question)" ]] && break; sleep 0.1; done
check "the location chip asks the location question" yes "$([[ -n "$(question)" ]] && echo yes || echo no)"
xdotool key --window "$(question)" Escape 2>/dev/null || true
consent() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("quorvane.weather.locationConsent"))' "$prefs" 2>/dev/null; }
check "closing it writes the refusal" denied "$(eventually denied consent)"
sleep 1
check "still no address lookup after the refusal" 0 "$(lookups)"
kill "$desk_pid" 2>/dev/null || true
wait "$desk_pid" 2>/dev/null || true

# The address providers at their real names, never allowed: the program runs
# in a network namespace of its own (nothing could leave this computer) under
# strace, which records every name it would send out.
command -v strace >/dev/null || { echo "FAIL strace is not installed"; exit 1; }
fresh="$work/fresh"
mkdir -p "$fresh/config/quorvane" "$fresh/desk"
"$starter" "$fresh/desk"
printf '{"quorvane.openWindowAtLaunch": false}' >"$fresh/config/quorvane/defaults.json"
weather_offline "$fresh/config"
python3 - "$fresh/config/quorvane/defaults.json" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
for n in (1, 2, 3):
    prefs.pop("quorvane.weather.host.ipProviders.%d" % n, None)
json.dump(prefs, open(sys.argv[1], "w"), indent=2)
PY
XDG_CONFIG_HOME="$fresh/config" XDG_CACHE_HOME="$fresh/cache" XDG_DATA_HOME="$fresh/data" QVX_APP_SUPPORT_DIR="$fresh/desk" \
    unshare -n strace -f -qq -s 256 -e trace=%network,write -o "$work/names.trace" "$app" >"$work/fresh.log" 2>&1 &
tracer=$!
pids+=("$tracer")
fresh_pid=""
for _ in $(seq 100); do fresh_pid="$(ps -o pid= --ppid "$tracer" 2>/dev/null | tr -d ' ' | head -n1 || true)"; [[ -n "$fresh_pid" ]] && break; sleep 0.05; done
[[ -n "$fresh_pid" ]] && pids+=("$fresh_pid")
for _ in $(seq 200); do grep -q "location not allowed yet" "$work/fresh.log" 2>/dev/null && break; sleep 0.1; done
check "the fresh desktop's tile waits for a yes" yes "$(grep -q "location not allowed yet" "$work/fresh.log" && echo yes || echo no)"
sleep 6 # past both bridges a lookup was once armed with
[[ -n "$fresh_pid" ]] && { kill "$fresh_pid" 2>/dev/null || true; }
wait "$tracer" 2>/dev/null || true
check "no provider's name is looked up" 0 "$(grep -c -E 'ipapi|ipwho|ipinfo' "$work/names.trace" || true)"

exit "$failures"
