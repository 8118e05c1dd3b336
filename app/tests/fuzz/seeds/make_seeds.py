#!/usr/bin/env python3
"""Writes the seeds of the finder's form-data and INI fuzz targets into this folder: the
picture data stored in the project's form descriptions, picture data of every class a
description may name, image-list data of each colour depth, and INI texts."""
import pathlib
import re
import struct

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[3]


def stored_blobs(dfm, prop):
    text = dfm.read_text(encoding="latin-1")
    for match in re.finditer(re.escape(prop) + r" = \{([0-9A-Fa-f\s]*)\}", text):
        yield bytes.fromhex("".join(match.group(1).split()))


def bmp(width, height, bits, pixel=0x40):
    row = (width * bits + 31) // 32 * 4
    table = 8 if bits == 1 else 0
    pixels = bytes([pixel]) * (row * height)
    offset = 14 + 40 + table
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 0, 0, 2 if bits == 1 else 0, 0)
    return header + info + (b"\0\0\0\0\xff\xff\xff\0" if bits == 1 else b"") + pixels


def sized(data):
    return struct.pack("<I", len(data)) + data


def named(name, data):
    return bytes([len(name)]) + name.encode() + data


def image_list(flags, count, width, height, bits):
    header = b"QIL1" + struct.pack("<IIIII", flags, count, width, height, 0xFFFFFFFF)
    data = header + sized(bmp(width * count, height, bits))
    if flags & 1:
        data += sized(bmp(width * count, height, 1, 0x0F))
    return data


def write(name, data):
    (HERE / name).write_bytes(data)


for dfm in sorted(list((ROOT / "resources").glob("*.dfm")) + list((ROOT / "platform/gui/tests/data/resources").glob("*.dfm"))):
    for i, blob in enumerate(stored_blobs(dfm, "Picture.Data")):
        write(f"{dfm.stem}-{i}.picture", blob)
    for i, blob in enumerate(stored_blobs(dfm, "Glyph.Data")):
        write(f"{dfm.stem}-glyph-{i}.picture", named("TBitmap", blob))
write("bitmap-1bit.picture", named("TBitmap", sized(bmp(9, 3, 1))))
write("png.picture", named("TPNGGraphic", (ROOT / "graphics/tests/data/ct2_d08_plain_bare.png").read_bytes()))
write("gif.picture", named("TImagingGIF", (ROOT / "imaging/tests/data/gif/two-colors.gif").read_bytes()))
write("empty.picture", b"\0")

for flags, bits in ((0x18 | 1, 24), (0x20, 32), (0x8 | 1, 8), (0x4, 4), (0xFE, 24)):
    write(f"depth{flags & 0xFE}.imagelist", image_list(flags, 3, 4, 2, bits))
write("none.imagelist", b"QIL1" + struct.pack("<IIIII", 0x18, 0, 16, 16, 0))

write("skin.ini", b"; options\r\n[Main]\r\nColor=0x00FF00\r\nSize=12\r\n\r\n[Fonts]\r\nName=Tahoma\r\nHeight=-11\r\n")
write("loose.ini", b"key before sections=1\n[Empty]\n[Dup]\na=1\n[dup]\nA = 2\n[Unclosed\nx=$1F\ny=0x\n=\n[]\n\r[Last]")
