#!/usr/bin/env bash
# A large and a wide Camera & Mic tile under a real X server, the sound server
# a private PulseAudio with a null source: `parec` recording from it lights
# the microphone lamps (orange on screen) and `--probe-sensors` names it
# "parec [pid:N]"; stopping it after more than a second adds an "Earlier" row
# to the large tile soon after; a click on the wide tile's microphone row
# starts a stand-in gnome-control-center with the one argument "microphone".
# Hiding the widgets stops the listeners. Every process started here is
# stopped by its pid.
# Usage: sensoruse-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"
command -v pulseaudio >/dev/null || { echo "pulseaudio is not installed"; exit 1; }
command -v parec >/dev/null || { echo "parec is not installed"; exit 1; }

# A private sound server, off any session bus.
unset QVX_SILENT QVX_NO_KEYCHAIN
export XDG_RUNTIME_DIR="$work/runtime" PULSE_RUNTIME_PATH="$work/runtime/pulse" PULSE_STATE_PATH="$work/pulse-state"
export PULSE_SERVER="unix:$work/runtime/pulse/native"
mkdir -p "$work/runtime/pulse" "$work/pulse-state" && chmod 700 "$work/runtime" "$work/runtime/pulse"
HOME="$work" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
    --use-pid-file=no --load="module-null-source source_name=qvmic" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$work/runtime/pulse/native" 2>"$work/pulse.log" &
pids+=($!)
for _ in $(seq 300); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { echo "FAIL the sound server did not start"; cat "$work/pulse.log"; exit 1; }

# The settings a click opens: a stand-in that writes down its arguments.
mkdir -p "$work/bin"
cat >"$work/bin/gnome-control-center" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$work/opened"
EOF
chmod +x "$work/bin/gnome-control-center"
export PATH="$work/bin:$PATH"

place_one_tile "$starter" sensoruse large '{}'
python3 - "$desk/grid.json" <<'PY'
import copy, json, sys, uuid
grid = json.load(open(sys.argv[1]))
wide = copy.deepcopy(grid["instances"][0])
wide.update(size="wide", settings={}, id=str(uuid.uuid4()).upper())
wide["col"] = grid["instances"][0].get("col", 0) + 3
grid["instances"].append(wide)
json.dump(grid, open(sys.argv[1], "w"))
PY
export QT_LOGGING_RULES="quorvane.sensoruse*=true" QT_MESSAGE_PATTERN="$stamped_log"
session_bus
start_on_desk
check "the tiles' window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
# The two panels, told apart by their shape.
large="" wideWin=""
for _ in $(seq 50); do
    for id in $(app_windows); do
        read -r ww hh < <(xwininfo -id "$id" | awk '/Width/ {w=$2} /Height/ {h=$2} END {print w, h}')
        if (( ww > hh * 3 / 2 )); then wideWin="$id"; elif (( ww > 100 )); then large="$id"; fi
    done
    [[ -n "$large" && -n "$wideWin" ]] && break
    sleep 0.1
done
check "a large and a wide tile are shown" yes "$([[ -n "$large" && -n "$wideWin" ]] && echo yes || echo no)"
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
read -r x y w h < <(geometry "$large")
tile="${w}x${h}+${x}+${y}"
# Pixels of the microphone's orange in the large tile.
orange() { convert "$work/$1-part.png" -alpha off -fuzz 14% -fill white -opaque '#FF9400' -fill black +opaque white \
    -format '%[fx:int(mean*w*h)]' info:; }
logged() { grep -c "$1" "$desk/app.log" || true; }
wait_for() { for _ in $(seq "$2"); do eval "$1" && return 0; sleep 0.05; done; return 1; }

wait_for '[[ "$(logged "listening for camera")" -ge 1 ]]' 200 || true
check "a shown tile starts the listeners once" 1 "$(logged "listening for camera")"
wait_for '[[ "$(logged "microphone off with 0 apps")" -ge 1 ]]' 200 || true
xdotool mousemove 0 0
settled quiet "$tile"

parec -d qvmic >/dev/null &
rec=$!
pids+=("$rec")
wait_for '[[ "$(logged "microphone on with 1 apps")" -ge 1 ]]' 100 || true
check "recording turns the microphone on with one app" yes "$([[ "$(logged "microphone on with 1 apps")" -ge 1 ]] && echo yes || echo no)"
probe="$(QT_QPA_PLATFORM=offscreen "$app" --probe-sensors 2>/dev/null || true)"
check "the probe names the recorder" "microphone, apps: parec [pid:$rec]" "$(grep '^microphone, apps:' <<<"$probe")"
check "the probe sees the input running" "microphone, device running: true" "$(grep '^microphone, device running:' <<<"$probe")"
unlit="$(orange quiet)"
for _ in $(seq 40); do
    shot recording "$tile"
    lit="$(orange recording)"
    [[ "$lit" -gt $((unlit + 150)) ]] && break
    sleep 0.25
done
check "the microphone lamp lights (orange pixels $unlit before, $lit now)" yes "$([[ "$lit" -gt $((unlit + 150)) ]] && echo yes || echo no)"

# Stopped after more than a second: one earlier use, soon after.
sleep 1
kill "$rec"
wait "$rec" 2>/dev/null || true
stopped="$(date +%s%3N)"
wait_for '[[ "$(logged "microphone off with 0 apps, 1 earlier")" -ge 1 ]]' 100 || true
# From the recorder's end to the program's own line.
took=$(($(log_ms "microphone off with 0 apps, 1 earlier" "$desk/app.log" || echo 99999999999999) - stopped))
check "stopping records one earlier use" yes "$([[ "$(logged "microphone off with 0 apps, 1 earlier")" -ge 1 ]] && echo yes || echo no)"
echo "note the earlier use was recorded ${took} ms after the recorder stopped"
check "within a second of stopping" yes "$([[ $took -le 1000 ]] && echo yes || echo no)"
check "the large tile is drawn again with the earlier row" yes "$(more_than "$(until_differs after "$tile" recording 300)" 300)"
probe="$(QT_QPA_PLATFORM=offscreen "$app" --probe-sensors 2>/dev/null || true)"
check "afterwards the probe finds no recorder" "microphone, apps: none" "$(grep '^microphone, apps:' <<<"$probe")"

# The wide tile's second row is the microphone's.
read -r wx wy ww wh < <(geometry "$wideWin")
xdotool mousemove "$((wx + ww / 2))" "$((wy + wh * 64 / 100))" click 1
wait_for '[[ -s "$work/opened" ]]' 60 || true
check "a click on the microphone row opens its settings page" microphone "$(cat "$work/opened" 2>/dev/null || true)"

# Hidden (the program's own "hide widgets"), the tiles let the listeners go.
# The actions service's name carries the data folder's mark.
name="$(gdbus call --session --dest org.freedesktop.DBus --object-path / --method org.freedesktop.DBus.ListNames |
    grep -o "io\.quorvane\.Quorvane[A-Za-z0-9_.]*" | grep -v Settings | head -n1)"
timeout 15 gdbus call --session --dest "$name" --object-path /io/quorvane/Quorvane \
    --method io.quorvane.Quorvane.Actions.SetWidgetsVisibility hide >"$work/hide.out" 2>&1 || cat "$work/hide.out"
wait_for '[[ "$(logged "stopped listening for camera")" -ge 1 ]]' 100 || true
check "hidden tiles stop the listeners" 1 "$(logged "stopped listening for camera")"
if grep -q "parec" "$desk/app.log"; then
    echo "FAIL a program's name reached the log"
    failures=$((failures + 1))
fi
if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work/quiet-part.png" "$work/recording-part.png" "$work/after-part.png" "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
