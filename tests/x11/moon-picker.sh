#!/usr/bin/env bash
# The Moon's place picker in a real window against a geocoding stub on
# 127.0.0.1: Widget Settings… of a placed Moon tile, "Choose City", "Par"
# typed fast sends one request after the pause; clicking "Paris" stores the
# city in grid.json without a new request; "This computer" then "Choose City"
# brings Paris back, again without a request. Every process started here is
# stopped by its pid.
# Usage: moon-picker.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/answers-site.sh"
session_bus
place_one_tile "$starter" moon large '{"animate": "off"}'
mkdir -p "$work/site/v1"
printf '{"results":[{"id":2988507,"name":"Paris","latitude":48.85341,"longitude":2.3488,"country_code":"FR","country":"France","admin1":"Ile-de-France"}]}' \
    >"$work/site/v1/search"
serve_site "$work/site"
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" "$origin" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
prefs["quorvane.weather.host.geocoding"] = sys.argv[2]
prefs["quorvane.weather.locationConsent"] = "denied"
json.dump(prefs, open(sys.argv[1], "w"))
PY

start_on_desk
tile="$window"
check "the Moon's window is mapped" yes "$([[ -n "$tile" ]] && echo yes || echo no)"
log="$desk/app.log"
place() { grep -o "place control $1 at [0-9]* [0-9]*" "$log" | tail -n1 | awk '{print $5, $6}'; }
logged() { grep -c "place control $1 at" "$log" || true; }
# Presses a control once the log has named its place more than `seen` times.
press() { # name[, seen]
    local seen="${2:-0}" x y
    for _ in $(seq 150); do [[ "$(logged "$1")" -gt "$seen" ]] && break; sleep 0.1; done
    read -r x y <<<"$(place "$1")"
    xdotool mousemove "$x" "$y" click 1
}
requests() { grep -c "GET /v1/search" "$work/server.log" || true; }
setting() { python3 -c "import json,sys; print((json.load(open(sys.argv[1]))['instances'][0].get('settings') or {}).get(sys.argv[2]))" "$desk/grid.json" "$1"; }

# The menu's first item is Widget Settings…
eval "$(xdotool getwindowgeometry --shell "$tile")"
context_menu "${pids[-1]}" $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool key Down Return
press custom
fields="$(logged citySearch)"
press citySearch "$fields"
xdotool type --delay 40 "Par"
typed="$(date +%s%N)"
sleep 0.2
early="$(requests)"
# Only a look taken well inside the pause tells; a busy machine may look late.
if (( ($(date +%s%N) - typed) / 1000000 < 300 )); then
    check "nothing is asked before the pause" 0 "$early"
fi
check "one request after it" 1 "$(eventually 1 requests)"
check "for what was typed last" 1 "$(grep -c 'GET /v1/search?name=Par&count=6&format=json' "$work/server.log" || true)"
check "and none for the letters before" 0 "$(grep -cE 'GET /v1/search\?name=Pa?&' "$work/server.log" || true)"

press suggestion:Paris
check "Paris is stored" Paris "$(eventually Paris setting locName)"
stored="$(python3 -c "import json,sys; s=json.load(open(sys.argv[1]))['instances'][0]['settings']; print(s['loc'], s['locName'], s['locLat'], s['locLon'], s['locCountry'])" "$desk/grid.json")"
check "with its place and country" "custom Paris 48.85341 2.3488 FR" "$stored"
check "no new request" 1 "$(requests)"

customs="$(logged custom)"
press auto
check "This computer is stored" auto "$(eventually auto setting loc)"
press custom "$customs"
check "Choose City brings Paris back" "custom Paris" "$(eventually "custom Paris" echo "$(setting loc) $(setting locName)")"
sleep 1
check "without a request" 1 "$(requests)"

[[ $failures -eq 0 ]] || tail -n 40 "$log"
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
