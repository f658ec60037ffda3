#!/usr/bin/env bash
# Show me on the Calendar page: the card's button plays the kind's film on the
# stage, which the page eases to the top of the view. The pointer shows over the tile, about 6 s in the tile shows the next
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

# Show me eases the page so the stage stands at the top of the view, so each
# shot finds the stage again: its dark bezel is the first long run of dark
# pixels down a column at the page's left; the button is the first pixel run of
# the card's violet right of the stage's middle, below the stage (the card moves
# while the film's tile is larger). `look SHOT` prints the bezel's column, its
# top and bottom, and the button's point (0 0 when none is found).
look() {
    python3 - "$work/$1.ppm" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
magic, size, maxval, body = data.split(b'\n', 3)
w, h = map(int, size.split())
px = lambda x, y: body[(y * w + x) * 3:(y * w + x) * 3 + 3]
def bezel():
    for x in range(400, 1000):
        run = 0
        for y in range(90, h):
            if max(px(x, y)) < 80:
                run += 1
            elif run >= 150:
                return x, y - run, y - 1
            else:
                run = 0
    return 0, 0, 0
x0, top, bottom = bezel()
if not x0:
    print("0 0 0 0 0")
    sys.exit(0)
for y in range(bottom + 8, h, 2):
    run = 0
    for x in range(x0 + 450, w):
        r, g, b = px(x, y)
        if abs(r - 98) < 10 and abs(g - 70) < 10 and abs(b - 210) < 12:
            run += 1
            if run == 6:
                print(x0, top, bottom, x + 20, y)
                sys.exit(0)
        else:
            run = 0
print(x0, top, bottom, 0, 0)
PY
}
# Pixels that differ in the tile area of two shots, each taken where its own
# shot shows the stage (below the mock bar, the rest height of the shorter).
differs() {
    python3 - "$work/$1.ppm" "$work/$2.ppm" $(look "$1") $(look "$2") <<'PY'
import sys
def load(name):
    data = open(name, 'rb').read()
    magic, size, maxval, body = data.split(b'\n', 3)
    w, h = map(int, size.split())
    return w, body
(wa, a), (wb, b) = load(sys.argv[1]), load(sys.argv[2])
xa, ta, ba, xb, tb, bb = (int(v) for v in (sys.argv[3:6] + sys.argv[8:11]))
if not xa or not xb:
    print(10 ** 6)
    sys.exit(0)
rows = min(ba - ta, bb - tb) - 50
count = 0
for dy in range(rows):
    for dx in range(20, 880):
        i = ((ta + 25 + dy) * wa + xa + dx) * 3
        j = ((tb + 25 + dy) * wb + xb + dx) * 3
        if a[i:i + 3] != b[j:j + 3]:
            count += 1
print(count)
PY
}
read -r _ _ _ bx by < <(look before)
[[ "$bx" != 0 ]] || { echo "FAIL no Show me button found"; exit 1; }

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
read -r _ before_top _ _ _ < <(look before)
read -r _ after_top _ bx by < <(look after)
check "Show me eased the stage up to the top of the view" yes "$([[ $after_top -lt $before_top ]] && echo yes || echo no)"
[[ "$bx" != 0 ]] || { echo "FAIL no Show me button found after the film"; exit 1; }

# Stop: the pointer goes at once and nothing of the film follows.
xdotool mousemove "$bx" "$by" click 1
sleep 2
shot playing
read -r _ _ _ sx sy < <(look playing)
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
