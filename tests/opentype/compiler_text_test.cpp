// Feature text for the compiler: blocks without rules are blanked out (and
// the lookups among them counted), line ends stay, and everything else is
// left exactly as written.
#include "opentype/compiler_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <vector>

#include "opentype/lookup_cycle.h"
#include "opentype/ot_data.h"
#include "table_builder.h"

namespace {

// The text with comments removed and runs of blanks made one.
std::string Words(const std::string& text) {
  std::istringstream lines(text);
  std::string line, out;
  while (std::getline(lines, line)) {
    const size_t hash = line.find('#');
    std::istringstream words(line.substr(0, hash));
    for (std::string w; words >> w;) out += (out.empty() ? "" : " ") + w;
  }
  return out;
}

TEST(CompilableFeatureText, BlocksWithoutRulesAreBlanked) {
  struct Case {
    const char* what;
    std::string text, words;
    int leftOut;  // lookups the compiler does not get
  } cases[] = {
      {"empty and comment-only lookups, and the references to them",
       "lookup s1 {\n  sub a by b;\n} s1;\nlookup m1 {\n} m1;\nlookup m2 {\nlookupflag RightToLeft;\n#  pos a mark "
       "b;\n} m2;\n"
       "feature mark {\n  lookup m1;\n  lookup m2;\n  lookup s1;\n} mark;\n",
       "lookup s1 { sub a by b; } s1; feature mark { lookup s1; } mark;", 2},
      {"a feature with only flags, scripts and languages",
       "languagesystem DFLT dflt;\nfeature liga { sub f i by f_i; } liga;\n"
       "feature mkmk {\n script arab;\nlookupflag IgnoreLigatures;\n language URD ;\n} mkmk;\n",
       "languagesystem DFLT dflt; feature liga { sub f i by f_i; } liga;", 0},
      {"nested lookup blocks without rules, the feature kept for its others",
       "feature mark {\nlookup mark5 {\nlookupflag RightToLeft;\n} mark5;\n script latn;\nlookupflag 0;\n"
       "lookup mark6 {\n  pos a b -10;\n} mark6;\n} mark;\n",
       "feature mark { script latn; lookupflag 0; lookup mark6 { pos a b -10; } mark6; } mark;", 1},
      {"aalt loses the features that are gone, then itself",
       "feature aalt {\n  feature salt;\n  feature mkmk;\n} aalt;\nfeature aalt { feature mkmk; } aalt;\n"
       "feature salt { sub a by b; } salt;\nfeature mkmk { lookupflag 0; } mkmk;\n",
       "feature aalt { feature salt; } aalt; feature salt { sub a by b; } salt;", 0},
      {"features and lookups the text does not define are left to the compiler",
       "feature aalt { feature smcp; } aalt;\nfeature liga { lookup elsewhere; } liga;\ninclude(other.fea)\n",
       "feature aalt { feature smcp; } aalt; feature liga { lookup elsewhere; } liga; include(other.fea)", 0},
      {"strings and other blocks are no statements of their own",
       "table name {\n  nameid 9 \"a } b; { c\";\n} name;\nfeature ss01 {\n featureNames { name \"x;}\"; };\n} ss01;\n",
       "table name { nameid 9 \"a } b; { c\"; } name; feature ss01 { featureNames { name \"x;}\"; }; } ss01;", 0},
      {"text that is no feature syntax stays as it is", "feature liga {\n  sub f i by f_i;\n",
       "feature liga { sub f i by f_i;", 0},
      {"anonymous blocks stay as they are",
       "anon sbit {\n } whatever;\n} sbit;\nfeature mkmk { lookupflag 0; } mkmk;\n",
       "anon sbit { } whatever; } sbit; feature mkmk { lookupflag 0; } mkmk;", 0},
      {"the commented kern rules the font's kerning replaces are no loss",
       "feature KERN {\nlookup KERN0 {\n#    pos a b -10;\n} KERN0;\n} KERN;\n"
       "feature mark {\nlookup mark1 {\n#    pos a mark b <anchor 0 0>;\n} mark1;\n script latn;\n lookup mark1;\n} "
       "mark;\n",
       "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int leftOut = -1;
    const std::string out = CompilableFeatureText(c.text, &leftOut);
    EXPECT_EQ(Words(out), c.words) << out;
    EXPECT_EQ(leftOut, c.leftOut);
    ASSERT_EQ(out.size(), c.text.size());
    // Line ends stay where they were.
    for (size_t i = 0; i < out.size(); ++i) {
      if (c.text[i] != '\n' && out[i] != '\n') continue;
      ASSERT_EQ(out[i], c.text[i]) << i;
    }
  }
}

// Lookups that call themselves, directly or through others, are found and
// named; calls that end somewhere are none.
TEST(LookupCycle, FindsLookupsThatCallThemselves) {
  const struct {
    const char* what;
    const char* text;
    const char* cycle;
  } cases[] = {
      {"a lookup calling itself", "lookup L {\n  sub a' lookup L b;\n} L;\nfeature calt { lookup L; } calt;\n",
       "L -> L"},
      {"two lookups calling each other inside a feature",
       "feature calt {\n lookup A { sub a' lookup B; } A;\n lookup B { sub b' lookup A; } B;\n} calt;\n",
       "A -> B -> A"},
      {"a chain that ends", "lookup S { sub a by b; } S;\nlookup C { sub x a' lookup S; } C;\n", ""},
      {"a feature naming a lookup twice", "lookup S { sub a by b; } S;\nfeature liga { lookup S; lookup S; } liga;\n",
       ""},
      {"a name in a comment", "lookup L {\n  sub a by b; # lookup L\n} L;\n", ""},
      {"text that is no feature syntax", "lookup L { sub a' lookup L;\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LookupCycle(c.text), c.cycle) << c.what;
}

// A binary layout table of contextual lookups (format 3 rules): lookup i
// is chained-context (type 6, or 8 in GPOS) when marked so, else context
// (type 5, or 7), and calls the lookups listed for it.
std::vector<uint8_t> ContextTable(const std::vector<std::pair<bool, std::vector<uint16_t>>>& lookups, bool gpos) {
  std::vector<uint8_t> t = {0, 1, 0, 0, 0, 0, 0, 0, 0, 10};
  auto u16 = [&](size_t at, uint16_t v) {
    if (t.size() < at + 2) t.resize(at + 2);
    t[at] = uint8_t(v >> 8);
    t[at + 1] = uint8_t(v);
  };
  const size_t list = 10;
  u16(list, uint16_t(lookups.size()));
  size_t at = list + 2 + 2 * lookups.size();
  for (size_t i = 0; i < lookups.size(); ++i) {
    const auto& [chained, calls] = lookups[i];
    u16(list + 2 + 2 * i, uint16_t(at - list));
    u16(at, uint16_t(chained ? (gpos ? 8 : 6) : (gpos ? 7 : 5)));
    u16(at + 2, 0);
    u16(at + 4, 1);
    u16(at + 6, 8);
    size_t sub = at + 8;
    u16(sub, 3);
    size_t records;
    if (chained) {  // no backtrack, one input glyph, no lookahead
      u16(sub + 2, 0), u16(sub + 4, 1), u16(sub + 6, 0), u16(sub + 8, 0);
      u16(sub + 10, uint16_t(calls.size()));
      records = sub + 12;
    } else {  // one glyph
      u16(sub + 2, 1), u16(sub + 4, uint16_t(calls.size())), u16(sub + 6, 0);
      records = sub + 8;
    }
    for (size_t k = 0; k < calls.size(); ++k) u16(records + 4 * k, 0), u16(records + 4 * k + 2, calls[k]);
    at = records + 4 * calls.size();
  }
  return t;
}

// The same cycles in binary GSUB and GPOS tables, by lookup index; a cut
// table or one whose calls end somewhere has none.
TEST(LookupCycle, FindsThemInBinaryTables) {
  const struct {
    const char* what;
    std::vector<std::pair<bool, std::vector<uint16_t>>> lookups;
    const char* cycle;
  } cases[] = {
      {"a chained lookup calling itself", {{true, {0}}}, "0 -> 0"},
      {"two lookups calling each other", {{false, {1}}, {true, {0}}}, "0 -> 1 -> 0"},
      {"a chain that ends", {{false, {1}}, {true, {2}}, {false, {}}}, ""},
      {"a call to a lookup the table does not have", {{true, {7}}}, ""},
  };
  for (const auto& c : cases)
    for (bool gpos : {false, true}) {
      const std::vector<uint8_t> t = ContextTable(c.lookups, gpos);
      EXPECT_EQ(BinaryLookupCycle(t.data(), t.size(), gpos), c.cycle) << c.what << (gpos ? " (GPOS)" : " (GSUB)");
      // Read as the other table, the types are no contexts that call.
      EXPECT_EQ(BinaryLookupCycle(t.data(), t.size(), !gpos), "") << c.what;
    }
  const std::vector<uint8_t> whole = ContextTable({{true, {0}}}, false);
  for (size_t cut = 0; cut < whole.size(); ++cut) EXPECT_EQ(BinaryLookupCycle(whole.data(), cut, false), "") << cut;
}

}  // namespace

namespace {

// A GSUB of features "_RQD" (0) and "liga" (1) whose language systems are
// DFLT dflt and latn dflt (one LangSys, shared) and nko dflt, each listing
// both features.
std::vector<uint8_t> SharedLangSysGsub() {
  ottest::LayoutTable t;
  ottest::Bytes& b = t.b;
  const size_t scriptList = b.size();
  b.Patch(t.scriptHole, 0);
  b.U16(3);
  size_t holes[3];
  for (int i = 0; i < 3; ++i) {
    b.Tag(i == 0 ? "DFLT" : i == 1 ? "latn" : "nko ");
    holes[i] = b.Hole();
  }
  size_t dflt[3], script[3];
  for (int i = 0; i < 3; ++i) {
    script[i] = b.size();
    b.Patch(holes[i], scriptList);
    dflt[i] = b.Hole();
    b.U16(0);
  }
  // latn's default language system is DFLT's.
  for (int i = 0; i < 3; ++i) {
    if (i == 1) continue;
    if (i == 0) b.Patch(dflt[1], script[1]);
    b.Patch(dflt[i], script[i]);
    b.U16s({0, 0xFFFF, 2, 0, 1});
  }
  const size_t featureList = b.size();
  b.Patch(t.featureHole, 0);
  b.U16(2).Tag("_RQD");
  const size_t f0 = b.Hole();
  b.Tag("liga");
  const size_t f1 = b.Hole();
  b.Patch(f0, featureList);
  b.U16s({0, 1, 0});
  b.Patch(f1, featureList);
  b.U16s({0, 1, 0});
  const size_t lookupList = b.size();
  b.Patch(t.lookupHole, 0);
  b.U16(1);
  const size_t l0 = b.Hole();
  b.Patch(l0, lookupList);
  b.U16s({1, 0, 0});  // a lookup without subtables
  return b.data;
}

}  // namespace

// The compiler takes no "required": the text loses the word, and the
// compiled table gets the required features and the tags' leading blanks
// back, but for a language system the compiler shared with another.
TEST(RequiredFeatures, LeaveTheTextAndComeBackIntoTheTable) {
  const std::string text =
      "feature _RQD {\n language dflt required;\n sub a by b;\n script latn;\n language TRK exclude_dflt required;\n"
      " script nko;\n language dflt required;\n} _RQD;\nfeature liga { sub c by d; } liga;\n";
  std::vector<REQUIREDFEATURE> required;
  const std::string staged = WithoutRequiredMarks(text, &required);
  EXPECT_EQ(staged.size(), text.size());
  EXPECT_EQ(staged.find("required"), std::string::npos) << staged;
  EXPECT_NE(staged.find(" language TRK exclude_dflt         ;\n"), std::string::npos) << staged;
  ASSERT_EQ(required.size(), 3u);
  EXPECT_EQ(required[1].feature + "/" + required[1].script + "/" + required[1].language, "_RQD/latn/TRK");

  std::vector<uint8_t> gsub = SharedLangSysGsub();
  ASSERT_TRUE(RestoreRequiredFeatures(gsub, required));
  OT_DATA data;
  ASSERT_EQ(data.ReadTable(gsub.data(), uint32_t(gsub.size()), OT_KIND_GSUB, nullptr), 0);
  ASSERT_EQ(data.scripts.size(), 3u);
  auto systemOf = [&](int script) {
    const OT_LANGUAGE& l = *data.scripts[size_t(script)]->defaultLanguage;
    std::string s = l.requiredFeature >= 0 ? TagToString(data.features[size_t(l.requiredFeature)]->tag) : "none";
    for (int32_t f : l.featureIndices) s += std::string(",") + TagToString(data.features[size_t(f)]->tag);
    return s;
  };
  EXPECT_EQ(systemOf(0), "none, RQD,liga");  // shared with latn, which requires nothing
  EXPECT_EQ(systemOf(2), " RQD,liga");
}

// Systems a table listed without features: the writer's comment lines name
// them, and they go back into the compiled table of their tag, the lists
// after the script list moved so that every other system keeps its
// features; a table the compiler did not make is made for them. A table
// whose script list does not come first stays as it is.
TEST(EmptyLanguageSystems, ComeBackFromTheirCommentsIntoTheirTable) {
  const std::string text = std::string("languagesystem hebr dflt;\n") + kEmptySystemMark + "GSUB hebr dflt\n" +
                           kEmptySystemMark + "GSUB latn TRK\n" + kEmptySystemMark + "GPOS arab dflt\n" +
                           "sub a by b; " + kEmptySystemMark + "GSUB cyrl dflt\n";
  const std::vector<EMPTYLANGUAGESYSTEM> systems = EmptyLanguageSystems(text);
  ASSERT_EQ(systems.size(), 3u);  // the one within a line is none
  EXPECT_EQ(systems[1].table + "/" + systems[1].script + "/" + systems[1].language, "GSUB/latn/TRK ");

  std::vector<uint8_t> gsub = SharedLangSysGsub();
  ASSERT_TRUE(AddEmptyLanguageSystems(gsub, "GSUB", systems));
  OT_DATA data;
  ASSERT_EQ(data.ReadTable(gsub.data(), uint32_t(gsub.size()), OT_KIND_GSUB, nullptr), 0);
  std::string read;
  for (const auto& s : data.scripts) {
    read += std::string(TagToString(s->tag)) + ":";
    for (int32_t f : s->defaultLanguage->featureIndices)
      read += std::string(TagToString(data.features[size_t(f)]->tag)) + ",";
    for (const auto& l : s->languages)
      read += std::string(" ") + TagToString(l->tag) + "=" + std::to_string(l->featureIndices.size());
    read += " ";
  }
  EXPECT_EQ(read, "DFLT:_RQD,liga, hebr: latn:_RQD,liga, TRK =0 nko :_RQD,liga, ");
  std::string empty;
  for (const OT_DATA::EMPTYSYSTEM& e : data.emptySystems) {
    empty += TagToString(e.script);  // one at a time: the text is the function's own
    empty += TagToString(e.language);
  }
  EXPECT_EQ(empty, "hebrdfltlatnTRK ");
  EXPECT_FALSE(AddEmptyLanguageSystems(gsub, "GSUB", systems)) << "nothing is added twice";

  // A table the compiler did not make (no feature of it) is made for its
  // systems alone; one without systems of its tag stays unmade.
  std::vector<uint8_t> gpos;
  ASSERT_TRUE(AddEmptyLanguageSystems(gpos, "GPOS", systems));
  OT_DATA positioning;
  ASSERT_EQ(positioning.ReadTable(gpos.data(), uint32_t(gpos.size()), OT_KIND_GPOS, nullptr), 0);
  ASSERT_EQ(positioning.scripts.size(), 1u);
  EXPECT_STREQ(TagToString(positioning.scripts[0]->tag), "arab");
  EXPECT_TRUE(positioning.features.empty());
  ASSERT_EQ(positioning.emptySystems.size(), 1u);
  std::vector<uint8_t> none;
  EXPECT_FALSE(AddEmptyLanguageSystems(none, "GPOS", {systems[0], systems[1]}));
  EXPECT_TRUE(none.empty());

  std::vector<uint8_t> moved = SharedLangSysGsub();
  vx::PutU16BE(moved.data() + 4, 12);  // a script list that is not first
  const std::vector<uint8_t> before = moved;
  EXPECT_FALSE(AddEmptyLanguageSystems(moved, "GSUB", systems));
  EXPECT_EQ(moved, before);
}
