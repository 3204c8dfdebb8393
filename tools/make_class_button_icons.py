#!/usr/bin/python3
"""Writes the icons of the class panels' and the feature editor's small
buttons into data/icons/, 16 by 16 pixels, antialiased (4 x 4 samples a
pixel).

3418: apply the typed class definition (a green tick); 3480: a new class
(a pair of brackets round a green plus); 3536: remove the selected row
(a red minus bar).

Usage: tools/make_class_button_icons.py [DATA_DIR]
"""
from make_generate_icons import write_icons
from make_transform_icons import GREEN, INK, RED, rect, segment


def tick(x, y):
    if segment(x, y, (2.5, 8.5), (6.5, 12.5), 2.8) or segment(x, y, (6.5, 12.5), (13.5, 3.5), 2.8):
        return GREEN
    return None


def new_class(x, y):
    # The brackets of a glyph class, and a plus between them.
    if rect(x, y, 1, 2, 2.6, 14) or rect(x, y, 1, 2, 4.5, 3.4) or rect(x, y, 1, 12.6, 4.5, 14):
        return INK
    if rect(x, y, 13.4, 2, 15, 14) or rect(x, y, 11.5, 2, 15, 3.4) or rect(x, y, 11.5, 12.6, 15, 14):
        return INK
    if rect(x, y, 7, 4.5, 9, 11.5) or rect(x, y, 4.5, 7, 11.5, 9):
        return GREEN
    return None


def minus(x, y):
    if rect(x, y, 2, 6.5, 14, 9.5):
        return RED
    return None


ICONS = {
    3418: tick,
    3480: new_class,
    3536: minus,
}


def main():
    write_icons(ICONS)


if __name__ == "__main__":
    main()
