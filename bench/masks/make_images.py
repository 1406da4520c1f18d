#!/usr/bin/env python3
# Writes the two images of the masks scene (run from anywhere; the files go
# beside this script):
#   tile.png  48x48 opaque RGBA, a coloured gradient with a darker grid, so
#             that what the mask keeps is easy to see;
#   mask.png  64x64 one-byte gray: a white disc of radius 24 (anti-aliased,
#             sixteen samples a pixel) on black, which leaves a black border
#             of 8 pixels around it.
import os
import struct
import zlib


def write_png(path, width, height, color_type, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def tile():
    rows = []
    for y in range(48):
        row = []
        for x in range(48):
            r, g, b = 60 + x * 4, 60 + y * 4, 240 - (x + y) * 2
            if x % 12 == 0 or y % 12 == 0:
                r, g, b = r // 2, g // 2, b // 2
            row += [r, g, b, 255]
        rows.append(row)
    return rows


def mask():
    rows = []
    for y in range(64):
        row = []
        for x in range(64):
            inside = 0
            for sy in range(4):
                for sx in range(4):
                    dx = x + (sx + 0.5) / 4 - 32
                    dy = y + (sy + 0.5) / 4 - 32
                    inside += dx * dx + dy * dy <= 24 * 24
            row.append(inside * 255 // 16)
        rows.append(row)
    return rows


here = os.path.dirname(os.path.abspath(__file__))
write_png(os.path.join(here, "tile.png"), 48, 48, 6, tile())
write_png(os.path.join(here, "mask.png"), 64, 64, 0, mask())
