#!/usr/bin/env bash
# Renders the example applications' icon sheet (six 128-pixel cells a row,
# 35 icons) with ImageMagick and the Material icon font, and writes it to the
# path given. The sheet is committed; run this only to change it.
# Usage: render-example-icons.sh OUT.png
set -euo pipefail
out="$1"
font=/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# id glyph-codepoint hue: in the order of the examples' table.
icons=(
  "read e865 210" "draft e3c9 28" "plan e878 2" "sound e405 330" "sketch e3ae 275" "collect e3b6 45"
  "write e150 200" "places e55f 140" "tasks e86c 120" "focus e3b4 260" "measure e41c 35" "voice e029 300"
  "files e2c7 215" "mix e429 180" "compose e03d 345" "trace e922 165" "studio e04b 10" "route e52e 95"
  "clip e14e 55" "ideas e90f 50" "tempo e01b 320" "build e869 230" "browse e80b 195" "count e400 285"
  "learn e80c 250" "journal e86e 20" "signal e63e 175" "board e871 240" "color e40a 310" "atlas e55b 130"
  "filter e3d3 265" "light e430 40" "notes e06f 55" "shape e574 350" "store e8d1 190"
)
cells=()
i=0
for row in "${icons[@]}"; do
  read -r id code hue <<<"$row"
  top="hsb($hue,55%,92%)"
  bottom="hsb($(( (hue + 20) % 360 )),80%,62%)"
  glyph="$(printf "\\u$code")"
  convert -size 128x128 xc:none \
    \( -size 112x112 gradient:"$top"-"$bottom" \( -size 112x112 xc:none -fill white -draw "roundrectangle 0,0 111,111 26,26" \) \
       -compose DstIn -composite \) -gravity center -compose Over -composite \
    \( -background none -fill white -font "$font" -pointsize 64 label:"$glyph" \) -gravity center -composite \
    "$work/$(printf %02d $i).png"
  cells+=("$work/$(printf %02d $i).png")
  i=$((i + 1))
done
convert -size 128x128 xc:none "$work/blank.png"
montage "${cells[@]}" "$work/blank.png" -tile 6x6 -geometry 128x128+0+0 -background none PNG32:"$out"
