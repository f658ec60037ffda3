#!/usr/bin/env bash
# Start-up time, idle CPU and memory of the four-tile starter desktop under a
# private Xvfb with openbox. Every process started here is stopped by its pid.
# With "many": sixty small tiles on a 3840x2160 screen instead. The settings
# window stays closed (a returning user's defaults), so the figures are the
# desktop's own, not the first-run guide's.
# Usage: desktop-idle.sh BUILD_DIR [IDLE_SECONDS] [many]
set -euo pipefail
build="${1:-build}"
idle="${2:-10}"
grid="${3:-}"
tiles=4
if [[ $grid == many ]]; then
    tiles=60
    export QV_XVFB_SCREEN="${QV_XVFB_SCREEN:-3840x2160x24}"
fi
app="$build/src/app/quorvane"
starter="$build/tests/desktop/desktop_starter_grid"
source "$(dirname "$0")/../tests/x11/session.sh"
source "$(dirname "$0")/process-cost.sh"

mkdir -p "$work/data"
"$starter" "$work/data" $grid
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_CONFIG_HOME/quorvane"
printf '{"quorvane.openWindowAtLaunch": false, "quorvane.lastLaunchedVersion": "%s"}\n' \
    "$("$app" --version 2>/dev/null | awk '{print $2}')" >"$XDG_CONFIG_HOME/quorvane/defaults.json"
weather_offline "$XDG_CONFIG_HOME" # the starter weather tile reaches nothing outside
start=$(date +%s.%N)
QVX_APP_SUPPORT_DIR="$work/data" "$app" >/dev/null 2>&1 &
app_pid=$!
pids+=("$app_pid")
for _ in $(seq 3000); do
    [[ "$(xdotool search --onlyvisible --class quorvane 2>/dev/null | grep -c .)" -ge $tiles ]] && break
    sleep 0.02
done
ready=$(date +%s.%N)
sleep 2 # let the first ticks and checks pass
read -r cpu wakeups _ < <(cost "$app_pid" "$idle")
rss=$(awk '/VmRSS/ {print $2}' "/proc/$app_pid/status")
awk -v n="$tiles" -v s="$start" -v r="$ready" -v c="$cpu" -v w="$wakeups" -v i="$idle" -v m="$rss" 'BEGIN {
    printf "desktop start-up to %d mapped windows: %.0f ms\n", n, (r - s) * 1000
    printf "desktop idle CPU over %d s: %.2f %%, %s wake-ups/s (every thread)\n", i, c / 60 * 100, w
    printf "desktop resident memory: %.1f MiB\n", m / 1024
}'
