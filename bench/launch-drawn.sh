#!/usr/bin/env bash
# Start-up of a desktop, launch to every panel drawn: the program runs a desk
# (starter: the four starter tiles; busy: one tile of every built kind, large
# where the kind has it) under a private Xvfb with openbox and a session bus,
# the settings window closed, and with QV_LAUNCH_MARK set writes the moment
# the last panel shown at launch finished its first paint; the time from the
# launch to that moment is one start. Each start gets fresh copies of the
# desk and the preferences (the cache stays, as it does between a user's
# starts); one start of each program is made first and not counted (it warms
# the cache and the disk). With BASELINE (another build's quorvane binary) the
# two programs start in turn, start for start. Prints every start, then the
# median per program:
#   launch-drawn busy quorvane median_s=0.61 runs=5 panels=41
# With PERF=FILE the build's program's counted starts run under `perf record
# -g` (FILE.N per start), to read with `perf report -i FILE.N`; PERF_EVENT
# sets the event (sched:sched_switch: where the start waits).
# With STEPS=1 each counted start also prints the time from launch to each
# step of the start the program marks.
# SCHED=FILE records the whole machine's task switches with their stacks
# (`perf sched timehist -i FILE.N --state -g`: where the start waits, and how long).
# STRACE=FILE does the same with strace (the calls in STRACE_CALLS, file
# syncs and renames unless set), with each call's stack.
# Usage: [RUNS=5] [PERF=FILE] [STRACE=FILE] [STEPS=1] launch-drawn.sh BUILD_DIR [starter|busy] [BASELINE]
set -euo pipefail
build="${1:-build}"
desk="${2:-busy}"
baseline="${3:-}"
if [[ -z "${QV_BENCH_INNER:-}" ]] && command -v dbus-run-session >/dev/null; then
    QV_BENCH_INNER=1 exec dbus-run-session -- bash "$0" "$build" "$desk" "$baseline"
fi
runs="${RUNS:-5}"
here="$(cd "$(dirname "$0")" && pwd)"
app="$build/src/app/quorvane"
grid="$build/tests/desktop/desktop_starter_grid"
export QV_XVFB_SCREEN="${QV_XVFB_SCREEN:-2560x1440x24}"
source "$here/../tests/x11/session.sh"
source "$here/built-kinds.sh"
desk_dir="$work/desk"
mkdir -p "$desk_dir"
if [[ $desk == busy ]]; then
    mapfile -t built < <(built_kinds "$app")
    "$grid" "$desk_dir" busy "${built[@]}"
else
    "$grid" "$desk_dir"
fi
version="$("$app" --version | awk '{print $2}')"
results="$work/results"
: >"$results"

start_once() { # label binary round
    local label="$1" binary="$2" round="$3"
    local folder="$work/config-$label-$round" data="$work/data-$label-$round" log="$work/app-$label-$round.log"
    mkdir -p "$folder/quorvane"
    printf '{\n  "quorvane.openWindowAtLaunch": false,\n  "quorvane.lastLaunchedVersion": "%s"\n}\n' "$version" \
        >"$folder/quorvane/defaults.json"
    weather_offline "$folder"
    cp -r "$desk_dir" "$data"
    local launched pid line="" wrap=() perf_pid=""
    [[ $label == quorvane && -n ${PERF:-} ]] && ((round > 0)) &&
        wrap=(perf record -q ${PERF_EVENT:+-e "$PERF_EVENT"} --call-graph dwarf,32768 -F 1999 -o "$PERF.$round" --)
    [[ $label == quorvane && -n ${SCHED:-} ]] && ((round > 0)) &&
        wrap=(perf sched record -q -g -o "$SCHED.$round" --)
    [[ $label == quorvane && -n ${STRACE:-} ]] && ((round > 0)) &&
        wrap=(strace -f -tt -T -k -o "$STRACE.$round" -e "trace=${STRACE_CALLS:-fdatasync,fsync,rename,renameat2}")
    local marking=1
    [[ -n ${STEPS:-} ]] && marking=steps
    launched=$(date +%s%N)
    QV_LAUNCH_MARK="$marking" XDG_CONFIG_HOME="$folder" XDG_CACHE_HOME="$work/cache-$label" QVX_APP_SUPPORT_DIR="$data" \
        XDG_DATA_HOME="$work/xdg-$label-$round" "${wrap[@]}" "$binary" >"$log" 2>&1 &
    pid=$!
    pids+=("$pid")
    # Under perf the program is its child.
    if ((${#wrap[@]})); then
        perf_pid=$pid
        for _ in $(seq 200); do
            pid=$(pgrep -P "$perf_pid" -x quorvane || true)
            [[ -n $pid ]] && break
            sleep 0.01
        done
        pids+=("$pid")
    fi
    for _ in $(seq 1500); do
        line="$(grep -m1 'every panel drawn' "$log" || true)"
        [[ -n $line ]] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.02
    done
    kill "$pid" 2>/dev/null || true
    wait "${perf_pid:-$pid}" 2>/dev/null || true
    if [[ -z $line ]]; then
        echo "launch-drawn: $label start $round drew no mark; its log:" >&2
        tail -n 20 "$log" >&2
        return 1
    fi
    # "quorvane: every panel drawn: N panels, at MICROSECONDS, main_cpu_ms A, process_cpu_ms B"
    local panels at cpu
    panels=$(sed -E 's/.*drawn: ([0-9]+) panels.*/\1/' <<<"$line")
    at=$(sed -E 's/.* at ([0-9]+).*/\1/' <<<"$line")
    cpu="-1 -1" # a build before the mark told its CPU time
    [[ $line == *main_cpu_ms* ]] && cpu=$(sed -E 's/.*main_cpu_ms ([0-9]+), process_cpu_ms ([0-9]+).*/\1 \2/' <<<"$line")
    ((round == 0)) && return 0
    [[ -n ${STEPS:-} ]] && grep 'launch step' "$log" |
        awk -v l="$label" -v r="$round" -v a="$launched" '{printf "step %d %s %s_s=%.3f\n", r, l, $4, ($6 * 1000 - a) / 1e9}'
    awk -v l="$label" -v d="$desk" -v r="$round" -v a="$launched" -v m="$at" -v n="$panels" -v c="$cpu" \
        'BEGIN {split(c, cc, " "); printf "start %d %s %s drawn_s=%.3f main_cpu_s=%.3f process_cpu_s=%.3f panels=%d\n",
            r, d, l, (m * 1000 - a) / 1e9, cc[1] / 1000, cc[2] / 1000, n}' | tee -a "$results"
}

for round in $(seq 0 "$runs"); do
    [[ -n $baseline ]] && start_once baseline "$baseline" "$round"
    start_once quorvane "$app" "$round"
done
for label in baseline quorvane; do
    grep -q " $label " "$results" || continue
    grep " $label " "$results" | sed -E 's/.*drawn_s=([0-9.]+) main_cpu_s=([-0-9.]+) .*panels=([0-9]+)/\1 \2 \3/' |
        python3 -c '
import statistics, sys
rows = [line.split() for line in sys.stdin]
drawn = sorted(float(r[0]) for r in rows)
cpu = [float(r[1]) for r in rows]
print("launch-drawn %s %s median_s=%.3f min_s=%.3f max_s=%.3f main_cpu_median_s=%.3f runs=%d panels=%s" % (
    sys.argv[1], sys.argv[2], statistics.median(drawn), drawn[0], drawn[-1], statistics.median(cpu), len(rows), rows[-1][2]))
' "$desk" "$label"
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
