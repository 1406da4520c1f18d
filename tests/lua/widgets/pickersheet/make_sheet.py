#!/usr/bin/env python3
"""Writes sheet.png: ten 8 x 8 frames in a row, each one plain colour (the
picker scene's custom sheet: eight border pieces, a background and a
separator), each in a 12 x 12 cell of its colour so that a stretched frame
never samples its neighbours."""
import os
import struct
import zlib

COLOURS = [
    (255, 0, 0), (0, 255, 0), (0, 0, 255),  # top left, middle, right
    (255, 255, 0), (255, 0, 255),  # middle left, right
    (0, 255, 255), (255, 128, 0), (128, 0, 255),  # bottom left, middle, right
    (128, 128, 128),  # background
    (0, 0, 0),  # separator
]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    size = 12
    row = b"\x00" + b"".join(bytes(colour) * size for colour in COLOURS)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size * len(COLOURS), size, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(row * size, 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "sheet.png"), "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main()
