// The visual TrueType hint commands and their interpreter: the stored
// stream and the hinting text file, stem checks, and execution on scaled
// points (zones, stems, links, deltas, interpolation of untouched points),
// with commands that name missing points, zones or stems dropped.
#include "formats/sfnt/tth_interpreter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "formats/sfnt/sfnt_test_util.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/outline_builder.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

// A font of 1000 units with one bottom zone (0, 15 deep), one top zone (500,
// 15 high), a horizontal stem of 80 and a vertical stem of 90, and a glyph
// of two stems and a bar: points 0-3, 4-7, 8-11, phantoms 12 and 13.
struct HintFixture {
  FONT font;
  std::unique_ptr<GLYPH> glyph;

  HintFixture() {
    font.info.upm = 1000;
    font.ttInfo.bottom_zones.count = font.ttInfo.top_zones.count = 0;
    font.ttInfo.hstem_data.count = font.ttInfo.vstem_data.count = 0;
    font.ttInfo.zone_deltas.count = 0;
    TTZONE bottom, top;
    bottom.position = 0;
    bottom.height = 15;
    top.position = 500;
    top.height = 15;
    *font.ttInfo.bottom_zones.GetAt(0) = bottom;
    *font.ttInfo.top_zones.GetAt(0) = top;
    *font.ttInfo.hstem_data.GetAt(0) = TTINFO_STEMRECORD(80, 1000);
    *font.ttInfo.vstem_data.GetAt(0) = TTINFO_STEMRECORD(90, 1000);
    glyph = std::make_unique<GLYPH>(1);
    glyph->SetAdvance(0, 450);
    Box(50, 0, 140, 500);
    Box(300, 0, 390, 510);
    Box(140, 200, 300, 280);
  }
  void Box(int x0, int y0, int x1, int y1) {
    Add(*glyph, Pt(nMOVE, x0, y0));
    Add(*glyph, Pt(nLINE, x1, y0));
    Add(*glyph, Pt(nLINE, x1, y1));
    Add(*glyph, Pt(nLINE, x0, y1));
  }
};

std::vector<std::vector<int>> Commands(const TTH_INTERPRETER& in) {
  std::vector<std::vector<int>> out;
  for (int i = 0; i < in.Count(); ++i) {
    const TTH_BASIC_COMMAND& c = *in.Command(i);
    std::vector<int> row = {c.code};
    for (uint32_t k = 0; k < c.paramCount; ++k) row.push_back(c.params[k]);
    out.push_back(row);
  }
  return out;
}

TEST(TthCommands, EveryCodeRoundTripsThroughTheStoredStream) {
  HintFixture f;
  TTH_INTERPRETER in(f.glyph.get(), &f.font);
  in.Append(new TTH_COMMAND_ALIGNTOP(3, 0));
  in.Append(new TTH_COMMAND_ALIGNBOTTOM(0, 0));
  in.Append(new TTH_COMMAND_SINGLELINKH(0, 1, 0, -1));
  in.Append(new TTH_COMMAND_SINGLELINKV(8, 11, -2, 2));
  in.Append(new TTH_COMMAND_DOUBLELINKH(4, 5, 0));
  in.Append(new TTH_COMMAND_DOUBLELINKV(8, 11, -1));
  in.Append(new TTH_COMMAND_ALIGNH(12, 0));
  in.Append(new TTH_COMMAND_ALIGNV(9, 4));
  in.Append(new TTH_COMMAND_INTERPOLATEH(8, 1, 4, 3));
  in.Append(new TTH_COMMAND_INTERPOLATEV(9, 0, 3, -1));
  in.Append(new TTH_COMMAND_MIDDLEDELTAH(2, -8, 9, 12));
  in.Append(new TTH_COMMAND_MIDDLEDELTAV(2, 3, 20, 20));
  in.Append(new TTH_COMMAND_FINALDELTAH(13, 8, 30, 56));
  in.Append(new TTH_COMMAND_FINALDELTAV(7, -1, 9, 9));
  in.value1 = 7;  // a zero point that must not survive a load
  in.value2 = 9;
  uint32_t length = 0;
  uint8_t* bytes = TTH_COMMANDLIST::Serialize(in, &length);
  ASSERT_NE(bytes, nullptr);
  f.glyph->SetInstructions(bytes, int(length));
  std::free(bytes);

  TTH_INTERPRETER back(f.glyph.get(), &f.font);
  back.LoadGlyphCommands(f.glyph.get());
  EXPECT_EQ(Commands(back), Commands(in));
  EXPECT_EQ(back.ZeroX(), 0);
  EXPECT_EQ(back.ZeroY(), 0);

  // Cut short, the stream gives the commands read whole and nothing past
  // its end.
  for (uint32_t cut = 0; cut < length; ++cut) {
    TTH_INTERPRETER part(f.glyph.get(), &f.font);
    TTH_COMMANDLIST::Parse(part, f.glyph->instructions, cut, 0);
    EXPECT_LE(part.Count(), in.Count());
  }
}

TEST(TthCommands, AnInterpolationStoredWithThreeParametersHasNoRounding) {
  HintFixture f;
  TTH_INTERPRETER in(f.glyph.get(), &f.font);
  auto* ip = new TTH_COMMAND_INTERPOLATEV(9, 0, 3, 0);
  ip->paramCount = 3;
  in.Append(ip);
  in.Append(new TTH_COMMAND_ALIGNV(1, 0));
  uint32_t length = 0;
  uint8_t* bytes = TTH_COMMANDLIST::Serialize(in, &length);
  TTH_INTERPRETER back;
  TTH_COMMANDLIST::Parse(back, bytes, length, 0);
  std::free(bytes);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(Commands(back)[0], (std::vector<int>{14, 9, 0, 3, -1}));
  EXPECT_EQ(Commands(back)[1], (std::vector<int>{8, 1, 0}));
}

TEST(TthCommands, DirectionsAndPointQueries) {
  struct Case {
    TTH_BASIC_COMMAND* c;
    int direction;
    std::vector<int> moved;  // of the points 0 .. 5
  };
  const Case cases[] = {
      {new TTH_COMMAND_ALIGNTOP(1, 0), 0, {1}},
      {new TTH_COMMAND_ALIGNBOTTOM(1, 0), 0, {1}},
      {new TTH_COMMAND_SINGLELINKH(1, 2, 0, -1), 1, {2}},
      {new TTH_COMMAND_SINGLELINKV(1, 2, 0, -1), 0, {2}},
      {new TTH_COMMAND_DOUBLELINKH(1, 2, 0), 1, {1, 2}},
      {new TTH_COMMAND_DOUBLELINKV(1, 2, 0), 0, {1, 2}},
      {new TTH_COMMAND_ALIGNH(1, 0), 1, {1}},
      {new TTH_COMMAND_ALIGNV(1, 0), 0, {1}},
      {new TTH_COMMAND_INTERPOLATEH(3, 1, 2, 0), 1, {3}},
      {new TTH_COMMAND_INTERPOLATEV(3, 1, 2, 0), 0, {3}},
      {new TTH_COMMAND_MIDDLEDELTAH(1, 1, 9, 9), 1, {}},
      {new TTH_COMMAND_MIDDLEDELTAV(1, 1, 9, 9), 0, {}},
      {new TTH_COMMAND_FINALDELTAH(1, 1, 9, 9), 1, {}},
      {new TTH_COMMAND_FINALDELTAV(1, 1, 9, 9), 0, {}},
  };
  for (const Case& k : cases) {
    std::unique_ptr<TTH_BASIC_COMMAND> c(k.c);
    EXPECT_EQ(c->GetDirection(), k.direction) << TthMnemonic(c->code);
    EXPECT_EQ(c->IsVertical(), k.direction == 0);
    std::vector<int> moved;
    for (int p = 0; p < 6; ++p)
      if (c->MovesPoint(p)) moved.push_back(p);
    EXPECT_EQ(moved, k.moved) << TthMnemonic(c->code);
  }
  TTH_COMMAND_SINGLELINKV link(1, 2, 0, -1);
  EXPECT_EQ(link.ReferenceOp(4), 4);
  EXPECT_EQ(link.params[0], 4);
  TTH_COMMAND_INTERPOLATEH ip(3, 1, 2, 0);
  EXPECT_EQ(ip.ReferenceOp(2), 1);
  EXPECT_EQ(ip.ReferenceOp(3), 0);
  ip.OffsetPoints(10);
  EXPECT_EQ((std::vector<int>{ip.params[0], ip.params[1], ip.params[2], ip.params[3]}),
            (std::vector<int>{13, 11, 12, 0}));
}

TEST(TthCommands, StemChecksKeepStemsBetweenHalfAndTwiceTheirWidth) {
  HintFixture f;
  TTH_INTERPRETER in(f.glyph.get(), &f.font);
  in.SetPPM(1000);  // one unit a pixel: base distances stay in units
  // The bar (points 8..11) is 80 high: the horizontal stem 80 fits; a link
  // over the whole 500-unit stem (6.25 times) loses it; the 90-wide stem is
  // checked against the vertical stem 90.
  struct Case {
    TTH_BASIC_COMMAND* c;
    int stem;
  };
  const Case cases[] = {
      {new TTH_COMMAND_SINGLELINKV(8, 11, 0, -1), 0}, {new TTH_COMMAND_SINGLELINKV(0, 3, 0, -1), -1},
      {new TTH_COMMAND_DOUBLELINKH(0, 1, 0), 0},      {new TTH_COMMAND_DOUBLELINKH(0, 5, 0), -1},  // 340 wide
      {new TTH_COMMAND_SINGLELINKV(8, 8, 0, -1), -1},                                              // no distance
  };
  for (const Case& k : cases) {
    std::unique_ptr<TTH_BASIC_COMMAND> c(k.c);
    c->CheckStem(in);
    EXPECT_EQ(c->params[2], k.stem) << TthMnemonic(c->code) << " " << c->params[0] << "-" << c->params[1];
  }
  // 2.5 and 1.5 times the stem width.
  f.font.ttInfo.hstem_data.data[0].width = 32;
  TTH_INTERPRETER in2(f.glyph.get(), &f.font);
  in2.SetPPM(1000);
  TTH_COMMAND_SINGLELINKV far(8, 11, 0, -1);
  far.CheckStem(in2);
  EXPECT_EQ(far.params[2], -1);
  f.font.ttInfo.hstem_data.data[0].width = 53;
  TTH_INTERPRETER in3(f.glyph.get(), &f.font);
  in3.SetPPM(1000);
  TTH_COMMAND_SINGLELINKV near(8, 11, 0, -1);
  near.CheckStem(in3);
  EXPECT_EQ(near.params[2], 0);
  // Points 2/64 of a unit apart with stem -2 get -1.
  in.SetPPM(1000);
  in.baseOutline[9].y = in.baseOutline[8].y + 2;
  TTH_COMMAND_SINGLELINKV close(8, 9, -2, -1);
  close.CheckStem(in);
  EXPECT_EQ(close.params[2], -1);
}

TEST(TthCommands, HintingTextFileRoundTripsAndRefusesUnknownMnemonics) {
  HintFixture f;
  TempDir dir;
  TTH_INTERPRETER in(f.glyph.get(), &f.font);
  in.SetPPM(1000);
  in.Append(new TTH_COMMAND_ALIGNBOTTOM(0, 0));
  in.Append(new TTH_COMMAND_SINGLELINKV(0, 3, 0, -1));
  in.Append(new TTH_COMMAND_INTERPOLATEH(8, 1, 4, -1));
  const std::string path = (dir.path() / "hints.txt").string();
  ASSERT_EQ(in.SaveToTextFile(path.c_str()), 0);
  TTH_INTERPRETER back;
  ASSERT_EQ(back.LoadFromTextFile(path.c_str()), 0);
  EXPECT_EQ(Commands(back), Commands(in));
  ASSERT_EQ(back.baseOutline.size(), in.baseOutline.size());
  for (size_t i = 0; i < in.baseOutline.size(); ++i) {
    EXPECT_EQ(back.baseOutline[i].x, in.baseOutline[i].x);
    EXPECT_EQ(back.baseOutline[i].y, in.baseOutline[i].y);
    EXPECT_EQ(back.baseOutline[i].type, in.baseOutline[i].type);
  }
  EXPECT_EQ(back.baseHstems, in.baseHstems);
  EXPECT_EQ(back.baseVstems, in.baseVstems);
  ASSERT_EQ(back.baseTopZones.size(), 1u);
  EXPECT_EQ(back.baseTopZones[0].position, 500);

  struct Case {
    const char* program;
    int result;
    int commands;
  };
  const Case cases[] = {
      {"2 PROGRAM\nAh 12 0\nav 1 -1\n", 0, 2},
      {"2 PROGRAM\nAH 12 0\nRGH 1 2\n", -3, 1},
      {"1 PROGRAM\nNULL 1 2\n", -3, 0},
      {"2 PROGRAM\nAV 1 0\nXYZ 1 2\n", -2, 1},
  };
  for (const Case& k : cases) {
    const std::string text =
        std::string("0 POINTS\n\n0 BOTTOMZONES\n\n0 TOPZONES\n\n0 HSTEMS\n\n0 VSTEMS\n\n") + k.program;
    const std::string p = (dir.path() / "case.txt").string();
    std::ofstream(p) << text;
    TTH_INTERPRETER t;
    EXPECT_EQ(t.LoadFromTextFile(p.c_str()), k.result) << k.program;
    EXPECT_EQ(t.Count(), k.commands) << k.program;
  }
  TTH_INTERPRETER t;
  EXPECT_EQ(t.LoadFromTextFile((dir.path() / "missing.txt").c_str()), -1);
  TTH_INTERPRETER mixed;
  std::ofstream((dir.path() / "m.txt"))
      << "0 POINTS\n0 BOTTOMZONES\n0 TOPZONES\n0 HSTEMS\n0 VSTEMS\n1 PROGRAM\nAh 3 0\n";
  ASSERT_EQ(mixed.LoadFromTextFile((dir.path() / "m.txt").c_str()), 0);
  ASSERT_EQ(mixed.Count(), 1);
  EXPECT_EQ(mixed.Command(0)->code, kTthAlignH);
}

// Numbers the format cannot hold are refused with the file and line named,
// before any of them is scaled (x * 64 of a 32-bit x overflowed); the points
// read before the bad one stay. A pipe named as the file never blocks.
TEST(TthCommands, HintingTextFileRefusesNumbersOutsideTheirRange) {
  TempDir dir;
  struct Case {
    const char* text;
    const char* reason;
    size_t points;
  };
  const Case cases[] = {
      {"2 POINTS\n1 2 1\n2147483647 0 1\n", "line 3: the x coordinate 2147483647 lies outside -32768 to 32767", 1},
      {"1 POINTS\n0 -2147483648 1\n", "the y coordinate -2147483648", 0},
      {"1 POINTS\n0 99999999999999999999 1\n", "the y coordinate 99999999999999999999 lies", 0},
      {"1 POINTS\n0 32767 1\n1 BOTTOMZONES\n0 40000\n", "the zone width 40000", 1},
      {"0 POINTS\n0 BOTTOMZONES\n0 TOPZONES\n1 HSTEMS\n-70000\n", "the stem width -70000", 0},
      {"0 POINTS\n0 BOTTOMZONES\n0 TOPZONES\n0 HSTEMS\n0 VSTEMS\n1 PROGRAM\nAH 4294967296 0\n",
       "the command parameter 4294967296", 0},
  };
  for (const Case& k : cases) {
    const std::string p = dir.Write("case.txt", k.text);
    TTH_INTERPRETER t;
    std::string why;
    EXPECT_EQ(t.LoadFromTextFile(p.c_str(), &why), -4) << k.text;
    EXPECT_NE(why.find(p + ": "), std::string::npos) << why;
    EXPECT_NE(why.find(k.reason), std::string::npos) << why;
    EXPECT_EQ(t.baseOutline.size(), k.points) << k.text;
    EXPECT_EQ(t.Count(), 0) << k.text;
  }
  const std::string fifo = (dir / "fifo.txt").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  TTH_INTERPRETER t;
  std::string why;
  EXPECT_EQ(t.LoadFromTextFile(fifo.c_str(), &why), -1);
  EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
}

// ---- execution ----------------------------------------------------------------

TEST(TthInterpreter, ZonesSnapWhileThinnerThanAPixelAndOnlyRoundAfter) {
  HintFixture f;
  TTH_INTERPRETER in(f.glyph.get(), &f.font);
  in.Append(new TTH_COMMAND_ALIGNTOP(6, 0));  // (390, 510): 10 units above the zone
  in.RunProgram(12, false);
  // 15 units at 12 ppem are 0 pixels: the point goes to the zone (6 px).
  EXPECT_EQ(in.outline[6].y, 6 * 64);
  f.font.ttInfo.top_zones.data[0].height = 100;  // 1.2 pixels
  in.SetFont(&f.font);
  in.RunProgram(12, false);
  EXPECT_EQ(in.outline[6].y, TthRound(510 * 12 * 64 / 1000, 0));
  // A zone delta of one pixel moves the zone at its size only.
  f.font.ttInfo.top_zones.data[0].height = 15;
  f.font.ttInfo.SetDelta(1, 12, 8);  // zone 1: the top zone after the bottom one
  in.RunProgram(12, false);
  EXPECT_EQ(in.outline[6].y, 7 * 64);
  in.RunProgram(13, false);
  EXPECT_EQ(in.outline[6].y, TthRound(500 * 13 * 64 / 1000, 0));
}

TEST(TthInterpreter, StemPixelsFollowTheStemRecord) {
  HintFixture f;
  TTINFO_STEMRECORD& r = f.font.ttInfo.hstem_data.data[0];
  r.ppm2 = 19;
  r.ppm3 = 32;
  TTH_INTERPRETER in(f.glyph.get(), &f.font);
  in.SetPPM(12);
  EXPECT_EQ(in.hstems[0], 1);
  in.SetPPM(20);
  EXPECT_EQ(in.hstems[0], 2);
  // Without thresholds: the rounded width, at least one pixel.
  r.ppm2 = r.ppm3 = 0;
  in.SetPPM(20);
  EXPECT_EQ(in.hstems[0], 2);  // 80 x 20 / 1000 = 1.6
  in.SetPPM(5);
  EXPECT_EQ(in.hstems[0], 1);
}

TEST(TthInterpreter, LinksKeepOrRoundTheirDistance) {
  HintFixture f;
  TTH_INTERPRETER in(f.glyph.get(), &f.font);
  // Bar 8..11 is 80 units: at 13 ppem 66.56/64 pixel = 67 (26.6 after
  // rounding the scaled points).
  in.Append(new TTH_COMMAND_ALIGNV(8, 0));
  in.Append(new TTH_COMMAND_SINGLELINKV(8, 11, -1, -1));
  in.RunProgram(13, false);
  const int32_t base = in.baseOutline[11].y - in.baseOutline[8].y;
  EXPECT_EQ(in.outline[11].y - in.outline[8].y, base);
  in.Command(1)->params[2] = -2;
  in.RunProgram(13, false);
  EXPECT_EQ(in.outline[11].y - in.outline[8].y, 64);
  in.Command(1)->params[2] = 0;  // the stem: 1 pixel at 13 ppem
  in.RunProgram(13, false);
  EXPECT_EQ(in.outline[11].y - in.outline[8].y, 64);
  // At 4 ppem 80 units are 0.32 pixel: -2 still gives one pixel.
  in.Command(1)->params[2] = -2;
  in.RunProgram(4, false);
  EXPECT_EQ(in.outline[11].y - in.outline[8].y, 64);
}

TEST(TthInterpreter, MiddleDeltasActInTheirRangeAndCountAsTouched) {
  HintFixture f;
  TTH_INTERPRETER in(f.glyph.get(), &f.font);
  in.Append(new TTH_COMMAND_ALIGNV(0, 0));
  in.Append(new TTH_COMMAND_MIDDLEDELTAV(2, 8, 12, 14));
  in.RunProgram(13, false);
  const int32_t y2 = in.baseOutline[2].y;
  EXPECT_EQ(in.outline[2].y, y2 + 64);
  // Touched: the interpolation of untouched points leaves it, and point 3
  // (same height) follows it.
  EXPECT_EQ(in.outline[3].y, in.baseOutline[3].y + 64);
  in.RunProgram(15, false);
  EXPECT_EQ(in.outline[2].y, in.baseOutline[2].y);
  // A final delta acts after the interpolation: point 3 stays.
  in.commands.DeleteAll();
  in.Append(new TTH_COMMAND_ALIGNV(0, 0));
  in.Append(new TTH_COMMAND_FINALDELTAV(2, 8, 12, 14));
  in.RunProgram(13, false);
  EXPECT_EQ(in.outline[2].y, in.baseOutline[2].y + 64);
  EXPECT_EQ(in.outline[3].y, in.baseOutline[3].y);
}

TEST(TthInterpreter, UntouchedPointsFollowTheirContour) {
  HintFixture f;
  TTH_INTERPRETER in(f.glyph.get(), &f.font);
  // One touched point shifts its whole contour (points 4..7) and nothing else.
  in.Append(new TTH_COMMAND_MIDDLEDELTAH(4, 8, 10, 10));
  in.RunProgram(10, false);
  for (int p = 4; p < 8; ++p) EXPECT_EQ(in.outline[p].x, in.baseOutline[p].x + 64) << p;
  for (int p = 0; p < 4; ++p) EXPECT_EQ(in.outline[p].x, in.baseOutline[p].x) << p;
  // Between two touched points the others are interpolated.
  in.commands.DeleteAll();
  in.Append(new TTH_COMMAND_MIDDLEDELTAV(8, -8, 10, 10));
  in.Append(new TTH_COMMAND_MIDDLEDELTAV(10, 8, 10, 10));
  in.RunProgram(10, false);
  EXPECT_EQ(in.outline[9].y, in.baseOutline[9].y - 64);
  EXPECT_EQ(in.outline[11].y, in.baseOutline[11].y + 64);
}

TEST(TthInterpreter, InterpolationBetweenReferencesOfOneHeightFollowsItsSide) {
  HintFixture f;
  TTH_INTERPRETER in(f.glyph.get(), &f.font);
  // References 0 and 1 (both at y 0) move by different amounts; point 8
  // (y 200) lies above them and follows the second.
  in.Append(new TTH_COMMAND_MIDDLEDELTAV(0, -8, 20, 20));
  in.Append(new TTH_COMMAND_MIDDLEDELTAV(1, 8, 20, 20));
  in.Append(new TTH_COMMAND_INTERPOLATEV(8, 0, 1, -1));
  in.RunProgram(20, false);
  EXPECT_EQ(in.outline[8].y, in.baseOutline[8].y + 64);
}

TEST(TthInterpreter, CommandsNamingMissingPointsZonesOrStemsAreDroppedAndReported) {
  HintFixture f;
  TTH_INTERPRETER in(f.glyph.get(), &f.font);
  in.Append(new TTH_COMMAND_ALIGNV(1, 0));
  in.Append(new TTH_COMMAND_ALIGNV(14, 0));   // past the phantoms
  in.Append(new TTH_COMMAND_ALIGNTOP(2, 1));  // one top zone
  in.Append(new TTH_COMMAND_ALIGNBOTTOM(0, -1));
  in.Append(new TTH_COMMAND_SINGLELINKH(0, 1, 3, -1));  // one vertical stem
  in.Append(new TTH_COMMAND_DOUBLELINKV(8, 11, 1));     // one horizontal stem
  in.Append(new TTH_COMMAND_INTERPOLATEV(9, 8, -5, 0));
  in.Append(new TTH_COMMAND_MIDDLEDELTAH(100000, 1, 9, 9));
  in.RunProgram(12, true);
  ASSERT_EQ(in.Count(), 1);
  EXPECT_EQ(in.Command(0)->params[0], 1);
  int bad = 0;
  for (const TTH_PROBLEM& p : in.problems) bad += p.id == IDS_TTH_BAD_INDEX;
  EXPECT_EQ(bad, 7);
  // The same from a stored stream and through RunCommand.
  TTH_INTERPRETER one(f.glyph.get(), &f.font);
  one.Append(new TTH_COMMAND_ALIGNTOP(3, 7));
  one.SetPPM(12);
  EXPECT_FALSE(one.RunCommand(0));
}

}  // namespace
}  // namespace vx
