#!/usr/bin/env bash
# What each tile window sends the X server through Qt's ordinary flush, and
# how much of it changed: one case of bench/thread-wakeups.sh (busy, time,
# starter...) under a private Xvfb with openbox, the program run with
# bench/flush-spy.c preloaded. Over the window it prints, for each window, its
# image puts a second, the pixels sent a second (and KB), the pixels among
# them that differ from what the window showed, and the area of the box
# around those in each put: where the box is far below what is sent, the
# window is flushed more than its pixels change; and the flush buffer the
# window's store holds at the end (Qt copies every put that is not the whole
# store into it, and it keeps its largest size). Frames put straight
# (platform::WindowPixels) are not counted: they skip Qt's flush. A window is
# named by its kind where the grid places it, by its place otherwise.
# With a BINARY, that program runs instead of the build's own (a baseline).
# Usage: flush-bytes.sh BUILD_DIR [CASE] [SECONDS] [BINARY]
set -euo pipefail
here="$(dirname "$0")"
build="${1:-build}"
name="${2:-busy}"
span="${3:-30}"
app="${4:-$build/src/app/quorvane}"
grid="$build/tests/desktop/desktop_starter_grid"
source "$here/desk-case.sh"
desk_screen "$name"
source "$here/../tests/x11/session.sh"
read -r _ screen_h < <(xdotool getdisplaygeometry)
cc -O2 -shared -fPIC -o "$work/flush-spy.so" "$here/flush-spy.c" -ldl -lpthread
data="$work/data" folder="$work/config"
desk_case "$name" "$app" "$grid" "$data" "$folder"
xdotool mousemove 1 $((screen_h - 2))
FLUSH_SPY_OUT="$work/spy" LD_PRELOAD="$work/flush-spy.so" \
    XDG_CONFIG_HOME="$folder" XDG_CACHE_HOME="$work/cache" QVX_APP_SUPPORT_DIR="$data" "$app" >"$work/app.log" 2>&1 &
pids+=("$!")
wait_for_tiles "$tiles"
[[ $name == *-pointer ]] && pointer_on_tile
sleep 15 # past the start-up work
cp "$work/spy" "$work/first"
sleep "$span"
cp "$work/spy" "$work/last"
for w in $(xdotool search --onlyvisible --class quorvane); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    echo "window $w $WIDTH $HEIGHT $X $Y"
done >"$work/windows"
python3 - "$data/grid.json" "$work/windows" "$work/first" "$work/last" <<'PY'
import json, sys
grid, windows, first, last = sys.argv[1:]
# The grid's cells: the first tile's corner and the pitch, from what it placed.
placed = {(i["col"], i["row"]): i["kind"] for i in json.load(open(grid))["instances"] if i.get("col", -1) >= 0}
where = {}
for line in open(windows):
    _, w, width, height, x, y = line.split()
    where[int(w)] = (int(width), int(height), int(x), int(y))
def table(path):
    seconds, rows = 0.0, {}
    for line in open(path):
        p = line.split()
        if p[0] == "seconds":
            seconds = float(p[1])
        else:
            rows[int(p[1])] = dict(window=int(p[3]), puts=int(p[5]), sent=int(p[7]), changed=int(p[9]), box=int(p[11]),
                                   copied=int(p[13]))
    return seconds, rows
t0, a = table(first)
t1, b = table(last)
span = t1 - t0
corner = min((g[2], g[3]) for g in where.values()) if where else (0, 0)
def named(window):
    if window not in where:
        return "(no window)"
    width, height, x, y = where[window]
    # Placed tiles sit on a pitch of 108 points from the first one's corner.
    kind = placed.get(((x - corner[0]) // 108, (y - corner[1]) // 108)) if (x - corner[0]) % 108 == 0 and (y - corner[1]) % 108 == 0 else None
    return "%s %dx%d+%d+%d" % (kind or "?", width, height, x, y)
rows, total = [], [0.0] * 5
for d, v in b.items():
    o = a.get(d, dict(puts=0, sent=0, changed=0, box=0))
    r = [(v[k] - o[k]) / span for k in ("puts", "sent", "changed", "box")] + [v["copied"] / 1024]
    if r[1] > 0 or r[4] > 0:
        rows.append((r, named(v["window"])))
        total = [t + x for t, x in zip(total, r)]
rows.sort(key=lambda row: (-row[0][1], -row[0][4]))
print("flushes over %.0f s, pixels a second; the flush buffer held at the end:" % span)
line = "  %-34s %6.2f puts/s %8.0f sent (%6.1f KB/s) %7.0f changed %7.0f in their boxes %7.1f KB buffer"
for r, n in rows:
    print(line % (n, r[0], r[1], r[1] * 4 / 1024, r[2], r[3], r[4]))
print(line % ("all", total[0], total[1], total[1] * 4 / 1024, total[2], total[3], total[4]))
PY
