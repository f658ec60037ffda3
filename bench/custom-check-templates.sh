#!/usr/bin/env bash
# What `--custom-check-templates` costs as a user meets it: the wall time of
# the whole program run over every template, its services on one local server
# of the recorded answers (five runs, the median). The server is a small
# process of this script, stopped by its pid.
# Usage: custom-check-templates.sh BUILD_DIR
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-build}" && pwd)"
app="$build/src/app/quorvane"
work="$(mktemp -d)"
server=""
cleanup() { [[ -n "$server" ]] && kill "$server" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen QVX_APP_SUPPORT_DIR="$work/data" XDG_CONFIG_HOME="$work/config" HOME="$work/home"
export QVX_LANGUAGE=en LANG=C.UTF-8 LC_ALL=C.UTF-8
unset QVN_TEMPLATE_PNG
mkdir -p "$HOME" "$XDG_CONFIG_HOME/quorvane"

python3 -u - "$src/tests/custom/templates/answers" >"$work/server.log" 2>&1 <<'PY' &
import http.server, json, os, socketserver, sys
folder = sys.argv[1]
index = json.load(open(os.path.join(folder, "index.json")))
class Answers(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path = self.path.split("?", 1)[0]
        name = index.get(path) or next((f for k, f in index.items() if k.endswith("*") and path.startswith(k[:-1])), None)
        if not name:
            self.send_response(404); self.send_header("Content-Length", "0"); self.end_headers(); return
        body = open(os.path.join(folder, name), "rb").read()
        self.send_response(200)
        self.send_header("Content-Type", "application/rss+xml" if name.endswith(".rss") else "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Answers)
print("port", server.server_address[1], flush=True)
server.serve_forever()
PY
server=$!
for _ in $(seq 100); do grep -q '^port ' "$work/server.log" 2>/dev/null && break; sleep 0.05; done
port="$(sed -n 's/^port //p' "$work/server.log")"
[[ -n "$port" ]] || { echo "the answer server did not start"; exit 1; }
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" "http://127.0.0.1:$port" <<'PY'
import json, sys
keys = ["quorvane.weather.host.forecast", "quorvane.github.host", "quorvane.crypto.host", "quorvane.currency.host"]
keys += ["quorvane.custom.host." + n for n in "hackerNews iss holidays launches wikimedia quakes metals newsroom steam cryptoWeb hackerNewsWeb issWeb launchesWeb steamWeb".split()]
json.dump({k: sys.argv[2] for k in keys}, open(sys.argv[1], "w"))
PY

times=()
for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$app" --custom-check-templates >"$work/out.txt" 2>/dev/null || true
    times+=($(( ($(date +%s%N) - start) / 1000000 )))
done
median="$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)"
echo "custom-check-templates median_ms=$median last_line=\"$(tail -n 1 "$work/out.txt")\" (aim: at most 10000 ms)"
