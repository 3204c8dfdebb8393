// The envelope tool on NimbusSans "H" in a real glyph window, chosen by the
// window's command: the default frame maps the glyph onto itself, node 0
// drags its handles 23 and 1 (alone with Option), Escape undoes the
// distortion, and the preset command waits for the warp preset panel.
#include "tools/envelope_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/glyph/glyph.h"
#include "support/edit_tool_window.h"

namespace {

constexpr uint32_t kEnvelopeCommand = 32994;

class EnvelopeToolTest : public EditToolWindow {
 protected:
  void TearDown() override {
    RegisterWarpPresetPanel(nullptr);
    EditToolWindow::TearDown();
  }
  ENVELOPETOOL* Open() {
    if (!OpenGlyph("H")) return nullptr;
    canvas->snapFlags = 0;
    canvas->viewFlags &= ~kViewGrid;
    before = OnCurvePoints();
    window->SendMessage(kMsgCommand | kEnvelopeCommand, 0, 0);
    h.Run();
    auto* tool = dynamic_cast<ENVELOPETOOL*>(canvas->currentTool);
    EXPECT_NE(tool, nullptr) << "the command makes the tool";
    return tool;
  }
  std::vector<std::pair<int, int>> OnCurvePoints() const {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < glyph->nodeCount; ++i)
      out.push_back({glyph->GetNode(i)->X(0, 0, 1), glyph->GetNode(i)->Y(0, 0, 1)});
    return out;
  }
  void DragPoint(ENVELOPETOOL* tool, int i, int32_t dx, int32_t dy, uint32_t modifiers = 0) {
    const LONGPOINT p = tool->points[i];
    Down(At(int32_t(p.x), int32_t(p.y)), modifiers);
    Move(At(int32_t(p.x + dx), int32_t(p.y + dy)), modifiers);
    h.Run();
    Up(At(int32_t(p.x + dx), int32_t(p.y + dy)), modifiers);
    h.Run();
  }
  std::vector<std::pair<int, int>> before;
};

TEST_F(EnvelopeToolTest, TheDefaultFrameMapsTheGlyphOntoItself) {
  ENVELOPETOOL* tool = Open();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  EXPECT_EQ(canvas->GetToolKind(), kToolKindEnvelope);
  // The frame: the box grown by 20, straight sides, handles at thirds.
  __RECT<short> box;
  glyph->GetBoundingBox(0, &box);
  const int top = std::max(box.top, box.bottom), bottom = std::min(box.top, box.bottom);
  EXPECT_EQ(tool->points[0].x, box.left - 20);
  EXPECT_EQ(tool->points[0].y, top + 20);
  EXPECT_EQ(tool->points[12].x, box.right + 20);
  EXPECT_EQ(tool->points[12].y, bottom - 20);
  tool->Apply();
  // Every segment comes back as one piece with its ends where they were
  // (the closing segment gets a node of its own on the start).
  const auto after = OnCurvePoints();
  ASSERT_GE(after.size(), before.size());
  ASSERT_LE(after.size(), before.size() + 1);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(after[i].first, before[i].first, 1) << i;
    EXPECT_NEAR(after[i].second, before[i].second, 1) << i;
  }
  if (after.size() > before.size()) {
    EXPECT_EQ(after.back(), after.front());
  }
  // Every piece stays on the segment it came from: its control points lie
  // on the straight sides of the "H".
  for (int i = 1; i < glyph->nodeCount; ++i) {
    const NODE* n = glyph->GetNode(i);
    if (n->Type() != nCURVE) continue;
    const NODE* prev = glyph->GetNode(i - 1);
    const double ax = prev->X(0, 0, 1), ay = prev->Y(0, 0, 1), bx = n->X(0, 0, 1), by = n->Y(0, 0, 1);
    const double len = std::hypot(bx - ax, by - ay);
    for (int p = 1; p <= 2; ++p) {
      const double cross = (bx - ax) * (n->Y(p, 0, 1) - ay) - (by - ay) * (n->X(p, 0, 1) - ax);
      EXPECT_LE(std::abs(cross) / len, 1.5) << "node " << i << " control " << p;
    }
  }
}

TEST_F(EnvelopeToolTest, NodeZeroDragsItsHandlesUnlessOptionIsHeld) {
  ENVELOPETOOL* tool = Open();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  const double pixel = 1.0 / std::abs(canvas->viewMap.scaleX);
  LONGPOINT frame[24];
  std::copy(std::begin(tool->points), std::end(tool->points), frame);
  DragPoint(tool, 0, -60, 40);
  const long dx = tool->points[0].x - frame[0].x, dy = tool->points[0].y - frame[0].y;
  EXPECT_NEAR(double(dx), -60.0, pixel + 1);
  EXPECT_NEAR(double(dy), 40.0, pixel + 1);
  for (int i = 0; i < 24; ++i) {
    const bool moves = i == 0 || i == 1 || i == 23;
    EXPECT_EQ(tool->points[i].x, frame[i].x + (moves ? dx : 0)) << i;
    EXPECT_EQ(tool->points[i].y, frame[i].y + (moves ? dy : 0)) << i;
  }
  // The top left of the "H" follows the corner; the bottom right stays.
  __RECT<short> box;
  glyph->GetBoundingBox(0, &box);
  const long oldLeft = frame[0].x + 20, oldTop = frame[0].y - 20;
  EXPECT_LT(box.left, oldLeft - 20);
  EXPECT_GT(std::max(box.top, box.bottom), oldTop + 10);
  EXPECT_EQ(UndoSteps(), 1);
  // With Option node 3 moves alone.
  std::copy(std::begin(tool->points), std::end(tool->points), frame);
  DragPoint(tool, 3, 0, 50, kModOption);
  EXPECT_NE(tool->points[3].y, frame[3].y);
  EXPECT_EQ(tool->points[2].y, frame[2].y);
  EXPECT_EQ(tool->points[4].y, frame[4].y);
  EXPECT_EQ(UndoSteps(), 1) << "one step for the glyph";
  // Escape takes the distortion back and ends the tool.
  h.Key(53);
  h.Run();
  EXPECT_EQ(dynamic_cast<ENVELOPETOOL*>(canvas->currentTool), nullptr);
  EXPECT_EQ(OnCurvePoints(), before);
}

bool ZeroStrengthPreset(WARPPRESETCHOICE* choice) {
  choice->preset = 3;
  choice->strength = 0;
  return true;
}

TEST_F(EnvelopeToolTest, ThePresetCommandWaitsForThePanelAndStrengthZeroKeepsTheFrame) {
  ENVELOPETOOL* tool = Open();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  bool enabled = true, checked = true;
  tool->GetOptionState(ID_WARPMENU_SELECTPREDEFINED, &enabled, &checked);
  EXPECT_FALSE(enabled);
  RegisterWarpPresetPanel(ZeroStrengthPreset);
  tool->GetOptionState(ID_WARPMENU_SELECTPREDEFINED, &enabled, &checked);
  EXPECT_TRUE(enabled);
  LONGPOINT frame[24];
  std::copy(std::begin(tool->points), std::end(tool->points), frame);
  tool->OnToolCommand(ID_WARPMENU_SELECTPREDEFINED, 0);
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(tool->points[i].x, frame[i].x) << i;
    EXPECT_EQ(tool->points[i].y, frame[i].y) << i;
  }
  // A full preset moves the frame and the glyph.
  tool->ApplyPreset(WARPPRESETCHOICE{3, 100, 0});
  EXPECT_NE(tool->points[9].x, frame[9].x) << "the bulge pushes the right side out";
  EXPECT_NE(OnCurvePoints(), before);
}

}  // namespace
