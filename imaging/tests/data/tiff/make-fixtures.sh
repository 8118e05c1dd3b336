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

python3 ../testpictures.py "$tmp"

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
