/*
 * Converts hue, saturation and lightness to colour words, adjusts existing words by percentages,
 * and moves, resizes and merges QuickDraw rectangles. Colour words are taken apart and rebuilt
 * through the color_word.h helpers, so byte order stays out of the arithmetic. Results go into a
 * reference parameter and no state is kept between calls.
 */
#include "graphics/color_helpers.h"

#include <algorithm>
#include <cmath>

#include "platform/qd_color.h"

void HSLToColor(COLORWORD& out, const double hsl[3], uint8_t alpha) {
  double h = hsl[0], s = hsl[1], l = hsl[2];
  // m2 is the highest channel value and m1 the lowest; s = 1 with l = 0.5 gives 1 and 0.
  double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  double m1 = 2 * l - m2;
  auto byte = [](double c) { return uint8_t(std::clamp(int(c * 255 + 0.5), 0, 255)); };
  if (s == 0 || h == -1) {
    uint8_t g = byte(l);
    out = MakeColorWord(alpha, g, g, g);
    return;
  }
  double x = 6 * h;
  int sector = int(x);
  double f = x - std::floor(x);
  double up = m1 + (m2 - m1) * f, down = m2 - (m2 - m1) * f;
  double r, g, b;
  switch (sector) {
    case 1:
      r = down;
      g = m2;
      b = m1;
      break;
    case 2:
      r = m1;
      g = m2;
      b = up;
      break;
    case 3:
      r = m1;
      g = down;
      b = m2;
      break;
    case 4:
      r = up;
      g = m1;
      b = m2;
      break;
    case 5:
      r = m2;
      g = m1;
      b = down;
      break;
    // Sector 0 lands here, and so does hue 1.0, where x = 6 and f = 0 give the same red as hue 0.
    default:
      r = m2;
      g = up;
      b = m1;
      break;
  }
  out = MakeColorWord(alpha, byte(r), byte(g), byte(b));
}

void AdjustColor(COLORWORD& word, int16_t contrast, int16_t brightness, int16_t transparency) {
  int c[3] = {ColorRed(word), ColorGreen(word), ColorBlue(word)};
  int alpha = ColorAlpha(word);
  if (brightness != 0) {
    int d = brightness * 255 / 100;
    for (int& x : c) x = std::clamp(x + d, 0, 255);
  }
  if (contrast != 0) {
    for (int& ch : c) {
      int x = ch - 128;
      if (contrast < 0) {
        x = x * (100 + contrast) / 100;
      } else {
        // Contrast 50 gives divisor 65, so a channel 10 above the middle moves to 19 above it.
        // Above 100 the divisor can reach 0 or less, and the channel then goes to an end of the
        // range.
        int divisor = 128 - contrast * 127 / 100;
        x = divisor > 0 ? x * 128 / divisor : (x > 0 ? 127 : x < 0 ? -128 : 0);
      }
      ch = std::clamp(x, -128, 127) + 128;
    }
  }
  if (transparency != 0) alpha = std::clamp(alpha - transparency * 255 / 100, 0, 255);
  word = MakeColorWord(uint8_t(alpha), uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]));
}

void NormalizeRect(Rect& r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
}

void CenterRectIn(Rect& rect, const Rect& frame) {
  int dx = frame.left + ((frame.right - frame.left) - (rect.right - rect.left)) / 2 - rect.left;
  int dy = frame.top + ((frame.bottom - frame.top) - (rect.bottom - rect.top)) / 2 - rect.top;
  if (dx == 0 && dy == 0) return;
  OffsetRect(&rect, int16_t(dx), int16_t(dy));
}

void InflateRectSides(Rect& r, int dl, int dt, int dr, int db) {
  r.left = int16_t(r.left - dl);
  r.top = int16_t(r.top - dt);
  r.right = int16_t(r.right + dr);
  r.bottom = int16_t(r.bottom + db);
}

void DeflateRectSides(Rect& r, int dl, int dt, int dr, int db) { InflateRectSides(r, -dl, -dt, -dr, -db); }

// The test is by address: only an empty result that is also a or b is replaced by the other
// source.
bool UnionRectIgnoringEmpty(Rect& result, const Rect& a, const Rect& b) {
  if (EmptyRect(result) && &result == &a) {
    result = b;
  } else if (EmptyRect(result) && &result == &b) {
    result = a;
  } else {
    Rect u;
    UnionRect(a, b, &u);
    result = u;
  }
  return !EmptyRect(result);
}
