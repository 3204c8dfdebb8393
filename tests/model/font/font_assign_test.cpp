// Copying fonts, merging classes and assigning a font as another's mask.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "model/font/font.h"
#include "support/outline_builder.h"
#include "support/progress_probe.h"

namespace {

GLYPH* AddGlyph(FONT& f, const char* name, int square = 100, uint32_t unicode = 0) {
  auto* g = new GLYPH(f.LayerCount());
  g->SetName(name, false);
  if (unicode) g->AddUnicode(unicode);
  for (int l = 0; l < g->layers; ++l) g->SetAdvance(l, 500);
  if (square) AddSquare(*g, 0, 0, square);
  f.glyphs->Append(&g, 1);
  f.InvalidateNameIndex();
  return g;
}

std::vector<std::string> Classes(const FONT& f) {
  std::vector<std::string> out;
  for (int i = 0; i < f.classes.count; ++i) out.push_back(f.classes.data[i] ? f.classes.data[i] : "");
  return out;
}

}  // namespace

TEST(FontAssign, CopiesWithAndWithoutGlyphs) {
  FONT source(0);
  source.DefineAxis("weight");
  AddGlyph(source, "A");
  StrAssign(&source.info.font_name, "Source");
  source.AddClass("_A: A'");
  StrAssign(&source.customData, "data");
  source.masters.masters[1].ascender = 777;
  auto* table = new TT_CUSTOM_TABLE();
  table->tag = 0x20747663;  // "cvt "
  table->SetData(reinterpret_cast<const uint8_t*>("ab"), 2);
  table->length = 2;
  source.storedTables.Append(&table, 1);

  FONT keep(0);
  AddGlyph(keep, "Z");
  keep.Assign(&source, false);
  EXPECT_STREQ(keep.info.font_name, "Source");
  EXPECT_EQ(keep.LayerCount(), 2);
  EXPECT_EQ(keep.masters.masters[1].ascender, 777);
  EXPECT_EQ(Classes(keep), Classes(source));
  ASSERT_EQ(keep.GlyphCount(), 1);
  EXPECT_STREQ(keep.GetGlyph(0)->name, "Z");  // its own glyph, untouched
  EXPECT_EQ(keep.modified, 1);

  FONT copy(0);
  copy.Assign(&source, true);
  ASSERT_EQ(copy.GlyphCount(), 1);
  EXPECT_NE(copy.GetGlyph(0), source.GetGlyph(0));
  EXPECT_EQ(copy.GetGlyph(0)->layers, 2);
  copy.GetGlyph(0)->SetName("B", false);
  EXPECT_STREQ(source.GetGlyph(0)->name, "A");
  EXPECT_STREQ(copy.customData, "data");
  ASSERT_EQ(copy.storedTables.count, 1);
  EXPECT_NE(copy.storedTables.data[0]->data, table->data);
  EXPECT_EQ(copy.FindStoredTable("cvt"), 0);
  EXPECT_EQ(FONT::HasSameFontInfo(&copy, &source), 1);
}

TEST(FontAssign, MergingClassesByKind) {
  FONT font(0), source(0);
  for (const char* n : {"A", "Agrave", "O", "Q"}) AddGlyph(font, n, 0);
  for (const char* n : {"A", "Agrave", "Aacute", "O", "Q"}) AddGlyph(source, n, 0);
  font.AddClass("_A: A");
  font.AddClass(".O: O");
  font.AddClass("plain: Q");
  source.AddClass("_A: A Agrave' Aacute");
  source.AddClass("_B: Aacute");
  source.AddClass(".O: O' Q");

  // Only one side's kerning classes: the others stay. A key member is
  // marked in the merged text (the first member when none was marked).
  FONT sideOnly(0);
  for (const char* n : {"A", "Agrave", "O", "Q"}) AddGlyph(sideOnly, n, 0);
  sideOnly.AddClass(".O: O");
  sideOnly.AddClass("plain: Q");
  sideOnly.MergeClasses(&source, 2, nullptr);
  EXPECT_EQ(Classes(sideOnly), (std::vector<std::string>{".O: O", "plain: Q", "_A: A Agrave' Aacute", "_B: Aacute'"}));

  // Answer 6 reduces the appended classes to the glyphs the font has.
  static std::vector<std::string> asked;
  asked.clear();
  font.MergeClasses(&source, 2, [](const std::vector<std::string>& names) {
    asked = names;
    return 6;
  });
  EXPECT_EQ(asked, (std::vector<std::string>{"Aacute"}));
  EXPECT_EQ(Classes(font), (std::vector<std::string>{".O: O", "plain: Q", "_A: A Agrave'"}));

  // Replacing mode copies every class as it is.
  FONT replaced(0);
  replaced.AddClass("old: x");
  replaced.MergeClasses(&source, 4096, nullptr);
  EXPECT_EQ(Classes(replaced), Classes(source));
}

TEST(FontAssign, MaskFromAnotherFont) {
  FONT font(0), source(0);
  source.info.upm = 2048;
  AddGlyph(font, "A", 100);
  AddGlyph(font, "B", 100);
  AddGlyph(source, "A", 2048);
  AddGlyph(source, "C", 1024, 0x43);
  font.GetGlyph(1)->mask = new CONTOUR(1);  // B has no counterpart: loses its mask

  font.AssignMask(&source, nullptr, 0, nullptr);
  ASSERT_TRUE(font.GetGlyph(0)->mask);
  const CONTOUR* mask = font.GetGlyph(0)->mask;
  ASSERT_EQ(mask->nodeCount, 4);
  EXPECT_EQ(mask->GetNode(2)->X(0, 0, 1), 1000);  // 2048 scaled by 1000/2048
  EXPECT_TRUE(!font.GetGlyph(1)->mask || font.GetGlyph(1)->mask->nodeCount == 0);
  EXPECT_EQ(font.GlyphCount(), 2);

  // Flag 1 adds the glyphs the font lacks, with their Unicode values.
  font.AssignMask(&source, nullptr, 1, nullptr);
  ASSERT_EQ(font.GlyphCount(), 3);
  const GLYPH* c = font.GetGlyph(2);
  EXPECT_STREQ(c->name, "C");
  EXPECT_EQ(c->FindUnicode(0x43), 0);
  ASSERT_TRUE(c->mask);
  EXPECT_EQ(c->mask->GetNode(2)->X(0, 0, 1), 500);
  EXPECT_EQ(font.useNameIndex, 1);

  // Several masters against one without weights: nothing happens.
  FONT two(0);
  two.DefineAxis("weight");
  FONT three(0);
  three.DefineAxis("weight");
  three.DefineAxis("width");
  AddGlyph(two, "A");
  AddGlyph(three, "A");
  two.AssignMask(&three, nullptr, 0, nullptr);
  EXPECT_FALSE(two.GetGlyph(0)->mask);
}

// Adding a large font as mask shows progress per glyph; a cancel keeps the
// glyphs added so far. Small sources run without a dialog.
TEST(FontAssign, MaskProgressAndCancel) {
  auto source = [](int n) {
    auto f = std::make_unique<FONT>(0);
    for (int i = 0; i < n; ++i) AddGlyph(*f, ("g" + std::to_string(i)).c_str());
    return f;
  };
  {
    const auto small = source(100);
    FONT font(0);
    ProgressProbe probe;
    font.AssignMask(small.get(), nullptr, 1, nullptr);
    EXPECT_EQ(probe.opened, 0);
    EXPECT_EQ(font.GlyphCount(), 100);
  }
  const auto large = source(200);
  {
    FONT font(0);
    ProgressProbe probe;
    font.AssignMask(large.get(), nullptr, 1, nullptr);
    EXPECT_EQ(probe.opened, 1);
    EXPECT_EQ(probe.title, "Assigning font mask");
    EXPECT_EQ(probe.pumps, 200);
    EXPECT_EQ(font.GlyphCount(), 200);
  }
  {
    FONT font(0);
    ProgressProbe probe(30);
    font.AssignMask(large.get(), nullptr, 1, nullptr);
    EXPECT_EQ(ProgressProbe::Levels(), 0);
    ASSERT_EQ(font.GlyphCount(), 30);
    EXPECT_STREQ(font.GetGlyph(29)->name, "g29");
    ASSERT_TRUE(font.GetGlyph(29)->mask);
    EXPECT_EQ(font.useNameIndex, 1);
  }
}
