#!/usr/bin/env python3
"""Writes the 24-bit bitmaps of the skinned-control tests and demo into tests/ui/skin/: tab caps and middle
pieces for three states (pure green 0x00FF00 is the transparent colour of their shapes), page-button arrows
and the bar background."""
import os
import sys

from bitmap_file import bmp24_rows

GREEN = (0, 255, 0)


def write_bmp(path, pixels):
    with open(path, 'wb') as f:
        f.write(bmp24_rows(pixels))


def cap(width, height, face, border, mirrored, bottom_line):
    rows = []
    for y in range(height):
        edge = round((height - 1 - y) * (width - 2) / (height - 1))
        row = []
        for x in range(width):
            if x < edge:
                row.append(GREEN)
            elif x == edge or y == 0 or (bottom_line and y == height - 1):
                row.append(border)
            else:
                row.append(face)
        rows.append(list(reversed(row)) if mirrored else row)
    return rows


def middle(width, height, face, border, bottom_line):
    return [[border if y == 0 or (bottom_line and y == height - 1) else face for _ in range(width)]
            for y in range(height)]


def arrow(size, face, border, pointing_left):
    rows = []
    c = size // 2
    for y in range(size):
        row = []
        for x in range(size):
            corner = (x in (0, size - 1)) and (y in (0, size - 1))
            if corner:
                row.append(GREEN)
                continue
            ax = x if pointing_left else size - 1 - x
            inside = 4 <= ax <= 9 and abs(y - c) <= (ax - 4)
            if x in (0, size - 1) or y in (0, size - 1):
                row.append(border)
            else:
                row.append((40, 40, 40) if inside else face)
        rows.append(row)
    return rows


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'tests', 'ui', 'skin')
    os.makedirs(out, exist_ok=True)
    border = (90, 90, 110)
    states = {'normal': (212, 216, 224), 'pressed': (255, 255, 255), 'hot': (200, 224, 255)}
    h = 22
    for name, face in states.items():
        bottom = name != 'pressed'
        write_bmp(os.path.join(out, f'tab_{name}_l.bmp'), cap(9, h, face, border, False, bottom))
        write_bmp(os.path.join(out, f'tab_{name}_r.bmp'), cap(9, h, face, border, True, bottom))
        write_bmp(os.path.join(out, f'tab_{name}_m.bmp'), middle(4, h, face, border, bottom))
    for name, face in states.items():
        write_bmp(os.path.join(out, f'page_back_{name}.bmp'), arrow(16, face, border, True))
        write_bmp(os.path.join(out, f'page_fwd_{name}.bmp'), arrow(16, face, border, False))
    write_bmp(os.path.join(out, 'bar_l.bmp'), [[(120, 130, 150)] * 3 for _ in range(26)])
    write_bmp(os.path.join(out, 'bar_r.bmp'), [[(120, 130, 150)] * 3 for _ in range(26)])
    write_bmp(os.path.join(out, 'bar_m.bmp'), [[(150 + y * 3, 160 + y * 3, 180 + y * 2)] for y in range(26)])


if __name__ == '__main__':
    main()
