#!/usr/bin/env bash
# Tiles that move as they change, live on the desktop under X with the pointer
# away: a large Battery ring tile reading python-dbusmock's UPower on a
# private system bus goes from 37 % to 38 %; over the next 0.6 s its number
# is painted at least three times, each paint covering only the number's
# place, and over the 5 s after that the tile paints nothing. With a settings
# portal stand-in saying "reduced-motion" (and GNOME's enable-animations
# false) the next change to 39 % paints once, in its end state, and then
# nothing. A wide News ticker over undated headlines served from 127.0.0.1,
# stepping every 4 s, paints its next headline at least three times in the
# 0.6 s after a step and nothing for the 3 s after that. Paints are read from
# the program's own paint log with the time of each line. Every process
# started here is stopped by its pid.
# Usage: motion-live.sh QUORVANE STARTER_GRID_TOOL
set -euo pipefail
app="$1"
starter="$2"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/answers-site.sh"
export QT_LOGGING_RULES="quorvane.widgets.battery.info=true;quorvane.widgets.news.info=true;quorvane.tiles.paints.debug=true"
export QT_MESSAGE_PATTERN="%{time process} %{message}"

session_bus
dbus-daemon --session --address="unix:dir=$work" --nofork --print-address=3 3>"$work/system.address" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 600); do [[ -s "$work/system.address" ]] && break; sleep 0.05; done
export DBUS_SYSTEM_BUS_ADDRESS="$(head -n1 "$work/system.address")"
/usr/bin/python3 -m dbusmock --system --template upower -p '{"OnBattery": true}' >"$work/upower.log" 2>&1 &
pids+=($!)
has_name() { gdbus call --system --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true; }
for _ in $(seq 200); do has_name org.freedesktop.UPower && break; sleep 0.05; done
check "the UPower stand-in is up" yes "$(has_name org.freedesktop.UPower && echo yes || echo no)"
level() { # percent: a discharging battery, 5700 s to empty
    gdbus call --system --dest org.freedesktop.UPower --object-path /org/freedesktop/UPower \
        --method org.freedesktop.DBus.Mock.SetupDisplayDevice 2 2 "$1.0" 40.0 80.0 10.0 5700 0 true battery 1 >/dev/null
}
level 37

# The log's time of the line that first shows `$1`, and the paints of the battery tile after it.
shown_at() { grep "Battery tile shows $1 |" "$desk/app.log" | head -n1 | awk '{print $1}'; }
wait_shown() { for _ in $(seq 200); do [[ -n "$(shown_at "$1")" ]] && return; sleep 0.05; done; }
# paints FROM TO: the battery tile's paint lines logged in that span (seconds of the program's clock).
paints() { awk -v a="$1" -v b="$2" -v k="${3:-battery}" '$2 == "Tile" && $3 == "paints" && $4 == k && $1 >= a && $1 < b' "$desk/app.log"; }
add() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a + b}'; }
# The number's place, from the first paint after the change: the whole tile is more than twice its area.
small() { awk '{a = $7 * $8; if (a > m) m = a} END {print (m > 0 && m < '"$1"' / 2) ? "yes" : "no " m}'; }

run_case() { # name reduce from to
    local name="$1" reduce="$2" from="$3" to="$4"
    if [[ $reduce == 1 ]]; then
        /usr/bin/python3 "$(dirname "$0")/portal-motion.py" 1 >"$work/portal.log" 2>&1 &
        pids+=($!)
        for _ in $(seq 200); do grep -q "portal ready" "$work/portal.log" && break; sleep 0.05; done
    fi
    place_one_tile "$starter" battery large '{"style": "ring"}'
    level "$from"
    start_on_desk
    check "$name: the battery tile's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
    xdotool mousemove 0 "$(xdotool getdisplaygeometry | awk '{print $2 - 1}')"
    wait_shown "$from"
    read -r _ _ tw th < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
    sleep 2 # the first paints and checks pass
    # A small change in place keeps its minute's shadow and is shadowed again 1.5 s past the minute's turn: the
    # change lands early in a minute, so that the turn's repaint falls after the 5 s looked at.
    while (( 10#$(date +%S) > 45 || 10#$(date +%S) < 2 )); do sleep 0.5; done
    level "$to"
    wait_shown "$to"
    local t0
    t0="$(shown_at "$to")"
    sleep 6
    local rolling resting
    rolling="$(paints "$t0" "$(add "$t0" 0.6)")"
    resting="$(paints "$(add "$t0" 0.6)" "$(add "$t0" 5.6)")"
    local n
    n="$(grep -c . <<<"$rolling" || true)"
    echo "$name: $n paints in the 0.6 s after the change"
    if [[ $reduce == 1 ]]; then
        check "$name: the change paints once, in its end state" yes "$([[ $n -ge 1 && $n -le 2 ]] && echo yes || echo "no: $n")"
    else
        check "$name: the number is painted at least three times over 0.6 s" yes "$([[ $n -ge 3 ]] && echo yes || echo "no: $n")"
        check "$name: frames of the roll repaint only the number's place" yes \
            "$(tail -n +2 <<<"$rolling" | small "$((tw * th))")"
    fi
    check "$name: then nothing is painted for 5 s" 0 "$(grep -c . <<<"$resting" || true)"
    kill "${pids[-1]}" 2>/dev/null || true
    wait "${pids[-1]}" 2>/dev/null || true
    unset 'pids[-1]'
}

run_case "motion" 0 37 38
run_case "reduce motion" 1 38 39

# The News ticker, its headlines undated so no age text changes between steps.
kill "${pids[-1]}" 2>/dev/null || true # the portal stand-in: motion as the desktop allows it
wait "${pids[-1]}" 2>/dev/null || true
unset 'pids[-1]'
site="$work/site"
mkdir -p "$site"
{
    echo '<?xml version="1.0"?><rss version="2.0"><channel><title>Alpha Times</title>'
    for i in 1 2 3 4 5; do echo "<item><title>Headline number $i</title><link>https://news.example/$i</link></item>"; done
    echo '</channel></rss>'
} >"$site/a.xml"
serve_site "$site"
place_one_tile "$starter" news wide "{\"feeds\": \"$origin/a.xml\", \"interval\": \"4\"}"
start_on_desk
check "news: the ticker's window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
xdotool mousemove 0 "$(xdotool getdisplaygeometry | awk '{print $2 - 1}')"
for _ in $(seq 200); do grep -q "News tile shows 5 headlines" "$desk/app.log" && break; sleep 0.05; done
sleep 2
from="$(awk '$1 ~ /^[0-9]+[.][0-9]+$/ {t = $1} END {print t}' "$desk/app.log")"
sleep 9
# The first step after `from`: the first paint of a burst, after a second
# without paints (`from` may fall in a burst's last frames, which are no step)
# and followed by another paint (a lone repaint of the tile is no step); then
# the 0.6 s after and the 3 s after that.
t0="$(paints 0 1e9 news | awk -v a="$from" '{t[NR] = $1} END {for (i = 1; i < NR; i++) if (t[i] >= a && (i == 1 || t[i] - t[i - 1] >= 1) && t[i + 1] - t[i] <= 0.3) {print t[i]; exit}}')"
check "news: the ticker stepped" yes "$([[ -n "$t0" ]] && echo yes || echo no)"
n="$(paints "$t0" "$(add "$t0" 0.6)" news | grep -c . || true)"
echo "news: $n paints in the 0.6 s after a step"
check "news: the next headline is painted at least three times over 0.6 s" yes "$([[ $n -ge 3 ]] && echo yes || echo "no: $n")"
check "news: then nothing is painted until the next step" 0 "$(paints "$(add "$t0" 0.6)" "$(add "$t0" 3.6)" news | grep -c . || true)"

echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
