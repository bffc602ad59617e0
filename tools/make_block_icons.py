#!/usr/bin/env python3
"""Writes the block dialogs' icon of a chosen range (a folder with a tick), drawn here with the shared image
table's canvas and encoder.
python3 tools/make_block_icons.py <folder>   (res/options)"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_shared_images import Canvas, encode, OLIVE, YELLOW, GREEN  # noqa: E402


def chosen(c):
    c.rect(3, 9, 28, 27, YELLOW)
    c.rect(3, 6, 13, 9, YELLOW)
    c.frame(3, 9, 28, 27, OLIVE)
    c.line(3, 6, 13, 6, OLIVE)
    c.line(3, 6, 3, 9, OLIVE)
    c.line(13, 6, 14, 9, OLIVE)
    c.line(9, 18, 14, 23, GREEN, 3)
    c.line(14, 23, 24, 12, GREEN, 3)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    c = Canvas()
    chosen(c)
    with open(os.path.join(folder, "range_chosen.ico"), "wb") as f:
        f.write(encode(c, False, None))


if __name__ == "__main__":
    main(sys.argv[1])
