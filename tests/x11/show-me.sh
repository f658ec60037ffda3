#!/usr/bin/env bash
# Show me on the Calendar page: the card's button plays the kind's film on the
# stage. The pointer shows over the tile, about 6 s in the tile shows the next
# month, by 8.1 s the stage is as before; Stop takes the pointer away at once.
# The data folder and the preferences stay as they were. Every process started
# here is stopped by its pid.
# Usage: show-me.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

export QV_XVFB_SCREEN=1920x1080x24
source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"

settings_home
desk="$work/desk"
mkdir -p "$desk"
"$starter" "$desk"

QVX_APP_SUPPORT_DIR="$desk" QVX_CONFIG_SECTION=calendar QVX_SILENT=1 "$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=($app_pid)
settings="$(wait_app_windows "$app_pid" | head -n1)"
[[ -n "$settings" ]] || { echo "FAIL no settings window"; cat "$work/app.log"; exit 1; }
sleep 3

stored() { (cd "$desk" && find . -type f ! -name '*.log' -exec md5sum {} + | sort; md5sum "$XDG_CONFIG_HOME/quorvane/defaults.json") }
before_files="$(stored)"
shot() { import -window root -depth 8 "$work/$1.ppm"; }
shot before

# The button: the first pixel run of the card's violet in the page's right
# part below the stage (the card moves while the film's tile is larger).
button() {
    python3 - "$work/$1.ppm" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
magic, size, maxval, body = data.split(b'\n', 3)
w, h = map(int, size.split())
for y in range(500, h, 2):
    run = 0
    for x in range(1200, w):
        i = (y * w + x) * 3
        r, g, b = body[i], body[i + 1], body[i + 2]
        if abs(r - 98) < 10 and abs(g - 70) < 10 and abs(b - 210) < 12:
            run += 1
            if run == 6:
                print(x + 20, y)
                sys.exit(0)
        else:
            run = 0
print("0 0")
PY
}
read -r bx by < <(button before)
[[ "$bx" != 0 ]] || { echo "FAIL no Show me button found"; exit 1; }
# The stage lies above the card: its tile area between the mock bar and the action bar.
stage="880x260+$((bx - 830))+$((by - 370))"
differs() { compare -metric AE -crop "$stage" "$work/$1.ppm" "$work/$2.ppm" null: 2>&1 | cut -d' ' -f1 || true; }

xdotool mousemove "$bx" "$by" click 1
t0=$(date +%s.%N)
at() { while (($(echo "$(date +%s.%N) - $t0 < $1" | bc))); do sleep 0.02; done; }
at 3.0; shot pointing
at 6.6; shot nextMonth
at 9.2; shot after

pointer=$(differs before pointing)
month=$(differs pointing nextMonth)
back=$(differs before after)
check "the film's tile and pointer show on the stage ($pointer pixels)" yes "$([[ $pointer -gt 150 ]] && echo yes || echo no)"
check "the tile answers with the next month ($month pixels)" yes "$([[ $month -gt 1500 ]] && echo yes || echo no)"
check "the film is over by 9 s ($back pixels)" yes "$([[ $back -lt 60 ]] && echo yes || echo no)"

# Stop: the pointer goes at once and nothing of the film follows.
xdotool mousemove "$bx" "$by" click 1
sleep 2
shot playing
read -r sx sy < <(button playing)
[[ "$sx" != 0 ]] || { echo "FAIL no Stop button found"; exit 1; }
xdotool mousemove "$sx" "$sy" click 1
sleep 0.3
shot stopped
sleep 5
shot later
playing=$(differs before playing)
stopped=$(differs before stopped)
later=$(differs before later)
check "a second film plays ($playing pixels)" yes "$([[ $playing -gt 150 ]] && echo yes || echo no)"
check "Stop removes the pointer at once ($stopped pixels)" yes "$([[ $stopped -lt 60 ]] && echo yes || echo no)"
check "nothing of the stopped film follows ($later pixels)" yes "$([[ $later -lt 60 ]] && echo yes || echo no)"
check "the data folder and the preferences are unchanged" "$before_files" "$(stored)"
kill -0 "$app_pid" 2>/dev/null && alive=yes || alive=no
check "the program runs on" yes "$alive"
[[ -n "${QV_KEEP_SHOTS:-}" ]] && cp "$work"/*.ppm "$QV_KEEP_SHOTS"/
exit $((failures > 0))
