// Contour length, outline signatures, and replacing or copying the selected
// run of nodes.
#include "geometry/contours/outline_signature.h"

#include <gtest/gtest.h>

#include "model/glyph/glyph.h"
#include "support/outline_text.h"

namespace {

// The square draws three sides, 300 units, and the closing side adds the last 100. A second
// contour closes to its own first node, giving 40 + 400 = 440. The quarter circle is 100 out,
// about 157 along the arc and 100 back.
TEST(OutlineSignature, MeasuresContoursWithTheirClosingSegments) {
  struct Case {
    const char* name;
    const char* outline;
    int32_t length;
  } cases[] = {
      {"square", "M 0 0 L 100 0 L 100 100 L 0 100", 400},
      {"second contour from its own start",
       "M 1000 1000 L 1010 1000 L 1010 1010 L 1000 1010 M 0 0 L 100 0 L 100 100 L 0 100", 440},
      {"straight cubic", "M 0 0 C 30 0 70 0 100 0 L 100 100 L 0 100", 400},
      // Quadratic arcs reach the walker in doubled units.
      {"straight quadratic", "M 0 0 Q 50 0 L 100 0 L 100 100 L 0 100", 400},
      {"quarter circle", "M 0 0 L 100 0 C 100 55 55 100 0 100", 357},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CONTOUR o(1);
    ReadOutline(o, c.outline);
    EXPECT_EQ(MeasureLength(&o, 0), c.length);
  }
}

TEST(OutlineSignature, DescribesTheShapeApartFromItsPosition) {
  CONTOUR a(1), b(1);
  ReadOutline(a, "M 10 20 L 30 20 C 30 30 20 40 10 40");
  ReadOutline(b, "M 510 -80 L 530 -80 C 530 -70 520 -60 510 -60");
  // With a grid of 2 the start (10, 20) is written as 5,10 and the step of 20 to the next node as
  // 10,0. A curve lists three steps, each from the point before it. The expected text has 5 for a
  // step of 10 but -4 for a step of -10.
  EXPECT_EQ(GetOutlineSignature(&a, 2), "m5,10!l10,0!c0,5!-4,5!-4,0!");
  EXPECT_EQ(SignatureBody(GetOutlineSignature(&b, 2)), "l10,0!c0,5!-4,5!-4,0!");
  EXPECT_EQ(GetOutlineSignature(&a, 0), "");
  EXPECT_EQ(GetOutlineSignature(nullptr, 2), "");
}

// The replacement is moved so that its first node lands on the first node of the run, and its end
// is not fitted to the old end: a run from (100, 0) to (100, 100) now ends at (200, 0). A run
// through the contour's start begins at (0, 100), which becomes the new start.
TEST(OutlineSignature, ReplacesTheSelectedRun) {
  struct Case {
    const char* name;
    const char* glyph;
    int result;
    const char* after;
  } cases[] = {
      {"run in the middle", "M 0 0 L* 100 0 L* 100 100 L 0 100", 1, "M 0 0 L* 100 0 L* 150 -20 L* 200 0 L 0 100"},
      {"run over the contour's start", "M* 0 0 L 100 0 L 100 100 L* 0 100", 1,
       "M* 0 100 L* 50 80 L* 100 100 L 100 0 L 100 100"},
      {"selection in two contours", "M 0 0 L* 100 0 L 100 100 M 200 0 L* 300 0 L 300 100", 0,
       "M 0 0 L* 100 0 L 100 100 M 200 0 L* 300 0 L 300 100"},
      {"nothing selected", "M 0 0 L 100 0 L 100 100", 0, "M 0 0 L 100 0 L 100 100"},
  };
  CONTOUR peak(1);
  ReadOutline(peak, "M 0 0 L 50 -20 L 100 0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g(1);
    ReadOutline(g, c.glyph);
    EXPECT_EQ(ReplaceSelectedNodes(&g, &peak), c.result);
    // The selection is written too, so a refused replacement must leave both nodes and selection
    // as they were.
    EXPECT_EQ(WriteOutline(g, 0, true), c.after);
  }
}

// A run needs two nodes to hold a segment, so single selected nodes are skipped in the search. The
// run's first node becomes the copy's nMOVE and loses its selection mark, while the following
// nodes keep theirs.
TEST(OutlineSignature, CopiesTheFirstRunOfSelectedNodes) {
  struct Case {
    const char* name;
    const char* outline;
    const char* copy;  // null: nothing copied
  } cases[] = {
      {"line and curve", "M 0 0 L* 100 0 C* 100 50 50 100 0 100 L 0 50", "M 100 0 C* 100 50 50 100 0 100"},
      {"a run of one is passed over", "M 0 0 L* 100 0 L 100 100 L* 0 100 L* 0 50", "M 0 100 L* 0 50"},
      {"only single nodes", "M 0 0 L* 100 0 L 100 100", nullptr},
      {"nothing selected", "M 0 0 L 100 0 L 100 100", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CONTOUR o(1);
    ReadOutline(o, c.outline);
    const auto copy = CopySelectedNodes(&o);
    if (!c.copy) {
      EXPECT_EQ(copy, nullptr);
      continue;
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(WriteOutline(*copy, 0, true), c.copy);
  }
}

}  // namespace
