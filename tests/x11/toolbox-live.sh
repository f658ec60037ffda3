#!/usr/bin/env bash
# A small Toolbox tile ("awake" = "30") placed from grid.json under a real X
# server, logind being python3-dbusmock's template on a private system bus and
# the session on a private bus: a click adds one inhibitor ("idle:sleep",
# "block") and stores an end 1,800 s ahead; a second click drops it and
# removes the key. A stored future end at launch holds an inhibitor without a
# click, a past one none. A logind that refuses: nothing stored, the tile
# shows off again once its notice has gone. Every process started here is
# stopped by its pid.
# Usage: toolbox-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"
session_bus
dbus-daemon --session --address="unix:dir=$work" --nofork --print-address=3 3>"$work/system.address" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 600); do [[ -s "$work/system.address" ]] && break; sleep 0.05; done
export DBUS_SYSTEM_BUS_ADDRESS="$(head -n1 "$work/system.address")"
/usr/bin/python3 -m dbusmock --system --template logind >"$work/logind.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
    gdbus call --system --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.freedesktop.login1 2>/dev/null | grep -q true && break
    sleep 0.05
done
place_one_tile "$starter" toolbox small '{"awake": "30", "display": "off"}'
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"

inhibitors() {
    gdbus call --system --dest org.freedesktop.login1 --object-path /org/freedesktop/login1 \
        --method org.freedesktop.login1.Manager.ListInhibitors
}
ours() { inhibitors | grep -o "('idle:sleep', 'Quorvane', 'Stay awake', 'block'" | wc -l; }
stored() { python3 -c "import json,sys; d=json.load(open('$prefs')); v=d.get('quorvane.toolbox.awakeUntil'); print('none' if v is None else v)"; }
wait_for() { for _ in $(seq "$2"); do eval "$1" && return 0; sleep 0.1; done; return 1; }
app_pid=""
launch() {
    start_on_desk
    app_pid="${pids[-1]}"
    read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
    tile="${w}x${h}+${x}+${y}"
}
quit() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
}
# NAME REFERENCE: shot NAME until it matches (leaves) REFERENCE, 10 s at most.
same() { at_most "$(until_matches "$1" "$tile" "$2" 299)" 299; }
apart() { more_than "$(until_differs "$1" "$tile" "$2" 600)" 600; }

launch
check "the toolbox tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
check "no inhibitor before a click" 0 "$(ours)"
xdotool mousemove 0 0
settled off "$tile"
# The small tile is the keep-awake button alone.
xdotool mousemove "$((x + w / 2))" "$((y + h / 2))" click 1
wait_for '[[ "$(ours)" == 1 ]]' 50 || true
check "a click holds one idle:sleep block inhibitor" 1 "$(ours)"
wait_for '[[ "$(stored)" != none ]]' 30 || true
ahead="$(python3 -c "import time; print(abs(float('$(stored)') - time.time() - 1800) <= 60)")"
check "the end is stored 1,800 s ahead" True "$ahead"
xdotool mousemove 0 0
check "the tile shows the ring and the time left" yes "$(apart awake off)"
xdotool mousemove "$((x + w / 2))" "$((y + h / 2))" click 1
wait_for '[[ "$(ours)" == 0 ]]' 50 || true
check "a second click drops the inhibitor" 0 "$(ours)"
wait_for '[[ "$(stored)" == none ]]' 30 || true
check "and removes the stored end" none "$(stored)"
quit

# A future end at launch holds again without a click; a past one does not.
python3 - "$prefs" <<'PY'
import json, sys, time
d = json.load(open(sys.argv[1])); d["quorvane.toolbox.awakeUntil"] = time.time() + 600
json.dump(d, open(sys.argv[1], "w"))
PY
launch
wait_for '[[ "$(ours)" == 1 ]]' 80 || true
check "a stored future end holds an inhibitor at launch" 1 "$(ours)"
quit
wait_for '[[ "$(ours)" == 0 ]]' 50 || true
python3 - "$prefs" <<'PY'
import json, sys, time
d = json.load(open(sys.argv[1])); d["quorvane.toolbox.awakeUntil"] = time.time() - 600
json.dump(d, open(sys.argv[1], "w"))
PY
launch
# Nothing to wait for: a hold would have come within these 2 s.
sleep 2
check "a stored past end holds none" 0 "$(ours)"

# logind refuses: nothing stored, the tile goes back to off once the notice has gone.
gdbus call --system --dest org.freedesktop.login1 --object-path /org/freedesktop/login1 \
    --method org.freedesktop.DBus.Mock.AddMethod org.freedesktop.login1.Manager Inhibit ssss h \
    "raise dbus.exceptions.DBusException('no', name='org.freedesktop.DBus.Error.AccessDenied')" >/dev/null
python3 - "$prefs" <<'PY'
import json, sys
d = json.load(open(sys.argv[1])); d.pop("quorvane.toolbox.awakeUntil", None)
json.dump(d, open(sys.argv[1], "w"))
PY
xdotool mousemove 0 0
settled off2 "$tile"
xdotool mousemove "$((x + w / 2))" "$((y + h / 2))" click 1
check "logind's refusal reaches the program" 1 "$(log_count 'logind refused to keep the computer awake' "$desk/app.log" 1)"
xdotool mousemove 0 0
check "a refusal shows a notice" yes "$(apart refused off2)"
check "a refusal holds nothing" 0 "$(ours)"
check "a refusal stores nothing" none "$(stored)"
check "after the notice the tile shows off" yes "$(same after off2)"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work"/*-part.png "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
