/*
 * Runs the selection operations on glyphs read from text and compares the outlines they leave or
 * return, written back as text. A star marks a selected node, M starts a closed contour and m an
 * open one, whose closing edge is absent. In contours of several nodes, a segment belongs to the
 * selection when both its ends are selected, and that includes the unwritten closing edge.
 */
#include "geometry/editing/outline_selection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "geometry/editing/outline_pieces.h"
#include "support/outline_text.h"

namespace {

// Tells a null result ("null") from a contour without nodes (""). The selection marks are part of
// the before and after texts, so a changed selection also fails.
std::string Copy(const char* text, const char** glyphAfter = nullptr) {
  std::unique_ptr<GLYPH> g(GlyphFromText(text));
  const std::string before = WriteOutline(*g, 0, true);
  std::unique_ptr<CONTOUR> c(CopySelection(g.get(), 1));
  EXPECT_EQ(WriteOutline(*g, 0, true), before) << "copying leaves the glyph as it was";
  (void)glyphAfter;
  return c ? WriteOutline(*c, 0, true) : std::string("null");
}

TEST(CopySelection, ChainsTheSelectedSegments) {
  // A lone selected node yields nothing unless it is its whole contour, like 5 5. With nodes 0, 2
  // and 3 selected, the chain runs 2, 3, 0 across the start.
  struct {
    const char* before;
    const char* copy;
  } cases[] = {
      {"M* 0 0 L* 100 0 L 100 100 L 0 100", "m 0 0 L 100 0"},
      {"M* 0 0 L* 100 0 L* 100 100 L* 0 100", "M 0 0 L 100 0 L 100 100 L 0 100"},
      {"M 0 0 L* 50 0 L* 100 0 L 100 100 L* 50 100 L* 0 100", "m 50 0 L 100 0 m 50 100 L 0 100"},
      {"M* 0 0 L 100 0 L 100 100 L* 0 100", "m 0 100 L 0 0"},
      {"M* 0 0 L 100 0 L* 100 100 L* 0 100", "m 100 100 L 0 100 L 0 0"},
      {"M* 0 0 C* 0 50 50 100 100 100 L 100 0", "m 0 0 C 0 50 50 100 100 100"},
      {"m* 0 0 Q* 50 50 Q* 100 50 L* 150 0 L 150 -50", "m 0 0 Q 50 50 Q 100 50 L 150 0"},
      {"m* 0 0 L* 100 0 L* 0 0", "m 0 0 L 100 0 L 0 0"},
      {"M* 5 5 M 0 0 L* 100 0 L 100 100", "M 5 5"},
      {"M 0 0 L 100 0 L* 100 100", ""},
      {"", "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(Copy(c.before), c.copy) << c.before;
}

// Cutting removes segments, not their end nodes: without the edge from 0 0 to 100 0, the square
// opens at 100 0 and ends at 0 0. A fully selected contour disappears.
TEST(CutSelection, KeepsTheUnselectedSegments) {
  struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"M* 0 0 L* 100 0 L 100 100 L 0 100", "m 100 0 L 100 100 L 0 100 L 0 0"},
      {"M 0 0 L* 100 0 L* 100 100 L 0 100", "m 100 100 L 0 100 L 0 0 L 100 0"},
      {"M 0 0 L 10 0 L 10 10 M* 20 20 L* 30 20 L* 30 30", "M 0 0 L 10 0 L 10 10"},
      {"M 0 0 L 10 0 L 10 10 m 5 5 L 6 6", "M 0 0 L 10 0 L 10 10 m 5 5 L 6 6"},
      {"M 7 7 M 0 0 L* 10 0 L* 10 10 m 8 8", "M 7 7 m 10 10 L 0 0 L 10 0 m 8 8"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<GLYPH> g(GlyphFromText(c.before));
    const int layer = 0;
    CutSelection(g.get(), &layer);
    EXPECT_EQ(WriteOutline(*g), c.after) << c.before;
  }
}

// Both contours begin at 0 0, so matching pieces by position alone could chain one into the other.
TEST(BuildContoursFromPieces, ContoursSharingAStartPointStaySeparate) {
  EXPECT_EQ(Copy("M* 0 0 L* 10 0 L* 10 10 M* 0 0 L* -10 0 L* -10 -10"), "M 0 0 L 10 0 L 10 10 M 0 0 L -10 0 L -10 -10");
}

// The shift defaults to zero, the selection moves from the original to the copy, and the result is
// 0 when nothing was selected.
TEST(DuplicateSelection, PutsAShiftedSelectedCopyFirst) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M* 0 0 L* 100 0 L 100 100 L 0 100"));
  EXPECT_EQ(DuplicateSelection(g.get()), 1);
  EXPECT_EQ(WriteOutline(*g, 0, true), "m* 0 0 L* 100 0 M 0 0 L 100 0 L 100 100 L 0 100");
  std::unique_ptr<GLYPH> h(GlyphFromText("M* 0 0 L* 100 0 L 100 100 L 0 100"));
  EXPECT_EQ(DuplicateSelection(h.get(), 10, -5), 1);
  EXPECT_EQ(WriteOutline(*h, 0, true), "m* 10 -5 L* 110 -5 M 0 0 L 100 0 L 100 100 L 0 100");
  std::unique_ptr<GLYPH> none(GlyphFromText("M 0 0 L 100 0"));
  EXPECT_EQ(DuplicateSelection(none.get()), 0);
}

TEST(CopySelectionToMask, AppendsTheSelectionOrTheWholeOutline) {
  GLYPH g(2);
  ReadOutline(g, "M* 0 0 L* 100 0 L 100 100");
  // Makes the layers differ, x 100 against 200. With a last argument of 1, layer 1's points and
  // advance fill both mask layers; with 0, each layer supplies its own.
  g.GetNode(1)->SetXY(0, 1, 2, 200, 0);
  g.SetAdvance(0, 500);
  g.SetAdvance(1, 700);
  int layer = 1;
  CopySelectionToMask(&g, &layer, 1);
  ASSERT_NE(g.mask, nullptr);
  EXPECT_EQ(WriteOutline(*g.mask, 0), "m 0 0 L 200 0");
  EXPECT_EQ(WriteOutline(*g.mask, 1), "m 0 0 L 200 0");
  EXPECT_EQ(g.maskMetrics[0][0], 700);
  EXPECT_EQ(g.maskMetrics[1][0], 700);
  g.UnselectAll();
  CopySelectionToMask(&g, &layer, 0);
  EXPECT_EQ(WriteOutline(*g.mask, 1), "m 0 0 L 200 0 M 0 0 L 200 0 L 100 100");
  EXPECT_EQ(g.maskMetrics[0][0], 500);
  EXPECT_EQ(g.maskWeights.count, 2);
}

}  // namespace
