#!/usr/bin/env python3
"""Joins two PNG files of the same size and pixel layout into a two-frame animated PNG whose
first frame is also its default image.

    apng.py FIRST.png SECOND.png OUT.apng
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(path):
    data = open(path, "rb").read()
    if not data.startswith(SIGNATURE):
        sys.exit(f"apng.py: {path} is no PNG file")
    at = len(SIGNATURE)
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        yield data[at + 4:at + 8], data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def main(first, second, out):
    head = dict(chunks(first))[b"IHDR"]
    if dict(chunks(second))[b"IHDR"] != head:
        sys.exit("apng.py: the frames differ in size or pixel layout")
    width, height = struct.unpack(">II", head[:8])
    sequence = 0

    def frame_control():
        nonlocal sequence
        # Whole-image frame at (0, 0), shown 1/2 s, nothing disposed, drawn over.
        body = struct.pack(">IIIIIHHBB", sequence, width, height, 0, 0, 1, 2, 0, 0)
        sequence += 1
        return chunk(b"fcTL", body)

    parts = [SIGNATURE, chunk(b"IHDR", head), chunk(b"acTL", struct.pack(">II", 2, 0)), frame_control()]
    parts += [chunk(b"IDAT", body) for kind, body in chunks(first) if kind == b"IDAT"]
    parts.append(frame_control())
    for kind, body in chunks(second):
        if kind == b"IDAT":
            parts.append(chunk(b"fdAT", struct.pack(">I", sequence) + body))
            sequence += 1
    parts.append(chunk(b"IEND", b""))
    open(out, "wb").write(b"".join(parts))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
