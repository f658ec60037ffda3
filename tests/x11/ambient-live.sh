#!/usr/bin/env bash
# A large Ambient Sound tile placed from grid.json under a real X server, the
# program started with --with-held-widgets, its sound going to a private
# PulseAudio whose default is a null sink, logind a stand-in on a private
# system bus. A click on play opens one stream of the program, whose monitor
# is neither silent nor at full scale; a chip switches the sound in that same
# stream; pause takes the stream away within 3 s; logind's PrepareForSleep
# pauses and the wake resumes nothing; the server killed while playing costs
# nothing but the sound, and back it plays again; the timer pill cycles 0, 15, 30, 60, 0
# and stores "ambient.timer". With QVX_SILENT=1 a click shows Playing and no
# stream opens. Every process started here is stopped by its pid.
# Usage: ambient-live.sh QUORVANE STARTER_GRID_TOOL SLEEP_BUS_HELPER [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
helper="$3"
keep="${4:-}"
for tool in pulseaudio pactl parec; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 1; }
done

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"
unset QVX_SILENT QVX_NO_KEYCHAIN

# The sound server, off any session bus: two private servers on one bus clash over org.PulseAudio1.
export PULSE_RUNTIME_PATH="$work/pulse" PULSE_STATE_PATH="$work/pulse-state" PULSE_SERVER="unix:$work/pulse/native"
mkdir -p "$work/pulse" "$work/pulse-state" && chmod 700 "$work/pulse"
start_pulse() { # log name
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
        --use-pid-file=no --load="module-null-sink sink_name=qvtest" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" 2>"$work/$1.log" &
    pulse_pid=$!
    pids+=("$pulse_pid")
    # A loaded machine can take seconds to start the sound server.
    for _ in $(seq 300); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    pactl info >/dev/null 2>&1 || { echo "FAIL the sound server did not start"; cat "$work/$1.log"; exit 1; }
    pactl set-default-sink qvtest
}
start_pulse pulse

# logind: a stand-in owner of org.freedesktop.login1 on a private system bus, its commands on descriptor 4.
dbus-daemon --session --address="unix:dir=$work" --nofork --print-address=3 3>"$work/system.address" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 600); do [[ -s "$work/system.address" ]] && break; sleep 0.05; done
export DBUS_SYSTEM_BUS_ADDRESS="$(head -n1 "$work/system.address")"
mkfifo "$work/logind"
"$helper" own <"$work/logind" >"$work/logind.log" 2>&1 &
pids+=($!)
exec 4>"$work/logind"
for _ in $(seq 100); do grep -q owned "$work/logind.log" 2>/dev/null && break; sleep 0.05; done

place_one_tile "$starter" ambientsound large '{}'
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
launch() { # environment assignments...
    env "$@" QVX_APP_SUPPORT_DIR="$desk" "$app" --with-held-widgets >"$desk/app.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    window="$(wait_app_windows "$app_pid" | head -n1)"
    [[ -n "$window" ]] || return 0
    read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
    # The 204-point tile sits in the middle of its panel.
    tx=$((x + (w - 204) / 2)) ty=$((y + (h - 204) / 2))
}
stop_app() { kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; }
click() { xdotool mousemove "$((tx + $1))" "$((ty + $2))"; sleep 0.25; xdotool click 1; sleep 0.2; }
play_button() { click 102 92; }
ocean_chip() { click 57 151; }
timer_pill() { click 167 23; }
# The program's streams on the server, and their indexes.
streams() {
    pactl -f json list sink-inputs 2>/dev/null | python3 -c '
import json, sys
pid = sys.argv[1]
print(" ".join(str(s["index"]) for s in json.load(sys.stdin) if s["properties"].get("application.process.id") == pid))' "$app_pid"
}
count() { local s; s="$(streams)"; [[ -z "$s" ]] && echo 0 || wc -w <<<"$s"; }
stored_timer() { python3 -c 'import json, sys; print(json.load(open(sys.argv[1])).get("ambient.timer", "absent"))' "$prefs" 2>/dev/null || echo unreadable; }
# The loudest sample on the monitor over 1.5 s, out of 32767.
peak() {
    timeout 1.5 parec -d qvtest.monitor --format=s16le --channels=2 --rate=48000 --raw >"$work/rec.raw" 2>/dev/null || true
    od -An -v -t d2 "$work/rec.raw" | awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }'
}

launch
check "the ambient tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
check "nothing plays before the click" 0 "$(count)"
play_button
check "play opens one stream of the program" 1 "$(eventually 1 count)"
first="$(streams)"
sleep 0.8 # the fade in
loudest="$(peak)"
echo "note the monitor's loudest sample: $loudest of 32767"
check "the monitor is not silent" yes "$([[ "$loudest" -gt 300 ]] && echo yes || echo "no ($loudest)")"
check "and never at full scale" yes "$([[ "$loudest" -lt 32000 ]] && echo yes || echo "no ($loudest)")"
ocean_chip
sleep 0.5
check "a chip switches the sound in the same stream" "$first" "$(streams)"
check "the ocean keeps sounding" yes "$(l="$(peak)"; [[ "$l" -gt 300 && "$l" -lt 32000 ]] && echo yes || echo "no ($l)")"
check "the chip stored the sound" ocean "$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1])).get("ambient.sound"))' "$prefs" 2>/dev/null)"
play_button
began=$SECONDS
gone="$(eventually 0 count)"
check "pause removes the stream within 3 s" "0 yes" "$gone $([[ $((SECONDS - began)) -le 3 ]] && echo yes || echo no)"

# Sleep pauses; waking resumes nothing.
play_button
check "play again opens a stream" 1 "$(eventually 1 count)"
echo true >&4
check "PrepareForSleep pauses and the stream goes" 0 "$(eventually 0 count)"
echo false >&4
sleep 1.5
check "waking resumes nothing" 0 "$(count)"

# The server goes away while playing: no crash, and a play meanwhile opens
# nothing; back within Qt's three seconds of reconnecting, the next play plays.
play_button
check "playing before the server goes" 1 "$(eventually 1 count)"
kill "$pulse_pid"; wait "$pulse_pid" 2>/dev/null || true
play_button
check "the program outlives its sound server" yes "$(kill -0 "$app_pid" 2>/dev/null && echo yes || echo no)"
start_pulse pulse-again
sleep 5
check "the failed start was reported" yes "$(grep -q 'engine start failed' "$desk/app.log" && echo yes || echo no)"
play_button
check "with the server back the next play opens a stream" 1 "$(eventually 1 count)"
play_button
check "and its pause ends it" 0 "$(eventually 0 count)"

# The timer pill, paused: 0 -> 15 -> 30 -> 60 -> 0, each stored.
for minutes in 15 30 60 0; do
    timer_pill
    check "the timer pill steps to $minutes and stores it" "$minutes" "$(eventually "$minutes" stored_timer)"
done
stop_app

# Silent: the tile plays without sound.
launch QVX_SILENT=1
check "the silent launch maps the tile" yes "$([[ -n "$window" ]] && echo yes || echo no)"
xdotool mousemove 0 0
settled silent-paused "204x204+$tx+$ty"
play_button
xdotool mousemove 0 0
check "with QVX_SILENT=1 the tile shows Playing" yes \
    "$(more_than "$(until_differs silent-playing "204x204+$tx+$ty" silent-paused 400)" 400)"
sleep 0.5
check "and no stream opens" 0 "$(count)"
stop_app
check "the program ended cleanly" 0 "$(grep -c -i 'assert\|crash\|segmentation' "$desk/app.log" || true)"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work"/silent-*-part.png "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
