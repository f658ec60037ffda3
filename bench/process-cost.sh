# Sourced by the bench scripts that measure a running program's cost over a
# window. `cost PID SECONDS` prints "cpu_s_per_min wakeups_per_s switches_per_s"
# over every thread of the process, those that start or end within the window
# included (Qt's idle pool threads end after 30 s): CPU from /proc/PID/stat,
# whose times hold the ended threads too; wake-ups as the voluntary context
# switches (a thread that slept and was woken) of each thread, read once a
# second and kept after the thread ends, so an ending thread loses at most its
# last second (an idle pool thread sleeps 30 s before it ends); all context
# switches, involuntary ones too (they grow with the machine's load), from
# `perf stat` where it is installed and allowed, else "-".
perf_works() {
    [[ -n "${cost_perf:-}" ]] || {
        cost_perf=no
        command -v perf >/dev/null && perf stat -x, -e context-switches -- true >/dev/null 2>&1 && cost_perf=yes
    }
    [[ $cost_perf == yes ]]
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Per thread: id and voluntary context switches, one line each.
thread_wakeups() {
    for t in /proc/"$1"/task/*; do
        awk -v id="${t##*/}" '/^voluntary_ctxt_switches/ {print id, $2}' "$t/status" 2>/dev/null
    done
}
# Voluntary context switches of every thread of PID over SECONDS.
wakeups_over() { # pid seconds
    local first="$cost_dir/$1.first" last="$cost_dir/$1.last" s
    thread_wakeups "$1" >"$first"
    cp "$first" "$last"
    for s in $(seq "$2"); do
        sleep 1
        # The last reading of each thread ever seen, the ended ones kept.
        { thread_wakeups "$1"; cat "$last"; } | awk '!seen[$1]++' >"$last.new"
        mv "$last.new" "$last"
    done
    # A thread born within the window started from none.
    awk 'NR == FNR {a[$1] = $2; next} {w += $2 - ($1 in a ? a[$1] : 0)} END {print w + 0}' "$first" "$last"
}
# With perf, the window's run time of every thread (task-clock, to the
# nanosecond, where /proc's CPU counts 10-ms ticks) goes to $cost_dir/PID.task
# as CPU seconds per minute; without it, "-".
switches_over() { # pid seconds
    if perf_works; then
        perf stat -x, -e context-switches,task-clock -p "$1" -- sleep "$2" 2>&1 >/dev/null |
            awk -F, -v s="$2" -v task="$cost_dir/$1.task" '
                /context-switches/ {print $1 + 0}
                /task-clock/ {printf "%.4f\n", $1 / 1000 / s * 60 > task}'
    else
        echo - >"$cost_dir/$1.task"
        sleep "$2"
        echo -
    fi
}
cost() { # pid seconds
    local ticks before after wakeups switches
    ticks=$(getconf CLK_TCK)
    before=$(cpu_ticks "$1")
    switches_over "$1" "$2" >"$cost_dir/$1.switches" &
    wakeups=$(wakeups_over "$1" "$2")
    wait $!
    switches=$(cat "$cost_dir/$1.switches")
    after=$(cpu_ticks "$1")
    awk -v b="$before" -v a="$after" -v t="$ticks" -v s="$2" -v w="$wakeups" -v c="$switches" \
        'BEGIN {printf "%.4f %.1f %s\n", (a - b) / t / s * 60, w / s, c == "-" ? "-" : sprintf("%.1f", c / s)}'
}
# Sourced after tests/x11/session.sh: its folder goes with it.
cost_dir="${work:?}/cost"
mkdir -p "$cost_dir"
