# Sourced after session.sh by the live checks that compare pictures of the
# screen: shot NAME CROP keeps a root picture and its part CROP (WxH+X+Y) in
# `work`; differ A B prints how many pixels of two parts differ; pixels FILE
# FILE [FUZZ] the same for two picture files (FUZZ: a colour distance, 4%,
# under which two pixels count as one). more_than COUNT N and at_most COUNT N
# print yes, or "no (COUNT)" (a failed compare prints its error).
shot() { import -window root "$work/$1.png"; convert "$work/$1.png" -crop "$2" +repage "$work/$1-part.png"; }
pixels() { compare -metric AE ${3:+-fuzz "$3"} "$1" "$2" null: 2>&1 || true; }
differ() { pixels "$work/$1-part.png" "$work/$2-part.png"; }
# whole A B [FUZZ]: the same for two whole pictures kept as A.png and B.png.
whole() { pixels "$work/$1.png" "$work/$2.png" ${3:+"$3"}; }
more_than() { [[ "$1" =~ ^[0-9]+$ && "$1" -gt "$2" ]] && echo yes || echo "no ($1)"; }
at_most() { [[ "$1" =~ ^[0-9]+$ && "$1" -le "$2" ]] && echo yes || echo "no ($1)"; }
# window_crop WINDOW: the window's rectangle on the screen, as WxH+X+Y.
window_crop() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width/ {w=$2} /Height/ {h=$2} END {printf "%sx%s+%s+%s", w, h, x, y}'
}
# The program's log lines begin with their wall-clock time when it runs with
# QT_MESSAGE_PATTERN="$stamped_log"; log_ms PATTERN FILE prints that time (ms
# since the epoch) of the first line matching the extended PATTERN, so a span
# is the program's own and not the script's polling under load.
stamped_log='%{time yyyy-MM-ddTHH:mm:ss.zzz} %{message}'
log_ms() {
    local at
    at="$(grep -m1 -E -- "$1" "$2" 2>/dev/null | cut -d' ' -f1)"
    [[ -n "$at" ]] && date -d "$at" +%s%3N
}
# log_count PATTERN FILE N: waits (20 s at most) for N lines of FILE to match
# the extended PATTERN and prints how many do.
log_count() {
    local n=0
    for _ in $(seq 200); do
        n="$(grep -cE -- "$1" "$2" 2>/dev/null || true)"
        ((n >= $3)) && break
        sleep 0.1
    done
    printf '%s' "${n:-0}"
}

# settled NAME CROP: shot NAME once two pictures in a row agree, the first
# paint and any easing done (15 s at most; then the last picture stands).
settled() {
    shot "$1" "$2"
    for _ in $(seq 30); do
        sleep 0.25
        shot "$1-next" "$2"
        [[ "$(differ "$1" "$1-next")" == 0 ]] && return 0
        mv "$work/$1-next.png" "$work/$1.png"
        mv "$work/$1-next-part.png" "$work/$1-part.png"
    done
}

# until_differs NAME CROP REFERENCE MORE: shot NAME until it differs from the
# part REFERENCE in more than MORE pixels; until_matches ... MOST: in at most
# MOST. 10 s at most; each prints the last count.
until_count() { # name, crop, reference, test (-gt, -le), pixels
    local n=0
    for _ in $(seq 40); do
        shot "$1" "$2"
        n="$(differ "$3" "$1")"
        [[ "$n" =~ ^[0-9]+$ ]] && test "$n" "$4" "$5" && break
        sleep 0.25
    done
    printf '%s' "$n"
}
until_differs() { until_count "$1" "$2" "$3" -gt "$4"; }
until_matches() { until_count "$1" "$2" "$3" -le "$4"; }

# focus_click CROP X Y: a click at X,Y once the part CROP is drawn with the
# pointer there; returns once that part changed (a caret or a focus ring
# drawn), 10 s at most. A control may take the focus a few frames after the
# click (once its window is active): keys sent before would be lost.
focus_click() {
    xdotool mousemove "$2" "$3"
    settled focus-before "$1"
    xdotool click 1
    until_differs focus-after "$1" focus-before 0 >/dev/null
}

# minute_room SECONDS: returns once the wall clock's minute turned at least 3 s
# ago and has SECONDS left. Tiles that show the minute repaint on its turn: a
# picture compared with one taken before it must not span it.
minute_room() {
    python3 -c '
import sys, time
room = float(sys.argv[1])
s = time.time() % 60
if s < 3:
    time.sleep(3 - s)
elif 60 - s < room:
    time.sleep(63 - s)
' "$1"
}
