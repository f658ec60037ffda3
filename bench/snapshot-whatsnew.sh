#!/usr/bin/env bash
# Time and peak memory of `--snapshot-whatsnew` as a whole process, start-up
# included, on a page with four tiles (0), the mock windows (1) and a page
# without a scene (3), with fresh preferences. One line per run: wall
# milliseconds and peak resident memory; read the minimum over the runs.
# Usage: snapshot-whatsnew.sh [BINARY] [RUNS]
set -euo pipefail
bin="${1:-build/src/app/quorvane}"
runs="${2:-5}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/runtime" && chmod 700 "$out/runtime"
for page in 0 1 2; do
  for run in $(seq "$runs"); do
    start=$(date +%s%N)
    peak=$(QT_QPA_PLATFORM=offscreen QVX_APP_SUPPORT_DIR="$out/data" XDG_CONFIG_HOME="$out/config" \
      XDG_RUNTIME_DIR="$out/runtime" /usr/bin/time -f "%M" "$bin" --snapshot-whatsnew "$out/w.png" "$page" 2>&1 >/dev/null | tail -n1)
    end=$(date +%s%N)
    echo "snapshot-whatsnew page=$page run=$run ms=$(((end - start) / 1000000)) peak_kb=$peak"
  done
done
