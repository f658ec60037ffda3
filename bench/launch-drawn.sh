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
# -g` (FILE.N per start), to read with `perf report -i FILE.N`.
# Usage: [RUNS=5] [PERF=FILE] launch-drawn.sh BUILD_DIR [starter|busy] [BASELINE]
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
        wrap=(perf record -q --call-graph dwarf,32768 -F 1999 -o "$PERF.$round" --)
    launched=$(date +%s%N)
    QV_LAUNCH_MARK=1 XDG_CONFIG_HOME="$folder" XDG_CACHE_HOME="$work/cache-$label" QVX_APP_SUPPORT_DIR="$data" \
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
    # "quorvane: every panel drawn: N panels, at MICROSECONDS"
    local panels at
    panels=$(sed -E 's/.*drawn: ([0-9]+) panels.*/\1/' <<<"$line")
    at=$(sed -E 's/.* at ([0-9]+).*/\1/' <<<"$line")
    ((round == 0)) && return 0
    awk -v l="$label" -v d="$desk" -v r="$round" -v a="$launched" -v m="$at" -v n="$panels" \
        'BEGIN {printf "start %d %s %s drawn_s=%.3f panels=%d\n", r, d, l, (m * 1000 - a) / 1e9, n}' | tee -a "$results"
}

for round in $(seq 0 "$runs"); do
    [[ -n $baseline ]] && start_once baseline "$baseline" "$round"
    start_once quorvane "$app" "$round"
done
for label in baseline quorvane; do
    grep -q " $label " "$results" || continue
    grep " $label " "$results" | sed -E 's/.*drawn_s=([0-9.]+) panels=([0-9]+)/\1 \2/' | sort -n |
        awk -v l="$label" -v d="$desk" '{v[NR] = $1; n = $2}
            END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                 printf "launch-drawn %s %s median_s=%.3f min_s=%.3f max_s=%.3f runs=%d panels=%d\n",
                     d, l, m, v[1], v[NR], NR, n}'
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
