#!/usr/bin/env bash
# A large Now Playing tile placed from grid.json under a real X server, on a
# private session bus with a stand-in player (mpris-player.py: "Blue in
# Green" by "Trio", 337 s, at 100 s, playing) and a private PulseAudio with
# one null sink: the play, next and back buttons each reach the player once;
# a wheel notch over the cover moves the sink's volume by 5 %; "Paused" from
# the player shows the play glyph; the player leaving the bus
# leaves "Nothing playing". Every process started here is stopped by its pid.
# Usage: nowplaying-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"
session_bus

# The sound server: its own runtime folder and socket, one null sink at 50 %.
pulse="$work/pulse"
mkdir -p "$pulse"
HOME="$pulse" XDG_RUNTIME_DIR="$pulse" XDG_CONFIG_HOME="$pulse/config" \
    pulseaudio --daemonize=no -n --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no --log-level=error \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$pulse/native" \
    -L "module-null-sink sink_name=speakers sink_properties=device.description=Speakers" >"$work/pulse.log" 2>&1 &
pids+=($!)
export PULSE_SERVER="unix:$pulse/native"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink speakers
pactl set-sink-volume speakers 50%
volume() { pactl get-sink-volume speakers | grep -o '[0-9]*%' | head -n1 | tr -d '%'; }

calls="$work/calls.log"
: >"$calls"
/usr/bin/python3 "$(dirname "$0")/mpris-player.py" testplayer "$calls" "Blue in Green" "Trio" 337 100 Playing >"$work/player.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do bus_pid org.mpris.MediaPlayer2.testplayer | grep -q . && break; sleep 0.1; done
player() { gdbus call --session --dest org.mpris.MediaPlayer2.testplayer --object-path /org/mpris/MediaPlayer2 --method "$@" >/dev/null; }

place_one_tile "$starter" nowplaying large '{}'
# No cover lookup leaves this machine.
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1])); d["quorvane.media.lookUpCovers"] = False; json.dump(d, open(sys.argv[1], "w"))
PY
export QT_LOGGING_RULES="quorvane.media.info=true"
start_on_desk
check "the Now Playing tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
# The tile fills the window; its content starts 10 points in. Large layout:
# the cover at the top left, back, play and next across the bottom.
cx=$((x + (w - 204) / 2 + 10))
cy=$((y + (h - 204) / 2 + 10))
tile="${w}x${h}+${x}+${y}"
button="36x36+$((cx + 74))+$((cy + 148))"
count() { grep -c "^$1$" "$calls" || true; }
wait_for() { for _ in $(seq "$2"); do eval "$1" && return 0; sleep 0.1; done; return 1; }

# The track is on the tile once the player answered.
wait_for 'grep -q "now playing changed" "$desk/app.log"' 100 || true
xdotool mousemove 0 0
settled playing "$tile"
convert "$work/playing.png" -crop "$button" +repage "$work/playing-play-part.png"

xdotool mousemove $((cx + 92)) $((cy + 166)) click 1
wait_for '[[ "$(count PlayPause)" -ge 1 ]]' 50 || true
xdotool mousemove $((cx + 142)) $((cy + 166)) click 1
wait_for '[[ "$(count Next)" -ge 1 ]]' 50 || true
xdotool mousemove $((cx + 42)) $((cy + 166)) click 1
wait_for '[[ "$(count Previous)" -ge 1 ]]' 50 || true
# A second call of any would come at once: room for it to show.
sleep 0.3
check "play reaches the player once" 1 "$(count PlayPause)"
check "next reaches the player once" 1 "$(count Next)"
check "back reaches the player once" 1 "$(count Previous)"

# One wheel notch over the cover: 5 % of the volume.
before="$(volume)"
xdotool mousemove $((cx + 29)) $((cy + 29)) click 5
wait_for '[[ "$(volume)" != "$before" ]]' 30 || true
after="$(volume)"
check "a wheel notch over the cover moves the volume by 5 %" 5 "$(( after > before ? after - before : before - after ))"
xdotool mousemove 0 0

# Paused by the player: the play glyph within a second.
player org.quorvane.TestPlayer.SetStatus Paused
check "paused, the button shows the play glyph" yes "$(more_than "$(until_differs paused-play "$button" playing-play 40)" 40)"

# The player leaves: nothing is playing.
player org.quorvane.TestPlayer.Leave
wait_for '! bus_pid org.mpris.MediaPlayer2.testplayer | grep -q .' 50 || true
check "the player gone, the tile changes to its empty state" yes "$(more_than "$(until_differs gone "$tile" playing 2000)" 2000)"
check "the program is still running" yes "$(kill -0 "${pids[-1]}" 2>/dev/null && echo yes || echo no)"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work"/*-part.png "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
