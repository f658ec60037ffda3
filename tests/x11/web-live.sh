#!/usr/bin/env bash
# Two wideTall Web Page tiles live under X with openbox, their pages on a
# stand-in site on 127.0.0.1 (web-server.py). Tile A (clicks off, a reload
# interval shortened to 0.7 s): a click keeps the page, it reloads while shown
# and not while its window is unmapped, and its cookie never reaches tile B.
# Tile B (clicks on): mail, file and new-window links open nothing and leave
# one log line naming the scheme, and a plain link is followed. The engine
# writes nothing to disk, no GL driver loads, and no engine helper outlives
# the program. Every process started here is stopped by its pid.
# Usage: web-live.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"

python3 -u "$(dirname "$0")/web-server.py" >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q "^port [0-9]" "$work/server.log" 2>/dev/null && break; sleep 0.05; done
origin="http://127.0.0.1:$(sed -n 's/^port \([0-9]*\)$/\1/p' "$work/server.log" | head -n1)"

place_one_tile "$starter" web wideTall "{\"url\": \"$origin/a\", \"reload\": \"minute\"}"
python3 - "$desk/grid.json" "$origin" <<'PY'
import json, sys, uuid
path, origin = sys.argv[1:3]
grid = json.load(open(path))
b = dict(grid["instances"][0])
b.update(id=str(uuid.uuid4()).upper(), order=1, col=8, row=0, settings={"url": origin + "/b", "interactive": "on"})
grid["instances"].append(b)
json.dump(grid, open(path, "w"))
PY

count() { grep -c "^request $1 " "$work/server.log" || true; }
wait_count() { for _ in $(seq "${3:-200}"); do [[ "$(count "$1")" -ge "$2" ]] && return 0; sleep 0.05; done; return 1; }
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
click_at() { # window, fraction across, fraction down
    local x y w h
    read -r x y w h < <(geometry "$1")
    xdotool mousemove "$((x + w * $2 / 100))" "$((y + h * $3 / 100))" click 1
}
marker="$work/started"
touch "$marker"

export QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu QVX_WEB_RELOAD_MS=700 QT_LOGGING_RULES="quorvane.web.info=true;quorvane.web.loads.debug=true"
[[ "$(id -u)" == 0 ]] && export QTWEBENGINE_DISABLE_SANDBOX=1
start_on_desk
app_pid="${pids[-1]}"
# The engine's first start is slow on a loaded machine.
wait_count /a 1 1200 || true
wait_count /b 1 1200 || true
check "both tiles load their pages" "yes" "$([[ $(count /a) -ge 1 && $(count /b) -ge 1 ]] && echo yes || echo "no (a $(count /a), b $(count /b))")"
# The two panels, left (A) and right (B).
mapfile -t panels < <(for w in $(wait_app_windows "$app_pid" 2); do
    read -r x _ ww hh < <(geometry "$w"); [[ $ww -gt 150 && $hh -gt 150 ]] && echo "$x $w"; done | sort -n | awk '{print $2}')
check "two tile windows are mapped" 2 "${#panels[@]}"
# The pages show without a GL driver in the program (the engine composites in
# software): no Mesa driver, no LLVM, no threads of its own.
check "no GL driver is loaded while pages show" 0 "$(grep -cE 'dri/|libGLX_mesa|libLLVM' "/proc/$app_pid/maps" || true)"
tile_a="${panels[0]:-0}"
tile_b="${panels[1]:-0}"
sleep 1.5

# A: clicks off.
click_at "$tile_a" 50 50
sleep 1
check "a click on a still page follows no link" 0 "$(count /a-next)"

# A: reloads while shown, not while unmapped, again once mapped. A reload
# waits for the last load to end, which a busy machine takes seconds over.
n="$(count /a)"
wait_count /a "$((n + 2))" 300 || true
shown="$(( $(count /a) - n ))"
check "the shown tile reloads on its interval" yes "$([[ $shown -ge 2 ]] && echo yes || echo "no ($shown)")"
xdotool windowunmap --sync "$tile_a"
# A reload the program began before it saw the unmap may still arrive: the
# quiet starts once no request came for longer than the interval.
n="$(count /a)"
for _ in $(seq 40); do sleep 1.5; [[ "$(count /a)" == "$n" ]] && break; n="$(count /a)"; done
sleep 2.2
check "an unmapped tile does not reload" 0 "$(( $(count /a) - n ))"
xdotool windowmap --sync "$tile_a"
n="$(count /a)"
wait_count /a "$((n + 1))" || true
check "mapped again, it reloads" yes "$([[ $(count /a) -gt $n ]] && echo yes || echo no)"
check "tile A keeps its own cookie" yes "$(grep "^request /a " "$work/server.log" | grep -q "cookie=who=a" && echo yes || echo no)"

# B: clicks on. Mail, file and a new window open nothing; a plain link is
# followed. The clicks reach the links once the page has loaded.
for _ in $(seq 600); do grep -q "web: a clickable page loaded$" "$desk/app.log" && break; sleep 0.1; done
click_at "$tile_b" 15 85; sleep 0.8
click_at "$tile_b" 50 85; sleep 0.8
click_at "$tile_b" 85 85; sleep 0.8
check "a new-window link opens nothing" 0 "$(count /popup)"
check "mailto: leaves one line" 1 "$(eventually 1 grep -c "web: refused mailto navigation" "$desk/app.log")"
check "file: leaves one line" 1 "$(eventually 1 grep -c "web: refused file navigation" "$desk/app.log")"
click_at "$tile_b" 50 25
wait_count /b-next 1 || true
check "a link on a clickable page is followed" 1 "$(count /b-next)"
check "tile A's cookie never reaches tile B" 0 "$(grep -E "^request /b(-next)? " "$work/server.log" | grep -c "who=a" || true)"

# Nothing on disk: no engine folder, cookie or cache file anywhere the program may write.
homes=("$work"); for d in "$HOME/.local/share" "$HOME/.config" "$HOME/.pki"; do [[ -d "$d" ]] && homes+=("$d"); done
written="$(find "${homes[@]}" -newer "$marker" -type f \( -ipath '*webengine*' -o -iname 'Cookies*' -o -ipath '*Local Storage*' \
    -o -ipath '*Session Storage*' -o -ipath '*GPUCache*' -o -ipath '*Code Cache*' -o -ipath '*IndexedDB*' \) 2>/dev/null | head -n3 || true)"
check "the engine writes nothing to disk" "" "$written"

# The program's end takes every engine helper with it.
helpers() { ps -eo pid=,ppid=,comm= | awk -v p="$app_pid" '$2 == p && $3 ~ /QtWebEngine/ {print $1}'; }
check "the tiles' engine helpers run under the program" yes "$([[ -n "$(helpers)" ]] && echo yes || echo no)"
mapfile -t helper_pids < <(helpers)
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
left=0
for _ in $(seq 100); do
    left=0; for h in "${helper_pids[@]}"; do kill -0 "$h" 2>/dev/null && left=$((left + 1)); done
    [[ $left -eq 0 ]] && break; sleep 0.05
done
for h in "${helper_pids[@]}"; do kill -9 "$h" 2>/dev/null || true; done
check "no engine helper outlives the program" 0 "$left"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
