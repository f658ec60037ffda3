#!/usr/bin/env bash
# Peak memory of a build whose model server floods it: a local server on
# 127.0.0.1 lists one model and answers every chat completion with 100 MB
# sent chunked as fast as the program takes it. Runs `--custom-build` once
# per program given, taking turns, and reports each run's verdict line and
# its peak resident memory (maximum RSS). Every process started here is
# stopped by its pid.
# Usage: model-flood.sh QUORVANE [QUORVANE...] [-- ROUNDS]
set -euo pipefail
apps=()
rounds=3
while [[ $# -gt 0 ]]; do
    if [[ "$1" == "--" ]]; then rounds="$2"; break; fi
    apps+=("$(realpath "$1")"); shift
done
work="$(mktemp -d)"
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

cat >"$work/flood.py" <<'PY'
import http.server, socketserver, sys
class H(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def do_GET(self):
        body = b'{"object":"list","data":[{"id":"flood"}]}'
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        chunk = b"x" * 65536
        frame = b"%x\r\n" % len(chunk) + chunk + b"\r\n"
        try:
            for _ in range(100 * 1024 * 1024 // len(chunk)):
                self.wfile.write(frame)
            self.wfile.write(b"0\r\n\r\n")
        except OSError:
            pass
    def log_message(self, *a): pass
class S(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
s = S(("127.0.0.1", 0), H)
print(s.server_port, flush=True)
s.serve_forever()
PY
python3 "$work/flood.py" >"$work/port" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/port" ]] && break; sleep 0.05; done
port="$(head -n1 "$work/port")"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export QT_QPA_PLATFORM=offscreen QVX_NO_KEYCHAIN=1 QVX_SILENT=1
mkdir -p "$HOME" "$XDG_CONFIG_HOME/quorvane"
printf '{"quorvane.ai.server": "http://127.0.0.1:%s/v1"}\n' "$port" >"$XDG_CONFIG_HOME/quorvane/defaults.json"
for ((r = 0; r < rounds; r++)); do
    for ((i = 0; i < ${#apps[@]}; i++)); do
        # Alternate which program goes first in each round.
        k=$(( (i + r) % ${#apps[@]} ))
        app="${apps[$k]}"
        /usr/bin/time -f "%M" -o "$work/peak" timeout 120 "$app" --custom-build "Bitcoin in euro please" >"$work/out" 2>/dev/null || true
        printf '%s\tpeak %s MB\t%s\n' "$app" "$(( $(tail -n1 "$work/peak") / 1024 ))" "$(grep '^verdict' "$work/out" || echo 'no verdict')"
    done
done
