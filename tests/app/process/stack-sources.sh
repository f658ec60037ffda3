#!/usr/bin/env bash
# The running program hands smart stack rotation its sources when it makes
# the desktop: the controller reports what it received. The process runs on
# its own session bus and is stopped by its pid; every wait has a limit.
# Usage: stack-sources.sh QUORVANE
set -uo pipefail
app="$1"

if [[ -z "${QV_STACKS_INNER:-}" ]]; then
    QV_STACKS_INNER=1 exec timeout -k 5 60 dbus-run-session -- bash "$0" "$@"
fi

source "$(cd "$(dirname "$0")" && pwd)/../../support/checks.sh"
work="$(mktemp -d)"
pid=""
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
    sleep 0.3
    [[ -n "$pid" ]] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export QT_QPA_PLATFORM=offscreen QVX_SILENT=1
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime"
unset QVX_APP_SUPPORT_DIR
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

QT_LOGGING_RULES="quorvane.desktop.debug=true" "$app" >"$work/app.log" 2>&1 &
pid=$!
line() { grep -o 'smart stacks: .*' "$work/app.log" | head -n1; }
for _ in $(seq 100); do
    [[ -n "$(line)" ]] && break
    sleep 0.1
done
# The calendar service answers for meetings, the now-playing service for
# music and the Bluetooth device store for the devices.
check "the desktop receives the stack sources" "smart stacks: calendar asked, music asked, devices asked" "$(line)"
check "the program is still running" yes "$(kill -0 "$pid" 2>/dev/null && echo yes || echo no)"
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
