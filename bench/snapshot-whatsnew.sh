#!/usr/bin/env bash
# Time and peak memory of `--snapshot-whatsnew` as a whole process, start-up
# included, on a page with four tiles (0), the mock windows (1) and a page
# without a scene (3), with fresh preferences. One line per run: wall
# milliseconds and peak resident memory; read the minimum over the runs.
# QV_SLIDES="ai225 custom224" times those highlights alone (`0 --slide NAME`)
# instead of the pages. With OTHER_BINARY the two programs take turns, the
# first of each pair alternating, so that they are compared side by side.
# Usage: snapshot-whatsnew.sh [BINARY] [RUNS] [OTHER_BINARY]
set -euo pipefail
bin="${1:-build/src/app/quorvane}"
runs="${2:-5}"
other="${3:-}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/runtime" && chmod 700 "$out/runtime"
targets=()
if [[ -n "${QV_SLIDES:-}" ]]; then
  for slide in $QV_SLIDES; do targets+=("0 --slide $slide"); done
else
  targets=(0 1 2)
fi
one() { # BINARY LABEL ARGS...
  local program="$1" label="$2" start end peak
  shift 2
  start=$(date +%s%N)
  peak=$(QT_QPA_PLATFORM=offscreen QVX_APP_SUPPORT_DIR="$out/data" XDG_CONFIG_HOME="$out/config" \
    XDG_RUNTIME_DIR="$out/runtime" /usr/bin/time -f "%M" "$program" --snapshot-whatsnew "$out/w.png" "$@" 2>&1 >/dev/null | tail -n1)
  end=$(date +%s%N)
  echo "snapshot-whatsnew ${label}page=$* ms=$(((end - start) / 1000000)) peak_kb=$peak"
}
for target in "${targets[@]}"; do
  read -r -a args <<<"$target"
  for run in $(seq "$runs"); do
    if [[ -z "$other" ]]; then
      one "$bin" "run=$run " "${args[@]}"
    elif ((run % 2)); then
      one "$bin" "run=$run this " "${args[@]}"
      one "$other" "run=$run other " "${args[@]}"
    else
      one "$other" "run=$run other " "${args[@]}"
      one "$bin" "run=$run this " "${args[@]}"
    fi
  done
done
