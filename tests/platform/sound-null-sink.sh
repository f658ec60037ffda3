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

parec -d qvtest.monitor --format=s16le --channels=1 --rate=44100 >"$work/rec.raw" &
pids+=($!)
sleep 0.5
status=0
timeout 20 "$play" glass >"$work/play.log" 2>&1 || status=$?
# Once under heavy load libpulse's client aborted on an assertion of its own
# ("Assertion 'pd' failed" in pdispatch.c); a second play says whether sound
# works, and the first failure stays in the log.
if [ "$status" -ge 128 ] && [ "$status" != 124 ]; then
    echo "note the player died by signal $((status - 128)); playing once more"; cat "$work/play.log"
    status=0
    timeout 20 "$play" glass >"$work/play.log" 2>&1 || status=$?
fi
[ "$status" = 0 ] || { echo "FAIL the player failed ($status)"; cat "$work/play.log"; exit 1; }
sleep 0.3
kill "${pids[-1]}" 2>/dev/null || true
wait "${pids[-1]}" 2>/dev/null || true

# The loudest sample of the recording, out of 32767.
peak="$(od -An -v -t d2 "$work/rec.raw" | awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }')"
bytes="$(stat -c %s "$work/rec.raw")"
if [ "$peak" -lt 3000 ]; then
    echo "FAIL the recording is silent: peak $peak in $bytes bytes"; cat "$work/play.log"; exit 1
fi
echo "ok   glass recorded from the null sink: peak $peak in $bytes bytes"
