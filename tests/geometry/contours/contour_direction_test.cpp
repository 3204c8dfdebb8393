#include "geometry/contours/contour_direction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "geometry/contours/curve_conversion.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "support/freetype_font.h"
#include "support/outline_text.h"
#include "support/system_fonts.h"

namespace {

struct ReverseCase {
  const char* name;
  const char* before;
  int node;
  int delta;
  const char* after;
};

class ReverseContourNodesTest : public ::testing::TestWithParam<ReverseCase> {};

TEST_P(ReverseContourNodesTest, ReversesOneContour) {
  const ReverseCase& c = GetParam();
  std::unique_ptr<GLYPH> g(GlyphFromText(c.before));
  EXPECT_EQ(ReverseContourNodes(g.get(), c.node, nullptr), c.delta);
  EXPECT_EQ(WriteOutline(*g), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReverseContourNodesTest,
    ::testing::Values(
        ReverseCase{"Lines", "M 0 0 L 100 0 L 100 100", 1, 0, "M 100 100 L 100 0 L 0 0"},
        ReverseCase{"CurveIntoStart", "M 0 0 L 100 0 C 80 80 20 80 0 0", 2, -1, "M 0 0 C 20 80 80 80 100 0"},
        ReverseCase{"HandlesSwap", "M 0 0 C 10 20 30 40 50 0 L 50 -50", 0, 0, "M 50 -50 L 50 0 C 30 40 10 20 0 0"},
        ReverseCase{"QuadraticRunThroughStart", "M 0 0 L 100 0 Q 100 100 Q 0 100", 3, 0,
                    "M 0 0 Q 0 100 Q 100 100 L 100 0"},
        ReverseCase{"OpenContourStaysOpen", "m 0 0 L 100 0 C 120 20 120 80 100 100", 0, 0,
                    "m 100 100 C 120 80 120 20 100 0 L 0 0"},
        ReverseCase{"OnlyItsOwnContour", "M 0 0 L 5 5 M 10 10 L 20 10 L 20 20 M 7 7 L 8 8", 3, 0,
                    "M 0 0 L 5 5 M 20 20 L 20 10 L 10 10 M 7 7 L 8 8"},
        ReverseCase{"SingleNode", "M 3 4", 0, 0, "M 3 4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReverseContourNodes, TwiceGivesTheOutlineBack) {
  for (const char* text : {"M 0 0 L 100 0 L 100 100 L 0 100", "M 0 0 L 50 0 Q 100 0 Q 100 100 L 0 100",
                           "M 0 0 C 10 20 30 40 50 0 L 50 -50 L 0 -50"}) {
    std::unique_ptr<GLYPH> g(GlyphFromText(text));
    ReverseContourNodes(g.get(), 0, nullptr);
    ReverseContourNodes(g.get(), 0, nullptr);
    EXPECT_EQ(WriteOutline(*g), text);
  }
}

TEST(ReverseContourNodes, MapSendsEveryOldNodeToTheNodeAtItsPoint) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 1 1 L 2 2 M 0 0 L 100 0 C 80 80 20 80 0 0 M 9 9 L 8 8"));
  std::unique_ptr<GLYPH> old(GlyphFromText(WriteOutline(*g)));
  std::vector<int> map(static_cast<size_t>(g->nodeCount) + 2, -1);
  EXPECT_EQ(ReverseContourNodes(g.get(), 3, map.data()), -1);
  for (int k = 0; k < old->nodeCount; ++k) {
    ASSERT_GE(map[static_cast<size_t>(k)], 0) << k;
    EXPECT_EQ(g->GetNode(map[static_cast<size_t>(k)])->GetPoint(0, 0, 1), old->GetNode(k)->GetPoint(0, 0, 1))
        << "old node " << k;
  }
}

// Turning every contour of a glyph at once gives what turning them one by
// one gives: the same nodes, and links and the current node moved with
// their nodes (contours ending off the curve grow a node, one closing on
// its start loses one, which moves every later node).
TEST(ReverseAllContours, AllAtOnceIsEachInTurn) {
  for (const char* text :
       {"M 0 0 L 100 0 C 80 80 20 80 0 0 M 10 10 L 20 10 Q 30 30 Q 10 30 M 1 1 L 2 2",
        "M 0 0 L 50 0 Q 100 0 Q 100 100 L 0 100 M 200 0 L 300 0 L 300 100 L 200 0 m 5 5 L 6 6 C 7 8 9 10 11 12",
        "M 3 4", "M 0 0 Q 10 0 Q 10 10 Q 0 10 M 20 20 L 30 20"}) {
    SCOPED_TRACE(text);
    std::unique_ptr<GLYPH> once(GlyphFromText(text)), each(GlyphFromText(text));
    for (GLYPH* g : {once.get(), each.get()}) {
      GLYPHHINTS* h = g->GetHints();
      h->AddLink(1, HLINK{0, g->nodeCount - 1});
      h->AddLink(2, HLINK{1 % g->nodeCount, -1});
      g->currentNode = g->nodeCount - 1;
    }
    ReverseAllContours(once.get());
    std::vector<int> starts;
    for (int s = 0; s < each->nodeCount; s = each->GetContourEnd(s) + 1) starts.push_back(s);
    int shift = 0;
    for (int s : starts) shift += ReverseContour(each.get(), s + shift);
    EXPECT_EQ(WriteOutline(*once), WriteOutline(*each));
    EXPECT_EQ(once->currentNode, each->currentNode);
    for (int kind : {1, 2}) {
      const EXARRAY<HLINK>* a = once->hints->Links(kind);
      const EXARRAY<HLINK>* b = each->hints->Links(kind);
      ASSERT_EQ(a ? a->count : 0, b ? b->count : 0) << kind;
      for (int i = 0; a && i < a->count; ++i) {
        EXPECT_EQ(a->data[i].node1, b->data[i].node1) << kind;
        EXPECT_EQ(a->data[i].node2, b->data[i].node2) << kind;
      }
    }
  }
}

// One-layer outlines of moves, lines and curves, turned all at once (read
// from each contour's end straight into the new records), are turned as
// each contour in turn is: every record byte for byte, with its flags, and
// the references to nodes. The glyphs of real fonts, cubic as the Type 1
// writers make them and as read (closing lines drawn or implied), carry
// every flag on some nodes, and some open with a line instead of a move.
TEST(ReverseAllContours, OneLayerCubicsTurnAsEachContourInTurn) {
  struct SOURCE {
    std::string file;
    bool cubicOfQuadratic, closingLines;
  };
  const std::vector<SOURCE> sources = {{kDejaVuSansFile, true, false},
                                       {(kUrwBase35 / "NimbusSans-Regular.t1").string(), false, false},
                                       {(kUrwBase35 / "C059-Italic.t1").string(), false, true}};
  const uint16_t kFlags[] = {nSELECTED, nMARK1, nMARK2, nKEEP, nSMOOTH, nFIXED, nOPEN, nALIGNMASK | nSELECTED};
  int compared = 0;
  for (const SOURCE& source : sources) {
    FreeTypeFont font(source.file);
    if (!font.ok()) continue;
    for (int gid = 0; gid < font.GlyphCount(); ++gid) {
      GLYPH read(1);
      const bool loaded = source.closingLines ? font.Load(gid, &read) : font.LoadPoints(gid, &read);
      if (!loaded || read.nodeCount == 0) continue;
      GLYPH once(1);
      if (source.cubicOfQuadratic)
        AppendExactCubics(read, false, &once);
      else
        once.Assign(&read);
      // Flags on every few nodes, by the glyph's number.
      uint16_t* at = once.buffer;
      for (int k = 0; k < once.nodeCount; ++k) {
        if ((k + gid) % 3 == 0) *at |= kFlags[(k + gid) % 8];
        at += 1 + 2 * (*at & 0x0F);
      }
      if (gid % 5 == 0) reinterpret_cast<NODE*>(once.buffer)->SetType(nLINE);
      GLYPH each(once);
      for (GLYPH* g : {&once, &each}) {
        g->GetHints()->AddLink(1, HLINK{0, g->nodeCount - 1});
        g->currentNode = g->nodeCount / 2;
      }
      const std::string name = source.file + " " + font.Name(gid);
      if (gid % 2) once.BuildNodeIndex();  // not left stale by the turning
      ReverseAllContours(&once);
      std::vector<int> starts;
      for (int s = 0; s < each.nodeCount; s = each.GetContourEnd(s) + 1) starts.push_back(s);
      int shift = 0;
      for (int s : starts) shift += ReverseContour(&each, s + shift);
      ASSERT_EQ(once.nodeCount, each.nodeCount) << name;
      ASSERT_EQ(once.used, each.used) << name;
      EXPECT_EQ(std::memcmp(once.buffer, each.buffer, size_t(once.used)), 0) << name;
      for (int k = 0; k < once.nodeCount; k += 7)
        ASSERT_EQ(once.GetNode(k)->header, each.GetNode(k)->header) << name << " #" << k;
      EXPECT_EQ(once.currentNode, each.currentNode) << name;
      const EXARRAY<HLINK>* a = once.hints->Links(1);
      const EXARRAY<HLINK>* b = each.hints->Links(1);
      ASSERT_EQ(a ? a->count : 0, b ? b->count : 0) << name;
      if (a && a->count) {
        EXPECT_EQ(a->data[0].node1, b->data[0].node1) << name;
        EXPECT_EQ(a->data[0].node2, b->data[0].node2) << name;
      }
      ++compared;
    }
  }
  if (compared == 0) GTEST_SKIP() << "no fonts";
  EXPECT_GT(compared, 1000);
}

// The direction a clockwise outline has once every contour is turned, told
// by the sums of the outline as it is: when told, it is what the turned
// outline gives (a counter-clockwise one is not told). A contour's start moves to its last node (unless that is an
// off-curve point), so a largest contour that lies apart from the others
// only from its first point leaves the turned outline's answer untold.
TEST(ReverseAllContours, TheTurnedDirectionIsTheTurnedOutlines) {
  const struct {
    const char* outline;
    bool told;
  } cases[] = {
      {"M 0 0 L 0 100 L 100 100 L 100 0", true},
      {"M 0 0 L 100 0 L 100 100 L 0 100", false},
      {"M 0 0 C 0 50 50 100 100 100 L 100 0", true},
      // Nested, each way, and a second outline apart.
      {"M 0 0 L 0 300 L 300 300 L 300 0 M 100 100 L 200 100 L 200 200 L 100 200", true},
      {"M 0 0 L 300 0 L 300 300 L 0 300 M 100 100 L 100 200 L 200 200 L 200 100 M 400 0 L 500 0 L 500 50", false},
      // The largest contour's last node inside a small one across its corner.
      {"M 0 0 L 0 1000 L 1000 1000 L 1000 0 M 950 50 L 950 -50 L 1050 -50 L 1050 50", false},
      // The same contour ending on an off-curve point keeps its start.
      {"M 0 0 L 0 1000 L 1000 1000 Q 1000 0 M 950 50 L 950 -50 L 1050 -50 L 1050 50", true},
      {"M 0 0 Q 0 100 Q 100 100 Q 100 0 M 20 20 L 80 20 L 80 80", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outline);
    std::unique_ptr<GLYPH> g(GlyphFromText(c.outline)), turned(GlyphFromText(c.outline));
    ReverseAllContours(turned.get());
    int told = -2;
    EXPECT_EQ(g->IsOuterContourClockwise(0, &told), g->IsOuterContourClockwise(0));
    EXPECT_EQ(told >= 0, c.told) << told;
    if (told >= 0) {
      EXPECT_EQ(told, turned->IsOuterContourClockwise(0));
    }
  }
}

// Signed area of a contour's polygon of on-curve and control points.
double Area(const GLYPH& g, int s) {
  const int e = g.GetContourEnd(s);
  std::vector<std::pair<double, double>> pts;
  for (int k = s; k <= e; ++k) {
    const NODE* n = g.GetNode(k);
    if (n->Type() == nCURVE) {
      pts.push_back({n->X(1, 0, 1), n->Y(1, 0, 1)});
      pts.push_back({n->X(2, 0, 1), n->Y(2, 0, 1)});
    }
    pts.push_back({n->X(0, 0, 1), n->Y(0, 0, 1)});
  }
  double a = 0;
  for (size_t k = 0; k < pts.size(); ++k) {
    const auto& p = pts[k];
    const auto& q = pts[(k + 1) % pts.size()];
    a += p.first * q.second - q.first * p.second;
  }
  return a / 2;
}

struct DirectionCase {
  const char* name;
  const char* outline;
  std::vector<int> signs;  // expected sign of each contour's area afterwards
};

class DirectionTest : public ::testing::TestWithParam<DirectionCase> {};

std::vector<int> AreaSigns(const GLYPH& g) {
  std::vector<int> signs;
  for (int s = 0; s < g.nodeCount; s = g.GetContourEnd(s) + 1) {
    const double a = Area(g, s);
    signs.push_back(a > 0 ? 1 : a < 0 ? -1 : 0);
  }
  return signs;
}

// Direction correction by nesting depth: with flag 0 (PostScript) outer
// contours and islands end counter-clockwise (positive area, y up) and
// counters clockwise; flag 1 (TrueType) gives the opposite of each.
TEST_P(DirectionTest, OuterContoursEndCounterClockwise) {
  const DirectionCase& c = GetParam();
  for (int clockwise : {0, 1}) {
    std::unique_ptr<GLYPH> g(GlyphFromText(c.outline));
    const int count = g->GetContourIndex(-1);
    CorrectDirections(g.get(), clockwise);
    ASSERT_EQ(g->GetContourIndex(-1), count);
    std::vector<int> want = c.signs;
    if (clockwise)
      for (int& w : want) w = -w;
    EXPECT_EQ(AreaSigns(*g), want) << "flag " << clockwise << ": " << WriteOutline(*g);
    // Correcting again changes nothing.
    const std::string once = WriteOutline(*g);
    CorrectDirections(g.get(), clockwise);
    EXPECT_EQ(WriteOutline(*g), once) << "flag " << clockwise;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DirectionTest,
    ::testing::Values(
        DirectionCase{"ClockwiseSquare", "M 0 0 L 0 100 L 100 100 L 100 0", {1}},
        DirectionCase{"NestedSquares",
                      "M 0 0 L 0 300 L 300 300 L 300 0 M 100 100 L 200 100 L 200 200 L 100 200 "
                      "M 130 130 L 130 170 L 170 170 L 170 130",
                      {1, -1, 1}},
        DirectionCase{"TouchingSquares", "M 0 0 L 0 100 L 100 100 L 100 0 M 100 0 L 200 0 L 200 100 L 100 100", {1, 1}},
        DirectionCase{"CurvedOuterWithCounter",
                      "M 0 0 L 0 300 L 300 300 L 300 0 C 300 -100 0 -100 0 0 M 100 100 L 200 100 L 200 200 L 100 200",
                      {1, -1}},
        DirectionCase{"SingleNode", "M 5 5 M 0 0 L 0 10 L 10 10 L 10 0", {0, 1}},
        // The counter's middle point lies on the body's right side; it is a
        // counter all the same.
        DirectionCase{"CounterSharingASide", "M 0 0 L 12 0 L 12 12 L 0 12 M 1 1 L 1 11 L 12 11 L 12 1", {1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReverseSelectedContours, OnlyFullySelectedContours) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M* 0 0 L* 1 0 L* 1 1 M* 5 5 L 6 5 L* 6 6 M* 9 9 L* 9 8 L* 8 8 L* 7 7"));
  EXPECT_EQ(ReverseSelectedContours(g.get()), 1);
  EXPECT_EQ(WriteOutline(*g), "M 1 1 L 1 0 L 0 0 M 5 5 L 6 5 L 6 6 M 7 7 L 8 8 L 9 8 L 9 9");
  std::unique_ptr<GLYPH> none(GlyphFromText("M 0 0 L* 1 0 L 1 1"));
  EXPECT_EQ(ReverseSelectedContours(none.get()), 0);
}

struct ReorderCase {
  const char* name;
  int node;
  int target;
  int result;
  const char* after;
};

class ReorderContourTest : public ::testing::TestWithParam<ReorderCase> {};

constexpr const char* kThree = "M 0 0 L 1 1 M 10 10 L 11 11 L 12 12 M 20 20";

TEST_P(ReorderContourTest, MovesAContour) {
  const ReorderCase& c = GetParam();
  std::unique_ptr<GLYPH> g(GlyphFromText(kThree));
  EXPECT_EQ(ReorderContour(g.get(), c.node, c.target), c.result);
  EXPECT_EQ(WriteOutline(*g), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReorderContourTest,
    ::testing::Values(ReorderCase{"ToTheEnd", 1, -1, 1, "M 10 10 L 11 11 L 12 12 M 20 20 M 0 0 L 1 1"},
                      ReorderCase{"FirstAfterThird", 0, 2, 1, "M 10 10 L 11 11 L 12 12 M 20 20 M 0 0 L 1 1"},
                      ReorderCase{"ThirdFirst", 5, 0, 1, "M 20 20 M 0 0 L 1 1 M 10 10 L 11 11 L 12 12"},
                      ReorderCase{"SecondAfterThird", 3, 2, 1, "M 0 0 L 1 1 M 20 20 M 10 10 L 11 11 L 12 12"},
                      ReorderCase{"AlreadyThere", 3, 1, 0, kThree}, ReorderCase{"NoSuchContour", 3, 7, 0, kThree}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
