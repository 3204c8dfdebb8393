// Shapes and markers of the drawing context, the Windows-named drawing
// objects, the stock set and the feedback frames.
#include <gtest/gtest.h>

#include "framework/settings/options.h"
#include "graphics/afxdc.h"
#include "graphics/bitmap.h"
#include "graphics/dc_support.h"
#include "graphics/device_context.h"
#include "graphics/ext_gworld.h"
#include "graphics/gdi_objects.h"
#include "graphics/pix_pat_brush.h"
#include "graphics/stock_objects.h"
#include "platform/qd/shapes.h"
#include "support/drawing_values.h"
#include "support/qd_canvas.h"

namespace {

class ShapesTest : public ::testing::Test {
 protected:
  // The fixture keeps the pointer as well as handing it to SetStockObjects, because TearDown
  // deletes the set. Each test gets a new one.
  void SetUp() override { SetStockObjects(stock_ = new CStockObjects()); }
  void TearDown() override { delete stock_; }
  CStockObjects* stock_ = nullptr;
};

// The pixels of a rectangle of a canvas that are not white.
int Inked(const Canvas& c, int l, int t, int r, int b) {
  // The right and bottom edges are exclusive, so (0, 0, 20, 20) looks at 400 pixels.
  int n = 0;
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x) n += c.At(x, y) != kWhite;
  return n;
}

TEST_F(ShapesTest, PointsRectanglesAndThickFrames) {
  Canvas c(32, 40, 40, kNativeEndianPixMap);
  AFXDC dc(0);
  PixPatBrush black(PixPatHandle(nullptr), kColorOpaqueBlack);
  dc.SelectBrush(&black);
  dc.DrawPoint(10, 10, 5, true);  // (8, 8, 13, 13)
  // Size 5 reaches two pixels to each side of the centre, so columns and rows 8 to 12 are painted:
  // 5 x 5 = 25.
  EXPECT_EQ(Inked(c, 0, 0, 20, 20), 25);
  EXPECT_EQ(c.At(8, 8), kBlack);
  EXPECT_EQ(c.At(12, 12), kBlack);
  c.Fill(kWhite);
  dc.DrawPoint(10, 10, 1, true);
  EXPECT_EQ(Inked(c, 0, 0, 20, 20), 1);
  // No brush: only the frame; no pen: only the paint.
  c.Fill(kWhite);
  dc.SelectBrush(nullptr);
  PixPatBrush red(PixPatHandle(nullptr), RGB(255, 0, 0));
  dc.SelectPen(&red);
  dc.Rectangle(RectLTRB(0, 0, 10, 10));
  EXPECT_EQ(c.At(0, 0), kRed);
  EXPECT_EQ(c.At(5, 5), kWhite);
  // The thick frame: bars (0, 0, 3, 10), (7, 0, 3, 10), (3, 0, 4, 3), (3, 7, 4, 3).
  c.Fill(kWhite);
  dc.FrameRectThick(RectLTRB(20, 20, 30, 30), 3);
  // Bars of 3 on both sides of a 10-pixel square leave a hole of 10 - 2 * 3 = 4 pixels a side, so
  // 16 of the 100 pixels stay white.
  EXPECT_EQ(Inked(c, 20, 20, 30, 30), 100 - 16);
  EXPECT_EQ(c.At(24, 24), kWhite);
  // The hole covers 23 to 26 in both directions. Pixel 26 is its last white one and 27 the first
  // of the right and bottom bars.
  EXPECT_EQ(c.At(26, 26), kWhite);
  EXPECT_EQ(c.At(27, 27), kBlack);
}

TEST_F(ShapesTest, MarkersArcsAndThreeDimensionalFrames) {
  Canvas c(32, 60, 30, kNativeEndianPixMap);
  AFXDC dc(0);
  dc.DrawSquareMarker(10, 10, 3);  // a red 7 x 7 frame only
  EXPECT_EQ(c.At(7, 7), kRed);
  EXPECT_EQ(c.At(13, 13), kRed);
  EXPECT_EQ(c.At(8, 8), kWhite);
  // A one-pixel frame of a 7 x 7 square has 4 * 7 - 4 = 24 pixels. The count also proves that the
  // inside was not painted.
  EXPECT_EQ(Inked(c, 0, 0, 20, 20), 24);
  dc.DrawSquareMarker(30, 10, 4);  // and a white one inside
  EXPECT_EQ(c.At(26, 10), kRed);
  EXPECT_EQ(c.At(27, 10), kWhite);
  // An arc to a point straight right of the centre is a quarter.
  PixPatBrush black(PixPatHandle(nullptr), kColorOpaqueBlack);
  dc.SelectBrush(&black);
  // The centre is (50, 10). The first point lies straight above it and the second straight to its
  // right, so the wedge is the top right quarter.
  dc.DrawArc(RectLTRB(40, 0, 60, 20), LONGPOINT{50, -10}, LONGPOINT{70, 10});
  // A filled quarter of radius 10 covers about 78 pixels. The limits 50 and 150 shut out a bare
  // outline (about 16), a half disc (about 157) and a full one (about 314), without depending on
  // how the edge is rounded.
  EXPECT_EQ(Inked(c, 40, 0, 60, 20) > 50, true);
  EXPECT_LT(Inked(c, 40, 0, 60, 20), 150);
  // A sunken frame: shadow grey on the top-left, white on the bottom-right.
  dc.SelectBrush(nullptr);
  dc.Draw3dSunken(RectLTRB(5, 20, 25, 30));
  EXPECT_EQ(c.At(5, 20), 0x3F3F3Fu);
  EXPECT_EQ(c.At(24, 29), kWhite);
  // One pixel further in, the second ring of the frame has its own, lighter grey.
  EXPECT_EQ(c.At(6, 21), 0x505050u);
}

TEST_F(ShapesTest, SolidFillsUseTheBackgroundAndFeedbackFramesUndoThemselves) {
  Canvas c(32, 30, 30, kNativeEndianPixMap);
  AFXDC dc(0);
  dc.FillSolidRect(RectLTRB(25, 25, 30, 30), RGB(0, 0, 255));
  EXPECT_EQ(c.At(29, 29), 0x0000FFu);
  EXPECT_EQ(c.At(24, 24), kWhite);
  EXPECT_EQ(dc.GetBkColor(), kColorOpaqueWhite);  // the background came back
  // The whole canvas is kept, blue square included, so the comparisons below also catch stray
  // changes outside the frames.
  std::vector<uint8_t> before = c.Bytes();
  // Drawing the same focus rectangle twice must restore every byte. Callers erase it by repeating
  // the call with the same rectangle.
  dc.DrawFocusRect(RectLTRB(5, 5, 25, 25));
  EXPECT_NE(c.Bytes(), before);
  dc.DrawFocusRect(RectLTRB(5, 5, 25, 25));
  EXPECT_EQ(c.Bytes(), before);
  for (bool thick : {false, true}) {
    Rect r = R(2, 2, 20, 20);
    FrameRectXorPattern(nullptr, r, thick);
    // The frame lies inside, one or two pixels wide.
    EXPECT_GT(Inked(c, 2, 2, 3, 20), 0);
    // Column 3, rows 3 to 18, is the second ring on the left side: inked for the thick frame,
    // still white for the thin one.
    EXPECT_EQ(Inked(c, 3, 3, 4, 19) > 0, thick);
    EXPECT_EQ(Inked(c, 4, 4, 5, 18), 0);
    // Column 20 is the first one outside the rectangle, since its right edge is exclusive.
    EXPECT_EQ(Inked(c, 20, 2, 21, 20), 0);
    FrameRectXorPattern(nullptr, r, thick);
    EXPECT_EQ(c.Bytes(), before) << thick;
  }
  SetPortPixel(nullptr, 1, 1, MakeColorWord(0, 0x12, 0x34, 0x56));  // alpha is ignored
  EXPECT_EQ(c.At(1, 1), 0x123456u);
}

TEST(GdiObjectsTest, FontsPensBrushesAndSystemColours) {
  LOGFONT lf;
  lf.lfHeight = -120;
  lf.lfWeight = 700;
  std::strcpy(lf.lfFaceName, "Monaco");
  CFont font;
  font.CreateFontIndirect(lf);
  ASSERT_NE(font.GetFontRecord(), nullptr);
  // The height counts tenths of a point and its sign is dropped: -120 becomes size 12. GetLogFont
  // gives it back as positive 120, so the sign does not survive the round trip.
  EXPECT_EQ(font.GetFontRecord()->size, 12);
  EXPECT_EQ(font.GetFontRecord()->style, bold);
  EXPECT_EQ(font.GetFontRecord()->fontNumber, 4);
  LOGFONT back;
  font.GetLogFont(&back);
  EXPECT_EQ(back.lfHeight, 120);
  EXPECT_EQ(back.lfWeight, 700);
  EXPECT_STREQ(back.lfFaceName, "Monaco");
  EXPECT_NE(font.GetATSUFontID(), 0u);
  // Strike-out is turned into the outline style. The weight goes back to 400 so that the bold bit
  // does not join it.
  lf.lfStrikeOut = 1;
  lf.lfWeight = 400;
  CFont struck;
  struck.CreateFontIndirect(lf);
  EXPECT_EQ(struck.GetFontRecord()->style, outline);
  CFont point;
  point.CreatePointFont(95, "Geneva");
  // 95 tenths are 9.5 points, and the fraction is cut off, not rounded up to 10.
  EXPECT_EQ(point.GetFontRecord()->size, 9);
  CFont unknown;
  // A font that was never created has no record, and its ATSUI identifier is 0 instead of an
  // error.
  EXPECT_EQ(unknown.GetFontRecord(), nullptr);
  EXPECT_EQ(unknown.GetATSUFontID(), 0u);
  TEXTMETRIC tm;
  point.GetTextMetrics(&tm);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent + tm.tmInternalLeading);

  CPen pen;
  pen.CreatePen(-1, 2, RGB(1, 2, 3));
  Pattern first;
  // A pen style of -1 ends up with the same pattern as index 1 of list 0. The single width
  // argument sets both pen dimensions.
  ASSERT_TRUE(GetIndPattern(&first, 0, 1));
  EXPECT_EQ(pen.m_pattern, first);
  EXPECT_EQ(pen.m_width, 2);
  EXPECT_EQ(pen.m_height, 2);
  EXPECT_EQ(CBrush(RGB(9, 9, 9)).GetHandle(), nullptr);

  EXPECT_EQ(GetSysColor(24), RGB(242, 244, 158));
  EXPECT_EQ(GetSysColor(25), RGB(0, 0, 0));
  // Indexes 29 and -1 have no colour and give 0.
  EXPECT_EQ(GetSysColor(29), 0u);
  EXPECT_EQ(GetSysColor(-1), 0u);
}

TEST(GdiObjectsTest, BitmapsLoadPicturesAndKeepTheRowBytesRule) {
  CBitmap bm;
  EXPECT_NE(bm.LoadBitmap(235), 0);
  ASSERT_NE(bm.GetPixMap(), nullptr);
  EXPECT_EQ(bm.GetPixMap()->GetWidth(), 66);
  EXPECT_EQ(bm.LoadBitmap(1), 0);  // no such picture: nothing, and the old one is gone
  EXPECT_EQ(bm.GetPixMap(), nullptr);
  uint8_t bits[64] = {};
  ASSERT_NE(bm.CreateBitmap(17, 10, 1, 1, bits), 0);
  // 17 pixels of one bit need 3 bytes, and rows are padded to an even count, hence 4. Ten such
  // rows take 40 bytes, which the 64-byte buffer covers.
  EXPECT_EQ(bm.GetPixMap()->GetRowBytes(), 4);
}

TEST(DeviceContextTest, BlitsWithResetColoursAndTextOverAnErasedBox) {
  Canvas c(32, 40, 20, kNativeEndianPixMap);
  CDC* dc = CDC::FromPort(c.world);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->GetPort(), c.world);
  CPixMap red(R(0, 0, 2, 2), 32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) red.SetPixel(x, y, RGB(255, 0, 0));
  RGBColor green = Colour(0x00FF00);
  RGBForeColor(&green);  // would colour the copy; BitBlt resets first and restores after
  dc->BitBlt(30, 10, 2, 2, &red, 0, 0, srcCopy);
  EXPECT_EQ(c.At(31, 11), kRed);
  RGBColor fore;
  GetForeColor(&fore);
  // The green set before the blit is still the port's foreground colour, so BitBlt left the
  // caller's colours as it found them.
  EXPECT_EQ(qd_raster::RGBOf(fore), 0x00FF00u);
  RGBColor blue = Colour(0x0000FF);
  RGBBackColor(&blue);
  Rect box = R(0, 0, 20, 20);
  dc->m_textColour = RGB(255, 255, 255);
  dc->ExtTextOut(2, 2, 2 | 4, &box, "Hi", -1);
  EXPECT_EQ(c.At(19, 19), 0x0000FFu);  // erased with the background
  EXPECT_EQ(c.At(20, 19), kWhite);
  // Detach hands back the port and leaves the context without one. The context itself still has to
  // be deleted by the caller.
  EXPECT_EQ(dc->Detach(), c.world);
  EXPECT_EQ(dc->GetPort(), nullptr);
  EXPECT_EQ(dc->AttachPort(nullptr), 0);
  delete dc;
}

TEST(StockObjectsTest, ScreenDepthSmallNodesAndRulerFonts) {
  OPTIONS options;
  options.EditSmallNodes = 0;
  // The depth is set before the set is built because the colour of pen 24 depends on it: 128 grey
  // at depth 4, 63 grey at depth 32. The inner scopes destroy each set before the next depth or
  // set comes into play.
  SetMainDeviceDepth(4);
  {
    CStockObjects stock(options);
    EXPECT_EQ(stock.Pen(24)->GetColour(), RGB(128, 128, 128));
    std::unique_ptr<CPixMap> normal = LoadPictureToPixMap(213, 32);
    ASSERT_NE(stock.Picture(0), nullptr);
    // With EditSmallNodes at 0, picture 0 shows the same pixel as picture 213, loaded directly for
    // comparison.
    EXPECT_EQ(stock.Picture(0)->GetPixel(2, 2), normal->GetPixel(2, 2));
    EXPECT_EQ(stock.Picture(4)->GetWidth(), 44);
    EXPECT_EQ(stock.Picture(3)->GetHeight(), 8);
    EXPECT_EQ(stock.Picture(0)->GetWidth(), 17 * 7);
    // Past the end: the table grows with empty entries.
    EXPECT_EQ(stock.Pen(100), nullptr);
    EXPECT_EQ(stock.Pen(-1), nullptr);
    // The ruler size is also kept in tenths, so 140 below gives a 14-point font once RebuildFonts
    // has been called with the changed options.
    EXPECT_EQ(stock.Font(10)->size, options.FontRulerSize / 10);
    options.FontRulerSize = 140;
    stock.RebuildFonts(options);
    EXPECT_EQ(stock.Font(10)->size, 14);
    EXPECT_EQ(stock.Font(13)->style & bold, bold);
  }
  SetMainDeviceDepth(32);
  {
    CStockObjects stock(options);
    EXPECT_EQ(stock.Pen(24)->GetColour(), RGB(63, 63, 63));
  }
}

TEST(PixPatBrushTest, OpaqueBlackKeepsAPlainPattern) {
  Canvas c(32, 8, 8);
  // The cast makes 260 a pattern number, as opposed to the handle that the other tests pass.
  // Opaque black needs no colour pattern, so GetPixPat stays null and only the plain pattern
  // exists.
  PixPatBrush black(int16_t(260), kColorOpaqueBlack);
  EXPECT_EQ(black.GetPixPat(), nullptr);
  ASSERT_NE(black.GetPattern(), nullptr);
  RGBColor blue = Colour(0x0000FF);
  // The background is set before the red pen is applied, because the clear bits of the pattern
  // take their colour from the port.
  RGBBackColor(&blue);
  PixPatBrush red(int16_t(260), RGB(255, 0, 0));
  ASSERT_NE(red.GetPixPat(), nullptr);
  // The two colours: the pattern's set bits red, the rest the port's background.
  red.ApplyAsPen();
  // Two pixels are enough to see both colours: the pattern's bit at (0, 0) is set and the one at
  // (1, 0) is clear.
  Rect r = R(0, 0, 2, 1);
  PaintRect(&r);
  EXPECT_EQ(c.At(0, 0), kRed);
  EXPECT_EQ(c.At(1, 0), 0x0000FFu);
  SelectPatternBrush(nullptr);  // PenNormal
  PaintRect(&r);
  EXPECT_EQ(c.At(1, 0), kBlack);
}

}  // namespace
