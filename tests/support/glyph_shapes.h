// Compares the glyphs of a generated font with those of its source through
// FreeType: each glyph's area and bounds, found in the output by its name or
// by its character code, must agree within what turning quadratic curves
// into cubic ones and rounding to whole units moves.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "support/freetype_font.h"

// Area (shoelace over finely flattened contours) and bounds of a glyph as
// FreeType reads it, in thousandths of the em. Contours of one point (the
// anchors some TrueType fonts keep for hinting) draw nothing and are left
// out of the bounds, as Type 1 and CFF leave them out of the font.
struct GlyphShape {
  double area = 0;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// false for glyph 0 and for glyphs FreeType cannot load.
bool Shape(FT_Face face, FT_UInt gid, GlyphShape& s);

// Compares every step-th glyph of the source (from glyph 1) with the glyph
// of the written font that has its name, else its character code; glyphs
// found in neither way are passed over. Failures are reported to the
// running test; gives the number of glyphs compared.
int CompareGlyphShapes(const FreeTypeFont& source, const FreeTypeFont& written, int step);
