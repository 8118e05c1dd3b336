#!/usr/bin/env bash
# Makes the JPEG fixtures and, once, what djpeg decodes from each with its default settings
# (<name>.ppm or, for greyscale files, <name>.pgm; CMYK files as the RGB djpeg makes of
# them). The tests only read the results; run this again only to change the fixtures.
# Needs libjpeg-turbo-progs, imagemagick and python3.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# 61 x 43 (no whole number of blocks either way): a sine ramp in red, bands in green,
# a checkerboard in blue and a white square with hard edges.
python3 - "$tmp/source.ppm" <<'PY'
import math, sys
w, h = 61, 43
px = []
for y in range(h):
    for x in range(w):
        r, g, b = int(127 + 120 * math.sin(x / 6.0)), (y * 6) % 256, 255 if (x // 8 + y // 8) % 2 else 30
        if 20 < x < 30 and 10 < y < 30:
            r, g, b = 250, 250, 250
        px.append(bytes((r, g, b)))
open(sys.argv[1], "wb").write(b"P6\n%d %d\n255\n" % (w, h) + b"".join(px))
PY

cjpeg -quality 85 "$tmp/source.ppm" >baseline.jpg
cjpeg -quality 85 -progressive "$tmp/source.ppm" >progressive.jpg
cjpeg -quality 85 -grayscale "$tmp/source.ppm" >grey.jpg
cjpeg -quality 85 -grayscale -progressive "$tmp/source.ppm" >grey-progressive.jpg
cjpeg -quality 85 -restart 1 "$tmp/source.ppm" >restart-rows.jpg
cjpeg -quality 85 -restart 3B "$tmp/source.ppm" >restart-blocks.jpg
cjpeg -quality 95 -sample 1x1 "$tmp/source.ppm" >sample444.jpg
cjpeg -quality 85 -sample 2x1 -optimize "$tmp/source.ppm" >sample422-optimized.jpg
/usr/bin/convert "$tmp/source.ppm" -quality 85 -colorspace CMYK cmyk.jpg

for f in *.jpg; do
  if [ "${f#grey}" != "$f" ]; then djpeg -pnm "$f" >"${f%.jpg}.pgm"; else djpeg -pnm "$f" >"${f%.jpg}.ppm"; fi
done
