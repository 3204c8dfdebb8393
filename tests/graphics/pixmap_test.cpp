/*
 * Checks the storage rules of a pixmap: row length, bit order, clipping at the edges, the value of
 * new or outside pixels, resizing, and who owns the memory. Tests write through one route, such as
 * a single pixel, a row, a span or raw bytes, and read back through another, so the routes must
 * agree on the layout. Row alignment is state shared by the whole process, which is why the tests
 * run in a fixture that resets it. Coordinates are absolute: a pixmap whose bounds start at (3, 2)
 * is addressed from there, not from zero.
 */
#include "graphics/pixmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/bitmap.h"
#include "support/drawing_values.h"

namespace {

// Restores the process-wide row alignment after each test.
class PixMapTest : public ::testing::Test {
 protected:
  // This also runs after a failed ASSERT, so a test that stops early cannot pass its alignment on
  // to the next.
  void TearDown() override { SetRowAlignment(0); }
};

TEST_F(PixMapTest, RowBytesFollowTheAlignmentClass) {
  // Ten 1-bit pixels need 2 bytes. Classes 2, 3 and 4 round that up to 4, 8 and 16, while classes
  // 0 and 1 both give 2.
  const int expected[5] = {2, 2, 4, 8, 16};
  for (int cls = 0; cls < 5; ++cls) {
    SetRowAlignment(cls);
    CPixMap pm(QdRect(0, 0, 3, 10), 1);
    EXPECT_EQ(pm.GetRowBytes(), expected[cls]) << "class " << cls;
    EXPECT_EQ(pm.GetPixMapRecord().rowBytes & 0x8000, 0x8000);
  }
  // The call returns the class it replaces, here 4 from the last turn of the loop.
  EXPECT_EQ(SetRowAlignment(0), 4);
  try {
    // 9000 pixels of 4 bytes make 36,000, more than the 15 bits of rowBytes below the PixMap flag
    // can hold. The error arrives as a thrown int32_t.
    CPixMap wide(QdRect(0, 0, 1, 9000), 32);
    FAIL() << "a row of 36,000 bytes was accepted";
  } catch (int32_t code) {
    EXPECT_EQ(code, kErrAssert);
  }
}

TEST_F(PixMapTest, ConstructionEdgeCases) {
  // Top equals bottom, so the height is 0 although the width is 10; no pixel memory is allocated.
  CPixMap empty(QdRect(5, 0, 5, 10), 8);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.GetBaseAddress(), nullptr);
  empty.Clear();  // does nothing

  EXPECT_THROW(CPixMap(QdRect(0, 0, 2, 2), 8, nullptr, -1), int32_t);
  // A row length given by the caller is kept though 2 bytes would do: 40 bytes for 2 rows make 80.
  CPixMap roomy(QdRect(0, 0, 2, 2), 8, nullptr, 40);
  EXPECT_EQ(roomy.GetRowBytes(), 40);
  EXPECT_EQ(roomy.GetDataSize(), 80u);

  CPixMap p16(QdRect(0, 0, 3, 3), 16), p32(QdRect(0, 0, 3, 3), 32), p4(QdRect(0, 0, 3, 3), 4);
  for (int v = 0; v < 3; ++v)
    for (int h = 0; h < 3; ++h) {
      // New pixels depend on the depth: white at 16 bits, transparent at 32, and index 0 at 4.
      EXPECT_EQ(p16.GetPixel(h, v), 0xFFFFu);
      EXPECT_EQ(p32.GetPixel(h, v), kColorBackground);
      EXPECT_EQ(p4.GetPixel(h, v), 0u);
    }
  EXPECT_EQ(p32.GetForeColor(), kColorOpaqueBlack);
  EXPECT_EQ(p32.GetBackColor(), kColorBackground);
  EXPECT_EQ(p32.GetPixMapRecord().pixelFormat, 0x20u);
  EXPECT_EQ(p16.GetPixMapRecord().cmpSize, 5);
  EXPECT_EQ(p4.GetPixMapRecord().pixelType, 0);
  // The limit is 32767 bytes a row, divided by the bytes per pixel and rounded down: 32767 / 4 =
  // 8191.
  EXPECT_EQ(MaxPixMapWidth(8), 32767);
  EXPECT_EQ(MaxPixMapWidth(16), 16383);
  EXPECT_EQ(MaxPixMapWidth(32), 8191);
}

TEST_F(PixMapTest, RawStoresClampAndGiveTheBackgroundNoMeaningInRows) {
  CPixMap pm(QdRect(0, 0, 1, 4), 8);
  // For a single pixel the background word is a special value stored as 0, while 300 is clamped to
  // 255.
  pm.SetPixelValue(0, 0, kColorBackground);
  pm.SetPixelValue(1, 0, 300);
  EXPECT_EQ(pm.GetPixel(0, 0), 0u);
  EXPECT_EQ(pm.GetPixel(1, 0), 255u);
  uint32_t row[1] = {kColorBackground};
  // In a row the same word is only a large number, so it is clamped to 255.
  pm.WriteRow(2, 0, 1, row);
  EXPECT_EQ(pm.GetPixel(2, 0), 255u);

  EXPECT_EQ(pm.GetPixel(4, 0), kColorBackground);  // outside
  CAlphaChannel alpha(QdRect(0, 0, 2, 2));
  EXPECT_EQ(alpha.GetPixel(-1, 0), 0u);
}

TEST_F(PixMapTest, SubBytePixelsSitMostSignificantFirst) {
  struct Case {
    int depth;
    uint32_t value;
    int column;
    uint8_t byte;
  };
  // Column 3 at depth 2 occupies the lowest two bits, so value 1 gives 0x01; column 1 at depth 4
  // is the low half of the byte, so 9 gives 0x09.
  const Case cases[] = {{1, 1, 0, 0x80}, {1, 1, 7, 0x01},   {2, 3, 0, 0xC0},
                        {2, 1, 3, 0x01}, {4, 0xF, 0, 0xF0}, {4, 0x9, 1, 0x09}};
  for (const Case& c : cases) {
    CPixMap pm(QdRect(0, 0, 1, 8), c.depth);
    pm.SetPixel(c.column, 0, c.value);
    EXPECT_EQ(pm.GetBaseAddress()[0], c.byte) << "depth " << c.depth;
    EXPECT_EQ(pm.GetPixel(c.column, 0), c.value);
  }
}

TEST_F(PixMapTest, RowRunsClipAndFill) {
  CPixMap pm(QdRect(0, 0, 1, 2), 8);
  pm.SetPixel(0, 0, 7);
  pm.SetPixel(1, 0, 9);
  uint32_t out[5];
  // Columns -3 to 1 are asked for. The three outside take the fill value 42, and output positions
  // still match the requested columns.
  pm.ReadRow(-3, 0, 5, out, 42);
  EXPECT_EQ(std::vector<uint32_t>(out, out + 5), (std::vector<uint32_t>{42, 42, 42, 7, 9}));
  pm.ReadRow(0, 1, 2, out, 5);  // row outside
  EXPECT_EQ(out[0], 5u);
  const uint32_t in[4] = {1, 2, 3, 4};
  // The row starts at column -1, so the first and last values fall outside, and 2 and 3 land in
  // columns 0 and 1.
  pm.WriteRow(-1, 0, 4, in);
  EXPECT_EQ(pm.GetPixel(0, 0), 2u);
  EXPECT_EQ(pm.GetPixel(1, 0), 3u);

  // 1-bit rows expand whole blank and solid bytes like single pixels.
  CPixMap bits(QdRect(0, 0, 1, 20), 1);
  bits.GetBaseAddress()[0] = 0xFF;
  bits.GetBaseAddress()[1] = 0x00;
  // 0xA0 sets pixels 16 and 18; the row ends at 19, so the low half of this byte is padding.
  bits.GetBaseAddress()[2] = 0xA0;
  uint32_t b[20];
  bits.ReadRow(0, 0, 20, b, 0);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(b[i], i < 8 || i == 16 || i == 18 ? 1u : 0u) << i;

  CPixMap two(QdRect(0, 0, 1, 4), 2);
  const uint8_t in2[4] = {0, 1, 2, 3};
  two.WriteRowBytes(0, 0, 4, in2);
  uint8_t mask[4];
  EXPECT_TRUE(two.ReadMaskRow(0, 0, 4, mask, false));
  // The 2-bit levels are not even steps of 85. The inverted read below is 255 minus each value.
  EXPECT_EQ(std::vector<int>(mask, mask + 4), (std::vector<int>{0, 127, 191, 255}));
  two.ReadMaskRow(0, 0, 4, mask, true);
  EXPECT_EQ(std::vector<int>(mask, mask + 4), (std::vector<int>{255, 128, 64, 0}));
}

TEST_F(PixMapTest, SpansCountsAndContentBounds) {
  CPixMap pm(QdRect(0, 0, 10, 20), 1);
  Rect r;
  EXPECT_FALSE(pm.GetContentBounds(r, true));
  // The OR is 0 only if all four edges are 0, so a failed search must also clear the rectangle.
  EXPECT_EQ(r.top | r.left | r.bottom | r.right, 0);
  pm.SetPixel(5, 7, 1);
  ASSERT_TRUE(pm.GetContentBounds(r, true));
  EXPECT_EQ(r.top, 7);
  EXPECT_EQ(r.left, 5);
  // Right and bottom lie one past the last pixel, so a single pixel at (5, 7) ends at 6 and 8.
  EXPECT_EQ(r.bottom, 8);
  EXPECT_EQ(r.right, 6);

  pm.FillRowSpan(18, 2, 3, 1);  // reversed ends, clipped to the row
  // The fill covers columns 2 to 18, both included, which makes 17 pixels.
  EXPECT_EQ(pm.CountRowContent(-5, 100, 3, true), 17);
  // Unlike the fill, a count with reversed ends does not swap them and finds nothing.
  EXPECT_EQ(pm.CountRowContent(9, 3, 3, true), 0);
  pm.FillColumnSpan(0, 9, 0, 1);
  EXPECT_EQ(pm.CountColumnContent(0, 9, 0, true), 10);

  CPixMap p32(QdRect(0, 0, 1, 4), 32);
  // Alpha decides what counts at 32 bits: white at alpha 1 is content, black at alpha 0 is not.
  p32.SetPixel(1, 0, MakeColorWord(1, 255, 255, 255));
  p32.SetPixel(2, 0, MakeColorWord(0, 0, 0, 0));
  EXPECT_EQ(p32.CountRowContent(0, 3, 0, true), 1);
}

TEST_F(PixMapTest, ResizeLimitsTheSizeAndKeepsTheOverlap) {
  struct Case {
    int w, h, ew, eh;
  };
  // Larger sizes shrink in proportion to stay within 5 million pixels: 10000 by 1000 is twice
  // that, so both sides scale by about 0.7071. The last case has 800,000 pixels and is kept.
  for (const Case& c : {Case{10000, 1000, 7071, 707}, Case{4000, 4000, 2236, 2236}, Case{8000, 100, 8000, 100}}) {
    CPixMap pm(QdRect(0, 0, 1, 1), 32);
    pm.Resize(QdRect(0, 0, c.h, c.w), 0, false);
    EXPECT_EQ(pm.GetWidth(), c.ew);
    EXPECT_EQ(pm.GetHeight(), c.eh);
  }
  CPixMap pm(QdRect(0, 0, 4, 4), 8);
  pm.SetPixel(1, 1, 11);
  pm.SetPixel(3, 3, 33);
  // The new bounds cover columns 1 to 5 and rows 1 to 2. Kept pixels retain their coordinates, so
  // (1, 1) still reads 11, and the added area is 0.
  pm.Resize(QdRect(1, 1, 3, 6), 0, true);
  EXPECT_EQ(pm.GetPixel(1, 1), 11u);
  EXPECT_EQ(pm.GetPixel(5, 2), 0u);
  EXPECT_EQ(pm.GetPixel(3, 3), kColorBackground);  // outside now
  pm.Resize(QdRect(0, 0, 0, 0), 0, true);
  EXPECT_TRUE(pm.IsEmpty());
}

TEST_F(PixMapTest, CopiesViewsAndData) {
  CPixMap src(QdRect(2, 3, 5, 9), 8);
  src.SetPixel(4, 3, 77);
  CPixMap copy(src, true);
  EXPECT_NE(copy.GetBaseAddress(), src.GetBaseAddress());
  EXPECT_EQ(copy.GetPixel(4, 3), 77u);
  // The view shares the source's memory without owning it, so src must outlive it.
  CPixMap view(src, false);
  EXPECT_EQ(view.GetBaseAddress(), src.GetBaseAddress());
  EXPECT_FALSE(view.OwnsData());

  Rect part = QdRect(3, 4, 4, 6);
  // The piece keeps the source's coordinates: the pixel is still read at (4, 3), not at its offset
  // within the part.
  CPixMap piece(src, &part, true);
  EXPECT_EQ(piece.GetWidth(), 2);
  EXPECT_EQ(piece.GetPixel(4, 3), 77u);
  Rect away = QdRect(50, 50, 60, 60);
  CPixMap none(src, &away, false);  // over the source's bounds, nothing copied
  EXPECT_EQ(none.GetPixel(4, 3), 0u);

  EXPECT_THROW(CPixMap().SetData(4, "abcd", true), int32_t);

  // CopyDataTo with twice the stride leaves zeros between the rows.
  CPixMap small(QdRect(0, 0, 2, 2), 8);
  small.SetPixel(0, 0, 1);
  small.SetPixel(1, 0, 2);
  small.SetPixel(0, 1, 3);
  small.SetPixel(1, 1, 4);
  // Filling with 0xEE shows that the gaps are written as zeros and not merely skipped.
  std::vector<uint8_t> buffer(8, 0xEE);
  small.CopyDataTo(buffer.size(), buffer.data(), 4);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{1, 2, 0, 0, 3, 4, 0, 0}));
  EXPECT_THROW(small.CopyDataTo(3, buffer.data(), 0), int32_t);
}

TEST_F(PixMapTest, FlipsAndAlphaChannels) {
  CPixMap pm(QdRect(0, 0, 2, 3), 4);
  pm.SetPixel(0, 0, 5);
  pm.FlipHorizontal();
  // Column 0 of 3 moves to 2. Three 4-bit pixels leave half a byte of padding, which must not
  // enter the flip.
  EXPECT_EQ(pm.GetPixel(2, 0), 5u);
  pm.FlipVertical();
  EXPECT_EQ(pm.GetPixel(2, 1), 5u);

  uint8_t memory[4] = {0, 10, 200, 255};
  // The channel works directly on the caller's array and inverts it in place, so 10 becomes 245;
  // memory must outlive alpha.
  CAlphaChannel alpha(QdRect(0, 0, 1, 4), 0, memory, false, true);
  EXPECT_EQ(std::vector<int>(memory, memory + 4), (std::vector<int>{255, 245, 55, 0}));
  EXPECT_TRUE(alpha.IsMask());
  ASSERT_NE(alpha.GetColorTable(), nullptr);
  EXPECT_EQ(alpha.GetColorTable()->ctTable[0].rgb.red, 0xFFFF);
  EXPECT_EQ(alpha.GetColorTable()->ctTable[255].rgb.red, 0);
}

TEST_F(PixMapTest, BitmapRowsHoldTheirPixelsAtEveryDepth) {
  struct Case {
    int width, bpp, rowBytes;
  };
  // Rows are padded to an even number of bytes: 17 bits need 3 bytes and take 4, and 5 bytes take
  // 6.
  const Case cases[] = {{17, 1, 4}, {16, 1, 2}, {9, 1, 2}, {3, 32, 12}, {5, 8, 6}, {7, 16, 14}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bits(size_t(c.rowBytes * 10));
    CBitmap bm;
    ASSERT_NE(bm.CreateBitmap(c.width, 10, 1, c.bpp, bits.data()), 0);
    EXPECT_EQ(bm.GetPixMap()->GetRowBytes(), c.rowBytes) << c.width << "x" << c.bpp;
    // The bitmap uses the caller's buffer instead of a copy, so bits must stay alive as long as bm
    // uses it.
    EXPECT_EQ(bm.GetPixMap()->GetBaseAddress(), bits.data());
  }
  CBitmap bad;
  // Three bits per pixel is refused: the call returns 0 and leaves no pixmap behind.
  EXPECT_EQ(bad.CreateBitmap(10, 10, 1, 3, nullptr), 0);
  EXPECT_EQ(bad.GetPixMap(), nullptr);
}

}  // namespace
