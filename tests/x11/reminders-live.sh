#!/usr/bin/env bash
# A large Reminders tile live on the desktop under X, over reminders/home.ics
# (three open, one completed yesterday) with the user's consent: a click on the
# first row's checkbox writes STATUS:COMPLETED and COMPLETED into the file, Undo
# within 8 s opens it again, the tomorrow button moves its DUE to tomorrow at
# the same time, and after the file was changed outside an undo reports the
# change and writes nothing. Without consent the tile asks for it first, and
# its "Allow access" stores the consent and reads the list. Every
# process started here is stopped by its pid.
# Usage: reminders-live.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
# The lines a live tile logs on each change (counts and places, never titles).
export QT_LOGGING_RULES="quorvane.widgets.reminders.info=true"

session_bus
place_one_tile "$starter" reminders large '{}'
list="$desk/reminders/home.ics"
mkdir -p "$desk/reminders"
yesterday="$(date -d yesterday +%Y%m%d)"
tomorrow="$(date -d tomorrow +%Y%m%d)"
later="$(date -d '+3 days' +%Y%m%d)"
done_at="$(date -u -d '-1 day' +%Y%m%dT%H%M%SZ)"
printf '%s\r\n' 'BEGIN:VCALENDAR' 'VERSION:2.0' 'PRODID:-//Quorvane tests//EN' 'X-WR-CALNAME:Home' \
    'BEGIN:VTODO' 'UID:milk' 'SUMMARY:Buy milk' "DUE:${yesterday}T183000" 'LAST-MODIFIED:20260101T080000Z' 'END:VTODO' \
    'BEGIN:VTODO' 'UID:bins' 'SUMMARY:Take out the bins' "DUE;VALUE=DATE:${later}" 'END:VTODO' \
    'BEGIN:VTODO' 'UID:call' 'SUMMARY:Call the plumber' 'END:VTODO' \
    'BEGIN:VTODO' 'UID:paint' 'SUMMARY:Paint the fence' 'STATUS:COMPLETED' "COMPLETED:${done_at}" 'END:VTODO' \
    'END:VCALENDAR' >"$list"

last() { grep "Reminders tile $1" "$desk/app.log" 2>/dev/null | tail -n1 | sed "s/.*Reminders tile $1 *//"; }
wait_state() { for _ in $(seq 200); do [[ "$(last state=)" == "$1" ]] && return 0; sleep 0.05; done; return 1; }
# A control's place in the window, from the last line that names it.
control() { last controls | tr ' ' '\n' | sed -n "s/^$1=//p"; }
wait_control() { for _ in $(seq 200); do [[ -n "$(control "$1")" ]] && return 0; sleep 0.05; done; return 1; }
click() {
    local at wx wy
    at="$(control "$1")"
    read -r wx wy < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
    xdotool mousemove "$((wx + ${at%,*}))" "$((wy + ${at#*,}))" click 1
    xdotool mousemove 0 0
}
# The milk to-do's own lines.
milk() { awk '/^BEGIN:VTODO/ {t=""} {t=t $0 "\n"} /^UID:milk/ {m=1} /^END:VTODO/ {if (m) printf "%s", t; m=0}' "$list" | tr -d '\r'; }
wait_file() { for _ in $(seq 200); do milk | grep -q "$1" && return 0; sleep 0.05; done; return 1; }

# Without consent the tile asks first, and reads nothing.
start_on_desk
check "the tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
wait_state consent || true
check "without consent the tile shows the consent view" "consent" "$(last state=)"
wait_control allow || true
click allow
wait_state "ready rows=3 completed=0" || true
check "Allow access lists the three open reminders" "ready rows=3 completed=0" "$(last state=)"
consent() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("quorvane.consent.reminders"))' "$XDG_CONFIG_HOME/quorvane/defaults.json" 2>/dev/null; }
for _ in $(seq 100); do [[ "$(consent)" == True ]] && break; sleep 0.05; done
check "and keeps the consent" True "$(consent)"

wait_control check || true
click check
wait_file "STATUS:COMPLETED" || true
check "a click on the checkbox completes it in the file" yes "$(milk | grep -q '^STATUS:COMPLETED$' && milk | grep -q '^COMPLETED:' && echo yes || echo no)"
wait_state "ready rows=2 completed=0" || true
check "the ticked one leaves the list" "ready rows=2 completed=0" "$(last state=)"

wait_control undo || true
click undo
wait_file "STATUS:NEEDS-ACTION" || true
check "undo opens it again" yes "$(milk | grep -q '^STATUS:NEEDS-ACTION$' && ! milk | grep -q '^COMPLETED:' && echo yes || echo no)"
wait_state "ready rows=3 completed=0" || true

for _ in $(seq 200); do [[ -n "$(control tomorrow)" && -z "$(control undo)" ]] && break; sleep 0.05; done
click tomorrow
wait_file "DUE:${tomorrow}T183000" || true
check "the tomorrow button moves it to tomorrow at the same time" "DUE:${tomorrow}T183000" "$(milk | grep '^DUE')"

# Changed outside before the undo: nothing is written over it.
wait_control undo || true
sed -i 's/^SUMMARY:Buy milk\r$/SUMMARY:Buy oat milk\r/; /^UID:milk/,/^END:VTODO/ s/^LAST-MODIFIED:.*\r$/LAST-MODIFIED:20300101T000000Z\r/' "$list"
before="$(md5sum <"$list")"
sleep 0.5
click undo
for _ in $(seq 200); do grep -q "edit failed: changed" "$desk/app.log" && break; sleep 0.05; done
check "an undo over an outside change reports it" yes "$(grep -q 'edit failed: changed' "$desk/app.log" && echo yes || echo no)"
sleep 0.3
check "and writes nothing" "$before" "$(md5sum <"$list")"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
