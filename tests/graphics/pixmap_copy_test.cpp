/*
 * Checks how pixels change when they move between pixmaps: conversion between 32-bit colour, 8-bit
 * grey and 1-bit, and then clipping, masks, transfer modes and blending. Most tests fill small
 * pixmaps by hand, run one copy and compare single pixels with values worked out by integer
 * arithmetic. Two meanings of 8-bit values recur: in the grey table and in alpha channels a higher
 * value is darker, and a copy from grey to 32-bit turns that darkness into the alpha of black.
 * QdRect takes top, left, bottom, right, while pixel calls take the column before the row.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/pixmap.h"
#include "graphics/pixmap_row_buffer.h"
#include "graphics/planes_pixmap.h"
#include "platform/qd/system_color_tables.h"
#include "support/drawing_values.h"

namespace {

// The tables are loaded before one is asked for. Passing false picks the grey table and true the
// colour one; the tests never dispose of the handle.
CTabHandle Grey8() {
  LoadSystemColorTables();
  return GetSystemColorTable(8, false);
}

TEST(PixMapCopyTest, ColourToGreyAndGreyToAlpha) {
  CPixMap colour(QdRect(0, 0, 1, 3), 32);
  const COLORWORD in[3] = {RGB(127, 127, 127), kColorBackground, W(128, 0, 0, 0)};
  colour.WriteRow(0, 0, 3, in);
  // Index 0 of the grey table is white and 255 is black, so a grey g is stored as 255 - g, and 127
  // becomes 128.
  CPixMap grey(QdRect(0, 0, 1, 3), 8, Grey8());
  grey.CopyFrom(colour, 0, 0);
  EXPECT_EQ(grey.GetPixel(0, 0), 128u);  // darkness of grey 127
  EXPECT_EQ(grey.GetPixel(1, 0), 0u);    // transparent → index 0
  EXPECT_EQ(grey.GetPixel(2, 0), 128u);  // black at alpha 128 over white: grey 127

  CPixMap back(QdRect(0, 0, 1, 3), 32);
  back.CopyFrom(grey, 0, 0);
  EXPECT_EQ(back.GetPixel(0, 0), W(128, 0, 0, 0));  // black with alpha 255 - blue byte (127)
  EXPECT_EQ(back.GetPixel(1, 0), kColorBackground);
  EXPECT_EQ(back.GetPixel(2, 0), W(128, 0, 0, 0));

  LoadSystemColorTables();
  CPixMap coloured(QdRect(0, 0, 1, 3), 8, GetSystemColorTable(8, true));
  coloured.CopyFrom(grey, 0, 0);
  COLORWORD w;
  coloured.ReadColors(0, 0, 1, &w);
  // The greys of the standard colour table lie 0x11 apart: 0x77 is 8 below 127 and 0x88 is 9 above
  // it, so 0x77 wins.
  EXPECT_EQ(w, RGB(0x77, 0x77, 0x77));  // nearest colour of grey 127
}

TEST(PixMapCopyTest, OffsetsAndClipping) {
  CPixMap src(QdRect(0, 0, 2, 10), 32), dst(QdRect(0, 0, 2, 10), 32);
  for (int h = 0; h < 10; ++h) src.SetPixel(h, 0, RGB(uint8_t(h), 0, 0));
  // The offset is added to the destination column, so column 0 reads source column 5. Columns 5 to
  // 9 would read 10 to 14, beyond the source, and become transparent.
  dst.CopyRect(dst.GetBounds(), 5, 0, src);
  EXPECT_EQ(dst.GetPixel(0, 0), RGB(5, 0, 0));
  for (int h = 5; h < 10; ++h) EXPECT_EQ(dst.GetPixel(h, 0), kColorBackground) << h;

  CPixMap before(dst, true);
  // The clip rectangle does not meet the destination, so the copy must change nothing.
  dst.CopyRectClipped(src, QdRect(0, 0, 2, 10), QdRect(20, 20, 30, 30));
  for (int h = 0; h < 10; ++h) EXPECT_EQ(dst.GetPixel(h, 0), before.GetPixel(h, 0));

  // Same-format 1-bit copies move single bits; outside the source reads clear.
  CPixMap from(QdRect(0, 0, 1, 12), 1), to(QdRect(0, 0, 1, 12), 1);
  from.SetPixel(4, 0, 1);
  from.SetPixel(11, 0, 1);
  // Both ends of the span are included, so all 12 bits are set; bits 0 and 1 then show that the
  // copy stays inside its rectangle.
  to.FillRowSpan(0, 11, 0, 1);
  // Column h reads source column h + 3: source bit 11 lands on 8, and columns 9 to 11 read past
  // the end. Source bit 4 would land on column 1, left of the rectangle, and is dropped.
  to.CopyRect(QdRect(0, 2, 1, 12), 3, 0, from);
  std::vector<uint32_t> bits(12);
  to.ReadRow(0, 0, 12, bits.data(), 0);
  EXPECT_EQ(bits, (std::vector<uint32_t>{1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));

  // Equal sizes, different row bytes: each row copies the shorter length.
  CPixMap a(QdRect(0, 0, 2, 9), 1, nullptr, 2), b(QdRect(0, 0, 2, 9), 1, nullptr, 4);
  a.GetBaseAddress()[0] = 0xAB;
  a.GetBaseAddress()[1] = 0xCD;
  // This marks the first byte beyond the shorter row; a copy of b's full 4 bytes would overwrite
  // it.
  b.GetBaseAddress()[2] = 0x77;
  b.CopyFrom(a, 0, 0);
  EXPECT_EQ(b.GetBaseAddress()[0], 0xAB);
  EXPECT_EQ(b.GetBaseAddress()[1], 0xCD);
  EXPECT_EQ(b.GetBaseAddress()[2], 0x77);
}

TEST(PixMapCopyTest, ThresholdAndInvert) {
  CPixMap src(QdRect(0, 0, 1, 3), 32);
  const COLORWORD in[3] = {RGB(127, 127, 127), RGB(128, 128, 128), W(0, 0, 0, 0)};
  src.WriteRow(0, 0, 3, in);
  CPixMap bits(QdRect(0, 0, 1, 3), 1);
  // Grey 127 falls on the black side (1) and 128 on the white side (0). The third pixel has black
  // channels but alpha 0, so it counts as white.
  src.ConvertWithThreshold(bits, THRESHOLDOPTIONS{});
  EXPECT_EQ(bits.GetPixel(0, 0), 1u);
  EXPECT_EQ(bits.GetPixel(1, 0), 0u);
  EXPECT_EQ(bits.GetPixel(2, 0), 0u);

  bits.Invert();
  EXPECT_EQ(bits.GetPixel(0, 0), 0u);
  EXPECT_EQ(bits.GetPixel(1, 0), 1u);
  src.Invert();
  EXPECT_EQ(src.GetPixel(0, 0), RGB(128, 128, 128));
  EXPECT_EQ(src.GetPixel(2, 0), W(0, 0, 0, 0));  // transparent stays
}

TEST(PixMapCopyTest, BlendingAndTransferModes) {
  const COLORWORD halfRed = W(128, 255, 0, 0);
  EXPECT_EQ(BlendOver(kColorBackground, halfRed), halfRed);
  // Green and blue keep 255 * 127 / 255 = 127 of the white, while red is 255 in both layers.
  EXPECT_EQ(BlendOver(kColorOpaqueWhite, halfRed), W(255, 255, 127, 127));
  // Half over half: k1 = 127 * 128, k2 = 128 * 255.
  COLORWORD d = BlendOver(W(128, 0, 0, 255), halfRed);
  // The weights are k1 = 16256 for the destination and k2 = 32640 for the source. Their sum 48896
  // gives alpha 191, and red is 255 * 32640 / 48896 = 170, both rounded down.
  EXPECT_EQ(ColorAlpha(d), (127 * 128 + 128 * 255) / 255);
  EXPECT_EQ(ColorRed(d), 255 * 128 * 255 / (127 * 128 + 128 * 255));
  EXPECT_EQ(BlendWithCoverage(kColorOpaqueWhite, kColorOpaqueBlack, 0), kColorOpaqueWhite);
  EXPECT_EQ(BlendWithCoverage(kColorBackground, kColorOpaqueBlack, 51), W(51, 0, 0, 0));

  struct Case {
    uint8_t mode;
    uint32_t d, s, out;
  };
  // Each row lists mode, destination, source and result. Mode 2 skips a background source, 3 to 5
  // are and, or and xor, 6 wraps on overflow (0xFFFFFFFF + 2 = 1), 7 subtracts the source but
  // stops at 0, and 8 keeps the smaller value here.
  const Case cases[] = {{0, 5, 9, 9},   {2, 5, kColorBackground, 5}, {2, 5, 9, 9}, {3, 12, 10, 8}, {4, 12, 3, 15},
                        {5, 12, 10, 6}, {6, 0xFFFFFFFF, 2, 1},       {7, 9, 4, 5}, {7, 4, 4, 0},   {7, 4, 9, 0},
                        {8, 4, 9, 4}};
  for (const Case& c : cases) {
    uint32_t d = c.d;
    CombineRow(&d, &c.s, 1, false, c.mode, nullptr);
    EXPECT_EQ(d, c.out) << "mode " << int(c.mode);
  }
  uint32_t row[2] = {1, 1};
  const uint32_t src[2] = {7, 7};
  const uint8_t cov[2] = {0, 255};
  CombineRow(row, src, 2, false, 0, cov);
  EXPECT_EQ(row[0], 1u);
  EXPECT_EQ(row[1], 7u);
}

TEST(PixMapCopyTest, MaskedCopies) {
  CPixMap src(QdRect(0, 0, 2, 4), 32), dst(QdRect(0, 0, 2, 4), 32);
  for (int v = 0; v < 2; ++v)
    for (int h = 0; h < 4; ++h) {
      src.SetPixel(h, v, RGB(0, 0, 200));
      dst.SetPixel(h, v, RGB(0, 0, 7));
    }
  CAlphaChannel mask(QdRect(0, 0, 2, 4));
  mask.SetPixel(1, 1, 255);
  dst.CopyRect(dst.GetBounds(), 0, 0, src, &mask, 0);
  EXPECT_EQ(dst.GetPixel(1, 1), RGB(0, 0, 200));
  EXPECT_EQ(dst.GetPixel(0, 1), RGB(0, 0, 7));
  EXPECT_EQ(dst.GetPixel(1, 0), RGB(0, 0, 7));  // row without coverage untouched

  // In modes 3 and above a row without coverage is still combined (where
  // its coverage is not 0: nowhere), so the result is the same here...
  dst.CopyRect(dst.GetBounds(), 0, 0, src, &mask, 4);
  // The first masked copy already stored 200 here, so OR with the same colour changes nothing.
  EXPECT_EQ(dst.GetPixel(1, 1), RGB(0, 0, 200) | RGB(0, 0, 200));
  // ... and without a mask every pixel is combined.
  dst.CopyRect(dst.GetBounds(), 0, 0, src, nullptr, 5);
  // The blue byte becomes 7 ^ 200 = 207.
  EXPECT_EQ(dst.GetPixel(0, 0), RGB(0, 0, 7) ^ RGB(0, 0, 200));

  // A mask whose content lies right of the span gives no coverage.
  CAlphaChannel right(QdRect(0, 0, 1, 20));
  right.SetPixel(15, 0, 255);
  CPixMapMaskedRowBuffer buffer(src, 4, true, &right, 0);
  // The span covers columns 0 to 3 and the only covered pixel is at 15; false reports that there
  // is nothing to combine.
  EXPECT_FALSE(buffer.ReadMask(0, 0, Point{0, 0}));

  // Colour words into an 8-bit mask store their darkness.
  CAlphaChannel target(QdRect(0, 0, 1, 2));
  CPixMap colours(QdRect(0, 0, 1, 2), 32);
  colours.SetPixel(0, 0, kColorOpaqueBlack);
  colours.SetPixel(1, 0, kColorOpaqueWhite);
  // The target starts at 0, so mode 4 (or) leaves just the converted source: 255 for black, 0 for
  // white.
  target.CopyRect(target.GetBounds(), 0, 0, colours, nullptr, 4);
  EXPECT_EQ(target.GetPixel(0, 0), 255u);
  EXPECT_EQ(target.GetPixel(1, 0), 0u);
}

TEST(PixMapCopyTest, ComposeOverOpaquePixels) {
  CPixMap dst(QdRect(0, 0, 1, 3), 32), src(QdRect(0, 0, 1, 3), 32);
  const COLORWORD under[3] = {kColorOpaqueWhite, W(0, 10, 20, 30), RGB(1, 2, 3)};
  const COLORWORD over[3] = {W(128, 255, 0, 0), W(0, 99, 99, 99), W(255, 4, 5, 6)};
  dst.WriteRow(0, 0, 3, under);
  src.WriteRow(0, 0, 3, over);
  // The destination's own alpha plays no part and the result is opaque: the middle pixel keeps 10,
  // 20, 30 although its alpha was 0, and gains alpha 255.
  Rect done = CPixMap::DrawZoomedInto(src, dst, Point{0, 0}, 1, dst.GetBounds(), dst.GetBounds(), nullptr);
  EXPECT_EQ(done.right, 3);
  EXPECT_EQ(dst.GetPixel(0, 0), W(255, 255, 127, 127));
  EXPECT_EQ(dst.GetPixel(1, 0), W(255, 10, 20, 30));
  EXPECT_EQ(dst.GetPixel(2, 0), W(255, 4, 5, 6));

  Rect none = CPixMap::DrawZoomedInto(src, dst, Point{0, 0}, 1, dst.GetBounds(), QdRect(5, 5, 9, 9), nullptr);
  EXPECT_TRUE(EmptyRect(none));

  // The composing formula over a grid of alphas and channel values.
  for (int a : {0, 1, 64, 127, 128, 200, 254, 255})
    for (int d : {0, 77, 255})
      for (int s : {0, 130, 255}) {
        CPixMap one(QdRect(0, 0, 1, 1), 32), top(QdRect(0, 0, 1, 1), 32);
        one.SetPixel(0, 0, W(a == 0 ? 0 : 90, d, d, 255 - d));
        top.SetPixel(0, 0, W(a, s, 255 - s, s));
        CPixMap::DrawZoomedInto(top, one, Point{0, 0}, 1, one.GetBounds(), one.GetBounds(), nullptr);
        // With a = 128, dc = 77 and sc = 130 this is (127 * 77 + 128 * 130) / 255 = 103, rounded
        // down.
        auto mix = [a](int dc, int sc) { return a == 255 ? sc : a == 0 ? dc : ((255 - a) * dc + a * sc) / 255; };
        EXPECT_EQ(one.GetPixel(0, 0), W(255, mix(d, s), mix(d, 255 - s), mix(255 - d, s)))
            << "a " << a << " d " << d << " s " << s;
      }
}

TEST(PlanesPixMapTest, GreyMapsAndRendering) {
  const std::vector<std::vector<int>> maps = {{0, 255}, {0, 85, 170, 255}, {0, 39, 75, 111, 147, 183, 219, 255}};
  for (int planes = 1; planes <= 3; ++planes) {
    CPlanesPixMap pm(8, 1, 2, planes);
    for (int k = 0; k < (1 << planes); ++k) EXPECT_EQ(pm.GreyOf(k), maps[size_t(planes - 1)][size_t(k)]);
  }
  // 3 planes of 2 × 1 pixels: pixel 0 has planes 0 and 2 (value 5), pixel 1 plane 1 (value 2).
  const uint8_t data[6] = {0x80, 0, 0x40, 0, 0x80, 0};
  // Each plane takes 2 bytes for its single row, and plane k supplies bit k of the value. Entries
  // 5 and 2 of the 3-plane map are 183 and 75.
  CPlanesPixMap pm(2, 1, 2, 3, data);
  uint8_t out[2] = {};
  pm.RenderGrey(2, out);
  EXPECT_EQ(out[0], 183);
  EXPECT_EQ(out[1], 75);
}

}  // namespace
