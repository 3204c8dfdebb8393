#!/usr/bin/python3
"""Writes data/Data/test.kzd, the font of the rendering test, from DejaVu Sans.

The font keeps the glyphs of the test's sample line and the glyph "B" that
the test draws with every layer: fontTools subsets DejaVu Sans to them in a
private temporary folder, and the program's own converter writes the
native document.

Usage: tools/make_test_kzd.py VELTRAX [OUTPUT]   (run from the source tree;
VELTRAX is the built program, e.g. build/test/veltrax)
"""
import os
import subprocess
import sys
import tempfile

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
TEXT = "the quick brown fox jumps over the lazy dog B"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program = sys.argv[1]
    output = sys.argv[2] if len(sys.argv) > 2 else "data/Data/test.kzd"
    with tempfile.TemporaryDirectory() as folder:
        subset = os.path.join(folder, "test.ttf")
        subprocess.run(["/usr/bin/python3", "-m", "fontTools.subset", FONT, "--text=" + TEXT,
                        "--output-file=" + subset, "--no-hinting", "--notdef-outline"], check=True)
        subprocess.run([program, "convert", subset, output], check=True)


if __name__ == "__main__":
    main()
