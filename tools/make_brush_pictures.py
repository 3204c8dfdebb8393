#!/usr/bin/python3
"""Writes the pictures of the paint brush's width profiles into data/icons/:
icon 256 + n + 1 shows preset n (0 to 6) as a horizontal stroke whose
thickness follows the preset's five relative widths from its start (left)
to its end (right). The menu of the profiles (data/menus/221-*.menu) names
them as icon=1 to icon=7.

Usage: tools/make_brush_pictures.py [DATA_DIR]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_stock_pictures import png  # noqa: E402

# The presets of the paint tool, in its order.
PROFILES = [
    (1.0, 1.0, 1.0, 1.0, 1.0),
    (1.0, 0.7, 0.5, 0.7, 1.0),
    (1.0, 0.87, 0.75, 0.72, 0.5),
    (1.0, 0.7, 0.5, 0.3, 0.0),
    (0.5, 0.72, 0.75, 0.87, 1.0),
    (0.0, 0.3, 0.5, 0.7, 1.0),
    (0.5, 0.85, 1.0, 0.85, 0.5),
]

WIDTH, HEIGHT = 56, 16
MARGIN = 2  # clear columns at both ends
HALF = 7.0  # the half thickness of a relative width of 1
INK = (32, 32, 32, 255)
CLEAR = (255, 255, 255, 0)


def width_at(profile, t):
    """The relative width at t (0 to 1), linear between the five samples."""
    pos = t * (len(profile) - 1)
    i = min(int(pos), len(profile) - 2)
    return profile[i] + (profile[i + 1] - profile[i]) * (pos - i)


def picture(profile):
    img = [[CLEAR] * WIDTH for _ in range(HEIGHT)]
    middle = HEIGHT / 2.0
    length = WIDTH - 2 * MARGIN
    for x in range(MARGIN, WIDTH - MARGIN):
        t = (x - MARGIN + 0.5) / length
        # A stroke that ends in a point still shows as a hairline there.
        half = max(0.5, HALF * width_at(profile, t))
        for y in range(HEIGHT):
            if abs(y + 0.5 - middle) <= half:
                img[y][x] = INK
    return img


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    icons = os.path.join(out, "icons")
    os.makedirs(icons, exist_ok=True)
    for n, profile in enumerate(PROFILES):
        png(os.path.join(icons, f"{257 + n}.png"), picture(profile))


if __name__ == "__main__":
    main()
