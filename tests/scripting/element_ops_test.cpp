// The model side of element stores and insertions: a glyph stored into its
// own place, glyph insertion moving references and the glyph order, and
// per-layer records filled cyclically from fewer layers.
#include "scripting/element_ops.h"

#include <gtest/gtest.h>

#include "model/font/font.h"
#include "model/glyph/ot_glyph_data.h"
#include "support/font_fixture.h"

namespace {

using namespace vx::script;

TEST(ElementOps, GlyphStoredIntoItsOwnPlaceStaysIntact) {
  FONT f;
  FillNumbered(f, 3);
  GLYPH* g1 = f.GetGlyph(1);
  AddComponentRef(g1, 2);
  StoreFontGlyph(&f, 1, g1);  // read freed memory when the store freed first
  EXPECT_STREQ(f.GetGlyph(1)->name, "g1");
  ASSERT_TRUE(f.GetGlyph(1)->components);
  EXPECT_EQ(f.GetGlyph(1)->components->data[0].index, 2);
  StoreFontGlyph(&f, 3, f.GetGlyph(0));  // past the end: appended
  EXPECT_EQ(Names(f), (std::vector<std::string>{"g0", "g1", "g2", "g0"}));
}

TEST(ElementOps, InsertedGlyphMovesReferencesAndGlyphOrder) {
  FONT f;
  FillNumbered(f, 3);
  AddComponentRef(f.GetGlyph(0), 2);
  AddComponentRef(f.GetGlyph(0), 0);
  for (int v : {2, 0, 1}) *f.glyphList.GetAt(f.glyphList.count) = v;
  GLYPH extra(1);
  extra.SetName("new", false);
  InsertFontGlyph(&f, 1, &extra);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"g0", "new", "g1", "g2"}));
  EXPECT_EQ(f.GetGlyph(0)->components->data[0].index, 3);
  EXPECT_EQ(f.GetGlyph(0)->components->data[1].index, 0);
  EXPECT_EQ((std::vector<int>(f.glyphList.data, f.glyphList.data + f.glyphList.count)), (std::vector<int>{3, 0, 2}));
  int found = -1;
  EXPECT_TRUE(f.FindGlyphByName("g2", &found, 1));
  EXPECT_EQ(found, 3);
  RemoveFontGlyph(&f, 1);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"g0", "g1", "g2"}));
  EXPECT_EQ((std::vector<int>(f.glyphList.data, f.glyphList.data + f.glyphList.count)), (std::vector<int>{2, 0, 1}));
}

TEST(ElementOps, LayerRecordsFillCyclically) {
  GLYPH g(4);
  const SHINT two[2] = {{10, 1}, {20, 2}};
  InsertStem(&g, 0, false, 0, two, 2);
  StoreStem(&g, 1, true, 0, two, 2);
  const SHINT* h = g.hints->Hint(1, 0);
  const SHINT* v = g.guides->Guides(2)->GetAt(0);
  for (int l = 0; l < 4; ++l) {
    EXPECT_EQ(h[l].position, two[l % 2].position);
    EXPECT_EQ(v[l].width, two[l % 2].width);
  }
  SEACDATA c;
  c.index = 7;
  c.shift[0] = 1;
  c.shift[1] = 2;
  StoreComponent(c, 4, c, 2);  // from itself
  EXPECT_EQ(c.index, 7);
  EXPECT_EQ((std::vector<uint32_t>(c.shift, c.shift + 4)), (std::vector<uint32_t>{1, 2, 1, 2}));
}

TEST(ElementOps, AnchorCopiesOwnTheirName) {
  GLYPH g(1);
  OTANCHOR a;
  a.SetName("top");
  InsertAnchor(&g, 0, a);
  StoreAnchor(&g, 0, g.otdata->anchors.data[0]);  // into its own place
  InsertAnchor(&g, 5, a);                         // past the end: appended
  a.SetName("changed");
  EXPECT_STREQ(g.otdata->anchors.data[0].name, "top");
  ASSERT_EQ(g.otdata->anchors.count, 2);
  RemoveAnchor(&g, 0);
  EXPECT_EQ(g.otdata->anchors.count, 1);
}

}  // namespace
