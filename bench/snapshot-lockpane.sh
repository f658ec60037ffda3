#!/usr/bin/env bash
# Time and peak memory of the Lock Screen section's picture as a whole process,
# start-up included: each page, dark. One line per run.
set -euo pipefail
bin="${1:-build/src/app/quorvane}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
for page in arrange privacy options; do
  for run in 1 2 3; do
    QT_QPA_PLATFORM=offscreen QVX_APP_SUPPORT_DIR="$out/data" XDG_CONFIG_HOME="$out/config" \
      /usr/bin/time -f "snapshot-lockpane page=$page run=$run seconds=%e peak_kb=%M" \
      "$bin" --snapshot-lockpane "$out/lp.png" --page "$page" 2>&1 >/dev/null | grep '^snapshot-lockpane'
  done
done
