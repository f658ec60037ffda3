#!/usr/bin/env bash
# Wall time and peak memory of the live and the desktop-panel widget captures
# as whole processes, start-up included, against the settle count (each pass
# waits 0.1 s; a resize settles twice). The panel capture runs on a private
# virtual display, which is started outside the measured process. Prints one
# line per run.
set -euo pipefail
bin="${1:-build/src/app/quorvane}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export QVX_APP_SUPPORT_DIR="$out/data" XDG_CONFIG_HOME="$out/config" TMPDIR="$out"
# The starter arrangement's weather tile is live in the panel capture: its
# hosts are a closed port on this machine, so nothing leaves it.
source "$(dirname "$0")/../tests/x11/weather-offline.sh"
weather_offline "$out/config"
measure() { # label, settle, launcher..., -- , arguments...
    local label="$1" settle="$2"
    shift 2
    local launcher=()
    while [[ "$1" != "--" ]]; do launcher+=("$1"); shift; done
    shift
    QVN_SETTLE="$settle" "${launcher[@]}" /usr/bin/time -f "capture-$label settle=$settle seconds=%e peak_kb=%M" \
        "$bin" "$@" 2>&1 >/dev/null | grep "^capture-$label "
}
live=(env -u DISPLAY QT_QPA_PLATFORM=offscreen)
# A first run warms the file caches.
"${live[@]}" "$bin" --snapshot-widget "$out/l.png" clock large --live >/dev/null 2>&1 || true
for settle in 0 3 12 30; do
    measure live "$settle" "${live[@]}" -- --snapshot-widget "$out/l.png" clock large --live
    measure live-resize "$settle" "${live[@]}" -- --snapshot-widget "$out/l.png" clock large --live --resize-to wide
done
if command -v xvfb-run >/dev/null; then
    panel=(xvfb-run -a -s "-screen 0 1440x900x24" env -u QT_QPA_PLATFORM)
    for settle in 0 3 15 30; do
        measure panel "$settle" "${panel[@]}" -- --snapshot-widget "$out/p.png" clock large --panel
        measure panel-resize "$settle" "${panel[@]}" -- --snapshot-widget "$out/p.png" clock large --panel --resize-to wide
    done
fi
