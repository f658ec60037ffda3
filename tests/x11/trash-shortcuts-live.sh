#!/usr/bin/env bash
# The Trash, Shortcuts and Smart Home tiles live under X.
# Trash: a large tile over a Trash of three files, a folder and a link to a
# file outside reads "5 items"; a click shows "Really empty?", a click 3.5 s
# later arms again and deletes nothing, a second click within 3 s empties
# files/ and info/, the tile reads "Trash is empty" and the link's target stays.
# Shortcuts: a huge tile's buttons run "Lights Off" from the data folder's
# Shortcuts folder once per click; "../x", ".hidden", a missing and a
# non-executable name run nothing and show the failure look. A Smart Home
# shortcut button runs its script the same way.
# Every process started here is stopped by its pid.
# Usage: trash-shortcuts-live.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"

geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
last() { grep -F "$1" "$desk/app.log" 2>/dev/null | tail -n1 | sed "s/.*$1 //"; }
wait_last() { for _ in $(seq 200); do [[ "$(last "$1")" == *"$2"* ]] && return 0; sleep 0.05; done; return 1; }
wait_line() { for _ in $(seq 200); do grep -qF "$1" "$desk/app.log" 2>/dev/null && return 0; sleep 0.05; done; return 1; }
# Clicks a point given in the tile window's own coordinates.
click() { xdotool mousemove "$((x + $1))" "$((y + $2))" click 1; sleep 0.1; xdotool mousemove 0 0; }
stop_app() {
    kill "${pids[-1]}" 2>/dev/null || true
    wait "${pids[-1]}" 2>/dev/null || true
    unset 'pids[-1]'
}
entries() { find "$1" -mindepth 1 -maxdepth 1 | wc -l; }
record() { printf '[Trash Info]\nPath=/home/me/%s\nDeletionDate=2026-01-01T10:00:00\n' "$1" >"$trash/info/$1.trashinfo"; }

# --- The Trash
place_one_tile "$starter" trash large '{}'
trash="$XDG_DATA_HOME/Trash"
mkdir -p "$trash/files/folder" "$trash/info"
for n in a.bin b.bin c.bin; do head -c 1000000 /dev/zero >"$trash/files/$n"; record "$n"; done
echo inside >"$trash/files/folder/inside.txt"
record folder
echo "keep me" >"$work/outside.txt"
ln -s "$work/outside.txt" "$trash/files/link"
record link
: >"$trash/directorysizes"
export QT_LOGGING_RULES="quorvane.widgets.trash.info=true"
# Each line carries the program's own time: the armed span is measured where
# it happened, not when this script read the log.
export QT_MESSAGE_PATTERN='%{time process} %{message}'
start_on_desk
check "the Trash tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
wait_last "Trash tile shows" "5 items" || true
check "the tile counts the Trash" "5 items" "$(last "Trash tile shows" | cut -d'|' -f1 | xargs)"
read -r x y _ _ < <(geometry)
read -r bx by < <(last "Trash tile shows" | sed -n 's/.* at \([0-9]*\),\([0-9]*\)$/\1 \2/p')
click "$bx" "$by"
wait_last "Trash tile shows" "armed" || true
check "a first click asks before emptying" yes "$([[ "$(last "Trash tile shows")" == *armed* ]] && echo yes || echo no)"
wait_last "Trash tile shows" "idle" || true
armed_at="$(grep -F "Trash tile shows" "$desk/app.log" | grep -m1 armed | awk '{print $1}')"
idle_at="$(grep -F "Trash tile shows" "$desk/app.log" | awk -v a="$armed_at" '$1 > a && /idle/ {print $1; exit}')"
check "3 s later the button is idle again" yes \
    "$(python3 -c "import sys; d=float(sys.argv[2])-float(sys.argv[1]); print('yes' if 2.8 <= d <= 4.5 else 'no %.2f' % d)" "$armed_at" "${idle_at:-0}")"
click "$bx" "$by"
wait_last "Trash tile shows" "armed" || true
check "a click after the wait arms again and deletes nothing" "armed 5" \
    "$([[ "$(last "Trash tile shows")" == *armed* ]] && echo armed) $(entries "$trash/files")"
click "$bx" "$by"
wait_last "Trash tile shows" "Trash is empty" || true
check "the second click within 3 s empties the Trash" "Trash is empty" "$(last "Trash tile shows" | cut -d'|' -f1 | xargs)"
check "files/ and info/ are empty" "0 0" "$(entries "$trash/files") $(entries "$trash/info")"
check "the link's target is kept" "keep me" "$(cat "$work/outside.txt")"
check "the folder cache is gone" no "$([[ -e "$trash/directorysizes" ]] && echo yes || echo no)"
stop_app

# --- Shortcuts
place_one_tile "$starter" shortcut huge \
    '{"name": "Lights Off", "more": "../x\t\t\n.hidden\t\t\nmissing\t\t\nplain\t\t"}'
mkdir -p "$desk/Shortcuts"
printf '#!/bin/sh\necho ran >>"%s"\n' "$work/ran" >"$desk/Shortcuts/Lights Off"
printf '#!/bin/sh\necho ran >>"%s"\n' "$work/hidden" >"$desk/Shortcuts/.hidden"
printf '#!/bin/sh\necho ran >>"%s"\n' "$work/plain" >"$desk/Shortcuts/plain"
printf '#!/bin/sh\necho ran >>"%s"\n' "$work/escaped" >"$desk/x"
chmod +x "$desk/Shortcuts/Lights Off" "$desk/Shortcuts/.hidden" "$desk/x"
export QT_LOGGING_RULES="quorvane.widgets.shortcut.info=true"
start_on_desk
check "the Shortcuts tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
wait_line "Shortcuts tile buttons at" || true
read -r x y _ _ < <(geometry)
at() { last "Shortcuts tile buttons at" | tr ';' '\n' | sed -n "s/^ *item\.$1 \([0-9]*\),\([0-9]*\)$/\1 \2/p"; }
read -r ax ay < <(at 0)
click "$ax" "$ay"
wait_line "Shortcuts tile shows ran on button 0" || true
for _ in $(seq 100); do [[ -s "$work/ran" ]] && break; sleep 0.05; done
sleep 0.3
check "a click runs Lights Off once and shows its checkmark" "1 yes" \
    "$(wc -l <"$work/ran" 2>/dev/null || echo 0) $(grep -qF "shows ran on button 0" "$desk/app.log" && echo yes || echo no)"
for i in 1 2 3 4; do
    read -r ax ay < <(at "$i")
    click "$ax" "$ay"
    wait_line "Shortcuts tile shows failed on button $i" || true
    check "button $i runs nothing and shows the failure look" yes \
        "$(grep -qF "shows failed on button $i" "$desk/app.log" && echo yes || echo no)"
done
sleep 0.5
check "nothing else ran" "1 no no no" "$(wc -l <"$work/ran") $([[ -e "$work/hidden" ]] && echo yes || echo no) $([[ -e "$work/plain" ]] && echo yes || echo no) $([[ -e "$work/escaped" ]] && echo yes || echo no)"
stop_app

# --- A Smart Home shortcut button
place_one_tile "$starter" smarthome large '{"t1": "Lights Off", "t2": "../x"}'
mkdir -p "$desk/Shortcuts"
printf '#!/bin/sh\necho ran >>"%s"\n' "$work/ran" >"$desk/Shortcuts/Lights Off"
chmod +x "$desk/Shortcuts/Lights Off"
export QT_LOGGING_RULES="quorvane.widgets.smarthome.info=true"
start_on_desk
check "the Smart Home tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
wait_line "Smart Home tile shows" || true
read -r x y _ _ < <(geometry)
slot() { last "Smart Home tile shows" | tr ';' '\n' | sed -n "s/^ *$1 .* at \([0-9]*\),\([0-9]*\)$/\1 \2/p"; }
read -r ax ay < <(slot 1)
click "$ax" "$ay"
for _ in $(seq 100); do [[ "$(wc -l <"$work/ran")" == 2 ]] && break; sleep 0.05; done
check "a Smart Home shortcut button runs its script" 2 "$(wc -l <"$work/ran")"
read -r ax ay < <(slot 2)
click "$ax" "$ay"
wait_last "Smart Home tile shows" "2 Could not start" || true
check "a refused name shows that it could not start" yes \
    "$([[ "$(last "Smart Home tile shows")" == *"2 Could not start"* ]] && echo yes || echo no)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
