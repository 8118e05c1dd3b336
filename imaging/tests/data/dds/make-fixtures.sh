#!/usr/bin/env bash
# Makes the DDS fixtures and, once, the pixels of each image they hold (<name>.rgba, or
# <name>.<image>.rgba for files of several images: 8-bit RGBA, top row first; .rgba16:
# 16-bit RGBA, big-endian). ImageMagick writes the plain and DXT files, with and without
# mipmaps, and decodes every surface of them (it reads only the first surface of a file, so
# each surface is cut out into a file of its own for it). Cube maps and volumes are
# assembled from surfaces ImageMagick wrote. Formats ImageMagick neither writes nor reads
# right (it ignores the channel masks) are written here from known pixels, which are then
# the expected ones. The tests only read the results; run this again only to change the
# fixtures. Needs imagemagick and python3.
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 ../pnm/sources.py "$tmp"
rm -f ./*.dds ./*.rgba ./*.rgba16
alpha=(-alpha set -channel A -fx '(i+j)/(w+h)' +channel)

# ImageMagick: rows of 24 bits (not padded), 32 bits with alpha, DXT1 and DXT5, single and
# with mipmap chains.
$IM "$tmp/bands.ppm" -define dds:compression=none -define dds:mipmaps=0 rgb24.dds
$IM "$tmp/square.ppm" -define dds:compression=none -define dds:mipmaps=6 rgb24-mips.dds
$IM "$tmp/alpha.pam" -define dds:compression=none -define dds:mipmaps=0 argb32.dds
$IM "$tmp/square.ppm" "${alpha[@]}" -define dds:compression=none -define dds:mipmaps=6 argb32-mips.dds
$IM "$tmp/bands.ppm" -define dds:compression=dxt1 -define dds:mipmaps=0 dxt1.dds
$IM "$tmp/square.ppm" -define dds:compression=dxt1 -define dds:mipmaps=6 dxt1-mips.dds
$IM "$tmp/alpha.pam" -define dds:compression=dxt5 -define dds:mipmaps=0 dxt5.dds
$IM "$tmp/square.ppm" "${alpha[@]}" -define dds:compression=dxt5 -define dds:mipmaps=6 dxt5-mips.dds
for face in 0 1 2 3 4 5; do
  $IM "$tmp/face$face.pam" -define dds:compression=none -define dds:mipmaps=2 "$tmp/face$face.dds"
  $IM "$tmp/face$face.pam" -alpha off -define dds:compression=none -define dds:mipmaps=2 "$tmp/slice$face.dds"
done

python3 - "$tmp" <<'PY'
import struct, sys
tmp = sys.argv[1]
HEADER = "<4sIIIIIII44xII4sIIIIIIIIII"

def fields(data):
    f = struct.unpack_from(HEADER, data)
    return dict(flags=f[2], h=f[3], w=f[4], mips=max(f[7], 1), pfflags=f[9], fourcc=f[10], bits=f[11],
                masks=f[12:16])

def header(w, h, pfflags, bits, masks=(0, 0, 0, 0), fourcc=b"\0\0\0\0", flags=0x100F, pitch=None, depth=0,
           mips=0, caps1=0x1000, caps2=0):
    if pitch is None:
        pitch = w * bits // 8
    return struct.pack(HEADER, b"DDS ", 124, flags, h, w, pitch, depth, mips, 32, pfflags, fourcc, bits, *masks,
                       caps1, caps2, 0, 0, 0)

def surface_size(f, w, h):
    if f["pfflags"] & 4:
        return max(1, (w + 3) // 4) * max(1, (h + 3) // 4) * (8 if f["fourcc"] == b"DXT1" else 16)
    return w * h * f["bits"] // 8

def surfaces(name):
    """The surfaces of a plain chain: (width, height, bytes)."""
    data = open(name, "rb").read()
    f = fields(data)
    out, at = [], 128
    for level in range(f["mips"]):
        w, h = max(1, f["w"] >> level), max(1, f["h"] >> level)
        n = surface_size(f, w, h)
        out.append((w, h, data[at:at + n]))
        at += n
    return f, out

def single(name, f, w, h, pixels):
    if f["pfflags"] & 4:
        hd = header(w, h, f["pfflags"], 0, fourcc=f["fourcc"], flags=0x81007, pitch=len(pixels))
    else:
        hd = header(w, h, f["pfflags"], f["bits"], f["masks"])
    open(name, "wb").write(hd + pixels)

# Every surface of the chains on its own, for ImageMagick to decode.
for name in ["rgb24-mips", "argb32-mips", "dxt1-mips", "dxt5-mips"]:
    f, levels = surfaces(name + ".dds")
    for i, (w, h, px) in enumerate(levels):
        single(f"{tmp}/{name}.{i}.dds", f, w, h, px)

# DXT3 from DXT5: the same colour blocks, each alpha block decoded and stored as 4 bits.
def dxt5_alpha(block):
    a0, a1 = block[0], block[1]
    bits = int.from_bytes(block[2:8], "little")
    if a0 > a1:
        table = [a0, a1] + [((7 - i) * a0 + i * a1) // 7 for i in range(1, 7)]
    else:
        table = [a0, a1] + [((5 - i) * a0 + i * a1) // 5 for i in range(1, 5)] + [0, 255]
    return [table[(bits >> (3 * k)) & 7] for k in range(16)]

data = open("dxt5.dds", "rb").read()
f = fields(data)
blocks = data[128:]
out = bytearray()
for i in range(0, len(blocks), 16):
    alphas = dxt5_alpha(blocks[i:i + 8])
    nibbles = [(a * 15 + 127) // 255 for a in alphas]
    out += bytes(nibbles[k] | nibbles[k + 1] << 4 for k in range(0, 16, 2)) + blocks[i + 8:i + 16]
open("dxt3.dds", "wb").write(header(f["w"], f["h"], 4, 0, fourcc=b"DXT3", flags=0x81007, pitch=len(out)) + out)

# A cube map of six faces with two levels, and a volume of depth 4 with three levels, from
# ImageMagick's surfaces; each image is also cut out for it to decode.
faces = [surfaces(f"{tmp}/face{i}.dds") for i in range(6)]
f = faces[0][0]
body = b"".join(levels[level][2] for _, levels in faces for level in range(2))
open("cube.dds", "wb").write(header(16, 16, f["pfflags"], 32, f["masks"], flags=0x2100F, pitch=64, mips=2,
                                    caps1=0x401008, caps2=0xFE00) + body)
n = 0
for _, levels in faces:
    for level in range(2):
        w, h, px = levels[level]
        single(f"{tmp}/cube.{n}.dds", f, w, h, px)
        n += 1
slices = [surfaces(f"{tmp}/slice{i}.dds") for i in range(4)]
f = slices[0][0]
order = [(0, 0), (1, 0), (2, 0), (3, 0), (0, 1), (1, 1), (0, 2)]  # (slice, level), level by level
open("volume.dds", "wb").write(header(16, 16, f["pfflags"], 24, f["masks"], flags=0xA1007 | 0x800000,
                                      pitch=16 * 16 * 3, depth=4, mips=3, caps1=0x401008, caps2=0x200000)
                               + b"".join(slices[s][1][level][2] for s, level in order))
for n, (s, level) in enumerate(order):
    w, h, px = slices[s][1][level]
    single(f"{tmp}/volume.{n}.dds", f, w, h, px)

# Known pixels in the formats ImageMagick does not read right: packed 8- and 16-bit,
# luminance, red and blue swapped, 16-bit channels, half and single floats.
def read_pam(name):
    data = open(name, "rb").read()
    head, pixels = data.split(b"ENDHDR\n", 1)
    words = dict(line.split(b" ", 1) for line in head.split(b"\n")[1:] if b" " in line)
    w, h, depth, maxval = (int(words[k]) for k in (b"WIDTH", b"HEIGHT", b"DEPTH", b"MAXVAL"))
    size = 2 if maxval > 255 else 1
    values = [int.from_bytes(pixels[i:i + size], "big") for i in range(0, len(pixels), size)]
    return w, h, [values[i:i + depth] for i in range(0, len(values), depth)]

w, h, rgba = read_pam(f"{tmp}/alpha.pam")

def scale(v, bits):
    return (v * 255 + (1 << bits) // 2 - 1) // ((1 << bits) - 1) if bits < 8 else v

def packed(name, bits, layout, has_alpha):
    """layout: (shift, bits) of red, green, blue and alpha (bits 0: none)."""
    words, expected = bytearray(), bytearray()
    for r, g, b, a in rgba:
        value, shown = 0, []
        for v, (shift, n) in zip((r, g, b, a), layout):
            if n:
                value |= (v >> (8 - n)) << shift
                shown.append(scale(v >> (8 - n), n))
            else:
                shown.append(255)
        words += value.to_bytes(bits // 8, "little")
        expected += bytes(shown)
    masks = tuple(((1 << n) - 1) << shift if n else 0 for shift, n in layout)
    open(f"{name}.dds", "wb").write(header(w, h, 0x41 if has_alpha else 0x40, bits, masks) + words)
    open(f"{name}.rgba", "wb").write(expected)

packed("r565", 16, ((11, 5), (5, 6), (0, 5), (0, 0)), False)
packed("a1555", 16, ((10, 5), (5, 5), (0, 5), (15, 1)), True)
packed("x1555", 16, ((10, 5), (5, 5), (0, 5), (0, 0)), False)
packed("a4444", 16, ((8, 4), (4, 4), (0, 4), (12, 4)), True)
packed("x4444", 16, ((8, 4), (4, 4), (0, 4), (0, 0)), False)
packed("r332", 8, ((5, 3), (2, 3), (0, 2), (0, 0)), False)

def write(name, hd, pixels, expected, suffix="rgba"):
    open(f"{name}.dds", "wb").write(hd + pixels)
    open(f"{name}.{suffix}", "wb").write(expected)

write("bgrx32", header(w, h, 0x40, 32, (0xFF, 0xFF00, 0xFF0000, 0)),
      b"".join(bytes((r, g, b, 0)) for r, g, b, a in rgba), b"".join(bytes((r, g, b, 255)) for r, g, b, a in rgba))
write("l8", header(w, h, 0x20000, 8, (0xFF, 0, 0, 0)), bytes(r for r, g, b, a in rgba),
      b"".join(bytes((r, r, r, 255)) for r, g, b, a in rgba))
write("a8l8", header(w, h, 0x20001, 16, (0xFF, 0, 0, 0xFF00)), b"".join(bytes((r, a)) for r, g, b, a in rgba),
      b"".join(bytes((r, r, r, a)) for r, g, b, a in rgba))

dw, dh, deep = read_pam(f"{tmp}/deep.pam")
def be(*values):
    return b"".join(v.to_bytes(2, "big") for v in values)
write("l16", header(dw, dh, 0x20000, 16, (0xFFFF, 0, 0, 0)), b"".join(struct.pack("<H", r) for r, g, b in deep),
      b"".join(be(r, r, r, 65535) for r, g, b in deep), "rgba16")
alpha16 = [(i * 4099) % 65536 for i in range(len(deep))]
write("abgr16", header(dw, dh, 4, 0, fourcc=struct.pack("<I", 36), flags=0x81007),
      b"".join(struct.pack("<4H", r, g, b, a) for (r, g, b), a in zip(deep, alpha16)),
      b"".join(be(r, g, b, a) for (r, g, b), a in zip(deep, alpha16)), "rgba16")

def floats(fmt, values):
    return struct.pack("<%d%s" % (len(values), fmt), *values)
write("r32f", header(w, h, 4, 0, fourcc=struct.pack("<I", 114), flags=0x81007),
      floats("f", [r / 255 for r, g, b, a in rgba]), b"".join(bytes((r, 0, 0, 255)) for r, g, b, a in rgba))
write("r16f", header(w, h, 4, 0, fourcc=struct.pack("<I", 111), flags=0x81007),
      floats("e", [r / 255 for r, g, b, a in rgba]), b"".join(bytes((r, 0, 0, 255)) for r, g, b, a in rgba))
write("abgr32f", header(w, h, 4, 0, fourcc=struct.pack("<I", 116), flags=0x81007),
      floats("f", [v / 255 for p in rgba for v in p]), b"".join(bytes(p) for p in rgba))
write("abgr16f", header(w, h, 4, 0, fourcc=struct.pack("<I", 113), flags=0x81007),
      floats("e", [v / 255 for p in rgba for v in p]), b"".join(bytes(p) for p in rgba))
PY

for f in rgb24 argb32 dxt1 dxt5 dxt3; do
  $IM "$f.dds" -depth 8 "RGBA:$f.rgba"
done
for f in "$tmp"/*.*.dds; do
  name=$(basename "$f" .dds)
  $IM "$f" -depth 8 "RGBA:$name.rgba"
done
