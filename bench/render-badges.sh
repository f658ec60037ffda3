#!/usr/bin/env bash
# Times `quorvane --render-badges` drawing every badge on four cores
# (aim: under a minute). Usage: render-badges.sh QUORVANE
set -euo pipefail
app="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
start=$(date +%s.%N)
QT_QPA_PLATFORM=offscreen taskset -c 0-3 "$app" --render-badges "$out/badges" 2>/dev/null | tail -n 1
end=$(date +%s.%N)
printf 'render-badges on four cores: %.1f s\n' "$(echo "$end - $start" | bc)"
