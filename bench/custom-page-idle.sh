#!/usr/bin/env bash
# The Custom Widgets page at rest with 40 stored widgets, under a private Xvfb
# with openbox on a private session bus, the settings window visible on the
# page and the pointer parked: CPU seconds per minute and wake-ups per second
# over SECONDS (after a warm-up), in each energy mode given (balanced, saver,
# high). The aim is under 0.3 s a minute in balanced (the wish bar's edge and
# placeholder at rest, the previews drawn only when their tiles change) and
# near zero in saver. Every process started here is stopped by its pid.
# Usage: custom-page-idle.sh BUILD_DIR [SECONDS] [MODE...]
set -euo pipefail
build="${1:-build}"
span="${2:-10}"
shift $(($# < 2 ? $# : 2))
modes=("$@")
((${#modes[@]})) || modes=(balanced saver)
if [[ -z "${QV_BENCH_INNER:-}" ]]; then
    QV_BENCH_INNER=1 exec dbus-run-session -- bash "$0" "$build" "$span" "${modes[@]}"
fi
here="$(cd "$(dirname "$0")" && pwd)"
app="$build/src/app/quorvane"
export QV_XVFB_SCREEN="${QV_XVFB_SCREEN:-1920x1080x24}"
source "$here/../tests/x11/session.sh"
source "$here/process-cost.sh"
read -r _ screen_h < <(xdotool getdisplaygeometry)
version="$("$app" --version 2>/dev/null | awk '{print $2}' || true)"

for mode in "${modes[@]}"; do
    folder="$work/$mode"
    mkdir -p "$folder/config/quorvane" "$folder/data"
    printf '{"quorvane.weather.locationConsent": "denied", "quorvane.hasSeenGuide.v225": true, "quorvane.lastLaunchedVersion": "%s", "quorvane.energyMode": "%s"}\n' \
        "$version" "$mode" >"$folder/config/quorvane/defaults.json"
    weather_offline "$folder/config"
    python3 - "$folder/data/custom-widgets.json" <<'PY'
import json, sys, uuid
rows = [{"elements": [{"type": "text", "text": "Load"}, {"type": "value", "text": "{cpu}"}]},
        {"elements": [{"type": "gauge", "value": "{cpu}"}]}]
ws = [{"id": str(uuid.uuid4()).upper(), "name": "Widget %d" % i, "symbol": "cpu", "sizes": ["small", "large"], "rows": rows}
      for i in range(40)]
json.dump({"schema": 6, "widgets": ws}, open(sys.argv[1], "w"))
PY
    xdotool mousemove 1 $((screen_h - 2))
    QVX_APP_SUPPORT_DIR="$folder/data" XDG_CONFIG_HOME="$folder/config" XDG_CACHE_HOME="$folder/cache" \
        XDG_DATA_HOME="$folder/xdg" "$app" --open-pane custom >"$folder/app.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    for _ in $(seq 600); do grep -q "custom page shows 40 cards" "$folder/app.log" && break; sleep 0.05; done
    sleep 8
    read -r cpu wake _ < <(cost "$app_pid" "$span")
    [[ -z "${QV_BENCH_LOG:-}" ]] || cp "$folder/app.log" "$QV_BENCH_LOG"
    shown="$(grep -c "custom page shows 40 cards" "$folder/app.log" || true)"
    printf 'custom page, 40 widgets, %s: cpu_s_per_min=%s wakeups_per_s=%s (page shown: %s)\n' "$mode" "$cpu" "$wake" "$shown"
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
done
