// Applying lookups to glyph runs: positional forms, substitution and
// positioning on hand-built lookups, and real runs of DejaVu Sans checked
// against what fontTools reads from the same tables.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "ot_test_util.h"
#include "test_paths.h"

using namespace ottest;

namespace {

// The class defaults to 1 (base glyph); tests pass 3 to make a mark.
OT_GLYPHREF Gc(const char* name, uint16_t id, uint16_t cls = 1) {
  OT_GLYPHREF g;
  g.SetName(name);
  g.glyphId = id;
  g.glyphClass = cls;
  return g;
}

OT_COVERAGE Cover(std::initializer_list<OT_GLYPHREF> glyphs) {
  OT_COVERAGE c;
  c.glyphs = glyphs;
  return c;
}

// Joins the names with single spaces and no space at either end, so a whole run can be compared as
// one string.
std::string Names(const OT_COVERAGE& c) {
  std::string s;
  for (auto& g : c.glyphs) s += (s.empty() ? "" : " ") + std::string(g.name);
  return s;
}

TEST(PositionalForms, JoiningAroundBoundariesAndMarks) {
  const OT_GLYPHREF a = Gc("a", 1), b = Gc("b", 2), mark = Gc("m", 3, 3), space = Gc("space", 9);
  // The last argument is the boundary glyph, 9, which is the ID given to space. The ends of the
  // run count as boundaries too, so a lone "a" is isolated.
  EXPECT_EQ(GetPositionalForm(Cover({a}), 0, 9), OT_FORM_ISOLATED);
  EXPECT_EQ(GetPositionalForm(Cover({space, a, space}), 1, 9), OT_FORM_ISOLATED);
  EXPECT_EQ(GetPositionalForm(Cover({a, mark, b}), 0, 9), OT_FORM_INITIAL);  // the mark is passed over
  EXPECT_EQ(GetPositionalForm(Cover({a, mark, b}), 2, 9), OT_FORM_FINAL);
  EXPECT_EQ(GetPositionalForm(Cover({a, b, a}), 1, 9), OT_FORM_MEDIAL);
  // The boundary glyph itself has no form, and neither does a position outside the run, as in the
  // empty run below.
  EXPECT_EQ(GetPositionalForm(Cover({a, space}), 1, 9), 0);
  EXPECT_EQ(GetPositionalForm(Cover({}), 0, 9), 0);
}

std::unique_ptr<OT_LOOKUP> Lookup(uint16_t kind, uint16_t type) {
  auto l = std::make_unique<OT_LOOKUP>();
  l->tableKind = kind;
  l->lookupType = type;
  return l;
}

// Entry i of components belongs to entry i of ligatures, so both must be filled in step. The order
// of the argument is kept, because the first match wins.
std::unique_ptr<OT_LSS_LIGATURE> LigatureSubst(std::vector<std::pair<std::vector<OT_GLYPHREF>, OT_GLYPHREF>> ligs) {
  auto s = std::make_unique<OT_LSS_LIGATURE>();
  for (auto& [comps, lig] : ligs) {
    auto c = std::make_unique<OT_COVERAGE>();
    c->glyphs = comps;
    s->components.push_back(std::move(c));
    s->ligatures.glyphs.push_back(lig);
  }
  return s;
}

TEST(Substitution, LigatureOrderMasksAndContexts) {
  const OT_GLYPHREF f = Gc("f", 1), i = Gc("i", 2), ff = Gc("f_f", 3), ffi = Gc("f_f_i", 4), x = Gc("x", 5);
  OT_DATA data;
  // Stored order decides: the three-component ligature first wins "ffi".
  auto longFirst = Lookup(OT_KIND_GSUB, 4);
  longFirst->subtables.push_back(LigatureSubst({{{f, f, i}, ffi}, {{f, f}, ff}}));
  OT_COVERAGE out;
  longFirst->Substitute(Cover({f, f, i, x}), out, data, 0);
  EXPECT_EQ(Names(out), "f_f_i x");
  auto shortFirst = Lookup(OT_KIND_GSUB, 4);
  shortFirst->subtables.push_back(LigatureSubst({{{f, f}, ff}, {{f, f, i}, ffi}}));
  // The two-component rule takes both f's before the longer one is tried, which leaves the i on
  // its own.
  shortFirst->Substitute(Cover({f, f, i}), out, data, 0);
  EXPECT_EQ(Names(out), "f_f i");

  // A single substitution masked to initial forms.
  auto init = Lookup(OT_KIND_GSUB, 1);
  auto single = std::make_unique<OT_LSS_SINGLE>();
  single->coverage = Cover({f});
  single->substitutes = Cover({Gc("f.init", 6)});
  init->subtables.push_back(std::move(single));
  // Must equal the ID of the space below. It splits the run so that the first f is initial, the
  // second final and the last isolated; only the first matches the mask.
  data.boundaryGlyph = 9;
  init->Substitute(Cover({f, f, Gc("space", 9), f}), out, data, OT_FORM_INITIAL);
  EXPECT_EQ(Names(out), "f.init f space f");

  // A context rule "x f' f' i'" whose lookup is the ligature lookup: the
  // rest of its input becomes the ligature.
  data.lookups.push_back(std::move(longFirst));
  auto context = Lookup(OT_KIND_GSUB, 6);
  auto chained = std::make_unique<OT_LSS_CHAINED_CONTEXT>();
  auto rule = std::make_unique<OT_CONTEXT>();
  rule->backtrack.push_back(std::make_unique<OT_COVERAGE>(Cover({x})));
  for (const OT_GLYPHREF& g : {f, f, i}) rule->input.push_back(std::make_unique<OT_COVERAGE>(Cover({g})));
  rule->records.push_back({0, 0});
  chained->rules.push_back(std::move(rule));
  context->subtables.push_back(std::move(chained));
  // The first "f f i" has no x before it and stays as it is; the second follows x and becomes the
  // ligature.
  context->Substitute(Cover({f, f, i, x, f, f, i}), out, data, 0);
  EXPECT_EQ(Names(out), "f f i x f_f_i");
  std::ostringstream text;
  context->subtables[0]->WriteFeatureText(text, data);
  EXPECT_EQ(text.str(), "    sub x f' f' i' by f_f_i;\n");

  // A rule that names its own lookup stops instead of recursing forever.
  data.lookups.push_back(std::move(context));
  // The context lookup was just added as number 1, so pointing its record at 1 makes it call
  // itself.
  static_cast<OT_LSS_CHAINED_CONTEXT*>(data.lookups[1]->subtables[0].get())->rules[0]->records[0].lookupIndex = 1;
  data.lookups[1]->Substitute(Cover({x, f, f, i}), out, data, 0);
  // Coming back at all is the main point; the run must also keep its four glyphs, with no ligature
  // formed.
  EXPECT_EQ(out.Count(), 4);
}

TEST(Positioning, SingleSubtablesAddAndPairsApplyOnce) {
  const OT_GLYPHREF a = Gc("A", 1), v = Gc("V", 2);
  OT_DATA data;
  auto single = Lookup(OT_KIND_GPOS, 1);
  // Two subtables cover the same glyph with different values, so their sum, 10 + 5 = 15, shows
  // that both were applied.
  for (int16_t dx : {10, 5}) {
    auto s = std::make_unique<OT_LSP_SINGLE>();
    s->format = 1;
    s->coverage = Cover({a});
    OT_VALUE value;
    value.v[0] = dx;
    s->values.push_back(value);
    single->subtables.push_back(std::move(s));
  }
  OT_POSITION records[3];
  OT_COVERAGE run = Cover({a, v, a});
  for (int k = 0; k < 3; ++k) records[k].glyphId = run.glyphs[size_t(k)].glyphId;
  single->Position(run, records, 3, data, 0);
  EXPECT_EQ(records[0].xPlacement, 15);  // both subtables covering A
  EXPECT_EQ(records[2].xPlacement, 15);

  auto pair = Lookup(OT_KIND_GPOS, 2);
  auto p = std::make_unique<OT_LSP_PAIR>();
  p->format = 1;
  // Value format 4 selects the horizontal advance, which is v[2]; the single subtables above used
  // v[0], the horizontal placement.
  p->valueFormat1 = 4;
  for (auto [first, second, dx] : {std::tuple{a, v, -80}, std::tuple{v, a, -60}}) {
    auto r = std::make_unique<OT_PAIRRECORD>();
    r->first = Cover({first});
    r->second = Cover({second});
    r->firstValue.v[2] = int16_t(dx);
    p->rules.push_back(std::move(r));
  }
  p->coverage = Cover({a, v});
  pair->subtables.push_back(std::move(p));
  // In the run A V A, the pair A V puts -80 on record 0 and V A puts -60 on record 1. The last A
  // has no following glyph, so its advance stays 0.
  pair->Position(run, records, 3, data, 0);
  EXPECT_EQ(records[0].xAdvance, -80);
  EXPECT_EQ(records[1].xAdvance, -60);  // once, not once per earlier glyph
  EXPECT_EQ(records[2].xAdvance, 0);
}

// The lookups of a feature for latn/dflt, in lookup order.
std::vector<int32_t> FeatureLookups(const OT_DATA& data, const char* tag) {
  // The set drops lookups listed by more than one feature and returns the indices in ascending
  // order, which is the order in which they must be applied.
  std::set<int32_t> result;
  for (auto& s : data.scripts) {
    if (!OpenTypeTagEquals(s->tag, "latn") || !s->defaultLanguage) continue;
    for (int32_t f : s->defaultLanguage->featureIndices)
      if (OpenTypeTagEquals(data.features[size_t(f)]->tag, tag))
        result.insert(data.features[size_t(f)]->lookupIndices.begin(), data.features[size_t(f)]->lookupIndices.end());
  }
  return std::vector<int32_t>(result.begin(), result.end());
}

TEST(PreviewShaping, DejaVuSansMatchesItsTables) {
  // The test needs an installed font and is skipped where that is absent.
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP();
  FontGlyphs glyphs(kDejaVuSans);
  OT_DATA data;
  std::vector<uint8_t> gpos, gsub;
  ASSERT_EQ(ReadLayout(data, kDejaVuSans, &glyphs, gpos, gsub), 0);
  data.boundaryGlyph = glyphs.IdOf("space");

  int code = 0;
  std::vector<uint8_t> script = ReadBytes(VX_FIXTURES_DIR "/opentype/expected_shaping.py");
  std::string expected = RunPython(std::string(script.begin(), script.end()), {kDejaVuSans, "ffi", "fi", "A,V"}, &code);
  ASSERT_EQ(code, 0);

  std::ostringstream got;
  for (const char* word : {"ffi", "fi"}) {
    OT_COVERAGE run;
    // Works because the glyphs of these lowercase letters are named after the letter itself, so
    // one character serves as a glyph name.
    for (const char* c = word; *c; ++c) run.glyphs.push_back(Ref(glyphs, std::string(1, *c)));
    for (int32_t l : FeatureLookups(data, "liga")) {
      OT_COVERAGE out;
      data.lookups[size_t(l)]->Substitute(run, out, data, 0);
      // Each lookup works on the result of the one before, so the output becomes the next input.
      run = out;
    }
    got << word << " " << Names(run) << "\n";
  }
  OT_COVERAGE pair;
  pair.glyphs = {Ref(glyphs, "A"), Ref(glyphs, "V")};
  OT_POSITION records[2];
  records[0].glyphId = pair.glyphs[0].glyphId;
  records[1].glyphId = pair.glyphs[1].glyphId;
  // The same records go through all the kern lookups, so adjustments from several of them end up
  // in one total.
  for (int32_t l : FeatureLookups(data, "kern")) data.lookups[size_t(l)]->Position(pair, records, 2, data, 0);
  got << "pair " << records[0].xAdvance << " " << records[1].xAdvance << "\n";
  // The script was given the same words and pair, and its output is compared as text, so the order
  // and spacing of the lines built here must match it exactly.
  EXPECT_EQ(got.str(), expected);
  // Both sides agree on something: ligatures form and A V kerns.
  EXPECT_EQ(got.str(), "ffi uniFB03\nfi fi\npair -131 0\n");
}

}  // namespace
