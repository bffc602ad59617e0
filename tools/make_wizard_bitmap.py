#!/usr/bin/env python3
"""Writes the keyboard wizard's background bitmap (24-bit BMP): a rounded panel on pure green (the
window region leaves green out), a caption strip and a close box. python3 tools/make_wizard_bitmap.py out.bmp"""
import sys

from bitmap_file import bmp24

W, H = 173, 228
GREEN = (0, 255, 0)


def colour_at(x, y):
    r = 7
    for cx, cy in ((r, r), (W - 1 - r, r), (r, H - 1 - r), (W - 1 - r, H - 1 - r)):
        inside_x = x < r if cx == r else x > W - 1 - r
        inside_y = y < r if cy == r else y > H - 1 - r
        if inside_x and inside_y and (x - cx) ** 2 + (y - cy) ** 2 > r * r:
            return GREEN
    if x == 0 or y == 0 or x == W - 1 or y == H - 1:
        return (60, 80, 120)
    if 150 <= x < 167 and 3 <= y < 20:               # the close box
        if x in (150, 166) or y in (3, 19):
            return (230, 235, 245)
        d1, d2 = x - 150 - (y - 3), x - 150 + (y - 3) - 16
        if abs(d1) <= 1 and 5 <= y <= 17 or abs(d2) <= 1 and 5 <= y <= 17:
            return (255, 255, 255)
        return (150, 70, 60)
    if y < 22:                                       # caption strip: a vertical gradient
        t = y / 21.0
        return (int(70 + 40 * t), int(100 + 50 * t), int(170 + 50 * t))
    t = (y - 22) / float(H - 22)
    return (int(222 - 20 * t), int(230 - 20 * t), int(242 - 15 * t))


def main(path):
    with open(path, "wb") as f:
        f.write(bmp24(W, H, colour_at))


if __name__ == "__main__":
    main(sys.argv[1])
