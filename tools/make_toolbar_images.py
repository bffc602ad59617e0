#!/usr/bin/env python3
"""Writes the main toolbar's pictures (one 24-bit BMP strip of 16 x 15 pictures on light grey, the
toolbar's transparent colour), drawn here in the 16 VGA colours: the twelve fixed buttons in their order,
then the group buttons' pictures in the frame's picture order (app/frame/logic/frame_command_rules.cpp).
python3 tools/make_toolbar_images.py <bmp file> [<preview bmp>]   (res/app/main_tools.bmp)"""
import math
import sys

from bitmap_file import PixelGrid, bmp24

W_, H_ = 16, 15
GREY = (192, 192, 192)   # transparent
K, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL = (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), \
    (128, 0, 128), (0, 128, 128)
SILVER, DARK, RED, LIME, YELLOW, BLUE, AQUA, W = (224, 224, 224), (128, 128, 128), (255, 0, 0), (0, 255, 0), \
    (255, 255, 0), (0, 0, 255), (0, 255, 255), (255, 255, 255)
# The toolbar's own grey is transparent: light surfaces use white or a paler grey instead.


class Pic(PixelGrid):
    def __init__(self):
        super().__init__(W_, H_)

    def line(self, x0, y0, x1, y1, c):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) * 2 + 1
        for i in range(steps + 1):
            t = i / steps
            self.put(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def disc(self, cx, cy, r, c):
        for y in range(H_):
            for x in range(W_):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + 0.5:
                    self.p[y][x] = c

    def ring(self, cx, cy, r, c, width=1.2):
        for y in range(H_):
            for x in range(W_):
                d = math.hypot(x - cx, y - cy)
                if r - width < d <= r + 0.3:
                    self.p[y][x] = c


# ----- pieces -----
def sheet(p, x0=3, y0=1, x1=12, y1=13, lines=True, colour=NAVY):
    p.rect(x0, y0, x1, y1, W)
    p.frame(x0, y0, x1, y1, K)
    if lines:
        for y in range(y0 + 3, y1 - 1, 2):
            p.rect(x0 + 2, y, x1 - 2, y, colour)


def calendar(p, mark=None):
    p.rect(1, 2, 12, 13, W)
    p.frame(1, 2, 12, 13, K)
    p.rect(1, 2, 12, 4, RED)
    for y in (7, 10):
        for x in (3, 6, 9):
            p.rect(x, y, x + 1, y + 1, DARK)
    if mark == "left":
        p.poly([(10, 10), (15, 6), (15, 14)], GREEN)
    elif mark == "right":
        p.poly([(15, 10), (10, 6), (10, 14)], GREEN)
    elif mark == "range":
        p.rect(8, 7, 15, 14, W)
        p.frame(8, 7, 15, 14, BLUE)
        p.rect(10, 10, 13, 11, BLUE)


def arrow(p, direction, colour, cx=7.5, cy=7, size=6):
    s = size
    if direction == "left":
        p.poly([(cx - s, cy), (cx, cy - s), (cx, cy - 2), (cx + s, cy - 2), (cx + s, cy + 2), (cx, cy + 2),
                (cx, cy + s)], colour)
    elif direction == "right":
        p.poly([(cx + s, cy), (cx, cy - s), (cx, cy - 2), (cx - s, cy - 2), (cx - s, cy + 2), (cx, cy + 2),
                (cx, cy + s)], colour)
    elif direction == "up":
        p.poly([(cx, cy - s), (cx - s, cy), (cx - 2, cy), (cx - 2, cy + s), (cx + 2, cy + s), (cx + 2, cy),
                (cx + s, cy)], colour)
    else:
        p.poly([(cx, cy + s), (cx - s, cy), (cx - 2, cy), (cx - 2, cy - s), (cx + 2, cy - s), (cx + 2, cy),
                (cx + s, cy)], colour)


def magnifier(p, x=6, y=6):
    p.disc(x, y, 4, W)
    p.ring(x, y, 4.5, K)
    p.line(x + 3, y + 3, x + 7, y + 7, K)
    p.line(x + 4, y + 3, x + 8, y + 7, K)


def candles(p):
    for x, top, bottom, colour in ((2, 5, 11, RED), (6, 2, 8, GREEN), (10, 4, 12, RED)):
        p.line(x + 1, top - 1, x + 1, bottom + 1, K)
        p.rect(x, top, x + 2, bottom, colour)


# ----- the pictures -----
def home(p):
    p.poly([(7.5, 1), (15, 7.5), (0, 7.5)], RED)
    p.rect(2, 7, 13, 13, W)
    p.frame(2, 7, 13, 13, K)
    p.rect(6, 9, 9, 13, NAVY)


def quote_table(p):
    p.rect(1, 2, 14, 12, W)
    p.frame(1, 2, 14, 12, K)
    p.rect(1, 2, 14, 4, NAVY)
    for y in (6, 8, 10):
        p.rect(3, y, 6, y, K)
        p.rect(8, y, 12, y, RED if y != 8 else GREEN)


def intraday(p):
    p.rect(1, 1, 1, 13, K)
    p.rect(1, 13, 14, 13, K)
    pts = [(2, 9), (4, 7), (6, 8), (8, 4), (10, 6), (12, 3), (14, 5)]
    for a, b in zip(pts, pts[1:]):
        p.line(a[0], a[1], b[0], b[1], BLUE)
    p.line(2, 8, 14, 8, YELLOW if False else OLIVE)


def report(p):
    sheet(p, 2, 1, 13, 13, lines=False)
    for x, h, c in ((4, 4, BLUE), (7, 7, RED), (10, 5, GREEN)):
        p.rect(x, 12 - h, x + 1, 11, c)


def tree(p):
    p.rect(2, 1, 5, 3, YELLOW)
    p.frame(2, 1, 5, 3, OLIVE)
    p.line(3, 4, 3, 11, K)
    for y in (6, 11):
        p.line(4, y, 7, y, K)
        p.rect(8, y - 1, 13, y + 1, W)
        p.frame(8, y - 1, 13, y + 1, NAVY)


def coins(p):
    for i, y in enumerate((10, 7, 4)):
        p.rect(3, y, 12, y + 2, YELLOW)
        p.frame(3, y, 12, y + 2, OLIVE)
    p.disc(11, 3, 2.5, YELLOW)
    p.ring(11, 3, 2.8, OLIVE)


def trade(p):
    arrow(p, "right", RED, cx=7.5, cy=4, size=4)
    arrow(p, "left", BLUE, cx=7.5, cy=10, size=4)


LETTERS = {
    "f": ["..##", ".#..", "####", ".#..", ".#..", ".#.."],
    "x": ["....", "#..#", ".##.", ".##.", "#..#", "...."],
    "%": ["#..#", "...#", "..#.", ".#..", "#...", "#..#"],
}


def formula(p):
    p.rect(1, 1, 14, 13, W)
    p.frame(1, 1, 14, 13, K)
    p.art(3, 4, LETTERS["f"], {"#": NAVY})
    p.art(9, 4, LETTERS["x"], {"#": RED})


def funnel(p):
    p.poly([(1, 1), (15, 1), (9, 8), (9, 14), (7, 14), (7, 8)], BLUE)
    p.rect(2, 2, 13, 2, AQUA)


def pie(p):
    p.disc(7, 7, 6, BLUE)
    for y in range(H_):
        for x in range(W_):
            if x >= 7 and y <= 7 and (x - 7) ** 2 + (y - 7) ** 2 <= 36.5:
                p.p[y][x] = RED
    p.ring(7, 7, 6.4, K, 0.9)


def multi_stock(p):
    for x0, y0 in ((1, 1), (8, 1), (1, 8), (8, 8)):
        p.rect(x0, y0, x0 + 5, y0 + 5, W)
        p.frame(x0, y0, x0 + 5, y0 + 5, K)
        p.line(x0 + 1, y0 + 4, x0 + 4, y0 + 1, RED if (x0 + y0) % 2 else BLUE)


def pencil(p):
    p.poly([(1, 14), (2, 11), (11, 2), (13, 4), (4, 13)], YELLOW)
    p.poly([(11, 2), (12, 1), (14, 3), (13, 4)], RED)
    p.line(2, 11, 4, 13, K)
    p.line(2, 11, 11, 2, OLIVE)
    p.put(1, 14, K)


def trend_mode(p):
    p.frame(1, 1, 14, 13, K)
    p.line(2, 10, 6, 5, BLUE)
    p.line(6, 5, 9, 8, BLUE)
    p.line(9, 8, 13, 3, BLUE)
    p.rect(2, 11, 13, 12, GREEN)


def info_panel(p):
    p.rect(1, 1, 14, 13, W)
    p.frame(1, 1, 14, 13, K)
    p.rect(10, 2, 13, 12, AQUA)
    p.line(10, 1, 10, 13, K)
    p.line(2, 10, 5, 6, BLUE)
    p.line(5, 6, 8, 8, BLUE)


def percent_axis(p):
    p.rect(1, 1, 1, 13, K)
    p.rect(1, 13, 14, 13, K)
    p.art(6, 3, LETTERS["%"], {"#": RED})
    p.rect(3, 2, 3, 2, K)
    p.rect(3, 7, 3, 7, K)


def page(direction):
    def draw(p):
        sheet(p, 2, 1, 11, 13, lines=True, colour=DARK)
        arrow(p, direction, GREEN, cx=11, cy=7 if direction == "up" else 8, size=4)
    return draw


def hot_blocks(p):
    for x, h in ((2, 5), (6, 9), (10, 7)):
        p.rect(x, 13 - h, x + 2, 13, BLUE)
        p.rect(x, 13 - h, x + 2, 14 - h, RED)
    p.poly([(7, 0), (9, 2), (7, 4), (5, 2)], RED)


def history_report(p):
    p.rect(1, 2, 14, 13, W)
    p.frame(1, 2, 14, 13, K)
    p.rect(1, 2, 14, 4, TEAL)
    for y in (6, 9, 12):
        p.rect(3, y, 12, y, DARK)
    p.rect(3, 6, 5, 12, NAVY)


def strength(p):
    p.rect(1, 7, 14, 7, K)
    p.rect(3, 2, 6, 6, RED)
    p.rect(9, 8, 12, 12, GREEN)


def interval(p):
    p.rect(1, 13, 14, 13, K)
    p.line(2, 10, 6, 6, BLUE)
    p.line(6, 6, 9, 8, BLUE)
    p.line(9, 8, 13, 4, BLUE)
    for x in (4, 11):
        p.rect(x, 1, x, 12, RED)
    p.rect(4, 1, 6, 1, RED)
    p.rect(9, 1, 11, 1, RED)


def maximize(p):
    p.rect(1, 1, 14, 13, W)
    p.frame(1, 1, 14, 13, K)
    p.rect(1, 1, 14, 3, NAVY)
    arrow(p, "up", BLUE, cx=7.5, cy=9, size=3)


def f10(p):
    sheet(p, 2, 1, 13, 13, lines=True)
    p.rect(3, 2, 12, 3, RED)


def dividend(p):
    sheet(p, 1, 1, 11, 13, lines=True, colour=DARK)
    p.disc(11, 10, 3.5, YELLOW)
    p.ring(11, 10, 3.8, OLIVE)


def sort_key(p):
    for i, w in enumerate((3, 5, 7, 9)):
        p.rect(1, 2 + i * 3, w, 3 + i * 3, BLUE)
    arrow(p, "down", RED, cx=12, cy=7, size=3)
    p.rect(11, 2, 13, 5, RED)


def target(p):
    p.ring(7.5, 7, 6.3, RED)
    p.ring(7.5, 7, 3.6, RED)
    p.disc(7.5, 7, 1, RED)


def categories(p):
    for y, c in ((1, YELLOW), (6, YELLOW), (11, YELLOW)):
        p.rect(1, y, 5, y + 2, c)
        p.frame(1, y, 5, y + 2, OLIVE)
        p.rect(7, y + 1, 14, y + 1, NAVY)


def podium(star):
    def draw(p):
        p.rect(1, 8, 5, 13, BLUE)
        p.rect(6, 4, 10, 13, RED)
        p.rect(11, 10, 14, 13, GREEN)
        if star:
            p.poly([(8, 0), (9, 2), (11, 2), (9.5, 3), (8, 4), (6.5, 3), (5, 2), (7, 2)], YELLOW)
            p.put(8, 1, OLIVE)
    return draw


def add_block(p):
    p.poly([(1, 3), (5, 3), (6, 5), (12, 5), (12, 13), (1, 13)], YELLOW)
    p.frame(1, 5, 12, 13, OLIVE)
    p.rect(11, 1, 11, 7, RED)
    p.rect(8, 4, 14, 4, RED)


def search(p):
    magnifier(p)


def results(p):
    sheet(p, 1, 1, 10, 13, lines=True)
    p.line(9, 9, 11, 12, GREEN)
    p.line(11, 12, 15, 5, GREEN)
    p.line(10, 9, 11, 11, GREEN)


def multi_day(p):
    for x0 in (1, 6, 11):
        p.rect(x0, 3, x0 + 3, 12, W)
        p.frame(x0, 3, x0 + 3, 12, K)
        p.line(x0 + 1, 10, x0 + 2, 6, BLUE)
    p.rect(1, 1, 14, 1, NAVY)


def indicator(p):
    p.rect(1, 1, 14, 13, W)
    p.frame(1, 1, 14, 13, K)
    pts = [(2, 8), (4, 5), (6, 7), (8, 10), (10, 6), (13, 4)]
    for a, b in zip(pts, pts[1:]):
        p.line(a[0], a[1], b[0], b[1], PURPLE)
    p.line(2, 10, 13, 7, OLIVE)


def pan(p):
    arrow(p, "left", NAVY, cx=4, cy=7, size=3.5)
    arrow(p, "right", NAVY, cx=11, cy=7, size=3.5)
    p.rect(4, 6, 11, 8, NAVY)


def period(p):
    p.disc(7.5, 7, 6, W)
    p.ring(7.5, 7, 6.4, NAVY)
    p.line(7.5, 7, 7.5, 2.5, K)
    p.line(7.5, 7, 11, 8, K)


def adjust(p):
    candles(p)
    p.line(1, 13, 14, 1, PURPLE)


def replay(p):
    period(p)
    p.poly([(0, 8), (3, 12), (5, 8)], GREEN)


def window_count(p):
    p.rect(1, 1, 14, 13, W)
    p.frame(1, 1, 14, 13, K)
    p.rect(1, 7, 14, 7, K)
    p.rect(7, 7, 7, 13, K)
    p.rect(2, 2, 13, 2, NAVY)


def stop(p):
    p.poly([(5, 1), (10, 1), (14, 5), (14, 9), (10, 13), (5, 13), (1, 9), (1, 5)], RED)
    p.line(4, 4, 11, 10, W)
    p.line(11, 4, 4, 10, W)
    p.line(5, 4, 11, 9, W)
    p.line(10, 4, 4, 9, W)


def refresh(p):
    p.ring(7.5, 7, 5.5, GREEN, 1.8)
    for y in range(0, 7):
        for x in range(8, 16):
            if x - 8 > y - 1:
                p.p[y][x] = None
    p.poly([(9, 0), (14, 3), (9, 6)], GREEN)


def link(p):
    p.ring(5, 7, 3.6, NAVY, 1.5)
    p.ring(10, 7, 3.6, TEAL, 1.5)


def layout(p):
    p.rect(1, 1, 14, 13, W)
    p.frame(1, 1, 14, 13, K)
    p.rect(1, 6, 9, 6, K)
    p.rect(9, 1, 9, 13, K)
    p.rect(2, 2, 8, 5, AQUA)
    p.disc(12, 10, 2, DARK)


FIXED = [home, quote_table, intraday, candles, report, f10, tree, coins, trade, formula, funnel, pie]
GROUP = {
    33235: multi_stock, 4104: pencil, 33186: trend_mode, 4021: info_panel, 33234: percent_axis,
    6001: page("up"), 6002: page("down"), 33081: hot_blocks, 33082: history_report, 33083: strength,
    33199: interval, 32963: maximize, 31700: f10, 33687: dividend, 33069: calendar,
    33071: lambda p: calendar(p, "left"), 33070: lambda p: calendar(p, "right"),
    33072: lambda p: calendar(p, "range"), 33078: sort_key, 33077: target, 31701: categories,
    31702: podium(False), 31703: podium(True), 32795: add_block, 33228: search, 33229: results,
    5069: multi_day, 33274: indicator, 33263: pan, 33292: period, 33293: adjust, 33182: replay,
    33295: window_count, 33329: lambda p: arrow(p, "left", GREEN), 33330: lambda p: arrow(p, "right", GREEN),
    33331: stop, 33332: refresh, 9490: link, 33534: layout, 641: home,
}
# The frame's picture order of the group buttons (app/frame/logic/frame_command_rules.cpp, kPictureOrder).
ORDER = [33235, 4104, 33186, 4021, 33234, 6001, 6002, 33081, 33082, 33083, 33199, 32963, 31700, 33687, 33069,
         33071, 33070, 33072, 33078, 33077, 31701, 31702, 31703, 32795, 33228, 33229, 5069, 33274, 33263, 33292,
         33293, 33182, 33295, 33329, 33330, 33331, 33332, 9490, 33534, 641]


def pictures():
    result = []
    for draw in FIXED + [GROUP[i] for i in ORDER]:
        p = Pic()
        draw(p)
        result.append(p)
    return result


def main(path, preview=None):
    pics = pictures()
    assert len(pics) == 52

    def strip(x, y):
        c = pics[x // W_].p[y][x % W_]
        return c if c is not None else GREY
    with open(path, "wb") as f:
        f.write(bmp24(W_ * len(pics), H_, strip))
    if preview:
        scale, cols = 5, 13
        cell_w, cell_h = W_ * scale + 6, H_ * scale + 6

        def big(x, y):
            i = (y // cell_h) * cols + x // cell_w
            px, py = (x % cell_w) - 3, (y % cell_h) - 3
            if i >= len(pics) or not (0 <= px < W_ * scale and 0 <= py < H_ * scale):
                return (255, 255, 255)
            c = pics[i].p[py // scale][px // scale]
            return c if c is not None else GREY
        with open(preview, "wb") as f:
            f.write(bmp24(cols * cell_w, 4 * cell_h, big))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)
