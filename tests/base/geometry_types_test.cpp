#include <gtest/gtest.h>

#include "base/point.h"
#include "base/rect.h"
#include "base/rounding.h"

namespace {

using SPOINT = __POINT<short, short>;
using DPOINT = __POINT<double, double>;
using LRECT = __RECT<long>;
using SRECT = __RECT<short>;

TEST(Rounding, HalvesGoDown) {
  struct Case {
    double v;
    int32_t want;
  };
  const Case cases[] = {{0.5, 0},   {1.5, 1},       {2.5, 2},          {-0.5, -1},        {-1.5, -2},
                        {-2.5, -3}, {2.51, 3},      {-2.49, -2},       {0.0, 0},          {-0.0, 0},
                        {7.0, 7},   {-7.49999, -7}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(RoundToLong(c.v), c.want) << c.v;
  EXPECT_EQ(RoundToShort(40000.0), int16_t(-25536));
  EXPECT_EQ(DPOINT(2.5, -2.5).Round(), LONGPOINT(2, -3));
  EXPECT_EQ(LONGPOINT::Scale({3, -3}, 0.5), LONGPOINT(1, -2));
}

TEST(Points, SixteenBitArithmeticWraps) {
  SPOINT a(30000, 0), b(-30000, 0);
  EXPECT_EQ(SPOINT::Subtract(a, b), SPOINT(-5536, 0));
  EXPECT_EQ(SPOINT::SquaredDistance(a, b), 5536 * 5536);
  EXPECT_EQ(SPOINT::Multiply({300, -2}, 300), SPOINT(int16_t(90000 - 65536), -600));
  EXPECT_EQ(SPOINT::Divide({-7, 7}, 2), SPOINT(-3, 3));
  EXPECT_EQ(SPOINT::FromLong({70000, -70000}), SPOINT(4464, -4464));
  // Packed form: x low, y high.
  EXPECT_EQ(SPOINT(-1, 2).Get(), 0x0002FFFFu);
  EXPECT_EQ(SPOINT::FromPacked(0x0002FFFFu), SPOINT(-1, 2));
  // The largest difference still gives a real distance.
  EXPECT_DOUBLE_EQ(SPOINT::Distance({-32768, -32768}, {0, 0}), std::sqrt(2.0) * 32768);
}

TEST(Points, UnitVectorsOfZeroAreZero) {
  EXPECT_EQ(SPOINT(0, 0).UnitVector(), DPOINT(0, 0));
  EXPECT_EQ(LONGPOINT(0, 0).UnitVector(), DPOINT(0, 0));
  EXPECT_EQ(DPOINT(0, 0).Normalize(), DPOINT(0, 0));
  DPOINT u = LONGPOINT(3, -4).UnitVector();
  EXPECT_DOUBLE_EQ(u.x, 0.6);
  EXPECT_DOUBLE_EQ(u.y, -0.8);
  EXPECT_DOUBLE_EQ(LONGPOINT(100000, 0).Length(), 100000.0);
}

TEST(Points, ParallelNearAndShear) {
  EXPECT_TRUE(SPOINT::IsParallel({100, 0}, {200, 1}));
  EXPECT_FALSE(SPOINT::IsParallel({100, 0}, {200, 2}));
  EXPECT_TRUE(SPOINT::IsNear({10, 10}, {12, 8}, 2));
  EXPECT_FALSE(SPOINT::IsNear({10, 10}, {13, 10}, 2));
  EXPECT_EQ(SPOINT::Shear({10, 20}, {0.5, 0}, {0, 0}), SPOINT(20, 20));
  EXPECT_EQ(SPOINT::Shear({10, 20}, {0.53, 0}, {0, 0}), SPOINT(20, 20));
  EXPECT_EQ(SPOINT::Shear({10, -20}, {0.53, 0}, {0, 0}), SPOINT(0, -20));  // -0.6 truncates to 0
  EXPECT_TRUE(LONGPOINT(2097152, 0).IsTooLarge());
  EXPECT_FALSE(LONGPOINT(-2097151, 2097151).IsTooLarge());
}

TEST(Rects, EmptyStateAndUnion) {
  LRECT e;
  e.SetEmpty();
  EXPECT_EQ(e.left, 0x7FFFFFFF);
  EXPECT_EQ(e.right, int32_t(0x80000001));
  EXPECT_TRUE(e.IsEmpty());
  EXPECT_EQ(LRECT::Union(e, LRECT(1, 2, 3, 4)), LRECT(1, 2, 3, 4));
  EXPECT_EQ(LRECT::Union(e, e), e);
  LRECT acc = LRECT::Empty();
  acc.IncludePoint({5, -5});
  EXPECT_EQ(acc, LRECT(5, -5, 5, -5));
  EXPECT_FALSE(acc.IsEmpty());

  SRECT s;
  s.SetEmpty();
  EXPECT_EQ(s.left, 32767);
  EXPECT_EQ(s.bottom, -32767);
}

TEST(Rects, ConstructionOrdersCorners) {
  LRECT r(10, 20, -5, 3);
  EXPECT_EQ(r.left, -5);
  EXPECT_EQ(r.top, 3);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.bottom, 20);
  EXPECT_EQ(LRECT::FromPoints({4, 4}, {1, 9}), LRECT(1, 4, 4, 9));
  EXPECT_EQ(LRECT::FromShortRect(SRECT(-3, 5, 2, -1)), LRECT(-3, -1, 2, 5));
  EXPECT_EQ(SRECT(LRECT(0, 0, 70000, 10)), SRECT(0, 0, 4464, 10));
}

TEST(Rects, IntersectAndInflate) {
  EXPECT_EQ(LRECT::IntersectOf({0, 0, 10, 10}, {10, 0, 20, 10}), LRECT(10, 0, 10, 10));
  EXPECT_TRUE(LRECT::IntersectOf({0, 0, 10, 10}, {11, 0, 20, 10}).IsEmpty());
  EXPECT_EQ(LRECT::IntersectOf({0, 0, 10, 10}, {11, 0, 20, 10}), LRECT::Empty());
  LRECT r(0, 0, 10, 10);
  r.Inflate(-5);
  EXPECT_EQ(r, LRECT(5, 5, 5, 5));
  r = LRECT(0, 0, 10, 10);
  r.Inflate(-6);
  EXPECT_EQ(r, LRECT::Empty());
  r = LRECT(0, 0, 10, 10);
  r.InflateBy(2, 1);
  EXPECT_EQ(r, LRECT(-2, -1, 12, 11));
  r.DeflateBy(2, 1);
  r.InflateByOne();
  EXPECT_EQ(r, LRECT(-1, -1, 11, 11));
  // Inflating the empty state never wraps it into a huge real rectangle.
  LRECT e = LRECT::Empty();
  e.Inflate(3);
  EXPECT_TRUE(e.IsEmpty());
  EXPECT_TRUE(LRECT(0, 0, 10, 10).Contains({10, 0}));
  EXPECT_FALSE(LRECT(0, 0, 10, 10).Contains({11, 0}));

  SRECT a(0, 0, 10, 10);
  EXPECT_TRUE(a.Intersects(SRECT(10, 10, 20, 20)));  // touching counts
  EXPECT_FALSE(a.Intersects(SRECT(11, 0, 20, 10)));
  a.Intersect(SRECT(11, 0, 20, 10));
  EXPECT_EQ(a.left, 32767);
}

}  // namespace
