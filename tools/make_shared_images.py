#!/usr/bin/env python3
"""Writes the shared image table's cursors and icons (32 x 32, 16 colours in the standard VGA palette, with a
transparency mask), drawn here: pointers for links, dragging, splitters, zoom and the chart's drawing tools;
marks, arrows, markers and small buttons for the quote and chart windows.
python3 tools/make_shared_images.py <folder>   (res/shared)"""
import math
import os
import struct
import sys

from bitmap_file import PixelGrid, bmp24_rows

N = 32
# The standard VGA palette, in its usual order.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
K, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, W = range(16)


class Canvas(PixelGrid):
    def __init__(self):
        super().__init__(N, N)

    def line(self, x0, y0, x1, y1, c, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) * 2 + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dx in range(width):
                for dy in range(width):
                    self.put(x + dx - (width - 1) / 2, y + dy - (width - 1) / 2, c)

    def disc(self, cx, cy, r, c):
        for y in range(N):
            for x in range(N):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.p[y][x] = c

    def ring(self, cx, cy, r, c, width=1.0):
        for y in range(N):
            for x in range(N):
                d = math.hypot(x - cx, y - cy)
                if r - width < d <= r:
                    self.p[y][x] = c

    def outline(self, c):
        """Draws a one-pixel edge of colour c around everything drawn so far."""
        edge = []
        for y in range(N):
            for x in range(N):
                if self.p[y][x] is None and any(
                        0 <= x + dx < N and 0 <= y + dy < N and self.p[y + dy][x + dx] is not None
                        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    edge.append((x, y))
        for x, y in edge:
            self.p[y][x] = c


def encode(canvas, cursor, hotspot):
    """An ICO or CUR file of one 32 x 32 image with 4 bits a pixel and the AND mask."""
    xor_rows, and_rows = [], []
    for y in range(N - 1, -1, -1):
        row = canvas.p[y]
        xor_rows.append(bytes(((row[x] or 0) << 4) | (row[x + 1] or 0) for x in range(0, N, 2)))
        bits = 0
        for x in range(N):
            bits = (bits << 1) | (1 if row[x] is None else 0)
        and_rows.append(bits.to_bytes(4, "big"))
    xor = b"".join(xor_rows)
    mask = b"".join(and_rows)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, N, N * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + xor + mask
    if cursor:
        entry = struct.pack("<BBBBHHII", N, N, 16, 0, hotspot[0], hotspot[1], len(image), 22)
    else:
        entry = struct.pack("<BBBBHHII", N, N, 16, 0, 1, 4, len(image), 22)
    return struct.pack("<HHH", 0, 2 if cursor else 1, 1) + entry + image


# ----- pointers -----
ARROW = [(0, 0), (0, 17), (4.5, 13), (7.5, 20), (10, 19), (7, 12.5), (12.5, 12.5)]


def pointer(c):
    c.poly(ARROW, W)
    c.outline(K)


def badge(c, x0, y0, fill):
    """A small 11 x 11 box beside the pointer, framed in black."""
    c.rect(x0, y0, x0 + 10, y0 + 10, fill)
    c.frame(x0, y0, x0 + 10, y0 + 10, K)


def arrowheads(c, horizontal, cx, cy, reach, colour):
    for s in (-1, 1):
        tip = reach * s
        if horizontal:
            c.poly([(cx + tip, cy), (cx + tip - 5 * s, cy - 5), (cx + tip - 5 * s, cy + 5)], colour)
        else:
            c.poly([(cx, cy + tip), (cx - 5, cy + tip - 5 * s), (cx + 5, cy + tip - 5 * s)], colour)


def splitter(horizontal, double):
    def draw(c):
        cx = cy = 15
        if horizontal:
            c.rect(cx - 12, cy - 1, cx + 12, cy + 1, W)
            arrowheads(c, True, cx, cy, 13, W)
            if double:
                c.rect(cx - 3, cy - 10, cx - 2, cy + 10, W)
                c.rect(cx + 2, cy - 10, cx + 3, cy + 10, W)
            else:
                c.rect(cx - 1, cy - 10, cx + 1, cy + 10, W)
        else:
            c.rect(cx - 1, cy - 12, cx + 1, cy + 12, W)
            arrowheads(c, False, cx, cy, 13, W)
            if double:
                c.rect(cx - 10, cy - 3, cx + 10, cy - 2, W)
                c.rect(cx - 10, cy + 2, cx + 10, cy + 3, W)
            else:
                c.rect(cx - 10, cy - 1, cx + 10, cy + 1, W)
        c.outline(K)
    return draw


def hand(c):
    c.rect(8, 1, 11, 14, W)          # the pointing finger
    c.rect(12, 8, 15, 14, W)
    c.rect(16, 9, 19, 14, W)
    c.rect(20, 10, 22, 15, W)
    c.rect(5, 12, 7, 17, W)          # the thumb
    c.poly([(7, 14), (23, 14), (22, 24), (19, 27), (10, 27), (7, 22)], W)
    c.outline(K)
    for x in (12, 16, 20):
        c.line(x, 10, x, 13, K)


def with_badge(fill, mark):
    def draw(c):
        pointer(c)
        badge(c, 14, 18, fill)
        mark(c)
    return draw


def plus_mark(c):
    c.rect(16, 23, 22, 23, K)
    c.rect(19, 20, 19, 26, K)


def info_mark(c):
    c.rect(19, 20, 19, 20, W)
    c.rect(19, 22, 19, 26, W)
    c.rect(18, 22, 18, 22, W)


def seat_mark(c):
    for x in (16, 19, 22):
        for y in (20, 23, 26):
            c.rect(x, y, x + 1, y + 1, NAVY)


def order_mark(c):
    c.rect(16, 24, 17, 27, RED)
    c.rect(19, 21, 20, 27, RED)
    c.rect(22, 19, 23, 27, RED)


def no_drop(c):
    c.ring(15, 15, 11, K, 4)
    c.ring(15, 15, 12, W, 1)
    c.ring(15, 15, 7, W, 1)
    c.line(8, 8, 22, 22, K, 3)


def magnifier(sign):
    def draw(c):
        c.disc(12, 12, 9, W)
        c.ring(12, 12, 10, K, 2)
        c.line(19, 19, 28, 28, K, 3)
        c.rect(8, 11, 16, 13, K)
        if sign == "+":
            c.rect(11, 8, 13, 16, K)
    return draw


def crosshair(c):
    c.rect(15, 2, 15, 12, K)
    c.rect(15, 18, 15, 28, K)
    c.rect(2, 15, 12, 15, K)
    c.rect(18, 15, 28, 15, K)
    c.outline(W)


def four_way(c, cx=15, cy=15, reach=13, colour=W):
    c.rect(cx - reach + 3, cy - 1, cx + reach - 3, cy + 1, colour)
    c.rect(cx - 1, cy - reach + 3, cx + 1, cy + reach - 3, colour)
    arrowheads(c, True, cx, cy, reach, colour)
    arrowheads(c, False, cx, cy, reach, colour)


def move(c):
    four_way(c)
    c.outline(K)


def pencil(c):
    c.poly([(1, 30), (3, 24), (22, 5), (26, 9), (7, 28)], YELLOW)
    c.poly([(22, 5), (25, 2), (29, 6), (26, 9)], RED)
    c.poly([(1, 30), (3, 24), (7, 28)], W)
    c.outline(K)
    c.put(1, 30, K)


def move_object(c):
    pointer(c)
    four_way(c, 21, 22, 8, K)


def drag_point(c):
    crosshair(c)
    c.frame(12, 12, 18, 18, K)
    c.rect(13, 13, 17, 17, W)
    c.put(15, 15, K)


def select_area(c):
    crosshair(c)
    for x in range(18, 30, 2):
        c.put(x, 18, K)
        c.put(x, 29, K)
    for y in range(18, 30, 2):
        c.put(18, y, K)
        c.put(29, y, K)


# (resource id, name, drawing, hotspot)
CURSORS = [
    (349, "split_lr", splitter(True, True), (15, 15)),
    (350, "split_tb", splitter(False, True), (15, 15)),
    (133, "hand", hand, (9, 1)),
    (361, "drop", with_badge(W, plus_mark), (0, 0)),
    (473, "info", with_badge(BLUE, info_mark), (0, 0)),
    (362, "no_drop", no_drop, (15, 15)),
    (451, "seat", with_badge(W, seat_mark), (0, 0)),
    (453, "big_order", with_badge(W, order_mark), (0, 0)),
    (463, "zoom_in", magnifier("+"), (12, 12)),
    (470, "zoom_out", magnifier("-"), (12, 12)),
    (4004, "cross", crosshair, (15, 15)),
    (348, "move", move, (15, 15)),
    (407, "pencil", pencil, (1, 30)),
    (476, "move_object", move_object, (0, 0)),
    (478, "drag_point", drag_point, (15, 15)),
    (486, "select_area", select_area, (15, 15)),
    (516, "size_lr", splitter(True, False), (15, 15)),
    (517, "size_tb", splitter(False, False), (15, 15)),
]


# ----- icons -----
def triangle(up, colour, selected=False):
    def draw(c):
        if selected:
            c.rect(2, 2, 29, 29, NAVY)
        pts = [(16, 5), (28, 26), (4, 26)] if up else [(4, 6), (28, 6), (16, 27)]
        c.poly(pts, colour)
        c.poly(pts, colour)
        if selected:
            c.frame(2, 2, 29, 29, W)
    return draw


def diamond(colour, selected=False):
    def draw(c):
        if selected:
            c.rect(2, 2, 29, 29, NAVY)
        c.poly([(16, 4), (28, 16), (16, 28), (4, 16)], colour)
        if selected:
            c.frame(2, 2, 29, 29, W)
    return draw


def note(c):
    c.poly([(5, 2), (21, 2), (27, 8), (27, 29), (5, 29)], W)
    c.poly([(21, 2), (21, 8), (27, 8)], SILVER)
    for y in range(12, 27, 4):
        c.rect(9, y, 23, y, GREY)
    c.outline(K)


def star_points(cx, cy, outer, inner):
    pts = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(c):
    c.poly(star_points(15.5, 16.5, 14, 6), YELLOW)
    c.outline(OLIVE)


def rating(c):
    c.disc(15.5, 15.5, 14, BLUE)
    c.poly(star_points(15.5, 16.5, 10, 4.2), YELLOW)


def related(c):
    c.ring(11, 16, 8, TEAL, 3.6)
    c.ring(21, 16, 8, NAVY, 3.6)


def badge_icon(colour, shape):
    def draw(c):
        c.rect(3, 3, 28, 28, colour)
        c.frame(3, 3, 28, 28, K)
        if shape == "circle":
            c.disc(15.5, 15.5, 7, W)
        elif shape == "square":
            c.rect(9, 9, 22, 22, W)
        elif shape == "triangle":
            c.poly([(15.5, 7), (24, 23), (7, 23)], W)
        elif shape == "diamond":
            c.poly([(15.5, 6), (25, 15.5), (15.5, 25), (6, 15.5)], W)
        elif shape == "cross":
            c.rect(13, 7, 18, 24, W)
            c.rect(7, 13, 24, 18, W)
        elif shape == "lines":
            for y in (9, 14, 19, 24):
                c.rect(8, y, 23, y + 1, W)
    return draw


def distribution(mode):
    def draw(c):
        c.rect(2, 2, 29, 29, SILVER)
        c.frame(2, 2, 29, 29, GREY)
        lengths = [6, 10, 15, 20, 24, 19, 14, 9, 5]
        for i, n in enumerate(lengths):
            y = 5 + i * 2 + i // 1
            colour = BLUE if mode == 0 else (RED if i < 4 else BLUE) if mode == 1 else (YELLOW if i % 2 else NAVY)
            c.rect(5, y, 4 + n, y + 1, colour)
        if mode == 1:
            c.rect(4, 13, 27, 13, K)
    return draw


def gear(c):
    for i in range(8):
        a = i * math.pi / 4
        x, y = 15.5 + 11 * math.cos(a), 15.5 + 11 * math.sin(a)
        c.disc(x, y, 3, GREY)
    c.disc(15.5, 15.5, 10, GREY)
    c.disc(15.5, 15.5, 4, None)
    c.outline(K)


def flag(c):
    c.rect(6, 3, 7, 29, K)
    c.poly([(8, 4), (27, 4), (22, 10), (27, 16), (8, 16)], RED)
    c.rect(4, 28, 10, 29, K)


def reform(c):
    c.rect(3, 27, 28, 28, K)
    for x, h, colour in ((5, 6, BLUE), (11, 10, BLUE), (17, 14, RED), (23, 19, RED)):
        c.rect(x, 26 - h, x + 4, 26, colour)
    c.line(5, 16, 26, 4, GREEN, 2)
    c.poly([(27, 2), (27, 9), (21, 4)], GREEN)


def bell(c):
    c.poly([(9, 21), (10, 10), (13, 6), (18, 6), (21, 10), (22, 21), (26, 24), (5, 24)], YELLOW)
    c.disc(15.5, 26, 2.5, OLIVE)
    c.outline(OLIVE)


def folder(c):
    c.poly([(3, 7), (12, 7), (14, 10), (28, 10), (28, 26), (3, 26)], YELLOW)
    c.rect(3, 10, 28, 11, OLIVE)
    c.outline(OLIVE)


def clock(c):
    c.disc(15.5, 15.5, 13, W)
    c.ring(15.5, 15.5, 13.5, NAVY, 2)
    c.line(15.5, 15.5, 15.5, 6, K, 2)
    c.line(15.5, 15.5, 22, 18, K, 2)


def arrow_icon(up, colour, bar=False, double=False, both=False):
    def draw(c):
        def one(cy, u):
            if u:
                c.poly([(16, cy - 9), (25, cy), (19, cy), (19, cy + 8), (13, cy + 8), (13, cy), (7, cy)], colour if not both else RED)
            else:
                c.poly([(16, cy + 9), (25, cy), (19, cy), (19, cy - 8), (13, cy - 8), (13, cy), (7, cy)], colour if not both else GREEN)
        if both:
            c.poly([(10, 3), (17, 12), (13, 12), (13, 16), (7, 16), (7, 12), (3, 12)], RED)
            c.poly([(22, 29), (29, 20), (25, 20), (25, 16), (19, 16), (19, 20), (15, 20)], GREEN)
            return
        if double:
            one(10 if up else 13, up)
            one(19 if up else 22, up)
        else:
            one(15, up)
        if bar:
            c.rect(5, 28 if up else 2, 26, 29 if up else 3, K)
    return draw


def level(colour, kind):
    """The average-price markers: at the level, one step beyond it, further beyond it."""
    def draw(c):
        if kind == "at":
            c.rect(5, 10, 26, 13, colour)
            c.rect(5, 18, 26, 21, colour)
        else:
            down = colour == BLUE
            heads = 1 if kind == "near" else 2
            for i in range(heads):
                y = 8 + i * 9 if not down else 24 - i * 9
                if down:
                    c.poly([(16, y), (27, y - 10), (5, y - 10)], colour)
                else:
                    c.poly([(16, y), (27, y + 10), (5, y + 10)], colour)
    return draw


def dot(c):
    c.disc(15.5, 15.5, 9, PURPLE)
    c.outline(K)


# (resource id, name, drawing)
ICONS = [
    (481, "mark_up", triangle(True, RED)),
    (483, "mark_down", triangle(False, GREEN)),
    (479, "mark_plain", diamond(BLUE)),
    (482, "mark_up_sel", triangle(True, RED, True)),
    (484, "mark_down_sel", triangle(False, LIME, True)),
    (480, "mark_plain_sel", diamond(AQUA, True)),
    (433, "note", note),
    (627, "star", star),
    (535, "rating", rating),
    (536, "related", related),
    (690, "info_kind1", badge_icon(RED, "circle")),
    (691, "info_kind2", badge_icon(BLUE, "square")),
    (692, "info_kind3", badge_icon(GREEN, "triangle")),
    (693, "info_kind4", badge_icon(PURPLE, "diamond")),
    (694, "info_kind5", badge_icon(OLIVE, "cross")),
    (695, "info_kind6", badge_icon(TEAL, "lines")),
    (576, "cost_mode0", distribution(0)),
    (577, "cost_mode1", distribution(1)),
    (578, "cost_mode2", distribution(2)),
    (579, "settings", gear),
    (639, "flag", flag),
    (651, "reform", reform),
    (9108, "bell", bell),
    (583, "folder", folder),
    (666, "clock", clock),
    (9106, "alert_down", arrow_icon(False, GREEN, bar=True)),
    (9107, "alert_both", arrow_icon(True, RED, both=True)),
    (9105, "alert_up", arrow_icon(True, RED, bar=True)),
    (730, "rise", arrow_icon(True, RED)),
    (9112, "fall", arrow_icon(False, GREEN)),
    (731, "bid_at", level(BLUE, "at")),
    (9113, "bid_near", level(BLUE, "near")),
    (9114, "bid_far", level(BLUE, "far")),
    (9115, "ask_at", level(PURPLE, "at")),
    (9116, "ask_near", level(PURPLE, "near")),
    (9117, "ask_far", level(PURPLE, "far")),
]


def sheet(path, scale=4):
    """A contact sheet of every image (24-bit BMP) for a look at them all at once."""
    items = [(i, d) for i, _, d, _ in CURSORS] + [(i, d) for i, _, d in ICONS]
    cols = 10
    rows = (len(items) + cols - 1) // cols
    cell = N * scale + 8
    width, height = cols * cell, rows * cell
    pix = [[(0, 128, 128)] * width for _ in range(height)]
    for k, (_, draw) in enumerate(items):
        c = Canvas()
        draw(c)
        ox, oy = (k % cols) * cell + 4, (k // cols) * cell + 4
        for y in range(N):
            for x in range(N):
                colour = PALETTE[c.p[y][x]] if c.p[y][x] is not None else (
                    (200, 200, 200) if (x // 4 + y // 4) % 2 else (230, 230, 230))
                for dy in range(scale):
                    for dx in range(scale):
                        pix[oy + y * scale + dy][ox + x * scale + dx] = colour
    with open(path, "wb") as f:
        f.write(bmp24_rows(pix))


def main(folder_path, sheet_path=None):
    os.makedirs(folder_path, exist_ok=True)
    for _, name, draw, hotspot in CURSORS:
        c = Canvas()
        draw(c)
        with open(os.path.join(folder_path, name + ".cur"), "wb") as f:
            f.write(encode(c, True, hotspot))
    for _, name, draw in ICONS:
        c = Canvas()
        draw(c)
        with open(os.path.join(folder_path, name + ".ico"), "wb") as f:
            f.write(encode(c, False, None))
    if sheet_path:
        sheet(sheet_path)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)
