// Type 1 files written from fonts: read back by t1disasm, FreeType, tx and
// the import, with the same outlines and widths.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "formats/postscript/autohint.h"
#include "formats/postscript/t1_estream.h"
#include "formats/postscript/t1_font_import.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "support/file_contents.h"
#include "support/freetype_font.h"
#include "support/temp_dir.h"
#include "t1_test_util.h"
#include FT_MULTIPLE_MASTERS_H
#include FT_TYPE1_TABLES_H

namespace {

// Every glyph's outline and advance by name, through FreeType.
struct FTGLYPH {
  std::vector<long> points;
  std::vector<short> ends;
  long advance;
  bool operator==(const FTGLYPH& o) const { return points == o.points && ends == o.ends && advance == o.advance; }
};

std::map<std::string, FTGLYPH> LoadWithFreeType(const std::string& path) {
  std::map<std::string, FTGLYPH> out;
  const FreeTypeFont ft(path);
  FT_Face face = ft.face();
  if (!face) return out;
  for (FT_Long i = 0; i < face->num_glyphs; ++i) {
    const std::string name = ft.Name(int(i));
    if (FT_Load_Glyph(face, static_cast<FT_UInt>(i), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) continue;
    FTGLYPH g;
    const FT_Outline& o = face->glyph->outline;
    for (int k = 0; k < o.n_points; ++k) {
      g.points.push_back(o.points[k].x);
      g.points.push_back(o.points[k].y);
      g.points.push_back(o.tags[k] & 1);
    }
    g.ends.assign(o.contours, o.contours + o.n_contours);
    g.advance = face->glyph->metrics.horiAdvance;
    out[name] = g;
  }
  return out;
}

TEST(T1Writer, UrwFontsRoundTrip) {
  const std::filesystem::path dir = "/usr/share/fonts/type1/urw-base35";
  if (!std::filesystem::exists(dir)) GTEST_SKIP();
  TempDir tmp;
  int fonts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".t1") continue;
    const std::string src = entry.path().string();
    const bool pfa = (fonts++ % 2) == 1;
    const std::string out = tmp.path().string() + "/" + entry.path().stem().string() + (pfa ? ".pfa" : ".pfb");
    int error = 0;
    std::unique_ptr<FONT> font(ReadType1File(src.c_str(), &error));
    ASSERT_TRUE(font) << src;
    std::string message;
    ASSERT_TRUE(WriteType1File(font.get(), out.c_str(), pfa, 0, &message)) << message;
    const auto original = LoadWithFreeType(src);
    const auto written = LoadWithFreeType(out);
    ASSERT_FALSE(written.empty()) << out;
    int differing = 0;
    for (const auto& [name, g] : original) {
      auto it = written.find(name);
      if (it == written.end() || !(it->second == g)) {
        if (++differing < 4) ADD_FAILURE() << out << " " << name;
      }
    }
    EXPECT_EQ(differing, 0) << out;
    int status = -1;
    const std::string dis = RunProgram({"/usr/bin/t1disasm", out}, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(dis.find("/CharStrings"), std::string::npos) << out;
    EXPECT_NE(dis.find("/BlueValues"), std::string::npos) << out;
    if (fonts <= 6) {  // AFDKO's reader on a few of them
      RunProgram({"/usr/libexec/afdko/tx", "-dump", out}, &status);
      EXPECT_EQ(status, 0) << out;
    }
    // And the import reads it back with the same names and values.
    std::unique_ptr<FONT> back(ReadType1File(out.c_str(), &error));
    ASSERT_TRUE(back) << out << ": " << Type1ImportErrorText(error);
    EXPECT_STREQ(back->info.font_name, font->info.font_name);
    EXPECT_EQ(back->info.blue_values_num, font->info.blue_values_num);
    EXPECT_EQ(back->masters.masters[0].stem_snap_v[0], font->masters.masters[0].stem_snap_v[0]);
  }
  EXPECT_GT(fonts, 30);
}

TEST(T1Writer, FileLayout) {
  TempDir tmp;
  FONT font(1);
  font.info.SetUnitsPerEm(1000);
  delete[] font.info.font_name;
  font.info.font_name = new char[8];
  std::strcpy(font.info.font_name, "Layout");
  auto* g = new GLYPH(1);
  g->SetName("A", false);
  g->SetAdvance(0, 600, 0);
  NODE rec;
  const int pts[4][2] = {{0, 0}, {0, 700}, {500, 700}, {500, 0}};
  for (int i = 0; i < 4; ++i) {
    NODE::Init(&rec, 1, i == 0 ? nMOVE : nLINE);
    rec.SetXY(0, 0, 1, pts[i][0], pts[i][1]);
    g->AppendNode(&rec);
  }
  *font.glyphs->GetAt(font.glyphs->count) = g;
  const std::string pfb = tmp.path().string() + "/a.pfb", pfa = tmp.path().string() + "/a.pfa";
  ASSERT_TRUE(WriteType1File(&font, pfb.c_str(), false, 0x1000));
  ASSERT_TRUE(WriteType1File(&font, pfa.c_str(), true, 0));
  const std::vector<uint8_t> b = ReadBytes(pfb);
  ASSERT_GT(b.size(), 20u);
  EXPECT_EQ(b[0], 0x80);
  EXPECT_EQ(b[1], 0x01);
  const uint32_t len1 = b[2] | b[3] << 8 | b[4] << 16 | static_cast<uint32_t>(b[5]) << 24;
  ASSERT_LT(len1 + 12, b.size());
  EXPECT_EQ(b[6 + len1], 0x80);
  EXPECT_EQ(b[7 + len1], 0x02);
  const size_t at2 = 6 + len1;
  const uint32_t len2 = b[at2 + 2] | b[at2 + 3] << 8 | b[at2 + 4] << 16 | static_cast<uint32_t>(b[at2 + 5]) << 24;
  const size_t at3 = at2 + 6 + len2;
  ASSERT_LT(at3 + 6, b.size());
  EXPECT_EQ(b[at3 + 1], 0x01);
  const uint32_t len3 = b[at3 + 2] | b[at3 + 3] << 8 | b[at3 + 4] << 16 | static_cast<uint32_t>(b[at3 + 5]) << 24;
  EXPECT_EQ(len3, 532u);
  EXPECT_EQ(b[b.size() - 2], 0x80);
  EXPECT_EQ(b[b.size() - 1], 0x03);
  EXPECT_EQ(b.size(), at3 + 6 + len3 + 2);
  // Test-font mode: no copyright or unique ID, StandardEncoding, names by code.
  const std::string dis = RunProgram({"/usr/bin/t1disasm", pfb});
  EXPECT_EQ(dis.find("/Copyright"), std::string::npos);
  EXPECT_NE(dis.find("/Encoding StandardEncoding def"), std::string::npos);
  EXPECT_NE(dis.find("/.notdef"), std::string::npos);
  // PFA: lower-case hex lines of 72 digits ended by CR.
  const std::vector<uint8_t> a = ReadBytes(pfa);
  const std::string text(a.begin(), a.end());
  const size_t ee = text.find("currentfile eexec\r");
  ASSERT_NE(ee, std::string::npos);
  const size_t lineEnd = text.find('\r', ee + 18);
  EXPECT_EQ(lineEnd - ee - 18, 72u);
  for (size_t i = ee + 18; i < lineEnd; ++i) EXPECT_TRUE(std::isxdigit(text[i]) && !std::isupper(text[i]));
  EXPECT_EQ(text.find('\n'), text.find("%%CreationDate") + 16 + 24);  // the date's own line feed only
  EXPECT_EQ(text.find('\n', text.find('\n') + 1), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 12), "cleartomark\r");
}

// A test font names its glyphs after standard codes 63 on only by the
// caller's list (entry 0 being replaced by its own .notdef); without a list
// every glyph keeps its name and none is lost.
TEST(T1Writer, TestFontNamesByPositionOnlyWithAGlyphList) {
  TempDir tmp;
  FONT font(1);
  font.info.SetUnitsPerEm(1000);
  const char* names[] = {"A", "B", "C"};
  for (int k = 0; k < 3; ++k) {
    auto* g = new GLYPH(1);
    g->SetName(names[k], false);
    g->SetAdvance(0, 600 + k, 0);
    NODE rec;
    const int pts[3][2] = {{0, 0}, {100 * (k + 1), 700}, {500, 0}};
    for (int i = 0; i < 3; ++i) {
      NODE::Init(&rec, 1, i == 0 ? nMOVE : nLINE);
      rec.SetXY(0, 0, 1, pts[i][0], pts[i][1]);
      g->AppendNode(&rec);
    }
    *font.glyphs->GetAt(font.glyphs->count) = g;
  }
  const int32_t list[4] = {3, 0, 1, 2};
  struct Case {
    const int32_t* glyphList;
    std::map<std::string, long> advances;  // by charstring name
  };
  const Case cases[] = {
      {nullptr, {{".notdef", 500}, {"A", 600}, {"B", 601}, {"C", 602}}},
      {list, {{".notdef", 500}, {"question", 601}, {"at", 602}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyphList ? "with a list" : "without a list");
    const std::string pfb = tmp.path().string() + "/t.pfb";
    ASSERT_TRUE(WriteType1File(&font, pfb.c_str(), false, 0x1000, nullptr, c.glyphList));
    std::map<std::string, long> advances;
    for (const auto& [name, glyph] : LoadWithFreeType(pfb)) advances[name] = glyph.advance;
    EXPECT_EQ(advances, c.advances);
    const std::string dis = RunProgram({"/usr/bin/t1disasm", pfb});
    size_t notdefs = 0;
    for (size_t at = dis.find("/.notdef {"); at != std::string::npos; at = dis.find("/.notdef {", at + 1)) ++notdefs;
    EXPECT_EQ(notdefs, 1u);
  }
}

TEST(T1Writer, ExistingFileSurvivesAFailedWrite) {
  TempDir tmp;
  const std::string path = tmp.path().string() + "/keep.pfb";
  std::ofstream(path) << "old";
  FONT font(1);
  auto* g = new GLYPH(1);  // too many nodes for one charstring
  g->SetName("big", false);
  NODE rec;
  for (int i = 0; i < 20000; ++i) {
    NODE::Init(&rec, 1, i == 0 ? nMOVE : nLINE);
    rec.SetXY(0, 0, 1, (i * 997) % 2000, (i * 1499) % 2000);
    g->AppendNode(&rec);
  }
  *font.glyphs->GetAt(0) = g;
  std::string message;
  {
    // The stream reports the cut glyph through the progress callback.
    static std::string reported;
    T1ESTREAM out((tmp.path().string() + "/direct.pfb").c_str(), 0);
    EXPECT_EQ(out.WriteFont(&font, 0,
                            [](int mode, intptr_t value) {
                              if (mode == 13)
                                reported = reinterpret_cast<const T1ESTREAM::OVERFLOWREPORT*>(value)->name;
                              return 0;
                            }),
              0);
    EXPECT_EQ(out.error, T1ESTREAM::errOverflow);
    EXPECT_EQ(reported, "big");
    std::filesystem::remove(tmp.path().string() + "/direct.pfb");
  }
  EXPECT_FALSE(WriteType1File(&font, path.c_str(), false, 0, &message));
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(ReadBytes(path), std::vector<uint8_t>({'o', 'l', 'd'}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1);
}

}  // namespace

namespace {

GLYPH* Rect(FONT& font, const char* name, int x0, int y0, int x1, int y1, int width) {
  return AddRectGlyph(font, name, width, {{x0, y0, x1, y1}});
}

TEST(T1Writer, ComposedGlyphsAsSeacOrOutlines) {
  TempDir tmp;
  FONT font(1);
  font.info.SetUnitsPerEm(1000);
  Rect(font, "A", 0, 0, 500, 700, 600);
  Rect(font, "acute", 100, 750, 200, 850, 300);
  Rect(font, "B", 0, 0, 400, 700, 500);
  for (const char* name : {"Aacute", "Bacute"}) {
    auto* g = new GLYPH(1);
    g->SetName(name, false);
    g->SetAdvance(0, name[0] == 'A' ? 600 : 550, 0);
    g->components = new EXARRAY<SEACDATA>();
    SEACDATA base, accent;
    base.index = name[0] == 'A' ? 0 : 2;
    accent.index = 1;
    accent.shift[0] = PackShortPoint(150, 20);
    g->components->Append(&base, 1);
    g->components->Append(&accent, 1);
    *font.glyphs->GetAt(font.glyphs->count) = g;
  }
  font.InvalidateNameIndex();
  const std::string path = tmp.path().string() + "/seac.pfb";
  std::string message;
  ASSERT_TRUE(WriteType1File(&font, path.c_str(), false, 0, &message)) << message;
  const std::string dis = RunProgram({"/usr/bin/t1disasm", path});
  const size_t aacute = dis.find("/Aacute"), bacute = dis.find("/Bacute");
  ASSERT_NE(aacute, std::string::npos);
  ASSERT_NE(bacute, std::string::npos);
  // Aacute keeps its components as seac; Bacute's width differs from B's,
  // so it is written as outlines.
  EXPECT_NE(dis.substr(aacute, dis.find('}', aacute) - aacute).find("seac"), std::string::npos);
  EXPECT_EQ(dis.substr(bacute, dis.find('}', bacute) - bacute).find("seac"), std::string::npos);
  int error = 0;
  std::unique_ptr<FONT> back(ReadType1File(path.c_str(), &error));
  ASSERT_TRUE(back) << Type1ImportErrorText(error);
  const GLYPH* g = back->GetGlyphByName("Aacute");
  ASSERT_TRUE(g && g->components);
  ASSERT_EQ(g->components->count, 2);
  EXPECT_EQ(back->GetGlyph(g->components->data[0].index)->name, std::string("A"));
  EXPECT_EQ(PackedX(g->components->data[1].shift[0]), 150);
  EXPECT_EQ(PackedY(g->components->data[1].shift[0]), 20);
  EXPECT_EQ(back->GetGlyphByName("Bacute")->nodeCount, 8);
  // FreeType composes the seac glyph where the components say.
  const auto glyphs = LoadWithFreeType(path);
  ASSERT_TRUE(glyphs.count("Aacute"));
  const std::vector<long>& p = glyphs.at("Aacute").points;
  ASSERT_EQ(p.size(), 24u);
  EXPECT_EQ(p[12], 250);  // the accent's first point: 100 + 150
  EXPECT_EQ(p[13], 770);
}

// A part scaled after a part turned (a superscript of a turned letter) is
// placed a level at a time, as TrueType readers place nested components:
// 0.65 x (413 - 398) = 9.75 lands on 10, where composing the two transforms
// first rounds the shift and the product apart and lands on 9.
TEST(T1Writer, NestedScaledPartsArePlacedAsTrueTypeReadersPlaceThem) {
  TempDir tmp;
  FONT font(1);
  font.info.SetUnitsPerEm(1000);
  Rect(font, "r", 398, 0, 403, 100, 500);
  auto composite = [&](const char* name, int index, double sx, double sy, int dx, int dy) {
    auto* g = new GLYPH(1);
    g->SetName(name, false);
    g->SetAdvance(0, 500, 0);
    g->components = new EXARRAY<SEACDATA>();
    SEACDATA part;
    part.index = index;
    part.scale[0][0] = sx;
    part.scale[0][1] = sy;
    part.shift[0] = PackShortPoint(dx, dy);
    g->components->Append(&part, 1);
    *font.glyphs->GetAt(font.glyphs->count) = g;
  };
  composite("rturned", 0, -1.0, -1.0, 413, 536);
  // The scales as a TrueType file holds them (2.14 fixed point).
  composite("rsuperior", 1, 10650 / 16384.0, 9830 / 16384.0, 0, 287);
  font.InvalidateNameIndex();
  const std::string path = tmp.path().string() + "/nested.pfb";
  std::string message;
  ASSERT_TRUE(WriteType1File(&font, path.c_str(), false, 0, &message)) << message;
  const auto glyphs = LoadWithFreeType(path);
  ASSERT_TRUE(glyphs.count("rsuperior"));
  std::vector<long> xs, ys;
  const std::vector<long>& p = glyphs.at("rsuperior").points;
  for (size_t k = 0; k + 2 < p.size(); k += 3) xs.push_back(p[k]), ys.push_back(p[k + 1]);
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  EXPECT_EQ(xs, (std::vector<long>{7, 7, 10, 10}));
  EXPECT_EQ(ys, (std::vector<long>{549, 549, 609, 609}));
}

int CancelEdit(T1ESTREAM::TEXTPARTS*) { return -1; }

TEST(T1Writer, CancelledTextEditWritesNothingMore) {
  TempDir tmp;
  FONT font(1);
  font.info.SetUnitsPerEm(1000);
  Rect(font, "A", 0, 0, 500, 700, 600);
  const std::string path = tmp.path().string() + "/cancel.pfb";
  {
    T1ESTREAM out(path.c_str(), 0);
    out.textEdit = CancelEdit;
    EXPECT_EQ(out.WriteFont(&font, 0, nullptr), 0);
    EXPECT_EQ(out.error, T1ESTREAM::errCancel);
  }
  EXPECT_EQ(ReadBytes(path).size(), 6u);
}

TEST(T1Writer, NewAndRewrittenFilesAreReadableByOthers) {
  // A generated font is an ordinary file: a new one gets 0666 less the
  // umask, a rewritten one keeps the permissions its owner gave it.
  TempDir tmp;
  FONT font(1);
  font.info.SetUnitsPerEm(1000);
  Rect(font, "A", 0, 0, 500, 700, 600);
  const std::string path = tmp.path().string() + "/shared.pfb";
  const mode_t mask = umask(022);
  struct stat st;
  ASSERT_TRUE(WriteType1File(&font, path.c_str(), false, 0));
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  for (mode_t mode : {0644u, 0640u}) {
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(WriteType1File(&font, path.c_str(), true, 0));
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode);
  }
  umask(mask);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1);
}

TEST(T1Writer, AutohintAndFlexOptions) {
  if (std::system("/usr/bin/python3 -c 'import psautohint' 2>/dev/null") != 0) GTEST_SKIP();
  TempDir tmp;
  FONT font(1);
  font.info.SetUnitsPerEm(1000);
  font.info.blue_values_num = 4;
  const int32_t blues[4] = {-15, 0, 700, 715};
  std::copy(blues, blues + 4, font.masters.masters[0].blue_values);
  Rect(font, "I", 100, 0, 190, 700, 300);
  const std::string path = tmp.path().string() + "/hinted.pfa";
  ASSERT_TRUE(WriteType1File(&font, path.c_str(), true, T1ESTREAM::kAutohint | T1ESTREAM::kFlex));
  EXPECT_EQ(font.GetGlyph(0)->hints, nullptr);  // the font's own glyph is not changed
  const std::string dis = RunProgram({"/usr/bin/t1disasm", path});
  EXPECT_NE(dis.find("90 vstem"), std::string::npos) << dis.substr(dis.find("/I "));
  EXPECT_NE(dis.find("FlxProc"), std::string::npos);
  int status = -1;
  RunProgram({"/usr/libexec/afdko/tx", "-dump", path}, &status);
  EXPECT_EQ(status, 0);
}

}  // namespace

namespace {

TEST(T1Writer, MultipleMasterFont) {
  TempDir tmp;
  FONT font(1);
  font.info.SetUnitsPerEm(1000);
  TwoMasterWeightDesign(font);
  font.info.blue_values_num = 2;
  font.masters.masters[0].blue_values[0] = -15;
  font.masters.masters[1].blue_values[0] = -20;
  font.info.stem_snap_v_num = 1;
  font.masters.masters[0].stem_snap_v[0] = 80;
  font.masters.masters[1].stem_snap_v[0] = 160;
  // A stem whose width grows from 80 to 160, with a curve on top.
  auto* g = new GLYPH(2);
  g->SetName("I", false);
  g->SetAdvance(0, 300, 0);
  g->SetAdvance(1, 400, 0);
  NODE rec;
  const int pts[4][2][2] = {
      {{100, 0}, {100, 0}}, {{180, 0}, {260, 0}}, {{180, 700}, {260, 720}}, {{100, 700}, {100, 720}}};
  for (int i = 0; i < 4; ++i) {
    NODE::Init(&rec, 2, i == 0 ? nMOVE : nLINE);
    for (int m = 0; m < 2; ++m) rec.SetXY(0, m, 2, pts[i][m][0], pts[i][m][1]);
    g->AppendNode(&rec);
  }
  SHINT stem[2] = {{100, 80}, {100, 160}};
  g->GetHints()->AddHint(2, stem);
  *font.glyphs->GetAt(0) = g;
  font.InvalidateNameIndex();
  const std::string path = tmp.path().string() + "/mm.pfb";
  std::string message;
  ASSERT_TRUE(WriteType1File(&font, path.c_str(), false, 0, &message)) << message;
  const std::string dis = RunProgram({"/usr/bin/t1disasm", path});
  for (const char* text :
       {"/BlendAxisTypes [/Weight ] def", "/WeightVector [0.5000 0.5000 ] def", "/$Blend { 0.5000 mul add} bind def",
        "200 sub 700 div", "dup 1 exch sub exch", "/BlendDesignPositions [[0 ][1 ]] def",
        "/BlendDesignMap [[[200 0 ][900 1 ]]] def", "/BlueValues [[ -15 -20 ][ 0 0 ]] def"})
    EXPECT_NE(dis.find(text), std::string::npos) << text;
  // FreeType takes it as a multiple-master font with the masters' outlines.
  const FreeTypeFont ft(path);
  ASSERT_TRUE(ft.ok());
  FT_Face face = ft.face();
  EXPECT_TRUE(FT_HAS_MULTIPLE_MASTERS(face));
  for (int m = 0; m < 2; ++m) {
    FT_Fixed coords[1] = {m * 65536};
    ASSERT_EQ(FT_Set_MM_Blend_Coordinates(face, 1, coords), 0);
    ASSERT_EQ(
        FT_Load_Glyph(face, FT_Get_Name_Index(face, const_cast<char*>("I")), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    const FT_Outline& o = face->glyph->outline;
    ASSERT_EQ(o.n_points, 4) << m;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(o.points[i].x, pts[i][m][0]) << m << " " << i;
      EXPECT_EQ(o.points[i].y, pts[i][m][1]) << m << " " << i;
    }
    EXPECT_EQ(face->glyph->metrics.horiAdvance, m ? 400 : 300);
  }
  // The import reads both masters back.
  int error = 0;
  std::unique_ptr<FONT> back(ReadType1File(path.c_str(), &error));
  ASSERT_TRUE(back) << Type1ImportErrorText(error);
  ASSERT_EQ(back->LayerCount(), 2);
  const GLYPH* b = back->GetGlyphByName("I");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetNode(2)->X(0, 1, 2), 260);
  EXPECT_EQ(b->GetNode(2)->Y(0, 1, 2), 720);
  ASSERT_TRUE(b->hints);
  EXPECT_EQ(b->hints->Hint(2, 0)[1].width, 160);
  EXPECT_EQ(back->masters.masters[1].stem_snap_v[0], 160);
}

}  // namespace

namespace {

TEST(T1Writer, SlantInTheFontsOwnUnits) {
  TempDir tmp;
  FONT font(1);
  font.info.SetUnitsPerEm(2048);
  font.info.slant_angle = 12;
  Rect(font, "A", 0, 0, 1000, 1400, 1200);
  const std::string path = tmp.path().string() + "/slant.pfa";
  ASSERT_TRUE(WriteType1File(&font, path.c_str(), true, 0));
  int error = 0;
  std::unique_ptr<FONT> back(ReadType1File(path.c_str(), &error));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->info.upm, 2048);
  EXPECT_DOUBLE_EQ(back->info.slant_angle, 12.0);
}

}  // namespace

namespace {

// "X": two contours whose vertical stems overlap.
GLYPH* ConflictingHintsGlyph(FONT& font) {
  GLYPH* g = Rect(font, "X", 0, 0, 100, 300, 400);
  NODE rec;
  const int pts[4][2] = {{50, 400}, {150, 400}, {150, 700}, {50, 700}};
  for (int i = 0; i < 4; ++i) {
    NODE::Init(&rec, 1, i == 0 ? nMOVE : nLINE);
    rec.SetXY(0, 0, 1, pts[i][0], pts[i][1]);
    g->AppendNode(&rec);
  }
  SHINT a{0, 100}, b{50, 100};
  g->GetHints()->AddHint(2, &a);
  g->GetHints()->AddHint(2, &b);
  return g;
}

// The hinter's answer for "X": the two overlapping stems in one set.
int OverlappingStemsAnswer(const std::string&, const std::string& bez, std::string& out, std::string&) {
  out = "0 100 ry\n50 100 ry\n" + bez;
  return 1;
}

// Overlapping stems in two contours need hint replacement, whether the
// glyph has them or the hinter gives them in one set; the table the glyph
// model builds comes out as subroutine calls and reads back.
TEST(T1Writer, ConflictingHintsGetReplacement) {
  for (const bool hinted : {false, true}) {
    SCOPED_TRACE(hinted ? "the hinter's stems" : "the glyph's stems");
    TempDir tmp;
    FONT font(1);
    font.info.SetUnitsPerEm(1000);
    GLYPH* g = ConflictingHintsGlyph(font);
    ASSERT_TRUE(g->HasHintConflicts());
    const AUTOHINTPROCESS::LOCALHINTER before = AUTOHINTPROCESS::LocalHinter();
    if (hinted) {
      delete g->hints;
      g->hints = nullptr;
      SharedAutohintProcess().Stop();  // a small job: hinted in this process
      AUTOHINTPROCESS::SetLocalHinter(&OverlappingStemsAnswer);
    }
    const std::string path = tmp.path().string() + "/replace.pfb";
    const bool written = WriteType1File(&font, path.c_str(), false, hinted ? uint32_t(T1ESTREAM::kAutohint) : 0u);
    AUTOHINTPROCESS::SetLocalHinter(before);
    ASSERT_TRUE(written);
    if (!hinted) {
      EXPECT_EQ(g->hints->replace.count, 0);  // the font's glyph is left alone
    }
    const std::string dis = RunProgram({"/usr/bin/t1disasm", path});
    const size_t x = dis.find("/X ");
    ASSERT_NE(x, std::string::npos);
    EXPECT_NE(dis.substr(x, dis.find('}', x) - x).find("4 callsubr"), std::string::npos);
    int error = 0;
    std::unique_ptr<FONT> back(ReadType1File(path.c_str(), &error));
    ASSERT_TRUE(back);
    const GLYPH* r = back->GetGlyphByName("X");
    ASSERT_TRUE(r && r->hints);
    int switches = 0;
    for (int i = 0; i < r->hints->replace.count; ++i) switches += r->hints->replace.data[i].type == 255;
    EXPECT_GE(switches, 1);
    EXPECT_EQ(r->hints->HintCount(2), 2);
  }
}

}  // namespace

namespace {

// What a caller knows of its glyphs writes the file comparing and walking
// them writes: the conflict flags PrepareForGeneration leaves and the marks
// of glyphs measured as cubic outlines. Only a glyph written as it is takes
// them; a copy (turned, made cubic, decomposed, its mask swapped out) is
// asked itself, whatever its font glyph's flag says.
TEST(T1Writer, KnownConflictsAndCubicOutlinesWriteWhatComparingWrites) {
  TempDir tmp;
  FONT font(1);
  font.info.SetUnitsPerEm(1000);
  ConflictingHintsGlyph(font);                            // conflicting stems, no table
  GLYPH* plain = Rect(font, "I", 100, 0, 190, 700, 300);  // stems apart
  SHINT apart[2] = {{100, 90}, {400, 50}};
  plain->GetHints()->AddHint(2, &apart[0]);
  plain->GetHints()->AddHint(1, &apart[1]);
  // Clockwise, so turned in a copy (its stems conflict).
  GLYPH* turned = AddRectGlyph(font, "C", 600, {{500, 0, 0, 300}, {150, 400, 50, 700}});
  SHINT over[2] = {{0, 100}, {50, 100}};
  turned->GetHints()->AddHint(2, &over[0]);
  turned->GetHints()->AddHint(2, &over[1]);
  // Clockwise again, its stems apart.
  GLYPH* apartTurned = AddRectGlyph(font, "D", 600, {{500, 0, 0, 300}});
  apartTurned->GetHints()->AddHint(2, &apart[0]);
  // A quadratic outline, made cubic in a copy, and one with a rectangle
  // shown as its mask.
  GLYPH* quad = AddRectGlyph(font, "Q", 600, {});
  GLYPH* masked = AddRectGlyph(font, "M", 600, {});
  masked->mask = new CONTOUR(1);
  auto append = [](CONTOUR* into, const std::vector<std::array<int, 3>>& pts) {
    for (const auto& p : pts) {
      NODE rec;
      NODE::Init(&rec, 1, static_cast<uint16_t>(p[0]));
      rec.SetXY(0, 0, 1, p[1], p[2]);
      into->AppendNode(&rec);
    }
  };
  append(masked->mask, {{nMOVE, 0, 0}, {nLINE, 300, 0}, {nLINE, 300, 300}, {nLINE, 0, 300}});
  for (GLYPH* g : {quad, masked}) {
    append(g, {{nMOVE, 0, 0}, {nLINE, 400, 0}, {nOFF, 450, 350}, {nLINE, 0, 400}});
    g->GetHints()->AddHint(2, &over[0]);
    g->GetHints()->AddHint(2, &over[1]);
  }
  GLYPH::SwapMask(masked, 0);
  ASSERT_TRUE(masked->maskShown);
  auto write = [&](const char* name, const std::vector<char>* cubic, bool flagged) {
    const std::string path = tmp.path().string() + "/" + name + ".pfb";
    std::vector<__RECT<short>> boxes;
    {
      T1ESTREAM out(path.c_str(), 0);
      if (cubic) {
        boxes = font.MeasureGlyphBoxes(0, 0);
        out.glyphBoxes = &boxes;
      }
      out.cubicOutlines = cubic;
      out.conflictsFlagged = flagged;
      EXPECT_NE(out.WriteInstance(&font, T1ESTREAM::kPlainPrivate, nullptr, nullptr), 0);
    }
    std::string text = ReadAll(path);
    const size_t at = text.find("%%CreationDate:");
    if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
    return text;
  };
  const std::string compared = write("compared", nullptr, false);
  ASSERT_NE(compared.find("/X "), std::string::npos);
  std::vector<char> marks;
  font.MeasureGlyphBoxes(0, 0, &marks);
  ASSERT_EQ(marks.size(), size_t(font.GlyphCount()));
  // The rectangles, not the quadratic outlines.
  EXPECT_TRUE(marks[1] && marks[2] && marks[3] && !marks[4] && !marks[5]);
  for (int i = 0; i < font.GlyphCount(); ++i) font.GetGlyph(i)->UpdateHintReplaceFlags();
  EXPECT_EQ(write("known", &marks, true), compared);
  // Flags the copies' stems do not give are not read, nor a mark of a
  // glyph copied before it is asked.
  for (GLYPH* g : {turned, apartTurned, quad, masked}) g->flags ^= GLYPH::gfHintConflict;
  std::vector<char> stale = marks;
  stale[5] = 1;
  EXPECT_EQ(write("stale", &stale, true), compared);
  // The font's own glyph takes its flag as it is.
  for (GLYPH* g : {turned, apartTurned, quad, masked}) g->flags ^= GLYPH::gfHintConflict;
  font.GetGlyph(0)->flags &= ~GLYPH::gfHintConflict;
  EXPECT_NE(write("trusted", &marks, true), compared);
}

// Glyphs that switch to the same hint sets share the subroutines: two
// glyphs of two replacement points each need two, not four.
TEST(T1Writer, IdenticalHintSetsShareSubroutines) {
  TempDir tmp;
  FONT font(1);
  font.info.SetUnitsPerEm(1000);
  for (const char* name : {"X", "Y"}) {
    GLYPH* g = Rect(font, name, 0, 0, 100, 300, 400);
    NODE rec;
    for (int c = 0; c < 2; ++c) {
      const int y = 400 + 200 * c;
      const int pts[4][2] = {{50, y}, {150, y}, {150, y + 100}, {50, y + 100}};
      for (int i = 0; i < 4; ++i) {
        NODE::Init(&rec, 1, i == 0 ? nMOVE : nLINE);
        rec.SetXY(0, 0, 1, pts[i][0], pts[i][1]);
        g->AppendNode(&rec);
      }
    }
    SHINT a{0, 100}, b{50, 100}, c{0, 300}, d{400, 100}, e{600, 100};
    GLYPHHINTS* h = g->GetHints();
    h->AddHint(2, &a);
    h->AddHint(2, &b);
    h->AddHint(1, &c);
    h->AddHint(1, &d);
    h->AddHint(1, &e);
    const REPLACERECORD table[] = {{1, 0}, {2, 0}, {255, 4}, {1, 1}, {2, 1}, {255, 8}, {1, 2}, {2, 1}};
    for (const REPLACERECORD& r : table) h->replace.Append(&r, 1);
  }
  const std::string path = tmp.path().string() + "/shared.pfb";
  ASSERT_TRUE(WriteType1File(&font, path.c_str(), false, 0));
  const std::string dis = RunProgram({"/usr/bin/t1disasm", path});
  EXPECT_NE(dis.find("/Subrs 7 array"), std::string::npos);
  for (const char* name : {"/X ", "/Y "}) {
    const size_t at = dis.find(name);
    ASSERT_NE(at, std::string::npos);
    const std::string body = dis.substr(at, dis.find('}', at) - at);
    EXPECT_NE(body.find("5 4 callsubr"), std::string::npos) << body;
    EXPECT_NE(body.find("6 4 callsubr"), std::string::npos) << body;
  }
}

// A glyph whose later hint sets are too many and too large to be built in
// one go (about 640 bytes each, room kept for 2,200): each set still
// becomes its own subroutine holding its stems, the ones past the builder's
// room as well as those before. Set k leaves out
// stem k, so no two are alike; a small set follows the large ones.
TEST(T1Writer, ManyLargeHintSetsEachKeepTheirStems) {
  TempDir tmp;
  FONT font(1);
  font.info.SetUnitsPerEm(1000);
  constexpr int kStems = 90, kSets = 120;
  GLYPH* g = Rect(font, "M", 0, 0, 100, 100, 400);
  NODE rec;
  for (int i = 0; i < 130; ++i) {
    NODE::Init(&rec, 1, i == 0 ? nMOVE : nLINE);
    rec.SetXY(0, 0, 1, 200 + 10 * i, 200 + (i % 2) * 50);
    g->AppendNode(&rec);
  }
  GLYPHHINTS* h = g->GetHints();
  for (int i = 0; i < kStems; ++i) {
    // Past 1131 the numbers take five bytes each.
    SHINT s{int16_t(1100 + 20 * i), 10};
    h->AddHint(1, &s);
  }
  std::vector<std::vector<int>> sets;
  for (int k = 0; k <= kSets; ++k) {
    std::vector<int> set;
    for (int i = 0; i < (k == kSets ? 2 : kStems); ++i)
      if (i != k) set.push_back(i);
    sets.push_back(set);
  }
  for (int k = 0; k <= kSets; ++k) {
    if (k > 0) {
      const REPLACERECORD at{255, uint8_t(4 + k)};
      h->replace.Append(&at, 1);
    }
    for (int i : sets[size_t(k)]) {
      const REPLACERECORD r{1, uint8_t(i)};
      h->replace.Append(&r, 1);
    }
  }
  const std::string path = tmp.path().string() + "/many.pfb";
  ASSERT_TRUE(WriteType1File(&font, path.c_str(), false, 0));
  const std::string dis = RunProgram({"/usr/bin/t1disasm", path});
  // The subroutines the glyph calls, in order, and each one's stems.
  const size_t at = dis.find("/M ");
  ASSERT_NE(at, std::string::npos);
  const std::string body = dis.substr(at, dis.find('}', at) - at);
  std::vector<int> called;
  std::istringstream words(body);
  for (std::string a, b, c; words >> c;) {
    if (c == "callsubr" && b == "4") called.push_back(std::stoi(a));
    a = b;
    b = c;
  }
  ASSERT_EQ(called.size(), size_t(kSets));
  for (int k = 1; k <= kSets; ++k) {
    const std::string head = "dup " + std::to_string(called[size_t(k - 1)]) + " {";
    const size_t from = dis.find(head);
    ASSERT_NE(from, std::string::npos) << head;
    std::istringstream subr(dis.substr(from + head.size(), dis.find('}', from) - from - head.size()));
    std::string expected, got;
    for (int i : sets[size_t(k)]) expected += std::to_string(1100 + 20 * i) + " 10 hstem ";
    for (std::string word; subr >> word;) got += word + " ";
    EXPECT_EQ(got, expected + "return ") << "set " << k;
  }
}

// Glyphs are prepared on several threads, in chunks: a font of many
// composites of one clockwise quadratic glyph, each shifted, comes out with
// every composite exactly the converted, turned base moved by its shift,
// and the font's own glyphs are left as they were.
TEST(T1Writer, ManyComposedGlyphsPreparedAlike) {
  TempDir tmp;
  FONT font(1);
  font.info.SetUnitsPerEm(1000);
  auto* base = new GLYPH(1);
  base->SetName("base", false);
  base->SetAdvance(0, 600, 0);
  const int points[][3] = {{nMOVE, 0, 0}, {nLINE, 0, 700}, {nOFF, 250, 900}, {nLINE, 500, 700}, {nLINE, 500, 0}};
  for (const auto& p : points) {
    NODE rec;
    NODE::Init(&rec, 1, static_cast<uint16_t>(p[0]));
    rec.SetXY(0, 0, 1, p[1], p[2]);
    base->AppendNode(&rec);
  }
  *font.glyphs->GetAt(0) = base;
  const int count = 1300;  // more than one chunk, enough for every thread
  for (int k = 1; k < count; ++k) {
    auto* g = new GLYPH(1);
    g->SetName(("c" + std::to_string(k)).c_str(), false);
    g->SetAdvance(0, 600, 0);
    g->components = new EXARRAY<SEACDATA>();
    SEACDATA s;
    s.index = 0;
    s.shift[0] = PackShortPoint(k % 40, k / 40);
    g->components->Append(&s, 1);
    *font.glyphs->GetAt(k) = g;
  }
  font.InvalidateNameIndex();
  const std::string path = tmp.path().string() + "/many.pfb";
  std::string message;
  ASSERT_TRUE(WriteType1File(&font, path.c_str(), false, 0, &message)) << message;
  EXPECT_EQ(font.GetGlyph(0)->nodeCount, 5);
  EXPECT_TRUE(font.GetGlyph(0)->HasOffCurvePoints());
  EXPECT_EQ(font.GetGlyph(1)->nodeCount, 0);
  const auto glyphs = LoadWithFreeType(path);
  ASSERT_TRUE(glyphs.count("base"));
  const std::vector<long>& b = glyphs.at("base").points;
  ASSERT_FALSE(b.empty());
  for (int k = 1; k < count; ++k) {
    const std::string name = "c" + std::to_string(k);
    ASSERT_TRUE(glyphs.count(name)) << name;
    std::vector<long> expected = b;
    for (size_t i = 0; i + 2 < expected.size(); i += 3) {
      expected[i] += k % 40;
      expected[i + 1] += k / 40;
    }
    ASSERT_EQ(glyphs.at(name).points, expected) << name;
  }
  // Written again, the file is the same but for its creation date.
  const std::string again = tmp.path().string() + "/again.pfb";
  ASSERT_TRUE(WriteType1File(&font, again.c_str(), false, 0, &message)) << message;
  auto undated = [](std::string text) {
    const size_t at = text.find("%%CreationDate:");
    if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
    return text;
  };
  EXPECT_EQ(undated(ReadAll(path)), undated(ReadAll(again)));
}

// Quadratic runs are raised to cubics with every point rounded half away
// from zero from its exact place: p + 2 (q - p) / 3 for a control, the
// midpoint of two off-curve points for an implied point. The runs below put
// halves on both sides of zero (controls from a midpoint, midpoints of odd
// sums), in runs that end on a node and runs that close on the start.
TEST(T1Writer, QuadraticRunsRoundHalvesAwayFromZero) {
  struct Node {
    int type, x, y;
  };
  const std::vector<std::vector<Node>> outlines = {
      {{nMOVE, 0, 0}, {nOFF, 100, -130}, {nOFF, 205, -259}, {nLINE, 400, 0}},
      {{nMOVE, 0, 0}, {nOFF, -130, 100}, {nOFF, -259, 205}, {nLINE, 0, 400}},
      {{nMOVE, 0, 0}, {nLINE, 300, 0}, {nOFF, 100, -130}, {nOFF, -205, -259}, {nOFF, -310, 131}},
  };
  // The exact places, in doubles, as a reader of the quadratic outline
  // would raise them.
  using Point = std::array<long, 3>;  // x, y, on the curve
  auto expected = [](const std::vector<Node>& nodes) {
    std::set<Point> out;
    double cx = nodes[0].x, cy = nodes[0].y;
    out.insert({nodes[0].x, nodes[0].y, 1});
    std::vector<Node> offs;
    auto flush = [&](double ex, double ey) {
      for (size_t k = 0; k < offs.size(); ++k) {
        const double qx = offs[k].x, qy = offs[k].y;
        const double tx = k + 1 < offs.size() ? (qx + offs[k + 1].x) / 2.0 : ex;
        const double ty = k + 1 < offs.size() ? (qy + offs[k + 1].y) / 2.0 : ey;
        out.insert({std::lround(cx + 2 * (qx - cx) / 3), std::lround(cy + 2 * (qy - cy) / 3), 0});
        out.insert({std::lround(tx + 2 * (qx - tx) / 3), std::lround(ty + 2 * (qy - ty) / 3), 0});
        out.insert({std::lround(tx), std::lround(ty), 1});
        cx = tx, cy = ty;
      }
      offs.clear();
    };
    for (size_t i = 1; i < nodes.size(); ++i) {
      if (nodes[i].type == nOFF) {
        offs.push_back(nodes[i]);
        continue;
      }
      flush(nodes[i].x, nodes[i].y);
      out.insert({nodes[i].x, nodes[i].y, 1});
      cx = nodes[i].x, cy = nodes[i].y;
    }
    flush(nodes[0].x, nodes[0].y);
    return out;
  };
  TempDir tmp;
  FONT font(1);
  font.info.SetUnitsPerEm(1000);
  for (size_t k = 0; k < outlines.size(); ++k) {
    auto* g = new GLYPH(1);
    g->SetName(("q" + std::to_string(k)).c_str(), false);
    g->SetAdvance(0, 600, 0);
    for (const Node& n : outlines[k]) {
      NODE rec;
      NODE::Init(&rec, 1, static_cast<uint16_t>(n.type));
      rec.SetXY(0, 0, 1, n.x, n.y);
      g->AppendNode(&rec);
    }
    *font.glyphs->GetAt(static_cast<int>(k)) = g;
  }
  font.InvalidateNameIndex();
  const std::string path = tmp.path().string() + "/quadratic.pfb";
  std::string message;
  ASSERT_TRUE(WriteType1File(&font, path.c_str(), false, 0, &message)) << message;
  const auto glyphs = LoadWithFreeType(path);
  for (size_t k = 0; k < outlines.size(); ++k) {
    const std::string name = "q" + std::to_string(k);
    ASSERT_TRUE(glyphs.count(name)) << name;
    const std::vector<long>& p = glyphs.at(name).points;
    std::set<Point> written;
    for (size_t i = 0; i + 2 < p.size(); i += 3) written.insert({p[i], p[i + 1], p[i + 2]});
    EXPECT_EQ(written, expected(outlines[k])) << name;
  }
}

}  // namespace

namespace {

struct NoticeCase {
  const char* text;
  const char* written;  // the string as it stands in the file
  bool bare;            // readers that keep escapes as written get the text
};

// Paired parentheses need no escape; an unpaired one, a pair inside a pair
// (fontTools reads one level) and a backslash do, and the file stays one
// that every reader parses.
const NoticeCase kNoticeCases[] = {
    {"(URW)++,Copyright 2014 by (URW)++", "((URW)++,Copyright 2014 by (URW)++)", true},
    {"a (b (c) d) e", "(a (b \\050c\\051 d) e)", false},
    {"un(balanced", "(un\\050balanced)", false},
    {"un)bal(anced", "(un\\051bal\\050anced)", false},
    {"back\\slash", "(back\\\\slash)", false},
};

TEST(T1Writer, NoticeKeepsItsTextInEveryReader) {
  TempDir tmp;
  for (const NoticeCase& c : kNoticeCases) {
    SCOPED_TRACE(c.text);
    FONT font(1);
    font.info.SetUnitsPerEm(1000);
    Rect(font, "A", 0, 0, 500, 700, 600);
    StrAssign(&font.info.notice, c.text);
    const std::string path = tmp.path().string() + "/notice.pfb";
    ASSERT_TRUE(WriteType1File(&font, path.c_str(), false, 0));
    EXPECT_NE(RunProgram({"/usr/bin/t1disasm", path}).find(std::string("/Notice ") + c.written + " readonly def"),
              std::string::npos);
    int error = 0;
    std::unique_ptr<FONT> back(ReadType1File(path.c_str(), &error));
    ASSERT_TRUE(back) << Type1ImportErrorText(error);
    EXPECT_STREQ(back->info.notice, c.text);
    // FreeType and tx keep the bytes between the outer parentheses.
    const FreeTypeFont ft(path);
    ASSERT_TRUE(ft.ok());
    PS_FontInfoRec info;
    ASSERT_EQ(FT_Get_PS_Font_Info(ft.face(), &info), 0);
    const std::string inner(c.written + 1, std::strlen(c.written) - 2);
    EXPECT_EQ(info.notice, inner);
    if (c.bare) {
      EXPECT_EQ(inner, c.text);
    }
    if (std::filesystem::exists("/usr/libexec/afdko/tx")) {
      int status = -1;
      const std::string dump = RunProgram({"/usr/libexec/afdko/tx", "-dump", "-0", path}, &status);
      EXPECT_EQ(status, 0);
      EXPECT_NE(dump.find("Notice              \"" + inner + "\""), std::string::npos) << dump;
    }
    int status = -1;
    RunProgram({"/usr/bin/python3", "-c",
                "import sys\nfrom fontTools.t1Lib import T1Font\nf = T1Font(sys.argv[1])\nf.parse()", path},
               &status);
    EXPECT_EQ(status, 0);
  }
}

}  // namespace

namespace {

// Hints replaced twice along a clockwise contour of two masters (stems A,
// B, A): the multiple-master font turns the contour the PostScript way and
// each segment keeps its stems, so the read-back glyph meets A, B, A again
// from its new start.
TEST(T1Writer, MultipleMasterFontKeepsHintReplacement) {
  TempDir tmp;
  FONT font(1);
  font.info.SetUnitsPerEm(1000);
  TwoMasterWeightDesign(font);
  auto* g = new GLYPH(2);
  g->SetName("H", false);
  g->SetAdvance(0, 500, 0);
  g->SetAdvance(1, 600, 0);
  NODE rec;
  const int pts[4][2] = {{100, 0}, {100, 320}, {400, 320}, {400, 0}};
  for (int i = 0; i < 4; ++i) {
    NODE::Init(&rec, 2, i == 0 ? nMOVE : nLINE);
    for (int m = 0; m < 2; ++m) rec.SetXY(0, m, 2, pts[i][0] + 10 * m, pts[i][1]);
    g->AppendNode(&rec);
  }
  SHINT low[2] = {{0, 20}, {0, 24}}, high[2] = {{300, 20}, {296, 24}};
  g->GetHints()->AddHint(1, low);
  g->GetHints()->AddHint(1, high);
  for (REPLACERECORD r :
       {REPLACERECORD{1, 0}, REPLACERECORD{255, 2}, REPLACERECORD{1, 1}, REPLACERECORD{255, 3}, REPLACERECORD{1, 0}})
    *g->hints->replace.GetAt(g->hints->replace.count) = r;
  *font.glyphs->GetAt(0) = g;
  font.InvalidateNameIndex();
  const std::string path = tmp.path().string() + "/mm.pfb";
  std::string message;
  ASSERT_TRUE(WriteType1File(&font, path.c_str(), false, 0, &message)) << message;
  const std::string dis = RunProgram({"/usr/bin/t1disasm", path});
  const std::string glyph = dis.substr(dis.find("/H {"), dis.find("endchar", dis.find("/H {")) - dis.find("/H {"));
  size_t switches = 0;
  for (size_t at = glyph.find(" 4 callsubr"); at != std::string::npos; at = glyph.find(" 4 callsubr", at + 1))
    ++switches;
  EXPECT_EQ(switches, 2u) << glyph;
  int error = 0;
  std::unique_ptr<FONT> back(ReadType1File(path.c_str(), &error));
  ASSERT_TRUE(back) << Type1ImportErrorText(error);
  const GLYPH* b = back->GetGlyphByName("H");
  ASSERT_TRUE(b && b->hints);
  std::string table;
  for (int i = 0; i < b->hints->replace.count; ++i)
    table +=
        std::to_string(b->hints->replace.data[i].type) + ":" + std::to_string(b->hints->replace.data[i].index) + " ";
  EXPECT_EQ(table, "1:0 255:2 1:1 255:3 1:0 ");
}

}  // namespace

namespace {

// The file staged for the OpenType compiler has no eexec and unencrypted
// charstrings and subroutines (lenIV -1): read by the AFDKO reader the
// compiler uses, every glyph (its hint replacement through subroutines,
// its flex) is the one of the encrypted file.
TEST(T1Writer, PlainPrivateReadsAsTheEncryptedFile) {
  if (!std::filesystem::exists("/usr/libexec/afdko/tx")) GTEST_SKIP();
  TempDir tmp;
  FONT font(1);
  font.info.SetUnitsPerEm(1000);
  ConflictingHintsGlyph(font);
  Rect(font, "I", 100, 0, 190, 700, 300);
  std::string dumps[2], files[2];
  for (int plain = 0; plain < 2; ++plain) {
    const std::string path = tmp.path().string() + (plain ? "/plain.pfb" : "/encrypted.pfb");
    {
      T1ESTREAM out(path.c_str(), 0);
      ASSERT_NE(out.WriteInstance(&font, T1ESTREAM::kFlex | (plain ? uint32_t(T1ESTREAM::kPlainPrivate) : 0u), nullptr,
                                  nullptr),
                0);
    }
    int status = -1;
    dumps[plain] = RunProgram({"/usr/libexec/afdko/tx", "-dump", "-5", path}, &status);
    EXPECT_EQ(status, 0) << dumps[plain];
    files[plain] = ReadAll(path);
  }
  ASSERT_NE(dumps[0].find("newhints"), std::string::npos) << dumps[0];
  ASSERT_NE(dumps[1].find("## glyph"), std::string::npos) << dumps[1];
  EXPECT_EQ(dumps[1].substr(dumps[1].find("## glyph")), dumps[0].substr(dumps[0].find("## glyph")));
  EXPECT_EQ(files[1].find("eexec"), std::string::npos);
  EXPECT_NE(files[1].find("/lenIV -1 def"), std::string::npos);
  EXPECT_NE(files[0].find("eexec"), std::string::npos);
}

}  // namespace

namespace {

// The stem lines of a glyph's charstring in t1disasm's text, up to its
// first move.
std::vector<std::string> FirstStems(const std::string& dis, const std::string& glyph) {
  std::vector<std::string> out;
  size_t at = dis.find("/" + glyph + " {");
  if (at == std::string::npos) return out;
  std::istringstream lines(dis.substr(at, dis.find("endchar", at) - at));
  for (std::string line; std::getline(lines, line) && line.find("moveto") == std::string::npos;)
    if (line.find("stem") != std::string::npos) out.push_back(line.substr(line.find_first_not_of('\t')));
  return out;
}

// Latin Modern's percent sign has an hstem3 whose stems overlap: it comes
// back as the same hstem3 in one set, not as hint replacement that leaves
// one of the three out; its mark survives a second reading.
TEST(T1Writer, Stem3ComesBackAsRead) {
  const std::string src = "/usr/share/texmf/fonts/type1/public/lm/lmri8.pfb";
  if (!std::filesystem::exists(src)) GTEST_SKIP() << "no Latin Modern";
  TempDir tmp;
  int error = 0;
  std::unique_ptr<FONT> font(ReadType1File(src.c_str(), &error));
  ASSERT_TRUE(font);
  const std::string out = tmp.path().string() + "/lmri8.pfb";
  std::string message;
  ASSERT_TRUE(WriteType1File(font.get(), out.c_str(), false, 0, &message)) << message;
  const std::vector<std::string> stems = FirstStems(RunProgram({"/usr/bin/t1disasm", src}), "percent");
  ASSERT_EQ(stems.size(), 5u);
  ASSERT_EQ(stems[0], "319 28 319 56 347 28 hstem3");
  EXPECT_EQ(FirstStems(RunProgram({"/usr/bin/t1disasm", out}), "percent"), stems);
  std::unique_ptr<FONT> back(ReadType1File(out.c_str(), &error));
  ASSERT_TRUE(back);
  const GLYPH* g = back->GetGlyphByName("percent");
  ASSERT_TRUE(g && g->hints);
  EXPECT_NE(g->flags & GLYPH::gfHStem3Read, 0u);
  EXPECT_EQ(g->hints->replace.count, 0);
}

}  // namespace

namespace {

// Each charstring starts at its glyph's least x, with or without hints,
// with a hint replacement table or a turned outline: glyphs at different
// places, so that a side bearing taken from another glyph shows.
TEST(T1Writer, EachCharstringStartsAtItsGlyphsLeastX) {
  TempDir tmp;
  FONT font(1);
  font.info.SetUnitsPerEm(1000);
  struct Case {
    const char* name;
    int x0;
    bool hinted;
  } cases[] = {{"a", 10, true}, {"b", -35, false}, {"c", 120, true}, {"d", 0, true}, {"e", 77, false}};
  for (const Case& c : cases) {
    GLYPH* g = Rect(font, c.name, c.x0, 0, c.x0 + 100, 500, 400);
    SHINT stem{int16_t(c.x0), 100};
    if (c.hinted) g->GetHints()->AddHint(2, &stem);
  }
  // A turned outline (its contour runs the other way) and conflicting stems.
  AddRectGlyph(font, "f", 400, {{360, 0, 260, 500}});
  ConflictingHintsGlyph(font)->SetName("g", false);
  const std::string path = tmp.path().string() + "/bearings.pfb";
  ASSERT_TRUE(WriteType1File(&font, path.c_str(), false, 0));
  const std::string dis = RunProgram({"/usr/bin/t1disasm", path});
  const std::pair<const char*, int> expected[] = {{"a", 10}, {"b", -35}, {"c", 120}, {"d", 0},
                                                  {"e", 77}, {"f", 260}, {"g", 0}};
  for (const auto& [name, x] : expected) {
    SCOPED_TRACE(name);
    const size_t at = dis.find(std::string("/") + name + " ");
    ASSERT_NE(at, std::string::npos);
    const size_t open = dis.find('{', at);
    std::istringstream words(dis.substr(open + 1, dis.find("hsbw", open) - open - 1));
    int sbx = 0, width = 0;
    words >> sbx >> width;
    EXPECT_EQ(sbx, x);
    EXPECT_EQ(width, 400);
  }
}

}  // namespace
