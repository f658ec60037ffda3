#!/usr/bin/env bash
# A large GitHub tile live under X, its API a stand-in on 127.0.0.1
# (github-server.py). Without a token it shows "Connect GitHub" and asks
# nothing; a token saved in its Widget Settings… brings the waiting view, then
# the server's counts; Remove brings the connect notice back. The token is in
# no file and no log line. Every process started here is stopped by its pid.
# Usage: github-live.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"
token="tok-live-5d1e"
place_one_tile "$starter" github large '{}'

python3 -u "$(dirname "$0")/github-server.py" "$token" >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q "^port [0-9]" "$work/server.log" 2>/dev/null && break; sleep 0.05; done
origin="http://127.0.0.1:$(sed -n 's/^port \([0-9]*\)$/\1/p' "$work/server.log" | head -n1)"
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
python3 - "$prefs" "$origin" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
prefs["quorvane.github.host"] = sys.argv[2]
json.dump(prefs, open(sys.argv[1], "w"))
PY

geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
wait_line() { for _ in $(seq 200); do grep -qF "$1" "$desk/app.log" 2>/dev/null && return 0; sleep 0.05; done; return 1; }
last() { grep -F "$1" "$desk/app.log" 2>/dev/null | tail -n1 | sed "s/.*$1 //"; }
requests() { grep -c "^request" "$work/server.log" || true; }
at_of() { grep -F "GitHub settings show the $1 at" "$desk/app.log" 2>/dev/null | tail -n1 | sed -n 's/.* at \([0-9]*\),\([0-9]*\) of its window/\1 \2/p'; }

export QT_LOGGING_RULES="quorvane.widgets.github.info=true"
start_on_desk
check "the GitHub tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
wait_line "GitHub tile shows the notice: Connect GitHub" || true
check "without a token the tile asks to connect" yes "$(grep -qF "shows the notice: Connect GitHub" "$desk/app.log" && echo yes || echo no)"
sleep 0.5
check "without a token nothing is asked" 0 "$(requests)"

# Widget Settings… from the tile's menu; the token typed into its field and saved with Return.
read -r x y w h < <(geometry "$window")
context_menu "${pids[-1]}" "$((x + w / 2))" "$((y + h - 30))"
xdotool key Down Return
for _ in $(seq 100); do [[ -n "$(at_of "token field")" ]] && break; sleep 0.1; done
settings="$(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n1)"
check "Widget Settings… shows the token field" yes "$([[ -n "$settings" && -n "$(at_of "token field")" ]] && echo yes || echo no)"
read -r sx sy _ _ < <(geometry "$settings")
read -r fx fy < <(at_of "token field")
xdotool windowactivate --sync "$settings" 2>/dev/null || true
xdotool mousemove "$((sx + fx))" "$((sy + fy))" click 1
# The press gives the field Qt's focus; the keys need the window's X focus.
wait_active "$settings"
xdotool type --delay 20 "$token"
xdotool key Return
wait_line "GitHub tile shows the waiting view" || true
check "a saved token brings the waiting view" yes "$(grep -qF "GitHub tile shows the waiting view" "$desk/app.log" && echo yes || echo no)"
wait_line "GitHub tile shows counts" || true
check "then the server's counts" "3 5 2 4" "$(last "GitHub tile shows counts")"
check "every request carried the saved token" 0 "$(grep -c "^request .* other$" "$work/server.log" || true)"
n="$(requests)"; check "one fetch asked between 6 and 17 requests" yes "$([[ $n -ge 6 && $n -le 17 ]] && echo yes || echo "no ($n)")"
held() { grep -rlF -- "$token" "$desk" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" 2>/dev/null | wc -l; }
check "no file and no log line holds the token" 0 "$(held)"

# Remove: the connect notice again.
for _ in $(seq 100); do [[ -n "$(at_of "remove button")" ]] && break; sleep 0.1; done
read -r rx ry < <(at_of "remove button")
read -r sx sy _ _ < <(geometry "$settings")
xdotool mousemove "$((sx + rx))" "$((sy + ry))" click 1
for _ in $(seq 100); do [[ "$(grep -cF "shows the notice: Connect GitHub" "$desk/app.log")" -ge 2 ]] && break; sleep 0.05; done
check "Remove shows the connect notice again" yes "$([[ "$(grep -cF "shows the notice: Connect GitHub" "$desk/app.log")" -ge 2 ]] && echo yes || echo no)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
