// A window built from a fixture layout (tests/fixtures/layouts/) with every
// pane class registered, on the headless screen of TE32KWindowTest, shown
// and bound to a host that stands for its dialog; clicks at places of its
// panes as a person gives them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "controls/panels/control_classes.h"
#include "controls/te32k_window_fixture.h"
#include "controls/tool_tips.h"
#include "framework/afx_host.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_scroller_view.h"
#include "platform/kit/layout.h"
#include "platform/kit/registrar.h"
#include "platform/kit/tables/l_table_view.h"
#include "support/file_contents.h"
#include "support/pane_points.h"
#include "test_paths.h"

class LayoutDialogTest : public TE32KWindowTest {
 public:
  // Builds the layout's window and binds it to the host.
  void BuildDialog(const std::string& layoutName, AFXHost& dialog) {
    RegisterKitClasses();
    RegisterControlClasses();
    RegisterTableClasses();
    RegisterScrollerClasses();
    RegisterVeltraxPaneClasses();
    LayoutNode root;
    std::string error;
    ASSERT_TRUE(ParseLayout(ReadAll(std::string(VX_FIXTURES_DIR) + "/layouts/" + layoutName), root, &error)) << error;
    dialogWindow_ = dynamic_cast<LWindow*>(BuildLayout(root, app_, nullptr, &error));
    ASSERT_NE(dialogWindow_, nullptr) << error;
    dialogWindow_->Show();
    dialogWindow_->Select();
    h_.Run();
    dialog_ = &dialog;
    dialog.AttachPane(dialogWindow_, false);
  }
  void TearDown() override {
    if (dialog_) dialog_->Detach();
    delete dialogWindow_;
    RemoveToolTipTimer();
    URegistrar::Reset();
    TE32KWindowTest::TearDown();
    AfxResetHostGlobals();
  }

  template <class Pane>
  Pane* PaneOf(PaneIDT id) {
    return dynamic_cast<Pane*>(dialogWindow_->FindPaneByID(id));
  }
  void ClickAt(const LPane* pane, int dx, int dy, uint32_t modifiers = 0) {
    const Point p = PaneGlobalPoint(pane, dx, dy);
    h_.Mouse(InputEvent::kMouseDown, p.h, p.v, 1, modifiers);
    h_.Mouse(InputEvent::kMouseUp, p.h, p.v, 1, modifiers);
  }

  LWindow* dialogWindow_ = nullptr;
  AFXHost* dialog_ = nullptr;
};
