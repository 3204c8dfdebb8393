/*
 * Checks how glyph kerning and other per-layer glyph data react to edits, using small glyphs built
 * in memory and exact expected numbers. Kerning is driven through the set, append, remove and
 * clear calls, then read back by pair index and layer, so a test depends on the order of its
 * calls. Two tests go beyond kerning: one shifts a glyph that another uses as a component, the
 * other swaps layers. The last two run tables of cases on fresh glyphs, one comparing bulk with
 * single appends, the other checking which layers an append fills.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/settings/options.h"
#include "model/glyph/glyph.h"
#include "support/outline_builder.h"

// GoogleTest builds a new fixture for each test, so an option changed in one test does not reach
// the next.
class GlyphKerning : public ::testing::Test {
 protected:
  // Preferences handed to the kerning operations.
  OPTIONS options;
};

TEST_F(GlyphKerning, PairsAndZeroValues) {
  GLYPH g(2);
  // On a glyph without pairs this call must add none, so the next pair set gets index 0.
  g.SetKerningPair(5, 22222, 0, true, nullptr, options);
  EXPECT_EQ(g.KerningPairCount(), 0);
  g.SetKerningPair(5, -40, 0, false, nullptr, options);
  // Same right glyph, other layer: the existing pair is updated, and index 0 now holds -40 and
  // -60.
  g.SetKerningPair(5, -60, 1, false, nullptr, options);
  EXPECT_EQ(g.GetKerningValue(0, 1, nullptr), -60);
  WEIGHTVECTOR w(2);
  w.SetEqual();
  // With a weight vector the layers are blended: half of -40 plus half of -60 is -50.
  EXPECT_EQ(g.GetKerningValue(0, -1, &w), -50);
  // An index past the last pair reads as 0.
  EXPECT_EQ(g.GetKerningValue(3, 0, nullptr), 0);

  options.RemoveZeroKerning = 1;
  g.SetKerningPair(5, 0, 0, false, nullptr, options);  // the other layer keeps the pair
  ASSERT_EQ(g.FindKerningPair(5), 0);
  EXPECT_EQ(g.GetKerningValue(0, 0, nullptr), 0);
  // Layer 1 held the last nonzero value, -60. Once it is zero too, the option makes the set call
  // drop the pair.
  g.SetKerningPair(5, 0, 1, true, nullptr, options);
  EXPECT_EQ(g.FindKerningPair(5), -1);

  // With the option off, all-zero pairs stay until they are removed explicitly. Pair 7 gets 0 and
  // 5 from the array, pair 8 gets 0 in both layers, so only 8 goes.
  options.RemoveZeroKerning = 0;
  const uint16_t others[2] = {0, 5};
  g.SetKerningPair(7, 0, 0, false, others, options);
  g.SetKerningPair(8, 0, 0, false, nullptr, options);
  g.RemoveZeroKerningPairs();
  ASSERT_EQ(g.KerningPairCount(), 1);
  EXPECT_EQ(g.kernRight.data[0], 7);
  // Clearing a layer zeroes its values (5 becomes 0) but keeps the pair, even though it is now
  // zero in both layers.
  g.ClearKerningLayer(1);
  EXPECT_EQ(g.KerningPairCount(), 1);
  EXPECT_EQ(g.GetKerningValue(0, 1, nullptr), 0);
  g.ClearKerning();
  EXPECT_EQ(g.KerningPairCount(), 0);
}

TEST_F(GlyphKerning, ShiftMovesPartsAndCompensatesComposites) {
  // The array holds plain pointers by glyph index, and the test deletes both glyphs itself at the
  // end.
  EXARRAY<GLYPH*> font;
  GLYPH* base = new GLYPH(1);
  GLYPH* user = new GLYPH(1);
  *font.GetAt(0) = base;
  *font.GetAt(1) = user;
  AddSquare(*base, 0, 0, 10);
  SHINT hh{100, 20}, vh{50, 30};
  base->GetHints()->AddHint(1, &hh);
  base->GetHints()->AddHint(2, &vh);
  OTANCHOR* a = base->GetOTData()->AddAnchor("top");
  a->positions[0][0] = 5;
  a->positions[0][1] = 100;
  user->components = NewComponentArray();
  SEACDATA s;
  // Index 0 is the place of base in the font array, which ties user to base.
  s.index = 0;
  s.shift[0] = PackShortPoint(100, 7);
  user->components->Append(&s, 1);

  base->Shift(0, 0, 0, &font, nullptr);
  EXPECT_EQ(base->rpoint[0], 0);

  EXARRAY<int> changed;
  base->Shift(0, PackShortPoint(10, 20), 0, &font, &changed);
  EXPECT_EQ(Dump(*base)[0], (std::vector<int>{nMOVE, 10, 20}));
  // Hints of direction 1 follow the y shift (100 + 20), those of direction 2 the x shift (50 +
  // 10).
  EXPECT_EQ(base->hints->Hint(1, 0)->position, 120);
  EXPECT_EQ(base->hints->Hint(2, 0)->position, 60);
  EXPECT_EQ(base->otdata->anchors.data[0].positions[0][0], 15);
  EXPECT_EQ(base->otdata->anchors.data[0].x.value, 15);
  EXPECT_EQ(base->rpoint[1], 20);
  // The component's x offset drops by the base's shift, 100 - 10 = 90, while its y offset stays 7.
  EXPECT_EQ(user->components->data[0].shift[0], PackShortPoint(90, 7));
  ASSERT_EQ(changed.count, 1);
  // The list receives the font index of the composite that was adjusted, not that of the shifted
  // glyph.
  EXPECT_EQ(changed.data[0], 1);
  delete base;
  delete user;
}

TEST_F(GlyphKerning, RearrangeLayersPermutesPerLayerData) {
  GLYPH g(2);
  Add(g, MakeNode(nMOVE, {{{1, 1}, {2, 2}}}, 2));
  g.SetAdvance(0, 500);
  g.SetAdvance(1, 600);
  g.SetKerningPair(3, -10, 0, false, nullptr);
  g.SetKerningPair(3, -20, 1, false, nullptr);
  POINTNOTE* pn = g.pointNotes.GetAt(0);
  pn->Reset();
  pn->positions[0][0] = 10;
  pn->positions[1][0] = 20;
  // Swaps the two layers; outline, advance, kerning and note positions must all move together, or
  // a layer would mix data of two masters.
  const int order[2] = {1, 0};
  g.RearrangeLayers(order);
  EXPECT_EQ(g.pointNotes.data[0].positions[0][0], 20);
  EXPECT_EQ(g.GetNode(0)->X(0, 0, 2), 2);
  EXPECT_EQ(PackedX(g.GetAdvance(0, nullptr)), 600);
  EXPECT_EQ(g.GetKerningValue(0, 0, nullptr), -20);

  POINTNOTE note;
  note.Reset();
  note.positions[0][0] = 0;
  note.positions[1][0] = 100;
  const int pairs[1][2] = {{0, 1}};
  // The one pair blends layers 0 and 1 into a single result layer: 0 + 0.255 * 100 = 25.5. The
  // second position is then expected to be 0.
  GLYPH::InterpolateNoteLayers(note, 1, pairs, 0.255);
  EXPECT_EQ(note.positions[0][0], 25);  // 25.5 rounds down
  EXPECT_EQ(note.positions[1][0], 0);
}

// Pairs appended together come after the glyph's pairs (with or without
// values of their own) as appending them one by one puts them: the first
// layer's value, the others 0, each found again, also past a lookup index
// made before them.
TEST_F(GlyphKerning, PairsAppendedTogetherAsOneByOne) {
  const struct {
    int layers;
    int before;         // pairs the glyph has already
    bool beforeValues;  // whether they have values
    int appended;
  } cases[] = {
      {1, 0, true, 1}, {1, 3, true, 40}, {3, 2, true, 5}, {2, 30, true, 30}, {1, 2, false, 3}, {3, 2, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layers << " layers, " << c.before << " pairs before, " << c.appended);
    GLYPH together(c.layers), oneByOne(c.layers);
    for (GLYPH* g : {&together, &oneByOne})
      for (int k = 0; k < c.before; ++k) {
        if (c.beforeValues)
          g->AppendKerningPair(1000 + k, k + 1, 0, true);
        else
          g->kernRight.Append(1000 + k);
      }
    // A lookup now makes the index of long lists (pairs without values
    // are found by none).
    EXPECT_EQ(together.FindKerningPair(1000 + c.before - 1), c.beforeValues ? c.before - 1 : -1);
    std::vector<int> rights, values;
    for (int k = 0; k < c.appended; ++k) {
      // 53 is prime and at most 40 pairs are appended, so the right glyphs are distinct and stay
      // below 1000. A repeat would make the lookup by right glyph below ambiguous.
      rights.push_back(k * 7 % 53);
      values.push_back(-3 * k - 1);
      oneByOne.AppendKerningPair(rights.back(), values.back(), 0);
    }
    together.AppendKerningPairs(rights.data(), values.data(), c.appended);
    ASSERT_EQ(together.KerningPairCount(), oneByOne.KerningPairCount());
    for (int k = 0; k < together.KerningPairCount(); ++k) {
      EXPECT_EQ(together.kernRight.data[k], oneByOne.kernRight.data[k]);
      // Holds for the earlier pairs too, so those that had no values and were not found before
      // must be found after the append.
      EXPECT_EQ(together.FindKerningPair(together.kernRight.data[k]), k);
      for (int l = 0; l < c.layers; ++l)
        EXPECT_EQ(together.GetKerningValue(k, l, nullptr), oneByOne.GetKerningValue(k, l, nullptr))
            << "pair " << k << ", layer " << l;
    }
  }
}

// A pair appended sets its layer's value, and the other layers' from every
// layer's value, the values given, or 0; the layer is kept within the
// glyph's layers.
TEST_F(GlyphKerning, AppendedPairsSetEveryLayer) {
  // Entry l is the value for layer l; the layer being set takes -5 instead, so layer 2 gives 7, 8,
  // -5. When all layers are set, the array has no effect.
  const uint16_t others[3] = {7, 8, 9};
  const struct {
    int layer;
    bool allLayers;
    const uint16_t* otherLayers;
    std::vector<int> values;  // one per layer of the glyph
  } cases[] = {
      {1, false, nullptr, {0, -5, 0}}, {1, true, nullptr, {-5, -5, -5}}, {2, false, others, {7, 8, -5}},
      {0, true, others, {-5, -5, -5}}, {5, false, nullptr, {0, 0, -5}},  {-1, false, others, {-5, 8, 9}},
      {0, false, others, {-5}},        {3, false, nullptr, {-5}},
  };
  for (const auto& c : cases) {
    // The number of expected values sets the layer count. Layers out of range go to the nearest
    // one: 5 becomes 2 of three, -1 becomes 0.
    const int layers = int(c.values.size());
    GLYPH g(layers);
    // An earlier pair with 11 in every layer shows whether the second append disturbs values
    // already stored.
    g.AppendKerningPair(4, 11, 0, true);
    g.AppendKerningPair(6, -5, c.layer, c.allLayers, c.otherLayers);
    ASSERT_EQ(g.KerningPairCount(), 2);
    EXPECT_EQ(g.kernRight.data[1], 6);
    for (int l = 0; l < layers; ++l) {
      EXPECT_EQ(g.GetKerningValue(0, l, nullptr), 11) << "layer " << c.layer << ", value of layer " << l;
      EXPECT_EQ(g.GetKerningValue(1, l, nullptr), c.values[size_t(l)])
          << "layer " << c.layer << ", value of layer " << l;
    }
  }
}
