#!/usr/bin/env python3
"""Writes the 16 x 16 opaque fixtures of the built-in effect scenes: red.png
and the greys grey64.png, grey77.png, grey128.png and grey153.png, into
filters/ and composites/."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = {
    "red.png": (255, 0, 0),
    "grey64.png": (64, 64, 64),
    "grey77.png": (77, 77, 77),
    "grey128.png": (128, 128, 128),
    "grey153.png": (153, 153, 153),
}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(rgb, size=16):
    row = b"\x00" + bytes(rgb) * size
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    out += chunk(b"IDAT", zlib.compress(row * size))
    out += chunk(b"IEND", b"")
    return out


def main():
    for folder in ("filters", "composites"):
        for name, rgb in IMAGES.items():
            with open(os.path.join(HERE, folder, name), "wb") as f:
                f.write(png(rgb))


if __name__ == "__main__":
    main()
