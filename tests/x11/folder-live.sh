#!/usr/bin/env bash
# A wideTall Folder tile live under a real X server, watching a temporary
# folder: it lists the files but not the hidden one, a file made while it runs
# is listed within a second and a deleted one goes, a click on a row hands the
# file to the desktop's opener (a stand-in xdg-open on PATH that records its
# arguments), and the folder removed turns the tile into its unreadable state.
# The watcher's own lines (counts, never a path) are asked for with
# QT_LOGGING_RULES. Every process started here is stopped by its pid.
# Usage: folder-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"

geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
lines() { grep -cF "$1" "$desk/app.log" || true; }
logged() { # text count seconds
    local tries=$(($3 * 20))
    for _ in $(seq "$tries"); do [[ "$(lines "$1")" -ge "$2" ]] && return 0; sleep 0.05; done
    return 1
}
ms() { echo $((($(date +%s%N) - $1) / 1000000)); }

watched="$work/watched"
mkdir -p "$watched"
printf 'a' >"$watched/alpha.txt"
printf 'b' >"$watched/beta.png"
printf 'h' >"$watched/.hidden"
mkdir -p "$work/fake"
cat >"$work/fake/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$#" "\$@" >"$work/opened"
SH
chmod +x "$work/fake/xdg-open"

place_one_tile "$starter" folder wideTall "{\"path\": \"$watched\", \"sort\": \"name\"}"
export QT_LOGGING_RULES="quorvane.folder.info=true" QT_MESSAGE_PATTERN="$stamped_log"
PATH="$work/fake:$PATH" start_on_desk
unset QT_LOGGING_RULES QT_MESSAGE_PATTERN
check "the folder tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
app_pid="${pids[-1]}"
xdotool mousemove 0 0
logged "listed 2 entries" 1 5 && listed=yes || listed=no
check "the two files are listed, not the hidden one" yes "$listed"

start=$(date +%s%3N)
printf 'c' >"$watched/gamma.txt"
logged "listed 3 entries" 1 3 && seen=yes || seen=no
# From the write to the program's own line.
elapsed=$(($(log_ms "listed 3 entries" "$desk/app.log" || echo 99999999999999) - start))
check "a new file is listed" yes "$seen"
check "within a second" yes "$([[ $elapsed -lt 1000 ]] && echo yes || echo "no ($elapsed ms)")"
rm "$watched/beta.png"
logged "listed 2 entries" 2 3 && gone=yes || gone=no
check "a deleted file goes" yes "$gone"
sleep 0.3
[[ -n "$keep" ]] && mkdir -p "$keep" && import -window root "$keep/folder.png" || true

# Name order: alpha.txt, gamma.txt; the first row lies just below the title bar.
read -r x y w h < <(geometry)
tile="${w}x${h}+${x}+${y}"
settled tile "$tile"
xdotool mousemove "$((x + w * 40 / 100))" "$((y + h * 27 / 100))" click 1
for _ in $(seq 40); do [[ -s "$work/opened" ]] && break; sleep 0.05; done
xdotool mousemove 0 0
check "the opener got one argument" 1 "$(head -n1 "$work/opened" 2>/dev/null || echo none)"
check "the argument is the clicked file" "$watched/alpha.txt" "$(sed -n 2p "$work/opened" 2>/dev/null || echo none)"

rm -rf "$watched"
logged "the watched folder does not exist" 1 3 && missing=yes || missing=no
check "the removed folder reads as missing" yes "$missing"
check "the tile shows it" yes "$(more_than "$(until_differs after "$tile" tile 0)" 0)"
[[ -n "$keep" ]] && cp "$work/tile-part.png" "$keep/tile.png" && cp "$work/after-part.png" "$keep/after.png" || true
check "the program is still running" yes "$(kill -0 "$app_pid" 2>/dev/null && echo yes || echo no)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
