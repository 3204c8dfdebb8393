#!/usr/bin/python3
"""Writes picture 238 into data/pictures/: the eight envelope presets of
the envelope action as icons of 40 by 40 pixels, four to a row. Each icon
shows the envelope frame of a square (its 24 points moved by the preset's
factors, as the action moves them at full amount), filled light and
outlined dark. The factors are read from src/transform/envelope_warp.cpp.

Usage: tools/make_envelope_pictures.py [DATA_DIR]
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_stock_pictures import png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CELL, PER_ROW, MARGIN = 40, 4, 9
FILL, INK, CLEAR = (200, 214, 232, 255), (24, 40, 72, 255), (255, 255, 255, 0)


def presets():
    text = open(os.path.join(ROOT, "src/transform/envelope_warp.cpp")).read()
    body = text[text.index("kEnvelopePresets[8][48]"):]
    body = body[body.index("{") + 1:]
    rows = []
    for block in re.findall(r"\{([^{}]*)\}", body)[:8]:
        block = re.sub(r"//[^\n]*", "", block)
        rows.append([float(v) for v in block.replace("\n", " ").split(",") if v.strip()])
    assert len(rows) == 8 and all(len(r) == 48 for r in rows), "the table did not read"
    return rows


def frame(factors):
    """The 24 points of the unit square's frame (y up), moved by a preset."""
    x0, y0, x1, y1 = 0.0, 0.0, 1.0, 1.0
    w, h = 1.0, 1.0
    p = [(x0, y1), (x0 + w / 6, y1), (x0 + w / 3, y1), (x0 + w / 2, y1), (x1 - w / 3, y1), (x1 - w / 6, y1),
         (x1, y1), (x1, y1 - h / 6), (x1, y1 - h / 3), (x1, y1 - h / 2), (x1, y0 + h / 3), (x1, y0 + h / 6),
         (x1, y0), (x1 - w / 6, y0), (x1 - w / 3, y0), (x1 - w / 2, y0), (x0 + w / 3, y0), (x0 + w / 6, y0),
         (x0, y0), (x0, y0 + h / 6), (x0, y0 + h / 3), (x0, y0 + h / 2), (x0, y1 - h / 3), (x0, y1 - h / 6)]
    return [(x + factors[i] * 0.5, y + factors[24 + i] * 0.5) for i, (x, y) in enumerate(p)]


def outline(points, steps=16):
    out = []
    for k in range(8):
        a, b, c, d = (points[(3 * k + j) % 24] for j in range(4))
        for s in range(steps):
            t = s / steps
            u = 1 - t
            out.append(tuple(u * u * u * a[i] + 3 * u * u * t * b[i] + 3 * u * t * t * c[i] + t * t * t * d[i]
                             for i in range(2)))
    return out


def draw(img, ox, oy, poly):
    size = CELL - 2 * MARGIN
    pts = [(ox + MARGIN + x * size, oy + MARGIN + (1 - y) * size) for x, y in poly]
    n = len(pts)
    for row in range(oy, oy + CELL):
        yc = row + 0.5
        xs = sorted(pts[i][0] + (yc - pts[i][1]) * (pts[(i + 1) % n][0] - pts[i][0]) /
                    (pts[(i + 1) % n][1] - pts[i][1])
                    for i in range(n) if (pts[i][1] <= yc) != (pts[(i + 1) % n][1] <= yc))
        for a, b in zip(xs[::2], xs[1::2]):
            for col in range(max(ox, int(a + 0.5)), min(ox + CELL, int(b + 0.5))):
                img[row][col] = FILL
    for i in range(n):
        (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
        steps = int(max(abs(bx - ax), abs(by - ay)) * 2) + 1
        for s in range(steps + 1):
            x, y = ax + (bx - ax) * s / steps, ay + (by - ay) * s / steps
            if ox <= int(x) < ox + CELL and oy <= int(y) < oy + CELL:
                img[int(y)][int(x)] = INK


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data")
    table = presets()
    img = [[CLEAR] * (CELL * PER_ROW) for _ in range(CELL * 2)]
    for k, factors in enumerate(table):
        draw(img, (k % PER_ROW) * CELL, (k // PER_ROW) * CELL, outline(frame(factors)))
    png(os.path.join(data, "pictures", "238.png"), img)


if __name__ == "__main__":
    main()
