#!/usr/bin/env bash
# A wideTall Bluetooth Devices tile placed from grid.json under a real X
# server, BlueZ being python3-dbusmock's template on a private system bus
# (hci0; "Quill Keyboard" connected at 55 %, "Cedar Speaker" paired): a click
# on the speaker's Connect calls Device1.Connect once and the row turns to
# Disconnect on BlueZ's signal; a Connect the device refuses reads "Not
# reachable" until it is 6 s old, then the tile is drawn again with Connect;
# Turn On powers the adapter; the adapter removed leaves the two devices once
# connected listed from memory, neither connected. Every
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
source "$(dirname "$0")/shots.sh"
bluez_start
bluez_desk
place_one_tile "$starter" btdevices wideTall '{"soundOutput": "off"}'

start_on_desk
check "the devices tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
tile="${w}x${h}+${x}+${y}"
# Plates kept as pixels may round an edge apart from their first drawing: a
# few hundred pixels are the same picture, a changed label is many more. Each
# waits for the tile to match (or leave) the listed picture, 10 s at most.
same() { at_most "$(until_matches "$1" "$tile" listed 299)" 299; }
apart() { more_than "$(until_differs "$1" "$tile" listed 600)" 600; }
wait_for() { for _ in $(seq "$2"); do eval "$1" && return 0; sleep 0.1; done; return 1; }
connected() { gdbus call --system --dest org.bluez --object-path "$(bz_device "$speaker")" \
    --method org.freedesktop.DBus.Properties.Get org.bluez.Device1 Connected | grep -c true || true; }

# The speaker's button: the second of two rows, at the trailing side.
button_x=$((x + w - 65))
button_y=$((y + h * 68 / 100))
xdotool mousemove 0 0
# The list is drawn once BlueZ answered (both rows); then no easing is left.
settled listed "$tile"
xdotool mousemove "$button_x" "$button_y" click 1
wait_for '[[ "$(bz_calls Connect)" -ge 1 ]]' 50 || true
check "a click on Connect calls Device1.Connect once" 1 "$(bz_calls Connect)"
xdotool mousemove 0 0
check "the speaker's row turns to Disconnect" yes "$(apart connected)"

# Disconnected again; the next Connect is refused.
bz_mock DisconnectDevice hci0 "$speaker"
bz --object-path "$(bz_device "$speaker")" --method org.freedesktop.DBus.Mock.AddMethod org.bluez.Device1 Connect '' '' \
    "raise dbus.exceptions.DBusException('Page Timeout', name='org.bluez.Error.Failed')"
check "disconnected, the row offers Connect again" yes "$(same again)"
xdotool mousemove "$button_x" "$button_y" click 1
check "the refusal reaches the program" 1 "$(log_count 'connect failed for a device' "$desk/app.log" 1)"
xdotool mousemove 0 0
check "a refused Connect reads Not reachable" yes "$(apart refused)"
check "6 s later the tile is drawn again with Connect" yes "$(same recovered)"

# Bluetooth off: the strip with Turn On, which powers the adapter.
bz_powered false
check "with Bluetooth off the strip shows" yes "$(apart off)"
xdotool mousemove "$((x + w - 61))" "$((y + 42))" click 1
powered() { gdbus call --system --dest org.bluez --object-path /org/bluez/hci0 \
    --method org.freedesktop.DBus.Properties.Get org.bluez.Adapter1 Powered | grep -c true || true; }
wait_for '[[ "$(powered)" == 1 ]]' 50 || true
check "Turn On sets Powered" 1 "$(powered)"
xdotool mousemove 0 0

# The adapter gone: the devices once connected stay listed, not connected.
bz_mock RemoveAdapterWithDevices hci0
xdotool mousemove 0 0
sleep 1
settled gone "$tile"
check "removing the adapter changes the list" yes "$(more_than "$(differ gone listed)" 600)"
check "and it is no empty state or strip" yes "$(more_than "$(differ gone off)" 600)"
# A remembered row's button asks an absent BlueZ: nothing breaks.
xdotool mousemove "$button_x" "$button_y" click 1
sleep 0.3
check "the program is still running" yes "$(kill -0 "${pids[-1]}" 2>/dev/null && echo yes || echo no)"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work"/*-part.png "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
