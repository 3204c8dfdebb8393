// The reverse and start point tools on a glyph window's canvas, driven by
// injected mouse input: one undo step until the next undo, a click on a
// node only for the start point, the contour order commands and their
// states, and the view the start point tool gives back.
#include "tools/contour_order_tools.h"

#include <gtest/gtest.h>

#include "support/subtool_fixture.h"

namespace {

// Two rectangles: (100, 0)-(300, 300) and (400, 0)-(600, 300).
GLYPH* TwoBoxes() {
  GLYPH* g = MakeGlyph("boxes", {}, 700);
  NODE n;
  for (int box = 0; box < 2; ++box) {
    const int x0 = 100 + 300 * box, x1 = x0 + 200;
    const int pts[4][2] = {{x0, 0}, {x1, 0}, {x1, 300}, {x0, 300}};
    for (int k = 0; k < 4; ++k) {
      NODE::Init(&n, 1, k == 0 ? nMOVE : nLINE);
      n.SetXY(0, 0, 1, pts[k][0], pts[k][1]);
      g->AppendNode(&n);
    }
  }
  return g;
}

class ContourClickTool : public SubToolTest {
 protected:
  int32_t X(int i) { return Glyph()->GetNode(i)->X(0, 0, 1); }
  int32_t Y(int i) { return Glyph()->GetNode(i)->Y(0, 0, 1); }
  // Twice the signed area of the contour of nodes first..first + 3.
  int64_t Area(int first) {
    int64_t a = 0;
    for (int k = 0; k < 4; ++k) {
      const int i = first + k, j = first + (k + 1) % 4;
      a += int64_t(X(i)) * Y(j) - int64_t(X(j)) * Y(i);
    }
    return a;
  }
  void Click(int32_t x, int32_t y, int button = 1) {
    MoveTo(x, y);
    Press(x, y, button);
    Release(x, y, button);
  }
};

TEST_F(ContourClickTool, ReversingRecordsOneStepUntilTheNextUndo) {
  ASSERT_TRUE(Open(TwoBoxes()));
  ASSERT_TRUE(HasToolMaker(ToolMakerKind::kReverse));
  TOOL* tool = MakeTool(ToolMakerKind::kReverse, canvas, owner);
  Install(tool);
  EXPECT_EQ(tool->kind, kToolKindReverse);
  Click(-200, 800);  // beside the outline: nothing
  EXPECT_EQ(window->CanUndoGlyph(), 0);
  const int64_t first = Area(0), second = Area(4);
  Click(200, 0);  // on the first box's bottom segment
  EXPECT_EQ(Area(0), -first) << "reversed";
  EXPECT_EQ(Area(4), second) << "the other contour stays";
  Click(200, 0);
  EXPECT_EQ(Area(0), first);
  EXPECT_EQ(window->CanUndoGlyph(), 1) << "both clicks are one step";
  window->UndoGlyph();
  tool->OnUndoEnd();
  Click(500, 0);
  EXPECT_EQ(Area(4), -second);
  EXPECT_EQ(window->CanUndoGlyph(), 1) << "a new step after the undo";
  tool->OnReturn();
  EXPECT_EQ(canvas->currentTool, owner);
}

TEST_F(ContourClickTool, TheStartPointMovesOnlyOnANodeAndTheOrderCommandsStopAtTheEnds) {
  ASSERT_TRUE(Open(TwoBoxes()));
  canvas->viewFlags |= kViewVectors;
  const uint32_t view = canvas->viewFlags;
  auto* tool = Install(new STARTPOINTTOOL(canvas, owner));
  EXPECT_FALSE(canvas->viewFlags & kViewVectors);
  EXPECT_TRUE(canvas->viewFlags & kViewNodes);
  Click(200, 0);  // a segment: no change, but the step is recorded
  EXPECT_EQ(X(0), 100);
  EXPECT_EQ(window->CanUndoGlyph(), 1);
  Click(300, 300);  // node 2 becomes the first of its contour
  EXPECT_EQ(X(0), 300);
  EXPECT_EQ(Y(0), 300);
  // The context menu on the second box: it can move up, not down.
  Click(600, 300, 2);
  Shot("start_point_menu.png");
  EXPECT_EQ(tool->contour, 1);
  bool on = false, checked = true;
  for (const auto& [id, expected] : {std::pair{ID_SSP_MOVEUP, true}, std::pair{ID_SSP_FIRST, true},
                                     std::pair{ID_SSP_MOVEDOWN, false}, std::pair{ID_SSP_LAST, false}}) {
    tool->GetOptionState(id, &on, &checked);
    EXPECT_EQ(on, expected) << id;
    EXPECT_FALSE(checked);
  }
  tool->OnToolCommand(ID_SSP_FIRST, 0);
  EXPECT_EQ(X(0), 400) << "the second box comes first";
  EXPECT_EQ(tool->highlightFirst, -1);
  tool->OnReturn();
  EXPECT_EQ(canvas->currentTool, owner);
  EXPECT_EQ(canvas->viewFlags, view) << "the view comes back";
}

}  // namespace
