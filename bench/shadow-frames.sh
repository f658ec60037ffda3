#!/usr/bin/env bash
# The content shadow's frame benchmarks of two builds side by side: the
# repaint frames (bench/host/ShadowRepaintBench.cpp), the kept shadow's new
# digits, a whole shadow and a large tile's new second (bench/host/HostBench.cpp),
# run in turn by each build's bench_host ROUNDS times (5 unless given), on one
# core where taskset is there, so that a shared machine's load falls on both
# alike (CORE picks the core, the last unless set: another bench may hold it).
# Prints each benchmark's median CPU time over the rounds for both and their
# ratio (after / before).
# Usage: [CORE=N] shadow-frames.sh BEFORE_BENCH_HOST AFTER_BENCH_HOST [ROUNDS] [FILTER]
set -euo pipefail
before="${1:?the bench_host of the build before}"
after="${2:?the bench_host of the build after}"
rounds="${3:-5}"
for bin in "$before" "$after"; do
    [[ -x $bin ]] || { echo "shadow-frames: no $bin (build its bench_host target)" >&2; exit 2; }
done
filter="${4:-ShadowedContentRepaint|KeptShadowNewDigits|ContentShadowWhole/1|LargeTileNewSecond}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pin=()
command -v taskset >/dev/null && pin=(taskset -c "${CORE:-$(($(nproc) - 1))}")
export QT_QPA_PLATFORM=offscreen
for round in $(seq "$rounds"); do
    for which in before after; do
        [[ $which == before ]] && bin="$before" || bin="$after"
        "${pin[@]}" "$bin" --benchmark_filter="$filter" --benchmark_min_time=0.2 --benchmark_format=json \
            >"$work/$which-$round.json" 2>/dev/null
    done
done
python3 - "$work" <<'EOF2'
import glob, json, os, statistics, sys
scale = {"ns": 0.001, "us": 1, "ms": 1000, "s": 1e6}
times = {}
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.json"))):
    which = os.path.basename(path).split("-")[0]
    for b in json.load(open(path))["benchmarks"]:
        times.setdefault(b["name"], {}).setdefault(which, []).append(b["cpu_time"] * scale[b["time_unit"]])
print("%-36s %12s %12s %7s" % ("benchmark (median CPU, us)", "before", "after", "ratio"))
for name in sorted(times):
    b, a = statistics.median(times[name]["before"]), statistics.median(times[name]["after"])
    print("%-36s %12.1f %12.1f %7.2f" % (name, b, a, a / b if b else 0))
EOF2
