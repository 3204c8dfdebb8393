#!/usr/bin/python3
"""Writes the icons of the transformation windows' small buttons into
data/icons/, 16 by 16 pixels, antialiased (4 x 4 samples a pixel).

The Transformation panel: its five modes 3534 (shift: a four-way arrow),
3532 (rotate: a turning arrow), 3533 (scale: a small square grown into a
large one), 3535 (slant: a leaning block) and 3531 (mirror: a shape and its
reflection across a dashed axis); the mirror buttons 3478 (left to right)
and 3479 (upside down); 3404 (align points: nodes on one line); 3492 (the
one-action dialog: three dots) and 3493 (repeat: a looping arrow).

The program editor and its dialogs: 3402 (add a step) and 3498 (add font
files), green plus signs; 3516 (delete the step) and 3438 (delete the font
from the list), red crosses; 3537 and 3443 (move the step up, down); 3519
(reset: an eraser); 3520 (save: a disk); 3494 (open: an open folder); 3473
(load the saved program: an arrow into a page); 3495 (the glyph list: a
list of lines).

Usage: tools/make_transform_icons.py [DATA_DIR]
"""
import math

from make_generate_icons import FOLDER, FOLDER_EDGE, write_icons
from make_icon import inside_polygon

INK = (40, 48, 64)
BLUE = (56, 117, 215)
LIGHT = (200, 214, 232)
GREEN = (30, 130, 50)
RED = (200, 40, 40)
PAPER = (250, 250, 250)
PINK = (232, 120, 140)


def rect(x, y, left, top, right, bottom):
    return left <= x < right and top <= y < bottom


def segment(x, y, a, b, width):
    """Within width / 2 of the segment from a to b."""
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx - x, ay + t * dy - y
    return px * px + py * py <= width * width / 4


def ring(x, y, cx, cy, inner, outer, start, end):
    """On the ring between the radii, at an angle (degrees, y up) from start
    to end."""
    dx, dy = x - cx, cy - y
    r = math.hypot(dx, dy)
    if not inner <= r <= outer:
        return False
    angle = math.degrees(math.atan2(dy, dx)) % 360
    return (angle - start) % 360 <= (end - start) % 360


def arrow_head(tip, direction, length=4.5, half=3.2):
    """The triangle of an arrow head at tip pointing along direction
    (degrees, y up)."""
    a = math.radians(direction)
    ux, uy = math.cos(a), -math.sin(a)
    bx, by = tip[0] - ux * length, tip[1] - uy * length
    return [tip, (bx - uy * half, by + ux * half), (bx + uy * half, by - ux * half)]


def shift(x, y):
    for a, b in (((8, 2.5), (8, 13.5)), ((2.5, 8), (13.5, 8))):
        if segment(x, y, a, b, 1.6):
            return INK
    for tip, d in (((8, 0.5), 90), ((8, 15.5), 270), ((0.5, 8), 180), ((15.5, 8), 0)):
        if inside_polygon(x, y, arrow_head(tip, d, 4, 3)):
            return INK
    return None


def turning(colour, start, end, head_angle, head_direction):
    # The head starts where the ring ends and points along it.
    d = math.radians(head_direction)
    base = (8 + 5.2 * math.cos(math.radians(head_angle)), 8 - 5.2 * math.sin(math.radians(head_angle)))
    head = arrow_head((base[0] + 3.2 * math.cos(d), base[1] - 3.2 * math.sin(d)), head_direction, 5, 3.6)

    def shape(x, y):
        if inside_polygon(x, y, head):
            return colour
        if ring(x, y, 8, 8, 4.4, 6.0, start, end):
            return colour
        return None

    return shape


def scale(x, y):
    if rect(x, y, 2, 7, 9, 14) and not rect(x, y, 3.2, 8.2, 7.8, 12.8):
        return INK
    if rect(x, y, 3.2, 8.2, 7.8, 12.8):
        return LIGHT
    if rect(x, y, 1, 1, 15, 15) and not rect(x, y, 2, 2, 14, 14):
        return BLUE
    if segment(x, y, (8.5, 7.5), (12, 4), 1.4) or inside_polygon(x, y, [(13.5, 2.5), (13.5, 7), (9, 2.5)]):
        return INK
    return None


def slant(x, y):
    outer = [(5, 2), (14, 2), (11, 14), (2, 14)]
    inner = [(6, 3.2), (12.5, 3.2), (10.1, 12.8), (3.5, 12.8)]
    if inside_polygon(x, y, inner):
        return LIGHT
    if inside_polygon(x, y, outer):
        return INK
    return None


def dashed_vertical(x, y):
    return abs(x - 8) <= 0.5 and int(y) % 3 != 2


def dashed_horizontal(x, y):
    return abs(y - 8) <= 0.5 and int(x) % 3 != 2


def mirror(x, y):
    if dashed_vertical(x, y):
        return INK
    if inside_polygon(x, y, [(6.5, 3), (6.5, 13), (1, 13)]):
        return BLUE
    right = [(9.5, 3), (9.5, 13), (15, 13)]
    if inside_polygon(x, y, right) and not inside_polygon(x, y, [(10.7, 6), (10.7, 11.8), (13, 11.8)]):
        return INK
    return None


def h_mirror(x, y):
    if dashed_vertical(x, y):
        return INK
    if inside_polygon(x, y, [(6.5, 3), (6.5, 13), (1.5, 8)]):
        return BLUE
    if inside_polygon(x, y, [(9.5, 3), (9.5, 13), (14.5, 8)]):
        return LIGHT
    if segment(x, y, (9.5, 3), (14.5, 8), 1) or segment(x, y, (14.5, 8), (9.5, 13), 1) or segment(
            x, y, (9.5, 3), (9.5, 13), 1):
        return INK
    return None


def v_mirror(x, y):
    return h_mirror(y, x)


def align(x, y):
    if abs(y - 8) <= 0.6 and 1 <= x <= 15:
        return BLUE
    for cx in (3, 8, 13):
        if rect(x, y, cx - 2, 6, cx + 2, 10):
            return INK if not rect(x, y, cx - 1, 7, cx + 1, 9) else PAPER
    if segment(x, y, (8, 1.5), (8, 4.5), 1.2) or segment(x, y, (8, 11.5), (8, 14.5), 1.2):
        return INK
    return None


def more(x, y):
    for cx in (3, 8, 13):
        if (x - cx) ** 2 + (y - 8) ** 2 <= 2.2 ** 2:
            return INK
    return None


def plus(x, y):
    if rect(x, y, 6.5, 2, 9.5, 14) or rect(x, y, 2, 6.5, 14, 9.5):
        return GREEN
    return None


def cross(x, y):
    if segment(x, y, (3, 3), (13, 13), 2.6) or segment(x, y, (13, 3), (3, 13), 2.6):
        return RED
    return None


def vertical_arrow(up):
    def shape(x, y):
        yy = y if up else 16 - y
        if rect(x, yy, 6.5, 6, 9.5, 15):
            return INK
        if inside_polygon(x, yy, [(8, 1), (14, 7.5), (2, 7.5)]):
            return INK
        return None

    return shape


def eraser(x, y):
    body = [(9, 1.5), (14.5, 7), (7, 14.5), (1.5, 9)]
    tip = [(5.5, 5), (11, 10.5), (7, 14.5), (1.5, 9)]
    if segment(x, y, (1, 15), (15, 15), 1):
        return INK
    if inside_polygon(x, y, tip):
        return PAPER if not (segment(x, y, (5.5, 5), (11, 10.5), 1)) else INK
    if inside_polygon(x, y, body):
        return PINK
    return None


def disk(x, y):
    if not rect(x, y, 1.5, 1.5, 14.5, 14.5):
        return None
    if rect(x, y, 4, 1.5, 12, 6):
        return PAPER if not rect(x, y, 9.5, 2.5, 11, 5) else INK
    if rect(x, y, 3.5, 8.5, 12.5, 14.5):
        return PAPER if not rect(x, y, 3.5, 8.5, 12.5, 9.5) else LIGHT
    return BLUE


def open_folder(x, y):
    front = [(3.5, 7), (15.5, 7), (12.5, 14), (0.5, 14)]
    back = [(1, 3), (6, 3), (7, 4.5), (13, 4.5), (13, 7), (3.5, 7), (1, 12.5)]
    if inside_polygon(x, y, front):
        return FOLDER
    if inside_polygon(x, y, back):
        return FOLDER_EDGE
    return None


def page(x, y):
    """A sheet with a folded corner; None outside it."""
    outline = [(3, 1), (10, 1), (13.5, 4.5), (13.5, 15), (3, 15)]
    if not inside_polygon(x, y, outline):
        return None
    if inside_polygon(x, y, [(4, 2), (9.5, 2), (12.5, 5), (12.5, 14), (4, 14)]):
        return PAPER
    return INK


def load(x, y):
    if rect(x, y, 6.8, 2, 9.2, 9) or inside_polygon(x, y, [(8, 12.5), (12, 8), (4, 8)]):
        return GREEN
    return page(x, y)


def glyph_list(x, y):
    for row in (4, 8, 12):
        if (x - 3) ** 2 + (y - row) ** 2 <= 1.6 ** 2:
            return BLUE
        if rect(x, y, 6, row - 0.8, 15, row + 0.8):
            return INK
    return None


ICONS = {
    3534: shift,
    3532: turning(INK, 40, 320, 320, 50),
    3533: scale,
    3535: slant,
    3531: mirror,
    3478: h_mirror,
    3479: v_mirror,
    3404: align,
    3492: more,
    3493: turning(GREEN, 110, 60, 110, 20),
    3402: plus,
    3498: plus,
    3516: cross,
    3438: cross,
    3537: vertical_arrow(True),
    3443: vertical_arrow(False),
    3519: eraser,
    3520: disk,
    3494: open_folder,
    3473: load,
    3495: glyph_list,
}


def main():
    write_icons(ICONS)


if __name__ == "__main__":
    main()
