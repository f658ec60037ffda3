#!/usr/bin/env bash
# The ready-made desktops' pictures as the settings window has them drawn: one
# `--snapshot-presets` process for the four, start-up included. Prints one line
# per run: wall milliseconds for the four, the share of one picture, and peak
# resident memory. The target is under 300 ms a picture.
# Usage: preset-pictures.sh [BINARY] [RUNS]
set -euo pipefail
bin="${1:-build/src/app/quorvane}"
runs="${2:-5}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
for run in $(seq "$runs"); do
  start=$(date +%s%N)
  peak=$(QT_QPA_PLATFORM=offscreen QVX_APP_SUPPORT_DIR="$out/data" XDG_CONFIG_HOME="$out/config" \
    /usr/bin/time -f "%M" "$bin" --snapshot-presets "$out/pictures" --glass frosted --tint dark 2>&1 >/dev/null | tail -n1)
  end=$(date +%s%N)
  ms=$(((end - start) / 1000000))
  echo "preset-pictures run=$run ms=$ms per_picture_ms=$((ms / 4)) peak_kb=$peak"
done
