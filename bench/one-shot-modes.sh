#!/usr/bin/env bash
# The one-shot modes' wall time, start-up included, as hyperfine measures it:
# the median of RUNS runs (10 unless given) on two cores (taskset -c 0,1),
# after two warm-up runs: `--version`, `--help`, `--counts` and a clock picture
# (`--snapshot-widget OUT clock large`, the time pinned so that every run
# draws the same picture). With BASELINE (another build's quorvane binary)
# each mode runs it too, in the same hyperfine run: "before" and "after" from
# one run. The aims: --version, --help and --counts under 40 ms, the clock picture
# under 90 ms.
# Usage: one-shot-modes.sh [BINARY] [RUNS] [BASELINE]
set -euo pipefail
bin="${1:-build/src/app/quorvane}"
runs="${2:-10}"
baseline="${3:-}"
if ! command -v hyperfine >/dev/null; then
    echo "one-shot-modes: hyperfine is not installed (apt-get install hyperfine); nothing measured"
    exit 0
fi
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen QVN_TIME=2026-06-01T10:09:30
export XDG_CONFIG_HOME="$out/config" QVX_APP_SUPPORT_DIR="$out/data"
pin=()
command -v taskset >/dev/null && pin=(taskset -c 0,1)
measure() { # name aim_ms arguments...
    local name="$1" aim="$2" program label
    shift 2
    for program in ${baseline:+"$baseline"} "$bin"; do
        label=quorvane
        [[ $program == "$baseline" ]] && label=baseline
        "${pin[@]}" hyperfine -N -w 2 -r "$runs" --export-json "$out/run.json" "$program $*" >/dev/null 2>&1
        python3 - "$out/run.json" "$name" "$label" "$aim" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"][0]
median = r["median"] * 1000
print("%s %s median_ms=%.1f min_ms=%.1f max_ms=%.1f runs=%d aim_ms=%s %s" % (
    sys.argv[2], sys.argv[3], median, r["min"] * 1000, r["max"] * 1000, len(r["times"]), sys.argv[4],
    "within" if median < float(sys.argv[4]) else "over"))
PY
    done
}
measure version 40 --version
measure help 40 --help
measure counts 40 --counts
measure clock-picture 90 --snapshot-widget "$out/clock.png" clock large
