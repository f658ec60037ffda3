#!/usr/bin/env bash
# Where a desktop's wake-ups come from: runs one case of
# bench/idle-side-by-side.sh (without conky) under a private Xvfb with openbox
# and prints, for each thread of the program, its wake-ups (voluntary context
# switches) per second over the window, by thread name, and the process's CPU
# seconds per minute. Threads that end within the window are counted up to
# their last reading (an idle pool thread sleeps 30 s before it ends). Beside
# the wake-ups: each thread's run time (schedstat, ms/s), its user and kernel
# ticks and its involuntary switches over the window, and the X server's run
# time (the CPU the program's requests cost the machine outside it).
#   starter | starter-high | busy | busy-pointer | time | time-pointer |
#   custom-DESK
# (time: the eleven time kinds, large, seconds shown, at 1920 x 1080; the
# -pointer cases rest the pointer on the tile nearest the top-left corner;
# custom-DESK: a custom widget desktop of bench/custom-desk.py, such as
# custom-twelve, custom-dashboard, custom-worldclocks or custom-big, its web
# sources on a local answer server)
# With a BINARY, that program runs instead of the build's own (a baseline).
# QV_BENCH_PULSE=1 gives the program a private sound server to listen to.
# QV_BENCH_PERF=FILE records a profile of the program over the window (`perf
# record -g`, read with `perf report -i FILE --sort comm,dso,sym`).
# Usage: thread-wakeups.sh BUILD_DIR [CASE] [SECONDS] [BINARY]
set -euo pipefail
build="${1:-build}"
name="${2:-starter-high}"
span="${3:-10}"
app="${4:-$build/src/app/quorvane}"
grid="$build/tests/desktop/desktop_starter_grid"
source "$(dirname "$0")/desk-case.sh"
desk_screen "$name"
source "$(dirname "$0")/../tests/x11/session.sh"
if [[ -n "${QV_BENCH_PULSE:-}" ]]; then
    source "$(dirname "$0")/../tests/x11/pulse-server.sh"
    pulse_start
fi
read -r _ screen_h < <(xdotool getdisplaygeometry)
data="$work/data" folder="$work/config"
desk_case "$name" "$app" "$grid" "$data" "$folder"
xdotool mousemove 1 $((screen_h - 2))
XDG_CONFIG_HOME="$folder" XDG_CACHE_HOME="$work/cache" QVX_APP_SUPPORT_DIR="$data" "$app" >"$work/app.log" 2>&1 &
pid=$!
pids+=("$pid")
wait_for_tiles "$tiles"
[[ $name == *-pointer ]] && pointer_on_tile
sleep 15 # past the start-up work
# Thread id, name, voluntary switches, run time (ns), user and kernel ticks
# and involuntary switches, one line each.
threads() {
    local t run stat
    for t in /proc/"$pid"/task/*; do
        read -r run _ <"$t/schedstat" 2>/dev/null || continue
        stat=$(sed 's/.*) //' "$t/stat" 2>/dev/null | awk '{print $12, $13}') || continue
        printf '%s %s %s %s %s %s\n' "${t##*/}" "$(tr ' ' _ <"$t/comm")" \
            "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null || echo 0)" "$run" "$stat" \
            "$(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null || echo 0)"
    done
}
xrun() { awk '{print $1}' "/proc/$xvfb_pid/schedstat"; }
threads >"$work/first"
cp "$work/first" "$work/last"
ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat")
x_first=$(xrun)
perf_pid=""
if [[ -n ${QV_BENCH_PERF:-} ]]; then
    perf record -q --call-graph dwarf,16384 -F 4999 -p "$pid" -o "$QV_BENCH_PERF" -- sleep "$span" >/dev/null 2>&1 &
    perf_pid=$!
    pids+=("$perf_pid")
fi
for _ in $(seq "$span"); do
    sleep 1
    { threads; cat "$work/last"; } | awk '!seen[$1]++' >"$work/next"
    mv "$work/next" "$work/last"
done
ticks=$(($(awk '{print $14 + $15}' "/proc/$pid/stat") - ticks))
[[ -z $perf_pid ]] || wait "$perf_pid" || true
x_ms=$(awk -v a="$x_first" -v b="$(xrun)" -v s="$span" 'BEGIN {printf "%.3f", (b - a) / s / 1e6}')
echo "$name cpu_s_per_min=$(awk -v t="$ticks" -v c="$(getconf CLK_TCK)" -v s="$span" 'BEGIN {printf "%.2f", t / c / s * 60}') load=$(cut -d' ' -f1 /proc/loadavg)"
awk -v s="$span" -v x="$x_ms" 'NR == FNR {for (i = 3; i <= 7; i++) a[$1, i] = $i; seen[$1] = 1; next}
    {for (i = 3; i <= 7; i++) {d = $i - ($1 in seen ? a[$1, i] : 0); v[$2, i] += d; v["all", i] += d}; names[$2] = 1}
    function row(n) {printf "  %-18s %8.1f wake-ups/s %8.3f ms/s %5d user %5d kernel ticks %6.1f preempted/s\n",
        n, v[n, 3] / s, v[n, 4] / s / 1e6, v[n, 5], v[n, 6], v[n, 7] / s}
    END {for (n in names) if (v[n, 3] > 0 || v[n, 4] > 0) row(n); row("all"); printf "  %-18s %8s %8.3f ms/s\n", "X server", "", x}' \
    "$work/first" "$work/last"
echo "  threads $(wc -l <"$work/last") rss_kb $(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")"
