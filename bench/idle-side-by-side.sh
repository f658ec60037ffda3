#!/usr/bin/env bash
# The idle cost of the starter desktop (four tiles, an analogue clock with its
# second hand among them) beside conky with a six-line panel refreshed every
# second (bench/conky-panel.conf), both running at once under a private Xvfb
# with openbox, the settings window closed. After a warm-up that outlasts the
# start-up work (the occlusion checks end 11 s after the panels show) each
# round reads from /proc, per program: CPU
# seconds per minute (the scheduler's run time of every thread, in ns, so that
# a few milliseconds are not lost to 10 ms clock ticks), wake-ups per second
# (context switches of all its threads) and resident memory. Each round then
# hides the panels as a user does, with "Only with Show Desktop" on and the
# window manager's Show Desktop switched on and off again, and measures the
# hidden desktop the same way. Prints every round, then min/median/max over
# the rounds and the ratio of the medians (quorvane / conky).
# conky is a benchmark tool only: install it with `apt-get install conky-std`.
# Usage: idle-side-by-side.sh BUILD_DIR [SECONDS_PER_ROUND] [ROUNDS]
set -euo pipefail
build="${1:-build}"
span="${2:-20}"
rounds="${3:-3}"
warm=15
here="$(cd "$(dirname "$0")" && pwd)"
app="$build/src/app/quorvane"
starter="$build/tests/desktop/desktop_starter_grid"
if ! command -v conky >/dev/null; then
    echo "idle-side-by-side: conky is not installed (apt-get install conky-std); nothing measured"
    exit 0
fi
source "$here/../tests/x11/session.sh"

# One line per live thread: id, context switches, run time in ns.
threads() {
    for t in /proc/"$1"/task/*; do
        printf '%s %s %s\n' "${t##*/}" \
            "$(awk '/ctxt_switches/ {n += $2} END {print n}' "$t/status" 2>/dev/null)" \
            "$(awk '{print $1}' "$t/schedstat" 2>/dev/null)"
    done | awk 'NF == 3' | sort
}
# "cpu_s_per_min wakeups_per_s" between two thread lists, over threads in both.
cost() { # before after seconds
    join "$1" "$2" | awk -v s="$3" '{w += $4 - $2; c += $5 - $3} END {printf "%.4f %.1f", c / 1e9 / s * 60, w / s}'
}
rss() { awk '/VmRSS/ {print $2 / 1024}' "/proc/$1/status"; }
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
visible() { xdotool search --onlyvisible --class quorvane 2>/dev/null | grep -c . || true; }
until_visible() { # count
    for _ in $(seq 500); do [[ "$(visible)" -eq "$1" ]] && return; sleep 0.02; done
}

results="$work/results"
for round in $(seq "$rounds"); do
    data="$work/data$round"
    mkdir -p "$data"
    "$starter" "$data"
    # A first launch opens the settings window over the desktop: not idle.
    mkdir -p "$work/config$round/quorvane"
    printf '{\n  "quorvane.openWindowAtLaunch": false\n}\n' >"$work/config$round/quorvane/defaults.json"
    XDG_CONFIG_HOME="$work/config$round" XDG_CACHE_HOME="$work/cache$round" QVX_APP_SUPPORT_DIR="$data" \
        "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    conky -c "$here/conky-panel.conf" >"$work/conky.log" 2>&1 &
    conky_pid=$!
    pids+=("$conky_pid")
    until_visible 4
    sleep "$warm"
    threads "$app_pid" >"$work/a0"; threads "$conky_pid" >"$work/c0"
    sleep "$span"
    threads "$app_pid" >"$work/a1"; threads "$conky_pid" >"$work/c1"
    read -r a_cpu a_wake <<<"$(cost "$work/a0" "$work/a1" "$span")"
    read -r c_cpu c_wake <<<"$(cost "$work/c0" "$work/c1" "$span")"
    a_rss=$(rss "$app_pid"); c_rss=$(rss "$conky_pid")
    stop "$app_pid"

    # The same desktop, hidden: shown only with Show Desktop, which is off.
    mkdir -p "$work/hidden$round/quorvane"
    printf '{\n  "quorvane.onlyOnShowDesktop": true,\n  "quorvane.openWindowAtLaunch": false\n}\n' \
        >"$work/hidden$round/quorvane/defaults.json"
    XDG_CONFIG_HOME="$work/hidden$round" XDG_CACHE_HOME="$work/cache$round" QVX_APP_SUPPORT_DIR="$data" \
        "$app" --show-desktop-option >"$work/app-hidden.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    sleep 1.5
    wmctrl -k on
    until_visible 4
    sleep 1
    wmctrl -k off
    until_visible 0
    sleep "$warm"
    threads "$app_pid" >"$work/h0"
    sleep "$span"
    threads "$app_pid" >"$work/h1"
    read -r h_cpu h_wake <<<"$(cost "$work/h0" "$work/h1" "$span")"
    stop "$app_pid"
    stop "$conky_pid"
    {
        printf 'round %d quorvane cpu_s_per_min=%s wakeups_per_s=%s rss_mb=%.1f\n' "$round" "$a_cpu" "$a_wake" "$a_rss"
        printf 'round %d conky cpu_s_per_min=%s wakeups_per_s=%s rss_mb=%.1f\n' "$round" "$c_cpu" "$c_wake" "$c_rss"
        printf 'round %d quorvane-hidden cpu_s_per_min=%s wakeups_per_s=%s\n' "$round" "$h_cpu" "$h_wake"
    } | tee -a "$results"
done

# min/median/max of one field of one program over the rounds.
summary() { # program field
    grep " $1 " "$results" | sed -E "s/.* $2=([0-9.]+).*/\1/" | sort -g |
        awk '{v[NR] = $1} END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f %.3f %.3f", v[1], m, v[NR]}'
}
for program in quorvane conky quorvane-hidden; do
    for field in cpu_s_per_min wakeups_per_s rss_mb; do
        [[ $program == quorvane-hidden && $field == rss_mb ]] && continue
        read -r lo mid hi <<<"$(summary "$program" "$field")"
        echo "$program $field min=$lo median=$mid max=$hi"
    done
done
read -r _ a _ <<<"$(summary quorvane cpu_s_per_min)"
read -r _ c _ <<<"$(summary conky cpu_s_per_min)"
awk -v a="$a" -v c="$c" 'BEGIN { if (c > 0) printf "ratio quorvane/conky cpu_s_per_min (medians) = %.2f\n", a / c; else print "ratio: conky used no measurable CPU" }'
