#!/usr/bin/env bash
# A frosted tile on an openbox desktop without a compositor, over a root
# picture set by hsetroot: its glass shows the picture as the same tile drawn
# by --snapshot-glass over that picture does, writing and all (not a black
# slab); a dragged tile shows the picture where it now lies; a new root
# picture shows through within 2 s; a storm of changes and a root picture
# that names no pixmap leave the program running; with xcompmgr started the
# tile looks the same. Without a
# compositor the tile's window has the screen's depth (the server keeps no
# hidden copy of it). Every process
# started here is stopped by its pid.
# Usage: glass-rootpicture.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
command -v hsetroot >/dev/null || { echo "hsetroot is needed (scripts/setup.sh)" >&2; exit 1; }
command -v xcompmgr >/dev/null || { echo "xcompmgr is needed (scripts/setup.sh)" >&2; exit 1; }

place_one_tile "$starter" clock wide '{}'
# Frosted glass at strength 0, light tint: the look the snapshot is asked for too.
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
d.update({"quorvane.glassClear": False, "quorvane.glassLiquid": False, "quorvane.glassStrength": 0,
          "quorvane.glassTint": "light"})
json.dump(d, open(sys.argv[1], "w"))
PY
# The desktop's picture: light beige on the left, light green on the right.
convert -size 720x900 xc:'#d8c8a8' -size 720x900 xc:'#a8c8b8' +append "$work/light.png"
convert -size 1440x900 xc:'#d8c8a8' "$work/beige.png"
convert -size 1440x900 xc:'#a8c8b8' "$work/green.png"
convert -size 1440x900 xc:'#284878' "$work/blue.png"

# The snapshot's clock tile (wide, at 70,70 points, drawn at scale 2) and its
# band of bare glass under the content, above the bottom rim.
board_band() { # picture -> "r g b" of the band
    QT_QPA_PLATFORM=offscreen "$app" --snapshot-glass "$work/board.png" frosted --wallpaper "$1" --strength 0 \
        --tint light >/dev/null 2>"$work/board.log"
    convert "$work/board.png" -crop 244x8+222+310 +repage -format '%[fx:int(mean.r*255+.5)] %[fx:int(mean.g*255+.5)] %[fx:int(mean.b*255+.5)]' info:
}
mean_of() { convert "$1" -crop "$2" +repage -format '%[fx:int(mean.r*255+.5)] %[fx:int(mean.g*255+.5)] %[fx:int(mean.b*255+.5)]' info:; }
light_board="$(board_band "$work/beige.png")"
# The whole clock tile of the snapshot, writing and all.
board_tile="$(mean_of "$work/board.png" 408x192+140+140)"
green_board="$(board_band "$work/green.png")"
blue_board="$(board_band "$work/blue.png")"
echo "     snapshot band: beige $light_board, green $green_board, blue $blue_board"

hsetroot -full "$work/light.png" >/dev/null
start_on_desk
check "the tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
for _ in $(seq 20); do
    before="$(window_crop "$window")"
    sleep 0.5
    [[ "$(window_crop "$window")" == "$before" ]] && break
done
read -r tw th tx ty <<<"$(window_crop "$window" | tr 'x+' '  ')"
# The tile inside the panel's 22-point margin, and its band as in the snapshot.
tile_crop="$((tw - 44))x$((th - 44))+$((tx + 22))+$((ty + 22))"
band_crop="122x4+$((tx + 22 + 41))+$((ty + 22 + th - 44 - 11))"
band() { import -window root -crop "$band_crop" png:- | convert - -format '%[fx:int(mean.r*255+.5)] %[fx:int(mean.g*255+.5)] %[fx:int(mean.b*255+.5)]' info:; }
near() { # "r g b" "r g b" steps -> yes | no (...)
    python3 -c '
import sys
a = [int(v) for v in sys.argv[1].split()]; b = [int(v) for v in sys.argv[2].split()]
d = max(abs(x - y) for x, y in zip(a, b))
print("yes" if d <= int(sys.argv[3]) else "no (%s against %s: %d steps)" % (sys.argv[1], sys.argv[2], d))' "$1" "$2" "$3"
}
until_near() { # reference steps seconds -> the last band
    local now end=$((SECONDS + $3))
    while :; do
        now="$(band)"
        [[ "$(near "$now" "$1" "$2")" == yes ]] && break
        ((SECONDS < end)) || break
        sleep 0.1
    done
    printf '%s' "$now"
}
grep -q "No compositor: tiles draw the root window's picture" "$desk/app.log" && drawn=yes || drawn=no
check "without a compositor the panel draws what lies behind it" yes "$drawn"
# Without a compositor the window takes the screen's depth: the server keeps no hidden copy of it.
check "without a compositor the tile's window has no alpha channel" 24 "$(xwininfo -id "$window" | awk '/Depth:/ {print $2}')"
light_desk="$(until_near "$light_board" 3 10)"
echo "     desktop band over the light picture: $light_desk"
check "the frosted tile shows the root picture as the snapshot does" yes "$(near "$light_desk" "$light_board" 3)"
import -window root "$work/light-shot.png"
tile_mean="$(mean_of "$work/light-shot.png" "$tile_crop")"
echo "     whole tile: $tile_mean, in the snapshot: $board_tile"
check "the whole tile's mean colour is the snapshot's within a few steps" yes "$(near "$tile_mean" "$board_tile" 5)"
[[ -n "${QV_SHOTS:-}" ]] && cp "$work/light-shot.png" "$QV_SHOTS/glass-rootpicture-light.png"

# Dragged onto the green half, the tile shows the picture where it now lies.
xdotool mousemove $((tx + tw / 2)) $((ty + th / 2)) mousedown 1
for step in $(seq 1 10); do xdotool mousemove $((tx + tw / 2 + 80 * step)) $((ty + th / 2 + 20 * step)); sleep 0.05; done
xdotool mouseup 1
sleep 0.5
read -r tw th tx ty <<<"$(window_crop "$window" | tr 'x+' '  ')"
band_crop="122x4+$((tx + 22 + 41))+$((ty + 22 + th - 44 - 11))"
echo "     dragged to ${tx},${ty}"
moved="$(until_near "$green_board" 3 2)"
check "a dragged tile shows the picture where it now lies" yes "$( ((tx > 720)) && near "$moved" "$green_board" 3 || echo "no (at $tx: $moved)")"

start=$(date +%s%3N)
hsetroot -full "$work/blue.png" >/dev/null
blue_desk="$(until_near "$blue_board" 3 2)"
took=$(($(date +%s%3N) - start))
echo "     desktop band over the blue picture after ${took} ms: $blue_desk"
check "a new root picture shows behind the glass within 2 s" yes "$( [[ "$(near "$blue_desk" "$blue_board" 3)" == yes && $took -le 2500 ]] && echo yes || echo "no ($blue_desk after $took ms)")"

# Ten changes a second for two seconds, then a root picture naming no pixmap.
for i in $(seq 20); do
    if ((i % 2)); then hsetroot -solid '#d8c8a8' >/dev/null; else hsetroot -solid '#284878' >/dev/null; fi
    sleep 0.1
done
xprop -root -format _XROOTPMAP_ID 32x -set _XROOTPMAP_ID 0x7ffffff
xprop -root -format ESETROOT_PMAP_ID 32x -set ESETROOT_PMAP_ID 0x7ffffff
sleep 1.5
alive=no
kill -0 "${pids[-1]}" 2>/dev/null && alive=yes
check "changes ten times a second and a pixmap id naming nothing leave the program running" yes "$alive"
grep -q "names no pixmap" "$desk/app.log" && said=yes || said=no
check "a root picture naming no pixmap is said in the log and not drawn" yes "$said"

# A compositor comes: it blends the translucent window with the desktop.
hsetroot -full "$work/light.png" >/dev/null
xcompmgr >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    grep -q "A compositor blends the tiles" "$desk/app.log" && break
    sleep 0.1
done
grep -q "A compositor blends the tiles" "$desk/app.log" && blended=yes || blended=no
check "the panel follows the compositor's arrival" yes "$blended"
composited="$(until_near "$green_board" 3 10)"
echo "     desktop band with xcompmgr: $composited"
check "with a compositor the tile looks as before" yes "$(near "$composited" "$green_board" 3)"
# The window made without alpha keeps its depth and goes on drawing the picture.
check "and the tile's window keeps the screen's depth" 24 "$(xwininfo -id "$window" | awk '/Depth:/ {print $2}')"
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
