#!/usr/bin/env python3
"""Writes the frame bars' bitmaps (24-bit BMP files, drawn here): the status bar's trend arrows, switch and
activity icons, the control bars' caption-button icons, the caption-button dialog's button strip and the demo
toolbar's strip. python3 tools/make_bar_bitmaps.py <folder>"""
import os
import sys

from bitmap_file import bmp24

GREY = (192, 192, 192)  # the transparent colour of the 16 x 16 icons and the toolbar strip
GREEN = (0, 255, 0)     # the transparent colour of the caption-button icons
MAGENTA = (255, 0, 255)  # the transparent colour of the dialog's caption-button strip


# ----- trend arrows, 6 x 7 -----
ARROWS = {
    "up": ["..##..", ".####.", "######", "..##..", "..##..", "..##..", "......"],
    "down": ["......", "..##..", "..##..", "..##..", "######", ".####.", "..##.."],
    "equal": ["......", "......", "######", "......", "######", "......", "......"],
}


def arrow(shape, colour):
    rows = ARROWS[shape]
    return bmp24(6, 7, lambda x, y: colour if rows[y][x] == "#" else GREY)


# ----- 16 x 16 icons on light grey -----
def disc(colour, ring):
    def pixel(x, y):
        d = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5
        if d <= 6.5:
            if abs(d - 4) < 0.6 or (abs(x - y) < 0.8 and x > 7):
                return ring
            return colour
        return GREY
    return pixel


def bell(colour):
    def pixel(x, y):
        if y == 13 and 6 <= x <= 9:
            return (60, 60, 60)
        if 2 <= y <= 11:
            half = 2 + (y - 2) * 4 // 9
            if abs(x - 7.5) <= half + 0.5:
                return (60, 60, 60) if abs(x - 7.5) > half - 0.5 or y in (2, 11) else colour
        return GREY
    return pixel


def activity(phase):
    def pixel(x, y):
        if 2 <= x <= 13 and 4 <= y <= 11:
            if x in (2, 13) or y in (4, 11):
                return (40, 40, 40)
            lit = (x < 8) == (phase == 0)
            return (0, 200, 0) if lit else (0, 80, 0)
        return GREY
    return pixel


# ----- caption-button icons, nine of 13 x 13 on green -----
def caption_icon(index, x, y):
    ink = (0, 0, 0)
    if index == 0:  # hide: a cross
        return ink if 3 <= x <= 9 and (x - y == 0 or x + y == 12) and 3 <= y <= 9 else GREEN
    if index in (1, 2):  # float: a small window with a title strip
        if 2 <= x <= 10 and 2 <= y <= 10:
            if y <= 4 or x in (2, 10) or y == 10:
                return (0, 0, 128) if y <= 4 else ink
            return (255, 255, 255)
        return GREEN
    if index in (3, 4, 5):  # one third, two thirds, full: a frame filled to that depth
        filled = {3: 5, 4: 7, 5: 10}[index]
        if 1 <= x <= 11 and 1 <= y <= 11:
            if x in (1, 11) or y in (1, 11):
                return ink
            return (0, 0, 160) if y >= 11 - filled else (255, 255, 255)
        return GREEN
    if index in (6, 7):  # back, forward: a triangle
        dx = x - 3 if index == 7 else 9 - x
        return (0, 0, 160) if 0 <= dx <= 6 and abs(y - 6) <= 6 - dx else GREEN
    # home: a roof and a house
    if y <= 6 and abs(x - 6) <= y:
        return (160, 0, 0)
    if 7 <= y <= 11 and 2 <= x <= 10:
        return (0, 0, 0) if x in (2, 10) or y == 11 or (5 <= x <= 7 and y >= 8) else (255, 255, 255)
    return GREEN


# ----- the dialog's caption-button strip: eight 16 x 16 images (two sets of normal, hot, pressed, disabled) -----
def dialog_button(index, x, y):
    state, alternate = index % 4, index >= 4
    face = [(70, 110, 200), (90, 160, 255), (30, 60, 140), (150, 150, 150)][state]
    if alternate and state != 3:
        face = (face[2], face[1] // 2 + 60, face[0] // 3)
    if 1 <= x <= 14 and 2 <= y <= 13:
        if x in (1, 14) or y in (2, 13):
            return (255, 255, 255) if state != 2 else (0, 0, 0)
        inner = (4 <= x <= 11 and 6 <= y <= 9) if not alternate else (6 <= x <= 9 and 4 <= y <= 11)
        return (255, 255, 255) if inner else face
    return MAGENTA


# ----- the demo toolbar: eight 16 x 15 buttons on light grey -----
TOOL_COLOURS = [(200, 0, 0), (0, 150, 0), (0, 0, 200), (200, 150, 0), (150, 0, 150), (0, 150, 150),
                (100, 100, 100), (250, 100, 0)]


def tool_strip(x, y):
    i, lx = divmod(x, 16)
    if 2 <= lx <= 13 and 2 <= y <= 12:
        if (lx + y + i) % 5 == 0:
            return (255, 255, 255)
        return TOOL_COLOURS[i]
    return GREY


def main(folder):
    files = {
        "arrow_up.bmp": arrow("up", (255, 0, 0)),
        "arrow_up_neg.bmp": arrow("up", (160, 0, 160)),
        "arrow_down.bmp": arrow("down", (0, 128, 0)),
        "arrow_down_neg.bmp": arrow("down", (0, 128, 160)),
        "arrow_equal.bmp": arrow("equal", (0, 0, 0)),
        "arrow_equal_neg.bmp": arrow("equal", (0, 0, 200)),
        "radar_on.bmp": bmp24(16, 16, disc((0, 160, 0), (200, 255, 200))),
        "radar_off.bmp": bmp24(16, 16, disc((128, 128, 128), (220, 220, 220))),
        "alert_on.bmp": bmp24(16, 16, bell((255, 200, 0))),
        "alert_off.bmp": bmp24(16, 16, bell((150, 150, 150))),
        "activity_a.bmp": bmp24(16, 16, activity(0)),
        "activity_b.bmp": bmp24(16, 16, activity(1)),
        "caption_icons.bmp": bmp24(9 * 13, 13, lambda x, y: caption_icon(x // 13, x % 13, y)),
        "caption_buttons.bmp": bmp24(8 * 16, 16, lambda x, y: dialog_button(x // 16, x % 16, y)),
        "demo_tools.bmp": bmp24(8 * 16, 15, tool_strip),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
