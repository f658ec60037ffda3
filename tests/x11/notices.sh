#!/usr/bin/env bash
# Notices from a feed as a user meets them, under a private X server with
# openbox and the trayer tray host, on a private session bus: a local feed
# server named by QVX_CAMPAIGN_URL, the banner atop the settings window's
# detail area, its "Open" button, its close button, and the tray menu's entry.
# Without the variable a default build sends nothing. Every process started
# here is stopped by its pid.
# Usage: notices.sh QUORVANE
set -uo pipefail
app="$1"

if [[ -z "${QV_SHELL_INNER:-}" ]]; then
    QV_SHELL_INNER=1 exec timeout -k 5 110 dbus-run-session -- bash "$0" "$@"
fi

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/session.sh"
source "$here/../support/checks.sh"
trayer --edge top --align right --height 24 --SetDockType true >"$work/trayer.log" 2>&1 &
pids+=($!)
settings_home
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QVX_APP_SUPPORT_DIR QVX_CONFIG_ONLY QVX_CONFIG_SECTION QVX_CAMPAIGN_URL
data="$XDG_DATA_HOME/quorvane"
mkdir -p "$data"

# The feed server: one banner notice whose only button opens the clock's
# section, one menu notice; it logs each request's path and User-Agent.
cat >"$work/campaign.json" <<'JSON'
{"notices":[
 {"id":"banner-1","placements":["banner"],"title":{"en":"Clock news"},
  "actions":[{"kind":"pane","value":"widget:clock"}]},
 {"id":"menu-1","placements":["menu"],"title":{"en":"From the menu"}}
]}
JSON
cat >"$work/server.py" <<'PY'
import http.server, sys
body = open(sys.argv[1], "rb").read()
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(sys.argv[2], "a") as log:
            log.write("%s %s\n" % (self.path, self.headers.get("User-Agent")))
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *a): pass
s = http.server.HTTPServer(("127.0.0.1", 0), H)
print(s.server_port, flush=True)
s.serve_forever()
PY
python3 "$work/server.py" "$work/campaign.json" "$work/requests.log" >"$work/port" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/port" ]] && break; sleep 0.05; done
port="$(head -n1 "$work/port")"
touch "$work/requests.log"

start() { # log name, arguments...
    local log="$1"
    shift
    "$app" "$@" >"$work/$log.log" 2>&1 &
    last_pid=$!
    pids+=("$last_pid")
}
stop() { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; }
count() { grep -c -- "$1" "$2" 2>/dev/null || true; }
window() { xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n1; }
has_window() { [[ -n "$(window)" ]] && echo yes || echo no; }
logged() { count "$1" "$work/$2.log"; }

# A default launch: no variable, no feed address in this build: nothing is sent.
start quiet
check "the window opens" yes "$(eventually yes has_window)"
sleep 1
check "nothing is requested" 0 "$(wc -l <"$work/requests.log")"
check "no banner" 0 "$(logged 'notice banner shows' quiet)"
stop "$last_pid"

QVX_CONFIG_SECTION=general QVX_CAMPAIGN_URL="http://127.0.0.1:$port/campaign.json" start live
check "the window opens" yes "$(eventually yes has_window)"
check "the banner shows the feed's notice" 1 "$(eventually 1 logged 'notice banner shows banner-1' live)"
check "the window starts on General" 0 "$(logged 'titled Clock' live)"
check "one GET of the feed" "/campaign.json Quorvane" "$(cat "$work/requests.log")"

place() { sed -n "s/.*notice banner control $1 at \([0-9]*\) \([0-9]*\)$/\1 \2/p" "$work/live.log" | tail -n1; }
placed() { [[ -n "$(place "$1")" ]] && echo yes; }
check "the banner's button is placed" yes "$(eventually yes placed action)"
read -r bx by <<<"$(place action)"
xdotool mousemove "$bx" "$by" click 1
check "Open selects the clock's section 0.35 s later" 1 "$(eventually 1 logged 'titled Clock' live)"
check "the notice is dismissed for the run" 1 "$(eventually 1 logged 'notice banner hidden' live)"
check "no cache in testing mode" no "$([[ -e "$data/notices-cache.json" ]] && echo yes || echo no)"

# The tray menu's first entry is the menu notice.
geo="$(xwininfo -root -tree | awk '/"quorvane": \("quorvane" "quorvane"\)  22x22/ {print $NF; exit}')"
x="${geo#+}"; x="${x%%+*}"; y="${geo##*+}"
xdotool mousemove $((x + 11)) $((y + 11)) click 3
check "the tray menu shows the menu notice" 1 "$(eventually 1 logged 'tray menu shows notice menu-1' live)"
xdotool key Escape
stop "$last_pid"
check "still one request" 1 "$(wc -l <"$work/requests.log")"

# A "sheet" notice read from a file at start comes over the window as a sheet,
# and Escape closes it for the run.
cat >"$work/sheet.json" <<'JSON'
{"notices":[{"id":"sheet-1","placements":["sheet"],"title":{"en":"Sheet news"},"body":{"en":"<b>plain</b>"}}]}
JSON
sheet() { xdotool search --onlyvisible --name '^Sheet news$' 2>/dev/null | head -n1; }
has_sheet() { [[ -n "$(sheet)" ]] && echo yes || echo no; }
QVX_CAMPAIGN_URL="$work/sheet.json" start file
check "the window opens" yes "$(eventually yes has_window)"
check "the notice sheet comes" yes "$(eventually yes has_sheet)"
xdotool windowactivate --sync "$(sheet)" >/dev/null 2>&1
xdotool key Escape
check "Escape closes it" no "$(eventually no has_sheet)"
stop "$last_pid"
check "a file feed sends nothing" 1 "$(wc -l <"$work/requests.log")"

exit $((failures > 0))
