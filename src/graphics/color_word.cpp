/*
 * Reduces colour words to bytes, 16-bit channels, a darkness value or 15-bit colour, and inverts
 * them. The reductions rest on FlattenColor, so a partly transparent colour counts as its blend
 * with white, except where raw channels are asked for.
 */
#include "graphics/color_word.h"

void FlattenColor(COLORWORD w, uint8_t out[3]) {
  unsigned a = ColorAlpha(w);
  if (a == 0) {
    out[0] = out[1] = out[2] = 255;
    return;
  }
  for (int i = 0; i < 3; ++i) out[i] = uint8_t(((255 - a) * 255 + ColorByte(w, i + 1) * a) / 255);
}

bool ColorToRGB8(COLORWORD w, uint8_t out[3]) {
  FlattenColor(w, out);
  return ColorAlpha(w) != 0;
}

void ColorToRGBColor(COLORWORD w, RGBColor& out, bool raw) {
  uint8_t c[3];
  if (raw) {
    c[0] = ColorRed(w);
    c[1] = ColorGreen(w);
    c[2] = ColorBlue(w);
  } else {
    FlattenColor(w, c);
  }
  out.red = uint16_t(c[0] * 257);
  out.green = uint16_t(c[1] * 257);
  out.blue = uint16_t(c[2] * 257);
}

int ColorDarkness(COLORWORD w) {
  if (ColorAlpha(w) == 0) return 0;
  uint8_t c[3];
  FlattenColor(w, c);
  if (ColorRed(w) == ColorGreen(w) && ColorGreen(w) == ColorBlue(w)) return 255 - c[1];
  return 255 - (77 * c[0] + 150 * c[1] + 28 * c[2]) / 255;
}

bool IsDarkColor(COLORWORD w) {
  if (w == kColorOpaqueBlack) return true;
  if (ColorAlpha(w) == 0) return false;
  uint8_t c[3];
  FlattenColor(w, c);
  return c[0] / 4 + c[1] / 2 + c[2] / 8 < 150;
}

uint16_t ColorTo555(COLORWORD w) {
  if (ColorAlpha(w) == 0) return 0x7FFF;
  uint8_t c[3];
  FlattenColor(w, c);
  return uint16_t((c[0] / 8) * 1024 + (c[1] / 8) * 32 + c[2] / 8);
}

COLORWORD Color555ToColor(uint32_t value) {
  // Opaque white and background both reduce to 0x7FFF, which comes back as background, so opaque
  // white does not survive the round trip.
  if ((value & 0x7FFF) == 0x7FFF) return kColorBackground;
  // Repeating the top bits in the low ones makes 31 widen to 255 rather than 248.
  auto widen = [](unsigned v) { return uint8_t(v * 8 + v / 4); };
  return MakeColorWord(0xFF, widen((value >> 10) & 31), widen((value >> 5) & 31), widen(value & 31));
}

COLORWORD InvertColor(COLORWORD w) {
  uint8_t a = ColorAlpha(w);
  if (a == 0) return kColorOpaqueBlack;
  if (a == 255) return w ^ kColorMaskRGB;
  // Partial alpha is inverted along with the channels: 64 becomes 191.
  return ~w;
}
