#!/usr/bin/env bash
# A tall Clipboard tile live under a real X server. A test program owns the
# CLIPBOARD in turn with: 2001 characters (emoji among them), which the tile
# lists within a tick and a click on its row puts back cut to 2000 (read back
# by the test program) without listing it again; a plain text; the same text
# marked secret by a password manager and an image, neither listed; and more
# texts until 21, of which 20 are kept. The history's own lines (counts and
# reasons, never a text) are asked for with QT_LOGGING_RULES. Every process
# started here is stopped by its pid.
# Usage: clipboard-live.sh QUORVANE STARTER_GRID_TOOL CLIPBOARD_OWNER [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
owner="$3"
keep="${4:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"

geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
lines() { grep -cF "$1" "$desk/app.log" || true; }
# Waits until the log holds `count` lines with the text, `seconds` at most.
logged() { # text count seconds
    local tries=$(($3 * 20))
    for _ in $(seq "$tries"); do [[ "$(lines "$1")" -ge "$2" ]] && return 0; sleep 0.05; done
    return 1
}
# Starts the owner with its arguments and waits until it owns the clipboard.
own() {
    "$owner" "$@" >"$work/owner.out" 2>"$work/owner.err" &
    pids+=($!)
    for _ in $(seq 100); do grep -q owning "$work/owner.out" && return 0; sleep 0.05; done
    echo "the clipboard owner did not start: $(cat "$work/owner.err")" >&2
    return 1
}
holds() { echo "the history holds $1 texts"; }

place_one_tile "$starter" clipboard tall '{}'
export QT_LOGGING_RULES="quorvane.clipboard.info=true"
start_on_desk
unset QT_LOGGING_RULES
check "the clipboard tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
app_pid="${pids[-1]}"
xdotool mousemove 0 0
read -r x y w h < <(geometry)
tile="${w}x${h}+${x}+${y}"
settled empty "$tile"

# 2001 user-perceived characters, each one code point (a rocket every other one).
python3 -c 'import sys; sys.stdout.write(("\U0001F680a" * 1001)[:2001])' >"$work/long.txt"
start=$(date +%s%N)
own file "$work/long.txt"
logged "$(holds 1)" 1 4 && listed=yes || listed=no
elapsed=$((($(date +%s%N) - start) / 1000000))
check "a copy is listed" yes "$listed"
check "within a tick (under 2.5 s)" yes "$([[ $elapsed -lt 2500 ]] && echo yes || echo "no ($elapsed ms)")"

# The one row fills the list: a click on it puts its text back. The row is
# listed before it is drawn: the click waits for the picture.
until_differs listed "$tile" empty 100 >/dev/null
xdotool mousemove "$((x + w / 2))" "$((y + h * 60 / 100))" click 1
logged "a text was put back on the clipboard" 1 3 && back=yes || back=no
check "a click on the row puts it back" yes "$back"
"$owner" read >"$work/back.txt" 2>/dev/null
check "what is put back is cut to 2000 characters" 2000 "$(python3 -c 'import sys; print(len(open(sys.argv[1], encoding="utf-8").read()))' "$work/back.txt")"
sleep 2.2
check "the tile's own copy is not listed again" 0 "$(lines "$(holds 2)")"
xdotool mousemove 0 0

own text "first text"
logged "$(holds 2)" 1 4 && listed=yes || listed=no
check "a plain text is listed" yes "$listed"
own text "first text" x-kde-passwordManagerHint secret
logged "a copy a password manager marked secret was skipped" 1 4 && skipped=yes || skipped=no
check "the same text marked secret is skipped" yes "$skipped"
own image
logged "a copy without text was skipped" 1 4 && skipped=yes || skipped=no
check "an image only is skipped" yes "$skipped"
check "neither was listed" 1 "$(lines "$(holds 2)")"

for i in $(seq 3 21); do
    own text "text $i"
    n=$((i > 20 ? 20 : i))
    logged "$(holds $n)" "$((i > 20 ? 2 : 1))" 4 || { echo "text $i was not listed" >&2; break; }
done
check "21 texts keep the newest 20" 2 "$(lines "$(holds 20)")"
check "the history never held more" 0 "$(lines "$(holds 21)")"
check "the program is still running" yes "$(kill -0 "$app_pid" 2>/dev/null && echo yes || echo no)"
check "no text reached the log" 0 "$(grep -cE 'first text|text 21|🚀' "$desk/app.log" || true)"
[[ -n "$keep" ]] && mkdir -p "$keep" && import -window root "$keep/clipboard.png" || true

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
