// Test helper: a FONT built from a real Type 1 font: the outlines through
// FreeType (font units, unhinted), the names, widths and kerning pairs from
// its AFM file, and the hinting values from its private dictionary.
#pragma once

#include <memory>
#include <string>

#include "model/font/font.h"

inline const char* kUrwFolder = "/usr/share/fonts/type1/urw-base35/";

// Builds the font from `<folder><name>.t1` and `.afm`; null when either
// cannot be read. At most maxGlyphs glyphs (in AFM order) are taken.
std::unique_ptr<FONT> LoadType1Font(const std::string& name, int maxGlyphs = 100000);
