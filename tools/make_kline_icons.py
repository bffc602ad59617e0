#!/usr/bin/env python3
"""Writes the K-line chart's icons (16 x 16, 16 colours in the standard VGA palette, with a transparency mask),
drawn here: the trading system's buy and sell signs with their highlighted variants, the two legend icons
(trading system, coloured K-lines) with their hovered variants, the four markers (capital change, former
name, investment diary, information mine, and the mine's several-titles variant), and the nine formula icons
701-709.
python3 tools/make_kline_icons.py <folder>   (res/kline)"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bitmap_file import PixelGrid  # noqa: E402
from make_shared_images import PALETTE, MAROON, GREEN, OLIVE, NAVY, TEAL, SILVER, RED, LIME, YELLOW, BLUE, \
    FUCHSIA, AQUA, W  # noqa: E402

N = 16


class Canvas(PixelGrid):
    def __init__(self):
        super().__init__(N, N)

    def line(self, x0, y0, x1, y1, c):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) * 2 + 1
        for i in range(steps + 1):
            t = i / steps
            self.put(round(x0 + (x1 - x0) * t), round(y0 + (y1 - y0) * t), c)

    def disc(self, cx, cy, r, c):
        for y in range(N):
            for x in range(N):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.p[y][x] = c


def encode(canvas):
    """An ICO file of one 16 x 16 image with 4 bits a pixel and the AND mask."""
    xor_rows, and_rows = [], []
    for y in range(N - 1, -1, -1):
        row = canvas.p[y]
        xor_rows.append(bytes(((row[x] or 0) << 4) | (row[x + 1] or 0) for x in range(0, N, 2)))
        bits = 0
        for x in range(N):
            bits = (bits << 1) | (1 if row[x] is None else 0)
        and_rows.append(bits.to_bytes(2, "big") + b"\0\0")
    xor, mask = b"".join(xor_rows), b"".join(and_rows)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, N, N * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + xor + mask
    entry = struct.pack("<BBBBHHII", N, N, 16, 0, 1, 4, len(image), 22)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


def arrow(up, fill, edge, hot=False):
    def draw(c):
        if hot:
            c.frame(0, 0, 15, 15, YELLOW)
        tip = 2 if up else 13
        step = 1 if up else -1
        for i in range(7):
            y = tip + i * step
            c.rect(7 - i, y, 8 + i, y, fill)
        stem = (9, 13) if up else (2, 6)
        c.rect(5, stem[0], 10, stem[1], fill)
        c.put(7, tip, edge)
        c.put(8, tip, edge)
    return draw


def legend_trading(hot):
    def draw(c):
        c.frame(0, 0, 15, 15, YELLOW if hot else SILVER)
        c.line(2, 12, 6, 7, W)
        c.line(6, 7, 9, 10, W)
        c.line(9, 10, 13, 4, W)
        c.rect(3, 3, 5, 4, RED)
        c.rect(11, 12, 13, 13, LIME)
    return draw


def legend_colork(hot):
    def draw(c):
        c.frame(0, 0, 15, 15, YELLOW if hot else SILVER)
        for x, top, bottom, colour in ((3, 4, 11, RED), (7, 6, 13, LIME), (11, 2, 9, FUCHSIA)):
            c.line(x + 1, top - 1, x + 1, bottom + 1, colour)
            c.rect(x, top, x + 2, bottom, colour)
    return draw


def capital_change(c):
    c.rect(1, 1, 14, 14, YELLOW)
    c.frame(1, 1, 14, 14, MAROON)
    c.rect(4, 4, 11, 5, RED)
    c.rect(7, 4, 8, 12, RED)
    c.rect(4, 11, 11, 12, RED)


def former_name(c):
    c.poly([(1, 4), (10, 4), (14, 8), (10, 12), (1, 12)], AQUA)
    c.disc(10.5, 8, 1.2, NAVY)
    c.line(1, 4, 1, 12, NAVY)


def diary(c):
    c.rect(2, 1, 12, 14, W)
    c.frame(2, 1, 12, 14, NAVY)
    for y in (4, 7, 10):
        c.line(4, y, 10, y, BLUE)
    c.line(14, 3, 9, 12, OLIVE)


def mine(many):
    def draw(c):
        c.poly([(9, 0), (3, 8), (7, 8), (5, 15), (13, 6), (9, 6), (11, 0)], YELLOW)
        c.line(9, 0, 3, 8, MAROON)
        if many:
            c.rect(11, 11, 15, 15, RED)
            c.line(13, 12, 13, 14, W)
            c.line(12, 13, 14, 13, W)
    return draw


def formula_icon(n):
    shapes = {
        1: arrow(True, RED, MAROON),
        2: arrow(False, LIME, GREEN),
        3: lambda c: c.disc(7.5, 7.5, 6, RED),
        4: lambda c: c.disc(7.5, 7.5, 6, LIME),
        5: lambda c: (c.rect(2, 2, 13, 13, YELLOW), c.frame(2, 2, 13, 13, OLIVE)),
        6: lambda c: (c.line(2, 2, 13, 13, FUCHSIA), c.line(13, 2, 2, 13, FUCHSIA), c.line(3, 2, 13, 12, FUCHSIA),
                      c.line(12, 2, 2, 12, FUCHSIA)),
        7: lambda c: c.poly([(7, 1), (9, 6), (14, 6), (10, 9), (12, 14), (7, 11), (3, 14), (5, 9), (1, 6), (6, 6)],
                            YELLOW),
        8: lambda c: (c.line(3, 1, 3, 14, W), c.rect(4, 1, 12, 7, RED)),
        9: lambda c: (c.poly([(7, 1), (14, 7), (7, 14), (1, 7)], AQUA), c.disc(7.5, 7.5, 2, TEAL)),
    }
    return shapes[n]


ICONS = [
    ("buy", arrow(True, RED, MAROON)), ("sell", arrow(False, LIME, GREEN)),
    ("buy_hot", arrow(True, RED, MAROON, True)), ("sell_hot", arrow(False, LIME, GREEN, True)),
    ("legend_trading", legend_trading(False)), ("legend_colork", legend_colork(False)),
    ("legend_trading_hot", legend_trading(True)), ("legend_colork_hot", legend_colork(True)),
    ("capital_change", capital_change), ("former_name", former_name), ("diary", diary),
    ("mine", mine(False)), ("mine_many", mine(True)),
] + [("formula%d" % n, formula_icon(n)) for n in range(1, 10)]


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, draw in ICONS:
        c = Canvas()
        draw(c)
        with open(os.path.join(folder, name + ".ico"), "wb") as f:
            f.write(encode(c))


if __name__ == "__main__":
    main(sys.argv[1])
