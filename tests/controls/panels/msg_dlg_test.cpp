// The message box run modally on the memory screen: clicks, Return and
// Escape answer 900, 901 and 7; the check states come back after OK and the
// third button and stay as they were after Cancel; captions hide buttons;
// an empty headline moves everything up by its height. Then the panel base
// and the owner-drawn check box.
#include "controls/panels/msg_dlg.h"

#include <gtest/gtest.h>

#include "controls/panels/panel_dlg.h"
#include "platform/kit/controls.h"
#include "support/app_harness.h"
#include "support/pane_points.h"

namespace {

constexpr uint32_t kCommandKey = 0x100;

class MsgDlgTest : public MainFrameTest {
 protected:
  // Clicks the middle of a pane of the dialog once its window is there.
  void ClickPaneOf(CMsgDlg& dialog, int32_t id) {
    ASSERT_TRUE(dialog.CreateFromResource(555, &frame, false, -1));
    LPane* pane = dialog.FindChildPane(id);
    ASSERT_NE(pane, nullptr);
    SDimension16 size;
    pane->GetFrameSize(size);
    clickAt_ = PaneGlobalPoint(pane, size.width / 2, size.height / 2);
    dialog.DestroyWindow();
    h.Click(clickAt_.h, clickAt_.v);
  }
  Point clickAt_{};
};

TEST_F(MsgDlgTest, ClicksReturnAndEscapeAnswerWithTheirCodes) {
  {
    CMsgDlg dialog(&frame);
    h.Key(36);
    EXPECT_EQ(dialog.DoModal(), 900);
  }
  {
    CMsgDlg dialog(&frame);
    h.Key(53);
    EXPECT_EQ(dialog.DoModal(), 901);
  }
  {
    CMsgDlg dialog(&frame);
    dialog.showThird = 1;
    dialog.firstCheckCaption = "Apply to all glyphs";
    ClickPaneOf(dialog, 1759);  // turns the first check box on
    ClickPaneOf(dialog, 7);
    EXPECT_EQ(dialog.DoModal(), 7);
    EXPECT_EQ(dialog.firstCheck, 1);
  }
  {
    CMsgDlg dialog(&frame);
    dialog.headline = "Replace?";
    ClickPaneOf(dialog, 901);
    EXPECT_EQ(dialog.DoModal(), 901);
  }
  {
    CMsgDlg dialog(&frame);
    dialog.headline = "Replace?";
    ClickPaneOf(dialog, 900);
    EXPECT_EQ(dialog.DoModal(), 900);
  }
  h.Finish();
}

TEST_F(MsgDlgTest, CheckStatesComeBackAfterOKAndStayAfterCancel) {
  for (int32_t answer : {900, 901}) {
    CMsgDlg dialog(&frame, 27298);
    dialog.firstCheckCaption = "First";
    dialog.secondCheckCaption = "Second";
    dialog.secondCheck = 1;
    ASSERT_TRUE(dialog.CreateFromResource(27298, &frame, false, -1));
    const Point first = PaneGlobalPoint(dialog.FindChildPane(1759), 8, 8);
    const Point second = PaneGlobalPoint(dialog.FindChildPane(1760), 8, 8);
    dialog.DestroyWindow();
    h.Click(first.h, first.v);
    h.Click(second.h, second.v);
    h.Key(answer == 900 ? 36 : 53);
    EXPECT_EQ(dialog.DoModal(), answer);
    EXPECT_EQ(dialog.firstCheck, answer == 900 ? 1 : 0);
    EXPECT_EQ(dialog.secondCheck, answer == 900 ? 0 : 1);
  }
  h.Finish();
}

TEST_F(MsgDlgTest, CaptionsAndFlagsChooseTheButtons) {
  CMsgDlg dialog(&frame);
  dialog.okCaption = "";  // no OK button even with the flag left at 1
  dialog.thirdCaption = "Later";
  ASSERT_TRUE(dialog.CreateFromResource(555, &frame, false, -1));
  EXPECT_EQ(dialog.showOK, 0);
  EXPECT_EQ(dialog.FindChildPane(900)->GetVisibleState(), triState_Off);
  EXPECT_NE(dialog.FindChildPane(901)->GetVisibleState(), triState_Off);
  EXPECT_EQ(dialog.FindChildPane(7)->GetVisibleState(), triState_Off);  // third flag 0
  EXPECT_EQ(dialog.FindChildPane(901)->GetText(), "Cancel");
  EXPECT_EQ(dialog.FindChildPane(7)->GetText(), "Later");
  EXPECT_EQ(dialog.GetDefaultButton(), 901);  // Return presses the one answer shown
  dialog.DestroyWindow();
  h.Finish();
}

TEST_F(MsgDlgTest, AnEmptyHeadlineMovesTheControlsUpByItsHeight) {
  struct Place {
    Point ok, message;
    int32_t height;
    uint32_t okPixel, belowPixel;
  };
  auto place = [&](const char* headline, Point probe) {
    CMsgDlg dialog(&frame);
    dialog.headline = headline;
    dialog.message = "The font has changed.";
    EXPECT_TRUE(dialog.CreateFromResource(555, &frame, false, -1));
    dialog.GetWindow()->Show();
    h.Run();
    Place p;
    p.ok = PaneGlobalPoint(dialog.FindChildPane(900), 45, 10);
    p.message = PaneGlobalPoint(dialog.FindChildPane(1482), 0, 0);
    Rect bounds;
    GetWindowBounds(dialog.GetWindow()->GetMacWindow(), kWindowContentRgn, &bounds);
    p.height = bounds.bottom - bounds.top;
    p.okPixel = h.PixelAt(p.ok.h, p.ok.v);
    p.belowPixel = h.PixelAt(probe.h, probe.v);
    dialog.DestroyWindow();
    h.Run();
    return p;
  };
  const Place with = place("Revert", Point{0, 0});
  SDimension16 headline{};
  {
    CMsgDlg probe(&frame);
    ASSERT_TRUE(probe.CreateFromResource(555, &frame, false, -1));
    probe.FindChildPane(1526)->GetFrameSize(headline);
    probe.DestroyWindow();
  }
  ASSERT_GT(headline.height, 0);
  const Place without = place("", with.ok);
  EXPECT_EQ(without.ok.v, with.ok.v - headline.height);
  EXPECT_EQ(without.ok.h, with.ok.h);
  EXPECT_EQ(without.message.v, with.message.v - headline.height);
  EXPECT_EQ(without.height, with.height - headline.height);
  // The button's face is drawn at its new place; its old place shows
  // something else (the dialog's margin or what lies under the window).
  EXPECT_EQ(without.okPixel, with.okPixel);
  EXPECT_NE(without.belowPixel, with.okPixel);
  h.Finish();
}

// A panel: Return and Escape leave it open; the idle broadcast is answered
// 0 without reaching the dialog base; its initialisation is recorded.
class ProbePanel : public CPanelDlg {
 public:
  explicit ProbePanel(AFXHost* parent) : CPanelDlg(555, parent) {}
  int updates = 0;
  void Update() {
    if (initialised) ++updates;
  }
};

TEST_F(MsgDlgTest, APanelStaysOpenAndDropsTheIdleBroadcast) {
  ProbePanel panel(&frame);
  panel.Update();
  EXPECT_EQ(panel.updates, 0);
  ASSERT_TRUE(panel.CreateFromResource(555, &frame, false, -1));
  EXPECT_EQ(panel.initialised, 1);
  panel.Update();
  EXPECT_EQ(panel.updates, 1);
  EXPECT_TRUE(panel.IsPanel());
  panel.SetHandled(true);
  EXPECT_EQ(panel.WindowProc(WM_IDLEUPDATE, 0, 0), 0);
  panel.SendMessage(kMsgControlNotify + 900);
  panel.SendMessage(kMsgControlNotify + 901);
  EXPECT_EQ(panel.GetResult(), -1);
  EXPECT_NE(panel.GetPane(), nullptr);
  panel.DestroyWindow();
  h.Finish();
}

// The check box's parent hears of completed clicks only.
class CheckOwner : public CMsgDlg {
 public:
  using CMsgDlg::CMsgDlg;
  int notices = 0;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message == kMsgControlNotify + 77) {
      ++notices;
      return 1;
    }
    return CMsgDlg::WindowProc(message, w, l);
  }
};

TEST_F(MsgDlgTest, TheOwnerDrawnCheckBoxReportsCompletedClicksOnly) {
  CheckOwner owner(&frame);
  ASSERT_TRUE(owner.CreateFromResource(555, &frame, false, -1));
  owner.GetWindow()->Show();
  CMyCheckBox box;
  ASSERT_TRUE(box.Create("", 0x50000003, Rect{10, 10, 30, 30}, &owner, 77));
  h.Run();
  const Point in = PaneGlobalPoint(box.GetPane(), 5, 5);
  const Point out = PaneGlobalPoint(box.GetPane(), 60, 5);
  h.Click(in.h, in.v);
  h.Run();
  EXPECT_EQ(owner.notices, 1);
  EXPECT_EQ(box.GetCheck(), 0);  // the click does not change the state
  h.Mouse(vx::display::InputEvent::kMouseDown, in.h, in.v);
  h.Mouse(vx::display::InputEvent::kMouseUp, out.h, out.v);
  h.Run();
  EXPECT_EQ(owner.notices, 1);  // released outside: nothing
  EXPECT_EQ(box.pressed, 0);
  box.SendMessage(WM_LBUTTONUP, 0, 5 | (5 << 16));
  EXPECT_EQ(owner.notices, 1);  // a release without a press: nothing
  EXPECT_EQ(box.SetCheck(1), 0);
  EXPECT_EQ(box.GetCheck(), 1);
  box.DestroyWindow();
  owner.DestroyWindow();
  h.Finish();
}

}  // namespace
