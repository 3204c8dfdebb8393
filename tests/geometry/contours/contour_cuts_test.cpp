/*
 * Runs contour opening, end joining and knife cuts on small glyphs built from outline text and
 * compares the glyph, written back as text, with the expected outline. In that text M starts a
 * closed contour, whose last side is implied, and m an open one, so the case of one letter tells
 * whether a contour was opened or closed. Functions that take a final test-only argument are
 * called with 1 and then with 0, and both calls must return the same result. KnifeCut's last
 * argument picks the outcome instead: 0 only inserts nodes, 1 leaves open pieces and 2 closes
 * them.
 */
#include "geometry/contours/contour_cuts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/outline_text.h"

namespace {

// Nodes 0 to 3 run counter-clockwise; the left side from (0, 100) back to (0, 0) has no node of
// its own.
constexpr const char* kSquare = "M 0 0 L 100 0 L 100 100 L 0 100";

// A refused case has result 0 and an after text equal to its before text.
struct OpenCase {
  const char* name;
  const char* before;
  int node;
  int result;
  const char* after;
};

class OpenContourAtTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenContourAtTest, OpensOrSplits) {
  const OpenCase& c = GetParam();
  std::unique_ptr<GLYPH> probe(GlyphFromText(c.before));
  int i = c.node;
  EXPECT_EQ(OpenContourAt(probe.get(), nullptr, &i, 1), c.result) << "test only";
  // The expected text also goes through the reader and writer, so only a change to the glyph can
  // make the two differ.
  EXPECT_EQ(WriteOutline(*probe), WriteOutline(*std::unique_ptr<GLYPH>(GlyphFromText(c.before))));
  std::unique_ptr<GLYPH> g(GlyphFromText(c.before));
  // The index is passed by address, so it is set again before the call that edits.
  i = c.node;
  EXPECT_EQ(OpenContourAt(g.get(), nullptr, &i, 0), c.result);
  EXPECT_EQ(WriteOutline(*g), c.after);
}

// Opening at node k makes it the first node and repeats its point at the end: node 3 of the square
// gives five nodes, from (0, 100) round to (0, 100). If the last node already lies on the start,
// no further copy is added. An open contour splits at an inner node, which then ends one piece and
// starts the next; at either end there is nothing to split, so the result is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenContourAtTest,
    ::testing::Values(OpenCase{"AtTheStart", kSquare, 0, 1, "m 0 0 L 100 0 L 100 100 L 0 100 L 0 0"},
                      OpenCase{"LastNodeOnTheStart", "M 0 0 L 100 0 L 100 100 L 0 100 L 0 0", 0, 1,
                               "m 0 0 L 100 0 L 100 100 L 0 100 L 0 0"},
                      OpenCase{"AtTheLastNode", kSquare, 3, 1, "m 0 100 L 0 0 L 100 0 L 100 100 L 0 100"},
                      OpenCase{"Inside", kSquare, 2, 1, "m 100 100 L 0 100 L 0 0 L 100 0 L 100 100"},
                      OpenCase{"OpenContourSplits", "m 0 0 L 100 0 L 200 0", 1, 1, "m 0 0 L 100 0 m 100 0 L 200 0"},
                      OpenCase{"OpenContourFirstNode", "m 0 0 L 100 0 L 200 0", 0, 0, "m 0 0 L 100 0 L 200 0"},
                      OpenCase{"OpenContourLastNode", "m 0 0 L 100 0 L 200 0", 2, 0, "m 0 0 L 100 0 L 200 0"},
                      OpenCase{"NoSuchNode", kSquare, 9, 0, kSquare}),
    [](const auto& info) { return std::string(info.param.name); });

struct JoinCase {
  const char* name;
  const char* before;
  int a, b;
  int result;
  // Compared with a only when the join succeeds; refused cases leave it at 0.
  int joined;  // index of the joining node afterwards
  const char* after;
};

class JoinContoursTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinContoursTest, JoinsOpenEnds) {
  const JoinCase& c = GetParam();
  std::unique_ptr<GLYPH> g(GlyphFromText(c.before));
  int a = c.a, b = c.b;
  EXPECT_EQ(JoinContours(g.get(), nullptr, &a, &b, 1), c.result) << "test only";
  a = c.a;
  b = c.b;
  EXPECT_EQ(JoinContours(g.get(), nullptr, &a, &b, 0), c.result);
  EXPECT_EQ(WriteOutline(*g), c.after);
  if (c.result) {
    EXPECT_EQ(a, c.joined);
  }
}

// When two contours join, the one whose end is met first in the result keeps its node and the
// other's is dropped: (10, 0) stays and (11, 1) goes in LastToFirst. Equal kinds of ends need one
// contour reversed, as in LastToLast. Closing a contour on a line drops the last node, since that
// side becomes implied, but a closing curve must keep its record, so the start node goes instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinContoursTest,
    ::testing::Values(
        JoinCase{"EndsMeetOnALine", "m 0 0 L 100 0 L 100 100 L 0 0", 0, 3, 1, 0, "M 0 0 L 100 0 L 100 100"},
        JoinCase{"EndsApart", "m 0 0 L 100 0 L 100 100", 2, 0, 1, 2, "M 0 0 L 100 0 L 100 100"},
        JoinCase{"EndsMeetOnACurve", "m 0 0 L 100 0 C 100 50 50 100 0 0", 0, 2, 1, 0, "M 100 0 C 100 50 50 100 0 0"},
        JoinCase{"LastToFirst", "m 0 0 L 10 0 m 11 1 L 20 0", 1, 2, 1, 1, "m 0 0 L 10 0 L 20 0"},
        JoinCase{"LastToLast", "m 0 0 L 10 0 m 20 0 L 11 1", 1, 3, 1, 1, "m 0 0 L 10 0 L 20 0"},
        JoinCase{"FirstToLast", "m 10 0 L 0 0 m 20 0 L 11 1", 0, 3, 1, 1, "m 20 0 L 11 1 L 0 0"},
        JoinCase{"FirstToFirst", "m 10 0 L 0 0 m 11 1 L 20 0", 0, 2, 1, 1, "m 20 0 L 11 1 L 0 0"},
        JoinCase{"LaterContourFirst", "m 11 1 L 20 0 m 0 0 L 10 0", 3, 0, 1, 1, "m 0 0 L 10 0 L 20 0"},
        JoinCase{"SameNode", "m 0 0 L 10 0", 1, 1, 0, 0, "m 0 0 L 10 0"},
        JoinCase{"InnerNode", "m 0 0 L 10 0 L 20 0 m 30 0 L 40 0", 1, 3, 0, 0, "m 0 0 L 10 0 L 20 0 m 30 0 L 40 0"},
        JoinCase{"ClosedContour", "M 0 0 L 10 0 L 10 10 m 30 0 L 40 0", 2, 3, 0, 0,
                 "M 0 0 L 10 0 L 10 10 m 30 0 L 40 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// With tolerance 2 the ends (10, 0) and (11, 1), about 1.4 apart, join, while a gap of 3 does not.
TEST(JoinAll, JoinsEndsWithinTheTolerance) {
  std::unique_ptr<GLYPH> g(GlyphFromText("m 0 0 L 10 0 m 11 1 L 20 0 m 50 50 L 60 60"));
  EXPECT_EQ(JoinAll(g.get(), nullptr, 2), 1);
  EXPECT_EQ(WriteOutline(*g), "m 0 0 L 10 0 L 20 0 m 50 50 L 60 60");
  std::unique_ptr<GLYPH> far(GlyphFromText("m 0 0 L 10 0 m 13 0 L 20 0"));
  EXPECT_EQ(JoinAll(far.get(), nullptr, 2), 0);
}

// Both glyphs hold ends well within the tolerance, so only their size can explain the 0. The first
// has 1003 nodes and a gap of 1; the second has 51 open contours, each starting exactly where the
// one before ends.
TEST(JoinAll, RefusesLargeGlyphsAndManyEnds) {
  std::string big;
  for (int k = 0; k < 1001; ++k) big += (k ? " L " : "m ") + std::to_string(k) + " 0";
  std::unique_ptr<GLYPH> g(GlyphFromText(big + " m 1000 1 L 2000 0"));
  EXPECT_EQ(JoinAll(g.get(), nullptr, 5), 0);
  std::string ends;
  for (int k = 0; k < 51; ++k) ends += "m " + std::to_string(k * 10) + " 0 L " + std::to_string(k * 10 + 10) + " 0 ";
  std::unique_ptr<GLYPH> many(GlyphFromText(ends));
  const std::string before = WriteOutline(*many);
  EXPECT_EQ(JoinAll(many.get(), nullptr, 5), 0);
  EXPECT_EQ(WriteOutline(*many), before);
}

// The star selects node (10, 0). The same outline without a selection stays unjoined although its
// ends are just as close.
TEST(JoinSelectedEnds, JoinsSelectedOntoUnselected) {
  std::unique_ptr<GLYPH> g(GlyphFromText("m 0 0 L* 10 0 m 11 1 L 20 0"));
  EXPECT_EQ(JoinSelectedEnds(g.get(), nullptr, 2), 1);
  EXPECT_EQ(WriteOutline(*g), "m 0 0 L 10 0 L 20 0");
  std::unique_ptr<GLYPH> none(GlyphFromText("m 0 0 L 10 0 m 11 1 L 20 0"));
  EXPECT_EQ(JoinSelectedEnds(none.get(), nullptr, 2), 0);
}

TEST(KnifeCut, AMissChangesNothing) {
  std::unique_ptr<GLYPH> g(GlyphFromText(kSquare));
  const int32_t line[4] = {200, -10, 200, 110};
  EXPECT_EQ(KnifeCut(g.get(), nullptr, line, 0, 2), 0);
  EXPECT_EQ(WriteOutline(*g), kSquare);
}

TEST(KnifeCut, InsertsNodesWhereTheLineCrosses) {
  std::unique_ptr<GLYPH> g(GlyphFromText(kSquare));
  const int32_t line[4] = {50, -10, 50, 110};
  EXPECT_EQ(KnifeCut(g.get(), nullptr, line, 0, 0), 1);
  EXPECT_EQ(WriteOutline(*g), "M 0 0 L 50 0 L 100 0 L 100 100 L 50 100 L 0 100");
}

// Both crossing points appear in both halves, and the implied last side of each half runs along
// the cut.
TEST(KnifeCut, SplitsAClosedContourIntoTwoClosedOnes) {
  std::unique_ptr<GLYPH> g(GlyphFromText(kSquare));
  const int32_t line[4] = {50, -10, 50, 110};
  EXPECT_EQ(KnifeCut(g.get(), nullptr, line, 0, 2), 1);
  EXPECT_EQ(WriteOutline(*g), "M 50 0 L 100 0 L 100 100 L 50 100 M 50 100 L 0 100 L 0 0 L 50 0");
}

// The line starts inside the counter and so crosses one wall only, at (150, 100) and (150, 0). The
// inner and outer contours merge into one that runs along the cut twice, once in each direction,
// the second time as its implied last side.
TEST(KnifeCut, ARingCutAcrossBecomesOneContour) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 300 0 L 300 300 L 0 300 M 100 100 L 100 200 L 200 200 L 200 100"));
  const int32_t line[4] = {150, 150, 150, -50};
  EXPECT_EQ(KnifeCut(g.get(), nullptr, line, 0, 2), 1);
  EXPECT_EQ(g->GetContourIndex(-1), 1);
  EXPECT_FALSE(g->HasOpenContours());
  EXPECT_EQ(WriteOutline(*g),
            "M 150 100 L 100 100 L 100 200 L 200 200 L 200 100 L 150 100 L 150 0 L 300 0 L 300 300 L 0 300 "
            "L 0 0 L 150 0");
}

// The pieces have the same nodes as when they are closed, but no side is added along the cut.
TEST(KnifeCut, OpensTheContourAtEveryCrossing) {
  std::unique_ptr<GLYPH> g(GlyphFromText(kSquare));
  const int32_t line[4] = {50, -10, 50, 110};
  EXPECT_EQ(KnifeCut(g.get(), nullptr, line, 0, 1), 1);
  EXPECT_EQ(WriteOutline(*g), "m 50 0 L 100 0 L 100 100 L 50 100 m 50 100 L 0 100 L 0 0 L 50 0");
}

// The crossings are found on master 0, halfway along the bottom and top sides, and the same
// fraction is used on master 1. Its sides are 200 long, so its new nodes lie at x = 100, not at
// the line's x = 50.
TEST(KnifeCut, CutsEveryMasterAtTheSameParameters) {
  GLYPH g(2);
  NODE n;
  // Indexed by node, then master, then x and y.
  const int pts[4][2][2] = {{{0, 0}, {0, 0}}, {{100, 0}, {200, 0}}, {{100, 100}, {200, 200}}, {{0, 100}, {0, 200}}};
  for (int k = 0; k < 4; ++k) {
    NODE::Init(&n, 2, k ? nLINE : nMOVE);
    for (int l = 0; l < 2; ++l) n.SetXY(0, l, 2, pts[k][l][0], pts[k][l][1]);
    g.AppendNode(&n);
  }
  const int32_t line[4] = {50, -10, 50, 110};
  EXPECT_EQ(KnifeCut(&g, nullptr, line, 0, 0), 1);
  EXPECT_EQ(WriteOutline(g, 0), "M 0 0 L 50 0 L 100 0 L 100 100 L 50 100 L 0 100");
  EXPECT_EQ(WriteOutline(g, 1), "M 0 0 L 100 0 L 200 0 L 200 200 L 100 200 L 0 200");
}

}  // namespace
