#!/usr/bin/env bash
# Where a desktop's wake-ups come from: runs one case of
# bench/idle-side-by-side.sh (without conky) under a private Xvfb with openbox
# and prints, for each thread of the program, its wake-ups (voluntary context
# switches) per second over the window, by thread name, and the process's CPU
# seconds per minute. Threads that end within the window are counted up to
# their last reading (an idle pool thread sleeps 30 s before it ends).
#   starter | starter-high | busy | busy-pointer
# With a BINARY, that program runs instead of the build's own (a baseline).
# QV_BENCH_PULSE=1 gives the program a private sound server to listen to.
# Each thread's line also shows its run time (schedstat, ms/s).
# Usage: thread-wakeups.sh BUILD_DIR [CASE] [SECONDS] [BINARY]
set -euo pipefail
build="${1:-build}"
name="${2:-starter-high}"
span="${3:-10}"
app="${4:-$build/src/app/quorvane}"
grid="$build/tests/desktop/desktop_starter_grid"
export QV_XVFB_SCREEN="${QV_XVFB_SCREEN:-2560x1440x24}"
source "$(dirname "$0")/../tests/x11/session.sh"
if [[ -n "${QV_BENCH_PULSE:-}" ]]; then
    source "$(dirname "$0")/../tests/x11/pulse-server.sh"
    pulse_start
fi
read -r _ screen_h < <(xdotool getdisplaygeometry)
data="$work/data" folder="$work/config"
mkdir -p "$data" "$folder/quorvane"
members="" tiles=4
case $name in
starter) "$grid" "$data" ;;
starter-high) "$grid" "$data"; members=', "quorvane.energyMode": "high"' ;;
busy | busy-pointer) source "$(dirname "$0")/built-kinds.sh"; mapfile -t built < <(built_kinds "$app")
    "$grid" "$data" busy "${built[@]}"; tiles=$(grep -o '"kind"' "$data/grid.json" | grep -c .) ;;
*) echo "thread-wakeups: no case $name" >&2; exit 2 ;;
esac
printf '{"quorvane.openWindowAtLaunch": false, "quorvane.lastLaunchedVersion": "%s"%s}\n' \
    "$("$app" --version 2>/dev/null | awk '{print $2}')" "$members" >"$folder/quorvane/defaults.json"
weather_offline "$folder"
xdotool mousemove 1 $((screen_h - 2))
XDG_CONFIG_HOME="$folder" XDG_CACHE_HOME="$work/cache" QVX_APP_SUPPORT_DIR="$data" "$app" >"$work/app.log" 2>&1 &
pid=$!
pids+=("$pid")
for _ in $(seq 1000); do
    [[ "$(xdotool search --onlyvisible --class quorvane 2>/dev/null | grep -c .)" -eq $tiles ]] && break
    sleep 0.02
done
if [[ $name == busy-pointer ]]; then # the centre of the tile nearest the top-left corner
    best="" x=0 y=0
    for w in $(xdotool search --onlyvisible --class quorvane); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        if [[ -z $best ]] || ((X + Y < best)); then best=$((X + Y)) x=$((X + WIDTH / 2)) y=$((Y + HEIGHT / 2)); fi
    done
    xdotool mousemove "$x" "$y"
fi
sleep 15 # past the start-up work
# Thread id, name and voluntary switches, one line each.
threads() {
    for t in /proc/"$pid"/task/*; do
        printf '%s %s %s %s\n' "${t##*/}" "$(tr ' ' _ <"$t/comm")" \
            "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null || echo 0)" \
            "$(cut -d' ' -f1 "$t/schedstat" 2>/dev/null || echo 0)"
    done
}
threads >"$work/first"
cp "$work/first" "$work/last"
ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat")
for _ in $(seq "$span"); do
    sleep 1
    { threads; cat "$work/last"; } | awk '!seen[$1]++' >"$work/next"
    mv "$work/next" "$work/last"
done
ticks=$(($(awk '{print $14 + $15}' "/proc/$pid/stat") - ticks))
echo "$name cpu_s_per_min=$(awk -v t="$ticks" -v c="$(getconf CLK_TCK)" -v s="$span" 'BEGIN {printf "%.2f", t / c / s * 60}') load=$(cut -d' ' -f1 /proc/loadavg)"
awk -v s="$span" 'NR == FNR {a[$1] = $3; r[$1] = $4; next}
    {w[$2] += $3 - ($1 in a ? a[$1] : 0); ns[$2] += $4 - ($1 in r ? r[$1] : 0); k[$2]++}
    END {for (n in w) {t += w[n]; u += ns[n]; printf "  %-18s %8.1f wake-ups/s %8.3f ms/s (%d)\n", n, w[n] / s, ns[n] / s / 1e6, k[n]};
        printf "  %-18s %8.1f wake-ups/s %8.3f ms/s\n", "all", t / s, u / s / 1e6}' \
    "$work/first" "$work/last"
echo "  threads $(wc -l <"$work/last") rss_kb $(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")"
