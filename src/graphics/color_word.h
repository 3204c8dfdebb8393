// Colour words: 32-bit colours whose four bytes lie in memory in the order
// alpha, red, green, blue on every processor. Held in a uint32_t, so the
// numeric value depends on the byte order; always build and take words
// apart with the helpers below. Alpha 0 means background: white with alpha
// 0 is the background value, and any colour with alpha above 0 is laid
// over white before it is reduced to fewer bits.
#pragma once

#include <bit>
#include <cstdint>

#include "platform/qd_color.h"

using COLORWORD = uint32_t;

// The word whose bytes in memory are a, r, g, b.
constexpr COLORWORD MakeColorWord(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  if constexpr (std::endian::native == std::endian::little)
    return COLORWORD(a) | (COLORWORD(r) << 8) | (COLORWORD(g) << 16) | (COLORWORD(b) << 24);
  else
    return (COLORWORD(a) << 24) | (COLORWORD(r) << 16) | (COLORWORD(g) << 8) | COLORWORD(b);
}

// Byte i (0 alpha, 1 red, 2 green, 3 blue) of a word.
constexpr uint8_t ColorByte(COLORWORD w, int i) {
  if constexpr (std::endian::native == std::endian::little)
    return uint8_t(w >> (8 * i));
  else
    return uint8_t(w >> (8 * (3 - i)));
}
constexpr uint8_t ColorAlpha(COLORWORD w) { return ColorByte(w, 0); }
constexpr uint8_t ColorRed(COLORWORD w) { return ColorByte(w, 1); }
constexpr uint8_t ColorGreen(COLORWORD w) { return ColorByte(w, 2); }
constexpr uint8_t ColorBlue(COLORWORD w) { return ColorByte(w, 3); }

// The eight shared constants, by their bytes in memory.
inline constexpr COLORWORD kColorMaskRGB = MakeColorWord(0x00, 0xFF, 0xFF, 0xFF);
inline constexpr COLORWORD kColorMaskBlue = MakeColorWord(0x00, 0x00, 0x00, 0xFF);
inline constexpr COLORWORD kColorMaskGreen = MakeColorWord(0x00, 0x00, 0xFF, 0x00);
inline constexpr COLORWORD kColorMaskRed = MakeColorWord(0x00, 0xFF, 0x00, 0x00);
inline constexpr COLORWORD kColorMaskAlpha = MakeColorWord(0xFF, 0x00, 0x00, 0x00);
inline constexpr COLORWORD kColorBackground = MakeColorWord(0x00, 0xFF, 0xFF, 0xFF);
inline constexpr COLORWORD kColorOpaqueWhite = MakeColorWord(0xFF, 0xFF, 0xFF, 0xFF);
inline constexpr COLORWORD kColorOpaqueBlack = MakeColorWord(0xFF, 0x00, 0x00, 0x00);
inline constexpr COLORWORD kColorWords[8] = {kColorMaskRGB,   kColorMaskBlue,   kColorMaskGreen,   kColorMaskRed,
                                             kColorMaskAlpha, kColorBackground, kColorOpaqueWhite, kColorOpaqueBlack};

constexpr COLORWORD RGB(uint8_t red, uint8_t green, uint8_t blue) { return MakeColorWord(0xFF, red, green, blue); }

// Lays a word with alpha above 0 over white: ((255 - a) * 255 + c * a) / 255
// per channel; alpha 0 gives white.
void FlattenColor(COLORWORD w, uint8_t out[3]);

// Three flattened bytes; false (and white) for alpha 0.
bool ColorToRGB8(COLORWORD w, uint8_t out[3]);
// 16-bit channels = byte * 257, raw or flattened over white first.
void ColorToRGBColor(COLORWORD w, RGBColor& out, bool raw);
// 0 (transparent or white) to 255 (black).
int ColorDarkness(COLORWORD w);
bool IsDarkColor(COLORWORD w);
uint16_t ColorTo555(COLORWORD w);
COLORWORD Color555ToColor(uint32_t value);
COLORWORD InvertColor(COLORWORD w);
