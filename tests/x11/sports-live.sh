#!/usr/bin/env bash
# A large Football tile on a real X desktop (Xvfb and openbox), its results
# endpoint a small HTTP server on 127.0.0.1 that answers a recorded round (one
# match running since half an hour ago) and a table. The tile shows the round
# with one live match in a red capsule and the table behind it; the endpoint
# is asked once for each, and a wheel notch turns to the table. After the server stops the round stays. Started
# again with no relay set, the tile asks the football database itself (a
# second local server answering in the database's own form) and shows the same
# round and table, asking nothing for any other league; a league the database
# answers with 503 shows the offline notice, one it does not carry ("ucl") its
# empty state with no request at all; and with neither address usable nothing
# is asked. The tile logs what it shows (quorvane.widgets.sports). Every
# process started here is stopped by its pid.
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

# The same round and table as the open football database writes them.
def db_team(t):
    return {"teamId": t["id"], "teamName": t["name"], "shortName": t["short"], "teamIconUrl": None}
def db_match(m):
    out = {"matchID": m["id"], "matchDateTimeUTC": m["kickoff"], "leagueSeason": season, "matchIsFinished": m["finished"],
           "team1": db_team(m["home"]), "team2": db_team(m["away"]), "matchResults": [], "goals": []}
    if "homeGoals" in m:
        out["matchResults"] = [{"pointsTeam1": m["homeGoals"], "pointsTeam2": m["awayGoals"], "resultOrderID": 1, "resultTypeID": 2}]
    for g in m.get("goals", []):
        out["goals"].append({"scoreTeam1": 1 if g["home"] else 0, "scoreTeam2": 0 if g["home"] else 1,
                             "matchMinute": g["minute"], "goalGetterName": g["name"]})
    return out
db_round = [db_match(m) for m in round_["matches"]]
db_table = [dict(teamInfoId=r["team"]["id"], teamName=r["team"]["name"], shortName=r["team"]["short"], points=r["points"],
                 matches=r["games"], goalDiff=r["goalDiff"], goals=30, opponentGoals=30 - r["goalDiff"])
            for r in table["rows"]]

class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/api/sports/matches/bl1":
            body = json.dumps(round_).encode()
        elif self.path.startswith("/api/sports/table/bl1/"):
            body = json.dumps(table).encode()
        elif self.path == "/getcurrentgroup/bl1":
            body = json.dumps({"groupName": "25. Spieltag", "groupOrderID": 25, "groupID": 1}).encode()
        elif self.path == "/getmatchdata/bl1/%d/25" % season:
            body = json.dumps(db_round).encode()
        elif self.path == "/getbltable/bl1/%d" % season:
            body = json.dumps(db_table).encode()
        elif self.path.startswith("/getcurrentgroup/bl2"):
            self.send_error(503)
            return
        else:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    # One line a request: an error answer's own line is left out.
    def log_error(self, format, *args):
        pass

    def log_message(self, format, *args):
        sys.stderr.write("%s %s %s\n" % (self.command, self.path, self.headers.get("Accept", "")))
        sys.stderr.flush()

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
PY
serve() { # port file, log file
    python3 -u "$work/server.py" >"$work/$1" 2>"$work/$2" &
    server_pid=$!
    pids+=($server_pid)
    for _ in $(seq 100); do [[ -s "$work/$1" ]] && break; sleep 0.05; done
    origin="http://127.0.0.1:$(head -n1 "$work/$1")"
}
serve port http.log
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
set_pref() { # key, value (empty: removed)
    python3 - "$prefs" "$1" "$2" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
if sys.argv[3]:
    prefs[sys.argv[2]] = sys.argv[3]
else:
    prefs.pop(sys.argv[2], None)
json.dump(prefs, open(sys.argv[1], "w"))
PY
}
set_base() { set_pref quorvane.sports.base "$1"; }
set_league() {
    python3 - "$desk/grid.json" "$1" <<'PY'
import json, sys
grid = json.load(open(sys.argv[1]))
grid["instances"][0]["settings"]["league"] = sys.argv[2]
json.dump(grid, open(sys.argv[1], "w"))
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

# 4. No relay: the football database itself, asked for the shown league only.
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
serve port2 database.log
set_base ""
set_pref quorvane.sports.database "$origin"
start
check "the database's own answers show the same round and table" yes \
    "$(await_log 30 'Football tile shows 3 matches of bl1, 1 live, 4 table rows' && echo yes || echo no)"
check "the database was asked for the round and the table of bl1" "/getbltable/bl1/$season /getcurrentgroup/bl1 /getmatchdata/bl1/$season/25" \
    "$(awk '{print $2}' "$work/database.log" | sort -u | tr '\n' ' ' | sed 's/ $//')"

# 5. A league the database answers with 503: the offline notice after that request.
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
set_league bl2
start
check "a failed request shows the offline notice" yes \
    "$(await_log 20 'Football tile shows the offline notice of bl2' && echo yes || echo no)"
check "after the one request that failed" 1 "$(grep -c '^GET /getcurrentgroup/bl2 ' "$work/database.log" || true)"

# 6. A league the database does not carry: its empty state, never asked.
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
set_league ucl
start
check "a league the database does not carry shows its empty state" yes \
    "$(await_log 20 'Football tile shows no source for ucl' && echo yes || echo no)"
sleep 1
check "and nothing is asked for it" "" "$(grep ucl "$work/database.log" || true)"

# 7. Neither address usable: nothing is asked.
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
set_league bl1
set_pref quorvane.sports.database "ftp://127.0.0.1/"
before="$(wc -l <"$work/database.log")"
start
check "with no usable address the tile shows its empty state" yes \
    "$(await_log 20 'Football tile shows no source for bl1' && echo yes || echo no)"
sleep 1
check "and no request leaves" "$before" "$(wc -l <"$work/database.log")"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work/live-part.png" "$keep/sports-live.png"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
