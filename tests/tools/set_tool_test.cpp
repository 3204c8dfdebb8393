// The numeric placement tool in a real glyph window over a square with two
// masters: a reference click, a click on a node, and the point typed in the
// dialog moves that node in the tool's layer only; a cancelled dialog or a
// missed node changes nothing; two edits make one undo step.
#include "tools/set_tool.h"

#include <gtest/gtest.h>

#include <cmath>

#include "controls/buttons/spin_box.h"
#include "model/glyph/glyph.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_commander.h"
#include "support/edit_tool_window.h"
#include "support/modal_answers.h"
#include "support/outline_builder.h"
#include "windows/glyphwindow/properties/set_dlg.h"

namespace {

constexpr uint32_t kSetCommand = 33048;

class SetToolTest : public EditToolWindow {
 protected:
  void TearDown() override {
    answers.Clear();
    EditToolWindow::TearDown();
  }
  // The square (0, 0)-(400, 400) in two masters, the second 1000 to the
  // right, with the tool over the edit tool; null without the font.
  SETTOOL* Open() {
    if (!OpenGlyph("H")) return nullptr;
    canvas->snapFlags = 0;
    Replace([](GLYPH& g) {
      CONTOUR two(2);
      AddRect(two, 0, 0, 400, 400);
      for (int i = 0; i < two.nodeCount; ++i)
        two.GetNode(i)->SetXY(0, 1, 2, two.GetNode(i)->X(0, 0, 2) + 1000, two.GetNode(i)->Y(0, 0, 2));
      g.CONTOUR::Assign(&two);
    });
    window->SendMessage(kMsgCommand | kSetCommand, 0, 0);
    h.Run();
    auto* tool = dynamic_cast<SETTOOL*>(canvas->currentTool);
    EXPECT_NE(tool, nullptr) << "the command makes the tool";
    return tool;
  }
  void ClickAt(int32_t x, int32_t y) {
    Down(At(x, y));
    Up(At(x, y));
    h.Run();
  }
  // The next numeric dialog gets the end point typed and then the key.
  void AnswerWith(int32_t x, int32_t y, uint16_t key, const char* shot = "") {
    answers.Answer(shot, {}, "", 0.2, [this, x, y] {
      auto* d = AfxOpenDialogs().empty() ? nullptr : dynamic_cast<CSetDlg*>(AfxOpenDialogs().back());
      if (!d) return;
      for (auto [id, value] : {std::pair{1537, x}, std::pair{1538, y}}) {
        auto* spin = dynamic_cast<CMESpinBox*>(d->FindChildPane(id));
        if (!spin) continue;
        LCommander::SwitchTarget(spin->GetField());
        h.Key(0, 0x0100);  // Ctrl+A
        h.Type(std::to_string(value));
        h.Run();
      }
    });
    answers.Answer("", {key}, "", 0.5);
  }
  ModalAnswers answers{h};
};

TEST_F(SetToolTest, ATypedPointMovesTheNodeInTheToolsLayerOnly) {
  SETTOOL* tool = Open();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  EXPECT_EQ(canvas->GetToolKind(), kToolKindNumeric);
  EXPECT_STREQ(tool->GetStatusKey(), "IDST_SET1");
  ClickAt(0, 0);
  EXPECT_STREQ(tool->GetStatusKey(), "IDST_SET2");
  EXPECT_NEAR(tool->reference[0], 0, 2 / std::abs(canvas->viewMap.scaleX));
  AnswerWith(450, 420, 36, "set_tool.png");
  ClickAt(400, 400);
  EXPECT_EQ(tool->referenceSet, 0);
  EXPECT_EQ(glyph->GetNode(2)->GetPoint(0, 0, 2), PackShortPoint(450, 420));
  EXPECT_EQ(glyph->GetNode(2)->GetPoint(0, 1, 2), PackShortPoint(1400, 400)) << "the other master stays";
  // A second edit in the same use joins the first undo step.
  answers.Clear();
  ClickAt(0, 0);
  AnswerWith(-20, 0, 36);
  ClickAt(400, 0);
  EXPECT_EQ(glyph->GetNode(1)->GetPoint(0, 0, 2), PackShortPoint(-20, 0));
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(RecordedSteps(), 1);
}

TEST_F(SetToolTest, CancelAndMissesChangeNothingAndForgetTheReference) {
  SETTOOL* tool = Open();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  const std::vector<uint32_t> points = AllPoints();
  ClickAt(0, 0);
  AnswerWith(900, 900, 53);
  ClickAt(400, 400);
  EXPECT_EQ(AllPoints(), points);
  EXPECT_EQ(tool->referenceSet, 0);
  // A press beside every node forgets the reference; the next sets one.
  answers.Clear();
  ClickAt(100, 100);
  EXPECT_EQ(tool->referenceSet, 1);
  ClickAt(200, 200);
  EXPECT_EQ(tool->referenceSet, 0);
  ClickAt(300, 300);
  EXPECT_EQ(tool->referenceSet, 1);
  EXPECT_NEAR(tool->reference[0], 300, 2 / std::abs(canvas->viewMap.scaleX));
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_EQ(RecordedSteps(), 0);
}

}  // namespace
