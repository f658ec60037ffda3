#!/usr/bin/env bash
# App Time keeps what it counted when the program ends: a shown App Time tile
# counts a focused window of a fixture's application (an xterm whose class
# the entry's StartupWMClass names) for SECONDS (90 unless QV_APPUSAGE_SECONDS
# says otherwise), the program gets SIGTERM, and the ledger it leaves holds
# those seconds (within 5) for the next start to read. Every process started
# here is stopped by its pid.
# Usage: appusage-quit.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"
seconds="${QV_APPUSAGE_SECONDS:-90}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"

share="$work/share"
mkdir -p "$share/applications"
printf '[Desktop Entry]\nType=Application\nName=Counted\nExec=xterm\nStartupWMClass=CountedTerm\n' \
    >"$share/applications/org.example.Counted.desktop"
export XDG_DATA_DIRS="$share:/usr/local/share:/usr/share"

place_one_tile "$starter" appusage large '{}'
export QT_LOGGING_RULES="quorvane.appusage.info=true"
start_on_desk
unset QT_LOGGING_RULES
check "the App Time tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
app_pid="${pids[-1]}"
check "a shown tile counts" 1 "$(log_count "counting started" "$desk/app.log" 1)"

xterm -name counted -class CountedTerm -geometry 60x10+400+300 -e sleep 600 &
pids+=($!)
term_pid="${pids[-1]}"
# xterm sets no _NET_WM_PID: its window is found by its class. It is in
# front from the moment it maps.
term=""
for _ in $(seq 200); do
    term="$(xdotool search --classname '^counted$' 2>/dev/null | head -n1 || true)"
    [[ -n "$term" ]] && break
    sleep 0.05
done
started="$(date +%s)"
check "the counted window is mapped" yes "$([[ -n "$term" ]] && echo yes || echo no)"
xdotool windowactivate "$term" 2>/dev/null || true
wait_active "$term" || true
sleep "$seconds"
kill -TERM "$app_pid"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
ended="$(date +%s)"
check "the program ended on SIGTERM" no "$(kill -0 "$app_pid" 2>/dev/null && echo yes || echo no)"
wait "$app_pid" 2>/dev/null || true
kill "$term_pid" 2>/dev/null || true
wait "$term_pid" 2>/dev/null || true

counted="$(python3 - "$desk/app-usage.json" <<'PY'
import json, sys
try:
    ledger = json.load(open(sys.argv[1]))
except Exception:
    print(-1); sys.exit()
print(round(sum(b.get("org.example.Counted", 0) for b in ledger.get("buckets", {}).values())))
PY
)"
focused=$((ended - started))
echo "counted ${counted} s of ${focused} s focused"
check "the ledger holds the focused seconds (within 5)" yes \
    "$( (( counted >= focused - 5 && counted <= focused + 5 )) && echo yes || echo no)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
