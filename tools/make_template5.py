#!/usr/bin/python3
"""Writes data/Data/template5.dat, the template font's cells, from DejaVu Sans.

otf2bdf rasterises the font at 16 pixels (the size the 24-pixel cells hold
with room for accents and descenders); every glyph with a bitmap becomes one
record of the plain template form: the code as 16 bits in little-endian
order, then 24 rows of 3 bytes, most significant bit leftmost, 0 for black.
Each glyph is centred across its cell with its baseline on row 19.

Usage: tools/make_template5.py [OUTPUT]   (run from the source tree)
"""
import subprocess
import sys

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
# Latin, Greek and Cyrillic letters, punctuation, currency, letter-like
# symbols, arrows, mathematical operators, box drawing, blocks and shapes.
RANGES = "32_591 880_1327 8192_8303 8352_8399 8448_8959 9472_9727"
ARGS = ["otf2bdf", "-p", "16", "-r", "72", "-l", RANGES, FONT]


def cells(bdf_text):
    glyph = None
    rows = None
    for line in bdf_text.splitlines():
        words = line.split()
        if not words:
            continue
        if words[0] == "STARTCHAR":
            glyph = {"code": -1}
        elif glyph is None:
            continue
        elif words[0] == "ENCODING":
            glyph["code"] = int(words[1])
        elif words[0] == "BBX":
            glyph["w"], glyph["h"], _, glyph["yo"] = map(int, words[1:5])
        elif words[0] == "BITMAP":
            rows = []
        elif words[0] == "ENDCHAR":
            if rows and 0 <= glyph["code"] <= 0xFFFF:
                yield glyph["code"], place(glyph, rows)
            glyph, rows = None, None
        elif rows is not None:
            rows.append(int(words[0], 16) if words[0] else 0)
            rows[-1] = (rows[-1], len(words[0]) * 4)


def place(glyph, rows):
    cell = [[1] * 24 for _ in range(24)]
    x0 = max((24 - glyph["w"]) // 2, 0)
    y0 = 19 - (glyph["h"] + glyph["yo"])
    for y, (bits, width) in enumerate(rows[: glyph["h"]]):
        for x in range(glyph["w"]):
            if bits >> (width - 1 - x) & 1 and 0 <= y0 + y < 24 and x0 + x < 24:
                cell[y0 + y][x0 + x] = 0
    out = bytearray()
    for row in cell:
        value = int("".join(map(str, row)), 2)
        out += value.to_bytes(3, "big")
    return bytes(out)


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else "data/Data/template5.dat"
    # otf2bdf's exit status says nothing reliable: judge by what it wrote.
    bdf = subprocess.run(ARGS, capture_output=True, text=True).stdout
    if "ENDFONT" not in bdf:
        sys.exit("otf2bdf wrote no font")
    records = sorted(cells(bdf))
    with open(output, "wb") as f:
        for code, cell in records:
            f.write(code.to_bytes(2, "little") + cell)
    print(f"{output}: {len(records)} cells")


if __name__ == "__main__":
    main()
