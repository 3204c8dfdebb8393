// How one glyph is written in a metrics window's text: a plain character
// where the font maps the glyph to a character code, "/name" for a glyph
// known by its name, "\XXXX" for one known by its Unicode value; "/" and
// "\" written as plain characters are doubled.
#pragma once

#include <cstdint>
#include <string>

class FONT;
class GLYPH;

// The piece of the glyph shown in the cell of the code (0xFFFFFFFF: none),
// by the font's cell kind; empty when the kind allows none.
std::string MetricsTextPiece(const FONT& font, const GLYPH& glyph, uint32_t code);
