#!/usr/bin/env python3
# The source pictures of the codec fixtures, as portable maps, into the folder given:
#   bands.ppm   37 x 23 bands with runs, steps and scattered single pixels
#   alpha.pam   13 x 7 RGBA, alpha of every level
#   square.ppm  64 x 32 for mipmap chains
#   deep.pam    11 x 5 RGB with 16-bit samples whose two bytes differ
#   face<N>.pam 16 x 16 RGBA, six different faces of a cube map
import sys

out = sys.argv[1]


def bands(w, h):
    px = []
    for y in range(h):
        for x in range(w):
            if (x * 7 + y * 3) % 11 == 0:
                c = ((x * 53) % 256, (y * 97) % 256, (x * y * 5) % 256)
            elif x < w // 3:
                c = (200, (30 + y * 8) % 256, 40)
            elif x < 2 * w // 3:
                c = ((x // 3) * 20 % 256, 180, (y // 4) * 40 % 256)
            else:
                c = (20, 40 + (x % 2) * 100, 220)
            px.append(bytes(c))
    return b"".join(px)


def pam(name, w, h, depth, maxval, tupltype, data):
    open(f"{out}/{name}", "wb").write(
        b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL %d\nTUPLTYPE %s\nENDHDR\n" % (w, h, depth, maxval, tupltype) + data)


open(f"{out}/bands.ppm", "wb").write(b"P6\n37 23\n255\n" + bands(37, 23))
open(f"{out}/square.ppm", "wb").write(b"P6\n64 32\n255\n" + bands(64, 32))

px = []
for y in range(7):
    for x in range(13):
        a = 255 if (x + y) % 3 == 0 else (x * 20 + y * 30) % 256
        px.append(bytes(((x * 19 + y * 7) % 256, (y * 37 + x * 3) % 256, (x * y * 11 + 50) % 256, a)))
pam("alpha.pam", 13, 7, 4, 255, b"RGB_ALPHA", b"".join(px))

px = []
for y in range(5):
    for x in range(11):
        for c in range(3):
            px.append(((x * 6007 + y * 1301 + c * 20011) % 65536).to_bytes(2, "big"))
pam("deep.pam", 11, 5, 3, 65535, b"RGB", b"".join(px))

for face in range(6):
    px = []
    for y in range(16):
        for x in range(16):
            px.append(bytes(((x * 16 + face * 40) % 256, (y * 16) % 256, (face * 51) % 256, 255 - face * 20)))
    pam(f"face{face}.pam", 16, 16, 4, 255, b"RGB_ALPHA", b"".join(px))
