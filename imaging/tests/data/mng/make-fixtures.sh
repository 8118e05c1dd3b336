#!/usr/bin/env bash
# Makes the MNG and JNG fixtures with ImageMagick and, for each image they hold, the pixels
# ImageMagick decodes from it: <name>.rgba16 holds them as R, G, B, A, 16 bits each (most
# significant byte first), top row first, image after image. The images of an MNG file
# are cut out into single PNG or JNG files for that, since ImageMagick composes MNG frames.
# The tests only read the results; run this again only to change the fixtures. Needs
# imagemagick and python3.
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
strip=(-define png:exclude-chunk=date,time -strip)

# Sources: a 16-colour gradient (written as a 4-bit palette image), 16-bit noise, an RGBA
# gradient with a gradient alpha, a grey gradient.
$IM -size 24x16 gradient:red-blue "${strip[@]}" "$tmp/palette.png"
$IM -size 10x20 plasma:fractal -seed 3 -depth 16 "${strip[@]}" "$tmp/deep.png"
$IM -size 20x12 gradient:yellow-navy \( -size 20x12 gradient:white-black \) -alpha off \
    -compose copy_opacity -composite "${strip[@]}" "$tmp/rgba.png"
$IM -size 24x16 gradient:white-gray20 -colorspace gray "${strip[@]}" "$tmp/gray.png"

# MNG: two PNG images of different sizes; two JNG images (the second with a JPEG alpha).
$IM "$tmp/palette.png" "$tmp/deep.png" "${strip[@]}" two-png.mng
$IM "$tmp/palette.png" "$tmp/rgba.png" -compress JPEG "${strip[@]}" two-jng.mng
# JNG: colour with a PNG alpha of 16 bits, colour with a JPEG alpha, grey without alpha.
$IM "$tmp/rgba.png" "${strip[@]}" rgba-png-alpha.jng
$IM "$tmp/rgba.png" -compress JPEG "${strip[@]}" rgba-jpeg-alpha.jng
$IM "$tmp/gray.png" "${strip[@]}" gray.jng

python3 - "$tmp" <<'PY'
import struct, sys
tmp = sys.argv[1]
SIG = {b"IHDR": b"\x89PNG\r\n\x1a\n", b"JHDR": b"\x8bJNG\r\n\x1a\n"}
def images(name):
    """The embedded images of an MNG file as single files (global chunks before them kept)."""
    data = open(name, "rb").read()
    p, current, globals_, out = 8, None, b"", []
    while p < len(data):
        length, kind = struct.unpack(">I4s", data[p:p + 8])
        whole = data[p:p + 12 + length]
        p += 12 + length
        if kind in SIG:
            current = [SIG[kind] + globals_, whole]
        elif current is not None:
            current.append(whole)
            if kind == b"IEND":
                out.append(b"".join(current))
                current = None
        elif kind in (b"PLTE", b"tRNS"):
            globals_ += whole
    return out
for mng in ("two-png", "two-jng"):
    for i, image in enumerate(images(f"{mng}.mng")):
        ext = "png" if image.startswith(b"\x89") else "jng"
        open(f"{tmp}/{mng}-{i}.{ext}", "wb").write(image)
PY

for name in rgba-png-alpha rgba-jpeg-alpha gray; do
  $IM "$name.jng" -depth 16 -endian MSB rgba:"$name.rgba16"
done
for mng in two-png two-jng; do
  : > "$mng.rgba16"
  for image in "$tmp/$mng"-*; do $IM "$image" -depth 16 -endian MSB rgba:- >> "$mng.rgba16"; done
done
