// A framework host's tooltip setters reach the tool tips once the controls
// are registered: the tip given to the host shows over its pane, a new
// text replaces the old one, and a removed tip shows no more.
#include <gtest/gtest.h>

#include <string>

#include "controls/panels/control_classes.h"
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
  // Rests the mouse on the pane until a tip could show; the text shown.
  int dx = 5;
  auto rest = [&]() -> std::string {
    // Input counts as new activity only when the clock moved since the
    // tip timer last started.
    HideCurrentTip();
    AdvanceTestEventClock(0.05);
    Point p = PaneGlobalPoint(pane, dx++, 10);
    screen.Mouse(vx::display::InputEvent::kMouseMove, p.h, p.v);
    screen.Run();
    AdvanceTestEventClock(1.0);
    screen.Run();
    CToolTipMixIn* owner = GetCurrentTipOwner();
    if (!owner || owner->GetOwner() != pane || !owner->GetTipWindow()) return "<none>";
    return owner->GetTipWindow()->TipText();
  };
  host.SetToolTipText("Zoom");
  screen.Run();
  EXPECT_EQ(rest(), "Zoom");
  // A new text replaces the old one; removing leaves no tip.
  host.SetToolTipFromId("IDS_YES");
  EXPECT_EQ(rest(), "Yes");
  host.RemoveToolTip();
  EXPECT_EQ(rest(), "<none>");
  HideCurrentTip();
  RemoveToolTipTimer();
  AfxSetToolTipSetter(nullptr);
  host.Detach();
  delete window;
  delete commander;
  screen.Close();
}

}  // namespace
