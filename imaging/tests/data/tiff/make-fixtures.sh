#!/usr/bin/env bash
# Makes the TIFF fixtures with ImageMagick and libtiff's tools and, once, the pixels of each
# page (<file>.<page>.pam): from ImageMagick for the layouts read directly, from tiff2rgba
# (libtiff's RGBA reader) for the others. The tests only read the results; run this again
# only to change the fixtures. Needs imagemagick, libtiff-tools and python3.
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Sources: 23 x 17 pictures in grey, RGB, RGBA and 16-bit RGB.
python3 - "$tmp" <<'PY'
import sys
out = sys.argv[1]
w, h = 23, 17
def rgb(x, y):
    c = ((x * 11 + y * 3) % 256, (y * 15 + x) % 256, (x * y * 7 + 40) % 256)
    return (255 - c[0], c[2], c[1]) if (x * 7 + y * 3) % 11 == 0 else c
def alpha(x, y):
    return 255 if (x + y) % 3 == 0 else (x * 20 + y * 30) % 256
def pam(name, depth, tupltype, maxval, samples):
    size = 2 if maxval > 255 else 1
    data = b"".join(v.to_bytes(size, "big") for v in samples)
    open(f"{out}/{name}", "wb").write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL %d\nTUPLTYPE %s\nENDHDR\n"
                                      % (w, h, depth, maxval, tupltype) + data)
pixels = [(x, y) for y in range(h) for x in range(w)]
pam("rgb.pam", 3, b"RGB", 255, [c for x, y in pixels for c in rgb(x, y)])
pam("rgba.pam", 4, b"RGB_ALPHA", 255, [c for x, y in pixels for c in rgb(x, y) + (alpha(x, y),)])
pam("grey.pam", 1, b"GRAYSCALE", 255, [(x * 11 + y * 5) % 256 for x, y in pixels])
pam("ga.pam", 2, b"GRAYSCALE_ALPHA", 255, [c for x, y in pixels for c in ((x * 11 + y * 5) % 256, alpha(x, y))])
pam("grey16.pam", 1, b"GRAYSCALE", 65535, [(x * 2851 + y * 1733) % 65536 for x, y in pixels])
pam("rgb16.pam", 3, b"RGB", 65535, [(c * 257 + x * y * 3) % 65536 for x, y in pixels for c in rgb(x, y)])
PY

# Read directly: every compression, strips and tiles, 8 and 16 bits, both byte orders,
# palette, alpha, several pages.
$IM "$tmp/rgb.pam" -compress None rgb-none.tif
$IM "$tmp/rgb.pam" -compress LZW rgb-lzw.tif
$IM "$tmp/rgb.pam" -compress RLE rgb-packbits.tif
$IM "$tmp/rgb.pam" -compress Zip rgb-deflate.tif
$IM "$tmp/rgb.pam" -compress JPEG -quality 90 rgb-jpeg.tif
$IM "$tmp/rgb.pam" -compress LZW -define tiff:rows-per-strip=4 rgb-strips.tif
$IM "$tmp/rgb.pam" -compress LZW -define tiff:tile-geometry=16x16 rgb-tiles.tif
$IM "$tmp/grey.pam" -compress None grey8.tif
$IM "$tmp/grey16.pam" -compress Zip -endian MSB -define tiff:tile-geometry=16x16 grey16-tiles-be.tif
$IM "$tmp/rgb16.pam" -compress LZW rgb16.tif
$IM "$tmp/rgb16.pam" -compress None -endian MSB rgb16-be.tif
$IM "$tmp/rgb.pam" -colors 200 -type palette -compress LZW palette8.tif
$IM "$tmp/rgba.pam" -compress LZW rgba.tif
$IM "$tmp/ga.pam" -compress None ga.tif
$IM "$tmp/rgb.pam" "$tmp/grey.pam" "$tmp/rgb16.pam" -compress LZW multipage.tif

# Through libtiff's RGBA reader: 1 and 4 bits, min-is-white, CMYK, YCbCr JPEG, separate planes.
$IM "$tmp/grey.pam" -threshold 50% -depth 1 -compress None bilevel.tif
$IM "$tmp/grey.pam" -threshold 50% -type bilevel -compress Group4 bilevel-g4.tif
$IM "$tmp/rgb.pam" -colors 16 -type palette -compress RLE palette4.tif
$IM "$tmp/grey.pam" -compress None -define quantum:polarity=min-is-white minwhite.tif
$IM "$tmp/rgb.pam" -colorspace CMYK -compress LZW cmyk.tif
tiffcp -c jpeg rgb-none.tif rgb-jpeg-ycbcr.tif
$IM "$tmp/rgb.pam" -interlace plane -compress None planar.tif

direct="rgb-none rgb-lzw rgb-packbits rgb-deflate rgb-jpeg rgb-strips rgb-tiles grey8 grey16-tiles-be rgb16 rgb16-be
        palette8 rgba ga multipage"
rgba="bilevel bilevel-g4 palette4 minwhite cmyk rgb-jpeg-ycbcr planar"
for f in $direct; do
  pages=$(tiffinfo "$f.tif" 2>/dev/null | grep -c "^TIFF Directory")
  for ((p = 0; p < pages; p++)); do $IM "$f.tif[$p]" "$f.$p.pam"; done
done
for f in $rgba; do
  tiff2rgba -c none "$f.tif" "$tmp/$f.tif"
  $IM "$tmp/$f.tif" -alpha off "$f.0.pam"
done
