#!/usr/bin/env bash
# Live captures of the Bluetooth Devices tile over python3-dbusmock's BlueZ on
# a private system bus (hci0; "Quill Keyboard" connected at 55 %, "Cedar
# Speaker" paired): the large tile lists both; hiding disconnected devices
# leaves the keyboard alone; the battery order keeps the unknown level last;
# with the adapter powered off the wide tile shows the strip; with no adapter
# the empty state, and the program ends well. Pictures are told apart by their
# pixels. Every process started here is stopped by its pid.
# Usage: btdevices-captures.sh QUORVANE [PICTURE_DIR]
set -euo pipefail
app="$1"
keep="${2:-}"

source "$(dirname "$0")/private-bus.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/shots.sh"
source "$(dirname "$0")/bluez-mock.sh"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_CONFIG_HOME/quorvane"
export QT_QPA_PLATFORM=offscreen
bluez_start
bluez_desk

capture() { # name, size, settings...
    "$app" --snapshot-widget "$work/$1.png" btdevices "$2" --live "${@:3}" 2>&1 | grep "^widget" | tail -n1
}
apart() { more_than "$(whole "$1" "$2")" 200; }

check "the large capture is written" "widget live ok=true kind=btdevices" "$(capture large large)"
capture hidden large --set showDisconnected=off >/dev/null
check "hiding disconnected devices changes the list" yes "$(apart large hidden)"
capture battery large --set sort=battery >/dev/null
check "the battery order keeps the speaker's unknown level last" 0 "$(whole large battery)"
capture on wide >/dev/null
bz_powered false
check "the wide capture with Bluetooth off is written" "widget live ok=true kind=btdevices" "$(capture off wide)"
check "with Bluetooth off the strip shows" yes "$(apart on off)"
bz_mock RemoveAdapterWithDevices hci0
check "without an adapter the capture is written" "widget live ok=true kind=btdevices" "$(capture none wide)"
check "and shows the empty state" yes "$(apart off none)"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work"/*.png "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
