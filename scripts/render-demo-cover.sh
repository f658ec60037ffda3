#!/usr/bin/env bash
# Renders the Now Playing demo cover (a swirling night sky over a village, the
# project's own picture) with ImageMagick and writes it to the path given.
# The picture is committed; run this only to change it.
# Usage: render-demo-cover.sh OUT.jpg
set -euo pipefail
out="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The sky: deep blue into teal, stirred into curls, with bright stars.
convert -size 512x512 gradient:'#10286b'-'#2f6f9e' -rotate 90 "$work/sky.png"
convert -seed 7 -size 512x512 plasma:'#1d3f8f'-'#5b8fc7' -blur 0x6 "$work/noise.png"
convert "$work/sky.png" "$work/noise.png" -compose blend -define compose:args=45 -composite -swirl 260 "$work/sky2.png"
convert "$work/sky2.png" \
  -fill 'rgba(246,215,92,0.95)' -draw "circle 410,96 446,96" \
  -fill 'rgba(255,238,150,0.35)' -draw "circle 410,96 470,96" \
  -fill 'rgba(250,230,120,0.9)' -draw "circle 90,80 102,80" -draw "circle 200,140 210,140" -draw "circle 300,60 309,60" \
  -draw "circle 150,230 158,230" -draw "circle 340,200 349,200" -draw "circle 60,180 67,180" \
  -fill 'rgba(255,245,190,0.3)' -draw "circle 90,80 118,80" -draw "circle 200,140 226,140" -draw "circle 300,60 324,60" \
  "$work/stars.png"
# The hills, the village's lit windows and a dark cypress.
convert "$work/stars.png" \
  -fill '#1b2e4a' -draw "path 'M 0,390 C 120,350 240,380 512,340 L 512,512 L 0,512 Z'" \
  -fill '#122036' -draw "path 'M 0,430 C 160,400 300,440 512,410 L 512,512 L 0,512 Z'" \
  -fill '#f3d36b' -draw "rectangle 210,440 218,448" -draw "rectangle 250,450 258,458" -draw "rectangle 300,436 308,444" \
  -draw "rectangle 360,452 368,460" -draw "rectangle 410,444 418,452" \
  -fill '#0b1410' -draw "path 'M 70,512 C 60,420 95,300 110,170 C 125,300 150,420 140,512 Z'" \
  -quality 86 "$out"
