// The glyph flags bit of a name made on reading: a font file that named no
// glyphs (a TrueType font with post table format 3) has its glyphs named by
// the reader (from the cmap, the layout or the index), and the TrueType
// writer then writes no names either while every glyph keeps such a name.
// GLYPH::SetName clears the bit when it gives another name.
#pragma once

#include <cstdint>

constexpr uint32_t kGlyphNameMade = 0x02000000;
