#!/usr/bin/env bash
# Wake notices come from logind's PrepareForSleep, and only from the owner of
# org.freedesktop.login1: a private bus stands in for the system bus. Every
# process started here is stopped by its pid.
# Usage: sleep-wake.sh SLEEP_BUS_HELPER
set -euo pipefail
helper="$1"
source "$(dirname "$0")/private-bus.sh"
private_bus system
export DBUS_SYSTEM_BUS_ADDRESS="$(head -n1 "$work/system.address")"

stand_in_logind "$helper"

"$helper" watch >"$work/watch.log" &
pids+=($!)
for _ in $(seq 100); do grep -q watching "$work/watch.log" 2>/dev/null && break; sleep 0.05; done

failures=0
expect() { # name, expected lines after "watching"
    local got=""
    for _ in $(seq 50); do
        got="$(tail -n +2 "$work/watch.log" | paste -sd' ')"
        [[ "$got" == "$2" ]] && break
        sleep 0.1
    done
    if [[ "$got" == "$2" ]]; then echo "ok   $1"; else echo "FAIL $1: expected [$2], got [$got]"; failures=$((failures + 1)); fi
}

"$helper" spoof
sleep 0.3
expect "a signal from another client is ignored" ""
echo true >&4
expect "sleep from the owner" "sleep"
echo false >&4
expect "wake from the owner" "sleep wake"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
