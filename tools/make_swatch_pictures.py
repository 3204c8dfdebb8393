#!/usr/bin/python3
"""Writes the pictures of the colour buttons' pop-up into data/icons/: icon
22510 + n shows colour n of the pop-up's palette as a 20 by 12 swatch with
a dark grey frame. The palette is LColorSwatch's (src/platform/kit/
controls.cpp, ColorSwatchPalette): keep the two in the same order.

Usage: tools/make_swatch_pictures.py [DATA_DIR]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_stock_pictures import png  # noqa: E402

PALETTE = [
    (0, 0, 0),  # black
    (255, 0, 0),  # red
    (255, 128, 0),  # orange
    (0, 160, 0),  # green
    (0, 176, 176),  # cyan
    (0, 0, 255),  # blue
    (255, 0, 255),  # magenta
    (128, 128, 128),  # grey
]

FIRST_ICON = 22510
WIDTH, HEIGHT = 20, 12
FRAME = (64, 64, 64, 255)


def picture(colour):
    img = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            edge = x in (0, WIDTH - 1) or y in (0, HEIGHT - 1)
            row.append(FRAME if edge else colour + (255,))
        img.append(row)
    return img


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    icons = os.path.join(out, "icons")
    os.makedirs(icons, exist_ok=True)
    for n, colour in enumerate(PALETTE):
        png(os.path.join(icons, f"{FIRST_ICON + n}.png"), picture(colour))


if __name__ == "__main__":
    main()
