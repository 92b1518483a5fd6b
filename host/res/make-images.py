#!/usr/bin/env python3
"""Draws the library's built-in pictures into host/res as 24-bit BMP files.

Run it after changing a picture; the build embeds every file of host/res.
Each picture's top-left pixel is its transparent colour (magenta)."""
import os
import struct

KEY = (255, 0, 255)
HERE = os.path.dirname(os.path.abspath(__file__))


def write_bmp(name, rows):
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    bits = b""
    for row in reversed(rows):  # bottom-up
        line = b"".join(bytes((b, g, r)) for (r, g, b) in row)
        bits += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(bits), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    with open(os.path.join(HERE, name + ".bmp"), "wb") as f:
        f.write(header + info + bits)


def canvas(w, h):
    return [[KEY] * w for _ in range(h)]


def xp_node(plus):
    # A 9-pixel box, blue-grey rim, white to light grey fill, dark sign.
    img = canvas(9, 9)
    for y in range(9):
        for x in range(9):
            if x in (0, 8) or y in (0, 8):
                img[y][x] = (120, 152, 181)
            else:
                v = 255 - (x + y) * 4
                img[y][x] = (v, v, v - 8)
    for x in range(2, 7):
        img[4][x] = (33, 33, 33)
    if plus:
        for y in range(2, 7):
            img[y][4] = (33, 33, 33)
    return img


def leaf(open_):
    # A 12-pixel folder-like leaf: a green rounded square with a white
    # triangle pointing right (closed) or down (open).
    img = canvas(12, 12)
    for y in range(1, 11):
        for x in range(1, 11):
            if (x, y) in ((1, 1), (10, 1), (1, 10), (10, 10)):
                continue
            img[y][x] = (46, 139, 87) if x in (1, 10) or y in (1, 10) else (102, 187, 106)
    for i in range(4):
        for j in range(-i, i + 1):
            if open_:
                img[4 + (3 - i)][6 + j] = (255, 255, 255)
            else:
                img[6 + j][4 + (3 - i)] = (255, 255, 255)
    return img


write_bmp("XPNODEO", xp_node(False))
write_bmp("XPNODEC", xp_node(True))
write_bmp("LGRLEAFOPEN", leaf(True))
write_bmp("LGRLEAFCLOSE", leaf(False))
