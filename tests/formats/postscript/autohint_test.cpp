// The autohinting bridge through Debian's psautohint.
#include "formats/postscript/autohint.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "formats/postscript/autohint_library.h"
#include "formats/postscript/hinter_log/hinter_format.h"
#include "formats/postscript/t1_estream.h"
#include "formats/postscript/t1_font_import.h"
#include "formats/postscript/t1_import.h"
#include "geometry/contours/contour_direction.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/cpu_count.h"
#include "support/one_core.h"
#include "support/outline_text.h"
#include "support/temp_dir.h"

namespace {

bool HaveHinter() { return std::system("/usr/bin/python3 -c 'import psautohint' 2>/dev/null") == 0; }

const char* kNimbus = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

void AddPolygon(GLYPH& g, std::initializer_list<std::pair<int, int>> pts) {
  bool first = true;
  for (auto [x, y] : pts) {
    NODE rec;
    NODE::Init(&rec, 1, first ? nMOVE : nLINE);
    rec.SetXY(0, 0, 1, x, y);
    g.AppendNode(&rec);
    first = false;
  }
}

// An H: stems at x 50 and 400 (90 wide) and a bar at y 300 (80 high),
// moved by (dx, dy).
void AddH(GLYPH& g, int dx = 0, int dy = 0) {
  AddPolygon(g, {{50 + dx, dy},
                 {140 + dx, dy},
                 {140 + dx, 300 + dy},
                 {400 + dx, 300 + dy},
                 {400 + dx, dy},
                 {490 + dx, dy},
                 {490 + dx, 700 + dy},
                 {400 + dx, 700 + dy},
                 {400 + dx, 380 + dy},
                 {140 + dx, 380 + dy},
                 {140 + dx, 700 + dy},
                 {50 + dx, 700 + dy}});
}

bool HasHint(const GLYPH& g, int kind, int pos, int width) {
  if (!g.hints) return false;
  for (int i = 0; i < g.hints->HintCount(kind); ++i) {
    const SHINT* h = g.hints->Hint(kind, i);
    if (h->position == pos && h->width == width) return true;
  }
  return false;
}

// Two glyphs carry the same stems and hint sets.
void ExpectSameHints(const GLYPH* a, const GLYPH* b) {
  ASSERT_EQ(a->hints != nullptr, b->hints != nullptr) << a->name;
  if (!a->hints) return;
  for (int kind : {1, 2}) {
    ASSERT_EQ(a->hints->HintCount(kind), b->hints->HintCount(kind)) << a->name;
    for (int k = 0; k < a->hints->HintCount(kind); ++k) {
      EXPECT_EQ(a->hints->Hint(kind, k)->position, b->hints->Hint(kind, k)->position) << a->name;
      EXPECT_EQ(a->hints->Hint(kind, k)->width, b->hints->Hint(kind, k)->width) << a->name;
    }
  }
  ASSERT_EQ(a->hints->replace.count, b->hints->replace.count) << a->name;
  for (int k = 0; k < a->hints->replace.count; ++k) {
    EXPECT_EQ(a->hints->replace.data[k].type, b->hints->replace.data[k].type) << a->name;
    EXPECT_EQ(a->hints->replace.data[k].index, b->hints->replace.data[k].index) << a->name;
  }
}

// Each glyph with an outline, hinted by both hinters, gets the same hints.
void ExpectFontsHintAlike(CAutoHint& first, FONT& a, CAutoHint& second, FONT& b) {
  for (int i = 0; i < a.GlyphCount(); ++i) {
    GLYPH* x = a.GetGlyph(i);
    GLYPH* y = b.GetGlyph(i);
    if (x->nodeCount == 0) continue;
    ASSERT_EQ(first.Autohint(0, x), second.Autohint(0, y)) << x->name;
    ExpectSameHints(x, y);
  }
}

// Whether the process has the file mapped (a preloaded module).
bool ProcessMaps(pid_t pid, const std::string& file) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(in, line))
    if (line.find(file) != std::string::npos) return true;
  return false;
}

TEST(Autohint, FontInformationText) {
  const AUTOHINTZONE zones[5] = {{-15, 0}, {480, 495}, {700, 715}, {750, 760}, {690, 700}};
  const AUTOHINTZONE other[2] = {{-215, -200}, {-120, -110}};
  const int32_t h[2] = {80, 90};
  CAutoColor a(zones, 5, other, 2, h, 2, nullptr, 0, 1000, 0);
  for (const char* line : {"BaselineOvershoot -15\n", "BaselineYCoord 0\n", "LcHeight 480\n", "LcOvershoot 15\n",
                           "CapHeight 700\n", "AscenderOvershoot 10\n", "FigHeight 690\n", "DescenderHeight -200\n",
                           "DescenderOvershoot -15\n", "Baseline5 -110\n", "DominantH [80 90 ]\n", "StemSnapV []\n",
                           "FontName Anonymous\n", "FlexOK false\n", "OrigEmSqUnits 1000\n"})
    EXPECT_NE(a.fontInfo.find(line), std::string::npos) << line;
  CAutoColor b(zones, 2, nullptr, 0, nullptr, 0, nullptr, 0, 2048, 0);
  EXPECT_NE(b.fontInfo.find("CapOvershoot 0\n"), std::string::npos);
  EXPECT_EQ(b.fontInfo.find("CapHeight"), std::string::npos);
  CAutoColor c(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 1000, 0);
  EXPECT_NE(c.fontInfo.find("CapHeight 1100\n"), std::string::npos);
  EXPECT_NE(c.fontInfo.find("BaselineYCoord -250\n"), std::string::npos);
}

TEST(Autohint, StemsOfAnH) {
  if (!HaveHinter()) GTEST_SKIP() << "psautohint is not installed";
  CAutoHint hinter(1, nullptr);
  hinter.hStems = {80};
  hinter.vStems = {90};
  for (bool clockwise : {false, true}) {
    GLYPH g(1);
    AddH(g);
    if (clockwise) g.ReverseContours(nullptr);
    GLYPH before(g);
    ASSERT_EQ(hinter.Autohint(0, &g), 0) << clockwise;
    EXPECT_TRUE(HasHint(g, 2, 50, 90)) << clockwise;
    EXPECT_TRUE(HasHint(g, 2, 400, 90)) << clockwise;
    EXPECT_TRUE(HasHint(g, 1, 300, 80)) << clockwise;
    EXPECT_TRUE(g.IsEqual(&before, 0, 0)) << "the outline is left as it was";
  }
}

// Two stems in the same x range at different heights need two hint sets;
// the switch point lands on the second contour's move in the user's own
// node order, also when the glyph was handed over reversed.
TEST(Autohint, ReplacementMapsBackToTheUsersNodes) {
  if (!HaveHinter()) GTEST_SKIP() << "psautohint is not installed";
  CAutoHint hinter(1, nullptr);
  for (bool clockwise : {false, true}) {
    GLYPH g(1);
    AddPolygon(g, {{0, 0}, {100, 0}, {100, 300}, {0, 300}});
    AddPolygon(g, {{50, 400}, {150, 400}, {150, 700}, {50, 700}});
    if (clockwise) {
      ReverseContour(&g, 0);
      ReverseContour(&g, 4);
    }
    ASSERT_EQ(hinter.Autohint(0, &g), 0);
    ASSERT_TRUE(g.hints);
    const auto& r = g.hints->replace;
    int switchAt = -1, switches = 0;
    for (int i = 0; i < r.count; ++i)
      if (r.data[i].type == 255) switchAt = r.data[i].index, ++switches;
    EXPECT_EQ(switches, 1) << clockwise;
    EXPECT_EQ(switchAt, 4) << clockwise;
    EXPECT_EQ(r.data[0].type == 255, false);
  }
}

// A glyph of the given layers from its nodes: per layer the node's point,
// then its controls.
struct NODESPEC {
  uint16_t type;
  std::array<int, 12> xy;
};
std::unique_ptr<GLYPH> OutlineOf(int layers, std::initializer_list<NODESPEC> nodes) {
  auto glyph = std::make_unique<GLYPH>(layers);
  for (const NODESPEC& n : nodes) {
    NODE rec;
    NODE::Init(&rec, layers, n.type);
    for (int l = 0; l < layers; ++l)
      for (int p = 0; p < rec.PointCount(); ++p)
        rec.SetXY(p, l, layers, n.xy[size_t(6 * l + 2 * p)], n.xy[size_t(6 * l + 2 * p + 1)]);
    glyph->AppendNode(&rec);
  }
  return glyph;
}

// Quadratic runs (two off-curve points in a row, a contour that ends on
// one) and a triangle left open for the implied closing line.
std::unique_ptr<GLYPH> QuadraticRunsAndTriangle() {
  return OutlineOf(1, {{nMOVE, {0, 0}},
                       {nOFF, {100, 0}},
                       {nOFF, {200, 100}},
                       {nLINE, {200, 200}},
                       {nOFF, {0, 200}},
                       {nMOVE, {300, 0}},
                       {nLINE, {400, 0}},
                       {nLINE, {400, 100}}});
}

// Cubic nodes, their controls of each sign and of table and wider lengths;
// a quadratic run after one starts where it ends.
std::unique_ptr<GLYPH> CubicControls() {
  return OutlineOf(
      1, {{nMOVE, {0, 0}}, {nCURVE, {300, -5, -10000, 9999, 32767, -32768}}, {nOFF, {400, 100}}, {nLINE, {500, -100}}});
}

// An answer is read word by word: any of the six separators between words,
// '%' to the end of its line a comment (also within a line), numbers in
// any form the C library reads, a stem operator taking the two (or six)
// numbers just before it and any other word dropping them; "snc" starts a
// new hint set at the next path element.
// The outline sent: quadratic runs raised to cubic pieces (two off-curve
// points in a row, a contour that ends on one), the implied closing line,
// and drawn backwards, with the node behind each element.
TEST(Autohint, TheOutlineSentRaisesQuadraticsAndRecordsItsNodes) {
  const auto quadratic = QuadraticRunsAndTriangle();
  const auto cubic = CubicControls();
  const GLYPH& g = *quadratic;
  const struct {
    const GLYPH* glyph;
    bool reverse;
    const char* bez;
    std::vector<int> owners;
  } cases[] = {
      {&g,
       false,
       "sc\n0 0 mt\n67 0 117 17 150 50 ct\n183 83 200 133 200 200 ct\n67 200 0 133 0 0 ct\ncp\n"
       "300 0 mt\n400 0 dt\n400 100 dt\n300 0 dt\ncp\ned\n",
       {0, 3, 3, 4, 5, 6, 7, 7}},
      {&g,
       true,
       "sc\n0 0 mt\n0 133 67 200 200 200 ct\n200 133 183 83 150 50 ct\n117 17 67 0 0 0 ct\ncp\n"
       "300 0 mt\n400 100 dt\n400 0 dt\n300 0 dt\ncp\ned\n",
       {0, 4, 3, 3, 5, 7, 7, 6}},
      {cubic.get(),
       false,
       "sc\n0 0 mt\n-10000 9999 32767 -32768 300 -5 ct\n367 65 433 33 500 -100 ct\n0 0 dt\ncp\ned\n",
       {0, 1, 3, 3}},
      {cubic.get(),
       true,
       "sc\n0 0 mt\n500 -100 dt\n433 33 367 65 300 -5 ct\n32767 -32768 -10000 9999 0 0 ct\ncp\ned\n",
       {0, 3, 3, 1}},
  };
  for (const auto& c : cases) {
    std::vector<int> owners;
    EXPECT_EQ(GlyphToBez(c.glyph, 0, c.reverse, &owners), c.bez) << c.reverse;
    EXPECT_EQ(owners, c.owners) << c.reverse;
  }
  // Halves round away from zero, as std::lround rounds them.
  GLYPH halves(1);
  for (const auto& [type, x, y] : {std::tuple{nMOVE, 0, 0}, {nOFF, -1, 0}, {nOFF, -2, -1}}) {
    NODE rec;
    NODE::Init(&rec, 1, type);
    rec.SetXY(0, 0, 1, x, y);
    halves.AppendNode(&rec);
  }
  EXPECT_EQ(GlyphToBez(&halves, 0, false, nullptr), "sc\n0 0 mt\n-1 0 -1 0 -2 -1 ct\n-2 -1 -1 -1 0 0 ct\ncp\ned\n");
  // Numbers of every length, each sign, as printf writes them.
  GLYPH wide(1);
  std::string expected = "sc\n";
  const int values[] = {0, 7, -9, 10, 99, -100, 999, 1000, -9999, 10000, 32767, -32768};
  for (size_t k = 0; k + 1 < std::size(values); k += 2) {
    NODE rec;
    NODE::Init(&rec, 1, k == 0 ? nMOVE : nLINE);
    rec.SetXY(0, 0, 1, values[k], values[k + 1]);
    wide.AppendNode(&rec);
    expected += std::to_string(values[k]) + " " + std::to_string(values[k + 1]) + (k == 0 ? " mt\n" : " dt\n");
  }
  EXPECT_EQ(GlyphToBez(&wide, 0, false, nullptr), expected + "0 7 dt\ncp\ned\n");
}

// The compact path the hinter in this process reads in place of the text
// gives it all the text gives it (elements, reading state, arena), for
// outlines of every kind the text has: quadratic runs raised, cubic
// controls of each sign and beyond the table, halves rounded, one-point
// and open contours, a second layer, each way round, with and without hint
// lines read.
TEST(Autohint, TheCompactPathIsReadAsItsTextIs) {
  if (!AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  if (!AutohintLibraryReadsGlyphsDirectly()) GTEST_SKIP() << "no psautohint of known code";
  const auto make = OutlineOf;
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  glyphs.push_back(QuadraticRunsAndTriangle());
  glyphs.push_back(make(1, {{nMOVE, {0, 0}},
                            {nCURVE, {300, -5, -10000, 9999, 32767, -32768}},
                            {nOFF, {400, 100}},
                            {nLINE, {500, -100}},
                            {nMOVE, {7, 7}},
                            {nMOVE, {-1, 0}},
                            {nOFF, {-1, 0}},
                            {nOFF, {-2, -1}}}));
  glyphs.push_back(make(2, {{nMOVE, {0, 0, 0, 0, 0, 0, 10, 10}},
                            {nLINE, {100, 0, 0, 0, 0, 0, 120, 10}},
                            {nCURVE, {100, 100, 100, 30, 90, 80, 130, 140, 125, 40, 120, 100}},
                            {nLINE, {0, 100, 0, 0, 0, 0, 10, 140}}}));
  for (const auto& g : glyphs) {
    for (int layer = 0; layer < g->layers; ++layer) {
      for (const bool reverse : {false, true}) {
        const std::string text = GlyphToBez(g.get(), layer, reverse, nullptr);
        std::vector<int32_t> path;
        GlyphToHinterPath(g.get(), layer, reverse, &path);
        for (const bool hints : {false, true}) {
          const std::string read = AutohintLibraryReadGlyph(text, hints, false);
          ASSERT_FALSE(read.empty());
          EXPECT_EQ(AutohintLibraryReadGlyph(text, hints, false, &path), read) << text << layer << reverse << hints;
        }
      }
    }
  }
  // It is the path that is read, not the text.
  const std::string text = GlyphToBez(glyphs[0].get(), 0, false, nullptr);
  std::vector<int32_t> moved;
  GlyphToHinterPath(glyphs[0].get(), 0, false, &moved);
  moved[1] += 1;
  EXPECT_NE(AutohintLibraryReadGlyph(text, false, false, &moved), AutohintLibraryReadGlyph(text, false, false));
}

// A glyph turned before it is sent (a TrueType glyph runs clockwise) is
// told the direction decided before the turn where that decides it (one
// not turned, its own): it is sent, and takes its hint sets, as when the
// glyph is asked. Drawn
// each way, nested, and with its largest contour's last node inside
// another contour (which only the turned glyph can tell).
TEST(Autohint, ATurnedGlyphIsSentAsItIsDrawn) {
  CAutoColor color(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 1000, 0);
  for (const char* text : {"M 0 0 L 0 100 L 100 100 L 100 0", "M 0 0 L 100 0 L 100 100 L 0 100",
                           "M 0 0 L 0 300 L 300 300 L 300 0 M 100 100 L 200 100 L 200 200 L 100 200",
                           "M 0 0 L 300 0 L 300 300 L 0 300 M 100 100 L 100 200 L 200 200 L 200 100",
                           "M 0 0 L 0 1000 L 1000 1000 L 1000 0 M 950 50 L 950 -50 L 1050 -50 L 1050 50",
                           "M 0 0 Q 0 100 Q 100 100 Q 100 0 M 20 20 L 80 20 L 80 80"}) {
    SCOPED_TRACE(text);
    std::unique_ptr<GLYPH> told(GlyphFromText(text)), asked(GlyphFromText(text));
    // As the Type 1 writer prepares it: a clockwise glyph turned.
    int clockwise = -1;
    if (told->IsOuterContourClockwise(0, &clockwise)) {
      ReverseAllContours(told.get());
      ReverseAllContours(asked.get());
    } else {
      clockwise = 0;
    }
    const AUTOHINTOUTLINE a = HinterOutline(told.get(), 0, clockwise), b = HinterOutline(asked.get(), 0);
    EXPECT_EQ(a.bez, b.bez);
    EXPECT_EQ(a.reverse, b.reverse);
    EXPECT_EQ(a.owners, b.owners);
    const char* answer = "10 20 rb 0 0 mt snc 30 40 ry 0 100 dt 100 100 dt 0 0 dt snc 50 60 rb 0 0 mt cp";
    color.ApplyAnswer(told.get(), a, answer);
    color.ApplyAnswer(asked.get(), b, answer);
    ASSERT_TRUE(told->hints && asked->hints);
    const EXARRAY<REPLACERECORD>&x = told->hints->replace, &y = asked->hints->replace;
    ASSERT_EQ(x.count, y.count);
    for (int i = 0; i < x.count; ++i) {
      EXPECT_EQ(x.data[i].type, y.data[i].type) << i;
      EXPECT_EQ(x.data[i].index, y.data[i].index) << i;
    }
  }
}

// An answer the hinter just wrote in this process is taken with the stems
// its writer kept; the same text with a space after it is not (it is
// read). Both must give each glyph the same stems, in the same order, and
// the same replacement table: NimbusSans' glyphs (curves, several
// contours, hint sets that change on the way), and glyphs of two layers.
TEST(Autohint, AnAnswerWrittenHereIsTakenAsItIsRead) {
  if (!AutohintLibraryAvailable() || !std::filesystem::exists(kNimbus)) GTEST_SKIP() << "no psautohint";
  if (!AutohintLibrarySavesTextsDirectly()) GTEST_SKIP() << "no psautohint of known code";
  std::unique_ptr<FONT> font(ReadType1File(kNimbus));
  ASSERT_TRUE(font);
  const AUTOHINTZONE zones[] = {{-15, 0}, {523, 539}, {718, 733}};
  CAutoColor color(zones, 3, nullptr, 0, nullptr, 0, nullptr, 0, 1000, 0);
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  for (int i = 0; i < font->GlyphCount() && glyphs.size() < 240; ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (g && g->nodeCount > 0 && !(g->components && g->components->count)) glyphs.emplace_back(new GLYPH(*g));
  }
  glyphs.emplace_back(MakeLayeredGlyph({"M 50 0 L 140 0 L 140 300 L 400 300 L 400 0 L 490 0 L 490 700 L 50 700",
                                        "M 60 0 L 170 0 L 170 320 L 420 320 L 420 0 L 530 0 L 530 720 L 60 720"}));
  glyphs.emplace_back(MakeLayeredGlyph({"M 0 0 L 0 600 L 100 600 L 100 0 M 300 0 L 300 400 L 380 400 L 380 0",
                                        "M 0 0 L 0 620 L 90 620 L 90 0 M 310 0 L 310 380 L 400 380 L 400 0"}));
  auto hintsOf = [](const GLYPH& g) {
    std::string text;
    if (!g.hints) return text;
    for (int kind : {1, 2}) {
      for (int i = 0; i < g.hints->HintCount(kind); ++i) {
        const SHINT* h = g.hints->Hint(kind, i);
        text += std::to_string(h->position) + "," + std::to_string(h->width) + " ";
      }
      text += "| ";
    }
    for (int i = 0; i < g.hints->replace.count; ++i)
      text +=
          std::to_string(g.hints->replace.data[i].type) + "." + std::to_string(g.hints->replace.data[i].index) + " ";
    return text;
  };
  int known = 0, tables = 0;
  for (const std::unique_ptr<GLYPH>& g : glyphs) {
    delete g->hints;
    g->hints = nullptr;
    const AUTOHINTOUTLINE outline = HinterOutline(g.get(), 0);
    std::string answer, message;
    if (HintWithLibrary(color.fontInfo, outline.bez, answer, message) != 1) continue;
    const std::string spaced = answer + " ";
    EXPECT_EQ(AutohintLibraryAnswerStems(spaced), nullptr);
    known += AutohintLibraryAnswerStems(answer) != nullptr;
    GLYPH taken(*g), read(*g);
    color.ApplyAnswer(&taken, outline, answer);
    color.ApplyAnswer(&read, outline, spaced);
    EXPECT_EQ(hintsOf(taken), hintsOf(read)) << answer;
    tables += read.hints && read.hints->replace.count > 0;
  }
  // Most answers are taken so, and many change their hints on the way.
  EXPECT_GT(known, int(glyphs.size()) * 3 / 4);
  EXPECT_GT(tables, 20);
}

TEST(Autohint, AnswersAreReadWordByWord) {
  CAutoColor color(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 1000, 0);
  const struct {
    const char* answer;
    std::vector<std::array<int, 3>> stems;  // kind, position, width
    int sets;
  } cases[] = {
      {"sc\n10 20 rb\n30 40 ry\n0 0 mt\ned\n", {{1, 10, 20}, {2, 30, 40}}, 1},
      {"% 99 1 rb\n10 20 rb % 5 6 ry\n7 8%9 ry\n1 2 ry\n", {{1, 10, 20}, {2, 1, 2}}, 1},
      {"10\t20\r\v\frb 30\n40 ry", {{1, 10, 20}, {2, 30, 40}}, 1},
      {"10.5 -20.25 rb 1e1 +2 ry 0x10 .5 rb", {{1, 11, -20}, {2, 10, 2}, {1, 16, 1}}, 1},
      // Decimals at the halves, rounded away from zero, in every form.
      {"-0.5 2.5 rb -2.5 0.49 ry 5. .5 rb -.5 -12.345 ry 1.50 -1.50 rb 0.0000000000005 -0.00 ry",
       {{1, -1, 3}, {2, -3, 0}, {1, 5, 1}, {2, -1, -12}, {1, 2, -2}, {2, 0, 0}},
       1},
      {"10 20 xx rb 5 rb 3 4 12abc ry", {}, 1},
      // Integers of fifteen digits and more, kept to sixteen bits.
      {"123456789012345 -7 rb -000000000000000042 3 rb", {{1, int16_t(123456789012345L), -7}, {1, -42, 3}}, 1},
      {"1 2 3 4 5 6 rm 7 8 9 10 11 12 rv", {{1, 1, 2}, {1, 3, 4}, {1, 5, 6}, {2, 7, 8}, {2, 9, 10}, {2, 11, 12}}, 1},
      {"10 20 rb 0 0 mt snc 30 40 ry 0 100 dt 0 0 dt cp", {{1, 10, 20}, {2, 30, 40}}, 2},
  };
  for (const auto& c : cases) {
    GLYPH g(1);
    AddPolygon(g, {{0, 0}, {100, 0}, {100, 100}});
    const AUTOHINTOUTLINE outline = HinterOutline(&g, 0);
    color.ApplyAnswer(&g, outline, c.answer);
    ASSERT_TRUE(g.hints) << c.answer;
    int count = 0;
    for (const auto& [kind, pos, width] : c.stems) EXPECT_TRUE(HasHint(g, kind, pos, width)) << c.answer << " " << pos;
    for (int kind : {1, 2}) count += g.hints->HintCount(kind);
    EXPECT_EQ(count, int(c.stems.size())) << c.answer;
    int switches = 0;
    for (int i = 0; i < g.hints->replace.count; ++i) switches += g.hints->replace.data[i].type == 255;
    EXPECT_EQ(switches + 1, c.sets) << c.answer;
  }
  // An integer too long for a word of the machine is read as its exponent
  // form is: the two stems are one.
  GLYPH g(1);
  AddPolygon(g, {{0, 0}, {100, 0}, {100, 100}});
  color.ApplyAnswer(&g, HinterOutline(&g, 0), "12345678901234567890 9 ry 1.2345678901234567890e19 9 ry");
  ASSERT_TRUE(g.hints);
  EXPECT_EQ(g.hints->HintCount(2), 1);
}

// Words that start with a letter are numbers only as strtod reads them,
// "inf" and "nan" in any case: they keep the numbers before them for the
// stem operator that follows, any other such word drops them.
TEST(Autohint, WordsOfLettersAreNumbersOnlyAsInfinityOrNan) {
  CAutoColor color(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 1000, 0);
  const struct {
    const char* word;
    bool number;
  } cases[] = {{"nan", true}, {"NaN", true},      {"nan(7)", true},     {"inf", true},
               {"INF", true}, {"Infinity", true}, {"newcolors", false}, {"nap", false},
               {"in", false}, {"n", false},       {"Inx", false},       {"beginsubr", false}};
  for (const auto& c : cases) {
    GLYPH g(1);
    AddPolygon(g, {{0, 0}, {100, 0}, {100, 100}});
    const std::string answer = std::string("7 8 9 ") + c.word + " 5 6 rm 10 20 rb";
    color.ApplyAnswer(&g, HinterOutline(&g, 0), answer);
    ASSERT_TRUE(g.hints) << c.word;
    EXPECT_EQ(g.hints->HintCount(1), c.number ? 4 : 1) << c.word;
    EXPECT_TRUE(HasHint(g, 1, 10, 20)) << c.word;
    EXPECT_EQ(HasHint(g, 1, 7, 8), c.number) << c.word;
  }
}

// A stem equal to one before it (the same span either way round, or one the
// glyph keeps) is that one, in the hint lists and in the replacement table.
TEST(Autohint, AnswerStemsEqualToEarlierOnesAreNotAddedAgain) {
  const char* answer = "10 20 rb 30 -20 rb 43 -33 ry 0 0 mt snc 10 20 rb 50 5 ry 10 33 ry 100 0 dt 100 100 dt cp";
  const struct {
    uint32_t flags;
    std::vector<std::pair<int, int>> h, v;  // position, width
  } cases[] = {{0, {{10, 20}}, {{43, -33}, {50, 5}}}, {CAutoColor::kKeepHints, {{10, 20}}, {{10, 33}, {50, 5}}}};
  const std::vector<std::pair<int, int>> table = {{1, 0}, {1, 0}, {2, 0}, {255, 1}, {1, 0}, {2, 1}, {2, 0}};
  for (const auto& c : cases) {
    CAutoColor color(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 1000, c.flags);
    GLYPH g(1);
    AddPolygon(g, {{0, 0}, {100, 0}, {100, 100}});
    g.hints = new GLYPHHINTS(1);
    SHINT kept{};
    kept.position = 10;
    kept.width = 33;
    g.hints->AddHint(2, &kept);
    color.ApplyAnswer(&g, HinterOutline(&g, 0), answer);
    for (const auto& [kind, expected] : {std::pair{1, &c.h}, std::pair{2, &c.v}}) {
      std::vector<std::pair<int, int>> got;
      for (int i = 0; i < g.hints->HintCount(kind); ++i)
        got.emplace_back(g.hints->Hint(kind, i)->position, g.hints->Hint(kind, i)->width);
      EXPECT_EQ(got, *expected) << c.flags << " kind " << kind;
    }
    std::vector<std::pair<int, int>> got;
    for (int i = 0; i < g.hints->replace.count; ++i)
      got.emplace_back(g.hints->replace.data[i].type, g.hints->replace.data[i].index);
    EXPECT_EQ(got, table) << c.flags;
  }
}

// A stem is the first earlier one (kept or new) that GLYPHHINTS::HintsEqual
// finds equal, the same span either way round, also where the span turned
// round lies outside 16 bits; a kept hint listed after its turned twin is
// not the one found.
TEST(Autohint, AnswerStemsAreTheFirstEarlierOnesHintsEqualFinds) {
  using STEMS = std::vector<std::pair<int, int>>;  // position, width
  const struct {
    STEMS kept, first, second;  // the glyph's, then the two sets' stems
  } cases[] = {
      {{}, {{10, 20}, {30, -20}, {5, 5}}, {{5, 5}, {25, -20}, {10, 20}}},
      {{{30, -20}, {10, 20}}, {{10, 20}}, {{30, -20}}},
      {{}, {{-32768, -1}, {32767, 1}}, {{-32768, -1}, {32767, 1}}},
      {{}, {{0, -32768}, {-32768, -32768}}, {{-32768, -32768}, {0, -32768}}},
      {{}, {{32767, -32767}, {0, 32767}, {-32767, 32767}}, {{0, 32767}, {32767, -32767}, {-32767, 32767}}},
      {{}, {{-32768, 32767}, {-1, -32767}, {32767, -32767}}, {{-1, -32767}, {0, 32767}}},
  };
  auto stem = [](const std::pair<int, int>& s) {
    SHINT h;
    h.position = static_cast<int16_t>(s.first);
    h.width = static_cast<int16_t>(s.second);
    return h;
  };
  auto lines = [](const STEMS& stems) {
    std::string text;
    for (const auto& [p, w] : stems) text += std::to_string(p) + " " + std::to_string(w) + " rb\n";
    return text;
  };
  CAutoColor color(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 1000, CAutoColor::kKeepHints);
  for (const auto& c : cases) {
    SCOPED_TRACE(lines(c.kept) + "|" + lines(c.first) + "|" + lines(c.second));
    GLYPH g(1);
    AddPolygon(g, {{0, 0}, {100, 0}, {100, 100}});
    g.hints = new GLYPHHINTS(1);
    std::vector<SHINT> list;
    for (const auto& k : c.kept) {
      const SHINT h = stem(k);
      g.hints->AddHint(1, &h);
      list.push_back(h);
    }
    STEMS table;
    for (const STEMS* set : {&c.first, &c.second}) {
      if (set == &c.second) table.emplace_back(255, 1);
      for (const auto& s : *set) {
        const SHINT h = stem(s);
        size_t i = 0;
        while (i < list.size() && !GLYPHHINTS::HintsEqual(&list[i], &h, 1)) ++i;
        if (i == list.size()) list.push_back(h);
        table.emplace_back(1, int(i));
      }
    }
    color.ApplyAnswer(&g, HinterOutline(&g, 0),
                      lines(c.first) + "0 0 mt\nbeginsubr snc\n" + lines(c.second) + "endsubr enc\n100 0 dt\ncp\n");
    STEMS got, expected;
    for (int i = 0; i < g.hints->HintCount(1); ++i)
      got.emplace_back(g.hints->Hint(1, i)->position, g.hints->Hint(1, i)->width);
    for (const SHINT& h : list) expected.emplace_back(h.position, h.width);
    EXPECT_EQ(got, expected);
    got.clear();
    for (int i = 0; i < g.hints->replace.count; ++i)
      got.emplace_back(g.hints->replace.data[i].type, g.hints->replace.data[i].index);
    EXPECT_EQ(got, table);
  }
}

// Only a drawing operator that is a word of its own ends a path element,
// whatever the words before it on its line; the element count places a new
// hint set's switch (the triangle's elements draw nodes 0, 1, 2, 2).
TEST(Autohint, PathElementsOfTheAnswerPlaceItsHintSets) {
  CAutoColor color(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 1000, 0);
  const struct {
    const char* answer;
    int switchAt;
    int stems;
  } cases[] = {
      {"0 0 mt\n1 2 3 4 5 6 ct\nsnc 10 20 rb\n100 100 dt\n", 2, 1},
      {"0 0 mt 1 2 3 4 5 6 ctx snc 10 20 rb 100 100 dt", 1, 1},
      {"0 0 mt 1 2 3ct snc 10 20 rb 100 100 dt", 1, 1},
      {"0 0 mt%x\n1 - 2 .5 -.-1 ct snc 10 20 rb 100 100 dt", 2, 1},
      {"0 0 mt 5 6 rb 1 2 ct snc 10 20 rb 100 100 dt", 2, 2},
      {"0 0 mt 1 2\tct snc 10 20 rb 1e2 ct", 2, 1},
      {"0 0 mt 1 2 ct%snc 30 40 rb\nsnc 10 20 rb 100 100 dt", 2, 1},
      {"0 0 mt 1 2 snc 10 20 rb dt", 1, 1},
      // An operator, a comment or another byte among a line's numbers.
      {"0 0 mt snc 1 10 20 rb 3 4 5 6 ct 100 100 dt", 1, 1},
      {"0 0 mt snc 1 2 %x 5 6 ct\n10 20 rb 100 100 dt", 1, 1},
      {"0 0 mt 1 2 3 4 5 6 7\xff 8 ct snc 10 20 rb 100 100 dt", 2, 1},
      // An answer ending among a line's numbers, or in a number.
      {"0 0 mt 1 2 ct snc 10 20 rb 100 100 dt 3 -", 2, 1},
      {"0 0 mt 1 2 ct snc 10 20 rb 100 100 dt 3.5", 2, 1},
  };
  for (const auto& c : cases) {
    GLYPH g(1);
    AddPolygon(g, {{0, 0}, {100, 0}, {100, 100}});
    color.ApplyAnswer(&g, HinterOutline(&g, 0), c.answer);
    ASSERT_TRUE(g.hints) << c.answer;
    EXPECT_EQ(g.hints->HintCount(1) + g.hints->HintCount(2), c.stems) << c.answer;
    EXPECT_TRUE(HasHint(g, 1, 10, 20)) << c.answer;
    std::vector<int> switches;
    for (int i = 0; i < g.hints->replace.count; ++i)
      if (g.hints->replace.data[i].type == 255) switches.push_back(g.hints->replace.data[i].index);
    EXPECT_EQ(switches, std::vector<int>{c.switchAt}) << c.answer;
  }
}

// The program a child runs (empty when it has gone).
// The answer's common lines (a stem's two integers and operator, path
// elements one after another) are read as wholes; an answer with tabs for
// its spaces is read word by word. Either way each gives the same stems, in
// the same order, and the same replacement table.
TEST(Autohint, AnswerLinesReadAsWholesGiveWhatTheirWordsGive) {
  CAutoColor color(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 1000, 0);
  const char* answers[] = {
      "10 20 ry\n-30 -0 rb\n-0 7 ry\n",
      // Fifteen digits and sixteen; other numbers and other words.
      "123456789012345 -7 rb\n1234567890123456 7 rb\n-123456789012345 5 ry\n12345678901234567890 9 ry\n",
      "10 20.5 ry\n1 2 3 ry\n- 5 ry\n12-3 4 ry\n5 6 ryx\n4 -5 rbb 6 7 rm\n1 2 ry%c\n3  4 rb\n8 9 ry",
      "snc 1 2 rb\nsnc\n3 4 ry\n5 6 rb % 1 2\n0 0 mt\n7 8 rb\n1 1 dt\n",
      // Elements line after line, broken by other lines and forms.
      "0 0 mt\n1 2 dt\n3 4 5 6 7 8 ct\nbeginsubr snc\n10 20 rb\n30 40 ry % 1 2\nendsubr enc\nnewcolors\n9 9 dt\n"
      "-1 -2 dt\n5 5 mt\n1 2 3 ry\n4 4 dt cp ed",
      "0 0 mt\nsnc 1 2 rb\n1 1 dtx\n2 2 dt\n\n3 3 dt 4 4 dt\nsnc 5 6 ry\n7 7 dt\n-8 8 ct\nsnc 9 10 rb 1.5 2 dt 3 3 dt",
      "0 0 mt\n1 1 dt snc 2 3 rb 4 4 dt\n5 5 dt",
      // The hinter's lines around a hint set, after a stem and at a
      // contour's end; numbers before them, and forms near them.
      "% \n290 410 ry % 11 15 \n-20 20 rb % 14 8 \nsc\n0 0 mt\n1 1 dt\nbeginsubr snc\n300 400 ry % 17 15 \nendsubr "
      "enc\nnewcolors\n2 2 dt\ncp\ned\n",
      "1 2 3 beginsubr snc\n4 rb\n5 newcolors\n6 ry\n7 endsubr enc\n8 rb\n9 cp\n10 ry\n11 12 rb\n0 0 mt\n",
      "0 0 mt\nbeginsubr sncx\n1 2 rb\nbeginsubr snc 3 4 ry\nendsubr enc 5 6 rb\nnewcolorsx\n7 8 ry\ncp 9 10 rb\ncpx 1 "
      "1 "
      "dt\nbeginsubr snc",
      "1 2 rb % 3 x\n4 5 ry\n7 8 rb % 3 x 5 6 rb\n9 9 ry % 1 ry\n6 7 rb %\n8 9 ry %% 1 2 rb\n3 4 rb % 5 6 ry\n7 8 rb % "
      "-1 .5 9 9 rb\n1 1 ry % 1 2",
      // Stems line after line, broken by other forms.
      "1 2 rb % 3 4 \n5 6 ry % 7 \n8 9 10 ry % 1 \n11 12 rb % 1\n1234567890123456 1 rb % 2\n13 14 ryx % 3\n15 .5 rb % "
      "4\n-16 -17 ry % 5\n0 0 mt % 6\n18 19 rb % 7 8\n1 1 dt\n20 21 rb % 9\n% 1 2 rb\n22 23 ry %\n\n24 25 rb\n26 27 "
      "rb % a comment of more than sixteen bytes 1 2 rb\n28 29 ry % 1\n30 31 rb % to the end 5 6 rb",
  };
  auto read = [&](const std::string& answer) {
    GLYPH g(1);
    AddPolygon(g, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 50}});
    color.ApplyAnswer(&g, HinterOutline(&g, 0), answer);
    std::vector<std::array<int, 3>> got;
    for (int kind : {1, 2})
      for (int i = 0; i < g.hints->HintCount(kind); ++i)
        got.push_back({kind, g.hints->Hint(kind, i)->position, g.hints->Hint(kind, i)->width});
    for (int i = 0; i < g.hints->replace.count; ++i)
      got.push_back({0, g.hints->replace.data[i].type, g.hints->replace.data[i].index});
    return got;
  };
  std::vector<std::string> all(std::begin(answers), std::end(answers));
  // Every byte inside lines of elements and stems, near their start and
  // sixteen bytes and more into them, and at the answer's end.
  for (int c = 1; c < 256; ++c) {
    const std::string b(1, char(c));
    all.push_back("0 0 mt\n1 2 3 4 5 6 7 8 9 10 11 " + b + " 12 ct\nbeginsubr snc\n5 6 rb " + b + "\nendsubr enc\n1" +
                  b + "2 dt\n1 2 " + b + "dt\n3 3 dt\n9" + b + " 9 rb\n4 4 dt\n1 " + b);
  }
  for (const std::string& answer : all) {
    std::string byWords = answer;
    std::replace(byWords.begin(), byWords.end(), ' ', '\t');
    const auto whole = read(answer);
    EXPECT_EQ(whole, read(byWords)) << answer;
    EXPECT_FALSE(whole.empty()) << answer;
  }
}

std::string ChildProgram(pid_t pid) {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
}

// Every child of the pool runs our own hinter program (`own`) or Python.
void ExpectChildrenRun(AUTOHINTPROCESS& pool, bool own) {
  const std::vector<pid_t> pids = pool.Pids();
  ASSERT_FALSE(pids.empty());
  for (const pid_t pid : pids) {
    const std::string program = ChildProgram(pid);
    if (own) {
      EXPECT_EQ(program, std::filesystem::canonical(pool.hinterProgram).string());
    } else {
      EXPECT_EQ(std::filesystem::path(program).filename().string().rfind("python3", 0), 0u) << program;
    }
  }
}

bool LibraryMissing(std::string* where) {
  if (where) *where = "no library";
  return false;
}

// A hinter that cannot run leaves the glyph as it was: no interpreter (and
// no program of our own), or our program ending before it is ready.
TEST(Autohint, FailureLeavesTheGlyphAlone) {
  const struct {
    const char* own;
    const char* why;
  } cases[] = {{"", "cannot start /nonexistent/python3"}, {"/bin/false", "(/bin/false exited with status 1)"}};
  for (const auto& c : cases) {
    if (*c.own && !AutohintLibraryAvailable()) continue;  // our program is not used
    AUTOHINTPROCESS missing;
    missing.python = "/nonexistent/python3";
    missing.hinterProgram = c.own;
    missing.allowLocal = false;
    CAutoHint hinter(1, nullptr);
    hinter.process = &missing;
    GLYPH g(1);
    AddPolygon(g, {{0, 0}, {100, 0}, {100, 300}, {0, 300}});
    SHINT h{10, 20};
    g.GetHints()->AddHint(1, &h);
    EXPECT_EQ(hinter.Autohint(0, &g), -1) << c.own;
    EXPECT_EQ(g.hints->HintCount(1), 1);
    EXPECT_EQ(g.hints->HintCount(2), 0);
    std::string why;
    EXPECT_TRUE(missing.Unavailable(&why)) << c.own;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
  GLYPH g(1);
  AddH(g);
  CAutoHint own(0, nullptr);  // the own stem finder is not offered
  EXPECT_EQ(own.Autohint(0, &g), -1);
}

// The children serve every font the program writes: two fonts generated
// one after the other, each with a glyph stripped of its hints, come out
// hinted, and the child that hinted the first hints the second.
TEST(Autohint, TheChildrenServeEveryFont) {
  if (!HaveHinter() || !std::filesystem::exists(kNimbus)) GTEST_SKIP();
  char dir[] = "/tmp/vxautohintXXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  pid_t first = -1;
  for (const char* name : {"H", "O"}) {
    std::unique_ptr<FONT> font(ReadType1File(kNimbus));
    ASSERT_TRUE(font);
    GLYPH* g = font->GetGlyphByName(name);
    ASSERT_TRUE(g && g->hints);
    delete g->hints;
    g->hints = nullptr;
    const std::string out = std::string(dir) + "/" + name + ".pfb";
    ASSERT_TRUE(WriteType1File(font.get(), out.c_str(), false, T1ESTREAM::kAutohint));
    if (first < 0) first = SharedAutohintProcess().Pid();
    EXPECT_GT(first, 0);
    EXPECT_EQ(SharedAutohintProcess().Pid(), first) << name;
    std::unique_ptr<FONT> back(ReadType1File(out.c_str()));
    ASSERT_TRUE(back);
    const GLYPH* hinted = back->GetGlyphByName(name);
    ASSERT_TRUE(hinted && hinted->hints) << name;
    EXPECT_GT(hinted->hints->HintCount(1), 0) << name;
    EXPECT_GT(hinted->hints->HintCount(2), 0) << name;
  }
  std::filesystem::remove_all(dir);
}

// Whether the process has ended: gone, or a zombie not yet waited for.
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  const size_t name = text.rfind(')');
  return name != std::string::npos && name + 2 < text.size() && text[name + 2] == 'Z';
}

// A program of one job lets the children go when the job is done with
// them, before the font is written out: the child that served the editor's
// earlier font hints the next one and then ends, though the program goes
// on; a later font starts a new child and is hinted as well. Stopping the
// pool waits for those let go.
TEST(Autohint, AProgramOfOneJobLetsTheChildrenGoWhenTheJobEnds) {
  if (!HaveHinter() || !std::filesystem::exists(kNimbus)) GTEST_SKIP();
  char dir[] = "/tmp/vxletgoXXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  AUTOHINTPROCESS& pool = SharedAutohintProcess();
  auto hint = [&](const char* name) {
    std::unique_ptr<FONT> font(ReadType1File(kNimbus));
    GLYPH* g = font ? font->GetGlyphByName(name) : nullptr;
    if (!g) return false;
    delete g->hints;
    g->hints = nullptr;
    const std::string out = std::string(dir) + "/" + name + ".pfb";
    if (!WriteType1File(font.get(), out.c_str(), false, T1ESTREAM::kAutohint)) return false;
    std::unique_ptr<FONT> back(ReadType1File(out.c_str()));
    const GLYPH* hinted = back ? back->GetGlyphByName(name) : nullptr;
    return hinted && hinted->hints && hinted->hints->HintCount(1) > 0 && hinted->hints->HintCount(2) > 0;
  };
  auto endsSoon = [](pid_t pid) {
    for (int k = 0; k < 1000 && !Ended(pid); ++k) usleep(10000);
    return Ended(pid);
  };
  struct KEEPAFTER {  // the editor's way again for the tests after this one, however it ends
    AUTOHINTPROCESS& pool;
    ~KEEPAFTER() { pool.letGoAfterJob = false; }
  } keepAfter{pool};
  pool.letGoAfterJob = false;
  ASSERT_TRUE(hint("H"));
  const pid_t editors = pool.Pid();
  ASSERT_GT(editors, 0);
  const int starts = pool.ChildStarts();
  pool.letGoAfterJob = true;
  ASSERT_TRUE(hint("O"));
  EXPECT_EQ(pool.ChildStarts(), starts);  // the editor's child served it
  EXPECT_TRUE(pool.Pids().empty());
  EXPECT_TRUE(endsSoon(editors));
  ASSERT_TRUE(hint("B"));
  EXPECT_GT(pool.ChildStarts(), starts);
  EXPECT_TRUE(pool.Pids().empty());
  pool.letGoAfterJob = false;
  pool.Stop();
  EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(editors)));
  std::filesystem::remove_all(dir);
}

// A child that has died is replaced on the next glyph, which is hinted as
// if nothing had happened: a child idle between glyphs, and one killed with
// glyphs asked for ahead.
TEST(Autohint, ADeadChildIsReplaced) {
  if (!HaveHinter()) GTEST_SKIP() << "psautohint is not installed";
  for (bool ahead : {false, true}) {
    AUTOHINTPROCESS process;
    CAutoHint hinter(1, nullptr);
    hinter.process = &process;
    GLYPH a(1);
    AddH(a);
    ASSERT_EQ(hinter.Autohint(0, &a), 0);
    const pid_t dead = process.Pid();
    ASSERT_GT(dead, 0);
    GLYPH b(1);
    AddH(b);
    if (ahead) {
      CAutoColor color(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 1000, 0, &process);
      for (int i = 1; i <= 20; ++i)  // other glyphs: b itself must go to the dead child
        process.Ahead(color.fontInfo, GlyphToBez(&b, 0, false, nullptr) + std::string(i, ' '));
    }
    ASSERT_EQ(kill(dead, SIGKILL), 0);
    ASSERT_EQ(hinter.Autohint(0, &b), 0) << ahead;
    EXPECT_TRUE(HasHint(b, 2, 50, 90)) << ahead;
    EXPECT_TRUE(HasHint(b, 1, 300, 80)) << ahead;
    EXPECT_GT(process.Pid(), 0);
    EXPECT_NE(process.Pid(), dead);
    process.Stop();
    EXPECT_EQ(process.Pid(), -1);
  }
}

// The hints of a whole font asked for ahead of a pool of children, far
// more than the pipes hold, are those that hinting glyph by glyph in one
// child gives, also when a child dies with glyphs still to answer; a glyph
// changed after it was asked for gets the hints of what it is now.
TEST(Autohint, HintingAheadGivesTheHintsOfEachGlyph) {
  if (!HaveHinter() || !std::filesystem::exists(kNimbus)) GTEST_SKIP();
  std::unique_ptr<FONT> ahead(ReadType1File(kNimbus)), alone(ReadType1File(kNimbus));
  ASSERT_TRUE(ahead && alone);
  std::vector<int32_t> all;
  for (FONT* font : {ahead.get(), alone.get()})
    for (int i = 0; i < font->GlyphCount(); ++i) {
      if (font == ahead.get()) all.push_back(i);
      delete font->GetGlyph(i)->hints;
      font->GetGlyph(i)->hints = nullptr;
    }
  AUTOHINTPROCESS pool(3), single(1);
  CAutoHint hintAhead(1, ahead.get()), hintAlone(1, alone.get());
  hintAhead.process = &pool;
  hintAlone.process = &single;
  hintAhead.HintAhead(0, all);
  const std::vector<pid_t> started = pool.Pids();
  ASSERT_EQ(started.size(), 3u) << "the font's glyphs are spread over the pool";
  ExpectChildrenRun(pool, AutohintLibraryAvailable());
  ASSERT_EQ(kill(started[1], SIGKILL), 0);
  for (FONT* font : {ahead.get(), alone.get()}) font->GetGlyphByName("H")->Shift(0, PackShortPoint(100, 0));
  ExpectFontsHintAlike(hintAhead, *ahead, hintAlone, *alone);
  const std::vector<pid_t> after = pool.Pids();
  EXPECT_EQ(std::count(after.begin(), after.end(), started[1]), 0);
  EXPECT_EQ(single.Pids().size(), 1u);
}

// The children's log module only spares them formatting messages: every
// glyph of a font gets the hints that children without it give; and it is
// in the children only.
TEST(Autohint, LogModuleLeavesTheHintsAsTheyAre) {
  if (!HaveHinter() || !std::filesystem::exists(kNimbus)) GTEST_SKIP();
  const std::string module = AUTOHINTPROCESS::DefaultLogModule();
  if (module.empty() || !std::filesystem::exists(module)) GTEST_SKIP() << "built without the log module";
  std::unique_ptr<FONT> quiet(ReadType1File(kNimbus)), plain(ReadType1File(kNimbus));
  ASSERT_TRUE(quiet && plain);
  AUTOHINTPROCESS withModule(2), without(1);
  withModule.hinterProgram = without.hinterProgram = "";  // Python's children
  without.logModule = "";
  CAutoHint hintQuiet(1, quiet.get()), hintPlain(1, plain.get());
  hintQuiet.process = &withModule;
  hintPlain.process = &without;
  ExpectFontsHintAlike(hintQuiet, *quiet, hintPlain, *plain);
  const std::string name = std::filesystem::path(module).filename().string();
  ASSERT_GT(withModule.Pid(), 0);
  EXPECT_TRUE(ProcessMaps(withModule.Pid(), name));
  EXPECT_FALSE(ProcessMaps(without.Pid(), name));
  EXPECT_FALSE(ProcessMaps(getpid(), name));
}

// The hinting bridge of a CAutoHint is kept from glyph to glyph and made
// again when its settings change: with "remove hints" off, a glyph keeps
// the hints it had besides the new ones.
TEST(Autohint, ChangedSettingsReachTheNextGlyph) {
  if (!HaveHinter()) GTEST_SKIP() << "psautohint is not installed";
  CAutoHint hinter(1, nullptr);
  hinter.hStems = {80};
  hinter.vStems = {90};
  for (bool remove : {true, false, true}) {
    hinter.removeHints = remove;
    GLYPH g(1);
    AddH(g);
    g.hints = new GLYPHHINTS(1);
    SHINT odd{};
    odd.position = 10;
    odd.width = 33;
    g.hints->AddHint(2, &odd);
    ASSERT_EQ(hinter.Autohint(0, &g), 0) << remove;
    EXPECT_TRUE(HasHint(g, 2, 50, 90)) << remove;
    EXPECT_EQ(HasHint(g, 2, 10, 33), !remove) << remove;
  }
}

// A URW glyph without its hints gets stems on its main stems again.
TEST(Autohint, UrwGlyphGetsItsMainStems) {
  const char* path = kNimbus;
  if (!HaveHinter() || !std::filesystem::exists(path)) GTEST_SKIP();
  T1IMPORT t(path);
  EXARRAY<GLYPH*> glyphs;
  char tok[T1IMPORT::kTokenSize];
  while (!t.error && t.ReadToken(tok)) {
    const int key = T1IMPORT::LookupKeyword(tok);
    if (key == 47)
      t.StartEexec();
    else if (key == 26)
      t.ReadSubrs();
    else if (key == 3)
      t.ReadCharStrings(glyphs);
  }
  GLYPH* h = nullptr;
  for (int i = 0; i < glyphs.count; ++i)
    if (std::string(glyphs.data[i]->name) == "H") h = glyphs.data[i];
  ASSERT_TRUE(h);
  GLYPH original(*h);
  delete h->hints;
  h->hints = nullptr;
  CAutoHint hinter(1, nullptr);
  hinter.vStems = {88};
  hinter.hStems = {78};
  ASSERT_EQ(hinter.Autohint(0, h), 0);
  ASSERT_TRUE(original.hints);
  // Every vertical stem of the font's own hints is found again.
  for (int i = 0; i < original.hints->HintCount(2); ++i) {
    const SHINT* s = original.hints->Hint(2, i);
    EXPECT_TRUE(HasHint(*h, 2, s->position, s->width)) << s->position << " " << s->width;
  }
  EXPECT_GT(h->hints->HintCount(1), 0);
  for (int i = 0; i < glyphs.count; ++i) delete glyphs.data[i];
}

// A local hinter whose answers come from children of its own (the real
// hinter's answers) and that counts the glyphs it is asked for.
struct BackedLocalHinter {
  static inline AUTOHINTPROCESS* backing = nullptr;
  static inline int calls = 0;
  static inline bool serves = true;
  static int Hint(const std::string& info, const std::string& bez, std::string& out, std::string& message) {
    ++calls;
    if (!serves) return -1;
    return backing->Run(info, bez, out, message) ? 1 : 0;
  }
};

// NimbusSans written as .pfb with its first `unhinted` outline glyphs
// stripped of their hints, read back. With `unhinted` -1, the outline
// glyphs the font leaves without hints get a stem, so that none needs the
// hinter.
std::unique_ptr<FONT> WrittenWithStrippedHints(int unhinted, const std::string& path) {
  std::unique_ptr<FONT> font(ReadType1File(kNimbus));
  if (!font) return nullptr;
  for (int i = 0, stripped = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (g->nodeCount == 0 || (g->components && g->components->count)) continue;
    if (unhinted < 0 && !g->hints) {
      g->hints = new GLYPHHINTS(g->layers);
      SHINT stem{};
      stem.position = 100;
      stem.width = 80;
      g->hints->AddHint(2, &stem);
    } else if (stripped < unhinted) {
      delete g->hints;
      g->hints = nullptr;
      ++stripped;
    }
  }
  if (!WriteType1File(font.get(), path.c_str(), false, T1ESTREAM::kAutohint)) return nullptr;
  return std::unique_ptr<FONT>(ReadType1File(path.c_str()));
}

// No hinter at all for a font that has its hints; a few unhinted glyphs
// are hinted in this process, a whole font by children, or in this process
// too when it may use one core only; a local hinter that cannot serve
// leaves the glyphs to the children. The hints are those the children
// alone give.
TEST(Autohint, SmallJobsAreHintedInProcessLargeOnesByChildren) {
  if (!HaveHinter() || !std::filesystem::exists(kNimbus)) GTEST_SKIP();
  char dir[] = "/tmp/vxlocalhintXXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  AUTOHINTPROCESS backing(1);
  backing.allowLocal = false;
  BackedLocalHinter::backing = &backing;
  AUTOHINTPROCESS& shared = SharedAutohintProcess();
  int asItIs = 0;
  struct CASE {
    const char* what;
    int unhinted;
    bool serves;
    bool childStarted;
    int local;             // glyphs the local hinter answers beyond those of the font as it is (-1: any number)
    bool oneCore = false;  // written on one core of those the test may use
  };
  const CASE cases[] = {
      {"every glyph hinted", -1, true, false, 0},
      {"the font as it is", 0, true, false, 0},
      {"three more glyphs", 3, true, false, 3},
      {"two hundred glyphs", 200, true, true, -1},
      {"two hundred glyphs on one core", 200, true, false, -1, true},
      {"local hinter unavailable", 3, false, true, 0},
  };
  const bool severalCores = vx::UsableCores() > 1;
  for (const CASE& c : cases) {
    if (c.childStarted && !severalCores) continue;  // one core: no child is started
    const std::string path = std::string(dir) + "/local.pfb", refPath = std::string(dir) + "/children.pfb";
    AUTOHINTPROCESS::SetLocalHinter(nullptr);
    std::unique_ptr<FONT> reference = WrittenWithStrippedHints(c.unhinted, refPath);
    ASSERT_TRUE(reference) << c.what;
    shared.Stop();  // a running child would take every glyph
    BackedLocalHinter::calls = 0;
    BackedLocalHinter::serves = c.serves;
    AUTOHINTPROCESS::SetLocalHinter(&BackedLocalHinter::Hint);
    const int startsBefore = shared.ChildStarts(), localBefore = shared.LocalAnswers();
    std::unique_ptr<FONT> written;
    {
      std::optional<OneCore> pin;
      if (c.oneCore) pin.emplace();
      written = WrittenWithStrippedHints(c.unhinted, path);
    }
    AUTOHINTPROCESS::SetLocalHinter(nullptr);
    ASSERT_TRUE(written) << c.what;
    EXPECT_EQ(shared.ChildStarts() > startsBefore, c.childStarted) << c.what;
    // The glyphs URW left without hints are hinted too, in this process.
    if (c.unhinted == 0) asItIs = shared.LocalAnswers() - localBefore;
    if (c.local >= 0) {
      const int expected = !c.serves ? 0 : (c.unhinted < 0 ? 0 : asItIs) + c.local;
      EXPECT_EQ(shared.LocalAnswers() - localBefore, expected) << c.what;
    }
    if (c.unhinted < 0) {
      EXPECT_EQ(BackedLocalHinter::calls, 0) << c.what;
    }
    ASSERT_EQ(written->GlyphCount(), reference->GlyphCount()) << c.what;
    for (int i = 0; i < written->GlyphCount(); ++i) ExpectSameHints(written->GetGlyph(i), reference->GetGlyph(i));
  }
  BackedLocalHinter::backing = nullptr;
  std::filesystem::remove_all(dir);
}

// A glyph whose outline is that of another one being hinted in the same
// job is not asked of the hinter again: it gets the other's answer, so both
// carry the same hints, those the outline gets alone.
TEST(Autohint, AnIdenticalGlyphIsAskedOnce) {
  if (!HaveHinter() || !std::filesystem::exists(kNimbus)) GTEST_SKIP();
  char dir[] = "/tmp/vxsameglyphXXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  AUTOHINTPROCESS backing(1);
  backing.allowLocal = false;
  BackedLocalHinter::backing = &backing;
  BackedLocalHinter::serves = true;
  // NimbusSans with H unhinted, and with I (a different width and name)
  // drawn as H, both unhinted; written and read back, with the calls the
  // hinter got.
  auto written = [&](bool twin, int* calls) -> std::unique_ptr<FONT> {
    std::unique_ptr<FONT> font(ReadType1File(kNimbus));
    if (!font) return nullptr;
    GLYPH* h = font->GetGlyphByName("H");
    GLYPH* i = font->GetGlyphByName("I");
    if (!h || !i) return nullptr;
    for (GLYPH* g : {h, i}) {
      if (g == i && !twin) continue;
      delete g->hints;
      g->hints = nullptr;
    }
    if (twin) i->CONTOUR::Assign(static_cast<const CONTOUR*>(h));
    const std::string path = std::string(dir) + (twin ? "/twin.pfb" : "/alone.pfb");
    SharedAutohintProcess().Stop();  // a small job: hinted in this process
    BackedLocalHinter::calls = 0;
    AUTOHINTPROCESS::SetLocalHinter(&BackedLocalHinter::Hint);
    const bool ok = WriteType1File(font.get(), path.c_str(), false, T1ESTREAM::kAutohint);
    AUTOHINTPROCESS::SetLocalHinter(nullptr);
    *calls = BackedLocalHinter::calls;
    return ok ? std::unique_ptr<FONT>(ReadType1File(path.c_str())) : nullptr;
  };
  int aloneCalls = 0, twinCalls = 0;
  const std::unique_ptr<FONT> alone = written(false, &aloneCalls), twin = written(true, &twinCalls);
  ASSERT_TRUE(alone && twin);
  EXPECT_GE(aloneCalls, 1);
  EXPECT_EQ(twinCalls, aloneCalls) << "the second H was asked again";
  const GLYPH* h = twin->GetGlyphByName("H");
  ASSERT_TRUE(h->hints && h->hints->HintCount(1) > 0);
  ExpectSameHints(h, twin->GetGlyphByName("I"));
  ExpectSameHints(h, alone->GetGlyphByName("H"));
  BackedLocalHinter::backing = nullptr;
  std::filesystem::remove_all(dir);
}

// The same glyph asked with two font informations (two fonts, or changed
// zones) gets the answer of each, asked ahead or not, in either order: a
// child is told each font information before the glyphs that need it.
TEST(Autohint, AGlyphAskedWithTwoFontInformationsGetsTheAnswerOfEach) {
  if (!HaveHinter()) GTEST_SKIP() << "psautohint is not installed";
  const AUTOHINTZONE zones[3] = {{-15, 0}, {480, 495}, {700, 715}};
  const std::string infos[2] = {CAutoColor(zones, 3, nullptr, 0, nullptr, 0, nullptr, 0, 1000, 0).fontInfo,
                                CAutoColor(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 1000, 0).fontInfo};
  GLYPH g(1);
  AddH(g);
  const std::string bez = HinterOutline(&g, 0).bez;
  std::string alone[2], message;
  for (int k = 0; k < 2; ++k) {
    AUTOHINTPROCESS fresh(1);
    fresh.allowLocal = false;
    ASSERT_TRUE(fresh.Run(infos[k], bez, alone[k], message)) << message;
  }
  ASSERT_NE(alone[0], alone[1]) << "the zones should change the hints";
  for (const bool ahead : {false, true}) {
    for (const int first : {0, 1}) {
      AUTOHINTPROCESS pool(1);
      pool.allowLocal = false;
      if (ahead)
        for (int k = 0; k < 2; ++k) pool.Ahead(infos[(first + k) % 2], bez);
      for (int k = 0; k < 2; ++k) {
        const int which = (first + k) % 2;
        std::string out;
        ASSERT_TRUE(pool.Run(infos[which], bez, out, message)) << message;
        EXPECT_EQ(out, alone[which]) << ahead << " " << first << " " << which;
      }
    }
  }
}

// Texts no request names are forgotten, and their numbers given to new
// ones: a child told a forgotten text under a number must be told the new
// text of that number, and answers kept across the forgetting stay right.
TEST(Autohint, FontInformationsNoLongerNamedAreForgottenAndTheirNumbersReused) {
  if (!HaveHinter()) GTEST_SKIP() << "psautohint is not installed";
  auto info = [](int top) {
    const AUTOHINTZONE zones[3] = {{-15, 0}, {480, 495}, {700, int16_t(top)}};
    return CAutoColor(zones, 3, nullptr, 0, nullptr, 0, nullptr, 0, 1000, 0).fontInfo;
  };
  const std::string first = info(715);
  const std::string later = CAutoColor(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 1000, 0).fontInfo;
  GLYPH g(1);
  AddH(g);
  const std::string bez = HinterOutline(&g, 0).bez;
  auto alone = [&](const std::string& fontInfo) {
    AUTOHINTPROCESS fresh(1);
    fresh.allowLocal = false;
    std::string out, message;
    EXPECT_TRUE(fresh.Run(fontInfo, bez, out, message)) << message;
    return out;
  };
  const std::string firstAlone = alone(first), laterAlone = alone(later);
  ASSERT_NE(firstAlone, laterAlone) << "the zones should change the hints";
  std::vector<std::string> kept;
  for (size_t k = 1; k < AUTOHINTPROCESS::kKeptInfos; ++k) kept.push_back(info(int(716 + k)));

  AUTOHINTPROCESS pool(1);
  pool.allowLocal = false;
  std::string out, message;
  ASSERT_TRUE(pool.Run(first, bez, out, message)) << message;
  for (const std::string& text : kept) pool.Ahead(text, bez);
  for (const std::string& text : kept) ASSERT_TRUE(pool.Run(text, bez, out, message)) << message;
  // The child is told `first` last; no request names it once answered.
  ASSERT_TRUE(pool.Run(first, bez, out, message)) << message;
  EXPECT_EQ(out, firstAlone);
  EXPECT_EQ(pool.InfoTexts(), AUTOHINTPROCESS::kKeptInfos);
  ASSERT_TRUE(pool.Run(later, bez, out, message)) << message;
  EXPECT_EQ(out, laterAlone);
  EXPECT_EQ(pool.InfoTexts(), AUTOHINTPROCESS::kKeptInfos);
  for (const std::string& text : kept) {
    ASSERT_TRUE(pool.Run(text, bez, out, message)) << message;
    EXPECT_EQ(out, alone(text));
  }
  ASSERT_TRUE(pool.Run(first, bez, out, message)) << message;
  EXPECT_EQ(out, firstAlone);

  // Texts used one after another, none kept, are held a few at a time.
  pool.Forget();
  for (int k = 0; k < 40; ++k) {
    ASSERT_TRUE(pool.Run(info(800 + k), bez, out, message)) << message;
    EXPECT_LE(pool.InfoTexts(), 2 * AUTOHINTPROCESS::kKeptInfos) << k;
  }
}

// The version of an installed Debian package, empty when none.
std::string InstalledPackageVersion(const std::string& package) {
  std::ifstream status("/var/lib/dpkg/status");
  std::string line;
  bool in = false;
  while (std::getline(status, line)) {
    if (line.rfind("Package: ", 0) == 0) in = line.substr(9) == package;
    if (in && line.rfind("Version: ", 0) == 0) return line.substr(9);
  }
  return "";
}

// The font information the hinter is given for a font's first master.
std::string HinterFontInfo(FONT* font) {
  CAutoHint hinter(1, font);
  hinter.SetMaster(0);
  const CAutoColor color(hinter.zones.data(), int(hinter.zones.size()), hinter.otherZones.data(),
                         int(hinter.otherZones.size()), hinter.hStems.data(), int(hinter.hStems.size()),
                         hinter.vStems.data(), int(hinter.vStems.size()), 1000, 0);
  return color.fontInfo;
}

// What the hinter is sent for each glyph of the font that has an outline.
std::vector<std::string> OutlinesSent(FONT* font) {
  std::vector<std::string> bez;
  for (int i = 0; i < font->GlyphCount(); ++i)
    if (font->GetGlyph(i)->nodeCount) bez.push_back(HinterOutline(font->GetGlyph(i), 0).bez);
  return bez;
}

// Outlines the hinter refuses, each through another of its errors.
const std::vector<std::string> kRefusedOutlines = {
    "garbage",
    "sc\n100 100 rmt\n200 100 rdt\ncp\nrmt\ned\n",
    "sc\n100 100 rmt\n200 100 rdt\n200 200 300 200 rct\ned\n",
    "sc\n100 rmt\ned\n",
};

// The hinter's C core called in this process (whose work arena is cleared
// only as far as the glyph before used it, whose log and report functions
// return at once, which parses a font's information once for its glyphs)
// answers every outline glyph of NimbusSans as a Python
// child does (whose arena is cleared whole, whose log runs its course),
// taken largest and smallest in turn so that each glyph follows one that
// used more or less of the arena; and refuses what the child refuses, with
// its message.
TEST(Autohint, LibraryAnswersAsAChildDoes) {
  if (!HaveHinter() || !AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  std::unique_ptr<FONT> font(ReadType1File(kNimbus));
  ASSERT_TRUE(font);
  const std::string fontInfo = HinterFontInfo(font.get());
  std::vector<std::string> bez = OutlinesSent(font.get());
  std::sort(bez.begin(), bez.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  ASSERT_GT(bez.size(), 500u);
  AUTOHINTPROCESS child(1);
  child.allowLocal = false;
  child.hinterProgram = "";
  for (size_t front = 0, back = bez.size(); front < back;) {
    const std::string& glyph = (front + bez.size() - back) % 2 ? bez[--back] : bez[front++];
    std::string want, got, wantMessage, gotMessage;
    const bool hinted = child.Run(fontInfo, glyph, want, wantMessage);
    ASSERT_EQ(HintWithLibrary(fontInfo, glyph, got, gotMessage), hinted ? 1 : 0) << glyph;
    EXPECT_EQ(got, want) << glyph;
  }
  for (const std::string& glyph : kRefusedOutlines) {
    std::string want, got, wantMessage, gotMessage;
    ASSERT_FALSE(child.Run(fontInfo, glyph, want, wantMessage)) << glyph;
    EXPECT_EQ(HintWithLibrary(fontInfo, glyph, got, gotMessage), 0) << glyph;
    EXPECT_EQ(gotMessage, wantMessage) << glyph;
  }
  // The font information changes from one glyph to the next (the bold's
  // zones and stems, then the regular's again): each glyph is hinted with
  // its own.
  std::unique_ptr<FONT> bold(ReadType1File("/usr/share/fonts/type1/urw-base35/NimbusSans-Bold.t1"));
  ASSERT_TRUE(bold);
  const std::string boldInfo = HinterFontInfo(bold.get());
  ASSERT_NE(boldInfo, fontInfo);
  int differ = 0;
  for (size_t k = 0; k < 40; ++k) {
    const std::string& glyph = bez[k * (bez.size() / 40)];
    std::string answers[2];
    for (int pass = 0; pass < 4; ++pass) {
      const std::string& info = pass % 2 ? boldInfo : fontInfo;
      std::string want, got, wantMessage, gotMessage;
      const bool hinted = child.Run(info, glyph, want, wantMessage);
      ASSERT_EQ(HintWithLibrary(info, glyph, got, gotMessage), hinted ? 1 : 0) << glyph;
      EXPECT_EQ(got, want) << glyph;
      answers[pass % 2] = got;
    }
    differ += answers[0] != answers[1];
  }
  EXPECT_GT(differ, 0) << "the two fonts' information gave the same hints";
  // Information that lacks values the hinter looks for, some of them
  // needed, or has none at all.
  if (InstalledPackageVersion("python3-psautohint") == "2.4.0-1+b1") {
    EXPECT_TRUE(AutohintLibraryFindsFontInfoByName());
  }
  auto without = [&](const std::string& key) {
    const size_t at = fontInfo.find(key + " ");
    return at == std::string::npos ? fontInfo : fontInfo.substr(0, at) + fontInfo.substr(fontInfo.find('\n', at) + 1);
  };
  const std::string infos[] = {
      without("OrigEmSqUnits"),
      without("BaselineYCoord"),
      without("FlexOK"),
      "",
  };
  for (const std::string& info : infos)
    for (size_t k = 0; k < 4; ++k) {
      const std::string& glyph = bez[k * (bez.size() / 4)];
      std::string want, got, wantMessage, gotMessage;
      const bool hinted = child.Run(info, glyph, want, wantMessage);
      ASSERT_EQ(HintWithLibrary(info, glyph, got, gotMessage), hinted ? 1 : 0) << info << glyph;
      EXPECT_EQ(got, want) << info << glyph;
      EXPECT_EQ(gotMessage, wantMessage) << info << glyph;
    }
}

// A hint set's stem lines, written in this process by the library's own
// writers only where a stem's edge or width is a fraction or the lines do
// not fit the hinter's block, are those a child writes: combs of bars of
// equal and unequal widths (stems of equal edges among them, in both
// directions, some of them fractions) and one of so many bars that the
// lines overflow the block (the glyph refused, as the child refuses it).
TEST(Autohint, StemLinesAreWrittenAsTheChildWritesThem) {
  if (!HaveHinter() || !AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  if (InstalledPackageVersion("python3-psautohint") == "2.4.0-1+b1") {
    EXPECT_TRUE(AutohintLibraryWritesStemLinesDirectly());
  }
  std::unique_ptr<FONT> font(ReadType1File(kNimbus));
  ASSERT_TRUE(font);
  const std::string fontInfo = HinterFontInfo(font.get());
  // `bars` upright bars, then as many flat ones, each a closed box; `step`
  // apart, `width` wide, every `odd`th one wider by `extra`.
  auto comb = [](int bars, double step, double width, int odd, double extra) {
    std::string bez = "sc\n";
    auto box = [&](double x0, double y0, double x1, double y1) {
      char line[200];
      std::snprintf(line, sizeof line, "%g %g mt\n%g %g dt\n%g %g dt\n%g %g dt\ncp\n", x0, y0, x1, y0, x1, y1, x0, y1);
      bez += line;
    };
    for (int k = 0; k < bars; ++k) {
      const double w = width + (odd && k % odd == 0 ? extra : 0);
      box(100 + k * step, 0, 100 + k * step + w, 700);
    }
    for (int k = 0; k < bars; ++k) {
      const double w = width + (odd && k % odd == 0 ? extra : 0);
      box(100, 800 + k * step, 700, 800 + k * step + w);
    }
    return bez + "ed\n";
  };
  const std::string glyphs[] = {
      comb(1, 0, 80, 0, 0),     comb(3, 200, 80, 0, 0),    comb(4, 150, 80, 2, 12),
      comb(5, 120, 60.5, 3, 0), comb(6, 110, 70, 2, 0.25), comb(30, 90, 40, 4, 9),
      comb(120, 60, 30, 5, 3),  comb(8, 100, 50.5, 0, 0),  comb(2, 301.5, 90, 1, 0.5),
  };
  AUTOHINTPROCESS child(1);
  child.allowLocal = false;
  child.hinterProgram = "";
  int refused = 0;
  for (const std::string& glyph : glyphs) {
    std::string want, got, wantMessage, gotMessage;
    const bool hinted = child.Run(fontInfo, glyph, want, wantMessage);
    ASSERT_EQ(HintWithLibrary(fontInfo, glyph, got, gotMessage), hinted ? 1 : 0) << glyph;
    EXPECT_EQ(got, want) << glyph;
    EXPECT_EQ(gotMessage, wantMessage) << glyph;
    refused += !hinted;
  }
  EXPECT_EQ(refused, 1) << "the largest comb's lines fit the block";
}

// The stem lines of one hint set: kinds most first (y, v, m, b), then the
// lesser edge, equals in their order in the list; an edge or width of a
// fraction (the whole set then written by the library's own writers) with
// two places; the element counts, none as 0; after what the block holds.
TEST(Autohint, StemLinesAreSortedByKindThenEdge) {
  if (!HaveHinter() || !AutohintLibraryWritesStemLinesDirectly()) GTEST_SKIP() << "no psautohint of known code";
  auto stem = [](char kind, double a0, double a1, int16_t c0 = 1, int16_t c1 = 2) {
    const auto fixed = [](double v) { return int32_t(v * 256); };
    const bool upright = kind == 'y' || kind == 'm';
    return AUTOHINTSTEM{
        kind,    upright ? fixed(a0) : 0, upright ? 0 : fixed(a0), upright ? fixed(a1) : 0, upright ? 0 : fixed(a1),
        {c0, c1}};
  };
  const struct {
    std::vector<AUTOHINTSTEM> stems;
    const char* lines;
  } cases[] = {
      {{}, "before\n"},
      {{stem('b', 100, 180, 3, 4), stem('y', 300, 380), stem('m', 50, 90, -1, 7), stem('v', 10, 20, 5, -1),
        stem('y', 100, 150, 8, 9), stem('y', 500, 400), stem('y', 100, 120, 10, 11), stem('b', -20, 0, -1, -1),
        stem('y', 20000, 20005, 32767, 1234)},
       "before\n100 50 ry % 8 9 \n100 20 ry % 10 11 \n300 80 ry % 1 2 \n500 -100 ry % 1 2 \n20000 5 ry % 32767 1234 "
       "\n10 10 rv % 5 0 \n50 40 rm % 0 7 \n-20 20 rb % 0 0 \n100 80 rb % 3 4 \n"},
      {{stem('b', 10, 30), stem('y', 100.5, 180, 4, 5), stem('y', 50, 60.25, 6, 7)},
       "before\n50 10.25 ry % 6 7 \n100.50 79.50 ry % 4 5 \n10 20 rb % 1 2 \n"},
  };
  for (const auto& c : cases) EXPECT_EQ(AutohintLibraryStemLines(c.stems), c.lines) << c.lines;
}

// Points written as the module's own writers write them: whole units, a
// half unit either way (which the hinter's rounding takes up), fractions
// written to two places (those a float holds only roughly among them), the
// ends of the range (where rounding wraps), each with the hinter rounding
// and not, into a buffer with room and into one that must grow.
TEST(Autohint, PointsAreWrittenAsTheModuleWritesThem) {
  if (!HaveHinter() || !AutohintLibraryAvailable() || !AutohintLibraryWritesCoordinatesDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  const std::vector<int32_t> values = {0,          256,        -256,      0x7f,      0x80,          0x81,
                                       -0x7f,      -0x80,      -0x81,     0x140,     -0x1c0,        0x12345671,
                                       -0x1234567, 0x7fffff80, INT32_MAX, INT32_MIN, INT32_MIN + 1, 100 * 256 + 3};
  for (const bool round : {false, true})
    for (const size_t room : {size_t(8), size_t(4096)}) {
      const std::string own = AutohintLibraryCoordinates(values, round, true, room);
      EXPECT_NE(own.find("| "), std::string::npos);
      EXPECT_EQ(AutohintLibraryCoordinates(values, round, false, room), own) << round << " " << room;
    }
}

// Paths whose ends this program's code finds as the module's own does: the
// three kinds of drawn element, closing elements (their contour's move,
// past other closings and moves), the first element (no predecessor, which
// the module's own code answers), and ends two units apart or less, at the
// edge of that and far outside it (the difference wrapping around 32 bits).
TEST(Autohint, EndPointsAreFoundAsTheModuleFindsThem) {
  if (!HaveHinter() || !AutohintLibraryAvailable() || !AutohintLibraryFindsEndPointsDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  auto move = [](int32_t x, int32_t y) { return AUTOHINTELEMENT{0, x, y, 7, 9}; };
  auto line = [](int32_t x, int32_t y) { return AUTOHINTELEMENT{1, x, y, 11, 13}; };
  auto curve = [](int32_t x, int32_t y) { return AUTOHINTELEMENT{2, 17, 19, x, y}; };
  auto close = [] { return AUTOHINTELEMENT{3, 23, 29, 31, 37}; };
  constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  const std::vector<std::vector<AUTOHINTELEMENT>> paths = {
      {move(0, 0), line(0x1ff, -0x1ff), line(0x3fe, 0), line(0x5fe, 0x1ff), line(0x7fe, 0x1ff), curve(0x9fd, 0x3fe),
       curve(0x7fe, 0x5fe), close()},
      {move(1000, 2000), curve(1200, 2000), line(1000, 2000), close(), move(-5000, 300), line(-5000, 300), close(),
       close(), line(-5001, 301)},
      {move(kMin, kMax), line(kMax, kMin), line(kMax - 0x1ff, kMin + 0x1ff), curve(kMin, kMin), line(kMax, kMax),
       close()},
      {line(0x100, 0x100), curve(0x100, 0x2ff), move(0x2ff, 0x2ff)},
  };
  for (const auto& path : paths) {
    const std::string own = AutohintLibraryEndPoints(path, true);
    EXPECT_FALSE(own.empty());
    EXPECT_EQ(AutohintLibraryEndPoints(path, false), own);
  }
}

// The ends GenHPts and GenVPts ask for, element by element, found as the
// module's own GetEndPoints finds them. A move's, which neither of them
// reads, may be left unfound, but only where the module finds it with no
// message: first in the path, after a line, a curve or a closing element
// (also one whose contour's start is the path's, no move). (An element of
// a kind the module does not know is its error, which ends a glyph's
// hinting; it is not raised outside of one.)
TEST(Autohint, EndsForSegmentsAreFoundAsTheModuleFindsThem) {
  if (!HaveHinter() || !AutohintLibraryAvailable() || !AutohintLibraryFindsGenEndsDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  auto move = [](int32_t x, int32_t y) { return AUTOHINTELEMENT{0, x, y, 7, 9}; };
  auto line = [](int32_t x, int32_t y) { return AUTOHINTELEMENT{1, x, y, 11, 13}; };
  auto curve = [](int32_t x, int32_t y) { return AUTOHINTELEMENT{2, 17, 19, x, y}; };
  auto close = [] { return AUTOHINTELEMENT{3, 23, 29, 31, 37}; };
  const std::vector<std::vector<AUTOHINTELEMENT>> paths = {
      {move(100, 200), line(300, 200), curve(300, 500), close(), move(-700, 800), line(-700, 900), close()},
      {move(0, 0), line(500, 0), move(600, 0), curve(900, 300), move(1000, 0), line(1000, 100)},
      {line(100, 100), curve(400, 100), close(), move(500, 500), line(600, 600), close()},
  };
  bool unfound = false;
  for (const auto& path : paths) {
    const std::string own = AutohintLibraryGenEnds(path, true), ours = AutohintLibraryGenEnds(path, false);
    ASSERT_FALSE(own.empty());
    std::istringstream ownLines(own), ourLines(ours);
    std::string want, got;
    for (const AUTOHINTELEMENT& e : path) {
      ASSERT_TRUE(std::getline(ownLines, want) && std::getline(ourLines, got));
      if (e.type == 0 && got == " -1 -1 -1 -1") {
        EXPECT_EQ(want.find('['), std::string::npos) << want;
        unfound = true;
      } else {
        EXPECT_EQ(got, want);
      }
    }
    EXPECT_FALSE(std::getline(ourLines, got));
  }
  EXPECT_TRUE(unfound);
}

// A hinter child that speaks for Python's psautohint (the pool runs it as
// its interpreter) and notes, in `dir`, every glyph it is asked for, one
// file a child ("asked.PID", the glyph's bez in hex a line); the first of
// the children started sleeps `slowSeconds` over every glyph, so that it
// answers later than the others and falls behind them.
std::string SlowChildProgram(const TempDir& dir, double slowSeconds) {
  const std::string folder = dir.path().string();
  std::string script = "#!/usr/bin/python3\nimport os, sys, time\nd = '" + folder + "'\n" +
                       "try:\n"
                       "    os.close(os.open(d + '/slow', os.O_CREAT | os.O_EXCL))\n"
                       "    delay = " +
                       std::to_string(slowSeconds) +
                       "\n"
                       "except FileExistsError:\n"
                       "    delay = 0\n"
                       "log = open(d + '/asked.%d' % os.getpid(), 'w', buffering=1)\n"
                       "def asked(data):\n"
                       "    log.write(data.hex() + '\\n')\n"
                       "    time.sleep(delay)\n"
                       "call = 'reply(b\\'OK\\', ac.autohint('\n"
                       "bridge = sys.argv[2]\n"
                       "if call not in bridge:\n"
                       "    sys.exit(3)\n"
                       "exec(bridge.replace(call, 'reply(b\\'OK\\', asked(data) or ac.autohint('))\n";
  const std::string path = dir.Write("slowhinter", script);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

// A pool of `n` of those children, none hinting in this process.
void UseSlowChildren(AUTOHINTPROCESS& pool, int n, const std::string& program) {
  pool.SetSize(n);
  pool.hinterProgram = "";
  pool.python = program;
  pool.allowLocal = false;
}

// How often each glyph was asked of the children, by its bez.
std::map<std::string, int> GlyphsAsked(const TempDir& dir) {
  std::map<std::string, int> asked;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename().string().rfind("asked.", 0) != 0) continue;
    std::ifstream in(entry.path());
    for (std::string hex; std::getline(in, hex);) {
      std::string bez;
      for (size_t k = 0; k + 1 < hex.size(); k += 2) bez.push_back(char(std::stoi(hex.substr(k, 2), nullptr, 16)));
      ++asked[bez];
    }
  }
  return asked;
}

// A font's glyphs asked for ahead of children that hint at unequal speeds
// (one far slower than the others; the largest glyph, many times any
// other, asked for last and taken first; an early and a late glyph asked
// for again at the end) get the answers one child gives glyph by glyph;
// every glyph reaches a child exactly once, the repeated ones included.
TEST(Autohint, ChildrenOfUnequalSpeedAnswerAsOneChild) {
  if (!HaveHinter() || !std::filesystem::exists(kNimbus)) GTEST_SKIP();
  std::unique_ptr<FONT> font(ReadType1File(kNimbus));
  ASSERT_TRUE(font);
  const std::string fontInfo = HinterFontInfo(font.get());
  std::vector<std::string> bez = OutlinesSent(font.get());
  ASSERT_GT(bez.size(), 500u);
  GLYPH large(1);
  for (int k = 0; k < 40; ++k) AddH(large, 600 * (k % 8), 800 * (k / 8));
  const std::string early = bez[10], late = bez[bez.size() - 3];  // sent by the end, and not yet
  bez.push_back(early);
  bez.push_back(late);
  bez.push_back(HinterOutline(&large, 0).bez);
  ASSERT_GT(bez.back().size(), 20 * bez[10].size());
  TempDir dir;
  AUTOHINTPROCESS pool, single(1);
  UseSlowChildren(pool, 3, SlowChildProgram(dir, 0.002));
  single.allowLocal = false;
  for (const std::string& glyph : bez) pool.Ahead(fontInfo, glyph);
  std::vector<size_t> order(bez.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = (k + order.size() - 1) % order.size();  // the largest first
  for (const size_t k : order) {
    std::string want, got, wantMessage, gotMessage;
    const bool hinted = single.Run(fontInfo, bez[k], want, wantMessage);
    ASSERT_EQ(pool.Run(fontInfo, bez[k], got, gotMessage), hinted) << k;
    EXPECT_EQ(got, want) << k;
    EXPECT_EQ(gotMessage, wantMessage) << k;
  }
  EXPECT_EQ(pool.Pids().size(), 3u);
  pool.Stop();  // the children's notes are complete
  const std::map<std::string, int> asked = GlyphsAsked(dir);
  const std::set<std::string> distinct(bez.begin(), bez.end());
  EXPECT_EQ(asked.size(), distinct.size());
  for (const std::string& glyph : distinct) {
    const auto it = asked.find(glyph);
    EXPECT_EQ(it == asked.end() ? 0 : it->second, 1) << glyph.substr(0, 60);
  }
}

// The bytes of a written Type 1 font but its creation date.
std::string WrittenFontBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t date = bytes.find("%%CreationDate:");
  if (date != std::string::npos) bytes.erase(date, bytes.find('\n', date) - date);
  return bytes;
}

// NimbusSans with every glyph stripped of its hints.
std::unique_ptr<FONT> UnhintedNimbus() {
  std::unique_ptr<FONT> font(ReadType1File(kNimbus));
  for (int i = 0; font && i < font->GlyphCount(); ++i) {
    delete font->GetGlyph(i)->hints;
    font->GetGlyph(i)->hints = nullptr;
  }
  return font;
}

// The shared children as they were for the tests after this one.
struct SHAREDPOOLBACK {
  AUTOHINTPROCESS& pool = SharedAutohintProcess();
  const std::string python = pool.python, program = pool.hinterProgram;
  ~SHAREDPOOLBACK() {
    pool.SetSize(0);
    pool.python = python;
    pool.hinterProgram = program;
    pool.allowLocal = true;
  }
};

// A font written with its answers put into the glyphs while later ones
// are still awaited (several cores, the answers of one child coming far
// behind those of the others) is the font written on one core, where they
// are put in after the last has come.
TEST(Autohint, AFontHintedOnSeveralCoresIsTheOneHintedOnOne) {
  if (!HaveHinter() || !std::filesystem::exists(kNimbus) || vx::UsableCores() < 2) GTEST_SKIP();
  TempDir dir;
  const SHAREDPOOLBACK back;
  std::unique_ptr<FONT> font = UnhintedNimbus();
  ASSERT_TRUE(font);
  const std::string one = (dir / "one.pfb").string(), several = (dir / "several.pfb").string();
  const uint32_t options = T1ESTREAM::kAutohint | T1ESTREAM::kAutohintKeepHints;  // a second answer would add hints
  {
    OneCore pin;
    ASSERT_TRUE(pin.Pinned());
    ASSERT_TRUE(WriteType1File(font.get(), one.c_str(), false, options));
  }
  UseSlowChildren(back.pool, 3, SlowChildProgram(dir, 0.002));
  const int starts = back.pool.ChildStarts();
  ASSERT_TRUE(WriteType1File(font.get(), several.c_str(), false, options));
  EXPECT_EQ(back.pool.ChildStarts() - starts, 3);
  const std::string expected = WrittenFontBytes(one);
  ASSERT_GT(expected.size(), 10000u);
  EXPECT_TRUE(WrittenFontBytes(several) == expected);
}

size_t g_cancelGlyphs = 0;
// Cancels once half the hinter's answers are taken (the second half of the
// preparation's progress).
int CancelHalfwayThroughTheAnswers(int mode, intptr_t value) {
  return mode == 1 && size_t(value) >= g_cancelGlyphs * 3 / 4 ? 1 : 0;
}

// A job cancelled while the answers come in ends with every glyph either
// hinted as the whole job hints it or left without hints, none hinted
// twice (the hints are added to those a glyph has, so a second answer
// would double them), and nothing still at work on the glyphs.
TEST(Autohint, ACancelledJobLeavesEachGlyphHintedOnceOrNot) {
  if (!HaveHinter() || !std::filesystem::exists(kNimbus) || vx::UsableCores() < 2) GTEST_SKIP();
  TempDir dir;
  std::unique_ptr<FONT> font = UnhintedNimbus();
  ASSERT_TRUE(font);
  const uint32_t options = T1ESTREAM::kAutohint | T1ESTREAM::kAutohintKeepHints;
  T1ESTREAM whole((dir / "whole.pfb").c_str(), 0);
  ASSERT_EQ(whole.WriteFont(font.get(), options, nullptr), 1);
  g_cancelGlyphs = size_t(font->GlyphCount());
  for (int run = 0; run < 3; ++run) {
    T1ESTREAM cut((dir / "cut.pfb").c_str(), 0);
    EXPECT_EQ(cut.WriteFont(font.get(), options, &CancelHalfwayThroughTheAnswers), 0);
    ASSERT_EQ(cut.error, T1ESTREAM::errCancel);
    int hinted = 0, unhinted = 0;
    for (int i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* g = cut.prepared[size_t(i)];
      const GLYPH* w = whole.prepared[size_t(i)];
      if (!g || !w || !w->hints || w->hints->HintCount(1) + w->hints->HintCount(2) == 0) continue;
      if (!g->hints || g->hints->HintCount(1) + g->hints->HintCount(2) == 0) {
        ++unhinted;
        continue;
      }
      ++hinted;
      ExpectSameHints(g, w);
    }
    EXPECT_GT(unhinted, 0) << run;
    EXPECT_GT(hinted + unhinted, 400) << run;
  }
}

// The loaded hinter module's own functions, called as a script calls them.
struct ACBuffer;
struct HINTERMODULE {
  explicit HINTERMODULE(const std::string& where) : handle(dlopen(where.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
    if (!handle) return;
    bufferNew = Function<ACBuffer* (*)(size_t)>("ACBufferNew");
    bufferFree = Function<void (*)(ACBuffer*)>("ACBufferFree");
    bufferRead = Function<void (*)(ACBuffer*, char**, size_t*)>("ACBufferRead");
  }
  ~HINTERMODULE() {
    if (handle) dlclose(handle);  // the program's own load keeps it
  }
  HINTERMODULE(const HINTERMODULE&) = delete;
  HINTERMODULE& operator=(const HINTERMODULE&) = delete;
  template <typename FN>
  FN Function(const char* name) const {
    return handle ? reinterpret_cast<FN>(dlsym(handle, name)) : nullptr;
  }
  bool Loaded() const { return bufferNew && bufferFree && bufferRead; }
  // The text a buffer holds.
  std::string Text(ACBuffer* buffer) const {
    char* data = nullptr;
    size_t length = 0;
    bufferRead(buffer, &data, &length);
    return std::string(data ? data : "", data ? length : 0);
  }
  void* handle;
  ACBuffer* (*bufferNew)(size_t) = nullptr;
  void (*bufferFree)(ACBuffer*) = nullptr;
  void (*bufferRead)(ACBuffer*, char**, size_t*) = nullptr;
};

std::vector<int> g_heard;
void Hear(char*, int level) { g_heard.push_back(level); }

// The hinter's log and its four reporters are pointed at short entries in
// a process that loads Debian's build of it; with a report hook set, as a
// script's own use of the module sets one, each runs its own code again
// (its first instructions, copied, then the rest where it lies): the hook
// hears every message, and the answers, hinted or refused, are those given
// without it.
TEST(Autohint, AReportHookHearsTheHintersMessages) {
  std::string where;
  if (!HaveHinter() || !AutohintLibraryAvailable(&where)) GTEST_SKIP() << "no psautohint";
  // Debian's build whose code the entries know: all six are pointed
  // (another build of the module is left as it is).
  if (InstalledPackageVersion("python3-psautohint") == "2.4.0-1+b1") {
    EXPECT_EQ(AutohintLibraryQuietFunctions(), 6);
  }
  const HINTERMODULE module(where);
  auto hint = module.Function<int (*)(const char*, const char*, ACBuffer*, int, int, int)>("AutoHintString");
  auto setReport = module.Function<void (*)(void (*)(char*, int))>("AC_SetReportCB");
  auto initGlobals = module.Function<void (*)()>("AC_initCallGlobals");
  ASSERT_TRUE(module.Loaded() && hint && setReport && initGlobals);
  std::unique_ptr<FONT> font(ReadType1File(kNimbus));
  ASSERT_TRUE(font);
  const std::string fontInfo = HinterFontInfo(font.get());
  std::vector<std::string> outlines = kRefusedOutlines;
  for (const char* name : {"H", "O", "ampersand", "g"}) {
    GLYPH* glyph = font->GetGlyphByName(name);
    ASSERT_TRUE(glyph) << name;
    outlines.push_back(HinterOutline(glyph, 0).bez);
  }
  for (const std::string& glyph : outlines) {
    std::string want, wantMessage;
    const int wanted = HintWithLibrary(fontInfo, glyph, want, wantMessage);
    g_heard.clear();
    ACBuffer* buffer = module.bufferNew(4 * glyph.size() + 64);
    ASSERT_TRUE(buffer);
    setReport(&Hear);
    const int rc = hint(glyph.c_str(), fontInfo.c_str(), buffer, 0, 1, 0);
    setReport(nullptr);
    const std::string got = rc == 0 ? module.Text(buffer) : "";
    module.bufferFree(buffer);
    initGlobals();
    EXPECT_EQ(rc == 0, wanted == 1) << glyph;
    EXPECT_EQ(got, want) << glyph;
    EXPECT_FALSE(g_heard.empty()) << glyph;
    if (wanted == 1) {
      EXPECT_GT(g_heard.size(), 50u) << glyph;  // the reporters speak for a hinted glyph
    }
  }
  // The box check speaks of a glyph reaching far outside the em: a bar
  // above the zones says one thing more there than the same bar nearer.
  size_t heard[2] = {};
  for (const int y : {1200, 3000}) {
    const std::string ys[2] = {std::to_string(y), std::to_string(y + 300)};
    const std::string bar =
        "sc\n100 " + ys[0] + " mt\n200 " + ys[0] + " dt\n200 " + ys[1] + " dt\n100 " + ys[1] + " dt\ncp\ned\n";
    ACBuffer* buffer = module.bufferNew(4 * bar.size() + 64);
    ASSERT_TRUE(buffer);
    g_heard.clear();
    setReport(&Hear);
    EXPECT_EQ(hint(bar.c_str(), fontInfo.c_str(), buffer, 0, 1, 0), 0);
    setReport(nullptr);
    module.bufferFree(buffer);
    initGlobals();
    heard[y > 2000] = g_heard.size();
  }
  EXPECT_EQ(heard[1], heard[0] + 1);
}

// The hinter's writing of its answer (in Debian's build pointed at this
// program's formatting) appends what the C library's formatting gives: the
// hinter's four formats, numbers that are not multiples of 1/65536, other
// conversions (with arguments past the registers, and with and without
// floating-point ones), and texts longer than the hinter's 1000-byte block,
// to a buffer that grows.
TEST(Autohint, TheHintersAnswerIsWrittenAsTheCLibraryFormatsIt) {
  std::string where;
  if (!HaveHinter() || !AutohintLibraryAvailable(&where)) GTEST_SKIP() << "no psautohint";
  if (InstalledPackageVersion("python3-psautohint") == "2.4.0-1+b1") {
    EXPECT_TRUE(AutohintLibraryWritesDirectly());
  }
  const HINTERMODULE module(where);
  auto writeF = module.Function<void (*)(ACBuffer*, const char*, ...)>("ACBufferWriteF");
  ASSERT_TRUE(module.Loaded() && writeF);
  ACBuffer* buffer = module.bufferNew(16);
  ASSERT_TRUE(buffer);
  std::string want;
  char text[4096];
  auto both = [&](const char* format, auto... args) {
    writeF(buffer, format, args...);
    std::snprintf(text, sizeof text, format, args...);
    want += text;
  };
  for (int round = 0; round < 2; ++round) {  // formats met before and new
    writeF(buffer, "sc\n");
    want += "sc\n";
    both("%s", "rmt\n");
    // Every count of digits, either side of each power of ten.
    for (const int v :
         {0,         7,          9,      10,     99,      100,     999,        1000,       9999,
          10000,     99999,      100000, 999999, 1000000, 9999999, 10000000,   99999999,   100000000,
          999999999, 1000000000, -1,     -10,    -1234,   -10000,  -123456789, 2147483647, -2147483647 - 1})
      both("%d ", v);
    for (const double v : {0.0, -0.0, 12.5, 0.005, -0.015, 1.005, 3.0 / 65536, -32767.99998, 1e9}) both("%0.2f ", v);
    both("%% %s\n", "uni0041");
    both("beginsubr snc\n%sendsubr enc\nnewcolors\n", "12 30 rb\n");
    both("%%%s%%|%s", "a", "b");
    both("%s%%", "");
    both("%x %c|%5d|", 255, 'q', 42);
    // Words past the registers, on the caller's stack; with a number among
    // them that is passed in a vector register.
    both("%d %d %d %d %d %d %d|", 1, -2, 30, 400, 5000, 60000, -700000);
    both("%s %s %s %s %s %s %d\n", "a", "bc", "", "d", "ef", "g", 8);
    both("%d %0.2f %s %d %d %d|", 1, 0.5, "x", 3, 4, 5);
    both("|%s|", "");
    const std::string longText(1500, 'a');
    both("%s", longText.c_str());
    both("<%s>\n", longText.c_str());
  }
  EXPECT_EQ(module.Text(buffer), want);
  module.bufferFree(buffer);
}

int g_retries = 0;
void Retried(void*) { ++g_retries; }

// The library in this process hints a glyph in one pass, and in a second
// only for a glyph of its counter-hint lists whose counters it did not find
// (a single bar named "m"); its answers, in one pass or two, are those of
// the Python child, whose hinter makes two passes of every glyph.
TEST(Autohint, TheLibraryHintsAGlyphOnceUnlessItsCountersFail) {
  std::string where;
  if (!HaveHinter() || !AutohintLibraryAvailable(&where)) GTEST_SKIP() << "no psautohint";
  // Debian's build, whose code is known, is changed so; another is left
  // as it is (and answers as the child does all the same).
  const bool known = InstalledPackageVersion("python3-psautohint") == "2.4.0-1+b1";
  if (known) {
    EXPECT_TRUE(AutohintLibraryHintsOncePerGlyph());
  }
  const HINTERMODULE module(where);
  auto setRetry = module.Function<void (*)(void (*)(void*), void*)>("AC_SetReportRetryCB");
  ASSERT_TRUE(setRetry);
  std::unique_ptr<FONT> font(ReadType1File(kNimbus));
  ASSERT_TRUE(font && font->GetGlyphByName("H") && font->GetGlyphByName("m"));
  const std::string fontInfo = HinterFontInfo(font.get());
  const std::string bar = "sc\n100 0 mt\n180 0 dt\n180 700 dt\n100 700 dt\ncp\ned\n";
  const std::string m = HinterOutline(font->GetGlyphByName("m"), 0).bez;
  const struct {
    std::string bez;
    int passes;
  } cases[] = {
      {HinterOutline(font->GetGlyphByName("H"), 0).bez, 1},
      {bar, 1},
      {"% m\n" + m, 1},    // a counter glyph whose counters are found
      {"% m\n" + bar, 2},  // one whose counters are not
  };
  AUTOHINTPROCESS child(1);
  child.allowLocal = false;
  child.hinterProgram = "";
  for (const auto& c : cases) {
    std::string want, got, wantMessage, gotMessage;
    ASSERT_TRUE(child.Run(fontInfo, c.bez, want, wantMessage)) << c.bez;
    g_retries = 0;
    setRetry(&Retried, nullptr);
    const int answer = HintWithLibrary(fontInfo, c.bez, got, gotMessage);
    setRetry(nullptr, nullptr);
    EXPECT_EQ(answer, 1) << c.bez;
    EXPECT_EQ(got, want) << c.bez;
    if (known) {
      EXPECT_EQ(1 + g_retries, c.passes) << c.bez;
    }
  }
}

// Where the hinter's library loads in this process, the children are our
// own program, which answers as the library does here: glyphs asked for
// ahead of two children, taken in another order than asked. Where it does
// not, the children are Python's, with the same answers.
TEST(Autohint, TheChildrenAnswerAsTheLibraryInThisProcess) {
  if (!HaveHinter() || !AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  ASSERT_FALSE(AUTOHINTPROCESS::DefaultHinterProgram().empty());
  std::unique_ptr<FONT> font(ReadType1File(kNimbus));
  ASSERT_TRUE(font);
  const std::string fontInfo = HinterFontInfo(font.get());
  // Enough outline for both children, and a glyph the hinter refuses.
  std::vector<std::string> bez;
  size_t size = 0;
  for (int i = 0; i < font->GlyphCount() && size < (96u << 10); ++i)
    if (font->GetGlyph(i)->nodeCount) {
      bez.push_back(HinterOutline(font->GetGlyph(i), 0).bez);
      size += bez.back().size();
    }
  bez.push_back("garbage");
  // Children of either kind, and ours started together before the job.
  for (const auto& [own, together] : {std::pair{true, false}, {false, false}, {true, true}}) {
    AUTOHINTPROCESS pool(2);
    pool.allowLocal = false;
    if (!own) pool.libraryLoads = &LibraryMissing;
    if (together && vx::UsableCores() > 1) {
      pool.StartAll();
      EXPECT_EQ(pool.Pids().size(), 2u);
      EXPECT_EQ(pool.ChildStarts(), 2);
    }
    for (const std::string& glyph : bez) pool.Ahead(fontInfo, glyph);
    ASSERT_EQ(pool.Pids().size(), 2u) << own;
    ExpectChildrenRun(pool, own);
    for (size_t k = bez.size(); k-- > 0;) {
      std::string want, got, wantMessage, gotMessage;
      const int hinted = HintWithLibrary(fontInfo, bez[k], want, wantMessage);
      ASSERT_EQ(pool.Run(fontInfo, bez[k], got, gotMessage), hinted == 1) << own << " " << bez[k];
      EXPECT_EQ(got, want) << own << " " << bez[k];
      if (hinted == 0) {
        EXPECT_EQ(gotMessage, wantMessage) << own;
      }
    }
    EXPECT_EQ(pool.ChildStarts(), 2) << own;
  }
}

// The hinter's answer formats write what the C library writes: the same
// text and count, cut the same way, for every remainder of a 16.16 value's
// hundredths (the ties among them), signs, zero and its negative, and the
// extremes; numbers it does not write itself are left to the library.
int HinterText(char* s, size_t size, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const int n = HinterFormat(s, size, format, ap);
  va_end(ap);
  return n;
}

TEST(Autohint, TheAnswerIsFormattedAsTheCLibraryFormatsIt) {
  char ours[64], theirs[64];
  auto same = [&](const char* format, auto value, size_t size, bool handled) {
    std::memset(ours, 'x', sizeof ours);
    std::memset(theirs, 'x', sizeof theirs);
    const int n = HinterText(ours, size, format, value);
    const int want = std::snprintf(theirs, size, format, value);
    if (!handled) return n == -1;
    return n == want && std::memcmp(ours, theirs, sizeof ours) == 0;
  };
  for (int k = -70000; k <= 70000; ++k) {
    const double v = k / 65536.0 + (k % 7 == 0 ? 3 * (k % 5) : 0);  // some past the unit
    ASSERT_TRUE(same("%0.2f ", v, sizeof ours, true)) << k << ": " << ours << " vs " << theirs;
  }
  const struct {
    double value;
    size_t size;
    bool handled;
  } numbers[] = {
      {0.0, 64, true},
      {-0.0, 64, true},
      {-1.0 / 65536, 64, true},
      {0.125, 64, true},
      {0.375, 64, true},
      {-2.125, 64, true},
      {32767.99998, 64, false},
      {1234567.5, 64, true},
      {123.456, 3, false},
      {-12.5, 5, true},
      {-12.5, 1, true},
      {-12.5, 0, true},
      {0.1, 64, false},
      {1e300, 64, false},
      {NAN, 64, false},
      {-INFINITY, 64, false},
      {4503599627370496.0 / 65536 * 2, 64, false},
  };
  for (const auto& c : numbers) EXPECT_TRUE(same("%0.2f ", c.value, c.size, c.handled)) << c.value << " " << c.size;
  for (const int v : {0, 7, -7, 1000, -32768, INT32_MAX, INT32_MIN})
    for (const size_t size : {size_t(64), size_t(2), size_t(0)}) EXPECT_TRUE(same("%d ", v, size, true)) << v;
  for (const size_t size : {size_t(64), size_t(3), size_t(1)}) {
    EXPECT_TRUE(same("%s", "endsubr enc\nnewcolors\n", size, true));
    EXPECT_TRUE(same("rb\n", 0, size, true));
  }
  EXPECT_TRUE(same("%s", static_cast<const char*>(nullptr), 64, false));
  EXPECT_TRUE(same("%x ", 255, 64, false));
  EXPECT_TRUE(same("%5d", 3, 64, false));
}

// The pool of children is as large as the cores the program may use: one
// for a program pinned to one core.
TEST(Autohint, PoolSizeFollowsTheUsableCores) {
  OneCore pin;
  if (!pin.Pinned()) GTEST_SKIP() << "the affinity cannot be set here";
  AUTOHINTPROCESS pool;
  EXPECT_EQ(pool.Size(), 1);
  pool.SetSize(0);
  EXPECT_EQ(pool.Size(), 1);
}

}  // namespace
