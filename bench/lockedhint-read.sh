#!/usr/bin/env bash
# One LockedHint read against the stand-in logind on a private bus, as the
# lock-screen controller does it: the mean of 500 reads in microseconds.
# Usage: lockedhint-read.sh [SLEEP_BUS_HELPER]
set -euo pipefail
helper="${1:-build/tests/desktop/sleep_bus_helper}"
source "$(dirname "$0")/../tests/x11/private-bus.sh"
private_bus system
export DBUS_SYSTEM_BUS_ADDRESS="$(head -n1 "$work/system.address")"
stand_in_logind "$helper"
echo "locked true" >&4
sleep 0.2
for run in 1 2 3; do
    echo "lockedhint-read run=$run answer_and_microseconds=$("$helper" read 500 | paste -sd' ' | tr ' ' '/')"
done
