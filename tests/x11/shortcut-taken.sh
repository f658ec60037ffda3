#!/usr/bin/env bash
# The show/hide shortcut against another X client's grab: with Ctrl+Alt+K
# stored while that client holds it, the X server refuses Quorvane's grab and
# the recorder on the Desktop page says the shortcut is taken. Once the other
# client lets go, recording Ctrl+Alt+K again registers it, the note goes, and
# the key hides and shows the widgets from anywhere. (While another client
# holds a combination its presses reach that client, never the recorder.)
# A private X server with openbox and a private session bus; every process
# started here is stopped by its pid.
# Usage: shortcut-taken.sh QUORVANE GRAB_KEY
set -euo pipefail
app="$1"
grabber="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

session_bus
settings_home
settings_page desktop
unset QVX_CONFIG_ONLY
prefs="$XDG_CONFIG_HOME/quorvane/defaults.json"
desk="$work/desk"
mkdir -p "$desk"
log="$desk/app.log"
# Ctrl+Alt+K chosen before, stored as the settings store keeps data.
python3 - "$prefs" <<'PY'
import base64, json, sys
prefs = json.load(open(sys.argv[1]))
combo = json.dumps({"keyCode": 107, "modifiers": 786432, "display": "Ctrl+Alt+K"}).encode()
prefs["quorvane.hotkey.toggleWidgets"] = {"$data": base64.b64encode(combo).decode()}
json.dump(prefs, open(sys.argv[1], "w"))
PY
# One tile on the desktop, for the key to show and hide.
printf '{"instances":[{"id":"%s","kind":"clock","size":"small","order":0,"page":0,"col":0,"row":0}],"pageCount":1}' \
    "$(cat /proc/sys/kernel/random/uuid)" >"$desk/grid.json"

"$grabber" >"$work/grab.out" 2>&1 &
grab_pid=$!
pids+=("$grab_pid")
grabbed() { grep -c '^grabbed$' "$work/grab.out" || true; }
check "the other client holds Ctrl+Alt+K" 1 "$(eventually 1 grabbed)"

QVX_APP_SUPPORT_DIR="$desk" QVX_CONFIG_SECTION=general "$app" >"$log" 2>&1 &
pids+=($!)
place() { grep -o "general control $1 at [0-9]* [0-9]*" "$log" | tail -n1 | awk '{print $5, $6}'; }
for _ in $(seq 150); do [[ -n "$(place recordShortcut)" ]] && break; sleep 0.1; done
says() { grep -c "shortcut recorder says $1" "$log" || true; }
refused() { grep -c 'The key combination is taken by another program.' "$log" || true; }
combo() { # the stored combination's display text
    python3 -c '
import base64, json, sys
v = json.load(open(sys.argv[1])).get("quorvane.hotkey.toggleWidgets")
print(json.loads(base64.b64decode(v["$data"]))["display"] if isinstance(v, dict) else "")' "$prefs" 2>/dev/null
}
record() { # keys
    read -r x y <<<"$(place recordShortcut)"
    xdotool mousemove "$x" "$y" click 1
    sleep 0.5
    xdotool key "$1"
}

check "the recorder is shown" yes "$([[ -n "$(place recordShortcut)" ]] && echo yes || echo no)"
check "the X server refused the grab" 1 "$(eventually 1 refused)"
check "the recorder says it is taken" 1 "$(eventually 1 says 'Another app already uses this shortcut.')"
check "the choice is kept" Ctrl+Alt+K "$(combo)"

# The other client lets go: recording the same keys again registers them,
# and they hide the widgets from anywhere.
kill "$grab_pid"
wait "$grab_pid" 2>/dev/null || true
record ctrl+alt+k
# The note goes once the keys are taken; only then is "no second refusal" worth reading.
cleared() { grep -c 'shortcut recorder clears its note' "$log" || true; }
check "the note goes" 1 "$(eventually 1 cleared)"
check "no second refusal" 1 "$(refused)"
clock() { # the mapped windows of the tile's size
    for w in $(app_windows); do
        xwininfo -id "$w" | awk '/-geometry/ {print $2}'
    done | grep -c '^140x140' || true
}
check "the tile is shown" 1 "$(eventually 1 clock)"
xdotool key ctrl+alt+k
check "the key now hides the widgets" 0 "$(eventually 0 clock)"
xdotool key ctrl+alt+k
check "and shows them again" 1 "$(eventually 1 clock)"

[[ $failures -eq 0 ]] || tail -n 40 "$log"
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
