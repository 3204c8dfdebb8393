// Colours as 0xRRGGBB and short constructors of rectangles and colour words
// that the drawing tests share.
#pragma once

#include <cstdint>

#include "graphics/color_word.h"
#include "platform/mac_types.h"

inline constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF,
                          kCyan = 0x00FFFF;

// In the order of the record's fields (qd_canvas.h's R takes left, top first).
inline Rect QdRect(int top, int left, int bottom, int right) {
  return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

inline COLORWORD W(int a, int r, int g, int b) { return MakeColorWord(uint8_t(a), uint8_t(r), uint8_t(g), uint8_t(b)); }
