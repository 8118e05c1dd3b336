#!/usr/bin/env bash
# Makes the PSD fixtures with ImageMagick and, once, ImageMagick's merged image of each
# (<file>.pam). The tests only read the results; run this again only to change the fixtures.
# Needs imagemagick and python3.
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Sources: 23 x 17 pictures in grey, grey + alpha, RGB, RGBA and 16-bit RGB.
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
pam("rgb16.pam", 3, b"RGB", 65535, [(c * 257 + x * y * 3) % 65536 for x, y in pixels for c in rgb(x, y)])
PY

$IM "$tmp/rgb.pam" -compress None rgb-raw.psd
$IM "$tmp/rgb.pam" -compress RLE rgb-rle.psd
$IM "$tmp/rgba.pam" -compress RLE rgba-rle.psd
$IM "$tmp/grey.pam" -compress RLE grey-rle.psd
$IM "$tmp/ga.pam" -compress None ga-raw.psd
$IM "$tmp/rgb16.pam" -compress None rgb16-raw.psd
$IM "$tmp/rgb16.pam" -compress RLE rgb16-rle.psd
$IM "$tmp/rgb.pam" -colors 200 -type palette -compress RLE indexed-rle.psd
$IM "$tmp/rgb.pam" -colorspace CMYK -compress RLE cmyk-rle.psd

# ImageMagick writes the merged colours of an image with alpha as they are but reads them back
# as if matted against white; its layer (image 1) holds what it wrote.
for f in *.psd; do
  case "$f" in
    indexed-rle.psd) ;;
    rgba-*|ga-*) $IM "$f[1]" -colorspace sRGB "$f.pam" ;;
    *) $IM "$f[0]" -colorspace sRGB "$f.pam" ;;
  esac
done
# ImageMagick does not read indexed PSD files back; the colours it reduced the picture to.
$IM "$tmp/rgb.pam" -colors 200 -type palette indexed-rle.psd.pam
