#!/usr/bin/env bash
# A Battery tile live on the desktop under X, reading python-dbusmock's
# stand-ins on a private bus given as the system bus: UPower at 64 % on
# battery with 5700 s to empty shows "64", "On battery" and "1:35 left" in
# its ring; power-profiles-daemon switched to "power-saver" turns the ring
# yellow; in the devices style a connected keyboard at 55 % (BlueZ with
# Battery1) becomes a ring beside "This computer". Every process started
# here is stopped by its pid.
# Usage: battery-live.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
# The line each reading logs once per change, which this test waits for.
export QT_LOGGING_RULES="quorvane.widgets.battery.info=true"

session_bus
dbus-daemon --session --address="unix:dir=$work" --nofork --print-address=3 3>"$work/system.address" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 600); do [[ -s "$work/system.address" ]] && break; sleep 0.05; done
export DBUS_SYSTEM_BUS_ADDRESS="$(head -n1 "$work/system.address")"

# Debian's own interpreter, where python3-dbusmock is installed.
/usr/bin/python3 -m dbusmock --system --template upower -p '{"OnBattery": true}' >"$work/upower.log" 2>&1 &
pids+=($!)
/usr/bin/python3 -m dbusmock --system --template power_profiles_daemon >"$work/ppd.log" 2>&1 &
pids+=($!)
/usr/bin/python3 -m dbusmock --system --template bluez5 >"$work/bluez.log" 2>&1 &
pids+=($!)
has_name() { gdbus call --system --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true; }
for _ in $(seq 200); do
    has_name org.freedesktop.UPower && has_name net.hadess.PowerProfiles && has_name org.bluez && break
    sleep 0.05
done
# Type battery, state discharging, 64 %, 5700 s to empty, present.
gdbus call --system --dest org.freedesktop.UPower --object-path /org/freedesktop/UPower \
    --method org.freedesktop.DBus.Mock.SetupDisplayDevice 2 2 64.0 40.0 80.0 10.0 5700 0 true battery 1 >/dev/null
# An adapter and a connected keyboard that reports 55 %.
bluez() { gdbus call --system --dest org.bluez "$@" >/dev/null; }
bluez --object-path / --method org.bluez.Mock.AddAdapter hci0 desk-computer
bluez --object-path / --method org.bluez.Mock.AddDevice hci0 11:22:33:44:55:66 Keyboard
dev=/org/bluez/hci0/dev_11_22_33_44_55_66
bluez --object-path "$dev" --method org.freedesktop.DBus.Properties.Set org.bluez.Device1 Connected '<true>'
bluez --object-path "$dev" --method org.freedesktop.DBus.Properties.Set org.bluez.Device1 Icon "<'input-keyboard'>"
bluez --object-path "$dev" --method org.freedesktop.DBus.Mock.AddProperties org.bluez.Battery1 "{'Percentage': <byte 55>}"

shows() { grep "Battery tile shows" "$desk/app.log" 2>/dev/null | tail -n1 | sed 's/.*Battery tile shows //'; }
wait_shows() { for _ in $(seq 200); do [[ "$(shows)" == *"$1"* ]] && return; sleep 0.05; done; }

place_one_tile "$starter" battery wide '{"style": "ring"}'
start_on_desk
check "the battery tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
wait_shows "64 | On battery | 1:35 left"
check "the ring reads UPower" "64 | On battery | 1:35 left | #3dcf6e | " "$(shows)"
# A live capture, whose clock stands still, reads UPower's answer as the tile on the desktop does.
capture="$(QT_QPA_PLATFORM=offscreen QVX_APP_SUPPORT_DIR="$work/capture" "$app" --snapshot-widget "$work/live.png" \
    battery wide --live --set style=ring 2>&1 || true)"
check "the live capture succeeds" "widget live ok=true kind=battery" "$(grep '^widget' <<<"$capture" | tail -n1)"
check "the live capture shows UPower's reading" "64 | On battery | 1:35 left" \
    "$(grep 'Battery tile shows' <<<"$capture" | tail -n1 | sed 's/.*Battery tile shows //' | cut -d'|' -f1-3 | sed 's/ *$//')"
gdbus call --system --dest net.hadess.PowerProfiles --object-path /net/hadess/PowerProfiles \
    --method org.freedesktop.DBus.Properties.Set net.hadess.PowerProfiles ActiveProfile "<'power-saver'>" >/dev/null
wait_shows "#f5c933"
check "the power-saver profile turns the ring yellow" "64 | On battery | 1:35 left | #f5c933 | " "$(shows)"
kill "${pids[-1]}" 2>/dev/null || true
wait "${pids[-1]}" 2>/dev/null || true
unset 'pids[-1]'

place_one_tile "$starter" battery wide '{"style": "devices"}'
start_on_desk
wait_shows "Keyboard 55"
check "a connected keyboard at 55 % is a ring beside this computer" \
    "64 | On battery | 1:35 left | #f5c933 | This computer 64, Keyboard 55" "$(shows)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
