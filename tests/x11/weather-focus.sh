#!/usr/bin/env bash
# A grand weather tile of a chosen city on the desktop, its forecast a
# recorded answer on this machine: the pointer on the fourth cell of the
# hourly strip shows that hour's temperature, on the third row of the daily
# list that day's high, and off the tile the current values return. Its menu's
# "Widget Settings…" opens the weather settings, which write nothing until a
# control changes. Every process started here is stopped by its pid.
# Usage: weather-focus.sh QUORVANE STARTER_GRID_TOOL ANSWERS
set -euo pipefail
app="$1"
starter="$2"
answers="$3"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/answers-site.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"

site="$work/site"
mkdir -p "$site/v1"
python3 "$(dirname "$0")/fresh-forecast.py" "$answers/berlin-forecast.json" "$site/v1/forecast"
cp "$answers/berlin-air-quality.json" "$site/v1/air-quality"
serve_site "$site"

place_one_tile "$starter" weather grand \
    '{"loc": "custom", "locName": "Berlin", "locLat": "52.52", "locLon": "13.405", "locCountry": "DE", "animate": "off"}'
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" "$origin" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
prefs["quorvane.weather.host.forecast"] = sys.argv[2]
prefs["quorvane.weather.host.airQuality"] = sys.argv[2]
prefs["quorvane.weather.locationConsent"] = "denied"
json.dump(prefs, open(sys.argv[1], "w"))
PY
start_on_desk
check "the grand tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
ready() { grep -c "Forecast ready" "$desk/app.log" || true; }
for _ in $(seq 100); do [[ "$(ready)" -ge 1 ]] && break; sleep 0.1; done
check "the tile read the recorded forecast" yes "$([[ "$(ready)" -ge 1 ]] && echo yes || echo no)"
cp "$desk/grid.json" "$work/grid.before"
eval "$(xdotool getwindowgeometry --shell "$window")"
focus() { grep "tile focus:" "$desk/app.log" | tail -n1 | sed 's/.*tile focus: //'; }
# Where the tile puts its parts: the grand layout at the window's size.
read -r hx hy dx dy < <(python3 - "$WIDTH" "$HEIGHT" <<'PY'
import sys
w, h = map(float, sys.argv[1:3])
# The strip's fourth cell and the list's third row, as fractions of the tile.
print(int(w * 0.39), int(h * 0.49), int(w * 0.76), int(h * 0.33))
PY
)
tile="${WIDTH}x${HEIGHT}+${X}+${Y}"
# The tile shows the minute and the hours ahead: its pictures stay within one.
minute_room 30
xdotool mousemove 0 0
settled rest "$tile"
xdotool mousemove "$((X + hx - 30))" "$((Y + hy))"
sleep 0.2
xdotool mousemove "$((X + hx))" "$((Y + hy))"
# Waits (up to 5 s on a busy machine) until the focus line starts with $1.
wait_focus() { for _ in $(seq 50); do [[ "$(focus | cut -d, -f1)" == "$1" ]] && return; sleep 0.1; done; }
wait_focus "hour 3"
check "the fourth strip cell focuses hour 3" "hour 3" "$(focus | cut -d, -f1)"
hour="$(focus | cut -d' ' -f3)"
# The repaint may trail the focus line on a busy machine.
until_differs hour "$tile" rest 100 >/dev/null
xdotool mousemove "$((X + dx))" "$((Y + dy))"
wait_focus "day 2"
check "the third daily row focuses day 2" "day 2" "$(focus | cut -d, -f1)"
day="$(focus | cut -d' ' -f3)"
expected="$(python3 - "$answers/berlin-forecast.json" <<'PY'
import json, math, sys
# The list starts with tomorrow: its third row is the answer's fourth day.
d = json.load(open(sys.argv[1]))["daily"]["temperature_2m_max"][3]
print(f"{int(math.floor(d + 0.5))}°")
PY
)"
check "it shows that day's high" "$expected" "$day"
xdotool mousemove 0 0
wait_focus none
check "off the tile the focus ends" none "$(focus | cut -d, -f1)"
near="$(until_matches back "$tile" rest 0)"
# A late fade may touch a few pixels; a focused hour or day changes thousands.
far="$(differ rest hour)"
check "the tile shows its current values again" yes \
    "$([[ "$near" =~ ^[0-9]+$ && "$far" =~ ^[0-9]+$ && $((near * 20)) -lt "$far" ]] && echo yes || echo "no ($near of $far pixels differ)")"
check "the focused hour was drawn" yes "$(more_than "$far" 100)"
check "the focused hour shows a temperature" yes "$([[ "$hour" =~ ^[−0-9]+°$ ]] && echo yes || echo no)"

# The menu's first item is Widget Settings…
context_menu "${pids[-1]}" $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool key Down Return
edits() { grep -c "settings content edits a weather tile" "$desk/app.log" || true; }
for _ in $(seq 100); do [[ "$(edits)" -ge 1 ]] && break; sleep 0.1; done
check "Widget Settings… opens the weather settings" 1 "$(edits)"
sleep 1
check "opening the settings writes nothing" same "$(cmp -s "$work/grid.before" "$desk/grid.json" && echo same || echo changed)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
