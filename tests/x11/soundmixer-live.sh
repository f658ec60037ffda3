#!/usr/bin/env bash
# A large Sound Mixer tile placed from grid.json under a real X server, over a
# private sound server where pacat plays as org.example.Player: the player is
# listed at full level; a click at the middle of its slider stores the level
# 0.5 in the preferences and the stream plays at -12.04 dB; a drag to the end
# removes the stored level and sets 0 dB. A stored level acts only while the
# tile is shown: hidden, the stream is back at 0 dB; shown again, at -12.04 dB;
# and at quitting it goes back to 0 dB. A server that goes and comes back is
# found again, the stored level with it.
# Every process started here is stopped by its pid.
# Usage: soundmixer-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

if [[ -z "${QV_MIXER_INNER:-}" ]]; then
    QV_MIXER_INNER=1 exec timeout -k 5 110 dbus-run-session -- bash "$0" "$@"
fi

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/pulse-server.sh"
source "$(dirname "$0")/shots.sh"
pulse_start
pacat --playback --property=application.id=org.example.Player --property=application.name=Player </dev/zero &
pids+=($!)
place_one_tile "$starter" soundmixer large '{}'
export QT_LOGGING_RULES="quorvane.mixer.debug=true"

start_on_desk
app_pid="${pids[-1]}"
check "the mixer's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
listed() { grep -c "mixer: 1 applications listed, 1 playing" "$desk/app.log" || true; }
check "the player is listed" yes "$(for _ in $(seq 50); do [[ "$(listed)" -ge 1 ]] && { echo yes; break; }; sleep 0.1; done)"
decibels() { pactl list sink-inputs | sed -n 's/.*Volume:.*\/ *\(-\?[0-9.]*\|-inf\) dB.*/\1/p' | head -n1; }
stored() {
    python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" <<'PY'
import json, sys
try:
    print(json.dumps(json.load(open(sys.argv[1])).get("quorvane.mixer.levels"), sort_keys=True))
except Exception as e:
    print("unreadable", e)
PY
}
check "the player plays at 0 dB" 0.00 "$(decibels)"

# The first row's slider, at full level: its fill spans the track.
slider_y=$((y + h * 294 / 1000))
xdotool mousemove 0 0
settled full "${w}x${h}+${x}+${y}"
read -r left right < <(slider_track "$work/full.png" "$x" "$slider_y" "$w")
check "the slider's track is found" yes "$([[ $((right - left)) -gt 60 ]] && echo yes || echo "no ($left $right)")"
track_left=$((x + left))
track_width=$((right - left + 1))

xdotool mousemove $((track_left + track_width / 2)) "$slider_y" click 1
check "a click at the middle stores the level 0.5" yes "$(within 20 stored '{"org.example.Player": 0.5}')"
check "the stream plays at -12.04 dB" yes "$(within 20 decibels -12.04)"

xdotool mousemove $((track_left + track_width / 2)) "$slider_y" mousedown 1
for f in 60 75 90 100 110; do
    xdotool mousemove $((track_left + track_width * f / 100)) "$slider_y"
    sleep 0.05
done
xdotool mouseup 1
check "a drag to the end removes the stored level" yes "$(within 20 stored '{}')"
check "and sets 0 dB" yes "$(within 20 decibels 0.00)"

# Lowered again, then hidden and shown.
xdotool mousemove $((track_left + track_width / 2)) "$slider_y" click 1
check "lowered again, -12.04 dB" yes "$(within 20 decibels -12.04)"
check "and stored again" yes "$(within 20 stored '{"org.example.Player": 0.5}')"
xdotool mousemove 0 0
widgets_visibility hide
check "with the tile hidden the stream is back at 0 dB" yes "$(within 30 decibels 0.00)"
check "the level stays stored" '{"org.example.Player": 0.5}' "$(stored)"
widgets_visibility show
check "shown again, the stored level acts" yes "$(within 30 decibels -12.04)"

# The server goes and comes back while the tile is shown.
kill "$pulse_pid"
wait "$pulse_pid" 2>/dev/null || true
emptied() { grep -c "mixer: 0 applications listed" "$desk/app.log" || true; }
check "without a sound server the tile lists nothing" yes "$(within 50 '[[ $(emptied) -ge 1 ]] && echo yes' yes)"
again="$(listed)"
pulse_start
pacat --playback --property=application.id=org.example.Player --property=application.name=Player </dev/zero &
pids+=($!)
check "the player is listed again once the server is back" yes "$(within 80 '[[ $(listed) -gt '"$again"' ]] && echo yes' yes)"
check "and plays at its stored level" yes "$(within 30 decibels -12.04)"

# Quitting sets the stream back before the program goes.
kill -TERM "$app_pid"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
check "after quitting the stream is at 0 dB" 0.00 "$(decibels)"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    convert "$work/full.png" -crop "${w}x${h}+${x}+${y}" +repage "$keep/mixer-live.png"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
