#!/usr/bin/env bash
# A large Air Quality tile for a chosen city under a real X server, its air
# host a small HTTP server on 127.0.0.1 that answers with a recorded reading
# and every other weather host on a closed loopback port: the reading shows,
# and resting the pointer on the hourly bars shows the hour's readout above
# them. Every process started here is stopped by its pid.
# Usage: air-live.sh QUORVANE STARTER_GRID_TOOL ANSWERS_DIR [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
answers="$3"
keep="${4:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"
source "$(dirname "$0")/answers-site.sh"
place_one_tile "$starter" airquality large '{"loc": "custom", "locName": "Munich", "locLat": "48.137", "locLon": "11.576", "locCountry": "DE"}'

serve_air_quality "$answers/munich-air-quality-detail.json"

start_on_desk
check "the air tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
for _ in $(seq 30); do
    grep -q "GET /v1/air-quality?latitude=48.1370&longitude=11.5760" "$work/server.log" && break
    sleep 0.2
done
check "one request for the city's air" 1 "$(grep -c 'GET /v1/air-quality?latitude=48.1370&longitude=11.5760' "$work/server.log" || true)"
sleep 1
read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
# Below the gauge's glow, whose still form takes up the breath where it stopped.
above="${w}x$((h * 25 / 100))+${x}+$((y + h * 60 / 100))"

xdotool mousemove 0 0
# Resting and left are compared: both within one minute, once drawn.
minute_room 15
settled resting "$above"
xdotool mousemove "$((x + w / 2))" "$((y + h * 80 / 100))"
shown="$(until_differs hovered "$above" resting 50)"
check "the pointer on the bars shows the hour's readout" yes "$([[ "$shown" =~ ^[0-9]+$ && "$shown" -gt 50 ]] && echo yes || echo "no ($shown)")"
xdotool mousemove 0 0
check "leaving the bars clears the readout" 0 "$(until_matches left "$above" resting 0)"

# The gauge's glow: still with the pointer away (the desk at rest), breathing
# under it (smooth pace) on the overlay's layer, 0.1 ± 0.05 over 5.7 s.
gauge="$((w * 45 / 100))x$((h * 45 / 100))+${x}+${y}"
shot away1 "$gauge"; sleep 2.4; shot away2 "$gauge"
check "away from the pointer the glow stands still" 0 "$(differ away1 away2)"
xdotool mousemove "$((x + w * 3 / 4))" "$((y + h * 20 / 100))"
sleep 1
shot under1 "$gauge"; sleep 2.4; shot under2 "$gauge"
check "under the pointer the glow breathes" yes "$(more_than "$(differ under1 under2)" 50)"
xdotool mousemove 0 0

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work"/*.png "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
