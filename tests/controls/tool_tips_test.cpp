// Tool tips on the test clock: a tip shows after the mouse rested 2/3
// second on a pane, under the pane's lower right third, and goes at the
// next user action; with tips off nothing shows.
#include "controls/tool_tips.h"

#include <gtest/gtest.h>

#include "platform/kit/controls.h"
#include "platform/kit/l_event_dispatcher.h"
#include "support/pane_points.h"
#include "support/window_harness.h"

namespace {

class ToolTipsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h_.Open(640, 480));
    app_ = new LCommander(nullptr);
    window_ =
        new LWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, Rect{60, 60, 360, 460}, "Tips", app_);
    SPaneInfo info;
    info.superView = window_;
    info.paneID = 3;
    info.width = 30;
    info.height = 20;
    info.left = 100;
    info.top = 50;
    button_ = new LPane(info);
    window_->Show();
    InstallToolTipTimer();
    h_.Run();
  }
  void TearDown() override {
    HideCurrentTip();
    RemoveToolTipTimer();
    SetToolTipsEnabled(true);
    delete window_;
    delete app_;
    h_.Close();
  }
  void RestOnButton() {
    Point p = PaneGlobalPoint(button_, 10, 10);
    h_.Mouse(vx::display::InputEvent::kMouseMove, p.h, p.v);
    h_.Run();
  }
  void Wait(double seconds) {
    AdvanceTestEventClock(seconds);
    h_.Run();
  }

  WindowHarness h_;
  LCommander* app_ = nullptr;
  LWindow* window_ = nullptr;
  LPane* button_ = nullptr;
};

TEST_F(ToolTipsTest, ATipShowsAfterItsDelayUnderThePaneAndGoesAtTheNextAction) {
  SetPaneToolTip(button_, "Grüße");
  RestOnButton();
  Wait(0.5);
  EXPECT_EQ(GetCurrentTipOwner(), nullptr);
  Wait(0.3);
  ASSERT_NE(GetCurrentTipOwner(), nullptr);
  CToolTip* tip = GetCurrentTipOwner()->GetTipWindow();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->TipText(), "Grüße");
  EXPECT_TRUE(tip->IsVisible());
  // The anchor: 2/3 across and 3/4 down the pane, 8 pixels lower.
  Point anchor{73, 120};
  button_->PortToGlobalPoint(anchor);
  Rect bounds;
  GetWindowBounds(tip->GetMacWindow(), kWindowContentRgn, &bounds);
  EXPECT_EQ(bounds.left, anchor.h);
  EXPECT_EQ(bounds.top, anchor.v);

  AdvanceTestEventClock(0.05);
  Point p = PaneGlobalPoint(button_, 12, 10);
  h_.Mouse(vx::display::InputEvent::kMouseMove, p.h, p.v);
  h_.Run();
  EXPECT_EQ(GetCurrentTipOwner(), nullptr);
}

TEST_F(ToolTipsTest, NothingShowsWithTipsOffOrWithoutText) {
  SetToolTipsEnabled(false);
  SetPaneToolTip(button_, "tip");
  RestOnButton();
  Wait(1.0);
  EXPECT_EQ(GetCurrentTipOwner(), nullptr);
  SetToolTipsEnabled(true);
  RemovePaneToolTip(button_);  // a plain pane keeps its attachment's tip
  SPaneInfo info;
  info.superView = window_;
  info.width = 40;
  info.height = 20;
  info.left = 200;
  info.top = 50;
  auto* quiet = new LPane(info);
  SetPaneToolTip(quiet, "");
  Point p = PaneGlobalPoint(quiet, 5, 5);
  h_.Mouse(vx::display::InputEvent::kMouseMove, p.h, p.v);
  h_.Run();
  Wait(1.0);
  EXPECT_EQ(GetCurrentTipOwner(), nullptr);
}

}  // namespace
