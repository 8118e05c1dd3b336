#!/usr/bin/env python3
"""Draws the start-up glyph strips SF, SR, SD, SE and SC into graphics/resources/.

Each is a 48 x 16 RGBA PNG holding one 16 x 16 glyph in three states side by side: normal,
hot and disabled. Shapes are sampled 4 x 4 per pixel for smooth edges. Run from anywhere:
    python3 graphics/tools/make_glyphs.py
"""
import math
import os
import struct
import zlib

SIZE = 16
STATES = [(0x40, 0x40, 0x40, 255), (0x1C, 0x5F, 0xC8, 255), (0x80, 0x80, 0x80, 140)]


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def inside_polygon(px, py, points):
    inside = False
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return inside


def forward(x, y):  # a right-pointing triangle
    return inside_polygon(x, y, [(5, 3), (12, 8), (5, 13)])


def refresh(x, y):  # an open ring with an arrow head
    r = math.hypot(x - 8, y - 8)
    angle = math.degrees(math.atan2(y - 8, x - 8)) % 360
    return (3.5 <= r <= 5.5 and not 300 <= angle <= 360) or inside_polygon(x, y, [(10, 1), (15, 5), (9, 7)])


def down(x, y):  # a down-pointing triangle
    return inside_polygon(x, y, [(3, 5), (13, 5), (8, 12)])


def ellipsis(x, y):  # three dots
    return any(math.hypot(x - cx, y - 9) <= 1.6 for cx in (3.5, 8, 12.5))


def close(x, y):  # a cross
    return segment_distance(x, y, 4, 4, 12, 12) <= 1.2 or segment_distance(x, y, 12, 4, 4, 12) <= 1.2


GLYPHS = {"SF": forward, "SR": refresh, "SD": down, "SE": ellipsis, "SC": close}


def coverage(shape, x, y):
    hits = sum(shape(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
    return hits / 16


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def strip(shape):
    rows = []
    for y in range(SIZE):
        row = []
        for state, (r, g, b, a) in enumerate(STATES):
            for x in range(SIZE):
                c = coverage(shape, x, y)
                row += [r, g, b, round(a * c)] if c else [0, 0, 0, 0]
        rows.append(row)
    return png(SIZE * len(STATES), SIZE, rows)


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
    for name, shape in GLYPHS.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(strip(shape))
