#!/usr/bin/python3
"""Writes the pictures of the toolbar buttons into data/icons/: one
16 x 16 picture TB<command number>.png for every command that a BUTTON or
MENUITEM line of a TOOLBAR block in data/workspaces/VX5.rc names. A button pane is 24
pixels square and centres its picture, so 16 pixels leave a clear margin
inside the button's frame.

Command names become numbers as the program's built-in names table has them
(src/framework/commands/command_list.h): every row names its identifier, and the
row loaded last gives an identifier its name; "Cmd_" and the number names a
command the table leaves unnamed.

The drawings are made here with a small supersampling rasterizer: shapes are
tests of a point (inside a polygon, near a stroke, inside a circle), and a
pixel takes the share of its sample points that a shape covers. Strokes one
pixel wide run along pixel centres (x.5) so that they stay sharp.

Usage: tools/make_toolbar_icons.py [DATA_DIR]
"""
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_stock_pictures import png  # noqa: E402

SIZE = 16
SUB = 4  # sample points per pixel along each axis

INK = (32, 32, 32)
PAPER = (255, 255, 255)
BLUE = (40, 110, 215)
LIGHT = (170, 200, 240)
RED = (210, 40, 40)
GREEN = (40, 160, 60)
YELLOW = (235, 190, 70)
GREY = (150, 150, 150)

# Shapes: functions of a point (x, y) in pixel units, y downwards, that
# answer whether the point is inside.


def poly(points):
    """Inside the polygon (even-odd rule)."""
    pts = list(points)

    def inside(x, y):
        c = False
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c

    return inside


def _seg_dist2(x, y, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
    px, py = ax + t * dx - x, ay + t * dy - y
    return px * px + py * py


def stroke(points, width=1.0, closed=False, square=False):
    """Near the polyline: within half the width of one of its segments.
    Ends are round unless square, which extends them by half the width."""
    pts = list(points)
    if square and not closed and len(pts) >= 2:
        def extend(p, q):
            dx, dy = p[0] - q[0], p[1] - q[1]
            n = math.hypot(dx, dy) or 1.0
            return (p[0] + dx / n * width / 2, p[1] + dy / n * width / 2)
        pts = [extend(pts[0], pts[1])] + pts[1:-1] + [extend(pts[-1], pts[-2])]
    if closed:
        pts = pts + [pts[0]]
    segs = list(zip(pts, pts[1:])) or [(pts[0], pts[0])]
    r2 = (width / 2.0) ** 2
    if square:
        # Square ends: the distance along each segment is bounded, so the
        # ends are cut straight.
        def inside_sq(x, y):
            for a, b in segs:
                dx, dy = b[0] - a[0], b[1] - a[1]
                n = math.hypot(dx, dy)
                if n == 0:
                    continue
                t = ((x - a[0]) * dx + (y - a[1]) * dy) / n
                d = abs((x - a[0]) * dy - (y - a[1]) * dx) / n
                if -1e-9 <= t <= n + 1e-9 and d <= width / 2:
                    return True
            return False
        return inside_sq
    return lambda x, y: any(_seg_dist2(x, y, a, b) <= r2 for a, b in segs)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def frame(x0, y0, x1, y1, width=1.0):
    """A rectangle's edge, centred on the given lines."""
    return stroke([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], width, closed=True, square=True)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width=1.0):
    lo, hi = max(0.0, r - width / 2) ** 2, (r + width / 2) ** 2
    return lambda x, y: lo <= (x - cx) ** 2 + (y - cy) ** 2 <= hi


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def arc(cx, cy, r, a0, a1, steps=24):
    """Points on a circle from angle a0 to a1 (degrees, counter-clockwise
    on the screen, 0 to the right)."""
    out = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        out.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    return out


def cubic(p0, p1, p2, p3, steps=16):
    out = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        out.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                    u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return out


def head(tip, back, size=3.0):
    """A filled arrowhead at tip, pointing away from back."""
    dx, dy = tip[0] - back[0], tip[1] - back[1]
    n = math.hypot(dx, dy) or 1.0
    dx, dy = dx / n, dy / n
    bx, by = tip[0] - dx * size, tip[1] - dy * size
    return poly([tip, (bx - dy * size * 0.8, by + dx * size * 0.8), (bx + dy * size * 0.8, by - dx * size * 0.8)])


class Picture:
    def __init__(self):
        # Straight (not premultiplied) colour and alpha, 0 to 1.
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * SIZE for _ in range(SIZE)]

    def fill(self, shape, colour, opacity=1.0):
        cr, cg, cb = (c / 255.0 for c in colour)
        for py in range(SIZE):
            for px in range(SIZE):
                hits = 0
                for sy in range(SUB):
                    for sx in range(SUB):
                        if shape(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB):
                            hits += 1
                if not hits:
                    continue
                a = opacity * hits / (SUB * SUB)
                r, g, b, da = self.px[py][px]
                oa = a + da * (1 - a)
                self.px[py][px] = ((cr * a + r * da * (1 - a)) / oa, (cg * a + g * da * (1 - a)) / oa,
                                   (cb * a + b * da * (1 - a)) / oa, oa)
        return self

    def rows(self):
        return [[tuple(int(round(v * 255)) for v in p) for p in row] for row in self.px]


# Parts that several pictures share ------------------------------------------------------

def page(p, x0=3.5, y0=1.5, x1=12.5, y1=14.5, fold=3):
    outline = [(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)]
    p.fill(poly(outline), PAPER)
    p.fill(stroke(outline, 1, closed=True), INK)
    p.fill(stroke([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)]), INK)


def lines_on_page(p, x0, x1, ys, colour=GREY):
    for y in ys:
        p.fill(stroke([(x0, y), (x1, y)], 1, square=True), colour)


def folder(p):
    back = [(1.5, 3.5), (6.5, 3.5), (7.5, 4.5), (13.5, 4.5), (13.5, 13.5), (1.5, 13.5)]
    p.fill(poly(back), YELLOW)
    p.fill(stroke(back, 1, closed=True), INK)
    flap = [(3.5, 7.5), (15.5, 7.5), (13.5, 13.5), (1.5, 13.5)]
    p.fill(poly(flap), (250, 220, 120))
    p.fill(stroke(flap, 1, closed=True), INK)


def floppy(p):
    body = [(2.5, 1.5), (12.5, 1.5), (14.5, 3.5), (14.5, 14.5), (2.5, 14.5)]
    p.fill(poly(body), BLUE)
    p.fill(stroke(body, 1, closed=True), INK)
    p.fill(rect(5, 2, 12, 6), PAPER)
    p.fill(rect(9, 3, 11, 5), INK)
    p.fill(rect(4, 9, 13, 14), PAPER)
    lines_on_page(p, 5.5, 11.5, [10.5, 12.5])


def magnifier(p, sign=None):
    p.fill(disc(6.5, 6.5, 4.5), PAPER)
    p.fill(ring(6.5, 6.5, 4.5, 1.5), INK)
    p.fill(stroke([(10, 10), (14, 14)], 2.5), INK)
    if sign:
        p.fill(stroke([(4.5, 6.5), (8.5, 6.5)], 1, square=True), BLUE)
        if sign == "+":
            p.fill(stroke([(6.5, 4.5), (6.5, 8.5)], 1, square=True), BLUE)


def cross(p, cx=12, cy=12, r=2.5, colour=RED):
    p.fill(stroke([(cx - r, cy - r), (cx + r, cy + r)], 1.6), colour)
    p.fill(stroke([(cx - r, cy + r), (cx + r, cy - r)], 1.6), colour)


def plus(p, cx=12, cy=12, r=2, colour=BLUE):
    p.fill(disc(cx, cy, r + 2), PAPER)
    p.fill(stroke([(cx - r, cy), (cx + r, cy)], 2, square=True), colour)
    p.fill(stroke([(cx, cy - r), (cx, cy + r)], 2, square=True), colour)


def star(p, cx, cy, r, colour=YELLOW, edge=True):
    pts = []
    for i in range(8):
        a = math.radians(90 + i * 45)
        rr = r if i % 2 == 0 else r * 0.35
        pts.append((cx + rr * math.cos(a), cy - rr * math.sin(a)))
    p.fill(poly(pts), colour)
    if edge:
        p.fill(stroke(pts, 0.6, closed=True), INK)


def node(p, x, y, colour=INK, half=1.5, hollow=False):
    """A node marker: a small square centred on (x, y)."""
    if hollow:
        p.fill(rect(x - half, y - half, x + half, y + half), PAPER)
        p.fill(frame(x - half + 0.5, y - half + 0.5, x + half - 0.5, y + half - 0.5), colour)
    else:
        p.fill(rect(x - half, y - half, x + half, y + half), colour)


def pencil(p, tip=(2.5, 13.5), end=(13.5, 2.5), body=YELLOW):
    dx, dy = end[0] - tip[0], end[1] - tip[1]
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    wx, wy = -uy * 1.8, ux * 1.8
    cone = 3.0
    b0 = (tip[0] + ux * cone, tip[1] + uy * cone)
    shaft = [(b0[0] + wx, b0[1] + wy), (end[0] + wx, end[1] + wy), (end[0] - wx, end[1] - wy),
             (b0[0] - wx, b0[1] - wy)]
    p.fill(poly(shaft), body)
    p.fill(poly([tip, (b0[0] + wx, b0[1] + wy), (b0[0] - wx, b0[1] - wy)]), (240, 215, 170))
    p.fill(poly([tip, (tip[0] + ux * 1.3 + wx * 0.45, tip[1] + uy * 1.3 + wy * 0.45),
                 (tip[0] + ux * 1.3 - wx * 0.45, tip[1] + uy * 1.3 - wy * 0.45)]), INK)
    p.fill(stroke(shaft, 1, closed=True), INK)
    p.fill(stroke([tip, (b0[0] + wx, b0[1] + wy)], 1), INK)
    p.fill(stroke([tip, (b0[0] - wx, b0[1] - wy)], 1), INK)


def pointer(p, colour=INK, edge=INK, x=3.5, y=1.5):
    shape = [(x, y), (x, y + 11), (x + 3, y + 8.5), (x + 5, y + 12.5), (x + 7, y + 11.5), (x + 5, y + 7.5),
             (x + 9, y + 7.5)]
    p.fill(poly(shape), colour)
    p.fill(stroke(shape, 1, closed=True), edge)


def glyph_o(p, cx, cy, rx, ry, width=1.0, colour=INK):
    pts = [(cx + rx * math.cos(math.radians(a)), cy + ry * math.sin(math.radians(a))) for a in range(0, 360, 10)]
    p.fill(stroke(pts, width, closed=True), colour)
    return pts


def contour(p, colour=INK):
    """A closed curved contour, as of a letter's bowl."""
    pts = (cubic((3, 12), (1, 6), (5, 2), (9, 2.5)) + cubic((9, 2.5), (14, 3), (15, 9), (12, 12.5))[1:]
           + cubic((12, 12.5), (9, 15), (5, 15), (3, 12))[1:])
    p.fill(stroke(pts, 1.2, closed=True), colour)
    return pts


def hint_bands(p, colour=LIGHT):
    p.fill(rect(3, 1, 6, 15), colour)
    p.fill(rect(10, 1, 13, 15), colour)


def letter_h(p, x0=4, x1=12, y0=3, y1=13, colour=INK, width=2):
    p.fill(stroke([(x0, y0), (x0, y1)], width, square=True), colour)
    p.fill(stroke([(x1, y0), (x1, y1)], width, square=True), colour)
    p.fill(stroke([(x0, (y0 + y1) / 2), (x1, (y0 + y1) / 2)], width, square=True), colour)


def letter_a(p, x0, y0, x1, y1, colour=INK, width=1.2):
    mid = (x0 + x1) / 2
    p.fill(stroke([(x0, y1), (mid, y0), (x1, y1)], width), colour)
    p.fill(stroke([(x0 + (mid - x0) * 0.45, y0 + (y1 - y0) * 0.65), (x1 - (x1 - mid) * 0.45, y0 + (y1 - y0) * 0.65)],
                  width), colour)


def letter_v(p, x0, y0, x1, y1, colour=INK, width=1.2):
    p.fill(stroke([(x0, y0), ((x0 + x1) / 2, y1), (x1, y0)], width), colour)


def double_arrow(p, x0, x1, y, colour=BLUE):
    p.fill(stroke([(x0 + 2, y), (x1 - 2, y)], 1), colour)
    p.fill(head((x0, y), (x1, y), 2.5), colour)
    p.fill(head((x1, y), (x0, y), 2.5), colour)


def sidebearings(p, x0=2.5, x1=13.5, colour=INK):
    p.fill(stroke([(x0, 1), (x0, 15)], 1), colour)
    p.fill(stroke([(x1, 1), (x1, 15)], 1), colour)


def picture_frame(p, x0=1.5, y0=2.5, x1=12.5, y1=11.5):
    p.fill(rect(x0, y0, x1, y1), PAPER)
    p.fill(poly([(x0 + 1, y1 - 0.5), (x0 + 4, y0 + 4), (x0 + 6.5, y1 - 3), (x0 + 8, y0 + 5.5), (x1 - 0.5, y1 - 0.5)]),
           GREEN)
    p.fill(disc(x1 - 3, y0 + 2.5, 1.3), YELLOW)
    p.fill(frame(x0, y0, x1, y1), INK)


def guide_h(p, y=7.5, colour=BLUE):
    p.fill(stroke([(0.5, y), (15.5, y)], 1, square=True), colour)


def guide_v(p, x=7.5, colour=BLUE):
    p.fill(stroke([(x, 0.5), (x, 15.5)], 1, square=True), colour)


def badge(p, kind):
    """A small sign at the lower right that says what a command does."""
    if kind == "copy":
        p.fill(rect(9, 9, 14, 14), PAPER)
        p.fill(frame(9.5, 9.5, 13.5, 13.5), INK)
        p.fill(rect(11, 11, 16, 16), PAPER)
        p.fill(frame(11.5, 11.5, 15.5, 15.5), INK)
    elif kind == "paste":
        p.fill(rect(9, 9, 16, 16), (200, 160, 100))
        p.fill(frame(9.5, 9.5, 15.5, 15.5), INK)
        p.fill(rect(11, 12, 14, 15), PAPER)
        p.fill(rect(11, 8.5, 14, 10.5), INK)
    elif kind == "clear":
        p.fill(disc(12, 12, 4), PAPER)
        cross(p)
    elif kind == "swap":
        p.fill(rect(8, 8, 16, 16), PAPER)
        p.fill(stroke([(9.5, 10.5), (13.5, 10.5)], 1), INK)
        p.fill(head((15.5, 10.5), (9.5, 10.5), 2.2), INK)
        p.fill(stroke([(10.5, 13.5), (14.5, 13.5)], 1), INK)
        p.fill(head((8.5, 13.5), (14.5, 13.5), 2.2), INK)
    elif kind == "up":
        p.fill(rect(9, 8, 16, 16), PAPER)
        p.fill(stroke([(12.5, 15.5), (12.5, 11)], 1.2), INK)
        p.fill(head((12.5, 8.5), (12.5, 15.5), 3), INK)


# One drawing per command --------------------------------------------------------------

def draw_new(p):
    page(p)
    star(p, 12, 12, 4, YELLOW)


def draw_open(p):
    folder(p)


def draw_save(p):
    floppy(p)


def draw_print(p):
    p.fill(rect(4, 1, 12, 7), PAPER)
    p.fill(frame(4.5, 1.5, 11.5, 6.5), INK)
    body = [(1.5, 6.5), (14.5, 6.5), (14.5, 12.5), (1.5, 12.5)]
    p.fill(poly(body), (200, 200, 200))
    p.fill(stroke(body, 1, closed=True), INK)
    p.fill(rect(12, 8, 13, 9), GREEN)
    p.fill(rect(4, 10, 12, 15), PAPER)
    p.fill(frame(4.5, 10.5, 11.5, 14.5), INK)
    lines_on_page(p, 6.5, 9.5, [12.5])


def draw_cut(p):
    p.fill(stroke([(5.5, 1.5), (10.5, 10)], 1.5), INK)
    p.fill(stroke([(10.5, 1.5), (5.5, 10)], 1.5), INK)
    p.fill(ring(4.5, 12, 2.2, 1.3), BLUE)
    p.fill(ring(11.5, 12, 2.2, 1.3), BLUE)
    p.fill(disc(8, 7, 0.9), PAPER)


def draw_copy(p):
    page(p, 1.5, 1.5, 9.5, 11.5, 2)
    page(p, 6.5, 4.5, 14.5, 14.5, 2)
    lines_on_page(p, 8.5, 11.5, [8.5, 10.5, 12.5])


def draw_paste(p):
    board = [(2.5, 2.5), (11.5, 2.5), (11.5, 14.5), (2.5, 14.5)]
    p.fill(poly(board), (200, 160, 100))
    p.fill(stroke(board, 1, closed=True), INK)
    p.fill(rect(4, 1, 10, 4), INK)
    page(p, 7.5, 6.5, 14.5, 15.5, 2)
    lines_on_page(p, 9.5, 12.5, [10.5, 12.5])


def draw_undo(p):
    pts = arc(8.5, 9, 5, 160, -60)
    p.fill(stroke(pts, 1.5), INK)
    p.fill(head((2.5, 5.5), pts[2], 3.5), BLUE)


def draw_redo(p):
    pts = arc(7.5, 9, 5, 20, 240)
    p.fill(stroke(pts, 1.5), INK)
    p.fill(head((13.5, 5.5), pts[2], 3.5), BLUE)


def draw_info(p):
    p.fill(disc(8, 8, 7), BLUE)
    p.fill(disc(8, 4.5, 1.2), PAPER)
    p.fill(stroke([(8, 7), (8, 12.5)], 2, square=True), PAPER)


def draw_generate(p):
    # A letter F leaving along an arrow.
    p.fill(stroke([(4, 13), (4, 3), (10, 3)], 2, square=True), INK)
    p.fill(stroke([(4, 8), (8, 8)], 2, square=True), INK)
    p.fill(stroke([(8, 11.5), (12, 11.5)], 1.5), BLUE)
    p.fill(head((15.5, 11.5), (8, 11.5), 3.5), BLUE)


def panel(p):
    p.fill(rect(1, 1, 15, 15), PAPER)
    p.fill(rect(1, 1, 15, 4), INK)
    p.fill(frame(1.5, 1.5, 14.5, 14.5), INK)


def draw_show_transformation(p):
    panel(p)
    p.fill(stroke([(4.5, 6.5), (9.5, 6.5), (9.5, 11.5), (4.5, 11.5)], 1, closed=True, square=True), GREY)
    sq = [(6.5, 7), (12.5, 8.5), (11, 13.5), (5, 12)]
    p.fill(stroke(sq, 1, closed=True), BLUE)


def layer_stack(p, n=3, colour=BLUE):
    for i in range(n):
        y = 11 - i * 3.2
        shape = [(1.5, y), (8, y - 3), (14.5, y), (8, y + 3)]
        p.fill(poly(shape), PAPER if i < n - 1 else LIGHT)
        p.fill(stroke(shape, 1, closed=True), INK if i < n - 1 else colour)


def draw_show_layers(p):
    layer_stack(p)


def draw_show_primitives(p):
    p.fill(disc(5, 5, 3.5), LIGHT)
    p.fill(ring(5, 5, 3.5), INK)
    p.fill(rect(9, 2, 14, 7), PAPER)
    p.fill(frame(9.5, 2.5, 13.5, 6.5), INK)
    tri = [(8, 9.5), (13.5, 14.5), (2.5, 14.5)]
    p.fill(poly(tri), YELLOW)
    p.fill(stroke(tri, 1, closed=True), INK)


def draw_show_editlayers(p):
    layer_stack(p, 2)
    pencil(p, (7.5, 13.5), (14.5, 6.5), BLUE)


def draw_show_fonts(p):
    letter_a(p, 1, 3, 9, 14, INK, 1.6)
    glyph_o(p, 12, 11, 2.5, 3, 1.2, BLUE)
    p.fill(stroke([(14.5, 7.5), (14.5, 14.5)], 1.2), BLUE)


def draw_show_collection(p):
    for r in range(3):
        for c in range(3):
            x, y = 1.5 + c * 4.5, 1.5 + r * 4.5
            p.fill(rect(x, y, x + 4, y + 4), LIGHT if (r, c) == (1, 1) else PAPER)
            p.fill(frame(x + 0.5, y + 0.5, x + 3.5, y + 3.5), INK)


def draw_show_axis(p):
    p.fill(stroke([(2, 8), (14, 8)], 2), INK)
    p.fill(stroke([(1.5, 5.5), (1.5, 10.5)], 1, square=True), INK)
    p.fill(stroke([(14.5, 5.5), (14.5, 10.5)], 1, square=True), INK)
    knob = [(9, 4), (12, 8), (9, 12), (6, 8)]
    p.fill(poly(knob), BLUE)
    p.fill(stroke(knob, 0.8, closed=True), INK)


def draw_tool_draw(p):
    pencil(p)


def eraser(p, colour=(235, 130, 150)):
    body = [(1.5, 11), (8.5, 3.5), (14.5, 9), (7.5, 16)]
    tip = [(1.5, 11), (5, 7.25), (11, 12.75), (7.5, 16)]
    p.fill(poly(body), PAPER)
    p.fill(poly(tip), colour)
    p.fill(stroke(body, 1, closed=True), INK)
    p.fill(stroke([(5, 7.25), (11, 12.75)], 1), INK)


def draw_tool_erase(p):
    eraser(p)


def draw_tool_bitmap(p):
    bits = ["..##..", ".#..#.", "#....#", "######", "#....#", "#....#"]
    for y, row in enumerate(bits):
        for x, ch in enumerate(row):
            if ch == "#":
                p.fill(rect(2 + x * 2, 2 + y * 2, 3.95 + x * 2, 3.95 + y * 2), INK)
    p.fill(frame(0.5, 0.5, 15.5, 15.5), GREY)


def draw_tool_edit(p):
    pointer(p, INK, INK)


def draw_tool_nodes(p):
    pointer(p, PAPER, INK, 2.5, 1.5)
    node(p, 12.5, 12.5, BLUE, 2)


def draw_tool_contour(p):
    contour(p)
    for x, y in [(3, 12), (9, 2.5), (12, 12.5)]:
        node(p, x, y, BLUE, 1.5)


def draw_tool_vectors(p):
    # A knife: a broad blade and its handle.
    blade = [(5.5, 9.5), (14.5, 1.5), (11.5, 8.5), (7.5, 12)]
    p.fill(poly(blade), (215, 220, 228))
    p.fill(stroke(blade, 1, closed=True), INK)
    p.fill(stroke([(2, 14), (5.5, 10.5)], 3.2), INK)
    p.fill(stroke([(2, 14), (5.5, 10.5)], 1.6), BLUE)


def draw_tool_mask(p):
    p.fill(disc(9, 9, 5.5), LIGHT)
    dash = arc(7, 7, 5.5, 0, 360, 36)
    for i in range(0, 36, 3):
        p.fill(stroke(dash[i:i + 2], 1.1), INK)


def ruler(p, x0, y0, x1, y1, ticks):
    p.fill(rect(x0, y0, x1, y1), (240, 225, 170))
    p.fill(frame(x0 + 0.5, y0 + 0.5, x1 - 0.5, y1 - 0.5), INK)
    for x, length in ticks:
        p.fill(stroke([(x, y0 + 1), (x, y0 + 1 + length)], 1, square=True), INK)


def draw_tool_meter(p):
    ruler(p, 0, 5, 16, 11, [(2.5, 2), (4.5, 1), (6.5, 2), (8.5, 1), (10.5, 2), (12.5, 1)])


def draw_zoom_in(p):
    magnifier(p, "+")


def draw_zoom_out(p):
    magnifier(p, "-")


def eye(p):
    top = cubic((1, 8), (4, 2.5), (12, 2.5), (15, 8))
    bottom = cubic((15, 8), (12, 13.5), (4, 13.5), (1, 8))
    p.fill(poly(top + bottom[1:]), PAPER)
    p.fill(stroke(top + bottom[1:], 1.2, closed=True), INK)
    p.fill(disc(8, 8, 3), BLUE)
    p.fill(disc(8, 8, 1.3), INK)
    p.fill(disc(9, 7, 0.6), PAPER)


def draw_tool_preview(p):
    eye(p)


def draw_oper_transform(p):
    p.fill(stroke([(1.5, 5.5), (8.5, 5.5), (8.5, 12.5), (1.5, 12.5)], 1, closed=True, square=True), GREY)
    sq = [(7, 1.5), (14.5, 4), (12, 11.5), (4.5, 9)]
    p.fill(poly(sq), LIGHT)
    p.fill(stroke(sq, 1, closed=True), BLUE)
    p.fill(disc(9.5, 6.5, 1), INK)


def draw_overlap(p):
    a, b = disc(6, 6.5, 4.5), disc(10, 9.5, 4.5)
    inner = union(disc(6, 6.5, 3.5), disc(10, 9.5, 3.5))
    p.fill(union(a, b), LIGHT)
    p.fill(minus(union(a, b), inner), INK)


def draw_extremes(p):
    glyph_o(p, 8, 8, 6, 5, 1.0, INK)
    for x, y in [(8, 3), (14, 8), (8, 13), (2, 8)]:
        node(p, x, y, BLUE, 1.5)


def draw_optimize(p):
    pts = cubic((1.5, 13.5), (3, 2), (13, 14), (14.5, 2.5))
    p.fill(stroke(pts, 1.2), INK)
    p.fill(stroke([(1.5, 13.5), (3, 4)], 0.8), BLUE)
    p.fill(stroke([(14.5, 2.5), (13, 12)], 0.8), BLUE)
    p.fill(disc(3, 4, 1.2), BLUE)
    p.fill(disc(13, 12, 1.2), BLUE)
    node(p, 1.5, 13.5, INK, 1.5)
    node(p, 14.5, 2.5, INK, 1.5)


def draw_reverse(p):
    pts = arc(8, 8, 5.5, 110, 430 - 60)
    p.fill(stroke(pts, 1.5), INK)
    p.fill(head(pts[-1], pts[-3], 3.5), BLUE)


def draw_start_point(p):
    shape = [(3.5, 3.5), (12.5, 3.5), (12.5, 12.5), (3.5, 12.5)]
    p.fill(stroke(shape, 1, closed=True), INK)
    p.fill(disc(3.5, 12.5, 2.3), BLUE)
    p.fill(stroke([(3.5, 8.5), (3.5, 6.5)], 1), PAPER)
    p.fill(head((3.5, 5), (3.5, 10.5), 2.5), BLUE)


def draw_decompose(p):
    # A composite: the base letter and its accent, pulled apart.
    glyph_o(p, 6.5, 10, 4.5, 4.5, 1.4, INK)
    p.fill(poly([(10, 1), (13, 1), (10.5, 5), (8.5, 5)]), BLUE)


def draw_connections(p):
    p.fill(stroke(cubic((3, 13), (3, 5), (13, 11), (13, 3)), 1.2), INK)
    p.fill(disc(3, 13, 2.2), BLUE)
    p.fill(disc(13, 3, 2.2), BLUE)
    node(p, 8, 8, INK, 1.5, hollow=True)


def draw_autohint(p):
    hint_bands(p)
    letter_h(p)
    star(p, 12.5, 3.5, 3.5, YELLOW)


def draw_remove_hints(p):
    hint_bands(p)
    letter_h(p)
    p.fill(disc(12, 12, 4), PAPER)
    cross(p)


def draw_autoreplace(p):
    hint_bands(p)
    letter_h(p, y0=2, y1=8)
    p.fill(rect(1, 9, 15, 16), PAPER)
    p.fill(stroke([(2.5, 11.5), (11, 11.5)], 1), INK)
    p.fill(head((14.5, 11.5), (2.5, 11.5), 2.5), INK)
    p.fill(stroke([(5, 14.5), (13.5, 14.5)], 1), BLUE)
    p.fill(head((1.5, 14.5), (13.5, 14.5), 2.5), BLUE)


def draw_hints(p):
    p.fill(rect(4, 0, 7, 16), LIGHT)
    p.fill(rect(0, 9, 16, 12), (250, 200, 160))
    p.fill(stroke([(4.5, 0.5), (4.5, 15.5)], 1, square=True), BLUE)
    p.fill(stroke([(6.5, 0.5), (6.5, 15.5)], 1, square=True), BLUE)
    p.fill(stroke([(0.5, 9.5), (15.5, 9.5)], 1, square=True), (220, 110, 40))
    p.fill(stroke([(0.5, 11.5), (15.5, 11.5)], 1, square=True), (220, 110, 40))


def draw_blues(p):
    p.fill(rect(0, 2, 16, 5), LIGHT)
    p.fill(rect(0, 12, 16, 15), LIGHT)
    p.fill(stroke([(0.5, 12.5), (15.5, 12.5)], 1, square=True), BLUE)
    p.fill(stroke([(0.5, 4.5), (15.5, 4.5)], 1, square=True), BLUE)
    glyph_o(p, 8, 8.5, 4, 4.3, 1.2, INK)


def draw_truetype(p):
    for x0, colour in [(1, INK), (8, BLUE)]:
        p.fill(stroke([(x0 + 1, 3), (x0 + 5, 3)], 2, square=True), colour)
        p.fill(stroke([(x0 + 3, 3), (x0 + 3, 13)], 2, square=True), colour)


def draw_tt_hinting(p):
    for y in range(2, 16, 4):
        for x in range(2, 16, 4):
            p.fill(disc(x + 0.5, y + 0.5, 0.8), GREY)
    pts = cubic((2.5, 13.5), (2.5, 4), (13.5, 4), (13.5, 13.5))
    p.fill(stroke(pts[:-3], 1.2), BLUE)
    p.fill(head((13.5, 13.5), pts[-4], 3.5), BLUE)
    node(p, 2.5, 13.5, INK, 1.5)


def draw_properties(p):
    p.fill(rect(1, 1, 15, 15), PAPER)
    p.fill(frame(1.5, 1.5, 14.5, 14.5), INK)
    for y in (4.5, 8, 11.5):
        p.fill(rect(3, y - 1, 5, y + 1), BLUE)
        p.fill(stroke([(7, y), (12.5, y)], 1, square=True), INK)


def draw_metric_properties(p):
    p.fill(rect(1, 1, 15, 15), PAPER)
    p.fill(frame(1.5, 1.5, 14.5, 14.5), INK)
    p.fill(stroke([(4.5, 3.5), (4.5, 12.5)], 1, square=True), INK)
    p.fill(stroke([(11.5, 3.5), (11.5, 12.5)], 1, square=True), INK)
    double_arrow(p, 5.5, 10.5, 8.5, BLUE)


def draw_run(p):
    p.fill(poly([(4, 2), (13.5, 8), (4, 14)]), GREEN)
    p.fill(stroke([(4, 2), (13.5, 8), (4, 14)], 1, closed=True), INK)


def draw_stop(p):
    p.fill(rect(3, 3, 13, 13), RED)
    p.fill(frame(3.5, 3.5, 12.5, 12.5), INK)


def draw_macro_edit(p):
    page(p, 1.5, 1.5, 10.5, 14.5, 3)
    lines_on_page(p, 3.5, 6.5, [5.5, 7.5, 9.5])
    pencil(p, (6.5, 14.5), (14.5, 6.5), BLUE)


def draw_refresh(p):
    top = arc(8, 8, 5.5, 160, 20)
    bottom = arc(8, 8, 5.5, 340, 200)
    p.fill(stroke(top[:-4], 1.5), INK)
    p.fill(head(top[-1], top[-5], 3.5), BLUE)
    p.fill(stroke(bottom[:-4], 1.5), INK)
    p.fill(head(bottom[-1], bottom[-5], 3.5), BLUE)


def draw_prev(p):
    p.fill(poly([(11.5, 2.5), (3.5, 8), (11.5, 13.5)]), INK)


def draw_next(p):
    p.fill(poly([(4.5, 2.5), (12.5, 8), (4.5, 13.5)]), INK)


def draw_preview_auto(p):
    sidebearings(p, 1.5, 14.5, GREY)
    letter_a(p, 3, 5, 11, 14, INK, 1.5)
    star(p, 12, 4, 3.5)


def draw_edit_kerning(p):
    letter_a(p, 0.5, 2, 8.5, 11, INK, 1.5)
    letter_v(p, 6.5, 2, 14.5, 11, INK, 1.5)
    double_arrow(p, 3, 13, 14.5, BLUE)


def draw_preview_auto_menu(p):
    letter_a(p, 0.5, 6, 7.5, 14, INK, 1.3)
    letter_v(p, 6.5, 6, 13.5, 14, INK, 1.3)
    star(p, 11.5, 4, 3.5)


def draw_class_kerning(p):
    letter_a(p, 4, 0.5, 10, 7.5, GREY, 1.2)
    letter_a(p, 0.5, 4, 7.5, 12, INK, 1.3)
    letter_v(p, 7.5, 4, 14.5, 12, INK, 1.3)
    double_arrow(p, 3, 13, 14.5, BLUE)


def draw_metrics_auto(p):
    sidebearings(p, 2.5, 13.5)
    double_arrow(p, 3.5, 12.5, 8.5, BLUE)
    star(p, 8, 3.5, 3.5)


def draw_autokern(p):
    letter_a(p, 0.5, 5, 8.5, 14, INK, 1.5)
    letter_v(p, 6.5, 5, 14.5, 14, INK, 1.5)
    star(p, 12.5, 3, 3)


def draw_set_metrics(p):
    sidebearings(p, 1.5, 14.5)
    p.fill(rect(6, 4, 10, 13), LIGHT)
    p.fill(frame(6.5, 4.5, 9.5, 12.5), INK)
    p.fill(head((5.5, 8.5), (2, 8.5), 3), BLUE)
    p.fill(head((10.5, 8.5), (14, 8.5), 3), BLUE)


def draw_set_width(p):
    sidebearings(p, 1.5, 14.5)
    double_arrow(p, 2.5, 13.5, 8.5, BLUE)


def draw_copy_to_composites(p):
    p.fill(rect(1, 1, 7, 9), LIGHT)
    p.fill(frame(1.5, 1.5, 6.5, 8.5), INK)
    p.fill(rect(9, 7, 15, 15), PAPER)
    p.fill(frame(9.5, 7.5, 14.5, 14.5), INK)
    p.fill(rect(10, 10, 14, 14), LIGHT)
    p.fill(stroke([(4, 11.5), (4, 12.5), (6, 12.5)], 1.2), BLUE)
    p.fill(head((8.5, 12.5), (4, 12.5), 3), BLUE)


def draw_create_bitmap(p):
    picture_frame(p)
    plus(p)


def draw_copy_bitmap(p):
    picture_frame(p, 0.5, 0.5, 9.5, 8.5)
    picture_frame(p, 5.5, 6.5, 14.5, 14.5)


def draw_remove_bitmap(p):
    picture_frame(p)
    p.fill(disc(12, 12, 4), PAPER)
    cross(p)


def draw_grid(p):
    for v in (2.5, 7.5, 12.5):
        p.fill(stroke([(v, 0.5), (v, 15.5)], 1, square=True), GREY)
        p.fill(stroke([(0.5, v), (15.5, v)], 1, square=True), GREY)
    p.fill(stroke([(2.5, 12.5), (7.5, 2.5), (12.5, 12.5)], 1.2), INK)


def draw_guides(p):
    guide_h(p, 5.5)
    guide_v(p, 10.5)
    glyph_o(p, 6, 10, 3.5, 3.5, 1.2, INK)


def draw_rulers(p):
    p.fill(rect(0, 0, 16, 4), (240, 225, 170))
    p.fill(rect(0, 0, 4, 16), (240, 225, 170))
    edge = [(0.5, 0.5), (15.5, 0.5), (15.5, 3.5), (3.5, 3.5), (3.5, 15.5), (0.5, 15.5)]
    p.fill(stroke(edge, 1, closed=True, square=True), INK)
    for v in (6.5, 9.5, 12.5):
        p.fill(stroke([(v, 1.5), (v, 2.5)], 1, square=True), INK)
        p.fill(stroke([(1.5, v), (2.5, v)], 1, square=True), INK)


def draw_snap_guides(p):
    guide_h(p, 13.5)
    u = arc(8, 6, 4.5, 180, 360) + [(12.5, 1.5)]
    u = [(3.5, 1.5)] + u
    p.fill(stroke(u, 3.2), RED)
    p.fill(rect(2, 1, 5.1, 3.2), (200, 200, 200))
    p.fill(rect(11, 1, 14.1, 3.2), (200, 200, 200))


def draw_remove_guides(p):
    guide_h(p, 5.5)
    guide_v(p, 5.5)
    p.fill(disc(12, 12, 4), PAPER)
    cross(p)


def draw_remove_hguides(p):
    guide_h(p, 5.5)
    p.fill(disc(12, 12, 4), PAPER)
    cross(p)


def draw_remove_vguides(p):
    guide_v(p, 5.5)
    p.fill(disc(12, 12, 4), PAPER)
    cross(p)


def draw_local_guide(p):
    p.fill(stroke([(0.5, 13.5), (13, 1)], 1), BLUE)
    node(p, 5.5, 8.5, INK, 1.5)
    plus(p)


def draw_orthogonal_guide(p):
    p.fill(stroke([(0.5, 11.5), (11.5, 0.5)], 1), BLUE)
    p.fill(stroke([(1.5, 2.5), (12.5, 13.5)], 1), BLUE)
    corner = [(5.5, 6.5), (7, 5), (8.5, 6.5), (7, 8)]
    p.fill(stroke(corner[:3], 1), INK)
    plus(p)


def mask_with(kind):
    def draw(p):
        # The mask: a letter's shape in a light tint behind the outline.
        outer = lambda x, y: ((x - 7) / 5.5) ** 2 + ((y - 7.5) / 6.5) ** 2 <= 1
        counter = lambda x, y: ((x - 7) / 2.2) ** 2 + ((y - 7.5) / 3.5) ** 2 <= 1
        p.fill(minus(outer, counter), LIGHT)
        edge_out = lambda x, y: ((x - 7) / 4.8) ** 2 + ((y - 7.5) / 5.8) ** 2 <= 1
        edge_in = lambda x, y: ((x - 7) / 2.9) ** 2 + ((y - 7.5) / 4.2) ** 2 <= 1
        p.fill(minus(outer, edge_out), BLUE)
        p.fill(minus(edge_in, counter), BLUE)
        badge(p, kind)
    return draw


def draw_morph(p):
    glyph_o(p, 4, 8, 2.5, 3.5, 1.0, INK)
    p.fill(ring(12, 8, 3, 2.6), INK)
    for x in (7.5, 9):
        p.fill(disc(x, 8, 0.7), BLUE)


def mark(colour):
    def draw(p):
        p.fill(disc(8, 8, 6), colour)
        p.fill(ring(8, 8, 6, 1), INK)
    return draw


def draw_mark_none(p):
    p.fill(disc(8, 8, 6), PAPER)
    p.fill(ring(8, 8, 6, 1), INK)
    p.fill(stroke([(4, 12), (12, 4)], 1.2), RED)


def draw_mark_custom(p):
    quarters = [(RED, 0), (YELLOW, 90), (GREEN, 180), (BLUE, 270)]
    for colour, a in quarters:
        p.fill(poly([(8, 8)] + arc(8, 8, 6.5, a, a + 90, 8)), colour)
    p.fill(ring(8, 8, 6, 1), INK)


def draw_zoom_fit(p):
    for sx, sy in [(1, 1), (-1, 1), (1, -1), (-1, -1)]:
        cx, cy = 8 + sx * 6, 8 + sy * 6
        p.fill(stroke([(cx, cy - sy * 3), (cx, cy), (cx - sx * 3, cy)], 2, square=True), INK)
    p.fill(rect(5, 5, 11, 11), LIGHT)
    p.fill(frame(5.5, 5.5, 10.5, 10.5), BLUE)


def draw_zoom_100(p):
    for x in (3, 13):
        p.fill(stroke([(x - 2, 5), (x, 3)], 2), INK)
        p.fill(stroke([(x, 3), (x, 13)], 2, square=True), INK)
    p.fill(rect(7, 5, 9, 7), BLUE)
    p.fill(rect(7, 10, 9, 12), BLUE)


def draw_prev_point(p):
    node(p, 12, 8, BLUE, 2.5)
    p.fill(stroke([(4, 8), (8.5, 8)], 2), INK)
    p.fill(head((1, 8), (8, 8), 4), INK)


def draw_next_point(p):
    node(p, 4, 8, BLUE, 2.5)
    p.fill(stroke([(7.5, 8), (12, 8)], 2), INK)
    p.fill(head((15, 8), (8, 8), 4), INK)


def draw_ic_edit(p):
    pointer(p, BLUE, INK)


def draw_ic_corner(p):
    p.fill(stroke([(1.5, 13.5), (8, 3), (14.5, 13.5)], 1.2), INK)
    node(p, 8, 3.5, BLUE, 2)


def draw_ic_tangent(p):
    p.fill(stroke([(1, 12.5), (7.5, 12.5)], 1.2), INK)
    p.fill(stroke(cubic((7.5, 12.5), (11, 12.5), (14, 9), (14.5, 2)), 1.2), INK)
    p.fill(poly([(7.5, 9.5), (10.5, 14.5), (4.5, 14.5)]), BLUE)


def draw_ic_curve(p):
    p.fill(stroke(cubic((1.5, 13.5), (3, 2), (13, 2), (14.5, 13.5)), 1.2), INK)
    p.fill(disc(8, 5.3, 2.2), BLUE)


def draw_ic_erase(p):
    p.fill(stroke(cubic((1.5, 13.5), (3, 4), (9, 3), (10, 6)), 1.2), GREY)
    node(p, 6, 5, INK, 1.8)
    p.fill(disc(12, 12, 4), PAPER)
    cross(p)


def draw_ic_eraser(p):
    eraser(p, BLUE)


def draw_magic(p):
    p.fill(stroke([(2, 14), (9.5, 6.5)], 2.2), INK)
    p.fill(stroke([(8.5, 7.5), (9.5, 6.5)], 2.2), PAPER)
    star(p, 11.5, 4.5, 4, YELLOW)


def draw_ic_scale(p):
    p.fill(frame(1.5, 8.5, 6.5, 13.5), INK)
    p.fill(frame(1.5, 1.5, 14.5, 13.5), GREY)
    p.fill(stroke([(6.5, 8.5), (11, 4)], 1.2), BLUE)
    p.fill(head((13, 3), (6.5, 8.5), 3.5), BLUE)


def draw_ic_rotate(p):
    p.fill(disc(8, 8, 1.3), INK)
    pts = arc(8, 8, 5.5, 200, -60)
    p.fill(stroke(pts[:-3], 1.5), INK)
    p.fill(head(pts[-1], pts[-4], 3.5), BLUE)


def draw_ic_slant(p):
    p.fill(stroke([(3.5, 2.5), (8.5, 2.5), (8.5, 13.5), (3.5, 13.5)], 1, closed=True, square=True), GREY)
    shape = [(7, 2.5), (13.5, 2.5), (9, 13.5), (2.5, 13.5)]
    p.fill(poly(shape), LIGHT)
    p.fill(stroke(shape, 1, closed=True), BLUE)


def draw_ic_marks(p):
    p.fill(stroke([(3.5, 1.5), (3.5, 14.5)], 1, square=True), INK)
    flag = [(4, 2), (13.5, 4.5), (4, 8)]
    p.fill(poly(flag), RED)
    p.fill(stroke(flag, 0.8, closed=True), INK)


def draw_paint_outline(p):
    pts = cubic((2, 12), (5, 2), (10, 14), (14, 4))
    p.fill(stroke(pts, 4.5), LIGHT)
    p.fill(minus(stroke(pts, 5.5), stroke(pts, 3.6)), INK)


# The TrueType hinting tool: its mouse modes, directions, pixel sizes,
# panels and Show menu, over the dots of a pixel grid.

def pixel_dots(p):
    for y in range(2, 16, 4):
        for x in range(2, 16, 4):
            p.fill(disc(x + 0.5, y + 0.5, 0.7), GREY)


def draw_tth_align(p):
    pixel_dots(p)
    p.fill(stroke([(0.5, 12.5), (15.5, 12.5)], 1, square=True), BLUE)
    p.fill(stroke([(8, 3), (8, 9)], 1.2), INK)
    p.fill(head((8, 11.5), (8, 5), 3.5), INK)
    node(p, 8, 3, INK, 1.5)


def draw_tth_single(p):
    pixel_dots(p)
    pts = cubic((3, 13), (3, 5), (13, 5), (13, 13))
    p.fill(stroke(pts[:-3], 1.2), BLUE)
    p.fill(head((13, 13), pts[-4], 3.5), BLUE)
    node(p, 3, 13, INK, 1.5)


def draw_tth_double(p):
    pixel_dots(p)
    pts = cubic((3, 13), (3, 5), (13, 5), (13, 13))
    p.fill(stroke(pts[3:-3], 1.2), BLUE)
    p.fill(head((13, 13), pts[-4], 3.5), BLUE)
    p.fill(head((3, 13), pts[3], 3.5), BLUE)


def draw_tth_interpolate(p):
    pixel_dots(p)
    p.fill(stroke([(8, 8), (2.5, 13)], 1.1), BLUE)
    p.fill(stroke([(8, 8), (13.5, 3)], 1.1), BLUE)
    node(p, 2.5, 13, INK, 1.3)
    node(p, 13.5, 3, INK, 1.3)
    p.fill(disc(8, 8, 2), RED)


def delta_picture(p, colour):
    pixel_dots(p)
    node(p, 4, 11, INK, 1.5)
    p.fill(stroke([(5.5, 9.5), (10, 5)], 1.2), colour)
    p.fill(head((12, 3), (6, 9), 3.5), colour)


def draw_tth_mid_delta(p):
    delta_picture(p, GREEN)
    p.fill(stroke([(10.5, 13.5), (14.5, 13.5)], 1, square=True), INK)


def draw_tth_end_delta(p):
    delta_picture(p, RED)
    p.fill(stroke([(10.5, 11.5), (14.5, 11.5)], 1, square=True), INK)
    p.fill(stroke([(10.5, 13.5), (14.5, 13.5)], 1, square=True), INK)


def draw_tth_bitmap(p):
    ring_pixels = {(1, 0), (2, 0), (0, 1), (3, 1), (0, 2), (3, 2), (1, 3), (2, 3)}
    for y in range(4):
        for x in range(4):
            colour = INK if (x, y) in ring_pixels else LIGHT
            p.fill(rect(1 + 3.5 * x, 1 + 3.5 * y, 3.5 + 3.5 * x, 3.5 + 3.5 * y), colour)


def draw_tth_vertical(p):
    pixel_dots(p)
    p.fill(stroke([(8, 5), (8, 11)], 1.4), BLUE)
    p.fill(head((8, 1.5), (8, 8), 3.5), BLUE)
    p.fill(head((8, 14.5), (8, 8), 3.5), BLUE)


def draw_tth_horizontal(p):
    pixel_dots(p)
    p.fill(stroke([(5, 8), (11, 8)], 1.4), BLUE)
    p.fill(head((1.5, 8), (8, 8), 3.5), BLUE)
    p.fill(head((14.5, 8), (8, 8), 3.5), BLUE)


def pixel_size(p, bigger):
    """A checkerboard of few large pixels (smaller size) or many small ones,
    with a sign for the step."""
    n = 3 if not bigger else 5
    step = 11.0 / n
    for y in range(n):
        for x in range(n):
            if (x + y) % 2 == 0:
                p.fill(rect(0.5 + step * x, 0.5 + step * y, 0.5 + step * (x + 1), 0.5 + step * (y + 1)), GREY)
    if bigger:
        plus(p)
    else:
        p.fill(disc(12, 12, 4), PAPER)
        p.fill(stroke([(10, 12), (14, 12)], 2, square=True), BLUE)


def draw_tth_ppm_down(p):
    pixel_size(p, False)


def draw_tth_ppm_up(p):
    pixel_size(p, True)


def draw_tth_program(p):
    page(p)
    lines_on_page(p, 5, 11, [4.5, 7.5, 10.5, 13.5], BLUE)


def draw_tth_preview(p):
    p.fill(rect(1, 3, 15, 13), PAPER)
    p.fill(frame(1.5, 3.5, 14.5, 12.5), INK)
    for x0, size in [(3, 3), (7, 4), (11, 5)]:
        p.fill(stroke([(x0, 11), (x0, 11 - size)], 1, square=True), INK)
        p.fill(stroke([(x0 + 2, 11), (x0 + 2, 11 - size)], 1, square=True), INK)


def draw_tth_layers(p):
    pixel_dots(p)
    layer_stack(p, 3, BLUE)


# The paint tool's bar: its subtools, colours, brush shapes and the two
# menus (widths, strokes) --------------------------------------------------------

def draw_paint_pencil(p):
    p.fill(stroke(cubic((1.5, 14), (4, 9), (6, 15), (9, 10)), 1.0), INK)
    pencil(p, tip=(9, 10), end=(15, 1.5))


def round_nib_stroke(p, colour=INK):
    pts = cubic((2, 12), (5, 2), (9, 15), (13, 4))
    p.fill(stroke(pts, 3.2), colour)
    return pts


def draw_paint_brush(p):
    round_nib_stroke(p)
    p.fill(disc(13, 4, 2.6), BLUE)


def draw_paint_line(p):
    p.fill(stroke([(2.5, 13.5), (13.5, 2.5)], 3.0), INK)


def draw_paint_polygon(p):
    shape = [(2, 12.5), (5, 2.5), (13.5, 4.5), (11, 13.5)]
    p.fill(poly(shape), LIGHT)
    p.fill(stroke(shape, 1.2, closed=True), INK)
    for x, y in shape:
        node(p, x, y, BLUE, 1.3)


def draw_paint_rectangle(p):
    p.fill(rect(2.5, 3.5, 13.5, 12.5), LIGHT)
    p.fill(frame(2.5, 3.5, 13.5, 12.5, 1.2), INK)


def draw_paint_ellipse(p):
    p.fill(lambda x, y: ((x - 8) / 6.5) ** 2 + ((y - 8) / 5) ** 2 <= 1, LIGHT)
    glyph_o(p, 8, 8, 6.2, 4.7, 1.2)


def draw_paint_select(p):
    loop = cubic((3, 9), (1, 3), (13, 1), (14, 6)) + cubic((14, 6), (15, 11), (7, 13), (5, 10))[1:]
    p.fill(stroke(loop, 1.0), INK)
    p.fill(stroke(cubic((5, 10), (3, 12), (5, 14), (3.5, 15)), 1.0), INK)


def draw_paint_text(p):
    p.fill(stroke([(3, 3), (13, 3)], 2.0, square=True), INK)
    p.fill(stroke([(8, 3), (8, 14)], 2.0, square=True), INK)
    p.fill(stroke([(5.5, 14), (10.5, 14)], 1.0, square=True), INK)


def draw_ic_draw(p):
    # An open contour drawn node by node, its last control point pulled out.
    p.fill(stroke(cubic((1.5, 13.5), (2, 5), (8, 4), (10, 8)), 1.2), INK)
    node(p, 1.5, 13.5, INK, 1.3)
    node(p, 10, 8, BLUE, 1.6)
    p.fill(stroke([(6.5, 12.5), (13.5, 3.5)], 0.8), BLUE)
    p.fill(disc(13.5, 3.5, 1.5), BLUE)


def draw_brush_auto(p):
    # Half black, half white: the stroke takes the colour where it starts.
    p.fill(disc(8, 8, 6.5), PAPER)
    p.fill(lambda x, y: (x - 8) ** 2 + (y - 8) ** 2 <= 6.5 ** 2 and x <= 8, INK)
    p.fill(ring(8, 8, 6.5, 1.0), INK)


def draw_brush_black(p):
    p.fill(disc(8, 8, 6.5), INK)


def draw_brush_white(p):
    p.fill(disc(8, 8, 6.5), PAPER)
    p.fill(ring(8, 8, 6.5, 1.0), INK)


def draw_brush_contour(p):
    p.fill(ring(8, 8, 5.5, 1.2), INK)
    for x, y in [(8, 2.5), (13.5, 8), (8, 13.5), (2.5, 8)]:
        node(p, x, y, BLUE, 1.4)


def draw_brush_round(p):
    # A nib with round ends, drawn along a short diagonal.
    p.fill(stroke([(4.5, 11.5), (11.5, 4.5)], 5.0), INK)


def draw_brush_flat(p):
    nib = [(3, 12), (11, 2.5), (13, 4), (5, 13.5)]
    p.fill(poly(nib), INK)


def draw_brush_menu(p):
    # Three stroke widths.
    for y, w in [(3, 1.0), (7, 2.0), (12, 3.4)]:
        p.fill(stroke([(2, y), (14, y)], w), INK)


def draw_brush_strokes(p):
    # A stroke that swells and tapers.
    p.fill(lambda x, y: 1.5 <= x <= 14.5 and abs(y - 8) <= 0.4 + 4 * math.sin(math.pi * (x - 1.5) / 13), INK)


# The button commands that show each drawing, by name.
DRAWINGS = {
    "ID_FILE_NEW": draw_new,
    "ID_FILE_OPEN": draw_open,
    "ID_FILE_SAVE": draw_save,
    "ID_FILE_PRINT": draw_print,
    "ID_EDIT_CUT": draw_cut,
    "ID_EDIT_COPY": draw_copy,
    "ID_EDIT_PASTE": draw_paste,
    "ID_TOOL_UNDO": draw_undo,
    "ID_TOOL_REDO": draw_redo,
    "ID_FILE_FONTINFO": draw_info,
    "ID_FILE_GENERATEFONT": draw_generate,
    "ID_SHOW_TRANSFORMATION": draw_show_transformation,
    "ID_SHOW_LAYERS": draw_show_layers,
    "ID_SHOW_PRIMITIVES": draw_show_primitives,
    "ID_SHOW_EDITLAYERS": draw_show_editlayers,
    "ID_SHOW_FONTS": draw_show_fonts,
    "ID_SHOW_COLLECTION": draw_show_collection,
    "ID_SHOW_AXIS": draw_show_axis,
    "ID_TOOL_DRAW": draw_tool_draw,
    "ID_TOOL_ERASE": draw_tool_erase,
    "ID_TOOL_BITMAP": draw_tool_bitmap,
    "ID_TOOL_EDIT": draw_tool_edit,
    "ID_TOOL_NODES": draw_tool_nodes,
    "ID_TOOL_CONTOUR": draw_tool_contour,
    "ID_TOOL_VECTORS": draw_tool_vectors,
    "ID_TOOL_MASK": draw_tool_mask,
    "ID_TOOL_METER": draw_tool_meter,
    "ID_TOOL_ZOOMIN": draw_zoom_in,
    "ID_TOOL_ZOOMOUT": draw_zoom_out,
    "ID_TOOL_PREVIEW": draw_tool_preview,
    "ID_OPER_TRANSFORM": draw_oper_transform,
    "ID_ACTION_OVERLAP": draw_overlap,
    "ID_ACTION_EXTREMUMS": draw_extremes,
    "ID_ACTION_OPTIMIZE": draw_optimize,
    "ID_OPER_REVERSECONTOURS": draw_reverse,
    "ID_OPER_SETNEWSTARTPOINT": draw_start_point,
    "ID_ACTION_DECOMPOSE": draw_decompose,
    "ID_TOOL_CONNECTIONS": draw_connections,
    "ID_ACTION_AUTOHINTING": draw_autohint,
    "ID_ACTION_REMOVEHINTS": draw_remove_hints,
    "ID_ACTION_AUTOREPLACING": draw_autoreplace,
    "ID_TOOL_HINTS": draw_hints,
    "ID_TOOL_BLUES": draw_blues,
    "ID_OPER_TRUETYPE": draw_truetype,
    "ID_OPER_HINTING": draw_tt_hinting,
    "ID_ACTION_PROPERTIES": draw_properties,
    "ID_ACTION_METRICS_PROPERTIES": draw_metric_properties,
    "ID_MACROCALL_RUN": draw_run,
    "ID_MACROCALL_STOP": draw_stop,
    "ID_MACROCALL_EDIT": draw_macro_edit,
    "ID_MACROCALL_REFRESH": draw_refresh,
    "ID_PREVIEW_OPEN": draw_open,
    "ID_PREVIEW_SAVE": draw_save,
    "ID_PREVIEW_PREV": draw_prev,
    "ID_PREVIEW_NEXT": draw_next,
    "ID_PREVIEW_AUTO": draw_preview_auto,
    "ID_PREVIEW_EDITKERNING": draw_edit_kerning,
    "ID_PREVIEW_AUTO_MENU": draw_preview_auto_menu,
    "ID_KERNINGOPTIONS_CLASSKERNING": draw_class_kerning,
    "ID_METRICS_AUTO": draw_metrics_auto,
    "ID_METRICS_AUTOKERN": draw_autokern,
    "ID_METRICS_SETMETRICS": draw_set_metrics,
    "ID_METRICS_SETWIDTH": draw_set_width,
    "ID_METRICS_COPYTOCOMPOSITES": draw_copy_to_composites,
    "ID_ACTION_CREATEBITMAP": draw_create_bitmap,
    "ID_ACTION_COPYBITMAP": draw_copy_bitmap,
    "ID_ACTION_REMOVEBITMAP": draw_remove_bitmap,
    "ID_TOOL_GRID": draw_grid,
    "ID_TOOL_GUIDES": draw_guides,
    "ID_VIEW_RULERS": draw_rulers,
    "ID_ACTION_SNAPTOGUIDES": draw_snap_guides,
    "ID_ACTION_REMOVEGUIDES": draw_remove_guides,
    "ID_ACTION_REMOVEHGUIDES": draw_remove_hguides,
    "ID_ACTION_REMOVEVGUIDES": draw_remove_vguides,
    "ID_GUIDE_CREATELOCAL": draw_local_guide,
    "ID_GUIDE_CREATEORTOGONAL": draw_orthogonal_guide,
    "ID_ACTION_MASKCOPY": mask_with("copy"),
    "ID_ACTION_MASKPASTE": mask_with("paste"),
    "ID_ACTION_MASKCLEAR": mask_with("clear"),
    "ID_ACTION_EXCHANGEMASK": mask_with("swap"),
    "ID_ACTION_MASKTOMASTER": mask_with("up"),
    "ID_OPER_MORPH": draw_morph,
    "ID_MARK_NONE": draw_mark_none,
    "ID_MARK_RED": mark(RED),
    "ID_MARK_GREEN": mark(GREEN),
    "ID_MARK_BLUE": mark(BLUE),
    "ID_MARK_CYAN": mark((40, 190, 210)),
    "ID_MARK_MAGENTA": mark((200, 50, 190)),
    "ID_MARK_CUSTOM": draw_mark_custom,
    "ID_ZOOM_FIT": draw_zoom_fit,
    "ID_ZOOM_100": draw_zoom_100,
    "ID_VIEW_PREVPOINT": draw_prev_point,
    "ID_VIEW_NEXTPOINT": draw_next_point,
    "ID_IC_EDIT": draw_ic_edit,
    "ID_IC_CORNER": draw_ic_corner,
    "ID_IC_TANGENT": draw_ic_tangent,
    "ID_IC_CURVE": draw_ic_curve,
    "ID_IC_ERASE": draw_ic_erase,
    "ID_IC_ERASER": draw_ic_eraser,
    "ID_MAGIC": draw_magic,
    "ID_IC_SCALE": draw_ic_scale,
    "ID_IC_ROTATE": draw_ic_rotate,
    "ID_IC_SLANT": draw_ic_slant,
    "ID_IC_MARKS": draw_ic_marks,
    "ID_IC_PAINTOUTLINE": draw_paint_outline,
    "ID_TTH_ALIGN": draw_tth_align,
    "ID_TTH_SINGLE": draw_tth_single,
    "ID_TTH_DOUBLE": draw_tth_double,
    "ID_TTH_INTERPOLATE": draw_tth_interpolate,
    "ID_TTH_MID_DELTA": draw_tth_mid_delta,
    "ID_TTH_END_DELTA": draw_tth_end_delta,
    "ID_TTH_BITMAP": draw_tth_bitmap,
    "ID_TTH_VERTICAL_MODE": draw_tth_vertical,
    "ID_TTH_HORIZONTAL_MODE": draw_tth_horizontal,
    "Cmd_40281": draw_tth_ppm_down,
    "Cmd_40280": draw_tth_ppm_up,
    "ID_TTH_PROGRAM": draw_tth_program,
    "ID_TTH_PREVIEW": draw_tth_preview,
    "ID_TTH_LAYERS": draw_tth_layers,
    "ID_PAINT_PENCIL": draw_paint_pencil,
    "ID_PAINT_BRUSH": draw_paint_brush,
    "ID_PAINT_LINE": draw_paint_line,
    "ID_PAINT_POLYGON": draw_paint_polygon,
    "ID_PAINT_RECTANGLE": draw_paint_rectangle,
    "ID_PAINT_ELLIPSE": draw_paint_ellipse,
    "ID_PAINT_SELECT": draw_paint_select,
    "ID_PAINT_TEXT": draw_paint_text,
    "ID_IC_DRAW": draw_ic_draw,
    "ID_BRUSH_AUTO": draw_brush_auto,
    "ID_BRUSH_BLACK": draw_brush_black,
    "ID_BRUSH_WHITE": draw_brush_white,
    "ID_BRUSH_CONTOUR": draw_brush_contour,
    "ID_BRUSH_ROUND": draw_brush_round,
    "ID_BRUSH_FLAT": draw_brush_flat,
    "ID_PAINT_BRUSH_MENU": draw_brush_menu,
    "ID_PAINT_BRUSH_STROKES": draw_brush_strokes,
}


def command_numbers(root):
    """Name -> identifier as the program's names table leaves them: the last
    row of an identifier names it."""
    folder = os.path.join(root, "src", "framework", "commands")
    text = open(os.path.join(folder, "command_names.cpp"), encoding="utf-8").read()
    rows = open(os.path.join(folder, "command_list.h"), encoding="utf-8").read()
    kit = open(os.path.join(root, "src", "platform", "kit", "kit_command_list.h"), encoding="utf-8").read()
    # The kit's and the program's rows stand where the names table includes
    # their lists.
    text = text.replace('#include "platform/kit/kit_command_list.h"', kit)
    text = text.replace('#include "framework/commands/command_list.h"', rows)
    kept = {}
    row = r'\{(\d+), "([A-Za-z_0-9]+)"|VX_(?:KIT_)?COMMAND\((\w+), (\d+)'
    for match in re.finditer(row, text):
        if match.group(1):
            kept[int(match.group(1))] = match.group(2)
        else:
            kept[int(match.group(4))] = match.group(3)
    numbers = {name: number for number, name in kept.items()}
    # A command the names table leaves unnamed is named by its number.
    for number in re.findall(r"VX_UNNAMED_COMMAND\(\w+, (\d+)\)", rows):
        numbers["Cmd_" + number] = int(number)
    return numbers


def toolbar_buttons(root):
    """The command names of the BUTTON and MENUITEM lines of the TOOLBAR
    blocks, in order of first appearance."""
    text = open(os.path.join(root, "data", "workspaces", "VX5.rc"), encoding="utf-8").read()
    names = []
    for block in re.finditer(r'^\w+ TOOLBAR "[^"]*"\n(?:.*\n)*?END$', text, re.M):
        for name in re.findall(r"^\s*(?:BUTTON|MENUITEM) (\w+)", block.group(0), re.M):
            if name not in names:
                names.append(name)
    return names


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data")
    icons = os.path.join(out, "icons")
    os.makedirs(icons, exist_ok=True)
    numbers = command_numbers(root)
    missing = []
    for name in toolbar_buttons(root):
        if name not in DRAWINGS or name not in numbers:
            missing.append(name)
            continue
        p = Picture()
        DRAWINGS[name](p)
        png(os.path.join(icons, f"TB{numbers[name]}.png"), p.rows())
    if missing:
        sys.exit("no picture or number for: " + ", ".join(missing))


if __name__ == "__main__":
    main()
