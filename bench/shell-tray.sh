#!/usr/bin/env bash
# Launch to a shown tray item, and the resident memory before the settings
# window opens, while it is open and after it closed (its content released),
# under a private Xvfb with openbox and trayer on a private session bus.
# Every process started here is stopped by its pid.
# Usage: shell-tray.sh QUORVANE
set -euo pipefail
app="$1"
if [[ -z "${QV_BENCH_INNER:-}" ]]; then
    QV_BENCH_INNER=1 exec timeout -k 5 100 dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/../tests/x11/session.sh"
trayer --edge top --align right --height 24 >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/quorvane" && chmod 700 "$XDG_RUNTIME_DIR"
printf '{"quorvane.openWindowAtLaunch": false}' >"$XDG_CONFIG_HOME/quorvane/defaults.json"
tray_item() { xwininfo -root -tree | grep -c '"quorvane": ("quorvane" "quorvane")  22x22' || true; }
window() { xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | grep -c . || true; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$app_pid/status"; }
until_is() { # expected, command
    for _ in $(seq 500); do [[ "$($2)" == "$1" ]] && return; sleep 0.01; done
}
start=$(date +%s.%N)
"$app" >/dev/null 2>&1 &
app_pid=$!
pids+=("$app_pid")
until_is 1 tray_item
ready=$(date +%s.%N)
sleep 2
before=$(rss)
"$app" >/dev/null 2>&1 # a second launch opens the window
until_is 1 window
sleep 2
open=$(rss)
wmctrl -c Quorvane
until_is 0 window
sleep 2
after=$(rss)
awk -v s="$start" -v r="$ready" -v b="$before" -v o="$open" -v a="$after" 'BEGIN {
    printf "launch to a shown tray item: %.0f ms\n", (r - s) * 1000
    printf "resident memory before the settings window: %.1f MiB\n", b / 1024
    printf "resident memory with the settings window open: %.1f MiB\n", o / 1024
    printf "resident memory after closing it: %.1f MiB\n", a / 1024
}'
