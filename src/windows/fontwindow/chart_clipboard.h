// The font window's exchange of glyphs: Copy puts the selected glyphs on
// the clipboard as a packed block ('VxC4') with their names as text
// ("/A/B"); Paste, Paste Special and Append take them back ('VxGl' one
// glyph, 'VxC4', the older 'VxCl'), and cells dragged from a font window
// are moved within a font or copied between fonts. Glyphs from elsewhere
// are fitted to the font: a one-master glyph is doubled up to the font's
// masters, outlines are scaled to the font's units per em, and components
// and kerning pairs that refer to glyphs of the same block are pointed at
// the glyphs' new places.
// The questions on the way are those of chart_questions.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mac_types.h"
#include "windows/fontwindow/chart_questions.h"

class FCHART;
class CFontChart;
class FONT;

// The clipboard flavours of glyphs.
inline constexpr OSType kGlyphBlockFlavor = FourCC("VxC4");
inline constexpr OSType kPlainGlyphBlockFlavor = FourCC("VxCl");
inline constexpr OSType kOneGlyphFlavor = FourCC("VxGl");

// The open font a block names by its token, or null when that font is no
// longer open (the main frame is asked too when there is one).
FONT* OpenFontOfBlock(uint32_t token);

// The commands. Each answers whether it did anything.
bool ChartCopy(FCHART* window);
bool ChartPaste(FCHART* window);
bool ChartPasteSpecial(FCHART* window);
bool ChartAppend(FCHART* window);
// Cells dragged from `source` dropped on `target` with `dropCell` the
// first cell of where they land; `modifiers` the platform's key bits.
bool ChartDropCells(CFontChart* target, CFontChart* source, int32_t dropCell, uint32_t modifiers);

// The clipboard holds glyphs the font window can paste.
bool ChartCanPaste();
