#!/usr/bin/env bash
# A wide Drop Zone tile live under a real X server. Its "items" name four
# existing files: it reads "4 parked" with none missing; a double click on the
# first cell shows that file's folder through the desktop's opener (no file
# manager on the bus here; a stand-in xdg-open on PATH records its argument);
# hovered, its remove button takes the file off the list and leaves the file.
# Started again with a fifth item whose file is gone, it counts it missing.
# The tile's own lines (counts, never a name) are asked for with
# QT_LOGGING_RULES. Every process started here is stopped by its pid.
# Usage: dropzone-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"

geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
logged() { # text seconds
    for _ in $(seq $(($2 * 20))); do grep -qF "$1" "$desk/app.log" && return 0; sleep 0.05; done
    return 1
}
# The "items" text for the files named, each by its reference.
items() {
    python3 - "$@" <<'PY'
import base64, json, os, sys
out = []
for p in sys.argv[1:]:
    st = os.lstat(p) if os.path.lexists(p) else None
    ref = json.dumps({"v": 1, "path": p, "dev": st.st_dev if st else 0, "ino": st.st_ino if st else 0}, separators=(",", ":"))
    out.append({"name": os.path.basename(p), "bookmark": base64.b64encode(ref.encode()).decode()})
print(json.dumps(json.dumps(out, separators=(",", ":"))))
PY
}

files="$work/files"
mkdir -p "$files"
for n in invoice.pdf photo.png notes.md list.txt; do printf 'x' >"$files/$n"; done
mkdir -p "$work/fake"
cat >"$work/fake/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$#" "\$@" >"$work/opened"
SH
chmod +x "$work/fake/xdg-open"

four="$(items "$files/invoice.pdf" "$files/photo.png" "$files/notes.md" "$files/list.txt")"
place_one_tile "$starter" dropzone wide "{\"items\": $four}"
export QT_LOGGING_RULES="quorvane.widgets.dropzone.info=true"
PATH="$work/fake:$PATH" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" start_on_desk
check "the drop zone's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
app_pid="${pids[-1]}"
xdotool mousemove 0 0
logged "shows 4 of 4 parked, 0 missing" 5 && read=yes || read=no
check "four parked files, none missing" yes "$read"
sleep 0.3
[[ -n "$keep" ]] && mkdir -p "$keep" && import -window "$window" "$keep/dropzone-four.png" || true

# Four items: five compact cells a row; the first sits at the left under the
# header, its remove button over the top right of its icon while hovered.
read -r x y w h < <(geometry)
xdotool mousemove "$((x + w * 19 / 100))" "$((y + h * 54 / 100))" click --repeat 2 --delay 80 1
for _ in $(seq 40); do [[ -s "$work/opened" ]] && break; sleep 0.05; done
xdotool mousemove 0 0
[[ -n "$keep" ]] && cp "$desk/app.log" "$keep/dropzone-app.log" || true
check "the opener got one argument" 1 "$(head -n1 "$work/opened" 2>/dev/null || echo none)"
check "it is the first file's folder" "file://$files" "$(sed -n 2p "$work/opened" 2>/dev/null || echo none)"
check "the double click revealed it" yes "$(logged "a parked file is shown in the file manager" 1 && echo yes || echo no)"
# Hovered, the cell's remove button takes a click and the list loses that file.
tile="${w}x${h}+${x}+${y}"
settled unhovered "$tile"
xdotool mousemove "$((x + w * 20 / 100))" "$((y + h * 52 / 100))"
# The button shows once the hover reached the cell.
until_differs hovered "$tile" unhovered 20 >/dev/null
xdotool mousemove "$((x + w * 24 / 100))" "$((y + h * 42 / 100))" click 1
logged "shows 3 of 3 parked, 0 missing" 3 && removed=yes || removed=no
check "the remove button removes the file from the list" yes "$removed"
check "the file itself stays" yes "$([[ -f "$files/invoice.pdf" ]] && echo yes || echo no)"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true

five="$(items "$files/invoice.pdf" "$files/photo.png" "$files/notes.md" "$files/list.txt" "$files/gone.png")"
place_one_tile "$starter" dropzone wide "{\"items\": $five}"
start_on_desk
unset QT_LOGGING_RULES
check "the second window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
logged "shows 5 of 5 parked, 1 missing" 5 && missing=yes || missing=no
check "a gone file is counted missing" yes "$missing"
sleep 0.3
[[ -n "$keep" ]] && import -window "$window" "$keep/dropzone-missing.png" || true

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
