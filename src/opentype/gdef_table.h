// A binary GDEF table (glyph classes and ligature carets) built from the
// glyphs' OpenType data, for TrueType export.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// What the builder needs of one glyph's OpenType data.
struct GDEF_GLYPH {
  bool hasData = false;         // the glyph has OpenType data
  uint16_t glyphClass = 0;      // 0 none, 1 base, 2 ligature, 3 mark, 4 component
  std::vector<int16_t> carets;  // ligature caret positions, in order
};

enum : uint32_t { GDEF_PART_CLASSES = 1u << 0, GDEF_PART_CARETS = 1u << 2 };

// A new zero-filled block holding the table, or null with size 0 when no
// part is selected or there is nothing to write. Glyphs in index order.
std::unique_ptr<uint8_t[]> BuildGDEFTable(uint32_t& size, const std::vector<GDEF_GLYPH>* glyphs, uint32_t parts);
