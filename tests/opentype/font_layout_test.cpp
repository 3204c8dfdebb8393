// The layout model on a FONT: glyph names and anchors from the reader,
// names from substitutions, kerning classes from an imported kern feature,
// the kern feature of the font's kerning, and VOLT and GDEF from its glyphs.
#include "opentype/font_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <tuple>

#include "model/encoding/name_table.h"
#include "model/glyph/glyph.h"
#include "model/glyph/ot_glyph_data.h"
#include "opentype/kern_import.h"
#include "ot_test_util.h"
#include "platform/byte_order.h"

using namespace ottest;

namespace {

GLYPH* NewGlyph(const char* name, std::vector<uint32_t> codes = {}, int layers = 1) {
  GLYPH* g = new GLYPH(layers);
  if (name) g->SetName(name, true);
  for (uint32_t u : codes) g->AddUnicode(u);
  return g;
}

void Append(FONT& f, GLYPH* g) {
  *f.glyphs->GetAt(f.glyphs->count) = g;
  f.InvalidateNameIndex();
}

void Kern(GLYPH* g, int right, std::vector<short> values) {
  g->kernRight.Append(right);
  if (!g->kernValues) g->kernValues = new EXARRAY<short>(g->layers);
  short* v = g->kernValues->GetAt(g->kernRight.count - 1);
  for (int l = 0; l < g->layers; ++l) v[l] = values[size_t(l)];
}

// The shipped glyph-name table as the process-wide one, for one test.
class FontGlyphSource : public testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("VELTRAX_DATA");
    ASSERT_TRUE(names_.Load((std::string(dir ? dir : "data") + "/Mapping/STANDARD.NAM").c_str()));
    NAMETABLE::global = &names_;
  }
  void TearDown() override { NAMETABLE::global = nullptr; }
  NAMETABLE names_;
};

TEST_F(FontGlyphSource, UnnamedGlyphsAreNamedAndAnchorsReachTheGlyphs) {
  FONT font;
  Append(font, NewGlyph(".notdef"));
  Append(font, NewGlyph(nullptr, {0x41}));  // one Unicode value: its name
  Append(font, NewGlyph(""));               // no values: the fallback
  Append(font, NewGlyph("B"));
  Append(font, NewGlyph("", {0x42, 0x43}));  // "B" is taken: "C"
  Append(font, NewGlyph("acutecomb", {}, 2));
  Append(font, NewGlyph("null"));      // a real name, kept
  Append(font, NewGlyph("null.alt"));  // (not in the name table)
  OT_FONTGLYPHS glyphs(&font);
  const char* expected[] = {".notdef", "A", "_2", "B", "C", "acutecomb", "null", "null.alt"};
  for (uint16_t id = 0; id < 8; ++id) {
    OT_GLYPHREF ref;
    OT_GLYPHREF::Resolve(ref, &glyphs, id);
    EXPECT_STREQ(ref.name, expected[id]);
    EXPECT_STREQ(font.GetGlyph(id)->name, expected[id]);                // the glyph keeps it
    EXPECT_EQ(ref.nameIndex >= 0, id != 0 && id != 2 && id < 6) << id;  // names of the name table
  }
  int index = -1;
  EXPECT_TRUE(font.FindGlyphByName("C", &index, 1));
  EXPECT_EQ(index, 4);

  OT_ANCHOR anchor;
  anchor.name = "_mark0";
  anchor.x = 120;
  anchor.y = -30;
  glyphs.AddAnchor(5, anchor);
  anchor.point = -2;  // absent anchors are not added
  glyphs.AddAnchor(5, anchor);
  OTGLYPHDATA* data = font.GetGlyph(5)->otdata;
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->anchors.count, 1);
  EXPECT_STREQ(data->anchors.data[0].name, "_mark0");
  EXPECT_EQ(data->anchors.data[0].positions[1][0], 120);  // every master layer
  EXPECT_EQ(data->anchors.data[0].positions[1][1], -30);
  data->glyphClass = 3;
  EXPECT_EQ(glyphs.GlyphClass(5), 3);
  EXPECT_EQ(glyphs.GlyphClass(0), 0);
}

TEST(FontGlyphNaming, SubstitutionsNameTheirOutputGlyphs) {
  FONT font;
  for (const char* n : {".notdef", "a.sc", "f", "i"}) Append(font, NewGlyph(n));
  Append(font, NewGlyph(nullptr));  // 4: the small capital
  Append(font, NewGlyph(nullptr));  // 5: the ligature
  OT_FONTGLYPHS glyphs(&font);
  auto ref = [&](uint16_t id) {
    OT_GLYPHREF r;
    OT_GLYPHREF::Resolve(r, &glyphs, id);
    return r;
  };
  OT_DATA data;
  OT_SCRIPT* script = new OT_SCRIPT(MakeTag("latn"));
  data.scripts.emplace_back(script);
  script->defaultLanguage = std::make_unique<OT_LANGUAGE>(MakeTag("dflt"));
  auto addFeature = [&](const char* tag, std::unique_ptr<OT_LOOKUP_SUBTABLE> sub, uint16_t type) {
    auto lookup = std::make_unique<OT_LOOKUP>();
    lookup->tableKind = OT_KIND_GSUB;
    lookup->lookupType = type;
    lookup->subtables.push_back(std::move(sub));
    data.lookups.push_back(std::move(lookup));
    auto f = std::make_unique<OT_FEATURE>(MakeTag(tag));
    f->lookupIndices = {int32_t(data.lookups.size() - 1)};
    f->languages.push_back(script->defaultLanguage.get());
    data.features.push_back(std::move(f));
  };
  auto single = std::make_unique<OT_LSS_SINGLE>();
  single->coverage.glyphs = {ref(1)};
  single->substitutes.glyphs = {ref(4)};
  addFeature("smcp", std::move(single), 1);
  auto lig = std::make_unique<OT_LSS_LIGATURE>();
  auto comps = std::make_unique<OT_COVERAGE>();
  comps->glyphs = {ref(2), ref(3)};
  lig->components.push_back(std::move(comps));
  lig->ligatures.glyphs = {ref(5)};
  addFeature("liga", std::move(lig), 4);
  int steps = 0;
  data.NameGlyphs(&glyphs, [&](int, int) { return ++steps, 0; });
  EXPECT_STREQ(font.GetGlyph(4)->name, "a.smcp");
  EXPECT_STREQ(font.GetGlyph(5)->name, "f_i");
  EXPECT_EQ(steps, 2);
  // The references follow the new names.
  std::ostringstream out;
  data.lookups[1]->subtables[0]->WriteFeatureText(out, data);
  EXPECT_EQ(out.str(), "    sub f i by f_i;\n");
}

TEST(FontGlyphNaming, SingleSubstitutionNamesAvoidTakenOnes) {
  struct Case {
    const char* source;
    const char* taken;  // a glyph already so named
    const char* expected;
  };
  const Case cases[] = {
      {"x", nullptr, "x.smcp"},        {"a.sc", nullptr, "a.smcp"}, {"a.sc.alt", "a.smcp", "a_sc_smcp"},
      {"a.sc", "a.smcp", "a.sc_smcp"}, {"_12", nullptr, "_2"},  // an automatic source name gives nothing
  };
  for (const Case& c : cases) {
    FONT font;
    Append(font, NewGlyph(".notdef"));
    Append(font, NewGlyph(c.source));
    Append(font, NewGlyph(nullptr));
    Append(font, NewGlyph(c.taken ? c.taken : "other"));
    OT_FONTGLYPHS glyphs(&font);
    OT_DATA data;
    OT_LSS_SINGLE single;
    OT_GLYPHREF r;
    OT_GLYPHREF::Resolve(r, &glyphs, 1);
    single.coverage.glyphs = {r};
    OT_GLYPHREF::Resolve(r, &glyphs, 2);
    single.substitutes.glyphs = {r};
    single.NameGlyphs(data, MakeTag("smcp"), &glyphs, nullptr);
    EXPECT_STREQ(font.GetGlyph(2)->name, c.expected) << c.source;
  }
}

TEST(FontKerning, ImportsKerningClassesOfDejaVuSans) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP();
  FontGlyphs names(kDejaVuSans);
  FONT font;
  for (size_t i = 0; i < names.Count(); ++i) Append(font, NewGlyph(names.GlyphName(uint16_t(i)).c_str()));
  OT_FONTGLYPHS glyphs(&font);
  OT_DATA data;
  std::vector<uint8_t> gpos, gsub;
  ASSERT_EQ(ReadLayout(data, kDejaVuSans, &glyphs, gpos, gsub), 0);
  data.NameClasses();
  for (const OT_CLASSRECORD& r : data.classRecords)
    if (r.useCount > 0) font.AddClass(data.MakeClassText(r).c_str());
  ImportKernClasses(data, &font, 1);
  EXARRAY<CLASSFLAGS> flags;
  font.GetClassFlags(flags);
  int left = 0, right = 0;
  for (int i = 0; i < flags.count; ++i) {
    left += flags.data[i].left;
    right += flags.data[i].right;
  }
  EXPECT_GT(left, 10);
  EXPECT_GT(right, 10);
  const int a = font.FindClass("_A");
  ASSERT_GE(a, 0);
  EXPECT_TRUE(flags.data[a].left || flags.data[a].right);

  ImportKernClasses(data, &font, 0);  // without keeping: the flags stay as they were
  EXARRAY<CLASSFLAGS> again;
  font.GetClassFlags(again);
  for (int i = 0; i < flags.count; ++i) EXPECT_EQ(again.data[i].left, flags.data[i].left);
}

// The pairs of a kern feature's pair lookups, glyph pairs in lookup order
// then class pairs (between the classes' first glyphs): a later value
// replaces an earlier one in place, a pair repeated within a subtable takes
// its last value, a glyph's pairs from before stay first, pairs of value 0
// or 22222 (the value that sets nothing) are no pairs, and a class pair
// equal to a glyph pair moves it last.
TEST(FontKerning, ImportedPairsInLookupOrder) {
  FONT font;
  for (const char* n : {"A", "B", "C", "D"}) Append(font, NewGlyph(n));
  Kern(font.GetGlyph(1), 0, {-5});  // B A, before the import
  OT_FONTGLYPHS glyphs(&font);
  OT_DATA data;
  struct Pair {
    uint16_t left, right;
    int16_t value;
  };
  auto ref = [&](uint16_t id) {
    OT_GLYPHREF r;
    OT_GLYPHREF::Resolve(r, &glyphs, id);
    return r;
  };
  struct ClassPair {
    std::vector<uint16_t> first, second;
    int32_t firstClass;
    int16_t value;
  };
  auto addLookup = [&](std::vector<Pair> pairs, std::vector<ClassPair> classPairs = {}) {
    auto sub = std::make_unique<OT_LSP_PAIR>();
    sub->format = 1;
    sub->valueFormat1 = 4;
    for (uint16_t id = 0; id < 4; ++id) sub->pairGlyphs.glyphs.push_back(ref(id));
    for (const ClassPair& c : classPairs) {
      auto rule = std::make_unique<OT_PAIRRECORD>();
      for (uint16_t id : c.first) rule->first.glyphs.push_back(ref(id));
      for (uint16_t id : c.second) rule->second.glyphs.push_back(ref(id));
      rule->first.classIndex = c.firstClass;
      rule->firstValue.v[2] = c.value;
      sub->rules.push_back(std::move(rule));
    }
    // Kept as the reader keeps them: sorted by first, then second glyph.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
      return std::tie(a.left, a.right) < std::tie(b.left, b.right);
    });
    for (const Pair& p : pairs) {
      OT_VALUE first;
      first.v[2] = p.value;
      sub->glyphPairs.push_back({p.left, p.right, uint32_t(sub->pairValues.size())});
      sub->pairValues.emplace_back(first, OT_VALUE());
    }
    auto lookup = std::make_unique<OT_LOOKUP>();
    lookup->tableKind = OT_KIND_GPOS;
    lookup->lookupType = 2;
    lookup->subtables.push_back(std::move(sub));
    data.lookups.push_back(std::move(lookup));
    return int32_t(data.lookups.size() - 1);
  };
  auto kern = std::make_unique<OT_FEATURE>(MakeTag("kern"));
  kern->lookupIndices.push_back(addLookup({{0, 1, -10},
                                           {0, 3, -30},
                                           {0, 1, -20},
                                           {0, 2, 0},
                                           {1, 0, -60},
                                           {1, 2, -70},
                                           {2, 3, 22222},
                                           {3, 0, 0},
                                           {3, 2, -15},
                                           {3, 7, -99}}));
  kern->lookupIndices.push_back(
      addLookup({{0, 2, -40}, {0, 1, -50}, {3, 2, -25}}, {{{0, 1}, {3, 2}, 0, -30}, {{2, 3}, {0, 1}, -1, -33}}));
  data.features.push_back(std::move(kern));

  ImportKernFeature(&font, data, nullptr, nullptr);
  const std::vector<std::vector<std::pair<int, int>>> expected = {
      {{1, -50}, {2, -40}, {3, -30}},  // A
      {{0, -60}, {2, -70}},            // B
      {{0, -33}},                      // C
      {{2, -25}},                      // D
  };
  for (int g = 0; g < 4; ++g) {
    const GLYPH* glyph = font.GetGlyph(g);
    std::vector<std::pair<int, int>> got;
    for (int k = 0; k < glyph->KerningPairCount(); ++k)
      got.emplace_back(glyph->kernRight.data[k], glyph->GetKerningValue(k, 0, nullptr));
    EXPECT_EQ(got, expected[size_t(g)]) << glyph->name;
    // Appended pairs are found again.
    for (size_t k = 0; k < got.size(); ++k) EXPECT_EQ(glyph->FindKerningPair(got[k].first), int(k));
  }
}

// Fonts list a kern feature record per script and language, most naming
// the same lookups. Importing them all leaves each glyph's pairs, values and
// order as importing each record in turn does, after every record: also
// where the second import of a record still moves a class pair (an equal
// one goes last) and only the third changes nothing, and with a record of
// other lookups, or of another feature, between equal ones.
TEST(FontKerning, RepeatedKernRecordsImportAsEveryRecord) {
  struct Rule {
    std::vector<uint16_t> first, second;
    int16_t value;
  };
  using Subtable = std::vector<Rule>;
  const std::vector<std::vector<int32_t>> records = {{0}, {0}, {0}, {1}, {1}, {1}, {0, 1}, {0}, {0}};
  // The font and the layout data with the first n records.
  auto build = [&](FONT& font, OT_DATA& data, size_t n) {
    for (const char* name : {"A", "B", "C", "D"}) Append(font, NewGlyph(name));
    OT_FONTGLYPHS glyphs(&font);
    auto addLookup = [&](const std::vector<Subtable>& subtables) {
      auto lookup = std::make_unique<OT_LOOKUP>();
      lookup->tableKind = OT_KIND_GPOS;
      lookup->lookupType = 2;
      for (const Subtable& rules : subtables) {
        auto sub = std::make_unique<OT_LSP_PAIR>();
        sub->format = 1;
        sub->valueFormat1 = 4;
        for (const Rule& r : rules) {
          auto rule = std::make_unique<OT_PAIRRECORD>();
          for (auto [ids, list] : {std::pair{&r.first, &rule->first}, std::pair{&r.second, &rule->second}})
            for (uint16_t id : *ids) {
              list->glyphs.emplace_back();
              OT_GLYPHREF::Resolve(list->glyphs.back(), &glyphs, id);
            }
          rule->first.classIndex = r.first.size() > 1 ? 0 : -1;
          rule->firstValue.v[2] = r.value;
          sub->rules.push_back(std::move(rule));
        }
        lookup->subtables.push_back(std::move(sub));
      }
      data.lookups.push_back(std::move(lookup));
    };
    // A C and A D by class (A D twice, the later value set in place), and
    // glyph pairs.
    addLookup({{{{3}, {0}, -5}, {{0, 1}, {2, 3}, -30}, {{0, 1}, {3, 2}, -10}}, {{{0, 2}, {3, 1}, -20}}});
    addLookup({{{{1}, {0}, -15}, {{1}, {2}, -25}, {{0}, {1}, -35}}});
    for (size_t k = 0; k < n; ++k) {
      auto feature = std::make_unique<OT_FEATURE>(MakeTag(k == 4 ? "liga" : "kern"));
      feature->lookupIndices = records[k];
      data.features.push_back(std::move(feature));
    }
  };
  auto pairsOf = [](const FONT& font) {
    std::vector<std::vector<std::pair<int, int>>> pairs;
    for (int g = 0; g < font.GlyphCount(); ++g) {
      const GLYPH* glyph = font.GetGlyph(g);
      pairs.emplace_back();
      for (int k = 0; k < glyph->KerningPairCount(); ++k)
        pairs.back().emplace_back(glyph->kernRight.data[k], glyph->GetKerningValue(k, 0, nullptr));
    }
    return pairs;
  };
  for (size_t n = 1; n <= records.size(); ++n) {
    FONT all, each;
    OT_DATA allData, eachData;
    build(all, allData, n);
    build(each, eachData, n);
    ImportKernFeature(&all, allData, nullptr, nullptr);
    for (size_t f = 0; f < n; ++f)
      if (OpenTypeTagEquals(eachData.features[f]->tag, "kern"))
        ImportKernFeatureLookups(int32_t(f), &each, eachData, nullptr, nullptr);
    EXPECT_EQ(pairsOf(all), pairsOf(each)) << n << " records";
    // The second import of the first record moved A C after A D.
    if (n <= 2) {
      std::vector<std::pair<int, int>> a = {{2, -30}, {3, -20}};
      if (n == 2) std::swap(a[0], a[1]);
      EXPECT_EQ(pairsOf(all)[0], a);
    }
  }
}

TEST(FontKerning, KernFeatureOfTheFontsKerning) {
  FONT font;
  for (const char* n : {"A", "Agrave", "V", "W", "T"}) Append(font, NewGlyph(n, {}, 2));
  font.AddClass("_A: A' Agrave");
  font.AddClass("_V: V' W");
  EXARRAY<CLASSFLAGS> flags;
  font.GetClassFlags(flags);
  flags.data[0].left = 1;
  flags.data[1].right = 1;
  Kern(font.GetGlyph(0), 2, {-80, -40});  // A V
  Kern(font.GetGlyph(4), 0, {-20, -10});  // T A
  auto block = MakeKernFeature(&font, flags, 1, nullptr);
  ASSERT_TRUE(block);
  EXPECT_TRUE(OpenTypeTagEquals(block->tag, "kern"));
  EXPECT_EQ(block->name, "feature kern {\n   pos T A -10;\n   pos @_A @_V -40;\n} kern;\n");
  EXPECT_EQ(flags.data[0].keyGlyph, 0);
  EXPECT_EQ(flags.data[1].keyGlyph, 2);

  WEIGHTVECTOR half(2);
  half.h[0] = half.h[1] = 0.5;
  EXPECT_NE(MakeKernFeature(&font, flags, -1, &half)->name.find("pos T A -15;"), std::string::npos);
  EXPECT_NE(MakeKernFeature(&font, flags, -1, nullptr)->name.find("pos T A -20;"), std::string::npos);
  EXPECT_FALSE(MakeKernFeature(nullptr, flags, 0, nullptr));

  std::ostringstream none;
  FONT empty;
  WriteKernFeature(&empty, none);
  WriteKernFeature(nullptr, none);
  EXPECT_EQ(none.str(), "");
}

TEST(FontExports, GdefAndVoltFromTheGlyphs) {
  FONT font;
  for (const char* n : {".notdef", "f_i", "acutecomb", "gravecomb", "a"}) Append(font, NewGlyph(n));
  font.GetGlyph(1)->GetOTData()->glyphClass = 2;
  font.GetGlyph(1)->otdata->SetCaretCount(2, 300);
  font.GetGlyph(2)->GetOTData()->glyphClass = 3;
  font.GetGlyph(3)->GetOTData()->glyphClass = 3;
  font.GetGlyph(4)->GetOTData()->glyphClass = 1;
  font.GetGlyph(4)->AddUnicode(0x61);
  font.AddClass("marks: acutecomb gravecomb");
  uint32_t size = 0;
  auto gdef = BuildGDEFTable(size, &font, GDEF_PART_CLASSES | GDEF_PART_CARETS);
  ASSERT_TRUE(gdef);
  const uint8_t* classes = gdef.get() + 12;
  ASSERT_EQ(vx::GetU16BE(classes + 2), 3);  // (1,1,2) (2,3,3) (4,4,1)
  EXPECT_EQ(vx::GetU16BE(classes + 4 + 6), 2);
  EXPECT_EQ(vx::GetU16BE(classes + 4 + 6 + 2), 3);
  EXPECT_EQ(vx::GetU16BE(classes + 4 + 6 + 4), 3);
  EXPECT_FALSE(BuildGDEFTable(size, static_cast<FONT*>(nullptr), GDEF_PART_CLASSES));

  OT_DATA data;
  std::ostringstream out;
  WriteVoltProject(data, out, &font);
  const std::string text = out.str();
  EXPECT_NE(text.find("DEF_GLYPH \"f_i\" ID 1 TYPE LIGATURE COMPONENTS " +
                      std::to_string(font.GetGlyph(1)->otdata->carets.count + 1) + " END_GLYPH\r"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("DEF_GLYPH \"a\" ID 4 UNICODE 97 TYPE BASE END_GLYPH\r"), std::string::npos);
  EXPECT_NE(text.find("DEF_GROUP \"marks\"\r ENUM GLYPH \"acutecomb\" GLYPH \"gravecomb\" END_ENUM\r"),
            std::string::npos);
}

TEST(FontFeatureCode, CreatedOnDemandAndOwnedByTheFont) {
  FONT font;
  EXPECT_EQ(FontLayoutData(&font, false), nullptr);
  EXPECT_EQ(FontFindFeature(&font, "liga"), -1);
  std::istringstream in("@c = [a b];\nfeature liga { sub a b by c; } liga;\n");
  FontReadFeatureCode(&font, in, in.str().size());
  ASSERT_NE(FontLayoutData(&font, false), nullptr);
  EXPECT_EQ(FontFindFeature(&font, "liga"), 0);
  std::ostringstream prefix, all;
  FontWriteFeaturePrefix(&font, prefix);
  EXPECT_EQ(prefix.str(), "@c = [a b];\n");
  FontWriteFeatureCode(&font, all, "liga");
  EXPECT_EQ(all.str(), "@c = [a b];\r\n");
}

// The classes the layout writes go into the font by name: the font's first
// class of that name takes the new glyphs, a new name is added after the
// others, and the font's other classes stay as they were.
TEST(FontFeatureCode, LayoutClassesReplaceTheFontsOwnByName) {
  FONT font;
  for (const char* name : {"a", "b", "c"}) Append(font, NewGlyph(name));
  for (const char* definition : {"twice: a", "other: b", "twice: b", "nocolon"}) font.AddClass(definition);
  OT_COVERAGE all, two;
  for (const char* name : {"a", "b", "c"}) {
    OT_GLYPHREF g;
    g.SetName(name);
    all.Append(g);
    if (name[0] != 'a') two.Append(g);
  }
  OT_DATA data;
  for (auto [coverage, name] : {std::pair{&all, "twice"}, std::pair{&two, "fresh"}, std::pair{&all, "other2"}}) {
    OT_CLASSRECORD r;
    r.coverage = coverage;
    r.useCount = 1;
    std::snprintf(r.name, sizeof r.name, "%s", name);
    data.classRecords.push_back(r);
  }
  EXPECT_TRUE(BuildLayoutCode(data, &font, true, false));
  EXPECT_EQ(
      std::vector<std::string>(font.classes.data, font.classes.data + font.classes.count),
      (std::vector<std::string>{"twice: a b c", "other: b", "twice: b", "nocolon", "fresh: b c", "other2: a b c"}));
}

}  // namespace
