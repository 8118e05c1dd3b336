#!/usr/bin/env python3
"""Writes the PNG fixtures of this folder and the animated PNG fixtures of ../apng.

PNG: every colour type and bit depth, plain and Adam7-interlaced, with and without tRNS
(where the colour type allows it), rows filtered with each of the five filters in turn and
image data split over several IDAT chunks; plus a few files with one feature each. The
tests decode them with libpng as well and compare.

APNG: animations made of frames with offsets, dispose and blend operations, a default
image, indexed frames; for each, <name>.rgba holds the frames composed here (RGBA bytes,
top row first, frame after frame), independently of the library. Blending over follows
the integer rule of the library's A8R8G8B8 canvas; frames of other formats are drawn with
alphas of 0 and full only, where every rule agrees.

Standard library only; the tests only read the results. Run again only to change them.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
APNG = os.path.join(HERE, "..", "apng")

SAMPLES = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
DEPTHS = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}
NAMES = {0: "gray", 2: "rgb", 3: "pal", 4: "graya", 6: "rgba"}
ADAM7 = ((0, 0, 8, 8), (0, 4, 8, 8), (4, 0, 8, 4), (0, 2, 4, 4), (2, 0, 4, 2), (0, 1, 2, 2), (1, 0, 2, 1))


def chunk(kind, data=b""):
    body = kind.encode() + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def ihdr(width, height, depth, colour_type, interlace=0, filter_method=0):
    return chunk("IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, filter_method, interlace))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def filter_row(kind, row, prior, bpp):
    out = bytearray(len(row))
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prior[i]
        c = prior[i - bpp] if i >= bpp else 0
        predictor = (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]
        out[i] = (x - predictor) & 0xFF
    return bytes([kind]) + bytes(out)


def pack_row(samples, depth):
    """Samples (one per channel value) packed into bytes, most significant first."""
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc = acc << depth | s
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def image_stream(pixels, width, height, depth, colour_type, interlace, first_filter=0):
    """Filtered rows of pixels[y][x] (tuples of samples); filters cycle through 0..4."""
    bpp = max(1, depth * SAMPLES[colour_type] // 8)
    passes = ADAM7 if interlace else ((0, 0, 1, 1),)
    raw, n = bytearray(), first_filter
    for y0, x0, dy, dx in passes:
        xs = range(x0, width, dx)
        if not xs:
            continue
        prior = None
        for y in range(y0, height, dy):
            row = pack_row([s for x in xs for s in pixels[y][x]], depth)
            raw += filter_row(n % 5, row, prior or bytes(len(row)), bpp)
            prior = row
            n += 1
    return zlib.compress(bytes(raw), 9)


def idat_chunks(data, kind="IDAT", pieces=3):
    step = max(1, -(-len(data) // pieces))
    return b"".join(chunk(kind, data[i:i + step]) for i in range(0, len(data), step))


def sample(x, y, c, depth):
    return (x * 37 + y * 91 + c * 53 + x * y * 7) % (1 << depth)


def png_file(width, height, depth, colour_type, interlace, pixels, extra=b"", between=b""):
    data = image_stream(pixels, width, height, depth, colour_type, interlace)
    idat = idat_chunks(data)
    if between:
        first = chunk("IDAT", data[:len(data) // 2])
        idat = first + between + chunk("IDAT", data[len(data) // 2:])
    return b"\x89PNG\r\n\x1a\n" + ihdr(width, height, depth, colour_type, interlace) + extra + idat + chunk("IEND")


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def matrix():
    width, height = 13, 11
    for colour_type, depths in DEPTHS.items():
        for depth in depths:
            channels = SAMPLES[colour_type]
            entries = min(1 << depth, 200)
            pixels = [[tuple(sample(x, y, c, depth) % entries if colour_type == 3 else sample(x, y, c, depth)
                             for c in range(channels)) for x in range(width)] for y in range(height)]
            for interlace in (0, 1):
                for trns in ((False, True) if colour_type in (0, 2, 3) else (False,)):
                    extra = b""
                    if colour_type == 3:
                        extra += chunk("PLTE", b"".join(bytes((i * 41 % 256, i * 13 % 256, 255 - i))
                                                        for i in range(entries)))
                    if trns:
                        # A key colour that occurs in the image, or an alpha table shorter than
                        # the palette.
                        if colour_type == 0:
                            extra += chunk("tRNS", struct.pack(">H", pixels[2][3][0]))
                        elif colour_type == 2:
                            extra += chunk("tRNS", struct.pack(">HHH", *pixels[2][3]))
                        else:
                            extra += chunk("tRNS", bytes((i * 97) % 256 for i in range(entries // 2 + 1)))
                    name = f"{NAMES[colour_type]}{depth}{'-adam7' if interlace else ''}{'-trns' if trns else ''}.png"
                    write(HERE, name, png_file(width, height, depth, colour_type, interlace, pixels, extra))


def specials():
    # Interlaced images too small for some passes.
    for w, h in ((1, 1), (1, 7), (3, 2), (9, 1)):
        pixels = [[(sample(x, y, 0, 1),) for x in range(w)] for y in range(h)]
        write(HERE, f"gray1-adam7-{w}x{h}.png", png_file(w, h, 1, 0, 1, pixels))
    # A critical chunk of a type no reader knows, between two IDAT chunks.
    pixels = [[(x * 20, y * 20, 100) for x in range(8)] for y in range(6)]
    write(HERE, "unknown-critical-chunk.png", png_file(8, 6, 8, 2, 0, pixels, between=chunk("QXYZ", b"ignored")))
    # A key colour with a background colour.
    pixels = [[(200, 10, 10) if (x + y) % 3 == 0 else (x * 30, y * 30, 60) for x in range(8)] for y in range(6)]
    extra = chunk("tRNS", struct.pack(">HHH", 200, 10, 10)) + chunk("bKGD", struct.pack(">HHH", 1, 2, 3))
    write(HERE, "rgb8-trns-bkgd.png", png_file(8, 6, 8, 2, 0, pixels, extra))
    # Three palette entries and one alpha.
    pixels = [[((x + y) % 3,) for x in range(5)] for y in range(4)]
    extra = chunk("PLTE", bytes((255, 0, 0, 0, 255, 0, 0, 0, 255))) + chunk("tRNS", bytes((128,)))
    write(HERE, "pal-3-entries.png", png_file(5, 4, 8, 3, 0, pixels, extra))


# ---- Animated PNG --------------------------------------------------------------------------

def fctl(sequence, w, h, x, y, dispose, blend):
    return chunk("fcTL", struct.pack(">IIIIIHHBB", sequence, w, h, x, y, 1, 10, dispose, blend))


def blend_over(s, d):
    """The integer rule of the library's A8R8G8B8 canvas."""
    sa, da = s[3], d[3]
    if sa == 0:
        return d
    if sa == 255:
        return s
    t = ((256 - sa) * da >> 8) + sa + 1
    c = sa * 256 // t
    return tuple((c * s[i] + (256 - c) * d[i]) >> 8 for i in range(3)) + (min(t, 255),)


def compose(width, height, frames):
    """frames: (w, h, x, y, dispose, blend, rgba rows); the canvas after each frame."""
    canvas = [[(0, 0, 0, 0)] * width for _ in range(height)]
    shown = []
    for w, h, x0, y0, dispose, blend, rows in frames:
        before = [row[:] for row in canvas]
        for y in range(h):
            for x in range(w):
                s = rows[y][x]
                canvas[y0 + y][x0 + x] = s if blend == 0 else blend_over(s, canvas[y0 + y][x0 + x])
        shown.append(b"".join(bytes(p) for row in canvas for p in row))
        if dispose == 1:
            for y in range(h):
                for x in range(w):
                    canvas[y0 + y][x0 + x] = (0, 0, 0, 0)
        elif dispose == 2:
            canvas = before
    return b"".join(shown)


def apng(width, height, colour_type, frames, extra=b"", default=None, plays=0):
    """frames: (w, h, x, y, dispose, blend, pixel rows of samples); default: rows of a
    default image that is not part of the animation."""
    depth = 8
    out = b"\x89PNG\r\n\x1a\n" + ihdr(width, height, depth, colour_type) + extra
    out += chunk("acTL", struct.pack(">II", len(frames), plays))
    sequence = 0
    if default is not None:
        out += idat_chunks(image_stream(default, width, height, depth, colour_type, 0))
    for i, (w, h, x, y, dispose, blend, rows) in enumerate(frames):
        out += fctl(sequence, w, h, x, y, dispose, blend)
        sequence += 1
        data = image_stream(rows, w, h, depth, colour_type, 0, i)
        if i == 0 and default is None:
            out += idat_chunks(data)
        else:
            step = max(1, -(-len(data) // 2))
            for k in range(0, len(data), step):
                out += chunk("fdAT", struct.pack(">I", sequence) + data[k:k + step])
                sequence += 1
    return out + chunk("IEND")


def rgba_rows(w, h, seed, transparent_every=0, partial=False):
    def pixel(x, y):
        alpha = 255
        if transparent_every and (x + 2 * y + seed) % transparent_every == 0:
            alpha = 0
        elif partial and (x * y + seed) % 4 == 1:
            alpha = (x * 40 + y * 25 + seed * 11) % 254 + 1
        return ((x * 31 + seed * 50) % 256, (y * 47 + seed * 20) % 256, (x * y * 5 + seed * 70) % 256, alpha)
    return [[pixel(x, y) for x in range(w)] for y in range(h)]


def animations():
    W, H = 20, 14
    full = [(W, H, 0, 0, 0, 0, rgba_rows(W, H, s)) for s in range(3)]
    write(APNG, "full-frames.png", apng(W, H, 6, full))
    write(APNG, "full-frames.rgba", compose(W, H, full))

    # Offsets, blending with partial alphas, and every dispose operation, chained.
    frames = [
        (W, H, 0, 0, 0, 0, rgba_rows(W, H, 1, 7)),
        (10, 10, 5, 3, 1, 1, rgba_rows(10, 10, 2, 5, True)),
        (6, 5, 2, 2, 2, 1, rgba_rows(6, 5, 3, 3, True)),
        (7, 4, 12, 9, 2, 0, rgba_rows(7, 4, 4, 4)),
        (8, 8, 9, 1, 0, 1, rgba_rows(8, 8, 5, 2, True)),
        (4, 4, 0, 0, 1, 0, rgba_rows(4, 4, 6)),
        (W, H, 0, 0, 0, 1, rgba_rows(W, H, 7, 3, True)),
    ]
    write(APNG, "dispose-blend.png", apng(W, H, 6, frames))
    write(APNG, "dispose-blend.rgba", compose(W, H, frames))

    # A default image before the animation; frames of their own sizes.
    frames = [(12, 9, 4, 2, 0, 0, rgba_rows(12, 9, 8)), (W, H, 0, 0, 0, 1, rgba_rows(W, H, 9, 2))]
    write(APNG, "default-image.png", apng(W, H, 6, frames, default=rgba_rows(W, H, 10)))
    write(APNG, "default-image.rgba", compose(W, H, frames))

    # Indexed frames with a transparent entry, blended and cleared.
    palette = [(0, 0, 0, 0), (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 0, 128)]
    extra = chunk("PLTE", b"".join(bytes(p[:3]) for p in palette)) + chunk("tRNS", bytes(p[3] for p in palette))
    def indexed(w, h, seed):
        return [[((x + y * 2 + seed) % len(palette),) for x in range(w)] for y in range(h)]
    frames = [(W, H, 0, 0, 0, 0, indexed(W, H, 0)), (9, 7, 3, 4, 1, 1, indexed(9, 7, 1)),
              (5, 5, 14, 8, 0, 1, indexed(5, 5, 2))]
    write(APNG, "indexed.png", apng(W, H, 3, frames, extra))
    as_rgba = [(w, h, x, y, d, b, [[palette[p[0]] for p in row] for row in rows]) for w, h, x, y, d, b, rows in frames]
    write(APNG, "indexed.rgba", compose(W, H, as_rgba))

    # Colour frames without alpha: blending over copies, clearing makes black.
    def rgb(w, h, seed):
        return [[((x * 23 + seed * 60) % 256, (y * 35 + seed) % 256, 90) for x in range(w)] for y in range(h)]
    frames = [(W, H, 0, 0, 1, 0, rgb(W, H, 0)), (8, 6, 10, 7, 0, 1, rgb(8, 6, 1)), (5, 3, 1, 1, 0, 0, rgb(5, 3, 2))]
    write(APNG, "rgb.png", apng(W, H, 2, frames))
    opaque = [(w, h, x, y, d, b, [[p + (255,) for p in row] for row in rows]) for w, h, x, y, d, b, rows in frames]
    composed = compose(W, H, opaque)
    # Cleared areas of an image without alpha are black and opaque.
    write(APNG, "rgb.rgba", bytes(v if i % 4 != 3 else 255 for i, v in enumerate(composed)))


if __name__ == "__main__":
    matrix()
    specials()
    animations()
