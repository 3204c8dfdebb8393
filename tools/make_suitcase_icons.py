#!/usr/bin/python3
"""Writes the 16 by 16 icons of the suitcase dialogs into data/icons: the
rows of the suitcase open dialog (5000 a family, a small suitcase; 5002 a
TrueType font, "TT" on a page; 5003 a PostScript font, a letter "a" on a
page) and of the export dialog's family tree (15500 a family; 14502 the plain
style, 14506 bold, 14507 italic, 14508 bold italic, 14509 any other style,
each a letter "A" drawn that way; 14501 an outline font, 14500 a bitmap
strike, 14510 an outline kept in its own file; 4000 a ticked box, 4001 an
empty one).

Usage: tools/make_suitcase_icons.py [DATA_DIR]
"""
import os
import sys

from make_stock_pictures import png

CLEAR = (0, 0, 0, 0)
INK = (32, 32, 32, 255)
PAPER = (250, 250, 250, 255)
EDGE = (112, 112, 112, 255)
CASE = (150, 96, 48, 255)
CASE_DARK = (96, 60, 28, 255)
BLUE = (38, 84, 170, 255)
RED = (170, 48, 38, 255)
GREEN = (32, 120, 64, 255)

# Letters of a 5 by 7 grid.
LETTERS = {
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    "a": ["     ", "     ", " ### ", "    #", " ####", "#   #", " ####"],
    "?": [" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "],
}


def blank():
    return [[CLEAR] * 16 for _ in range(16)]


def put(img, x0, y0, rows, colour, bold=False, slant=False):
    for y, row in enumerate(rows):
        shift = (len(rows) - 1 - y) // 3 if slant else 0
        for x, ch in enumerate(row):
            if ch != "#":
                continue
            for dx in (0, 1) if bold else (0,):
                px, py = x0 + x + shift + dx, y0 + y
                if 0 <= px < 16 and 0 <= py < 16:
                    img[py][px] = colour


def page(img):
    for y in range(1, 15):
        for x in range(3, 13):
            img[y][x] = EDGE if x in (3, 12) or y in (1, 14) else PAPER


def suitcase():
    img = blank()
    for y in range(5, 15):
        for x in range(1, 15):
            img[y][x] = CASE_DARK if x in (1, 14) or y in (5, 14) else CASE
    for x in range(5, 11):
        img[2][x] = CASE_DARK
    for y in range(2, 5):
        img[y][5] = img[y][10] = CASE_DARK
    for x in range(1, 15):
        img[9][x] = CASE_DARK
    return img


def font_page(letters, colour):
    img = blank()
    page(img)
    x = 8 - 3 * len(letters) + (1 if len(letters) > 1 else 0)
    for ch in letters:
        put(img, x, 4, LETTERS[ch], colour)
        x += 5 if len(letters) > 1 else 6
    return img


def style_letter(bold=False, slant=False, other=False):
    img = blank()
    put(img, 4 if not bold else 4, 4, LETTERS["?" if other else "A"], INK, bold=bold, slant=slant)
    return img


def strike():
    img = blank()
    page(img)
    for y in range(4, 12, 2):
        for x in range(5 + (y // 2) % 2, 11, 2):
            img[y][x] = INK
    return img


def linked():
    img = font_page("a", BLUE)
    # A chain link at the lower right.
    for x, y in [(9, 11), (10, 10), (11, 9), (12, 10), (13, 11), (12, 12), (11, 13), (10, 12)]:
        img[y][x] = GREEN
    return img


def box(ticked):
    img = blank()
    for y in range(2, 14):
        for x in range(2, 14):
            img[y][x] = EDGE if x in (2, 13) or y in (2, 13) else PAPER
    if ticked:
        for x, y in [(4, 8), (5, 9), (6, 10), (7, 9), (8, 8), (9, 7), (10, 6), (11, 5)]:
            img[y][x] = img[y - 1][x] = INK
    return img


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    out = os.path.join(data, "icons")
    icons = {
        5000: suitcase(),
        5002: font_page("TT", INK),
        5003: font_page("a", RED),
        15500: suitcase(),
        14502: style_letter(),
        14506: style_letter(bold=True),
        14507: style_letter(slant=True),
        14508: style_letter(bold=True, slant=True),
        14509: style_letter(other=True),
        14501: font_page("a", INK),
        14500: strike(),
        14510: linked(),
        4000: box(True),
        4001: box(False),
    }
    for number, img in icons.items():
        png(os.path.join(out, "%d.png" % number), img)


if __name__ == "__main__":
    main()
