#!/usr/bin/python3
"""Writes the program's cursors and icons as PNG files. Cursors go into
data/cursors/, each named
<name>_<x>_<y>.png with its hot spot in the name: the theme cursors by name
(ibeam, watch, cross...) and the cursor resources the program sets by number
(9000 to 9003 for the resize edges, 179 and 180 for refused and accepted
drops, 206 over links, 214 the first edit cursor, 19998 and 19999 for
splitter bars, 172 and 195 for dragging and guides, 1 for text; the edit
tool's own 178 and its hover cursors 183 (a point), 142 (a segment), 187 (a
selected element), 188 (a component), 224 (a vertical line) and 177 (the
zero point); the transform tool's 216 and its handles' 153 to 165, the
curve tool's 173, the envelope tool's 175, the numeric placement tool's
129, the sketch tool's 223 and 138, 146, 150, 152, 198 to 202, the paint
subtools' 134, 136, 141, 148, 149, 207, 211, 212 and 213). Numbered
cursors are 16 by 16, so that they also serve as 'CURS' resources.

The drawings below mark black pixels '#', white ones 'o' and clear ones '.';
a white edge is added around the black wherever it meets clear pixels, so
every cursor shows on dark and light backgrounds alike.

Icons go into data/icons/: the arrows of the scrolling bars (19200 down,
19201 up, drawn as colour icon resources) and the alert icons that Icon
Services finds by type (stop.png, caut.png, note.png).

Usage: tools/make_cursors.py [DATA_DIR]
"""
import os
import sys

from make_stock_pictures import BLACK, CLEAR, WHITE, png

ARROW = ["#..........", "##.........", "#o#........", "#oo#.......", "#ooo#......", "#oooo#.....",
         "#ooooo#....", "#oooooo#...", "#ooooooo#..", "#oooo#####.", "#o##o#.....", "##..#o#....",
         "#....#o#...", ".....#o#...", "......##..."]

UP_DOWN = ["...#...", "..###..", ".#####.", "#######", "...#...", "...#...", "...#...", "...#...",
           "...#...", "...#...", "...#...", "#######", ".#####.", "..###..", "...#..."]

DIAGONAL = ["#####......", "####.......", "###........", "##.#.......", "#...#......", ".....#.....",
            "......#...#", ".......#.##", "........###", ".......####", "......#####"]

SPLIT = ["...#...", "..###..", ".#####.", "...#...", "...#...", "#######", ".......", "#######",
         "...#...", "...#...", ".#####.", "..###..", "...#..."]

IBEAM = ["##.##", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..",
         "..#..", "..#..", "..#..", "..#..", "##.##"]

WATCH = ["...#######...", "...#######...", "..#ooooooo#..", ".#oooo#oooo#.", "#ooooo#ooooo#",
         "#ooooo#ooooo#", "#ooooo####oo#", "#oooooooooooo#"[:13], "#ooooooooooo#", ".#ooooooooo#.",
         "..#ooooooo#..", "...#######...", "...#######..."]

CROSS = [".......#.......", ".......#.......", ".......#.......", ".......#.......", ".......#.......",
         ".......#.......", "...............", "######...######", "...............", ".......#.......",
         ".......#.......", ".......#.......", ".......#.......", ".......#.......", ".......#......."]

PLUS = ["....###....", "....#o#....", "....#o#....", "....#o#....", "#####o#####", "#ooooooooo#",
        "#####o#####", "....#o#....", "....#o#....", "....#o#....", "....###...."]

POINTING = [".....##.........", "....#oo#........", "....#oo#........", "....#oo#........", "....#oo###......",
            "....#oo#oo###...", ".##.#oo#oo#oo##.", "#oo##oooooo#oo#.", "#ooo#ooooooooo#.", ".#oooooooooooo#.",
            ".#oooooooooooo#.", "..#ooooooooooo#.", "..#oooooooooo#..", "...#ooooooooo#..", "...#oooooooo#...",
            "...##########..."]

OPEN_HAND = ["......##........", "...##.#o###.....", "..#oo##oo#o#....", "..#oo##oo#oo#.#.", "...#oo#oo#oo##o#",
             "...#oo#oo#oo#oo#", ".##.#oooooooooo#", "#oo##ooooooooo#.", "#ooo#ooooooooo#.", ".#oooooooooooo#.",
             "..#ooooooooooo#.", "..#oooooooooo#..", "...#ooooooooo#..", "....#oooooooo#..", ".....#ooooooo#..",
             ".....#########.."]

CLOSED_HAND = ["................", "................", "................", "................", "....##.##.##....",
               "...#oo#oo#oo###.", "...#oooooooo#oo#", "....#ooooooooo#.", "...##ooooooooo#.", "..#oooooooooo#..",
               "..#oooooooooo#..", "...#ooooooooo#..", "....#oooooooo#..", ".....#ooooooo#..", ".....#ooooooo#..",
               ".....#########.."]

NOT_ALLOWED = ["....######....", "..##oooooo##..", ".#oo######oo#.", ".#o#oooooo##o#", "#o#oooooo###o#",
               "#o#ooooo###o#o#"[:14], "#o#oooo###oo#o#"[:14], "#o#ooo###ooo#o#"[:14], "#o#oo###oooo#o#"[:14],
               "#o#o###ooooo#o#"[:14], ".#o###oooooo#o#"[:14], ".#o##oooooo#o#", "..#o######o#..", "...##oooo##...",
               ".....####....."]


def blank(w=16, h=16):
    return [["."] * w for _ in range(h)]


def put(grid, x0, y0, rows):
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch != "." and 0 <= y0 + y < len(grid) and 0 <= x0 + x < len(grid[0]):
                grid[y0 + y][x0 + x] = ch


def transpose(rows):
    return ["".join(r[i] if i < len(r) else "." for r in rows) for i in range(max(map(len, rows)))]


def mirror(rows):
    return [r[::-1] for r in rows]


def halo(grid):
    """Whitens the clear pixels that touch a black one."""
    h, w = len(grid), len(grid[0])
    out = [row[:] for row in grid]
    for y in range(h):
        for x in range(w):
            if grid[y][x] != ".":
                continue
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    yy, xx = y + dy, x + dx
                    if 0 <= yy < h and 0 <= xx < w and grid[yy][xx] == "#":
                        out[y][x] = "o"
    return out


def image(grid):
    colour = {"#": BLACK, "o": WHITE, ".": CLEAR}
    return [[colour[ch] for ch in row] for row in halo(grid)]


def centred(rows):
    g = blank()
    put(g, (16 - max(map(len, rows))) // 2, (16 - len(rows)) // 2, rows)
    return g


def arrow_with(badge):
    g = blank()
    put(g, 0, 0, ARROW)
    put(g, 9, 9, badge)
    return g


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    cursors = os.path.join(out, "cursors")
    os.makedirs(cursors, exist_ok=True)

    plus_badge = ["#######", "#ooooo#", "#oo#oo#", "#o###o#", "#oo#oo#", "#ooooo#", "#######"]
    no_badge = ["..###..", ".#ooo#.", "#o#oo##", "#oo#oo#", "##oo#o#", ".#ooo#.", "..###.."]
    menu_badge = ["#######", "#ooooo#", "#o###o#", "#ooooo#", "#o###o#", "#ooooo#", "#######"]
    guide = [".......", "...#...", "..###..", ".#####.", "...#...", "#######", "...#...", ".#####.", "..###..",
             "...#..."]
    precise = ["...#...", "...#...", "...#...", "###.###", "...#...", "...#...", "...#..."]
    box_badge = ["#######", "#ooooo#", "#o###o#", "#o#o#o#", "#o###o#", "#ooooo#", "#######"]
    curve_badge = ["#######", "#ooooo#", "#oo##o#", "#o#oo##", "##ooo##", "#ooooo#", "#######"]
    number_badge = ["#######", "#o#o#o#", "#######", "#o#o#o#", "#######", "#o#o#o#", "#######"]
    frame_badge = ["#######", "#o#o#o#", "##ooo##", "#ooooo#", "##ooo##", "#o#o#o#", "#######"]
    point_badge = ["#######", "#ooooo#", "#o###o#", "#o###o#", "#o###o#", "#ooooo#", "#######"]
    open_badge = ["#######", "#ooooo#", "#o#o#o#", "#oo#oo#", "#o#o#o#", "#ooooo#", "#######"]
    stroke_badge = ["#######", "#ooooo#", "#o##oo#", "#oo##o#", "#ooo#o#", "#ooooo#", "#######"]
    eraser = ["....######", "...#oooo##", "..#oooo#o#", ".#oooo#oo#", "#oooo#oo#.", "######o#..", "#oooo##...",
              "######...."]
    selected_badge = ["#######", "#######", "#######", "#######", "#######", "#######", "#######"]
    segment_badge = ["#######", "#oooo##", "#ooo#o#", "#oo#oo#", "#o#ooo#", "##oooo#", "#######"]
    component_badge = ["#######", "#ooooo#", "#o###o#", "#o#ooo#", "#o###o#", "#ooooo#", "#######"]
    target = ["..###..", ".#ooo#.", "#oo#oo#", "#o###o#", "#oo#oo#", ".#ooo#.", "..###.."]
    # The rotation handle shows a double arrow along the turn, square to the
    # direction from the centre.
    along = {"vertical": UP_DOWN, "horizontal": transpose(UP_DOWN), "falling": DIAGONAL,
             "rising": mirror(DIAGONAL)}

    drawings = {
        # name: (grid, hot spot x, y)
        "ibeam": (centred(IBEAM), 7, 7),
        "watch": (centred(WATCH), 7, 7),
        "cross": (centred(CROSS), 7, 7),
        "plus": (centred(PLUS), 7, 7),
        "pointinghand": (centred(POINTING), 5, 0),
        "openhand": (centred(OPEN_HAND), 8, 8),
        "closedhand": (centred(CLOSED_HAND), 8, 8),
        "notallowed": (centred(NOT_ALLOWED), 7, 7),
        "copyarrow": (arrow_with(plus_badge), 1, 1),
        "contextualmenuarrow": (arrow_with(menu_badge), 1, 1),
        "resizeleftright": (centred(transpose(UP_DOWN)), 7, 7),
        "resizeupdown": (centred(UP_DOWN), 7, 7),
        "1": (centred(IBEAM), 7, 7),
        "172": (centred(transpose(UP_DOWN)), 7, 7),
        "179": (arrow_with(no_badge), 1, 1),
        "180": (arrow_with(plus_badge), 1, 1),
        "195": (centred(guide), 7, 7),
        "206": (centred(POINTING), 5, 0),
        "216": (arrow_with(box_badge), 1, 1),
        "153": (centred(precise), 7, 7),
        "155": (centred(DIAGONAL), 7, 7),
        "154": (centred(mirror(DIAGONAL)), 7, 7),
        "164": (centred(transpose(UP_DOWN)), 7, 7),
        "165": (centred(UP_DOWN), 7, 7),
        "162": (centred(along["vertical"]), 7, 7),
        "157": (centred(along["falling"]), 7, 7),
        "161": (centred(along["horizontal"]), 7, 7),
        "156": (centred(along["rising"]), 7, 7),
        "158": (centred(along["vertical"]), 7, 7),
        "160": (centred(along["falling"]), 7, 7),
        "163": (centred(along["horizontal"]), 7, 7),
        "159": (centred(along["rising"]), 7, 7),
        "173": (arrow_with(curve_badge), 1, 1),
        "175": (arrow_with(frame_badge), 1, 1),
        "129": (arrow_with(number_badge), 1, 1),
        "214": (centred(precise), 7, 7),
        "223": (centred(precise), 7, 7),
        "198": (arrow_with(point_badge), 1, 1),
        "146": (arrow_with(curve_badge), 1, 1),
        "199": (arrow_with(plus_badge), 1, 1),
        "150": (arrow_with(plus_badge), 1, 1),
        "200": (arrow_with(open_badge), 1, 1),
        "202": (arrow_with(open_badge), 1, 1),
        "152": (arrow_with(stroke_badge), 1, 1),
        "201": (arrow_with(box_badge), 1, 1),
        "138": (centred(eraser), 7, 7),
        "178": (arrow_with([]), 1, 1),
        "183": (arrow_with(point_badge), 1, 1),
        "142": (arrow_with(segment_badge), 1, 1),
        "187": (arrow_with(selected_badge), 1, 1),
        "188": (arrow_with(component_badge), 1, 1),
        "224": (centred(transpose(guide)), 7, 7),
        "177": (centred(target), 7, 7),
        # The paint tool's subtools: brushes, lines and rectangles aim with
        # the precise cross, the pencil and polygon show a badge over the
        # outline, the lasso a frame, the text an I-beam.
        "211": (centred(precise), 7, 7),
        "149": (centred(precise), 7, 7),
        "148": (centred(precise), 7, 7),
        "134": (arrow_with(curve_badge), 1, 1),
        "136": (arrow_with(plus_badge), 1, 1),
        "207": (centred(CROSS), 7, 7),
        "212": (arrow_with(plus_badge), 1, 1),
        "141": (arrow_with(frame_badge), 1, 1),
        "213": (centred(IBEAM), 7, 7),
        "9000": (centred(UP_DOWN), 7, 7),
        "9001": (centred(transpose(UP_DOWN)), 7, 7),
        "9002": (centred(mirror(DIAGONAL)), 7, 7),
        "9003": (centred(DIAGONAL), 7, 7),
        "19998": (centred(transpose(SPLIT)), 7, 7),
        "19999": (centred(SPLIT), 7, 7),
    }
    for name, (grid, x, y) in drawings.items():
        for old in os.listdir(cursors):
            if old.startswith(name + "_") and old.endswith(".png"):
                os.remove(os.path.join(cursors, old))
        png(os.path.join(cursors, "%s_%d_%d.png" % (name, x, y)), image(grid))


def alert_icons(icons):
    """The 32 by 32 alert icons: a red octagon, a yellow triangle, a blue disc."""
    size = 32

    def shape(inside, fill, mark):
        img = [[CLEAR] * size for _ in range(size)]
        for y in range(size):
            for x in range(size):
                cx, cy = x + 0.5, y + 0.5
                if inside(cx, cy, 0):
                    img[y][x] = BLACK if not inside(cx, cy, 2) else fill
        for y, row in enumerate(mark):
            for x, ch in enumerate(row):
                if ch == "#":
                    img[y + (size - len(mark)) // 2 + 2][x + (size - len(row)) // 2] = WHITE if fill != YELLOW else BLACK
        return img

    def octagon(x, y, inset):
        d = 15.5 - inset
        dx, dy = abs(x - 16), abs(y - 16)
        return dx <= d and dy <= d and dx + dy <= d * 1.42

    def triangle(x, y, inset):
        top, bottom = 2 + inset * 2, 30 - inset
        if y < top or y > bottom:
            return False
        half = (y - 2) * 0.55 - inset
        return abs(x - 16) <= half

    def disc(x, y, inset):
        return (x - 16) ** 2 + (y - 16) ** 2 <= (15.5 - inset) ** 2

    hand = ["###", "###", "###", "###", "###", "###", "###", "###", "...", "###", "###"]
    bang = ["###", "###", "###", "###", "###", "###", "...", "###", "###"]
    info = ["###", "###", "...", "###", "###", "###", "###", "###", "###", "###"]
    png(os.path.join(icons, "stop.png"), shape(octagon, (200, 30, 30, 255), hand))
    png(os.path.join(icons, "caut.png"), shape(triangle, YELLOW, bang))
    png(os.path.join(icons, "note.png"), shape(disc, (40, 90, 200, 255), info))


YELLOW = (250, 210, 40, 255)


def icons_main(out):
    icons = os.path.join(out, "icons")
    os.makedirs(icons, exist_ok=True)
    down = ["#########", ".#######.", "..#####..", "...###...", "....#...."]
    for pid, rows in ((19200, down), (19201, down[::-1])):
        img = [[CLEAR] * 9 for _ in range(5)]
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch == "#":
                    img[y][x] = BLACK
        png(os.path.join(icons, "%d.png" % pid), img)
    alert_icons(icons)


if __name__ == "__main__":
    main()
    icons_main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data"))
