#!/usr/bin/env bash
# A large custom tile live under a real X server at the high energy mode: a
# bar of "{var:level}" with buttons that set it, a sparkline of "{time:ss}"
# and one of "{cpu}" over a day whose series custom-history.json holds under
# the old dotted key. The stored day is drawn at once; the seconds' line
# appears from the 15-s samples; a click on "Up" moves the bar over frames
# that end within the second, and the tile paints nothing after them; at
# quit the stored day is written back under the key the runtime reads it by.
# Colours on the window are counted in captures (ImageMagick); frames in the
# program's paint lines. Every process started here is stopped by its pid.
# Usage: custom-values-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"

id="C0FFEE00-0000-4000-8000-0000000000C5"
place_one_tile "$starter" "custom.$id" large '{}'
cat >"$desk/custom-widgets.json" <<JSON
{"schema": 6, "widgets": [{"schema": 6, "id": "$id", "name": "Values", "sizes": ["large"],
  "rows": [{"elements": [{"type": "bar", "text": "{var:level}", "color": "#00FF00"}]},
           {"elements": [{"type": "button", "text": "Up", "action": {"type": "set", "target": "level=95"}},
                         {"type": "button", "text": "Down", "action": {"type": "set", "target": "level=5"}}]},
           {"elements": [{"type": "sparkline", "text": "{time:ss}", "color": "#FF0000"}]},
           {"elements": [{"type": "sparkline", "text": "{cpu}", "span": "day", "color": "#0000FF"}]}]}]}
JSON
# Twelve five-minute buckets of the last hour under "<lower-case id>.<row>.<index>|day".
python3 - "$desk/custom-history.json" "${id,,}.3.0|day" <<'PY'
import json, sys, time
now = int(time.time()) // 300 * 300
json.dump({sys.argv[2]: [{"start": now - 300 * (12 - i), "sum": 10 + (i % 4) * 20, "count": 1} for i in range(12)]},
          open(sys.argv[1], "w"))
PY
set_preference quorvane.energyMode '"high"'

xdotool mousemove 0 0
QT_LOGGING_RULES="quorvane.custom.controls.info=true;quorvane.tiles.paints.debug=true" QVX_SILENT=0 start_on_desk
check "the custom tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
started=$SECONDS
# Pixels of the window within 25 % of a pure colour.
pixels() { # colour
    import -window "$window" png:- | convert - -fuzz 25% -fill 'rgb(1,2,3)' -opaque "$1" -fuzz 0 -fill black +opaque 'rgb(1,2,3)' \
        -fill white -opaque 'rgb(1,2,3)' -format '%[fx:int(mean*w*h+0.5)]' info:
}
at_least() { (($2 >= $1)) && echo yes || echo "no ($2)"; }
paints() { grep -c "Tile paints custom.$id" "$desk/app.log" || true; }

sleep 1.5
hide_other_windows "${pids[-1]}"
[[ -n "$keep" ]] && mkdir -p "$keep" && import -window "$window" "$keep/custom-values-start.png" || true
check "the stored day is drawn at once" yes "$(at_least 40 "$(pixels '#0000FF')")"
check "one sample of the seconds is no line yet" yes "$( (($(pixels '#FF0000') < 10)) && echo yes || echo no)"

# The bar: a click on Up moves it over frames within the second, then nothing.
mapfile -t buttons < <(control_points button 2)
check "two buttons are laid out" 2 "${#buttons[@]}"
read -r x y < <(window_origin)
read -r px py <<<"${buttons[0]}"
xdotool mousemove "$((x + px))" "$((y + py))"
sleep 1
before="$(pixels '#00FF00')"
start="$(paints)"
xdotool click 1
sleep 1
moved="$(paints)"
sleep 1.5
after="$(paints)"
check "the move paints frames in the second after the click" yes "$(at_least 6 $((moved - start)))"
check "after the move the tile paints nothing" 0 "$((after - moved))"
echo "paints: $start before the click, $moved a second after it, $after 1.5 s later"
check "the bar stands full" yes "$(at_least $((before + 200)) "$(pixels '#00FF00')")"
xdotool mousemove 0 0

# Two 15-s samples of the seconds make a line.
for _ in $(seq 100); do (($(pixels '#FF0000') >= 20)) && break; sleep 0.5; done
[[ -n "$keep" ]] && import -window "$window" "$keep/custom-values-samples.png" || true
check "the seconds' samples draw a line" yes "$(at_least 20 "$(pixels '#FF0000')")"
check "the line came within 25 s" yes "$( ((SECONDS - started <= 25)) && echo yes || echo "no ($((SECONDS - started)) s)")"

app_pid="${pids[-1]}"
kill "$app_pid"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
# The twelve stored buckets and this run's.
check "at quit the day is kept under the runtime's key" "$id|3|0|day kept" "$(python3 -c '
import json, sys
h = json.load(open(sys.argv[1]))
print(" ".join("%s %s" % (k, "kept" if len(v) >= 13 else len(v)) for k, v in h.items() if k.endswith("|day")))' "$desk/custom-history.json" 2>&1)"

[[ -n "$keep" ]] && cp "$desk/app.log" "$keep/custom-values-app.log" || true
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
