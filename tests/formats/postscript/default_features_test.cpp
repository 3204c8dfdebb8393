// Default feature text for imported Type 1 fonts.
#include "formats/postscript/default_features.h"

#include <gtest/gtest.h>

#include <string>

#include "model/font/font.h"
#include "opentype/font_layout.h"
#include "opentype/ot_tag.h"

namespace {

// Each glyph goes in the slot at the current count, so glyph order follows the list; the name
// index is invalidated once, after the last addition.
void AddGlyphs(FONT& font, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    auto* g = new GLYPH(1);
    g->SetName(n, false);
    *font.glyphs->GetAt(font.glyphs->count) = g;
  }
  font.InvalidateNameIndex();
}

// An empty result means either no layout data or no block with this tag; callers cannot tell
// which.
std::string Feature(FONT& font, const char* tag) {
  OT_DATA* d = FontLayoutData(&font, false);
  if (!d) return {};
  for (const auto& f : d->featureBlocks)
    if (f->tag == MakeTag(tag)) return f->name;
  return {};
}

TEST(DefaultFeatures, LigaturesKeepTurkishWithoutI) {
  FONT font(1);
  AddGlyphs(font, {"f", "i", "l", "fi", "fl"});
  EXPECT_EQ(GenerateDefaultFeatures(&font), 1);
  // The fi rule stands outside NOFI, so Turkish, which excludes the defaults and calls NOFI again,
  // keeps fl but not fi.
  EXPECT_EQ(Feature(font, "liga"),
            "feature liga {\n sub f i by fi;\n lookup NOFI {\n sub f l by fl;\n } NOFI;\n"
            " language TRK exclude_dflt;\n lookup NOFI;\n} liga;\n");
  EXPECT_EQ(GenerateDefaultFeatures(&font), 0);  // a font with feature text gets nothing new
}

TEST(DefaultFeatures, FractionsOrdinalsAndCapitals) {
  FONT font(1);
  AddGlyphs(font, {"onehalf", "one", "two", "A", "Aacute", "ordmasculine", "o", "zero", "five"});
  // The two are cpsp and ordn.
  EXPECT_EQ(GenerateDefaultFeatures(&font), 2);
  EXPECT_EQ(Feature(font, "frac"), "");  // no slash glyph
  // Moving each capital right by 7 and widening it by 14 splits the added space evenly.
  EXPECT_EQ(Feature(font, "cpsp"), "@UPPERCASE = [A Aacute ];\nfeature cpsp {\n pos @UPPERCASE <7 0 14 0>;\n} cpsp;\n");
  // The class lists five before zero, though the font has them the other way round.
  EXPECT_EQ(Feature(font, "ordn"),
            "@FIGURES = [one two five zero ];\nfeature ordn {\n sub @FIGURES o' by ordmasculine;\n} ordn;\n");
  FONT withSlash(1);
  AddGlyphs(withSlash, {"onehalf", "one", "two", "fraction"});
  EXPECT_EQ(GenerateDefaultFeatures(&withSlash), 1);
  EXPECT_EQ(Feature(withSlash, "frac"),
            "@SLASH = [fraction];\nfeature frac {\n sub one' @SLASH' two' by onehalf;\n} frac;\n");
}

TEST(DefaultFeatures, NothingMatchesNoLayoutData) {
  FONT font(1);
  AddGlyphs(font, {"alpha", "beta"});
  EXPECT_EQ(GenerateDefaultFeatures(&font), 0);
  // Checked directly, since Feature would return an empty string either way.
  EXPECT_EQ(font.otData, nullptr);
}

}  // namespace
