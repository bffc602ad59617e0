#!/usr/bin/env python3
"""Writes the icons of the information views (16 colours in the standard VGA palette, with a transparency
mask), drawn here: the big-font menu's selection mark 132 (32 x 32, a hand pointing right at the chosen item)
and the five rating images of the 机构评测 list (16 x 16): 卖出 9120 and 减持 771 (arrows down), 持有 9119 (a bar),
增持 9121 and 买入 9122 (arrows up).
python3 tools/make_info_icons.py <folder>   (res/info)"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bitmap_file import PixelGrid  # noqa: E402
from make_shared_images import PALETTE, K, MAROON, GREEN, OLIVE, TEAL, RED, LIME, YELLOW, W  # noqa: E402


class Canvas(PixelGrid):
    def __init__(self, n):
        super().__init__(n, n)
        self.n = n

    def outline(self, c):
        """Draws a one-pixel edge of colour c around everything drawn so far."""
        n = self.n
        edge = []
        for y in range(n):
            for x in range(n):
                if self.p[y][x] is None and any(
                        0 <= x + dx < n and 0 <= y + dy < n and self.p[y + dy][x + dx] is not None
                        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    edge.append((x, y))
        for x, y in edge:
            self.p[y][x] = c


def encode(canvas):
    """An ICO file of one square image with 4 bits a pixel and the AND mask (rows padded to four bytes)."""
    n = canvas.n
    mask_row = (n + 31) // 32 * 4
    xor_rows, and_rows = [], []
    for y in range(n - 1, -1, -1):
        row = canvas.p[y]
        xor_rows.append(bytes(((row[x] or 0) << 4) | (row[x + 1] or 0) for x in range(0, n, 2)))
        bits = 0
        for x in range(n):
            bits = (bits << 1) | (1 if row[x] is None else 0)
        and_rows.append(bits.to_bytes(n // 8, "big") + b"\0" * (mask_row - n // 8))
    xor, mask = b"".join(xor_rows), b"".join(and_rows)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, n, n * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + xor + mask
    entry = struct.pack("<BBBBHHII", n, n, 16, 0, 1, 4, len(image), 22)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


def selection_mark(c):
    """A hand pointing right: the finger, the fist with its knuckles and the cuff."""
    c.rect(13, 10, 29, 14, YELLOW)             # the pointing finger
    c.poly([(26.5, 9.5), (30.5, 12), (26.5, 14.5)], YELLOW)
    c.rect(6, 11, 19, 25, YELLOW)              # the fist
    for y in (15, 19, 23):                     # the folded fingers
        c.rect(14, y, 20, y + 2, YELLOW)
    c.rect(2, 12, 5, 24, RED)                  # the cuff
    c.outline(MAROON)
    for y in (14, 18, 22):
        c.rect(14, y, 19, y, OLIVE)
    c.rect(11, 11, 11, 14, OLIVE)              # the thumb's edge


def arrow(up, fill, double):
    def draw(c):
        heads = (2, 8) if double else (3,)
        for top in heads:
            for i in range(5):
                y = top + i if up else 15 - top - i
                c.rect(7 - i, y, 8 + i, y, fill)
        if not double:
            stem = (8, 13) if up else (2, 7)
            c.rect(6, stem[0], 9, stem[1], fill)
        c.outline(K)
    return draw


def hold(c):
    c.rect(2, 6, 13, 9, YELLOW)
    c.outline(K)


# (file name, size, drawing): the names the resource scripts use.
ICONS = [
    ("menu_mark", 32, selection_mark),
    ("rating_sell", 16, arrow(False, LIME, True)),
    ("rating_reduce", 16, arrow(False, TEAL, False)),
    ("rating_hold", 16, hold),
    ("rating_add", 16, arrow(True, RED, False)),
    ("rating_buy", 16, arrow(True, RED, True)),
]


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, size, draw in ICONS:
        c = Canvas(size)
        draw(c)
        with open(os.path.join(folder, name + ".ico"), "wb") as f:
            f.write(encode(c))


if __name__ == "__main__":
    main(sys.argv[1])
