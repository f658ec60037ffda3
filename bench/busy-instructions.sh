#!/usr/bin/env bash
# Instructions a second of the busy desktop as a whole: one tile of every built
# kind (large where the kind has it, seconds shown, bench/built-kinds.sh), the
# pointer away, on a 2560 x 1440 private Xvfb with openbox, run under callgrind
# with instrumentation off through WARM seconds (40 unless set: past the
# launch's backup), then counted over SECONDS. Prints the instructions per
# second and the file of the counts (for callgrind_annotate). With BASELINE
# (another build's quorvane) it runs first, on the same desktop. With
# POINTER=1 the pointer rests on the tile nearest the top-left corner (the
# analogue Clock: hovered, its second hand sweeps) once every panel shows.
# With DESK=starter the four-tile starter desktop instead; with DESK=stacked
# the starter's tiles and a stack of three that turns every STACK_SECONDS (12
# unless set). Every process started here is stopped by its pid.
# Usage: [WARM=S] [BASELINE=path] [POINTER=1] [DESK=starter|stacked] [STACK_SECONDS=S] busy-instructions.sh BUILD_DIR SECONDS OUT_DIR
set -euo pipefail
build="$1" span="$2" out="$3"
here="$(cd "$(dirname "$0")" && pwd)"
grid="$build/tests/desktop/desktop_starter_grid"
mkdir -p "$out"
out="$(realpath "$out")"
export QV_XVFB_SCREEN="${QV_XVFB_SCREEN:-2560x1440x24}"
source "$here/../tests/x11/session.sh"
source "$here/built-kinds.sh"
source "$here/callgrind-window.sh"
warm="${WARM:-40}"
programs=("$build/src/app/quorvane")
[[ -n "${BASELINE:-}" ]] && programs=("$BASELINE" "${programs[@]}")
mapfile -t built < <(built_kinds "${programs[-1]}")
desk="$work/busy"
mkdir -p "$desk"
if [[ ${DESK:-busy} == starter ]]; then
    "$grid" "$desk"
elif [[ ${DESK:-busy} == stacked ]]; then
    "$grid" "$desk" stacked "${STACK_SECONDS:-12}"
else
    "$grid" "$desk" busy "${built[@]}"
fi
tiles=$(grep -o '"kind"' "$desk/grid.json" | grep -c .)
read -r _ screen_h < <(xdotool getdisplaygeometry)
source "$here/desk-case.sh"
case=${DESK:-busy}
[[ -n ${POINTER:-} ]] && case=$case-pointer
for program in "${programs[@]}"; do
    tag=$([[ $program == "${BASELINE:-}" ]] && echo base || echo this)
    export XDG_CONFIG_HOME="$work/config-$tag" XDG_CACHE_HOME="$work/cache-$tag" XDG_DATA_HOME="$work/data-$tag"
    mkdir -p "$XDG_CONFIG_HOME/quorvane"
    version="$("$program" --version 2>/dev/null | awk '{print $2}' || true)"
    printf '{"quorvane.openWindowAtLaunch": false, "quorvane.hasSeenGuide.v225": true, "quorvane.lastLaunchedVersion": "%s"}' \
        "$version" >"$XDG_CONFIG_HOME/quorvane/defaults.json"
    weather_offline "$XDG_CONFIG_HOME"
    file="$out/busy-$tag.callgrind"
    xdotool mousemove 1 $((screen_h - 2))
    QVX_APP_SUPPORT_DIR="$desk" valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$file" \
        "$(realpath "$program")" >"$work/app-$tag.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    if [[ -n ${POINTER:-} ]]; then
        wait_app_windows "$app_pid" "$tiles" >/dev/null
        pointer_on_tile "$app_pid"
    else
        wait_app_windows "$app_pid" >/dev/null
    fi
    sleep "$warm"
    shown=$(app_windows "$app_pid" | grep -c . || true)
    count_window "$app_pid" 0 "$span" "$file"
    unset 'pids[-1]'
    printf '%s %s tiles=%d windows=%d instructions_per_s=%d load=%s %s\n' "$case" "$tag" "$tiles" "$shown" "$window_per_s" \
        "$(cut -d' ' -f1 /proc/loadavg)" "$file.1"
done
