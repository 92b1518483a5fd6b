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


def blend(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


# The looks of the grid's check boxes and radio buttons: rim, the fill's two
# ends (top left to bottom right) and the mark, for (look, enabled).
CONTROL_LOOKS = {
    ("xp", True): ((28, 81, 128), (220, 220, 215), (255, 255, 255), (33, 161, 33)),
    ("xp", False): ((202, 200, 187), (255, 255, 255), (255, 255, 255), (202, 200, 187)),
    ("qor", True): ((74, 107, 140), (227, 235, 245), (255, 255, 255), (24, 49, 107)),
    ("qor", False): ((181, 178, 181), (247, 247, 247), (247, 247, 247), (181, 178, 181)),
}


def check_box(look, enabled, checked):
    # 13 x 13, a one-pixel rim with its corners cut, a diagonal fill and a
    # tick three pixels thick.
    rim, a, b, mark = CONTROL_LOOKS[(look, enabled)]
    img = canvas(13, 13)
    for y in range(13):
        for x in range(13):
            if (x in (0, 12)) and (y in (0, 12)):
                continue
            img[y][x] = rim if x in (0, 12) or y in (0, 12) else blend(a, b, (x + y) / 24)
    if checked:
        for k in range(3):
            for x, y in ((3, 5), (4, 6), (5, 7), (6, 6), (7, 5), (8, 4), (9, 3)):
                img[y + k][x] = mark
    return img


def radio_button(look, enabled, checked):
    # 13 x 13, a round rim, the same fill and a round dot of 5 pixels.
    rim, a, b, mark = CONTROL_LOOKS[(look, enabled)]
    img = canvas(13, 13)
    for y in range(13):
        for x in range(13):
            d = ((x - 6) ** 2 + (y - 6) ** 2) ** 0.5
            if d <= 5.0:
                img[y][x] = blend(a, b, (x + y) / 24)
            elif d <= 6.4:
                img[y][x] = rim
            if checked and d <= 2.3:
                img[y][x] = mark
    return img


# LGRxxx01..04 are the QOR look, 05..08 the XP look; in each four: checked,
# unchecked, checked disabled, unchecked disabled.
for base, look in ((1, "qor"), (5, "xp")):
    for i, (enabled, checked) in enumerate(((True, True), (True, False), (False, True), (False, False))):
        write_bmp("LGRCHK%02d" % (base + i), check_box(look, enabled, checked))
        write_bmp("LGRRAD%02d" % (base + i), radio_button(look, enabled, checked))

BLACK, WHITE = (0, 0, 0), (255, 255, 255)


def outlined(img, points):
    # Black pixels with a white rim around them, so a cursor shows on any
    # background.
    for (x, y) in points:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if 0 <= x + dx < 32 and 0 <= y + dy < 32 and img[y + dy][x + dx] == KEY:
                    img[y + dy][x + dx] = WHITE
    for (x, y) in points:
        img[y][x] = BLACK


def arrow(img):
    # The pointer, its tip at (0, 0): a black arrow with a white rim.
    points = [(x, y) for y in range(1, 17) for x in range(1, y // 2 + 2) if x <= 11 - max(0, y - 11)]
    outlined(img, points)
    for y in range(2, 14):
        for x in range(2, y // 2 + 1):
            img[y][x] = WHITE


def split_cursor(vertical):
    # Two bars with an arrow head either side: columns are sized across
    # (HSPLIT), rows up and down (VSPLIT).
    img = canvas(32, 32)
    pts = [(x, y) for x in (14, 16) for y in range(8, 23)]
    pts += [(x, 15) for x in range(6, 25)]
    for i in range(5):
        pts += [(6 + i, 15 - i), (6 + i, 15 + i), (24 - i, 15 - i), (24 - i, 15 + i)]
    if vertical:
        pts = [(y, x) for (x, y) in pts]
    outlined(img, pts)
    return img


def drag_cursor(what):
    # The pointer with what is dragged under it: a page (one thing), a stack
    # of pages (several), or a barred circle (nothing may be dropped here).
    img = canvas(32, 32)
    arrow(img)
    if what == "nodrop":
        ring = [(x, y) for y in range(14, 31) for x in range(14, 31)
                if 5.5 <= ((x - 22) ** 2 + (y - 22) ** 2) ** 0.5 <= 7.5 or
                (abs((x - 22) - (y - 22)) <= 1 and abs(x - 22) <= 5)]
        outlined(img, ring)
        return img
    pages = [(0, 0)] if what == "drag" else [(0, 0), (3, 3)]
    for (ox, oy) in pages:
        box = [(x, y) for x in range(12 + ox, 24 + ox) for y in range(18 + oy, 28 + oy)]
        edge = [(x, y) for (x, y) in box if x in (12 + ox, 23 + ox) or y in (18 + oy, 27 + oy)]
        outlined(img, edge)
        for (x, y) in box:
            if (x, y) not in edge:
                img[y][x] = WHITE
    return img


def filter_button():
    # The header's filter button: a small raised box with a funnel in it.
    img = canvas(16, 16)
    for y in range(1, 15):
        for x in range(1, 15):
            edge = x in (1, 14) or y in (1, 14)
            img[y][x] = (128, 128, 128) if edge else (240, 240, 240)
    for i, (a, b) in enumerate(((3, 12), (4, 11), (5, 10), (6, 9))):
        for x in range(a, b + 1):
            img[4 + i][x] = BLACK
    for y in range(8, 12):
        for x in (7, 8):
            img[y][x] = BLACK
    return img


write_bmp("HSPLITCURSOR", split_cursor(False))
write_bmp("VSPLITCURSOR", split_cursor(True))
write_bmp("DRAGCURSOR", drag_cursor("drag"))
write_bmp("MULTIDRAGCURSOR", drag_cursor("multi"))
write_bmp("NODROPCURSOR", drag_cursor("nodrop"))

write_bmp("XPNODEO", xp_node(False))
write_bmp("XPNODEC", xp_node(True))
write_bmp("LGRLEAFOPEN", leaf(True))
write_bmp("LGRLEAFCLOSE", leaf(False))


def straight_arrow(direction):
    # A thick arrow across the picture with its head at the tip; drawn
    # pointing right, then turned. The tip is the hot spot.
    img = canvas(32, 32)
    pts = [(x, y) for x in range(4, 20) for y in range(14, 17)]
    for i in range(8):
        pts += [(20 + i, y) for y in range(8 + i, 23 - i)]
    turn = {"right": lambda x, y: (x, y), "down": lambda x, y: (y, x),
            "downright": None}[direction]
    if turn:
        pts = [turn(x, y) for (x, y) in pts]
    else:
        # Diagonal: a shaft from the top left, a head in the bottom right corner.
        pts = [(x + d, x) for x in range(6, 20) for d in (-1, 0, 1)]
        pts += [(x, y) for y in range(14, 28) for x in range(14, 28) if x + y >= 40 and x <= 27 and y <= 27]
    outlined(img, pts)
    return img


def cell_cross():
    # A thick white plus with a black rim, as spreadsheets show over cells.
    img = canvas(32, 32)
    bar = [(x, y) for x in range(8, 24) for y in range(13, 19)] + [(x, y) for x in range(13, 19) for y in range(8, 24)]
    rim = [(x, y) for (x, y) in bar if (x - 1, y) not in bar or (x + 1, y) not in bar or
           (x, y - 1) not in bar or (x, y + 1) not in bar]
    outlined(img, rim)
    for (x, y) in bar:
        if (x, y) not in rim:
            img[y][x] = WHITE
    return img


PAN_DIRECTIONS = {8001: (0, 1), 8002: (-1, 0), 8003: (1, 0), 8004: (0, -1),
                  8005: (1, -1), 8006: (-1, -1), 8007: (1, 1), 8008: (-1, 1)}


def pan_cursor(directions):
    # The pan origin: a ring round a dot, with an arrow head for each way
    # the grid moves (all four while the pointer rests at the origin).
    img = canvas(32, 32)
    pts = [(x, y) for y in range(32) for x in range(32)
           if ((x - 15) ** 2 + (y - 15) ** 2) ** 0.5 <= 1.5 or 3.5 <= ((x - 15) ** 2 + (y - 15) ** 2) ** 0.5 <= 4.5]
    for (dx, dy) in directions:
        if dx and dy:
            # A corner's head: filled, its tip 11 pixels out on both axes.
            for y in range(32):
                for x in range(32):
                    along = (x - 15) * dx + (y - 15) * dy
                    across = abs((x - 15) * dx - (y - 15) * dy)
                    if 14 <= along <= 22 and across <= 22 - along:
                        pts.append((x, y))
            continue
        # A head of five rows pointing (dx, dy), its tip 13 pixels out.
        for k in range(5):
            for j in range(-(4 - k), 5 - k):
                pts.append((15 + dx * (9 + k), 15 + j) if dx else (15 + j, 15 + dy * (9 + k)))
    outlined(img, [(x, y) for (x, y) in pts if 1 <= x <= 30 and 1 <= y <= 30])
    return img


# The grid's numbered cursors (files named by the number): the row-select,
# column-select and select-all zones, cell selection, and panning.
write_bmp("8010", straight_arrow("right"))
write_bmp("8011", straight_arrow("down"))
write_bmp("8012", straight_arrow("downright"))
write_bmp("8014", cell_cross())
write_bmp("8000", pan_cursor(((0, 1), (0, -1), (1, 0), (-1, 0))))
for number, way in PAN_DIRECTIONS.items():
    write_bmp(str(number), pan_cursor((way,)))
write_bmp("LGRFILT", filter_button())
