#!/usr/bin/env bash
# A stack of a small clock (in front) and a wide calendar with smart rotation
# on a real X server with openbox, the calendars read from the data folder's
# calendars/work.ics with calendar access given: a meeting 16 minutes away
# and an all-day event today leave the clock in front; the file rewritten
# with a meeting 10 minutes away brings the calendar card forward within a
# clock tick of the store change. A private session bus, so the desktop's
# calendar store is not found; every process started here is stopped by its pid.
# Usage: calendar-stack-live.sh QUORVANE
set -euo pipefail
app="$1"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

session_bus
desktop_only_home
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" <<'PY'
import json, sys
path = sys.argv[1]
d = json.load(open(path))
d["quorvane.calendar.access"] = 3
json.dump(d, open(path, "w"))
PY
desk="$work/desk"
mkdir -p "$desk/calendars"
python3 - "$desk/grid.json" <<'PY'
import json, sys, uuid
stack = str(uuid.uuid4()).upper()
instances = []
for i, (kind, size) in enumerate([("clock", "small"), ("calendar", "wide")]):
    instances.append({"id": str(uuid.uuid4()).upper(), "kind": kind, "size": size, "order": i, "page": 0,
                      "col": -1, "row": -1, "posX": 200, "posY": 600, "stackID": stack, "stackIndex": i,
                      "settings": {"stackSeconds": "3600"}})
json.dump({"instances": instances, "pageCount": 1}, open(sys.argv[1], "w"))
PY
# Writes work.ics whole (a new file renamed into place) with a timed event
# MINUTES from now and an all-day event today.
calendar_with() { # minutes
    python3 - "$desk/calendars" "$1" <<'PY'
import datetime, os, sys
folder, minutes = sys.argv[1], int(sys.argv[2])
now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
start = now + datetime.timedelta(minutes=minutes)
fmt = lambda t: t.strftime("%Y%m%dT%H%M%SZ")
today = datetime.date.today()
text = "\r\n".join([
    "BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Quorvane tests//EN", "X-WR-CALNAME:Work",
    "BEGIN:VEVENT", "UID:meeting-%d" % minutes, "SUMMARY:Budget review", "DTSTART:" + fmt(start),
    "DTEND:" + fmt(start + datetime.timedelta(hours=1)), "END:VEVENT",
    "BEGIN:VEVENT", "UID:holiday", "SUMMARY:Holiday", "DTSTART;VALUE=DATE:" + today.strftime("%Y%m%d"),
    "DTEND;VALUE=DATE:" + (today + datetime.timedelta(days=1)).strftime("%Y%m%d"), "END:VEVENT",
    "END:VCALENDAR", ""])
tmp = os.path.join(folder, ".work.ics.tmp")
open(tmp, "w").write(text)
os.replace(tmp, os.path.join(folder, "work.ics"))
PY
}

mapped() { for w in $(app_windows); do xwininfo -id "$w" | awk '/-geometry/ {print $2}'; done | sort; }
front() { # the card in front: clock (small) or calendar (wide)
    case "$(mapped)" in
    140x140*) echo clock ;;
    248x140*) echo calendar ;;
    *) echo "other: $(mapped | tr '\n' ' ')" ;;
    esac
}
# Prints what front says once it says the expected card, or after TENTHS tenths of a second.
front_within() { # expected, tenths
    local out=""
    for _ in $(seq "$2"); do
        out="$(front)"
        [[ "$out" == "$1" ]] && break
        sleep 0.1
    done
    printf '%s' "$out"
}
# Says whether the clock stayed in front for the whole of SECONDS.
stays_clock() { # seconds
    for _ in $(seq $(($1 * 10))); do
        [[ "$(front)" == clock ]] || { front; return; }
        sleep 0.1
    done
    echo clock
}

calendar_with 16
QVX_APP_SUPPORT_DIR="$desk" QT_LOGGING_RULES="quorvane.calendar.info=true" "$app" >"$desk/app.log" 2>&1 &
pids+=($!)
wait_app_windows "${pids[-1]}" >/dev/null
check "the stack shows its first card, the clock" clock "$(front_within clock 100)"
# The events were read: the tile's and the stack's readings.
for _ in $(seq 100); do grep -q "events ready: 2 item" "$desk/app.log" && break; sleep 0.1; done
check "the calendar file was read" yes "$(grep -q 'events ready: 2 item' "$desk/app.log" && echo yes || echo no)"
check "a meeting 16 minutes away and an all-day event leave the clock in front" clock "$(stays_clock 4)"

calendar_with 10
check "a meeting 10 minutes away brings the calendar card forward" calendar "$(front_within calendar 40)"
check "the program is still running" yes "$(kill -0 "${pids[-1]}" 2>/dev/null && echo yes || echo no)"
if [[ "$failures" -ne 0 ]]; then
    echo "--- app.log"
    tail -n 40 "$desk/app.log"
fi

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
