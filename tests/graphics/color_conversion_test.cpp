/*
 * Checks how 32-bit colour words with alpha survive reduction to smaller pixel depths, and how
 * indexed depths find the nearest table entry. Colours are written into small pixmaps and read
 * back; at 8 bits and below the path runs through a colour table, whose inverse table remembers
 * searches already made. The standard tables must be loaded before a test asks for one. The store
 * of inverse tables outlives a single pixmap, so its size is compared with an earlier count, not
 * with a fixed number.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/color_word.h"
#include "graphics/inv_color_table.h"
#include "graphics/inv_tab_storage_array.h"
#include "graphics/pixmap.h"
#include "platform/qd/system_color_tables.h"
#include "support/drawing_values.h"

namespace {

TEST(ColorWordTest, ConstantsAndBytesInMemoryOrder) {
  EXPECT_EQ(RGB(0, 0, 0), kColorWords[7]);
  EXPECT_EQ(kColorBackground, kColorMaskRGB);
  // Four different values expose any byte swap: alpha must come first in memory, then red, green
  // and blue, on either endianness.
  COLORWORD w = W(1, 2, 3, 4);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&w);
  EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{1, 2, 3, 4}));
}

TEST(ColorWordTest, ReductionsOfSingleColours) {
  uint8_t c[3];
  // Alpha 128 blends over white: red stays 255, while green and blue become 255 - 128 = 127. The
  // result is false for the background, which has no colour of its own to report.
  EXPECT_TRUE(ColorToRGB8(W(128, 255, 0, 0), c));
  EXPECT_EQ(std::vector<int>(c, c + 3), (std::vector<int>{255, 127, 127}));
  EXPECT_FALSE(ColorToRGB8(kColorBackground, c));

  EXPECT_EQ(ColorTo555(kColorOpaqueWhite), 0x7FFF);
  EXPECT_EQ(ColorTo555(kColorBackground), 0x7FFF);
  // White does not survive the trip: all fifteen colour bits set reads back as the background, and
  // the unused top bit makes no difference.
  EXPECT_EQ(Color555ToColor(0x7FFF), kColorBackground);
  EXPECT_EQ(Color555ToColor(0xFFFF), kColorBackground);
  EXPECT_EQ(Color555ToColor(0x7C00), RGB(255, 0, 0));

  EXPECT_TRUE(IsDarkColor(RGB(128, 128, 128)));
  EXPECT_FALSE(IsDarkColor(RGB(200, 200, 200)));
  EXPECT_EQ(ColorDarkness(kColorOpaqueBlack), 255);
  EXPECT_EQ(ColorDarkness(kColorOpaqueWhite), 0);
  EXPECT_EQ(ColorDarkness(W(0, 0, 0, 0)), 0);

  // Alpha is inverted too, 100 becoming 155, except at the ends: a fully transparent word turns
  // into opaque black whatever its channels hold, and an opaque one stays opaque instead of
  // vanishing.
  EXPECT_EQ(InvertColor(W(0, 1, 2, 3)), kColorOpaqueBlack);
  EXPECT_EQ(InvertColor(W(100, 1, 2, 3)), W(155, 254, 253, 252));
  EXPECT_EQ(InvertColor(W(255, 1, 2, 3)), W(255, 254, 253, 252));

  RGBColor q;
  // Without the flag the colour is blended over white first, so green 0 gives 127, widened by 257
  // to 16 bits. With it alpha is ignored and 0x12 is simply doubled to 0x1212.
  ColorToRGBColor(W(128, 255, 0, 0), q, false);
  EXPECT_EQ(q.green, 127 * 257);
  ColorToRGBColor(W(128, 0x12, 0, 0), q, true);
  EXPECT_EQ(q.red, 0x1212);
}

// Every colour through every depth and back: lossless where the depth can
// hold the colour, otherwise the hand-computed reduction.
TEST(ColorWordTest, DepthConversionTable) {
  LoadSystemColorTables();
  const COLORWORD black = kColorOpaqueBlack, white = kColorOpaqueWhite, bg = kColorBackground;
  const COLORWORD red = RGB(255, 0, 0), grey = RGB(128, 128, 128), halfRed = W(128, 255, 0, 0),
                  green = RGB(10, 200, 30);
  struct Case {
    int depth;
    bool colourTable;  // first (colour) or second (grey) standard set
    COLORWORD in, out;
  };
  // In 16 bits grey 128 keeps 128 / 8 = 16 and widens to 16 * 8 + 16 / 4 = 132. Half-transparent
  // red is 255, 127, 127 over white, and 127 comes back as 123. In 8-bit colours the same 127 goes
  // to 102, which is 25 away, rather than 153, which is 26 away.
  const Case cases[] = {
      // 32 bits hold everything.
      {32, false, red, red},
      {32, false, halfRed, halfRed},
      {32, false, bg, bg},
      {32, false, green, green},
      // 16 bits: 5 bits per channel over white; white is the background.
      {16, false, black, black},
      {16, false, white, bg},
      {16, false, red, red},
      {16, false, grey, RGB(132, 132, 132)},
      {16, false, halfRed, RGB(255, 123, 123)},
      {16, false, green, RGB(8, 206, 24)},
      {16, false, bg, bg},
      // 8-bit default colours: nearest entry; index 0 (white) reads as the background.
      {8, true, black, black},
      {8, true, white, bg},
      {8, true, red, red},
      {8, true, grey, RGB(136, 136, 136)},
      {8, true, halfRed, RGB(255, 102, 102)},
      {8, true, green, RGB(0, 204, 51)},
      {8, true, bg, bg},
      // 8-bit greys: index = darkness, so greys survive.
      {8, false, grey, grey},
      {8, false, black, black},
      {8, false, red, RGB(77, 77, 77)},
      {8, false, halfRed, RGB(165, 165, 165)},
      {8, false, green, RGB(123, 123, 123)},
      {8, false, white, bg},
      // 4-bit default colours.
      {4, true, red, RGB(0xDD, 0x08, 0x06)},
      {4, true, black, black},
      {4, true, grey, RGB(0x80, 0x80, 0x80)},
      // 2-bit greys (255, 170, 85, 0).
      {2, false, grey, RGB(170, 170, 170)},
      {2, false, black, black},
      {2, false, RGB(60, 60, 60), RGB(85, 85, 85)},
      // 1 bit: dark colours become black, the rest the background.
      {1, false, black, black},
      {1, false, grey, black},
      {1, false, halfRed, black},
      {1, false, RGB(200, 200, 200), bg},
      {1, false, white, bg},
      {1, false, bg, bg},
  };
  for (const Case& c : cases) {
    // Depths above 8 store colours directly and take no table.
    CTabHandle table = c.depth <= 8 ? GetSystemColorTable(c.depth, c.colourTable) : nullptr;
    CPixMap pm(QdRect(0, 0, 1, 1), c.depth, table);
    pm.WriteColors(0, 0, 1, &c.in);
    COLORWORD out = 0;
    pm.ReadColors(0, 0, 1, &out);
    EXPECT_EQ(out, c.out) << "depth " << c.depth << (c.colourTable ? " colour" : " grey") << " in " << std::hex << c.in;
  }
}

TEST(ColorWordTest, IndexZeroIsTheBackgroundWhateverTheTable) {
  ColorTable t = MakeColorTable({RGBColor{0, 0, 0}, RGBColor{0xFFFF, 0, 0}});
  // The bounds run top, left, bottom, right, so this is one row of two pixels. Entry 0 is black
  // here, yet pixel 0 must not read as black.
  CPixMap pm(QdRect(0, 0, 1, 2), 8, &t);
  pm.SetPixel(1, 0, 1);
  COLORWORD w[3];
  pm.ReadColors(0, 0, 3, w);
  EXPECT_EQ(w[0], kColorBackground);
  EXPECT_EQ(w[1], RGB(255, 0, 0));
  EXPECT_EQ(w[2], kColorBackground);  // beyond the row
}

TEST(InvColorTableTest, NearestIndexUsesTheCache) {
  ColorTable t = MakeColorTable(
      {RGBColor{0xFFFF, 0xFFFF, 0xFFFF}, RGBColor{0xFFFF, 0, 0}, RGBColor{0, 0, 0xFFFF}, RGBColor{0, 0, 0}});
  CInvColorTable inv;
  inv.Build(&t);
  EXPECT_FALSE(inv.IsGrey());
  // The background maps to index 0 without a search, so the scan count stays 0. A repeated colour
  // is answered from the cache; only a new one adds a scan.
  EXPECT_EQ(NearestColorIndex(&inv, kColorBackground), 0);
  EXPECT_EQ(inv.GetScanCount(), 0);
  EXPECT_EQ(NearestColorIndex(&inv, RGB(200, 30, 30)), 1);
  EXPECT_EQ(NearestColorIndex(&inv, RGB(200, 30, 30)), 1);
  EXPECT_EQ(inv.GetScanCount(), 1);
  // The blue of 90 is closer to 0 than to 255, so black wins over blue.
  EXPECT_EQ(NearestColorIndex(&inv, RGB(20, 20, 90)), 3);
  EXPECT_EQ(inv.GetScanCount(), 2);
}

TEST(InvColorTableTest, StoreKeepsOneTablePerSeedInOrder) {
  CInvTabStorageArray store;
  ColorTable a = MakeColorTable({RGBColor{0xFFFF, 0xFFFF, 0xFFFF}, RGBColor{}}, 30);
  ColorTable b = MakeColorTable({RGBColor{0xFFFF, 0xFFFF, 0xFFFF}, RGBColor{}}, 10);
  ColorTable c = MakeColorTable({RGBColor{0xFFFF, 0xFFFF, 0xFFFF}, RGBColor{}}, 20);
  // Seeds arrive as 30, 10, 20 but are kept in ascending order. The pointer is held to show that
  // later insertions in front of this entry do not move or rebuild its table.
  CInvColorTable* ta = store.GetTable(&a, a.ctSeed);
  store.GetTable(&b, b.ctSeed);
  store.GetTable(&c, c.ctSeed);
  ASSERT_EQ(store.GetCount(), 3);
  EXPECT_EQ(store[0].key, 10);
  EXPECT_EQ(store[1].key, 20);
  EXPECT_EQ(store[2].key, 30);
  EXPECT_EQ(store.GetTable(&a, a.ctSeed), ta);
  EXPECT_TRUE(ta->IsGrey());

  ColorTable shared = MakeColorTable({RGBColor{0xFFFF, 0xFFFF, 0xFFFF}, RGBColor{0x8000, 0, 0}});
  CPixMap p1(QdRect(0, 0, 1, 1), 8, &shared), p2(QdRect(0, 0, 1, 1), 8, &shared);
  // Counted after both pixmaps exist: the inverse table is made on the first request, not on
  // construction, and the second pixmap finds the first one's.
  int before = InvTabStorage().GetCount();
  EXPECT_EQ(p1.GetInvTable(), p2.GetInvTable());
  EXPECT_EQ(InvTabStorage().GetCount(), before + 1);
}

TEST(ColorWordTest, BlackAndWhiteAndOpaque) {
  CPixMap pm(QdRect(0, 0, 1, 3), 32);
  const COLORWORD bw[3] = {kColorOpaqueBlack, kColorOpaqueWhite, kColorBackground};
  pm.WriteRow(0, 0, 3, bw);
  // The background passes as white here, but a half-transparent black is a grey and fails.
  EXPECT_TRUE(pm.IsBlackAndWhite());
  pm.SetPixel(2, 0, W(128, 0, 0, 0));
  EXPECT_FALSE(pm.IsBlackAndWhite());

  CPixMap clear(QdRect(0, 0, 1, 2), 32);
  clear.SetPixel(1, 0, W(1, 9, 9, 9));
  // With true, fully transparent pixels stay background; with false they become opaque white. A
  // pixel of alpha 1 turns opaque with its channels unchanged, not blended over white.
  clear.MakeOpaque(true);
  EXPECT_EQ(clear.GetPixel(0, 0), kColorBackground);
  clear.MakeOpaque(false);
  EXPECT_EQ(clear.GetPixel(0, 0), kColorOpaqueWhite);
  EXPECT_EQ(clear.GetPixel(1, 0), W(255, 9, 9, 9));
}

TEST(ColorWordTest, CompareColorTables) {
  ColorTable a = MakeColorTable({RGBColor{1, 2, 3}, RGBColor{4, 5, 6}});
  ColorTable same = MakeColorTable({RGBColor{1, 2, 3}, RGBColor{4, 5, 6}});
  ColorTable more = MakeColorTable({RGBColor{1, 2, 3}, RGBColor{4, 5, 6}, RGBColor{}});
  ColorTable higher = MakeColorTable({RGBColor{1, 2, 3}, RGBColor{4, 9, 6}});
  EXPECT_EQ(CompareColorTables(&a, &same), 0);
  // A shorter table sorts before a longer one with the same start, and a null table sorts after a
  // real one.
  EXPECT_EQ(CompareColorTables(&a, &more), -1);
  EXPECT_EQ(CompareColorTables(&more, &a), 1);
  EXPECT_EQ(CompareColorTables(&a, &higher), -1);
  EXPECT_EQ(CompareColorTables(&a, nullptr), -1);
  EXPECT_EQ(CompareColorTables(nullptr, &a), 1);

  // A copy of a pixmap whose table equals a standard one points at the standard table.
  LoadSystemColorTables();
  ColorTable look = *GetSystemColorTable(4, true);
  // A fresh seed makes sure the match is found by comparing the entries, not by equal seeds.
  look.ctSeed = GetCTSeed();
  CPixMap pm(QdRect(0, 0, 1, 1), 4, &look);
  CPixMap copy(pm, true);
  EXPECT_EQ(copy.GetColorTable(), GetSystemColorTable(4, true));
}

}  // namespace
