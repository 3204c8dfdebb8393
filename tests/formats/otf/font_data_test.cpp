#include <gtest/gtest.h>

#include <filesystem>

#include "base/text_utils.h"
#include "formats/otf/feature_compiler.h"
#include "formats/otf/otf_generate.h"
#include "model/font/font.h"
#include "model/font/tt_info.h"
#include "support/test_files.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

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
      {"minor number above 999, major 0",
       [](FONT& f) { f.info.version_major = 0, f.info.version_minor = 1500; },
       {"FontRevision 1.999;"},
       {}},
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
      {"non-ASCII names escaped",
       [](FONT& f) { StrAssign(&f.info.designer, "J\xC3\xB6rg \"Q\""); },
       {"nameid 9 3 1 1033 \"J\\00f6rg \\0022Q\\0022\";", "nameid 9 1 0 0 \"Jrg \\22Q\\22\";"},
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
  const std::string out = dir.File("patched.otf", patched);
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

}  // namespace
