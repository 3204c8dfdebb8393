// The parameter records of the print types: what a window that opens the
// print dialog hands over for its type, and what each option panel keeps
// for its print job. The records point at the font and texts they print;
// they own nothing.
#pragma once

#include <cstdint>
#include <vector>

class FONT;

// The print types: the panel identifiers the windows open the print dialog
// on.
enum : int32_t {
  kPrintTypeFontTable = 526,
  kPrintTypeFontSample = 527,
  kPrintTypeKerning = 528,
  kPrintTypeGlyph = 529,
  kPrintTypeGlyphList = 530,
  kPrintTypeGlyphWaterfall = 531,
  kPrintTypeFontWaterfall = 532,
};

// The record the font table and glyph list panels fill.
struct FontPrintParams {
  FONT* font = nullptr;
  // 0 name, 1 Unicode, 2 glyph index, 3 advance, 4 decimal, 5 hexadecimal,
  // 6 octal cell number, 7 the character of the cell number; other values:
  // decimal cell number.
  int32_t captionMode = 0;
  int32_t columns = 16;  // 8, 16, 24 or 32; 16 for the glyph list
  // Bit 0 glyph list, bit 1 caption line, bit 2 glyph-index line, bit 3
  // only the glyphs of the font window's selected cells.
  uint32_t flags = 0;
  // The font window's selected cells (one bit a cell); empty: every cell.
  std::vector<uint32_t> cellSelection;
};

struct KerningPrintParams {
  FONT* font = nullptr;
  // Bit 0 glyphs drawn kerned, bit 1 class kerning marked, bit 2 class
  // members listed (with bit 1), bit 8 right-to-left lines.
  uint32_t flags = 7;
  // Glyphs of the filter modes 1 to 4 (one bit a glyph); null otherwise.
  const std::vector<uint32_t>* selection = nullptr;
  // 0 all pairs; 1 and 3 pairs with a glyph in the set; 2 and 4 pairs with
  // both glyphs in it.
  int32_t filter = 0;
  // 0 by left glyph, then right; 1 by right, then left; 2 by class flag,
  // value and names.
  int32_t sort = 0;
};

struct PreviewPrintParams {
  FONT* font = nullptr;
  int32_t layer = 0;           // negative: blended with the font's weights
  uint32_t options = 256;      // drawing options
  const char* text = nullptr;  // UTF-8, in the glyph-text syntax
  int32_t pointSize = 48;      // negative: 72
  // Bit 0 kerning, bit 1 kerning values shown, bit 2 metrics, bit 3
  // underline, bit 4 glyphs as filled polygons, bit 6 wrap, bit 8 right to
  // left.
  uint32_t flags = 1 | 0x40;
};

struct SamplePrintParams {
  FONT* font = nullptr;
  int32_t glyph = -1;          // the glyph of a glyph waterfall
  char sizes[512] = {0};       // e.g. "5-36, 38, 40, 42, 48, 56, 64, 72"
  const char* text = nullptr;  // UTF-8 sample text of a text waterfall
  // Bit 0 kerning, bit 1 text waterfall (else glyph), bit 2 size labels,
  // bit 8 right to left.
  uint32_t flags = 0;
};

struct GlyphPrintParams {
  FONT* font = nullptr;
  int32_t layer = 0;       // negative: blended with the font's weights
  uint32_t options = 0x1;  // 0x800 metric lines; the rest passed through
  int32_t glyph = -1;
  // Left, bottom, right, top in font units.
  int32_t windowArea[4] = {0, 0, -1, -1};
  int32_t printArea[4] = {0, 0, -1, -1};
  const char* string = nullptr;  // glyph string (UTF-8) of a string print
  int32_t stringMode = 0;
  // Bit 0: the print area is the window area; 512: a window area is given.
  uint32_t areaFlags = 0;
};
