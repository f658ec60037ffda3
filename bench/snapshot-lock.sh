#!/usr/bin/env bash
# Time and peak memory of the lock-screen picture as a whole process, start-up
# included: the four default samples at scale 1 and at scale 2. One line per run.
set -euo pipefail
bin="${1:-build/src/app/quorvane}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
for scale in 1 2; do
  for run in 1 2 3; do
    QT_QPA_PLATFORM=offscreen QVX_APP_SUPPORT_DIR="$out/data" XDG_CONFIG_HOME="$out/config" \
      /usr/bin/time -f "snapshot-lock scale=$scale run=$run seconds=%e peak_kb=%M" \
      "$bin" --snapshot-lock "$out/lock.png" --scale "$scale" 2>&1 >/dev/null | grep '^snapshot-lock'
  done
done
