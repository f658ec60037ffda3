#!/usr/bin/env bash
# A large Football tile on a real X desktop (Xvfb and openbox), its results
# endpoint a small HTTP server on 127.0.0.1 that answers a recorded round (one
# match running since half an hour ago) and a table. The tile shows the round
# with one live match in a red capsule and the table behind it; the endpoint
# is asked once for each, and a wheel notch turns to the table. After the server stops the round stays. Started
# again with no endpoint set, the tile shows its offline notice and nothing is
# asked. The tile logs what it shows (quorvane.widgets.sports). Every process
# started here is stopped by its pid.
# Usage: sports-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"
place_one_tile "$starter" sports large '{"league": "bl1", "team": "7", "_page": "3"}'

cat >"$work/server.py" <<'PY'
import datetime, http.server, json, sys

now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
# The season the date gives (it turns on 1 July), as a real endpoint serves it.
season = now.year if now.month > 6 else now.year - 1
def at(minutes):
    return (now + datetime.timedelta(minutes=minutes)).strftime("%Y-%m-%dT%H:%M:%SZ")
def team(i, name, short):
    return {"id": i, "name": name, "short": short}
bvb, fcb, b04, vfb = team(7, "Borussia Dortmund", "Dortmund"), team(40, "FC Bayern München", "Bayern"), \
    team(6, "Bayer 04 Leverkusen", "Leverkusen"), team(16, "VfB Stuttgart", "Stuttgart")
round_ = {"league": "bl1", "season": season, "matchday": 25, "round": "25. Spieltag", "matches": [
    {"id": 1, "kickoff": at(-30), "finished": False, "home": bvb, "away": fcb, "homeGoals": 1, "awayGoals": 0,
     "goals": [{"minute": 21, "name": "A. Probelauf", "home": True}]},
    {"id": 2, "kickoff": at(-1440), "finished": True, "home": b04, "away": vfb, "homeGoals": 2, "awayGoals": 2, "goals": []},
    {"id": 3, "kickoff": at(1440), "finished": False, "home": vfb, "away": bvb}]}
table = {"league": "bl1", "season": season, "rows": [
    {"position": p + 1, "team": t, "points": 40 - 3 * p, "games": 24, "goalDiff": 10 - 5 * p} for p, t in enumerate([bvb, fcb, b04, vfb])]}

class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/api/sports/matches/bl1":
            body = json.dumps(round_).encode()
        elif self.path.startswith("/api/sports/table/bl1/"):
            body = json.dumps(table).encode()
        else:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        sys.stderr.write("%s %s %s\n" % (self.command, self.path, self.headers.get("Accept", "")))
        sys.stderr.flush()

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
PY
python3 -u "$work/server.py" >"$work/port" 2>"$work/http.log" &
server_pid=$!
pids+=($server_pid)
for _ in $(seq 100); do [[ -s "$work/port" ]] && break; sleep 0.05; done
origin="http://127.0.0.1:$(head -n1 "$work/port")"
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
set_base() {
    python3 - "$prefs" "$1" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
if sys.argv[2]:
    prefs["quorvane.sports.base"] = sys.argv[2]
else:
    prefs.pop("quorvane.sports.base", None)
json.dump(prefs, open(sys.argv[1], "w"))
PY
}
set_base "$origin/api/sports"

log="$desk/app.log"
start() {
    QT_LOGGING_RULES="quorvane.widgets.sports.info=true;quorvane.sports.info=true" \
        QVX_APP_SUPPORT_DIR="$desk" "$app" >"$log" 2>&1 &
    app_pid=$!
    pids+=($app_pid)
    window="$(wait_app_windows "$app_pid" | head -n1)"
}
await_log() {
    for _ in $(seq $(($1 * 10))); do grep -qE "$2" "$log" && return 0; sleep 0.1; done
    return 1
}

# 1. The round and the table from the endpoint.
start
check "the football tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
check "it sits below other windows on every workspace" yes \
    "$(xprop -id "$window" _NET_WM_STATE | grep -q '_NET_WM_STATE_BELOW' && xprop -id "$window" _NET_WM_DESKTOP | grep -q '4294967295' && echo yes || echo no)"
check "the tile shows the served round with one live match and the table" yes \
    "$(await_log 30 'Football tile shows 3 matches of bl1, 1 live, 4 table rows, page 1 of 2' && echo yes || echo no)"
check "the round was asked for once, as JSON" 1 "$(grep -c '^GET /api/sports/matches/bl1 application/json$' "$work/http.log" || true)"
season="$(python3 -c 'import datetime; n = datetime.datetime.now(datetime.timezone.utc); print(n.year if n.month > 6 else n.year - 1)')"
check "the table of the season was asked for once" 1 "$(grep -c "^GET /api/sports/table/bl1/$season " "$work/http.log" || true)"
check "nothing else was asked" "" "$(grep -v "^GET /api/sports/\(matches/bl1\|table/bl1/$season\) " "$work/http.log" || true)"
read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
# The round is drawn a frame or more after the line that tells it.
for _ in $(seq 40); do
    shot live "${w}x${h}+${x}+${y}"
    red="$(convert "$work/live-part.png" -fuzz 12% -fill black +opaque 'rgb(250,66,69)' -fill white -opaque 'rgb(250,66,69)' -format '%[fx:round(mean*w*h)]' info:)"
    [[ "$red" =~ ^[0-9]+$ && $red -gt 40 ]] && break
    sleep 0.25
done
check "the live score stands in a red capsule" yes "$([[ "$red" =~ ^[0-9]+$ && $red -gt 40 ]] && echo yes || echo "no ($red)")"

# 2. A wheel notch over the tile turns to the table's page; a demo seed ("_page") is not read here.
xdotool mousemove "$((x + w / 2))" "$((y + h / 2))" click 5
check "a wheel notch turns to the table" yes "$(await_log 10 'page 2 of 2$' && echo yes || echo no)"

# 3. The endpoint goes away: the round stays.
kill "$server_pid"
wait "$server_pid" 2>/dev/null || true
sleep 2
check "after the server stops the tile still shows the round" "" "$(grep 'offline notice' "$log" || true)"

# 4. No endpoint set: the offline notice, and no request at all.
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
set_base ""
start
check "with no endpoint the tile shows its offline notice" yes \
    "$(await_log 20 'Football tile shows the offline notice of bl1' && echo yes || echo no)"
check "and says no address is set instead of asking" yes "$(grep -q 'sports matches/bl1: no results address is set' "$log" && echo yes || echo no)"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work/live-part.png" "$keep/sports-live.png"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
