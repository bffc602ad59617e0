#!/usr/bin/env python3
"""Writes the small dialogs' icons (32-bit ICO files, drawn here): a prompt mark, a category folder and a
stock sheet. python3 tools/make_ui_icons.py <folder>"""
import os
import struct
import sys


def ico(size, pixel):
    rows = []
    for y in range(size - 1, -1, -1):
        for x in range(size):
            r, g, b, a = pixel(x, y, size)
            rows.append(bytes((b, g, r, a)))
    xor = b"".join(rows)
    mask_row = ((size + 31) // 32) * 4
    mask = b"\0" * (mask_row * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                                                      len(image), 22) + image


def prompt(x, y, n):
    cx, cy, r = n / 2 - 0.5, n / 2 - 0.5, n / 2 - 1
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    if d > r:
        return (0, 0, 0, 0)
    mid = abs(x - cx) < n / 12
    if mid and (n * 0.2 < y < n * 0.6 or n * 0.7 < y < n * 0.8):
        return (255, 255, 255, 255)
    return (30, 90, 200, 255)


def folder(x, y, n):
    if n * 0.2 <= y < n * 0.3 and n * 0.1 <= x < n * 0.5:
        return (200, 150, 40, 255)
    if n * 0.3 <= y < n * 0.85 and n * 0.1 <= x < n * 0.9:
        return (240, 190, 60, 255) if y > n * 0.35 else (200, 150, 40, 255)
    return (0, 0, 0, 0)


def sheet(x, y, n):
    if n * 0.15 <= x < n * 0.85 and n * 0.1 <= y < n * 0.9:
        if x in (int(n * 0.15), int(n * 0.85) - 1) or y in (int(n * 0.1), int(n * 0.9) - 1):
            return (60, 60, 120, 255)
        if int(y) % 4 == 0 and n * 0.25 <= x < n * 0.75:
            return (200, 40, 40, 255)
        return (255, 255, 255, 255)
    return (0, 0, 0, 0)


def main(folder_path):
    for name, size, draw in (("prompt.ico", 32, prompt), ("category.ico", 16, folder), ("stock.ico", 16, sheet)):
        with open(os.path.join(folder_path, name), "wb") as f:
            f.write(ico(size, draw))


if __name__ == "__main__":
    main(sys.argv[1])
