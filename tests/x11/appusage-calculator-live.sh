#!/usr/bin/env bash
# App Time and Calculator tiles live under a real X server.
# App Time: XDG_DATA_DIRS names a fixture holding one application entry
# (Exec=touch, its icon in a hicolor theme) and the ledger names it and a
# path id that is a command line. The tile counts while shown, draws the
# entry's own icon, a click on the entry's row starts it (its marker file
# appears) and a click on the path's row starts nothing.
# Calculator: keys clicked on the desktop give 42 for 7 × 6 = (drawn as a
# typed 42 is), "C" brings back the first "0", and the tile does not move.
# Every process started here is stopped by its pid.
# Usage: appusage-calculator-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"

geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }

# The fixture's applications and icon theme.
share="$work/share"
mkdir -p "$share/applications" "$share/icons/hicolor/64x64/apps"
printf '[Icon Theme]\nName=Hicolor\nDirectories=64x64/apps\n\n[64x64/apps]\nSize=64\nContext=Applications\nType=Fixed\n' \
    >"$share/icons/hicolor/index.theme"
convert -size 64x64 xc:'rgb(0,200,0)' "$share/icons/hicolor/64x64/apps/org.example.Marker.png"
printf '[Desktop Entry]\nType=Application\nName=Marker\nIcon=org.example.Marker\nExec=touch %s\n' "$work/started" \
    >"$share/applications/org.example.Marker.desktop"

place_one_tile "$starter" appusage large '{}'
python3 - "$desk/app-usage.json" "$work/evil" <<'PY'
import json, sys, time
hour = str(int(time.time()) // 3600)
path_id = "/bin/sh -c touch " + sys.argv[2]
json.dump({"buckets": {hour: {path_id: 3000, "org.example.Marker": 2000}},
           "names": {path_id: "Shell", "org.example.Marker": "Marker"}}, open(sys.argv[1], "w"))
PY
export XDG_DATA_DIRS="$share:/usr/local/share:/usr/share"
export QT_LOGGING_RULES="quorvane.appusage.info=true"
start_on_desk
unset QT_LOGGING_RULES
check "the App Time tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
app_pid="${pids[-1]}"
xdotool mousemove 0 0
read -r x y w h < <(geometry)
check "a shown tile counts" 1 "$(log_count "counting started" "$desk/app.log" 1)"
# The rows and their icons drawn.
settled appusage "${w}x${h}+${x}+${y}"
green="$(convert "$work/appusage.png" -crop "${w}x${h}+${x}+${y}" +repage -fill black +opaque 'rgb(0,200,0)' -format '%[fx:mean>0?1:0]' info:)"
check "the entry's own icon is drawn" 1 "$green"
# Two rows under the header share the list: the shell's above, the entry's below.
xdotool mousemove "$((x + w / 2))" "$((y + h * 38 / 100))" click 1
sleep 0.5
xdotool mousemove "$((x + w / 2))" "$((y + h * 72 / 100))" click 1
for _ in $(seq 100); do [[ -e "$work/started" ]] && break; sleep 0.05; done
check "a click on the entry's row starts it" yes "$([[ -e "$work/started" ]] && echo yes || echo no)"
sleep 0.5
check "the command-line id started nothing" no "$([[ -e "$work/evil" ]] && echo yes || echo no)"
check "the program is still running" yes "$(kill -0 "$app_pid" 2>/dev/null && echo yes || echo no)"
[[ -n "$keep" ]] && mkdir -p "$keep" && cp "$work/appusage.png" "$keep/" || true
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true

# The calculator: a large tile's keypad is four keys by five below the display.
place_one_tile "$starter" calculator large '{}'
start_on_desk
check "the calculator tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
app_pid="${pids[-1]}"
xdotool mousemove 0 0
read -r x y w h < <(geometry)
# The content inside the glass: the display over its top fifth, the keys below.
pad=$((w * 8 / 100))
cw=$((w - 2 * pad))
ch=$((h - 2 * pad))
display="${cw}x$((ch * 18 / 100))+$((x + pad))+$((y + pad))"
key() { # column row
    xdotool mousemove "$((x + pad + cw * (2 * $1 + 1) / 8))" "$((y + pad + ch * 24 / 100 + ch * 76 / 100 * (2 * $2 + 1) / 10))" click 1
    sleep 0.25
}
settled zero "$display"
key 0 1 # 7
key 3 1 # ×
key 2 2 # 6
key 3 4 # =
xdotool mousemove 0 0
until_differs changed "$display" zero 0 >/dev/null
settled result "$display"
check "keys clicked on the desktop change the display" yes "$(more_than "$(differ zero result)" 0)"
key 0 0 # C
xdotool mousemove 0 0
check "C brings the first 0 back" 0 "$(until_matches cleared "$display" zero 0)"
# "42" typed draws as the result did.
key 0 2 # 4
key 1 3 # 2
xdotool mousemove 0 0
check "7 × 6 = shows 42" 0 "$(until_matches typed "$display" result 0)"
read -r x2 y2 _ _ < <(geometry)
check "the clicks did not move the tile" "$x $y" "$x2 $y2"
[[ -n "$keep" ]] && cp "$work/result.png" "$keep/calculator.png" || true

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
