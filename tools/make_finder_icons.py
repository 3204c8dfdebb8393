#!/usr/bin/python3
"""Writes the icons of the glyph finder's two small buttons: data/icons/
3521.png (select the listed glyphs: a grid of four cells, two of them in the
selection's blue) and 3475.png (mark them red: the same grid, two cells
red). 16 by 16 pixels, antialiased (4 x 4 samples a pixel).

Usage: tools/make_finder_icons.py [DATA_DIR]
"""
from make_generate_icons import write_icons

FRAME = (70, 70, 70)
SELECTED = (56, 117, 215)
MARKED = (214, 40, 40)

# The four cells of a 2 x 2 grid: left, top, right, bottom.
CELLS = [(1, 1, 7, 7), (9, 1, 15, 7), (1, 9, 7, 15), (9, 9, 15, 15)]
# The cells filled: top left and bottom right.
FILLED = (0, 3)


def grid(fill):
    def shape(x, y):
        for number, (left, top, right, bottom) in enumerate(CELLS):
            if not (left <= x < right and top <= y < bottom):
                continue
            inner = left + 1 <= x < right - 1 and top + 1 <= y < bottom - 1
            if not inner:
                return FRAME
            return fill if number in FILLED else None
        return None

    return shape


ICONS = {3521: grid(SELECTED), 3475: grid(MARKED)}


def main():
    write_icons(ICONS)


if __name__ == "__main__":
    main()
