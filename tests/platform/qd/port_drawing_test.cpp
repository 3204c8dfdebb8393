#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/qd/raster.h"
#include "platform/qd/region.h"
#include "platform/qd/shapes.h"
#include "platform/qd/system_color_tables.h"
#include "support/drawing_values.h"
#include "support/qd_canvas.h"

namespace {

TEST(PortDrawingTest, LinesCoverBothEndPixels) {
  Canvas c(32, 20, 10);
  MoveTo(2, 3);
  LineTo(8, 3);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(c.At(x, 3), x >= 2 && x <= 8 ? kBlack : kWhite) << x;
  // A diagonal steps once per column and ends on its end point; the pen
  // stays there.
  MoveTo(0, 5);
  LineTo(4, 7);
  EXPECT_EQ(c.At(0, 5), kBlack);
  EXPECT_EQ(c.At(4, 7), kBlack);
  int dark = 0;
  for (int y = 4; y < 9; ++y)
    for (int x = 0; x < 6; ++x) dark += c.At(x, y) == kBlack;
  EXPECT_EQ(dark, 5);
  Point pen;
  GetPen(&pen);
  EXPECT_EQ(pen.h, 4);
  EXPECT_EQ(pen.v, 7);
  // A 2 x 2 pen hangs below and to the right of the line.
  PenSize(2, 2);
  MoveTo(10, 0);
  LineTo(10, 0);
  EXPECT_EQ(c.At(11, 1), kBlack);
  EXPECT_EQ(c.At(12, 0), kWhite);
}

// Lines are painted straight into the port; they must cover what the
// line's region clipped to the port's visible and clip regions covers,
// whatever the direction, pen, mode, origin and scale.
TEST(PortDrawingTest, LinesPaintTheirRegionWithinTheClip) {
  struct Case {
    int x0, y0, x1, y1;
    int penW, penH;
    int16_t mode;
    int scale;
  };
  const Case cases[] = {
      {2, 4, 30, 4, 1, 1, patCopy, 1},  {30, 6, 2, 6, 1, 1, patXor, 1},  {7, 1, 7, 28, 1, 1, patXor, 1},
      {9, 28, 9, 1, 2, 3, patXor, 1},   {1, 2, 35, 20, 1, 1, patXor, 1}, {35, 1, 3, 26, 1, 1, patXor, 1},
      {4, 3, 12, 27, 1, 1, patCopy, 1}, {1, 2, 35, 20, 3, 2, patXor, 1}, {-50, 9, 90, 9, 1, 1, patXor, 1},
      {3, 3, 3, 3, 1, 1, patXor, 1},    {1, 1, 17, 12, 1, 1, patXor, 2}, {2, 7, 18, 7, 1, 1, patXor, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x0 << "," << k.y0 << " " << k.x1 << "," << k.y1 << " pen " << k.penW
                                    << " mode " << k.mode << " scale " << k.scale);
    Canvas c(32, 40, 30);
    Rect lower = R(0, 15, 40, 30);
    PaintRect(&lower);
    if (k.scale > 1) {
      c.world->portPixMap.bounds = c.world->portRect = R(0, 0, 40 / k.scale, 30 / k.scale);
      c.world->visRgn->SetRect(IRect{0, 0, 40 / k.scale, 30 / k.scale});
      SetPortScale(c.world, k.scale);
    }
    // A clip of two rectangles and a smaller visible region, the origin
    // moved.
    SetOrigin(-3, -2);
    RgnHandle clip = NewRgn(), second = NewRgn();
    SetRectRgn(clip, -3, -2, 12, 12);
    SetRectRgn(second, 15, 5, 30, 40);
    UnionRgn(clip, second, clip);
    SetClip(clip);
    c.world->visRgn->SetRect(IRect{-2, -2, 40, 25});
    std::vector<uint32_t> before;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) before.push_back(c.At(x, y));
    PenSize(int16_t(k.penW), int16_t(k.penH));
    PenMode(k.mode);
    const MacRegion expected = CombineRegions(LineSpans(*c.world, QDLongPoint{k.x0, k.y0}, QDLongPoint{k.x1, k.y1}),
                                              qd_raster::DeviceClip(*c.world), RegionOp::kSect);
    MoveTo(k.x0, k.y0);
    LineTo(k.x1, k.y1);
    int wrong = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const uint32_t old = before[size_t(y * 40 + x)];
        const uint32_t want = !expected.Contains(x, y) ? old : k.mode == patXor ? (~old & 0xFFFFFF) : kBlack;
        wrong += c.At(x, y) != want;
      }
    EXPECT_EQ(wrong, 0);
    PenNormal();
    SetOrigin(0, 0);
    SetPortScale(c.world, 1);
    DisposeRgn(clip);
    DisposeRgn(second);
  }
}

TEST(PortDrawingTest, FramesLieInsideTheirShapes) {
  Canvas c(32, 20, 20);
  Rect r = R(2, 2, 8, 6);
  FrameRect(&r);
  EXPECT_EQ(c.At(2, 2), kBlack);
  EXPECT_EQ(c.At(7, 5), kBlack);
  EXPECT_EQ(c.At(8, 2), kWhite);
  EXPECT_EQ(c.At(2, 6), kWhite);
  EXPECT_EQ(c.At(4, 4), kWhite);
  PenSize(2, 2);
  Rect thick = R(10, 10, 18, 18);
  FrameRect(&thick);
  EXPECT_EQ(c.At(11, 11), kBlack);
  EXPECT_EQ(c.At(12, 12), kWhite);
  EXPECT_EQ(c.At(16, 16), kBlack);
  EXPECT_EQ(c.At(18, 17), kWhite);
  // Paint covers left to right - 1 and top to bottom - 1.
  Rect p = R(0, 10, 3, 12);
  PaintRect(&p);
  EXPECT_EQ(c.At(2, 11), kBlack);
  EXPECT_EQ(c.At(3, 11), kWhite);
  EXPECT_EQ(c.At(2, 12), kWhite);
}

TEST(PortDrawingTest, OvalsAndArcs) {
  Canvas c(32, 60, 30);
  Rect oval = R(0, 0, 10, 10);
  PaintOval(&oval);
  EXPECT_EQ(c.At(5, 5), kBlack);
  EXPECT_EQ(c.At(5, 0), kBlack);  // the middle of each edge
  EXPECT_EQ(c.At(0, 5), kBlack);
  EXPECT_EQ(c.At(0, 0), kWhite);  // corners stay out
  EXPECT_EQ(c.At(9, 9), kWhite);
  Rect frame = R(10, 0, 30, 20);
  FrameOval(&frame);
  EXPECT_EQ(c.At(20, 0), kBlack);
  EXPECT_EQ(c.At(20, 10), kWhite);
  // Arcs: 0 degrees up, clockwise. A quarter from 0 to 90 fills the
  // top-right quadrant; a negative extent runs anticlockwise.
  Rect arc = R(30, 0, 50, 20);
  PaintArc(&arc, 0, 90);
  EXPECT_EQ(c.At(45, 5), kBlack);
  EXPECT_EQ(c.At(35, 5), kWhite);
  EXPECT_EQ(c.At(45, 15), kWhite);
  EXPECT_EQ(c.At(35, 15), kWhite);
  PaintArc(&arc, 180, -90);  // from 6 o'clock back to 3 o'clock: bottom right
  EXPECT_EQ(c.At(45, 15), kBlack);
  EXPECT_EQ(c.At(35, 15), kWhite);
}

// Every mode against a destination, on 1-, 8- and 32-bit ports.
TEST(PortDrawingTest, PatternModesOnEveryDepth) {
  struct Case {
    const char* name;
    int16_t mode;
    uint32_t fore, dest, want;
    bool colour;  // needs a colour port
  } cases[] = {
      {"patCopy", patCopy, kBlack, kWhite, kBlack, false},
      {"patCopy coloured", patCopy, kRed, kWhite, kRed, true},
      {"patOr keeps dark", patOr, kBlack, kRed, kBlack, true},
      {"patOr on white", patOr, kBlack, kWhite, kBlack, false},
      {"patXor inverts", patXor, kBlack, kRed, kCyan, true},
      {"patXor on white", patXor, kBlack, kWhite, kBlack, false},
      {"patBic clears", patBic, kBlack, kBlack, kWhite, false},
      {"notPatCopy", notPatCopy, kBlack, kBlack, kWhite, false},
      {"notPatOr leaves", notPatOr, kBlack, kRed, kRed, true},
      {"srcXor as a pen mode", srcXor, kBlack, kWhite, kBlack, false},
      {"addMax", addMax, kBlue, kRed, 0xFF00FF, true},
      {"adMin", adMin, kBlue, kRed, kBlack, true},
  };
  for (int depth : {1, 8, 32}) {
    for (const Case& k : cases) {
      if (k.colour && depth == 1) continue;
      Canvas c(depth, 4, 4);
      c.Fill(k.dest);
      PenMode(k.mode);
      RGBColor fore = Colour(k.fore);
      RGBForeColor(&fore);
      Rect r = R(0, 0, 2, 2);
      PaintRect(&r);
      EXPECT_EQ(c.At(1, 1), k.want) << k.name << " at depth " << depth;
      EXPECT_EQ(c.At(3, 3), k.dest) << k.name << " at depth " << depth;
    }
  }
}

TEST(PortDrawingTest, ExclusiveOrTwiceRestoresThePixels) {
  for (int depth : {1, 8, 32}) {
    Canvas c(depth, 24, 24);
    Rect block = R(3, 3, 12, 12);
    RGBColor red = Colour(kRed);
    RGBForeColor(&red);
    PaintRect(&block);  // something that is not white underneath
    ForeColor(33);
    std::vector<uint8_t> before = c.Bytes();
    PenMode(patXor);
    PenPat(&kGrayPattern);
    for (int pass = 0; pass < 2; ++pass) {
      Rect r = R(1, 1, 20, 20), o = R(5, 2, 22, 18);
      FrameRect(&r);
      PaintOval(&o);
      MoveTo(0, 23);
      LineTo(23, 0);
      if (pass == 0) {
        EXPECT_NE(c.Bytes(), before) << depth;
      }
    }
    EXPECT_EQ(c.Bytes(), before) << depth;
  }
}

TEST(PortDrawingTest, PatternsFollowLocalCoordinates) {
  Canvas c(32, 8, 8);
  PenPat(&kGrayPattern);  // AA 55 ...: (0, 0) set, (1, 0) clear
  Rect r = R(0, 0, 8, 8);
  PaintRect(&r);
  EXPECT_EQ(c.At(0, 0), kBlack);
  EXPECT_EQ(c.At(1, 0), kWhite);
  EXPECT_EQ(c.At(0, 1), kWhite);
  // With the origin moved by one pixel the pattern moves with the drawing.
  SetOrigin(1, 0);
  c.Fill(kWhite);
  Rect moved = R(1, 0, 9, 8);
  PaintRect(&moved);
  EXPECT_EQ(c.At(0, 0), kWhite);  // local (1, 0)
  EXPECT_EQ(c.At(1, 0), kBlack);
  // Erase uses the background pattern and colour whatever the pen mode.
  PenMode(patXor);
  RGBColor blue = Colour(kBlue);
  RGBBackColor(&blue);
  EraseRect(&moved);
  EXPECT_EQ(c.At(3, 3), kBlue);
}

TEST(PortDrawingTest, ClipVisibleRegionAndPenHiding) {
  Canvas c(32, 10, 10);
  Rect clip = R(0, 0, 5, 10);
  ClipRect(&clip);
  Rect all = R(0, 0, 10, 10);
  PaintRect(&all);
  EXPECT_EQ(c.At(4, 4), kBlack);
  EXPECT_EQ(c.At(5, 4), kWhite);
  HidePen();
  EraseRect(&all);
  EXPECT_EQ(c.At(4, 4), kBlack);
  ShowPen();
  RGBColor red = Colour(kRed);
  SetCPixel(2, 2, &red);
  SetCPixel(7, 7, &red);  // clipped away
  RGBColor got;
  GetCPixel(2, 2, &got);
  EXPECT_EQ(qd_raster::RGBOf(got), kRed);
  GetCPixel(7, 7, &got);
  EXPECT_EQ(qd_raster::RGBOf(got), kWhite);
}

TEST(PortDrawingTest, LongCoordinatesAreClippedNotWrapped) {
  // 70,000 would wrap to 4,464 in 16 bits.
  Canvas c(32, 5000, 3);
  MoveTo(70000, 1);
  LineTo(70010, 1);
  EXPECT_EQ(c.At(4464, 1), kWhite);
  EXPECT_EQ(c.At(4470, 1), kWhite);
  // A line from far off comes in at the right slope.
  MoveTo(-100000, 0);
  LineTo(100000, 0);
  EXPECT_EQ(c.At(0, 0), kBlack);
  EXPECT_EQ(c.At(4999, 0), kBlack);
}

TEST(PortDrawingTest, WorldsCheckTheirSizeAndLayout) {
  GWorldPtr w = nullptr;
  Rect huge = R(0, 0, 30000, 30000);
  EXPECT_EQ(NewGWorld(&w, 32, &huge, nullptr, nullptr, 0), memFullErr);
  EXPECT_EQ(w, nullptr);
  Rect small = R(0, 0, 2, 2);
  EXPECT_EQ(NewGWorld(&w, 3, &small, nullptr, nullptr, 0), paramErr);
  // A colour-word world keeps bytes alpha, red, green, blue; a native one
  // the processor's 0xAARRGGBB.
  for (GWorldFlags flags : {GWorldFlags(0), GWorldFlags(kNativeEndianPixMap)}) {
    Canvas c(32, 2, 1, flags);
    RGBColor red = Colour(kRed);
    RGBForeColor(&red);
    PaintRect(&small);
    const uint8_t* p = c.world->portPixMap.baseAddr;
    if (flags) {
      uint32_t v;
      std::memcpy(&v, p, 4);
      EXPECT_EQ(v, 0xFFFF0000u);
    } else {
      EXPECT_EQ((std::vector<uint8_t>(p, p + 4)), (std::vector<uint8_t>{0xFF, 0xFF, 0, 0}));
    }
  }
  // Depth 0 takes the screen's; an indexed world gets the standard table.
  Canvas d(0, 2, 2);
  EXPECT_EQ(d.world->portPixMap.pixelSize, 32);
  Canvas e(8, 2, 2);
  ASSERT_NE(e.world->portPixMap.pmTable, nullptr);
  EXPECT_EQ(CompareColorTables(e.world->portPixMap.pmTable, GetSystemColorTable(8, true)), 0);
}

TEST(PortDrawingTest, PortScaleMultipliesCoordinatesAndPens) {
  Canvas c(32, 8, 8);
  // A 2 x 2 port at scale 4 over the same 8 x 8 pixels.
  c.world->portPixMap.bounds = c.world->portRect = R(0, 0, 2, 2);
  c.world->visRgn->SetRect(IRect{0, 0, 2, 2});
  SetPortScale(c.world, 4);
  Rect r = R(1, 1, 2, 2);
  PaintRect(&r);
  EXPECT_EQ(c.At(4, 4), kBlack);
  EXPECT_EQ(c.At(7, 7), kBlack);
  EXPECT_EQ(c.At(3, 4), kWhite);
  SetPortScale(c.world, 1);
}

}  // namespace
