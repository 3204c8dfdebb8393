// Generated TrueType hinting judged by running it: fonts built with fontTools
// from model glyphs, the generated fpgm, prep and cvt and the compiled glyph
// programs are loaded hinted in FreeType (bytecode interpreters 35 and 40),
// disassembled by ttx and checked by the OpenType sanitizer. The
// interpreter's hinted points are compared with FreeType's, autohinted real
// fonts must make stems of equal pixel widths, and commands carried from one
// weight of a family to the other must stay valid there.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "formats/sfnt/tth_hinting.h"
#include "formats/sfnt/tth_test_util.h"
#include "geometry/contours/curve_conversion.h"
#include "geometry/hinting/font_stems.h"
#include "geometry/hinting/glyph_autohint.h"
#include "geometry/hinting/stem_finder.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/glyph.h"
#include "support/freetype_font.h"
#include "support/outline_builder.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

using test::EvenStemSizes;
using test::GenerateHinted;
using test::HintedFace;
using test::HintedFontGlyph;
using test::SubsetFont;

// ---- interpreter against FreeType ------------------------------------------------

struct FixtureGlyph {
  const char* name;
  // Captureless lambdas convert to this plain function pointer. A call allocates a fresh set of
  // commands, so two glyphs don't share command objects.
  std::vector<TTH_BASIC_COMMAND*> (*commands)();
};

// Two stems and a bar (points 0-3, 4-7, 8-11; phantoms 12 and 13), in a
// font of 1000 units with a bottom and a top zone and one stem each way.
std::unique_ptr<GLYPH> StemsAndBar() {
  auto g = std::make_unique<GLYPH>(1);
  g->SetAdvance(0, 450);
  // Nodes run from the lower left corner up, across and down. With n as the box's first point, n
  // and n+1 are its left side and n and n+3 its bottom. A link from n to n+3 therefore spans a
  // width along x, and one from n to n+1 a height along y. Changing this order would change the
  // meaning of the point numbers used in the tests below.
  auto box = [&](int x0, int y0, int x1, int y1) {
    Add(*g, Pt(nMOVE, x0, y0));
    Add(*g, Pt(nLINE, x0, y1));
    Add(*g, Pt(nLINE, x1, y1));
    Add(*g, Pt(nLINE, x1, y0));
  };
  // The widths sit on or near the stems of FixtureFont: 140 - 50 = 90 equals its vertical stem,
  // 393 - 300 = 93 is close to it, and the bar's 281 - 203 = 78 is close to the horizontal stem of
  // 80. The second box overshoots to -10 and 513, still inside zones 15 units high.
  box(50, 0, 140, 500);
  box(300, -10, 393, 513);
  box(140, 203, 300, 281);
  return g;
}

// The counts are zeroed first so that the GetAt(0) calls make entry 0 the sole zone or stem of its
// kind. Commands name zones and stems by index, so the 0 in the tables and tests below relies on
// this. The transfer tests then edit entry 0 or append after it.
void FixtureFont(FONT& font) {
  font.info.upm = 1000;
  TTINFO& tt = font.ttInfo;
  tt.bottom_zones.count = tt.top_zones.count = tt.hstem_data.count = tt.vstem_data.count = 0;
  tt.zone_deltas.count = 0;
  TTZONE bottom, top;
  bottom.position = 0;
  bottom.height = 15;
  top.position = 500;
  top.height = 15;
  *tt.bottom_zones.GetAt(0) = bottom;
  *tt.top_zones.GetAt(0) = top;
  *tt.hstem_data.GetAt(0) = TTINFO_STEMRECORD(80, 1000);
  *tt.vstem_data.GetAt(0) = TTINFO_STEMRECORD(90, 1000);
}

// Order matters: entry k becomes glyph k + 1 of the generated font, after .notdef, and the failure
// messages look up names by the same index.
const FixtureGlyph kFixtureGlyphs[] = {
    {"align",
     [] {
       // The bottom and top alignments take a point and a zone index. Points 0 and 4 lie at y 0
       // and -10, both in the bottom zone from -15 to 0; points 1 and 5 at 500 and 513 are both in
       // the top zone from 500 to 515.
       return std::vector<TTH_BASIC_COMMAND*>{new TTH_COMMAND_ALIGNBOTTOM(0, 0), new TTH_COMMAND_ALIGNTOP(1, 0),
                                              new TTH_COMMAND_ALIGNBOTTOM(4, 0), new TTH_COMMAND_ALIGNTOP(5, 0),
                                              new TTH_COMMAND_ALIGNV(8, 0),      new TTH_COMMAND_ALIGNH(0, 0),
                                              new TTH_COMMAND_ALIGNH(7, 2)};
     }},
    {"single",
     [] {
       // The horizontal links form a chain, 0 to 3 to 4 to 7, across the first stem, the counter
       // and the second stem. A link starts from the point that the one before it has placed, so
       // the order is part of the result. The third argument is the stem index, where 0 names a
       // stem of the font and -1 none.
       return std::vector<TTH_BASIC_COMMAND*>{new TTH_COMMAND_ALIGNH(0, 0),
                                              new TTH_COMMAND_SINGLELINKH(0, 3, 0, -1),
                                              new TTH_COMMAND_SINGLELINKH(3, 4, -2, -1),
                                              new TTH_COMMAND_SINGLELINKH(4, 7, -1, 0),
                                              new TTH_COMMAND_ALIGNV(8, 0),
                                              new TTH_COMMAND_SINGLELINKV(8, 9, 0, -1),
                                              new TTH_COMMAND_SINGLELINKV(8, 5, -1, -1)};
     }},
    {"double",
     [] {
       // The pairs are the two stem widths along x, then the bar's height and the second stem's
       // full height, -10 to 513, along y. On each axis one link uses stem 0 and the other none,
       // so both ways of finding the distance are run.
       return std::vector<TTH_BASIC_COMMAND*>{
           new TTH_COMMAND_DOUBLELINKH(0, 3, 0), new TTH_COMMAND_DOUBLELINKH(4, 7, -1),
           new TTH_COMMAND_DOUBLELINKV(8, 9, 0), new TTH_COMMAND_DOUBLELINKV(4, 5, -1)};
     }},
    {"interpolate",
     [] {
       // The two reference points of an interpolation follow the point to be moved. They are
       // aligned first because the interpolation works from their hinted places: 0 and 1 enclose
       // the bar's y 203 and 281, and 0 and 7 enclose x 140 and 300.
       return std::vector<TTH_BASIC_COMMAND*>{new TTH_COMMAND_ALIGNBOTTOM(0, 0),
                                              new TTH_COMMAND_ALIGNTOP(1, 0),
                                              new TTH_COMMAND_INTERPOLATEV(8, 0, 1, 0),
                                              new TTH_COMMAND_INTERPOLATEV(9, 0, 1, -1),
                                              new TTH_COMMAND_ALIGNH(0, 0),
                                              new TTH_COMMAND_ALIGNH(7, 0),
                                              new TTH_COMMAND_INTERPOLATEH(3, 0, 7, 0),
                                              new TTH_COMMAND_INTERPOLATEH(4, 0, 7, 3)};
     }},
    {"delta",
     [] {
       // The arguments are point, shift, and first and last ppem. The ranges all end by 30, so a
       // run over 9 to 40 ppem covers each one whole and also sizes where it no longer applies.
       return std::vector<TTH_BASIC_COMMAND*>{new TTH_COMMAND_ALIGNV(0, 0),
                                              new TTH_COMMAND_ALIGNH(0, 0),
                                              new TTH_COMMAND_MIDDLEDELTAV(9, 8, 12, 14),
                                              new TTH_COMMAND_MIDDLEDELTAH(4, -4, 15, 20),
                                              new TTH_COMMAND_FINALDELTAV(10, 3, 9, 30),
                                              new TTH_COMMAND_FINALDELTAH(2, -8, 26, 27)};
     }},
};

TEST(TthFreeType, InterpreterPointsEqualFreeTypesHintedPoints) {
  // The base size is set through a free function rather than on the hinter, so a value from an
  // earlier test could still be in force. It is set before any program is built.
  SetTthBasePpem(9);
  FONT font;
  FixtureFont(font);
  std::unique_ptr<GLYPH> outline = StemsAndBar();
  TTH_FONT_HINTER hinter(&font, false);
  std::vector<HintedFontGlyph> glyphs = {{".notdef", nullptr, {}}};
  // Owns the glyphs, while the entries in glyphs hold raw pointers to them. Moving a unique_ptr in
  // leaves the GLYPH itself where it is, so the pointer already copied into hg stays valid.
  std::vector<std::unique_ptr<GLYPH>> stored;
  for (const FixtureGlyph& fg : kFixtureGlyphs) {
    auto g = std::make_unique<GLYPH>(*outline);
    TTH_INTERPRETER in(g.get(), &font);
    for (TTH_BASIC_COMMAND* c : fg.commands()) in.Append(c);
    // Stores the commands in the glyph, where HintGlyph picks them up; its third argument is
    // false, so the autohinter does not replace them. The comparison loop later reads the same
    // stored commands back.
    in.SaveProgram(g.get());
    HintedFontGlyph hg{fg.name, g.get(), {}};
    ASSERT_EQ(hinter.HintGlyph(g.get(), g.get(), false, 0, &hg.program), TTH_PROGRAM_BUILDER::kOk);
    ASSERT_FALSE(hg.program.empty());
    glyphs.push_back(hg);
    stored.push_back(std::move(g));
  }
  TempDir dir;
  const std::string path = (dir.path() / "fixture.ttf").string();
  ASSERT_TRUE(test::WriteHintedFont(path, 1000, glyphs, &hinter.Programs()));
  // Version 35 carries out moves along x, which version 40 ignores in its backward compatible
  // mode. The x comparison below needs them.
  HintedFace face(path, 35);
  ASSERT_NE(face.face(), nullptr);
  for (size_t gi = 0; gi < stored.size(); ++gi) {
    TTH_INTERPRETER in(stored[gi].get(), &font);
    in.LoadGlyphCommands(stored[gi].get());
    // Sizes where the zone-ppem entry and the zone's own height agree
    // (below 48 ppem the zones are thinner than a pixel in both).
    for (int ppem = 9; ppem <= 40; ++ppem) {
      in.RunProgram(ppem, false);
      ASSERT_EQ(face.Load(int(gi) + 1, ppem), 0) << kFixtureGlyphs[gi].name << " at " << ppem;
      const std::vector<FT_Vector> pts = face.Points();
      ASSERT_EQ(int(pts.size()), in.GlyphPointCount());
      // The interpreter keeps the phantom points after the glyph's own, so this index is the left
      // one. FreeType shifts a hinted outline until that point is at x 0, and subtracting it here
      // puts both in the same frame. Nothing similar is needed for y.
      const int32_t origin = in.outline[size_t(in.GlyphPointCount())].x;
      for (size_t p = 0; p < pts.size(); ++p) {
        // Coordinates are in 64ths of a pixel, so the tolerance of 1 is a 64th of a pixel.
        EXPECT_NEAR(in.outline[p].x - origin, pts[p].x, 1)
            << kFixtureGlyphs[gi].name << " point " << p << " at " << ppem;
        EXPECT_NEAR(in.outline[p].y, pts[p].y, 1) << kFixtureGlyphs[gi].name << " point " << p << " at " << ppem;
      }
    }
  }
}

// The device widths the hinter reports: at every size those of a full run
// of the commands on x, though only the commands the phantom points depend
// on are run again after the first size (here links, an interpolation and
// deltas feed them; the rest do not).
TEST(TthFontHinter, DeviceWidthsAreThoseOfAFullRunAtEverySize) {
  SetTthBasePpem(9);
  FONT font;
  FixtureFont(font);
  std::unique_ptr<GLYPH> g = StemsAndBar();
  {
    TTH_INTERPRETER in(g.get(), &font);
    const int origin = in.GlyphPointCount(), advance = origin + 1;
    // Point 4 is interpolated towards the advance point before the link from 7 places that point,
    // so the final advance depends on its own earlier position through 4 and 7. Reordering or
    // dropping one of these steps changes the width. The alignment of 8 and the delta on 9 feed
    // neither phantom point.
    for (TTH_BASIC_COMMAND* c : std::vector<TTH_BASIC_COMMAND*>{
             new TTH_COMMAND_ALIGNH(0, 0), new TTH_COMMAND_DOUBLELINKH(0, 3, 0),
             new TTH_COMMAND_SINGLELINKH(0, origin, -1, 0), new TTH_COMMAND_INTERPOLATEH(4, 3, advance, 0),
             new TTH_COMMAND_DOUBLELINKH(4, 7, -1), new TTH_COMMAND_SINGLELINKH(7, advance, -1, 0),
             new TTH_COMMAND_ALIGNH(8, 1), new TTH_COMMAND_MIDDLEDELTAH(advance, 8, 12, 14),
             new TTH_COMMAND_FINALDELTAH(origin, -8, 20, 22), new TTH_COMMAND_FINALDELTAH(9, 8, 10, 30)})
      in.Append(c);
    in.SaveProgram(g.get());
  }
  std::vector<uint8_t> sizes;
  for (int ppem = 9; ppem <= 72; ++ppem) sizes.push_back(uint8_t(ppem));
  TTH_FONT_HINTER hinter(&font, false);
  std::vector<uint8_t> program;
  std::vector<int> widths;
  ASSERT_EQ(hinter.HintGlyph(g.get(), g.get(), false, 0, &program, nullptr, &sizes, &widths), TTH_PROGRAM_BUILDER::kOk);
  ASSERT_EQ(widths.size(), sizes.size());
  TTH_INTERPRETER full(g.get(), &font);
  full.SetPPM(48);
  full.LoadGlyphCommands(g.get());
  const int origin = full.GlyphPointCount(), advance = origin + 1;
  std::set<int> seen;
  for (size_t k = 0; k < sizes.size(); ++k) {
    full.RunHorizontalCommands(sizes[k]);
    // Both phantom points are rounded to whole pixels before the subtraction, so the difference is
    // a multiple of 64 and the division is exact. Rounding the difference instead could give
    // another width.
    const int expected =
        (TthRound(full.outline[size_t(advance)].x, 0) - TthRound(full.outline[size_t(origin)].x, 0)) / 64;
    EXPECT_EQ(widths[k], expected) << "at " << int(sizes[k]);
    // Records how far the hinted width is from the plain scaled advance of 450 units, rounded half
    // up: at 10 ppem (4500 + 500) / 1000 = 5. More than one distinct difference shows that the
    // hints act differently from size to size, so the equality above is not met by a constant
    // offset.
    seen.insert(widths[k] - (450 * sizes[k] + 500) / 1000);
  }
  EXPECT_GT(seen.size(), 1u);  // the deltas and links change some widths
}

// ---- autohinted real fonts ---------------------------------------------------------

// Every glyph hinted at 8 to 72 ppem by both interpreters without a
// bytecode error; the sanitizer accepts the file and ttx disassembles
// every program.
void CheckGeneratedFont(const std::string& path, int glyphCount) {
  std::string log;
  EXPECT_EQ(test::Run({"/usr/bin/ots-sanitize", path}, &log), 0) << log;
  const std::string ttx = path + ".ttx";
  ASSERT_EQ(test::Run({"/usr/bin/python3", "-m", "fontTools.ttx", "-q", "-o", ttx, "-t", "fpgm", "-t", "prep", "-t",
                       "glyf", path},
                      &log),
            0)
      << log;
  const std::string text = ReadAll(ttx);
  // FDEF shows that functions are defined, and IUP[1] that some program interpolates the untouched
  // points along x.
  EXPECT_NE(text.find("FDEF[ ]"), std::string::npos);
  EXPECT_NE(text.find("IUP[1]"), std::string::npos);
  for (unsigned version : {35u, 40u}) {
    HintedFace face(path, version);
    ASSERT_NE(face.face(), nullptr);
    // Under the mono target FreeType turns off the special mode of version 40, which would then
    // act much like 35. The normal target keeps the two passes distinct.
    const FT_Int32 target = version == 35 ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
    int failures = 0;
    // glyphCount includes .notdef at glyph 0, which is why callers pass the font's own count plus
    // one.
    for (int gid = 0; gid < glyphCount; ++gid)
      for (int ppem = 8; ppem <= 72; ++ppem) {
        const int e = face.Load(gid, ppem, target);
        // The counter goes up only on an error, and only the first four are printed, so a broken
        // font does not flood the log. The full number is still checked after the loops.
        if (e != 0 && ++failures < 5)
          ADD_FAILURE() << "v" << version << " glyph " << gid << " at " << ppem << ": " << e;
      }
    EXPECT_EQ(failures, 0) << "v" << version;
  }
}

struct RealFontCase {
  const char* path;
};

class TthRealFonts : public testing::TestWithParam<RealFontCase> {};

TEST_P(TthRealFonts, AutohintedFontsRunCleanlyAndEvenTheirStems) {
  std::unique_ptr<FONT> font = SubsetFont(GetParam().path);
  ASSERT_TRUE(font);
  // Without stems and zones there would be little to even out, and the comparison below would say
  // nothing about the hints.
  ASSERT_GT(font->ttInfo.vstem_data.count, 0);
  ASSERT_GT(font->ttInfo.bottom_zones.count + font->ttInfo.top_zones.count, 0);
  TempDir dir;
  const std::string hinted = (dir.path() / "hinted.ttf").string();
  const std::string plain = (dir.path() / "plain.ttf").string();
  std::string problems;
  ASSERT_TRUE(GenerateHinted(*font, true, hinted, &problems));
  EXPECT_EQ(problems, "");
  CheckGeneratedFont(hinted, font->GlyphCount() + 1);
  // The same outlines without any program, for the comparison.
  std::vector<HintedFontGlyph> glyphs = {{".notdef", nullptr, {}}};
  // Keeps the font's glyph order behind .notdef, and the null programs argument leaves out the
  // shared ones, so this file differs from the hinted one in its instructions and not in its
  // outlines.
  for (int i = 0; i < font->GlyphCount(); ++i) glyphs.push_back({font->GetGlyph(i)->name, font->GetGlyph(i), {}});
  ASSERT_TRUE(test::WriteHintedFont(plain, font->UnitsPerEm(), glyphs, nullptr));
  const int withHints = EvenStemSizes(*font, hinted, true);
  const int without = EvenStemSizes(*font, plain, false);
  std::printf("%s: stems even at %d of 16 sizes hinted, %d unhinted\n", GetParam().path, withHints, without);
  // Two separate demands: hints must beat the bare outlines of the same font, and must also reach
  // a fixed level, since a gain from a very low start would meet the first alone.
  EXPECT_GT(withHints, without);
  EXPECT_GE(withHints, 12);
}

// The two Type 1 fonts are drawn with cubic curves and the TrueType one with quadratic curves, so
// both kinds of source outline go through the generator. The paths are system locations, and a
// font that fails to load fails its case instead of being skipped.
INSTANTIATE_TEST_SUITE_P(Fonts, TthRealFonts,
                         testing::Values(RealFontCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
                                         RealFontCase{"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1"},
                                         RealFontCase{"/usr/share/fonts/type1/urw-base35/NimbusSans-Bold.t1"}));

// ---- transfer between weights ---------------------------------------------------------

// Whether two weights of a glyph are drawn alike: the same nodes in kind
// and order, each node near its counterpart (the weights differ by less
// than a stem).
bool SameStructure(const GLYPH& a, const GLYPH& b) {
  // Tested first so that the loop can index both glyphs with the same k. The distances are
  // compared unscaled, which assumes fonts with equal units per em. A shift of exactly 100 on an
  // axis still passes and 101 does not.
  if (a.nodeCount != b.nodeCount) return false;
  for (int k = 0; k < a.nodeCount; ++k) {
    const NODE* na = a.GetNode(k);
    const NODE* nb = b.GetNode(k);
    if (na->Type() != nb->Type() || std::abs(na->X(0, 0, 1) - nb->X(0, 0, 1)) > 100 ||
        std::abs(na->Y(0, 0, 1) - nb->Y(0, 0, 1)) > 100)
      return false;
  }
  return true;
}

TEST(TthTransfer, CommandsCarriedToAnotherWeightLandOnItsPointsZonesAndStems) {
  std::unique_ptr<FONT> regular = SubsetFont("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
  std::unique_ptr<FONT> bold = SubsetFont("/usr/share/fonts/type1/urw-base35/NimbusSans-Bold.t1");
  ASSERT_TRUE(regular && bold);
  const int boldStemsBefore = bold->ttInfo.vstem_data.count + bold->ttInfo.hstem_data.count;
  int carried = 0;
  TTH_INTERPRETER target;
  target.SetFont(bold.get());
  for (int i = 0; i < bold->GlyphCount(); ++i) {
    GLYPH* b = bold->GetGlyph(i);
    GLYPH* r = regular->FindGlyphByNameOrUnicode(b->name, -1);
    // The null test must come first, since SameStructure takes references.
    if (!r || !SameStructure(*r, *b)) {
      b->ClearInstructions();  // hinted below by the autohinter instead
      continue;
    }
    ASSERT_TRUE(TthAutohintGlyph(regular.get(), r, kTthDefaultOptions));
    if (r->instructionLength <= 0) continue;
    // Until TransferHinting has run, these commands still carry the zone and stem numbers of the
    // regular font. The transfer rewrites them in place for the bold one, and may add to the bold
    // font's zones and stems.
    b->SetInstructions(r->instructions, r->instructionLength);
    EXPECT_EQ(target.TransferHinting(regular.get(), b), 0) << b->name;
    ++carried;
    // Every command names an existing point, zone and stem of the bold
    // font, and aligned points lie in the zone they are aligned to.
    TTH_INTERPRETER in(b, bold.get());
    in.LoadGlyphCommands(b);
    const int count = in.Count();
    EXPECT_EQ(in.DropInvalidCommands(), 0) << b->name;
    EXPECT_EQ(in.Count(), count);
    const int nb = int(in.baseBottomZones.size());
    for (int c = 0; c < in.Count(); ++c) {
      const TTH_BASIC_COMMAND& cmd = *in.Command(c);
      if (cmd.code != kTthAlignTop && cmd.code != kTthAlignBottom) continue;
      const int y = b->GetNode(cmd.params[0])->Y(0, 0, 1);
      const TTH_ZONE& z =
          cmd.code == kTthAlignTop ? in.baseTopZones[size_t(cmd.params[1])] : in.baseBottomZones[size_t(cmd.params[1])];
      // A top zone reaches up from its position and a bottom zone down from it. With the 30 units
      // of slack, a top zone at 500 with width 15 accepts y from 470 to 545.
      const int lo = cmd.code == kTthAlignTop ? z.position : z.position - z.width;
      const int hi = cmd.code == kTthAlignTop ? z.position + z.width : z.position;
      EXPECT_TRUE(y >= lo - 30 && y <= hi + 30)
          << b->name << " point " << cmd.params[0] << " y " << y << " zone " << lo << ".." << hi << " (" << nb << ")";
    }
  }
  std::printf("commands carried to the bold weight in %d of %d glyphs\n", carried, bold->GlyphCount());
  // Guards the checks in the loop, which would pass without testing anything if no glyph had
  // matched.
  EXPECT_GT(carried, 10);
  // The bold font keeps its own stems where they fit.
  EXPECT_GE(bold->ttInfo.vstem_data.count + bold->ttInfo.hstem_data.count, boldStemsBefore);
  // Glyphs carrying commands compile them; the others are autohinted.
  SetTthBasePpem(9);
  TTH_FONT_HINTER hinter(bold.get(), false);
  std::vector<HintedFontGlyph> glyphs = {{".notdef", nullptr, {}}};
  for (int i = 0; i < bold->GlyphCount(); ++i) {
    GLYPH* g = bold->GetGlyph(i);
    HintedFontGlyph hg{g->name, g, {}};
    // The third argument asks for autohinting and is set per glyph, for those left without
    // commands. Both kinds go through one hinter and share its fpgm, prep and cvt.
    ASSERT_EQ(hinter.HintGlyph(g, g, g->instructionLength <= 0, kTthDefaultOptions, &hg.program),
              TTH_PROGRAM_BUILDER::kOk);
    glyphs.push_back(hg);
  }
  TempDir dir;
  const std::string path = (dir.path() / "bold.ttf").string();
  ASSERT_TRUE(test::WriteHintedFont(path, bold->UnitsPerEm(), glyphs, &hinter.Programs()));
  CheckGeneratedFont(path, bold->GlyphCount() + 1);
}

TEST(TthTransfer, ZonesAreMatchedWidenedOrAddedAndStemsAddedOnce) {
  FONT source, target;
  FixtureFont(source);
  FixtureFont(target);
  // The target zone covers 505 to 517 and the source zone, once its height is 12, covers 500 to
  // 512. They overlap without being equal, and their union from 500 to 517 gives the position 500
  // and height 17 expected below.
  target.ttInfo.top_zones.data[0].position = 505;
  target.ttInfo.top_zones.data[0].height = 12;
  source.ttInfo.top_zones.data[0].height = 12;
  // A stem of 120 is too far from the source's 90 to stand in for it, so 90 must be appended as
  // entry 1. Two commands below use that source stem, and the count of 2 shows that the second
  // reuses the entry added for the first.
  target.ttInfo.vstem_data.data[0] = TTINFO_STEMRECORD(120, 1000);
  std::unique_ptr<GLYPH> g = StemsAndBar();
  {
    TTH_INTERPRETER in(g.get(), &source);
    in.Append(new TTH_COMMAND_ALIGNTOP(1, 0));
    in.Append(new TTH_COMMAND_ALIGNBOTTOM(0, 0));
    in.Append(new TTH_COMMAND_SINGLELINKH(0, 3, 0, -1));
    in.Append(new TTH_COMMAND_DOUBLELINKH(4, 7, 0));
    in.Append(new TTH_COMMAND_SINGLELINKV(8, 9, 0, -1));
    in.SaveProgram(g.get());
  }
  TTH_INTERPRETER in;
  in.SetFont(&target);
  EXPECT_EQ(in.TransferHinting(&source, g.get()), 0);
  // The top zone 505/12 grows over the source's 500/12; the bottom and the
  // horizontal stem are equal; the vertical stem 90 is added once.
  EXPECT_EQ(target.ttInfo.top_zones.data[0].position, 500);
  EXPECT_EQ(target.ttInfo.top_zones.data[0].height, 17);
  EXPECT_EQ(target.ttInfo.top_zones.count, 1);
  EXPECT_EQ(target.ttInfo.bottom_zones.count, 1);
  ASSERT_EQ(target.ttInfo.vstem_data.count, 2);
  EXPECT_EQ(target.ttInfo.vstem_data.data[1].width, 90);
  EXPECT_EQ(target.ttInfo.hstem_data.count, 1);
  TTH_INTERPRETER back(g.get(), &target);
  back.LoadGlyphCommands(g.get());
  std::map<int, int> stemOf;
  // Keyed by command code, which works because each code occurs once in this glyph. The third
  // parameter is a stem index only for the links, so only those entries are checked.
  for (int c = 0; c < back.Count(); ++c) stemOf[back.Command(c)->code] = back.Command(c)->params[2];
  EXPECT_EQ(stemOf[kTthSingleLinkH], 1);
  EXPECT_EQ(stemOf[kTthDoubleLinkH], 1);
  EXPECT_EQ(stemOf[kTthSingleLinkV], 0);

  // A target with twelve top zones and none that fits: the alignment
  // becomes a rounding.
  FONT full;
  FixtureFont(full);
  full.ttInfo.top_zones.count = 0;
  // The zones start at 1000, 1040 and so on to 1440, far above the source zone at 500, so none can
  // be matched or widened to take point 1.
  for (int k = 0; k < 12; ++k) {
    TTZONE z;
    z.position = int16_t(1000 + 40 * k);
    z.height = 10;
    *full.ttInfo.top_zones.GetAt(k) = z;
  }
  std::unique_ptr<GLYPH> h = StemsAndBar();
  {
    TTH_INTERPRETER src(h.get(), &source);
    src.Append(new TTH_COMMAND_ALIGNTOP(1, 0));
    src.SaveProgram(h.get());
  }
  TTH_INTERPRETER to;
  to.SetFont(&full);
  to.TransferHinting(&source, h.get());
  TTH_INTERPRETER check(h.get(), &full);
  check.LoadGlyphCommands(h.get());
  ASSERT_EQ(check.Count(), 1);
  EXPECT_EQ(check.Command(0)->code, kTthAlignV);
  // For this command the second parameter is a kind of rounding and no longer a zone index, so it
  // must not be read as the old zone 0.
  EXPECT_EQ(check.Command(0)->params[1], 0);
  EXPECT_EQ(full.ttInfo.top_zones.count, 12);
}

TEST(TthTransfer, SourceStemsPastTheMapsAreReportedNotOverrun) {
  FONT source, target;
  FixtureFont(source);
  FixtureFont(target);
  // Fills entries 1 to 69 with widths 81 to 149, which makes 70 source stems. The two links below
  // use entry 69, past the range the transfer can map, and entry 2, within it.
  for (int k = 1; k < 70; ++k) *source.ttInfo.hstem_data.GetAt(k) = TTINFO_STEMRECORD(80 + k, 1000);
  std::unique_ptr<GLYPH> g = StemsAndBar();
  {
    TTH_INTERPRETER in(g.get(), &source);
    in.Append(new TTH_COMMAND_SINGLELINKV(8, 9, 69, -1));
    in.Append(new TTH_COMMAND_SINGLELINKV(0, 1, 2, -1));
    in.SaveProgram(g.get());
  }
  TTH_INTERPRETER in;
  in.SetFont(&target);
  EXPECT_EQ(in.TransferHinting(&source, g.get()), 1);
  TTH_INTERPRETER back(g.get(), &target);
  back.LoadGlyphCommands(g.get());
  ASSERT_EQ(back.Count(), 2);
  std::set<int> stems;
  for (int c = 0; c < back.Count(); ++c) stems.insert(back.Command(c)->params[2]);
  // The link from source stem 69 ends with -2 in place of an index, and is the one counted in the
  // return value. Source stem 2 is 82 wide and is not merged with the target's 80 but appended as
  // entry 1. A set is compared, so the order of the two commands is left open.
  EXPECT_EQ(stems, (std::set<int>{-2, 1}));
}

}  // namespace
}  // namespace vx
