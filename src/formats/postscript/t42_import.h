// The two Type 42 pieces of the Type 1 import: the TrueType font that a
// Type 42 dictionary carries in its /sfnts strings, imported in place of
// the font being built, and the /CharStrings dictionary that names its
// glyphs. Either may come first in the file.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/postscript/t1_import.h"
#include "framework/settings/options_fwd.h"

class FONT;

// One /CharStrings entry of a Type 42 font: a glyph index and the glyph's
// name as written (with its slash).
struct T1NAMEDINDEX {
  int32_t index;
  char name[96];
};

// Reads the /sfnts array, imports its TrueType font and, on success,
// deletes `font` and stores the new font in its place. A damaged array
// leaves the font as it was and sets the import's error. Returns whether
// the stream goes on. The TrueType import preferences say how the font is
// read (hints kept, outlines converted, scaled or decomposed, autohinted).
int ImportType42Font(T1IMPORT& t, FONT*& font, const std::vector<T1NAMEDINDEX>& names,
                     const OPTIONS& preferences = DefaultOptions());
// Reads /CharStrings (glyph name to glyph index) and, when the glyphs are
// there already, names them. Returns whether the stream goes on.
int ReadType42CharStrings(T1IMPORT& t, FONT* font, std::vector<T1NAMEDINDEX>& names);
