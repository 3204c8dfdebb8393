/*
 * Checks colour arithmetic and rectangle helpers against values worked out by hand. The colour
 * helpers change a word in place, and most of the rectangle helpers do the same with their first
 * argument.
 */
#include "graphics/color_helpers.h"

#include <gtest/gtest.h>

#include "platform/qd_color.h"
#include "support/drawing_values.h"

namespace {

bool Same(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST(ColorHelpersTest, HSLToColor) {
  struct Case {
    double h, s, l;
    COLORWORD out;
  };
  // Hue is a fraction of a full turn, so 2/3 is blue; zero saturation or a hue of -1 gives grey.
  // In the last case the channels span 0.625 to 0.875, hence 159 and 223.
  const Case cases[] = {{0, 1, 0.5, RGB(255, 0, 0)},        {2.0 / 3, 1, 0.5, RGB(0, 0, 255)},
                        {0.3, 0, 0.5, RGB(128, 128, 128)},  {-1, 1, 0.5, RGB(128, 128, 128)},
                        {1.0 / 3, 1, 0.25, RGB(0, 128, 0)}, {0.5, 0.5, 0.75, RGB(159, 223, 223)}};
  for (const Case& c : cases) {
    COLORWORD w = 0;
    const double hsl[3] = {c.h, c.s, c.l};
    HSLToColor(w, hsl, 255);
    EXPECT_EQ(w, c.out) << c.h << " " << c.s << " " << c.l;
  }
  COLORWORD w = 0;
  const double hsl[3] = {0, 1, 0.5};
  HSLToColor(w, hsl, 7);
  EXPECT_EQ(ColorAlpha(w), 7);
}

TEST(ColorHelpersTest, AdjustColor) {
  struct Case {
    COLORWORD in;
    int contrast, brightness, transparency;
    COLORWORD out;
  };
  // Contrast scales the distance from 128: at 100, 129 and 127 are driven to 255 and 0 while 128
  // stays.
  const Case cases[] = {
      {RGB(10, 100, 200), 0, 100, 0, RGB(255, 255, 255)},
      {RGB(10, 100, 200), -100, 0, 0, RGB(128, 128, 128)},
      {RGB(129, 128, 127), 100, 0, 0, RGB(255, 128, 0)},
      {RGB(10, 100, 200), 0, 0, 100, MakeColorWord(0, 10, 100, 200)},
      {RGB(100, 100, 100), 50, -10, 0, RGB(24, 24, 24)},  // brightness first: 75; then -53 * 128 / 65 = -104
  };
  for (const Case& c : cases) {
    COLORWORD w = c.in;
    AdjustColor(w, int16_t(c.contrast), int16_t(c.brightness), int16_t(c.transparency));
    EXPECT_EQ(w, c.out) << c.contrast << " " << c.brightness << " " << c.transparency;
  }
}

TEST(ColorHelpersTest, Rectangles) {
  Rect r = QdRect(10, 20, 0, 5);
  NormalizeRect(r);
  EXPECT_TRUE(Same(r, QdRect(0, 5, 10, 20)));

  Rect box = QdRect(0, 0, 10, 10);
  // The spare 5 pixels halve to 2, rounding down.
  CenterRectIn(box, QdRect(0, 0, 15, 15));
  EXPECT_TRUE(Same(box, QdRect(2, 2, 12, 12)));

  Rect grow = QdRect(10, 10, 20, 20);
  // The amounts go left, top, right, bottom, unlike the order of the rectangle's own fields.
  InflateRectSides(grow, 1, 2, 3, 4);
  EXPECT_TRUE(Same(grow, QdRect(8, 9, 24, 23)));
  DeflateRectSides(grow, 1, 2, 3, 4);
  EXPECT_TRUE(Same(grow, QdRect(10, 10, 20, 20)));

  Rect result = QdRect(0, 0, 0, 0);
  const Rect other = QdRect(5, 5, 9, 9);
  // The empty rectangle is both source and destination here, and it is replaced rather than
  // stretched from the origin.
  EXPECT_TRUE(UnionRectIgnoringEmpty(result, result, other));
  EXPECT_TRUE(Same(result, other));
  Rect empty = QdRect(0, 0, 0, 0);
  Rect into = QdRect(1, 1, 2, 2);
  EXPECT_TRUE(UnionRectIgnoringEmpty(into, empty, other));  // plain union
  EXPECT_TRUE(Same(into, QdRect(0, 0, 9, 9)));
}

}  // namespace
