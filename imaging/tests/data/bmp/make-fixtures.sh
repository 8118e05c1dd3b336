#!/usr/bin/env bash
# Makes the BMP fixtures and, once, the pixels ImageMagick decodes from each (<name>.rgba:
# width x height RGBA bytes, top row first). The tests only read the results; run this
# again only to change the fixtures. Needs imagemagick, netpbm and python3.
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Sources: a 37 x 23 picture of bands with runs, steps and scattered single pixels, and a
# 13 x 7 picture with an alpha channel.
python3 - "$tmp" <<'PY'
import sys
out = sys.argv[1]
w, h = 37, 23
px = []
for y in range(h):
    for x in range(w):
        if (x * 7 + y * 3) % 11 == 0:
            c = ((x * 53) % 256, (y * 97) % 256, (x * y * 5) % 256)
        elif x < 12:
            c = (200, 30 + y * 8, 40)
        elif x < 25:
            c = ((x // 3) * 20, 180, (y // 4) * 40)
        else:
            c = (20, 40 + (x % 2) * 100, 220)
        px.append(bytes(c))
open(f"{out}/bands.ppm", "wb").write(b"P6\n%d %d\n255\n" % (w, h) + b"".join(px))
w, h = 13, 7
px = []
for y in range(h):
    for x in range(w):
        a = 255 if (x + y) % 3 == 0 else (x * 20 + y * 30) % 256
        px.append(bytes(((x * 19 + y * 7) % 256, (y * 37 + x * 3) % 256, (x * y * 11 + 50) % 256, a)))
open(f"{out}/alpha.pam", "wb").write(
    b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (w, h) + b"".join(px))
PY

$IM "$tmp/bands.ppm" -colors 2 "$tmp/bands2.ppm"
$IM "$tmp/bands.ppm" -colors 16 "$tmp/bands16.ppm"
$IM "$tmp/bands.ppm" -colors 200 "$tmp/bands200.ppm"

# ImageMagick: 40-byte (BMP3), 124-byte (BMP) and core (BMP2) headers.
$IM "$tmp/bands2.ppm" -type palette BMP3:pal1-v3.bmp
$IM "$tmp/bands16.ppm" -type palette -compress None BMP3:pal4-v3.bmp
$IM "$tmp/bands200.ppm" -type palette -compress None BMP3:pal8-v3.bmp
$IM "$tmp/bands200.ppm" -type palette -compress RLE BMP3:rle8-v3.bmp
$IM "$tmp/bands.ppm" BMP3:rgb24-v3.bmp
$IM "$tmp/bands.ppm" BMP:rgb24-v5.bmp
$IM "$tmp/bands.ppm" BMP2:rgb24-core.bmp
$IM "$tmp/bands.ppm" -define bmp:subtype=RGB565 BMP:rgb565-v5.bmp
$IM "$tmp/bands.ppm" -define bmp:subtype=RGB555 BMP:rgb555-v5.bmp
$IM "$tmp/alpha.pam" -define bmp:subtype=ARGB4444 BMP:argb4444-v5.bmp
$IM "$tmp/alpha.pam" -define bmp:subtype=ARGB1555 BMP:argb1555-v5.bmp
$IM "$tmp/alpha.pam" BMP:argb32-v5.bmp
$IM "$tmp/alpha.pam" -define bmp3:alpha=true BMP3:argb32-v3.bmp
$IM "$tmp/bands.ppm" -alpha set -alpha opaque -define bmp3:alpha=true BMP3:xrgb32-v3.bmp

# netpbm: Windows (40-byte) and OS/2 (core) headers.
ppmtobmp -windows -bpp=1 "$tmp/bands2.ppm" > pbm1-v3.bmp 2>/dev/null
ppmtobmp -windows -bpp=4 "$tmp/bands16.ppm" > pbm4-v3.bmp 2>/dev/null
ppmtobmp -windows -bpp=8 "$tmp/bands200.ppm" > pbm8-v3.bmp 2>/dev/null
ppmtobmp -windows -bpp=24 "$tmp/bands.ppm" > pbm24-v3.bmp 2>/dev/null
ppmtobmp -os2 -bpp=1 "$tmp/bands2.ppm" > pbm1-core.bmp 2>/dev/null
ppmtobmp -os2 -bpp=4 "$tmp/bands16.ppm" > pbm4-core.bmp 2>/dev/null
ppmtobmp -os2 -bpp=8 "$tmp/bands200.ppm" > pbm8-core.bmp 2>/dev/null

# Variants no tool writes directly, derived from the files above: a 108-byte header, masks
# after a 40-byte header, uncompressed 16-bit, rows stored top-down, and RLE4 (with
# encoded and absolute runs of odd and even length, a delta and an early end of line).
python3 - "$tmp" <<'PY'
import struct, sys
tmp = sys.argv[1]

def parts(name):
    data = open(name, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    size = struct.unpack_from("<I", data, 14)[0]
    return data, offset, data[14:14 + size], data[14 + size:offset], data[offset:]

def write(name, info, between, pixels):
    offset = 14 + len(info) + len(between)
    open(name, "wb").write(b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
                           + info + between + pixels)

def with_header(info, size, compression=None):
    info = bytearray(info[:size] + bytes(max(0, size - len(info))))
    struct.pack_into("<I", info, 0, size)
    if compression is not None:
        struct.pack_into("<I", info, 16, compression)
    return bytes(info)

data, off, info, between, pixels = parts("rgb24-v5.bmp")
write("rgb24-v4.bmp", with_header(info, 108), between, pixels)
data, off, info, between, pixels = parts("argb32-v5.bmp")
write("argb32-v4.bmp", with_header(info, 108), between, pixels)
data, off, info, between, pixels = parts("rgb565-v5.bmp")
write("rgb565-v3.bmp", with_header(info, 40), info[40:52], pixels)
data, off, info, between, pixels = parts("rgb555-v5.bmp")
write("rgb555-v3.bmp", with_header(info, 40, 0), b"", pixels)

data, off, info, between, pixels = parts("rgb24-v3.bmp")
w, h = struct.unpack_from("<ii", info, 4)
stride = (w * 24 + 31) // 32 * 4
rows = [pixels[i * stride:(i + 1) * stride] for i in range(h)]
info = bytearray(info)
struct.pack_into("<i", info, 8, -h)
write("rgb24-topdown.bmp", bytes(info), between, b"".join(reversed(rows)))

# 32 bits without alpha: every fourth byte 0.
data, off, info, between, pixels = parts("xrgb32-v3.bmp")
write("xrgb32-zero-v3.bmp", info, between, bytes(b if i % 4 != 3 else 0 for i, b in enumerate(pixels)))

# RLE4 from the 16-colour picture's indexes, rows stored bottom first.
data, off, info, between, pixels = parts("pal4-v3.bmp")
w, h = struct.unpack_from("<ii", info, 4)
stride = (w * 4 + 31) // 32 * 4
def index(x, s):  # pixel x of stored row s
    byte = pixels[s * stride + x // 2]
    return byte >> 4 if x % 2 == 0 else byte & 15

def encode(row):
    out, x = bytearray(), 0
    while x < len(row):
        run = 1
        while x + run < len(row) and run < 255 and row[x + run] == row[x]:
            run += 1
        if run >= 3 or len(row) - x < 3:
            out += bytes((run, row[x] << 4 | row[x]))
            x += run
            continue
        n = 3
        while x + n < len(row) and n < 255 and not (x + n + 1 < len(row) and row[x + n] == row[x + n + 1]):
            n += 1
        seq = row[x:x + n]
        packed = bytes(seq[i] << 4 | (seq[i + 1] if i + 1 < n else 0) for i in range(0, n, 2))
        out += bytes((0, n)) + packed + bytes(len(packed) % 2)
        x += n
    return out

out, start = bytearray(), 0
for s in range(h):
    row = [index(x, s) for x in range(w)]
    if s == 5:    # an early end of line: the rest of this row keeps index 0
        out += encode(row[:w - 5]) + bytes((0, 0))
    elif s == 9:  # a delta 3 right and 1 up: the rest of this row and the start of the next keep index 0
        out += encode(row[:10]) + bytes((0, 2, 3, 1))
        start = 13
        continue
    else:
        out += encode(row[start:]) if start else encode(row)
        out += bytes((0, 0))
    start = 0
out[-2:] = bytes((0, 1))  # the last end of line becomes the end of the bitmap
info = bytearray(info)
struct.pack_into("<II", info, 16, 2, len(out))
write("rle4-v3.bmp", bytes(info), between, bytes(out))
PY

for f in *.bmp; do
  $IM "$f" -depth 8 "RGBA:${f%.bmp}.rgba"
done
