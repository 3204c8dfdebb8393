// Fonts whose layout goes to the compiler as feature text: DejaVu Sans (with
// lookups the text cannot carry) and a small font whose glyph names feature
// text cannot hold. Compiled alone or as part of an OpenType font, the
// lookups must equal the source's, and the font must keep its glyph order
// and names.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "formats/fontlist/open_font_list.h"
#include "formats/otf/feature_compiler.h"
#include "formats/otf/otf_generate.h"
#include "formats/sfnt/truetype/tt_export.h"
#include "framework/settings/options.h"
#include "model/encoding/encoding.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "opentype/font_layout.h"
#include "platform/data_dir.h"
#include "support/file_contents.h"
#include "support/glyph_shapes.h"
#include "support/harfbuzz_reading.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

const std::string kAfdko = "/usr/libexec/afdko/";
const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A CFF-based font with glyphs named "a#1", "87" and "a+b" in the middle of
// its glyph order, which substitutions and pair adjustments name: feature
// text holds the first two only under aliases, and the glyph order file
// takes none of them as a final name.
std::string MakeAliasFont(const std::string& path) {
  const std::string script = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.otlLib import builder as otl
from fontTools.ttLib import newTable
from fontTools.ttLib.tables import otTables as ot
order = ['.notdef', 'a', 'a#1', '87', 'b', 'c', 'a+b', 'd']
def box(w):
    p = T2CharStringPen(600, None)
    p.moveTo((50, 0)); p.lineTo((50, 500)); p.lineTo((w, 500)); p.lineTo((w, 0)); p.closePath()
    return p.getCharString()
def layout(tag, features):
    t = getattr(ot, tag)(); t.Version = 0x00010000
    t.LookupList = ot.LookupList(); t.LookupList.Lookup = []
    t.FeatureList = ot.FeatureList(); t.FeatureList.FeatureRecord = []
    for feature, lookups in features:
        r = ot.FeatureRecord(); r.FeatureTag = feature; r.Feature = ot.Feature(); r.Feature.FeatureParams = None
        first = len(t.LookupList.Lookup)
        t.LookupList.Lookup += lookups
        r.Feature.LookupListIndex = list(range(first, len(t.LookupList.Lookup)))
        t.FeatureList.FeatureRecord.append(r)
    ls = ot.LangSys(); ls.LookupOrder = None; ls.ReqFeatureIndex = 0xFFFF
    ls.FeatureIndex = list(range(len(features)))
    script = ot.Script(); script.DefaultLangSys = ls; script.LangSysRecord = []
    record = ot.ScriptRecord(); record.ScriptTag = 'DFLT'; record.Script = script
    t.ScriptList = ot.ScriptList(); t.ScriptList.ScriptRecord = [record]
    table = newTable(tag); table.table = t
    return table
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x61: 'a', 0x62: 'b', 0x63: 'c', 0x64: 'd'})
fb.setupCFF('AliasTest-Regular', {'FullName': 'Alias Test'}, {g: box(100 + 50 * i) for i, g in enumerate(order)}, {})
fb.setupHorizontalMetrics({g: (600, 50) for g in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Alias Test', 'styleName': 'Regular'})
fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
fb.setupPost()
glyphMap = {g: i for i, g in enumerate(order)}
fb.font['GSUB'] = layout('GSUB', [
    ('salt', [otl.buildLookup([otl.buildSingleSubstSubtable({'a': 'a#1', 'b': '87'})])]),
    ('liga', [otl.buildLookup([otl.buildLigatureSubstSubtable({('a', 'b'): 'a+b', ('a#1', '87'): 'd'})])])])
pairs = {('87', 'c'): (otl.buildValue({'XAdvance': -50}), None), ('a#1', 'a+b'): (otl.buildValue({'XAdvance': 30}), None),
         ('a+b', 'd'): (otl.buildValue({'XAdvance': -20}), None)}
fb.font['GPOS'] = layout('GPOS', [('kern', [otl.buildLookup(otl.buildPairPosGlyphs(pairs, glyphMap))])])
fb.save(sys.argv[1])
)";
  return RunCapture({"/usr/bin/python3", "-c", script, path}, true);
}

// The lookups of the second font against the first, feature by feature
// (see compare_layout.py): "compared ..." with no "MISMATCH" line.
std::string CompareLayout(const std::string& source, const std::string& compiled) {
  return RunCapture(
      {"/usr/bin/python3", VX_FIXTURES_DIR "/opentype/compare_layout.py", source, "--compiled", compiled});
}

// The glyph names of a font file, a line each.
std::string GlyphOrder(const std::string& font) {
  return RunCapture({"/usr/bin/python3", "-c",
                     "import sys\nfrom fontTools.ttLib import TTFont\n"
                     "print(''.join(n + '\\n' for n in TTFont(sys.argv[1]).getGlyphOrder()), end='')",
                     font});
}

// The first line where two texts differ (with its number), or "".
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string l, m;
  for (int n = 0;; ++n) {
    const bool more = bool(std::getline(x, l)), moreToo = bool(std::getline(y, m));
    if (!more && !moreToo) return "";
    if (more != moreToo || l != m)
      return std::to_string(n) + ": " + (more ? l : "(end)") + " / " + (moreToo ? m : "(end)");
  }
}

// Reads every table with fontTools; prints the table tags.
std::string FontToolsTables(const std::string& font) {
  return RunCapture({"/usr/bin/python3", "-c",
                     "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                     "for t in sorted(f.keys()):\n    f[t]\n    print(t)",
                     font});
}

uint32_t Tag(const char* t) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]);
}

class CompiledLayout : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!fs::exists(kAfdko + "makeotfexe")) GTEST_SKIP() << "no AFDKO";
    ENCODINGLIBRARY::LoadFromFolders({(vx::ApplicationDataDir() / "Encoding").string()});
    source = GetParam();
    if (source == "alias") {
      source = dir / "AliasTest.otf";
      ASSERT_EQ(MakeAliasFont(source), "");
      ASSERT_TRUE(fs::exists(source));
    } else if (!fs::exists(source)) {
      GTEST_SKIP() << source << " is not installed";
    }
    list.interactive = 0;
    ASSERT_EQ(list.OpenFont(source.c_str(), nullptr, -1), 0) << list.failureDetail;
    font = list.GetFont(0);
    ASSERT_NE(font, nullptr);
    LoadOpenTypeExportOptions(font, preferences, &options);
    job.options = &options;
    job.preferences = &preferences;
    job.unicodeMode = true;
    job.preferBinary = false;
    job.sink = [this](int type, const std::string& text) {
      if (type >= 2) messages += text + "\n";
    };
  }
  void TearDown() override { ENCODINGLIBRARY::Clear(); }
  // The feature file compiled against the font's glyph names alone: 1, or
  // 0 when the compile failed (the messages say why).
  int CompileAlone(const std::string& fea, FEATURETABLES* tables) {
    FEATURECOMPILER* host = FEATURECOMPILER::CreateForFont("", job.sink);
    int result = 0;
    try {
      result = host->CollectTables(0, font, fea.c_str(), tables, 0, nullptr, 0);
    } catch (int) {
    }
    FEATURECOMPILER::Destroy(host);
    return result;
  }

  TempDir dir;
  std::string source, messages;
  OPENFONTLIST list;
  FONT* font = nullptr;
  OPTIONS preferences;
  EXPORTOPTIONS options;
  OTFGENERATION job;
};

// The feature text alone, compiled against the font's glyph names, puts
// back the lookups of the source when its tables replace the source's.
TEST_P(CompiledLayout, FeatureTextCompilesToTheSourceLookups) {
  const std::string text = OpenTypeFeatureText(font, job);
  ASSERT_FALSE(text.empty());
  const std::string fea = dir.Write("features.fea", text);
  FEATURETABLES tables;
  const int result = CompileAlone(fea, &tables);
  ASSERT_EQ(result, 1) << messages;
  ASSERT_FALSE(tables.gsub.empty());
  ASSERT_FALSE(tables.gpos.empty());
  const std::string patched = PatchSfntTables(
      ReadAll(source), {{Tag("GSUB"), tables.gsub}, {Tag("GPOS"), tables.gpos}, {Tag("GDEF"), tables.gdef}});
  ASSERT_FALSE(patched.empty());
  const std::string copy = dir.Write("compiled.ttf", patched);
  std::string report;
  EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", copy}, &report), 0) << report;
  report = CompareLayout(source, copy);
  EXPECT_NE(report.find("compared "), std::string::npos) << report;
  EXPECT_NE(report.find(" kern"), std::string::npos) << report;
  EXPECT_EQ(report.find("MISMATCH"), std::string::npos) << report;
}

// The whole font, its features compiled from text: readers take it whole,
// the glyphs keep their order and names, and the lookups are the source's.
TEST_P(CompiledLayout, OpenTypeFontCarriesTheCompiledLookupsAndTheRealNames) {
  const std::string out = dir / "out.otf";
  std::string why;
  ASSERT_EQ(GenerateOpenTypeFont(font, out.c_str(), job, &why), 0) << why << messages;
  std::string report;
  EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &report), 0) << report;
  EXPECT_EQ(HarfBuzzReadingDifference(out), "");
  EXPECT_EQ(RunStatus({kAfdko + "spot", "-t", "name,OS/2,cmap,GSUB,GPOS", out}, &report), 0) << report;
  EXPECT_EQ(RunStatus({kAfdko + "tx", "-dump", "-0", out}, &report), 0) << report;
  const std::string tables = FontToolsTables(out);
  for (const char* tag : {"CFF ", "GPOS", "GSUB"}) EXPECT_NE(tables.find(tag), std::string::npos) << tables;
  // The glyphs keep their order and the names they have in the font.
  std::string names;
  for (int i = 0; i < font->GlyphCount(); ++i) names += std::string(font->GetGlyph(i)->name) + "\n";
  EXPECT_EQ(FirstDifference(GlyphOrder(out), names), "");

  FreeTypeFont original(source), written(out);
  ASSERT_TRUE(original.ok() && written.ok());
  EXPECT_EQ(written.GlyphCount(), original.GlyphCount());
  EXPECT_GT(CompareGlyphShapes(original, written, 7), 0);

  report = CompareLayout(source, out);
  EXPECT_NE(report.find("compared "), std::string::npos) << report;
  EXPECT_EQ(report.find("MISMATCH"), std::string::npos) << report;
  // The user's font keeps its own names.
  for (int i = 0; i < font->GlyphCount(); ++i) {
    const char* name = font->GetGlyph(i)->name;
    EXPECT_EQ(name ? std::string(name).find("vx.") : std::string::npos, std::string::npos) << name;
  }
}

// The TrueType export compiles the same feature text against the glyphs
// it writes: its GSUB and GPOS carry the source's lookups.
TEST_P(CompiledLayout, TrueTypeExportCompilesTheFeatureText) {
  vx::TTF_FILE_RAM memory(1 << 20);
  vx::TT_EXPORT_CONTEXT context(&memory);
  context.preferences = &preferences;
  context.log = job.sink;
  ASSERT_EQ(vx::BuildTrueTypeFont(context, font, nullptr, vx::kTTEUnicode | vx::kTTEKeepOrder | vx::kTTEFeatures,
                                  nullptr, nullptr),
            vx::kTTEOk)
      << messages;
  EXPECT_TRUE(context.madeGSUB && context.madeGPOS) << messages;
  const std::string out =
      dir.Write("out.ttf", std::string(reinterpret_cast<const char*>(memory.GetBuffer()), size_t(memory.GetLength())));
  std::string report;
  EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &report), 0) << report;
  report = CompareLayout(source, out);
  EXPECT_NE(report.find("compared "), std::string::npos) << report;
  EXPECT_EQ(report.find("MISMATCH"), std::string::npos) << report;
}

// Kerning written as a kern feature names glyphs as the compiler knows
// them: a pair of glyphs that feature text cannot name compiles.
TEST_P(CompiledLayout, KernFeatureFromKerningNamesGlyphsByTheirAliases) {
  if (GetParam() != std::string("alias")) GTEST_SKIP() << "only glyph names that need aliases";
  // (The font's pairs are its GPOS's: "a#1" already kerns with "a+b".)
  int left = -1, right = -1;
  ASSERT_TRUE(font->FindGlyphByName("a#1", &left, 0) && font->FindGlyphByName("87", &right, 0));
  font->GetGlyph(left)->SetKerningPair(right, -70, 0, true, nullptr);
  const std::string text = CompilerFeatureText(font, true, false, true, nullptr);
  EXPECT_EQ(text.find("a#1"), std::string::npos) << text;
  const std::string fea = dir.Write("kern.fea", text);
  FEATURETABLES tables;
  const int result = CompileAlone(fea, &tables);
  ASSERT_EQ(result, 1) << messages << text;
  const std::string copy = dir.Write("kerned.otf", PatchSfntTables(ReadAll(source), {{Tag("GPOS"), tables.gpos}}));
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c",
                        "import sys\nfrom fontTools.ttLib import TTFont\n"
                        "s = TTFont(sys.argv[1])['GPOS'].table.LookupList.Lookup[0].SubTable[0]\n"
                        "p = s.PairSet[s.Coverage.glyphs.index('a#1')].PairValueRecord\n"
                        "print([(r.SecondGlyph, r.Value1.XAdvance) for r in p])",
                        copy}),
            "[('87', -70), ('a+b', 30)]\n");
}

// Stored tables go into the font under their own tags; stored layout
// tables never replace the compiled ones, and a stored signature is dropped.
TEST_P(CompiledLayout, StoredTablesKeepTheirTagsAndLeaveLayoutAndSignatureOut) {
  auto store = [&](const char* tag, const std::string& bytes) {
    auto* t = new TT_CUSTOM_TABLE();
    // Stored tags keep their first character in the lowest byte.
    t->tag = uint8_t(tag[0]) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
             uint32_t(uint8_t(tag[3])) << 24;
    t->SetData(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    t->length = uint32_t(bytes.size());
    font->storedTables.Append(&t, 1);
  };
  store("vxTs", "TEST");
  store("GPOS", "junk");
  store("DSIG", "junk");
  preferences.TTEStoreTables = 1;
  const std::string out = dir / "stored.otf";
  std::string why;
  ASSERT_EQ(GenerateOpenTypeFont(font, out.c_str(), job, &why), 0) << why << messages;
  std::string report;
  EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &report), 0) << report;
  EXPECT_EQ(HarfBuzzReadingDifference(out), "");
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c",
                        "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                        "print(f.reader['vxTs'], 'sTxv' in f, 'DSIG' in f, f['GPOS'].table.LookupList is not None)",
                        out}),
            "b'TEST' False False True\n");
}

INSTANTIATE_TEST_SUITE_P(Fonts, CompiledLayout, testing::Values(kDejaVu, "alias"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "alias" ? std::string("GlyphNamesNeedingAliases")
                                                                     : std::string("DejaVuSans");
                         });

}  // namespace
