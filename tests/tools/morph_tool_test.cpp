// The interpolation tool on NimbusSans "B" (an outer contour and two
// counters) in a real glyph window, chosen by the window's command: one
// dragged link moves the whole glyph; links on one contour reshape it and
// leave the unlinked contours alone; Escape drops the links; a dragged
// selected node takes the other selected nodes to the same point; the link
// table never grows past 512.
#include "tools/morph_tool.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/glyph/glyph.h"
#include "support/edit_tool_window.h"

namespace {

constexpr uint32_t kMorphCommand = 32918;
constexpr uint16_t kMorphKeyReturn = 36, kMorphKeyEscape = 53;

class MorphToolTest : public EditToolWindow {
 protected:
  MORPHTOOL* Open() {
    if (!OpenGlyph("B")) return nullptr;
    canvas->snapFlags = 0;
    canvas->viewFlags &= ~kViewGrid;
    glyph->UnselectAll();
    window->SendMessage(kMsgCommand | kMorphCommand, 0, 0);
    h.Run();
    return dynamic_cast<MORPHTOOL*>(canvas->currentTool);
  }
  // Presses node i, drags it by (dx, dy) font units and releases.
  void DragNode(int i, int dx, int dy) {
    const NODE* n = glyph->GetNode(i);
    const int x = n->X(0, 0, 1), y = n->Y(0, 0, 1);
    Move(At(x, y));
    h.Run();
    Down(At(x, y));
    Move(At(x + dx / 2, y + dy / 2));
    Move(At(x + dx, y + dy));
    h.Run();
    Up(At(x + dx, y + dy));
    h.Run();
  }
  int ContourEnd(int i) const { return glyph->GetContourEnd(i); }
};

TEST_F(MorphToolTest, OneLinkMovesTheWholeGlyph) {
  MORPHTOOL* tool = Open();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  EXPECT_EQ(canvas->GetToolKind(), kToolKindInterpolate);
  const std::vector<uint32_t> before = AllPoints();
  const int x0 = glyph->GetNode(0)->X(0, 0, 1), y0 = glyph->GetNode(0)->Y(0, 0, 1);
  DragNode(0, 37, -23);
  ASSERT_EQ(tool->linkCount, 1);
  const int dx = tool->links[0].x - x0, dy = tool->links[0].y - y0;
  EXPECT_TRUE(dx != 0 || dy != 0);
  EXPECT_EQ(AllPoints(), before) << "only the preview moves until the tool ends";
  h.Key(kMorphKeyReturn);
  h.Run();
  EXPECT_NE(canvas->GetToolKind(), kToolKindInterpolate);
  const std::vector<uint32_t> after = AllPoints();
  ASSERT_EQ(after.size(), before.size());
  for (int i = 0, k = 0; i < glyph->nodeCount; ++i) {
    ++k;  // the header
    for (int p = 0; p < glyph->GetNode(i)->PointCount(); ++p, ++k) {
      EXPECT_EQ(PackedX(after[size_t(k)]), PackedX(before[size_t(k)]) + dx) << i;
      EXPECT_EQ(PackedY(after[size_t(k)]), PackedY(before[size_t(k)]) + dy) << i;
    }
  }
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(MorphToolTest, LinksOnOneContourLeaveTheUnlinkedContoursAlone) {
  MORPHTOOL* tool = Open();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  const int end = ContourEnd(0);
  ASSERT_LT(end + 1, glyph->nodeCount) << "B has more than one contour";
  std::vector<uint32_t> others;
  for (int i = end + 1; i < glyph->nodeCount; ++i) others.push_back(PointOf(i));
  const uint32_t first = PointOf(0);
  const int middle = end / 2;
  const uint32_t mid = PointOf(middle);
  // The first node stays where it is; the middle one moves right.
  tool->SetLink(0, PackedX(first), PackedY(first));
  tool->SetLink(middle, PackedX(mid) + 60, PackedY(mid));
  tool->UpdatePreview();
  h.Key(kMorphKeyReturn);
  h.Run();
  EXPECT_EQ(PointOf(0), first);
  EXPECT_EQ(PointOf(middle), PackShortPoint(PackedX(mid) + 60, PackedY(mid)));
  for (int i = end + 1; i < glyph->nodeCount; ++i)
    EXPECT_EQ(PointOf(i), others[size_t(i - end - 1)]) << "node " << i << " of an unlinked contour";
}

TEST_F(MorphToolTest, EscapeDropsTheLinks) {
  MORPHTOOL* tool = Open();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  const std::vector<uint32_t> before = AllPoints();
  DragNode(0, 40, 40);
  ASSERT_EQ(tool->linkCount, 1);
  h.Key(kMorphKeyEscape);
  h.Run();
  EXPECT_NE(canvas->GetToolKind(), kToolKindInterpolate);
  EXPECT_EQ(AllPoints(), before);
  EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(MorphToolTest, ADraggedSelectedNodeTakesTheOtherSelectedNodesToItsPoint) {
  MORPHTOOL* tool = Open();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  const int other = ContourEnd(0) + 1;
  glyph->GetNode(0)->header |= 0x0400;
  glyph->GetNode(other)->header |= 0x0400;
  DragNode(0, 30, 30);
  ASSERT_EQ(tool->linkCount, 2);
  const int link = tool->FindLink(other);
  ASSERT_GE(link, 0);
  EXPECT_EQ(tool->links[link].x, tool->links[0].x);
  EXPECT_EQ(tool->links[link].y, tool->links[0].y);
}

TEST_F(MorphToolTest, TheLinkTableStopsAt512AndRemovalKeepsTheOrder) {
  MORPHTOOL* tool = Open();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  for (int i = 0; i < MORPHTOOL::kMaxLinks; ++i) ASSERT_EQ(tool->SetLink(1000 + i, 0, 0), i);
  EXPECT_EQ(tool->SetLink(5000, 0, 0), -1) << "no 513th link";
  EXPECT_EQ(tool->SetLink(1003, 7, 8), 3) << "an existing link is still set";
  tool->RemoveLink(1);
  EXPECT_EQ(tool->linkCount, MORPHTOOL::kMaxLinks - 1);
  EXPECT_EQ(tool->links[0].node, 1000);
  EXPECT_EQ(tool->links[1].node, 1002);
  EXPECT_EQ(tool->links[2].node, 1003);
  tool->linkCount = 0;
}

}  // namespace
