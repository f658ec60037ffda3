#!/usr/bin/env bash
# A large Activity tile and a Disks tile live under a real X server. While one
# processor is kept busy (stress-ng, started and stopped here by its pid) the
# Activity tile, at rest, shows a reading every 5 s (read from its debug log)
# and draws each new total, and one click on its program list flips the list. A click on a Disks row hands the volume's mount
# point to the desktop's opener, a stand-in xdg-open on PATH, as one argument.
# Every process started here is stopped by its pid.
# Usage: activity-disk-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"

command -v stress-ng >/dev/null || { echo "stress-ng is missing" >&2; exit 1; }

geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }

# Activity: the reading follows the busy processor.
place_one_tile "$starter" activity large '{}'
QT_LOGGING_RULES="quorvane.activity.tile.debug=true" start_on_desk
check "the activity tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
app_pid="${pids[-1]}"
stress-ng --cpu 1 --timeout 60s >/dev/null 2>&1 &
stress_pid=$!
pids+=("$stress_pid")
xdotool mousemove 0 0
read -r x y w h < <(geometry)
# The header and the core bars: the top third of the tile.
top="${w}x$((h * 35 / 100))+${x}+${y}"
# The readings the tile shows, as its log names them: the total, one a line.
readings() { sed -n 's/.*activity shows the reading of [0-9:.]*: //p' "$desk/app.log"; }
settled a0 "$top"
seen="$(readings | wc -l)"
# Twelve seconds of pictures about half a second apart: at rest (the pointer
# away) the tile shows a reading every 5 s, two or three in the time, each
# new total drawn. A machine kept wholly busy by others reads the same total
# each time: the readings still come, the picture may stay.
changes=0 i=0 began=$SECONDS
while ((SECONDS - began < 12)); do
    sleep 0.5
    i=$((i + 1))
    shot "a$i" "$top"
    [[ "$(differ "a$((i - 1))" "a$i")" != 0 ]] && changes=$((changes + 1))
done
shown=$(($(readings | wc -l) - seen))
new=$(readings | tail -n +"$((seen > 0 ? seen : 1))" | uniq | tail -n +2 | wc -l)
check "at rest the tile shows a reading every 5 s" yes "$([[ $shown -ge 2 && $shown -le 3 ]] && echo yes || echo "no ($shown)")"
# A total read in the last moment is drawn after the last picture.
[[ $new -gt 0 && $changes -eq 0 && "$(until_differs final "$top" a0 0)" != 0 ]] && changes=1
check "a new total is drawn" yes "$([[ $new -eq 0 || $changes -ge 1 ]] && echo yes || echo "no ($new new totals, $changes changes in $i pictures)")"
kill "$stress_pid" 2>/dev/null || true
wait "$stress_pid" 2>/dev/null || true

# One click on the program list (the tile's lowest part) shows the memory ranking.
list="${w}x$((h * 20 / 100))+${x}+$((y + h * 78 / 100))"
shot before "$list"
xdotool mousemove "$((x + w / 2))" "$((y + h * 85 / 100))" click 1
sleep 0.4
xdotool mousemove 0 0
# The flip drawn late on a busy machine, then the hover gone.
until_differs after "$list" before 0 >/dev/null
settled after "$list"
check "one click flips the program list" yes "$([[ "$(differ before after)" != 0 ]] && echo yes || echo no)"
check "the program is still running after the clicks" yes "$(kill -0 "$app_pid" 2>/dev/null && echo yes || echo no)"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
[[ -n "$keep" ]] && mkdir -p "$keep" && cp "$work/a0.png" "$work/after.png" "$keep/" || true

# Disks: a click on the first row (the system volume, "/") opens it.
mkdir -p "$work/fake"
cat >"$work/fake/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$#" "\$@" >"$work/opened"
SH
chmod +x "$work/fake/xdg-open"
place_one_tile "$starter" disk wide '{}'
PATH="$work/fake:$PATH" start_on_desk
check "the disk tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
read -r x y w h < <(geometry)
# The rows are there once the first reading is drawn.
settled disk0 "${w}x${h}+${x}+${y}"
xdotool mousemove "$((x + w * 70 / 100))" "$((y + h * 38 / 100))" click 1
for _ in $(seq 100); do [[ -s "$work/opened" ]] && break; sleep 0.1; done
check "the opener got one argument" 1 "$(head -n1 "$work/opened" 2>/dev/null || echo none)"
check "the argument is the mount point" / "$(sed -n 2p "$work/opened" 2>/dev/null || echo none)"
[[ -n "$keep" ]] && import -window root "$keep/disk.png" || true

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
