// ViewTransform: a font-unit rectangle placed on the screen covers every
// pixel it touches, whichever way the view's axes run.
#include "base/view_transform.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewTransform, RectanglesAreOrderedAndRoundedOutward) {
  struct Case {
    ViewTransform view;
    __RECT<short> font;
    __RECT<long> device;
  } cases[] = {
      // A glyph view: y flipped, a quarter scale, origin at (100, 400).
      {{100, 400, 0.25, -0.25}, {10, 0, 30, 700}, {102, 225, 108, 400}},
      // Both scales negative: left and right swap too.
      {{0, 0, -0.5, -0.5}, {-3, -3, 5, 5}, {-3, -3, 2, 2}},
      // Exact values stay as they are.
      {{5, 5, 2.0, 2.0}, {1, 2, 3, 4}, {7, 9, 11, 13}},
      // A rectangle of no width keeps one edge.
      {{0, 0, 0.5, 0.5}, {10, 10, 10, 10}, {5, 5, 5, 5}},
  };
  for (const Case& c : cases) {
    const __RECT<long> got = c.view.MapRect(c.font);
    EXPECT_EQ(got, c.device) << c.font.left << " " << c.font.top;
  }
  const ViewTransform flipped(10, 20, 1.5, -2.0);
  EXPECT_DOUBLE_EQ(flipped.MapX(3), 14.5);
  EXPECT_DOUBLE_EQ(flipped.MapY(3), 14.0);
}

}  // namespace
