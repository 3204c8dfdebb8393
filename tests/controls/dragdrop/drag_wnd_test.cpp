// The draggable window base over the host drag protocol: a disabled window
// starts no drag; a drag that is cancelled over an accepting host tells it
// leave and end but drops nothing; a drop answers the target's answer and
// the drag timer tells an accepting target that the mouse rests on it.
#include "controls/dragdrop/drag_wnd.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/dialogs.h"
#include "framework/window_messages.h"
#include "support/app_harness.h"
#include "support/pane_points.h"

namespace {

// A host that logs the protocol's messages and accepts (answering the drop
// with 77).
class DragWndTarget : public AFXHost {
 public:
  std::vector<uint32_t> log;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if ((message & 0xFFFFFF00u) == 0x90004000u) {
      log.push_back(message);
      if (message == kMsgDragAccept) return kDragAccepted;
      if (message == kMsgDragDrop) return 77;
      return 0;
    }
    return AFXHost::WindowProc(message, w, l);
  }
};

// A source whose data is 5 wherever it is pressed, and refuses itself.
class DragWndSource : public CDragWnd {
 public:
  intptr_t GetDragData(Point) override { return 5; }
};

class DragWndTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    ASSERT_TRUE(dialog.CreateFromResource(20000, &frame, false, -1));
    dialog.GetWindow()->DoSetBounds(Rect{60, 60, 460, 660});
    dialog.GetWindow()->Show();
    ASSERT_TRUE(source.Create(0x50000000u, Rect{20, 10, 80, 100}, &dialog, 91));
    ASSERT_TRUE(target.Create(0x50000000u, Rect{120, 10, 180, 100}, &dialog, 92));
    h.Run();
  }
  void TearDown() override {
    source.DestroyWindow();
    target.DestroyWindow();
    dialog.DestroyWindow();
    h.Finish();
    MainFrameTest::TearDown();
  }
  Point Over(AFXHost& host) {
    Point p = PaneGlobalPoint(host.GetPane(), 30, 20);
    source.ScreenToClient(&p);
    return p;
  }
  AFXDialog dialog{20000, &frame};
  DragWndSource source;
  DragWndTarget target;
};

TEST_F(DragWndTest, DisabledCancelledAndDroppedDrags) {
  source.dragDisabled = 1;
  source.BeginDrag(Point{5, 5});
  EXPECT_EQ(source.dragging, 0);
  source.dragDisabled = 0;

  source.BeginDrag(Point{5, 5});
  ASSERT_EQ(source.dragging, 1);
  EXPECT_EQ(source.accepted, 0);  // the source itself refuses
  source.DragMove(Over(target));
  EXPECT_EQ(source.target, static_cast<AFXHost*>(&target));
  source.OnDragTimer();
  source.CancelDrag();
  EXPECT_EQ(source.dragging, 0);
  EXPECT_EQ(target.log,
            (std::vector<uint32_t>{kMsgDragAccept, kMsgDragEnter, kMsgDragTick, kMsgDragLeave, kMsgDragEnd}));

  target.log.clear();
  source.BeginDrag(Point{5, 5});
  source.DragMove(Over(target));
  EXPECT_EQ(source.EndDrag(Over(target), false), 77);
  EXPECT_EQ(target.log,
            (std::vector<uint32_t>{kMsgDragAccept, kMsgDragEnter, kMsgDragLeave, kMsgDragEnd, kMsgDragDrop}));
}

}  // namespace
