#include "base/poly_fill.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

namespace {

using Span = std::tuple<int, int, int>;  // (y, x0, x1)

std::vector<Span> Fill(const std::vector<LONGPOINT>& pts, const std::vector<int32_t>& counts, int alternate) {
  std::vector<Span> spans;
  int r = FillPolyPolygon(pts.data(), counts.data(), int32_t(counts.size()), 7, alternate,
                          [&](int16_t x0, int16_t y, int16_t x1, int16_t v) {
                            EXPECT_EQ(v, 7);
                            spans.emplace_back(y, x0, x1);
                          });
  EXPECT_EQ(r, 1);
  return spans;
}

// Pixels (x, y) covered by the spans.
std::set<std::pair<int, int>> Pixels(const std::vector<Span>& spans) {
  std::set<std::pair<int, int>> out;
  for (auto [y, x0, x1] : spans)
    for (int x = x0; x <= x1; ++x) out.insert({x, y});
  return out;
}

TEST(PolyFill, NothingToFill) {
  EXPECT_TRUE(Fill({{3, 3}}, {1}, 0).empty());
  EXPECT_EQ(FillPolyPolygon(nullptr, nullptr, 0, 0, 0, nullptr), 1);
  EXPECT_TRUE(Fill({{0, 0}, {10, 0}}, {2}, 0).empty());  // horizontal only
}

TEST(PolyFill, RectangleExcludesRightAndBottom) {
  std::vector<Span> want;
  for (int y = 0; y < 5; ++y) want.emplace_back(y, 0, 9);
  EXPECT_EQ(Fill({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, {4}, 0), want);
  // Drawn the other way round the same rows come out.
  EXPECT_EQ(Fill({{0, 5}, {10, 5}, {10, 0}, {0, 0}}, {4}, 1), want);
}

TEST(PolyFill, TriangleMatchesPixelCentres) {
  // Every filled pixel's centre lies inside the triangle (with a little
  // slack for the edge stepping), and the area is about right.
  std::vector<LONGPOINT> tri = {{0, 0}, {40, 10}, {10, 30}};
  auto px = Pixels(Fill(tri, {3}, 0));
  auto side = [](LONGPOINT a, LONGPOINT b, double x, double y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
  };
  for (auto [x, y] : px) {
    double cx = x + 0.5, cy = y + 0.5;
    for (int i = 0; i < 3; ++i) {
      LONGPOINT a = tri[i], b = tri[(i + 1) % 3];
      double len = std::hypot(b.x - a.x, b.y - a.y);
      EXPECT_GE(side(a, b, cx, cy) / len, -1.5) << x << "," << y;
    }
  }
  EXPECT_NEAR(double(px.size()), 550.0, 40.0);  // area (40*30 - ...) / 2 = 550
}

TEST(PolyFill, RulesOnOverlaps) {
  // Two overlapping squares drawn in the same direction: winding fills the
  // overlap, even-odd leaves it empty.
  std::vector<LONGPOINT> pts = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {10, 10}, {30, 10}, {30, 30}, {10, 30}};
  auto winding = Pixels(Fill(pts, {4, 4}, 0));
  auto evenOdd = Pixels(Fill(pts, {4, 4}, 1));
  EXPECT_TRUE(winding.count({15, 15}));
  EXPECT_FALSE(evenOdd.count({15, 15}));
  EXPECT_TRUE(evenOdd.count({5, 5}));
  EXPECT_TRUE(evenOdd.count({25, 25}));
  EXPECT_EQ(winding.size(), 20u * 20 * 2 - 100);
  // A figure eight (one loop each way) has no overlap to fill.
  std::vector<LONGPOINT> eight = {{0, 0}, {20, 20}, {20, 0}, {0, 20}};
  auto e = Pixels(Fill(eight, {4}, 0));
  EXPECT_FALSE(e.empty());
  EXPECT_FALSE(e.count({10, 1}));
}

TEST(PolyFill, ManyPointsUseAnAllocatedBuffer) {
  std::vector<LONGPOINT> pts;
  for (int i = 0; i < 60; ++i) pts.push_back({i, i % 2 ? 0 : 3});
  pts.push_back({59, 50});
  pts.push_back({0, 50});
  auto px = Pixels(Fill(pts, {int32_t(pts.size())}, 0));
  EXPECT_TRUE(px.count({30, 40}));
}

int g_plainCalls = 0;
void Plain(int16_t, int16_t, int16_t, int16_t) { ++g_plainCalls; }

TEST(PolyFill, DefaultPainterForNullCallback) {
  std::vector<LONGPOINT> sq = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  int32_t four = 4;
  SpanFn::Plain old = SetDefaultSpanCallback(&Plain);
  g_plainCalls = 0;
  EXPECT_EQ(FillPolyPolygon(sq.data(), &four, 1, 0, 0, nullptr), 1);
  EXPECT_EQ(g_plainCalls, 4);
  SetDefaultSpanCallback(old);
  EXPECT_EQ(PixelSizeFromIndex(0), 16);
  EXPECT_EQ(PixelSizeFromIndex(6), 128);
  EXPECT_EQ(PixelSizeFromIndex(7), 32);
  EXPECT_EQ(PixelSizeFromIndex(-1), 32);
}

}  // namespace

namespace {

// The one-point test answers as the even-odd fill paints, pixel by pixel,
// for polygons with steep, flat, leftward and crossing edges, shared
// vertices and negative coordinates.
TEST(PolyFill, EvenOddFillContainsAnswersAsTheFillPaints) {
  std::vector<std::vector<LONGPOINT>> polygons = {
      {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
      {{0, 0}, {37, 5}, {3, 29}},
      {{-20, -7}, {15, 40}, {30, -3}, {-5, 25}, {2, -30}},  // a self-crossing star
      {{0, 0}, {100, 1}, {99, 3}, {1, 2}},                  // nearly flat edges
      {{5, 0}, {6, 50}, {4, 100}, {5, 50}},                 // nearly upright edges
      {{0, 0}, {20, 0}, {20, 20}, {10, 5}, {0, 20}},        // a notch: four crossings a row
  };
  unsigned seed = 12345;
  auto next = [&] { return int((seed = seed * 1103515245u + 12345u) >> 16) % 61 - 30; };
  for (int p = 0; p < 40; ++p) {
    std::vector<LONGPOINT> random;
    for (int k = 0, n = 3 + p % 9; k < n; ++k) random.emplace_back(next(), next());
    polygons.push_back(random);
  }
  for (size_t p = 0; p < polygons.size(); ++p) {
    const std::vector<LONGPOINT>& poly = polygons[p];
    const std::set<std::pair<int, int>> painted = Pixels(Fill(poly, {int32_t(poly.size())}, 1));
    int left = poly[0].x, right = left, top = poly[0].y, bottom = top;
    for (const LONGPOINT& q : poly) {
      left = std::min<int>(left, q.x), right = std::max<int>(right, q.x);
      top = std::min<int>(top, q.y), bottom = std::max<int>(bottom, q.y);
    }
    for (int y = top - 2; y <= bottom + 2; ++y)
      for (int x = left - 2; x <= right + 2; ++x)
        ASSERT_EQ(EvenOddFillContains(poly.data(), int32_t(poly.size()), x, y), painted.count({x, y}) == 1)
            << "polygon " << p << " pixel " << x << "," << y;
  }
}

}  // namespace
