#!/usr/bin/python3
"""Writes the icons of the print dialog's bar of print types,
data/icons/526.png to 532.png: a white page showing what each type prints
(the font table's cells, the font sample's lines, the kerned pair "AV", one
large glyph over its baseline, the glyph list's rows, a glyph at falling
sizes and lines of growing size). 26 by 27 pixels, the size of the bar's
icon frame, antialiased (4 x 4 samples a pixel).

Usage: tools/make_print_icons.py [DATA_DIR]
"""
import os
import sys

from make_icon import inside_polygon, supersampled
from make_stock_pictures import png

WIDTH, HEIGHT = 26, 27
SAMPLES = 4
PAGE = (255, 255, 255)
EDGE = (120, 120, 120)
INK = (45, 45, 45)
GREY = (170, 170, 170)
BLUE = (40, 100, 190)


def in_rect(x, y, left, top, right, bottom):
    return left <= x < right and top <= y < bottom


def letter_a(x, y, left, top, width, height):
    """A capital A in the box, its strokes a sixth of its width."""
    stroke = width / 5.5
    mid = left + width / 2
    outer = [(left, top + height), (mid - stroke / 2, top), (mid + stroke / 2, top), (left + width, top + height)]
    inner = [
        (left + stroke * 1.3, top + height),
        (mid, top + stroke * 1.6),
        (left + width - stroke * 1.3, top + height),
    ]
    bar_top = top + height * 0.58
    bar = in_rect(x, y, left + width * 0.25, bar_top, left + width * 0.75, bar_top + stroke * 0.8)
    return inside_polygon(x, y, outer) and (bar or not inside_polygon(x, y, inner))


def letter_v(x, y, left, top, width, height):
    stroke = width / 5.5
    mid = left + width / 2
    outer = [(left, top), (mid - stroke / 2, top + height), (mid + stroke / 2, top + height), (left + width, top)]
    inner = [(left + stroke * 1.3, top), (mid, top + height - stroke * 1.6), (left + width - stroke * 1.3, top)]
    return inside_polygon(x, y, outer) and not inside_polygon(x, y, inner)


def page(x, y, content):
    """The page, its edge, and the content's colour inside it."""
    if not in_rect(x, y, 3, 1, 23, 26):
        return None
    if not in_rect(x, y, 4, 2, 22, 25):
        return EDGE
    return content(x, y) or PAGE


def font_table(x, y):
    for column in range(3):
        for row in range(4):
            left, top = 5 + column * 5.5, 3.5 + row * 5.25
            if in_rect(x, y, left, top, left + 5, top + 4.75):
                if letter_a(x, y, left + 1, top + 0.6, 3, 3.4):
                    return INK
                return (225, 232, 242) if (column + row) % 2 else None
    return None


def font_sample(x, y):
    # Four lines of words, the last one short.
    lines = [(6, [(6, 10), (11, 15), (16, 20)]), (11, [(6, 12), (13, 20)]), (16, [(6, 9), (10, 16), (17, 20)]),
             (21, [(6, 13)])]
    for top, words in lines:
        for left, right in words:
            if in_rect(x, y, left, top, right, top + 2):
                return INK
    return None


def kerning(x, y):
    if letter_a(x, y, 5, 6, 8.5, 11) or letter_v(x, y, 12.5, 6, 8.5, 11):
        return INK
    # The pair's kerning: a bracket below, from the A's right to the V's left.
    if in_rect(x, y, 9, 20, 17, 21) or in_rect(x, y, 9, 18, 10, 21) or in_rect(x, y, 16, 18, 17, 21):
        return BLUE
    return None


def glyph(x, y):
    if letter_a(x, y, 6, 5, 14, 15):
        return INK
    if in_rect(x, y, 5, 20, 21, 21) and int(x) % 3 != 2:  # the dashed baseline
        return BLUE
    return None


def glyph_list(x, y):
    for row in range(4):
        top = 4 + row * 5.25
        if in_rect(x, y, 5.5, top, 9.5, top + 4) and not in_rect(x, y, 6.5, top + 1, 8.5, top + 3):
            return BLUE
        if in_rect(x, y, 11, top + 1, 20 - (row % 2) * 3, top + 2.5):
            return INK
    return None


def glyph_waterfall(x, y):
    left = 5
    for size in (8, 5.5, 3.5, 2.5):
        if letter_a(x, y, left, 17 - size, size * 0.9, size):
            return INK
        left += size * 0.9 + 0.8
    if in_rect(x, y, 5, 17.5, 21, 18.5):
        return GREY
    return None


def font_waterfall(x, y):
    top = 3.5
    for size in (1, 1.5, 2, 3, 4):
        if in_rect(x, y, 6, top, 20 - size, top + size):
            return INK
        top += size + 2
    return None


ICONS = {
    526: font_table,
    527: font_sample,
    528: kerning,
    529: glyph,
    530: glyph_list,
    531: glyph_waterfall,
    532: font_waterfall,
}


def icon(content):
    return supersampled(WIDTH, HEIGHT, lambda x, y: page(x, y, content), SAMPLES)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    for number, content in ICONS.items():
        png(os.path.join(data, "icons", "%d.png" % number), icon(content))


if __name__ == "__main__":
    main()
