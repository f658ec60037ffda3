#!/usr/bin/env bash
# One LockedHint read against the stand-in logind on a private bus, as the
# lock-screen controller does it: the mean of 500 reads in microseconds.
# Usage: lockedhint-read.sh [SLEEP_BUS_HELPER]
set -euo pipefail
helper="${1:-build/tests/desktop/sleep_bus_helper}"
work="$(mktemp -d)"
pids=()
cleanup() {
    exec 4>&- || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
dbus-daemon --session --nofork --print-address=3 3>"$work/address" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/address" ]] && break; sleep 0.05; done
export DBUS_SYSTEM_BUS_ADDRESS="$(head -n1 "$work/address")"
mkfifo "$work/commands"
"$helper" own <"$work/commands" >"$work/owner.log" 2>/dev/null &
pids+=($!)
exec 4>"$work/commands"
for _ in $(seq 100); do grep -q owned "$work/owner.log" 2>/dev/null && break; sleep 0.05; done
echo "locked true" >&4
sleep 0.2
for run in 1 2 3; do
    echo "lockedhint-read run=$run answer_and_microseconds=$("$helper" read 500 | paste -sd' ' | tr ' ' '/')"
done
