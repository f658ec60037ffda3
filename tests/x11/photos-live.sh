#!/usr/bin/env bash
# A Photos tile live on the desktop under X, placed from grid.json over a
# fixture folder of five pictures in five colours (with a text file, a hidden
# picture, a subfolder and a FIFO named like a picture beside them): it shows
# IMG_2 first; three wheel notches down show picture 4 with the chip "4 / 5"
# for about 2 s; with "interval" "10" and the pointer over it, the picture
# changes after 10 s and not before; a portrait fitted on a wide tile stands
# whole in the middle over its blurred, darkened copy. Every process started
# here is stopped by its pid.
# Usage: photos-live.sh QUORVANE STARTER_GRID_TOOL PHOTO_FIXTURE_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
starter="$2"
fixture="$3"
keep="${4:-}"

source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/one-tile.sh"
source "$(dirname "$0")/shots.sh"
# The line a live tile logs on each change: the state, the picture's place, the chip, where it lies.
export QT_LOGGING_RULES="quorvane.widgets.photos.debug=true"
# Each line carries the program's own time: the chip's span is measured where
# it happened, not when this script got to read the log.
export QT_MESSAGE_PATTERN='%{time process} %{message}'

pictures="$work/pictures"
mkdir -p "$pictures"
"$fixture" "$pictures" five
# A pipe named like a picture would hold a reader forever.
mkfifo "$pictures/trap.jpg"

last() { grep 'Photos tile' "$desk/app.log" 2>/dev/null | tail -n1 | sed 's/.*Photos tile *//'; }
field() { last | tr ' ' '\n' | sed -n "s/^$1=//p"; }
wait_for() { for _ in $(seq "${2:-200}"); do last | grep -q -- "$1" && return 0; sleep 0.05; done; return 1; }
# The tile's place on the screen, from its window and its place in it.
locate() {
    local wx wy at size
    read -r wx wy < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
    at="$(field at)"
    size="$(field size)"
    tx=$((wx + ${at%,*}))
    ty=$((wy + ${at#*,}))
    tw=${size%x*}
    th=${size#*x}
}
# The colour of a pixel of a shot as "r g b".
pixel() { convert "$work/$1.png" -crop "1x1+$2+$3" +repage -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:; }
# Which of the five pictures a colour is, by its largest channels.
which_picture() {
    local r g b
    read -r r g b <<<"$1"
    if ((r > 150 && g > 150 && b < 110)); then echo yellow
    elif ((r > 120 && b > 110 && g < 90)); then echo purple
    elif ((r > 150 && g < 90 && b < 90)); then echo red
    elif ((g > 120 && r < 90 && b < 110)); then echo green
    elif ((b > 150 && r < 90 && g < 120)); then echo blue
    else echo "other($r,$g,$b)"; fi
}
centre() { shot "$1" "${tw}x${th}+${tx}+${ty}"; which_picture "$(pixel "$1" $((tx + tw / 2)) $((ty + th / 2)))"; }
# centre_becomes COLOUR NAME: the centre's picture once it is COLOUR (a
# change may blend over a few frames), or what it is after 10 s.
centre_becomes() {
    local seen
    for _ in $(seq 50); do
        seen="$(centre "$2")"
        [[ "$seen" == "$1" ]] && break
        sleep 0.2
    done
    printf '%s' "$seen"
}

place_one_tile "$starter" photos large "{\"folder\": \"$pictures\", \"interval\": \"off\", \"caption\": \"on\"}"
start_on_desk
check "the Photos window is mapped" yes "$([[ -n "$window" ]] && echo yes || echo no)"
wait_for "state=ready picture=1 of 5" || true
check "the folder's five pictures are read, IMG_2 first" "ready 1 of 5" "$(field state) $(last | sed -n 's/.*picture=\([0-9]* of [0-9]*\).*/\1/p')"
locate
check "IMG_2 (red) is shown" red "$(centre first)"

xdotool mousemove $((tx + tw / 2)) $((ty + th / 2))
xdotool click 5 click 5 click 5
wait_for "picture=4 of 5 chip=4/5" || true
check "three wheel notches down show picture 4 with its chip" "4 of 5 chip=4/5" \
    "$(last | sed -n 's/.*picture=\([0-9]* of [0-9]*\) \(chip=[^ ]*\).*/\1 \2/p')"
check "picture 4 (yellow) is drawn" yellow "$(centre_becomes yellow stepped)"
convert "$work/first.png" -crop "${tw}x30+${tx}+${ty}" +repage "$work/top-first.png"
convert "$work/stepped.png" -crop "${tw}x30+${tx}+${ty}" +repage "$work/top-stepped.png"
chip_pixels="$(pixels "$work/top-first.png" "$work/top-stepped.png" 25%)"
check "the chip stands at the top" yes "$([[ "$chip_pixels" =~ ^[0-9]+$ && "$chip_pixels" -gt 100 ]] && echo yes || echo "no ($chip_pixels)")"
wait_for "picture=4 of 5 chip=none" 100 || true
at_of() { grep 'Photos tile' "$desk/app.log" | grep -m1 -- "$1" | awk '{print $1}'; }
gone_after="$(python3 -c "import sys; print(round(float(sys.argv[2]) - float(sys.argv[1])))" "$(at_of "chip=4/5")" "$(at_of "picture=4 of 5 chip=none" || echo 0)")"
check "the chip goes after about 2 s" "chip=none" "$(last | sed -n 's/.*\(chip=[^ ]*\).*/\1/p')"
check "the chip stayed about 2 s (${gone_after} s)" yes "$([[ "$gone_after" -ge 1 && "$gone_after" -le 4 ]] && echo yes || echo no)"

# Every ten seconds while the pointer is over the tile (the pace moves then), and not before.
kill "${pids[-1]}"
for _ in $(seq 100); do kill -0 "${pids[-1]}" 2>/dev/null || break; sleep 0.05; done
place_one_tile "$starter" photos large "{\"folder\": \"$pictures\", \"interval\": \"10\"}"
: >"$desk/app.log"
start_on_desk
wait_for "state=ready picture=1 of 5" || true
locate
xdotool mousemove $((tx + tw / 2)) $((ty + th / 2))
shown_at=$(date +%s)
sleep 8
check "no change before the interval" "1 of 5" "$(last | sed -n 's/.*picture=\([0-9]* of [0-9]*\).*/\1/p')"
wait_for "picture=2 of 5" 140 || true
waited=$(($(date +%s) - shown_at))
check "after 10 s the next picture is shown" "2 of 5" "$(last | sed -n 's/.*picture=\([0-9]* of [0-9]*\).*/\1/p')"
check "it came after about 10 s (${waited} s)" yes "$([[ "$waited" -ge 9 && "$waited" -le 14 ]] && echo yes || echo no)"
check "picture 2 (green) is drawn" green "$(centre_becomes green advanced)"

# A portrait fitted on a wide tile: whole in the middle, its blurred copy beside it.
kill "${pids[-1]}"
for _ in $(seq 100); do kill -0 "${pids[-1]}" 2>/dev/null || break; sleep 0.05; done
portrait="$work/portrait"
mkdir -p "$portrait"
"$fixture" "$portrait" portrait
place_one_tile "$starter" photos wide "{\"folder\": \"$portrait\", \"fit\": \"fit\"}"
: >"$desk/app.log"
start_on_desk
wait_for "state=ready picture=1 of 1" || true
xdotool mousemove 0 0
locate
settled fitted "${tw}x${th}+${tx}+${ty}"
# The photo is th high and th/2 wide in the middle: red, white and blue stripes of th/6 each.
mid=$((tx + tw / 2))
stripe=$((th / 6))
photo_colours="$(which_picture "$(pixel fitted $((mid - stripe - 2)) $((ty + th / 2)))") $(pixel fitted "$mid" $((ty + th / 2)) | awk '{print ($1 > 230 && $2 > 230 && $3 > 230) ? "white" : "other"}') $(which_picture "$(pixel fitted $((mid + stripe + 2)) $((ty + th / 2)))")"
check "the portrait stands whole in the middle" "red white blue" "$photo_colours"
read -r lr lg lb <<<"$(pixel fitted $((tx + 6)) $((ty + th / 2)))"
check "beside it its blurred copy, darkened (left $lr,$lg,$lb)" yes "$([[ $lr -gt $lb && $lr -lt 215 ]] && echo yes || echo no)"
read -r rr rg rb <<<"$(pixel fitted $((tx + tw - 6)) $((ty + th / 2)))"
check "and on the other side (right $rr,$rg,$rb)" yes "$([[ $rb -gt $rr && $rb -lt 215 ]] && echo yes || echo no)"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work/first.png" "$work/stepped.png" "$work/advanced.png" "$work/fitted.png" "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
