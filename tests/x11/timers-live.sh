#!/usr/bin/env bash
# A running stopwatch and a running Pomodoro placed from grid.json under a
# real X server, on a private session bus: the stopwatch's readout moves, a
# click on its start button pauses it, the actions service's ControlTimer
# resets it, and the Pomodoro keeps its end across a kill and a restart.
# Every process started here is stopped by its pid.
# Usage: timers-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

if [[ -z "${QV_TIMERS_INNER:-}" ]]; then
    QV_TIMERS_INNER=1 exec timeout -k 5 110 dbus-run-session -- bash "$0" "$@"
fi

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/shots.sh"
source "$(dirname "$0")/one-tile.sh"
now="$(date +%s)"
ends="$((now + 1200)).0"
place_one_tile "$starter" stopwatch wide "{\"swAnchor\": \"$((now - 75)).0\", \"swAcc\": \"0.0\", \"swLaps\": \"1.5,3.0\", \"swDropped\": \"0,0.0\"}"
# The Pomodoro goes beside the stopwatch, running towards `ends`.
python3 - "$desk/grid.json" "$ends" <<'PY'
import json, sys, uuid
path, ends = sys.argv[1:3]
grid = json.load(open(path))
tile = dict(grid["instances"][0])
tile.update(id=str(uuid.uuid4()).upper(), kind="pomodoro", size="small", order=1, col=tile["col"] + 4,
            settings={"pomoPhase": "work", "pomoDone": "0", "pomoEnds": ends})
grid["instances"].append(tile)
json.dump(grid, open(path, "w"))
PY
# The standard data folder: the actions service owns its plain bus name there.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/quorvane" && chmod 700 "$XDG_RUNTIME_DIR"
mv "$desk/grid.json" "$XDG_DATA_HOME/quorvane/grid.json"
desk="$XDG_DATA_HOME/quorvane"
unset QVX_APP_SUPPORT_DIR

setting() { # kind, key: the stored value, or "absent"
    python3 - "$desk/grid.json" "$1" "$2" <<'PY'
import json, sys
path, kind, key = sys.argv[1:4]
tile = next(i for i in json.load(open(path))["instances"] if i["kind"] == kind)
print(tile.get("settings", {}).get(key, "absent"))
PY
}
launch() {
    "$app" >>"$work/app.log" 2>&1 &
    pids+=($!)
    app_pid=$!
    for _ in $(seq 200); do
        [[ "$(app_windows | wc -l)" -ge 2 ]] && break
        sleep 0.1
    done
    sleep 1
}
window_of() { # width: the mapped window of that width
    for w in $(app_windows); do
        read -r ww < <(xwininfo -id "$w" | awk '/Width/ {print $2}')
        [[ "$ww" == "$1" ]] && { echo "$w"; return; }
    done
}
geometry_of() { xwininfo -id "$1" | awk '/-geometry/ {print $2}'; }
changes_inside() { # window: differing pixels of two pictures 2 s apart, cut to the window
    local g
    g="$(geometry_of "$1")"
    import -window root "$work/a.png"
    sleep 2
    import -window root "$work/b.png"
    convert "$work/a.png" -crop "$g" +repage "$work/a-tile.png"
    convert "$work/b.png" -crop "$g" +repage "$work/b-tile.png"
    pixels "$work/a-tile.png" "$work/b-tile.png"
}
moved() { [[ "$1" =~ ^[0-9]+$ && "$1" -gt 0 ]] && echo yes || echo no; }

launch
xdotool mousemove 0 0
stopwatch="$(window_of "$(app_windows | while read -r w; do xwininfo -id "$w" | awk '/Width/ {print $2}'; done | sort -n | tail -n1)")"
pomodoro="$(window_of "$(app_windows | while read -r w; do xwininfo -id "$w" | awk '/Width/ {print $2}'; done | sort -n | head -n1)")"
check "both tiles are mapped" yes "$([[ -n "$stopwatch" && -n "$pomodoro" && "$stopwatch" != "$pomodoro" ]] && echo yes || echo no)"
check "the running stopwatch moves" yes "$(moved "$(changes_inside "$stopwatch")")"
[[ -n "$keep" ]] && mkdir -p "$keep" && cp "$work/b.png" "$keep/timers-running.png"

# The start button: the orange plate right of the dial (the one pause button drawn).
read -r x y w h < <(xwininfo -id "$stopwatch" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
import -window root "$work/c.png"
convert "$work/c.png" -crop "${w}x${h}+${x}+${y}" +repage -crop "$((w / 2))x${h}+$((w / 2))+0" +repage \
    -fuzz 12% -fill white -opaque 'rgb(255,149,0)' -fill black +opaque white -morphology Erode Disk:4 \
    -format '%@' info: >"$work/button" 2>/dev/null || true
read -r bw bh bx by < <(sed 's/[x+]/ /g' "$work/button"; echo) || true
check "the start button is found" yes "$([[ -n "${bw:-}" && "$bw" -gt 8 ]] && echo yes || echo no)"
xdotool mousemove "$((x + w / 2 + bx + bw / 2))" "$((y + by + bh / 2))" click 1
check "a click on the start button pauses the stopwatch" absent "$(eventually absent setting stopwatch swAnchor)"

check "ControlTimer reset answers" "()" "$(timeout 15 gdbus call --session --dest io.quorvane.Quorvane \
    --object-path /io/quorvane/Quorvane --method io.quorvane.Quorvane.Actions.ControlTimer reset stopwatch 2>&1 | head -n1)"
check "the reset empties the laps" "" "$(eventually "" setting stopwatch swLaps)"

kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
check "the Pomodoro's end survives the quit" "$ends" "$(setting pomodoro pomoEnds)"
launch
pomodoro="$(window_of "$(app_windows | while read -r w; do xwininfo -id "$w" | awk '/Width/ {print $2}'; done | sort -n | head -n1)")"
check "the restarted Pomodoro runs on" yes "$(moved "$(changes_inside "$pomodoro")")"
check "the restarted Pomodoro keeps its end" "$ends" "$(setting pomodoro pomoEnds)"
[[ -n "$keep" ]] && cp "$work/b.png" "$keep/timers-restarted.png"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
