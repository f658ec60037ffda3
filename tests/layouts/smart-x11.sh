#!/usr/bin/env bash
# The running program switches layout profiles by the active window: an
# xterm brings the profile "Terminal", another window the one before; the
# sound output "QV-Test" brings "Studio" at the next periodic evaluation.
# Every process started here is stopped by its pid.
# Usage: smart-x11.sh QUORVANE STARTER_GRID_TOOL SMART_SEED
set -euo pipefail
app="$1"
starter="$2"
seed="$3"
command -v xterm >/dev/null || { echo "xterm is not installed"; exit 1; }
source "$(dirname "$0")/../x11/session.sh"

export PULSE_SERVER="unix:$work/pulse/native"
mkdir -p "$work/pulse" && chmod 700 "$work/pulse"
# Off any session bus: two private servers on one bus clash over org.PulseAudio1.
DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" pulseaudio --daemonize=no -n --exit-idle-time=-1 --disable-shm=yes \
    --use-pid-file=no -L "module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
    -L "module-null-sink sink_name=qvspeakers" \
    -L "module-null-sink sink_name=qvtest sink_properties=device.description=QV-Test" 2>"$work/pulse.log" &
pids+=($!)
# A loaded machine can take seconds to start the sound server.
for _ in $(seq 300); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { echo "FAIL the private sound server did not start"; cat "$work/pulse.log"; exit 1; }

desk="$work/desk"
mkdir -p "$desk"
"$starter" "$desk"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" QVX_APP_SUPPORT_DIR="$desk"
weather_offline "$XDG_CONFIG_HOME"
"$seed"
"$app" >"$work/app.log" 2>&1 &
pids+=($!)

failures=0
state() {
    python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))
active = [p["name"] for p in d["profiles"] if p["id"].lower().strip("{}") == d["activeProfileID"].lower().strip("{}")]
print(active[0] if active else "?", len(json.load(open(sys.argv[2]))["instances"]))' "$desk/layout-profiles.json" "$desk/grid.json" 2>/dev/null || true
}
expect() { # name, expected, command... (10 s at most, 40 s with wait=400)
    local name="$1" expected="$2" out=""
    shift 2
    for _ in $(seq "${wait:-100}"); do
        out="$("$@")"
        [[ "$out" == "$expected" ]] && break
        sleep 0.1
    done
    if [[ "$out" == "$expected" ]]; then echo "ok   $name"; else echo "FAIL $name: expected [$expected], got [$out]"; failures=$((failures + 1)); fi
}

activate() { # class pattern: the first of its windows that can be activated (10 s at most)
    for _ in $(seq 100); do
        for w in $(xdotool search --class "$1" 2>/dev/null); do
            xdotool windowactivate --sync "$w" >/dev/null 2>&1 && return 0
        done
        sleep 0.1
    done
    echo "FAIL no window of class $1"
    exit 1
}
# Windows of the program come and go while it starts: poll rather than sync.
for _ in $(seq 200); do [[ -n "$(xdotool search --onlyvisible --class quorvane 2>/dev/null)" ]] && break; sleep 0.1; done
for _ in $(seq 100); do [[ "$(state)" == Default* ]] && break; sleep 0.1; done
before="$(state)"
[[ "$before" == Default* && "$before" != "Default 0" ]] || { echo "FAIL Default with the starter widgets at start: [$before]"; exit 1; }
xterm &
pids+=($!)
xterm -class QvOther &
pids+=($!)
activate '^XTerm$'
expect "an xterm brings Terminal" "Terminal 0" state
activate '^QvOther$'
expect "another window brings Default back" "$before" state
# The rules notice a new sound output at the 30 s evaluation.
pactl set-default-sink qvtest
wait=400 expect "the sound output QV-Test brings Studio" "Studio 1" state
pactl set-default-sink qvspeakers
wait=400 expect "back to the speakers, Default" "$before" state
[[ "$failures" == 0 ]] || { cat "$work/app.log"; exit 1; }
