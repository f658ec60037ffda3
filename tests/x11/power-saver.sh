#!/usr/bin/env bash
# The automatic Energy Saver on a desktop under X: a digital clock with
# seconds steps every second on battery at 50 %; at 20 % power is short
# ("power constrained: true") and the clock steps every 2 s; at 21 % back to
# 1 s; the power-saver profile while plugged in is short too; with the
# automatic saver off the clock keeps its pace. UPower and
# power-profiles-daemon are python-dbusmock's stand-ins on a private bus
# given as the system bus. Every process started here is stopped by its pid.
# Usage: power-saver.sh QUORVANE
set -euo pipefail
app="$1"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

session_bus
desktop_only_home
dbus-daemon --session --address="unix:dir=$work" --nofork --print-address=3 3>"$work/system.address" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 600); do [[ -s "$work/system.address" ]] && break; sleep 0.05; done
export DBUS_SYSTEM_BUS_ADDRESS="$(head -n1 "$work/system.address")"

# Debian's own interpreter, where python3-dbusmock is installed.
/usr/bin/python3 -m dbusmock --system --template upower -p '{"OnBattery": true}' >"$work/upower.log" 2>&1 &
pids+=($!)
/usr/bin/python3 -m dbusmock --system --template power_profiles_daemon >"$work/ppd.log" 2>&1 &
pids+=($!)
has_name() { gdbus call --system --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true; }
for _ in $(seq 200); do has_name org.freedesktop.UPower && has_name net.hadess.PowerProfiles && break; sleep 0.05; done
upower() { gdbus call --system --dest org.freedesktop.UPower "$@" >/dev/null; }
# Type battery, state discharging, the percentage, present.
display() {
    upower --object-path /org/freedesktop/UPower --method org.freedesktop.DBus.Mock.SetupDisplayDevice \
        2 2 "$1" 40.0 80.0 10.0 3600 0 true battery 1
}
on_battery() {
    upower --object-path /org/freedesktop/UPower --method org.freedesktop.DBus.Properties.Set \
        org.freedesktop.UPower OnBattery "<$1>"
}
profile() {
    gdbus call --system --dest net.hadess.PowerProfiles --object-path /net/hadess/PowerProfiles \
        --method org.freedesktop.DBus.Properties.Set net.hadess.PowerProfiles ActiveProfile "<'$1'>" >/dev/null
}
display 50.0

desk="$work/desk"
mkdir -p "$desk"
printf '{"instances":[{"id":"%s","kind":"clock","size":"small","order":0,"page":0,"col":0,"row":0,"settings":{"style":"digital","seconds":"show"}}],"pageCount":1}' \
    "$(cat /proc/sys/kernel/random/uuid | tr a-z A-Z)" >"$desk/grid.json"
start_app() {
    QT_LOGGING_RULES="quorvane.tick.debug=true" QVX_APP_SUPPORT_DIR="$desk" "$app" >"$desk/app.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    for _ in $(seq 200); do grep -q "interval=" "$desk/app.log" && break; sleep 0.05; done
}
interval() { grep -o "interval=[0-9.]*" "$desk/app.log" | tail -n1 | cut -d= -f2 | cut -d. -f1; }
constrained() { grep -c "power constrained: $1" "$desk/app.log" || true; }
wait_for() { for _ in $(seq 100); do [[ "$("${@:2}")" == "$1" ]] && return; sleep 0.05; done; }

start_app
check "on battery at 50 % the clock steps every second" 1 "$(interval)"
display 20.0
wait_for 1 constrained true
check "at 20 % power is short" 1 "$(constrained true)"
wait_for 2 interval
check "and the clock steps every 2 s" 2 "$(interval)"
display 19.0
display 18.0
sleep 0.5
check "19 and 18 % call the listener no more" 1 "$(constrained true)"
display 21.0
wait_for 1 constrained false
check "at 21 % power is fine again" 1 "$(constrained false)"
wait_for 1 interval
check "and the clock steps every second" 1 "$(interval)"

# Plugged in, the power-saver profile alone makes power short.
on_battery false
profile power-saver
wait_for 2 constrained true
check "the power-saver profile while plugged in" 2 "$(constrained true)"
wait_for 2 interval
check "steps the clock every 2 s" 2 "$(interval)"
profile balanced
wait_for 2 constrained false

# With the automatic saver off, short power changes no pace.
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1])); d["quorvane.autoSaver"] = False; json.dump(d, open(sys.argv[1], "w"))
PY
start_app
profile power-saver
wait_for 1 constrained true
check "without the automatic saver power is still watched" 1 "$(constrained true)"
sleep 0.5
check "but the clock keeps stepping every second" 1 "$(interval)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
