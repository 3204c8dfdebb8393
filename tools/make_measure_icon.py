#!/usr/bin/python3
"""Writes the icon of the buttons that measure values from the glyphs,
data/icons/3406.png: a wand (a slanted bar) with a four-pointed spark at its
tip. 16 by 16 pixels, antialiased (4 x 4 samples a pixel).

Usage: tools/make_measure_icon.py [DATA_DIR]
"""
import os
import sys

from make_icon import inside_polygon
from make_stock_pictures import png

SIZE = 16
SAMPLES = 4
WAND = (70, 70, 70)
SPARK = (230, 150, 20)

BAR = [(2.0, 13.0), (3.0, 14.0), (10.5, 6.5), (9.5, 5.5)]
STAR = [(12, 1), (13, 3.5), (15.5, 4.5), (13, 5.5), (12, 8), (11, 5.5), (8.5, 4.5), (11, 3.5)]


def icon():
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            bar = spark = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x, y = px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES
                    if inside_polygon(x, y, STAR):
                        spark += 1
                    elif inside_polygon(x, y, BAR):
                        bar += 1
            hits = bar + spark
            colour = SPARK if spark >= bar else WAND
            row.append(colour + (hits * 255 // (SAMPLES * SAMPLES),))
        rows.append(row)
    return rows


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    png(os.path.join(data, "icons", "3406.png"), icon())


if __name__ == "__main__":
    main()
