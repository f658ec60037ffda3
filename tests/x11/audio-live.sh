#!/usr/bin/env bash
# A large and a small Audio tile placed from grid.json under a real X server,
# over a private sound server with two null sinks, Speakers (the default) and
# Headphones: a click on the Headphones row makes it the default within 1 s; a
# drag along the slider leaves the sink at the last pointer position (±2 %);
# the mute button toggles the sink's mute; an outside change of the default or
# of the volume shows on the tile within 1 s; a server that goes and comes
# back is found again. The two tiles share one
# connection to the server, and none is left once both are hidden. Every
# process started here is stopped by its pid.
# Usage: audio-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

if [[ -z "${QV_AUDIO_INNER:-}" ]]; then
    QV_AUDIO_INNER=1 exec timeout -k 5 110 dbus-run-session -- bash "$0" "$@"
fi

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/pulse-server.sh"
source "$(dirname "$0")/shots.sh"
pulse_start
place_one_tile "$starter" audio large '{}'
python3 - "$desk/grid.json" <<'PY'
import copy, json, sys, uuid
grid = json.load(open(sys.argv[1]))
small = copy.deepcopy(grid["instances"][0])
small.update(size="small", id=str(uuid.uuid4()).upper(), order=1)
small["col"] = grid["instances"][0].get("col", 0) + 4
grid["instances"].append(small)
json.dump(grid, open(sys.argv[1], "w"))
PY

start_on_desk
check "the tiles' windows are mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
# The large tile's window: the widest of the program's.
for _ in $(seq 600); do [[ "$(app_windows | wc -l)" -ge 2 ]] && break; sleep 0.1; done
largest=0
for id in $(app_windows); do
    ww="$(xwininfo -id "$id" | awk '/Width/ {print $2}')"
    if [[ "$ww" -gt "$largest" ]]; then largest="$ww"; window="$id"; fi
done
read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
tile="${w}x${h}+${x}+${y}"
# Whether the tile changes from the picture `$1` within `$2` tenths of a second.
changes_within() {
    for _ in $(seq "$2"); do
        shot now "$tile"
        [[ "$(more_than "$(differ "$1" now)" 80)" == yes ]] && { echo yes; return; }
        sleep 0.1
    done
    echo no
}
check "both tiles share one connection to the sound server" 1 "$(eventually 1 pulse_sessions listeners)"

# Rows sit where the large layout puts them: Speakers, then Headphones.
row_x=$((x + w * 40 / 100))
headphones_y=$((y + h * 355 / 1000))
xdotool mousemove 0 0
# Both rows drawn.
settled listed "$tile"
xdotool mousemove "$row_x" "$headphones_y" click 1
check "a click on Headphones makes it the default within 1 s" yes "$(within 10 'pactl get-default-sink' headphones)"

# The slider's track, found at full volume, where the fill spans it.
pactl set-sink-volume @DEFAULT_SINK@ 100%
slider_y=$((y + h * 815 / 1000))
settled full "$tile"
read -r left right < <(slider_track "$work/full.png" "$x" "$slider_y" "$w")
check "the slider's track is found" yes "$([[ $((right - left)) -gt 60 ]] && echo yes || echo "no ($left $right)")"
track_left=$((x + left))
track_width=$((right - left + 1))
xdotool mousemove $((track_left + track_width / 5)) "$slider_y" mousedown 1
for f in 30 45 60 50 72; do
    xdotool mousemove $((track_left + track_width * f / 100)) "$slider_y"
    sleep 0.05
done
end_x=$((track_left + track_width * 72 / 100))
xdotool mouseup 1
expected=$(( (end_x - track_left) * 100 / track_width ))
# The last move's volume reaches the server a moment after the release.
for _ in $(seq 50); do
    settled="$(pulse_volume)"
    [[ ${settled:-0} -ge $((expected - 2)) && ${settled:-0} -le $((expected + 2)) ]] && break
    sleep 0.1
done
echo "drag: track $left..$right, expected $expected %, sink $settled %"
check "a drag ends with the sink at the last pointer position (±2 %)" yes \
    "$([[ ${settled:-0} -ge $((expected - 2)) && ${settled:-0} -le $((expected + 2)) ]] && echo yes || echo "no ($settled, $expected)")"

mute_x=$((x + w * 177 / 1000))
xdotool mousemove "$mute_x" "$slider_y" click 1
check "the mute button mutes the sink" yes "$(within 10 'pactl get-sink-mute @DEFAULT_SINK@' 'Mute: yes')"
xdotool mousemove "$mute_x" "$slider_y" click 1
check "a second click unmutes it" yes "$(within 10 'pactl get-sink-mute @DEFAULT_SINK@' 'Mute: no')"
xdotool mousemove 0 0

settled before "$tile"
pactl set-default-sink speakers
check "an outside switch of the default shows within 1 s" yes "$(changes_within before 10)"
settled before "$tile"
pactl set-sink-volume @DEFAULT_SINK@ 30%
check "an outside volume change shows within 1 s" yes "$(changes_within before 10)"

# The server goes: the tiles say so; back, they find it again and listen.
settled before "$tile"
kill "$pulse_pid"
wait "$pulse_pid" 2>/dev/null || true
check "without a sound server the tiles change within 3 s" yes "$(changes_within before 30)"
pulse_start
check "the server back, the tiles listen to it again within 6 s" yes "$(within 60 'pulse_sessions listeners' 1)"

# Both tiles hidden: no connection is left; shown again, one comes back.
widgets_visibility hide
check "with both tiles hidden no connection is left" 0 "$(eventually 0 pulse_sessions listeners)"
widgets_visibility show
check "shown again, the tiles share one connection" 1 "$(eventually 1 pulse_sessions listeners)"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work/full-part.png" "$work/before-part.png" "$work/now-part.png" "$keep/" 2>/dev/null || true
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
