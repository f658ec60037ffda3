#!/usr/bin/env bash
# Peak memory of the whole program while it refuses an endless notice feed:
# a local server on 127.0.0.1 answers the feed named by QVX_CAMPAIGN_URL with
# a chunked body that never ends, sent as fast as the program takes it; the
# program starts on the four-tile starter desktop under a private Xvfb with
# openbox. Reports the program's peak resident memory (VmHWM), the bytes the
# server sent and the program's own log line. Every process started here is
# stopped by its pid.
# Usage: endless-feed.sh BUILD_DIR [SECONDS]
set -euo pipefail
build="${1:-build}"
seconds="${2:-10}"
app="$build/src/app/quorvane"
starter="$build/tests/desktop/desktop_starter_grid"
source "$(dirname "$0")/../tests/x11/session.sh"

cat >"$work/endless.py" <<'PY'
import http.server, socketserver, sys, threading
sent = 0
lock = threading.Lock()
class H(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def do_GET(self):
        global sent
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        chunk = b" " * 65536
        frame = b"%x\r\n" % len(chunk) + chunk + b"\r\n"
        n = 0
        try:
            while True:
                self.wfile.write(frame)
                n += 1
                with lock:
                    sent += len(chunk)
                    if n % 16 == 0:
                        open(sys.argv[1], "w").write(str(sent))
        except OSError:
            with lock:
                open(sys.argv[1], "w").write(str(sent))
    def log_message(self, *a): pass
class S(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
s = S(("127.0.0.1", 0), H)
print(s.server_port, flush=True)
s.serve_forever()
PY
echo 0 >"$work/sent"
python3 "$work/endless.py" "$work/sent" >"$work/port" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/port" ]] && break; sleep 0.05; done
port="$(head -n1 "$work/port")"

mkdir -p "$work/data"
"$starter" "$work/data"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_CONFIG_HOME/quorvane"
printf '{"quorvane.openWindowAtLaunch": false, "quorvane.lastLaunchedVersion": "%s"}\n' \
    "$("$app" --version 2>/dev/null | awk '{print $2}')" >"$XDG_CONFIG_HOME/quorvane/defaults.json"
weather_offline "$XDG_CONFIG_HOME"
QT_LOGGING_RULES="quorvane.notices.info=true" QVX_APP_SUPPORT_DIR="$work/data" \
    QVX_CAMPAIGN_URL="http://127.0.0.1:$port/campaign.json" "$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
sleep "$seconds"
peak=$(awk '/VmHWM/ {print $2}' "/proc/$app_pid/status")
awk -v p="$peak" -v s="$(cat "$work/sent")" 'BEGIN {
    printf "peak resident memory while an endless feed is refused: %.1f MiB\n", p / 1024
    printf "feed bytes the server sent: %.1f MiB\n", s / 1048576
}'
grep -m1 "no notices" "$work/app.log" || echo "the program logged no refusal"
