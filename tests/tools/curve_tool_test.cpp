// The curve tool in a real glyph window, chosen by the window's command and
// driven by injected clicks on a hand-made square: two clicks on one segment
// fit a curve over just the part between them, Option takes the long way
// round, clicks on nodes insert nothing, and a miss forgets the first click.
#include "tools/curve_tool.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/glyph/glyph.h"
#include "support/edit_tool_window.h"
#include "support/outline_builder.h"

namespace {

constexpr uint32_t kCurveCommand = 33046;

class CurveToolTest : public EditToolWindow {
 protected:
  // A glyph window whose outline is the square (0, 0)-(400, 400), with the
  // curve tool over the edit tool; null when the font is missing.
  CURVETOOL* Open() {
    if (!OpenGlyph("H")) return nullptr;
    canvas->snapFlags = 0;
    Replace([](GLYPH& g) { AddRect(g, 0, 0, 400, 400); });
    window->SendMessage(kMsgCommand | kCurveCommand, 0, 0);
    h.Run();
    auto* tool = dynamic_cast<CURVETOOL*>(canvas->currentTool);
    EXPECT_NE(tool, nullptr) << "the command makes the tool";
    return tool;
  }
  void ClickAt(int32_t x, int32_t y, uint32_t modifiers = 0) {
    Down(At(x, y), modifiers);
    Up(At(x, y), modifiers);
    h.Run();
  }
  double Pixel() const { return 1.0 / std::abs(canvas->viewMap.scaleX); }
  void ExpectNode(int i, int type, int32_t x, int32_t y) {
    ASSERT_LT(i, glyph->nodeCount);
    const NODE* n = glyph->GetNode(i);
    EXPECT_EQ(n->Type(), type) << "node " << i;
    EXPECT_NEAR(n->X(0, 0, 1), x, 2 * Pixel()) << "node " << i;
    EXPECT_NEAR(n->Y(0, 0, 1), y, 2 * Pixel()) << "node " << i;
  }
};

TEST_F(CurveToolTest, TwoClicksOnOneSegmentFitOnlyThePartBetweenThem) {
  CURVETOOL* tool = Open();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  EXPECT_EQ(canvas->GetToolKind(), kToolKindCurve);
  EXPECT_STREQ(tool->GetStatusKey(), "IDST_CURVE1");
  ClickAt(100, 0);
  EXPECT_STREQ(tool->GetStatusKey(), "IDST_CURVE2");
  ClickAt(300, 0);
  EXPECT_EQ(tool->firstNode, -1);
  ASSERT_EQ(glyph->nodeCount, 6);
  ExpectNode(0, nMOVE, 0, 0);
  ExpectNode(1, nLINE, 100, 0);
  ExpectNode(2, nCURVE, 300, 0);
  ExpectNode(3, nLINE, 400, 0);
  // The fitted curve stays on the segment it replaces.
  const NODE* c = glyph->GetNode(2);
  EXPECT_NEAR(c->Y(1, 0, 1), 0, 1);
  EXPECT_NEAR(c->Y(2, 0, 1), 0, 1);
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(CurveToolTest, OptionReplacesTheLongWayRound) {
  if (!Open()) GTEST_SKIP() << "no NimbusSans";
  ClickAt(100, 0);
  ClickAt(300, 0, kModOption);
  // The second position starts the contour; one curve runs from it round
  // the square back to the first, and the short way stays a line.
  ASSERT_EQ(glyph->nodeCount, 2);
  ExpectNode(0, nMOVE, 300, 0);
  ExpectNode(1, nCURVE, 100, 0);
}

TEST_F(CurveToolTest, ClicksOnNodesInsertNoneAndAMissForgetsTheFirstClick) {
  CURVETOOL* tool = Open();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  ClickAt(400, 0);
  ClickAt(200, 200);  // inside the square: nothing hit
  EXPECT_EQ(tool->firstNode, -1);
  EXPECT_EQ(glyph->nodeCount, 4);
  EXPECT_EQ(UndoSteps(), 0);
  ClickAt(400, 400);
  ClickAt(400, 0);
  ASSERT_EQ(glyph->nodeCount, 4);
  ExpectNode(1, nLINE, 400, 0);
  ExpectNode(2, nCURVE, 400, 400);
  ExpectNode(3, nLINE, 0, 400);
}

}  // namespace
