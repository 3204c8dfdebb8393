#!/usr/bin/python3
"""Writes the zoom and list icons, 16 by 16 pixels, antialiased (4 x 4
samples a pixel): a magnifier with a plus (zoom in, also larger cells in the
font window), 3416.png, and with a minus (zoom out, smaller cells),
3417.png; a window with its list pane shown at the right, 3467.png (the
button hides it), and with the pane empty and dashed, 3468.png (the button
shows it).

Usage: tools/make_zoom_list_icons.py [DATA_DIR]
"""
import math
import os
import sys

from make_icon import supersampled
from make_stock_pictures import png

SIZE = 16
SAMPLES = 4
INK = (60, 60, 60)
GLASS = (225, 236, 250)
LIST = (70, 110, 190)
PANE = (205, 220, 245)
FAINT = (150, 150, 150)


def segment_distance(x, y, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))


def magnifier(plus):
    def colour(x, y):
        d = math.hypot(x - 6.5, y - 6.5)
        if abs(y - 6.5) <= 0.75 and abs(x - 6.5) <= 2.75:
            return INK
        if plus and abs(x - 6.5) <= 0.75 and abs(y - 6.5) <= 2.75:
            return INK
        if abs(d - 5.0) <= 0.8:
            return INK
        if segment_distance(x, y, 10.2, 10.2, 14.5, 14.5) <= 1.3:
            return INK
        if d < 5.0:
            return GLASS
        return None

    return colour


def window(shown):
    def colour(x, y):
        if not (0.5 <= x <= 15.5 and 1.5 <= y <= 14.5):
            return None
        if x < 1.5 or x > 14.5 or y < 2.5 or y > 13.5:
            return INK
        if y < 4.5:
            return INK
        if 9.0 <= x < 10.0:
            return INK if shown else (FAINT if int(y) % 2 == 0 else None)
        if x >= 10.0:
            if shown:
                return LIST if int(y) in (6, 8, 10, 12) and x < 13.5 else PANE
            return FAINT if int(y) in (6, 8, 10, 12) and int(x) % 2 == 0 and x < 13.5 else None
        return None

    return colour


ICONS = {3416: magnifier(True), 3417: magnifier(False), 3467: window(True), 3468: window(False)}


def icon(colour_at):
    return supersampled(SIZE, SIZE, colour_at, SAMPLES)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    for number, colour_at in ICONS.items():
        png(os.path.join(data, "icons", "%d.png" % number), icon(colour_at))


if __name__ == "__main__":
    main()
