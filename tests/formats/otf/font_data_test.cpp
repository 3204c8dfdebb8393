#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_utils.h"
#include "formats/otf/cff_dict.h"
#include "formats/otf/compiler_names.h"
#include "formats/otf/feature_compiler.h"
#include "formats/otf/otf_generate.h"
#include "formats/sfnt/cff_reader.h"
#include "model/font/font.h"
#include "model/font/tt_info.h"
#include "model/glyph/glyph.h"
#include "opentype/font_layout.h"
#include "opentype/ot_data.h"
#include "support/file_contents.h"
#include "support/harfbuzz_reading.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A glyph added at the font's end, named `name` (unnamed for "").
void AddGlyphNamed(FONT& font, const char* name) {
  GLYPH* g = new GLYPH(1);
  if (*name) g->SetName(name, false);
  *font.glyphs->GetAt(font.glyphs->count) = g;
}

// Glyph `i`'s working name (its stand-in where `working` is "") and the
// name it is written under.
void ExpectWorkingAndWritten(const COMPILERNAMES& names, size_t i, const std::string& name, const char* working,
                             const char* written) {
  const std::map<std::string, std::string> replaced(names.replaced.begin(), names.replaced.end());
  const auto it = replaced.find(name);
  EXPECT_EQ(names.working[i], *working ? working : "vx.glyph." + std::to_string(i));
  EXPECT_EQ(it != replaced.end() ? it->second : name, written);
}

// Names the compiler cannot take, and glyphs asked to, get stand-ins by
// their index that no glyph's name takes; the others keep their own.
TEST(CompilerGlyphNames, StandInsAvoidTakenNames) {
  FONT font;
  for (const char* name : {".notdef", "a", "b#1", "vx.glyph.3", "c"}) AddGlyphNamed(font, name);
  font.InvalidateNameIndex();
  const COMPILERNAMES plain = CompilerGlyphNames(&font);
  EXPECT_EQ(plain.final, (std::vector<std::string>{".notdef", "a", "vx.glyph.2", "vx.glyph.3", "c"}));
  EXPECT_EQ(plain.working[2], "vx.glyph.2");  // "#" would start a comment
  EXPECT_EQ(plain.realNames.at("vx.glyph.2"), "b#1");
  const std::vector<bool> standIn{false, false, false, false, true};
  // Glyph 4's own stand-in is glyph 3's name.
  font.GetGlyph(3)->SetName("vx.glyph.4", false);
  font.InvalidateNameIndex();
  const COMPILERNAMES marked = CompilerGlyphNames(&font, &standIn);
  EXPECT_EQ(marked.final[4], "vx.glyph.4.1");
  EXPECT_EQ(marked.working[4], "c");
  EXPECT_EQ(marked.final[3], "vx.glyph.4");
  // A name made for one no PostScript name spells avoids the glyphs' own
  // names (including those after it), not only the stand-ins.
  for (const char* name : {"d e", "d_e_1", "d_e"}) AddGlyphNamed(font, name);
  font.InvalidateNameIndex();
  const COMPILERNAMES made = CompilerGlyphNames(&font);
  ASSERT_EQ(made.replaced.size(), 1u);
  EXPECT_EQ(made.replaced[0].second, "d_e_2");
}

// Stand-ins given to a font's names afterwards are those the names made
// with the marks give: for names of every kind (kept, replaced for the
// compiler, not PostScript, too long, like a stand-in, unnamed), from no
// marks and from fewer.
TEST(CompilerGlyphNames, StandInsAddedLaterAreThoseMadeWithTheMarks) {
  FONT font;
  const std::string longName(70, 'l');
  for (const char* name : {".notdef", "a", "b#1", "vx.glyph.3", "c", "caf\xc3\xa9", "d e", "d_e", "", "uni0041",
                           "vx.glyph.10", "1x", longName.c_str(), "e;f", "g"})
    AddGlyphNamed(font, name);
  font.InvalidateNameIndex();
  const size_t n = size_t(font.GlyphCount());
  auto same = [](const COMPILERNAMES& a, const COMPILERNAMES& b) {
    EXPECT_EQ(a.working, b.working);
    EXPECT_EQ(a.final, b.final);
    EXPECT_EQ(a.realNames, b.realNames);
    EXPECT_EQ(a.replaced, b.replaced);
    EXPECT_EQ(a.longNames, b.longNames);
  };
  const COMPILERNAMES plain = CompilerGlyphNames(&font);
  const std::vector<size_t> markSets[] = {{}, {1}, {4, 10}, {2, 5, 6, 8, 12, 13}, {3, 9, 14}};
  std::vector<bool> all(n, false);
  for (const std::vector<size_t>& marks : markSets) {
    std::vector<bool> standIn(n, false);
    for (size_t i : marks) standIn[i] = all[i] = true;
    SCOPED_TRACE(testing::PrintToString(marks));
    same(WithStandIns(&font, plain, standIn), CompilerGlyphNames(&font, &standIn));
  }
  // From the names of the sets before, marked together.
  std::vector<bool> some(n, false);
  for (size_t i : {2u, 4u, 5u}) some[i] = true;
  same(WithStandIns(&font, WithStandIns(&font, plain, some), all), CompilerGlyphNames(&font, &all));
}

// Each character the compiler keeps in a working name, and each a
// PostScript name cannot hold (written as "_"), told apart in every name.
TEST(CompilerGlyphNames, WorkingAndPostScriptCharacters) {
  struct Case {
    const char* name;
    const char* working;  // "" for the glyph's stand-in
    const char* written;
  } cases[] = {
      {"a*b+c-d:e^f~g", "a*b+c-d:e^f~g", "a*b+c-d:e^f~g"},
      {"a;b", "", "a;b"},
      {"x(y)", "", "x_y_"},
      {"p%q/r", "", "p_q_r"},
      {"s[t]u{v}<w>", "", "s_t_u_v__w_"},
      {"sp ace", "", "sp_ace"},
      {"caf\xc3\xa9", "", "caf__"},
      {"A.sc_1", "A.sc_1", "A.sc_1"},
  };
  FONT font;
  for (const Case& c : cases) AddGlyphNamed(font, c.name);
  font.InvalidateNameIndex();
  const COMPILERNAMES names = CompilerGlyphNames(&font);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    ExpectWorkingAndWritten(names, i, cases[i].name, cases[i].working, cases[i].written);
    // The compiled font's name for a stand-in is the one written.
    if (!*cases[i].working) {
      EXPECT_EQ(names.realNames.at("vx.glyph." + std::to_string(i)), cases[i].written);
    }
  }
}

// A name feature text calls by an alias goes to the compiler as that alias,
// its final name too where the order file takes it, and is written as the
// alias where no PostScript name spells it; a name longer than the
// compiler reads goes to it as its stand-in.
TEST(CompilerGlyphNames, AliasedAndLongNames) {
  const std::string longest(63, 'x'), tooLong(64, 'y');
  const struct {
    std::string name;
    bool aliased;
    const char* working;  // "" for the glyph's stand-in
    const char* final;
    const char* written;
  } cases[] = {
      {".notdef", false, ".notdef", ".notdef", ".notdef"},
      {"a#1", true, "a_1", "a_1", "a#1"},
      {"caf\xc3\xa9", true, "caf__", "caf__", "caf__"},
      {"87", true, "_87", "_87", "87"},
      {"b.sc", true, "b.sc", "b.sc", "b.sc"},
      {longest, false, longest.c_str(), longest.c_str(), longest.c_str()},
      {tooLong, false, "", "", tooLong.c_str()},
  };
  FONT font;
  OT_DATA* data = FontLayoutData(&font, true);
  ASSERT_NE(data, nullptr);
  for (const auto& c : cases) {
    AddGlyphNamed(font, c.name.c_str());
    // Feature text gives the names it cannot hold their aliases.
    if (c.aliased) {
      OT_GLYPHREF ref;
      std::snprintf(ref.name, sizeof ref.name, "%s", c.name.c_str());
      data->FeatureGlyphName(ref);
    }
  }
  font.InvalidateNameIndex();
  const COMPILERNAMES names = CompilerGlyphNames(&font);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    ExpectWorkingAndWritten(names, i, cases[i].name, cases[i].working, cases[i].written);
    EXPECT_EQ(names.final[i], *cases[i].final ? cases[i].final : "vx.glyph." + std::to_string(i));
  }
  EXPECT_EQ(names.longNames, std::vector<std::string>{tooLong});
  // Every name the compiled font may carry other than the glyph's own
  // leads back to the name it is written with, and no other does: also
  // with every glyph given a stand-in final name, its working name an alias.
  const std::vector<bool> all(std::size(cases), true);
  for (const COMPILERNAMES& made : {names, CompilerGlyphNames(&font, &all)}) {
    std::map<std::string, std::string> realNames;
    for (size_t i = 0; i < std::size(cases); ++i)
      for (const std::string& name : {made.working[i], made.final[i]})
        if (name != cases[i].name) realNames[name] = cases[i].written;
    EXPECT_EQ(made.realNames, realNames);
  }
}

// The glyph order file's final names: letters, digits, "_" and ".", not
// starting with a digit, 63 characters at most.
TEST(CompilerGlyphNames, FinalNames) {
  const struct {
    std::string name;
    bool final;
  } cases[] = {{"a", true},
               {"A.sc_1", true},
               {"_a9", true},
               {".notdef", true},
               {"Z", true},
               {"", false},
               {"1a", false},
               {"a-b", false},
               {"a#1", false},
               {"caf\xc3\xa9", false},
               {"a b", false},
               {"a/", false},
               {"a@", false},
               {"a[", false},
               {"a`", false},
               {"a{", false},
               {"@a", false},
               {std::string(63, 'x'), true},
               {std::string(64, 'x'), false}};
  for (const auto& c : cases) EXPECT_EQ(IsFinalGlyphName(c.name), c.final) << c.name;
}

TEST(FontTablesFeatureText, RevisionNamesAndMetrics) {
  struct Case {
    const char* what;
    void (*set)(FONT&);
    std::vector<std::string> present, absent;
  } cases[] = {
      {"revision 1.500",
       [](FONT& f) { f.info.version_major = 1, f.info.version_minor = 500; },
       {"FontRevision 1.500;"},
       {}},
      // A revision below 1 stays (fonts read with 0.016 keep it); only a
      // font without any revision starts at 1.000.
      {"minor number above 999, major 0",
       [](FONT& f) { f.info.version_major = 0, f.info.version_minor = 1500; },
       {"FontRevision 0.999;"},
       {}},
      {"no revision", [](FONT& f) { f.info.version_major = 0, f.info.version_minor = 0; }, {"FontRevision 1.000;"}, {}},
      {"no names at all",
       [](FONT&) {},
       {"nameid 1 3 1 1033 \"Untitled\";", "nameid 4 3 1 1033 \"Untitled\";", "nameid 4 1 0 0 \"Untitled\";"},
       {"nameid 2 "}},
      {"two-word family and style",
       [](FONT& f) {
         StrAssign(&f.info.family_name, "Test Sans");
         StrAssign(&f.info.style_name, "Bold Italic");
       },
       {"nameid 4 3 1 1033 \"TestSans-BoldItalic\";", "nameid 4 1 0 0 \"Test Sans Bold Italic\";"},
       {}},
      {"symbol font",
       [](FONT& f) {
         f.info.ms_charset = 2;
         f.ttInfo.os2_ul_unicode_range[0] = 1;
       },
       {},
       {"UnicodeRange"}},
      {"TrueType metrics in other units",
       [](FONT& f) {
         f.info.upm = 2048;
         f.ttInfo.head_units_per_em = 1000;
         f.ttInfo.os2_s_typo_ascender = 800;
         f.ttInfo.os2_s_typo_descender = -200;
         f.ttInfo.os2_us_win_ascent = 1000;
         f.masters.masters[0].x_height = 500;
       },
       {"TypoAscender 1638;", "TypoDescender -410;", "winAscent 2048;", "XHeight 500;", "Ascender 1638;"},
       {}},
      {"no TrueType metrics set",
       [](FONT& f) {
         TTINFO& t = f.ttInfo;
         t.os2_s_typo_ascender = t.os2_s_typo_descender = t.os2_s_typo_line_gap = 0;
         t.hhea_ascender = t.hhea_descender = t.hhea_line_gap = 0;
         t.os2_us_win_ascent = t.os2_us_win_descent = 0;
       },
       {},
       {"TypoAscender", "table hhea", "winAscent"}},
      // Mac records hold Mac Roman bytes: the trademark sign is 0xAA, and
      // only what Mac Roman lacks (the L with stroke) is left out.
      {"non-ASCII names escaped",
       [](FONT& f) { StrAssign(&f.info.designer, "J\xC3\xB6rg \"Q\"\xE2\x84\xA2 \xC5\x81"); },
       {"nameid 9 3 1 1033 \"J\\00f6rg \\0022Q\\0022\\2122 \\0141\";", "nameid 9 1 0 0 \"J\\9arg \\22Q\\22\\aa \";"},
       {}},
      {"bytes outside UTF-8 stand for themselves, an overlong slash too",
       [](FONT& f) { StrAssign(&f.info.designer, "A\xC0\xAF\xE9"); },
       {"nameid 9 3 1 1033 \"A\\00c0\\00af\\00e9\";"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FONT font;
    font.info.upm = 1000;
    c.set(font);
    const std::string text = FontTablesFeatureText(&font, "");
    for (const std::string& p : c.present) EXPECT_TRUE(Has(text, p)) << p << "\n" << text;
    for (const std::string& a : c.absent) EXPECT_FALSE(Has(text, a)) << a << "\n" << text;
  }
}

TEST(FontTablesFeatureText, TablesOfTheFeatureTextAreLeftToIt) {
  FONT font;
  font.info.upm = 1000;
  const std::string text = FontTablesFeatureText(&font, "feature liga {} liga;\ntable  OS/2 { FSType 0; } OS/2;\n");
  EXPECT_FALSE(Has(text, "table OS/2"));
  EXPECT_TRUE(Has(text, "table head"));
  EXPECT_TRUE(Has(FontTablesFeatureText(&font, "# mytable OS/2 {\n"), "table OS/2"));
}

TEST(PatchSfntTables, TablesAreAddedReplacedAndRemoved) {
  const std::string source = "/usr/share/fonts/opentype/freefont/FreeSans.otf";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "no FreeSans";
  const std::string font = ReadAll(source);
  auto tag = [](const char* t) { return uint32_t(t[0]) << 24 | uint32_t(t[1]) << 16 | uint32_t(t[2]) << 8 | t[3]; };
  const std::string patched =
      PatchSfntTables(font, {{tag("GSUB"), {}}, {tag("vxTs"), {'N', 'E', 'W', '!'}}, {tag("vxTs"), {'C', 'C'}}});
  ASSERT_FALSE(patched.empty());
  TempDir dir;
  const std::string out = dir.Write("patched.otf", patched);
  const std::string tags = RunCapture({"/usr/bin/python3", "-c",
                                       "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                                       "print(' '.join(sorted(f.keys())), f.reader['vxTs'])",
                                       out});
  EXPECT_FALSE(Has(tags, "GSUB")) << tags;
  EXPECT_TRUE(Has(tags, "GPOS")) << tags;
  EXPECT_TRUE(Has(tags, "vxTs b'CC'")) << tags;
  std::string ots;
  EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &ots), 0) << ots;
  EXPECT_TRUE(PatchSfntTables("not a font", {}).empty());
}

// The tables in the order their data lies in an sfnt image.
std::vector<std::string> TablesInDataOrder(const std::string& image) {
  auto u16 = [&](size_t at) { return uint32_t(uint8_t(image[at])) << 8 | uint8_t(image[at + 1]); };
  auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  std::vector<std::pair<uint32_t, std::string>> byOffset;
  for (size_t k = 0; k < u16(4); ++k) byOffset.emplace_back(u32(12 + 16 * k + 8), image.substr(12 + 16 * k, 4));
  std::sort(byOffset.begin(), byOffset.end());
  std::vector<std::string> tags;
  for (const auto& entry : byOffset) tags.push_back(entry.second);
  return tags;
}

// A replaced table stays where it was among the others, whichever tables
// are patched and in whichever order: the image does not depend on how a
// font's tables were made.
TEST(PatchSfntTables, AReplacedTableKeepsItsPlace) {
  const std::string source = "/usr/share/fonts/opentype/freefont/FreeSans.otf";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "no FreeSans";
  const std::string font = ReadAll(source);
  auto tag = [](const char* t) { return uint32_t(t[0]) << 24 | uint32_t(t[1]) << 16 | uint32_t(t[2]) << 8 | t[3]; };
  auto bytes = [&](const char* t) {
    const std::vector<uint8_t> table = SfntTableBytes(font, t);
    EXPECT_FALSE(table.empty()) << t;
    return table;
  };
  const std::string rewritten = PatchSfntTables(font, {});
  ASSERT_FALSE(rewritten.empty());
  const std::vector<std::string> order = TablesInDataOrder(rewritten);
  const std::string cffFirst = PatchSfntTables(font, {{tag("CFF "), bytes("CFF ")}, {tag("GPOS"), bytes("GPOS")}});
  const std::string gposFirst = PatchSfntTables(font, {{tag("GPOS"), bytes("GPOS")}, {tag("CFF "), bytes("CFF ")}});
  EXPECT_EQ(TablesInDataOrder(cffFirst), order);
  EXPECT_EQ(cffFirst, rewritten);
  EXPECT_EQ(gposFirst, rewritten);
  // A table the image lacks comes after the others.
  const std::vector<std::string> added =
      TablesInDataOrder(PatchSfntTables(font, {{tag("vxTs"), {'N', 'E', 'W', '!'}}}));
  ASSERT_EQ(added.size(), order.size() + 1);
  EXPECT_EQ(added.back(), "vxTs");
}

}  // namespace

namespace {

std::vector<uint8_t> TableBytes(const std::string& font, const char* tag) {
  const std::string script =
      "import sys\nfrom fontTools.ttLib import "
      "TTFont\nsys.stdout.buffer.write(TTFont(sys.argv[1]).reader[sys.argv[2]])";
  const std::string bytes = RunCapture({"/usr/bin/python3", "-c", script, font, tag});
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// An INDEX takes the smallest offset size that holds its last offset (its
// data's bytes plus one), whether its items are strings or views of bytes
// held elsewhere, and reads back as its items.
TEST(CffIndex, OffsetSizesAtTheirBounds) {
  const struct {
    size_t bytes;
    int offSize;
  } cases[] = {{0, 1}, {254, 1}, {255, 2}, {65534, 2}, {65535, 3}, {16777214, 3}, {16777215, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::vector<std::string> items{"", std::string(c.bytes / 3, 'x'), std::string(c.bytes - c.bytes / 3, 'y')};
    const std::vector<std::string_view> views(items.begin(), items.end());
    const std::vector<uint8_t> index = vx::cff::MakeIndex(items);
    EXPECT_EQ(vx::cff::MakeIndex(views.data(), views.size()), index);
    ASSERT_GT(index.size(), 3u);
    EXPECT_EQ(index[2], c.offSize);
    EXPECT_EQ(index.size(), 3 + 4 * size_t(c.offSize) + c.bytes);
    vx::CFF_INDEX read;
    uint32_t at = 0;
    int error = 0;
    ASSERT_TRUE(read.Read(index.data(), uint32_t(index.size()), at, error));
    EXPECT_EQ(at, index.size());
    ASSERT_EQ(read.count, 3);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(index.data() + read.offsets[size_t(i)]), read.Length(i)),
                items[size_t(i)]);
  }
  EXPECT_EQ(vx::cff::MakeIndex(nullptr, 0), (std::vector<uint8_t>{0, 0}));
}

// A renamed CFF table, put back into its font, reads with the new names in
// fontTools and tx; a table that cannot be read is left as it was.
TEST(RenameCffGlyphs, NamesChangeAndEverythingElseStays) {
  const std::string source = "/usr/share/fonts/opentype/freefont/FreeSans.otf";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "no FreeSans";
  std::vector<uint8_t> cff = TableBytes(source, "CFF ");
  ASSERT_GT(cff.size(), 1000u);
  const std::vector<uint8_t> original = cff;
  ASSERT_TRUE(RenameCffGlyphs(cff, {{"A", "A#1"}, {"B", "b+2"}, {"C", "C"}, {"notthere", "x"}}));
  auto tag = [](const char* t) { return uint32_t(t[0]) << 24 | uint32_t(t[1]) << 16 | uint32_t(t[2]) << 8 | t[3]; };
  TempDir dir;
  const std::string out = dir.Write("renamed.otf", PatchSfntTables(ReadAll(source), {{tag("CFF "), cff}}));
  const std::string script =
      "import sys\nfrom fontTools.ttLib import TTFont\na, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])\n"
      "oa, ob = a.getGlyphOrder(), b.getGlyphOrder()\n"
      "print(len(oa) == len(ob), [(x, y) for x, y in zip(oa, ob) if x != y])\n"
      "ca, cb = a['CFF '].cff.topDictIndex[0].CharStrings, b['CFF '].cff.topDictIndex[0].CharStrings\n"
      "print(all(ca[x].bytecode == cb[y].bytecode for x, y in zip(oa, ob)))";
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", script, source, out}), "True [('A', 'A#1'), ('B', 'b+2')]\nTrue\n");
  std::string report;
  EXPECT_EQ(RunStatus({"/usr/libexec/afdko/tx", "-dump", "-4", "-g", "A#1,b+2", out}, &report), 0) << report;
  EXPECT_TRUE(Has(report, "{A#1,") && Has(report, "{b+2,")) << report.substr(0, 400);
  EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &report), 0) << report;
  // HarfBuzz checks one entry past a format 0 charset: the new charset
  // must not end the table, or it takes none of the font's outlines.
  EXPECT_EQ(HarfBuzzReadingDifference(out), "");

  // Every glyph renamed: the old names leave the String INDEX (a font of
  // 40,000 glyphs would otherwise need more string ids than a CFF has), and
  // the Top DICT's strings still name what they named.
  std::vector<std::string> names;
  ASSERT_TRUE(CffGlyphNames(original, &names));
  std::map<std::string, std::string> all;
  for (const std::string& n : names) all[n] = n + ".alt";
  cff = original;
  ASSERT_TRUE(RenameCffGlyphs(cff, all));
  const std::string every = dir.Write("every.otf", PatchSfntTables(ReadAll(source), {{tag("CFF "), cff}}));
  const std::string counts =
      "import sys\nfrom fontTools.ttLib import TTFont\na, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])\n"
      "ta, tb = a['CFF '].cff.topDictIndex[0], b['CFF '].cff.topDictIndex[0]\n"
      "print(all(y == x + '.alt' for x, y in zip(a.getGlyphOrder()[1:], b.getGlyphOrder()[1:])),\n"
      "      len(b['CFF '].cff.strings.strings) <= len(b.getGlyphOrder()) + 8,\n"
      "      [getattr(ta, k, None) == getattr(tb, k, None) for k in ('version', 'Notice', 'FullName', 'FamilyName', "
      "'Weight', 'Copyright')])";
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", counts, source, every}),
            "True True [True, True, True, True, True, True]\n");
  EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", every}, &report), 0) << report;
  EXPECT_EQ(HarfBuzzReadingDifference(every), "");
  EXPECT_EQ(RunStatus({"/usr/libexec/afdko/tx", "-dump", "-0", every}, &report), 0) << report.substr(0, 400);

  // 33,000 glyphs, all renamed: old and new names together would need more
  // string ids than a CFF has; the new ones alone fit.
  const std::string big = (dir / "big.otf").string();
  const std::string make =
      "import sys\nfrom fontTools.fontBuilder import FontBuilder\nfrom fontTools.pens.t2CharStringPen import "
      "T2CharStringPen\nnames = ['.notdef'] + ['g%05d' % i for i in range(1, 33000)]\nfb = FontBuilder(1000, "
      "isTTF=False)\nfb.setupGlyphOrder(names)\nfb.setupCharacterMap({})\npen = T2CharStringPen(500, None)\n"
      "cs = pen.getCharString()\nfb.setupCFF('Big', {'FullName': 'Big'}, {n: cs for n in names}, {})\n"
      "fb.setupHorizontalMetrics({n: (500, 0) for n in names})\nfb.setupHorizontalHeader()\n"
      "fb.setupNameTable({'familyName': 'Big', 'styleName': 'Regular'})\nfb.setupOS2()\nfb.setupPost()\n"
      "fb.save(sys.argv[1])";
  ASSERT_EQ(RunStatus({"/usr/bin/python3", "-c", make, big}, &report), 0) << report;
  std::vector<uint8_t> bigCff = TableBytes(big, "CFF ");
  std::map<std::string, std::string> bigNames;
  for (int i = 1; i < 33000; ++i) {
    char n[16];
    std::snprintf(n, sizeof n, "g%05d", i);
    bigNames[n] = std::string(n) + ".renamed";
  }
  ASSERT_TRUE(RenameCffGlyphs(bigCff, bigNames));
  const std::string bigOut = dir.Write("big-renamed.otf", PatchSfntTables(ReadAll(big), {{tag("CFF "), bigCff}}));
  const std::string check =
      "import sys\nfrom fontTools.ttLib import TTFont\no = TTFont(sys.argv[1]).getGlyphOrder()\n"
      "print(len(o), all(n == 'g%05d.renamed' % i for i, n in enumerate(o) if i))";
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", check, bigOut}), "33000 True\n");

  for (size_t keep : {size_t(0), size_t(3), size_t(40), original.size() / 2}) {
    std::vector<uint8_t> cut(original.begin(), original.begin() + long(keep));
    EXPECT_FALSE(RenameCffGlyphs(cut, {{"A", "A#1"}})) << keep;
    EXPECT_EQ(cut.size(), keep);
  }
}

// Each string a renamed table needs goes into its String INDEX once: a new
// name that is a standard string takes its standard id, and glyphs given the
// same new name (of any length, short or past sixteen bytes) share one string.
TEST(RenameCffGlyphs, EachNewNameIsStoredOnce) {
  const std::string source = "/usr/share/fonts/opentype/freefont/FreeSans.otf";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "no FreeSans";
  const std::vector<uint8_t> original = TableBytes(source, "CFF ");
  vx::cff::HEAD head;
  ASSERT_TRUE(vx::cff::ReadHead(original, head));
  // The font lists its family name twice; a renamed table holds it once.
  const int strings = head.strings.count - 1;
  std::vector<std::string> before;
  ASSERT_TRUE(CffGlyphNames(original, &before));
  const struct {
    std::map<std::string, std::string> names;
    int added;  // the strings the String INDEX gains
  } cases[] = {
      {{{"A", "B"}, {"B", "A"}, {"C", "space"}}, 0},
      {{{"A", "xy"}, {"B", "xy"}}, 1},
      {{{"A", "abcde"}, {"B", "abcde"}, {"C", "abcdefgh"}, {"D", "abcdefgh"}}, 2},
      {{{"A", "abcdefghijklmnop"},
        {"B", "abcdefghijklmnop"},
        {"C", "abcdefghijklmnopq"},
        {"D", "abcdefghijklmnopq"},
        {"E", "qq"},
        {"F", "qq"},
        {"G", "B"}},
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names.begin()->second + " " + std::to_string(c.added));
    std::vector<uint8_t> cff = original;
    ASSERT_TRUE(RenameCffGlyphs(cff, c.names));
    ASSERT_TRUE(vx::cff::ReadHead(cff, head));
    EXPECT_EQ(head.strings.count, strings + c.added);
    std::vector<std::string> after;
    ASSERT_TRUE(CffGlyphNames(cff, &after));
    ASSERT_EQ(after.size(), before.size());
    for (size_t g = 0; g < before.size(); ++g) {
      const auto to = c.names.find(before[g]);
      EXPECT_EQ(after[g], g > 0 && to != c.names.end() ? to->second : before[g]) << g;
    }
  }
}

}  // namespace
