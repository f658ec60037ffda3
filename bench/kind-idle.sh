#!/usr/bin/env bash
# The idle cost of each kind alone: one large tile of it on the desktop (seconds
# shown where it can show them), the pointer away, under a private Xvfb with
# openbox. After a warm-up that outlasts the start-up work, prints per kind CPU
# seconds per minute and wake-ups per second over every thread
# (bench/process-cost.sh), then the wake-ups per second of each thread, by name.
# Usage: kind-idle.sh BUILD_DIR [SECONDS] [KIND...] (every built kind by default)
set -euo pipefail
build="${1:-build}"
span="${2:-15}"
shift $(($# < 2 ? $# : 2))
kinds=("$@")
((${#kinds[@]})) || kinds=(clock countdown dayprogress simpleclock flipclock wordclock worldclock yearprogress
    timer stopwatch pomodoro moon weather sun worldmap airquality rainradar)
warm=15
here="$(cd "$(dirname "$0")" && pwd)"
app="$build/src/app/quorvane"
grid="$build/tests/desktop/desktop_starter_grid"
source "$here/../tests/x11/session.sh"
source "$here/process-cost.sh"
read -r _ screen_h < <(xdotool getdisplaygeometry)
version="$("$app" --version 2>/dev/null | awk '{print $2}' || true)"

# Voluntary context switches by thread name.
by_name() { # pid
    for t in /proc/"$1"/task/*; do
        printf '%s %s\n' "$(tr ' ' _ <"$t/comm")" "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status")"
    done 2>/dev/null | awk '{w[$1] += $2; n[$1]++} END {for (k in w) print k, n[k], w[k]}' | sort
}

for kind in "${kinds[@]}"; do
    folder="$work/$kind"
    mkdir -p "$folder/data" "$folder/config/quorvane"
    "$grid" "$folder/data" kind "$kind"
    printf '{"quorvane.openWindowAtLaunch": false, "quorvane.lastLaunchedVersion": "%s", "quorvane.weather.locationConsent": "denied"}\n' \
        "$version" >"$folder/config/quorvane/defaults.json"
    weather_offline "$folder/config"
    xdotool mousemove 1 $((screen_h - 2))
    XDG_CONFIG_HOME="$folder/config" XDG_CACHE_HOME="$folder/cache" XDG_DATA_HOME="$folder/share" \
        QVX_APP_SUPPORT_DIR="$folder/data" "$app" >"$folder/app.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    for _ in $(seq 1000); do
        [[ "$(xdotool search --onlyvisible --class quorvane 2>/dev/null | grep -c .)" -ge 1 ]] && break
        sleep 0.02
    done
    sleep "$warm"
    by_name "$app_pid" >"$folder/threads.before"
    read -r cpu wake _ < <(cost "$app_pid" "$span")
    by_name "$app_pid" >"$folder/threads.after"
    printf '%-13s cpu_s_per_min=%s wakeups_per_s=%s\n' "$kind" "$cpu" "$wake"
    # Threads alive at both readings, by name: count and wake-ups a second.
    join "$folder/threads.before" "$folder/threads.after" |
        awk -v s="$span" '{d = ($5 - $3) / s; if (d >= 0.5) printf "    %-20s x%d %.1f/s\n", $1, $4, d}'
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
done
