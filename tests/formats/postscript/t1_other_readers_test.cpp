// Every kind of Type 1 font the writer produces, read by other programs:
// Ghostscript loads it and draws a line of its glyphs with ink, fontTools'
// t1Lib parses it and draws every glyph, FreeType loads every glyph (with
// and without hinting) and AFDKO's tx dumps it.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "formats/postscript/t1_estream.h"
#include "formats/postscript/t1_font_import.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "support/freetype_font.h"
#include "support/temp_dir.h"
#include "t1_test_util.h"

namespace {

void AddStem(GLYPH* g, int kind, int position, int width) {
  SHINT s[16];
  for (auto& v : s) v = {static_cast<int16_t>(position), static_cast<int16_t>(width)};
  g->GetHints()->AddHint(kind, s);
}

void SetName(FONT& font, const char* name) {
  delete[] font.info.font_name;
  font.info.font_name = new char[std::strlen(name) + 1];
  std::strcpy(font.info.font_name, name);
}

struct KIND {
  const char* name;
  uint32_t options;
  std::function<void(FONT&)> build;
  std::vector<std::string> line;  // glyphs Ghostscript draws
  bool pfa = false;
};

void PrintTo(const KIND& kind, std::ostream* os) { *os << kind.name; }

void SingleMaster(FONT& font) {
  GLYPH* h = AddRectGlyph(font, "H", 700, {{60, 0, 150, 700}, {150, 310, 550, 390}, {550, 0, 640, 700}});
  AddStem(h, 1, 310, 80);
  AddStem(h, 2, 60, 90);
  AddStem(h, 2, 550, 90);
  AddRectGlyph(font, "I", 300, {{100, 0, 190, 700}});
}

// Two curves that make a flex, as a shallow dent in the top of a bar.
void Flex(FONT& font) {
  GLYPH* g = AddRectGlyph(font, "F", 700, {});
  const int pts[][7] = {
      // type, x y of the point, then the two control points of a curve
      {nMOVE, 0, 0, 0, 0, 0, 0},
      {nLINE, 600, 0, 0, 0, 0, 0},
      {nLINE, 600, 400, 0, 0, 0, 0},
      {nCURVE, 300, 395, 500, 400, 400, 395},
      {nCURVE, 0, 400, 200, 395, 100, 400},
  };
  for (const auto& p : pts) {
    NODE rec;
    NODE::Init(&rec, 1, static_cast<uint16_t>(p[0]));
    rec.SetXY(0, 0, 1, p[1], p[2]);
    if (p[0] == nCURVE) {
      rec.SetXY(1, 0, 1, p[3], p[4]);
      rec.SetXY(2, 0, 1, p[5], p[6]);
    }
    g->AppendNode(&rec);
  }
  AddStem(g, 1, 0, 400);
  AddRectGlyph(font, "I", 300, {{100, 0, 190, 700}});
}

// Overlapping stems in two contours: hint replacement.
void HintReplacement(FONT& font) {
  GLYPH* g = AddRectGlyph(font, "X", 400, {{0, 0, 100, 300}, {50, 400, 150, 700}});
  AddStem(g, 2, 0, 100);
  AddStem(g, 2, 50, 100);
  AddRectGlyph(font, "I", 300, {{100, 0, 190, 700}});
}

void Seac(FONT& font) {
  AddRectGlyph(font, "A", 600, {{0, 0, 500, 700}});
  AddRectGlyph(font, "acute", 300, {{100, 750, 200, 850}});
  auto* g = new GLYPH(1);
  g->SetName("Aacute", false);
  g->SetAdvance(0, 600, 0);
  g->components = new EXARRAY<SEACDATA>();
  SEACDATA base, accent;
  base.index = 0;
  accent.index = 1;
  accent.shift[0] = PackShortPoint(150, 20);
  g->components->Append(&base, 1);
  g->components->Append(&accent, 1);
  *font.glyphs->GetAt(font.glyphs->count) = g;
  font.InvalidateNameIndex();
}

void MultipleMaster(FONT& font) {
  TwoMasterWeightDesign(font);
  GLYPH* g = AddRectGlyph(font, "I", 300, {{100, 0, 180, 700}}, {{100, 0, 260, 720}});
  SHINT stem[2] = {{100, 80}, {100, 160}};
  g->GetHints()->AddHint(2, stem);
  AddRectGlyph(font, "L", 500, {{80, 0, 160, 700}, {160, 0, 450, 80}}, {{80, 0, 240, 700}, {240, 0, 450, 160}});
}

// Each glyph changes its hints before every one of its nine bars, and no two
// bars of the font have the same stems: more than 32,000 subroutines.
constexpr int kManyGlyphs = 4500;
void ManySubroutines(FONT& font) {
  for (int gi = 0; gi < kManyGlyphs; ++gi) {
    char name[16];
    std::snprintf(name, sizeof(name), "g%d", gi);
    std::vector<std::array<int, 4>> bars = {{0, -100, 10, -90}};  // sets the side bearing
    for (int k = 0; k < 9; ++k) {
      const int x0 = 20 + gi / 50, y0 = k * 70;
      bars.push_back({x0, y0, x0 + 20 + k, y0 + 30 + gi % 50});
    }
    GLYPH* g = AddRectGlyph(font, name, 600, bars);
    GLYPHHINTS* h = g->GetHints();
    for (int k = 0; k < 9; ++k) {
      const auto& b = bars[static_cast<size_t>(k) + 1];
      AddStem(g, 1, b[1], b[3] - b[1]);
      AddStem(g, 2, b[0], b[2] - b[0]);
      if (k > 0) {
        const REPLACERECORD at{255, 4 * k + 4};
        h->replace.Append(&at, 1);
      }
      const REPLACERECORD hs{1, k}, vs{2, k};
      h->replace.Append(&hs, 1);
      h->replace.Append(&vs, 1);
    }
  }
}

const KIND kKinds[] = {
    {"single", 0, SingleMaster, {"H", "I", "H"}},
    {"flex", T1ESTREAM::kFlex, Flex, {"F", "I", "F"}},
    {"flex_pfa", T1ESTREAM::kFlex, Flex, {"F", "I", "F"}, true},
    {"replacement", 0, HintReplacement, {"X", "I", "X"}},
    {"seac", 0, Seac, {"A", "Aacute", "A"}},
    {"mm", 0, MultipleMaster, {"I", "L", "I"}},
    {"subrs", 0, ManySubroutines, {"g10", "g4100", "g4499"}},
    // For the compiler, the glyphs past its last subroutine number carry
    // their sets inline.
    {"subrs_compiler", T1ESTREAM::kCompilerStrings, ManySubroutines, {"g10", "g4100", "g4499"}},
};

// Dark pixels of an 8-bit grey PNG; -1 when it cannot be read.
long Ink(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return -1;
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return -1;
  long dark = 0;
  for (uint8_t p : pixels) dark += p < 128;
  return dark;
}

class T1OtherReaders : public testing::TestWithParam<KIND> {};

TEST_P(T1OtherReaders, LoadAndDraw) {
  const KIND& kind = GetParam();
  TempDir tmp;
  FONT font(1);
  font.info.SetUnitsPerEm(1000);
  SetName(font, "Probe");
  kind.build(font);
  const std::string path = tmp.path().string() + (kind.pfa ? "/probe.pfa" : "/probe.pfb");
  std::string message;
  ASSERT_TRUE(WriteType1File(&font, path.c_str(), kind.pfa, kind.options, &message)) << message;
  const std::string dis = RunProgram({"/usr/bin/t1disasm", path});
  if (kind.options & T1ESTREAM::kFlex) {
    EXPECT_NE(dis.find("FlxProc"), std::string::npos);
  }
  if (std::string(kind.name) == "subrs") {
    EXPECT_NE(dis.find("/Subrs 36005 array"), std::string::npos);
    EXPECT_NE(dis.find("36004 4 callsubr"), std::string::npos);
  }
  if (std::string(kind.name) == "subrs_compiler") {
    EXPECT_EQ(dis.find("-2 4 callsubr"), std::string::npos);
    const size_t last = dis.find("/g4499");
    ASSERT_NE(last, std::string::npos);
    const std::string glyph = dis.substr(last, dis.find("endchar", last) - last);
    EXPECT_NE(glyph.find("3 4 callsubr"), std::string::npos) << glyph;
  }
  EXPECT_EQ(dis.find("div", dis.find("/Subrs")), std::string::npos);  // numbers are written whole

  // Ghostscript: the font file runs (its OtherSubrs included), defines the
  // font, and a line of its glyphs leaves ink; drawn by Ghostscript's own
  // Type 1 interpreter and through its FreeType bridge. The bridge of
  // Ghostscript 10 refuses multiple-master fonts ("undefined in
  // definefont") while its own interpreter draws them.
  int status = -1;
  for (const bool bridge : {false, true}) {
    if (bridge && std::string(kind.name) == "mm") continue;
    const std::string png = tmp.path().string() + "/line.png";
    std::string ps = "(" + path + (kind.pfa ? ") run " : ") (r) file true /PFBDecode filter cvx exec ");
    ps += "FontDirectory /Probe get 60 scalefont setfont 20 40 moveto";
    for (const std::string& g : kind.line) ps += " /" + g + " glyphshow";
    ps += " showpage";
    RunProgram({"/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                bridge ? "-dDisableFAPI=false" : "-dDisableFAPI=true", "-sDEVICE=pnggray", "-r72", "-g400x120",
                "--permit-file-read=" + tmp.path().string() + "/", "-sOutputFile=" + png, "-c", ps},
               &status);
    EXPECT_EQ(status, 0) << "Ghostscript failed on the " << kind.name << " font, bridge " << bridge;
    EXPECT_GT(Ink(png), 40) << kind.name << ", bridge " << bridge;
    std::remove(png.c_str());
  }

  // fontTools: t1Lib parses the font program and every charstring draws.
  const std::string script =
      "import sys\n"
      "from fontTools.t1Lib import T1Font\n"
      "from fontTools.pens.recordingPen import RecordingPen\n"
      "f = T1Font(sys.argv[1]); f.parse()\n"
      "gs = f.getGlyphSet()\n"
      "for n in gs.keys(): gs[n].draw(RecordingPen())\n"
      "print(len(gs.keys()))\n";
  const std::string count = RunProgram({"/usr/bin/python3", "-c", script, path}, &status);
  EXPECT_EQ(status, 0) << "t1Lib failed on the " << kind.name << " font";
  EXPECT_EQ(std::atoi(count.c_str()), font.GlyphCount() + 1) << kind.name;  // and .notdef

  // FreeType: every glyph, unhinted and hinted.
  const FreeTypeFont ft(path);
  ASSERT_TRUE(ft.ok());
  FT_Face face = ft.face();
  EXPECT_EQ(face->num_glyphs, font.GlyphCount() + 1);
  int failed = 0;
  for (FT_Long i = 0; i < face->num_glyphs; ++i) {
    FT_Set_Char_Size(face, 0, 0, 0, 0);
    if (FT_Load_Glyph(face, static_cast<FT_UInt>(i), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) ++failed;
    FT_Set_Char_Size(face, 0, 12 * 64, 300, 300);
    if (FT_Load_Glyph(face, static_cast<FT_UInt>(i), FT_LOAD_DEFAULT) != 0) ++failed;
  }
  EXPECT_EQ(failed, 0) << kind.name;

  RunProgram({"/usr/libexec/afdko/tx", "-dump", path}, &status);
  EXPECT_EQ(status, 0) << "tx failed on the " << kind.name << " font";
}

INSTANTIATE_TEST_SUITE_P(Kinds, T1OtherReaders, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<KIND>& info) { return std::string(info.param.name); });

}  // namespace
