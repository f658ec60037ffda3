#!/usr/bin/env bash
# A wide Calendar tile on a real X server with openbox over a calendars/
# folder of hostile files, written here: 10,000 events every second from 400
# days ago (1.2 MB) and one yearly rule listing every month, day, hour,
# minute and second, beside an ordinary calendar. The reading answers within
# its budget with the ordinary events and says what it left out; with eight
# files of nearly 16 MiB of ordinary events added, a SIGTERM
# while a reading runs (the same quit the tray's Quit asks for) ends the
# program within 2 s, the reading cancelled rather than waited for. A private
# session bus, so the desktop's calendar store is not found; every process
# started here is stopped by its pid.
# Usage: calendar-bomb-quit.sh QUORVANE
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
tile = {"id": str(uuid.uuid4()).upper(), "kind": "calendar", "size": "wide", "order": 0, "page": 0,
        "col": 0, "row": 0}
json.dump({"instances": [tile], "pageCount": 1}, open(sys.argv[1], "w"))
PY
python3 - "$desk/calendars" <<'PY'
import datetime, os, sys
folder = sys.argv[1]
now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
fmt = lambda t: t.strftime("%Y%m%dT%H%M%SZ")
wrap = lambda name, body: "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quorvane tests//EN\r\nX-WR-CALNAME:%s\r\n%sEND:VCALENDAR\r\n" % (name, body)
old = now - datetime.timedelta(days=400)
seconds = "".join("BEGIN:VEVENT\r\nUID:second-%d\r\nSUMMARY:Every second %d\r\nDTSTART:%s\r\nRRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\n"
                  % (i, i, fmt(old + datetime.timedelta(seconds=i))) for i in range(10000))
open(os.path.join(folder, "seconds.ics"), "w").write(wrap("Seconds", seconds))
values = lambda a, b: ",".join(str(v) for v in range(a, b + 1))
rule = "FREQ=YEARLY;BYMONTH=%s;BYMONTHDAY=%s;BYHOUR=%s;BYMINUTE=%s;BYSECOND=%s" % (
    values(1, 12), values(1, 31), values(0, 23), values(0, 59), values(0, 59))
open(os.path.join(folder, "yearly.ics"), "w").write(
    wrap("Yearly", "BEGIN:VEVENT\r\nUID:every-value\r\nSUMMARY:Every value\r\nDTSTART:%s\r\nRRULE:%s\r\nEND:VEVENT\r\n" % (fmt(old), rule)))
soon = now + datetime.timedelta(hours=1)
open(os.path.join(folder, "work.ics"), "w").write(
    wrap("Work", "BEGIN:VEVENT\r\nUID:budget\r\nSUMMARY:Budget review\r\nDTSTART:%s\r\nDTEND:%s\r\nEND:VEVENT\r\n"
         % (fmt(soon), fmt(soon + datetime.timedelta(hours=1)))))
PY

launch() { # log
    QVX_APP_SUPPORT_DIR="$desk" QT_LOGGING_RULES="quorvane.calendar.info=true" "$app" >"$desk/$1" 2>&1 &
    app_pid=$!
    pids+=($app_pid)
    wait_app_windows "$app_pid" >/dev/null
}
gone_within() { # pid, tenths: prints the tenths it took to end, or "running"
    for t in $(seq 0 "$2"); do
        kill -0 "$1" 2>/dev/null || { echo "$t"; return; }
        sleep 0.1
    done
    echo running
}

# A whole reading: it answers, within its budget, and says what it left out.
launch first.log
started=$SECONDS
# (An answer of nothing comes first, before the folder's calendars are listed.)
answered() { grep -q "read within its budget" "$desk/$1" && grep -A3 "read within its budget" "$desk/$1" | grep -q "events ready: [1-9]"; }
for _ in $(seq 300); do answered first.log && break; sleep 0.1; done
took=$((SECONDS - started))
check "the reading of the folder answers with events" yes "$(answered first.log && echo yes || echo no)"
check "it notes the series it could not expand, every file read" yes \
    "$(grep -q 'read within its budget: 10001 event(s) not fully expanded, 0 file(s) not read' "$desk/first.log" && echo yes || echo no)"
echo "     (the reading answered ${took} s after the tile's window was mapped)"
kill -TERM "$app_pid"
gone="$(gone_within "$app_pid" 20)"
check "an idle program ends on SIGTERM within 2 s" yes "$([[ "$gone" != running ]] && echo yes || echo no)"

# A reading still running when SIGTERM comes: eight files of nearly 16 MiB
# more make the first reading of the next launch long (the budget ends it).
python3 - "$desk/calendars" <<'PY'
import datetime, os, sys
folder = sys.argv[1]
now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
fmt = lambda t: t.strftime("%Y%m%dT%H%M%SZ")
wrap = lambda name, body: "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quorvane tests//EN\r\nX-WR-CALNAME:%s\r\n%sEND:VCALENDAR\r\n" % (name, body)
for f in range(8):
    parts, size, i = [], 0, 0
    while size < 16 * 1024 * 1024 - 4096:
        start = now + datetime.timedelta(hours=(i * 7919) % (730 * 24) - 365 * 24)
        ev = ("BEGIN:VEVENT\r\nUID:ordinary-%d-%d@example.org\r\nSUMMARY:Meeting %d\r\nDESCRIPTION:Agenda: figures\\, "
              "the plan\\, any other business.\r\nLOCATION:Room %d\r\nDTSTART:%s\r\nDTEND:%s\r\nEND:VEVENT\r\n"
              % (f, i, i, i % 40, fmt(start), fmt(start + datetime.timedelta(hours=1))))
        parts.append(ev)
        size += len(ev)
        i += 1
    open(os.path.join(folder, "ordinary-%d.ics" % f), "w").write(wrap("Ordinary %d" % f, "".join(parts)))
PY
launch second.log
sleep 0.5
reading="$(grep -q 'read within its budget' "$desk/second.log" && echo done || echo running)"
check "the reading still runs half a second after the tile shows" running "$reading"
kill -TERM "$app_pid"
gone="$(gone_within "$app_pid" 20)"
check "SIGTERM during the reading ends the program within 2 s" yes "$([[ "$gone" != running ]] && echo yes || echo no)"
echo "     (it ended ${gone}00 ms after the signal)"
check "the reading was cancelled, not finished" yes \
    "$(grep -q 'A calendar reading was cancelled' "$desk/second.log" && echo yes || echo no)"
if [[ "$failures" -ne 0 ]]; then
    for log in first second; do
        echo "--- $log.log"
        tail -n 20 "$desk/$log.log"
    done
fi

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
