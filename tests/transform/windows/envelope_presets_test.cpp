// The envelope tool's preset command in a real glyph window: it opens the
// warp panel in its own window on the tool's preset, and the preset chosen
// there moves the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "support/edit_tool_window.h"
#include "support/modal_answers.h"
#include "tools/envelope_tool.h"
#include "transform/windows/action_panels.h"
#include "transform/windows/transform_windows.h"

namespace {

// Opens a glyph window on H, makes the envelope tool current through its command and runs the
// tool's preset command with an answer already queued for the panel. The answer's callback changes
// the preset while the panel is up, and the tool's points are then compared with a copy taken
// before.
constexpr uint32_t kEnvelopeCommand = 32994;

class EnvelopePresetsTest : public EditToolWindow {
 protected:
  void TearDown() override {
    // RegisterTransformWindows leaves the panel registered beyond the test, so the registration is
    // cleared before the window goes.
    RegisterWarpPresetPanel(nullptr);
    EditToolWindow::TearDown();
  }
};

TEST_F(EnvelopePresetsTest, ThePresetCommandOpensTheWarpPanelAndItsChoiceMovesTheFrame) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no NimbusSans";
  RegisterTransformWindows();
  window->SendMessage(kMsgCommand | kEnvelopeCommand, 0, 0);
  h.Run();
  auto* tool = dynamic_cast<ENVELOPETOOL*>(canvas->currentTool);
  ASSERT_NE(tool, nullptr);
  bool enabled = false, checked = false;
  tool->GetOptionState(ID_WARPMENU_SELECTPREDEFINED, &enabled, &checked);
  EXPECT_TRUE(enabled) << "the panel is registered";
  LONGPOINT frame[24];
  std::copy(std::begin(tool->points), std::end(tool->points), frame);
  int32_t shownPreset = -1;
  ModalAnswers answers(h);
  // Queued before the command that opens the panel. The callback must set preset 3 before key 36
  // (Return) confirms the panel.
  answers.Answer("envelope-presets.png", {36}, "", 0.2, [&] {
    auto* panel = dynamic_cast<CTR_Warp*>(AfxOpenDialogs().empty() ? nullptr : AfxOpenDialogs().back());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->tool, 1);
    shownPreset = panel->presets.GetSelected();
    panel->presets.SetSelected(3);
  });
  tool->OnToolCommand(ID_WARPMENU_SELECTPREDEFINED, 0);
  h.Run();
  EXPECT_EQ(shownPreset, 0) << "the tool's choice starts on preset 0";
  EXPECT_NE(tool->points[9].x, frame[9].x) << "the bulge pushes the right side out";
}

}  // namespace
