// Add Glyphs' shared parts: the options its check boxes keep while the
// program runs, the split of a glyph list into names and the making of one
// listed glyph, which the dialog's preview and the main frame's adding
// both use (the dialog itself lives with the previews).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FONT;
class GLYPH;

struct ADDGLYPHOPTIONS {
  int32_t outlines = 0;     // ligatures as outlines, not components
  int32_t rightToLeft = 0;  // parts placed right to left
  int32_t replace = 0;      // a glyph of a taken name replaces the old one
  int32_t mark = 0;         // new glyphs get the mark colour 100
  int32_t dropCodes = 0;    // replacing also removes glyphs of the same Unicode values
};
ADDGLYPHOPTIONS& AddGlyphOptions();

// The names of a list: separated by blanks, tabs, line ends, ";" and ",".
std::vector<std::string> ListedGlyphNames(const std::string& list);

// The glyph the font's generator makes of one listed name with the
// options and the anchor suffix (empty: none); null when it makes none.
// The caller owns it.
GLYPH* GenerateListedGlyph(FONT& font, const std::string& name, const ADDGLYPHOPTIONS& options,
                           const std::string& suffix);
