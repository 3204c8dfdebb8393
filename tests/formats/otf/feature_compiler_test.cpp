/*
 * Compiles small feature files against a six-glyph font and checks the GSUB and GPOS tables,
 * messages and errors that come back. Most tests write feature text to a temporary folder, run it
 * through CollectTables on a host that records its messages, and look at the returned tables; the
 * glyph order test also has fontTools decode them in a Python process. Errors leave CollectTables
 * as a thrown int, with the place kept in static members of the compiler class. The remaining
 * tests call helpers directly: the path names lookup, the rewriting of glyph names to CIDs and the
 * per-glyph code lists.
 */
#include "formats/otf/feature_compiler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "base/text_utils.h"
#include "support/font_fixture.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

// A host that collects its messages and is destroyed with the test.
struct Host {
  // Declared before host so that it is constructed first: the callback given to CreateForFont
  // appends to it. It also outlives the Destroy call in the destructor body.
  std::vector<std::pair<int, std::string>> messages;
  FEATURECOMPILER* host;
  // The callback captures this, so a Host must stay at its address and not be copied or moved
  // while the compiler may still report.
  explicit Host(const std::string& featureFolder = "")
      : host(FEATURECOMPILER::CreateForFont(
            featureFolder.c_str(), [this](int type, const std::string& text) { messages.emplace_back(type, text); })) {}
  ~Host() { FEATURECOMPILER::Destroy(host); }
  std::string All() const {
    std::string s;
    for (const auto& m : messages) s += std::to_string(m.first) + ": " + m.second + "\n";
    return s;
  }
};

// The order fixes the glyph indices that the tests rely on: .notdef 0, A 1, V 2, f 3, i 4, f_i 5.
void FillLatin(FONT& f) {
  Fill(f, {MakeGlyph(".notdef"), MakeGlyph("A", {'A'}), MakeGlyph("V", {'V'}), MakeGlyph("f", {'f'}),
           MakeGlyph("i", {'i'}), MakeGlyph("f_i", {0xFB01})});
}

// The lookups of a compiled table as fontTools reads them, given the glyph
// order: a line per single, ligature or pair rule.
std::string Decompile(const char* tag, const std::vector<uint8_t>& bytes, const std::vector<std::string>& order) {
  TempDir dir;
  const std::string data = dir.Write("table.bin", std::string(bytes.begin(), bytes.end()));
  // The order travels as one space-separated argument that the script splits again, so a glyph
  // name must not contain a space.
  std::string names;
  for (const std::string& n : order) names += n + " ";
  // Layout tables hold glyph indices, so the order passed in alone decides which names are
  // printed. Extension subtables are unwrapped first, and mappings are sorted to keep the output
  // stable. Pair rules print only from format 1 subtables; class-based pairs would give no line.
  const std::string script = R"(
import sys
from fontTools.ttLib import TTFont, newTable
f = TTFont(); f.setGlyphOrder(sys.argv[3].split())
t = newTable(sys.argv[1]); t.decompile(open(sys.argv[2], 'rb').read(), f)
for lookup in t.table.LookupList.Lookup:
    for s in lookup.SubTable:
        if hasattr(s, 'ExtSubTable'): s = s.ExtSubTable
        if hasattr(s, 'mapping'): print(sorted(s.mapping.items()))
        if hasattr(s, 'ligatures'): print(sorted((k, [(l.Component, l.LigGlyph) for l in v]) for k, v in s.ligatures.items()))
        if getattr(s, 'Format', 0) == 1 and hasattr(s, 'PairSet'):
            for first, ps in zip(s.Coverage.glyphs, s.PairSet):
                for r in ps.PairValueRecord: print(first, r.SecondGlyph, r.Value1.XAdvance)
)";
  // With -c, Python sets sys.argv[0] to "-c", so tag, data and names arrive as arguments 1, 2 and
  // 3.
  return RunCapture({"/usr/bin/python3", "-c", script, tag, data, names});
}

TEST_F(FontTest, LayoutCompileGivesTablesInTheGlyphOrderOfTheMap) {
  FONT font;
  FillLatin(font);
  TempDir dir;
  const std::string fea = dir.Write("a.fea",
                                    "languagesystem DFLT dflt;\n"
                                    "feature liga { sub f i by f_i; } liga;\n"
                                    "feature kern { pos A V -80; } kern;\n");
  // Font order, then a map that reverses the last five glyphs.
  const int32_t map[] = {0, 5, 4, 3, 2, 1};
  for (bool mapped : {false, true}) {
    SCOPED_TRACE(mapped);
    Host h;
    FEATURETABLES t;
    ASSERT_EQ(h.host->CollectTables(0, &font, fea.c_str(), &t, 0, mapped ? map : nullptr, 6), 1) << h.All();
    EXPECT_FALSE(t.gsub.empty());
    EXPECT_FALSE(t.gpos.empty());
    std::vector<std::string> order = Names(font);
    // Index i becomes 6 - i for the last five glyphs: A goes from 1 to 5, f_i from 5 to 1, and f
    // stays at 3. The map is its own inverse, so this order is right whichever way the map is
    // read.
    if (mapped) order = {".notdef", "f_i", "i", "f", "V", "A"};
    // Decoded with the same order, the rules name the same glyphs.
    EXPECT_EQ(Decompile("GSUB", t.gsub, order), "[('f', [(['i'], 'f_i')])]\n");
    EXPECT_EQ(Decompile("GPOS", t.gpos, order), "A V -80\n");
    EXPECT_EQ(h.host->CompilerCall(), 2);
  }
}

TEST_F(FontTest, LayoutCompileOfOnlyOneKindLeavesTheOtherEmpty) {
  FONT font;
  FillLatin(font);
  TempDir dir;
  Host h;
  FEATURETABLES t;
  // Without a feature file there is nothing to compile: the result is 0, not a throw, and the null
  // tables pointer is accepted.
  EXPECT_EQ(h.host->CollectTables(0, &font, nullptr, nullptr, 0, nullptr, 0), 0);
  const std::string subs = dir.Write("s.fea", "feature liga { sub f i by f_i; } liga;\n");
  ASSERT_EQ(h.host->CollectTables(0, &font, subs.c_str(), &t, 0, nullptr, 0), 1) << h.All();
  EXPECT_FALSE(t.gsub.empty());
  EXPECT_TRUE(t.gpos.empty());
  const std::string pos = dir.Write("p.fea", "feature kern { pos A V -80; } kern;\n");
  ASSERT_EQ(h.host->CollectTables(0, &font, pos.c_str(), &t, 0, nullptr, 0), 1) << h.All();
  // The same t still held GSUB bytes from the call before, so this also checks that a call empties
  // the table it does not make.
  EXPECT_TRUE(t.gsub.empty());
  EXPECT_FALSE(t.gpos.empty());
}

TEST_F(FontTest, SyntaxErrorIsReportedWithItsLineAndThrows) {
  FONT font;
  FillLatin(font);
  TempDir dir;
  // The second name is that of the private copy, which the messages name.
  for (const char* name : {"bad.fea", "features.fea"}) {
    SCOPED_TRACE(name);
    const std::string fea = dir.Write(name, "languagesystem DFLT dflt;\nfeature liga {\n sub f i by\n} liga;\n");
    Host h;
    FEATURETABLES t;
    EXPECT_THROW(h.host->CollectTables(0, &font, fea.c_str(), &t, 0, nullptr, 0), int);
    EXPECT_EQ(FEATURECOMPILER::ErrorLine, 4) << h.All();
    EXPECT_EQ(FEATURECOMPILER::ErrorFile, fea);
    bool fatal = false, named = false;
    for (const auto& m : h.messages) {
      fatal = fatal || m.first == 3;
      // The caller's file is named, never the private copy.
      named = named || m.second.find("[" + fea + " 4]") != std::string::npos;
    }
    EXPECT_TRUE(fatal) << h.All();
    EXPECT_TRUE(named) << h.All();
  }

  // This file is never written. The call must throw, and its first message must match exactly,
  // including the space at the end.
  Host missing;
  FEATURETABLES t;
  EXPECT_THROW(missing.host->CollectTables(0, &font, (dir / "none.fea").c_str(), &t, 0, nullptr, 0), int);
  ASSERT_FALSE(missing.messages.empty());
  EXPECT_EQ(missing.messages[0].second, "Specifed feature file not found: " + dir.path().string() + "/none.fea ");
}

TEST_F(FontTest, IncludesAreFoundInTheFontFolderBeforeTheFeatureFolder) {
  TempDir fontDir, featureDir;
  FONT font;
  FillLatin(font);
  // No font is written at this path; only its folder matters for the search.
  StrAssign(&font.filePath, (fontDir / "font.kzd").c_str());
  // The two inc.fea files hold different kinds of rule, so the table that comes back tells which
  // was read: GSUB means the font folder, GPOS the feature folder.
  fontDir.Write("inc.fea", "feature liga { sub f i by f_i; } liga;\n");
  featureDir.Write("inc.fea", "feature kern { pos A V -80; } kern;\n");
  featureDir.Write("only.fea", "feature kern { pos A V -60; } kern;\n");
  TempDir absolute;
  const std::string abs = absolute.Write("abs.fea", "feature kern { pos V A -30; } kern;\n");
  struct Case {
    std::string include;
    bool gsub, gpos;
  } cases[] = {{"inc.fea", true, false}, {"only.fea", false, true}, {abs, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.include);
    // The main file lies in the feature folder, so an inc.fea right beside it must still lose to
    // the one in the font folder.
    const std::string main = featureDir.Write("main.fea", "include(" + c.include + ");\n");
    Host h(featureDir.path());
    FEATURETABLES t;
    ASSERT_EQ(h.host->CollectTables(0, &font, main.c_str(), &t, 0, nullptr, 0), 1) << h.All();
    EXPECT_EQ(!t.gsub.empty(), c.gsub);
    EXPECT_EQ(!t.gpos.empty(), c.gpos);
  }
}

TEST(PathNames, LinesMatchByTheirLastPartAndExpandVariables) {
  TempDir dir;
  setenv("VX_PN_ROOT", "/opt/tools", 1);
  // Cleared explicitly, so that a value inherited from the environment cannot make the unset case
  // succeed.
  unsetenv("VX_PN_UNSET");
  struct Case {
    std::string text;
    int result;
    std::string out;
  } cases[] = {
      {"/a/b/other\n$VX_PN_ROOT/share/features\n", 0, "/opt/tools/share/features"},
      {"/plain/features\n", 0, "/plain/features"},
      {"$VX_PN_UNSET/features\n", 1, ""},
      {"/a/b/features", 1, ""},  // no newline at the end
      {std::string(1100, 'x') + "\n/x/features\n", 1, ""},
  };
  for (const Case& c : cases) {
    const std::string file = dir.Write("PathNames", c.text);
    // Fresh for each case, so a failing lookup must leave the result empty.
    std::string out, message;
    EXPECT_EQ(MatchPathNamesFile(file, "features", out, &message), c.result) << c.text.substr(0, 40);
    EXPECT_EQ(out, c.out);
    if (c.text.size() > 1000) {
      EXPECT_EQ(message, "line too long [" + file + " 1]\n");
    }
  }
  std::string out;
  EXPECT_EQ(MatchPathNamesFile(dir / "missing", "features", out), 1);
}

// A CID font's feature text calls glyphs by CID: glyph names become
// "\\CID" wherever they stand for glyphs, and nothing else changes (tags,
// lookup and class names, comments, strings, numbers).
TEST(CidFeatureText, GlyphNamesBecomeCids) {
  // "kern" is both a glyph and a feature tag, so only its position in the text can decide whether
  // it is replaced. "C" has no CID here and must stay as written.
  const std::unordered_map<std::string, int32_t> cids = {{"A", 1}, {"B", 2}, {"a.alt", 3}, {"kern", 4}, {"uni4E00", 5}};
  struct Case {
    const char* text;
    const char* cid;
  } cases[] = {
      {"pos A B -50;", "pos \\1 \\2 -50;"},
      {"sub A by a.alt;", "sub \\1 by \\3;"},
      {"@C = [A B \\uni4E00];", "@C = [\\1 \\2 \\5];"},
      {"feature kern { pos kern A 10; } kern;", "feature kern { pos \\4 \\1 10; } kern;"},
      {"lookup A { sub B by A; } A;", "lookup A { sub \\2 by \\1; } A;"},
      {"languagesystem DFLT dflt; # A B\n", "languagesystem DFLT dflt; # A B\n"},
      {"featureNames { name \"A B\"; };", "featureNames { name \"A B\"; };"},
      {"pos @A A <0 0 10 0>;", "pos @A \\1 <0 0 10 0>;"},
      {"sub [A-B] by C;", "sub [\\1-\\2] by C;"},
  };
  for (const Case& c : cases) EXPECT_EQ(CidFeatureText(c.text, cids), c.cid) << c.text;
}

}  // namespace

// Each glyph's codes read back in the order added, also when codes of
// another glyph came between two of them.
TEST(GlyphCodes, EachGlyphKeepsItsOwnCodesInOrder) {
  GLYPHCODES codes(4);
  codes.Add(1, 0x41);
  codes.Add(1, 0x61);
  codes.Add(3, 0x42);
  codes.Add(1, 0x100);
  codes.Add(3, 0x43);
  // begin and end come from two separate index calls, so both must refer to the same stored codes,
  // not to a fresh copy each time.
  auto list = [&](size_t glyph) { return std::vector<uint32_t>(codes[glyph].begin(), codes[glyph].end()); };
  EXPECT_EQ(codes.size(), 4u);
  EXPECT_TRUE(codes[0].empty());
  EXPECT_EQ(list(1), (std::vector<uint32_t>{0x41, 0x61, 0x100}));
  EXPECT_TRUE(codes[2].empty());
  EXPECT_EQ(list(3), (std::vector<uint32_t>{0x42, 0x43}));
}
