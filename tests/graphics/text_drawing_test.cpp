// Text of the drawing context and the Unicode text routines.
#include "graphics/text_drawing.h"

#include <gtest/gtest.h>

#include "graphics/afxdc.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/text_layout.h"
#include "support/drawing_values.h"
#include "support/qd_canvas.h"

namespace {

// The rows and columns that got ink.
IRect InkBox(const Canvas& c, int w, int h) {
  IRect box{w, h, -1, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (c.At(x, y) != kWhite) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

class DcTextTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitQuickDrawFonts()); }
};

TEST_F(DcTextTest, AlignmentMovesTheTextByItsWidthAndMetrics) {
  AFXDC dc(0);
  dc.SetTextAlign(15);
  EXPECT_EQ(dc.GetTextAlign(), 10u);
  dc.SetTextAlign(1);
  EXPECT_EQ(dc.GetTextAlign(), 0u);
  const char* text = "Wave";
  FontInfo info;
  std::vector<uint8_t> right, left, bottom, top;
  {
    Canvas c(32, 200, 80, kNativeEndianPixMap);
    AFXDC d(0);
    TextSize(14);
    int32_t w = TextWidthATSUI(text, -1, nullptr, kTextEncodingUTF8);
    GetFontInfo(&info);
    d.SetTextAlign(TA_RIGHT);
    d.TextOut(100, 10, text, -1);
    right = c.Bytes();
    c.Fill(kWhite);
    d.SetTextAlign(0);
    d.TextOut(100 - w, 10, text, -1);
    left = c.Bytes();
    c.Fill(kWhite);
    d.SetTextAlign(TA_BOTTOM);
    d.TextOut(10, 50, text, 4);
    bottom = c.Bytes();
    c.Fill(kWhite);
    d.SetTextAlign(0);
    d.TextOut(10, 50 - info.descent - info.ascent, text, 4);
    top = c.Bytes();
  }
  EXPECT_EQ(right, left);
  EXPECT_EQ(bottom, top);
  EXPECT_EQ(dc.TextOut(0, 0, "", -1), 1);  // empty text: nothing, and 1
}

TEST_F(DcTextTest, MeasuringWithAndWithoutLeading) {
  Canvas c(32, 10, 10, kNativeEndianPixMap);
  AFXDC dc(0);
  TextSize(12);
  FontInfo info;
  GetFontInfo(&info);
  TEXTSIZE16 with, without;
  dc.MeasureText("Hamburg", -1, &with, true);
  dc.MeasureText("Hamburg", -1, &without, false);
  EXPECT_EQ(with.height - without.height, info.leading);
  EXPECT_EQ(without.height, info.ascent + info.descent);
  EXPECT_EQ(with.width, MeasureUTF8TextInPort("Hamburg", 7).width);
  SIZE extent;
  uint64_t packed = dc.GetTextExtentPacked("Hamburg", 7, &extent);
  EXPECT_EQ(extent.cy, without.height);
  EXPECT_EQ(packed, uint64_t(uint32_t(extent.cx)) | (uint64_t(uint32_t(extent.cy)) << 32));
}

TEST_F(DcTextTest, RectangleLayoutBreaksCentresAndClips) {
  Canvas c(32, 120, 100, kNativeEndianPixMap);
  AFXDC dc(0);
  TextSize(12);
  FontInfo info;
  GetFontInfo(&info);
  int line = info.ascent + info.descent + info.leading;
  const char* text = "one two three four five six seven";
  // Broken into lines inside a 50-pixel column; clipped to the rectangle.
  dc.DrawText(RectLTRB(0, 0, 50, 100), text, 0, false, srcOr);
  IRect box = InkBox(c, 120, 100);
  EXPECT_LE(box.right, 50);
  EXPECT_GT(box.bottom, 2 * line);
  // Centred vertically: one line only, around the middle.
  c.Fill(kWhite);
  dc.DrawText(RectLTRB(0, 0, 50, 100), text, DT_VCENTER, false, srcOr);
  box = InkBox(c, 120, 100);
  EXPECT_GT(box.top, 30);
  EXPECT_LT(box.bottom, 70);
  // A single line is not broken; without clipping it runs past the right.
  c.Fill(kWhite);
  dc.DrawText(RectLTRB(0, 0, 50, 20), text, DT_SINGLELINE | DT_NOCLIP, false, srcOr);
  EXPECT_GT(InkBox(c, 120, 100).right, 100);
  // The first line is drawn even when the rectangle is lower than a line.
  c.Fill(kWhite);
  dc.DrawText(RectLTRB(0, 0, 50, 3), text, DT_NOCLIP, false, srcOr);
  EXPECT_LT(InkBox(c, 120, 100).bottom, line + 2);
  // Right alignment ends the line at the right edge.
  c.Fill(kWhite);
  dc.DrawText(RectLTRB(0, 0, 110, 20), "right", DT_RIGHT | DT_SINGLELINE, false, srcOr);
  box = InkBox(c, 120, 100);
  EXPECT_GE(box.right, 105);
  EXPECT_LE(box.right, 110);
}

TEST_F(DcTextTest, BufferedTextEqualsTextDrawnStraight) {
  std::vector<uint8_t> straight, buffered;
  for (bool buffer : {false, true}) {
    Canvas c(32, 100, 30, kNativeEndianPixMap);
    AFXDC dc(0);
    TextSize(13);
    dc.DrawText(RectLTRB(5, 5, 95, 25), "Buffered", DT_CENTER | DT_SINGLELINE, buffer, srcOr);
    (buffer ? buffered : straight) = c.Bytes();
  }
  EXPECT_EQ(straight, buffered);
}

TEST_F(DcTextTest, UnicodeRoutinesAndTheirFallbacks) {
  std::string utf8;
  ASSERT_TRUE(CFStringForText("caf\xC3\xA9", -1, kTextEncodingUTF8, utf8));
  EXPECT_EQ(utf8, "caf\xC3\xA9");
  // Not valid UTF-8: read as Mac Roman (0x8E is e acute).
  ASSERT_TRUE(CFStringForText("caf\x8E", 4, kTextEncodingUTF8, utf8));
  EXPECT_EQ(utf8, "caf\xC3\xA9");
  Canvas c(32, 60, 20, kNativeEndianPixMap);
  TextSize(12);
  uint32_t m = MeasureTextATSUI("Wave", -1, 0, nullptr, kTextEncodingUTF8);
  EXPECT_EQ(int32_t(m >> 16), MeasureUTF8TextInPort("Wave", 4).width);
  // DrawUTF8Text draws UTF-8 at the pen without an 8-bit step: a character
  // Mac Roman lacks is drawn, not a question mark.
  MoveTo(2, 15);
  DrawUTF8Text("\xE2\x82\xAC", 0, 3);  // the euro sign is in Mac Roman; this one is not:
  QDLongPoint pen = GetPenLong();
  EXPECT_EQ(pen.h, 2 + MeasureUTF8TextInPort("\xE2\x82\xAC", 3).width);
  c.Fill(kWhite);
  MoveTo(2, 15);
  DrawUTF8Text("\xD0\x96", 0, 2);  // Cyrillic Zhe
  IRect zhe = InkBox(c, 60, 20);
  c.Fill(kWhite);
  MoveTo(2, 15);
  DrawText("?", 0, 1);
  EXPECT_FALSE(InkBox(c, 60, 20) == zhe);
}

}  // namespace
