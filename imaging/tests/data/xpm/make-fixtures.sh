#!/usr/bin/env bash
# Makes the XPM fixtures and, once, the pixels ImageMagick decodes from each (<name>.rgba:
# 8-bit RGBA, top row first). The tests only read the results; run this again only to
# change the fixtures. Needs netpbm, imagemagick and python3.
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 ../pnm/sources.py "$tmp"
rm -f ./*.xpm ./*.rgba
$IM "$tmp/bands.ppm" -colors 16 "$tmp/bands16.ppm"
pamchannel -infile="$tmp/alpha.pam" 3 | pamtopnm -assume > "$tmp/alpha.pgm"
pamchannel -infile="$tmp/alpha.pam" 0 1 2 | pamtopnm -assume > "$tmp/alpha.ppm"
pamthreshold -simple -threshold=0.5 "$tmp/alpha.pgm" | pamtopnm | pnminvert | pbmtopgm 1 1 > "$tmp/mask.pgm"

# netpbm: one and two characters per pixel, hexadecimal colours, a transparency mask.
ppmtoxpm -hexonly -name=sixteen < "$tmp/bands16.ppm" > nb-16.xpm 2>/dev/null
ppmtoxpm -hexonly -name=bands < "$tmp/bands.ppm" > nb-many.xpm 2>/dev/null
ppmtoxpm -hexonly -name=alpha -alphamask="$tmp/mask.pgm" < "$tmp/alpha.ppm" > nb-alpha.xpm 2>/dev/null

# ImageMagick: its layout, with transparent pixels as None.
$IM "$tmp/bands16.ppm" XPM:im-16.xpm
$IM "$tmp/bands.ppm" XPM:im-many.xpm
$IM "$tmp/alpha.pam" -channel A -threshold 50% +channel XPM:im-alpha.xpm

# Colours of 1 and 4 hexadecimal digits a channel and CR LF line ends, derived from
# netpbm's file: the 16 colours are rounded to what 4 bits hold for the short form.
python3 - <<'PY'
import re
text = open("nb-16.xpm").read()
def short(m):
    r, g, b = (int(m.group(1)[i:i + 2], 16) for i in (0, 2, 4))
    return "c #%X%X%X" % (round(r / 17), round(g / 17), round(b / 17))
open("rgb4.xpm", "w").write(re.sub(r"c #([0-9A-Fa-f]{6})", short, text))
def wide(m):
    return "c #" + "".join(m.group(1)[i:i + 2] * 2 for i in (0, 2, 4))
open("rgb16.xpm", "w").write(re.sub(r"c #([0-9A-Fa-f]{6})", wide, text))
open("crlf.xpm", "w", newline="\r\n").write(text)
PY

for f in *.xpm; do
  $IM "$f" -depth 8 "RGBA:${f%.xpm}.rgba"
done
