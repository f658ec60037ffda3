#!/usr/bin/env bash
# A wideTall Bluetooth Devices tile placed from grid.json under a real X
# server, BlueZ being python3-dbusmock's template on a private system bus
# (hci0; "Quill Keyboard" connected at 55 %, "Cedar Speaker" paired): a click
# on the speaker's Connect calls Device1.Connect once and the row turns to
# Disconnect on BlueZ's signal; a Connect the device refuses reads "Not
# reachable" until it is 6 s old, then the tile is drawn again with Connect;
# Turn On powers the adapter; the adapter removed empties the list. Every
# process started here is stopped by its pid.
# Usage: btdevices-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/bluez-mock.sh"
bluez_start
bluez_desk
place_one_tile "$starter" btdevices wideTall '{"soundOutput": "off"}'

start_on_desk
check "the devices tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
shot() { import -window root "$work/$1.png"; convert "$work/$1.png" -crop "${w}x${h}+${x}+${y}" +repage "$work/$1-part.png"; }
differ() { compare -metric AE "$work/$1-part.png" "$work/$2-part.png" null: 2>&1 || true; }
# Plates kept as pixels may round an edge apart from their first drawing: a
# few hundred pixels are the same picture, a changed label is many more.
same() { local d; d="$(differ "$1" "$2")"; [[ "$d" =~ ^[0-9]+$ && "$d" -lt 300 ]] && echo yes || echo "no ($d)"; }
apart() { local d; d="$(differ "$1" "$2")"; [[ "$d" =~ ^[0-9]+$ && "$d" -gt 600 ]] && echo yes || echo "no ($d)"; }
wait_for() { for _ in $(seq "$2"); do eval "$1" && return 0; sleep 0.1; done; return 1; }
connected() { gdbus call --system --dest org.bluez --object-path "$(bz_device "$speaker")" \
    --method org.freedesktop.DBus.Properties.Get org.bluez.Device1 Connected | grep -c true || true; }

# The speaker's button: the second of two rows, at the trailing side.
button_x=$((x + w - 65))
button_y=$((y + h * 68 / 100))
xdotool mousemove 0 0
sleep 1
shot listed
xdotool mousemove "$button_x" "$button_y" click 1
wait_for '[[ "$(bz_calls Connect)" -ge 1 ]]' 50 || true
check "a click on Connect calls Device1.Connect once" 1 "$(bz_calls Connect)"
sleep 0.8
xdotool mousemove 0 0
sleep 0.4
shot connected
check "the speaker's row turns to Disconnect" yes "$(apart listed connected)"

# Disconnected again; the next Connect is refused.
bz_mock DisconnectDevice hci0 "$speaker"
bz --object-path "$(bz_device "$speaker")" --method org.freedesktop.DBus.Mock.AddMethod org.bluez.Device1 Connect '' '' \
    "raise dbus.exceptions.DBusException('Page Timeout', name='org.bluez.Error.Failed')"
sleep 1
shot again
check "disconnected, the row offers Connect again" yes "$(same listed again)"
xdotool mousemove "$button_x" "$button_y" click 1
sleep 1
xdotool mousemove 0 0
sleep 0.5
shot refused
check "a refused Connect reads Not reachable" yes "$(apart listed refused)"
# The refusal arrives a moment after the click (later on a busy machine): poll
# past the 6 s for the redrawn row, within a bound.
sleep 5
for _ in $(seq 20); do
    shot recovered
    [[ "$(same listed recovered)" == yes ]] && break
    sleep 0.2
done
check "6 s later the tile is drawn again with Connect" yes "$(same listed recovered)"

# Bluetooth off: the strip with Turn On, which powers the adapter.
bz_powered false
sleep 1
shot off
check "with Bluetooth off the strip shows" yes "$(apart listed off)"
xdotool mousemove "$((x + w - 61))" "$((y + 42))" click 1
powered() { gdbus call --system --dest org.bluez --object-path /org/bluez/hci0 \
    --method org.freedesktop.DBus.Properties.Get org.bluez.Adapter1 Powered | grep -c true || true; }
wait_for '[[ "$(powered)" == 1 ]]' 50 || true
check "Turn On sets Powered" 1 "$(powered)"
xdotool mousemove 0 0

# The adapter gone: no devices.
bz_mock RemoveAdapterWithDevices hci0
sleep 1
shot gone
check "removing the adapter empties the list" yes "$(apart listed gone)"
# The empty state: no row's button is left to click.
xdotool mousemove "$button_x" "$button_y" click 1
sleep 0.3
check "the program is still running" yes "$(kill -0 "${pids[-1]}" 2>/dev/null && echo yes || echo no)"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work"/*-part.png "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
