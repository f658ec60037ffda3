#!/usr/bin/env bash
# Time and peak memory of one widget picture as a whole process, start-up included:
# a large tile (weather, extraLarge) at scale 2. Prints one line per run.
set -euo pipefail
bin="${1:-build/src/app/quorvane}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
for run in 1 2 3 4 5; do
  QT_QPA_PLATFORM=offscreen QVX_APP_SUPPORT_DIR="$out/data" XDG_CONFIG_HOME="$out/config" \
    /usr/bin/time -f "snapshot-widget run=$run seconds=%e peak_kb=%M" \
    "$bin" --snapshot-widget "$out/xl.png" weather extraLarge 2>&1 >/dev/null | grep '^snapshot-widget'
done
