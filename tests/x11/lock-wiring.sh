#!/usr/bin/env bash
# The lock-screen controller on the logind lock source: a private bus stands
# in for the system bus, where the helper owns org.freedesktop.login1 and
# serves the session's LockedHint; a second private bus is the session bus,
# where the helper owns org.freedesktop.ScreenSaver. Signals from anyone else
# change nothing. Every process started here is stopped by its pid.
# Usage: lock-wiring.sh QUORVANE SLEEP_BUS_HELPER
set -euo pipefail
app="$1"
helper="$2"
source "$(dirname "$0")/private-bus.sh"
source "$(dirname "$0")/../support/checks.sh"

lines() { grep -o 'quorvane.lockscreen: .*' "$1" 2>/dev/null | sed 's/^quorvane.lockscreen: //' || true; }
# Waits until the log holds `count` lines, then prints them joined by " | ".
settled() { # log, count
    for _ in $(seq 50); do
        [[ "$(lines "$1" | grep -c .)" -ge "$2" ]] && break
        sleep 0.1
    done
    sleep 0.3
    lines "$1" | paste -sd'|' | sed 's/|/ | /g'
}
private_bus system
private_bus session
export DBUS_SYSTEM_BUS_ADDRESS="$(head -n1 "$work/system.address")"
export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/session.address")"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME/quorvane"

stand_in_logind "$helper"
spoof() { dbus-send --session --type=signal /org/freedesktop/ScreenSaver org.freedesktop.ScreenSaver.ActiveChanged boolean:true; }

start() { # log, program, arguments...
    local log="$1"
    shift
    QVX_APP_SUPPORT_DIR="$work/support" "$@" >"$log" 2>&1 &
    current=$!
    pids+=("$current")
}
stop() { kill "$current" 2>/dev/null || true; wait "$current" 2>/dev/null || true; }

# The application: no elevator, so every accepted lock is skipped.
start "$work/app.log" "$app"
check "the application watches for lock" "watching for lock (elevator installed: false)" "$(settled "$work/app.log" 1)"
echo "locked true" >&4
check "LockedHint true is a lock" \
    "watching for lock (elevator installed: false) | screen locked | lock surface skipped: no elevator installed" \
    "$(settled "$work/app.log" 3)"
spoof
check "ActiveChanged from another client changes nothing" "3" "$(sleep 0.5; lines "$work/app.log" | grep -c .)"
echo "screensaver true" >&4
check "ActiveChanged from the owner is a lock" "screen locked | lock surface skipped: no elevator installed" \
    "$(settled "$work/app.log" 5 | cut -d'|' -f4- | sed 's/^ //')"
stop

printf '{\n  "quorvane.lockScreenEnabled": false\n}\n' >"$XDG_CONFIG_HOME/quorvane/defaults.json"
echo "locked false" >&4
start "$work/off.log" "$app"
settled "$work/off.log" 1 >/dev/null
echo "locked true" >&4
check "switched off in settings" "screen locked | lock surface skipped: switched off in settings" \
    "$(settled "$work/off.log" 3 | cut -d'|' -f2- | sed 's/^ //')"
stop
rm "$XDG_CONFIG_HOME/quorvane/defaults.json"

# The controller with an elevator that always succeeds: the lock state is read
# fresh, and only a locked reading passes.
echo "locked false" >&4
start "$work/controller.log" "$helper" controller
settled "$work/controller.log" 1 >/dev/null
echo "screensaver true" >&4
check "a lock signal while LockedHint is false is refused" \
    "screen locked | lock surface skipped: session does not report the screen as locked" \
    "$(settled "$work/controller.log" 3 | cut -d'|' -f2- | sed 's/^ //')"
spoof
check "a spoofed lock signal is not even heard" "3" "$(sleep 0.5; lines "$work/controller.log" | grep -c .)"
echo "hint-type text" >&4
echo "locked true" >&4
check "a LockedHint of the wrong type reads as unlocked" \
    "screen locked | lock surface skipped: session does not report the screen as locked" \
    "$(settled "$work/controller.log" 5 | cut -d'|' -f4- | sed 's/^ //')"
echo "hint-type bool" >&4
echo "slow" >&4
echo "screensaver true" >&4
check "a slow answer reads as unlocked" \
    "screen locked | lock surface skipped: session does not report the screen as locked" \
    "$(settled "$work/controller.log" 7 | cut -d'|' -f6- | sed 's/^ //')"
stop

# Without a system bus the application runs as usual.
DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/none" start "$work/nobus.log" "$app"
check "without a system bus it still watches" "watching for lock (elevator installed: false)" "$(settled "$work/nobus.log" 1)"
check "and keeps running" "yes" "$(sleep 1; kill -0 "$current" 2>/dev/null && echo yes || echo no)"
stop

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
