/*
 * Checks region arithmetic against bands and points worked out by hand. A region is a list of
 * bands, each with a top, a bottom and a sorted row of x edges taken in pairs, and left and top
 * edges are inside while right and bottom edges are outside. The tests build regions from
 * rectangles, by combining them or by recording outlines in a port, then compare whole band lists
 * or probe single points.
 */
#include "platform/qd/region.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/qd/shapes.h"
#include "support/qd_canvas.h"

namespace {

// A region from bands written out by hand: {top, bottom, {x0, x1, ...}}.
MacRegion Bands(std::vector<MacRegion::Band> bands) {
  MacRegion r;
  r.bands = std::move(bands);
  return r;
}

MacRegion RectOf(int l, int t, int r, int b) {
  MacRegion m;
  m.SetRect(IRect{l, t, r, b});
  return m;
}

TEST(RegionTest, SetOperationsGiveTheHandComputedBands) {
  // The squares share 5 to 10 both ways, which splits the rows at 0, 5, 10 and 15. In the middle
  // rows the exclusive or keeps 0 to 5 and 10 to 15, hence four edges in one band.
  MacRegion a = RectOf(0, 0, 10, 10), b = RectOf(5, 5, 15, 15);
  struct Case {
    RegionOp op;
    MacRegion want;
  } cases[] = {
      {RegionOp::kUnion, Bands({{0, 5, {0, 10}}, {5, 10, {0, 15}}, {10, 15, {5, 15}}})},
      {RegionOp::kSect, Bands({{5, 10, {5, 10}}})},
      {RegionOp::kDiff, Bands({{0, 5, {0, 10}}, {5, 10, {0, 5}}})},
      {RegionOp::kXor, Bands({{0, 5, {0, 10}}, {5, 10, {0, 5, 10, 15}}, {10, 15, {5, 15}}})},
  };
  for (const Case& c : cases) EXPECT_TRUE(CombineRegions(a, b, c.op) == c.want) << int(c.op);
  // Touching rectangles join into one band; disjoint ones give nothing in common.
  EXPECT_TRUE(CombineRegions(RectOf(0, 0, 5, 5), RectOf(5, 0, 9, 5), RegionOp::kUnion) == RectOf(0, 0, 9, 5));
  // Stacked bands with the same edges must merge into one, or equal areas would compare as
  // different regions.
  EXPECT_TRUE(CombineRegions(RectOf(0, 0, 5, 5), RectOf(0, 5, 5, 9), RegionOp::kUnion) == RectOf(0, 0, 5, 9));
  EXPECT_TRUE(CombineRegions(a, RectOf(20, 20, 30, 30), RegionOp::kSect).IsEmpty());
}

TEST(RegionTest, PointsAndRectanglesAgainstTheEdges) {
  MacRegion ring = CombineRegions(RectOf(0, 0, 10, 10), RectOf(3, 3, 7, 7), RegionOp::kDiff);
  struct {
    int h, v;
    bool in;
  } points[] = {{0, 0, true},  {9, 9, true}, {10, 9, false}, {9, 10, false},
                {3, 3, false}, {2, 5, true}, {-1, 0, false}};
  // Point lists v before h, the reverse of the table's order.
  for (auto p : points) EXPECT_EQ(PtInRgn(Point{int16_t(p.v), int16_t(p.h)}, &ring), p.in) << p.h << "," << p.v;
  struct {
    Rect r;
    bool in;
  } rects[] = {{R(10, 0, 12, 5), false},
               {R(9, 9, 11, 11), true},
               {R(3, 3, 7, 7), false},
               {R(4, 4, 8, 5), true},
               {R(5, 5, 5, 9), false}};  // the last is empty
  // One shared pixel is enough for a hit: the rectangle from (9, 9) to (11, 11) touches the ring
  // only at (9, 9), and the one from (4, 4) to (8, 5) only at column 7, just past the hole.
  for (auto c : rects) EXPECT_EQ(RectInRgn(&c.r, &ring), c.in) << c.r.left << "," << c.r.top;
}

TEST(RegionTest, InsetShrinksAndGrowsEveryEdge) {
  EXPECT_TRUE(InsetRegion(RectOf(0, 0, 10, 10), 2, 3) == RectOf(2, 3, 8, 7));
  EXPECT_TRUE(InsetRegion(RectOf(0, 0, 10, 10), -1, -1) == RectOf(-1, -1, 11, 11));
  EXPECT_TRUE(InsetRegion(RectOf(0, 0, 4, 4), 2, 2).IsEmpty());
  // An L shape keeps its corner: a pixel stays when the whole 3 x 3 block
  // around it lies inside.
  MacRegion l = CombineRegions(RectOf(0, 0, 10, 4), RectOf(0, 4, 4, 10), RegionOp::kUnion);
  // Row 3 is cut to columns 1 and 2 although the L is 10 wide there, because the row below it is
  // only 4 wide.
  MacRegion in = InsetRegion(l, 1, 1);
  EXPECT_TRUE(in == Bands({{1, 3, {1, 9}}, {3, 9, {1, 3}}}));
}

TEST(RegionTest, RecordedOutlinesMakeRegionsByTheEvenOddRule) {
  Canvas canvas(32, 40, 40);
  RgnHandle rgn = NewRgn();
  OpenRgn();
  Rect outer = R(0, 0, 20, 20), inner = R(5, 5, 15, 15);
  FrameRect(&outer);
  FrameRect(&inner);
  MoveTo(25, 0);  // a triangle of lines
  LineTo(35, 10);
  LineTo(25, 10);
  LineTo(25, 0);
  CloseRgn(rgn);
  EXPECT_TRUE(PtInRgn(Point{1, 1}, rgn));
  EXPECT_FALSE(PtInRgn(Point{10, 10}, rgn));  // the hole
  // The slanted side runs from (25, 0) to (35, 10). At row 8 it is near x = 33, so 26 is inside;
  // at row 2 it is near 27, so 33 is outside.
  EXPECT_TRUE(PtInRgn(Point{8, 26}, rgn));
  EXPECT_FALSE(PtInRgn(Point{2, 33}, rgn));
  // Nothing was drawn while the region was open.
  EXPECT_EQ(canvas.At(0, 0), 0xFFFFFFu);
  DisposeRgn(rgn);
}

TEST(RegionTest, WalksRectanglesInOrderAndStopsWhenAsked) {
  MacRegion r = Bands({{0, 2, {0, 3, 5, 6}}, {2, 4, {1, 2}}});
  struct Walk {
    std::vector<uint16_t> messages;
    std::vector<Rect> rects;
    int stopAfter = 100;
  } walk;
  auto proc = [](uint16_t message, RgnHandle, const Rect* rect, void* ref) -> OSStatus {
    auto* w = static_cast<Walk*>(ref);
    w->messages.push_back(message);
    if (rect) w->rects.push_back(*rect);
    // Any status other than noErr ends the walk and becomes the result of QDRegionToRects, which
    // is how the 7 comes back below.
    return int(w->rects.size()) >= w->stopAfter ? OSStatus(7) : OSStatus(noErr);
  };
  EXPECT_EQ(QDRegionToRects(&r, kQDParseRegionFromTopLeft, proc, &walk), noErr);
  EXPECT_EQ(walk.messages, (std::vector<uint16_t>{1, 2, 2, 2, 3}));
  ASSERT_EQ(walk.rects.size(), 3u);
  EXPECT_EQ(walk.rects[1].left, 5);
  EXPECT_EQ(walk.rects[2].top, 2);
  Walk stopping;
  stopping.stopAfter = 1;
  EXPECT_EQ(QDRegionToRects(&r, kQDParseRegionFromTop, proc, &stopping), 7);
  EXPECT_EQ(stopping.rects.size(), 1u);
}

TEST(RegionTest, CoordinatesPastSixteenBitsKeepTheirPlace) {
  RgnHandle rgn = NewRgn();
  // 70000 - 65536 = 4464, the left edge probed next.
  SetRectRgn(rgn, 70000, 0, 70010, 10);
  EXPECT_FALSE(RectInRgn32(IRect{4464, 0, 4474, 10}, rgn));  // where a 16-bit wrap would put it
  EXPECT_TRUE(RectInRgn32(IRect{70005, 5, 70006, 6}, rgn));
  OffsetRgn(rgn, -70000, 0);
  EXPECT_TRUE(PtInRgn(Point{5, 5}, rgn));
  Rect bounds;
  SetRectRgn(rgn, 70000, 0, 70010, 10);
  GetRegionBounds(rgn, &bounds);
  EXPECT_EQ(bounds.left, 32767);  // cut to the 16-bit range, not wrapped
  DisposeRgn(rgn);
}

}  // namespace
