// The hinting tools' panels and sheet as a type designer sees them, on a
// 96 and a 192 dpi screen: every control whole inside its window, no two
// overlapping, every label within its control, and a label beside the next
// control in its row with room before it. Screenshots go to VX_DIALOG_SHOTS.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/buttons/combo_box.h"
#include "framework/settings/options.h"
#include "platform/carbon/appearance.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_view.h"
#include "platform/kit/l_window.h"
#include "support/hinting_tool_window.h"
#include "support/modal_answers.h"
#include "toolbars/toolbar_manager.h"
#include "windows/glyphwindow/mini_frames.h"
#include "windows/hinting/hr_options.h"
#include "windows/hinting/tt_options.h"
#include "windows/hinting/tt_preview.h"
#include "windows/hinting/tth_program.h"
#include "windows/hinting/tth_sheet.h"

namespace {

constexpr uint16_t kLayoutReturn = 36, kLayoutEscape = 53;

// The controls of a page that a person reads or clicks: titled controls,
// fields and combo boxes (not what a combo box holds), visible ones only.
void CollectControls(LPane* pane, std::vector<LPane*>* out) {
  if (!pane->IsVisible()) return;
  SDimension16 size;
  pane->GetFrameSize(size);
  if (size.width <= 0 || size.height <= 0) return;
  if (dynamic_cast<LComboBox*>(pane) || dynamic_cast<LEditText*>(pane) || dynamic_cast<LControlPane*>(pane)) {
    out->push_back(pane);
    return;
  }
  if (auto* view = dynamic_cast<LView*>(pane))
    for (LPane* sub : view->GetSubPanes()) CollectControls(sub, out);
}

// Pixels a control's title takes: after the mark of a radio or check box,
// or with a button's margins.
int32_t TitleExtent(LPane* pane) {
  auto* control = dynamic_cast<LControlPane*>(pane);
  if (!control || control->GetText().empty()) return 0;
  int16_t face = 0, size = 0;
  control->TextStyle(&face, &size);
  const int32_t text = ThemeTextWidth(control->GetText(), 0, size);
  if (dynamic_cast<LRadioButton*>(pane) || dynamic_cast<LCheckBox*>(pane)) return 20 + text;
  if (dynamic_cast<LPushButton*>(pane)) return text + 8;
  return text;
}

class HintingPanelLayout : public HintingToolWindow, public ::testing::WithParamInterface<int32_t> {
 protected:
  HintingPanelLayout() { screenScale = GetParam(); }
  void SetUp() override { SetUpHintingTool(); }
  void TearDown() override { TearDownHintingTool(); }
  void Shot(const std::string& name) {
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS")) {
      UpdateAndPresent();
      h.screen->Screenshot(
          (std::filesystem::path(folder) / (name + "@" + std::to_string(GetParam()) + "x.png")).string());
    }
  }
  void ExpectWholeAndApart(AFXHost* page, const char* name) {
    SCOPED_TRACE(name);
    ASSERT_NE(page, nullptr);
    LWindow* window = page->GetPane() ? page->GetPane()->GetWindow() : nullptr;
    ASSERT_NE(window, nullptr);
    Rect content;
    GetWindowBounds(window->GetMacWindow(), kWindowContentRgn, &content);
    const int32_t width = content.right - content.left, height = content.bottom - content.top;
    std::vector<LPane*> controls;
    CollectControls(page->GetPane(), &controls);
    EXPECT_GT(controls.size(), 0u);
    std::vector<Rect> frames;
    for (LPane* c : controls) {
      Rect r;
      c->CalcPortFrameRect(r);
      frames.push_back(r);
      const std::string what = std::to_string(c->GetPaneID()) + " \"" + c->GetText() + "\"";
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height) << what << " cut by the window";
      // A one-line title fits its control.
      if (r.bottom - r.top < 2 * kThemeLineHeight) {
        EXPECT_LE(TitleExtent(c), r.right - r.left) << what;
      }
    }
    for (size_t i = 0; i < controls.size(); ++i)
      for (size_t j = i + 1; j < controls.size(); ++j) {
        const Rect& a = frames[i];
        const Rect& b = frames[j];
        const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        EXPECT_FALSE(overlap) << controls[i]->GetPaneID() << " and " << controls[j]->GetPaneID();
        // A titled control's text keeps 4 pixels from the control right of
        // it in its row.
        const bool sameRow = a.top < b.bottom && b.top < a.bottom;
        if (sameRow && b.left >= a.right && TitleExtent(controls[i]) > 0) {
          EXPECT_GE(b.left - (a.left + TitleExtent(controls[i])), 4)
              << controls[i]->GetPaneID() << " runs into " << controls[j]->GetPaneID();
        }
      }
  }
};

TEST_P(HintingPanelLayout, ThePanelsAndTheSheetShowEveryControlWholeAndApart) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no NimbusSans";
  // The hint-replacement tool's options panel first.
  Command(32822);
  ExpectWholeAndApart(OpenDialogOf<CHR_Options>(), "hint-replacement options");
  Shot("hr_layout_options");
  Command(32822);
  {
    ModalAnswers answers(h);
    answers.Answer("", {kLayoutReturn});
    Command(32831);
  }
  auto* tool = dynamic_cast<TTTOOL*>(canvas->currentTool);
  ASSERT_NE(tool, nullptr);
  canvas->FitGlyph();
  h.Run();
  // A command, so that the listing shows a row and its property area.
  Click(NodeAt(glyph->GetNode(0)->X(0, 0, 1), glyph->GetNode(0)->Y(0, 0, 1)));
  Command(ID_TTH_PROGRAM);
  Command(ID_TTH_PREVIEW);
  tool->programPanel->SendMessage(kMsgControlNotify | kTthProgramToggle, 0, 0);
  tool->programPanel->SelectCommand(0);
  h.Run();
  // At their first places the three panels and the toolbar cover none of
  // each other.
  {
    std::vector<Rect> frames;
    for (CTTFrame* f : {tool->optionsFrame, tool->programFrame, tool->previewFrame}) {
      Rect r;
      f->GetWindowRect(&r);
      frames.push_back(r);
    }
    CToolbarManager* manager = AfxGetToolbarManager();
    if (CToolbarObject* bar = manager->FindToolbarObject(26107, 0, nullptr))
      frames.push_back(bar->GetContainer()->windowBounds);
    for (size_t i = 0; i < frames.size(); ++i)
      for (size_t j = i + 1; j < frames.size(); ++j) {
        const Rect& a = frames[i];
        const Rect& b = frames[j];
        EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
            << "windows " << i << " and " << j << " overlap";
      }
  }
  ExpectWholeAndApart(tool->optionsPanel, "options");
  ExpectWholeAndApart(tool->programPanel, "listing");
  ExpectWholeAndApart(tool->previewPanel, "preview");
  for (AFXHost* panel : {static_cast<AFXHost*>(tool->optionsPanel), static_cast<AFXHost*>(tool->programPanel),
                         static_cast<AFXHost*>(tool->previewPanel)}) {
    panel->GetPane()->GetWindow()->Select();
    h.Run();
    Shot(panel == tool->optionsPanel   ? "tt_layout_options"
         : panel == tool->programPanel ? "tt_layout_listing"
                                       : "tt_layout_preview");
  }
  // The sheet, page by page (Stems..., then each tab).
  tool->optionsPanel->GetPane()->GetWindow()->Select();
  h.Run();
  LPane* stems = tool->optionsPanel->FindChildPane(1556);
  ASSERT_NE(stems, nullptr);
  int pages = 0;
  ModalAnswers answers(h);
  answers.Answer("", {kLayoutEscape}, "", 0.2, [&] {
    CTTH_Sheet* sheet = OpenDialogOf<CTTH_Sheet>();
    ASSERT_NE(sheet, nullptr);
    for (int32_t index = 1; index <= 3; ++index) {
      sheet->SetActivePage(index);
      h.Run();
      ExpectWholeAndApart(sheet->GetPage(index), ("sheet page " + std::to_string(index)).c_str());
      Shot("tt_layout_sheet_" + std::to_string(index));
      ++pages;
    }
  });
  const Point at = PaneGlobalPoint(stems, 10, 8);
  h.Click(at.h, at.v);
  h.Run();
  EXPECT_EQ(pages, 3);
}

INSTANTIATE_TEST_SUITE_P(Scales, HintingPanelLayout, ::testing::Values(1, 2));

}  // namespace
