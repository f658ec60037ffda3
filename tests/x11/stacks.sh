#!/usr/bin/env bash
# The Widget Stacks section in a real window: its title, hero, steps and
# rules; the demonstration moves in its drag stretch (two root pictures 0.4 s
# apart differ) and holds still under QVX_REDUCE_MOTION=1 (they are equal); a
# stack of clock, weather and an unknown kind opened from the sidebar search
# lists two members, and a click opens that widget's section. A private X
# server with openbox and a private session bus; every process started here is
# stopped by its pid.
# Usage: stacks.sh QUORVANE
set -euo pipefail
app="$1"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/shots.sh"

session_bus
settings_home
unset QVX_CONFIG_ONLY QVX_REDUCE_MOTION
desk="$work/desk"
mkdir -p "$desk"
log="$desk/app.log"

start() { # environment assignments for the program...
    : >"$log"
    env "$@" QVX_APP_SUPPORT_DIR="$desk" "$app" >>"$log" 2>&1 &
    last_pid=$!
    pids+=("$last_pid")
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
pane() { grep -o "settings pane [^ ]* titled .*" "$log" | tail -n1 | sed 's/^settings pane //'; }
shown() { pane | grep -o 'titled .*'; }
hero() { grep -o "stacks hero at [0-9]* [0-9]* size [0-9]* [0-9]*" "$log" | tail -n1 | awk '{print $4, $5, $7, $8}'; }
control() { grep -o "stacks control $1 at [0-9]* [0-9]*" "$log" | tail -n1 | awk '{print $5, $6}'; }
wait_for() { for _ in $(seq 150); do [[ -n "$("$@")" ]] && return; sleep 0.1; done; }
# The demonstration's phase now: seconds since 2001 over its 8-second cycle.
phase() { python3 -c 'import time; print(int(((time.time() - 978307200) / 8 % 1) * 1000))'; }
# Waits for the drag stretch (phase 0.13 to 0.30), then two pictures of the hero 0.4 s apart.
two_pictures() { # name
    local x y w h
    read -r x y w h <<<"$(hero)"
    for _ in $(seq 120); do p="$(phase)"; [[ $p -ge 130 && $p -le 300 ]] && break; sleep 0.1; done
    import -window root -crop "${w}x${h}+${x}+${y}" "png:$work/$1-a.png"
    sleep 0.4
    import -window root -crop "${w}x${h}+${x}+${y}" "png:$work/$1-b.png"
    pixels "$work/$1-a.png" "$work/$1-b.png"
}

# A stack of clock, weather and a custom kind whose definition is gone.
python3 - "$desk/grid.json" <<'PY'
import json, sys, uuid
stack = str(uuid.uuid4()).upper()
instances = []
for i, kind in enumerate(["clock", "custom.zzmystery", "weather"]):
    instances.append({"id": str(uuid.uuid4()).upper(), "kind": kind, "size": "wide", "order": i, "page": 0,
                      "col": -1, "row": -1, "posX": 200, "posY": 600, "stackID": stack, "stackIndex": i})
    if kind == "clock":  # the search finds the stack by its clock's city
        instances[-1]["settings"] = {"zone": "Asia/Kathmandu"}
json.dump({"instances": instances, "pageCount": 1}, open(sys.argv[1], "w"))
PY

# 1. The section and its moving demonstration.
start QVX_CONFIG_SECTION=stacks
check "the section is Widget Stacks" "stacksPane titled Widget Stacks" "$(eventually "stacksPane titled Widget Stacks" pane)"
wait_for hero
read -r hx hy hw hh <<<"$(hero)"
check "the hero is 270 points high" 270 "$hh"
moved="$(two_pictures moving)"
check "two pictures 0.4 s apart in the drag stretch differ" yes "$([[ "$moved" =~ ^[0-9]+$ && $moved -gt 0 ]] && echo yes || echo "no: $moved")"

# 2. The sidebar search opens the stack: two member buttons, and a click opens Weather.
xdotool key ctrl+f
wait_for grep -o "sidebar search has the keyboard" "$log"
xdotool type --delay 40 kathmandu
wait_for grep -o 'sidebar lists [1-9][0-9]* hits for "kathmandu"' "$log"
xdotool key Return
wait_for control memberButton_1
check "the stack lists two members" "yes no" \
    "$([[ -n "$(control memberButton_1)" ]] && echo yes || echo no) $([[ -n "$(control memberButton_2)" ]] && echo yes || echo no)"
read -r x y <<<"$(control memberButton_1)"
xdotool mousemove "$x" "$y" click 1
check "a member opens its widget's section" "titled Weather" "$(eventually "titled Weather" shown)"
stop "$last_pid"

# 3. Under reduce motion the demonstration holds its still frame.
start QVX_CONFIG_SECTION=stacks QVX_REDUCE_MOTION=1
check "the section opens again" "stacksPane titled Widget Stacks" "$(eventually "stacksPane titled Widget Stacks" pane)"
wait_for hero
sleep 0.5
still="$(two_pictures still)"
check "under reduce motion the two pictures are equal" 0 "$still"
stop "$last_pid"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
