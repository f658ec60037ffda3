#!/usr/bin/env bash
# Resident memory of the running program over 100 openings and closings of
# the settings window (each opened by a second launch, closed as the window
# manager closes it), under a private Xvfb with openbox on a private session
# bus. Prints the memory after the first cycle, then every 25 cycles, and the
# growth per cycle over the last 75 (flat is the aim). Every process started
# here is stopped by its pid.
# Usage: settings-window-cycles.sh QUORVANE [CYCLES]
set -euo pipefail
app="$1"
cycles="${2:-100}"
if [[ -z "${QV_BENCH_INNER:-}" ]]; then
    QV_BENCH_INNER=1 exec timeout -k 5 900 dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/../tests/x11/session.sh"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/quorvane" && chmod 700 "$XDG_RUNTIME_DIR"
printf '{"quorvane.openWindowAtLaunch": false, "quorvane.hasSeenGuide.v225": true, "quorvane.weather.locationConsent": "denied"}' \
    >"$XDG_CONFIG_HOME/quorvane/defaults.json"
weather_offline "$XDG_CONFIG_HOME"
window() { xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | grep -c . || true; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$app_pid/status"; }
until_is() { # expected, command
    for _ in $(seq 1000); do [[ "$($2)" == "$1" ]] && return; sleep 0.01; done
    echo "timed out waiting for $2 to be $1" >&2
    exit 1
}
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
sleep 3
declare -A at
for n in $(seq "$cycles"); do
    "$app" >/dev/null 2>&1 # a second launch opens the window
    until_is 1 window
    sleep 0.3
    wmctrl -c Quorvane
    until_is 0 window
    sleep 0.3
    if [[ $n -eq 1 || $((n % 25)) -eq 0 ]]; then
        sleep 1.5 # the content is released after the window closed
        at[$n]=$(rss)
        awk -v n="$n" -v k="${at[$n]}" 'BEGIN { printf "resident memory after %d open-and-close cycles: %.1f MiB\n", n, k / 1024 }'
    fi
done
if [[ -n "${at[25]:-}" && -n "${at[$cycles]:-}" && $cycles -gt 25 ]]; then
    awk -v n="$cycles" -v a="${at[25]}" -v b="${at[$cycles]}" \
        'BEGIN { printf "growth per cycle over cycles 25 to %d: %.1f KiB\n", n, (b - a) / (n - 25) }'
fi
