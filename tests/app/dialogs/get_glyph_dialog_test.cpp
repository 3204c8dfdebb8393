// The glyph finder's search over a small font: names byte by byte, Unicode
// prefixes, measured numbers, the order of the results.
#include "app/dialogs/get_glyph_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/weight_vector.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/outline_builder.h"

namespace {

// A one-layer glyph: a box from (0, low) to (400, high).
GLYPH* BoxGlyph(const char* name, std::vector<uint32_t> unicodes, int advance, int low, int high) {
  auto* glyph = new GLYPH(1);
  if (name) glyph->SetName(name, false);
  for (uint32_t u : unicodes) glyph->AddUnicode(u);
  glyph->SetAdvance(0, advance);
  AddPoint(*glyph, nMOVE, 0, low);
  AddPoint(*glyph, nLINE, 400, low);
  AddPoint(*glyph, nLINE, 400, high);
  AddPoint(*glyph, nLINE, 0, high);
  return glyph;
}

// Glyphs 0 to 8; "Acomp" is "A" as a component raised by 300.
std::unique_ptr<FONT> FinderFont() {
  auto font = std::make_unique<FONT>();
  font->AddGlyph(BoxGlyph("A", {0x41}, 600, 0, 700), 0);
  font->AddGlyph(BoxGlyph("Aacute", {0xC1}, 600, 0, 900), 0);
  font->AddGlyph(BoxGlyph("a", {0x61}, 500, 0, 500), 0);
  font->AddGlyph(BoxGlyph("uni4100", {0x4100, 0x3FFF}, 1000, -10, 700), 0);
  font->AddGlyph(BoxGlyph("uni41FF", {0x41FF}, 1000, 0, 700), 0);
  font->AddGlyph(BoxGlyph("uni4FFF", {0x4FFF}, 1000, 0, 700), 0);
  font->AddGlyph(BoxGlyph("uni5000", {0x5000}, 1000, 0, 700), 0);
  font->AddGlyph(BoxGlyph("u41234", {0x41234}, 1000, 0, 700), 0);
  auto* composite = new GLYPH(1);
  composite->SetName("Acomp", false);
  composite->SetAdvance(0, 600);
  uint32_t offsets[16];
  for (uint32_t& o : offsets) o = PackShortPoint(0, 300);
  composite->AddComponent(nullptr, 0, font->glyphs, offsets, 0);
  font->AddGlyph(composite, 0);
  return font;
}

std::vector<std::string> Names(const FONT& font, const GLYPHMATCHES& found) {
  std::vector<std::string> names;
  for (int32_t g : found.glyphs) names.push_back(font.GetGlyph(g)->name ? font.GetGlyph(g)->name : "");
  return names;
}

TEST(GlyphFinder, FindsAndSortsByEachCriterion) {
  auto font = FinderFont();
  using V = std::vector<std::string>;
  struct Case {
    GLYPHQUERY query;
    V names;
  } cases[] = {
      // Names, byte by byte and case-sensitive, sorted by name.
      {{0, 0, "A"}, V{"A", "Aacute", "Acomp"}},
      {{0, 1, "a"}, V{"a"}},
      {{0, 2, "B"}, V{"A", "Aacute", "Acomp"}},
      {{0, 3, "u"}, V{"u41234", "uni4100", "uni41FF", "uni4FFF", "uni5000"}},
      {{0, 4, "FF"}, V{"uni41FF", "uni4FFF"}},
      {{0, 5, "cut"}, V{"Aacute"}},
      {{0, 1, ""}, V{}},
      // Unicode prefixes: n digits cover 16^(4 - n) values; larger values
      // match by their hexadecimal text; sorted by the value that matched.
      {{3, 0, "0041"}, V{"A"}},
      {{3, 0, "4"}, V{"uni4100", "uni41FF", "uni4FFF", "u41234"}},
      {{3, 0, "41"}, V{"uni4100", "uni41FF", "u41234"}},
      {{3, 0, "3F"}, V{"uni4100"}},  // its second value
      {{3, 1, "41"}, V{"A"}},
      {{3, 0, "xyz"}, V{}},
      {{3, 0, "41000"}, V{}},
      // Numbers: text ignored; sorted by the number, then index.
      {{4, 0, "ignored", 600}, V{"A", "Aacute", "Acomp"}},
      {{4, 1, "", 600}, V{"a"}},
      {{5, 0, "", -10}, V{"uni4100"}},
      {{6, 2, "", 700}, V{"Aacute", "Acomp"}},  // the component raised to 1000
      {{7, 2, "", 0}, V{"Acomp"}},
      {{8, 1, "", 2}, V{"A", "Aacute"}},
      {{8, 2, "", 6}, V{"u41234", "Acomp"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Names(*font, FindGlyphsByQuery(*font, c.query)), c.names)
        << "criterion " << c.query.criterion << " comparison " << c.query.comparison << " '" << c.query.text << "' "
        << c.query.number;
}

TEST(GlyphFinder, ValuesReferenceAndFilter) {
  auto font = FinderFont();
  const GLYPHMATCHES prefix = FindGlyphsByQuery(*font, {3, 0, "41"});
  EXPECT_EQ(prefix.values, (std::vector<int32_t>{0x4100, 0x41FF, 0x41234}));
  EXPECT_EQ(prefix.reference, 0x417F);  // the middle of 4100 to 41FF
  const GLYPHMATCHES heights = FindGlyphsByQuery(*font, {6, 2, "", 700});
  EXPECT_EQ(heights.values, (std::vector<int32_t>{900, 1000}));
  // The filter keeps glyphs out of the list.
  const GLYPHMATCHES filtered = FindGlyphsByQuery(*font, {0, 0, "A"}, [](int32_t g) { return g != 1; });
  EXPECT_EQ(Names(*font, filtered), (std::vector<std::string>{"A", "Acomp"}));
  // A code that does not read, or a negative one, finds nothing.
  EXPECT_TRUE(FindGlyphsByQuery(*font, {1, 0, "x"}).glyphs.empty());
  EXPECT_TRUE(FindGlyphsByQuery(*font, {1, 0, "-3"}).glyphs.empty());
}

// Numbers measured between two masters: "A" is 400 wide and 700 high in
// master 0, 800 and 900 in master 1; its mask keeps the widths 300 and 500.
TEST(GlyphFinder, MeasuresAtTheWeightsAndTheShownMasksWidth) {
  FONT font(1);
  auto* glyph = new GLYPH(2);
  glyph->SetName("A", false);
  glyph->SetAdvance(0, 400);
  glyph->SetAdvance(1, 800);
  for (auto [x, low, high] : {std::tuple{0, 0, 0}, {400, 0, 0}, {400, 700, 900}})
    Add(*glyph, MakeNode(x == 0 ? nMOVE : nLINE, {{{x, low}, {x, high}}}, 2));
  glyph->mask = new CONTOUR(2);
  Add(*glyph->mask, Pt(nMOVE, 10, 10, 2));
  glyph->maskMetrics[0][0] = 300;
  glyph->maskMetrics[1][0] = 500;
  font.AddGlyph(glyph, 0);
  WEIGHTVECTOR instance(2);
  instance.h[0] = instance.v[0] = 0.25;
  instance.h[1] = instance.v[1] = 0.75;
  const auto value = [&](int32_t criterion, const WEIGHTVECTOR* weights, bool maskMetrics) {
    GLYPHQUERY query{criterion, 2, "", -1000, weights, maskMetrics};
    const GLYPHMATCHES found = FindGlyphsByQuery(font, query);
    return found.values.empty() ? -1 : found.values[0];
  };
  EXPECT_EQ(value(4, nullptr, false), 400);
  EXPECT_EQ(value(6, nullptr, false), 700);
  EXPECT_EQ(value(4, &instance, false), 700);
  EXPECT_EQ(value(6, &instance, false), 850);
  EXPECT_EQ(value(5, &instance, false), 0);
  // The mask shown without its metrics: its own width only when asked.
  GLYPH::SwapMask(glyph, 0, 0);
  ASSERT_TRUE(glyph->maskShown);
  EXPECT_EQ(value(4, &instance, false), 700);
  EXPECT_EQ(value(4, &instance, true), 450);
  GLYPH::SwapMask(glyph, 0, 0);
  EXPECT_EQ(value(4, &instance, true), 700);  // hidden again
  // Shown with its metrics, the glyph's width is the mask's.
  GLYPH::SwapMask(glyph, 0, 1);
  EXPECT_EQ(value(4, &instance, true), 450);
}

}  // namespace
