#!/usr/bin/env python3
"""Writes the login dialogs' bitmaps (24-bit BMP files, drawn here): the banner behind the login dialog
and the speed test's two 16 x 16 list icons (failed, reached) on a blue mask colour.
python3 tools/make_login_bitmaps.py <folder>"""
import os
import sys

from bitmap_file import bmp24


def banner(x, y):
    # A calm gradient from deep blue to teal over the top band, with a few thin rising lines.
    w, h = 408, 96
    t = x / (w - 1)
    r, g, b = int(20 + 20 * t), int(60 + 90 * t), int(130 + 40 * t)
    fy = h - 1 - y
    for k in range(4):
        line = 20 + k * 14 + (x * (k + 1)) // 60 % 9
        if fy == line % h and x % 3 != 0:
            r, g, b = min(255, r + 70), min(255, g + 70), min(255, b + 70)
    return (r, g, b)


def icons(x, y):
    mask = (0, 0, 255)
    i, cx, cy = x // 16, x % 16 - 7.5, y - 7.5
    if cx * cx + cy * cy > 49:
        return mask
    if i == 0:  # failed: a red disc with a white bar
        return (255, 255, 255) if abs(cy) < 1.5 and abs(cx) < 4.5 else (200, 30, 30)
    # reached: a green disc with a white tick
    tick = (abs((cy - 1) - (-(cx + 2))) < 1.3 and -5 < cx < -1) or (abs((cy + 2) - (cx - 2) * 1.2) < 1.4 and -2 <= cx < 5)
    return (255, 255, 255) if tick else (30, 150, 40)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "res/login"
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "login_banner.bmp"), "wb") as f:
        f.write(bmp24(408, 96, banner))
    with open(os.path.join(folder, "host_test_icons.bmp"), "wb") as f:
        f.write(bmp24(32, 16, icons))


if __name__ == "__main__":
    main()
