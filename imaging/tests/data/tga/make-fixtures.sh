#!/usr/bin/env bash
# Makes the Targa fixtures and, once, the pixels ImageMagick decodes from each (<name>.rgba:
# 8-bit RGBA, top row first). ImageMagick keeps a Targa's rows as stored and only notes the
# orientation, so its pixels are taken after -auto-orient (they then agree with netpbm's
# tgatoppm); its own writer stores the top row first under a bottom-up descriptor, so its
# files show the pictures upside down. The tests only read the results; run this again only
# to change the fixtures. Needs netpbm, imagemagick and python3.
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 ../pnm/sources.py "$tmp"
rm -f ./*.tga ./*.rgba
$IM "$tmp/bands.ppm" -colors 16 "$tmp/bands16.ppm"
ppmtopgm "$tmp/bands.ppm" > "$tmp/gray.pgm"

# netpbm: true-colour, colour-mapped and grey, raw and run-length encoded; with a name it
# writes an identification field.
ppmtotga -rgb -norle -name=bands < "$tmp/bands.ppm" > nb-rgb.tga 2>/dev/null
ppmtotga -rgb < "$tmp/bands.ppm" > nb-rgb-rle.tga 2>/dev/null
ppmtotga -cmap -norle < "$tmp/bands16.ppm" > nb-cmap.tga 2>/dev/null
ppmtotga -cmap -name=sixteen < "$tmp/bands16.ppm" > nb-cmap-rle.tga 2>/dev/null
ppmtotga -mono -norle < "$tmp/gray.pgm" > nb-gray.tga 2>/dev/null
ppmtotga -mono < "$tmp/gray.pgm" > nb-gray-rle.tga 2>/dev/null

# ImageMagick: the same kinds, and 32 bits with alpha; rows bottom-up.
$IM "$tmp/bands.ppm" -compress None TGA:im-rgb.tga
$IM "$tmp/bands.ppm" -compress RLE TGA:im-rgb-rle.tga
$IM "$tmp/alpha.pam" -compress None TGA:im-argb.tga
$IM "$tmp/alpha.pam" -compress RLE TGA:im-argb-rle.tga
$IM "$tmp/bands16.ppm" -type palette -compress None TGA:im-cmap.tga
$IM "$tmp/bands16.ppm" -type palette -compress RLE TGA:im-cmap-rle.tga
$IM "$tmp/gray.pgm" -compress None TGA:im-gray.tga
$IM "$tmp/gray.pgm" -compress RLE TGA:im-gray-rle.tga

# Variants no tool writes, derived from the files above: rows top-down, an extension area
# and footer, 16- and 15-bit pixels, colour maps of 16- and 32-bit entries and one that
# starts at index 3.
python3 - <<'PY'
import struct

def parts(name):
    d = open(name, "rb").read()
    h = list(struct.unpack_from("<BBBHHBHHHHBB", d))
    idl, cmt, typ, first, length, bits = h[0], h[1], h[2], h[3], h[4], h[5]
    start = 18 + idl
    cmap = d[start:start + length * bits // 8] if cmt else b""
    return h, cmap, d[start + len(cmap):]

def write(name, h, cmap, pixels, tail=b""):
    open(name, "wb").write(struct.pack("<BBBHHBHHHHBB", *h) + cmap + pixels + tail)

def rle(pixels, bpp, width):
    out = bytearray()
    for y in range(len(pixels) // (bpp * width)):
        row = [pixels[(y * width + x) * bpp:(y * width + x + 1) * bpp] for x in range(width)]
        x = 0
        while x < width:
            n = 1
            while x + n < width and n < 128 and row[x + n] == row[x]:
                n += 1
            if n > 1:
                out += bytes([0x80 | (n - 1)]) + row[x]
            else:
                while x + n < width and n < 128 and row[x + n] != row[x + n - 1]:
                    n += 1
                out += bytes([n - 1]) + b"".join(row[x:x + n])
            x += n
    return bytes(out)

h, cmap, px = parts("im-argb.tga")
w, hh = h[8], h[9]
rows = [px[i * w * 4:(i + 1) * w * 4] for i in range(hh)]
h2 = list(h); h2[11] = 0x28
write("topdown.tga", h2, cmap, b"".join(reversed(rows)))

h, cmap, px = parts("im-rgb-rle.tga")
extension = struct.pack("<H", 495) + b"author".ljust(41, b"\0") + bytes(495 - 43)
footer = struct.pack("<II", len(px) + 18, 0) + b"TRUEVISION-XFILE.\0"
write("footer.tga", h, cmap, px, extension + footer)

# 16 bits: the 24-bit pixels cut to 5 bits a channel; alpha from the 32-bit picture's.
h, cmap, px = parts("im-rgb.tga")
def pack(b, g, r, a):
    return struct.pack("<H", (a << 15) | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3))
p16 = b"".join(pack(px[i], px[i + 1], px[i + 2], 0) for i in range(0, len(px), 3))
h2 = list(h); h2[10] = 16; h2[11] = 0
write("rgb16.tga", h2, b"", p16)
h2 = list(h); h2[10] = 15; h2[11] = 0
write("rgb15.tga", h2, b"", p16)
h, cmap, px = parts("im-argb.tga")
p16 = b"".join(pack(px[i], px[i + 1], px[i + 2], px[i + 3] >> 7) for i in range(0, len(px), 4))
h2 = list(h); h2[10] = 16; h2[11] = 1
write("argb16.tga", h2, b"", p16)
h2[2] = 10
write("argb16-rle.tga", h2, b"", rle(p16, 2, h[8]))

h, cmap, px = parts("im-cmap.tga")
entries = [cmap[i:i + 3] for i in range(0, len(cmap), 3)]
h2 = list(h); h2[5] = 16
write("cmap16.tga", h2, b"".join(pack(e[0], e[1], e[2], 1) for e in entries), px)
h2 = list(h); h2[5] = 32
write("cmap32.tga", h2, b"".join(e + b"\xff" for e in entries), px)
h2 = list(h); h2[3] = 3
write("cmap-first.tga", h2, cmap, bytes(p + 3 for p in px))
PY

for f in *.tga; do
  $IM "$f" -auto-orient -depth 8 "RGBA:${f%.tga}.rgba"
done
