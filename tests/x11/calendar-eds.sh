#!/usr/bin/env bash
# The desktop's calendar store: Evolution Data Server started on a private
# session bus (by the bus, when the stand-in for the user first asks it) with
# private XDG folders; its local calendar gets two events, and a live capture
# of a wide Calendar tile, given calendar access, reads them from EDS rather
# than from the data folder; a third event added while it runs is read again.
# The bus is started and stopped by its pid; EDS ends with its bus.
# Usage: calendar-eds.sh QUORVANE EDS_CALENDAR_TOOL
set -euo pipefail
app="$1"
tool="$2"

source "$(dirname "$0")/private-bus.sh"
source "$(dirname "$0")/../support/checks.sh"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export QVX_APP_SUPPORT_DIR="$work/support" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_CONFIG_HOME/quorvane" "$QVX_APP_SUPPORT_DIR/calendars"
printf '{"quorvane.calendar.access": 3}' >"$XDG_CONFIG_HOME/quorvane/defaults.json"
# A folder calendar that must not be read while EDS answers.
printf 'BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:folder\r\nSUMMARY:Folder\r\nDTSTART:%s\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
    "$(date -u -d '+2 hours' +%Y%m%dT%H%M%SZ)" >"$QVX_APP_SUPPORT_DIR/calendars/folder.ics"
private_bus session
DBUS_SESSION_BUS_ADDRESS="$(cat "$work/session.address")"
export DBUS_SESSION_BUS_ADDRESS

check "the first event is added" yes "$("$tool" one "Design review" 60 >/dev/null && echo yes || echo no)"
check "the second event is added" yes "$("$tool" two "Standup" 120 >/dev/null && echo yes || echo no)"

log="$work/capture.log"
QVN_SETTLE=150 QT_LOGGING_RULES="quorvane.calendar.info=true" \
    "$app" --snapshot-widget "$work/wide.png" calendar wide --live >"$log" 2>&1 &
capture=$!
pids+=("$capture")
ready() { grep -c "events ready: $1 item" "$log" 2>/dev/null || true; }
for _ in $(seq 100); do [[ "$(ready 2)" -ge 1 ]] && break; sleep 0.1; done
check "the service reads the two events from EDS" yes "$([[ "$(ready 2)" -ge 1 ]] && echo yes || echo no)"
check "the folder's calendar is not read" 0 "$(ready 1)"
check "the third event is added" yes "$("$tool" three "Retrospective" 180 >/dev/null && echo yes || echo no)"
for _ in $(seq 100); do [[ "$(ready 3)" -ge 1 ]] && break; sleep 0.1; done
check "adding a third event fetches again" yes "$([[ "$(ready 3)" -ge 1 ]] && echo yes || echo no)"
wait "$capture" || true
check "the capture ends well" "widget live ok=true kind=calendar" "$(grep '^widget' "$log" | tail -n1)"
if [[ "$failures" -ne 0 ]]; then
    echo "--- capture log"
    tail -n 30 "$log"
fi

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
