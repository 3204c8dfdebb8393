// Test helper: the two-master font that Blend Fonts makes (mode 1, one
// weight axis) of Nimbus Sans Regular and Bold, the first 60 glyphs of
// their AFMs. The blend is made once per test process; each call answers a
// copy of it.
#pragma once

#include "model/font/font.h"

// A new copy (the caller owns it, unmodified, not in the font list); null
// when the URW fonts are not installed.
FONT* NewNimbusTwoMasterFont();

// The index of the glyph of that name, -1 when there is none.
int GlyphIndexNamed(const FONT& font, const char* name);
