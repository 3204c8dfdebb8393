#!/usr/bin/python3
"""Writes the four icons of the expand button, data/icons/3617.png, 3616.png,
3609.png and 3608.png: a disclosure triangle pointing right (collapsed) and
down (expanded), each plain and pressed; and the two of the glyph page's
collapse button, 3437.png (expanded: a triangle pointing up, to collapse)
and 3442.png (collapsed: pointing down, to expand). 16 by 16 pixels,
antialiased (4 x 4 samples a pixel).

Usage: tools/make_expand_icons.py [DATA_DIR]
"""
import os
import sys

from make_icon import inside_polygon
from make_stock_pictures import png

SIZE = 16
SAMPLES = 4
PLAIN = (88, 88, 88)
PRESSED = (20, 20, 20)

RIGHT = [(5, 3), (12, 8), (5, 13)]
DOWN = [(3, 5), (13, 5), (8, 12)]
UP = [(3, 11), (8, 4), (13, 11)]

ICONS = {
    3617: (RIGHT, PLAIN),
    3616: (RIGHT, PRESSED),
    3609: (DOWN, PLAIN),
    3608: (DOWN, PRESSED),
    3437: (UP, PLAIN),
    3442: (DOWN, PLAIN),
}


def icon(points, colour):
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            hits = sum(
                inside_polygon(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES, points)
                for sy in range(SAMPLES)
                for sx in range(SAMPLES)
            )
            row.append(colour + (hits * 255 // (SAMPLES * SAMPLES),))
        rows.append(row)
    return rows


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    for number, (points, colour) in ICONS.items():
        png(os.path.join(data, "icons", "%d.png" % number), icon(points, colour))


if __name__ == "__main__":
    main()
