#!/usr/bin/env python3
"""Writes the application shell's images, drawn here: the splash bitmap "zex.bmp" (a quiet gradient with a
candlestick chart and the program's name) and the application icon.
python3 tools/make_shell_images.py <folder>"""
import os
import struct
import sys

from bitmap_file import bmp24

GLYPHS = {  # 5 x 7
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "e": ["00000", "00000", "01110", "10001", "11111", "10000", "01110"],
    "x": ["00000", "00000", "10001", "01010", "00100", "01010", "10001"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
}


def splash():
    w, h = 420, 260
    candles = []
    price = 150
    for i in range(22):
        step = ((i * 37) % 23) - 10
        o, c = price, price - step * 3
        candles.append((40 + i * 16, min(o, c), max(o, c), c < o))
        price = c

    def text_at(x, y, text, scale, x0, y0):
        cx = x0
        for ch in text:
            g = GLYPHS[ch]
            gx, gy = (x - cx) // scale, (y - y0) // scale
            if 0 <= gx < 5 and 0 <= gy < 7 and g[gy][gx] == "1":
                return True
            cx += 6 * scale
        return False

    def pixel(x, y):
        if x < 2 or y < 2 or x >= w - 2 or y >= h - 2:
            return (40, 70, 120)
        t = y / h
        base = (int(236 - 40 * t), int(242 - 30 * t), 250)
        if text_at(x, y, "ZexW", 6, 30, 24):
            return (30, 60, 130)
        for cx, top, bottom, up in candles:
            if abs(x - cx) <= 4 and top <= y <= bottom + 2:
                return (200, 40, 40) if up else (30, 140, 60)
            if x == cx and top - 10 <= y <= bottom + 12:
                return (90, 90, 90)
        if y in (220, 221):
            return (150, 170, 200)
        return base

    return bmp24(w, h, pixel)


def ico(size):
    rows = []
    for y in range(size - 1, -1, -1):
        for x in range(size):
            edge = x in (0, size - 1) or y in (0, size - 1)
            bar = (6 <= x <= 11 and 14 <= y <= 26) or (14 <= x <= 19 and 6 <= y <= 22) or (22 <= x <= 27 and 10 <= y <= 24)
            if edge:
                r, g, b = 40, 70, 120
            elif bar:
                r, g, b = (200, 40, 40) if x < 20 else (30, 140, 60)
            else:
                r, g, b = 236, 242, 250
            rows.append(bytes((b, g, r, 255)))
    xor = b"".join(rows)
    mask = b"\0" * (((size + 31) // 32) * 4 * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22) + image


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "res/app"
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "zex.bmp"), "wb") as f:
        f.write(splash())
    with open(os.path.join(folder, "app.ico"), "wb") as f:
        f.write(ico(32))


if __name__ == "__main__":
    main()
