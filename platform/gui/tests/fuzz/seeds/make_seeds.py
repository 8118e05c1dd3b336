#!/usr/bin/env python3
"""Writes the metafile seeds: a placeable Windows metafile and an enhanced metafile that use
objects, mapping, shapes, text and a DIB transfer, so the fuzzer starts from every kind of
record the player knows."""
import struct

def dib(width=2, height=2):
    rows = b"".join(bytes([0x20 * x, 0x40 * y, 0x80, 0, 0x11, 0x22, 0x33, 0]) for y in range(height)
                    for x in range(1))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 0, 0, 0, 0)
    return header + rows

def wmf_record(function, words=(), tail=b""):
    body = b"".join(struct.pack("<h" if w < 0 else "<H", w) for w in words) + tail
    if len(body) % 2:
        body += b"\0"
    return struct.pack("<IH", 3 + len(body) // 2, function) + body

def wmf():
    face = b"Tahoma\0\0"
    text = b"Hi!\0"
    image = dib()
    records = [
        wmf_record(0x0103, [8]),                       # map mode
        wmf_record(0x020B, [0, 0]),                    # window origin
        wmf_record(0x020C, [100, 100]),                # window extent
        wmf_record(0x02FA, [0, 2, 0, 0xFF, 0]),        # pen
        wmf_record(0x02FC, [0, 0x00FF, 0x0000, 0]),    # brush
        wmf_record(0x02FB, [-12, 0, 0, 0, 700, 0x0101, 0, 0, 0], face),  # font
        wmf_record(0x012D, [0]), wmf_record(0x012D, [1]), wmf_record(0x012D, [2]),
        wmf_record(0x0102, [1]),                       # transparent background
        wmf_record(0x0209, [0x00FF, 0x0000]),          # text colour
        wmf_record(0x041B, [60, 90, 10, 10]),          # rectangle
        wmf_record(0x0418, [80, 80, 20, 20]),          # ellipse
        wmf_record(0x061C, [8, 8, 50, 50, 5, 5]),      # round rectangle
        wmf_record(0x0817, [0, 0, 90, 90, 90, 10, 10, 90]),  # arc
        wmf_record(0x081A, [0, 0, 90, 90, 90, 10, 10, 90]),  # pie
        wmf_record(0x0324, [3, 10, 10, 90, 10, 50, 90]),     # polygon
        wmf_record(0x0325, [3, 10, 90, 50, 10, 90, 90]),     # polyline
        wmf_record(0x0538, [2, 3, 3, 0, 0, 20, 0, 0, 20, 50, 50, 70, 50, 50, 70]),  # polypolygon
        wmf_record(0x0214, [5, 5]), wmf_record(0x0213, [95, 95]),  # move, line
        wmf_record(0x0521, [3], text[:3] + b"\0" + struct.pack("<hh", 40, 10)),   # text out
        wmf_record(0x0A32, [50, 10, 3, 4, 0, 0, 100, 100], text[:3] + b"\0" + struct.pack("<hhh", 8, 8, 8)),
        wmf_record(0x061D, [0x0021, 0x00F0, 10, 10, 30, 30]),  # pattern blit
        wmf_record(0x0B41, [0x0020, 0x00CC, 2, 2, 0, 0, 40, 40, 50, 50], image),  # DIB stretch
        wmf_record(0x0F43, [0x0020, 0x00CC, 0, 2, 2, 0, 0, 20, 20, 0, 0], image),  # DIB transfer
        wmf_record(0x0416, [0, 0, 100, 100]),          # intersect clip
        wmf_record(0x01F0, [0]),                       # delete object
        wmf_record(0x0000),
    ]
    body = b"".join(records)
    largest = max(len(r) for r in records) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, (18 + len(body)) // 2, 3, largest, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 100, 100, 96, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", placeable):
        checksum ^= word
    return placeable + struct.pack("<H", checksum) + header + body

def emf_record(kind, body):
    if len(body) % 4:
        body += b"\0" * (4 - len(body) % 4)
    return struct.pack("<II", kind, 8 + len(body)) + body

def emf():
    text = "Hi!".encode("utf-16-le")
    image = dib()
    records = [
        emf_record(17, struct.pack("<I", 1)),                             # map mode
        emf_record(9, struct.pack("<ii", 100, 100)),                      # window extent
        emf_record(38, struct.pack("<IIiiI", 1, 0, 2, 0, 0x0000FF)),      # pen
        emf_record(39, struct.pack("<IIII", 2, 0, 0x00FF00, 0)),          # brush
        emf_record(37, struct.pack("<I", 1)), emf_record(37, struct.pack("<I", 2)),
        emf_record(37, struct.pack("<I", 0x8000000D)),                    # stock font
        emf_record(43, struct.pack("<iiii", 10, 10, 90, 60)),             # rectangle
        emf_record(42, struct.pack("<iiii", 20, 20, 80, 80)),             # ellipse
        emf_record(44, struct.pack("<iiiiii", 5, 5, 50, 50, 8, 8)),       # round rectangle
        emf_record(47, struct.pack("<iiiiiiii", 0, 0, 90, 90, 90, 10, 10, 90)),  # pie
        emf_record(86, struct.pack("<iiiiI", 0, 0, 100, 100, 3) + struct.pack("<6h", 10, 10, 90, 10, 50, 90)),
        emf_record(8, struct.pack("<iiiiIIII", 0, 0, 100, 100, 2, 6, 3, 3)
                   + struct.pack("<12i", 0, 0, 20, 0, 0, 20, 50, 50, 70, 50, 50, 70)),
        emf_record(27, struct.pack("<ii", 5, 5)), emf_record(54, struct.pack("<ii", 95, 95)),
        emf_record(84, struct.pack("<iiiiIff", 0, 0, 100, 100, 1, 1.0, 1.0)
                   + struct.pack("<iiIIIiiiiI", 40, 10, 3, 76, 0, 0, 0, 100, 100, 84) + text + b"\0\0"
                   + struct.pack("<3i", 8, 8, 8)),
        emf_record(81, struct.pack("<10i6I2i", 0, 0, 100, 100, 30, 30, 0, 0, 2, 2,
                                   80, 40, 120, len(image) - 40, 0, 0x00CC0020, 40, 40) + image),
        emf_record(30, struct.pack("<iiii", 0, 0, 100, 100)),             # intersect clip
        emf_record(40, struct.pack("<I", 1)),                             # delete object
        emf_record(14, struct.pack("<III", 0, 16, 20)),
    ]
    body = b"".join(records)
    header = struct.pack("<IIiiiiiiiiIIIIHHIIIiiii", 1, 88, 0, 0, 99, 99, 0, 0, 2646, 2646, 0x464D4520,
                         0x10000, 88 + len(body), len(records) + 1, 3, 0, 0, 0, 0, 1024, 768, 271, 203)
    return header + body

with open("shapes.wmf", "wb") as f:
    f.write(wmf())
with open("shapes.emf", "wb") as f:
    f.write(emf())
