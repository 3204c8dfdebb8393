// Font window commands on the glyphs of a font: marks on the selected
// glyphs and the three glyph orders (by name, by Unicode value, by the
// cells of the code page shown), each order keeping every glyph once.
#pragma once

#include <cstdint>
#include <vector>

class FCHART;
class FONT;

// The hue indices of the mark commands (ID_MARK_NONE .. ID_MARK_CYAN).
int32_t MarkOfCommand(uint32_t command);
// Marks the selected glyphs; the font is marked modified when a mark
// changed (no undo step). Answers how many glyphs changed.
int32_t ChartSetMark(FCHART* window, uint16_t mark);

enum class GlyphOrder { kByName, kByUnicode, kByCodePage };
// The new order of the font's glyphs (order[i] = the old index of the
// glyph that goes to place i): a permutation of 0 .. n - 1.
std::vector<int> GlyphSortOrder(const FONT* font, GlyphOrder kind);
// Sorts the font's glyphs (after the original-tables question).
bool ChartSortGlyphs(FCHART* window, GlyphOrder kind);
