#!/usr/bin/python3
"""Writes the pictures of the classes panel's flags column, 11 by 11 pixels
each, into data/icons: 3700.png an empty flag box, 3701.png a ticked one,
3702.png the kerning picture (two wedges closing on each other, between the
left and right boxes of a kerning class), and the metrics pictures before the
boxes of a metrics class: 3705.png the left side bearing (an arrow onto a bar
on its left), 3707.png the advance width (a double arrow between two bars)
and 3706.png the right side bearing (an arrow onto a bar on its right).

Icons are drawn through a one-bit mask, so edges are smoothed by mixing the
ink with the column's grey 240 instead of with alpha (4 x 4 samples a pixel).

Usage: tools/make_class_flag_icons.py [DATA_DIR]
"""
import os
import sys

from make_icon import inside_polygon
from make_stock_pictures import png

SIZE = 11
SAMPLES = 4
GROUND = (240, 240, 240)
FRAME = (112, 112, 112)
TICK = (24, 24, 24)
KERNING = (38, 84, 170)
METRICS = (32, 120, 64)


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def mirror(shape):
    return [(SIZE - x, y) for x, y in shape]


def coverage(px, py, shapes):
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x, y = px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES
            hits += any(inside_polygon(x, y, s) for s in shapes)
    return hits / (SAMPLES * SAMPLES)


def mix(ink, ground, amount):
    return tuple(round(g + (i - g) * amount) for i, g in zip(ink, ground))


def picture(shapes, ink):
    """The shapes in ink on a clear ground (pixels they touch mixed with grey 240)."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            c = coverage(px, py, shapes)
            row.append(mix(ink, GROUND, c) + (255,) if c > 0 else GROUND + (0,))
        rows.append(row)
    return rows


def box(ticked):
    """A white box in a grey frame, with a tick when set."""
    tick = [(2.0, 5.2), (4.4, 7.4), (8.6, 2.4), (9.4, 3.4), (4.5, 9.2), (1.4, 6.2)]
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            if px in (0, SIZE - 1) or py in (0, SIZE - 1):
                row.append(FRAME + (255,))
                continue
            c = coverage(px, py, [tick]) if ticked else 0
            row.append(mix(TICK, (255, 255, 255), c) + (255,))
        rows.append(row)
    return rows


# An arrow pointing left onto a bar at the left edge.
BAR_LEFT = rect(0.5, 1, 2, 10)
ARROW_LEFT = [(2.5, 5.5), (6.5, 2), (6.5, 4.7), (10.5, 4.7), (10.5, 6.3), (6.5, 6.3), (6.5, 9)]
# A double arrow between two bars.
WIDTH_BARS = [rect(0, 1, 1.4, 10), mirror(rect(0, 1, 1.4, 10))]
WIDTH_ARROW = [(1.8, 5.5), (4.6, 2.8), (4.6, 4.8), (6.4, 4.8), (6.4, 2.8), (9.2, 5.5), (6.4, 8.2), (6.4, 6.2), (4.6, 6.2),
               (4.6, 8.2)]
# Two wedges closing on the gap between them.
WEDGE = [(0.5, 1.5), (4.8, 5.5), (0.5, 9.5)]


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    icons = {
        3700: box(False),
        3701: box(True),
        3702: picture([WEDGE, mirror(WEDGE), rect(5, 0.5, 6, 10.5)], KERNING),
        3705: picture([BAR_LEFT, ARROW_LEFT], METRICS),
        3706: picture([mirror(BAR_LEFT), mirror(ARROW_LEFT)], METRICS),
        3707: picture(WIDTH_BARS + [WIDTH_ARROW], METRICS),
    }
    for number, rows in icons.items():
        png(os.path.join(data, "icons", "%d.png" % number), rows)


if __name__ == "__main__":
    main()
