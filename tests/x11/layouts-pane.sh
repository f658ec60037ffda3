#!/usr/bin/env bash
# The Layouts page of Settings & Design in a real window, reached by the
# sidebar and the Layouts tab: switching to Work puts its widgets in grid.json
# and pauses the rules; a typed name and Return create a profile; Duplicate,
# Rename… and Delete… go to layout-profiles.json; a smart rule made in the
# editor goes to smart-layout-rules.json and its switch turns it off; the
# editor lists the outputs of a private sound server. A private X server with
# openbox, a private session bus and a private PulseAudio; every process
# started here is stopped by its pid.
# Usage: layouts-pane.sh QUORVANE STARTER_GRID_TOOL SEED
set -euo pipefail
app="$1"
starter="$2"
seed="$3"

# Tall enough that the window shows the whole page.
export QV_XVFB_SCREEN=1440x1750x24
source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

export PULSE_SERVER="unix:$work/pulse/native"
mkdir -p "$work/pulse" && chmod 700 "$work/pulse"
# Off the session bus: a private server there would claim org.PulseAudio1.
DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" pulseaudio --daemonize=no -n \
    --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
    -L "module-null-sink sink_name=qvspeakers sink_properties=device.description=QV-Speakers" \
    -L "module-null-sink sink_name=qvheadset sink_properties=device.description=QV-Headset" 2>"$work/pulse.log" &
pids+=($!)
for _ in $(seq 300); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done

session_bus
settings_home
desk="$work/desk"
mkdir -p "$desk"
"$starter" "$desk"
QVX_APP_SUPPORT_DIR="$desk" "$seed"
# Names of rules, profiles and outputs reach the log only at the debug level.
QT_LOGGING_RULES="quorvane.ui.layouts*.debug=true" QVX_APP_SUPPORT_DIR="$desk" "$app" >"$desk/app.log" 2>&1 &
pids+=($!)
app_pid=$!
log="$desk/app.log"

place() { grep -o "$1 at [0-9]* [0-9]*" "$log" | tail -n1 | awk '{print $(NF-1), $NF}'; }
logged() { grep -c "$1 at" "$log" || true; }
# Waits (at most 10 s) until the page has laid out its controls no more for a
# whole second: a new profile is saved and laid out again a moment after it
# shows, and a click in between lands on a row that is being replaced.
settled() {
    local before
    for _ in $(seq 10); do
        before="$(logged "layouts control $1")"
        sleep 1
        [[ "$(logged "layouts control $1")" == "$before" ]] && return
    done
}
# Counts the places logged for controls before an action that lays them out
# again: the count taken after it may already hold the new place, and waiting
# for one more would wait out the whole pause.
declare -A marks=()
mark() { local n; for n in "$@"; do marks[$n]="$(logged "layouts control $n")"; done; }
# Clicks a control once the log has named its place more than `seen` times
# (by default more often than when it was marked, else at least once).
press() {
    local short="${1#layouts control }"
    local seen="${2:-${marks[$short]:-0}}"
    unset "marks[$short]"
    for _ in $(seq 150); do [[ "$(logged "$1")" -gt "$seen" ]] && break; sleep 0.1; done
    read -r x y <<<"$(place "$1")"
    [[ -n "$x" ]] || { echo "FAIL no place logged for $1"; exit 1; }
    xdotool mousemove "$x" "$y" click 1
}
profiles() { # names in order, then the active one
    python3 - "$desk/layout-profiles.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
norm = lambda s: s.lower().strip("{}")
names = [p["name"] for p in d["profiles"]]
active = [p["name"] for p in d["profiles"] if norm(p["id"]) == norm(d["activeProfileID"])]
print(",".join(names), "|", active[0] if active else "?")
PY
}
profile_ids() { # the widget ids a named profile holds
    python3 - "$desk/layout-profiles.json" "$1" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
p = [p for p in d["profiles"] if p["name"] == sys.argv[2]][0]
print(" ".join(sorted(i["id"].lower().strip("{}") for i in p["snapshot"]["layout"]["instances"])))
PY
}
grid_ids() {
    python3 -c "import json,sys; print(' '.join(sorted(i['id'].lower().strip('{}') for i in json.load(open(sys.argv[1]))['instances'])))" "$desk/grid.json"
}
rules() {
    python3 - "$desk/smart-layout-rules.json" "$desk/layout-profiles.json" <<'PY'
import json, os, sys
if not os.path.exists(sys.argv[1]): print("none"); sys.exit()
d = json.load(open(sys.argv[1])); ps = json.load(open(sys.argv[2]))["profiles"]
norm = lambda s: s.lower().strip("{}")
names = {norm(p["id"]): p["name"] for p in ps}
rs = d["rules"] if isinstance(d, dict) else d
print(";".join(f'{r["trigger"]} {r["startMinute"]}-{r["endMinute"]} {names.get(norm(r["profileID"]), "?")} {r["isEnabled"]}' for r in rs) or "none")
PY
}
until_is() { # expected, command...: waits up to 10 s
    local expected="$1" out=""
    shift
    for _ in $(seq 100); do out="$("$@" 2>/dev/null || true)"; [[ "$out" == "$expected" ]] && break; sleep 0.1; done
    echo "$out"
}

# The sidebar and the Layouts tab; then the window as tall as the screen.
for _ in $(seq 200); do [[ "$(logged "sidebar row section:general")" -gt 0 ]] && break; sleep 0.1; done
press "sidebar row section:general"
press "tab layouts"
for _ in $(seq 150); do [[ "$(logged "layouts control profile1")" -gt 0 ]] && break; sleep 0.1; done
seen="$(logged "layouts control profile1")"
window="$(xdotool search --onlyvisible --name '^Quorvane$' | head -n1)"
xdotool windowmove "$window" 0 0 windowsize "$window" 1400 1720
for _ in $(seq 150); do [[ "$(logged "layouts control profile1")" -gt "$seen" ]] && break; sleep 0.1; done
check "the page lists Default and Work, Default active" "Default,Work | Default" "$(profiles)"
starters="$(grid_ids)"

# Click Work: its widgets on the desktop, the rules paused with Resume.
seen="$(logged "layouts control resume")"
press "layouts control profile1"
check "Work becomes active" "Default,Work | Work" "$(until_is "Default,Work | Work" profiles)"
check "grid.json holds Work's widgets" "$(profile_ids Work)" "$(until_is "$(profile_ids Work)" grid_ids)"
for _ in $(seq 50); do grep -q "layouts status Paused until [0-9]" "$log" && break; sleep 0.1; done
check "the status reads Paused until a time" 1 "$(grep -c "layouts status Paused until [0-9]" "$log" | sed 's/^[1-9][0-9]*$/1/')"
for _ in $(seq 50); do [[ "$(logged "layouts control resume")" -gt "$seen" ]] && break; sleep 0.1; done
check "Resume is offered" yes "$([[ "$(logged "layouts control resume")" -gt "$seen" ]] && echo yes || echo no)"

# A typed name and Return: a new active profile at the end, the field empty,
# the desktop unchanged.
work_grid="$(grid_ids)"
press "layouts control newProfileName"
xdotool type --delay 30 "Evening"
mark profileMenu1
xdotool key Return
check "Evening is created at the end and active" "Default,Work,Evening | Evening" \
    "$(until_is "Default,Work,Evening | Evening" profiles)"
check "the name field is empty afterwards" 1 "$(grep -c "layouts created a profile; the name field holds 0 characters" "$log")"
check "the desktop is unchanged" "$work_grid" "$(grid_ids)"

# Duplicate on Work: "Work Copy", active.
mark menuDuplicate
press "layouts control profileMenu1"
mark profileMenu3
press "layouts control menuDuplicate"
check "Duplicate makes Work Copy, active" "Default,Work,Evening,Work Copy | Work Copy" \
    "$(until_is "Default,Work,Evening,Work Copy | Work Copy" profiles)"

# Rename… on Work Copy through the alert.
settled profileMenu3
renames="$(logged "layouts control menuRename")"
press "layouts control profileMenu3"
mark alertField
press "layouts control menuRename" "$renames"
press "layouts control alertField"
xdotool key ctrl+a
xdotool type --delay 30 "Focus"
mark profileMenu0
xdotool key Return
check "Rename stores the new name" "Default,Work,Evening,Focus | Focus" \
    "$(until_is "Default,Work,Evening,Focus | Focus" profiles)"

# Default's menu has no Delete….
settled profileMenu0
deletes="$(logged "layouts control menuDelete")"
renames="$(logged "layouts control menuRename")"
press "layouts control profileMenu0"
for _ in $(seq 50); do [[ "$(logged "layouts control menuRename")" -gt "$renames" ]] && break; sleep 0.1; done
sleep 0.3
check "Default's menu offers no Delete…" "$deletes" "$(logged "layouts control menuDelete")"
xdotool key Escape

# A smart rule: Time 09:00–17:00 for Work, saved while the rules are paused.
sleep 0.5
mark ruleProfile
press "layouts control addRule"
# The keys pick in the list once it is open.
open_menu "$app_pid" press "layouts control ruleProfile"
xdotool type --delay 60 "Work"
xdotool key Return
sleep 0.3
press "layouts control ruleSave" "$(( $(logged "layouts control ruleSave") - 1 ))"
check "the rule is stored" "schedule 540-1020 Work True" "$(until_is "schedule 540-1020 Work True" rules)"
for _ in $(seq 50); do grep -q "layouts rule row 0 reads 09:00–17:00 → Work" "$log" && break; sleep 0.1; done
check "its row reads 09:00–17:00 → Work" yes "$(grep -q "layouts rule row 0 reads 09:00–17:00 → Work" "$log" && echo yes || echo no)"
check "a paused rule switches nothing" "Default,Work,Evening,Focus | Focus" "$(profiles)"

# Its switch turns it off.
mark addRule
press "layouts control ruleToggle0"
check "the switch stores isEnabled false" "schedule 540-1020 Work False" "$(until_is "schedule 540-1020 Work False" rules)"

# The editor's Sound kind lists the private server's outputs.
mark trigger_audio
press "layouts control addRule"
press "layouts control trigger_audio"
for _ in $(seq 50); do grep -q "rule editor offers" "$log" && break; sleep 0.1; done
check "the editor lists the two outputs" 1 "$(grep -c "rule editor offers 2 sound outputs: QV-Speakers | QV-Headset" "$log")"
mark profile1
press "layouts control ruleCancel" "$(( $(logged "layouts control ruleCancel") - 1 ))"
sleep 0.3
check "Cancel stores nothing" "schedule 540-1020 Work False" "$(rules)"

# Delete… on Work while it is active: Default comes back with its widgets,
# the rule naming Work goes.
mark profileMenu1
press "layouts control profile1"
check "Work is active again" "Default,Work,Evening,Focus | Work" "$(until_is "Default,Work,Evening,Focus | Work" profiles)"
settled profileMenu1
deletes="$(logged "layouts control menuDelete")"
press "layouts control profileMenu1"
mark alertConfirm
press "layouts control menuDelete" "$deletes"
press "layouts control alertConfirm"
check "Delete makes Default active" "Default,Evening,Focus | Default" "$(until_is "Default,Evening,Focus | Default" profiles)"
check "grid.json holds Default's widgets" "$starters" "$(until_is "$starters" grid_ids)"
check "the rule naming Work is gone" none "$(until_is none rules)"

# The actions service lists what the page shows (its name carries the data folder's mark).
name="$(gdbus call --session --dest org.freedesktop.DBus --object-path / --method org.freedesktop.DBus.ListNames |
    grep -o "io\.quorvane\.Quorvane[A-Za-z0-9_.]*" | grep -v Settings | head -n1)"
check "ListLayouts lists the page's profiles" "(['Default', 'Evening', 'Focus'],)" \
    "$(timeout 15 gdbus call --session --dest "$name" --object-path /io/quorvane/Quorvane \
        --method io.quorvane.Quorvane.Actions.ListLayouts 2>&1)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
