// TrueType output of the generate procedure on real fonts: DejaVu generated
// straight and through a native document keeps its outlines, metrics,
// character map, names, kerning and every layout lookup; URW Type 1 fonts
// become TrueType fonts that FreeType, fontTools, the OpenType sanitizer and
// the AFDKO tools accept, with their shapes within the conversion tolerance.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "formats/fontlist/open_font_list.h"
#include "formats/otf/feature_compiler.h"
#include "formats/sfnt/truetype/tt_export.h"
#include "formats/sfnt/tth_test_util.h"
#include "framework/settings/options.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/font/tt_info.h"
#include "model/glyph/glyph.h"
#include "platform/data_dir.h"
#include "support/file_contents.h"
#include "support/glyph_shapes.h"
#include "support/same_tables.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu";
const fs::path kUrw = "/usr/share/fonts/type1/urw-base35";
const std::string kAfdko = "/usr/libexec/afdko/";

class TrueTypeGenerate : public testing::Test {
 protected:
  void SetUp() override {
    ResetFontList();
    ENCODINGLIBRARY::LoadFromFolders({(vx::ApplicationDataDir() / "Encoding").string()});
    TheFontList().interactive = 0;
    TheFontList().preferences = &prefs;
  }
  void TearDown() override {
    ResetFontList();
    ENCODINGLIBRARY::Clear();
  }
  FONT* Open(const std::string& path) {
    int index = -1;
    EXPECT_EQ(TheFontList().OpenFont(path.c_str(), &index, -1), 0) << path;
    return TheFontList().GetCurrentFont();
  }
  int Generate(const std::string& path) {
    return TheFontList().GenerateFont(TheFontList().current, path.c_str(), 0, -1);
  }
  // ots-sanitize, spot and tx all accept the file (spot is not asked for
  // the kern table: it crashes on the kern tables of DejaVu itself).
  static void ExpectAccepted(const std::string& font) {
    std::string report;
    EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", font}, &report), 0) << report;
    if (!fs::exists(kAfdko + "spot")) return;
    EXPECT_EQ(RunStatus({kAfdko + "spot", "-t", "name,OS/2,hhea,head,cmap,post", font}, &report), 0) << report;
    EXPECT_EQ(RunStatus({kAfdko + "tx", "-mtx", font}, &report), 0) << report;
  }
  OPTIONS prefs;
  TempDir dir;
};

// Source and generated font compared by fontTools: every table loads, and
// advances, cmap, names, kern pairs and layout lookups agree.
std::string CompareFonts(const std::string& source, const std::string& generated) {
  return RunCapture({"/usr/bin/python3", VX_FIXTURES_DIR "/truetype/compare_ttf.py", source, generated});
}

TEST_F(TrueTypeGenerate, DejaVuKeepsOutlinesMetricsNamesAndLayout) {
  struct Case {
    const char* font;
    bool throughNative;
  } cases[] = {{"DejaVuSans.ttf", false},
               {"DejaVuSerif-Bold.ttf", false},
               {"DejaVuSans.ttf", true},
               {"DejaVuSerif-Bold.ttf", true}};
  for (const Case& c : cases) {
    const std::string source = (kDejaVu / c.font).string();
    if (!fs::exists(source)) GTEST_SKIP() << "no DejaVu fonts";
    SCOPED_TRACE(std::string(c.font) + (c.throughNative ? " through .kzd" : ""));
    ResetFontList();
    TheFontList().interactive = 0;
    TheFontList().preferences = &prefs;
    ASSERT_NE(Open(source), nullptr);
    if (c.throughNative) {
      const std::string native = dir / "font.kzd";
      ASSERT_EQ(Generate(native), 0) << TheFontList().failureDetail;
      ResetFontList();
      TheFontList().interactive = 0;
      TheFontList().preferences = &prefs;
      ASSERT_NE(Open(native), nullptr);
    }
    const std::string out = dir / "out.ttf";
    ASSERT_EQ(Generate(out), 0) << TheFontList().failureDetail;
    ExpectAccepted(out);
    const std::string report = CompareFonts(source, out);
    EXPECT_EQ(report.rfind("compared ", 0), 0u) << report;

    FreeTypeFont a(source), b(out);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(b.GlyphCount(), a.GlyphCount());
    EXPECT_GT(CompareGlyphShapes(a, b, 1), 3000);
  }
}

// Every glyph record comes back as read: advance and left side bearing,
// header box, points, and each composite's components with their offsets
// and flags. The rasteriser places a glyph by its xMin minus its bearing,
// so a glyph whose bearing is not its xMin (uni0648 of DejaVu Sans Bold),
// one whose stored box is wider than its points ("A" of DejaVu Serif
// Italic) and the composites built on them render as before only so.
TEST_F(TrueTypeGenerate, GlyphRecordsStayAsRead) {
  const char* const script = R"(
import sys
from fontTools.ttLib import TTFont
a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])
def record(f, n):
    g = f['glyf'][n]
    box = (g.xMin, g.yMin, g.xMax, g.yMax) if g.numberOfContours else None
    if g.isComposite():
        return f['hmtx'][n], box, [(c.glyphName, c.x, c.y, c.flags) for c in g.components]
    return f['hmtx'][n], box, list(g.getCoordinates(f['glyf'])[0]), list(g.flags) if g.numberOfContours else []
odd = [n for n in a.getGlyphOrder() if a['glyf'][n].numberOfContours and a['hmtx'][n][1] != a['glyf'][n].xMin]
print(len(odd) > 0, [n for n in a.getGlyphOrder() if record(a, n) != record(b, n)][:5])
)";
  for (const char* name : {"DejaVuSans-Bold.ttf", "DejaVuSerif-Italic.ttf"}) {
    SCOPED_TRACE(name);
    const std::string source = (kDejaVu / name).string();
    if (!fs::exists(source)) GTEST_SKIP() << "no DejaVu fonts";
    ASSERT_NE(Open(source), nullptr);
    const std::string out = dir / name;
    ASSERT_EQ(Generate(out), 0) << TheFontList().failureDetail;
    EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", script, source, out}), "True []\n");
  }
}

// Composites come back as they were read: a composite of composites keeps
// its composite component (uni01C5 is zcaron and D, not z, caron and D),
// and each component its place and flags (USE_MY_METRICS only where the
// font set it, UNSCALED_COMPONENT_OFFSET, ROUND_XY_TO_GRID). Composites
// built on a glyph whose bearing differs from its xMin (uni0648) keep their
// offsets as read.
TEST_F(TrueTypeGenerate, CompositesKeepTheirComponentsAndFlags) {
  const std::string source = (kDejaVu / "DejaVuSans-Bold.ttf").string();
  if (!fs::exists(source)) GTEST_SKIP() << "no DejaVu fonts";
  ASSERT_NE(Open(source), nullptr);
  const std::string out = dir / "out.ttf";
  ASSERT_EQ(Generate(out), 0) << TheFontList().failureDetail;
  const char* const script = R"(
import sys
from fontTools.ttLib import TTFont
a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])
def parts(f, n):
    g = f['glyf'][n]
    return [(c.glyphName, c.x, c.y, c.flags) for c in g.components] if g.isComposite() else None
names = [n for n in a.getGlyphOrder() if a['glyf'][n].isComposite()]
print([c[0] for c in parts(b, 'uni01C5')])
print(len(names) > 1000, [n for n in names if parts(a, n) != parts(b, n)][:5])
)";
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", script, source, out}), "['zcaron', 'D']\nTrue []\n");
}

// A font whose post table names no glyphs (Carlito) is written without
// names too, so that readers name its glyphs from the cmap as they named
// the source's. Once a glyph is renamed, post format 3 cannot hold its
// name and format 2 names every glyph: the others by the names the editor
// shows for them, the cmap by glyph id unchanged.
TEST_F(TrueTypeGenerate, FontWithoutGlyphNamesStaysWithout) {
  const std::string source = "/usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf";
  if (!fs::exists(source)) GTEST_SKIP() << "no Carlito";
  FONT* font = Open(source);
  ASSERT_NE(font, nullptr);
  const char* const script = R"(
import sys
from fontTools.ttLib import TTFont
a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])
print(b['post'].formatType, a.getGlyphOrder() == b.getGlyphOrder(), a.getBestCmap() == b.getBestCmap())
)";
  const std::string out = dir / "out.ttf";
  ASSERT_EQ(Generate(out), 0) << TheFontList().failureDetail;
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", script, source, out}), "3.0 True True\n");
  font->GetGlyph(3)->SetName("A.renamed", true);
  const std::string renamed = dir / "renamed.ttf", shown = dir / "shown.txt";
  ASSERT_EQ(Generate(renamed), 0) << TheFontList().failureDetail;
  std::string names;
  for (int i = 0; i < font->GlyphCount(); ++i) names += std::string(font->GetGlyph(i)->name) + "\n";
  WriteBytes(shown, std::vector<uint8_t>(names.begin(), names.end()));
  const char* const named = R"(
import sys
from fontTools.ttLib import TTFont
a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])
ids = lambda f: {c: f.getGlyphID(n) for c, n in f.getBestCmap().items()}
print(b['post'].formatType, b.getGlyphOrder() == open(sys.argv[3]).read().split(), b.getGlyphOrder()[3], ids(a) == ids(b))
)";
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", named, source, renamed, shown}), "2.0 True A.renamed True\n");
}

// Type 1 outlines become quadratic ones within the conversion tolerance;
// FreeType renders every glyph, hinted and not, at 9 to 48 ppem.
TEST_F(TrueTypeGenerate, Type1FontsBecomeTrueTypeFonts) {
  for (const char* name : {"NimbusSans-Regular", "C059-Italic"}) {
    const fs::path source = kUrw / (std::string(name) + ".t1");
    if (!fs::exists(source)) GTEST_SKIP() << "no URW fonts";
    SCOPED_TRACE(name);
    ResetFontList();
    TheFontList().interactive = 0;
    TheFontList().preferences = &prefs;
    ASSERT_NE(Open(source.string()), nullptr);
    const std::string out = dir.path().string() + "/" + name + ".ttf";
    ASSERT_EQ(Generate(out), 0) << TheFontList().failureDetail;
    ExpectAccepted(out);
    EXPECT_EQ(RunStatus({"/usr/bin/python3", "-c",
                         "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                         "for t in f.keys(): f[t]\nassert f['hhea'].ascent > 0 and f['hhea'].descent < 0",
                         out}),
              0);
    FreeTypeFont a(source.string()), b(out);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_GT(CompareGlyphShapes(a, b, 1), 500);
    int failures = 0;
    for (int gid = 0; gid < b.GlyphCount(); ++gid)
      for (int ppem = 9; ppem <= 48; ++ppem) {
        FT_Set_Pixel_Sizes(b.face(), 0, FT_UInt(ppem));
        for (FT_Int32 load : {FT_Int32(FT_LOAD_DEFAULT), FT_Int32(FT_LOAD_NO_HINTING)})
          failures += FT_Load_Glyph(b.face(), FT_UInt(gid), load) != 0;
      }
    EXPECT_EQ(failures, 0);
  }
}

// "TrueType with autohinting", the default of the generate options, on
// fonts without TrueType instructions: a DejaVu Sans subset stripped of its
// hinting (whose glyphs, read without hints, are hinted when the options
// ask for it) and a URW Type 1 font. Every outlined glyph gets a program that
// ttx disassembles and that both FreeType interpreters run at 8 to 72 ppem
// without a bytecode error; the shapes stay the source's.
TEST_F(TrueTypeGenerate, AutohintedFontsRunCleanlyInBothInterpreters) {
  const std::string dejavu = (kDejaVu / "DejaVuSans.ttf").string();
  const std::string nimbus = (kUrw / "NimbusSans-Regular.t1").string();
  if (!fs::exists(dejavu) || !fs::exists(nimbus)) GTEST_SKIP() << "no DejaVu or URW fonts";
  const std::string subset = dir / "DejaVuSubset.ttf";
  std::string log;
  ASSERT_EQ(RunStatus({"/usr/bin/python3", "-m", "fontTools.subset", dejavu, "--unicodes=U+0020-007E,U+00C0-00FF",
                       "--no-hinting", "--glyph-names", "--output-file=" + subset},
                      &log),
            0)
      << log;
  prefs.AutohintReadWithoutHints = 1;
  for (const std::string& source : {subset, nimbus}) {
    SCOPED_TRACE(source);
    ResetFontList();
    TheFontList().interactive = 0;
    TheFontList().preferences = &prefs;
    ASSERT_NE(Open(source), nullptr);
    const std::string out = dir / "hinted.ttf";
    ASSERT_EQ(Generate(out), 0) << TheFontList().failureDetail;
    ExpectAccepted(out);
    const std::string ttx = out + ".ttx";
    ASSERT_EQ(RunStatus({"/usr/bin/python3", "-m", "fontTools.ttx", "-q", "-o", ttx, "-t", "fpgm", "-t", "prep", "-t",
                         "cvt ", "-t", "glyf", out},
                        &log),
              0)
        << log;
    const std::string text = ReadAll(ttx);
    EXPECT_NE(text.find("FDEF[ ]"), std::string::npos);
    EXPECT_NE(text.find("IUP[1]"), std::string::npos);
    // Simple glyphs with outlines and without a program.
    const std::string unhinted =
        RunCapture({"/usr/bin/python3", "-c",
                    "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\ng = f['glyf']\n"
                    "simple = [n for n in f.getGlyphOrder() if g[n].numberOfContours > 0]\n"
                    "bare = [n for n in simple if not g[n].program.getBytecode()]\n"
                    "print(len(simple) > 50, len(bare) * 20 < len(simple), bare[:8])",
                    out});
    EXPECT_EQ(unhinted.rfind("True True", 0), 0u) << unhinted;
    for (unsigned version : {35u, 40u}) {
      FT_Library lib = nullptr;
      FT_Face face = nullptr;
      ASSERT_EQ(FT_Init_FreeType(&lib), 0);
      FT_Property_Set(lib, "truetype", "interpreter-version", &version);
      ASSERT_EQ(FT_New_Face(lib, out.c_str(), 0, &face), 0);
      int failures = 0;
      for (int gid = 0; gid < int(face->num_glyphs); ++gid)
        for (int ppem = 8; ppem <= 72; ++ppem) {
          FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem));
          const FT_Error e =
              FT_Load_Glyph(face, FT_UInt(gid), FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT | FT_LOAD_PEDANTIC);
          if (e && ++failures <= 5) ADD_FAILURE() << "v" << version << " glyph " << gid << " at " << ppem << ": " << e;
        }
      EXPECT_EQ(failures, 0) << "v" << version;
      FT_Done_Face(face);
      FT_Done_FreeType(lib);
    }
    FreeTypeFont a(source), b(out);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_GT(CompareGlyphShapes(a, b, 1), 90);
    // The programs even the vertical stems of H, n, o and l at most sizes
    // of 9 to 24 ppem; the same outlines unhinted do not.
    std::unique_ptr<FONT> stems = vx::test::SubsetFont(source);
    ASSERT_TRUE(stems);
    const int even = vx::test::EvenStemSizes(*stems, out, true, true);
    const int evenUnhinted = vx::test::EvenStemSizes(*stems, out, false, true);
    std::printf("%s: stems even at %d of 16 sizes hinted, %d unhinted\n", source.c_str(), even, evenUnhinted);
    EXPECT_GE(even, 12);
    EXPECT_GT(even, evenUnhinted);
  }
}

// DejaVu Sans (2048 units per em, instructed) opened at 1000 units per em
// keeps its instructions and its unitsPerEm; the glyphs it leaves without
// instructions are autohinted in the file's units, so the stems and zones
// the programs add to the control values are those of the font opened at
// its own units, within the rounding of the two routes.
TEST_F(TrueTypeGenerate, KeptInstructionsOfAnotherUnitsPerEmGetHintingInTheFilesUnits) {
  const std::string source = (kDejaVu / "DejaVuSans.ttf").string();
  if (!fs::exists(source)) GTEST_SKIP() << "no DejaVu fonts";
  const std::string script =
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "print(f['head'].unitsPerEm, len(f['cvt '].values), ' '.join(str(v) for v in f['cvt '].values))";
  std::vector<std::string> reports;
  for (const bool thousand : {false, true}) {
    SCOPED_TRACE(thousand ? "opened at 1000 units" : "opened at its own units");
    prefs.SetDefaults();
    prefs.TTIScale1000 = thousand;
    ResetFontList();
    TheFontList().interactive = 0;
    TheFontList().preferences = &prefs;
    FONT* font = Open(source);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->UnitsPerEm(), thousand ? 1000 : 2048);
    const std::string out = dir.path().string() + (thousand ? "/thousand.ttf" : "/own.ttf");
    ASSERT_EQ(Generate(out), 0) << TheFontList().failureDetail;
    ExpectAccepted(out);
    reports.push_back(RunCapture({"/usr/bin/python3", "-c", script, out}));
  }
  std::istringstream own(reports[0]), thousand(reports[1]);
  int upmA = 0, upmB = 0, countA = 0, countB = 0;
  own >> upmA >> countA;
  thousand >> upmB >> countB;
  EXPECT_EQ(upmA, 2048);
  EXPECT_EQ(upmB, 2048);
  ASSERT_EQ(countA, countB);
  ASSERT_GE(countA, 255);  // DejaVu's own 255 values
  int differing = 0;
  for (int i = 0; i < countA; ++i) {
    int a = 0, b = 0;
    own >> a;
    thousand >> b;
    if (std::abs(a - b) > 4 && ++differing <= 5) ADD_FAILURE() << "cvt " << i << ": " << a << " and " << b;
  }
  EXPECT_EQ(differing, 0);
}

// The options of the generate procedure give the tables they ask for. DejaVu
// Sans holds no device tables (hdmx, VDMX), and gets none unless Font Info
// asks for them (its device page): sizes to write device widths for, and the
// VDMX switch.
TEST_F(TrueTypeGenerate, OptionsGiveTheirTables) {
  const std::string source = (kDejaVu / "DejaVuSans.ttf").string();
  if (!fs::exists(source)) GTEST_SKIP() << "no DejaVu fonts";
  struct Case {
    const char* what;
    void (*set)(OPTIONS&);
    bool deviceTables;
    const char* expected;  // kern, hdmx, VDMX, MATH (kept as read: the model has no place for it)
  } cases[] = {
      {"defaults", [](OPTIONS&) {}, false, "(True, False, False, True)"},
      {"no kern table", [](OPTIONS& o) { o.TTEWriteKernTable = 0; }, false, "(False, False, False, True)"},
      {"device tables", [](OPTIONS&) {}, true, "(True, True, True, True)"},
      {"no hinting", [](OPTIONS& o) { o.TTEHint = 0; }, true, "(True, False, True, True)"},
      // Autohinting instead of the kept instructions: the autohinter's
      // commands move advance widths, so the device widths stay.
      {"instructions not kept", [](OPTIONS& o) { o.TTEKeep = 0; }, true, "(True, True, True, True)"},
      {"stored tables", [](OPTIONS& o) { o.TTIStoreTables = 1; }, false, "(True, False, False, True)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefs.SetDefaults();
    c.set(prefs);
    ResetFontList();
    TheFontList().interactive = 0;
    TheFontList().preferences = &prefs;
    FONT* font = Open(source);
    ASSERT_NE(font, nullptr);
    if (c.deviceTables) {
      // What the device page stores: the sizes, and the VDMX switch.
      static const uint8_t kSizes[] = {9, 12, 16};
      TTINFO& tt = font->ttInfo;
      delete[] tt.hdmx;
      tt.hdmx = new uint8_t[3];
      std::copy(std::begin(kSizes), std::end(kSizes), tt.hdmx);
      tt.hdmx_count = 3;
      tt.head_flags |= kTTWriteVDMX;
    }
    const std::string out = dir / "options.ttf";
    ASSERT_EQ(Generate(out), 0) << TheFontList().failureDetail;
    EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c",
                          "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                          "print(('kern' in f, 'hdmx' in f, 'VDMX' in f, 'MATH' in f))",
                          out}),
              std::string(c.expected) + "\n");
  }
}

// The feature compiler runs only when there is something to compile: a
// font read without layout tables and without kerning is written without
// it (and without GSUB or GPOS); so is one that kerned through its kern
// table alone, which the kern table written keeps. Kerning that did not come
// so has its kern feature compiled into a GPOS, with no empty GSUB beside it.
TEST_F(TrueTypeGenerate, CompilerRunsOnlyForLayout) {
  const std::string source = VX_FIXTURES_DIR "/formats/sfnt/small.ttf";
  enum Kerning { kNone, kTableAlone, kMadeHere };
  for (const Kerning kerning : {kNone, kTableAlone, kMadeHere}) {
    SCOPED_TRACE(kerning);
    ResetFontList();
    TheFontList().interactive = 0;
    FONT* font = Open(source);
    ASSERT_NE(font, nullptr);
    ASSERT_GT(font->CountKerningPairs(0), 0);
    ASSERT_TRUE(font->ttInfo.head_flags & kTTKernTableOnly);
    if (kerning == kNone)
      for (int g = 0; g < font->GlyphCount(); ++g) font->GetGlyph(g)->ClearKerning();
    if (kerning == kMadeHere) font->ttInfo.head_flags &= ~kTTKernTableOnly;
    const double before = FEATURECOMPILER::CompilerSeconds;
    const std::string out = (dir.path() / "layout.ttf").string();
    ASSERT_EQ(Generate(out), 0) << TheFontList().failureDetail;
    EXPECT_EQ(FEATURECOMPILER::CompilerSeconds > before, kerning == kMadeHere);
    EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c",
                          "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                          "print(('GSUB' in f, 'GPOS' in f, 'kern' in f))",
                          out}),
              kerning == kNone         ? "(False, False, False)\n"
              : kerning == kTableAlone ? "(False, False, True)\n"
                                       : "(False, True, True)\n");
  }
}

}  // namespace

// The export shares the glyphs out among threads, and a one-shot conversion
// generates from the open font itself instead of a copy: each file is the
// one a single thread writes from a copy, table by table (the dates in
// 'head' aside), for a font with kept instructions, composites and hdmx,
// and for one where every glyph is autohinted.
TEST_F(TrueTypeGenerate, ThreadsAndTheOpenFontItselfWriteTheSameFont) {
  for (const fs::path& source : {kDejaVu / "DejaVuSans.ttf", kUrw / "NimbusSans-Regular.t1"}) {
    if (!fs::exists(source)) GTEST_SKIP() << "no " << source;
    SCOPED_TRACE(source.filename().string());
    std::string files[3];
    for (int k = 0; k < 3; ++k) {
      // Generation settles zones and stems in the font: each file from a
      // freshly opened one.
      ResetFontList();
      TheFontList().interactive = 0;
      TheFontList().preferences = &prefs;
      TheFontList().generateInPlace = k == 2;
      ASSERT_NE(Open(source.string()), nullptr);
      vx::SetTrueTypeExportThreads(k == 1 ? 5 : 1);
      files[k] = dir.path().string() + "/threads" + std::to_string(k) + ".ttf";
      const int result = Generate(files[k]);
      vx::SetTrueTypeExportThreads(0);
      ASSERT_EQ(result, 0) << TheFontList().failureDetail;
    }
    for (int k = 1; k < 3; ++k) EXPECT_EQ(vx::test::DifferingTables(files[0], files[k]), "[]\n") << files[k];
  }
}
