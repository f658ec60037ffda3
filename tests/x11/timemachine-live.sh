#!/usr/bin/env bash
# A backup tile live on the desktop under X. With the preference
# "quorvane.backup.tool" naming a script that answers one connected
# destination "Shelf Drive" and a backup two hours old, the tile says "Last
# completed backup", "Shelf Drive", "Up to date" and the data folder keeps the
# confirmed date; without the preference, and with no Déjà Dup or Timeshift
# set up, it says "No backup disk" (the hint names the Backups app).
# Every process started here is stopped by its pid.
# Usage: timemachine-live.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
# The line each reading logs once per change, which this test waits for.
export QT_LOGGING_RULES="quorvane.widgets.backup.info=true"

session_bus
tool="$work/backup-tool"
cat >"$tool" <<'SH'
#!/bin/sh
case "$1" in
destinationinfo)
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>Destinations</key><array><dict>'
    printf '<key>ID</key><string>SHELF-1</string><key>Name</key><string>Shelf Drive</string>'
    printf '<key>MountPoint</key><string>/</string></dict></array></dict></plist>\n' ;;
status) printf 'Backup session status:\n{\n    Running = 0;\n}\n' ;;
latestbackup) date -d '-2 hours' +%Y-%m-%d-%H%M%S ;;
*) echo "unknown verb" >&2; exit 1 ;;
esac
SH
chmod +x "$tool"

shows() { grep "Backup tile shows" "$desk/app.log" 2>/dev/null | tail -n1 | sed 's/.*Backup tile shows //'; }
wait_shows() { for _ in $(seq 200); do [[ "$(shows)" == *"$1"* ]] && return; sleep 0.05; done; }

place_one_tile "$starter" timemachine large '{}'
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" "$tool" <<'PY'
import json, sys
path, tool = sys.argv[1:3]
prefs = json.load(open(path))
prefs["quorvane.backup.tool"] = tool
json.dump(prefs, open(path, "w"))
PY
start_on_desk
check "the backup tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
wait_shows "Shelf Drive"
check "the tool's answers reach the tile" "Last completed backup | Shelf Drive | Up to date" "$(shows)"
check "the confirmed date is kept" yes \
    "$(grep -q '"shelf-1":' "$desk/time-machine-confirmed.json" 2>/dev/null && echo yes || echo no)"
kill "${pids[-1]}" 2>/dev/null || true
wait "${pids[-1]}" 2>/dev/null || true
unset 'pids[-1]'

place_one_tile "$starter" timemachine large '{}'
# Déjà Dup's keys as a fresh account has them, whatever this machine's user set.
GSETTINGS_BACKEND=memory start_on_desk
wait_shows "No backup disk"
check "without the preference or a backup tool set up nothing runs" "No backup disk |  | " "$(shows)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
