#!/usr/bin/env bash
# Makes the JPEG 2000 fixtures with opj_compress and, once, the pixels opj_decompress decodes
# from each (<file>.pnm: PGM, PPM or PAM). The tests only read the results; run this again only to change the
# fixtures. Needs libopenjp2-tools, imagemagick and python3.
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Sources: 23 x 17 pictures in grey, grey + alpha, RGB, RGBA, 12-bit grey, signed 12-bit grey,
# 24-bit grey and 16-bit RGB, and a 22 x 16 YCbCr picture with 4:2:0 chroma as raw planes.
python3 - "$tmp" <<'PY'
import sys
out = sys.argv[1]
w, h = 23, 17
def rgb(x, y):
    c = ((x * 11 + y * 3) % 256, (y * 15 + x) % 256, (x * y * 7 + 40) % 256)
    return (255 - c[0], c[2], c[1]) if (x * 7 + y * 3) % 11 == 0 else c
def alpha(x, y):
    return 255 if (x + y) % 3 == 0 else (x * 20 + y * 30) % 256
def grey(x, y):
    return (x * 11 + y * 5) % 256
def pam(name, depth, tupltype, maxval, samples, width=w, height=h):
    size = 2 if maxval > 255 else 1
    data = b"".join(v.to_bytes(size, "big") for v in samples)
    open(f"{out}/{name}", "wb").write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL %d\nTUPLTYPE %s\nENDHDR\n"
                                      % (width, height, depth, maxval, tupltype) + data)
pixels = [(x, y) for y in range(h) for x in range(w)]
pam("rgb.pam", 3, b"RGB", 255, [c for x, y in pixels for c in rgb(x, y)])
pam("rgba.pam", 4, b"RGB_ALPHA", 255, [c for x, y in pixels for c in rgb(x, y) + (alpha(x, y),)])
pam("grey.pam", 1, b"GRAYSCALE", 255, [grey(x, y) for x, y in pixels])
pam("ga.pam", 2, b"GRAYSCALE_ALPHA", 255, [c for x, y in pixels for c in (grey(x, y), alpha(x, y))])
pam("grey12.pam", 1, b"GRAYSCALE", 4095, [(x * 181 + y * 97) % 4096 for x, y in pixels])
pam("rgb16.pam", 3, b"RGB", 65535, [(c * 257 + x * y * 3) % 65536 for x, y in pixels for c in rgb(x, y)])
open(f"{out}/grey24.pgx", "wb").write(b"PG ML + 24 %d %d\n" % (w, h) + b"".join(
    ((x * 700001 + y * 300007) % (1 << 24)).to_bytes(4, "big") for x, y in pixels))
open(f"{out}/signed12.pgx", "wb").write(b"PG ML - 12 %d %d\n" % (w, h) + b"".join(
    (((x * 181 + y * 97) % 4096 - 2048) & 0xFFFF).to_bytes(2, "big") for x, y in pixels))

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

for f in *.j2k *.jp2; do
  [ "$f" = grey24.j2k ] || opj_decompress -i "$f" -o "$f.pnm" -upsample >/dev/null 2>&1
done
# Netpbm files hold at most 16 bits: the 24-bit samples as PGX (big-endian, 4 bytes each).
opj_decompress -i grey24.j2k -o "$tmp/grey24.pgx" >/dev/null 2>&1
mv "$tmp/grey24_0.pgx" grey24.j2k.pgx
