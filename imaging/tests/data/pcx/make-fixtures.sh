#!/usr/bin/env bash
# Makes the PCX fixtures and, once, the pixels an independent decoder reads from each
# (<name>.rgba: 8-bit RGBA, top row first): netpbm's pcxtoppm for the files netpbm wrote and
# those derived from them (ImageMagick shows 1-bit files in black and white whatever their
# palette), ImageMagick for its own (netpbm does not read four planes as red, green, blue and
# alpha) and for raw lines, which pcxtoppm does not read. The tests only read the results; run this again only to change the fixtures.
# Needs netpbm, imagemagick and python3.
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 ../pnm/sources.py "$tmp"
rm -f ./*.pcx ./*.rgba
for n in 2 4 16 200; do $IM "$tmp/bands.ppm" -colors $n "$tmp/bands$n.ppm"; done

# netpbm: 1 bit in one plane, 2 and 4 bits packed, 16 colours in four bit planes (and four
# in two, which is not read), 8 bits with the trailing palette, 24 bits in three planes.
ppmtopcx "$tmp/bands2.ppm" > nb-mono.pcx 2>/dev/null
ppmtopcx -packed "$tmp/bands4.ppm" > nb-2bit.pcx 2>/dev/null
ppmtopcx -packed "$tmp/bands16.ppm" > nb-4bit.pcx 2>/dev/null
ppmtopcx "$tmp/bands16.ppm" > nb-planar16.pcx 2>/dev/null
ppmtopcx "$tmp/bands4.ppm" > nb-planar4.pcx 2>/dev/null
ppmtopcx "$tmp/bands200.ppm" > nb-8bit.pcx 2>/dev/null
ppmtopcx -24bit "$tmp/bands.ppm" > nb-24bit.pcx 2>/dev/null

# ImageMagick: 8 bits with the trailing palette, three planes, four planes with alpha.
$IM "$tmp/bands200.ppm" -type palette PCX:im-8bit.pcx
$IM "$tmp/bands.ppm" -type truecolor PCX:im-24bit.pcx
$IM "$tmp/alpha.pam" PCX:im-32bit.pcx

# Variants no tool writes, derived from netpbm's: raw lines, lines padded beyond the
# width, a picture whose corner is not at 0, 0.
python3 - <<'PY'
import struct

def decode(data, size):
    out, i = bytearray(), 0
    while len(out) < size:
        b = data[i]; i += 1
        if b >= 0xC0:
            out += bytes([data[i]]) * (b & 0x3F); i += 1
        else:
            out.append(b)
    return bytes(out[:size]), i

def encode(lines):
    out = bytearray()
    for line in lines:
        x = 0
        while x < len(line):
            n = 1
            while x + n < len(line) and n < 63 and line[x + n] == line[x]:
                n += 1
            if n > 1 or line[x] >= 0xC0:
                out += bytes([0xC0 | n, line[x]])
            else:
                out.append(line[x])
            x += n
    return bytes(out)

def split(name):
    d = open(name, "rb").read()
    h = bytearray(d[:128])
    xmin, ymin, xmax, ymax = struct.unpack_from("<HHHH", h, 4)
    planes, bpl = h[65], struct.unpack_from("<H", h, 66)[0]
    size = (ymax - ymin + 1) * planes * bpl
    pixels, used = decode(d[128:], size)
    return h, pixels, d[128 + used:], planes, bpl

h, px, tail, planes, bpl = split("nb-24bit.pcx")
h[2] = 0
open("raw.pcx", "wb").write(bytes(h) + px + tail)

h, px, tail, planes, bpl = split("nb-4bit.pcx")
lines = [px[i:i + bpl] + b"\x00" for i in range(0, len(px), bpl)]
struct.pack_into("<H", h, 66, bpl + 1)
open("padded.pcx", "wb").write(bytes(h) + encode(lines) + tail)

h, px, tail, planes, bpl = split("nb-8bit.pcx")
struct.pack_into("<HHHH", h, 4, 10, 5, 46, 27)
open("offset.pcx", "wb").write(bytes(h) + encode([px[i:i + bpl] for i in range(0, len(px), bpl)]) + tail)
PY

for f in *.pcx; do
  case "$f" in
    nb-planar4.pcx) ;;
    im-*|raw.pcx) $IM "$f" -depth 8 "RGBA:${f%.pcx}.rgba" ;;
    *) pcxtoppm "$f" 2>/dev/null | $IM ppm:- -depth 8 "RGBA:${f%.pcx}.rgba" ;;
  esac
done
