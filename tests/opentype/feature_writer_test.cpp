// Feature text of hand-built layout data: glyph lists, lookup flags,
// scripts and languages, pair values.
#include <gtest/gtest.h>

#include <sstream>

#include "opentype/ot_data.h"

namespace {

OT_GLYPHREF G(const char* name, uint16_t id = 0) {
  OT_GLYPHREF g;
  g.SetName(name);
  g.glyphId = id;
  return g;
}

OT_COVERAGE List(std::initializer_list<const char*> names) {
  OT_COVERAGE c;
  uint16_t id = 1;
  for (const char* n : names) c.glyphs.push_back(G(n, id++));
  return c;
}

std::string Written(const OT_COVERAGE& c, const OT_DATA& d, int32_t start, int32_t count, int mode) {
  std::ostringstream out;
  OT_COVERAGE::Write(c, out, d, start, count, mode);
  return out.str();
}

TEST(FeatureWriter, GlyphListsByMode) {
  OT_DATA d;
  OT_COVERAGE one = List({"a"}), three = List({"a", "b", "c"});
  EXPECT_EQ(Written(one, d, 0, -1, 0), "a");
  EXPECT_EQ(Written(one, d, 0, -1, 1), "a");
  EXPECT_EQ(Written(one, d, 0, -1, 2), "[a]");
  EXPECT_EQ(Written(three, d, 0, -1, 0), "a b c");
  EXPECT_EQ(Written(three, d, 0, -1, 1), "[a b c]");
  EXPECT_EQ(Written(three, d, 1, 5, 1), "[b c]");
  EXPECT_EQ(Written(three, d, 1, -1, 1), "");  // a start with "to the end" writes nothing
  // A list written under a class name: only at start 0.
  d.RegisterClass(three, false);
  three.classIndex = 0;
  EXPECT_EQ(Written(three, d, 0, 4, 1), "@class0");
  EXPECT_EQ(Written(three, d, 4, 4, 1), "");
}

TEST(FeatureWriter, LookupFlagLinesOnlyOnChange) {
  OT_DATA d;
  std::ostringstream out;
  d.WriteLookupFlag(out, 0);  // the flag last written starts at 0
  d.WriteLookupFlag(out, 8 | 1 | 4 | 2 | 0x100);
  d.WriteLookupFlag(out, 8 | 1 | 4 | 2 | 0x100);
  d.WriteLookupFlag(out, 0);
  EXPECT_EQ(out.str(), "lookupflag IgnoreBaseGlyphs IgnoreLigatures IgnoreMarks RightToLeft;\nlookupflag 0;\n");
}

// A holder with scripts DFLT (dflt) and latn (dflt, TRK), one feature
// "liga" with lookups 0 and 1 for every language.
struct Fixture {
  OT_DATA d;
  Fixture(bool trkExcludes) {
    for (int i = 0; i < 2; ++i) {
      auto lookup = std::make_unique<OT_LOOKUP>();
      lookup->tableKind = OT_KIND_GSUB;
      lookup->lookupType = 1;
      lookup->lookupFlag = i ? 8 : 0;
      auto single = std::make_unique<OT_LSS_SINGLE>();
      single->coverage = List({i ? "b" : "a"});
      single->substitutes = List({i ? "b.alt" : "a.alt"});
      lookup->subtables.push_back(std::move(single));
      d.lookups.push_back(std::move(lookup));
    }
    auto feature = std::make_unique<OT_FEATURE>(MakeTag("liga"));
    feature->lookupIndices = {0, 1};
    for (const char* s : {"DFLT", "latn"}) {
      auto script = std::make_unique<OT_SCRIPT>(MakeTag(s));
      script->defaultLanguage = std::make_unique<OT_LANGUAGE>(MakeTag("dflt"));
      script->defaultLanguage->scriptIndex = int32_t(d.scripts.size());
      feature->languages.push_back(script->defaultLanguage.get());
      if (std::string(s) == "latn") {
        script->languages.push_back(std::make_unique<OT_LANGUAGE>(MakeTag("TRK ")));
        script->languages[0]->scriptIndex = int32_t(d.scripts.size());
        feature->languages.push_back(script->languages[0].get());
      }
      d.scripts.push_back(std::move(script));
    }
    if (trkExcludes) {
      // TRK leaves the first feature and gets a second "liga" of lookup 1 only.
      OT_LANGUAGE* trk = feature->languages.back();
      feature->languages.pop_back();
      auto second = std::make_unique<OT_FEATURE>(MakeTag("liga"));
      second->lookupIndices = {1};
      second->languages.push_back(trk);
      d.features.push_back(std::move(feature));
      d.features.push_back(std::move(second));
    } else {
      d.features.push_back(std::move(feature));
    }
  }
};

TEST(FeatureWriter, FeatureBlockWithScriptsAndLanguages) {
  Fixture f(false);
  f.d.BuildFeatureCode(false);
  std::ostringstream out;
  f.d.WriteFeature(out, 0);
  EXPECT_EQ(out.str(),
            "feature liga {\n"
            "\n"  // DFLT: only the (empty) name comment line
            "lookup liga0 {\n    sub a by a.alt;\n} liga0;\n"
            "lookup liga1 {\nlookupflag IgnoreMarks;\n    sub b by b.alt;\n} liga1;\n"
            " script latn;\n"
            "lookup liga0;\nlookup liga1;\n"
            " language TRK ;\n"  // same lookups as latn's default: included
            "} liga;\n");
}

TEST(FeatureWriter, LanguageWithOtherLookupsExcludesTheDefault) {
  Fixture f(true);
  f.d.BuildFeatureCode(false);
  ASSERT_EQ(f.d.featureBlocks.size(), 1u);
  std::ostringstream out;
  f.d.WriteFeature(out, 0);
  EXPECT_NE(out.str().find(" language TRK  exclude_dflt;\nlookup liga1;\n} liga;\n"), std::string::npos) << out.str();
}

TEST(FeatureWriter, AaltWritesOnlyTheDefaultLanguageUnwrapped) {
  Fixture f(false);
  f.d.BuildFeatureCode(false);
  std::ostringstream out;
  f.d.WriteFeature(out, 0, "aalt");
  EXPECT_EQ(out.str(),
            "feature aalt {\n\n    sub a by a.alt;\nlookupflag IgnoreMarks;\n    sub b by b.alt;\n} aalt;\n");
}

TEST(FeatureWriter, PairValues) {
  OT_DATA d;
  OT_LSP_PAIR pair;
  pair.format = 1;
  pair.valueFormat2 = 4;
  auto rule = std::make_unique<OT_PAIRRECORD>();
  rule->first = List({"A"});
  rule->second = List({"V"});
  rule->secondValue.v[2] = -80;
  pair.rules.push_back(std::move(rule));
  std::ostringstream out;
  pair.WriteFeatureText(out, d);
  EXPECT_EQ(out.str(), "    pos A V -80;\n");  // value format 2 alone: its x advance

  pair.valueFormat1 = 5;
  pair.rules[0]->firstValue.v[0] = 3;
  pair.rules[0]->firstValue.v[2] = 7;
  std::ostringstream out2;
  pair.WriteFeatureText(out2, d);
  EXPECT_EQ(out2.str(), "    pos A V <3 0 7 0> -80;\n");
}

}  // namespace
