#!/usr/bin/env bash
# What Web Page tiles cost: the resident memory (the program and its web
# engine helpers together) of a desktop with one clock tile, then with one and
# with four Web Page tiles added on a static page of a local site, the idle
# CPU and wake-ups of the program and its helpers with one page tile at rest,
# and the wall time of `--web` on that page (five runs, the median). Under a
# private Xvfb with openbox; every process started here is stopped by its pid.
# Usage: web-cost.sh BUILD_DIR [SECONDS]
set -euo pipefail
build="${1:-build}"
span="${2:-10}"
here="$(cd "$(dirname "$0")" && pwd)"
app="$build/src/app/quorvane"
grid="$build/tests/desktop/desktop_starter_grid"
source "$here/../tests/x11/session.sh"
source "$here/../tests/x11/one-tile.sh"
source "$here/process-cost.sh"
export QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
[[ "$(id -u)" == 0 ]] && export QTWEBENGINE_DISABLE_SANDBOX=1

mkdir -p "$work/site"
printf '<!doctype html><html><body style="font:16px sans-serif"><h1>A static page</h1><p>%s</p></body></html>' \
    "$(printf 'Some words of text. %.0s' $(seq 200))" >"$work/site/index.html"
python3 -u "$here/../tests/x11/static-site.py" "$work/site" >"$work/site.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q '^port ' "$work/site.log" 2>/dev/null && break; sleep 0.05; done
page="http://127.0.0.1:$(sed -n 's/^port //p' "$work/site.log")/"

# The program and every process below it.
tree() { local p="$1"; echo "$p"; for c in $(ps -o pid= --ppid "$p"); do tree "$c"; done; }
rss_kb() { local sum=0 p; for p in $(tree "$1"); do sum=$((sum + $(awk '/^VmRSS/ {print $2}' /proc/"$p"/status 2>/dev/null || echo 0))); done; echo "$sum"; }

run_desktop() { # web tiles
    place_one_tile "$grid" clock large '{}'
    python3 - "$desk/grid.json" "$page" "$1" <<'PY'
import json, sys, uuid
path, page, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
grid = json.load(open(path))
base = grid["instances"][0]
for i in range(n):
    t = dict(base)
    t.update(id=str(uuid.uuid4()).upper(), kind="web", size="large", order=i + 1, col=4 + 4 * (i % 2), row=4 * (i // 2), settings={"url": page})
    grid["instances"].append(t)
json.dump(grid, open(path, "w"))
PY
    start_on_desk
    pid="${pids[-1]}"
    sleep 12
}
stop() { kill "$1"; wait "$1" 2>/dev/null || true; sleep 1; }

declare -A rss
for n in 0 1 4; do
    run_desktop "$n"
    rss[$n]="$(rss_kb "$pid")"
    if [[ $n == 1 ]]; then
        read -r cpu wake _ < <(cost "$pid" "$span")
        helper_cpu=0
        for p in $(tree "$pid"); do [[ $p == "$pid" ]] || helper_cpu=$((helper_cpu + $(awk '{print $14 + $15}' /proc/"$p"/stat 2>/dev/null || echo 0))); done
        h0=$helper_cpu; sleep "$span"; helper_cpu=0
        for p in $(tree "$pid"); do [[ $p == "$pid" ]] || helper_cpu=$((helper_cpu + $(awk '{print $14 + $15}' /proc/"$p"/stat 2>/dev/null || echo 0))); done
        helpers="$(awk -v a="$helper_cpu" -v b="$h0" -v t="$(getconf CLK_TCK)" -v s="$span" 'BEGIN {printf "%.4f", (a - b) / t / s * 60}')"
    fi
    stop "$pid"
done
printf 'web resident: clock only %d MB, +1 web tile %d MB, +4 web tiles %d MB (program and engine helpers)\n' \
    "$((rss[0] / 1024))" "$(((rss[1] - rss[0]) / 1024))" "$(((rss[4] - rss[0]) / 1024))"
printf 'web idle, one page tile: program %s CPU s/min, %s wake-ups/s; engine helpers %s CPU s/min\n' "$cpu" "$wake" "$helpers"

times=()
for i in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$app" --web "$work/probe.png" "$page" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=("$(((end - start) / 1000000))")
done
printf 'web probe: median %d ms over 5 runs (%s)\n' "$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)" "${times[*]}"
