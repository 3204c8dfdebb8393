/*
 * Checks the arithmetic of WEIGHTVECTOR, which blends per-master values with separate horizontal
 * and vertical weights, and of VIEWMAP, which fits a font rectangle into a device rectangle and
 * maps points both ways. A stream written in a test is rewound before it is read back. The view
 * tests fix scales and origins first, then the mappings built on them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/pack_stream.h"
#include "base/view_map.h"
#include "base/weight_vector.h"

namespace {

using SPOINT = __POINT<short, short>;

TEST(WeightVector, ConstructionAndSetters) {
  WEIGHTVECTOR w;
  EXPECT_EQ(w.count, 1);
  EXPECT_EQ(w.h[0], 1.0);
  EXPECT_EQ(w.v[15], 0.0);
  w.Init(4);
  w.h[3] = w.v[3] = 0.7;  // a weight beyond the count below is left alone
  w.count = 3;
  w.SetEqual();
  EXPECT_DOUBLE_EQ(w.h[2], 1.0 / 3);
  EXPECT_DOUBLE_EQ(w.v[0], 1.0 / 3);
  EXPECT_EQ(w.h[3], 0.7);
  w.SetSingleMaster(2);
  EXPECT_EQ(w.count, 3);
  EXPECT_EQ(w.h[2], 1.0);
  EXPECT_EQ(w.h[3], 0.0);
}

TEST(WeightVector, PurityAndEquality) {
  WEIGHTVECTOR w(2);
  EXPECT_TRUE(w.IsPure());
  // Pure does not ask for a weight of exactly 1: 1.5 beside 0 passes, and a second nonzero weight
  // ends it.
  w.h[0] = 1.5;
  EXPECT_TRUE(w.IsPure());
  w.h[1] = 0.25;
  EXPECT_FALSE(w.IsPure());
  WEIGHTVECTOR a(2), b(2);
  EXPECT_TRUE(a.IsEqual(b));
  b.h[5] = 3;  // beyond the count: not compared
  EXPECT_TRUE(a.IsEqual(b));
  a.v[1] = NAN;
  b.v[1] = NAN;
  // NaN differs from itself, so vectors holding it in the same place are unequal.
  EXPECT_FALSE(a.IsEqual(b));
  EXPECT_FALSE(WEIGHTVECTOR(2).IsEqual(WEIGHTVECTOR(3)));
}

TEST(WeightVector, BlendingRoundsHalvesDown) {
  WEIGHTVECTOR w(2);
  w.SetEqual();
  int16_t up[2] = {1, 2}, down[2] = {-1, -2};
  // Equal weights give 1.5 and -1.5; both go to the lower integer, 1 and -2.
  EXPECT_EQ(w.BlendX(up), 1);
  EXPECT_EQ(w.BlendY(down), -2);
  // Per-layer values at a stride: 16-bit values 4 bytes apart.
  int16_t strided[4] = {10, 999, 30, 999};
  EXPECT_EQ(w.BlendX(strided, 4), 20);
  int32_t ints[2] = {100001, 100002};
  EXPECT_EQ(w.BlendIntX(ints), 100001);
  double ds[2] = {0.25, 0.5};
  EXPECT_DOUBLE_EQ(w.BlendDoubleY(ds), 0.375);
  // Points: x with horizontal weights, y with vertical ones.
  w.h[0] = 1;
  w.h[1] = 0;
  uint32_t pts[2] = {__POINT<short, short>(10, 100).Get(), SPOINT(30, 300).Get()};
  // x takes all of the first point, 10, while the vertical weights are still one half: (100 + 300)
  // / 2 = 200.
  EXPECT_EQ(SPOINT::FromPacked(w.BlendShortPoint(pts)), SPOINT(10, 200));
  LONGPOINT lp[2] = {{0, 1000000}, {50, 3000000}};
  EXPECT_EQ(w.BlendIntPoint(lp), LONGPOINT(0, 2000000));
}

TEST(WeightVector, NativeFormRoundTrip) {
  WEIGHTVECTOR w(2);
  w.h[0] = 0.333333333;
  w.h[1] = 0.666666667;
  w.v[0] = 0.9;  // vertical weights are not stored
  PACKSTREAM s;
  s.Create(4);
  s.grow = 1;
  w.Write(&s);
  s.Rewind();
  EXPECT_EQ(s.ReadNumber(), 2);
  // Weights are stored in whole hundred-millionths, so 0.333333333 loses its ninth digit and reads
  // back as 0.33333333, into v as well as h.
  EXPECT_EQ(s.ReadNumber(), 33333333);
  s.Rewind();
  WEIGHTVECTOR r(4);
  r.h[3] = 0.5;
  EXPECT_TRUE(r.Read(&s));
  EXPECT_EQ(r.count, 2);
  EXPECT_DOUBLE_EQ(r.h[0], 0.33333333);
  EXPECT_DOUBLE_EQ(r.v[0], 0.33333333);
  EXPECT_EQ(r.h[3], 0.5);  // masters at or above the count keep theirs

  // A stored count above 16 keeps 16 weights and reports the damage.
  PACKSTREAM bad;
  bad.Create(4);
  bad.grow = 1;
  bad.WriteNumber(20);
  // Read must consume all 20 weights though it keeps 16; stopping early would make the next number
  // 16 instead of 777.
  for (int i = 0; i < 20; ++i) bad.WriteNumber(i);
  bad.WriteNumber(777);
  bad.Rewind();
  WEIGHTVECTOR b;
  EXPECT_FALSE(b.Read(&bad));
  EXPECT_EQ(b.count, 16);
  EXPECT_EQ(bad.ReadNumber(), 777);  // the stream stays in step
}

TEST(ViewMap, FitCentredAndFlipped) {
  VIEWMAP m;
  m.Fit({0, 0, 500, 500}, {0, -200, 1000, 800}, true, 34, true, false, 1.0);
  EXPECT_EQ(m.scaleX, 0.5);
  EXPECT_EQ(m.scaleY, -0.5);
  EXPECT_EQ(m.originX, 0);
  EXPECT_EQ(m.originY, 400);
  // The flipped y axis puts font 800 at 400 - 0.5 * 800 = 0, the device's top edge.
  EXPECT_EQ(m.ToDeviceY(800), 0);
  EXPECT_EQ(m.ToDeviceY(-200), 500);
  EXPECT_EQ(m.ToFontXY(250, 250), LONGPOINT(500, 300));
}

TEST(ViewMap, FitScaleLimitsAndAlignment) {
  VIEWMAP m;
  m.Fit({0, 0, 100, 100}, {0, 0, 10, 0}, false, 0, false, false, 1.0);
  // No height leaves nothing to divide by, and the scale becomes 7.0. The same value caps 200 / 10
  // = 20 below, unless 64 is passed.
  EXPECT_EQ(m.scaleY, 7.0);
  m.Fit({0, 0, 200, 200}, {0, 0, 10, 10}, false, 64, false, false, 1.0);
  EXPECT_EQ(m.scaleX, 20.0);
  m.Fit({0, 0, 200, 200}, {0, 0, 10, 10}, false, 0, false, false, 1.0);
  EXPECT_EQ(m.scaleX, 7.0);
  m.Fit({0, 0, 200, 100}, {0, 0, 100, 100}, false, 0, false, true, 2.0);
  EXPECT_EQ(m.scaleX, 2.0);  // shared: the y scale, zoomed
  m.Fit({0, 0, 300, 100}, {0, 0, 100, 100}, false, 1, false, false, 1.0);
  EXPECT_EQ(m.originX, 0);
  EXPECT_EQ(m.ToDeviceX(100), 300);
}

TEST(ViewMap, FontIsInverseOfDeviceUpToRounding) {
  VIEWMAP m;
  m.originX = 10;
  m.scaleX = 0.5;
  EXPECT_EQ(m.ToFontX(13), 6);
  EXPECT_EQ(m.ToDeviceX(6), 13);
  m.originY = -4;
  m.scaleY = -2;
  uint32_t p[2] = {SPOINT(4, 5).Get(), SPOINT(-1, 0).Get()};
  m.ToDevicePoints(p, 2);
  // 4 * 0.5 + 10 = 12 and 5 * -2 - 4 = -14.
  EXPECT_EQ(SPOINT::FromPacked(p[0]), SPOINT(12, -14));
  EXPECT_EQ(SPOINT::FromPacked(m.ToFontPoint(p[0])), SPOINT(4, 5));
}

}  // namespace
