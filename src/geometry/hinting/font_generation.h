// Putting a font in order before it is generated: names, glyph clean-up,
// hint replacement, automatic hints, metrics and boxes, as the flags ask.
#pragma once

#include "framework/settings/options_fwd.h"

class FONT;

// flags: 1 zones, 2 vertical metrics, 4 autohint unhinted glyphs, 8 add a
// space, 16 average widths, 32 bounding boxes, 64 TrueType glyph order, 128
// leave ".notdef" alone. The preferences give the autohinting settings of a
// font without its own export options, and whether bounding boxes take the
// Windows heights.
void PrepareForGeneration(FONT* font, unsigned flags, const OPTIONS& preferences = DefaultOptions());
