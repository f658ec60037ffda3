#!/usr/bin/env bash
# A large countdown and a wide day progress, placed on the desktop from
# grid.json under a real X server: both tiles are mapped, and two pictures
# of the root window 2 s apart differ inside the countdown, whose chip counts
# the seconds. Every process started here is stopped by its pid.
# Usage: countdown-dayprogress-live.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"
target="$(date -u -d '+3 days' +%FT%TZ)"
place_one_tile "$starter" countdown large "{\"target\": \"$target\", \"title\": \"Trip\"}"
python3 - "$desk/grid.json" <<'PY'
import copy, json, sys
path = sys.argv[1]
grid = json.load(open(path))
day = copy.deepcopy(grid["instances"][0])
day.update(id="5D1F7C2E-0B7A-4C55-9C61-2A3C0D9E4B10", kind="dayprogress", size="wide", order=1, col=3, row=0,
           settings={})
grid["instances"].append(day)
json.dump(grid, open(path, "w"))
PY

start_on_desk
windows() { app_windows; }
for _ in $(seq 600); do [[ "$(windows | grep -c .)" -ge 2 ]] && break; sleep 0.1; done
check "both tiles are mapped" 2 "$(windows | grep -c . || true)"
# The countdown is the square tile; the day progress is twice as wide as high.
countdown=""
dayprogress=""
for w in $(windows); do
    read -r width height < <(xwininfo -id "$w" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
    if [[ "$width" -eq "$height" ]]; then countdown="$w"; elif [[ "$width" -gt "$height" ]]; then dayprogress="$w"; fi
done
check "the countdown's tile is found" yes "$([[ -n "$countdown" ]] && echo yes || echo no)"
check "the day progress tile is found" yes "$([[ -n "$dayprogress" ]] && echo yes || echo no)"
# The first picture once the day progress is drawn; the countdown's part of
# it is then the one its next second must change.
countdown_crop="$(window_crop "$countdown")"
settled first "$(window_crop "$dayprogress")"
convert "$work/first.png" -crop "$countdown_crop" +repage "$work/first-tile-part.png"
check "the countdown's seconds move" yes "$(more_than "$(until_differs second "$countdown_crop" first-tile 0)" 0)"
# The day progress draws something besides its background: its text is light on the dark sky.
convert "$work/second.png" -crop "$(window_crop "$dayprogress")" +repage "$work/day.png"
light="$(convert "$work/day.png" -colorspace Gray -threshold 80% -format '%[fx:int(mean*w*h)]' info:)"
check "the day progress shows its share" yes "$([[ "$light" -gt 50 ]] && echo yes || echo no)"
if [[ -n "${QV_KEEP_PICTURES:-}" ]]; then cp "$work/first.png" "$work/second.png" "$QV_KEEP_PICTURES/"; fi

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
