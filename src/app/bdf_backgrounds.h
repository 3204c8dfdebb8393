// The BDF import of the main frame without its dialogs: every bitmap
// character of a BDF font becomes the background image of the glyph of the
// font with the same Unicode value (or name), scaled from pixels to font
// units; glyphs that are missing may be created. The questions are asked
// through the callbacks, so that the import runs headless.
#pragma once

#include <cstdint>
#include <functional>

class FONT;
struct BDFFONT;

struct BDFIMPORTQUESTIONS {
  // Some glyph has a background image already: true to replace them all.
  std::function<bool()> replaceAll;
  // A character has no glyph (asked once an import): true to create the
  // missing glyphs; the two check boxes (generate from names, mark) are
  // preset and may be changed.
  std::function<bool(bool* generate, bool* mark)> createMissing;
  // Progress over the characters: false to stop after this one.
  std::function<bool(int32_t done, int32_t total)> progress;
};

struct BDFIMPORTRESULT {
  int32_t placed = 0;    // backgrounds set
  int32_t created = 0;   // glyphs created
  bool refused = false;  // the replacement question was answered No
};

// The remembered check boxes of the creation question (both off at start).
bool& BDFGenerateCreatedGlyphs();
bool& BDFMarkCreatedGlyphs();

// Imports the bitmaps; the font is marked modified when anything changed.
BDFIMPORTRESULT ImportBDFBackgrounds(FONT* font, const BDFFONT& bdf, const BDFIMPORTQUESTIONS& questions);
