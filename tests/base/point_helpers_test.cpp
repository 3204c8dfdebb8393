// Point and rectangle helpers: rounding half down, scaling and rotating
// about a centre, and deflating rectangles.
#include "base/point_helpers.h"

#include <gtest/gtest.h>

namespace {

// Masking x to 16 bits before the OR keeps a negative x from spilling its sign bits into y: (5,
// -5) packs as 0xFFFB0005.
uint32_t PackedPoint(int x, int y) { return uint32_t(uint16_t(y)) << 16 | uint16_t(x); }

TEST(PointHelpers, RoundScaleAndRotate) {
  EXPECT_EQ(RoundToShortPoint(DOUBLEPOINT(2.5, 2.6)), PackedPoint(2, 3));
  EXPECT_EQ(RoundToShortPoint(DOUBLEPOINT(-2.5, -2.4)), PackedPoint(-3, -2));
  // 2.5 goes to 2 and -2.5 to -3, so halves go down, not towards zero.
  EXPECT_EQ(ScaleShortPoint(PackedPoint(5, -5), 0.5), PackedPoint(2, -3));
  const double half[2] = {0.5, 0.5}, one[2] = {1, 1}, origin[2] = {0, 0}, quarter[2] = {1, 0};
  EXPECT_EQ(ScaleShortPointAbout(PackedPoint(3, 3), half, one), PackedPoint(2, 2));
  // The turn is given as sine, then cosine.
  EXPECT_EQ(RotateShortPointAbout(PackedPoint(10, 0), quarter, origin), PackedPoint(0, 10));
  // 100000 does not fit a 16-bit coordinate, so this overload has to work in 32 bits.
  const int32_t p[2] = {100000, 0};
  int32_t out[2];
  RotatePointAbout(p, quarter, origin, out);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 100000);
}

TEST(PointHelpers, DeflatesRectangles) {
  const __RECT<long> r(0, 0, 10, 6);
  EXPECT_TRUE(DeflateRect(r, 4).IsEmpty());  // only the height turns inside out
  EXPECT_EQ(DeflateRect(r, 4).left, __RECT<long>::kEmptyMin);
  const __RECT<long> square(0, 0, 10, 10);
  // 10 - 2 * 5 leaves width 0, which still counts as a rectangle; just a negative size is empty.
  const __RECT<long> line = DeflateRect(square, 5);
  EXPECT_FALSE(line.IsEmpty());
  EXPECT_EQ(line.Width(), 0);
  EXPECT_EQ(DeflateRect(square, 2).left, 2);
  EXPECT_EQ(DeflateRect(square, 2).bottom, 8);
}

}  // namespace
