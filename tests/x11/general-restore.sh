#!/usr/bin/env bash
# A backup restored from the Settings & Design section's Desktop page in a
# real window: opening it writes the due daily backup, Back up now another of
# three widgets; after Set up Desktop adds more, Restore and Restart puts the
# three back, keeps the replaced setup as a before-import backup, and a new
# process owns the program's bus name. A private X server with openbox and a private session
# bus; every process started here, the restarted one too, is stopped by pid.
# Usage: general-restore.sh QUORVANE
set -euo pipefail
app="$1"

# Tall enough that the whole Desktop page shows without scrolling.
QV_XVFB_SCREEN=1440x2400x24
source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

session_bus
settings_home
settings_page desktop
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1])); d["SettingsWindow"] = {"x": 20, "y": 20, "width": 1340, "height": 2300}
json.dump(d, open(sys.argv[1], "w"))
PY
desk="$work/desk"
mkdir -p "$desk"
python3 - "$desk/grid.json" <<'PY'
import json, sys, uuid
kinds = [("clock", "large"), ("calendar", "small"), ("battery", "small")]
inst = [{"id": str(uuid.uuid4()).upper(), "kind": k, "size": s, "posX": 80 + 220 * i, "posY": 80} for i, (k, s) in enumerate(kinds)]
json.dump({"instances": inst}, open(sys.argv[1], "w"))
PY
QVX_APP_SUPPORT_DIR="$desk" QVX_CONFIG_SECTION=general "$app" >"$desk/app.log" 2>&1 &
first=$!
pids+=("$first")

place() { grep -o "general control $1 at [0-9]* [0-9]*" "$desk/app.log" | tail -n1 | awk '{print $5, $6}'; }
logged() { grep -c "general control $1 at" "$desk/app.log" || true; }
press() {
    local seen="${2:-0}"
    for _ in $(seq 150); do [[ "$(logged "$1")" -gt "$seen" ]] && break; sleep 0.1; done
    read -r x y <<<"$(place "$1")"
    xdotool mousemove "$x" "$y" click 1
}
instances() { python3 -c "import json,sys; print(len(json.load(open(sys.argv[1]))['instances']))" "$desk/grid.json" 2>/dev/null || echo 0; }
backups() { find "$desk" -name "$1*.qvnlayout" | wc -l; }
# The program's own bus name (not the preferences' sync name) and its owner.
bus_name() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.ListNames | grep -o "io\.quorvane\.Quorvane\.d[0-9a-f]\{12\}'" | tr -d "'" | head -n1
}
owner() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID "$1" 2>/dev/null | grep -o '[0-9]\+' | tail -n1
}

# The setup differs from a first launch and has no backup: opening the window
# writes the daily one.
for _ in $(seq 100); do [[ "$(backups auto-)" -ge 1 ]] && break; sleep 0.1; done
check "opening the window writes the due daily backup" 1 "$(backups auto-)"
sleep 1 # backups are named by the second
press backupNow
for _ in $(seq 100); do [[ "$(backups auto-)" -ge 2 ]] && break; sleep 0.1; done
check "Back up now writes a backup" 2 "$(backups auto-)"
restores="$(logged restoreBackup)"
press setUpDesktop
for _ in $(seq 100); do [[ "$(instances)" -gt 3 ]] && break; sleep 0.1; done
check "Set up Desktop adds widgets" yes "$([[ "$(instances)" -gt 3 ]] && echo yes || echo no)"
name="$(bus_name)"
check "the program owns its bus name" "$first" "$(owner "$name")"

# Set up Desktop's Undo row may move the list: its place is named again
# (counted from before the press: a place named at the window's start is stale).
press restoreBackup "$restores"
press restoreOK
for _ in $(seq 100); do kill -0 "$first" 2>/dev/null || break; sleep 0.1; done
check "the first process ends" gone "$(kill -0 "$first" 2>/dev/null && echo running || echo gone)"
check "grid.json is the backup's three widgets" 3 "$(instances)"
check "the replaced setup is kept as a before-import backup" 1 "$(backups before-import-)"
second=""
for _ in $(seq 100); do
    second="$(owner "$name" || true)"
    [[ -n "$second" && "$second" != "$first" ]] && break
    sleep 0.1
done
[[ -n "$second" ]] && pids+=("$second")
check "a new process owns the bus name within 10 s" yes "$([[ -n "$second" && "$second" != "$first" ]] && echo yes || echo no)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
