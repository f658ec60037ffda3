#!/usr/bin/env bash
# A large Reminders tile live on the desktop under X over the desktop's own
# task list: Evolution Data Server is started by a private session bus when
# first asked, and its local task list gets three VTODOs (one due today, one
# done yesterday, one undated). With the user's consent the tile lists the
# two open ones, the one due today first; a click on the first row's checkbox
# marks it COMPLETED in EDS (read back through libecal by the tool), and the
# reminders folder stays empty; a task added outside shows within seconds.
# The bus and every process started here are
# stopped by their pids; EDS ends with its bus.
# Usage: reminders-eds.sh QUORVANE STARTER_GRID_TOOL EDS_TASK_TOOL
set -euo pipefail
app="$1"
starter="$2"
tool="$3"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
export QT_LOGGING_RULES="quorvane.widgets.reminders.info=true;quorvane.reminders.tasklists.info=true"

place_one_tile "$starter" reminders large '{}'
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$desk/reminders"
# The bus starts EDS with these private folders.
session_bus
# The consent the tile asks for, given before (the folder check shows asking).
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" <<'PY'
import json, os, sys
path = sys.argv[1]
os.makedirs(os.path.dirname(path), exist_ok=True)
prefs = json.load(open(path)) if os.path.exists(path) else {}
prefs["quorvane.consent.reminders"] = True
json.dump(prefs, open(path, "w"))
PY

check "the reminder due today is added" yes "$("$tool" add today "Water the plants" today >/dev/null && echo yes || echo no)"
check "the reminder done yesterday is added" yes "$("$tool" add done "Return the books" done >/dev/null && echo yes || echo no)"
check "the undated reminder is added" yes "$("$tool" add undated "Sort the photos" none >/dev/null && echo yes || echo no)"

last() { grep "Reminders tile $1" "$desk/app.log" 2>/dev/null | tail -n1 | sed "s/.*Reminders tile $1 *//"; }
wait_state() { for _ in $(seq 300); do [[ "$(last state=)" == "$1" ]] && return 0; sleep 0.05; done; return 1; }
control() { last controls | tr ' ' '\n' | sed -n "s/^$1=//p"; }
wait_control() { for _ in $(seq 200); do [[ -n "$(control "$1")" ]] && return 0; sleep 0.05; done; return 1; }
click() {
    local at wx wy
    at="$(control "$1")"
    read -r wx wy < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
    xdotool mousemove "$((wx + ${at%,*}))" "$((wy + ${at#*,}))" click 1
    xdotool mousemove 0 0
}

start_on_desk
check "the tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
wait_state "ready rows=2 completed=0" || true
check "the tile lists the two open reminders of the task list" "ready rows=2 completed=0" "$(last state=)"
check "it reads the desktop's task lists" 1 "$(grep -c "The desktop's task lists answer" "$desk/app.log" || true)"

wait_control check || true
click check
for _ in $(seq 200); do "$tool" status today 2>/dev/null | grep -q '^COMPLETED$' && break; sleep 0.05; done
check "a click on the first row (due today) marks it COMPLETED in EDS" "COMPLETED completed" "$("$tool" status today | tr '\n' ' ' | sed 's/ $//')"
check "the undated one stays open" "NEEDS-ACTION" "$("$tool" status undated | head -n1 | sed 's/^NONE$/NEEDS-ACTION/')"
wait_state "ready rows=1 completed=0" || true
check "the ticked one leaves the list" "ready rows=1 completed=0" "$(last state=)"
check "nothing is written to the reminders folder" "" "$(ls -A "$desk/reminders")"
# A task added in the task list meanwhile shows at once, not a minute later.
check "a fourth reminder is added outside" yes "$("$tool" add later "Book the tickets" none >/dev/null && echo yes || echo no)"
for _ in $(seq 100); do [[ "$(last state=)" == "ready rows=2 completed=0" ]] && break; sleep 0.05; done
check "the task list's change is read again within 5 s" "ready rows=2 completed=0" "$(last state=)"

if [[ "$failures" -ne 0 ]]; then
    echo "--- app log"
    tail -n 30 "$desk/app.log"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
