#!/usr/bin/env bash
# Makes the GIF fixtures and, once, the frames ImageMagick composes from each
# (<name>.rgba: `convert <name>.gif -coalesce`, every frame at the screen's size) and, for
# the animations, the frames as stored (<name>.frames.rgba: each at its own size); RGBA
# bytes, top row first.
# The tests only read the results; run this again only to change the fixtures. Needs
# imagemagick, netpbm and python3. gifinfo.py prints a file's blocks; the checks below make
# sure each fixture has the structure its test is about.
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$tmp" <<'PY'
import random, sys
out = sys.argv[1]
def ppm(name, w, h, f):
    open(f"{out}/{name}", "wb").write(b"P6\n%d %d\n255\n" % (w, h) + b"".join(bytes(f(x, y)) for y in range(h) for x in range(w)))
def pam(name, w, h, f):
    open(f"{out}/{name}", "wb").write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (w, h)
                                      + b"".join(bytes(f(x, y)) for y in range(h) for x in range(w)))
# A full-screen first frame, two frames with transparent pixels and an opaque one.
ppm("f0.ppm", 24, 16, lambda x, y: ((x * 10) % 256, (y * 15) % 256, 120 if (x + y) % 4 else 30))
pam("f1.pam", 10, 8, lambda x, y: (250, (x * 25) % 256, 40, 0 if (x * 3 + y) % 5 == 0 else 255))
pam("f2.pam", 8, 6, lambda x, y: (20, 200, (y * 40) % 256, 0 if (x + y) % 3 == 0 else 255))
ppm("f3.ppm", 6, 5, lambda x, y: (90 + x * 20, 90, 200 - y * 30))
# Bands with runs, steps and scattered pixels; noise that fills the LZW table many times.
def bands(x, y):
    if (x * 7 + y * 3) % 11 == 0: return ((x * 53) % 256, (y * 97) % 256, (x * y * 5) % 256)
    if x < 12: return (200, 30 + y * 8, 40)
    if x < 25: return ((x // 3) * 20, 180, (y // 4) * 40)
    return (20, 40 + (x % 2) * 100, 220)
ppm("bands.ppm", 37, 23, bands)
random.seed(7)
noise = [bytes((random.randrange(256), random.randrange(256), random.randrange(256))) for _ in range(96 * 80)]
open(f"{out}/noise.ppm", "wb").write(b"P6\n96 80\n255\n" + b"".join(noise))
PY

# Animations whose second frame has each disposal method; local and global colour tables,
# transparent indexes, minimum code sizes 3 to 8.
for d in Undefined None Background Previous; do
  name=anim-$(echo $d | tr 'A-Z' 'a-z')
  $IM -dispose None -page 24x16+0+0 "$tmp/f0.ppm" -dispose $d -page 24x16+3+2 "$tmp/f1.pam" \
      -dispose None -page 24x16+12+7 "$tmp/f2.pam" -page 24x16+2+9 "$tmp/f3.ppm" -loop 0 $name.gif
done
$IM "$tmp/bands.ppm" -interlace GIF interlaced.gif
$IM "$tmp/bands.ppm" -colors 2 two-colors.gif
$IM "$tmp/noise.ppm" noise.gif
# netpbm: GIF87a, interlaced, and a transparent colour.
pnmquant 200 "$tmp/bands.ppm" 2>/dev/null | pamtogif -interlace >netpbm-interlaced.gif 2>/dev/null
pnmquant 64 "$tmp/bands.ppm" 2>/dev/null | pamtogif -transparent=rgb:c8/b6/28 >netpbm-transparent.gif 2>/dev/null

python3 - <<'PY'
import gifinfo
def check(name, *needles):
    text = "\n".join(gifinfo.info(name + ".gif"))
    for n in needles:
        assert n in text, (name, n, text)
check("anim-undefined", "local=16", "disposal/transparent/index=(0, 1, 10)")
check("anim-none", "global=256", "disposal/transparent/index=(1, 1, 10)")
check("anim-background", "disposal/transparent/index=(2, 1, 10)", "mincode=3")
check("anim-previous", "disposal/transparent/index=(3, 1, 10)")
check("interlaced", "interlaced=1")
check("two-colors", "mincode=2")
check("netpbm-interlaced", "GIF87a", "interlaced=1")
check("netpbm-transparent", "disposal/transparent/index=(0, 1,")
PY

for f in *.gif; do $IM "$f" -coalesce rgba:"${f%.gif}.rgba"; done
for f in anim-*.gif; do $IM "$f" rgba:"${f%.gif}.frames.rgba"; done
