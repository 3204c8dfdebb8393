#!/usr/bin/python3
"""Writes the stock pictures of the drawing layer as PNG files into
data/pictures/: the node-marker sheets, digit strips, marker sheets and small
icons that the stock drawing objects load by resource number, and the
standard cursor into data/cursors/ (its hot spot in the file name). Cell
sizes are fixed by the code that draws them; the drawings are ours.

Usage: tools/make_stock_pictures.py [DATA_DIR]
"""
import os
import struct
import sys
import zlib

WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)
CLEAR = (255, 255, 255, 0)


def png(path, pixels):
    """pixels: rows of (r, g, b, a)."""
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def canvas(w, h, fill=WHITE):
    return [[fill] * w for _ in range(h)]


def draw(img, x0, y0, rows, colour=BLACK):
    """Sets the pixels marked '#' in a list of strings."""
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == "#":
                img[y0 + y][x0 + x] = colour


# Digits of the small (3 x 5 in 4 x 5 cells) and large (5 x 7 in 6 x 8 cells)
# strips: 0 to 9, then the minus sign.
SMALL = [
    ["###", "#.#", "#.#", "#.#", "###"], [".#.", "##.", ".#.", ".#.", "###"], ["###", "..#", "###", "#..", "###"],
    ["###", "..#", ".##", "..#", "###"], ["#.#", "#.#", "###", "..#", "..#"], ["###", "#..", "###", "..#", "###"],
    ["###", "#..", "###", "#.#", "###"], ["###", "..#", ".#.", ".#.", ".#."], ["###", "#.#", "###", "#.#", "###"],
    ["###", "#.#", "###", "..#", "###"], ["...", "...", "###", "...", "..."],
]
LARGE = [
    [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    [".....", ".....", ".....", "#####", ".....", ".....", "....."],
]

# Node-marker shapes in 7 x 7 cells: the outline (drawn first, "or") and the
# inside (drawn second, "add max": black leaves the outline alone).
SQUARE = ["#######", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#######"]
SQUARE_IN = [".......", ".#####.", ".#####.", ".#####.", ".#####.", ".#####.", "......."]
CIRCLE = ["..###..", ".#...#.", "#.....#", "#.....#", "#.....#", ".#...#.", "..###.."]
CIRCLE_IN = [".......", "..###..", ".#####.", ".#####.", ".#####.", "..###..", "......."]
START = ["#######", "##....#", "#.#...#", "#..#..#", "#...#.#", "#....##", "#######"]
SMALL_CIRCLE = [".......", "..###..", ".#...#.", ".#...#.", ".#...#.", "..###..", "......."]
SMALL_CIRCLE_IN = [".......", ".......", "..###..", "..###..", "..###..", ".......", "......."]
DIAMOND = ["...#...", "..#.#..", ".#...#.", "#.....#", ".#...#.", "..#.#..", "...#..."]
DIAMOND_IN = [".......", "...#...", "..###..", ".#####.", "..###..", "...#...", "......."]
TRIANGLE = ["...#...", "..#.#..", "..#.#..", ".#...#.", ".#...#.", "#.....#", "#######"]
TRIANGLE_IN = [".......", "...#...", "...#...", "..###..", "..###..", ".#####.", "......."]
SMALL_SQUARE = [".......", ".#####.", ".#...#.", ".#...#.", ".#...#.", ".#####.", "......."]
SMALL_SQUARE_IN = [".......", ".......", "..###..", "..###..", "..###..", ".......", "......."]
NONE = ["......."] * 7


SMALL_DIAMOND = [".......", "...#...", "..#.#..", ".#...#.", "..#.#..", "...#...", "......."]
SMALL_DIAMOND_IN = [".......", ".......", "...#...", "..###..", "...#...", ".......", "......."]
SMALL_TRIANGLE = [".......", "...#...", "..#.#..", "..#.#..", ".#...#.", ".#####.", "......."]
SMALL_TRIANGLE_IN = [".......", ".......", "...#...", "...#...", "..###..", ".......", "......."]
SMALL_START = [".......", ".#####.", ".##..#.", ".#.#.#.", ".#..##.", ".#####.", "......."]
# The small sheet draws every shape within 5 x 5 pixels of its cell.
SMALLER = {
    id(SQUARE): SMALL_SQUARE, id(SQUARE_IN): SMALL_SQUARE_IN, id(CIRCLE): SMALL_CIRCLE,
    id(CIRCLE_IN): SMALL_CIRCLE_IN, id(START): SMALL_START, id(DIAMOND): SMALL_DIAMOND,
    id(DIAMOND_IN): SMALL_DIAMOND_IN, id(TRIANGLE): SMALL_TRIANGLE, id(TRIANGLE_IN): SMALL_TRIANGLE_IN,
}


def shrink(rows):
    return SMALLER.get(id(rows), rows)


def node_sheet(small):
    cols = 17
    img = canvas(cols * 7, 8 * 7)
    shapes = {
        0: (SQUARE, SQUARE_IN), 1: (START, SQUARE_IN), 2: (CIRCLE, CIRCLE_IN), 3: (SMALL_CIRCLE, SMALL_CIRCLE_IN),
        4: (DIAMOND, DIAMOND_IN), 5: (SMALL_CIRCLE, SMALL_CIRCLE_IN), 6: (SMALL_SQUARE, SMALL_SQUARE_IN),
        14: (TRIANGLE, TRIANGLE_IN), 15: (CIRCLE, CIRCLE_IN), 16: (TRIANGLE, TRIANGLE_IN),
    }
    for col in (0, 1, 2, 3, 4):
        shapes[col + 8] = shapes[col]
    for col, (outline, inside) in shapes.items():
        if small:
            outline, inside = shrink(outline), shrink(inside)
        if col in (5, 6):
            # The node-type marks are drawn once, exclusive-or: their shape
            # in black on white.
            for base in (0, 2, 4, 6):
                draw(img, col * 7, base * 7, outline)
                draw(img, col * 7, base * 7, inside)
            continue
        selected = col >= 8
        for base in (0, 2, 4, 6):
            # Row base: inside on black (add max keeps what lies under black).
            top = (base) * 7
            for y in range(7):
                for x in range(7):
                    img[top + y][col * 7 + x] = BLACK
            tint = (0, 0, 0, 255) if selected else ((255, 255, 255, 255) if base in (0, 4) else (255, 200, 200, 255))
            draw(img, col * 7, top, inside, tint)
            # Row base + 1: the outline in black on white ("or").
            draw(img, col * 7, (base + 1) * 7, outline)
    # The fixed-handle mark, 3 x 3 at (35, 7).
    for y in range(3):
        for x in range(3):
            img[7 + y][35 + x] = WHITE
    draw(img, 35, 7, ["###", "#.#", "###"])
    return img


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    pictures = os.path.join(out, "pictures")
    os.makedirs(pictures, exist_ok=True)

    def save(pid, img):
        png(os.path.join(pictures, f"{pid}.png"), img)

    save(213, node_sheet(False))
    save(214, node_sheet(True))

    img = canvas(15, 3)  # the selected-node dot at (12, 0)
    draw(img, 12, 0, ["###", "###", "###"])
    save(221, img)

    # The small strip is drawn in transfer mode 6 (not-source exclusive or,
    # which inverts where the source is white): its figures are white on
    # black, so that a number shows inverted against whatever lies under
    # it and leaves the ground between its strokes alone.
    img = canvas(11 * 4, 5, BLACK)
    for i, d in enumerate(SMALL):
        draw(img, i * 4, 0, d, WHITE)
    save(227, img)
    img = canvas(11 * 6, 8)
    for i, d in enumerate(LARGE):
        draw(img, i * 6, 0, d)
    save(235, img)

    img = canvas(4 * 7, 14)  # metric markers: rows 0 and 7
    marks = [["#######", ".#####.", "..###..", "...#...", ".......", ".......", "......."],
             [".......", ".......", ".......", "...#...", "..###..", ".#####.", "#######"],
             ["#......", "##.....", "###....", "####...", "###....", "##.....", "#......"],
             ["......#", ".....##", "....###", "...####", "....###", ".....##", "......#"]]
    for i, m in enumerate(marks):
        draw(img, i * 7, 0, m)
        draw(img, i * 7, 7, m, (128, 128, 128, 255))
    save(234, img)

    img = canvas(55, 11)  # an icon strip with an 11 x 11 icon at x 44
    draw(img, 44, 0, ["...#####...", "..#.....#..", ".#.......#.", "#....#....#", "#....#....#", "#..#####..#",
                      "#....#....#", "#....#....#", ".#.......#.", "..#.....#..", "...#####..."])
    save(224, img)

    img = canvas(8 * 7, 7)  # the marker sheet of the drawing context (XOR)
    cells = [SQUARE, CIRCLE, ["###....", "#......", "#......", ".......", ".......", ".......", "......."],
             ["...#...", "...#...", "...#...", "#######", "...#...", "...#...", "...#..."],
             ["#.....#", ".#...#.", "..#.#..", "...#...", "..#.#..", ".#...#.", "#.....#"], DIAMOND, TRIANGLE,
             SMALL_SQUARE]
    for i, c in enumerate(cells):
        draw(img, i * 7, 0, c)
    save(228, img)

    # The problem mark (11 x 11 image over its mask) and the note icon
    # (10 x 10 over its mask).
    ring = ["...#####...", "..#######..", ".###...###.", "###.....###", "##.......##", "##.......##",
            "##.......##", "###.....###", ".###...###.", "..#######..", "...#####..."]
    disc = ["...#####...", "..#######..", ".#########.", "###########", "###########", "###########",
            "###########", "###########", ".#########.", "..#######..", "...#####..."]
    img = canvas(11, 22)
    draw(img, 0, 0, disc, (255, 220, 0, 255))
    draw(img, 0, 0, ring, (200, 0, 0, 255))
    draw(img, 0, 0, [".....", ".....", ".....", ".....#", ".....#", ".....#", ".....#", ".....", ".....#"],
         (0, 0, 0, 255))
    draw(img, 0, 11, disc)
    save(212, img)
    note = ["##########", "#........#", "#.######.#", "#........#", "#.######.#", "#........#", "#.####...#",
            "#........#", "#.......##", "########.."]
    solid = ["##########"] * 9 + ["########.."]
    img = canvas(10, 20)
    draw(img, 0, 0, [r.replace(".", "o") for r in note], (255, 255, 170, 255))
    draw(img, 0, 0, note)
    draw(img, 0, 10, solid)
    save(222, img)

    # Three anchor cells drawn over each other, each in its own colour: the
    # anchor (in the anchor's hue), a ring around it (grey) and a light
    # grey cell left empty; their pixels do not meet.
    img = canvas(33, 11)
    anchor = ["...........", ".....#.....", "....#.#....", ".....#.....", ".....#.....", ".#...#...#.",
              ".##..#..##.", "..#..#..#..", "...#####...", "...........", "..........."]
    ring = ["...#####...", ".##.....##.", ".#.......#.", "#.........#", "#.........#", "#.........#",
            "#.........#", "#.........#", ".#.......#.", ".##.....##.", "...#####..."]
    draw(img, 0, 0, anchor)
    draw(img, 11, 0, ring)
    save(200, img)

    # Master and mask point cells: 5 x 5 cells in row 0 and 7 x 7 cells
    # from row 5, each set a contour start, a node and a control point.
    # The 3 x 3 master-point dots at (6, 1) (nodes) and (11, 1) (control
    # points) are the middles of the small node and control cells.
    img = canvas(21, 12)
    draw(img, 0, 0, ["#####", "#...#", "#...#", "#...#", "#####"])
    draw(img, 5, 0, [".....", ".###.", ".###.", ".###.", "....."])
    draw(img, 10, 0, [".....", "..#..", ".###.", "..#..", "....."])
    draw(img, 0, 5, SQUARE)
    draw(img, 7, 5, SMALL_SQUARE)
    draw(img, 14, 5, SMALL_CIRCLE)
    save(218, img)

    # The standard arrow cursor, hot spot (1, 1).
    cursors = os.path.join(out, "cursors")
    os.makedirs(cursors, exist_ok=True)
    arrow = ["#...........", "##..........", "#o#.........", "#oo#........", "#ooo#.......", "#oooo#......",
             "#ooooo#.....", "#oooooo#....", "#ooooooo#...", "#oooooooo#..", "#ooooo#####.", "#oo#oo#.....",
             "#o#.#oo#....", "##..#oo#....", "#....#oo#...", ".....#oo#...", "......##...."]
    img = canvas(12, 17, CLEAR)
    draw(img, 0, 0, [r.replace("o", ".") for r in arrow])
    draw(img, 0, 0, [r.replace("#", ".").replace("o", "#") for r in arrow], WHITE)
    png(os.path.join(cursors, "arrow_1_1.png"), img)

    # The font window's cell markers (drawn transparent: white shows the
    # cell): hint commands (0, 0) and instructions (5, 0) with their masks
    # in row 5, two hint states (15, 0) and (20, 0), more than one Unicode
    # value (10, 0), the mask compared and differing (27, 0) or equal
    # (32, 0), the key glyph (35, 0) and a glyph in a class (45, 0).
    img = canvas(50, 10)
    dot = [".###.", "#####", "#####", "#####", ".###."]
    draw(img, 0, 0, dot, (0, 0, 200, 255))
    draw(img, 5, 0, dot, (0, 150, 0, 255))
    draw(img, 0, 5, dot)
    draw(img, 5, 5, dot)
    draw(img, 15, 0, ["#####", "#...#", "#...#", "#...#", "#####"], (200, 0, 0, 255))
    draw(img, 20, 0, ["#####", "#...#", "#.#.#", "#...#", "#####"], (230, 130, 0, 255))
    draw(img, 10, 0, ["..#..", ".###.", "..#..", "#####"], (120, 0, 160, 255))
    draw(img, 27, 0, ["###", "###", "###"], (220, 0, 0, 255))
    draw(img, 32, 0, ["###", "###", "###"], (0, 170, 0, 255))
    draw(img, 35, 0, [".##......", "#..######", "#..#.#.#.", ".##......"], (120, 90, 0, 255))
    draw(img, 45, 0, ["#####", "#...#", "#####"], (0, 90, 200, 255))
    save(232, img)

    # Icons of the font window: the panel toggle (the panel at the bottom,
    # 3410; at the top, 3411). Its cell-size buttons show the zoom icons of
    # make_zoom_list_icons.py.
    icons = os.path.join(out, "icons")
    os.makedirs(icons, exist_ok=True)
    frame = ["################"] + ["#..............#"] * 14 + ["################"]
    for iid, band_rows in ((3410, range(11, 15)), (3411, range(1, 5))):
        img = canvas(16, 16, CLEAR)
        draw(img, 0, 0, frame, (90, 90, 90, 255))
        for y in band_rows:
            draw(img, 1, y, ["##############"], (120, 150, 210, 255))
        png(os.path.join(icons, f"{iid}.png"), img)

    # The rulers' metric markers, 9 x 9 cells from x = 108: the origin and
    # the advance at the bottom of the horizontal ruler (tip down), then y 0,
    # the vertical advance and the vertical origin at the right of the
    # vertical ruler (tip right).
    # The sheet also holds the metrics window's pictures, at the rectangles
    # its glyph line draws them from: the kerning, right and left handles
    # (9 x 15 from x 0, 9, 18), the metrics-class mark (45, 13), the table's
    # row labels (9 x 8 from x 63), the class marks of a pair (12 x 11 at
    # y 12: right key 64, right member 77, left key 90, left member 103),
    # the row mark (166, 0) and the table's button (186, 6).
    img = canvas(200, 24, CLEAR)
    stem = [".." + "#" * 5 + ".."] * 9
    handle = stem + [".#######.", "..#####..", "...###...", "....#....", "....#....", "....#...."]
    draw(img, 0, 0, handle, (40, 40, 40, 255))
    draw(img, 9, 0, ["#######.."] * 9 + ["######..."] + ["#####...."] + ["####....."] * 4, (40, 90, 200, 255))
    draw(img, 18, 0, ["..#######"] * 9 + ["...######"] + ["....#####"] + [".....####"] * 4, (200, 60, 40, 255))
    draw(img, 45, 13, ["###########", "#.........#", "#.#######.#", "#.........#", "#.#######.#",
                       "#.........#", "#.#######.#", "#.........#", "#.........#", "###########"], (90, 90, 90, 255))
    labels = [["#...#", "##..#", "#.#.#", "#..##", "#...#"], ["#...#", "#...#", "#.#.#", "##.##", "#...#"],
              ["#....", "#....", "#....", "#....", "#####"], ["####.", "#...#", "####.", "#..#.", "#...#"],
              ["#...#", "#..#.", "###..", "#..#.", "#...#"]]
    for k, rows in enumerate(labels):
        draw(img, 63 + 9 * k + 2, 1, rows, (90, 90, 90, 255))
    key = ["############"] + ["#..........#"] * 9 + ["############"]
    member = ["#.#.#.#.#.#."] + ["............"] * 9 + [".#.#.#.#.#.#"]
    draw(img, 64, 12, key, (200, 60, 40, 255))
    draw(img, 77, 12, member, (200, 60, 40, 255))
    draw(img, 90, 12, key, (40, 90, 200, 255))
    draw(img, 103, 12, member, (40, 90, 200, 255))
    draw(img, 166, 0, ["....#....", "...###...", "..#####..", ".#######.", "#########"], (90, 90, 90, 255))
    draw(img, 186, 6, ["#############"] + ["#...........#"] * 4 + ["#..#######..#"] + ["#...........#"] * 6 +
         ["#############"], (90, 90, 90, 255))
    down = ["#########", ".#######.", "..#####..", "...###...", "....#...."]
    right = ["#........", "##.......", "###......", "####.....", "#####....", "####.....", "###......", "##.......",
             "#........"]
    draw(img, 108, 4, down, (40, 90, 200, 255))
    draw(img, 117, 4, down, (200, 60, 40, 255))
    draw(img, 130, 0, right, (40, 90, 200, 255))
    draw(img, 139, 0, right, (200, 60, 40, 255))
    draw(img, 148, 0, right, (40, 150, 60, 255))
    save(220, img)

    # The corner box's icon: a horizontal and a vertical guide crossing.
    img = canvas(12, 12, CLEAR)
    for i in range(12):
        img[5][i] = (60, 120, 220, 255)
        img[i][5] = (60, 120, 220, 255)
    save(245, img)

    # The meter bar's images, 12 x 12 each: field symbols 0 to 4 (pointer,
    # offset, second point, length and angle, nodes), then the row labels
    # of the fields (6 + 2i above, 7 + 2i below).
    img = canvas(12 * 16, 12, CLEAR)
    ink = (50, 50, 50, 255)
    symbols = [
        ["#.........", "##........", "###.......", "####......", "#####.....", "######....", "###.......",
         "#.##......", "...##.....", "....##...."],
        ["....#.....", "...#.#....", "..#...#...", ".#.....#..", "#########."],
        ["##.....", "##.....", "..#....", "...#...", "....#..", ".....##", ".....##"],
        ["........#", ".......#.", "......#..", ".....#...", "....#....", "...#.....", "..#......",
         ".#.......", "#########"],
        ["..##.....", "..##.....", ".#..#....", ".#..#....", "#....#..#", "......#.#", ".......##"],
    ]
    for i, rows in enumerate(symbols):
        draw(img, 12 * i + 1, 1, rows, ink)
    glyphs = {
        "x": ["#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
        "y": ["#...#", ".#.#.", "..#..", "..#..", ".#..."],
        "d": ["...#", "...#", ".###", "#..#", ".###"],
        "l": ["#..", "#..", "#..", "#..", "###"],
        "a": ["..#..", ".#.#.", "#...#", "#####", "#...#"],
        "n": ["###.", "#..#", "#..#", "#..#", "#..#"],
        "s": [".###", "#...", ".##.", "...#", "###."],
    }
    labels = ["x", "y", "dx", "dy", "x", "y", "l", "a", "n", "s"]
    for k, text in enumerate(labels):
        x = 12 * (6 + k) + 1
        for ch in text:
            draw(img, x, 4, glyphs[ch], ink)
            x += len(glyphs[ch][0]) + 1
    save(219, img)

    # The marks of the glyph window, 11 x 11 cells: TrueType, hints and mask
    # marks in columns 0, 11 and 22 (their second layers at 33, 44 and 55),
    # rows 0 (inactive), 11 and 22 (the two states).
    img = canvas(66, 33, CLEAR)
    shapes = [
        ["#######", "#######", "...#...", "...#...", "...#...", "...#...", "...#..."],
        ["#.....#", "#.....#", "#######", "#######", "#######", "#.....#", "#.....#"],
        ["#######", "#.....#", "#.#.#.#", "#..#..#", "#.#.#.#", "#.....#", "#######"],
    ]
    states = [(170, 170, 170, 255), (200, 50, 40, 255), (40, 140, 60, 255)]
    for column, shape in enumerate(shapes):
        for row, colour in enumerate(states):
            draw(img, 11 * column + 2, 11 * row + 2, shape, colour)
            draw(img, 33 + 11 * column + 2, 11 * row + 2, shape, colour)
    save(231, img)

    # The handles of a shape primitive, 3 x 3 cells of 9 x 9 pixels: column 0
    # a corner handle, 1 the shape's reference point; row 0 the picture,
    # row 1 its white halo (or'ed in first), row 2 the idle handle (xor).
    img = canvas(27, 27, CLEAR)
    corner = [".......", ".#####.", ".#...#.", ".#...#.", ".#...#.", ".#####.", "......."]
    centre = ["...#...", "..###..", ".##.##.", "##...##", ".##.##.", "..###..", "...#..."]
    halo = ["#######"] * 7
    for column, shape in enumerate((corner, centre)):
        draw(img, 9 * column + 1, 1, shape, (0, 0, 192, 255))
        draw(img, 9 * column + 1, 10, halo, WHITE)
        draw(img, 9 * column + 1, 19, shape, BLACK)
    save(129, img)

    # Pictures the stock set loads that nothing draws from a fixed cell.
    for pid in (223, 225, 233):
        img = canvas(16, 16)
        draw(img, 0, 0, ["################"] + ["#..............#"] * 14 + ["################"])
        save(pid, img)


if __name__ == "__main__":
    main()
