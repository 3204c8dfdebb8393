// The glyph compositor and the 1-bit block transfer: clipping at every
// side of both bitmaps, the pixel formats, grey saturation, the table
// limits, and the exact bits a transfer changes.
#include "windows/preview/glyph_bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/glyph/image.h"
#include "windows/preview/block_transfer.h"

namespace {

struct OwnedBitmap {
  PREVIEWBITMAP b;
  OwnedBitmap(int mode, int levels, int w, int h) { EXPECT_EQ(BitmapCreate(mode, levels, w, h, &b), 0); }
  ~OwnedBitmap() { BitmapFree(&b); }
  uint8_t& At(int x, int y) { return b.buffer[y * b.pitch + x]; }
};

class CompositeTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPreviewState(); }
  void TearDown() override { ResetPreviewState(); }
};

TEST_F(CompositeTest, CreateRejectsBadArguments) {
  PREVIEWBITMAP b;
  EXPECT_EQ(BitmapCreate(0, 0, 4, 4, &b), kBitmapBadArgument);
  EXPECT_EQ(BitmapCreate(9, 0, 4, 4, &b), kBitmapBadArgument);
  EXPECT_EQ(BitmapCreate(kBitmapGrey, 1, 4, 4, &b), kBitmapBadArgument);
  EXPECT_EQ(BitmapCreate(kBitmapGrey, 257, 4, 4, &b), kBitmapBadArgument);
  EXPECT_EQ(BitmapCreate(kBitmapMono, 0, -1, 4, &b), kBitmapBadArgument);
  const int pitches[][2] = {{1, 2}, {2, 3}, {3, 9}, {4, 9}, {5, 18}, {6, 18}, {7, 27}, {8, 36}};
  for (auto [mode, pitch] : pitches) {
    OwnedBitmap o(mode, 256, 9, 2);
    EXPECT_EQ(o.b.pitch, pitch) << mode;
  }
}

TEST_F(CompositeTest, GreyGlyphClippedAtEverySideNotShifted) {
  OwnedBitmap glyph(kBitmapGrey, 256, 3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) glyph.At(x, y) = uint8_t(10 * (3 * y + x + 1));
  struct Case {
    int x, y;
  } cases[] = {{-1, -2}, {3, 2}, {-2, 3}, {4, -1}};
  for (auto c : cases) {
    OwnedBitmap target(kBitmapGrey, 256, 5, 4);
    EXPECT_EQ(CompositeGlyphBitmap(&target.b, &glyph.b, c.x, c.y, 255), 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        const int gx = x - c.x, gy = y - c.y;
        const int want = gx >= 0 && gx < 3 && gy >= 0 && gy < 3 ? 10 * (3 * gy + gx + 1) : 0;
        EXPECT_EQ(target.At(x, y), want) << c.x << "," << c.y << " at " << x << "," << y;
      }
  }
  OwnedBitmap target(kBitmapGrey, 256, 5, 4);
  EXPECT_EQ(CompositeGlyphBitmap(&target.b, &glyph.b, 5, 0, 255), 0);  // wholly outside
  EXPECT_EQ(CompositeGlyphBitmap(&target.b, &glyph.b, -3, 0, 255), 0);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(target.b.buffer[i], 0);
}

TEST_F(CompositeTest, OverlappingGreyGlyphsSaturate) {
  OwnedBitmap glyph(kBitmapGrey, 256, 2, 1);
  glyph.At(0, 0) = glyph.At(1, 0) = 200;
  OwnedBitmap target(kBitmapGrey, 256, 3, 1);
  ASSERT_EQ(CompositeGlyphBitmap(&target.b, &glyph.b, 0, 0, 255), 0);
  ASSERT_EQ(CompositeGlyphBitmap(&target.b, &glyph.b, 1, 0, 255), 0);
  EXPECT_EQ(target.At(0, 0), 200);
  EXPECT_EQ(target.At(1, 0), 255);
  EXPECT_EQ(target.At(2, 0), 200);
  // Levels converted: a 5-level glyph at level 2 is 2 * 255 / 4 on 256 levels.
  OwnedBitmap five(kBitmapGrey, 5, 1, 1);
  five.At(0, 0) = 2;
  ASSERT_EQ(CompositeGlyphBitmap(&target.b, &five.b, 0, 0, 255), 0);
  EXPECT_EQ(target.At(0, 0), 255);  // 200 + 127 saturates
  OwnedBitmap fresh(kBitmapGrey, 256, 1, 1);
  ASSERT_EQ(CompositeGlyphBitmap(&fresh.b, &five.b, 0, 0, 255), 0);
  EXPECT_EQ(fresh.At(0, 0), 127);
}

TEST_F(CompositeTest, MonochromeGlyphIntoEveryTargetFormat) {
  OwnedBitmap glyph(kBitmapMono, 0, 3, 1);
  glyph.b.buffer[0] = 0xA0;  // pixels 0 and 2
  struct Case {
    int mode;
    std::vector<uint8_t> row;  // the first 3 pixels of the target row after painting at x = 0
  } cases[] = {
      {kBitmapMono, {0xA0}},
      {kBitmap8, {0x34, 0, 0x34}},
      {kBitmapGrey, {0x34, 0, 0x34}},
      {kBitmap555, {0x34, 0x12, 0, 0, 0x34, 0x12}},
      {kBitmap565, {0x34, 0x12, 0, 0, 0x34, 0x12}},
      {kBitmap24, {0x34, 0x12, 0x56, 0, 0, 0, 0x34, 0x12, 0x56}},
      {kBitmap32, {0x34, 0x12, 0x56, 0x78, 0, 0, 0, 0, 0x34, 0x12, 0x56, 0x78}},
  };
  for (auto& c : cases) {
    OwnedBitmap target(c.mode, 256, 3, 1);
    ASSERT_EQ(CompositeGlyphBitmap(&target.b, &glyph.b, 0, 0, 0x78561234), 0) << c.mode;
    EXPECT_EQ(std::vector<uint8_t>(target.b.buffer, target.b.buffer + c.row.size()), c.row) << c.mode;
  }
}

TEST_F(CompositeTest, GreyGlyphBlendsIntoColourTargets) {
  OwnedBitmap glyph(kBitmapGrey, 5, 3, 1);
  glyph.At(0, 0) = 4, glyph.At(1, 0) = 2, glyph.At(2, 0) = 0;
  OwnedBitmap target(kBitmap24, 0, 3, 1);
  std::memset(target.b.buffer, 100, 9);
  ASSERT_EQ(CompositeGlyphBitmap(&target.b, &glyph.b, 0, 0, 0x00C80000), 0);
  // Full level writes the colour; half level: c + ((k - c) * 2 + 2) / 4.
  EXPECT_EQ(std::vector<uint8_t>(target.b.buffer, target.b.buffer + 9),
            (std::vector<uint8_t>{0, 0, 200, 51, 51, 150, 100, 100, 100}));
  OwnedBitmap rgb555(kBitmap555, 0, 1, 1);
  glyph.At(0, 0) = 4;
  ASSERT_EQ(CompositeGlyphBitmap(&rgb555.b, &glyph.b, 0, 0, 0x7C00), 0);
  EXPECT_EQ(rgb555.b.buffer[1], 0x7C);
}

TEST_F(CompositeTest, ErrorsAndTableLimits) {
  OwnedBitmap grey(kBitmapGrey, 256, 1, 1);
  OwnedBitmap two(kBitmapGrey2, 0, 4, 1);
  EXPECT_EQ(CompositeGlyphBitmap(nullptr, &grey.b, 0, 0, 1), kBitmapBadArgument);
  EXPECT_EQ(CompositeGlyphBitmap(&grey.b, &two.b, 0, 0, 1), kBitmapBadSourceMode);
  EXPECT_EQ(CompositeLastError(), kBitmapBadSourceMode);
  OwnedBitmap eight(kBitmap8, 0, 1, 1);
  EXPECT_EQ(CompositeGlyphBitmap(&eight.b, &grey.b, 0, 0, 1), kBitmapUnsupported);
  PREVIEWBITMAP shortPitch = grey.b;
  shortPitch.width = 2;  // a pitch that does not hold the width
  EXPECT_EQ(CompositeGlyphBitmap(&grey.b, &shortPitch, 0, 0, 1), kBitmapBadArgument);

  // Eight target level counts fit; the ninth fails and leaves its target alone.
  grey.At(0, 0) = 1;
  for (int levels = 2; levels < 10; ++levels) {
    OwnedBitmap t(kBitmapGrey, levels, 1, 1);
    EXPECT_EQ(CompositeGlyphBitmap(&t.b, &grey.b, 0, 0, 1), 0) << levels;
  }
  OwnedBitmap ninth(kBitmapGrey, 10, 1, 1);
  EXPECT_EQ(CompositeGlyphBitmap(&ninth.b, &grey.b, 0, 0, 1), kBitmapTooManyLevels);
  EXPECT_EQ(ninth.At(0, 0), 0);
  // 8 pairs made above (256 -> 2..9); 8 more source counts into 2 levels fill
  // the 16, the seventeenth pair fails.
  OwnedBitmap small(kBitmapGrey, 2, 1, 1);
  for (int levels = 3; levels < 11; ++levels) {
    OwnedBitmap g(kBitmapGrey, levels, 1, 1);
    EXPECT_EQ(CompositeGlyphBitmap(&small.b, &g.b, 0, 0, 1), 0) << levels;
  }
  OwnedBitmap g11(kBitmapGrey, 11, 1, 1);
  EXPECT_EQ(CompositeGlyphBitmap(&small.b, &g11.b, 0, 0, 1), kBitmapTooManyPairs);
  EXPECT_EQ(CompositeLastError(), kBitmapTooManyPairs);
}

struct TestImage : IMAGE {
  TestImage(int w, int h, uint8_t fill) {
    Allocate(w, h);
    std::memset(pixels, fill, size_t(size));
  }
  uint8_t Row(int y, int byte) const { return pixels[y * rowBytes + byte]; }
};

TEST(BlockTransfer, CopyChangesExactlyTheBitsOfTheBlock) {
  TestImage dst(32, 3, 0x00), src(32, 3, 0xFF);
  BlockTransfer(&dst, 3, 0, 10, 3, &src, 0, 0, kBltCopy);
  for (int y = 0; y < 3; ++y) {  // bits 3 to 12
    EXPECT_EQ(dst.Row(y, 0), 0x1F);
    EXPECT_EQ(dst.Row(y, 1), 0xF8);
    EXPECT_EQ(dst.Row(y, 2), 0x00);
  }
  // Byte-aligned with a partial last byte: the mask keeps the rest.
  TestImage d2(16, 1, 0xAA), s2(16, 1, 0x0F);
  BlockTransfer(&d2, 0, 0, 12, 1, &s2, 0, 0, kBltCopy);
  EXPECT_EQ(d2.Row(0, 0), 0x0F);
  EXPECT_EQ(d2.Row(0, 1), 0x0A);
}

TEST(BlockTransfer, ModesAndClippingAtBothImages) {
  struct Case {
    int mode;
    uint8_t want;
    int (*op)(int, int);
  } cases[] = {{kBltCopy, 0xF0, [](int, int s) { return s; }},
               {kBltXor, 0x5A, [](int d, int s) { return d ^ s; }},
               {kBltAnd, 0xA0, [](int d, int s) { return d & s; }},
               {kBltOr, 0xFA, [](int d, int s) { return d | s; }},
               {5, 0xAA, [](int d, int) { return d; }}};
  for (auto c : cases) {
    TestImage d(8, 1, 0xAA), s(8, 1, 0xF0);
    BlockTransfer(&d, 0, 0, 8, 1, &s, 0, 0, c.mode);
    EXPECT_EQ(d.Row(0, 0), c.want) << c.mode;
    // Unaligned: every bit of the block combined, nothing else touched.
    TestImage d3(16, 1, 0xAA);
    BlockTransfer(&d3, 3, 0, 8, 1, &s, 0, 0, c.mode);
    for (int x = 0; x < 16; ++x) {
      const int before = (x & 1) ? 0 : 1;
      const int want = x >= 3 && x < 11 ? c.op(before, s.GetPixel(x - 3, 0)) : before;
      EXPECT_EQ(d3.GetPixel(x, 0), want) << c.mode << " x " << x;
    }
  }
  // Negative positions shorten the block; the far sides limit it.
  TestImage d(16, 4, 0x00), s(8, 2, 0xFF);
  BlockTransfer(&d, -2, -1, 100, 100, &s, 0, 0, kBltCopy);
  EXPECT_EQ(d.Row(0, 0), 0xFC);  // 6 columns from x 0: the source's bits 2..7
  EXPECT_EQ(d.Row(0, 1), 0x00);
  EXPECT_EQ(d.Row(1, 0), 0x00);  // one source row left after y -1
  BlockTransfer(&d, 12, 3, 8, 8, &s, -3, 0, kBltCopy);
  EXPECT_EQ(d.Row(3, 1), 0x01);  // x 15 only: dx 12 + 3
  // A broken image (rows beyond its block) is left alone.
  TestImage bad(8, 2, 0x00);
  bad.size = 1;
  BlockTransfer(&bad, 0, 0, 8, 2, &s, 0, 0, kBltCopy);
  EXPECT_EQ(bad.pixels[0], 0x00);
}

}  // namespace
