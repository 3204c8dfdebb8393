// A Type 1 font made for the tests (tests/fixtures/formats/type1, put
// together by t1asm, with its AFM file beside it) opened and written as
// .pfb, .otf and .ttf: outlines drawn with fractional moves, a glyph defined
// twice, no space glyph, fractional private values, an encoding array of
// standard codes and FontInfo's underline come back as the font held them,
// read by FreeType, fontTools and t1disasm.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "support/freetype_font.h"
#include "support/test_files.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

class Type1MadeFont : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists("/usr/bin/t1asm")) GTEST_SKIP() << "t1utils is not installed";
    char pattern[] = "/tmp/vxt1madeXXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir = pattern;
    source = dir / "fidelity.pfb";
    ASSERT_EQ(RunStatus({"/usr/bin/t1asm", "-b", VX_FIXTURES_DIR "/formats/type1/fidelity.t1text", source.string()}),
              0);
    fs::copy_file(VX_FIXTURES_DIR "/formats/type1/fidelity.afm", dir / "fidelity.afm");
    ResetFontList();
    TheFontList().interactive = 0;
    options.T1Autohint = 0;
    TheFontList().preferences = &options;
    int index = -1;
    ASSERT_EQ(TheFontList().OpenFont(source.c_str(), &index, -1), 0);
    notes = TheFontList().openNotes;
    FONT* font = TheFontList().GetCurrentFont();
    ASSERT_TRUE(font);
    for (const char* ext : {".pfb", ".otf", ".ttf"}) {
      const fs::path out = dir / (std::string("out") + ext);
      ASSERT_EQ(TheFontList().GenerateFontFile(font, out.c_str(), 0, -1, 0), 0) << ext;
      outputs.push_back(out);
    }
  }
  void TearDown() override {
    ResetFontList();
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }

  fs::path dir, source;
  std::vector<fs::path> outputs;
  std::vector<std::string> notes;
  OPTIONS options;
};

// The x extent and glyph names of each file, as FreeType loads them
// unscaled.
struct MadeFontView {
  std::vector<std::string> names;
  FT_BBox a{}, b{};
};

MadeFontView ViewOf(const fs::path& file) {
  MadeFontView view;
  FreeTypeFont ft(file.string());
  if (!ft.ok()) return view;
  for (int g = 0; g < ft.GlyphCount(); ++g) view.names.push_back(ft.Name(g));
  for (auto [name, box] : {std::pair{"A", &view.a}, std::pair{"B", &view.b}}) {
    const int g = ft.Index(name);
    if (g < 0 || FT_Load_Glyph(ft.face(), FT_UInt(g), FT_LOAD_NO_SCALE) != 0) continue;
    FT_Outline_Get_CBox(&ft.face()->glyph->outline, box);
  }
  return view;
}

// Ten moves of 52/5 unit end at 154, where the source's quotients put the
// edge (not at 150, each move rounded on its own); B is its second, larger
// definition; no space glyph is added. FreeType reads every output, and
// fontTools the names and bounds of the OpenType one.
TEST_F(Type1MadeFont, OutlinesAndGlyphSetAsTheFontHeldThem) {
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("defines B more than once"), std::string::npos) << notes[0];
  for (const fs::path& out : outputs) {
    const MadeFontView view = ViewOf(out);
    const std::vector<std::string> want{".notdef", ".null", "A", "B"};
    std::vector<std::string> got = view.names;
    if (out.extension() == ".ttf") got.erase(std::remove(got.begin(), got.end(), "NULL"), got.end());
    std::sort(got.begin(), got.end());  // the order is the writer's
    EXPECT_EQ(got, want) << out;
    EXPECT_EQ(view.a.xMin, 50) << out;
    EXPECT_EQ(view.a.xMax, 154) << out;
    EXPECT_EQ(view.b.xMax, 350) << out;
    EXPECT_EQ(view.b.yMax, 300) << out;
  }
  const std::string script =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "from fontTools.pens.boundsPen import BoundsPen\n"
      "f = TTFont(sys.argv[1]); gs = f.getGlyphSet()\n"
      "for n in ('A', 'B'):\n"
      "  p = BoundsPen(gs); gs[n].draw(p); print(n, *p.bounds)\n"
      "print(' '.join(sorted(f.getGlyphOrder())))\n";
  const std::string text = RunCapture({"/usr/bin/python3", "-c", script, (dir / "out.otf").string()});
  if (text.empty()) GTEST_SKIP() << "fontTools is not installed";
  EXPECT_EQ(text, "A 50 50 154 150\nB 50 0 350 300\n.notdef .null A B\n");
}

// Fractional standard stems and snap values are written as held; t1disasm
// shows the text and fontTools' PostScript reader the values.
TEST_F(Type1MadeFont, PrivateFractionsAreWrittenAsHeld) {
  const fs::path pfb = dir / "out.pfb";
  const std::string dis = RunCapture({"/usr/bin/t1disasm", pfb.string()});
  ASSERT_FALSE(dis.empty());
  for (const char* entry : {"/StdHW [ 50.5 ]", "/StdVW [ 80.25 ]", "/StemSnapH [ 50.5 61 ]", "/StemSnapV [ 80.25 90 ]",
                            "/BlueValues [ -12 0 700 712 ]"})
    EXPECT_NE(dis.find(entry), std::string::npos) << entry;
  const std::string script =
      "import sys\n"
      "from fontTools.t1Lib import T1Font\n"
      "t = T1Font(sys.argv[1]); t.parse(); p = t['Private']\n"
      "print(p['StdHW'], p['StdVW'], p['StemSnapH'], p['StemSnapV'])\n";
  const std::string text = RunCapture({"/usr/bin/python3", "-c", script, pfb.string()});
  if (text.empty()) GTEST_SKIP() << "fontTools is not installed";
  EXPECT_EQ(text, "[50.5] [80.25] [50.5, 61] [80.25, 90]\n");
}

// The encoding array names only A and B, at their standard codes: it is
// written as that array, not as StandardEncoding (which would give C and
// the rest to glyphs the font lacks). FontInfo's underline (-100, 50) is
// the font's, not the AFM file's (-150, 60).
TEST_F(Type1MadeFont, EncodingArrayAndUnderlineAsTheFontHeldThem) {
  const fs::path pfb = dir / "out.pfb";
  const std::string dis = RunCapture({"/usr/bin/t1disasm", pfb.string()});
  ASSERT_FALSE(dis.empty());
  EXPECT_EQ(dis.find("StandardEncoding"), std::string::npos);
  EXPECT_NE(dis.find("/UnderlinePosition -100 def"), std::string::npos);
  EXPECT_NE(dis.find("/UnderlineThickness 50 def"), std::string::npos);
  const std::string script =
      "import sys\n"
      "from fontTools.t1Lib import T1Font\n"
      "t = T1Font(sys.argv[1]); t.parse(); e = t['Encoding']\n"
      "print(sorted((c, n) for c, n in enumerate(e) if n != '.notdef'))\n"
      "print(t['FontInfo']['UnderlinePosition'], t['FontInfo']['UnderlineThickness'])\n";
  const std::string text = RunCapture({"/usr/bin/python3", "-c", script, pfb.string()});
  if (text.empty()) GTEST_SKIP() << "fontTools is not installed";
  EXPECT_EQ(text, "[(65, 'A'), (66, 'B')]\n-100 50\n");
}

// Through the native document the font comes back as the direct route
// writes it: no space, the fractions, no BlueShift or BlueFuzz it lacked,
// the encoding array and the underline; the disassembled fonts are equal.
TEST_F(Type1MadeFont, NativeDocumentKeepsWhatTheDirectRouteKeeps) {
  const fs::path kzd = dir / "out.kzd", again = dir / "again.pfb";
  ASSERT_EQ(TheFontList().GenerateFontFile(TheFontList().GetCurrentFont(), kzd.c_str(), 0, -1, 0), 0);
  ResetFontList();
  TheFontList().interactive = 0;
  TheFontList().preferences = &options;
  int index = -1;
  ASSERT_EQ(TheFontList().OpenFont(kzd.c_str(), &index, -1), 0);
  ASSERT_EQ(TheFontList().GenerateFontFile(TheFontList().GetCurrentFont(), again.c_str(), 0, -1, 0), 0);
  // The fonts as t1disasm prints them, less the line of the time written.
  auto text = [](const fs::path& file) {
    std::string out = RunCapture({"/usr/bin/t1disasm", file.string()});
    const size_t date = out.find("%%CreationDate:");
    if (date != std::string::npos) out.erase(date, out.find('\n', date) - date);
    return out;
  };
  const std::string direct = text(dir / "out.pfb");
  ASSERT_FALSE(direct.empty());
  EXPECT_EQ(text(again), direct);
}

}  // namespace
