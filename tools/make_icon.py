#!/usr/bin/python3
"""Writes the program's window icon, data/icons/veltrax.png: a white V on a
slate tile, its bottom point an orange node with a handle, as a font editor
shows nodes. 128 by 128 pixels, antialiased (4 x 4 samples a pixel).

Usage: tools/make_icon.py [DATA_DIR]
"""
import os
import sys

from make_stock_pictures import png

SIZE = 128
SAMPLES = 4
TILE = (36, 54, 79)
NODE = (240, 128, 40)
WHITE = (255, 255, 255)

V = [(26, 26), (50, 26), (64, 74), (78, 26), (102, 26), (74, 104), (54, 104)]


def inside_polygon(x, y, points):
    hit = False
    for i, (x0, y0) in enumerate(points):
        x1, y1 = points[i - 1]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def supersampled(width, height, colour_at, samples=SAMPLES):
    """Rows of (r, g, b, a) pixels: each pixel's colour the mean of the
    samples x samples points in it that colour_at(x, y) covers (None where
    the icon is clear), its alpha the share of points covered."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            hits = [c for c in (colour_at(px + (sx + 0.5) / samples, py + (sy + 0.5) / samples)
                                for sy in range(samples) for sx in range(samples)) if c]
            if not hits:
                row.append((0, 0, 0, 0))
                continue
            mean = tuple(sum(c[i] for c in hits) // len(hits) for i in range(3))
            row.append(mean + (len(hits) * 255 // (samples * samples),))
        rows.append(row)
    return rows


def inside_tile(x, y):
    r, lo, hi = 22, 4, SIZE - 4
    if x < lo or y < lo or x > hi or y > hi:
        return False
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(x, y):
    """The colour of a sample, or None where the icon is clear."""
    if abs(x - 64) <= 6 and abs(y - 104) <= 6:
        return NODE
    if (x - 100) ** 2 + (y - 104) ** 2 <= 25:
        return NODE
    if 64 <= x <= 100 and abs(y - 104) <= 1:
        return NODE
    if inside_polygon(x, y, V):
        return WHITE
    if inside_tile(x, y):
        return TILE
    return None


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    rows = []
    step = 1.0 / SAMPLES
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            r = g = b = a = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
                    if c:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            n = SAMPLES * SAMPLES
            row.append((r // a, g // a, b // a, a * 255 // n) if a else (0, 0, 0, 0))
        rows.append(row)
    png(os.path.join(data, "icons", "veltrax.png"), rows)


if __name__ == "__main__":
    main()
