// The metrics files of Type 1 fonts in the open and generate procedures: the
// AFM beside a font brings its kerning in, generating writes the files the
// export options and the kind ask for, and exporting the metrics writes the
// file the user named.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "formats/fontlist/open_font_list.h"
#include "formats/metrics/metrics_files.h"
#include "framework/settings/shared_files.h"
#include "model/encoding/encoding.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/byte_order.h"
#include "platform/data_dir.h"
#include "support/file_contents.h"
#include "support/freetype_font.h"
#include "support/system_fonts.h"

namespace fs = std::filesystem;

namespace {

class Type1Metrics : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kUrwBase35 / "NimbusSans-Regular.t1") || !fs::exists(kUrwBase35 / "NimbusSans-Regular.afm"))
      GTEST_SKIP() << "no URW fonts";
    char pattern[] = "/tmp/vxt1metricsXXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir = pattern;
    ResetFontList();
    // The PFM writer looks the font's encoding up in the library.
    ENCODINGLIBRARY::LoadFromFolders({(vx::ApplicationDataDir() / "Encoding").string()});
  }
  void TearDown() override {
    ResetFontList();
    ENCODINGLIBRARY::Clear();
    RemovePrivateTempFolder();
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }

  // Opens NimbusSans from `folder`, with its AFM beside it when asked.
  FONT* OpenNimbus(const char* folder, bool withAfm) {
    fs::create_directories(dir / folder);
    fs::copy_file(kUrwBase35 / "NimbusSans-Regular.t1", dir / folder / "NimbusSans-Regular.t1");
    if (withAfm) fs::copy_file(kUrwBase35 / "NimbusSans-Regular.afm", dir / folder / "NimbusSans-Regular.afm");
    OPENFONTLIST& list = TheFontList();
    list.interactive = 0;
    int index = -1;
    EXPECT_EQ(list.OpenFont((dir / folder / "NimbusSans-Regular.t1").c_str(), &index, -1), 0);
    return list.GetCurrentFont();
  }

  std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path dir;
};

int KernValue(const FONT* font, const char* left, const char* right) {
  int r = -1;
  const GLYPH* l = font->GetGlyphByName(left);
  if (!l || !font->FindGlyphByName(right, &r, 1)) return 0;
  int pair = l->FindKerningPair(r);
  return pair < 0 ? 0 : l->GetKerningValue(pair, 0, nullptr);
}

}  // namespace

TEST_F(Type1Metrics, OpeningReadsTheAfmBesideTheFont) {
  FONT* alone = OpenNimbus("alone", false);
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->CountKerningPairs(0), 0);
  // Without metrics files the vertical metrics come from the glyphs.
  EXPECT_GT(alone->masters.masters[0].x_height, 400);
  EXPECT_GT(alone->masters.masters[0].cap_height, alone->masters.masters[0].x_height);

  FONT* font = OpenNimbus("beside", true);
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font, alone);
  EXPECT_EQ(font->CountKerningPairs(0), 3838);  // every KPX line of the AFM
  EXPECT_EQ(KernValue(font, "A", "T"), -93);
  EXPECT_EQ(KernValue(font, "T", "A"), -96);
  EXPECT_EQ(font->masters.masters[0].cap_height, 729);
  EXPECT_FALSE(font->modified);
}

TEST_F(Type1Metrics, GeneratingWritesTheMetricsFilesTheOptionsAskFor) {
  FONT* font = OpenNimbus("source", true);
  ASSERT_NE(font, nullptr);
  struct {
    const char* name;
    int kind;
    int afm, pfm;
    std::set<std::string> files;
  } cases[] = {
      {"both.pfb", -1, 1, 1, {"both.pfb", "both.afm", "both.inf", "both.pfm"}},
      {"afm.pfa", -1, 1, 0, {"afm.pfa", "afm.afm", "afm.inf"}},
      // A font written as one instance always gets its INF file ...
      {"none.pfb", 1, 0, 0, {"none.pfb", "none.inf"}},
      // ... a font written as a multiple-master font gets it only with the
      // AFM, and a single master still takes the single-master files.
      {"mm.pfb", 20, 0, 0, {"mm.pfb"}},
      {"mmafm.pfa", 21, 1, 0, {"mmafm.pfa", "mmafm.afm", "mmafm.inf"}},
  };
  for (const auto& c : cases) {
    const fs::path out = dir / c.name;
    fs::create_directories(out.parent_path() / out.stem());
    const fs::path target = out.parent_path() / out.stem() / c.name;
    delete font->exportOptions;
    font->exportOptions = new EXPORTOPTIONS();
    font->exportFlags = 2;  // the options are meant for Type 1 output
    font->exportOptions->T1AFM = c.afm;
    font->exportOptions->T1PFM = c.pfm;
    ASSERT_EQ(TheFontList().GenerateFontFile(font, target.c_str(), 0, c.kind, 0), 0) << c.name;
    EXPECT_EQ(FilesIn(target.parent_path()), c.files) << c.name;
  }
}

// URW's AFM files give "Ascender 0" and "Descender 0": the lowercase ascent
// and descent of the PFM file (its extended text metrics) are measured from
// the glyphs instead, as FreeType finds their tops (b d l k) and bottoms
// (p q) in the font file, with or without the AFM beside it.
TEST_F(Type1Metrics, PfmOfAFontWhoseAfmGivesNoAscenderHasItsLowercaseExtent) {
  FreeTypeFont ft((kUrwBase35 / "NimbusSans-Regular.t1").string());
  ASSERT_TRUE(ft.ok());
  long top = 0, bottom = 0;
  for (const char* name : {"b", "d", "l", "k", "p", "q"}) {
    ASSERT_EQ(FT_Load_Glyph(ft.face(), ft.Index(name), FT_LOAD_NO_SCALE), 0) << name;
    FT_BBox box;
    FT_Outline_Get_CBox(&ft.face()->glyph->outline, &box);
    top = std::max(top, box.yMax);
    bottom = std::min(bottom, box.yMin);
  }
  ASSERT_GT(top, 0);
  ASSERT_LT(bottom, 0);
  for (const bool withAfm : {true, false}) {
    SCOPED_TRACE(withAfm ? "with the AFM" : "alone");
    FONT* font = OpenNimbus(withAfm ? "afm" : "alone", withAfm);
    ASSERT_NE(font, nullptr);
    delete font->exportOptions;
    font->exportOptions = new EXPORTOPTIONS();
    font->exportFlags = 2;
    font->exportOptions->T1PFM = 1;
    const fs::path out = dir / (withAfm ? "afm" : "alone") / "out.pfb";
    ASSERT_EQ(TheFontList().GenerateFontFile(font, out.c_str(), 0, -1, 0), 0);
    const std::string pfm = ReadAll(fs::path(out).replace_extension(".pfm"));
    ASSERT_GT(pfm.size(), 200u);
    const auto* etm = reinterpret_cast<const uint8_t*>(pfm.data()) + 147;
    EXPECT_EQ(int16_t(vx::GetU16LE(etm + 18)), top);      // etmLowerCaseAscent
    EXPECT_EQ(int16_t(vx::GetU16LE(etm + 20)), -bottom);  // etmLowerCaseDescent
  }
}

// The AFM file written from such a font says "Ascender 0" and "Descender 0"
// again, as the file read did, while the PFM file beside it has the measured
// heights; once the user sets the ascender, the AFM file gives that.
TEST_F(Type1Metrics, AfmHeightsOfZeroComeBackAsRead) {
  FONT* font = OpenNimbus("source", true);
  ASSERT_NE(font, nullptr);
  const fs::path out = dir / "export";
  fs::create_directories(out);
  ASSERT_EQ(ExportMetrics(font, (out / "a.afm").c_str(), (1 | 2 | 4 | 8) << 16, -1), 0);
  const std::string afm = ReadAll(out / "a.afm");
  EXPECT_NE(afm.find("\nAscender 0\r"), std::string::npos) << afm.substr(0, 600);
  EXPECT_NE(afm.find("\nDescender 0\r"), std::string::npos);
  EXPECT_NE(afm.find("\nCapHeight 729\r"), std::string::npos);
  const std::string pfm = ReadAll(out / "a.pfm");
  ASSERT_GT(pfm.size(), 200u);
  EXPECT_GT(int16_t(vx::GetU16LE(reinterpret_cast<const uint8_t*>(pfm.data()) + 147 + 18)), 600);
  font->masters.masters[0].ascender = 712;
  ASSERT_EQ(ExportMetrics(font, (out / "b.afm").c_str(), (2 | 4 | 8) << 16, -1), 0);
  const std::string edited = ReadAll(out / "b.afm");
  EXPECT_NE(edited.find("\nAscender 712\r"), std::string::npos);
  EXPECT_NE(edited.find("\nDescender 0\r"), std::string::npos);
}

// Exported metrics go to the file the user named, whatever the case of its
// extension; the other kinds asked for go beside it.
TEST_F(Type1Metrics, ExportedMetricsKeepTheNameTheUserChose) {
  FONT* font = OpenNimbus("source", true);
  ASSERT_NE(font, nullptr);
  const fs::path out = dir / "export";
  fs::create_directories(out);
  struct {
    const char* name;
    unsigned kinds;  // 1 PFM, 2 AFM, 4 one instance, 8 no INF
    std::set<std::string> files;
  } cases[] = {
      {"X.AFM", 2 | 4 | 8, {"X.AFM"}},
      {"Y.Pfm", 1 | 4 | 8, {"Y.Pfm"}},
      {"Z.afm", 2 | 4, {"Z.afm", "Z.inf"}},
      {"W.AFM", 2 | 4, {"W.AFM", "W.inf"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(out);
    fs::create_directories(out);
    ASSERT_EQ(ExportMetrics(font, (out / c.name).c_str(), c.kinds << 16, -1), 0);
    EXPECT_EQ(FilesIn(out), c.files);
  }
  EXPECT_NE(ReadAll(out / "W.AFM").find("StartKernPairs 3838"), std::string::npos);
}

// A damaged AFM beside the font with lines far beyond any font's: they are
// held to what fonts store them in (-32767 to 32767, which the OpenType
// compiler takes too), with a note, and the values the Type 1 defaults
// derive from them (the typographic line gap) come out without overflowing
// on the way.
TEST_F(Type1Metrics, ExtremeLinesOfADamagedAfmAreHeldToSixteenBits) {
  fs::create_directories(dir / "extreme");
  fs::copy_file(kUrwBase35 / "NimbusSans-Regular.t1", dir / "extreme" / "NimbusSans-Regular.t1");
  WriteAll(dir / "extreme" / "NimbusSans-Regular.afm",
           "StartFontMetrics 2.0\nFontName NimbusSans-Regular\nAscender 2147483647\nDescender -317\n"
           "CapHeight 1e30\nXHeight -99999999999\nUnderlinePosition -4e9\nStartCharMetrics 0\n"
           "EndCharMetrics\nEndFontMetrics\n");
  OPENFONTLIST& list = TheFontList();
  list.interactive = 0;
  ASSERT_EQ(list.OpenFont((dir / "extreme" / "NimbusSans-Regular.t1").c_str(), nullptr, -1), 0);
  const FONT* font = list.GetCurrentFont();
  const MASTERRECORD& m = font->masters.masters[0];
  EXPECT_EQ(m.ascender, 32767);
  EXPECT_EQ(m.descender, -317);
  EXPECT_EQ(m.cap_height, 32767);
  EXPECT_EQ(m.x_height, -32767);
  const std::vector<std::string>& notes = list.openNotes;
  EXPECT_NE(std::find(notes.begin(), notes.end(),
                      "the metrics file gives XHeight -99999999999, which no font holds: -32767 is taken"),
            notes.end());
  // The font's FontInfo gives the underline; the file's damaged one does
  // not replace it.
  EXPECT_EQ(font->info.underline_position, -151);
  EXPECT_EQ(font->ttInfo.os2_s_typo_line_gap, 2481);  // (32767 + 317) * 0.075, rounded
}
