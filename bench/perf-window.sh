#!/usr/bin/env bash
# Where one of the program's windows spends its time at rest: runs a case of
# bench/window-idle.sh (guide, whatsnew, general, detail, weather) under a
# private Xvfb with openbox on a private session bus, the pointer parked, and
# after the warm-up records it with `perf record -g` for SECONDS, then prints
# perf's report of the hottest symbols, children included, and by self cost.
# Needs linux-perf and a kernel that lets this user record (perf_event_paranoid).
# Every process started here is stopped by its pid.
# Usage: perf-window.sh BUILD_DIR_OR_BINARY [CASE] [SECONDS]
set -euo pipefail
target="${1:-build}"
name="${2:-guide}"
span="${3:-20}"
warm=15
if [[ -z "${QV_BENCH_INNER:-}" ]]; then
    QV_BENCH_INNER=1 exec dbus-run-session -- bash "$0" "$target" "$name" "$span"
fi
if ! command -v perf >/dev/null; then
    echo "perf-window: perf is not installed (apt-get install linux-perf); nothing recorded"
    exit 0
fi
here="$(cd "$(dirname "$0")" && pwd)"
app="$target"
[[ -d $target ]] && app="$target/src/app/quorvane"
export QV_XVFB_SCREEN="${QV_XVFB_SCREEN:-1920x1080x24}"
source "$here/../tests/x11/session.sh"
read -r _ screen_h < <(xdotool getdisplaygeometry)
version="$("$app" --version 2>/dev/null | awk '{print $2}' || true)"
members='"quorvane.weather.locationConsent": "denied"'
args=()
case $name in
guide) ;;
*) members+=", \"quorvane.hasSeenGuide.v225\": true, \"quorvane.lastLaunchedVersion\": \"$version\"" ;;
esac
case $name in
whatsnew) args=(--whats-new) ;;
general) args=(--open-pane general) ;;
detail) args=(--open-pane clock) ;;
weather) args=(--open-pane weather) ;;
esac
mkdir -p "$work/config/quorvane"
printf '{%s}\n' "$members" >"$work/config/quorvane/defaults.json"
weather_offline "$work/config"
xdotool mousemove 1 $((screen_h - 2))
XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" \
    "$app" "${args[@]}" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
sleep "$warm"
echo "perf-window: $name, load $(cut -d' ' -f1-3 /proc/loadavg)"
perf record -g -o "$work/perf.data" -p "$app_pid" -- sleep "$span" >"$work/perf.log" 2>&1 ||
    { cat "$work/perf.log"; exit 0; }
report() { perf report -i "$work/perf.data" --stdio -g none "$@" 2>/dev/null | c++filt | grep -E '^ +[0-9]' | head -40 || true; }
echo "--- by thread"
perf report -i "$work/perf.data" --stdio -g none --sort comm 2>/dev/null | grep -E '^ +[0-9]' || true
echo "--- by self cost"
report --no-children --sort comm,dso,sym
echo "--- children included"
report --children --sort sym
echo "--- the program's own functions, children included"
perf report -i "$work/perf.data" --stdio -g none --children --sort sym --dsos "$(basename "$app")" 2>/dev/null | c++filt |
    grep -E '^ +[0-9]' | head -40 || true
