#!/usr/bin/env bash
# Whether the clock's minutes keep coming for MINUTES minutes (20 unless
# given) while the program is pushed the way a user pushes it. On a private
# X server with openbox and a private session bus: a Clock and a custom tile
# whose source is http://127.0.0.1:PORT/t/{time:HH:mm:ss}, fetched every 60 s
# from a data server that notes when each GET came; the settings window on
# the Custom Widgets page. In turns until the time is up: a wish built on a
# scripted model server, a slow build stopped, the model server killed and
# started again (its new address typed into the Model server row), the
# program stopped (SIGSTOP, 2 to 20 s), the window closed and opened, the
# page's folds with their animations opened and closed, and its main thread
# kept busy for 3 s (QVX_TEST_BUSY_SIGNAL, SIGUSR1).
#
# It prints one line: the minutes on time, late (more than 5 s after their
# boundary, and how many of those outside the stalls it made) and missed (not
# delivered, or delivered only by the watchdog's restart), and the GETs: how
# far each one's time lay from when it came, and the longest gap between two.
# It fails on a missed minute, a GET whose time is more than 3 s off, or a gap
# over 80 s. Every process started here is stopped by its pid.
# Usage: minute-soak.sh [MINUTES] [BUILD_DIR]
set -uo pipefail
minutes="${1:-20}"
build="$(cd "${2:-build}" && pwd)"
app="$build/src/app/quorvane"
server="$build/tests/ui/ui_wish_server"
starter="$build/tests/desktop/desktop_starter_grid"
here="$(cd "$(dirname "$0")/../tests/x11" && pwd)"
for tool in "$app" "$server" "$starter"; do
    [[ -x "$tool" ]] || { echo "minute-soak: $tool is not built" >&2; exit 1; }
done
export QV_XVFB_SCREEN=1600x1200x24
source "$here/session.sh"
session_bus
desktop_only_home
export HOME="$work/home"
mkdir -p "$HOME"
desk="$work/desk"
mkdir -p "$desk"
log="$desk/app.log"
stalls="$work/stalls" # one "START END what" line a stall the bench made
: >"$stalls"

# The data server: every GET noted with the time it came.
python3 -u - "$work/gets" >"$work/data.log" 2>&1 <<'PY' &
import http.server, socketserver, sys, time
out = open(sys.argv[1], "a", buffering=1)
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        out.write("%.3f %s\n" % (time.time(), self.path))
        body = b'{"ok": true}'
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Handler)
print("port", server.server_address[1], flush=True)
server.serve_forever()
PY
pids+=($!)
for _ in $(seq 100); do grep -q '^port ' "$work/data.log" 2>/dev/null && break; sleep 0.05; done
port="$(sed -n 's/^port //p' "$work/data.log")"
[[ -n "$port" ]] || { echo "minute-soak: the data server did not start" >&2; exit 1; }

model_pid=""
start_model() {
    rm -f "$work/servers"
    "$server" "$work/servers" >>"$work/model.log" 2>&1 &
    model_pid=$!
    pids+=("$model_pid")
    for _ in $(seq 100); do [[ -s "$work/servers" ]] && break; sleep 0.1; done
    read -r model_base data_origin <"$work/servers"
}
start_model

# Clock and the custom tile on the desktop; the model server named.
id="50A4C10C-0000-4000-8000-000000000001"
"$starter" "$desk"
python3 - "$desk/grid.json" "$id" <<'PY'
import json, sys
path, id = sys.argv[1:3]
grid = json.load(open(path))
clock = dict(grid["instances"][0]); clock.update(kind="clock", size="large", settings={"style": "digital"})
tile = dict(grid["instances"][1] if len(grid["instances"]) > 1 else grid["instances"][0])
tile.update(kind="custom." + id, size="wide", settings={})
tile["id"] = "50A4C10C-0000-4000-8000-0000000000FF"
grid["instances"] = [clock, tile]
json.dump(grid, open(path, "w"))
PY
cat >"$desk/custom-widgets.json" <<JSON
{"schema": 6, "widgets": [{"schema": 6, "id": "$id", "name": "Minute", "sizes": ["wide"],
  "source": {"url": "http://127.0.0.1:$port/t/{time:HH:mm:ss}", "refreshSeconds": 60},
  "rows": [{"elements": [{"type": "text", "text": "{time:HH:mm}", "style": "headline"}]}]}]}
JSON
# The user's yes to the tile asking this computer's server, given beforehand.
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" "$model_base" "$id|127.0.0.1:$port" <<'PY'
import json, sys
d = json.load(open(sys.argv[1])); d["quorvane.ai.server"] = sys.argv[2]; d["quorvane.openWindowAtLaunch"] = True
d["custom.networkSources.chosen"] = [sys.argv[3]]
json.dump(d, open(sys.argv[1], "w"))
PY

QT_LOGGING_RULES="quorvane.tick.debug=true" QVX_TEST_BUSY_SIGNAL=1 QVX_APP_SUPPORT_DIR="$desk" \
    QVX_CONFIG_SECTION=custom "$app" >"$log" 2>&1 &
app_pid=$!
pids+=("$app_pid")

count() { grep -c -- "$1" "$log" || true; }
wait_count() { for _ in $(seq "${3:-150}"); do [[ "$(count "$1")" -gt "${2:-0}" ]] && return 0; sleep 0.1; done; return 1; }
last_place() { grep -o -- "$1 at [0-9]* [0-9]*" "$log" | tail -n1 | awk '{print $(NF-1), $NF}'; }
click_place() { # the control named, as logged
    local x y
    read -r x y <<<"$(last_place "$1")"
    [[ -n "${x:-}" ]] && xdotool mousemove "$x" "$y" click 1
}
state() { grep -o "wish bar shows .*" "$log" | tail -n1; }
wait_state() { for _ in $(seq "${2:-300}"); do [[ "$(state)" == *"$1"* ]] && return 0; sleep 0.1; done; return 1; }
stall() { # what, seconds, command...
    local what="$1" start end
    shift
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    echo "$start $end $what" >>"$stalls"
}
stopped() { kill -STOP "$app_pid"; sleep "$1"; kill -CONT "$app_pid"; }
busy() { kill -USR1 "$app_pid"; sleep 3.5; }
time_left() { (($(date +%s) < ends)); }
pause() { local s="$1"; while ((s > 0)) && time_left; do sleep 1; s=$((s - 1)); done; }
settings_window() { for w in $(app_windows "$app_pid"); do [[ "$(xdotool getwindowname "$w" 2>/dev/null)" == Quorvane ]] && { echo "$w"; return; }; done; }
wish() { # text: typed into the wish field and sent
    click_place "wish control wishField"
    xdotool key ctrl+a BackSpace
    xdotool type --delay 5 "$1"
    xdotool key Return
}

wait_count "wish control wishField at" 0 600 || { echo "minute-soak: the Custom Widgets page did not show" >&2; tail -n 20 "$log" >&2; exit 1; }
for _ in $(seq 300); do [[ -s "$work/gets" ]] && break; sleep 0.1; done
[[ -s "$work/gets" ]] || { echo "minute-soak: the custom tile asked its source nothing" >&2; tail -n 20 "$log" >&2; exit 1; }
# Counted from here: the desktop and the window are up (a loaded machine starts slowly).
began=$(date +%s)
ends=$((began + minutes * 60))
round=0
while time_left; do
    round=$((round + 1))
    # A wish built, then a slow one stopped.
    wish "Days until Christmas from $data_origin/days.json"
    wait_state "a result" 300
    pause 5
    wish "Days until New Year from $data_origin/days.json"
    wait_state "building" 100
    pause 4
    click_place "wish control wishMain"
    pause 5
    # The model server killed; after a while started again on a new port,
    # its address typed into the Model server row.
    kill "$model_pid" 2>/dev/null; wait "$model_pid" 2>/dev/null
    pause 20
    start_model
    click_place "custom page control modelServerAddress"
    xdotool key ctrl+a BackSpace
    xdotool type --delay 5 "$model_base"
    xdotool key Return
    pause 5
    time_left || break
    # The program stopped for 2 to 20 s.
    stall stopped stopped $((2 + (round * 7) % 19))
    pause 8
    # The page's folds and their animations, opened and closed.
    for fold in customAssistantButton customPartsButton; do
        click_place "custom control $fold"; pause 3
        click_place "custom control $fold"; pause 2
    done
    # A busy main thread.
    stall busy busy
    pause 8
    # The window closed, and opened again by a second launch.
    win="$(settings_window)"
    if [[ -n "$win" ]]; then
        xdotool windowactivate --sync "$win" >/dev/null 2>&1
        xdotool key ctrl+w
    fi
    pause 10
    QVX_APP_SUPPORT_DIR="$desk" "$app" >>"$work/second.log" 2>&1
    wait_count "wish control wishField at" "$(count 'wish control wishField at')" 300
    pause 10
done
# The last minute's boundary after the end, then the reading.
sleep $((62 - $(date +%S | sed 's/^0//')))
kill -0 "$app_pid" 2>/dev/null || { echo "minute-soak: the program ended early" >&2; tail -n 20 "$log" >&2; exit 1; }

python3 - "$log" "$work/gets" "$stalls" "$began" "$ends" <<'PY'
import re, sys, time
log, gets_path, stalls_path, began, ends = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4]), float(sys.argv[5])
text = open(log, errors="replace").read()
delivered = {m.group(1): int(m.group(2)) for m in re.finditer(r"minute (\d\d:\d\d) delivered (-?\d+) ms after", text)}
restarted = set(re.findall(r"minute tick late: (\d\d:\d\d) not delivered after", text))
stalls = []
for line in open(stalls_path):
    a, b, what = line.split()
    stalls.append((float(a), float(b), what))
# Every boundary from the first whole minute after the start to the end.
first = (int(began) // 60 + 1) * 60
on_time = late = missed = late_outside = 0
for t in range(first, int(ends) + 1, 60):
    name = time.strftime("%H:%M", time.localtime(t))
    if name in restarted or name not in delivered:
        missed += 1
        print("missed", name, file=sys.stderr)
    elif delivered[name] > 5000:
        late += 1
        if not any(a - 1 <= t + delivered[name] / 1000 and t <= b + 6 for a, b, _ in stalls):
            late_outside += 1
            print("late outside a stall", name, delivered[name], "ms", file=sys.stderr)
    else:
        on_time += 1
gets = []
for line in open(gets_path):
    at, path = line.split()
    m = re.match(r"/t/(\d\d):(\d\d):(\d\d)$", path)
    if m:
        gets.append((float(at), int(m.group(1)) * 3600 + int(m.group(2)) * 60 + int(m.group(3))))
off = 0.0
for at, carried in gets:
    lt = time.localtime(at)
    seconds = lt.tm_hour * 3600 + lt.tm_min * 60 + lt.tm_sec + (at % 1)
    d = abs(seconds - carried)
    off = max(off, min(d, 86400 - d))
gap = max((b[0] - a[0] for a, b in zip(gets, gets[1:])), default=0.0)
bad = missed > 0 or off > 3 or gap > 80 or len(gets) < 2
print("minute-soak minutes=%d on_time=%d late=%d late_outside_stalls=%d missed=%d gets=%d get_time_off_max=%.1fs get_gap_max=%.1fs stalls=%d %s"
      % (on_time + late + missed, on_time, late, late_outside, missed, len(gets), off, gap, len(stalls), "FAILED" if bad else "ok"))
sys.exit(1 if bad else 0)
PY
status=$?
if ((status != 0)); then
    echo "== the program's tick lines and its last lines" >&2
    grep -E "quorvane.tick|custom|source" "$log" | tail -n 30 >&2
    tail -n 20 "$log" >&2
    echo "== the GETs" >&2
    cat "$work/gets" >&2
fi
exit "$status"
