/*
 * Feeds brushes a path of points, each with a half width, and checks the closed outline that
 * Stroke writes through an iterator into a contour. A brush takes Begin for the first point,
 * AddPoint for later ones, then Stroke. It keeps its points afterwards, so several tests change a
 * setting and stroke the same brush again. Small outlines are compared node by node, the long arc
 * by its filled pixels.
 */
#include "geometry/stroking/brushes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/outline/contour.h"
#include "model/outline/outline_iterators.h"
#include "support/cairo_outline.h"
#include "support/outline_builder.h"
#include "support/recording_iterator.h"

namespace {

using Rows = std::vector<std::vector<int>>;

// Each call strokes into a fresh contour, so repeated calls on one brush do not accumulate nodes.
// A dumped curve row holds the end point first, then the two control points.
Rows Outline(BASE_BRUSH& brush, int* result = nullptr) {
  CONTOUR c(1);
  SIMPLE_ITERATOR sink(&c);
  const int r = brush.Stroke(&sink);
  if (result) *result = r;
  return Dump(c);
}

TEST(Brushes, PointArraysGrowOnAccess) {
  BRUSHPOINTS p;
  p.At(3) = {7, 8};
  EXPECT_EQ(p.Count(), 4);
  EXPECT_EQ(p.Get(0), LONGPOINT());
  // A negative index yields a default point and must not grow the array.
  EXPECT_EQ(p.At(-1), LONGPOINT());
  EXPECT_EQ(p.Count(), 4);
  BRUSHPOINTS profile;
  for (LONGPOINT q : {LONGPOINT{0, 10}, LONGPOINT{100, 20}, LONGPOINT{300, 40}}) profile.Append(q);
  EXPECT_EQ(WidthAt(profile, -5), 10);
  EXPECT_EQ(WidthAt(profile, 100), 20);
  EXPECT_EQ(WidthAt(profile, 50), 15);
  // Widths are interpolated between neighbouring profile points and clamped beyond the ends. Here
  // 20 + 199 * 20 / 200 = 39.9, cut to 39.
  EXPECT_EQ(WidthAt(profile, 299), 39);
  EXPECT_EQ(WidthAt(profile, 900), 40);
}

TEST(Brushes, RoundBrushClickIsADotOnlyWithBothCaps) {
  ROUND_BRUSH b;
  b.Begin({100, 100}, 20);
  int r = 0;
  EXPECT_EQ(Outline(b, &r),
            (Rows{{nMOVE, 120, 100}, {nCURVE, 80, 100, 120, 128, 80, 128}, {nCURVE, 120, 100, 80, 72, 120, 72}}));
  EXPECT_EQ(r, 1);
  b.caps = 1;
  EXPECT_TRUE(Outline(b, &r).empty());
  EXPECT_EQ(r, 0);
}

TEST(Brushes, TwoPointRoundStrokeIsACapsuleOrARectangle) {
  ROUND_BRUSH b;
  b.Begin({0, 0}, 10);
  b.AddPoint({100, 0}, 30);  // the mean half width, 20, is used
  EXPECT_EQ(Outline(b), (Rows{{nMOVE, 0, -20},
                              {nLINE, 100, -20},
                              {nCURVE, 100, 20, 128, -20, 128, 20},
                              {nLINE, 0, 20},
                              {nCURVE, 0, -20, -28, 20, -28, -20}}));
  b.caps = 0;
  EXPECT_EQ(Outline(b), (Rows{{nMOVE, 0, -20}, {nLINE, 100, -20}, {nLINE, 100, 20}, {nLINE, 0, 20}}));
}

TEST(Brushes, FlatBrushTwoPointsGiveAParallelogram) {
  FLAT_BRUSH b;
  b.nibX = std::cos(M_PI / 4);
  b.nibY = std::sin(M_PI / 4);
  b.Begin({0, 0}, 10);
  b.AddPoint({100, 0}, 10);
  // The nib reaches 10 * 0.7071, about 7 units, to each side along its diagonal, so the end at x =
  // 100 gives corners at 93 and 107.
  EXPECT_EQ(Outline(b), (Rows{{nMOVE, -7, -7}, {nLINE, 93, -7}, {nLINE, 107, 7}, {nLINE, 7, 7}}));
  FLAT_BRUSH one;
  one.Begin({0, 0}, 10);
  // Starts at 1 so that the 0 expected below must come from Stroke.
  int r = 1;
  EXPECT_TRUE(Outline(one, &r).empty());
  EXPECT_EQ(r, 0);
}

TEST(Brushes, FlatBrushCutsRunsWhereThePathCrossesTheNib) {
  // A zigzag across a vertical nib: right, left, right again makes three
  // runs, each its own closed contour.
  FLAT_BRUSH b;
  b.nibY = 1;
  b.polygonal = 1;
  b.Begin({0, 0}, 10);
  b.AddPoint({100, 10}, 10);
  b.AddPoint({200, 20}, 10);
  // x turns back here and again after 40, which splits the path into its three runs.
  b.AddPoint({120, 30}, 10);
  b.AddPoint({40, 40}, 10);
  b.AddPoint({140, 50}, 10);
  CONTOUR c(1);
  SIMPLE_ITERATOR sink(&c);
  ASSERT_EQ(b.Stroke(&sink), 1);
  EXPECT_EQ(CountContours(c), 3);
  // Smoothed, the same path still gives three closed runs.
  b.polygonal = 0;
  CONTOUR s(1);
  SIMPLE_ITERATOR smooth(&s);
  ASSERT_EQ(b.Stroke(&smooth), 1);
  EXPECT_EQ(CountContours(s), 3);
}

TEST(Brushes, RoundBrushStrokeCoversItsPath) {
  // A quarter arc of radius 300 drawn with half width 20: the filled
  // outline holds every path point and nothing 30 units off the path.
  for (int polygonal : {1, 0}) {
    ROUND_BRUSH b;
    b.polygonal = polygonal;
    std::vector<LONGPOINT> path;
    for (int k = 0; k <= 30; ++k) {
      const double a = k * M_PI / 60;
      path.push_back({int(std::lround(300 * std::cos(a))), int(std::lround(300 * std::sin(a)))});
    }
    b.Begin(path[0], 20);
    for (size_t k = 1; k < path.size(); ++k) b.AddPoint(path[k], 20);
    // This point lies back against the direction of travel; it must not disturb the stroke's end.
    b.AddPoint(LONGPOINT::Add(path.back(), {1, 0}), 20);  // closer than 3 units
    CONTOUR c(1);
    SIMPLE_ITERATOR sink(&c);
    ASSERT_EQ(b.Stroke(&sink), 1);
    CairoView v;
    v.unitsPerPixel = 2;
    v.left = -100;
    v.bottom = -100;
    v.width = 250;
    v.height = 250;
    const CairoRaster r = DrawContour(c, 0, v);
    auto inked = [&](double x, double y) {
      // Raster rows run downwards, so y is flipped: (300, 0) falls in column 200, row 199.
      const int px = int((x - v.left) / 2), py = v.height - 1 - int((y - v.bottom) / 2);
      return r.pixels[size_t(py) * size_t(v.width) + size_t(px)] != 0;
    };
    for (int k = 0; k <= 60; ++k) {
      // Steps are half those of the path, so odd k also tests between its points.
      const double a = k * M_PI / 120;
      EXPECT_TRUE(inked(300 * std::cos(a), 300 * std::sin(a))) << polygonal << " " << k;
      EXPECT_FALSE(inked(330 * std::cos(a), 330 * std::sin(a))) << polygonal << " " << k;
      EXPECT_FALSE(inked(270 * std::cos(a), 270 * std::sin(a))) << polygonal << " " << k;
    }
  }
}

}  // namespace
