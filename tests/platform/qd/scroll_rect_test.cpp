// Scrolling a port's pixels: what lies in the rectangle moves, what the move
// uncovers is erased and reported, and nothing outside the rectangle or
// the clip changes.
#include <gtest/gtest.h>

#include "platform/qd/copy_bits.h"
#include "platform/qd/shapes.h"
#include "support/qd_canvas.h"

namespace {

constexpr uint32_t kInk = 0x000000;
constexpr uint32_t kPaper = 0xFFFFFF;

void PaintInk(const Rect& r) {
  RGBColor black = Colour(kInk);
  RGBForeColor(&black);
  PaintRect(&r);
}

bool InRegion(RgnHandle rgn, int x, int y) { return PtInRgn(Point{int16_t(y), int16_t(x)}, rgn); }

TEST(ScrollRect, PixelsMoveInsideTheRectangleAndTheUncoveredPartIsErasedAndReported) {
  struct Case {
    const char* what;
    int dh, dv;
    Rect clip;
    // A pixel and its colour afterwards.
    struct Probe {
      int x, y;
      uint32_t colour;
      bool uncovered;
    } probes[4];
  } cases[] = {
      {"right and up",
       6,
       -3,
       R(0, 0, 40, 30),
       {{16, 7, kInk, false},      // the square's corner, moved
        {10, 10, kPaper, true},    // where it was: uncovered (its source lay outside)
        {1, 1, kInk, false},       // outside the rectangle: kept
        {20, 23, kPaper, true}}},  // the bottom strip the upward move left
      {"farther than the rectangle",
       40,
       0,
       R(0, 0, 40, 30),
       {{10, 10, kPaper, true}, {30, 20, kPaper, true}, {1, 1, kInk, false}, {36, 10, kPaper, false}}},
      {"limited by the clip",
       6,
       -3,
       R(0, 0, 18, 30),
       {{16, 7, kInk, false},    // inside the clip: the square's left part arrived
        {18, 7, kPaper, false},  // beyond it: not drawn
        {1, 1, kInk, false},
        {10, 10, kPaper, true}}},
  };
  for (const Case& c : cases) {
    Canvas canvas(32, 40, 30);
    canvas.Fill(kPaper);
    PaintInk(R(10, 10, 14, 14));
    PaintInk(R(0, 0, 3, 3));
    ClipRect(&c.clip);
    const Rect area = R(5, 5, 35, 25);
    RgnHandle update = NewRgn();
    ScrollRect(&area, int16_t(c.dh), int16_t(c.dv), update);
    for (const auto& p : c.probes) {
      EXPECT_EQ(canvas.At(p.x, p.y), p.colour) << c.what << " at " << p.x << "," << p.y;
      EXPECT_EQ(InRegion(update, p.x, p.y), p.uncovered) << c.what << " update at " << p.x << "," << p.y;
    }
    DisposeRgn(update);
  }
}

// At scale 2 the pixels move by twice the points, and only the uncovered
// part is erased (the rest is not drawn again).
TEST(ScrollRect, AtScaleTwoThePixelsMoveByTwiceThePoints) {
  Canvas canvas(32, 80, 60);  // 40 by 30 points
  canvas.world->portPixMap.bounds = canvas.world->portRect = R(0, 0, 40, 30);
  canvas.world->visRgn->SetRect(IRect{0, 0, 40, 30});
  SetPortScale(canvas.world, 2);
  canvas.Fill(kPaper);
  PaintInk(R(10, 10, 14, 14));
  const Rect area = R(5, 5, 35, 25);
  RgnHandle update = NewRgn();
  ScrollRect(&area, 6, -3, update);
  EXPECT_EQ(canvas.At(32, 14), kInk);  // the square's corner, at point (16, 7)
  EXPECT_EQ(canvas.At(39, 21), kInk);
  EXPECT_EQ(canvas.At(40, 22), kPaper);
  EXPECT_EQ(canvas.At(20, 20), kPaper);   // where it was
  EXPECT_TRUE(InRegion(update, 20, 23));  // the strip the upward move left
  EXPECT_FALSE(InRegion(update, 16, 7));
  DisposeRgn(update);
  SetPortScale(canvas.world, 1);
}

}  // namespace
