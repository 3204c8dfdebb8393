// The template font written from a font: each glyph with Unicode values
// drawn into a 24 x 24 one-bit cell (0 bits black, as the template file
// holds its cells) and stored once for each of its values as the plain
// records of "template5.dat" in the user's "Data" folder, which the program
// reads before the shipped one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/settings/options_fwd.h"

class FONT;

// The plain template records of the font's glyphs: a 16-bit little-endian
// code and the 72-byte cell, in glyph order and each glyph's value order.
// Values above 0xFFFF have no plain record and are left out.
std::vector<uint8_t> TemplateFontRecords(const FONT* font, const OPTIONS& preferences = DefaultOptions());

// Writes the records as "template5.dat" of the user's "Data" folder (the old
// file is replaced only once the new one is complete). 1 when written,
// with the file's path in `path` when asked; 0 without a font or when the
// file cannot be written.
int WriteTemplateFont(const FONT* font, std::string* path = nullptr, const OPTIONS& preferences = DefaultOptions());
