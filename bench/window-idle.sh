#!/usr/bin/env bash
# The cost of the program's own windows at rest, under a private Xvfb with
# openbox on a private session bus, the pointer parked in the screen's
# bottom-left corner, no tile on the desktop:
#   guide      an empty home: the first-run guide shows over the settings window
#   whatsnew   the guide seen, What's New asked for (--whats-new)
#   general    the settings window on General
#   detail     the settings window on a widget's page (Clock)
#   weather    the settings window on the Weather page (its live preview)
#   pane:NAME  the settings window on the page `--open-pane NAME` opens
#              (general, appearance, lock or a kind's page), for an audit
# After a warm-up that outlasts the start-up work, each case reads CPU seconds
# per minute, wake-ups (voluntary context switches) and all context switches
# per second over every thread (bench/process-cost.sh) and resident memory.
# With BASELINE (another build's quorvane binary) every case runs it too, just
# before the build's own, so "before" and "after" alternate under the same
# load; the load average is printed with each reading. Prints every round,
# then min/median/max over the rounds. Every process started here is stopped
# by its pid.
# Usage: window-idle.sh BUILD_DIR [SECONDS_PER_CASE] [ROUNDS] [BASELINE] [CASE...]
set -euo pipefail
build="${1:-build}"
span="${2:-30}"
rounds="${3:-3}"
baseline="${4:-}"
shift $(($# < 4 ? $# : 4))
cases=("$@")
((${#cases[@]})) || cases=(guide whatsnew general detail weather)
warm=15
if [[ -z "${QV_BENCH_INNER:-}" ]]; then
    QV_BENCH_INNER=1 exec dbus-run-session -- bash "$0" "$build" "$span" "$rounds" "$baseline" "${cases[@]}"
fi
here="$(cd "$(dirname "$0")" && pwd)"
app="$build/src/app/quorvane"
export QV_XVFB_SCREEN="${QV_XVFB_SCREEN:-1920x1080x24}"
source "$here/../tests/x11/session.sh"
source "$here/process-cost.sh"
read -r _ screen_h < <(xdotool getdisplaygeometry)

rss() { awk '/VmRSS/ {print $2 / 1024}' "/proc/$1/status"; }
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
shown() { xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -c . || true; }
version="$("$app" --version 2>/dev/null | awk '{print $2}' || true)"

# The preferences and arguments of one case.
prepare() { # folder case
    local folder="$1" members='"quorvane.weather.locationConsent": "denied"'
    mkdir -p "$folder/quorvane"
    case $2 in
    guide) ;;
    *) members+=", \"quorvane.hasSeenGuide.v225\": true, \"quorvane.lastLaunchedVersion\": \"$version\"" ;;
    esac
    printf '{%s}\n' "$members" >"$folder/quorvane/defaults.json"
    weather_offline "$folder"
}
arguments() { # case
    case $1 in
    whatsnew) echo --whats-new ;;
    general) echo --open-pane general ;;
    detail) echo --open-pane clock ;;
    weather) echo --open-pane weather ;;
    pane:*) echo --open-pane "${1#pane:}" ;;
    esac
}
# The window that shows when the case is ready.
ready_name() { # case
    case $1 in
    guide) echo '^Quorvane Guide$' ;;
    whatsnew) echo "^What's New\$" ;;
    *) echo '^Quorvane$' ;;
    esac
}

results="$work/results"
run_case() { # program binary round case
    local program="$1" binary="$2" round="$3" name="$4"
    local folder="$work/config-$program-$name-$round"
    prepare "$folder" "$name"
    xdotool mousemove 1 $((screen_h - 2))
    # shellcheck disable=SC2046
    XDG_CONFIG_HOME="$folder" XDG_CACHE_HOME="$work/cache-$program-$name-$round" \
        XDG_DATA_HOME="$work/data-$program-$name-$round" "$binary" $(arguments "$name") >"$work/app-$program-$name.log" 2>&1 &
    local app_pid=$!
    pids+=("$app_pid")
    local seen=0
    for _ in $(seq 1500); do
        [[ "$(shown "$(ready_name "$name")")" -ge 1 ]] && { seen=1; break; }
        sleep 0.02
    done
    if ((!seen)); then
        echo "window-idle: $program showed no window for $name" >&2
        xdotool search --onlyvisible --name . getwindowname %@ >&2 2>/dev/null || true
        stop "$app_pid"
        return
    fi
    xdotool mousemove 1 $((screen_h - 2))
    sleep "$warm"
    local load cpu wake sw
    load=$(cut -d' ' -f1 /proc/loadavg)
    read -r cpu wake sw < <(cost "$app_pid" "$span")
    printf 'round %d %s %s cpu_s_per_min=%s wakeups_per_s=%s switches_per_s=%s rss_mb=%.1f load=%s\n' \
        "$round" "$name" "$program" "$cpu" "$wake" "$sw" "$(rss "$app_pid")" "$load" | tee -a "$results"
    stop "$app_pid"
}

for round in $(seq "$rounds"); do
    for name in "${cases[@]}"; do
        [[ -n $baseline ]] && run_case baseline "$baseline" "$round" "$name"
        run_case quorvane "$app" "$round" "$name"
    done
done

summary() { # case program field
    grep " $1 $2 " "$results" | sed -E "s/.* $3=([0-9.]+).*/\1/" | sort -g |
        awk '{v[NR] = $1} END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f %.3f %.3f", v[1], m, v[NR]}'
}
for name in "${cases[@]}"; do
    for program in ${baseline:+baseline} quorvane; do
        for field in cpu_s_per_min wakeups_per_s switches_per_s rss_mb load; do
            grep -q " $name $program .*$field=[0-9]" "$results" 2>/dev/null || continue
            read -r lo mid hi <<<"$(summary "$name" "$program" "$field")"
            echo "$name $program $field min=$lo median=$mid max=$hi"
        done
    done
done
