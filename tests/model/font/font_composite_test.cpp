/*
 * Builds glyphs from recipe strings with GenerateGlyph and checks where the parts land, how wide
 * the result is, and whether it holds components or outline. The fixture fills a font with six
 * rectangular glyphs, and the tests refer to them by index, so their order must stay. Simple boxes
 * and round metrics let expected shifts be worked out by hand. Glyphs from Make belong to the test
 * and do not enter the font; the last test instead hands its glyph to AddGlyph and then deletes a
 * part.
 */
#include <gtest/gtest.h>

#include "support/font_fixture.h"

namespace {

// A glyph whose outline is the rectangle (x0, y0)-(x1, y1).
GLYPH* Box(const char* name, int x0, int y0, int x1, int y1, int advance, std::vector<uint32_t> codes = {}) {
  GLYPH* g = MakeGlyph(name, codes, advance);
  const int pts[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  // One move and three lines: the closing edge has no node of its own, so a box counts 4 nodes and
  // two merged boxes count 8.
  for (int k = 0; k < 4; ++k) {
    NODE n;
    NODE::Init(&n, 1, k == 0 ? nMOVE : nLINE);
    n.SetXY(0, 0, 1, pts[k][0], pts[k][1]);
    g->AppendNode(&n);
  }
  return g;
}

void Anchor(GLYPH* g, const char* name, int x, int y) {
  OTANCHOR* a = g->GetOTData()->AddAnchor(name);
  a->positions[0][0] = x;
  a->positions[0][1] = y;
}

int ShiftX(const SEACDATA& c) { return PackedX(c.shift[0]); }
int ShiftY(const SEACDATA& c) { return PackedY(c.shift[0]); }

class FontComposite : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    // The difference of these two heights, 700 - 500 = 200, is the raise an accent gets over a
    // capital.
    f.masters.masters[0].cap_height = 700;
    f.masters.masters[0].x_height = 500;
    // 0 A, 1 acute, 2 a, 3 f, 4 i, 5 a+b
    Fill(f, {Box("A", 0, 0, 600, 700, 600, {0x41}), Box("acute", 100, 500, 200, 600, 300, {0xB4}),
             Box("a", 50, 0, 450, 500, 500, {0x61}), Box("f", 0, 0, 300, 700, 320, {0x66}),
             Box("i", 40, 0, 100, 600, 140, {0x69}), Box("a+b", 0, 0, 10, 10, 10)});
    // The f-i pair makes i start at 320 - 20 = 300 in the ligature tests.
    AddKern(f.GetGlyph(3), 4, -20);
  }
  std::unique_ptr<GLYPH> Make(const char* recipe, const char* name = nullptr, bool rtl = false, unsigned flags = 0,
                              const char* anchor = nullptr) {
    return std::unique_ptr<GLYPH>(f.GenerateGlyph(recipe, name, rtl, flags, anchor));
  }
  FONT f;
};

}  // namespace

TEST_F(FontComposite, AccentedLetterFromTheShippedAliases) {
  auto g = Make("Aacute");
  ASSERT_NE(g, nullptr);
  EXPECT_STREQ(g->name, "Aacute");
  EXPECT_EQ(g->GetUnicode(0), 0xC1u);
  ASSERT_NE(g->components, nullptr);
  ASSERT_EQ(g->components->count, 2);
  EXPECT_EQ(g->components->data[0].index, 0);
  const SEACDATA& acute = g->components->data[1];
  EXPECT_EQ(acute.index, 1);
  // The acute's box spans 100 to 200, so its centre is 150; A's middle is 300, which leaves a
  // shift of 150.
  EXPECT_EQ(ShiftX(acute), (600 - (100 + 200)) / 2);  // centred over A's advance
  EXPECT_EQ(ShiftY(acute), 700 - 500);                // raised to the capital
  EXPECT_EQ(PackedX(g->GetAdvance(0, nullptr)), 600);

  // With anchors on both glyphs the acute sits on A's "top" anchor.
  Anchor(f.GetGlyph(0), "top", 300, 720);
  // Anchor minus anchor gives (300 - 150, 720 - 500) = (150, 220). The x equals the centred shift,
  // so it is y, 220 instead of 200, that shows the anchors were used.
  Anchor(f.GetGlyph(1), "_top", 150, 500);
  auto h = Make("Aacute", "Aacute.anchored");
  ASSERT_EQ(h->components->count, 2);
  EXPECT_EQ(ShiftX(h->components->data[1]), 150);
  EXPECT_EQ(ShiftY(h->components->data[1]), 220);
  // ... whatever the modifiers say.
  auto m = Make("A+<^acute", "Aacute.modified");
  EXPECT_EQ(ShiftX(m->components->data[1]), 150);
  EXPECT_EQ(ShiftY(m->components->data[1]), 220);
}

TEST_F(FontComposite, PlacementModifiers) {
  auto g = Make("a+>-20acute", "x1");
  // Right edges are aligned, 450 - 200 = 250, and the -20 in the recipe brings the shift to 230.
  EXPECT_EQ(ShiftX(g->components->data[1]), -20 + 450 - 200);
  EXPECT_EQ(ShiftY(g->components->data[1]), 0);  // lowercase base: no raise
  auto h = Make("a+<^*200acute", "x2");
  const SEACDATA& c = h->components->data[1];
  // Left edges are aligned using the acute's unscaled edge, 100, although the part is doubled. The
  // 200 in y shows that ^ raises the accent even over a lowercase base.
  EXPECT_EQ(ShiftX(c), 50 - 100);
  EXPECT_EQ(ShiftY(c), 200);
  EXPECT_DOUBLE_EQ(c.scale[0][0], 2.0);
  auto k = Make("A+~|15acute", "x3");
  // These modifiers replace the default (150, 200) with exactly (15, 0).
  EXPECT_EQ(ShiftX(k->components->data[1]), 15);
  EXPECT_EQ(ShiftY(k->components->data[1]), 0);
}

TEST_F(FontComposite, LigaturesBothDirections) {
  auto lr = Make("f_i", nullptr, false, 0);
  ASSERT_NE(lr, nullptr);
  EXPECT_EQ(PackedX(lr->GetAdvance(0, nullptr)), 320 - 20 + 140);
  EXPECT_EQ(lr->components, nullptr);
  ASSERT_EQ(lr->nodeCount, 8);
  // Node 4 is the first node of i, since f's four nodes come first.
  EXPECT_EQ(lr->GetNode(4)->X(0, 0, 1), 40 + 300);  // i starts at width(f) - 20

  auto comp = Make("f_i", "f_i.comp", false, 1);
  ASSERT_EQ(comp->components->count, 2);
  EXPECT_EQ(ShiftX(comp->components->data[1]), 300);

  auto rtl = Make("f_i", "f_i.rtl", true, 1);
  ASSERT_EQ(rtl->components->count, 2);
  // In right-to-left order the first letter ends up on the right, so f moves by i's advance less
  // the kerning, 120, while the component order stays f, i.
  EXPECT_EQ(ShiftX(rtl->components->data[0]), 140 - 20);  // f moved right
  EXPECT_EQ(ShiftX(rtl->components->data[1]), 0);         // i at the origin
  EXPECT_EQ(PackedX(rtl->GetAdvance(0, nullptr)), 320 + 140);
}

TEST_F(FontComposite, AlternatesNamesDecompositionAndQuotes) {
  auto sc = Make("a.sc");
  // The suffix goes into the name, while outline and advance are copied from "a" without a
  // component reference.
  EXPECT_STREQ(sc->name, "a.sc");
  EXPECT_EQ(sc->nodeCount, 4);
  EXPECT_EQ(sc->components, nullptr);
  EXPECT_EQ(PackedX(sc->GetAdvance(0, nullptr)), 500);

  auto alt = Make("A+acute=Aacute.alt");
  EXPECT_STREQ(alt->name, "Aacute.alt");

  auto dec = Make("A+acute%");
  EXPECT_EQ(dec->components, nullptr);
  EXPECT_EQ(dec->nodeCount, 8);

  // The quotes keep the inner plus as part of the glyph name; without them it would separate two
  // parts.
  auto quoted = Make("'a+b'+acute", "ab.acute");
  ASSERT_EQ(quoted->components->count, 2);
  EXPECT_EQ(quoted->components->data[0].index, 5);

  EXPECT_EQ(Make("A"), nullptr);  // nothing to do
  EXPECT_EQ(f.GenerateGlyph(nullptr, nullptr, false, 0, nullptr), nullptr);
  auto copy = Make("A", "A.copy");
  EXPECT_EQ(copy->nodeCount, 4);
  EXPECT_STREQ(copy->name, "A.copy");
}

TEST_F(FontComposite, MissingParts) {
  auto g = Make("nobase+*50acute", "lonely");
  ASSERT_NE(g, nullptr);
  // The missing base is dropped, so the width comes from the acute, scaled by the recipe's 50
  // percent: 300 / 2 = 150.
  EXPECT_EQ(PackedX(g->GetAdvance(0, nullptr)), 150);
  ASSERT_EQ(g->components->count, 1);
  EXPECT_EQ(g->components->data[0].index, 1);

  // When no part exists the result is still a glyph, named but empty, not null.
  auto none = Make("x1_x2_x3", "ghost");
  EXPECT_STREQ(none->name, "ghost");
  EXPECT_EQ(none->components, nullptr);
  EXPECT_EQ(PackedX(none->GetAdvance(0, nullptr)), 0);
}

TEST_F(FontComposite, GeneratedGlyphJoinsTheFont) {
  f.RebuildCellMap();
  const int i = f.AddGlyph(f.GenerateGlyph("Aacute", nullptr, false, 0, nullptr), 0);
  EXPECT_EQ(f.GetGlyphByName("Aacute"), f.GetGlyph(i));
  // Deleting A turns the composite's use of it into outline.
  f.DeleteGlyphs(0, 0);
  // Looked up by name again because the deletion shifts glyph indices. The four nodes are A's
  // rectangle, while the acute remains a component.
  const GLYPH* g = f.GetGlyphByName("Aacute");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->nodeCount, 4);
  ASSERT_NE(g->components, nullptr);
  EXPECT_EQ(g->components->data[0].index, 0);  // acute, one lower
}
