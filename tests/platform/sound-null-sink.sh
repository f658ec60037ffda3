#!/usr/bin/env bash
# The widget sound reaches a sound server: "glass" played into a private
# PulseAudio's null sink shows up as non-silent samples on its monitor.
# Without a server the player stays silent, says so and exits.
# Every process started here is stopped by its pid.
# Usage: sound-null-sink.sh PLAY_TONE
set -euo pipefail
play="$1"
command -v pulseaudio >/dev/null || { echo "pulseaudio is not installed"; exit 1; }
command -v parec >/dev/null || { echo "parec is not installed"; exit 1; }
work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
unset QVX_SILENT QVX_NO_KEYCHAIN
export HOME="$work" XDG_RUNTIME_DIR="$work" PULSE_RUNTIME_PATH="$work/pulse" PULSE_STATE_PATH="$work/state"
export PULSE_SERVER="unix:$work/pulse/native"
mkdir -p "$work/pulse" "$work/state" && chmod 700 "$work/pulse"

# No server yet: silence, one line about it, a prompt exit.
if ! timeout 20 "$play" glass >"$work/silent.log" 2>&1; then
    echo "FAIL the player did not exit cleanly without a sound server"; cat "$work/silent.log"; exit 1
fi
grep -q "widget sounds stay silent" "$work/silent.log" || { echo "FAIL no line about the missing sound server"; cat "$work/silent.log"; exit 1; }
echo "ok   no sound server: silent, one line, exit"

# Off any session bus: two private servers on one bus clash over org.PulseAudio1.
DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no \
    --load="module-null-sink sink_name=qvtest" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" 2>"$work/pulse.log" &
pids+=($!)
# A loaded machine can take seconds to start the sound server.
for _ in $(seq 300); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { echo "FAIL the sound server did not start"; cat "$work/pulse.log"; exit 1; }
pactl set-default-sink qvtest

# A short latency: parec writes what it records at once, not in seconds' worth.
parec -d qvtest.monitor --format=s16le --channels=1 --rate=44100 --latency-msec=20 >"$work/rec.raw" &
pids+=($!)
# The tone plays only into a recording that has begun.
for _ in $(seq 300); do [ -n "$(pactl list short source-outputs 2>/dev/null)" ] && break; sleep 0.1; done
[ -n "$(pactl list short source-outputs 2>/dev/null)" ] || { echo "FAIL the recording did not start"; exit 1; }
# The loudest sample of the recording, out of 32767.
peak() { od -An -v -t d2 "$work/rec.raw" | awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }'; }
status=0
timeout 20 "$play" glass >"$work/play.log" 2>&1 || status=$?
[ "$status" = 0 ] || { echo "FAIL the player failed ($status)"; cat "$work/play.log"; exit 1; }
# What the server played reaches the file within moments, later on a loaded machine.
for _ in $(seq 100); do [ "$(peak)" -ge 3000 ] && break; sleep 0.1; done
kill "${pids[-1]}" 2>/dev/null || true
wait "${pids[-1]}" 2>/dev/null || true

peak="$(peak)"
bytes="$(stat -c %s "$work/rec.raw")"
if [ "$peak" -lt 3000 ]; then
    echo "FAIL the recording is silent: peak $peak in $bytes bytes"; cat "$work/play.log"; exit 1
fi
echo "ok   glass recorded from the null sink: peak $peak in $bytes bytes"
