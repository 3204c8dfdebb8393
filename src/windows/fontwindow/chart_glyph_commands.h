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

// Deletes the selected glyphs after asking (Delete), or without asking
// after copying them (Cut). The selection becomes the current cell.
bool ChartDelete(FCHART* window, bool cut);
// The number of glyphs a deletion of the selection removes: in a
// Unicode-mapped font a glyph counts once its last selected cell is reached
// (it loses only the values of the cells while it keeps others).
int32_t CountGlyphsToDelete(FCHART* window);
// Takes every selected glyph one step back (or forward) in its undo
// history; answers how many glyphs changed.
int32_t ChartUndo(FCHART* window, bool redo);
