#!/usr/bin/env bash
# Instructions a second of one kind's tile costs: one tile of each KIND[:SIZE]
# (large unless named, seconds shown) alone on the desktop under a private
# Xvfb with openbox, the pointer away, run under callgrind with instrumentation off
# until the start-up work has passed, then counted over SECONDS of ticking.
# Prints per kind the instructions per second and the file of the counts
# (for callgrind_annotate). With BASELINE (another build's quorvane) each kind
# runs it too, just before the build's own.
# Every process started here is stopped by its pid.
# Usage: [BASELINE=path] kind-second-instructions.sh BUILD_DIR SECONDS OUT_DIR KIND[:SIZE]...
set -euo pipefail
build="$1" span="$2" out="$3"
shift 3
here="$(cd "$(dirname "$0")" && pwd)"
grid="$build/tests/desktop/desktop_starter_grid"
mkdir -p "$out"
source "$here/../tests/x11/session.sh"
source "$here/../tests/x11/one-tile.sh"
source "$here/callgrind-window.sh"
warm="${WARM:-25}"
programs=("$build/src/app/quorvane")
[[ -n "${BASELINE:-}" ]] && programs=("$BASELINE" "${programs[@]}")
for named in "$@"; do
    kind="${named%%:*}" size=large
    [[ $named == *:* ]] && size="${named#*:}"
    for program in "${programs[@]}"; do
        tag=$([[ $program == "${BASELINE:-}" ]] && echo base || echo this)
        settings='{"seconds": "show"}'
        [[ $kind == clock ]] && settings='{"seconds": "show", "style": "analog"}'
        place_one_tile "$grid" "$kind" "$size" "$settings"
        version="$("$program" --version 2>/dev/null | awk '{print $2}' || true)"
        python3 - "$XDG_CONFIG_HOME/quorvane/defaults.json" "$version" <<'PY'
import json, sys
path, version = sys.argv[1:3]
d = json.load(open(path))
d["quorvane.lastLaunchedVersion"] = version
json.dump(d, open(path, "w"))
PY
        file="$out/$kind-$size-$tag.callgrind"
        wrapper="$work/run-$tag"
        printf '#!/bin/sh\nexec valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file=%s "%s" "$@"\n' \
            "$file" "$(realpath "$program")" >"$wrapper"
        chmod +x "$wrapper"
        read -r _ screen_h < <(xdotool getdisplaygeometry)
        xdotool mousemove 1 $((screen_h - 2))
        app="$wrapper"
        start_on_desk
        app_pid="${pids[-1]}"
        count_window "$app_pid" "$warm" "$span" "$file"
        unset 'pids[-1]'
        printf '%s %s %s instructions_per_s=%d %s\n' "$kind" "$size" "$tag" "$window_per_s" "$file.1"
    done
done
