#!/bin/sh
# Draws the ready-made desktops' sample pictures (224 × 130, twice the General
# pane's tile picture) into src/ui/general/Samples, each preset over the same
# evening gradient. Run after `make build`; the pictures are committed.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
app=${QUORVANE:-$here/build/src/app/quorvane}
out=$here/src/ui/general/Samples
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
python3 - "$tmp/wallpaper.png" <<'PY'
import struct, sys, zlib
w, h = 896, 520
top, bottom = (38, 72, 140), (150, 92, 150)
rows = []
for y in range(h):
    row = bytearray(b"\0")
    for x in range(w):
        t = min(1.0, (y / h) * 0.75 + (x / w) * 0.25)
        row += bytes(round(a + (b - a) * t) for a, b in zip(top, bottom))
    rows.append(bytes(row))
chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                               + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))
PY
for id in work calm developer aesthetic; do
    QT_QPA_PLATFORM=offscreen "$app" --snapshot-board "$out/desktop-$id.png" --wallpaper "$tmp/wallpaper.png" --preset "$id"
done
