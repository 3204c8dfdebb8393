// The outlook bar: which arrows show for how many buttons and after a
// scroll, and a click on a button sends its command to the dialog.
#include "controls/buttons/outlook_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "controls/te32k_window_fixture.h"

namespace {

// Keeps the whole message word of each command that reaches the host, then hands every message on
// to AFXHost, so listening changes nothing in how it is handled.
class OutlookParent : public AFXHost {
 public:
  std::vector<uint32_t> messages;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    // Only the top four bits pick out a command; the low bits still hold its number, as in
    // 0xC0000000 | 2002.
    if ((message & 0xF0000000u) == kMsgCommand) messages.push_back(message);
    return AFXHost::WindowProc(message, w, l);
  }
};

class OutlookBarTest : public TE32KWindowTest {
 public:
  void SetUp() override {
    TE32KWindowTest::SetUp();
    SPaneInfo info;
    info.width = 140;
    info.height = 200;
    info.left = 10;
    info.top = 10;
    info.superView = window_;
    holding_ = new LView(info, SViewInfo{});
    window_->Show();
    parent_.AttachPane(window_, false);
  }
  void TearDown() override {
    // The host is a member and outlives this call, so it lets go of the window before the base
    // fixture's teardown.
    parent_.Detach();
    TE32KWindowTest::TearDown();
    AfxResetHostGlobals();
  }
  LView* holding_ = nullptr;
  OutlookParent parent_;
};

TEST_F(OutlookBarTest, ArrowsShowWhenTheButtonsDoNotFit) {
  CBCGOutlookBar bar;
  ASSERT_EQ(bar.Create(&parent_, 0, 0, holding_), 1);
  SDimension16 size;
  bar.GetScrollingView()->GetFrameSize(size);
  EXPECT_EQ(size.height, 184);
  for (int i = 0; i < 3; ++i) bar.AddButton(19200, "kind", 2001 + i);
  EXPECT_FALSE(bar.GetUpArrow()->IsVisible());  // 3 x 60 - 1 = 179 fits in 184
  EXPECT_FALSE(bar.GetDownArrow()->IsVisible());
  // Four buttons need 4 x 60 - 1 = 239, more than 184; nothing is scrolled yet, so only the down
  // arrow shows.
  bar.AddButton(19201, "fourth", 2004);
  EXPECT_FALSE(bar.GetUpArrow()->IsVisible());
  EXPECT_TRUE(bar.GetDownArrow()->IsVisible());
  bar.ScrollDown();
  EXPECT_EQ(bar.GetFirstVisible(), 1);
  EXPECT_TRUE(bar.GetUpArrow()->IsVisible());
  EXPECT_FALSE(bar.GetDownArrow()->IsVisible());  // 184 / 60 + 1 is not below 4
  // From index 1 the three buttons left take 179 and fit, so a further scroll leaves the index
  // alone.
  bar.ScrollDown();
  EXPECT_EQ(bar.GetFirstVisible(), 1);
  bar.ScrollUp();
  EXPECT_EQ(bar.GetFirstVisible(), 0);
}

TEST_F(OutlookBarTest, AClickOnAButtonSendsItsCommand) {
  CBCGOutlookBar bar;
  bar.Create(&parent_, 0, 0, holding_);
  bar.AddButton(19200, "first", 2001);
  bar.AddButton(19201, "second", 2002);
  h_.Run();
  // The second button's icon: 26 x 27 at (47, 68) in the bar.
  Point p{int16_t(68 + 10), int16_t(47 + 10)};
  bar.GetScrollingView()->PortToGlobalPoint(p);
  Rect frame;
  bar.GetScrollingView()->CalcPortFrameRect(frame);
  // The point was counted from the view's corner, not the port's; both steps are plain shifts, so
  // the corner can be added after the conversion.
  p.h = int16_t(p.h + frame.left);
  p.v = int16_t(p.v + frame.top);
  h_.Mouse(InputEvent::kMouseDown, p.h, p.v);
  h_.Mouse(InputEvent::kMouseUp, p.h, p.v);
  h_.Run();
  // Comparing the whole list also catches a command sent twice or the first button's 2001.
  EXPECT_EQ(parent_.messages, (std::vector<uint32_t>{0xC0000000u | 2002}));

  CBCGOutlookBar other;
  EXPECT_THROW(other.Create(&parent_, 0, 0, nullptr), int32_t);
}

}  // namespace
