#!/usr/bin/env bash
# A large Moon tile placed from grid.json under a real X server, its sky
# standing still ("animate" off) and every weather host on a closed loopback
# port: a click on the detail block turns the page, two more return to the
# first, three wheel notches show the browsing badge at the top, and leaving
# the tile brings today back. Every process started here is stopped by its pid.
# Usage: moon-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
place_one_tile "$starter" moon large '{"animate": "off"}'
closed="http://127.0.0.1:9"
printf '{"quorvane.openWindowAtLaunch": false, "quorvane.weather.host.forecast": "%s", "quorvane.weather.host.geocoding": "%s", "quorvane.weather.host.reverseGeocoding": "%s", "quorvane.weather.host.ipProviders.1": "%s", "quorvane.weather.host.ipProviders.2": "%s", "quorvane.weather.host.ipProviders.3": "%s"}' \
    "$closed" "$closed" "$closed" "$closed" "$closed" "$closed" >"$XDG_CONFIG_HOME/quorvane/defaults.json"

start_on_desk
check "the Moon's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
block="$((w / 2))x$((h / 4))+$((x + w / 4))+$((y + h * 55 / 100))"
top="${w}x$((h / 5))+${x}+${y}"
shot() { import -window root "$work/$1.png"; convert "$work/$1.png" -crop "$2" +repage "$work/$1-part.png"; }
differ() { compare -metric AE "$work/$1-part.png" "$work/$2-part.png" null: 2>&1 || true; }

xdotool mousemove "$((x + w / 2))" "$((y + h * 65 / 100))"
sleep 1
shot page1 "$block"
xdotool click 1
sleep 0.6
shot page2 "$block"
turned="$(differ page1 page2)"
check "a click on the detail block turns the page" yes "$([[ "$turned" =~ ^[0-9]+$ && "$turned" -gt 50 ]] && echo yes || echo no)"
xdotool click 1
sleep 0.4
xdotool click 1
sleep 0.6
shot again "$block"
check "two more clicks return to the first page" 0 "$(differ page1 again)"

shot today "$top"
xdotool click 5 click 5 click 5
sleep 0.6
shot browsed "$top"
badge="$(differ today browsed)"
check "three wheel notches show the browsing badge" yes "$([[ "$badge" =~ ^[0-9]+$ && "$badge" -gt 50 ]] && echo yes || echo no)"
xdotool mousemove 0 0
sleep 0.6
shot back "$top"
check "leaving the tile brings today back" 0 "$(differ today back)"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work/page1.png" "$work/page2.png" "$work/browsed.png" "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
