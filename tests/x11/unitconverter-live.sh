#!/usr/bin/env bash
# A large Unit Converter placed from grid.json, live on the desktop under X
# with openbox: a sideways drag of its amount box writes grid.json once, 0.6 s
# after the drag ends, with "cat", "from", "to" and "value"; a click on the
# Temp tab is remembered at once; after a restart the tile shows what it
# remembered. Every process started here is stopped by its pid.
# Usage: unitconverter-live.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
export QT_LOGGING_RULES="quorvane.widgets.unitconverter.info=true"

setting() { python3 -c "import json,sys; print((json.load(open(sys.argv[1]))['instances'][0].get('settings') or {}).get(sys.argv[2]))" "$desk/grid.json" "$1"; }
wait_setting() { for _ in $(seq 100); do [[ "$(setting "$1")" == "$2" ]] && return; sleep 0.05; done; }
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
shows() { grep "Unit converter tile shows" "$desk/app.log" 2>/dev/null | tail -n1; }
part() { shows | sed -n "s/.*, $1 at \([0-9]*\),\([0-9]*\).*/\1 \2/p"; }
stop_app() {
    kill "${pids[-1]}" 2>/dev/null || true
    wait "${pids[-1]}" 2>/dev/null || true
    unset 'pids[-1]'
}

place_one_tile "$starter" unitconverter large '{}'
start_on_desk
check "the converter's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
for _ in $(seq 100); do [[ -n "$(part amount)" ]] && break; sleep 0.05; done
read -r x y _ _ < <(geometry "$window")
read -r ax ay < <(part amount)
# The first showing remembers the starting state once.
wait_setting value 1.0
check "the tile remembers its starting state" "Length m km 1.0" "$(setting cat) $(setting from) $(setting to) $(setting value)"
# Counts the saves of grid.json (each an atomic replace: a new file) until told
# to stop, and prints the amount each one held.
count_saves() {
    python3 - "$desk/grid.json" "$work/stop-counting" "$work/counting" >"$work/saves" <<'PY' &
import json, os, sys, time
path, stop, ready = sys.argv[1:4]
def mark():
    # The inode and the bytes of one open file: a replace between a stat and
    # a read would count one save twice.
    try:
        with open(path, "rb") as f:
            st = os.fstat(f.fileno())
            return (st.st_ino, st.st_mtime_ns, f.read())
    except FileNotFoundError:
        return None
last, amounts = mark(), []
open(ready, "w").close()
while not os.path.exists(stop):
    m = mark()
    if m is not None and m != last:
        last = m
        try:
            amounts.append((json.loads(m[2])["instances"][0].get("settings") or {}).get("value"))
        except ValueError:
            amounts.append("unreadable")
    time.sleep(0.005)
print(" ".join(str(a) for a in amounts))
PY
    counter=$!
}
count_saves
for _ in $(seq 100); do [[ -e "$work/counting" ]] && break; sleep 0.05; done
# 40 points to the right in small steps, in one burst as a hand drags (a
# pause of 0.6 s is a rest, which is written): the amount moves by half a
# unit a point.
steps=()
for i in $(seq 1 40); do steps+=(mousemove "$((x + ax - 20 + i))" "$((y + ay))" sleep 0.005); done
xdotool mousemove "$((x + ax - 20))" "$((y + ay))" mousedown 1 "${steps[@]}" mouseup 1
wait_setting value 21.0
check "the drag is written once it rests" 21.0 "$(setting value)"
sleep 0.8
touch "$work/stop-counting"
wait "$counter"
saves="$(cat "$work/saves")"
check "nothing is written while the drag goes on" "" "$(awk '{for (i = 1; i <= NF; i++) if ($i != "21.0") printf "%s ", $i}' <<<"$saves")"
check "and saved only once" 21.0 "$saves"

read -r tx ty < <(part tab-Temp)
xdotool mousemove "$((x + tx))" "$((y + ty))" click 1
wait_setting cat Temp
check "a click on the Temp tab is remembered at once" "Temp °C °F" "$(setting cat) $(setting from) $(setting to)"
stop_app

start_on_desk
for _ in $(seq 100); do [[ -n "$(shows)" ]] && break; sleep 0.05; done
check "after a restart the tile shows the remembered category" yes "$(shows | grep -q 'shows Temp' && echo yes || echo no)"
check "and keeps the remembered amount" 21.0 "$(setting value)"
stop_app

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
