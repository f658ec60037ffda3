#!/usr/bin/env bash
# Two large Rain Radar tiles (Berlin and Munich, region zoom) under a real X
# server, the DWD map server and the street map's tile server a small HTTP
# server on 127.0.0.1 that answers Berlin's pictures with PNGs and Munich's
# with a WMS service exception; every other weather host is a closed loopback
# port. Berlin asks for 13 pictures ten minutes apart of its box, the map's
# tiles once each, loops one picture a second; three wheel notches pick another
# picture and the loop comes back 20 s later. Munich says the radar cannot be
# reached. The tile logs the picture it shows (quorvane.rainradar). Every
# process started here is stopped by its pid.
# Usage: radar-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
place_one_tile "$starter" rainradar large '{"loc": "custom", "locName": "Berlin", "locLat": "52.52", "locLon": "13.405", "locCountry": "DE", "zoom": "region"}'
# Munich beside it, further right on the same row.
python3 - "$desk/grid.json" <<'PY'
import copy, json, sys, uuid
path = sys.argv[1]
grid = json.load(open(path))
berlin = grid["instances"][0]
berlin.update(col=-1, row=-1, posX=80, posY=500)
munich = copy.deepcopy(berlin)
munich.update(id=str(uuid.uuid4()).upper(), posX=600, order=1)
munich["settings"].update(locName="Munich", locLat="48.137", locLon="11.576")
grid["instances"] = [berlin, munich]
json.dump(grid, open(path, "w"))
PY

cat >"$work/server.py" <<'PY'
import http.server, re, struct, sys, urllib.parse, zlib

def png(w, h, pixel):
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

tile = png(64, 64, lambda x, y: (170, 211, 223, 255) if (x + y) % 16 < 3 else (242, 239, 233, 255))
frames = {}

def frame(minute):
    # A rain band that moves right ten minutes at a time.
    if minute not in frames:
        at = (minute // 10) % 13 * 4
        frames[minute] = png(64, 64, lambda x, y: (0, 150, 255, 220) if at <= x < at + 12 else (0, 0, 0, 0))
    return frames[minute]

class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path == "/geoserver/dwd/wms" and query.get("bbox", [""])[0].startswith("1311460.8,"):
            body, kind = frame(int(query["time"][0][14:16]) + 60 * int(query["time"][0][11:13])), "image/png"
        elif url.path == "/geoserver/dwd/wms":
            body, kind = b'<?xml version="1.0"?><ServiceExceptionReport/>', "text/xml"
        elif re.fullmatch(r"/\d+/\d+/\d+\.png", url.path):
            body, kind = tile, "image/png"
        else:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        sys.stderr.write("%s %s\n" % (self.command, self.path))
        sys.stderr.flush()

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
PY
python3 -u "$work/server.py" >"$work/port" 2>"$work/http.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/port" ]] && break; sleep 0.05; done
origin="http://127.0.0.1:$(head -n1 "$work/port")"
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" "$origin" <<'PY'
import json, sys
path, origin = sys.argv[1:3]
prefs = json.load(open(path))
prefs["quorvane.weather.host.dwd"] = origin
prefs["quorvane.weather.host.baseMap"] = origin
json.dump(prefs, open(path, "w"))
PY

log="$desk/app.log"
QT_LOGGING_RULES="quorvane.rainradar.debug=true" QT_MESSAGE_PATTERN='%{time process} %{message}' \
    QVX_APP_SUPPORT_DIR="$desk" "$app" >"$log" 2>&1 &
pids+=($!)
wait_app_windows "${pids[-1]}" >/dev/null
# Waits up to $1 seconds for a line of the program's log matching $2.
await_log() {
    for _ in $(seq $(($1 * 10))); do grep -qE "$2" "$log" && return 0; sleep 0.1; done
    return 1
}
pictures() { grep -E 'radar picture [0-9]+ of' "$log" || true; }

# 1. The requests: 13 pictures of Berlin's box ten minutes apart, the map's tiles.
await_log 30 "radar picture [0-9]+ of 13" || true
wms="$(grep '^GET /geoserver/dwd/wms?' "$work/http.log" | grep 'bbox=1311460.8%2C6713922.8%2C1673014.8%2C7075476.8&width=448&height=448&' || true)"
check "Berlin asks for 13 pictures of its box at 448 pixels" 13 "$(printf '%s\n' "$wms" | grep -c . || true)"
check "no picture is asked for at another size" "" "$(grep '^GET /geoserver/dwd/wms?' "$work/http.log" | grep -v '&width=448&height=448&' || true)"
check "the pictures' times are ten minutes apart" "600" "$(printf '%s\n' "$wms" | sed -n 's/.*time=\([0-9-]*\)T\([0-9]*\)%3A\([0-9]*\)%3A00Z.*/\1 \2 \3/p' | sort -u | python3 -c '
import sys, datetime
t = sorted(datetime.datetime.strptime(l.strip(), "%Y-%m-%d %H %M") for l in sys.stdin if l.strip())
print(",".join(sorted({str(int((b - a).total_seconds())) for a, b in zip(t, t[1:])})) if len(t) == 13 else len(t))')"
check "Munich says the radar cannot be reached" yes \
    "$(await_log 30 'radar chip: The radar can’t be reached right now\.' && echo yes || echo no)"

# 2. The loop, which plays while the pointer rests on the tile (the balanced
# energy mode): one picture a second, each the next one.
for id in $(app_windows); do
    read -r x y w h < <(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
    [[ $x -lt 400 ]] && break
done
before="$(pictures | wc -l)"
xdotool mousemove "$((x + w / 2))" "$((y + h / 2))"
looped() { pictures | tail -n +"$((before + 1))" | grep -v picked || true; }
for _ in $(seq 150); do [[ $(looped | wc -l) -ge 6 ]] && break; sleep 0.1; done
steps="$(looped | sed -n 's/.*radar picture \([0-9]*\) of 13.*/\1/p' | python3 -c '
import sys
shown = [int(l) for l in sys.stdin]
print(sum(1 for a, b in zip(shown, shown[1:]) if b == a + 1))')"
check "the loop moves on one picture at a time" yes "$([[ $steps -ge 3 ]] && echo yes || echo "no: $steps")"
[[ $steps -ge 3 ]] || pictures | head -n 20

# 3. Three wheel notches pick a picture; the loop resumes 20 s later.
xdotool click 5 click 5 click 5
check "three notches pick the picture three from now" yes \
    "$(await_log 10 'radar picture [0-9]+ of 13, now [0-9]+, picked -?3$' && echo yes || echo no)"
await_log 40 'picked -?3$' >/dev/null && for _ in $(seq 400); do
    pictures | sed -n '/picked -\{0,1\}3$/,$p' | grep -qv picked && break
    sleep 0.1
done
gap="$(pictures | python3 -c '
import re, sys
picked = resumed = None
for line in sys.stdin:
    at = float(line.split()[0])
    if re.search(r"picked -?3$", line):
        picked = at if picked is None else picked
    elif picked is not None and "picked" not in line:
        resumed = at
        break
print("none" if resumed is None else int(resumed - picked))')"
check "the loop resumes about 20 s after the notches" yes "$([[ "$gap" =~ ^[0-9]+$ && $gap -ge 19 && $gap -le 30 ]] && echo yes || echo "no: $gap")"

# 4. The map's tiles were asked for once each, over the whole run.
tiles="$(grep -E '^GET /[0-9]+/[0-9]+/[0-9]+\.png' "$work/http.log" || true)"
check "the street map's tiles are asked for" yes "$([[ $(printf '%s\n' "$tiles" | grep -c . || true) -ge 4 ]] && echo yes || echo no)"
check "each tile is asked for once" "" "$(printf '%s\n' "$tiles" | sort | uniq -d)"
check "the tiles are kept on disk" yes "$([[ -n "$(find "$XDG_CACHE_HOME/quorvane/map-tiles" -name '*.png' 2>/dev/null)" ]] && echo yes || echo no)"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    import -window root "$keep/radar-desktop.png"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
