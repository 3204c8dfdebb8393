// Font-wide kerning: tests, counts, clean-ups and class-covered pairs.
#include <gtest/gtest.h>

#include <vector>

#include "model/font/font.h"

namespace {

// A font of the named glyphs with `layers` masters.
void AddGlyphs(FONT& f, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    auto* g = new GLYPH(f.LayerCount());
    g->SetName(n, false);
    f.glyphs->Append(&g, 1);
  }
  f.InvalidateNameIndex();
}

void Pair(FONT& f, int left, int right, std::vector<int> values) {
  GLYPH* g = f.GetGlyph(left);
  g->SetKerningPair(right, 1, 0, false, nullptr);
  const int at = g->FindKerningPair(right);
  for (size_t l = 0; l < values.size(); ++l) g->kernValues->data[size_t(at) * size_t(g->layers) + l] = short(values[l]);
}

std::vector<int> Values(const FONT& f, int left, int right) {
  const GLYPH* g = f.GetGlyph(left);
  const int at = g->FindKerningPair(right);
  std::vector<int> out;
  if (at < 0) return out;
  for (int l = 0; l < g->layers; ++l) out.push_back(g->GetKerningValue(at, l, nullptr));
  return out;
}

}  // namespace

TEST(FontKerning, CountsAndTests) {
  FONT font(0);
  AddGlyphs(font, {"A", "V", "T"});
  Pair(font, 0, 1, {0});
  EXPECT_EQ(font.HasKerning(), 0);
  Pair(font, 0, 2, {-40});
  Pair(font, 2, 1, {-10});
  EXPECT_EQ(font.HasKerning(), 1);
  EXPECT_EQ(font.CountKerningPairs(0), 2);
  EXPECT_EQ(font.CountKerningReferences(1), 2);
  EXPECT_EQ(font.CountKerningReferences(0), 0);
  font.ClearKerningLayer(0);  // one master: every pair goes
  EXPECT_EQ(font.GetGlyph(0)->KerningPairCount(), 0);
  EXPECT_EQ(font.GetGlyph(2)->KerningPairCount(), 0);
}

TEST(FontKerning, SmallAndLargestPairs) {
  FONT font(0);
  font.DefineAxis("weight");
  AddGlyphs(font, {"A", "B", "C", "D", "E"});
  Pair(font, 0, 1, {-4, 10});
  Pair(font, 0, 2, {3, -2});
  font.RemoveSmallKerning(5, -1);
  EXPECT_EQ(Values(font, 0, 1), (std::vector<int>{0, 10}));
  EXPECT_TRUE(Values(font, 0, 2).empty());

  FONT big(0);
  AddGlyphs(big, {"A", "B", "C", "D", "E"});
  Pair(big, 0, 1, {-80});
  Pair(big, 1, 2, {40});
  Pair(big, 2, 3, {-10});
  Pair(big, 3, 4, {5});
  big.KeepLargestKerning(2, 0);
  EXPECT_EQ(big.CountKerningPairs(0), 2);
  EXPECT_EQ(Values(big, 0, 1), (std::vector<int>{-80}));
  EXPECT_EQ(Values(big, 1, 2), (std::vector<int>{40}));
  big.KeepLargestKerning(5, 0);  // fewer pairs than asked: unchanged
  EXPECT_EQ(big.CountKerningPairs(0), 2);
  big.ClearAllKerning();
  EXPECT_EQ(big.HasKerning(), 0);
}

TEST(FontKerning, PairsCoveredByClasses) {
  for (bool onlyEqual : {false, true}) {
    FONT font(0);
    AddGlyphs(font, {"T", "Tcaron", "a", "o", "ograve"});
    font.AddClass("_T: T' Tcaron");
    font.AddClass("_o: o' ograve");
    EXARRAY<CLASSFLAGS> flags;
    font.GetClassFlags(flags);
    flags.data[0].left = 1;
    flags.data[1].right = 1;
    font.SetClassFlags(flags);
    Pair(font, 0, 2, {-40});  // T a
    Pair(font, 1, 2, {-30});  // Tcaron a: differs from T a
    Pair(font, 1, 3, {-20});  // Tcaron o
    Pair(font, 1, 4, {-20});  // Tcaron ograve: as Tcaron o
    Pair(font, 0, 4, {-15});  // T ograve, after T a
    font.RemoveClassCoveredPairs(onlyEqual ? 1 : 0);
    EXPECT_EQ(Values(font, 1, 2).empty(), !onlyEqual);
    EXPECT_TRUE(Values(font, 1, 4).empty());
    EXPECT_EQ(Values(font, 1, 3), (std::vector<int>{-20}));
    // T ograve is kept by the right class only when it equals T o (no T o).
    EXPECT_EQ(Values(font, 0, 4), (std::vector<int>{-15}));
    const GLYPH* t = font.GetGlyph(0);
    for (int k = 1; k < t->KerningPairCount(); ++k) EXPECT_LT(t->kernRight.data[k - 1], t->kernRight.data[k]);
  }
}

// The kerning stamp, which saved fonts keep, stays what it was: FNV-1a of
// each pair kerning by something (left glyph, right glyph, each layer's
// value, as 32-bit words), the pairs added up, then the kerning classes'
// text. Pairs of zero values or of none and other classes count for
// nothing, nor does the order of the pairs.
TEST(FontKerning, StampOfPairsAndKerningClasses) {
  auto stamp = [](bool reordered) {
    FONT font(0);
    AddGlyphs(font, {"A", "V", "T"});
    auto* twoLayers = new GLYPH(2);
    twoLayers->SetName("B", false);
    font.glyphs->Append(&twoLayers, 1);
    font.InvalidateNameIndex();
    if (reordered) {
      Pair(font, 3, 2, {0, 0});
      Pair(font, 3, 0, {0, 25});
      Pair(font, 2, 1, {-10});
      Pair(font, 0, 2, {0});
      Pair(font, 0, 1, {-40});
    } else {
      Pair(font, 0, 1, {-40});
      Pair(font, 0, 2, {0});
      Pair(font, 2, 1, {-10});
      Pair(font, 3, 0, {0, 25});
      Pair(font, 3, 2, {0, 0});
    }
    font.GetGlyph(1)->kernRight.Append(0);  // V A, a pair without values
    font.AddClass("_A: A T");
    font.AddClass("B: V");
    return font.KerningStamp();
  };
  EXPECT_EQ(stamp(false), 962336423u);
  EXPECT_EQ(stamp(true), 962336423u);
}
