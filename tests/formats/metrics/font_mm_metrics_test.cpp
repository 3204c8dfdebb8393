/*
 * These tests move multiple-master metrics between a font and its files. The binary reader is
 * checked against a file made by a Python script, against damaged copies of it, and in a round
 * trip with the writer. The last fixture exports one font in several kinds and compares the names
 * of the files that appear. Fonts get their axis first and then glyphs with values for two
 * masters, so results are indexed by master, 0 or 1. Kerning partners are glyph indices, which
 * makes the order of the Fill calls part of the setup.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "base/text_utils.h"
#include "formats/metrics/metrics_files.h"
#include "model/font/font_info.h"
#include "support/file_contents.h"
#include "support/font_fixture.h"
#include "support/model_test_util.h"
#include "support/temp_dir.h"
#include "test_paths.h"

namespace {

class BinaryMetricsTest : public FontTest {
 protected:
  // The file name is fixed, so a test can reach the same file again as "test.mmm" in its temporary
  // folder without keeping the returned path.
  std::string MakeFile(const TempDir& tmp) {
    const std::string path = (tmp / "test.mmm");
    CommandOutput("/usr/bin/python3 " + std::string(VX_FIXTURES_DIR) + "/model/make_mmm.py '" + path + "'");
    return path;
  }
  // A two-master font with one weight axis and the glyphs the file names.
  void MakeFont(FONT& f) {
    // One axis gives the font two masters, and the glyphs that follow carry a width of 1 in both
    // of them. That 1 serves as a marker: a glyph that still has it was not touched by the reader.
    // The glyph order is A 0, B 1, foo 2, bar 3, C 4.
    f.design->AddAxis("Weight");
    Fill(f, {MakeGlyph("A", {}, 1, 2), MakeGlyph("B", {}, 1, 2), MakeGlyph("foo", {}, 1, 2), MakeGlyph("bar", {}, 1, 2),
             MakeGlyph("C", {}, 1, 2)});
  }
};

TEST_F(BinaryMetricsTest, WidthsKerningMetricsDesignAndInstances) {
  TempDir tmp;
  const std::string path = MakeFile(tmp);
  FONT f;
  MakeFont(f);
  ASSERT_EQ(f.LayerCount(), 2);
  ASSERT_EQ(ReadBinaryMetrics(&f, path.c_str(), 1 | 2 | 4 | 8), 0);
  const GLYPH* a = f.GetGlyphByName("A");
  EXPECT_EQ(a->metrics[0][0], 500);
  EXPECT_EQ(a->metrics[1][0], 600);
  EXPECT_EQ(f.GetGlyphByName("bar")->metrics[1][0], 410);
  EXPECT_EQ(f.GetGlyphByName("C")->metrics[1][0], 1);  // not in the file
  ASSERT_EQ(a->KerningPairCount(), 1);
  EXPECT_EQ(a->GetKerningValue(0, 0, nullptr), -50);
  EXPECT_EQ(a->GetKerningValue(0, 1, nullptr), -70);
  const GLYPH* foo = f.GetGlyphByName("foo");
  ASSERT_EQ(foo->KerningPairCount(), 1);
  EXPECT_EQ(foo->GetKerningValue(0, 1, nullptr), -30);
  EXPECT_EQ(f.masters.masters[1].ascender, 720);
  EXPECT_EQ(f.masters.masters[1].descender, -230);
  EXPECT_EQ(f.masters.masters[0].x_height, 480);
  EXPECT_STREQ(f.info.menu_name, "TestMM");
  EXPECT_EQ(f.info.ms_charset, 238);
  EXPECT_EQ(f.info.ms_id, 2u);
  ASSERT_EQ(f.design->axisCount, 1);
  EXPECT_STREQ(f.design->axes[0]->name, "Weight");
  EXPECT_EQ(f.design->map[0][0].design, 100);
  EXPECT_EQ(f.design->map[0][1].design, 900);
  // A master's position is normalized, with 1.0 at the end of the axis, while the instance below
  // is kept in design units, 400 on a scale from 100 to 900.
  EXPECT_EQ(f.design->masters[1].position[0], 1.0);
  ASSERT_EQ(f.instances.count, 1);
  EXPECT_EQ(f.instances.data[0].position[0], 400.0);
  EXPECT_EQ(f.modified, 1);
}

TEST_F(BinaryMetricsTest, DamagedFilesAndOtherMasterCountsChangeNothing) {
  TempDir tmp;
  const std::string good = ReadAll(MakeFile(tmp));
  FONT one;  // one master
  StrAssign(&one.info.menu_name, "Mine");
  Fill(one, {MakeGlyph("A")});
  // The file describes two masters and this font has one, so the read is refused and must leave
  // both the menu name and the character set as they were.
  EXPECT_EQ(ReadBinaryMetrics(&one, (tmp / "test.mmm").c_str(), 15), -1);
  EXPECT_STREQ(one.info.menu_name, "Mine");
  EXPECT_EQ(one.info.ms_charset, FONT().info.ms_charset);

  // Reads the given bytes into a fresh two-master font. Beyond the -1 it checks that the marker
  // width of 1 and the empty menu name survive, so a reader that stores values before it has found
  // the damage fails here.
  auto expectRefused = [&](std::string bytes, const char* what) {
    FONT f;
    MakeFont(f);
    const std::string p = tmp.Write("bad.mmm", bytes);
    EXPECT_EQ(ReadBinaryMetrics(&f, p.c_str(), 15), -1) << what;
    EXPECT_EQ(f.GetGlyphByName("A")->metrics[0][0], 1) << what;
    EXPECT_EQ(f.info.menu_name, nullptr) << what;
  };
  expectRefused(good.substr(0, 300), "truncated header");
  expectRefused(good.substr(0, good.size() - 40), "truncated sections");
  std::string far = good;
  // The file keeps its full length; just these two bytes change, so the refusal has to come from
  // checking where the section lies and not from a short read.
  far[344] = '\xff';
  far[345] = '\xff';
  expectRefused(far, "masters section past the end");
  expectRefused("", "empty");
  FONT f;
  EXPECT_EQ(ReadBinaryMetrics(&f, (tmp / "none.mmm").c_str(), 15), -1);
}

TEST_F(BinaryMetricsTest, WrittenAndReadBackRestoresWidthsKerningAndMetrics) {
  TempDir tmp;
  FONT f(1);
  MakeFont(f);
  Fill(f, {MakeGlyph("qux", {}, 1, 2)});
  f.encodingId = 1;
  GLYPH* a = f.GetGlyphByName("A");
  GLYPH* foo = f.GetGlyphByName("foo");
  for (int m = 0; m < 2; ++m) {
    a->SetAdvance(m, 500 + 100 * m);
    f.GetGlyphByName("B")->SetAdvance(m, 510 + 100 * m);
    foo->SetAdvance(m, 300 + 100 * m);
    f.masters.masters[m].ascender = 700 + 20 * m;
    f.masters.masters[m].descender = -210 - 20 * m;
    f.masters.masters[m].cap_height = 680 + m;
    f.masters.masters[m].x_height = 480 + m;
  }
  // There is one value per master, held as unsigned 16-bit numbers: -50 is stored as 65486 and
  // comes back as -50 when read as signed. The separate argument of SetKerningPair repeats the
  // value of the first master.
  const uint16_t kern[2] = {uint16_t(-50), uint16_t(-70)};
  a->SetKerningPair(1, -50, 0, false, kern);
  const uint16_t ukern[2] = {uint16_t(-20), uint16_t(-30)};
  // Index 5 is qux, because it was added after the five glyphs of MakeFont.
  foo->SetKerningPair(5, -20, 0, false, ukern);  // foo -> qux, both unencoded
  StrAssign(&f.info.copyright, std::string(100, 'c').c_str());
  const std::string path = (tmp / "round.mmm");
  ASSERT_EQ(WriteBinaryMetrics(&f, path.c_str()), 0);
  const std::string bytes = ReadAll(path);
  ASSERT_GE(bytes.size(), 376u);
  EXPECT_EQ(bytes.substr(4, 72), std::string(71, 'c') + std::string(1, '\0'));
  EXPECT_EQ(uint8_t(bytes[170]), 65);   // first and last code
  EXPECT_EQ(uint8_t(bytes[172]), 124);  // "bar" is the code page's "|"

  FONT g;
  MakeFont(g);
  // The reading font needs qux too, as the pair starting at foo has no partner to attach to
  // without it.
  Fill(g, {MakeGlyph("qux", {}, 1, 2)});
  ASSERT_EQ(ReadBinaryMetrics(&g, path.c_str(), 1 | 2 | 8), 0);
  const GLYPH* ga = g.GetGlyphByName("A");
  EXPECT_EQ(ga->metrics[1][0], 600);
  EXPECT_EQ(g.GetGlyphByName("B")->metrics[0][0], 510);
  EXPECT_EQ(g.GetGlyphByName("foo")->metrics[1][0], 400);
  ASSERT_EQ(ga->KerningPairCount(), 1);
  EXPECT_EQ(ga->GetKerningValue(0, 1, nullptr), -70);
  ASSERT_EQ(g.GetGlyphByName("foo")->KerningPairCount(), 1);
  EXPECT_EQ(g.GetGlyphByName("foo")->GetKerningValue(0, 1, nullptr), -30);
  EXPECT_EQ(g.masters.masters[1].descender, -230);
  EXPECT_EQ(g.masters.masters[1].cap_height, 681);
  EXPECT_EQ(g.masters.masters[0].ascender, 700);

  FONT none(1);
  none.design->AddAxis("Weight");
  Fill(none, {MakeGlyph("foo", {}, 1, 2)});
  ASSERT_EQ(WriteBinaryMetrics(&none, path.c_str()), 0);
  const std::string b2 = ReadAll(path);
  // With no encoded glyph the code range stays empty, which shows as a first code of 255 above a
  // last code of 0.
  EXPECT_EQ(uint8_t(b2[170]), 255);
  EXPECT_EQ(uint8_t(b2[172]), 0);
  FONT noEncoding;
  EXPECT_EQ(WriteBinaryMetrics(&noEncoding, path.c_str()), -2);
}

}  // namespace

namespace {

class ExportMetricsTest : public FontTest {};

TEST_F(ExportMetricsTest, FilesByKindAndMasterCount) {
  namespace fs = std::filesystem;
  TempDir tmp;
  FONT f(1);
  f.design->AddAxis("Weight");
  StrAssign(&f.info.font_name, "Test");
  StrAssign(&f.info.full_name, "Test Font");
  Fill(f, {MakeGlyph("A", {0x41}, 500, 2), MakeGlyph("B", {0x42}, 600, 2), MakeGlyph("space", {0x20}, 250, 2)});
  const std::string font = (tmp / "Test.pfb");
  // Collects the names into a set, so the order of the directory listing has no influence and an
  // extra file fails the comparison just as a missing one does.
  auto files = [&] {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(tmp.path())) out.insert(e.path().filename().string());
    return out;
  };
  // The kinds of file to write are bits from 16 upwards. 0x2000 lies below them, so this call asks
  // for no file at all.
  EXPECT_EQ(ExportMetrics(&f, font.c_str(), 0x2000, -1), -1);  // no kind
  ASSERT_EQ(ExportMetrics(&f, font.c_str(), (3u << 16) | 0x2000 | 2, -1), 0);
  EXPECT_EQ(files(), (std::set<std::string>{"Test.amm", "Test.00.afm", "Test.01.afm"}));
  const std::string amm = ReadAll((tmp / "Test.amm"));
  // Lines end in a bare CR here, which is why the searches below are framed by "\r".
  EXPECT_EQ(amm.find('\n'), std::string::npos);
  // Searching backwards from position 0 can match at the very start alone, which makes this a test
  // for a prefix.
  EXPECT_EQ(amm.rfind("StartMasterFontMetrics 4.1\r", 0), 0u);
  EXPECT_NE(amm.find("\rWeight All\r"), std::string::npos);
  EXPECT_NE(amm.find("\rMasters 2\rAxes 1\r"), std::string::npos);
  EXPECT_NE(amm.find("StartMaster\rWeightVector [0.0000 1.0000 ]\r"), std::string::npos);
  EXPECT_NE(amm.find("\rEndMasterFontMetrics\r"), std::string::npos);
  FONTINFO master1;
  ASSERT_EQ(ReadAFM(&master1, (tmp / "Test.01.afm").c_str()), 0);
  int b = -1;
  ASSERT_TRUE(master1.FindChar("B", &b));
  EXPECT_EQ(master1.characters.data[b]->width, 600);

  // The folder is emptied before the next export so that the listing shows what that call wrote
  // and nothing older.
  for (const auto& e : fs::directory_iterator(tmp.path())) fs::remove(e.path());
  // Without 0x2000 and with 4 among the kinds, the same font gives one set of files for a single
  // instance in place of an AFM for each master.
  ASSERT_EQ(ExportMetrics(&f, font.c_str(), (1u << 16) | (2u << 16) | (4u << 16) | 2, -1), 0);
  EXPECT_EQ(files(), (std::set<std::string>{"Test.afm", "Test.inf", "Test.pfm"}));
  FONTINFO instance;
  ASSERT_EQ(ReadAFM(&instance, (tmp / "Test.afm").c_str()), 0);
  ASSERT_NE(instance.font_name, nullptr);
  EXPECT_EQ(std::string(instance.font_name).rfind("Test_", 0), 0u);  // named with the instance suffix

  for (const auto& e : fs::directory_iterator(tmp.path())) fs::remove(e.path());
  // Passing master 0 in place of -1 narrows the result: three kinds are requested, but the AFM is
  // the one file that appears.
  ASSERT_EQ(ExportMetrics(&f, font.c_str(), (2u << 16) | (4u << 16) | (8u << 16) | 2, 0), 0);
  EXPECT_EQ(files(), (std::set<std::string>{"Test.afm"}));
}

}  // namespace
