#!/usr/bin/env python3
"""Writes the main frame's strip buttons (16 x 16, 24 bits): minimise, restore, maximise and close, each
normal and pressed.  python3 tools/make_strip_bitmaps.py res/app"""
import os
import sys

from bitmap_file import bmp24_rows

FACE = (212, 208, 200)
LIGHT = (255, 255, 255)
SHADOW = (128, 128, 128)
DARK = (64, 64, 64)
GLYPH = (0, 0, 0)


def glyph_points(kind):
    points = set()
    if kind == "min":
        for x in range(4, 11):
            points.update({(x, 11), (x, 12)})
    elif kind == "max":
        for x in range(3, 13):
            points.update({(x, 3), (x, 4), (x, 12)})
        for y in range(3, 13):
            points.update({(3, y), (12, y)})
    elif kind == "restore":
        for x in range(5, 13):
            points.update({(x, 2), (x, 3)})
        for y in range(2, 10):
            points.add((12, y))
        for x in range(3, 10):
            points.update({(x, 6), (x, 7), (x, 13)})
        for y in range(6, 14):
            points.update({(3, y), (9, y)})
    else:
        for i in range(4, 12):
            points.update({(i, i), (i + 1, i), (15 - i, i), (14 - i, i)})
    return points


def button(kind, pressed):
    pixels = [[FACE for _ in range(16)] for _ in range(16)]
    top_left, bottom_right = (SHADOW, LIGHT) if pressed else (LIGHT, DARK)
    for i in range(16):
        pixels[0][i] = top_left
        pixels[i][0] = top_left
        pixels[15][i] = bottom_right
        pixels[i][15] = bottom_right
    shift = 1 if pressed else 0
    for x, y in glyph_points(kind):
        if 0 < x + shift < 15 and 0 < y + shift < 15:
            pixels[y + shift][x + shift] = GLYPH
    return bmp24_rows(pixels)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "res/app"
    for kind in ("min", "max", "restore", "close"):
        for pressed in (False, True):
            name = "strip_%s%s.bmp" % (kind, "_down" if pressed else "")
            with open(os.path.join(folder, name), "wb") as f:
                f.write(button(kind, pressed))


if __name__ == "__main__":
    main()
