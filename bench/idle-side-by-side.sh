#!/usr/bin/env bash
# The idle cost of the starter desktop (four tiles, an analogue clock with its
# second hand among them) beside conky with a six-line panel refreshed every
# second (bench/conky-panel.conf), both running at once under a private Xvfb
# with openbox. After a warm-up each round reads from /proc, per program: CPU
# seconds per minute (user + system), wake-ups per second (context switches of
# all its threads) and resident memory. Prints every round, then min/median/max
# over the rounds and the ratio of the medians (quorvane / conky).
# conky is a benchmark tool only: install it with `apt-get install conky-std`.
# Usage: idle-side-by-side.sh BUILD_DIR [SECONDS_PER_ROUND] [ROUNDS]
set -euo pipefail
build="${1:-build}"
span="${2:-20}"
rounds="${3:-3}"
warm=5
here="$(cd "$(dirname "$0")" && pwd)"
app="$build/src/app/quorvane"
starter="$build/tests/desktop/desktop_starter_grid"
if ! command -v conky >/dev/null; then
    echo "idle-side-by-side: conky is not installed (apt-get install conky-std); nothing measured"
    exit 0
fi
source "$here/../tests/x11/session.sh"

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {n += $2} END {print n}'; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

results="$work/results"
for round in $(seq "$rounds"); do
    data="$work/data$round"
    mkdir -p "$data"
    "$starter" "$data"
    XDG_CONFIG_HOME="$work/config$round" XDG_CACHE_HOME="$work/cache$round" QVX_APP_SUPPORT_DIR="$data" \
        "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    conky -c "$here/conky-panel.conf" >"$work/conky.log" 2>&1 &
    conky_pid=$!
    pids+=("$conky_pid")
    for _ in $(seq 500); do
        [[ "$(xdotool search --onlyvisible --class quorvane 2>/dev/null | grep -c .)" -ge 4 ]] && break
        sleep 0.02
    done
    sleep "$warm"
    a_cpu=$(cpu "$app_pid"); a_sw=$(switches "$app_pid")
    c_cpu=$(cpu "$conky_pid"); c_sw=$(switches "$conky_pid")
    sleep "$span"
    a_cpu2=$(cpu "$app_pid"); a_sw2=$(switches "$app_pid"); a_rss=$(rss "$app_pid")
    c_cpu2=$(cpu "$conky_pid"); c_sw2=$(switches "$conky_pid"); c_rss=$(rss "$conky_pid")
    stop "$app_pid"
    stop "$conky_pid"
    awk -v r="$round" -v t="$ticks" -v s="$span" \
        -v ac="$((a_cpu2 - a_cpu))" -v aw="$((a_sw2 - a_sw))" -v am="$a_rss" \
        -v cc="$((c_cpu2 - c_cpu))" -v cw="$((c_sw2 - c_sw))" -v cm="$c_rss" 'BEGIN {
        printf "round %d quorvane cpu_s_per_min=%.3f wakeups_per_s=%.1f rss_mb=%.1f\n", r, ac / t / s * 60, aw / s, am / 1024
        printf "round %d conky    cpu_s_per_min=%.3f wakeups_per_s=%.1f rss_mb=%.1f\n", r, cc / t / s * 60, cw / s, cm / 1024
    }' | tee -a "$results"
done

# min/median/max of one field of one program over the rounds.
summary() { # program field
    grep " $1 " "$results" | sed -E "s/.* $2=([0-9.]+).*/\1/" | sort -g |
        awk '{v[NR] = $1} END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f %.3f %.3f", v[1], m, v[NR]}'
}
for program in quorvane conky; do
    for field in cpu_s_per_min wakeups_per_s rss_mb; do
        read -r lo mid hi <<<"$(summary "$program" "$field")"
        echo "$program $field min=$lo median=$mid max=$hi"
    done
done
read -r _ a _ <<<"$(summary quorvane cpu_s_per_min)"
read -r _ c _ <<<"$(summary conky cpu_s_per_min)"
awk -v a="$a" -v c="$c" 'BEGIN { if (c > 0) printf "ratio quorvane/conky cpu_s_per_min (medians) = %.2f\n", a / c; else print "ratio: conky used no measurable CPU" }'
