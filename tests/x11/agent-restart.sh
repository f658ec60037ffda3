#!/usr/bin/env bash
# Agent mode from the More page in a real window: with --agent-option the
# switch stores "quorvane.agentMode" at once and offers Restart Now; pressing
# it ends this process and starts the pair in its stead, so the agent's and
# the settings process's bus names are owned. A private X server with
# openbox and a private session bus; every process started here, the pair
# too, is stopped by its pid.
# Usage: agent-restart.sh QUORVANE
set -euo pipefail
app="$1"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/design-session.sh"
settings_page more

logged() { grep -c "design control $1 at" "$log" || true; }
place() { grep -o "design control $1 at [0-9]* [0-9]*" "$log" | tail -n1 | awk '{print $5, $6}'; }
wait_logged() { for _ in $(seq 150); do [[ "$(logged "$1")" -gt "${2:-0}" ]] && return; sleep 0.1; done; }
press() {
    wait_logged "$1" "${2:-0}"
    read -r x y <<<"$(place "$1")"
    xdotool mousemove "$x" "$y" click 1
}
bus_names() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.ListNames | grep -o "io\.quorvane\.Quorvane[A-Za-z.]*\.d[0-9a-f]\{12\}'\?" | tr -d "'" | sort -u || true
}
owner() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID "$1" 2>/dev/null | grep -o '[0-9]\+' | tail -n1
}

launch --agent-option
first=$app_pid
press agentMode
for _ in $(seq 50); do [[ "$(pref quorvane.agentMode)" == true ]] && break; sleep 0.1; done
check "the switch stores agent mode at once" true "$(pref quorvane.agentMode)"
# The page is named again when it shows anew: App, then More.
restarts="$(logged agentRestartNow)"
press tab_app
press tab_more "$(logged tab_more)"
wait_logged agentRestartNow "$restarts"
check "Restart Now is offered" yes "$([[ "$(logged agentRestartNow)" -gt "$restarts" ]] && echo yes || echo no)"
press agentRestartNow "$restarts"
for _ in $(seq 100); do kill -0 "$first" 2>/dev/null || break; sleep 0.1; done
check "this process ends" gone "$(kill -0 "$first" 2>/dev/null && echo running || echo gone)"
names=""
for _ in $(seq 150); do
    names="$(bus_names | tr '\n' ' ')"
    [[ "$names" == *"Quorvane.d"* && "$names" == *"Settings.d"* ]] && break
    sleep 0.1
done
for name in $names; do
    pid="$(owner "$name" || true)"
    [[ -n "$pid" ]] && pids+=("$pid")
done
check "the agent owns its bus name" yes "$([[ "$names" == *"io.quorvane.Quorvane.d"* ]] && echo yes || echo no)"
check "the settings process owns its bus name" yes "$([[ "$names" == *"Settings.d"* ]] && echo yes || echo no)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
