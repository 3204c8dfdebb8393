// The BDF bitmap font reader: a Glyph Bitmap Distribution Format text file
// becomes a header and a list of glyphs, each with its name, encoding,
// bounding box, widths and one-bit bitmap. It builds no FONT: the template
// font, the background-image import and the hinting previews place the
// bitmaps themselves. Also the rule that derives a glyph's code and name
// from its BDF name and encoding, and the message of every result code.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <vector>

#include "base/error_texts.h"

struct BDFGLYPH {
  char* name = nullptr;  // owned (new[]); never null once read
  int32_t encoding = -1;
  uint16_t width = 0, height = 0;
  int16_t xOffset = 0, yOffset = 0;
  int32_t rowBytes = 0;
  // rowBytes x height bytes, rows from the top, most significant bit
  // leftmost, 1 for ink; null when that size is 0.
  uint8_t* bitmap = nullptr;
  int32_t dWidth = 0;
  int32_t sWidth = 0;

  BDFGLYPH() = default;
  ~BDFGLYPH();
  BDFGLYPH(const BDFGLYPH&) = delete;
  BDFGLYPH& operator=(const BDFGLYPH&) = delete;
};

struct BDFFONT {
  uint16_t bboxWidth = 0, bboxHeight = 0;
  int16_t bboxX = 0, bboxY = 0;
  char name[256] = {};
  int32_t resolutionX = 0, resolutionY = 0;
  int32_t pointSize = 0;
  int32_t bitsPerPixel = 0;  // 1 once SIZE was read
  std::vector<std::unique_ptr<BDFGLYPH>> glyphs;

  // pointSize x resolutionY / 72, in integers.
  int32_t PixelSize() const { return int32_t(int64_t(pointSize) * resolutionY / 72); }
};

// Result codes of the reader (and of the callers that share its messages).
enum : int { VX_BDF_ERRORS(VX_ERROR_ENUMERATOR) };

// Reads a whole BDF file. Null when no STARTFONT line was read; otherwise the
// font, also when *result holds an error (the caller deletes it).
BDFFONT* ReadBDFFont(std::istream& stream, int* result);
const char* BDFErrorText(int code);
// The code (Unicode value) of a glyph, and in nameBuffer the glyph name to
// use; -1 and 0xFFFF mean that the glyph has no code.
int32_t GetBDFGlyphCode(const BDFGLYPH* glyph, char* nameBuffer, int bufferSize);
