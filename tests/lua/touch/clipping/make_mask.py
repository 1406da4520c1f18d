#!/usr/bin/env python3
"""Writes mask.png: 16 x 16 grey, the left half white (lets hits through),
the right half black."""
import os
import struct
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    width = height = 16
    rows = b"".join(b"\x00" + b"\xff" * (width // 2) + b"\x00" * (width // 2) for _ in range(height))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows))
    png += chunk(b"IEND", b"")
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "mask.png"), "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main()
