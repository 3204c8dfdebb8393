// The glyph of an empty cell of the font window: built from components
// when the settings ask for it and a name is known for the cell, else an
// empty glyph half an em wide; on request with a background picture of the
// cell's character (drawn from a system font, or the template font's
// 24 x 24 picture), placed into the cell.
#pragma once

#include <cstdint>

#include "graphics/gdi_objects.h"

class FONT;
struct OPTIONS;

enum : uint32_t {
  kCellGlyphComposite = 1,  // try components when "ChartGenerate" is on
  kCellGlyphInPlace = 2,    // place with FONT::PlaceGlyph flag 8
  kCellGlyphNeedsName = 4,  // fail without a name or code for the cell
  kCellGlyphAlwaysTry = 8,  // always try components
};

// The new glyph's index, or -1 (no font; under kCellGlyphNeedsName a cell
// without a name or a valid code). `placeholderFont` is the chart's
// placeholder font (the system-font picture is drawn in it at height 100);
// null takes the preferences' template font.
int32_t CreateCellGlyph(FONT* font, int32_t cell, uint32_t flags, const LOGFONT* placeholderFont,
                        const OPTIONS& options);

// Whether a name or a code is known for the cell (what kCellGlyphNeedsName
// asks of an empty cell).
bool CellHasName(const FONT* font, int32_t cell);
