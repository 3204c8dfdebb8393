#!/usr/bin/python3
"""Writes picture 230 into data/pictures/: the strip of 13 x 13 icons that
the TrueType hinting tool draws on its canvas (the markers of its commands,
zones, zone deltas, phantom points and problems).

Icon n has its cell at x = 13 n: its mask in row 0 (y 0 to 12, black where
the icon is, white elsewhere), its colours in row 1 (y 13 to 25, black
outside the icon). The canvas draws the mask with transfer mode srcOr (the
destination ANDed with the mask, so the icon's area goes black) and then
the colours with addMax (each channel the larger), which leaves the canvas
as it was outside the icon. The cell of icon 20, the rounding mark, also
holds the five 13 x 3 strips of the rounding types at y 13 + 3 t, drawn
alone with srcOr (their black pixels black): grid, down, up, half grid,
double grid. The mark itself is the first three rows of its cell (the
tool draws no more of it), where the grid strip stands: a rounded
command's end shows the mark and, 8 pixels lower, the strip of its type.
The picture is 28 pixels high for the last strip. The drawings are ours;
the cells are those the tool's code reads.

Usage: tools/make_hinting_icons.py [DATA_DIR]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_stock_pictures import png  # noqa: E402

CELL = 13
COUNT = 29
HEIGHT = 28

BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
TEAL = (0, 128, 128, 255)
LIGHT_TEAL = (0, 192, 192, 255)
BLUE = (40, 90, 210, 255)
GREEN = (0, 150, 60, 255)
RED = (210, 30, 30, 255)
YELLOW = (250, 210, 40, 255)
GREY = (110, 110, 110, 255)
PURPLE = (140, 60, 190, 255)

# Shapes as rows of 13 characters: '#' the icon's edge colour, 'o' its fill
# colour, '.' outside. Each icon: (rows, edge, fill).
# The grid aligns: a triangle on the side of the cell nearest the point,
# pointing away from it (the tool draws it above, below or beside).
UP = ["............."] * 8 + ["......#......", ".....###.....", "....#####....", "...#######...", "..#########.."]
DOWN = list(reversed(UP))
RIGHT = ["".join("#" if c <= 4 and abs(r - 6) <= 4 - c else "." for c in range(13)) for r in range(13)]
LEFT = [row[::-1] for row in RIGHT]
DIAMOND_H = [".............", ".............", "......#......", ".....#o#.....", "....#ooo#....", "...#ooooo#...",
             "..###########", "...#ooooo#...", "....#ooo#....", ".....#o#.....", "......#......", ".............",
             "............."]
DIAMOND_V = ["".join(DIAMOND_H[c][r] for c in range(13)) for r in range(13)]
SQUARE_H = [".............", ".............", "..#########..", "..#ooooooo#..", "..#ooooooo#..", "..#########..",
            "..#ooooooo#..", "..#########..", "..#ooooooo#..", "..#ooooooo#..", "..#########..", ".............",
            "............."]
SQUARE_V = ["".join(SQUARE_H[c][r] for c in range(13)) for r in range(13)]
DISC = [".............", ".............", ".....###.....", "....#ooo#....", "...#ooooo#...", "...#ooooo#...",
        "...#ooooo#...", "....#ooo#....", ".....###.....", ".............", ".............", ".............",
        "............."]
RING = [row.replace("o", ".") for row in DISC]
BOX = [".............", ".............", ".............", "....#####....", "....#ooo#....", "....#ooo#....",
       "....#ooo#....", "....#####....", ".............", ".............", ".............", ".............",
       "............."]
HOLLOW_BOX = [row.replace("o", ".") for row in BOX]
ZONE_TOP = [".............", "###########..", ".#########...", "..#######....", "...#####.....", "....###......",
            ".....#.......", ".............", ".............", ".............", ".............", ".............",
            "............."]
ZONE_BOTTOM = ["............."] * 6 + list(reversed(ZONE_TOP[:7]))
TOP_ZONE_ALIGN = ["#############", "#############", ".............", "......#......", ".....###.....",
                  "....#####....", "......#......", "......#......", "......#......", "......#......",
                  "......#......", ".............", "............."]
BOTTOM_ZONE_ALIGN = list(reversed(TOP_ZONE_ALIGN))
WARNING = ["......#......", ".....#o#.....", ".....#o#.....", "....#o#o#....", "....#o#o#....", "...#oo#oo#...",
           "...#oo#oo#...", "..#ooo#ooo#..", "..#ooooooo#..", ".#oooo#oooo#.", ".#ooooooooo#.", "#############",
           "............."]
INTERPOLATION = ["#####........", "#ooo#........", "#ooo#........", "#ooo#........", "#####........",
                 ".............", ".............", ".............", ".............", ".............",
                 ".............", ".............", "............."]
STEM_PIN = ["..........###", "..........###", "..........###", ".............", ".............", ".............",
            ".............", ".............", ".............", ".............", ".............", ".............",
            "............."]
ORIGIN = [".............", ".............", ".............", ".............", ".............", ".............",
          "......#......", ".....#o#.....", "....#ooo#....", "...#ooooo#...", "..#ooooooo#..", ".###########.",
          "............."]
ADVANCE = [row.replace("o", "#") for row in ORIGIN]

ICONS = {
    0: (TOP_ZONE_ALIGN, BLUE, BLUE),
    1: (BOTTOM_ZONE_ALIGN, BLUE, BLUE),
    2: (DISC, BLACK, RED),
    3: (BOX, BLACK, TEAL),
    4: (HOLLOW_BOX, TEAL, TEAL),
    6: (WARNING, BLACK, YELLOW),
    7: (RING, TEAL, TEAL),
    8: (DISC, BLACK, TEAL),
    9: (INTERPOLATION, PURPLE, WHITE),
    10: (UP, GREEN, GREEN),
    11: (RIGHT, GREEN, GREEN),
    12: (DOWN, GREEN, GREEN),
    13: (LEFT, GREEN, GREEN),
    14: (DIAMOND_H, GREEN, WHITE),
    15: (DIAMOND_V, GREEN, WHITE),
    16: (RING, RED, RED),
    17: (RING, GREEN, GREEN),
    18: (DISC, BLACK, GREEN),
    19: (STEM_PIN, BLACK, BLACK),
    21: (ORIGIN, GREY, WHITE),
    22: (ADVANCE, GREY, GREY),
    23: (ZONE_TOP, BLUE, BLUE),
    24: (ZONE_BOTTOM, BLUE, BLUE),
    25: (RING, LIGHT_TEAL, LIGHT_TEAL),
    26: (DISC, BLACK, LIGHT_TEAL),
    27: (SQUARE_H, GREEN, WHITE),
    28: (SQUARE_V, GREEN, WHITE),
}

# The rounding strips, 13 x 3 each: black where they mark.
ROUNDINGS = [
    ["#...#...#...#", "#############", "#...#...#...#"],  # to the grid
    ["..#########..", "....#####....", "......#......"],  # down
    ["......#......", "....#####....", "..#########.."],  # up
    ["..#...#...#..", "#############", "..#...#...#.."],  # to the half grid
    ["#############", ".............", "#############"],  # to the double grid
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    pictures = os.path.join(out, "pictures")
    os.makedirs(pictures, exist_ok=True)
    width = CELL * COUNT
    img = [[WHITE] * width for _ in range(CELL)] + [[BLACK] * width for _ in range(HEIGHT - CELL)]
    for n, (rows, edge, fill) in ICONS.items():
        x0 = CELL * n
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch == ".":
                    continue
                img[y][x0 + x] = BLACK
                img[CELL + y][x0 + x] = edge if ch == "#" else fill
    # The rounding mark's cell: its mask the three rows over the grid
    # strip; its colour rows the strips, white where they leave the canvas
    # (the mark is drawn three rows high, so no white reaches the canvas).
    x0 = CELL * 20
    for y in range(CELL):
        for x in range(CELL):
            img[y][x0 + x] = BLACK if y < 3 else WHITE
    for t, strip in enumerate(ROUNDINGS):
        for dy, row in enumerate(strip):
            for x, ch in enumerate(row):
                img[CELL + 3 * t + dy][x0 + x] = BLACK if ch == "#" else WHITE
    png(os.path.join(pictures, "230.png"), img)


if __name__ == "__main__":
    main()
