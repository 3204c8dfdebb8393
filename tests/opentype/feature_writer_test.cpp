// Feature text of hand-built layout data: glyph lists, lookup flags,
// scripts and languages, pair values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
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

// The names feature text holds as they are (a keyword after a backslash),
// and those it cannot hold at all (empty: the writer aliases them).
TEST(FeatureWriter, GlyphNamesFeatureTextCanHold) {
  const std::string longest(63, 'a');
  const struct {
    std::string name, written;
  } cases[] = {
      {"a", "a"},
      {"_1", "_1"},
      {"A.sc_1*+-:^~", "A.sc_1*+-:^~"},
      {".notdef", ".notdef"},
      {".notdef.alt", ""},
      {".alt", ""},
      {"", ""},
      {"87", ""},
      {"a#1", ""},
      {"a b", ""},
      {"caf\xc3\xa9", ""},
      {longest, longest},
      {longest + "a", ""},
      {"GDEF", "\\GDEF"},
  };
  for (const auto& c : cases) EXPECT_EQ(FeatureTextName(c.name.c_str()), c.written) << c.name;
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
            " script DFLT;\n"  // named: rules before any script would go to every language system
            "lookup liga0 {\nlookupflag 0;\n    sub a by a.alt;\n} liga0;\n"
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

// The compiler makes "aalt" one feature for every language system and
// takes no lookup flag there: the lookups of all are written once, unwrapped.
TEST(FeatureWriter, AaltWritesTheLookupsOfEveryLanguageUnwrappedWithoutFlags) {
  Fixture f(true);
  // A lookup of TRK alone.
  auto lookup = std::make_unique<OT_LOOKUP>();
  lookup->tableKind = OT_KIND_GSUB;
  lookup->lookupType = 1;
  auto single = std::make_unique<OT_LSS_SINGLE>();
  single->coverage = List({"c"});
  single->substitutes = List({"c.alt"});
  lookup->subtables.push_back(std::move(single));
  f.d.lookups.push_back(std::move(lookup));
  f.d.features[1]->lookupIndices.push_back(2);
  f.d.BuildFeatureCode(false);
  std::ostringstream out;
  f.d.WriteFeature(out, 0, "aalt");
  EXPECT_EQ(out.str(), "feature aalt {\n\n    sub a by a.alt;\n    sub b by b.alt;\n    sub c by c.alt;\n} aalt;\n");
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
  // Each glyph its own value record: a value after both would be the
  // first's; none for the first is zeros (the compiler takes no <NULL>).
  EXPECT_EQ(out.str(), "    pos A <0 0 0 0> V <0 0 -80 0>;\n");

  pair.valueFormat1 = 5;
  pair.rules[0]->firstValue.v[0] = 3;
  pair.rules[0]->firstValue.v[2] = 7;
  std::ostringstream out2;
  pair.WriteFeatureText(out2, d);
  EXPECT_EQ(out2.str(), "    pos A <3 0 7 0> V <0 0 -80 0>;\n");

  // A value of the first glyph alone is a bare number only where the
  // subtable's records hold nothing but the x advance: the compiler garbles
  // bare numbers among fuller records.
  struct Case {
    uint16_t valueFormat1;
    const char* text;
  };
  for (const Case& c : {Case{4, "    pos A V -80;\n"}, Case{5, "    pos A V <0 0 -80 0>;\n"}}) {
    OT_LSP_PAIR alone;
    alone.format = 1;
    alone.valueFormat1 = c.valueFormat1;
    auto record = std::make_unique<OT_PAIRRECORD>();
    record->first = List({"A"});
    record->second = List({"V"});
    record->firstValue.v[2] = -80;
    alone.rules.push_back(std::move(record));
    std::ostringstream text;
    alone.WriteFeatureText(text, d);
    EXPECT_EQ(text.str(), c.text) << c.valueFormat1;
  }
}

// ---------------------------------------------------------------------------
// Whole feature files of hand-built layout data, in the forms the compiler
// accepts.

// A holder whose features all belong to the given scripts (their default
// languages), with lookups added one by one.
struct Layout {
  OT_DATA d;
  explicit Layout(std::initializer_list<const char*> scriptTags = {"DFLT"}) {
    for (const char* s : scriptTags) {
      auto script = std::make_unique<OT_SCRIPT>(MakeTag(s));
      script->defaultLanguage = std::make_unique<OT_LANGUAGE>(MakeTag("dflt"));
      script->defaultLanguage->scriptIndex = int32_t(d.scripts.size());
      d.scripts.push_back(std::move(script));
    }
  }
  OT_LOOKUP& Add(uint16_t kind, uint16_t type, uint16_t flag = 0) {
    auto lookup = std::make_unique<OT_LOOKUP>();
    lookup->tableKind = kind;
    lookup->lookupType = type;
    lookup->lookupFlag = flag;
    d.lookups.push_back(std::move(lookup));
    return *d.lookups.back();
  }
  void Feature(const char* tag, std::vector<int32_t> lookups) {
    auto feature = std::make_unique<OT_FEATURE>(MakeTag(tag));
    feature->lookupIndices = std::move(lookups);
    for (auto& s : d.scripts) feature->languages.push_back(s->defaultLanguage.get());
    d.features.push_back(std::move(feature));
  }
  std::string Text() {
    d.NameClasses();
    d.BuildFeatureCode(true);
    std::ostringstream out;
    d.WriteFeatureCode(out, "");
    std::string text = out.str();
    std::erase(text, '\r');  // the stored blocks end their lines with CR LF
    return text;
  }
};

std::unique_ptr<OT_LSS_SINGLE> Single(std::initializer_list<const char*> from, std::initializer_list<const char*> to) {
  auto s = std::make_unique<OT_LSS_SINGLE>();
  s->coverage = List(from);
  s->substitutes = List(to);
  return s;
}

std::unique_ptr<OT_LSS_LIGATURE> Ligatures(std::vector<std::pair<std::vector<const char*>, const char*>> ligatures) {
  auto s = std::make_unique<OT_LSS_LIGATURE>();
  for (auto& [components, ligature] : ligatures) {
    auto c = std::make_unique<OT_COVERAGE>();
    for (const char* n : components) c->glyphs.push_back(G(n));
    s->components.push_back(std::move(c));
    s->ligatures.glyphs.push_back(G(ligature));
  }
  return s;
}

// Name strings: printable ASCII as it is; a quote, a backslash, controls
// and the rest as lowercase hex units, four for Windows (supplementary
// characters as surrogate pairs) and two Mac Roman ones for Macintosh,
// which leaves out what Mac Roman cannot hold.
TEST(FeatureWriter, NameStringsEscapeWhatTheyCannotHold) {
  const struct {
    std::u32string text;
    const char* windows;
    const char* mac;
  } cases[] = {
      {U"Ab 1~", "\"Ab 1~\"", "\"Ab 1~\""},
      {U"\"\\", "\"\\0022\\005c\"", "\"\\22\\5c\""},
      {U"\x01\x7F", "\"\\0001\\007f\"", "\"\\01\\7f\""},
      {U"\u00E9\u2122", "\"\\00e9\\2122\"", "\"\\8e\\aa\""},
      {U"\U0001F600\uFFFF", "\"\\d83d\\de00\\ffff\"", "\"\""},
      {U"", "\"\"", "\"\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FeatureTextString(c.text, false), c.windows);
    EXPECT_EQ(FeatureTextString(c.text, true), c.mac);
  }
}

// Classes are taken in order of size, then name as strcmp orders it, then
// the order they were registered in: names alike in their first 16 bytes,
// ending within them or not, bytes past 127, and equal names.
TEST(FeatureWriter, ClassesGoInOrderOfSizeThenNameThenPlace) {
  const std::string longName(126, 'x');
  const std::vector<std::pair<std::string, int>> classes = {{"b", 1},
                                                            {"a", 1},
                                                            {"", 1},
                                                            {"markSet1", 2},
                                                            {"markSet10", 2},
                                                            {"markSet2", 2},
                                                            {"abcdefghijklmnop", 1},
                                                            {"abcdefghijklmnopq", 1},
                                                            {"abcdefghijklmnopp", 1},
                                                            {"abcdefghijklmno", 1},
                                                            {"abcdefgh", 1},
                                                            {"abcdefg", 1},
                                                            {"abcdefgi", 1},
                                                            {"abcdefghba", 1},
                                                            {"abcdefghab", 1},
                                                            {"\xC3\xA9t\xC3\xA9", 1},
                                                            {"zz", 1},
                                                            {"dup", 3},
                                                            {"dup", 3},
                                                            {"dup", 1},
                                                            {longName + "b", 1},
                                                            {longName + "a", 1},
                                                            {longName, 1},
                                                            {"a\x7F", 1},
                                                            {"a\x80", 1},
                                                            {"abcdefghijklmnoq", 1}};
  OT_DATA d;
  std::vector<std::unique_ptr<OT_COVERAGE>> lists;
  for (size_t i = 0; i < classes.size(); ++i) {
    auto list = std::make_unique<OT_COVERAGE>();
    for (int k = 0; k < classes[i].second; ++k)  // no two lists alike, so none merge
      list->glyphs.push_back(G(("g" + std::to_string(i) + "_" + std::to_string(k)).c_str()));
    d.RegisterMarkClass(*list, classes[i].first);
    lists.push_back(std::move(list));
  }
  std::vector<size_t> want(classes.size());
  for (size_t i = 0; i < want.size(); ++i) want[i] = i;
  std::stable_sort(want.begin(), want.end(), [&](size_t i, size_t j) {
    if (classes[i].second != classes[j].second) return classes[i].second < classes[j].second;
    return std::strcmp(classes[i].first.c_str(), classes[j].first.c_str()) < 0;
  });
  d.NameClasses();
  ASSERT_EQ(d.classRecords.size(), classes.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(d.classRecords[i].coverage, lists[want[i]].get()) << i;
    EXPECT_EQ(d.classRecords[i].name, classes[want[i]].first) << i;
  }
}

// Records of one name keep their places whatever their name fields hold
// after the name's end: in the first word of the field, in the second, or
// past both.
TEST(FeatureWriter, RecordsOfOneNameKeepTheirPlacesWhateverFollowsTheName) {
  for (size_t length : {1, 7, 8, 12, 15, 16, 20}) {
    OT_DATA d;
    OT_COVERAGE first = List({"a", "b"}), second = List({"c", "d"});
    const std::string name(length, 'k');
    d.RegisterMarkClass(first, name);
    d.RegisterMarkClass(second, name);
    std::memset(d.classRecords[0].name + length + 1, 'z', 8);
    std::memset(d.classRecords[1].name + length + 1, 'a', 8);
    d.NameClasses();
    ASSERT_EQ(d.classRecords.size(), 2u) << length;
    EXPECT_EQ(d.classRecords[0].coverage, &first) << length;
    EXPECT_EQ(d.classRecords[0].name, name) << length;
  }
}

// Lists of the same names are merged into one class whatever the name
// fields hold after the names' ends (a name set over a longer one, a field
// filled by hand): names ending in each word of the field, and on its edges.
TEST(FeatureWriter, ListsOfOneNameMergeWhateverFollowsTheNames) {
  for (size_t length : {1, 6, 7, 8, 9, 15, 16, 17, 31, 55, 56, 62, 63}) {
    OT_DATA d;
    OT_COVERAGE clean, dirty, other;
    for (int k = 0; k < 9; ++k) {
      std::string name(length, char('a' + k));
      OT_GLYPHREF g = G(name.c_str(), uint16_t(k + 1));
      clean.glyphs.push_back(g);
      other.glyphs.push_back(g);
      std::memset(g.name + length + 1, 'x' + k % 2, sizeof g.name - length - 1);
      dirty.glyphs.push_back(g);
    }
    other.glyphs[8].name[length - 1] = 'z';  // differs in its last byte only
    for (OT_COVERAGE* list : {&clean, &dirty, &other}) d.RegisterClass(*list, false);
    d.NameClasses();
    ASSERT_EQ(d.classRecords.size(), 2u) << length;
    EXPECT_EQ(clean.classIndex, dirty.classIndex) << length;
    EXPECT_NE(clean.classIndex, other.classIndex) << length;
    EXPECT_EQ(d.classRecords[size_t(clean.classIndex)].useCount, 2) << length;
  }
}

// A kerning class takes its first glyph's name, numbered past the names
// taken by then: by the classes as they came and by those renamed before.
TEST(FeatureWriter, KernClassesTakeFirstGlyphNamesNotTaken) {
  const std::vector<std::pair<std::string, std::vector<const char*>>> classes = {
      {"_A1", {"X", "Y"}}, {"_kern1", {"A", "B"}}, {"_kern2", {"A", "C"}}, {"_kern3", {"B", "D"}},  {"_B", {"P", "Q"}},
      {"_B", {"P", "R"}},  {"_kern4", {"A", "E"}}, {"_kern5", {"C", "F"}}, {"_C", {"S", "T", "U"}},
  };
  OT_DATA d;
  std::vector<std::unique_ptr<OT_COVERAGE>> lists;
  for (const auto& [name, glyphs] : classes) {
    lists.push_back(std::make_unique<OT_COVERAGE>());
    for (const char* g : glyphs) lists.back()->glyphs.push_back(G(g, uint16_t(lists.back()->glyphs.size() + 1)));
    d.RegisterMarkClass(*lists.back(), name);
  }
  d.NameClasses();
  std::vector<std::string> names;
  for (const OT_CLASSRECORD& r : d.classRecords) names.push_back(r.name);
  // In order of size and name: _A1 _B _B _kern1.._kern5, then _C.
  EXPECT_EQ(names, (std::vector<std::string>{"_A1", "_B", "_B", "_A", "_A2", "_B1", "_A3", "_C1", "_C"}));
}

// Many kerning classes named after a few glyphs: each takes the first
// number not taken by then, as a set of the names taken gives it, however
// often names leave the set and come back (the classes' own "_kern" names
// leave it as they are renamed).
TEST(FeatureWriter, ManyKernClassesTakeNamesAsASetOfTakenNamesGivesThem) {
  const char* firsts[] = {"a", "b", "a1", "kern3", "c", "b2"};
  OT_DATA d;
  std::vector<std::unique_ptr<OT_COVERAGE>> lists;
  std::vector<std::pair<std::string, std::string>> records;  // name, first glyph
  auto add = [&](const std::string& first, const std::string& name, bool kern) {
    lists.push_back(std::make_unique<OT_COVERAGE>(List({first.c_str(), ("u" + std::to_string(lists.size())).c_str()})));
    if (kern)
      d.RegisterClass(*lists.back(), true);
    else
      d.RegisterMarkClass(*lists.back(), name);
    records.emplace_back(d.classRecords.back().name, first);
  };
  for (const char* taken : {"_a3", "_b", "_kern1", "_kern1", "_a10"}) add("x", taken, false);
  for (int i = 0; i < 600; ++i) add(firsts[(i * 7) % std::size(firsts)], "", true);
  // The names as the records' order gives them: by name, then place.
  std::vector<size_t> order(records.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t i, size_t j) { return records[i].first < records[j].first; });
  std::set<std::string> taken;
  for (const auto& r : records) taken.insert(r.first);
  std::vector<std::string> want;
  for (size_t i : order) {
    std::string name = records[i].first;
    if (name.compare(0, 5, "_kern") == 0) {
      const std::string base = "_" + records[i].second;
      std::string next = base;
      for (int n = 1; taken.count(next); ++n) next = base + std::to_string(n);
      taken.erase(name);
      taken.insert(next);
      name = next;
    }
    want.push_back(name);
  }
  d.NameClasses();
  ASSERT_EQ(d.classRecords.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(d.classRecords[i].name, want[i]) << i;
}

// A class's text: its name, then its glyphs; a kerning class ("_" first)
// marks its first glyph. Names of every length a reference holds.
TEST(FeatureWriter, ClassTextsNameEveryGlyph) {
  const std::string longest(63, 'n');
  struct CASE {
    const char* name;
    std::vector<std::string> glyphs;
    std::string text;
  };
  const std::vector<CASE> cases = {
      {"class1", {"a", "b.sc", "c"}, "class1: a b.sc c"},
      {"_A", {"A", "Aacute"}, "_A: A' Aacute"},
      {"_one", {"x"}, "_one: x'"},
      {"smcp3", {}, "smcp3: "},
      {"_long", {longest, "b", longest}, "_long: " + longest + "' b " + longest},
      {"c", {"", "a"}, "c:  a"},
  };
  for (const CASE& c : cases) {
    OT_COVERAGE list;
    for (const std::string& g : c.glyphs) list.glyphs.push_back(G(g.c_str()));
    OT_CLASSRECORD r;
    r.coverage = &list;
    std::strcpy(r.name, c.name);
    OT_DATA d;
    EXPECT_EQ(d.MakeClassText(r), c.text) << c.name;
  }
  OT_CLASSRECORD none;
  EXPECT_EQ(OT_DATA().MakeClassText(none), "");
}

TEST(FeatureWriter, LookupFlagsNameTheirMarkClassesAndSets) {
  OT_DATA d;
  d.markAttachClasses.push_back(std::make_unique<OT_COVERAGE>());
  d.markAttachClasses.push_back(std::make_unique<OT_COVERAGE>(List({"acute", "grave"})));
  for (auto set : {List({"acute", "grave", "tilde"}), List({"dotbelow"}), List({})})
    d.markGlyphSets.push_back(std::make_unique<OT_COVERAGE>(set));
  d.RegisterMarkClass(*d.markAttachClasses[1], "markAttach1");
  for (size_t i = 0; i < 3; ++i) d.RegisterMarkClass(*d.markGlyphSets[i], "markSet" + std::to_string(i));
  d.NameClasses();
  std::ostringstream out;
  for (auto [flag, set] : std::vector<std::pair<uint16_t, uint16_t>>{
           {0x0100, 0}, {0x0011, 0}, {0x0011, 1}, {0x0010, 2}, {0x0200, 0}, {0x00E0, 0}, {0x0000, 0}}) {
    OT_LOOKUP lookup;
    lookup.lookupFlag = flag;
    lookup.markFilteringSet = set;
    d.WriteLookupFlag(out, lookup);
  }
  d.WriteLookupFlag(out, 0x0100);  // a bare flag keeps its attachment class
  // A set of one glyph is named too (the compiler takes a class written
  // inline for one of its own each time); a class or set without glyphs (or
  // one GDEF does not hold) lets no mark through; reserved bits mean nothing.
  EXPECT_EQ(out.str(),
            "lookupflag MarkAttachmentType @markAttach1;\n"
            "lookupflag RightToLeft UseMarkFilteringSet @markSet0;\n"
            "lookupflag RightToLeft UseMarkFilteringSet @markSet1;\n"
            "lookupflag IgnoreMarks;\n"
            "lookupflag IgnoreMarks;\n"
            "lookupflag 0;\n"
            "lookupflag MarkAttachmentType @markAttach1;\n");
}

TEST(FeatureWriter, EachScriptRestatesTheFlagInForceAndASharedLookupIsWrittenOnce) {
  // The compiler starts every script with flag 0: a lookup written after
  // " script" without its flag would be another lookup. A lookup that two
  // features take is written once, stand-alone, and named by both: a copy
  // in each would be applied twice where both are on.
  Layout l({"DFLT", "latn"});
  l.Add(OT_KIND_GSUB, 1, 8).subtables.push_back(Single({"a"}, {"a.alt"}));
  l.Add(OT_KIND_GSUB, 1, 8).subtables.push_back(Single({"b"}, {"b.alt"}));
  l.Feature("salt", {0});
  l.Feature("salt", {1});
  l.d.features[0]->languages.pop_back();
  l.d.features[1]->languages.erase(l.d.features[1]->languages.begin());
  l.Feature("ss01", {0});
  const std::string text = l.Text();
  const size_t definition = text.find("lookup single0 {\nlookupflag IgnoreMarks;\n    sub a by a.alt;\n} single0;\n");
  EXPECT_NE(definition, std::string::npos) << text;
  EXPECT_LT(definition, text.find("feature salt")) << text;
  EXPECT_NE(text.find("feature salt {\n script DFLT;\nlookup single0;\n script latn;\n"
                      "lookupflag IgnoreMarks;\n    sub b by b.alt;\n} salt;\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("feature ss01 {\n script DFLT;\nlookup single0;\n script latn;\nlookup single0;\n} ss01;\n"),
            std::string::npos)
      << text;
}

TEST(FeatureWriter, LigatureLookupsHoldOnlyLigatures) {
  // One-glyph "ligatures" go into a lookup of their own beside it; a
  // ligature whose glyphs an earlier one takes never applies.
  Layout l({"DFLT", "latn"});
  l.Add(OT_KIND_GSUB, 4, 8)
      .subtables.push_back(
          Ligatures({{{"f", "i"}, "fi"}, {{"uni2215"}, "slash"}, {{"f", "i"}, "fi.alt"}, {{"uni2215"}, "fraction"}}));
  l.Feature("frac", {0});
  EXPECT_NE(l.Text().find("lookup frac0 {\nlookupflag IgnoreMarks;\n"
                          "    sub f i by fi;\n"
                          "#    sub f i by fi.alt;\n"
                          "} frac0;\n"
                          "lookup frac0_1 {\nlookupflag IgnoreMarks;\n"
                          "    sub uni2215 by slash;\n"
                          "#    sub uni2215 by fraction;\n"
                          "} frac0_1;\n"
                          " script latn;\n"
                          "lookup frac0;\nlookup frac0_1;\n"),
            std::string::npos)
      << l.Text();
}

// Context rules over lookups 0 (single), 1 (multiple) and 2 (ligature).
TEST(FeatureWriter, ContextRulesNameOrSpellOutWhatTheyApply) {
  auto rule = [](std::vector<std::vector<const char*>> backtrack, std::vector<std::vector<const char*>> input,
                 std::vector<std::vector<const char*>> lookahead, std::vector<OT_LOOKUPRECORD> records) {
    auto r = std::make_unique<OT_CONTEXT>();
    auto lists = [](std::vector<std::vector<const char*>>& from, std::vector<std::unique_ptr<OT_COVERAGE>>& to) {
      for (auto& names : from) {
        auto c = std::make_unique<OT_COVERAGE>();
        for (const char* n : names) c->glyphs.push_back(G(n));
        to.push_back(std::move(c));
      }
    };
    lists(backtrack, r->backtrack);
    lists(input, r->input);
    lists(lookahead, r->lookahead);
    r->records = std::move(records);
    return r;
  };
  struct Case {
    std::unique_ptr<OT_CONTEXT> rule;
    const char* line;
    bool nested;  // the rule names lookup 0, defined stand-alone
  };
  Case cases[] = {
      {rule({{"x"}}, {{"a"}, {"b"}}, {{"y"}}, {}), "    ignore sub x a' b' y;\n", false},
      {rule({{}}, {{"a"}}, {}, {{0, 0}}), "#    sub [] a';\n", false},
      {rule({{"x"}}, {{"a", "b"}}, {}, {{0, 0}}), "    sub x [a b]' by [a.alt b.alt];\n", false},
      {rule({}, {{"a", "c"}}, {}, {{0, 0}}), "    sub [a c]' lookup single0;\n", true},
      {rule({}, {{"a"}, {"b"}}, {}, {{1, 0}, {0, 0}}), "    sub a' lookup single0 b' lookup single0;\n", true},
      {rule({}, {{"i"}}, {{"acute"}}, {{0, 1}}), "    sub i' acute by dotlessi dotaccent;\n", false},
      {rule({}, {{"j"}}, {}, {{0, 1}}), "    sub j' by NULL;\n", false},
      {rule({}, {{"f"}, {"f"}, {"i"}}, {}, {{0, 2}}), "    sub f' f' i' by f_f_i;\n", false},
      {rule({}, {{"f"}, {"f"}}, {}, {{0, 2}}), "    sub f' lookup ligature2 f';\n", false},
      {rule({}, {{"a"}}, {}, {{0, 9}}), "    ignore sub a';\n", false},
  };
  for (Case& c : cases) {
    Layout l;
    l.Add(OT_KIND_GSUB, 1).subtables.push_back(Single({"a", "b"}, {"a.alt", "b.alt"}));
    auto multiple = std::make_unique<OT_LSS_MULTIPLE>();
    multiple->coverage = List({"i", "j"});
    multiple->sequences.push_back(std::make_unique<OT_COVERAGE>(List({"dotlessi", "dotaccent"})));
    multiple->sequences.push_back(std::make_unique<OT_COVERAGE>());
    l.Add(OT_KIND_GSUB, 2).subtables.push_back(std::move(multiple));
    // "f f i" comes first, so "f f" alone depends on what follows.
    l.Add(OT_KIND_GSUB, 4).subtables.push_back(Ligatures({{{"f", "f", "i"}, "f_f_i"}, {{"f", "f"}, "f_f"}}));
    auto context = std::make_unique<OT_LSS_CHAINED_CONTEXT>();
    context->rules.push_back(std::move(c.rule));
    l.Add(OT_KIND_GSUB, 6).subtables.push_back(std::move(context));
    l.Feature("calt", {3});
    const std::string text = l.Text();
    EXPECT_NE(text.find(c.line), std::string::npos) << c.line << text;
    const size_t definition = text.find("lookup single0 {\n    sub [a b] by [a.alt b.alt];\n} single0;\n");
    EXPECT_EQ(definition != std::string::npos, c.nested) << text;
    if (c.nested) {
      EXPECT_LT(definition, text.find("feature calt")) << text;
    }
  }
}

// Glyph pairs kept compactly (glyphs by id, values once) are written as
// the same pairs kept as records: values for one glyph or both, a first
// glyph an earlier class subtable decides (a comment), names written after a
// backslash or as an alias, either format, and a subtable written as
// comments.
TEST(FeatureWriter, CompactGlyphPairsWriteAsRecords) {
  struct Pair {
    uint16_t first, second;
    int16_t xPlacement, xAdvance, secondAdvance;
  };
  const std::vector<OT_GLYPHREF> glyphs = {G("A", 1), G("pos", 2), G("V", 3), G("a-b c", 4)};
  const std::vector<Pair> pairs = {{1, 3, 0, -20, 0}, {1, 4, 0, 0, 0}, {2, 1, 5, -10, -3}, {4, 3, 0, 7, 2}};
  for (uint16_t valueFormat2 : {0, 4})
    for (uint16_t format : {1, 2})
      for (int commentOut : {0, 1}) {
        auto write = [&](bool compact) {
          OT_DATA d;
          OT_LOOKUP lookup;
          lookup.tableKind = OT_KIND_GPOS;
          lookup.lookupType = 2;
          auto classes = std::make_unique<OT_LSP_PAIR>();
          classes->format = 2;
          classes->coverage.glyphs = {glyphs[0]};
          lookup.subtables.push_back(std::move(classes));
          auto sub = std::make_unique<OT_LSP_PAIR>();
          sub->format = format;
          sub->valueFormat1 = 5;
          sub->valueFormat2 = valueFormat2;
          for (const Pair& p : pairs) {
            OT_VALUE first, second;
            first.v[0] = p.xPlacement;
            first.v[2] = p.xAdvance;
            second.v[2] = p.secondAdvance;
            if (compact) {
              sub->glyphPairs.push_back({p.first, p.second, uint32_t(sub->pairValues.size())});
              sub->pairValues.emplace_back(first, second);
            } else {
              auto rule = std::make_unique<OT_PAIRRECORD>();
              rule->first.glyphs = {glyphs[p.first - 1u]};
              rule->second.glyphs = {glyphs[p.second - 1u]};
              rule->firstValue = first;
              rule->secondValue = second;
              sub->rules.push_back(std::move(rule));
            }
          }
          if (compact) sub->pairGlyphs.glyphs = glyphs;
          sub->coverage.glyphs = {glyphs[0], glyphs[1], glyphs[3]};
          sub->commentOut = commentOut;
          OT_LSP_PAIR& written = *sub;
          lookup.subtables.push_back(std::move(sub));
          d.writingLookup = &lookup;
          std::ostringstream out;
          written.WriteFeatureText(out, d);
          return out.str();
        };
        const std::string text = write(false);
        EXPECT_EQ(write(true), text);
        EXPECT_NE(text.find("\\pos"), std::string::npos) << text;
        EXPECT_NE(text.find(format == 1 ? "#    pos A " : "    pos [A] "), std::string::npos) << text;
      }
}

TEST(FeatureWriter, PairSubtablesKeepWhatDecidesEachPair) {
  // A class subtable decides every pair whose first glyph it covers, even
  // where its values are all zero (C); a later subtable's pairs for those
  // glyphs never apply (A T); an explicit zero pair decides its pair (E T).
  Layout l;
  OT_LOOKUP& kern = l.Add(OT_KIND_GPOS, 2);
  auto classes = std::make_unique<OT_LSP_PAIR>();
  classes->format = 2;
  classes->valueFormat1 = 4;
  classes->coverage = List({"A", "B", "C"});
  auto rule = std::make_unique<OT_PAIRRECORD>();
  rule->first = List({"A", "B"});
  rule->second = List({"V", "W"});
  rule->firstValue.v[2] = -50;
  classes->rules.push_back(std::move(rule));
  kern.subtables.push_back(std::move(classes));
  auto pairs = std::make_unique<OT_LSP_PAIR>();
  pairs->format = 1;
  pairs->valueFormat1 = 4;
  for (auto [first, value] : {std::pair{"A", -20}, {"D", -10}, {"E", 0}}) {
    auto p = std::make_unique<OT_PAIRRECORD>();
    p->first = List({first});
    p->second = List({"T"});
    p->firstValue.v[2] = int16_t(value);
    pairs->rules.push_back(std::move(p));
  }
  kern.subtables.push_back(std::move(pairs));
  l.Feature("kern", {0});
  EXPECT_NE(l.Text().find("lookup kern0 {\nlookupflag 0;\n"
                          "#    pos A T -20;\n"
                          "    pos D T -10;\n"
                          "    pos E T 0;\n"
                          "    pos [A B] [V W] -50;\n"
                          "    pos [C] [V W] 0;\n"
                          "   subtable;\n"
                          "} kern0;\n"),
            std::string::npos)
      << l.Text();
}

TEST(FeatureWriter, GlyphNamesTheSyntaxCannotHoldAreAliased) {
  struct Font : OT_GLYPHSOURCE {
    bool GlyphExists(uint16_t) const override { return false; }
    std::string GlyphName(uint16_t) const override { return {}; }
    bool NameTaken(const std::string& name) const override { return name == "a_1"; }
  } font;
  Layout l;
  l.Add(OT_KIND_GSUB, 1).subtables.push_back(Single({"a#1", "87", "b"}, {"by", "a.sc", "a#2"}));
  l.Feature("ss01", {0});
  l.d.AliasGlyphNames(&font);
  // A name that is a keyword is escaped; aliases avoid the font's names.
  EXPECT_NE(l.Text().find("    sub [a_1_1 _87 b] by [\\by a.sc a_2];\n"), std::string::npos) << l.Text();
  const std::map<std::string, std::string> aliases = {{"87", "_87"}, {"a#1", "a_1_1"}, {"a#2", "a_2"}};
  EXPECT_EQ(l.d.GlyphAliases(), aliases);
}

}  // namespace

namespace {

OT_ANCHOR At(int16_t x, int16_t y) {
  OT_ANCHOR a;
  a.x = x;
  a.y = y;
  return a;
}

OT_ANCHOR NoAnchor() {
  OT_ANCHOR a;
  a.point = -2;
  return a;
}

// A mark-to-base subtable of one class: the marks with their anchors, the
// bases with theirs.
std::unique_ptr<OT_LSP_MARKTOBASE> MarkToBase(std::vector<std::pair<const char*, OT_ANCHOR>> marks,
                                              std::vector<std::pair<const char*, OT_ANCHOR>> bases) {
  auto s = std::make_unique<OT_LSP_MARKTOBASE>();
  s->classCount = 1;
  for (auto& [name, anchor] : marks) {
    s->markCoverage.glyphs.push_back(G(name));
    s->markRecords.push_back({0, anchor});
  }
  for (auto& [name, anchor] : bases) {
    s->baseCoverage.glyphs.push_back(G(name));
    s->baseAnchors.push_back(anchor);
  }
  return s;
}

}  // namespace

// Feature text gives a mark one class in a lookup. Subtables that cover a
// mark with different anchors become one class whose later bases make up
// the difference: acute on B lands at (400 - 120, 800 - 520) as in the
// second subtable, which alone holds B.
TEST(FeatureWriter, MarkSubtablesBecomeOneLookupThatAttachesAsTheFirstHolding) {
  Layout l;
  OT_LOOKUP& lookup = l.Add(OT_KIND_GPOS, 4);
  lookup.subtables.push_back(MarkToBase({{"acute", At(100, 500)}}, {{"A", At(300, 700)}, {"C", NoAnchor()}}));
  lookup.subtables.push_back(
      MarkToBase({{"acute", At(120, 520)}, {"grave", At(50, 500)}}, {{"B", At(400, 800)}, {"D", At(400, 800)}}));
  l.Feature("mark", {0});
  const std::string text = l.Text();
  EXPECT_NE(text.find("lookup mark0 {\nlookupflag 0;\n"
                      "    markClass acute <anchor 100 500> @MC_mark0_0;\n"
                      "    markClass grave <anchor 50 500> @MC_mark0_1;\n"
                      "    pos base A <anchor 300 700> mark @MC_mark0_0;\n"
                      "    pos base [B D] <anchor 380 780> mark @MC_mark0_0 <anchor 400 800> mark @MC_mark0_1;\n"
                      "} mark0;\n"),
            std::string::npos)
      << text;
}

// Mark-to-mark and mark-to-ligature take the same classes; a component
// without anchors keeps its place.
TEST(FeatureWriter, MarkToMarkAndLigatureRules) {
  Layout l;
  auto mkmk = std::make_unique<OT_LSP_MARKTOMARK>();
  mkmk->classCount = 1;
  mkmk->markCoverage = List({"acute"});
  mkmk->markRecords.push_back({0, At(0, 600)});
  mkmk->baseCoverage = List({"grave"});
  mkmk->baseAnchors.push_back(At(10, 900));
  l.Add(OT_KIND_GPOS, 6, OT_FLAG_RIGHT_TO_LEFT).subtables.push_back(std::move(mkmk));
  auto lig = std::make_unique<OT_LSP_MARKTOLIGATURE>();
  lig->classCount = 1;
  lig->markCoverage = List({"acute"});
  lig->markRecords.push_back({0, NoAnchor()});
  lig->ligatureCoverage = List({"f_i"});
  lig->ligatureAnchors.push_back({At(200, 700), NoAnchor()});
  l.Add(OT_KIND_GPOS, 5).subtables.push_back(std::move(lig));
  l.Feature("mkmk", {0});
  l.Feature("mark", {1});
  const std::string text = l.Text();
  EXPECT_NE(text.find("lookupflag RightToLeft;\n    markClass acute <anchor 0 600> @MC_mkmk0_0;\n"
                      "    pos mark grave <anchor 10 900> mark @MC_mkmk0_0;\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("    markClass acute <anchor 0 0> @MC_mark1_0;\n"
                      "    pos ligature f_i <anchor 200 700> mark @MC_mark1_0 ligComponent <anchor NULL>;\n"),
            std::string::npos)
      << text;
}

// Reverse chaining substitution; contextual positioning names its lookups;
// a required feature says so, and a tag that starts with a blank is spelt
// with "_".
TEST(FeatureWriter, ReverseSubstitutionPositioningContextsAndRequiredFeatures) {
  Layout l;
  auto reverse = std::make_unique<OT_LSS_REVERSE>();
  reverse->coverage = List({"a", "b"});
  reverse->substitutes = List({"a.end", "b.end"});
  reverse->lookahead.push_back(std::make_unique<OT_COVERAGE>(List({"space"})));
  l.Add(OT_KIND_GSUB, 8).subtables.push_back(std::move(reverse));
  auto single = std::make_unique<OT_LSP_SINGLE>();
  single->coverage = List({"T"});
  single->values.emplace_back();
  single->values.back().v[2] = -40;
  l.Add(OT_KIND_GPOS, 1).subtables.push_back(std::move(single));
  auto context = std::make_unique<OT_LSP_CHAINED_CONTEXT>();
  auto rule = std::make_unique<OT_CONTEXT>();
  rule->input.push_back(std::make_unique<OT_COVERAGE>(List({"T"})));
  rule->lookahead.push_back(std::make_unique<OT_COVERAGE>(List({"o"})));
  rule->records.push_back({0, 1});
  context->rules.push_back(std::move(rule));
  l.Add(OT_KIND_GPOS, 8).subtables.push_back(std::move(context));
  l.Feature(" RQD", {0});
  l.Feature("kern", {2});
  l.d.scripts[0]->defaultLanguage->requiredFeature = 0;
  const std::string text = l.Text();
  EXPECT_NE(
      text.find("feature _RQD {\n script DFLT;\n language dflt required;\n    rsub [a b]' space by [a.end b.end];\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("lookup single_pos1 {\n    pos T <0 0 -40 0>;\n} single_pos1;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    pos T' lookup single_pos1 o;\n"), std::string::npos) << text;
}

// Whether a lookup writes a rule, for a subtable of every kind, those
// derived from another kind among them (alternates as sequences, mark to
// mark as attachment, contextual rules as chained ones): an empty one of
// each writes none.
TEST(FeatureWriter, LookupWritesRulesOfEveryKindOfSubtable) {
  auto withRule = [](OT_CONTEXT* rule) {
    rule->input.push_back(std::make_unique<OT_COVERAGE>(List({"a"})));
    return rule;
  };
  auto marks = [](OT_LSP_MARKATTACHMENT& m, OT_COVERAGE& targets) {
    m.markCoverage = List({"acute"});
    m.markRecords.push_back({0, At(0, 600)});
    targets = List({"a"});
  };
  struct Case {
    const char* kind;
    std::function<std::unique_ptr<OT_LOOKUP_SUBTABLE>(bool)> make;  // with rules or empty
  };
  const Case cases[] = {
      {"single", [](bool full) { return full ? Single({"a"}, {"a.alt"}) : Single({}, {}); }},
      {"multiple",
       [](bool full) {
         auto s = std::make_unique<OT_LSS_MULTIPLE>();
         if (full) s->sequences.push_back(std::make_unique<OT_COVERAGE>(List({"a", "b"})));
         return std::unique_ptr<OT_LOOKUP_SUBTABLE>(std::move(s));
       }},
      {"alternate",
       [](bool full) {
         auto s = std::make_unique<OT_LSS_ALTERNATE>();
         if (full) s->sequences.push_back(std::make_unique<OT_COVERAGE>(List({"a.alt"})));
         return std::unique_ptr<OT_LOOKUP_SUBTABLE>(std::move(s));
       }},
      {"ligature",
       [](bool full) {
         return full ? Ligatures({{{"f", "i"}, "f_i"}}) : Ligatures({});
       }},
      {"chained context",
       [&](bool full) {
         auto s = std::make_unique<OT_LSS_CHAINED_CONTEXT>();
         if (full) s->rules.emplace_back(withRule(new OT_CONTEXT));
         return std::unique_ptr<OT_LOOKUP_SUBTABLE>(std::move(s));
       }},
      {"context",
       [&](bool full) {
         auto s = std::make_unique<OT_LSS_CONTEXT>();
         if (full) s->rules.emplace_back(withRule(new OT_CONTEXT));
         return std::unique_ptr<OT_LOOKUP_SUBTABLE>(std::move(s));
       }},
      {"positioning context",
       [&](bool full) {
         auto s = std::make_unique<OT_LSP_CONTEXT>();
         if (full) s->rules.emplace_back(withRule(new OT_CONTEXT));
         return std::unique_ptr<OT_LOOKUP_SUBTABLE>(std::move(s));
       }},
      {"reverse",
       [](bool full) {
         auto s = std::make_unique<OT_LSS_REVERSE>();
         if (full) s->coverage = List({"a"});
         return std::unique_ptr<OT_LOOKUP_SUBTABLE>(std::move(s));
       }},
      {"single positioning",
       [](bool full) {
         auto s = std::make_unique<OT_LSP_SINGLE>();
         s->coverage = List({"T"});
         if (full) s->values.emplace_back();
         return std::unique_ptr<OT_LOOKUP_SUBTABLE>(std::move(s));
       }},
      {"pair",
       [](bool full) {
         auto s = std::make_unique<OT_LSP_PAIR>();
         if (full) s->glyphPairs.push_back({1, 2, 0});
         return std::unique_ptr<OT_LOOKUP_SUBTABLE>(std::move(s));
       }},
      {"cursive",
       [](bool full) {
         auto s = std::make_unique<OT_LSP_CURSIVE>();
         if (full) s->records.emplace_back();
         return std::unique_ptr<OT_LOOKUP_SUBTABLE>(std::move(s));
       }},
      {"mark to base",
       [&](bool full) {
         auto s = std::make_unique<OT_LSP_MARKTOBASE>();
         if (full) marks(*s, s->baseCoverage);
         return std::unique_ptr<OT_LOOKUP_SUBTABLE>(std::move(s));
       }},
      {"mark to mark",
       [&](bool full) {
         auto s = std::make_unique<OT_LSP_MARKTOMARK>();
         if (full) marks(*s, s->baseCoverage);
         return std::unique_ptr<OT_LOOKUP_SUBTABLE>(std::move(s));
       }},
      {"mark to ligature",
       [&](bool full) {
         auto s = std::make_unique<OT_LSP_MARKTOLIGATURE>();
         if (full) marks(*s, s->ligatureCoverage);
         return std::unique_ptr<OT_LOOKUP_SUBTABLE>(std::move(s));
       }},
  };
  for (const Case& c : cases)
    for (bool full : {false, true}) {
      Layout l;
      // An empty subtable of another kind first: the answer is the one
      // that holds rules.
      l.Add(OT_KIND_GSUB, 1).subtables.push_back(Single({}, {}));
      l.d.lookups[0]->subtables.push_back(c.make(full));
      EXPECT_EQ(l.d.LookupWritesRules(0), full) << c.kind;
    }
}

// The lookups a rule applies are taken in the order of their positions,
// whatever the order of its records: the stand-alone blocks of the
// lookups it names follow that order too.
TEST(FeatureWriter, RuleRecordsTakeTheOrderOfTheirPositions) {
  for (bool reversed : {false, true}) {
    Layout l;
    l.Add(OT_KIND_GSUB, 1).subtables.push_back(Single({"b"}, {"b.alt"}));
    l.Add(OT_KIND_GSUB, 1).subtables.push_back(Single({"a"}, {"a.alt"}));
    auto rule = std::make_unique<OT_CONTEXT>();
    rule->input.push_back(std::make_unique<OT_COVERAGE>(List({"a"})));
    rule->input.push_back(std::make_unique<OT_COVERAGE>(List({"b"})));
    rule->records = {{0, 1}, {1, 0}};
    if (reversed) std::swap(rule->records[0], rule->records[1]);
    auto context = std::make_unique<OT_LSS_CHAINED_CONTEXT>();
    context->rules.push_back(std::move(rule));
    l.Add(OT_KIND_GSUB, 6).subtables.push_back(std::move(context));
    l.Feature("calt", {2});
    const std::string text = l.Text();
    const size_t first = text.find("lookup single1 {"), second = text.find("lookup single0 {");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, second) << text;
    EXPECT_NE(text.find("    sub a' lookup single1 b' lookup single0;\n"), std::string::npos) << text;
  }
}
