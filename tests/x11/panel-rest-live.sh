#!/usr/bin/env bash
# A desktop tile whose window drew nothing for a while gives back its pixels
# (it says so in the desktop's debug log); a window moved over half of it and
# away then leaves it drawn as before, to the pixel, on a server that keeps no
# copy of the window. Every process started here is stopped by its pid.
# Usage: panel-rest-live.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

# With Composite the server keeps a translucent window's pixels and copies
# them back itself: the program would never see the expose.
export QV_XVFB_NO_COMPOSITE=1
source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/shots.sh"
source "$(dirname "$0")/one-tile.sh"
place_one_tile "$starter" stickynote large '{"text": "At rest"}'

QT_LOGGING_RULES="quorvane.desktop.debug=true" start_on_desk

check "the tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
# The program's threads allocate from its main heap: none keeps a malloc
# arena of its own (a 64-MiB-aligned anonymous reservation of 64 MiB).
thread_heaps() { # PID
    # Its used part (rw-p) and the rest (---p), two mappings at most.
    local span perms name from to start=-1 parts=0 count=0
    while read -r span perms _ _ _ name; do
        from=$((16#${span%-*})) to=$((16#${span#*-}))
        if [[ -n $name || ($perms != rw-p && $perms != ---p) ]]; then
            start=-1
            continue
        fi
        ((from % (64 << 20) == 0)) && start=$from parts=0
        parts=$((parts + 1))
        ((start >= 0 && parts <= 2 && to - start == 64 << 20)) && count=$((count + 1))
    done <"/proc/$1/maps"
    echo "$count"
}
check "the program's threads keep no malloc arena of their own" 0 "$(thread_heaps "${pids[-1]}")"
place() { xwininfo -id "$window" 2>/dev/null | awk '/-geometry/ {print $2}'; }
for _ in $(seq 20); do
    before="$(place)"
    sleep 0.5
    [[ -n "$before" && "$(place)" == "$before" ]] && break
done
hide_other_windows "${pids[-1]}"
crop="$(window_crop "$window")"
# The tile without its rounded corners: outside its glass the window draws
# what lies behind it itself, and a tile drawn in parts may keep there what
# lay behind the place it was first shown at (a whole repaint draws the
# desktop as it is).
read -r cw ch cx cy < <(tr 'x+' '  ' <<<"$crop")
inner="$((cw - 80))x$((ch - 80))+$((cx + 40))+$((cy + 40))"
# A window covered in part and uncovered: the server shows its own copy again.
cover_half() { # NAME: the part shot while covered
    local x y size cover_window=""
    x="${crop#*+}"
    y="${x#*+}"
    x="${x%%+*}"
    size="${crop%%+*}"
    size="$((${size%x*} / 2))x${size#*x}"
    xmessage -title restcover -geometry "${size}+${x}+${y}" "$(printf 'covering %.0s' $(seq 200))" &
    cover=$!
    pids+=("$cover")
    for _ in $(seq 50); do
        cover_window="$(xdotool search --name '^restcover$' 2>/dev/null | head -n1 || true)"
        [[ -n "$cover_window" ]] && break
        sleep 0.1
    done
    [[ -n "$cover_window" ]] && xdotool windowsize "$cover_window" "${size%x*}" "${size#*x}" windowmove "$cover_window" "$x" "$y" windowraise "$cover_window"
    sleep 0.5
    shot "$1" "$inner"
    kill "$cover"
    wait "$cover" 2>/dev/null || true
}
# exposed_as BEFORE: yes once the tile is drawn as in BEFORE again.
exposed_as() {
    for _ in $(seq 30); do
        sleep 0.2
        shot exposed "$inner"
        [[ "$(differ "$1" exposed)" == 0 ]] && echo yes && return
    done
    echo no
}
# logged PATTERN TENTHS: yes once the program's log has a line matching
# PATTERN (waited for TENTHS tenths of a second at most).
logged() {
    for _ in $(seq "$2"); do
        grep -q -- "$1" "$desk/app.log" && echo yes && return
        sleep 0.1
    done
    echo no
}
# Before it rests the window hands back the pixels it drew (its server's copy
# is what shows); covered in part and uncovered, it shows what it showed.
check "the tile's window handed back the pixels it drew" yes "$(logged "handed back the pixels it drew" 100)"
shot drawn "$inner"
cover_half covered-drawn
check "the other window covered half the drawn tile" yes "$(more_than "$(differ drawn covered-drawn)" 1000)"
check "the uncovered tile is drawn as before" yes "$(exposed_as drawn)"
# The window rests 15 to 30 s after it last drew.
check "the tile's window rested" yes "$(logged "at rest gave back its pixels" 450)"
shot rested "$inner"
# A window of another program over half the tile (a tile covered whole is
# drawn again when it shows), then gone: the tile is exposed with nothing
# kept to copy.
cover_half covered
check "the other window covered half the tile" yes "$(more_than "$(differ rested covered)" 1000)"
check "the exposed tile is drawn as before it rested" yes "$(exposed_as rested)"
check "pixels that differ after the expose" 0 "$(differ rested exposed)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
