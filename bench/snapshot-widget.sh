#!/usr/bin/env bash
# Time and peak memory of one-shot modes as whole processes, start-up included:
# a widget picture (weather extraLarge; clock large) and the `--counts` report.
# Prints one line per run: wall milliseconds (from the shell's clock, finer
# than time's 10 ms) and peak resident memory. On a shared machine, pin it
# (taskset -c N) and read the minimum over the runs.
# Usage: snapshot-widget.sh [BINARY] [RUNS]
set -euo pipefail
bin="${1:-build/src/app/quorvane}"
runs="${2:-5}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
measure() { # name, arguments...
  local name="$1" run start end peak
  shift
  for run in $(seq "$runs"); do
    start=$(date +%s%N)
    peak=$(QT_QPA_PLATFORM=offscreen QVX_APP_SUPPORT_DIR="$out/data" XDG_CONFIG_HOME="$out/config" \
      /usr/bin/time -f "%M" "$bin" "$@" 2>&1 >/dev/null | tail -n1)
    end=$(date +%s%N)
    echo "$name run=$run ms=$(((end - start) / 1000000)) peak_kb=$peak"
  done
}
measure snapshot-widget-weather-extraLarge --snapshot-widget "$out/xl.png" weather extraLarge
measure snapshot-widget-clock-large --snapshot-widget "$out/clock.png" clock large
measure counts --counts
