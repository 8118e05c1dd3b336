#!/usr/bin/env python3
"""Writes the PNG fixtures of the graphics tests: every colour type and bit depth, plain and
Adam7-interlaced, once bare with one IDAT chunk and once with tRNS, gAMA and bKGD and the
image data split over several IDAT chunks (one of them empty). Rows use all five filter
types in turn. Standard library only; run it from anywhere, it writes beside itself."""

import os
import struct
import zlib

WIDTH, HEIGHT = 16, 13
HERE = os.path.dirname(os.path.abspath(__file__))

DEPTHS = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
ADAM7 = [(0, 8, 0, 8), (0, 8, 4, 8), (4, 8, 0, 4), (0, 4, 2, 4), (2, 4, 0, 2), (0, 2, 1, 2), (1, 2, 0, 1)]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def sample(x, y, c, depth):
    """A pattern that reaches every value of small depths and both ends of large ones."""
    top = (1 << depth) - 1
    v = (x * 7 + y * 13 + c * 29 + x * y * 3) % (top + 1) if depth < 16 else (x * 4099 + y * 7919 + c * 20011) % 65536
    if (x + y + c) % 11 == 0:
        v = top
    if (x * 3 + y + c) % 13 == 0:
        v = 0
    return v


def pack_row(values, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", v) for v in values)
    if depth == 8:
        return bytes(values)
    out, acc, bits = bytearray(), 0, 0
    for v in values:
        acc = acc << depth | v
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def filter_row(kind, row, prior, bpp):
    out = bytearray()
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prior[i]
        c = prior[i - bpp] if i >= bpp else 0
        predictor = (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]
        out.append((x - predictor) % 256)
    return bytes([kind]) + bytes(out)


def image_data(color_type, depth, interlaced, width, height):
    channels = CHANNELS[color_type]
    bpp = max(1, channels * depth // 8)
    passes = ADAM7 if interlaced else [(0, 1, 0, 1)]
    raw, count = bytearray(), 0
    for first_row, row_step, first_col, col_step in passes:
        columns = list(range(first_col, width, col_step))
        if not columns:
            continue
        prior = None
        for y in range(first_row, height, row_step):
            values = [sample(x, y, c, depth) for x in columns for c in range(channels)]
            row = pack_row(values, depth)
            prior = prior or bytes(len(row))
            raw += filter_row(count % 5, row, prior, bpp)
            prior = row
            count += 1
    return bytes(raw)


def palette(depth):
    return bytes((i * 37 % 256, i * 91 % 256, 255 - i * 53 % 256)[k] for i in range(1 << depth) for k in range(3))


def extras(color_type, depth):
    top = (1 << depth) - 1
    out = chunk(b"gAMA", struct.pack(">I", 100000 if depth != 16 else 70000))
    if color_type == 3:
        out += chunk(b"PLTE", palette(depth))
        out += chunk(b"tRNS", bytes([0, 128, 255][: 1 << depth]))
        out += chunk(b"bKGD", bytes([1]))
    elif color_type in (0, 4):
        if color_type == 0:
            out += chunk(b"tRNS", struct.pack(">H", top * 2 // 3))
        out += chunk(b"bKGD", struct.pack(">H", top // 3))
    else:
        if color_type == 2:
            out += chunk(b"tRNS", struct.pack(">HHH", sample(3, 2, 0, depth), sample(3, 2, 1, depth), sample(3, 2, 2, depth)))
        out += chunk(b"bKGD", struct.pack(">HHH", top, top // 2, 0))
    return out


def write_png(path, color_type, depth, interlaced, rich, width=WIDTH, height=HEIGHT):
    header = struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, 1 if interlaced else 0)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    if rich:
        out += extras(color_type, depth)
    elif color_type == 3:
        out += chunk(b"PLTE", palette(depth))
    data = zlib.compress(image_data(color_type, depth, interlaced, width, height), 9)
    if rich:
        cuts = [0, 1, 1, len(data) // 3, len(data) // 2, len(data)]
        for a, b in zip(cuts, cuts[1:]):
            out += chunk(b"IDAT", data[a:b])
        out += chunk(b"tEXt", b"Comment\x00split image data")
    else:
        out += chunk(b"IDAT", data)
    out += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(out)


def main():
    for color_type, depths in DEPTHS.items():
        for depth in depths:
            for interlaced in (False, True):
                for rich in (False, True):
                    name = "ct%d_d%02d_%s_%s.png" % (color_type, depth, "adam7" if interlaced else "plain",
                                                     "extras" if rich else "bare")
                    write_png(os.path.join(HERE, name), color_type, depth, interlaced, rich)
    # One pixel wide: Adam7 passes 2, 4 and 6 have no columns.
    write_png(os.path.join(HERE, "narrow_1x9_adam7.png"), 0, 8, True, False, 1, 9)


if __name__ == "__main__":
    main()
