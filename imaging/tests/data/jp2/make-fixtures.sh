#!/usr/bin/env bash
# Makes the JPEG 2000 fixtures with opj_compress and, once, the pixels opj_decompress decodes
# from each (<file>.pnm: PGM, PPM or PAM). The tests only read the results; run this again only to change the
# fixtures. Needs libopenjp2-tools, imagemagick and python3.
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Sources: the common pictures, 24-bit and signed 12-bit grey as PGX, and a 22 x 16 YCbCr
# picture with 4:2:0 chroma as raw planes.
python3 ../testpictures.py "$tmp"
python3 -B - "$tmp" <<'PY'
import sys
sys.path.insert(0, "..")
from testpictures import PIXELS, WIDTH, HEIGHT, rgb
out = sys.argv[1]
open(f"{out}/grey24.pgx", "wb").write(b"PG ML + 24 %d %d\n" % (WIDTH, HEIGHT) + b"".join(
    ((x * 700001 + y * 300007) % (1 << 24)).to_bytes(4, "big") for x, y in PIXELS))
open(f"{out}/signed12.pgx", "wb").write(b"PG ML - 12 %d %d\n" % (WIDTH, HEIGHT) + b"".join(
    (((x * 181 + y * 97) % 4096 - 2048) & 0xFFFF).to_bytes(2, "big") for x, y in PIXELS))

w, h = 22, 16
clamp = lambda v: max(0, min(255, int(round(v))))
Y = bytes(clamp(0.299 * r + 0.587 * g + 0.114 * b) for y in range(h) for x in range(w) for r, g, b in [rgb(x, y)])
chroma = [rgb(2 * x, 2 * y) for y in range(h // 2) for x in range(w // 2)]
Cb = bytes(clamp(128 - 0.168736 * r - 0.331264 * g + 0.5 * b) for r, g, b in chroma)
Cr = bytes(clamp(128 + 0.5 * r - 0.418688 * g - 0.081312 * b) for r, g, b in chroma)
open(f"{out}/ycc420.raw", "wb").write(Y + Cb + Cr)
PY

# PNM sources for grey and RGB; PNG for the ones with alpha, which opj_compress marks as alpha
# (a JP2 channel definition box).
$IM "$tmp/rgb.pam" "$tmp/rgb.ppm"
$IM "$tmp/grey.pam" "$tmp/grey.pgm"
$IM "$tmp/grey12.pam" "$tmp/grey12.pgm"
$IM "$tmp/rgb16.pam" "$tmp/rgb16.ppm"
$IM "$tmp/rgba.pam" "$tmp/rgba.png"
$IM "$tmp/ga.pam" "$tmp/ga.png"

opj() { opj_compress -n 5 "$@" >/dev/null; }
opj -i "$tmp/rgb.ppm" -o rgb-lossless.j2k
opj -i "$tmp/rgb.ppm" -o rgb-lossless.jp2
opj -i "$tmp/rgb.ppm" -o rgb-lossy.jp2 -r 12
opj -i "$tmp/rgb.ppm" -o rgb-lossy.j2k -r 30 -I
opj -i "$tmp/grey.pgm" -o grey-lossless.jp2
opj -i "$tmp/grey.pgm" -o grey-lossy.j2k -r 6
opj -i "$tmp/ga.png" -o ga-lossless.jp2
opj -i "$tmp/ga.png" -o ga-lossy.jp2 -r 8
opj -i "$tmp/rgba.png" -o rgba-lossless.jp2
opj -i "$tmp/rgba.png" -o rgba-lossless.j2k
opj -i "$tmp/rgba.png" -o rgba-lossy.jp2 -r 10
opj -i "$tmp/grey12.pgm" -o grey12.j2k
opj -i "$tmp/rgb16.ppm" -o rgb16.jp2
opj -i "$tmp/grey24.pgx" -o grey24.j2k
opj -i "$tmp/signed12.pgx" -o signed12.j2k
# Every component subsampled 2 x 2 on the reference grid: a 45 x 33 image of 23 x 17 samples.
opj_compress -n 4 -i "$tmp/rgb.ppm" -o sub22.j2k -s 2,2 >/dev/null
# 4:2:0 YCbCr: the JP2 file names its colour space, the code stream does not.
opj_compress -n 4 -i "$tmp/ycc420.raw" -o ycc420.jp2 -F 22,16,3,8,u@1x1:2x2:2x2 -mct 0 >/dev/null 2>&1
opj_compress -n 4 -i "$tmp/ycc420.raw" -o ycc420.j2k -F 22,16,3,8,u@1x1:2x2:2x2 -mct 0 >/dev/null 2>&1
# Tiles of 8 x 8 (a part row and column at the right and bottom).
opj_compress -n 2 -i "$tmp/rgb.ppm" -o tiled.j2k -t 8,8 >/dev/null
# The same with the second tile's higher resolution without packets, which the library lays
# out otherwise when it decodes that tile alone; of odd length (a comment of two letters),
# which the fuzz target loads sampled.
opj_compress -n 2 -i "$tmp/rgb.ppm" -o tiles-nopackets.j2k -t 8,8 -POC T2=0,0,1,1,3,CPRL -C ab >/dev/null

# many-tiles.j2k and .jp2 are not made here: a fuzzer found the code stream, a few hundred
# bytes whose size segment asks for 47664 tiles. Nor is tiles-alpha.jp2, written a tile at a
# time through the library: 2100 x 1100 RGBA in tiles of 256, each of one colour, so small
# (and of odd length, which the fuzz target loads sampled) that it is decoded tile after tile.
for f in *.j2k *.jp2; do
  [ "$f" = grey24.j2k ] || [[ "$f" == many-tiles.* ]] || [ "$f" = tiles-alpha.jp2 ] || opj_decompress -i "$f" -o "$f.pnm" -upsample >/dev/null 2>&1
done
# Netpbm files hold at most 16 bits: the 24-bit samples as PGX (big-endian, 4 bytes each).
opj_decompress -i grey24.j2k -o "$tmp/grey24.pgx" >/dev/null 2>&1
mv "$tmp/grey24_0.pgx" grey24.j2k.pgx
