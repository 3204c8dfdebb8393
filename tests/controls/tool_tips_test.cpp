// Tool tips on the test clock: a tip shows after the mouse rested 2/3
// second on a pane, under the pane's lower right third, and goes at the
// next user action; with tips off nothing shows. A tip shows its whole
// text, and gives way to menus, which open over every window.
#include "controls/tool_tips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/carbon/appearance.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/carbon/help_tags.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_event_dispatcher.h"
#include "platform/qd/qd_text.h"
#include "support/pane_points.h"
#include "support/qd_canvas.h"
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

// The box around the dark pixels of a picture (x, y from its top left),
// read through `at`; empty when there are none.
template <class Read>
Rect InkBox(int width, int height, Read at) {
  Rect box{INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t c = at(x, y) & 0xFFFFFF;
      if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) > 3 * 100) continue;
      box = Rect{std::min<int16_t>(box.top, int16_t(y)), std::min<int16_t>(box.left, int16_t(x)),
                 std::max<int16_t>(box.bottom, int16_t(y + 1)), std::max<int16_t>(box.right, int16_t(x + 1))};
    }
  return box;
}

TEST_F(ToolTipsTest, ATipShowsItsWholeTextInTheFontItWasMeasuredIn) {
  const std::string text = "Right sidebearing";
  SetPaneToolTip(button_, text);
  RestOnButton();
  Wait(0.8);
  ASSERT_NE(GetCurrentTipOwner(), nullptr);
  CToolTip* tip = GetCurrentTipOwner()->GetTipWindow();
  ASSERT_TRUE(tip && tip->IsVisible());
  Rect bounds;
  GetWindowBounds(tip->GetMacWindow(), kWindowContentRgn, &bounds);
  const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  if (const char* folder = std::getenv("VX_TIP_SHOTS")) h_.backend.Screenshot(std::string(folder) + "/tool-tip.png");
  // The text inside the frame, as the font draws it alone: every letter,
  // the descender of the g too.
  const Rect shown = InkBox(width - 2, height - 2, [&](int x, int y) {
    return h_.backend.PresentedAt(bounds.left + 1 + x, bounds.top + 1 + y);
  });
  Canvas alone(32, width, height);
  alone.Fill(0xFFFFFF);
  FontInfo info;
  FetchFontInfo(1, 10, 0, &info);
  DrawThemeText(text, 3, 1 + info.ascent + info.leading, RGBColor{0, 0, 0}, 1, 10);
  const Rect drawn = InkBox(width - 2, height - 2, [&](int x, int y) { return alone.At(1 + x, 1 + y); });
  ASSERT_LT(drawn.left, drawn.right);
  EXPECT_EQ(shown.left, drawn.left);
  EXPECT_EQ(shown.right, drawn.right);
  EXPECT_EQ(shown.top, drawn.top);
  EXPECT_EQ(shown.bottom, drawn.bottom);
  EXPECT_LT(drawn.bottom, height - 1);  // room below the descender
}

TEST_F(ToolTipsTest, AMenuOpeningHidesTheTipAndNoneShowsWhileItIsOpen) {
  SetPaneToolTip(button_, "tip");
  RestOnButton();
  Wait(0.8);
  ASSERT_NE(GetCurrentTipOwner(), nullptr);
  CToolTip* tip = GetCurrentTipOwner()->GetTipWindow();
  ASSERT_TRUE(tip->IsVisible());
  // A pop-up menu over the pane, closed again by Escape.
  MenuRef menu = nullptr;
  ASSERT_EQ(CreateNewMenu(300, 0, &menu), noErr);
  AppendMenuItemText(menu, "One", 0, 1, nullptr);
  h_.Key(53);
  const Point p = PaneGlobalPoint(button_, 10, 10);
  PopUpMenuSelect(menu, p.v, p.h, 0);
  EXPECT_FALSE(IsWindowVisible(tip->GetMacWindow()));
  HideCurrentTip();
  // While a menu is open the resting mouse brings no tip.
  HMMenuOpened();
  ShowTipAtPoint(p);
  EXPECT_EQ(GetCurrentTipOwner(), nullptr);
  HMMenuClosed();
  ShowTipAtPoint(p);
  EXPECT_NE(GetCurrentTipOwner(), nullptr);
  DisposeMenu(menu);
}

}  // namespace
