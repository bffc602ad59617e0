"""What the image scripts share: the 24-bit BMP file, the point-in-polygon test and a pixel grid with the
plain drawing steps (each script keeps its own lines, discs and rings, whose rounding differs by size)."""
import struct


def bmp24(width, height, pixel):
    """A bottom-up 24-bit BMP file of pixel(x, y) -> (r, g, b), rows padded to four bytes."""
    row_size = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height - 1, -1, -1):
        row = b"".join(bytes((b, g, r)) for r, g, b in (pixel(x, y) for x in range(width)))
        rows.append(row + b"\0" * (row_size - width * 3))
    data = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info)) + info + data


def bmp24_rows(rows):
    """The same from rows of (r, g, b), top row first."""
    return bmp24(len(rows[0]), len(rows), lambda x, y: rows[y][x])


def inside(points, x, y):
    """True when (x, y) lies inside the polygon (even-odd rule)."""
    result = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


class PixelGrid:
    """width x height cells, None where nothing is drawn."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.p = [[None] * width for _ in range(height)]

    def put(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.width and 0 <= y < self.height:
            self.p[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def poly(self, points, c):
        """Fills a polygon (pixel centres inside)."""
        for y in range(self.height):
            for x in range(self.width):
                if inside(points, x, y):
                    self.p[y][x] = c

    def art(self, x0, y0, rows, colours):
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch in colours:
                    self.put(x0 + dx, y0 + dy, colours[ch])
