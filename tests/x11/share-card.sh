#!/usr/bin/env bash
# "Share your Desktop" at the foot of the Settings & Design Desktop page, in a
# real window with a private home: "Save Board…" proposes "Quorvane
# Board.qvnboard" in the home folder and Return writes it (two items), the
# status and "Show it off" follow; "Share Picture…" writes the picture into
# the private runtime folder at twice the board's size and drops its menu;
# "Open a Board…" opens the open panel; an empty desktop says so. A private X
# server with openbox and a private session bus; every process started here is
# stopped by its pid.
# Usage: share-card.sh QUORVANE
set -euo pipefail
app="$1"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

session_bus
settings_home
settings_page desktop
unset QVX_CONFIG_ONLY
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
desk="$work/desk"
mkdir -p "$desk"
log="$desk/app.log"

start() {
    : >"$log"
    QVX_APP_SUPPORT_DIR="$desk" QVX_CONFIG_SECTION=general "$app" >>"$log" 2>&1 &
    last_pid=$!
    pids+=("$last_pid")
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
place() { grep -o "general control $1 at [0-9]* [0-9]*" "$log" | tail -n1 | awk '{print $5, $6}'; }
status() { grep -o "share status .*" "$log" | tail -n1 | sed 's/^share status //'; }
logged() { grep -c "$1" "$log" || true; }
windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
grid() { # kinds...
    python3 - "$desk/grid.json" "$@" <<'PY'
import json, sys, uuid
instances = [{"id": str(uuid.uuid4()).upper(), "kind": k, "size": "small" if k == "clock" else "wide", "order": i,
              "page": 0, "col": -1, "row": -1, "posX": 200 + 250 * i, "posY": 600} for i, k in enumerate(sys.argv[2:])]
json.dump({"instances": instances, "pageCount": 1}, open(sys.argv[1], "w"))
PY
}
# Scrolls the page to its foot, then waits for the card's buttons to be named on screen.
reach_card() {
    for _ in $(seq 150); do [[ -n "$(place shareSaveBoard)" ]] && break; sleep 0.1; done
    xdotool mousemove 1000 500
    for _ in $(seq 40); do xdotool click 5; done
    for _ in $(seq 50); do
        read -r _x y <<<"$(place shareSaveBoard)"
        [[ -n "$y" && $y -lt 880 ]] && break
        sleep 0.1
    done
}
press() { local x y; read -r x y <<<"$(place "$1")"; xdotool mousemove "$x" "$y" click 1; }

# 1. Clock and weather on the desktop.
grid clock weather
start
reach_card
press shareSaveBoard
for _ in $(seq 600); do [[ -n "$(windows 'Saves the widgets')" ]] && break; sleep 0.1; done
check "Save Board… opens the save panel" yes "$([[ -n "$(windows 'Saves the widgets')" ]] && echo yes || echo no)"
# Return goes to the panel once it has the keyboard.
wait_active "$(windows 'Saves the widgets')"
xdotool key Return
board="$HOME/Quorvane Board.qvnboard"
for _ in $(seq 50); do [[ -f "$board" ]] && break; sleep 0.1; done
check "Return writes the proposed file in the home folder" yes "$([[ -f "$board" ]] && echo yes || echo no)"
check "the board holds two items" 2 \
    "$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["items"]))' "$board" 2>/dev/null || echo none)"
check "the status says the board was saved" \
    "Board saved. Send the file to a friend; they open it with a double click." \
    "$(eventually "Board saved. Send the file to a friend; they open it with a double click." status)"
check "the invitation shows" 1 "$(eventually 1 logged 'share invitation shown')"

picture="$XDG_RUNTIME_DIR/quorvane/Quorvane Desktop.png"
# The status and the invitation grew the page: to its foot again.
seen="$(logged 'general control sharePicture')"
xdotool mousemove 1000 500
for _ in $(seq 40); do xdotool click 5; done
for _ in $(seq 50); do [[ "$(logged 'general control sharePicture')" -gt "$seen" ]] && break; sleep 0.1; done
press sharePicture
check "Share Picture… drops its menu" 1 "$(eventually 1 logged 'share menu shown')"
check "the picture is in the private runtime folder" yes "$([[ -f "$picture" ]] && echo yes || echo no)"
check "the folder is the user's alone" 700 "$(stat -c %a "$XDG_RUNTIME_DIR/quorvane")"
# Two tiles 250 points apart with the 90-point margin: at least 520 × 360, at scale 2.
size="$(identify -format '%w %h' "$picture" 2>/dev/null || echo none)"
read -r pw ph <<<"$size"
check "the picture is drawn at twice the board's size" yes \
    "$([[ $((pw % 2)) -eq 0 && $((ph % 2)) -eq 0 && $pw -ge 1040 && $ph -ge 720 ]] && echo yes || echo "no: $size")"
xdotool key Escape
sleep 0.3

press shareOpenBoard
for _ in $(seq 600); do [[ -n "$(windows 'Choose a board')" ]] && break; sleep 0.1; done
check "Open a Board… opens the open panel" yes "$([[ -n "$(windows 'Choose a board')" ]] && echo yes || echo no)"
xdotool key Escape
stop "$last_pid"

# 2. An empty desktop has nothing to share.
grid
start
reach_card
press sharePicture
check "an empty desktop says so" "There is nothing on the desktop to share yet." \
    "$(eventually "There is nothing on the desktop to share yet." status)"
stop "$last_pid"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
