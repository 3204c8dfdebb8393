// Font window commands on the glyphs of a font: marks on the selected
// glyphs and the three glyph orders (by name, by Unicode value, by the
// cells of the code page shown), each order keeping every glyph once.
#pragma once

#include <cstdint>
#include <string>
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

// The file of one glyph image: the chosen folder and name, the number (four
// hexadecimal digits, or three decimal ones at least) and the extension.
// The person's folder and name are never read as a format.
std::string GlyphImagePath(const std::string& stem, const std::string& extension, uint32_t number, bool hex);
// Writes the background images of the selected glyphs next to `chosenPath`
// (its name + number + its extension): numbered by cell, or with `hex` by
// first Unicode value (glyphs without one count on from U+E000). Answers
// how many files were written.
int32_t SaveGlyphImages(FCHART* window, const std::string& chosenPath, bool hex);
// The save dialog, then SaveGlyphImages; the folder is remembered.
void ChartSaveImages(FCHART* window);

// A glyph name with a suffix: with `replace` the part from the last "."
// goes first; otherwise a suffix starting with "." starts with "_" when the
// name has a "." already. Kept within 255 bytes, never cutting a character.
std::string SuffixedName(const char* name, const std::string& suffix, bool replace);
// Renames every selected glyph with a name; answers how many.
int32_t ChartAddSuffix(FCHART* window, const std::string& suffix, bool replace);

// Makes the glyphs of the selected empty cells (ID_ACTION_CREATE); answers
// how many were made.
int32_t ChartCreateGlyphs(FCHART* window);
