// The splitter bar host between two hosts of a dialog: a drag with the
// button shows the outline in the screen's overlay, the release moves the
// bar within its limits and lays the neighbours out, and the parent is
// told once.
#include "controls/panels/splitter_bar.h"

#include <gtest/gtest.h>

#include "framework/dialogs.h"
#include "framework/window_messages.h"
#include "support/app_harness.h"
#include "support/pane_points.h"

namespace {

class SplitParent : public AFXDialog {
 public:
  explicit SplitParent(AFXHost* parent) : AFXDialog(20000, parent) {}
  int moves = 0;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message == kMsgSplitterMoved) {
      ++moves;
      return 1;
    }
    return AFXDialog::WindowProc(message, w, l);
  }
};

class SplitterBarTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    ASSERT_TRUE(parent.CreateFromResource(20000, &frame, false, -1));
    // Room for every host the test places.
    parent.GetWindow()->DoSetBounds(Rect{60, 60, 460, 660});
    parent.GetWindow()->Show();
    ASSERT_TRUE(top.Create(0x50000000u, Rect{10, 10, 60, 210}, &parent, 71));
    ASSERT_TRUE(bottom.Create(0x50000000u, Rect{64, 10, 140, 210}, &parent, 72));
    ASSERT_TRUE(bar.CreateBar(Rect{60, 10, 64, 210}, &parent, 73));
    bar.SetPanes(&top, &bottom, nullptr, nullptr);
    h.Run();
  }
  void TearDown() override {
    bar.DestroyWindow();
    top.DestroyWindow();
    bottom.DestroyWindow();
    parent.DestroyWindow();
    h.Finish();
    MainFrameTest::TearDown();
  }
  Rect InParent(AFXHost& host) {
    Rect r;
    host.GetWindowRect(&r);
    parent.ScreenToClientRect(&r);
    return r;
  }
  SplitParent parent{&frame};
  AFXHost top, bottom;
  CSplitterBar bar;
};

TEST_F(SplitterBarTest, ADragMovesTheBarAndTheNeighboursMeetIt) {
  EXPECT_EQ(bar.minPos, 10);
  EXPECT_EQ(bar.maxPos, 140);
  const Point grab = PaneGlobalPoint(bar.GetPane(), 100, 1);
  h.Mouse(vx::display::InputEvent::kMouseDown, grab.h, grab.v);
  h.Mouse(vx::display::InputEvent::kMouseMove, grab.h, grab.v + 30);
  h.Run();
  // Mid-drag the outline is the screen's overlay, as far from the mouse as
  // the bar was where it was grabbed.
  const Point outline = PaneGlobalPoint(bar.GetPane(), 100, 30);
  EXPECT_FALSE(h.screen->GetScreen().Overlay().Contains(outline.h, outline.v - 1));
  ASSERT_NE(bar.overlay, nullptr);
  EXPECT_TRUE(h.screen->GetScreen().Overlay().Contains(outline.h, outline.v));
  const uint32_t under = h.PixelAt(outline.h + 40, outline.v - 20);
  h.Mouse(vx::display::InputEvent::kMouseUp, grab.h, grab.v + 30);
  h.Run();
  EXPECT_EQ(bar.overlay, nullptr);
  EXPECT_TRUE(h.screen->GetScreen().Overlay().IsEmpty());
  EXPECT_EQ(h.PixelAt(outline.h + 40, outline.v - 20), under);
  EXPECT_EQ(InParent(bar).top, 90);
  EXPECT_EQ(InParent(top).bottom, 90);
  EXPECT_EQ(InParent(bottom).top, 93);  // one pixel over the bar
  EXPECT_EQ(InParent(bottom).bottom, 140);
  EXPECT_EQ(parent.moves, 1);
  // A click on the bar's far side without a move leaves it where it is.
  const Point edge = PaneGlobalPoint(bar.GetPane(), 100, 3);
  h.Mouse(vx::display::InputEvent::kMouseDown, edge.h, edge.v);
  h.Mouse(vx::display::InputEvent::kMouseUp, edge.h, edge.v);
  h.Run();
  EXPECT_EQ(InParent(bar).top, 90);
  EXPECT_EQ(InParent(top).bottom, 90);
  EXPECT_EQ(parent.moves, 2);
}

TEST_F(SplitterBarTest, AReleaseBeyondTheLimitStopsAtIt) {
  const Point grab = PaneGlobalPoint(bar.GetPane(), 100, 1);
  h.Mouse(vx::display::InputEvent::kMouseDown, grab.h, grab.v);
  h.Mouse(vx::display::InputEvent::kMouseMove, grab.h, grab.v + 300);
  h.Mouse(vx::display::InputEvent::kMouseUp, grab.h, grab.v + 300);
  h.Run();
  EXPECT_EQ(InParent(bar).top, 140);
  // A button-up without a press on the bar does nothing.
  bar.SendMessage(WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(parent.moves, 1);
  // Without live layout the neighbours keep their sizes.
  bar.liveLayout = 0;
  const Rect before = InParent(top);
  h.Mouse(vx::display::InputEvent::kMouseDown, grab.h, grab.v + 80);
  h.Mouse(vx::display::InputEvent::kMouseUp, grab.h, grab.v + 39);
  h.Run();
  EXPECT_EQ(InParent(bar).top, 99);
  EXPECT_EQ(InParent(top).bottom, before.bottom);
  EXPECT_EQ(parent.moves, 2);
}

}  // namespace
