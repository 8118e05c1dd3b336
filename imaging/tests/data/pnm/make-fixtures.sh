#!/usr/bin/env bash
# Makes the portable map fixtures with netpbm and ImageMagick and, once, the pixels
# ImageMagick decodes from each: <name>.rgba (8-bit RGBA, top row first) for 8-bit files,
# <name>.rgba16 (16-bit RGBA, big-endian) for 16-bit and float files. The tests only read
# the results; run this again only to change the fixtures. Needs netpbm, imagemagick and
# python3.
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 sources.py "$tmp"
rm -f ./*.pbm ./*.pgm ./*.ppm ./*.pam ./*.pfm ./*.rgba ./*.rgba16

# netpbm: text and binary bit, grey and pixel maps, 8 and 16 bits, other maximum values.
ppmtopgm "$tmp/bands.ppm" > "$tmp/gray.pgm"
pgmtopbm -threshold "$tmp/gray.pgm" > raw.pbm
pnmtoplainpnm raw.pbm > plain.pbm
cp "$tmp/gray.pgm" raw.pgm
pnmtoplainpnm raw.pgm > plain.pgm
pnmdepth 15 raw.pgm > maxval15.pgm
pamtopnm "$tmp/deep.pam" > raw16.ppm
ppmtopgm raw16.ppm > raw16.pgm
pnmtoplainpnm raw16.pgm > plain16.pgm
cp "$tmp/bands.ppm" raw.ppm
pnmtoplainpnm raw.ppm > plain.ppm
pnmdepth 1000 raw16.ppm > maxval1000.ppm
pnmtoplainpnm maxval1000.ppm > plain1000.ppm
pamtopam < raw.pbm > bw.pam

# ImageMagick: arbitrary maps of every tuple type it writes.
$IM "$tmp/alpha.pam" PAM:rgba.pam
$IM "$tmp/bands.ppm" PAM:rgb.pam
$IM "$tmp/alpha.pam" -colorspace gray PAM:graya.pam
$IM "$tmp/bands.ppm" -colorspace gray PAM:gray.pam
$IM "$tmp/deep.pam" -alpha set -channel A -fx 'i/w' +channel -depth 16 PAM:rgba16.pam

# Float maps: netpbm little- and big-endian, colour and grey; ImageMagick's.
pamtopfm -endian little "$tmp/deep.pam" > little.pfm
pamtopfm -endian big "$tmp/deep.pam" > big.pfm
pamtopfm raw16.pgm > gray.pfm
$IM "$tmp/bands.ppm" PFM:magick.pfm

# Headers no tool writes: tokens on the magic line, CR LF line ends around 16-bit samples,
# comments between the tokens.
python3 - <<'PY'
import re
def parts(name):
    data = open(name, "rb").read()
    m = re.match(rb"(P.)\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    return m.groups(), data[m.end():]
(magic, w, h, maxval), pixels = parts("raw.ppm")
open("oneline.ppm", "wb").write(b"%s %s %s %s\n" % (magic, w, h, maxval) + pixels)
(magic, w, h, maxval), pixels = parts("raw16.pgm")
open("crlf16.pgm", "wb").write(b"%s\r\n%s %s\r\n%s\r\n" % (magic, w, h, maxval) + pixels)
(magic, w, h, maxval), pixels = parts("raw.pgm")
open("comments.pgm", "wb").write(b"%s\n# made by hand\n%s # width\n# height next\n%s\n%s\n" % (magic, w, h, maxval) + pixels)
PY

for f in *.pbm *.pgm *.ppm *.pam; do
  case "$f" in
    *16.*|maxval1000.ppm|plain1000.ppm) $IM "$f" -depth 16 -endian MSB "RGBA:$f.rgba16" ;;
    *) $IM "$f" -depth 8 "RGBA:$f.rgba" ;;
  esac
done
for f in *.pfm; do
  $IM "$f" -depth 16 -endian MSB "RGBA:$f.rgba16"
done
