"""The 23 x 17 source pictures of the JPEG 2000, TIFF and PSD fixtures.

Run with a folder to write them there as PAM files: rgb, rgba, grey, ga (grey + alpha),
grey12, grey16 and rgb16; the fixture scripts import it for pictures of their own.
"""
import sys

WIDTH, HEIGHT = 23, 17
PIXELS = [(x, y) for y in range(HEIGHT) for x in range(WIDTH)]


def rgb(x, y):
    c = ((x * 11 + y * 3) % 256, (y * 15 + x) % 256, (x * y * 7 + 40) % 256)
    return (255 - c[0], c[2], c[1]) if (x * 7 + y * 3) % 11 == 0 else c


def alpha(x, y):
    return 255 if (x + y) % 3 == 0 else (x * 20 + y * 30) % 256


def grey(x, y):
    return (x * 11 + y * 5) % 256


def pam(path, depth, tupltype, maxval, samples, width=WIDTH, height=HEIGHT):
    size = 2 if maxval > 255 else 1
    data = b"".join(v.to_bytes(size, "big") for v in samples)
    with open(path, "wb") as f:
        f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL %d\nTUPLTYPE %s\nENDHDR\n"
                % (width, height, depth, maxval, tupltype) + data)


def write_all(out):
    pam(f"{out}/rgb.pam", 3, b"RGB", 255, [c for x, y in PIXELS for c in rgb(x, y)])
    pam(f"{out}/rgba.pam", 4, b"RGB_ALPHA", 255, [c for x, y in PIXELS for c in rgb(x, y) + (alpha(x, y),)])
    pam(f"{out}/grey.pam", 1, b"GRAYSCALE", 255, [grey(x, y) for x, y in PIXELS])
    pam(f"{out}/ga.pam", 2, b"GRAYSCALE_ALPHA", 255, [c for x, y in PIXELS for c in (grey(x, y), alpha(x, y))])
    pam(f"{out}/grey12.pam", 1, b"GRAYSCALE", 4095, [(x * 181 + y * 97) % 4096 for x, y in PIXELS])
    pam(f"{out}/grey16.pam", 1, b"GRAYSCALE", 65535, [(x * 2851 + y * 1733) % 65536 for x, y in PIXELS])
    pam(f"{out}/rgb16.pam", 3, b"RGB", 65535, [(c * 257 + x * y * 3) % 65536 for x, y in PIXELS for c in rgb(x, y)])


if __name__ == "__main__":
    write_all(sys.argv[1])
