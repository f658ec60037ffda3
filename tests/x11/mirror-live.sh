#!/usr/bin/env bash
# A large round Mirror and a wide card Mirror under a real X server on a
# machine without a camera: each tile asks for the camera once when it is
# shown, logs "mirror: no usable camera" and draws "No camera found."; hidden
# and shown again (the program's own "hide widgets"), each asks again. The
# camera report prints its three lines and, traced, never starts a stream.
# Every process started here is stopped by its pid.
# Usage: mirror-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
command -v strace >/dev/null || { echo "strace is not installed"; exit 1; }

place_one_tile "$starter" mirror large '{}'
python3 - "$desk/grid.json" <<'PY'
import copy, json, sys, uuid
grid = json.load(open(sys.argv[1]))
card = copy.deepcopy(grid["instances"][0])
card.update(size="wide", settings={"shape": "card"}, id=str(uuid.uuid4()).upper())
card["col"] = grid["instances"][0].get("col", 0) + 3
grid["instances"].append(card)
json.dump(grid, open(sys.argv[1], "w"))
PY
session_bus
start_on_desk
count=0
for _ in $(seq 50); do
    count="$(app_windows | wc -l)"
    [[ "$count" -ge 2 ]] && break
    sleep 0.1
done
check "both mirror tiles are shown" yes "$([[ "$count" -ge 2 ]] && echo yes || echo no)"
logged() { grep -c "mirror: no usable camera" "$desk/app.log" || true; }
wait_for() { for _ in $(seq "$2"); do eval "$1" && return 0; sleep 0.05; done; return 1; }
wait_for '[[ "$(logged)" -ge 2 ]]' 200 || true
sleep 0.5
check "each tile looked for a camera once" 2 "$(logged)"
import -window root "$work/none.png"

# Hidden and shown again: each looks again.
name="$(gdbus call --session --dest org.freedesktop.DBus --object-path / --method org.freedesktop.DBus.ListNames |
    grep -o "io\.quorvane\.Quorvane[A-Za-z0-9_.]*" | grep -v Settings | head -n1)"
visibility() {
    timeout 15 gdbus call --session --dest "$name" --object-path /io/quorvane/Quorvane \
        --method io.quorvane.Quorvane.Actions.SetWidgetsVisibility "$1" >/dev/null 2>&1 || true
}
visibility hide
# Hidden once the tiles' windows are unmapped.
for _ in $(seq 100); do [[ "$(app_windows | wc -l)" -lt 2 ]] && break; sleep 0.05; done
visibility show
wait_for '[[ "$(logged)" -ge 4 ]]' 200 || true
check "shown again, each tile looks for a camera again" 4 "$(logged)"

# The report: three lines, exit 0, no stream started.
out="$(QT_QPA_PLATFORM=offscreen strace -f -qq -e trace=ioctl -o "$work/trace" "$app" --camera 2>/dev/null)"
status=$?
check "the camera report exits 0" 0 "$status"
check "it has three lines" 3 "$(wc -l <<<"$out")"
check "its access line" yes "$(grep -q '^access:  ' <<<"$out" && echo yes || echo no)"
check "its cameras line" "cameras: none" "$(sed -n 2p <<<"$out")"
check "its device line" "device:  none" "$(sed -n 3p <<<"$out")"
check "no stream was started" 0 "$(grep -c 'VIDIOC_STREAMON' "$work/trace" || true)"
if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work/none.png" "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
