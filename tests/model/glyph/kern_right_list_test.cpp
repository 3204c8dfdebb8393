// The kerning pairs' lookup index against a plain search of the pairs,
// through every way the list changes, at lengths below and far above the
// index's threshold; and a glyph's pairs found again after the edits that
// renumber glyphs.
#include "model/glyph/kern_right_list.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "model/glyph/glyph.h"

namespace {

int PlainFind(const KERNRIGHTLIST& list, int right) {
  for (int i = 0; i < list.count; ++i)
    if (list.data[i] == right) return i;
  return -1;
}

// Every glyph that may be asked for (a few beyond those present) is found
// where a plain search finds it, duplicates at their first pair.
void ExpectFoundAsPlainSearchFinds(const KERNRIGHTLIST& list, int glyphs, const char* step) {
  for (int r = -1; r <= glyphs; ++r) ASSERT_EQ(list.Find(r), PlainFind(list, r)) << step << ", glyph " << r;
}

TEST(KernRightList, LookupAgreesWithAPlainSearchThroughEveryChange) {
  std::mt19937 random(66);
  for (const int glyphs : {10, 200, 5000}) {
    KERNRIGHTLIST list;
    std::uniform_int_distribution<int> glyph(0, glyphs - 1);
    // Appended one by one, looked up after each (a reader filling a glyph).
    for (int i = 0; i < glyphs * 3 / 4; ++i) {
      const int r = glyph(random);
      ASSERT_EQ(list.Find(r), PlainFind(list, r)) << glyphs << " pairs, at " << i;
      list.Append(r);
    }
    ExpectFoundAsPlainSearchFinds(list, glyphs, "appended");
    list.Set(list.count / 2, glyphs - 1);
    list.Set(0, list.data[list.count - 1]);  // a duplicate made in place
    ExpectFoundAsPlainSearchFinds(list, glyphs, "set");
    list.InsertAt(1, 7);
    list.InsertAt(list.count + 5, 3);
    ExpectFoundAsPlainSearchFinds(list, glyphs, "inserted");
    list.RemoveAt(0);
    list.RemoveAt(list.count / 3, 4, true);
    ExpectFoundAsPlainSearchFinds(list, glyphs, "removed");
    for (int i = 0; i < 40; ++i) list.Append(glyph(random));
    ExpectFoundAsPlainSearchFinds(list, glyphs, "appended after the index was made");
    KERNRIGHTLIST copy = list;
    list.Clear();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.Find(copy.data[0]), -1);
    ExpectFoundAsPlainSearchFinds(copy, glyphs, "copied");
    list = copy;
    list.Set(list.count - 1, glyphs);
    ExpectFoundAsPlainSearchFinds(copy, glyphs, "the copy after its source changed");
    ExpectFoundAsPlainSearchFinds(list, glyphs, "assigned and set");
  }
}

// The glyph operations that renumber right-hand glyphs (removing a range
// of glyphs, a table, swapping two) leave each pair findable at its new
// glyph, with its value.
TEST(KernRightList, RenumberedPairsAreFoundAtTheirNewGlyphs) {
  GLYPH g(1);
  const int pairs = 300;
  for (int r = 0; r < pairs; ++r) g.SetKerningPair(r * 2, -r, 0, true, nullptr);
  ASSERT_EQ(g.FindKerningPair(298), 149);
  g.ShiftGlyphRefs(100, 1);  // glyph 100 on moves up one
  EXPECT_EQ(g.FindKerningPair(100), -1);
  ASSERT_EQ(g.FindKerningPair(101), 50);
  EXPECT_EQ(g.GetKerningValue(g.FindKerningPair(101), 0, nullptr), -50);
  g.SwapGlyphRefs(0, 599);
  EXPECT_EQ(g.FindKerningPair(0), 299);
  EXPECT_EQ(g.FindKerningPair(599), 0);
  g.RemoveGlyphRangeRefs(0, 9, nullptr, 0);  // glyphs 0-9 go, the rest move down ten
  EXPECT_EQ(g.FindKerningPair(599 - 10), 0);
  EXPECT_EQ(g.FindKerningPair(0), 1);  // glyph 10's pair, after the four removed before it
  EXPECT_EQ(g.GetKerningValue(g.FindKerningPair(101 - 10), 0, nullptr), -50);
  // A pair added after all that is found, and set again rather than twice.
  g.SetKerningPair(1000, -7, 0, true, nullptr);
  g.SetKerningPair(1000, -8, 0, true, nullptr);
  EXPECT_EQ(g.GetKerningValue(g.FindKerningPair(1000), 0, nullptr), -8);
  EXPECT_EQ(g.KerningPairCount(), pairs - 5 + 1);
}

}  // namespace
