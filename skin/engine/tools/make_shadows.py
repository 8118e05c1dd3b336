#!/usr/bin/env python3
"""Draws the built-in form shadows acSHDA (active) and acSHDI (inactive) into resources/.

Each is a 48 x 48 RGBA PNG: a black rectangle whose alpha fades to nothing over the margins
the extended borders cut it by (11 left, 7 top, 11 right, 11 bottom); the inactive shadow is
lighter. Run from anywhere:
    python3 skin/engine/tools/make_shadows.py
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "graphics", "tools"))
from make_glyphs import png  # noqa: E402  (one PNG writer for the drawn resources)

SIZE = 48
MARGINS = (11, 7, 11, 11)  # left, top, right, bottom
SHADOWS = {"acSHDA": 120, "acSHDI": 56}  # name: alpha at the rectangle's core


def coverage(x, y):
    """1 inside the core rectangle, falling smoothly to 0 at the image's edge."""
    left, top, right, bottom = MARGINS
    dx = max((left - x) / left, (x - (SIZE - right)) / right, 0.0)
    dy = max((top - y) / top, (y - (SIZE - bottom)) / bottom, 0.0)
    d = min(1.0, math.hypot(dx, dy))
    return (1.0 - d) ** 2 * (1.0 + 2.0 * d)  # smoothstep from the edge in


def shadow(peak):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            alpha = round(peak * coverage(x + 0.5, y + 0.5))
            row += [0, 0, 0, alpha]
        rows.append(row)
    return png(SIZE, SIZE, rows)


def main():
    out = os.path.join(HERE, "..", "..", "..", "resources")
    for name, peak in SHADOWS.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(shadow(peak))


if __name__ == "__main__":
    main()
