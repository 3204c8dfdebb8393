// What the generate procedure writes after the font was edited, read back
// with fontTools and HarfBuzz: a font scaled to new units per em is that
// font on every route (compiled features, Type 1, a native document
// opened again), a kerning edit keeps the stored layout tables stale
// through a native document, the OS/2 average width read stays until the
// advances change, and no route changes the open font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "formats/fontlist/open_font_list.h"
#include "formats/native/native_save.h"
#include "framework/settings/options.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/data_dir.h"
#include "support/file_contents.h"
#include "support/scaled_font.h"
#include "support/system_fonts.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

class GeneratedEdits : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kDejaVuSansFile) || !fs::exists("/usr/libexec/afdko/makeotfexe") ||
        !fs::exists("/usr/bin/hb-shape"))
      GTEST_SKIP() << "no DejaVu Sans, AFDKO or HarfBuzz";
    ENCODINGLIBRARY::LoadFromFolders({(vx::ApplicationDataDir() / "Encoding").string()});
    FreshList(0);
  }
  // No font open; questions asked (of nobody: each takes its default) or not.
  void FreshList(int interactive) {
    ResetFontList();
    TheFontList().interactive = interactive;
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
  std::string Generate(const std::string& name) {
    const std::string out = (dir / name).string();
    EXPECT_EQ(TheFontList().GenerateFont(TheFontList().current, out.c_str(), 0, -1), 0)
        << name << ": " << TheFontList().failureDetail;
    return out;
  }
  OPTIONS prefs;
  TempDir dir;
};

std::string Shaped(const std::string& font, const char* text) {
  return RunCapture({"/usr/bin/hb-shape", "--no-clusters", font, text});
}

TEST_F(GeneratedEdits, AFontScaledToNewUnitsPerEmIsThatFontOnEveryRoute) {
  FONT* font = Open(kDejaVuSansFile);
  ASSERT_NE(font, nullptr);
  font->ChangeUnitsPerEm(1000, 0x5F);
  // Compiled from the feature code (the glyph order not kept, so the
  // stored tables cannot serve): its positions were scaled with the font.
  prefs.TTENoReorder = 0;
  const std::string otf = Generate("compiled.otf");
  prefs.TTENoReorder = 1;
  EXPECT_EQ(ScaledFontDifference(kDejaVuSansFile, otf, "AVATAR To"), "");
  // Type 1: 1000 units per em in the font matrix, advances scaled.
  const std::string pfb = Generate("scaled.pfb");
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c",
                        "import sys\nfrom fontTools.t1Lib import T1Font\nf = T1Font(sys.argv[1]); f.parse()\n"
                        "a = f['CharStrings']['A']; a.decompile()\n"
                        "print(f['FontMatrix'][0], a.program[1])",
                        pfb}),
            "0.001 684\n");  // 1401 x 1000 / 2048
  // A native document keeps the units and the TrueType values with them.
  const std::string kzd = Generate("scaled.kzd");
  FreshList(0);
  font = Open(kzd);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->info.upm, 1000);
  EXPECT_EQ(font->ttInfo.head_units_per_em, 1000);
  EXPECT_EQ(ScaledFontDifference(kDejaVuSansFile, Generate("reopened.ttf")), "");
}

// A pair made after the font was read: the stored tables do not hold it,
// the compiled features do (with a kern feature made from the kerning for
// the file), also when the font was saved and opened again in between;
// with the pair gone again the stored tables serve once more.
TEST_F(GeneratedEdits, StoredLayoutTablesOlderThanTheKerningStayOlderThroughTheNativeDocument) {
  FONT* font = Open(kDejaVuSansFile);
  ASSERT_NE(font, nullptr);
  const int h = font->FindGlyphByUnicode('H');
  ASSERT_GE(h, 0);
  font->GetGlyph(h)->SetKerningPair(h, -200, 0, false, nullptr);
  const std::string kzd = Generate("kerned.kzd");
  FreshList(0);
  font = Open(kzd);
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->KerningChangedSinceLayoutRead());
  EXPECT_EQ(Shaped(Generate("kerned.ttf"), "HH"), "[H+1340|H+1540]\n");
  font->GetGlyph(h)->RemoveKerningPair(h);
  EXPECT_FALSE(font->KerningChangedSinceLayoutRead());
  const std::string stored = Generate("stored.ttf");
  EXPECT_EQ(Shaped(stored, "HH"), "[H+1540|H+1540]\n");
  // The binary tables as read: the marks' positions there too.
  EXPECT_EQ(Shaped(stored, "x\u0301"), Shaped(kDejaVuSansFile, "x\u0301"));
}

// xAvgCharWidth as its OS/2 version defines it, from the output's own
// advances and cmap: the weighted lowercase letters and space below
// version 3, else the mean of the advances that are not 0.
std::string AverageWidths(const std::string& font) {
  const char* script = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1]); os2 = f['OS/2']; hmtx = f['hmtx']
weights = dict(zip('abcdefghijklmnopqrstuvwxyz', [64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56, 56, 17,
                                                   4, 49, 56, 71, 31, 10, 18, 3, 18, 2]), **{' ': 166})
if os2.version < 3:
    cmap = f.getBestCmap()
    expected = sum(hmtx[cmap[ord(c)]][0] * w for c, w in weights.items()) // sum(weights.values())
else:
    advances = [a for a, _ in hmtx.metrics.values() if a]
    expected = sum(advances) // len(advances)
print(os2.xAvgCharWidth, expected)
)";
  return RunCapture({"/usr/bin/python3", "-c", script, font});
}

TEST_F(GeneratedEdits, TheAverageWidthReadStaysUntilTheAdvancesChange) {
  const struct {
    const char* path;
    int read;  // the font's xAvgCharWidth
  } fonts[] = {
      {kDejaVuSansFile, 1038},                                                     // OS/2 version 1
      {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 1187},  // version 3
  };
  for (const auto& f : fonts) {
    if (!fs::exists(f.path)) continue;
    SCOPED_TRACE(f.path);
    FreshList(0);
    FONT* font = Open(f.path);
    ASSERT_NE(font, nullptr);
    for (const char* out : {"read.ttf", "read.otf"})
      EXPECT_EQ(AverageWidths(Generate(out)).substr(0, 5), std::to_string(f.read) + " ") << out;
    // Wider lowercase letters: the average of the advances written.
    for (uint32_t c = 'a'; c <= 'z'; ++c)
      if (GLYPH* g = font->GetGlyph(font->FindGlyphByUnicode(c)))
        g->SetAdvance(0, PackedX(g->GetAdvance(0, nullptr)) + 100);
    for (const char* out : {"wider.ttf", "wider.otf"}) {
      int written = 0, expected = 0;
      ASSERT_EQ(std::sscanf(AverageWidths(Generate(out)).c_str(), "%d %d", &written, &expected), 2) << out;
      EXPECT_NEAR(written, expected, 1) << out;
      EXPECT_NE(written, f.read) << out;
    }
  }
}

// Every route writes a copy: the open font's contents (as a native
// document holds them) and its modified mark are what they were.
TEST_F(GeneratedEdits, NoRouteChangesTheOpenFont) {
  if (!fs::exists(kUrwBase35 / "NimbusSans-Regular.t1")) GTEST_SKIP() << "no URW fonts";
  fs::copy_file(kUrwBase35 / "NimbusSans-Regular.t1", dir / "Nimbus.t1");
  fs::copy_file(kUrwBase35 / "NimbusSans-Regular.afm", dir / "Nimbus.afm");
  // The Type 1 routes of a Type 1 font, the sfnt routes of both.
  const std::vector<std::pair<std::string, std::vector<const char*>>> cases = {
      {(dir / "Nimbus.t1").string(), {"copy.otf", "copy.ttf", "copy.pfb", "copy.pfa"}},
      {kDejaVuSansFile, {"copy.otf", "copy.ttf"}},
  };
  for (const auto& [source, routes] : cases) {
    SCOPED_TRACE(source);
    FreshList(1);  // every question asked of nobody
    FONT* font = Open(source);
    ASSERT_NE(font, nullptr);
    font->SetModified(0);
    std::string error;
    auto contents = [&] {
      const std::string path = (dir / "contents.kzd").string();
      EXPECT_EQ(SaveNativeDocument(font, path.c_str(), -1, false, &error), 1) << error;
      return ReadAll(path);
    };
    const std::string before = contents();
    for (const char* out : routes) {
      Generate(out);
      EXPECT_EQ(font->modified, 0) << out;
      EXPECT_TRUE(contents() == before) << out;
    }
  }
}

}  // namespace
