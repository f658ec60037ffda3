#!/usr/bin/env bash
# The end of a session that ran the pair: an agent, a later launch that hands
# over to it (and so starts the settings process), SIGTERM to the agent, then
# the session bus ends. Within 30 s of that no process started here may be
# left: none restarts the other without its bus, and one of the pair started
# without a bus ends at once. Every process started here
# carries a mark in its environment, so that each one (also those the pair
# started detached) is found and stopped by its pid, on failure too.
# Usage: storm.sh QUORVANE
set -uo pipefail
app="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../support/checks.sh"

work="$(mktemp -d)"
mark="QV_SESSION_MARK=$$-$RANDOM$RANDOM"
# The processes that carry the mark: the session bus, the pair and all they started.
marked() { python3 "$here/marked.py" "$mark" list; }
cleanup() {
    python3 "$here/marked.py" "$mark" end
    rm -rf "$work"
}
trap cleanup EXIT

export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
unset QVX_APP_SUPPORT_DIR
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Runs inside the session: waits are generous for a loaded machine; what was
# seen goes to $work/session.txt.
session() {
    owned() { # name, seconds
        for _ in $(seq $(($2 * 10))); do
            [[ -n "$(bus_pid "$1")" ]] && echo yes && return
            sleep 0.1
        done
        echo no
    }
    "$app" --agent >"$work/agent.log" 2>&1 &
    local agent=$!
    echo "agent owns its name: $(owned io.quorvane.Quorvane 60)"
    "$app" >"$work/second.log" 2>&1
    echo "the later launch ended with $? ($(head -n1 "$work/second.log"))"
    echo "the settings process owns its name: $(owned io.quorvane.Quorvane.Settings 60)"
    kill -TERM "$agent"
}
export -f session bus_pid
export app work
# The mark also reaches dbus-run-session and its bus, which end with the session.
env "$mark" timeout -k 5 150 dbus-run-session -- bash -c session >"$work/session.txt" 2>&1
ended=$(date +%s)

while read -r line; do echo "     $line"; done <"$work/session.txt"
check "the agent started" 1 "$(grep -c 'agent owns its name: yes' "$work/session.txt")"
check "the later launch handed over" 1 \
    "$(grep -c 'the later launch ended with 0 (quorvane: handed to the running instance)' "$work/session.txt")"
check "the settings process started" 1 "$(grep -c 'settings process owns its name: yes' "$work/session.txt")"

seen=()
left="$(marked)"
while [[ -n "$left" ]] && (($(date +%s) - ended < 30)); do
    for pid in $left; do [[ " ${seen[*]} " == *" $pid "* ]] || seen+=("$pid"); done
    ((${#seen[@]} > 20)) && break # a storm: stop it now rather than load the machine
    sleep 0.5
    left="$(marked)"
done
echo "     processes seen after the bus ended: ${#seen[@]}"
check "30 s after the bus ended no process is left" "" "$(echo $left)"
[[ -n "$left" ]] && python3 "$here/marked.py" "$mark" end

# An agent its settings process started just as the bus went away (kept
# from opening the settings process itself, and writing to a file: a process
# it started would hold a pipe open).
mkdir -p "$XDG_CONFIG_HOME/quorvane"
printf '{"quorvane.openWindowAtLaunch": false}' >"$XDG_CONFIG_HOME/quorvane/defaults.json"
env "$mark" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" timeout 20 "$app" --agent >"$work/no-bus.log" 2>&1
check "an agent started without a session bus ends" "1 quorvane: no session bus" "$? $(tail -n1 "$work/no-bus.log")"

# One of the pair started with a display but no bus named anywhere (no
# address, no bus socket in the runtime folder) ends as well, rather than
# starting a bus of its own for the display that nothing else would find.
if command -v Xvfb >/dev/null; then
    : >"$work/display"
    env "$mark" Xvfb -displayfd 3 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    for _ in $(seq 200); do [[ -s "$work/display" ]] && break; sleep 0.05; done
    mkdir -p "$work/no-bus-runtime" && chmod 700 "$work/no-bus-runtime"
    for role in --settings --agent; do
        env -u DBUS_SESSION_BUS_ADDRESS "$mark" DISPLAY=":$(head -n1 "$work/display")" \
            XDG_RUNTIME_DIR="$work/no-bus-runtime" timeout 20 "$app" "$role" >"$work/no-address.log" 2>&1
        check "$role with a display but no bus address ends" "1 quorvane: no session bus" \
            "$? $(tail -n1 "$work/no-address.log")"
    done
    started=""
    for pid in $(marked); do
        grep -qa dbus "/proc/$pid/cmdline" 2>/dev/null && started+="$(tr '\0' ' ' <"/proc/$pid/cmdline") "
    done
    check "no bus was started for the display" "" "$started"
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
else
    check "Xvfb is installed" yes no
fi

if ((failures > 0)); then
    for log in "$work"/*.log; do echo "== $log"; tail -n 30 "$log"; done
    exit 1
fi
exit 0
