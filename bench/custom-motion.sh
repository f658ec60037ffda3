#!/usr/bin/env bash
# What a moving value of a custom tile costs: one wide custom tile (a bar and
# a text of "{var:level}", and a button that sets it) under a private Xvfb
# with openbox, in the high energy mode. A click on the button (xdotool)
# changes the value; prints the tile's paints in the second after the click
# (the 0.45 s move at the pace's frame rate, and the change itself) and in
# the two seconds after that (none once the move ended), ROUNDS times, the
# value going up and down in turn. Every process started here is stopped by
# its pid.
# Usage: custom-motion.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
rounds="${2:-5}"
app="$build/src/app/quorvane"
starter="$build/tests/desktop/desktop_starter_grid"
source "$(dirname "$0")/../tests/x11/session.sh"
source "$(dirname "$0")/../tests/x11/one-tile.sh"

id="C0FFEE00-0000-4000-8000-0000000000B1"
place_one_tile "$starter" "custom.$id" wide '{}'
cat >"$desk/custom-widgets.json" <<JSON
{"schema": 6, "widgets": [{"schema": 6, "id": "$id", "name": "Level", "sizes": ["wide"],
  "rows": [{"elements": [{"type": "bar", "text": "{var:level}"}, {"type": "text", "text": "{var:level} %"}]},
           {"elements": [{"type": "button", "text": "Up", "action": {"type": "set", "target": "level=95"}},
                         {"type": "button", "text": "Down", "action": {"type": "set", "target": "level=5"}}]}]}]}
JSON
set_preference quorvane.energyMode '"high"'
xdotool mousemove 0 0
QT_LOGGING_RULES="quorvane.custom.controls.info=true;quorvane.tiles.paints.debug=true" start_on_desk
[[ -n "$window" ]] || { echo "custom-motion: the tile did not show" >&2; exit 1; }
sleep 3
mapfile -t buttons < <(control_points button 2)
((${#buttons[@]} == 2)) || { echo "custom-motion: no buttons found" >&2; exit 1; }
paints() { grep -c "Tile paints custom.$id" "$desk/app.log" || true; }
read -r x y < <(window_origin)
for round in $(seq "$rounds"); do
    hide_other_windows "${pids[-1]}"
    read -r px py <<<"${buttons[$((round % 2 == 1 ? 0 : 1))]}"
    xdotool mousemove "$((x + px))" "$((y + py))"
    sleep 1
    start="$(paints)"
    xdotool click 1
    sleep 1
    moved="$(paints)"
    sleep 2
    after="$(paints)"
    echo "round $round: paints in the second after the click $((moved - start)), in the two seconds after it $((after - moved))"
done
[[ -n "${QV_BENCH_KEEP:-}" ]] && cp "$desk/app.log" "$QV_BENCH_KEEP/custom-motion.log" || true
