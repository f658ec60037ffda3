#!/usr/bin/env bash
# The Apps tile live under a real X server with openbox. Three chosen paths in
# $XDG_DATA_HOME/applications: an entry whose Exec is a script recording its
# arguments, a "sleep 30" entry and a script that is no entry. A click on the
# first writes its marker once with its arguments as a list ("$(touch x);y"
# arrives as that text, nothing is touched); a click on the script starts
# nothing; the sleeper, a program without a window, gains a running dot
# within 1.5 s of its click and loses it within 1.5 s of being stopped, told
# by its start and its end, not found on a round ("sleep" copied under a name
# of its own, as other scripts' sleeps would match the program). The program
# runs unsilenced: a silenced one starts nothing. A live capture names the two
# entries. Every process started here is stopped by its pid.
# Usage: apps-live.sh QUORVANE STARTER_GRID_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
keep="${3:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"

geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
# The pid of the process launched from an entry, by its GIO_LAUNCHED_DESKTOP_FILE.
launched_pid() {
    local env
    for env in /proc/[0-9]*/environ; do
        if { tr "\0" "\n" <"$env"; } 2>/dev/null | grep -qxF "GIO_LAUNCHED_DESKTOP_FILE=$1"; then
            env="${env#/proc/}"
            echo "${env%/environ}"
            return
        fi
    done
}

place_one_tile "$starter" apps large '{}'
apps="$XDG_DATA_HOME/applications"
mkdir -p "$apps"
cat >"$work/record.sh" <<SH
#!/bin/sh
printf '%s\n' "\$@" >"$work/argv"
echo run >>"$work/runs"
SH
printf '#!/bin/sh\ntouch "%s"\n' "$work/evil" >"$work/evil.sh"
chmod +x "$work/record.sh" "$work/evil.sh"
printf '[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s "\\\\$(touch %s);y" second\n' "$work/record.sh" "$work/x" \
    >"$apps/org.example.Recorder.desktop"
# A program of its own, so the sleeps other scripts run are not taken for it.
cp "$(readlink -f /bin/sleep)" "$work/napper"
printf '[Desktop Entry]\nType=Application\nName=Sleeper\nExec=%s 30\n' "$work/napper" >"$apps/org.example.Sleeper.desktop"
python3 - "$desk/grid.json" "$apps/org.example.Recorder.desktop" "$apps/org.example.Sleeper.desktop" "$work/evil.sh" <<'PY'
import json, sys
path, *apps = sys.argv[1:]
grid = json.load(open(path))
grid["instances"][0]["settings"] = {"apps": "\n".join(apps), "style": "grid"}
json.dump(grid, open(path, "w"))
PY

unset QVX_SILENT QVX_NO_KEYCHAIN
start_on_desk
check "the Apps tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
app_pid="${pids[-1]}"
xdotool mousemove 0 0
read -r x y w h < <(geometry)
# Three apps on a large grid: one row of three cells across the middle.
pad=$((w * 8 / 100))
cw=$((w - 2 * pad))
cell() { echo "$((x + pad + cw * (2 * $1 + 1) / 6))"; }
label="$((cw / 3))x$((h * 12 / 100))+$((x + pad + cw / 3))+$((y + h / 2 + h * 4 / 100))"
settled idle "$label"

xdotool mousemove "$(cell 0)" "$((y + h / 2))" click 1
for _ in $(seq 100); do [[ -e "$work/runs" ]] && break; sleep 0.05; done
sleep 0.5
check "a click on the entry starts it once" 1 "$(wc -l <"$work/runs" 2>/dev/null || echo 0)"
check "its arguments arrive as a list, as written" "\$(touch $work/x);y|second" "$(paste -sd'|' "$work/argv" 2>/dev/null)"
check "no shell ran the argument" no "$([[ -e "$work/x" ]] && echo yes || echo no)"

xdotool mousemove "$(cell 2)" "$((y + h / 2))" click 1
sleep 1
check "a script chosen as an app is never run" no "$([[ -e "$work/evil" ]] && echo yes || echo no)"

xdotool mousemove "$(cell 1)" "$((y + h / 2))" click 1
xdotool mousemove 0 0
sleeper=""
for _ in $(seq 40); do sleeper="$(launched_pid "$apps/org.example.Sleeper.desktop")"; [[ -n "$sleeper" ]] && break; sleep 0.1; done
check "the sleeper was started" yes "$([[ -n "$sleeper" ]] && echo yes || echo no)"
[[ -n "$sleeper" ]] && pids+=("$sleeper")
# The pictures are taken for 1.5 s.
within() { local end=$(( $(date +%s%N) + 1500000000 )); while (( $(date +%s%N) < end )); do "$@" && return 0; sleep 0.2; done; return 1; }
dot=no
has_dot() { shot running "$label"; [[ "$(differ idle running)" != 0 ]]; }
within has_dot && dot=yes
check "a running app gains its dot within 1.5 s" yes "$dot"
[[ -n "$keep" ]] && mkdir -p "$keep" && cp "$work/running.png" "$keep/apps-running.png" || true
[[ -n "$sleeper" ]] && kill "$sleeper" 2>/dev/null || true
gone=no
no_dot() { shot stopped "$label"; [[ "$(differ idle stopped)" == 0 ]]; }
within no_dot && gone=yes
check "a stopped app loses its dot within 1.5 s" yes "$gone"
check "the program is still running" yes "$(kill -0 "$app_pid" 2>/dev/null && echo yes || echo no)"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true

# A live capture over the same entries in the list style names both.
lines="$(QT_QPA_PLATFORM=offscreen "$app" --snapshot-widget "$work/list.png" apps large --live \
    --set "apps=$apps/org.example.Recorder.desktop
$apps/org.example.Sleeper.desktop" --set style=list 2>&1 | grep '^widget' || true)"
check "the live capture succeeds" "widget live ok=true kind=apps" "$lines"
[[ -n "$keep" ]] && cp "$work/list.png" "$keep/apps-list-live.png" || true

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
