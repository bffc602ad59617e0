#!/usr/bin/env python3
"""Writes the chart tools' window icon 381 (32 x 32, 16 colours in the standard VGA palette, with a transparency
mask), drawn here: the tick-detail popup's day in small, a price line over a dark chart beside a column of
trade rows, a clock face in the corner for the past day.
python3 tools/make_chart_tool_icons.py <folder> [sheet.bmp]   (res/analysis)"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bitmap_file import bmp24_rows  # noqa: E402
from make_shared_images import PALETTE, Canvas, encode, N, K, GREY, RED, LIME, YELLOW, AQUA, \
    W  # noqa: E402


def tick_detail(c):
    # The window: a black chart area in a grey frame, the detail column on its right.
    c.rect(1, 3, 30, 28, K)
    c.frame(1, 3, 30, 28, GREY)
    c.rect(2, 4, 29, 6, AQUA)
    # The price line of the day over the previous close (dotted).
    for x in range(3, 20, 2):
        c.put(x, 17, GREY)
    points = [(3, 18), (5, 15), (7, 16), (9, 11), (11, 13), (13, 9), (15, 12), (17, 10), (19, 14)]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        c.line(x0, y0, x1, y1, W)
    # Volume bars under it.
    for x, h in ((4, 3), (7, 2), (10, 4), (13, 2), (16, 3), (19, 1)):
        c.rect(x, 27 - h, x, 26, YELLOW)
    # The detail column: rising and falling trade rows.
    c.rect(21, 7, 21, 27, GREY)
    for k, y in enumerate(range(9, 27, 3)):
        c.rect(23, y, 28, y, RED if k % 2 == 0 else LIME)
    # The past day: a small clock face over the top-left corner.
    c.disc(6, 6, 5, W)
    c.ring(6, 6, 5.5, K)
    c.line(6, 6, 6, 2.5, K)
    c.line(6, 6, 8.5, 7, K)
    c.put(6, 6, RED)


ICONS = [(381, "tick_detail", tick_detail)]


def sheet(path, scale=4):
    """The icons enlarged (24-bit BMP) for a look at them."""
    cell = N * scale + 8
    width, height = cell * len(ICONS), cell
    pix = [[(0, 128, 128)] * width for _ in range(height)]
    for k, (_, _, draw) in enumerate(ICONS):
        c = Canvas()
        draw(c)
        for y in range(N):
            for x in range(N):
                colour = PALETTE[c.p[y][x]] if c.p[y][x] is not None else (
                    (200, 200, 200) if (x // 4 + y // 4) % 2 else (230, 230, 230))
                for dy in range(scale):
                    for dx in range(scale):
                        pix[4 + y * scale + dy][k * cell + 4 + x * scale + dx] = colour
    with open(path, "wb") as f:
        f.write(bmp24_rows(pix))


def main(folder_path, sheet_path=None):
    os.makedirs(folder_path, exist_ok=True)
    for _, name, draw in ICONS:
        c = Canvas()
        draw(c)
        with open(os.path.join(folder_path, name + ".ico"), "wb") as f:
            f.write(encode(c, False, None))
    if sheet_path:
        sheet(sheet_path)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)
