#!/usr/bin/env bash
# A desktop tile drawn at a "tileScale" other than 1 keeps repainting under
# Xvfb and openbox: an analog clock at 1.5 with its second hand changes its picture
# second after second without the pointer passing over it, as the same clock
# at 1 does. Every process started here is stopped by its pid.
# Usage: scaled-tile-live.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"

for scale in 1.5 1; do
    place_one_tile "$starter" clock small "{\"style\": \"analog\", \"seconds\": \"show\", \"tileScale\": \"$scale\"}"
    start_on_desk
    check "the clock at $scale is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
    xdotool mousemove 1400 880
    crop="$(window_crop "$window")"
    sleep 1.5
    shot first "$crop"
    changed=no
    for _ in $(seq 8); do
        sleep 0.5
        shot later "$crop"
        [[ "$(differ first later)" =~ ^[1-9] ]] && { changed=yes; break; }
    done
    [[ -n "${keep:-}" ]] && cp "$work/later-part.png" "$keep/scaled-clock-$scale.png" || true
    check "the clock at $scale repaints as its seconds pass, the pointer away" yes "$changed"
    kill "${pids[-1]}" 2>/dev/null || true
    wait "${pids[-1]}" 2>/dev/null || true
    unset 'pids[-1]'
done

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
