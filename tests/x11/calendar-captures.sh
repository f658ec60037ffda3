#!/usr/bin/env bash
# Live captures of a tall Calendar tile over a data folder whose
# calendars/work.ics holds a meeting in an hour, an all-day event tomorrow, a
# weekly event begun 10 days ago eight times and one 20 days ago: with
# calendar access the service reads 8 events and the tile lists them; not yet
# asked, the tile shows "Show my events" over the dimmed samples; refused,
# "Open Settings". A private session bus, so the desktop's calendar store is
# not found. Pictures are told apart by their pixels; every process started
# here is stopped by its pid.
# Usage: calendar-captures.sh QUORVANE [PICTURE_DIR]
set -euo pipefail
app="$1"
keep="${2:-}"

source "$(dirname "$0")/private-bus.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/shots.sh"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export QVX_APP_SUPPORT_DIR="$work/support"
export QT_QPA_PLATFORM=offscreen
private_bus session
DBUS_SESSION_BUS_ADDRESS="$(cat "$work/session.address")"
export DBUS_SESSION_BUS_ADDRESS
mkdir -p "$XDG_CONFIG_HOME/quorvane" "$QVX_APP_SUPPORT_DIR/calendars"
python3 - "$QVX_APP_SUPPORT_DIR/calendars/work.ics" <<'PY'
import datetime, sys
now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
# Late in the evening "in an hour" would be tomorrow.
if datetime.datetime.now().hour >= 22:
    now -= datetime.timedelta(hours=4)
fmt = lambda t: t.strftime("%Y%m%dT%H%M%SZ")
day = lambda d: d.strftime("%Y%m%d")
tomorrow = datetime.date.today() + datetime.timedelta(days=1)
h = datetime.timedelta(hours=1)
lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Quorvane tests//EN", "X-WR-CALNAME:Work",
    "BEGIN:VEVENT", "UID:budget", "SUMMARY:Budget review", "DTSTART:" + fmt(now + h), "DTEND:" + fmt(now + 2 * h), "END:VEVENT",
    "BEGIN:VEVENT", "UID:offsite", "SUMMARY:Offsite", "DTSTART;VALUE=DATE:" + day(tomorrow),
    "DTEND;VALUE=DATE:" + day(tomorrow + datetime.timedelta(days=1)), "END:VEVENT",
    "BEGIN:VEVENT", "UID:weekly", "SUMMARY:Weekly sync", "DTSTART:" + fmt(now - datetime.timedelta(days=10)),
    "DTEND:" + fmt(now - datetime.timedelta(days=10) + h / 2), "RRULE:FREQ=WEEKLY;COUNT=8", "END:VEVENT",
    "BEGIN:VEVENT", "UID:old", "SUMMARY:Old review", "DTSTART:" + fmt(now - datetime.timedelta(days=20)),
    "DTEND:" + fmt(now - datetime.timedelta(days=20) + h / 2), "END:VEVENT",
    "END:VCALENDAR", ""]
open(sys.argv[1], "w").write("\r\n".join(lines))
PY

access() { printf '{"quorvane.calendar.access": %s}' "$1" >"$XDG_CONFIG_HOME/quorvane/defaults.json"; }
capture() { # name, settings...
    QT_LOGGING_RULES="quorvane.calendar.info=true" "$app" --snapshot-widget "$work/$1.png" calendar tall --live "${@:2}" \
        >"$work/$1.log" 2>&1 || true
    grep "^widget" "$work/$1.log" | tail -n1
}
apart() { more_than "$(whole "$1" "$2")" 200; }

access 3
check "with access the capture is written" "widget live ok=true kind=calendar" "$(capture full)"
check "the service read 8 events, recurrences expanded" yes \
    "$(grep -q 'events ready: 8 item(s)' "$work/full.log" && echo yes || echo no)"
access 0
check "not asked yet, the capture is written" "widget live ok=true kind=calendar" "$(capture ask)"
check "no events are read before the user asks" no "$(grep -q 'events ready' "$work/ask.log" && echo yes || echo no)"
check "the samples and the chip differ from the events" yes "$(apart full ask)"
access 2
check "refused, the capture is written" "widget live ok=true kind=calendar" "$(capture refused)"
check "Open Settings and the note differ from Show my events" yes "$(apart ask refused)"
access '"3"'
capture text >/dev/null
check "a stored text is not access" 0 "$(whole ask text)"
check "the preferences were not written" '{"quorvane.calendar.access": "3"}' "$(cat "$XDG_CONFIG_HOME/quorvane/defaults.json")"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work"/*.png "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
