#!/usr/bin/env bash
# A large Temperature tile and a large Fans tile under a real X server, the
# machine's sensors a small fixture tree named by QVX_SYSFS_ROOT: the chip's
# figure changes on screen within about 4 s of its file being rewritten, and
# the two tiles together read the files at most once per 3 s. Every process
# started here is stopped by its pid.
# Usage: sensors-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"
place_one_tile "$starter" sensors large '{"unit": "celsius"}'
python3 - "$desk/grid.json" <<'PY'
import copy, json, sys, uuid
grid = json.load(open(sys.argv[1]))
fans = copy.deepcopy(grid["instances"][0])
fans.update(kind="fans", settings={}, id=str(uuid.uuid4()).upper())
fans["col"] = grid["instances"][0].get("col", 0) + 3
grid["instances"].append(fans)
json.dump(grid, open(sys.argv[1], "w"))
PY

sys="$work/sys"
mkdir -p "$sys/class/hwmon/hwmon0"
echo k10temp >"$sys/class/hwmon/hwmon0/name"
echo 45000 >"$sys/class/hwmon/hwmon0/temp1_input"
# At rest, so the only change on screen is the temperature.
echo 0 >"$sys/class/hwmon/hwmon0/fan1_input"
echo 4000 >"$sys/class/hwmon/hwmon0/fan1_max"
export QVX_SYSFS_ROOT="$sys"
export QT_LOGGING_RULES="qv.sensors.debug=true"

start_on_desk
check "the tiles' window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
reads() { grep -c "sensors: read" "$desk/app.log" || true; }
for _ in $(seq 40); do [[ "$(reads)" -ge 1 ]] && break; sleep 0.2; done
check "the sensors are read" yes "$([[ "$(reads)" -ge 1 ]] && echo yes || echo no)"
settled before 1440x900+0+0
echo 71000 >"$sys/class/hwmon/hwmon0/temp1_input"
changed=no
for _ in $(seq 20); do
    sleep 0.25
    import -window root "$work/after.png"
    ae="$(pixels "$work/before.png" "$work/after.png")"
    if [[ "$ae" =~ ^[0-9]+$ && "$ae" -gt 30 ]]; then changed=yes; break; fi
done
check "the new temperature shows within about 4 s" yes "$changed"
first="$(reads)"
sleep 6.5
count=$(( $(reads) - first ))
check "both tiles share at most one read per 3 s" yes "$([[ $count -ge 1 && $count -le 3 ]] && echo yes || echo no)"
if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work/before.png" "$work/after.png" "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
