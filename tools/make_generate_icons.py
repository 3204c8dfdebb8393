#!/usr/bin/python3
"""Writes the three icons of the batch generate dialog's small buttons:
data/icons/3419.png (check all: a ticked box), 3421.png (uncheck all: an
empty box) and 3445.png (choose the folder: a folder). 16 by 16 pixels,
antialiased (4 x 4 samples a pixel).

Usage: tools/make_generate_icons.py [DATA_DIR]
"""
import os
import sys

from make_icon import inside_polygon, supersampled
from make_stock_pictures import png

SIZE = 16
SAMPLES = 4
FRAME = (70, 70, 70)
TICK = (30, 110, 40)
FOLDER = (196, 150, 60)
FOLDER_EDGE = (120, 86, 28)


def in_rect(x, y, left, top, right, bottom):
    return left <= x < right and top <= y < bottom


def box(x, y):
    # A square frame one and a half pixels wide.
    if in_rect(x, y, 2, 2, 14, 14) and not in_rect(x, y, 3.5, 3.5, 12.5, 12.5):
        return FRAME
    return None


TICK_SHAPE = [(4.5, 8), (6.5, 6.5), (7.5, 9), (12, 3.5), (13.5, 5), (7.5, 12)]


def ticked_box(x, y):
    if inside_polygon(x, y, TICK_SHAPE):
        return TICK
    return box(x, y)


FOLDER_BODY = [(1, 5), (1, 14), (15, 14), (15, 5)]
FOLDER_TAB = [(1, 5), (2, 3), (7, 3), (8, 5)]


def folder(x, y):
    body = inside_polygon(x, y, FOLDER_BODY) or inside_polygon(x, y, FOLDER_TAB)
    if not body:
        return None
    inner = inside_polygon(x, y, [(2, 6.5), (2, 13), (14, 13), (14, 6.5)])
    return FOLDER if inner else FOLDER_EDGE


ICONS = {3419: ticked_box, 3421: box, 3445: folder}


def icon(shape):
    return supersampled(SIZE, SIZE, shape, SAMPLES)


def write_icons(icons):
    """Writes each shape as data/icons/NUMBER.png (the data folder the first
    argument names, else the source tree's)."""
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    for number, shape in icons.items():
        png(os.path.join(data, "icons", "%d.png" % number), icon(shape))


def main():
    write_icons(ICONS)


if __name__ == "__main__":
    main()
