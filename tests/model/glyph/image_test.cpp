/*
 * Checks the one-bit glyph bitmap, its run-length packed form and the helpers for points packed
 * into 32 bits. Allocate sets the row layout and fills the pixels with 0x55, which later shows the
 * bytes that unpacking did not reach. PACKEDIMAGE is built from an IMAGE and unpacks into another,
 * so both the exact packed bytes and the round trip are compared.
 */
#include "model/glyph/image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/point_helpers.h"

TEST(Image, SizesPixelsAndLines) {
  IMAGE im;
  // Rows are padded to whole 16-bit units: 16 pixels fit in 2 bytes, 17 need 4.
  for (auto [w, rb] : {std::pair{1, 2}, {16, 2}, {17, 4}}) {
    im.Allocate(w, 3);
    EXPECT_EQ(im.rowBytes, rb);
    EXPECT_EQ(im.size, rb * 3);
    EXPECT_EQ(im.pixels[0], 0x55);
  }
  im.Allocate(20, 4);
  im.Clear(1);
  EXPECT_EQ(im.GetPixel(-1, 0), 1);
  EXPECT_EQ(im.GetPixel(20, 0), 1);
  // Column 25 is past the width of 20, yet its bit would still fall within the 4-byte row.
  im.SetPixel(25, 0, 0);
  im.HLine(-5, 1, 1000, 0);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(im.GetPixel(x, 1), 0);
  // Ends in reverse order draw nothing, while equal ends draw one pixel because the end column is
  // included.
  im.HLine(10, 2, 5, 0);
  EXPECT_EQ(im.GetPixel(7, 2), 1);
  im.HLine(3, 3, 3, 0);
  EXPECT_EQ(im.GetPixel(3, 3), 0);
  EXPECT_EQ(im.GetPixel(4, 3), 1);
  int32_t l, t, r, b;
  im.GetInkBounds(&l, &t, &r, &b);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(t, 1);
  EXPECT_EQ(r, 19);
  EXPECT_EQ(b, 3);
  im.Clear(1);
  im.pixels[2] = 0xF0;  // pixels 16-19 white, then padding bits of 0
  im.pixels[3] = 0x00;  // a whole padding byte
  im.GetInkBounds(&l, &t, &r, &b);
  EXPECT_EQ(l, 32767);
  EXPECT_EQ(b, -32767);
  IMAGE huge;
  EXPECT_THROW(huge.Allocate(1 << 30, 1 << 30), int);
  EXPECT_EQ(huge.pixels, nullptr);
  IMAGE moved;
  im.MoveTo(moved);
  EXPECT_EQ(im.pixels, nullptr);
  EXPECT_EQ(im.width, 0);
  EXPECT_TRUE(moved.own);
}

TEST(PackedImage, RunsAndLiterals) {
  IMAGE im;
  im.Allocate(8 * 300, 1);  // one row of 300 bytes
  std::memset(im.pixels, 0xAB, static_cast<size_t>(im.size));
  ASSERT_EQ(im.size, 150 * 2);
  PACKEDIMAGE p(im);
  // A repeat header h stands for 257 - h copies, so 300 bytes split into 129 + 129 + 42, and 257 -
  // 42 is 0xD7.
  const std::vector<uint8_t> want = {0x80, 0xAB, 0x80, 0xAB, 0xD7, 0xAB};
  EXPECT_EQ(std::vector<uint8_t>(p.data, p.data + p.packedSize), want);

  IMAGE im2;
  im2.Allocate(132 * 8, 1);  // 130 equal bytes, then two others
  ASSERT_EQ(im2.size, 132);
  std::memset(im2.pixels, 7, 130);
  im2.pixels[130] = 9;
  im2.pixels[131] = 10;
  PACKEDIMAGE p2(im2);
  // A repeat of 129, then a literal of the last 7 and the two others.
  const std::vector<uint8_t> want2 = {0x80, 7, 0x02, 7, 9, 10};
  EXPECT_EQ(std::vector<uint8_t>(p2.data, p2.data + p2.packedSize), want2);
  IMAGE back;
  p2.Unpack(back);
  ASSERT_EQ(back.size, im2.size);
  EXPECT_EQ(std::memcmp(back.pixels, im2.pixels, static_cast<size_t>(im2.size)), 0);

  // A missing tail leaves the fill bytes.
  PACKEDIMAGE cut;
  // Four bytes hold two repeats of 129, so the last byte unpacked is at index 257.
  cut.Attach(p.width, p.height, p.data, 4);
  IMAGE partial;
  cut.Unpack(partial);
  EXPECT_EQ(partial.pixels[257], 0xAB);
  EXPECT_EQ(partial.pixels[258], 0x55);
}

TEST(PointHelpers, ScaleRotateRound) {
  const double rot[2] = {1.0, 0.0}, origin[2] = {0, 0};
  // The rotation is given as sine, then cosine: a quarter turn takes (10, 0) to (0, 10), with x in
  // the low half.
  const uint32_t r = RotateShortPointAbout(0x0000000A, rot, origin);
  EXPECT_EQ(static_cast<int16_t>(r & 0xFFFF), 0);
  EXPECT_EQ(static_cast<int16_t>(r >> 16), 10);
  const double half[2] = {0.5, 0.5}, one[2] = {1, 1};
  const uint32_t s = ScaleShortPointAbout((3u << 16) | 3u, half, one);
  EXPECT_EQ(s, (2u << 16) | 2u);
  EXPECT_EQ(ScaleShortPoint((5u << 16) | 5u, 0.5), (2u << 16) | 2u);            // 2.5 -> 2
  EXPECT_EQ(static_cast<int16_t>(ScaleShortPoint(0xFFFBu, 0.5) & 0xFFFF), -3);  // -2.5 -> -3
}
