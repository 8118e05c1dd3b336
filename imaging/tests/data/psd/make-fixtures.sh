#!/usr/bin/env bash
# Makes the PSD fixtures with ImageMagick and, once, ImageMagick's merged image of each
# (<file>.pam). The tests only read the results; run this again only to change the fixtures.
# Needs imagemagick and python3.
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 ../testpictures.py "$tmp"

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
