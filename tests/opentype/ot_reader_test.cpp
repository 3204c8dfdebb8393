// The GSUB/GPOS reader on hand-made tables (one fault each) and on damaged
// copies of real tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ot_test_util.h"
#include "table_builder.h"

using namespace ottest;

namespace {

// A GSUB whose script "latn" names features 0 ("liga", no lookups) and 1
// ("smcp", lookup 0: single substitution of glyph `from` by delta).
Bytes GsubWithDroppedFeature(uint16_t from, int16_t delta) {
  LayoutTable t;
  Bytes& b = t.b;
  t.b.Patch(t.scriptHole, 0);
  b.U16(1).Tag("latn");
  size_t scriptOff = b.Hole();
  size_t script = b.size();
  b.Patch(scriptOff, 10);
  size_t dfltOff = b.Hole();
  b.U16(0);  // no other languages
  b.Patch(dfltOff, script);
  b.U16s({0, 0xFFFF, 2, 0, 1});  // LangSys: features 0 and 1
  size_t featureList = b.size();
  b.Patch(t.featureHole, 0);
  b.U16(2).Tag("liga");
  size_t f0 = b.Hole();
  b.Tag("smcp");
  size_t f1 = b.Hole();
  b.Patch(f0, featureList);
  b.U16s({0, 0});
  b.Patch(f1, featureList);
  b.U16s({0, 1, 0});
  size_t lookupList = b.size();
  b.Patch(t.lookupHole, 0);
  b.U16(1);
  size_t l0 = b.Hole();
  size_t lookup = b.size();
  b.Patch(l0, lookupList);
  b.U16s({1, 0, 1});
  size_t sub = b.Hole();
  size_t subtable = b.size();
  b.Patch(sub, lookup);
  b.U16(1);
  size_t cov = b.Hole();
  b.U16(uint16_t(delta));
  b.Patch(cov, subtable);
  b.U16s({1, 1, from});
  return b;
}

// Empty script and feature lists, and a lookup list of `count` lookups
// whose offsets (from `*list`) are left to patch: their holes.
std::vector<size_t> OpenLookupList(LayoutTable& t, uint16_t count, size_t* list) {
  Bytes& b = t.b;
  b.Patch(t.scriptHole, 0);
  b.U16(0);
  b.Patch(t.featureHole, 0);
  b.U16(0);
  *list = b.size();
  b.Patch(t.lookupHole, 0);
  b.U16(count);
  std::vector<size_t> holes;
  for (uint16_t i = 0; i < count; ++i) holes.push_back(b.Hole());
  return holes;
}

TEST(GsubReader, DroppedFeatureDoesNotTurnIntoAnother) {
  Bytes b = GsubWithDroppedFeature(5, 1);
  OT_DATA data;
  ASSERT_EQ(data.ReadTable(b.data.data(), uint32_t(b.size()), OT_KIND_GSUB, nullptr), 0);
  ASSERT_EQ(data.features.size(), 1u);
  EXPECT_TRUE(OpenTypeTagEquals(data.features[0]->tag, "smcp"));
  ASSERT_EQ(data.scripts.size(), 1u);
  const OT_LANGUAGE& dflt = *data.scripts[0]->defaultLanguage;
  EXPECT_EQ(dflt.featureIndices, std::vector<int32_t>({0}));  // smcp once, not twice
  EXPECT_EQ(data.features[0]->languages.size(), 1u);
  ASSERT_EQ(data.lookups.size(), 1u);
  EXPECT_STREQ(TagToString(data.lookups[0]->tag), "s001");
  EXPECT_EQ(data.lookups[0]->used, 1);
}

// A lookup is tagged by its type's letter and its number of three digits
// at least, cut to four characters: s001, a010, U100, s100 for the 1000th.
TEST(GsubReader, LookupsAreTaggedByTypeAndNumber) {
  const uint16_t types[] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 9};
  for (const uint16_t kind : {OT_KIND_GSUB, OT_KIND_GPOS}) {
    LayoutTable t;
    Bytes& b = t.b;
    const uint16_t count = 1002;
    size_t list = 0;
    const std::vector<size_t> holes = OpenLookupList(t, count, &list);
    for (uint16_t i = 0; i < count; ++i) {
      b.Patch(holes[i], list);
      b.U16s({types[i % 10], 0, 0});  // no subtables
    }
    OT_DATA data;
    EXPECT_EQ(data.ReadTable(b.data.data(), uint32_t(b.size()), kind, nullptr), 0);
    ASSERT_EQ(data.lookups.size(), count);
    const char* letters = kind == OT_KIND_GPOS ? "spcblmtxU" : "smaltxUU";
    const size_t known = std::strlen(letters);
    for (uint16_t i = 0; i < count; ++i) {
      const uint16_t type = types[i % 10];
      char want[16];
      std::snprintf(want, sizeof want, "%c%.3d", type >= 1 && type <= known ? letters[type - 1] : 'U', i + 1);
      want[4] = 0;
      EXPECT_STREQ(TagToString(data.lookups[i]->tag), want) << kind << " " << i;
    }
  }
}

TEST(GsubReader, SingleSubstitutionDeltaWrapsAround) {
  Bytes b = GsubWithDroppedFeature(0xFFFF, 2);
  OT_DATA data;
  ASSERT_EQ(data.ReadTable(b.data.data(), uint32_t(b.size()), OT_KIND_GSUB, nullptr), 0);
  auto* single = dynamic_cast<OT_LSS_SINGLE*>(data.lookups[0]->subtables[0].get());
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->substitutes.glyphs[0].glyphId, 1);
  EXPECT_STREQ(single->substitutes.glyphs[0].name, "_1");  // no font: fallback names
}

// A lookup list of one lookup whose one subtable is `subtable`, of `type`,
// optionally reached through an extension subtable, optionally filtering
// marks with a GDEF mark glyph set.
Bytes OneLookup(uint16_t type, const Bytes& subtable, bool extension, uint16_t extType = 7, int32_t markSet = -1) {
  LayoutTable t;
  Bytes& b = t.b;
  b.Patch(t.scriptHole, 0);
  b.U16(0);
  b.Patch(t.featureHole, 0);
  b.U16(0);
  size_t lookupList = b.size();
  b.Patch(t.lookupHole, 0);
  b.U16(1);
  size_t l0 = b.Hole();
  size_t lookup = b.size();
  b.Patch(l0, lookupList);
  b.U16s({extension ? extType : type, uint16_t(markSet >= 0 ? OT_FLAG_USE_MARK_FILTERING_SET : 0), 1});
  size_t sub = b.Hole();
  if (markSet >= 0) b.U16(uint16_t(markSet));
  size_t start = b.size();
  b.Patch(sub, lookup);
  if (extension) {
    b.U16s({1, type});
    size_t ext = b.size();
    b.U32(0);
    vx::PutU32BE(b.data.data() + ext, uint32_t(b.size() - start));
  }
  b.data.insert(b.data.end(), subtable.data.begin(), subtable.data.end());
  return b;
}

TEST(GsubReader, ExtensionLookupTakesTheExtensionType) {
  Bytes lig;  // ligature f(1) i(2) -> fi(3)
  lig.U16s({1, 8, 1, 14});
  lig.U16s({1, 1, 1});  // coverage at 8: format 1, one glyph: 1 -> bytes 8..13
  lig.U16s({1, 4});     // set at 14: one ligature at +4
  lig.U16s({3, 2, 2});  // ligature: glyph 3, two components, then 2
  Bytes gsub = OneLookup(4, lig, true);
  OT_DATA data;
  ASSERT_EQ(data.ReadTable(gsub.data.data(), uint32_t(gsub.size()), OT_KIND_GSUB, nullptr), 0);
  ASSERT_EQ(data.lookups.size(), 1u);
  EXPECT_EQ(data.lookups[0]->lookupType, 4);
  EXPECT_STREQ(TagToString(data.lookups[0]->tag), "l001");
  auto* l = dynamic_cast<OT_LSS_LIGATURE*>(data.lookups[0]->subtables[0].get());
  ASSERT_NE(l, nullptr);
  std::ostringstream out;
  l->WriteFeatureText(out, data);
  EXPECT_EQ(out.str(), "    sub _1 _2 by _3;\n");
}

TEST(GposReader, ZeroAnchorOffsetsMeanNoAnchor) {
  // Mark-to-base: mark glyph 10 (class 0, anchor 100,200), base glyph 20
  // whose anchor offset is 0.
  Bytes m;
  m.U16(1);
  size_t markCov = m.Hole(), baseCov = m.Hole();
  m.U16(1);
  size_t markArray = m.Hole(), baseArray = m.Hole();
  m.Patch(markCov, 0);
  m.U16s({1, 1, 10});
  m.Patch(baseCov, 0);
  m.U16s({1, 1, 20});
  size_t ma = m.size();
  m.Patch(markArray, 0);
  m.U16s({1, 0});
  size_t anchorHole = m.Hole();
  m.Patch(anchorHole, ma);
  m.U16s({1, 100, 200});
  m.Patch(baseArray, 0);
  m.U16s({1, 0});  // one base record, its only anchor offset 0
  Bytes gpos = OneLookup(4, m, false);
  OT_DATA data;
  ASSERT_EQ(data.ReadTable(gpos.data.data(), uint32_t(gpos.size()), OT_KIND_GPOS, nullptr), 0);
  auto* mb = dynamic_cast<OT_LSP_MARKTOBASE*>(data.lookups[0]->subtables[0].get());
  ASSERT_NE(mb, nullptr);
  ASSERT_EQ(mb->baseAnchors.size(), 1u);
  EXPECT_FALSE(mb->baseAnchors[0].Present());
  ASSERT_EQ(mb->markRecords.size(), 1u);
  EXPECT_EQ(mb->markRecords[0].anchor.x, 100);
  EXPECT_EQ(mb->markRecords[0].anchor.name, "_mark0");
  // A base without any anchor takes no mark: there is no rule to write.
  std::ostringstream out;
  mb->WriteFeatureText(out, data);
  EXPECT_EQ(out.str(), "");

  // Cursive: glyph 7 with no entry anchor and an exit anchor with a point.
  Bytes c;
  c.U16(1);
  size_t cov = c.Hole();
  c.U16s({1, 0});
  size_t exitHole = c.Hole();
  c.Patch(cov, 0);
  c.U16s({1, 1, 7});
  c.Patch(exitHole, 0);
  c.U16s({2, 5, 6, 3});
  Bytes gpos2 = OneLookup(3, c, false);
  OT_DATA data2;
  ASSERT_EQ(data2.ReadTable(gpos2.data.data(), uint32_t(gpos2.size()), OT_KIND_GPOS, nullptr), 0);
  auto* cu = dynamic_cast<OT_LSP_CURSIVE*>(data2.lookups[0]->subtables[0].get());
  ASSERT_NE(cu, nullptr);
  ASSERT_EQ(cu->records.size(), 1u);
  EXPECT_FALSE(cu->records[0].entry.Present());
  EXPECT_EQ(cu->records[0].exit.point, 3);
  std::ostringstream out2;
  cu->WriteFeatureText(out2, data2);
  EXPECT_EQ(out2.str(), "    pos cursive _7 <anchor NULL> <anchor 5 6 contourpoint 3>;\n");
}

// The pair positioning subtable of a GPOS read into `data`; null where the
// table is not read or its first subtable is no pair positioning.
OT_LSP_PAIR* ReadPairSubtable(OT_DATA& data, Bytes& gpos) {
  if (data.ReadTable(gpos.data.data(), uint32_t(gpos.size()), OT_KIND_GPOS, nullptr) != 0 || data.lookups.empty() ||
      data.lookups[0]->subtables.empty())
    return nullptr;
  return dynamic_cast<OT_LSP_PAIR*>(data.lookups[0]->subtables[0].get());
}

std::string FeatureText(OT_LSP_PAIR& pair, OT_DATA& data) {
  std::ostringstream out;
  pair.WriteFeatureText(out, data);
  return out.str();
}

TEST(GposReader, GlyphPairsKeepTheirOrderDuplicatesAndValues) {
  // Pair positioning by glyphs: first glyphs 3 and 9 (coverage order), the
  // pairs of each given out of order; 3-12 twice (the first decides), a
  // pair of zero value (it still decides its pair), -20 used twice.
  Bytes p;
  p.U16(1);
  size_t cov = p.Hole();
  p.U16s({4, 0, 2});  // x advance of the first glyph only
  size_t set3 = p.Hole(), set9 = p.Hole();
  p.Patch(cov, 0);
  p.U16s({1, 2, 3, 9});
  p.Patch(set3, 0);
  p.U16s({3, 12, uint16_t(-50), 4, uint16_t(-20), 12, uint16_t(-99)});
  p.Patch(set9, 0);
  p.U16s({2, 3, 0, 4, uint16_t(-20)});
  Bytes gpos = OneLookup(2, p, false);
  OT_DATA data;
  OT_LSP_PAIR* pair = ReadPairSubtable(data, gpos);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->RuleCount(), 5);
  EXPECT_EQ(FeatureText(*pair, data),
            "    pos _3 _4 -20;\n    pos _3 _12 -50;\n    pos _3 _12 -99;\n    pos _9 _3 0;\n    pos _9 _4 -20;\n");
  int glyphs = 0;
  pair->ForEachGlyphList([&](OT_COVERAGE& c) { glyphs += c.Count(); });
  EXPECT_EQ(glyphs, 2 + 4);  // the coverage, then each glyph of a pair once

  // (run, x advances after the lookup): the first of two records decides.
  const struct {
    std::vector<uint16_t> run;
    std::vector<int32_t> advances;
  } cases[] = {{{3, 12}, {-50, 0}}, {{9, 3, 4}, {0, -20, 0}}, {{9, 4, 3}, {-20, 0, 0}}, {{4, 3}, {0, 0}}};
  for (const auto& c : cases) {
    OT_COVERAGE run;
    std::vector<OT_POSITION> records(c.run.size());
    for (size_t k = 0; k < c.run.size(); ++k) {
      OT_GLYPHREF g;
      OT_GLYPHREF::Resolve(g, nullptr, c.run[k]);
      run.Append(g);
      records[k].glyphId = c.run[k];
    }
    data.lookups[0]->Position(run, records.data(), run.Count(), data, 0);
    for (size_t k = 0; k < c.run.size(); ++k)
      EXPECT_EQ(records[k].xAdvance, c.advances[k]) << "glyph " << k << " of a run starting " << c.run[0];
  }
}

TEST(GposReader, GlyphPairValuesAreSharedOnlyWhenEqual) {
  // First glyph 3 with a pair for each record, second glyphs 10, 11, ...,
  // and first glyph 4 with none; each record's value numbers in the order
  // of the formats' bits. Each pair must find the values of its own record,
  // equal values must be stored once, and a glyph of no pair is no pair's.
  std::vector<std::vector<int16_t>> wide;  // more distinct values than a cache holds, then again
  for (int16_t k = 0; k < 600; ++k) wide.push_back({int16_t(k % 300 - 150)});
  const struct {
    uint16_t format1, format2;
    std::vector<std::vector<int16_t>> records;
  } cases[] = {
      {4, 0, {{-20}, {-50}, {-20}, {0}, {-50}}},
      {4, 4, {{-20, 5}, {-20, 7}, {-20, 5}, {5, -20}}},                // the second value tells them apart
      {0, 4, {{9}, {9}, {-9}}},                                        // no first value
      {0x0F, 0, {{1, 2, 3, 4}, {1, 2, 3, 5}, {1, 2, 3, 4}}},           // eight bytes
      {0x0F, 4, {{1, 2, 3, 4, 6}, {1, 2, 3, 4, 7}, {1, 2, 3, 4, 6}}},  // ten bytes
      {4, 0, wide},
  };
  for (const auto& c : cases) {
    const uint16_t count = uint16_t(c.records.size());
    Bytes p;
    p.U16(1);
    size_t cov = p.Hole();
    p.U16s({c.format1, c.format2, 2});
    size_t set = p.Hole(), emptySet = p.Hole();
    p.Patch(cov, 0);
    p.U16s({1, 2, 3, 4});
    p.Patch(emptySet, 0);
    p.U16(0);
    p.Patch(set, 0);
    p.U16(count);
    for (uint16_t k = 0; k < count; ++k) {
      p.U16(uint16_t(10 + k));
      for (int16_t v : c.records[k]) p.U16(uint16_t(v));
    }
    Bytes gpos = OneLookup(2, p, false);
    OT_DATA data;
    OT_LSP_PAIR* pair = ReadPairSubtable(data, gpos);
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->glyphPairs.size(), c.records.size());
    size_t glyphs = 0;
    pair->ForEachGlyphList([&](OT_COVERAGE& list) { glyphs += size_t(list.Count()); });
    EXPECT_EQ(glyphs, 2 + 1 + c.records.size());  // the coverage, glyph 3, the seconds
    std::set<std::vector<int16_t>> distinct(c.records.begin(), c.records.end());
    EXPECT_EQ(pair->pairValues.size(), distinct.size()) << "formats " << c.format1 << ", " << c.format2;
    for (uint16_t k = 0; k < count; ++k) {
      const OT_GLYPHPAIR& g = pair->glyphPairs[k];
      EXPECT_EQ(g.second, 10 + k);
      ASSERT_LT(g.values, pair->pairValues.size());
      // The record's numbers put back where its formats' bits place them.
      OT_VALUE first, second;
      size_t at = 0;
      for (int bit = 0; bit < 12; ++bit)
        if (c.format1 & (1u << bit)) first.v[bit] = c.records[k][at++];
      for (int bit = 0; bit < 12; ++bit)
        if (c.format2 & (1u << bit)) second.v[bit] = c.records[k][at++];
      const auto& [gotFirst, gotSecond] = pair->pairValues[g.values];
      EXPECT_TRUE(std::equal(std::begin(first.v), std::end(first.v), std::begin(gotFirst.v)) &&
                  std::equal(std::begin(second.v), std::end(second.v), std::begin(gotSecond.v)))
          << "record " << k << ", formats " << c.format1 << ", " << c.format2;
    }
  }
}

TEST(GposReader, ClassPairsOfNoValueAreLeftOut) {
  // Pair positioning by classes: first glyphs 3 and 4 (class 1 = {4},
  // class 0 the rest of the coverage), second classes 1 = {10, 12} and
  // 2 = {11}; x advance of the first glyph, x placement of the second.
  // A class pair kerns when either of its values is not zero.
  Bytes p;
  p.U16(2);
  size_t cov = p.Hole();
  p.U16s({4, 1});
  size_t def1 = p.Hole(), def2 = p.Hole();
  p.U16s({2, 3});
  // The first glyph's class 0 by the second's classes 0 .. 2, then its
  // class 1 by them; the second's class 0 is never read.
  p.U16s({99, 99, uint16_t(-30), 0, 0, 0});
  p.U16s({99, 99, 0, 0, 0, 15});
  p.Patch(cov, 0);
  p.U16s({1, 2, 3, 4});
  p.Patch(def1, 0);
  p.U16s({1, 4, 1, 1});
  p.Patch(def2, 0);
  p.U16s({1, 10, 3, 1, 2, 1});
  Bytes gpos = OneLookup(2, p, false);
  OT_DATA data;
  OT_LSP_PAIR* pair = ReadPairSubtable(data, gpos);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->RuleCount(), 2);
  EXPECT_EQ(FeatureText(*pair, data),
            "    pos [_4] <0 0 0 0> [_11] <15 0 0 0>;\n    pos [_3] <0 0 -30 0> [_10 _12] <0 0 0 0>;\n");
}

// A coverage of ranges holds its glyphs in range order, with room for
// them alone; ranges that overlap or run backwards are refused.
TEST(GsubReader, CoverageRangesHoldTheirGlyphsAndNoMoreRoom) {
  const struct {
    std::vector<uint16_t> ranges;  // first, last, start index
    std::vector<uint16_t> ids;     // none: refused
  } cases[] = {
      {{5, 9, 0, 20, 20, 5, 30, 32, 6}, {5, 6, 7, 8, 9, 20, 30, 31, 32}},
      {{40, 41, 0}, {40, 41}},
      {{9, 5, 0}, {}},
  };
  for (const auto& c : cases) {
    Bytes s;
    s.U16(1);
    size_t cov = s.Hole();
    s.U16(0);  // delta
    s.Patch(cov, 0);
    s.U16s({2, uint16_t(c.ranges.size() / 3)});
    for (uint16_t v : c.ranges) s.U16(v);
    Bytes gsub = OneLookup(1, s, false);
    OT_DATA data;
    ASSERT_EQ(data.ReadTable(gsub.data.data(), uint32_t(gsub.size()), OT_KIND_GSUB, nullptr), 0);
    if (c.ids.empty()) {
      EXPECT_TRUE(data.lookups[0]->subtables.empty());
      EXPECT_EQ(data.damagedLookups.size(), 1u);
      continue;
    }
    ASSERT_EQ(data.lookups[0]->subtables.size(), 1u);
    auto* single = dynamic_cast<OT_LSS_SINGLE*>(data.lookups[0]->subtables[0].get());
    ASSERT_NE(single, nullptr);
    std::vector<uint16_t> ids;
    for (const OT_GLYPHREF& g : single->coverage.glyphs) ids.push_back(g.glyphId);
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(single->coverage.glyphs.capacity(), c.ids.size());
  }
}

// Coverage lists read whole (ids as they stand, within the table) hold the
// same references, byte for byte, as the glyphs appended one at a time, and
// leave the reading position after the list; mapped ids and damaged lists
// take the same references up to the fault.
TEST(LayoutReader, CoverageListsHoldTheReferencesAppendedOneByOne) {
  // Names glyphs 0 to 7 "g<id>", class 1; id 6 was resolved before, under
  // another name and class, and is handed back as it was kept.
  struct KEEPING : OT_GLYPHSOURCE {
    mutable std::map<uint16_t, OT_GLYPHREF> kept;
    KEEPING() {
      OT_GLYPHREF six;
      six.glyphId = 6;
      six.glyphClass = 3;
      six.SetName("six.kept");
      kept[6] = six;
    }
    bool GlyphExists(uint16_t id) const override { return id < 8; }
    std::string GlyphName(uint16_t id) const override { return "g" + std::to_string(id); }
    uint16_t GlyphClass(uint16_t) const override { return 1; }
    const OT_GLYPHREF* ResolvedBefore(uint16_t id) const override {
      const auto at = kept.find(id);
      return at != kept.end() ? &at->second : nullptr;
    }
    void KeepResolved(const OT_GLYPHREF& reference) const override { kept[reference.glyphId] = reference; }
  };
  const struct {
    const char* what;
    std::vector<uint16_t> list;  // the coverage table
    std::map<uint16_t, uint16_t> glyphMap;
    std::vector<uint16_t> ids;  // the glyphs it holds (up to a fault)
    bool fails;
  } cases[] = {
      {"glyph list", {1, 5, 3, 6, 2, 9, 6}, {}, {3, 6, 2, 9, 6}, false},
      {"ranges", {2, 2, 2, 4, 0, 6, 7, 3}, {}, {2, 3, 4, 6, 7}, false},
      {"mapped glyph list", {1, 3, 3, 6, 1}, {{3, 5}, {1, 0}}, {5, 6, 0}, false},
      {"mapped ranges", {2, 1, 1, 2, 0}, {{1, 4}, {2, 5}}, {4, 5}, false},
      {"glyph list cut short", {1, 4, 3, 6}, {}, {3, 6}, true},
      {"ranges cut short", {2, 2, 2, 3, 0, 6}, {}, {2, 3}, true},
  };
  for (const auto& c : cases) {
    for (const bool withFont : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (withFont ? ", with a font" : ", without a font"));
      Bytes b;
      b.U16(0xABCD);  // the list starts after two bytes
      for (uint16_t v : c.list) b.U16(v);
      OT_DATA data;
      data.SetData(b.data.data(), uint32_t(b.size()));
      data.glyphMap = c.glyphMap;
      KEEPING font, expectedFont;
      OT_COVERAGE coverage;
      bool failed = false;
      try {
        OT_COVERAGE::Read(coverage, data, 2, withFont ? &font : nullptr);
      } catch (const OT_EXCEPTION&) {
        failed = true;
      }
      EXPECT_EQ(failed, c.fails);
      std::vector<OT_GLYPHREF> expected;
      for (uint16_t id : c.ids) OT_GLYPHREF::Append(expected, withFont ? &expectedFont : nullptr, id);
      ASSERT_EQ(coverage.glyphs.size(), expected.size());
      for (size_t i = 0; i < expected.size(); ++i) {
        const OT_GLYPHREF &got = coverage.glyphs[i], &want = expected[i];
        EXPECT_EQ(got.glyphId, want.glyphId) << i;
        EXPECT_EQ(got.nameIndex, want.nameIndex) << i;
        EXPECT_EQ(got.glyphClass, want.glyphClass) << i;
        EXPECT_EQ(std::memcmp(got.name, want.name, sizeof got.name), 0) << i << ": " << got.name;
      }
      if (!c.fails) {
        EXPECT_EQ(data.position, b.size());
      }
    }
  }
}

// Class pair rules go single glyphs first, then by their first glyph and
// then their second, whatever the order of the classes: first classes
// 1 = {7, 8} and 2 = {2}, class 0 the rest of the coverage ({5}); second
// classes 1 = {10} and 2 = {11, 12}. Each class pair kerns by its own value.
TEST(GposReader, ClassPairRulesGoSingleGlyphsFirstThenByGlyph) {
  Bytes p;
  p.U16(2);
  size_t cov = p.Hole();
  p.U16s({4, 0});
  size_t def1 = p.Hole(), def2 = p.Hole();
  p.U16s({3, 3});
  p.U16s({0, uint16_t(-10), uint16_t(-11)});
  p.U16s({0, uint16_t(-20), uint16_t(-21)});
  p.U16s({0, uint16_t(-30), uint16_t(-31)});
  p.Patch(cov, 0);
  p.U16s({1, 4, 2, 5, 7, 8});
  p.Patch(def1, 0);
  p.U16s({2, 2, 2, 2, 2, 7, 8, 1});
  p.Patch(def2, 0);
  p.U16s({2, 2, 10, 10, 1, 11, 12, 2});
  Bytes gpos = OneLookup(2, p, false);
  OT_DATA data;
  OT_LSP_PAIR* pair = ReadPairSubtable(data, gpos);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(FeatureText(*pair, data),
            "    pos [_2] [_10] -30;\n    pos [_5] [_10] -10;\n    pos [_2] [_11 _12] -31;\n"
            "    pos [_5] [_11 _12] -11;\n    pos [_7 _8] [_10] -20;\n    pos [_7 _8] [_11 _12] -21;\n");
}

// An id the glyph map maps is read mapped, and written back over the bytes
// it was read from: a coverage's, and a glyph pair's second glyph.
TEST(GposReader, MappedGlyphIdsAreReadAndWrittenBack) {
  Bytes p;
  p.U16(1);
  size_t cov = p.Hole();
  p.U16s({4, 0, 1});
  size_t set = p.Hole();
  p.Patch(cov, 0);
  const size_t coverageIds = p.size() + 4;
  p.U16s({1, 1, 9});
  p.Patch(set, 0);
  const size_t secondIds = p.size() + 2;
  p.U16s({2, 12, uint16_t(-50), 13, uint16_t(-20)});
  Bytes gpos = OneLookup(2, p, false);
  const size_t subtable = gpos.size() - p.size();
  OT_DATA data;
  data.glyphMap = {{9, 41}, {12, 40}};
  OT_LSP_PAIR* pair = ReadPairSubtable(data, gpos);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(FeatureText(*pair, data), "    pos _41 _13 -20;\n    pos _41 _40 -50;\n");
  auto at = [&](size_t offset) {
    return uint16_t(gpos.data[subtable + offset] << 8 | gpos.data[subtable + offset + 1]);
  };
  EXPECT_EQ(at(coverageIds), 41);
  EXPECT_EQ(at(secondIds), 40);
  EXPECT_EQ(at(secondIds + 4), 13);
  EXPECT_EQ(at(secondIds + 2), uint16_t(-50));
}

TEST(GsubReader, ClassZeroOfAChainingRuleIsEveryOtherGlyph) {
  // Chaining by classes over a font of ten glyphs: input class 1 = {5},
  // lookahead class 1 = {7}, no backtrack class definition (offset 0). The
  // rule "class 0, 5, class 0" reads as "any glyph, 5, any glyph but 7".
  Bytes s;
  s.U16(2);
  size_t cov = s.Hole();
  s.U16(0);  // no backtrack class definition
  size_t input = s.Hole(), lookahead = s.Hole();
  s.U16s({2, 0});
  size_t set = s.Hole();
  s.Patch(cov, 0);
  s.U16s({1, 1, 5});
  s.Patch(input, 0);
  s.U16s({1, 5, 1, 1});
  s.Patch(lookahead, 0);
  s.U16s({1, 7, 1, 1});
  size_t setStart = s.size();
  s.Patch(set, 0);
  s.U16(1);
  size_t rule = s.Hole();
  s.Patch(rule, setStart);
  s.U16s({1, 0, 1, 1, 0, 0});  // backtrack [0], input 5 alone, lookahead [0], no records
  struct TenGlyphs : OT_GLYPHSOURCE {
    bool GlyphExists(uint16_t id) const override { return id < 10; }
    std::string GlyphName(uint16_t id) const override { return "g" + std::to_string(id); }
  } font;
  Bytes gsub = OneLookup(6, s, false);
  OT_DATA data;
  ASSERT_EQ(data.ReadTable(gsub.data.data(), uint32_t(gsub.size()), OT_KIND_GSUB, &font), 0);
  auto* chain = dynamic_cast<OT_LSS_CHAINED_CONTEXT*>(data.lookups[0]->subtables[0].get());
  ASSERT_NE(chain, nullptr);
  ASSERT_EQ(chain->rules.size(), 1u);
  const OT_CONTEXT& r = *chain->rules[0];
  ASSERT_EQ(r.backtrack.size(), 1u);
  ASSERT_EQ(r.lookahead.size(), 1u);
  std::ostringstream out;
  chain->WriteFeatureText(out, data);
  EXPECT_EQ(out.str(), "    ignore sub [g0 g1 g2 g3 g4 g5 g6 g7 g8 g9] g5' [g0 g1 g2 g3 g4 g5 g6 g8 g9];\n");
}

// The lists of a multiple substitution (its sequences) and of a chaining
// rule by coverages (backtrack, input, lookahead) hold their entries in the
// table's order, and no room for more.
TEST(GsubReader, SequencesAndCoverageListsHoldTheirEntriesAndNoMoreRoom) {
  using Lists = std::vector<std::vector<uint16_t>>;
  auto ids = [](const OT_COVERAGE& c) {
    std::vector<uint16_t> out;
    for (const OT_GLYPHREF& g : c.glyphs) out.push_back(g.glyphId);
    return out;
  };
  auto idsOf = [&](const std::vector<std::unique_ptr<OT_COVERAGE>>& list) {
    Lists out;
    for (const auto& c : list) out.push_back(ids(*c));
    return out;
  };
  // Multiple substitution: coverage glyph 10 + i becomes sequence i.
  const Lists sequences[] = {{{1, 2}, {3}, {4, 5, 6}}, {{7}, {8}, {9}, {1, 2, 3, 4, 5}, {6}}, {{2, 3}}};
  for (const Lists& seqs : sequences) {
    Bytes s;
    s.U16(1);
    size_t cov = s.Hole();
    s.U16(uint16_t(seqs.size()));
    std::vector<size_t> holes;
    for (size_t i = 0; i < seqs.size(); ++i) holes.push_back(s.Hole());
    s.Patch(cov, 0);
    s.U16s({1, uint16_t(seqs.size())});
    for (size_t i = 0; i < seqs.size(); ++i) s.U16(uint16_t(10 + i));
    for (size_t i = 0; i < seqs.size(); ++i) {
      s.Patch(holes[i], 0);
      s.U16(uint16_t(seqs[i].size()));
      for (uint16_t g : seqs[i]) s.U16(g);
    }
    Bytes gsub = OneLookup(2, s, false);
    OT_DATA data;
    ASSERT_EQ(data.ReadTable(gsub.data.data(), uint32_t(gsub.size()), OT_KIND_GSUB, nullptr), 0);
    ASSERT_EQ(data.lookups[0]->subtables.size(), 1u);
    auto* multiple = dynamic_cast<OT_LSS_MULTIPLE*>(data.lookups[0]->subtables[0].get());
    ASSERT_NE(multiple, nullptr);
    EXPECT_EQ(idsOf(multiple->sequences), seqs);
    EXPECT_EQ(multiple->sequences.capacity(), seqs.size());
  }
  // Chaining by coverages: each coverage one glyph.
  const struct {
    std::vector<uint16_t> backtrack, input, lookahead;
  } rules[] = {
      {{1, 2, 3}, {4}, {5, 6}},
      {{}, {4, 7}, {1, 2, 3, 5, 6}},
      {{9}, {8, 7, 6}, {}},
  };
  for (const auto& r : rules) {
    Bytes s;
    s.U16(3);
    std::vector<std::pair<size_t, uint16_t>> covs;
    for (const auto* list : {&r.backtrack, &r.input, &r.lookahead}) {
      s.U16(uint16_t(list->size()));
      for (uint16_t g : *list) covs.emplace_back(s.Hole(), g);
    }
    s.U16(0);  // no lookup records
    for (const auto& [hole, g] : covs) {
      s.Patch(hole, 0);
      s.U16s({1, 1, g});
    }
    Bytes gsub = OneLookup(6, s, false);
    OT_DATA data;
    ASSERT_EQ(data.ReadTable(gsub.data.data(), uint32_t(gsub.size()), OT_KIND_GSUB, nullptr), 0);
    ASSERT_EQ(data.lookups[0]->subtables.size(), 1u);
    auto* chain = dynamic_cast<OT_LSS_CHAINED_CONTEXT*>(data.lookups[0]->subtables[0].get());
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->rules.size(), 1u);
    const OT_CONTEXT& rule = *chain->rules[0];
    auto one = [](const std::vector<uint16_t>& v) {
      Lists out;
      for (uint16_t g : v) out.push_back({g});
      return out;
    };
    EXPECT_EQ(idsOf(rule.backtrack), one(r.backtrack));
    EXPECT_EQ(idsOf(rule.input), one(r.input));
    EXPECT_EQ(idsOf(rule.lookahead), one(r.lookahead));
    EXPECT_EQ(rule.backtrack.capacity(), r.backtrack.size());
    EXPECT_EQ(rule.input.capacity(), r.input.size());
    EXPECT_EQ(rule.lookahead.capacity(), r.lookahead.size());
  }
}

TEST(LayoutReader, LookupFlagsFindTheirMarkSetsInGDEF) {
  Bytes gdef;
  gdef.U32(0x00010002);
  gdef.U16s({0, 0, 0});
  size_t attach = gdef.Hole(), sets = gdef.Hole();
  gdef.Patch(attach, 0);
  gdef.U16s({2, 1, 10, 11, 1});  // mark attachment class 1: glyphs 10 and 11
  gdef.Patch(sets, 0);
  gdef.U16s({1, 1});
  gdef.U32(8);                // set 0: the coverage that follows
  gdef.U16s({1, 2, 10, 12});  // glyphs 10 and 12
  Bytes single;               // glyph 10 by glyph 11
  single.U16s({1, 6, 1, 1, 1, 10});
  Bytes gsub = OneLookup(1, single, false, 7, 0);
  OT_DATA data;
  ASSERT_EQ(data.ReadGDEF(gdef.data.data(), uint32_t(gdef.size()), nullptr), 0);
  ASSERT_EQ(data.ReadTable(gsub.data.data(), uint32_t(gsub.size()), OT_KIND_GSUB, nullptr), 0);
  ASSERT_EQ(data.markAttachClasses.size(), 2u);
  EXPECT_EQ(data.markAttachClasses[1]->Count(), 2);
  ASSERT_EQ(data.markGlyphSets.size(), 1u);
  EXPECT_EQ(data.markGlyphSets[0]->glyphs[1].glyphId, 12);
  EXPECT_EQ(data.lookups[0]->markFilteringSet, 0);
  data.NameClasses();
  std::ostringstream out;
  data.WriteFeaturePrefix(out);
  data.WriteLookupFlag(out, *data.lookups[0]);
  EXPECT_EQ(out.str(),
            "@markAttach1 = [_10 _11];\n@markSet0 = [_10 _12];\n"
            "lookupflag UseMarkFilteringSet @markSet0;\n");
}

// Damaged hand-made tables: each fails with its code, keeps what was read
// before the fault, and leaves nothing dangling. A damaged lookup is left
// out alone: it keeps its place without rules, and the table is read on.
TEST(LayoutReaderFailures, DamagedTablesFailWithTheirCodes) {
  struct Case {
    const char* what;
    uint16_t kind;
    Bytes table;
    int32_t code;
  };
  std::vector<Case> cases;
  {
    Bytes s;  // single substitution with a coverage of format 3
    s.U16s({1, 6, 0, 3, 0});
    cases.push_back({"unknown coverage format", OT_KIND_GSUB, OneLookup(1, s, false), OT_ERR_UNSUPPORTED});
  }
  {
    Bytes s;  // single substitution of format 9
    s.U16s({9, 6, 0, 1, 0});
    cases.push_back({"unknown substitution format", OT_KIND_GSUB, OneLookup(1, s, false), OT_ERR_UNSUPPORTED});
  }
  {
    Bytes s;  // multiple substitution: 2 sequences for 1 covered glyph
    s.U16s({1, 10, 2, 14, 14, 1, 1, 5, 1, 6});
    cases.push_back({"more sequences than glyphs", OT_KIND_GSUB, OneLookup(2, s, false), OT_ERR_COUNTS});
  }
  {
    Bytes s;  // coverage offset past the end
    s.U16s({1, 400, 1});
    cases.push_back({"offset past the end", OT_KIND_GSUB, OneLookup(1, s, false), OT_ERR_READ_PAST_END});
  }
  {
    Bytes s;  // coverage range running backwards
    s.U16s({1, 6, 0, 2, 1, 9, 3, 0});
    cases.push_back({"backwards range", OT_KIND_GSUB, OneLookup(1, s, false), OT_ERR_COUNTS});
  }
  {
    Bytes t = OneLookup(1, Bytes(), true);  // extension offset far past the end
    vx::PutU32BE(t.data.data() + t.size() - 4, 0x7FFFFFF0);
    cases.push_back({"bad extension offset", OT_KIND_GSUB, t, OT_ERR_READ_PAST_END});
  }
  {
    Bytes s;  // ranges that list more glyphs than exist
    s.U16s({1, 6, 0, 2, 3, 0, 0xFFFF, 0, 0, 0xFFFF, 0, 0, 0xFFFF, 0});
    cases.push_back({"overlapping full ranges", OT_KIND_GSUB, OneLookup(1, s, false), OT_ERR_COUNTS});
  }
  {
    Bytes b = GsubWithDroppedFeature(5, 1);
    // LangSys feature index 1 -> 7, past the two features of the table.
    for (size_t i = 0; i + 10 < b.size(); ++i)
      if (vx::GetU16BE(&b.data[i]) == 0xFFFF && vx::GetU16BE(&b.data[i + 2]) == 2) {
        vx::PutU16BE(&b.data[i + 6], 7);
        break;
      }
    cases.push_back({"feature index past the list", OT_KIND_GSUB, b, OT_ERR_BAD_FEATURE_INDEX});
  }
  for (Case& c : cases) {
    OT_DATA data;
    int32_t code = data.ReadTable(c.table.data.data(), uint32_t(c.table.size()), c.kind, nullptr);
    if (c.code == OT_ERR_BAD_FEATURE_INDEX) {
      EXPECT_EQ(code, c.code) << c.what;
    } else {
      EXPECT_EQ(code, 0) << c.what;
      EXPECT_EQ(data.damagedLookups, (std::vector<std::pair<int32_t, int32_t>>{{0, c.code}})) << c.what;
      ASSERT_EQ(data.lookups.size(), 1u) << c.what;
      EXPECT_TRUE(data.lookups[0]->subtables.empty()) << c.what;
    }
    data.NameClasses();  // registered classes of a discarded lookup must be gone
    data.BuildFeatureCode(true);
  }
}

// Thousands of lookups whose subtables all point at one coverage of every
// glyph id: those past the glyph budget of the table (a few dozen times
// its size) are left out.
TEST(LayoutReaderFailures, SharedHugeCoverageIsRefused) {
  LayoutTable t;
  Bytes& b = t.b;
  b.Patch(t.scriptHole, 0);
  b.U16(0);
  b.Patch(t.featureHole, 0);
  b.U16(0);
  const uint16_t count = 3000;
  const size_t list = b.size();
  b.Patch(t.lookupHole, 0);
  b.U16(count);
  std::vector<size_t> holes, subHoles, lookups;
  for (uint16_t i = 0; i < count; ++i) holes.push_back(b.Hole());
  for (uint16_t i = 0; i < count; ++i) {
    b.Patch(holes[i], list);
    lookups.push_back(b.size());
    b.U16s({1, 0, 1});
    subHoles.push_back(b.Hole());
  }
  // The shared subtable: single substitution, delta 1, coverage 0..65535.
  for (uint16_t i = 0; i < count; ++i) b.Patch(subHoles[i], lookups[i]);
  b.U16s({1, 6, 1, 2, 1, 0, 0xFFFF, 0});
  OT_DATA data;
  EXPECT_EQ(data.ReadTable(b.data.data(), uint32_t(b.size()), OT_KIND_GSUB, nullptr), 0);
  ASSERT_EQ(data.lookups.size(), size_t(count));
  size_t kept = 0;
  while (kept < count && !data.lookups[kept]->subtables.empty()) ++kept;
  EXPECT_GT(kept, 10u);  // the lookups before the limit stay
  EXPECT_LT(kept, 100u);
  ASSERT_EQ(data.damagedLookups.size(), count - kept);
  EXPECT_EQ(data.damagedLookups[0], std::make_pair(int32_t(kept), int32_t(OT_ERR_TOO_MANY_GLYPHS)));
}

// Damaged context records of the kinds that made whole conversions slow:
// a thousand chaining subtables of format 3 that all cover one range of
// 6,000 glyphs, a lookup record at sequence index 65,535, and extension
// subtables of the types 0 and 9 (none a GSUB lookup can have) or of two
// types in one lookup. The reading stays within a budget proportional to
// the table, and only the damaged lookups are left out.
TEST(LayoutReaderFailures, DamagedContextLookupsAreLeftOutWithinABudget) {
  LayoutTable t;
  Bytes& b = t.b;
  const uint16_t kLookups = 6;
  size_t list = 0;
  const std::vector<size_t> lookupHoles = OpenLookupList(t, kLookups, &list);
  // 0: a single substitution the others name (glyph 5 by 6).
  b.Patch(lookupHoles[0], list);
  size_t at = b.size();
  b.U16s({1, 0, 1});
  size_t sub = b.Hole();
  b.Patch(sub, at);
  b.U16s({1, 6, 1, 1, 1, 5});
  // 1: a chaining context of format 3 whose record stands at index 65535.
  b.Patch(lookupHoles[1], list);
  at = b.size();
  b.U16s({6, 0, 1});
  sub = b.Hole();
  b.Patch(sub, at);
  const size_t chained = b.size();
  b.U16s({3, 0, 1});
  const size_t inputHole = b.Hole();
  b.U16s({0, 1, 0xFFFF, 0});
  b.Patch(inputHole, chained);
  b.U16s({1, 1, 5});
  // 2: a thousand such subtables over one coverage of glyphs 1..6000.
  b.Patch(lookupHoles[2], list);
  at = b.size();
  const uint16_t kSubtables = 1000;
  b.U16s({6, 0, kSubtables});
  std::vector<size_t> subHoles;
  for (int i = 0; i < kSubtables; ++i) subHoles.push_back(b.Hole());
  const size_t wide = b.size();
  b.U16s({3, 0, 1});
  const size_t wideInput = b.Hole();
  b.U16s({0, 1, 0, 0});
  b.Patch(wideInput, wide);
  b.U16s({2, 1, 1, 6000, 0});
  for (size_t k = 0; k < subHoles.size(); ++k) vx::PutU16BE(b.data.data() + subHoles[k], uint16_t(wide - at));
  // 3, 4: extensions of the types 0 and 9; 5: of types 1 and then 6.
  for (const std::vector<uint16_t>& types : std::vector<std::vector<uint16_t>>{{0}, {9}, {1, 6}}) {
    b.Patch(lookupHoles[size_t(3 + (types[0] == 0 ? 0 : types[0] == 9 ? 1 : 2))], list);
    at = b.size();
    b.U16s({7, 0, uint16_t(types.size())});
    std::vector<size_t> holes;
    for (size_t k = 0; k < types.size(); ++k) holes.push_back(b.Hole());
    for (size_t k = 0; k < types.size(); ++k) {
      b.Patch(holes[k], at);
      b.U16s({1, types[k]});
      b.U32(8);
      b.U16s({1, 6, 1, 1, 1, 5});  // a single substitution, as above
    }
  }
  ASSERT_LT(b.size(), 5000u);

  OT_DATA data;
  ASSERT_EQ(data.ReadTable(b.data.data(), uint32_t(b.size()), OT_KIND_GSUB, nullptr), 0);
  ASSERT_EQ(data.lookups.size(), size_t(kLookups));
  EXPECT_EQ(data.lookups[0]->subtables.size(), 1u);
  EXPECT_EQ(data.lookups[1]->subtables.size(), 1u);  // the record past the input is the writer's to skip
  EXPECT_EQ(
      data.damagedLookups,
      (std::vector<std::pair<int32_t, int32_t>>{
          {2, OT_ERR_TOO_MANY_GLYPHS}, {3, OT_ERR_UNSUPPORTED}, {4, OT_ERR_UNSUPPORTED}, {5, OT_ERR_UNSUPPORTED}}));
  for (int i = 2; i < kLookups; ++i) EXPECT_TRUE(data.lookups[size_t(i)]->subtables.empty()) << i;
  // What was read stays within the budget of a table of this size.
  size_t glyphs = 0;
  for (const auto& lookup : data.lookups)
    for (const auto& subtable : lookup->subtables)
      subtable->ForEachGlyphList([&](OT_COVERAGE& c) { glyphs += size_t(c.Count()); });
  EXPECT_LE(glyphs, OT_DATA::GlyphBudgetFor(uint32_t(b.size())));
  data.NameClasses();
  data.BuildFeatureCode(true);
}

TEST(LayoutReaderFailures, TruncatedAndCorruptedRealTablesNeverCrash) {
  for (const char* font : {kDejaVuSans, kUrwBookman}) {
    for (const char* tag : {"GSUB", "GPOS"}) {
      std::vector<uint8_t> original = ReadSfntTable(font, tag);
      if (original.empty()) continue;
      const size_t n = original.size();
      std::vector<size_t> cuts = {0, 2, 6, 9, 10, 11, 64, 100, n / 7, n / 3, n / 2, n - 3, n - 1};
      for (size_t cut : cuts) {
        std::vector<uint8_t> bytes(original.begin(), original.begin() + std::min(cut, n));
        OT_DATA data;
        int32_t code =
            data.ReadTable(bytes.data(), uint32_t(bytes.size()), tag[1] == 'P' ? OT_KIND_GPOS : OT_KIND_GSUB, nullptr);
        EXPECT_LE(code, 0) << tag << " cut at " << cut;
        data.NameClasses();
        data.BuildFeatureCode(true);
      }
      // Bytes overwritten with 0xFF across the table (offsets and counts
      // that point anywhere).
      uint32_t seed = 12345;
      for (int round = 0; round < 24; ++round) {
        std::vector<uint8_t> bytes = original;
        for (int k = 0; k < 8; ++k) {
          seed = seed * 1103515245u + 12345u;
          bytes[(seed >> 8) % std::min<size_t>(n, 4096)] = 0xFF;
        }
        OT_DATA data;
        int32_t code =
            data.ReadTable(bytes.data(), uint32_t(bytes.size()), tag[1] == 'P' ? OT_KIND_GPOS : OT_KIND_GSUB, nullptr);
        EXPECT_LE(code, 0);
        data.NameClasses();
        data.BuildFeatureCode(true);
      }
    }
  }
}

// The names of the lists read are known held only while nothing renamed
// their references or added lists: a table read after a change, and a
// prefix left to be built after the naming pass, still find a name feature
// text cannot hold ("b#1") and give it its alias (or build the prefix now).
TEST(GlyphAliases, ListsChangedSinceTheLastCheckAreLookedAtAgain) {
  struct NAMES : OT_GLYPHSOURCE {
    std::vector<std::string> names{"a", "b", "c", "d"};
    bool GlyphExists(uint16_t id) const override { return id < names.size(); }
    std::string GlyphName(uint16_t id) const override { return id < names.size() ? names[id] : ""; }
  };
  auto single = [](uint16_t from, uint16_t to) {
    Bytes s;
    s.U16s({1, 6, uint16_t(to - from), 1, 1, from});  // format 1, coverage of one glyph
    return OneLookup(1, s, false);
  };
  auto unheld = [] {
    auto sub = std::make_unique<OT_LSS_SINGLE>();
    OT_GLYPHREF g;
    g.glyphId = 1;
    g.SetName("b#1");
    sub->coverage.glyphs.push_back(g);
    sub->substitutes.glyphs.push_back(g);
    return sub;
  };
  struct CASE {
    const char* change;
    std::function<void(OT_DATA&, NAMES&)> apply;
    bool aliased;
  };
  const CASE cases[] = {
      {"nothing", [](OT_DATA&, NAMES&) {}, false},
      {"a glyph renamed and its references refreshed",
       [](OT_DATA& d, NAMES& font) {
         font.names[1] = "b#1";
         d.RefreshGlyphs(&font);
       },
       true},
      {"a lookup added",
       [&](OT_DATA& d, NAMES&) {
         auto lookup = std::make_unique<OT_LOOKUP>();
         lookup->tableKind = OT_KIND_GSUB;
         lookup->lookupType = 1;
         lookup->subtables.push_back(unheld());
         d.lookups.push_back(std::move(lookup));
       },
       true},
      {"a subtable added to a lookup read", [&](OT_DATA& d, NAMES&) { d.lookups[0]->subtables.push_back(unheld()); },
       true},
      {"a mark glyph set added",
       [&](OT_DATA& d, NAMES&) { d.markGlyphSets.push_back(std::make_unique<OT_COVERAGE>(unheld()->coverage)); }, true},
  };
  Bytes first = single(0, 1), second = single(2, 3);
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.change);
    {
      OT_DATA d;
      NAMES font;
      ASSERT_EQ(d.ReadTable(first.data.data(), uint32_t(first.size()), OT_KIND_GSUB, &font), 0);
      c.apply(d, font);
      ASSERT_EQ(d.ReadTable(second.data.data(), uint32_t(second.size()), OT_KIND_GSUB, &font), 0);
      EXPECT_EQ(d.GlyphAliases().count("b#1"), c.aliased ? 1u : 0u);
    }
    {
      OT_DATA d;
      NAMES font;
      ASSERT_EQ(d.ReadTable(first.data.data(), uint32_t(first.size()), OT_KIND_GSUB, &font), 0);
      d.NameGlyphs(&font, {});
      c.apply(d, font);
      d.DeferPrefixBlocks("languagesystem DFLT dflt;\n", true);
      EXPECT_EQ(d.PrefixPending(), !c.aliased);
      EXPECT_EQ(d.PrefixText(), "languagesystem DFLT dflt;\n");
    }
  }
}

TEST(GlyphAliases, NamingPassAliasesWhatTheRefreshRenamed) {
  // A source that keeps no references, one that hands back those it
  // resolved until a glyph is renamed, and one that renames those it keeps.
  enum KEEPING { kNone, kForgets, kRenames };
  struct NAMES : OT_GLYPHSOURCE {
    KEEPING keeps = kNone;
    std::vector<std::string> names{"a", "b", "abcdefgh", "d", "e#1"};  // the table names 0 to 3
    mutable std::map<uint16_t, OT_GLYPHREF> kept;
    bool GlyphExists(uint16_t id) const override { return id < names.size(); }
    std::string GlyphName(uint16_t id) const override { return id < names.size() ? names[id] : ""; }
    const OT_GLYPHREF* ResolvedBefore(uint16_t id) const override {
      const auto at = kept.find(id);
      return keeps != kNone && at != kept.end() ? &at->second : nullptr;
    }
    void KeepResolved(const OT_GLYPHREF& reference) const override { kept[reference.glyphId] = reference; }
    void Rename(uint16_t id, const char* name) {
      names[id] = name;
      if (keeps == kRenames && kept.count(id))
        kept[id].SetName(name);
      else
        kept.erase(id);
    }
  };
  Bytes single;
  single.U16s({2, 10, 2, 1, 3, 1, 2, 0, 2});  // glyphs 0 and 2 by 1 and 3
  Bytes table = OneLookup(1, single, false);
  struct CASE {
    const char* change;
    std::function<void(OT_DATA&, NAMES&)> apply;
    const char* aliased;  // the name given an alias, or null
  };
  const CASE cases[] = {
      {"nothing", [](OT_DATA&, NAMES&) {}, nullptr},
      {"a glyph renamed to a name feature text holds", [](OT_DATA&, NAMES& f) { f.Rename(1, "bb"); }, nullptr},
      {"a glyph renamed in its name's first word", [](OT_DATA&, NAMES& f) { f.Rename(1, "b#1"); }, "b#1"},
      {"a glyph renamed in its name's second word", [](OT_DATA&, NAMES& f) { f.Rename(2, "abcdefgh#1"); },
       "abcdefgh#1"},
      {"a glyph renamed to a name 63 characters long, the last one not held",
       [](OT_DATA&, NAMES& f) { f.Rename(3, (std::string(62, 'd') + "#").c_str()); },
       "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd#"},
      {"a list of a name not held added, nothing renamed",
       [](OT_DATA& d, NAMES&) {
         OT_COVERAGE c;
         OT_GLYPHREF g;
         g.glyphId = 4;
         g.SetName("e#1");
         c.glyphs.push_back(g);
         d.markGlyphSets.push_back(std::make_unique<OT_COVERAGE>(c));
       },
       "e#1"},
  };
  for (const KEEPING keeps : {kNone, kForgets, kRenames})
    for (const CASE& c : cases) {
      SCOPED_TRACE(std::string(c.change) + ", references kept: " + std::to_string(int(keeps)));
      OT_DATA d;
      NAMES font;
      font.keeps = keeps;
      ASSERT_EQ(d.ReadTable(table.data.data(), uint32_t(table.size()), OT_KIND_GSUB, &font), 0);
      c.apply(d, font);
      d.NameGlyphs(&font, {});
      if (c.aliased) {
        EXPECT_EQ(d.GlyphAliases().count(c.aliased), 1u);
      } else {
        EXPECT_TRUE(d.GlyphAliases().empty());
      }
      // The refreshed names are the font's.
      EXPECT_EQ(std::string(static_cast<OT_LSS_SINGLE&>(*d.lookups[0]->subtables[0]).substitutes.glyphs[0].name),
                font.names[1]);
    }
}

}  // namespace
