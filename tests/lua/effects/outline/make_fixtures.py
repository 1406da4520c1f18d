#!/usr/bin/env python3
"""Writes the outline fixtures: sq10.png (opaque 10 x 10), clear.png
(transparent 10 x 10), blobs.png (20 x 10: a 4 x 4 square at (12, 1) met
first, a 6 x 6 square at (1, 3)), dot.png (a single opaque pixel at (0, 0)
of a 4 x 4 image) and rgb.png (10 x 10 without alpha)."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write(name, width, height, pixel, channels=4):
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(pixel(x, y) for x in range(width))
    color_type = 6 if channels == 4 else 2
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(png)


OPAQUE = b"\xff\x00\x00\xff"
CLEAR = b"\x00\x00\x00\x00"


def inside(x, y, x0, y0, size):
    return x0 <= x < x0 + size and y0 <= y < y0 + size


def main():
    write("sq10.png", 10, 10, lambda x, y: OPAQUE)
    write("clear.png", 10, 10, lambda x, y: CLEAR)
    write("blobs.png", 20, 10, lambda x, y: OPAQUE if inside(x, y, 12, 1, 4) or inside(x, y, 1, 3, 6) else CLEAR)
    write("dot.png", 4, 4, lambda x, y: OPAQUE if x == 0 and y == 0 else CLEAR)
    write("rgb.png", 10, 10, lambda x, y: b"\xff\x00\x00", channels=3)


if __name__ == "__main__":
    main()
