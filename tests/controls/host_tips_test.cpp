// A framework host's tooltip setters reach the tool tips once the controls
// are registered: the tip given to the host shows over its pane.
#include <gtest/gtest.h>

#include "controls/control_classes.h"
#include "controls/tool_tips.h"
#include "framework/afx_host.h"
#include "support/pane_points.h"
#include "support/window_harness.h"

namespace {

TEST(HostToolTips, AHostsTipShowsOverItsPane) {
  WindowHarness screen;
  ASSERT_TRUE(screen.Open(640, 480));
  auto* commander = new LCommander(nullptr);
  auto* window = new LWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, Rect{60, 60, 360, 460},
                             "Host tips", commander);
  SPaneInfo info;
  info.superView = window;
  info.width = 30;
  info.height = 20;
  info.left = 100;
  info.top = 50;
  auto* pane = new LPane(info);
  window->Show();
  RegisterVeltraxPaneClasses();
  AFXHost host;
  host.AttachPane(pane, false);
  host.SetToolTipFromId("IDS_YES");
  screen.Run();
  Point p = PaneGlobalPoint(pane, 10, 10);
  screen.Mouse(vx::display::InputEvent::kMouseMove, p.h, p.v);
  screen.Run();
  AdvanceTestEventClock(1.0);
  screen.Run();
  ASSERT_NE(GetCurrentTipOwner(), nullptr);
  ASSERT_NE(GetCurrentTipOwner()->GetTipWindow(), nullptr);
  EXPECT_EQ(GetCurrentTipOwner()->GetOwner(), pane);
  EXPECT_EQ(GetCurrentTipOwner()->GetTipWindow()->TipText(), "Yes");
  HideCurrentTip();
  RemoveToolTipTimer();
  AfxSetToolTipSetter(nullptr);
  host.Detach();
  delete window;
  delete commander;
  screen.Close();
}

}  // namespace
