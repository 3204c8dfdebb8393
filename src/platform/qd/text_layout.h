// Unicode text for the drawing layer: UTF-8 text shaped with HarfBuzz and
// drawn with FreeType in the current port's font, size, style, mode and
// colours. It stands where the program on the Mac used ATSUI, so no text
// passes through the 8-bit encoding on its way. Invalid UTF-8 shows as
// U+FFFD and is never read past its length.
#pragma once

#include <hb.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/qd/qd_procs.h"

namespace qd_fonts {
class FaceEntry;
}

struct UTF8TextMetrics {
  int32_t width = 0;  // the rounded sum of the shaped advances
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t leading = 0;
};

// Measures in the given font, size (0: the system size) and style.
UTF8TextMetrics MeasureUTF8Text(const char* text, size_t length, int16_t font, int16_t size, Style style);
// Measures in the current port's font, size and style.
UTF8TextMetrics MeasureUTF8TextInPort(const char* text, size_t length);
// Draws in the current port with the baseline origin at (h, v), through the
// port's text procedure, and moves the pen to the end of the text.
void DrawUTF8TextAt(const char* text, size_t length, int32_t h, int32_t v);
// How many bytes of the text fit `width` pixels: up to the last blank that
// fits (blanks included), else as many whole characters as fit (at least
// one when `mustTakeOne`). The whole length when everything fits.
size_t UTF8LineBreak(const char* text, size_t length, int32_t width, bool mustTakeOne);

// The one text layout of the program: text shaped with HarfBuzz in a face
// at its current size. Glyph indices, clusters (offsets into the text in
// its own units) and positions in 26.6 pixels; invalid sequences shape as
// U+FFFD and nothing is read past the length.
struct ShapedText {
  std::vector<hb_glyph_info_t> infos;
  std::vector<hb_glyph_position_t> positions;
};
ShapedText ShapeUTF8(qd_fonts::FaceEntry& face, const char* text, size_t length);
ShapedText ShapeUTF16(qd_fonts::FaceEntry& face, const uint16_t* text, size_t length);
