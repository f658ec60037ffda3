#!/usr/bin/env bash
# A grid.json the user puts in place while the program is stopped is what the
# desktop shows at the next launch, under a real X server and window manager:
# a first launch writes no grid.json; the README's starter copy after it gives
# four panels; a hand edit to one widget gives one panel, and the four it
# replaced are kept as an automatic backup. Every process started here is
# stopped by its pid.
# Usage: placed-grid-x11.sh QUORVANE SAMPLE_GRID
set -euo pipefail
app="$1"
sample="$2"

source "$(dirname "$0")/../x11/session.sh"

source "$(dirname "$0")/../support/checks.sh"

desktop_only_home
desk="$XDG_DATA_HOME/quorvane"
# Named as its own data folder, the program claims a bus name of its own on
# the shared session bus: a test running beside it never takes its launch.
export QVX_APP_SUPPORT_DIR="$desk"

launch() {
    "$app" >>"$work/app.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    # Running once the profile list is there and the launch had a moment to place.
    for _ in $(seq 200); do [[ -s "$desk/layout-profiles.json" ]] && break; sleep 0.05; done
    sleep 1
}
quit() { # a quit that hangs fails the test instead of holding it
    kill "$app_pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app_pid" 2>/dev/null; then
        check "the program ends on SIGTERM" ended running
        kill -KILL "$app_pid" 2>/dev/null || true
    fi
    wait "$app_pid" 2>/dev/null || true
}
mapped_count() { xdotool search --onlyvisible --class quorvane 2>/dev/null | grep -c . || true; }
kinds() { # the kinds of a grid.json, sorted
    python3 -c '
import json, sys
print(" ".join(sorted(i["kind"] for i in json.load(open(sys.argv[1]))["instances"])))' "$1"
}
kept_kinds() { # the kinds each automatic backup carries, one backup a line
    python3 -c '
import base64, glob, json, sys
for path in sorted(glob.glob(sys.argv[1] + "/Backups/auto-*.qvnlayout")):
    grid = json.loads(base64.b64decode(json.load(open(path))["files"]["grid.json"]))
    print(" ".join(sorted(i["kind"] for i in grid["instances"])))' "$desk"
}

# --- A first launch, quit at once
launch
check "a first launch writes no grid.json" no "$([[ -e "$desk/grid.json" ]] && echo yes || echo no)"
check "nothing on the desktop" 0 "$(mapped_count)"
quit

# --- The README's starter step, then a launch
cp "$sample" "$desk/"
launch
check "the starter copy gives four panels" 4 "$(eventually 4 mapped_count)"
check "grid.json keeps the four" "battery calendar clock weather" "$(kinds "$desk/grid.json")"
quit
check "they are still there after a quit" "battery calendar clock weather" "$(kinds "$desk/grid.json")"

# --- A hand edit while stopped: one widget left
python3 -c '
import json, sys
doc = json.load(open(sys.argv[1]))
doc["instances"] = [i for i in doc["instances"] if i["kind"] == "clock"]
json.dump(doc, open(sys.argv[1], "w"))' "$desk/grid.json"
launch
check "the hand edit gives one panel" 1 "$(eventually 1 mapped_count)"
check "grid.json keeps the one" "clock" "$(kinds "$desk/grid.json")"
# The profile list a relaunch waits for is the first launch's: the backup is waited for itself.
check "the four it replaced are kept as a backup" "battery calendar clock weather" "$(eventually "battery calendar clock weather" kept_kinds)"
quit

if [[ $failures -ne 0 ]]; then cat "$work/app.log"; fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
