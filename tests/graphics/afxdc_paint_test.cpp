// Buffered painting, pixmaps, digits, markers and the antialiased family.
#include <gtest/gtest.h>

#include <string>

#include "graphics/afxdc.h"
#include "graphics/ext_gworld.h"
#include "graphics/pix_pat_brush.h"
#include "graphics/pixmap.h"
#include "graphics/stock_objects.h"
#include "platform/qd/shapes.h"
#include "support/drawing_values.h"
#include "support/qd_canvas.h"

namespace {

class StockTest : public ::testing::Test {
 protected:
  void SetUp() override { SetStockObjects(stock_ = new CStockObjects()); }
  void TearDown() override { delete stock_; }
  CStockObjects* stock_ = nullptr;
};

TEST(PaintTest, DrawsOffscreenAndCopiesOnlyAtTheEnd) {
  Canvas window(32, 30, 20, kNativeEndianPixMap);
  Rect clip = R(5, 5, 25, 15);
  ClipRect(&clip);
  AFXDC dc(0);
  dc.BeginPaint();
  EXPECT_TRUE(ToIRect(dc.GetPaintBounds()) == (IRect{5, 5, 25, 15}));
  EXPECT_NE(dc.GetDrawingWorld(), window.world);
  // The world's local coordinates are the window's.
  Rect all = R(0, 0, 30, 20);
  PaintRect(&all);
  EXPECT_EQ(window.At(10, 10), kWhite);  // not yet
  dc.EndPaint();
  EXPECT_EQ(window.At(10, 10), kBlack);
  EXPECT_EQ(window.At(2, 2), kWhite);  // outside the clip
  GrafPtr port;
  GetPort(&port);
  EXPECT_EQ(port, window.world);  // the port is current again
}

TEST(PaintTest, DirectDrawingAndEmptyClips) {
  Canvas window(32, 10, 10, kNativeEndianPixMap);
  window.Fill(0x00FF00);
  SetDirectDrawing(true);
  AFXDC dc(0);
  dc.BeginPaint();
  EXPECT_EQ(dc.GetDrawingWorld(), window.world);
  EXPECT_EQ(window.At(3, 3), kWhite);  // painting erases the port itself
  dc.EndPaint();
  SetDirectDrawing(false);
  // A port whose clip and visible regions miss each other.
  Rect away = R(50, 50, 60, 60);
  ClipRect(&away);
  AFXDC empty(0);
  empty.BeginPaint();
  EXPECT_TRUE(EmptyRect(empty.GetPaintBounds()));
  EXPECT_EQ(empty.GetClipRegion(), nullptr);
  empty.EndPaint();
}

TEST(PaintTest, ADepthContextDrawsOffscreenForItsCaller) {
  CGrafPtr before;
  GDHandle device;
  GetGWorld(&before, &device);
  AFXDC dc(32);
  EXPECT_EQ(dc.GetPort(), nullptr);
  dc.SetArea(R(0, 0, 8, 4));
  dc.BeginPaint();
  Rect r = R(2, 1, 4, 3);
  PaintRect(&r);
  CPixMap out(R(0, 0, 8, 4), 32);
  dc.CopyOffscreenToPixMap(out);
  dc.EndPaint();
  EXPECT_EQ(out.GetPixel(2, 1), kColorOpaqueBlack);
  EXPECT_EQ(out.GetPixel(0, 0), kColorOpaqueWhite);
  CGrafPtr after;
  GetGWorld(&after, &device);
  EXPECT_EQ(after, before);
}

// The callers draw numbers in mode 6: each figure inverts what lies under
// it and the ground between its strokes stays, whatever colours are set.
TEST_F(StockTest, NumbersComeFromTheDigitStripInvertedAgainstTheirGround) {
  Canvas c(32, 120, 20, kNativeEndianPixMap);
  AFXDC dc(0);
  dc.SetColors(RGB(255, 255, 255), RGB(0, 128, 0));
  // Cell 10 of the small strip is the minus sign: row 2 of its 4 x 5 cell.
  EXPECT_EQ(dc.DrawNumber(100, 10, -42, 1, notSrcXor), 3);
  EXPECT_EQ(c.At(85, 12), kBlack);
  EXPECT_EQ(c.At(85, 10), kWhite);
  EXPECT_EQ(c.At(84, 12), kWhite);
  EXPECT_EQ(c.At(88, 12), kWhite) << "the fourth column of a cell is ground";
  c.Fill(kWhite);
  EXPECT_EQ(dc.DrawNumber(100, 0, -42, 2, notSrcXor), 3);  // starts at 100 - 7
  EXPECT_EQ(c.At(93, 2), kBlack);
  EXPECT_EQ(c.At(92, 2), kWhite);
  c.Fill(kWhite);
  dc.DrawNumber(100, 0, -42, 0, notSrcXor);
  EXPECT_EQ(c.At(100, 2), kBlack);
  // An 8 over a coloured ground: its strokes inverted, its holes kept.
  c.Fill(0x336699);
  dc.DrawNumber(10, 0, 8, 0, notSrcXor);
  EXPECT_EQ(c.At(10, 0), 0xCC9966u);
  EXPECT_EQ(c.At(11, 1), 0x336699u);
  EXPECT_EQ(c.At(13, 0), 0x336699u);
  // In the port's colours with "or": the figures in the background
  // colour, the ground left alone.
  c.Fill(kWhite);
  dc.SetColors(RGB(255, 255, 255), RGB(128, 0, 0));
  dc.DrawNumber(10, 0, 8, 0, int16_t(~srcOr));
  EXPECT_EQ(c.At(10, 0), 0x800000u);
  EXPECT_EQ(c.At(11, 1), kWhite);
}

TEST_F(StockTest, MarkersAndAlignedPixMaps) {
  Canvas c(32, 40, 40, kNativeEndianPixMap);
  AFXDC dc(0);
  // Marker 5 is cell 5 of the sheet's top row, centred, in XOR.
  CPixMap* sheet = StockPixMap(8);
  ASSERT_NE(sheet, nullptr);
  dc.DrawMarker(20, 20, 5);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) {
      bool dark = sheet->GetPixel(35 + x, y) == kColorOpaqueBlack;
      EXPECT_EQ(c.At(17 + x, 17 + y), dark ? kBlack : kWhite) << x << "," << y;
    }
  dc.DrawMarker(20, 20, 5);  // XOR again: gone
  EXPECT_EQ(c.At(20, 17), kWhite);
  // Align 0x21: the image ends at x and is centred on y.
  CPixMap block(R(0, 0, 4, 6), 32);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 4; ++x) block.SetPixel(x, y, kColorOpaqueBlack);
  dc.DrawPixMapAligned(&block, 10, 10, 0, 0, 4, 6, srcCopy, 0x21);
  EXPECT_EQ(c.At(9, 7), kBlack);
  EXPECT_EQ(c.At(6, 12), kBlack);
  EXPECT_EQ(c.At(10, 10), kWhite);
  EXPECT_EQ(c.At(9, 13), kWhite);
  EXPECT_EQ(dc.GetSourcePixMap(), &block);
  dc.EndPixMapBatch();
  EXPECT_EQ(dc.GetSourcePixMap(), nullptr);
}

TEST(SmoothTest, WuLinesBlendIntoTheOwnPixMap) {
  Canvas c(32, 20, 20, kNativeEndianPixMap);
  SetDirectDrawing(true);
  AFXDC dc(0);
  dc.BeginPaint();
  ASSERT_EQ(dc.BeginOffscreen(), 1);
  CPixMap* own = dc.GetOwnPixMap();
  dc.AntialiasedLine(0, 0, 10, 0, kColorOpaqueBlack, 100);
  for (int x = 0; x <= 10; ++x) EXPECT_EQ(own->GetPixel(x, 0), kColorOpaqueBlack) << x;
  EXPECT_EQ(own->GetPixel(11, 0), kColorOpaqueWhite);
  EXPECT_EQ(dc.GetPenPosition().x, 10);
  // Interior pixels come in pairs whose darkness adds up to about 255.
  dc.AntialiasedLine(0, 5, 10, 10, kColorOpaqueBlack, 100);
  for (int x = 1; x < 10; ++x) {
    int dark = 0;
    for (int y = 5; y <= 11; ++y) dark += 255 - ColorRed(own->GetPixel(x, y));
    EXPECT_NEAR(dark, 255, 2) << x;
  }
  // Drawn the other way round on a fresh copy the same pixels come out;
  // the pen ends at the given end.
  CPixMap first(*own, true);
  dc.ReleasePixMap();
  ASSERT_EQ(dc.BeginOffscreen(), 1);
  own = dc.GetOwnPixMap();
  dc.AntialiasedLine(10, 10, 0, 5, kColorOpaqueBlack, 100);
  for (int y = 5; y <= 11; ++y)
    for (int x = 0; x <= 10; ++x) EXPECT_EQ(own->GetPixel(x, y), first.GetPixel(x, y)) << x << "," << y;
  EXPECT_EQ(dc.GetPenPosition().x, 0);
  // Opacity 50 halves every coverage: 127.
  dc.AntialiasedLine(0, 15, 3, 15, kColorOpaqueBlack, 50);
  EXPECT_EQ(ColorRed(own->GetPixel(1, 15)), 255 - 127);
  // A dot on an exact pixel puts all its coverage there.
  dc.BlendSubpixelDot(16 * 15, 16 * 18, 255, kColorOpaqueBlack, 16);
  EXPECT_EQ(own->GetPixel(15, 18), kColorOpaqueBlack);
  EXPECT_EQ(own->GetPixel(16, 18), kColorOpaqueWhite);
  dc.EndPaint();
  SetDirectDrawing(false);
  EXPECT_EQ(c.At(0, 5), kBlack);  // copied back at the end of painting
}

TEST(SmoothTest, CurvesPlotDotsAboutAPixelApart) {
  Canvas c(32, 40, 40, kNativeEndianPixMap);
  SetDirectDrawing(true);
  AFXDC dc(0);
  dc.BeginPaint();
  dc.BeginOffscreen();
  CPixMap* own = dc.GetOwnPixMap();
  dc.AntialiasedCubic(2, 20, 10, 2, 30, 2, 38, 20, kColorOpaqueBlack, 16);
  EXPECT_EQ(dc.GetSegmentCount(), 3);
  // Every column the curve crosses got ink, and nothing far from it did.
  for (int x = 3; x < 37; ++x) {
    int dark = 0;
    for (int y = 0; y < 40; ++y) dark += 255 - ColorRed(own->GetPixel(x, y));
    EXPECT_GT(dark, 100) << x;
  }
  EXPECT_EQ(own->GetPixel(20, 30), kColorOpaqueWhite);
  // A piece shorter than a pixel plots nothing.
  CPixMap before(*own, true);
  dc.AntialiasedQuad(5, 35, 5, 35, 5, 35, kColorOpaqueBlack, 16);
  EXPECT_EQ(dc.GetSegmentCount(), 5);
  EXPECT_EQ(own->GetPixel(5, 35), before.GetPixel(5, 35));
  dc.EndPaint();
  SetDirectDrawing(false);
}

TEST_F(StockTest, ArrowsAndClosingFigures) {
  Canvas c(32, 60, 30, kNativeEndianPixMap);
  SetDirectDrawing(true);
  AFXDC dc(0);
  dc.BeginPaint();
  // A head 8 long whose tip lies 4 past the middle of a 40-pixel segment.
  dc.MoveTo(0, 10);
  dc.DirectionArrowOnLine(40, 10, 8, false);
  EXPECT_EQ(c.At(24, 10), kBlack);
  EXPECT_EQ(c.At(25, 10), kWhite);
  EXPECT_EQ(c.At(10, 10), kWhite);  // the segment itself is not drawn
  EXPECT_EQ(dc.GetPenPosition().x, 40);
  // Closing a figure of one segment needs force.
  dc.RestartPath(0, 20);
  dc.MoveTo(0, 20);
  dc.LineTo(20, 20);
  dc.CloseFigure(false, false, 8, nullptr);
  EXPECT_EQ(dc.GetPenPosition().x, 20);
  dc.CloseFigure(false, true, 8, nullptr);
  EXPECT_EQ(dc.GetPenPosition().x, 0);
  EXPECT_EQ(c.At(10, 20), 0x808080u);  // closed with stock pen 7
  dc.EndPaint();
  SetDirectDrawing(false);
}

TEST(PaintTest, CopiesNeverShareTheOwnPixMapAndStatesFreeTheirClips) {
  Canvas c(32, 10, 10, kNativeEndianPixMap);
  SetDirectDrawing(true);
  AFXDC painting(0);
  painting.BeginPaint();
  ASSERT_EQ(painting.BeginOffscreen(), 1);
  painting.SaveDC(true, nullptr);  // left on the stack with its clip region
  {
    AFXDC copy(0);
    copy = painting;
    EXPECT_EQ(copy.GetOwnPixMap(), nullptr);  // only one context may delete it
    EXPECT_NE(copy.GetClipRegion(), painting.GetClipRegion());
    EXPECT_EQ(copy.GetStateDepth(), 1u);
  }
  painting.EndPaint();
  SetDirectDrawing(false);
}

TEST(WorldTest, EmptyAndPlacedWorlds) {
  LExtGWorld empty(R(5, 5, 5, 5), 32, nullptr);
  EXPECT_EQ(empty.GetWidth(), 1);
  EXPECT_EQ(empty.GetHeight(), 1);
  LExtGWorld screen(R(10, 20, 30, 60), 0, nullptr);
  EXPECT_TRUE(ToIRect(screen.GetBounds()) == (IRect{0, 0, 20, 40}));
  LExtGWorld placed(R(10, 20, 30, 60), 32, nullptr);
  EXPECT_TRUE(ToIRect(placed.GetBounds()) == (IRect{10, 20, 30, 60}));
  // Drawing goes through SetOrigin to the same coordinates.
  placed.BeginDrawing();
  Rect r = R(12, 22, 13, 23);
  PaintRect(&r);
  placed.EndDrawing();
  EXPECT_EQ(placed.GetPixel(12, 22), kColorOpaqueBlack);
  EXPECT_EQ(placed.GetPixel(11, 22), kColorBackground);  // a new world is cleared to the background value
}

}  // namespace
