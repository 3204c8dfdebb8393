// Real fonts: their GSUB and GPOS are read, written as feature text, and
// compiled back by fontTools' feaLib; the lookups must survive.
#include <gtest/gtest.h>

#include <sstream>

#include "ot_test_util.h"
#include "support/temp_dir.h"
#include "test_paths.h"

using namespace ottest;

namespace {

struct FeatureFile {
  std::string text;
  // "glyph-index name" lines for the glyphs the text names otherwise than
  // the font file does (aliases, glyphs the reader named anew).
  std::string names;
};

FeatureFile FeatureFileOf(const std::string& fontPath, int32_t* readCode) {
  FontGlyphs glyphs(fontPath);
  OT_DATA data;
  std::vector<uint8_t> gpos, gsub;
  *readCode = ReadLayout(data, fontPath, &glyphs, gpos, gsub);
  data.NameClasses();
  data.BuildFeatureCode(true);
  data.BuildAalt();
  // As the sfnt import does: the language systems lead the prefix.
  std::ostringstream prefix;
  data.WriteLanguageSystems(prefix);
  data.WriteFeaturePrefix(prefix);
  data.SetPrefix(prefix.str().c_str());
  data.SetLanguageSystems(nullptr);
  FeatureFile file;
  std::ostringstream out;
  data.WriteFeatureCode(out, "");
  file.text = out.str();
  for (uint16_t id = 0; id < glyphs.Count(); ++id) {
    OT_GLYPHREF ref;
    OT_GLYPHREF::Resolve(ref, &glyphs, id);
    std::string written = data.FeatureGlyphName(ref);
    if (written[0] == '\\') written.erase(0, 1);  // a keyword, escaped
    if (written != glyphs.GlyphName(id)) file.names += std::to_string(id) + " " + written + "\n";
  }
  return file;
}

// Each font shows some of what the text must carry.
const char* const kFonts[] = {
    kDejaVuSans,  // mark attachment, contextual substitution, a feature tag " RQD"
    kDejaVuSerif, kUrwBookman,
    "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",                   // flags restated per script
    "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyrepagella-regular.otf",  // contexts applying multiple
                                                                                   // substitutions
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",  // mark filtering sets, contextual kerning
    "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",  // class 0 in contexts, a glyph "null"
    "/usr/share/fonts/truetype/noto/NotoSansMyanmar-Regular.ttf",     // a context without backtrack classes
    "/usr/share/fonts/truetype/gentiumplus/GentiumPlus-Regular.ttf",  // cursive attachment, contexts of format 1
    "/usr/share/fonts/truetype/andika/Andika-Regular.ttf",
    "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RI.otf",  // names "x#1", one-glyph ligatures
    "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf",
    "/usr/share/fonts/opentype/freefont/FreeSerif.otf",  // contexts of every format, class kerning with zero rows
    "/usr/share/fonts/opentype/freefont/FreeSans.otf",   // a glyph named "87"
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf",  // a mark attachment class GDEF lacks
    "/usr/share/fonts/truetype/crosextra/Caladea-Bold.ttf",     // a zero pair before class kerning
};

class FeatureRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(FeatureRoundTrip, CompiledLookupsEqualTheOriginals) {
  const std::string font = GetParam();
  if (!std::filesystem::exists(font)) GTEST_SKIP() << font << " is not installed";
  int32_t code = -1;
  FeatureFile fea = FeatureFileOf(font, &code);
  EXPECT_EQ(code, 0);
  TempDir dir;
  WriteAll(dir.path() / "features.fea", fea.text);
  std::vector<std::string> args = {font, (dir.path() / "features.fea").string()};
  if (!fea.names.empty()) {
    WriteAll(dir.path() / "names.txt", fea.names);
    args.push_back((dir.path() / "names.txt").string());
  }
  int exitCode = 0;
  std::string report = RunPython(ReadAll(VX_FIXTURES_DIR "/opentype/compare_layout.py"), args, &exitCode);
  EXPECT_EQ(exitCode, 0) << report;
  EXPECT_NE(report.find("compared "), std::string::npos) << report;
  EXPECT_EQ(report.find("MISMATCH"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Fonts, FeatureRoundTrip, ::testing::ValuesIn(kFonts));

}  // namespace
