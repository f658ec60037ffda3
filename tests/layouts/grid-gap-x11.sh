#!/usr/bin/env bash
# Tiles placed by grid cell keep the grid's gap and margins on the desktop,
# under a real X server and window manager: a grid.json of tiles of mixed
# sizes on three rows is put in place, and every panel's window, read back
# from the server, sits where its cell says (40 points in from the top-left,
# one 108-point pitch per cell, the tile outset by its 22-point margin), no
# two tiles touch or overlap, and their edges lie on the grid's lines in every
# row. A tile dragged to beside another comes to rest a gap from it, on the
# grid, and the others stay. Every process started here is stopped by its pid.
# Usage: grid-gap-x11.sh QUORVANE
set -euo pipefail
app="$1"

source "$(dirname "$0")/../x11/session.sh"

source "$(dirname "$0")/../support/checks.sh"

desktop_only_home
desk="$XDG_DATA_HOME/quorvane"
# Named as its own data folder, the program claims a bus name of its own on
# the shared session bus: a test running beside it never takes its launch.
export QVX_APP_SUPPORT_DIR="$desk"
mkdir -p "$desk"

# kind size col row, one tile a line: 2×2, 2×1, 1×1, 1×2, 3×1 and 3×2 tiles
# side by side, on four rows of the page's eight columns.
cells="clock large 0 0
weather wide 2 0
calendar small 4 0
countdown tall 5 0
yearprogress wide 6 0
stickynote small 2 1
timer small 3 1
stopwatch large 0 2
worldclock wideTall 2 2
dayprogress banner 5 2"
python3 - "$desk/grid.json" "$cells" <<'PY'
import json, sys, uuid
instances = []
for order, line in enumerate(sys.argv[2].splitlines()):
    kind, size, col, row = line.split()
    instances.append({"id": str(uuid.uuid4()).upper(), "kind": kind, "size": size, "order": order,
                      "page": 0, "col": int(col), "row": int(row)})
json.dump({"instances": instances, "pageCount": 1, "savedAt": 819161849.112}, open(sys.argv[1], "w"))
PY

# Where each tile's window must be: WIDTHxHEIGHT+X+Y, sorted.
expected="$(python3 - "$cells" <<'PY'
import sys
spans = {"small": (1, 1), "tall": (1, 2), "wide": (2, 1), "large": (2, 2), "banner": (3, 1), "wideTall": (3, 2)}
span = lambda n: n * 96 + (n - 1) * 12
out = []
for line in sys.argv[1].splitlines():
    kind, size, col, row = line.split()
    c, r = spans[size]
    out.append("%dx%d+%d+%d" % (span(c) + 44, span(r) + 44, 40 + int(col) * 108 - 22, 40 + int(row) * 108 - 22))
print("\n".join(sorted(out)))
PY
)"

"$app" >>"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")

geometries() {
    for w in $(app_windows "$app_pid"); do xwininfo -id "$w" | awk '/-geometry/ {print $2}'; done | sort
}
# The tiles (windows less their margin) read back: "ok" when no two touch or
# overlap, each keeps at least the gap from every other, and every left and top
# edge lies on a grid line; else what breaks it.
spacing() {
    geometries | python3 -c '
import re, sys
tiles = []
for g in sys.stdin.read().split():
    m = re.match(r"(\d+)x(\d+)([+-]\d+)([+-]\d+)", g)
    if not m:
        continue
    w, h, x, y = map(int, m.groups())
    tiles.append((x + 22, y + 22, x + w - 22, y + h - 22))
bad = []
for i, a in enumerate(tiles):
    for b in tiles[i + 1:]:
        apart = max(b[0] - a[2], a[0] - b[2], b[1] - a[3], a[1] - b[3])
        if apart < 12:
            bad.append("%s and %s are %d apart" % (a, b, apart))
    for edge in a[:2]:
        if (edge - 40) % 108:
            bad.append("%s is off the grid" % (a,))
print("; ".join(bad) if bad else "ok")'
}

count="$(grep -c . <<<"$cells")"
wait_app_windows "$app_pid" "$count" >/dev/null
check "every tile of the placed grid has its window" "$expected" "$(eventually "$expected" geometries)"
check "no two tiles touch, all on the grid's lines" ok "$(spacing)"
if [[ -n "${QVX_TEST_PICTURES:-}" ]] && command -v import >/dev/null; then
    mkdir -p "$QVX_TEST_PICTURES"
    import -window root "$QVX_TEST_PICTURES/grid-gap.png"
fi

# --- The calendar (col 4, row 0) dragged to 4 points past the gap after the
# year's tile (its right edge at 892) and 3 points low: it rests a gap from
# it, top edges aligned, which is the grid's column 8.
# Stepped, so a loaded machine sees the press, the moves and the release apart.
xdotool mousemove 520 88; sleep 0.2
xdotool mousedown 1; sleep 0.3
xdotool mousemove 620 89; sleep 0.2
xdotool mousemove 720 90; sleep 0.2
xdotool mousemove 956 91; sleep 0.3
xdotool mouseup 1
moved="$(sed 's/^140x140+450+18$/140x140+882+18/' <<<"$expected" | sort)"
check "the dragged calendar rests a gap from its neighbour" "$moved" "$(eventually "$moved" geometries)"
check "after the drag no two tiles touch, all on the grid's lines" ok "$(spacing)"
stored() {
    python3 -c '
import json, sys
for i in json.load(open(sys.argv[1]))["instances"]:
    if i["kind"] == "calendar":
        print("%g/%g" % (i.get("posX", -1), i.get("posY", -1)))' "$desk/grid.json"
}
# Stored y up: the top edge 40 below the top of a 900-point screen.
check "its place is stored" "904/860" "$(eventually "904/860" stored)"

kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
if [[ $failures -ne 0 ]]; then cat "$work/app.log"; fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
