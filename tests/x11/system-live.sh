#!/usr/bin/env bash
# A large System tile from grid.json under a real X server and openbox: it
# samples about every 2 s while its panel is seen, none while the panel is
# unmapped, about every 10 s while a window covers it, and a click on its
# chart opens the inspector, which holds the samples until its close button.
# The samples and the inspector are read from the tile's debug log. Every
# process started here is stopped by its pid.
# Usage: system-live.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
place_one_tile "$starter" system large '{}'

export QT_LOGGING_RULES="quorvane.system.tile.debug=true"
start_on_desk
check "the system tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
samples() { grep -c "system sample" "$desk/app.log" || true; }
# Waits up to $1 tenths of a second for the sample count to pass $2; prints it.
wait_past() {
    local n
    for _ in $(seq "$1"); do
        n="$(samples)"
        [[ "$n" -gt "$2" ]] && break
        sleep 0.1
    done
    samples
}
# Waits (60 s at most) until no sample started for $1 seconds: a window's new
# state reaches the program a moment after the server made it, and a sample
# started before then still counts. Prints the count.
wait_quiet() {
    local n
    n="$(samples)"
    for _ in $(seq 20); do
        sleep "$1"
        [[ "$(samples)" == "$n" ]] && break
        n="$(samples)"
    done
    samples
}
first="$(wait_past 200 0)"
check "the first sample comes at once" yes "$([[ "$first" -ge 1 ]] && echo yes || echo no)"
before="$(samples)"
sleep 6.1
visible=$(($(samples) - before))
check "about one sample every 2 s while seen (3 in 6 s)" yes "$([[ $visible -ge 2 && $visible -le 4 ]] && echo yes || echo "no: $visible")"

# Openbox does not iconify a desktop-type window: the panel is unmapped instead.
xdotool windowunmap --sync "$window"
# Longer than the 2 s between samples while seen.
before="$(wait_quiet 2.5)"
sleep 4.5
check "no samples while unmapped" "$before" "$(samples)"
xdotool windowmap "$window"
check "sampling resumes when mapped again" yes "$([[ "$(wait_past 100 "$before")" -gt $before ]] && echo yes || echo no)"

# A window over the whole screen covers the panel; the desktop notices within 2.5 s.
xmessage -geometry 1440x900+0+0 -center "cover" &
cover=$!
pids+=("$cover")
for _ in $(seq 200); do [[ -n "$(xdotool search --onlyvisible --class xmessage 2>/dev/null || true)" ]] && break; sleep 0.05; done
# A covered panel samples every 10 s: the count is quiet for longer than the
# 2 s of a seen one once the desktop noticed the cover (within 2.5 s).
before="$(wait_quiet 3)"
sleep 10.5
covered=$(($(samples) - before))
check "about one sample every 10 s while covered" yes "$([[ $covered -ge 1 && $covered -le 2 ]] && echo yes || echo "no: $covered")"
kill "$cover"
wait "$cover" 2>/dev/null || true
sleep 0.5

# The chart fills the lower part of the large tile; the close button sits at
# the inspector's top-right corner, 16 points in from each edge of the tile.
read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
xdotool mousemove "$((x + w / 2))" "$((y + h - 22 - 20))" click 1
for _ in $(seq 100); do grep -q "system inspector:" "$desk/app.log" && break; sleep 0.1; done
line="$(grep "system inspector:" "$desk/app.log" | tail -n1)"
check "a click on the chart opens the inspector" yes "$([[ -n "$line" ]] && echo yes || echo no)"
check "the inspector names the moment and both leaders" yes \
    "$([[ "$line" =~ [0-9]{1,2}:[0-9]{2}:[0-9]{2} && "$line" == *"Highest CPU"* && "$line" == *"Most resident memory"* ]] && echo yes || echo "no: $line")"
before="$(samples)"
sleep 4.2
check "no samples while inspecting" "$before" "$(samples)"
xdotool mousemove "$((x + w - 22 - 16))" "$((y + 22 + 16))" click 1
for _ in $(seq 100); do grep -q "system inspector closed" "$desk/app.log" && break; sleep 0.1; done
check "the close button ends the inspection" 1 "$(grep -c "system inspector closed" "$desk/app.log" || true)"
check "sampling resumes after closing" yes "$([[ "$(wait_past 100 "$before")" -gt $before ]] && echo yes || echo no)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
