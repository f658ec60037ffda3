#!/usr/bin/env bash
# The running program on a private X server with two RandR monitors: a widget
# dragged onto the left monitor gets its home there, visits the primary while
# that monitor is gone and goes back when it returns. Every process started
# here is stopped by its pid.
# Usage: homes-x11.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"
QV_XVFB_SCREEN=3200x1080x24 QV_XVFB_NORESET=1 source "$(dirname "$0")/../x11/session.sh"
for _ in $(seq 100); do xrandr --query >/dev/null 2>&1 && break; sleep 0.1; done
xrandr --setmonitor '*QV-P' 1920/508x1080/286+1280+0 screen >/dev/null
xrandr --setmonitor QV-L 1280/338x1024/270+0+0 none >/dev/null

desk="$work/desk"
mkdir -p "$desk"
"$starter" "$desk"
weather_offline "$work/config"
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
    QVX_APP_SUPPORT_DIR="$desk" "$app" >"$work/app.log" 2>&1 &
pids+=($!)

failures=0
clock() {
    python3 -c '
import json, sys
for i in json.load(open(sys.argv[1]))["instances"]:
    if i["kind"] == "clock": print("%g/%g" % (i.get("posX", 0), i.get("posY", 0)))' "$desk/grid.json" 2>/dev/null || true
}
homes() {
    python3 -c '
import json, sys
print(" ".join(sorted(p["displayID"] for p in json.load(open(sys.argv[1])))))' "$desk/topology.homes.json" 2>/dev/null || true
}
expect() { # name, expected, command... (10 s at most, however slow each look is under load)
    local name="$1" expected="$2" out="" end=$((SECONDS + 10))
    shift 2
    while :; do
        out="$("$@")"
        [[ "$out" == "$expected" || $SECONDS -ge $end ]] && break
        sleep 0.1
    done
    if [[ "$out" == "$expected" ]]; then echo "ok   $name"; else echo "FAIL $name: expected [$expected], got [$out]"; failures=$((failures + 1)); fi
}

# The starter clock sits at the primary's top-left. The first window of the
# program to show may be another (the settings window of a first run): the
# drag waits for a window of the program under its start, or it drags nothing.
root="$(xwininfo -root -int | sed -n 's/.*Window id: \([0-9]*\).*/\1/p')"
under_start() {
    local w
    w="$(xdotool mousemove 1400 120 getmouselocation --shell 2>/dev/null | sed -n 's/^WINDOW=//p')"
    # The window manager's frame holds the program's window. Over the bare
    # root the tree holds every window of the program, even one not mapped yet.
    [[ -n "$w" && "$w" != 0 && "$w" != "$root" ]] && xwininfo -tree -id "$w" 2>/dev/null | grep -q '("quorvane" "quorvane")' && echo yes || true
}
end=$((SECONDS + 20))
until [[ "$(under_start)" == yes ]]; do
    [[ $SECONDS -lt $end ]] || { echo "FAIL no tile of the program at the clock's place"; cat "$work/app.log"; exit 1; }
    sleep 0.1
done
# Drop it on the left monitor.
xdotool mousemove 1400 120 mousedown 1 mousemove 400 400 mouseup 1
expect "clock stored on the left monitor" "-960/760" clock
expect "homes remembered" "display-QV-L display-QV-P display-QV-P display-QV-P" homes
xrandr --delmonitor QV-L
expect "clock visits the primary, pinned as at home" "320/760" clock
expect "its home stays on the absent monitor" "display-QV-L display-QV-P display-QV-P display-QV-P" homes
xrandr --setmonitor QV-L 1280/338x1024/270+0+0 none
expect "clock back home" "-960/760" clock
[[ "$failures" == 0 ]] || { cat "$work/app.log"; exit 1; }
