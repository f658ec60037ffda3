#!/usr/bin/env bash
# Captures of the Photos tile. Pictures: every size draws the sample portrait,
# the caption band and the seeded state views differ from it. Live, over
# fixture folders: IMG_2 (red) first with its caption band; a capture date
# differs from the name in the band only; a folder without pictures, a file,
# "/proc" and a relative path all show the empty view; no "folder" key or an
# empty one the unset view. Nothing is written into the picture folder or the
# data folder. Pictures are told apart by their pixels.
# Usage: photos-captures.sh QUORVANE PHOTO_FIXTURE_TOOL [PICTURE_DIR]
set -euo pipefail
app="$1"
fixture="$2"
keep="${3:-}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/shots.sh"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export QVX_APP_SUPPORT_DIR="$work/support"
export QT_QPA_PLATFORM=offscreen QVX_LANGUAGE=en
mkdir -p "$XDG_CONFIG_HOME" "$QVX_APP_SUPPORT_DIR"

capture() { # name, size, arguments...
    "$app" --snapshot-widget "$work/$1.png" photos "$2" "${@:3}" 2>&1 | grep "^widget" | tail -n1
}
live() { # name, settings...
    QVN_SETTLE=30 capture "$1" large --live "${@:2}"
}
apart() { more_than "$(whole "$1" "$2" 4%)" 200; }
# Pixels that differ between two pictures inside a band of rows (from, to, in per cent of the height).
differ_in() { # a, b, from, to
    local h
    h="$(identify -format '%h' "$work/$1.png")"
    local y0=$((h * $3 / 100)) y1=$((h * $4 / 100))
    convert "$work/$1.png" -crop "x$((y1 - y0))+0+$y0" +repage "$work/cut-a.png"
    convert "$work/$2.png" -crop "x$((y1 - y0))+0+$y0" +repage "$work/cut-b.png"
    pixels "$work/cut-a.png" "$work/cut-b.png" 4%
}
centre() { convert "$work/$1.png" -gravity center -crop 1x1+0-20 +repage -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:; }

# Pictures: the sample on every size, never a folder.
for size in small tall wide large banner wideTall huge panorama grand; do
    check "the $size picture is written" "widget ok=true kind=photos size=$size" "$(capture "$size" "$size")"
done
capture caption large --set caption=on >/dev/null
check "caption=on adds the band at the bottom" yes \
    "$(d="$(differ_in large caption 78 100)"; [[ "$d" -gt 200 ]] && echo yes || echo "no ($d)")"
check "and changes nothing above it" 0 "$(differ_in large caption 0 70)"
capture empty large --set _state=empty >/dev/null
capture unset large --set _state=unset >/dev/null
capture loading large --set _state=loading >/dev/null
capture seeded-ready large --set _state=ready >/dev/null
check "an empty state is drawn instead of the sample" yes "$(apart large empty)"
check "the unset state differs from the empty one" yes "$(apart empty unset)"
check "the loading state differs from both" yes "$(apart empty loading)"
check "\"ready\" is no seed: the sample" 0 "$(whole large seeded-ready 4%)"
capture elsewhere large --set folder=/proc >/dev/null
check "a picture never reads the folder it names" 0 "$(whole large elsewhere 4%)"

# Live, over folders of the user's.
five="$work/five"
dated="$work/dated"
bare="$work/bare"
mkdir -p "$five" "$dated" "$bare"
"$fixture" "$five" five
"$fixture" "$dated" dated
echo "no picture" >"$bare/notes.txt"
listing() { (cd "$work" && find five dated bare -printf '%p %s %T@\n' | sort); }
before="$(listing)"

check "the live capture of a folder is written" "widget live ok=true kind=photos" "$(live named --set "folder=$five" --set caption=on)"
read -r r g b <<<"$(centre named)"
check "IMG_2 (red) comes first ($r,$g,$b)" yes "$([[ $r -gt 150 && $g -lt 90 && $b -lt 90 ]] && echo yes || echo no)"
live plain --set "folder=$five" >/dev/null
check "its caption band is drawn" yes \
    "$(d="$(differ_in plain named 75 100)"; [[ "$d" -gt 100 ]] && echo yes || echo "no ($d)")"
live by-name --set "folder=$dated" --set caption=on --set captionMode=name >/dev/null
live by-date --set "folder=$dated" --set caption=on --set captionMode=date >/dev/null
check "the capture date differs from the name in the band" yes \
    "$(d="$(differ_in by-name by-date 75 100)"; [[ "$d" -gt 30 ]] && echo yes || echo "no ($d)")"
check "and nowhere above it" 0 "$(differ_in by-name by-date 0 70)"

check "a folder without pictures is captured" "widget live ok=true kind=photos" "$(live none --set "folder=$bare")"
check "and differs from one with pictures" yes "$(apart none plain)"
live a-file --set "folder=$five/IMG_2.jpg" >/dev/null
live proc --set folder=/proc >/dev/null
live relative --set folder=five >/dev/null
check "a file counts as a folder without pictures" 0 "$(whole none a-file 4%)"
check "so does /proc" 0 "$(whole none proc 4%)"
check "and a relative path" 0 "$(whole none relative 4%)"
live no-key >/dev/null
live empty-key --set folder= >/dev/null
check "no folder chosen differs from an empty folder" yes "$(apart none no-key)"
check "an empty folder value means none chosen" 0 "$(whole no-key empty-key 4%)"

check "nothing was written into the picture folders" "$before" "$(listing)"
check "nor into the data folder" "" "$(find "$QVX_APP_SUPPORT_DIR" "$XDG_DATA_HOME" -type f 2>/dev/null)"

if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp "$work"/*.png "$keep/"
fi
echo "$((failures == 0 ? 1 : 0)) passed, $((failures == 0 ? 0 : 1)) failed"
[[ $failures -eq 0 ]]
