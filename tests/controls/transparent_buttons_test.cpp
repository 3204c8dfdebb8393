// The transparent buttons: which states frame the face, the theme kind and
// icon size rules, the command sent by a click (or the pane ID broadcast),
// and the command status that the idle step applies.
#include "controls/transparent_buttons.h"

#include <gtest/gtest.h>

#include <vector>

#include "controls/control_classes.h"
#include "controls/te32k_window_fixture.h"
#include "framework/afx_host.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/registrar.h"

namespace {

// A target that answers the status of command 7001 and keeps what it gets.
class StatusTarget : public LCommander {
 public:
  explicit StatusTarget(LCommander* super) : LCommander(super) {}
  bool enabled = true;
  bool checked = false;
  std::vector<std::pair<CommandT, int32_t>> got;
  // Every command is recorded and reported as handled. The parameter is read as an int32_t, and a
  // null one is stored as -1, which stays distinct from the values 0 and 1 of a toggle.
  bool ObeyCommand(CommandT command, void* ioParam) override {
    got.emplace_back(command, ioParam ? *static_cast<int32_t*>(ioParam) : -1);
    return true;
  }
  // Only 7001 gets its answer from the two flags, which a test changes between idle steps; other
  // commands fall through to the base class.
  void FindCommandStatus(CommandT command, bool& e, bool& usesMark, UInt16& mark, unsigned char* name) override {
    if (command != 7001) return LCommander::FindCommandStatus(command, e, usesMark, mark, name);
    e = enabled;
    usesMark = true;
    mark = checked ? 1 : 0;
  }
};

class PaneIDHeard : public LListener {
 public:
  std::vector<MessageT> heard;
  void ListenToMessage(MessageT message, void*) override { heard.push_back(message); }
};

class TransparentButtonTest : public TE32KWindowTest {
 public:
  // All buttons share the top 10 and the width 24, so callers must space them by `left`: 10 and 50
  // cover 10 to 34 and 50 to 74 and cannot take each other's clicks.
  LTransparentButton* MakeButton(PaneIDT id, int32_t command, int16_t left) {
    SPaneInfo info;
    info.paneID = id;
    info.width = 24;
    info.height = 24;
    info.left = left;
    info.top = 10;
    info.superView = window_;
    return new LTransparentButton(info, command, 1, false);
  }
  // The point 5 pixels inside the top left corner is converted from port to global coordinates for
  // the harness. Running the loop before returning lets callers check the result at once.
  void ClickButton(LPane* pane) {
    Rect r;
    pane->CalcPortFrameRect(r);
    Point p{int16_t(r.top + 5), int16_t(r.left + 5)};
    pane->PortToGlobalPoint(p);
    h_.Click(p.h, p.v);
    h_.Run();
  }
};

TEST_F(TransparentButtonTest, TheFaceIsFramedOnlyWhenItShouldBe) {
  LTransparentButton* plain = MakeButton(1, 0, 10);
  using B = LTransparentButton;
  // ShowsTheme takes the state as an argument, so no mouse or drawing is needed. Hover counts only
  // together with enabled, while on frames the face even without it.
  const struct {
    int32_t state;
    bool framed;
  } cases[] = {
      {B::kStateEnabled, false}, {B::kStateEnabled | B::kStateHover, true}, {B::kStateEnabled | B::kStatePressed, true},
      {B::kStateHover, false},  // disabled: no hover look
      {B::kStateOn, true},
  };
  for (const auto& c : cases) EXPECT_EQ(plain->ShowsTheme(c.state), c.framed) << c.state;
  EXPECT_EQ(plain->GetThemeKind(), 3);  // medium, not rounded

  // A menu button is not framed for its chosen item alone.
  SPaneInfo info;
  info.width = 36;
  info.height = 24;
  info.superView = window_;
  LTransparentMenuButton menu(info, 0, 0, 0, false);
  EXPECT_FALSE(menu.ShowsTheme(B::kStateEnabled | B::kStateOn));
  EXPECT_TRUE(menu.ShowsTheme(B::kStateEnabled | B::kStateHover));
  EXPECT_EQ(menu.AppendItem("one", 11), 0);
  EXPECT_EQ(menu.AppendItem("two", 22), 1);
  EXPECT_EQ(menu.GetCurSel(), -1);
  menu.SetCurSel(1);
  EXPECT_EQ(menu.GetCurSel(), 1);
  EXPECT_EQ(menu.GetText(), "two");
  EXPECT_EQ(menu.GetItemRefCon(1), 22);
  // FindItem counts from one and returns 0 for no match, unlike AppendItem and GetCurSel, which
  // count from zero; "one" is item 0 there and 1 here.
  EXPECT_EQ(menu.FindItem("one"), 1);
  EXPECT_EQ(menu.FindItem("three"), 0);

  // Rect lists top, left, bottom, right, so this is 20 high and 40 wide. Heights of 20 and 60 give
  // 16 and 48, and a height of 10 gives 10 itself.
  EXPECT_EQ(LTransparentButton::IconPlotSize(Rect{0, 0, 20, 40}), 16);
  EXPECT_EQ(LTransparentButton::IconPlotSize(Rect{0, 0, 60, 100}), 48);
  EXPECT_EQ(LTransparentButton::IconPlotSize(Rect{0, 0, 10, 12}), 10);

  plain->SetIcon(3, 32767);
  EXPECT_EQ(plain->GetIconKind(), LTransparentButton::kIconNone);  // 32767 is no picture
  plain->SetIcon(2, 19200);
  EXPECT_EQ(plain->GetIconKind(), LTransparentButton::kIconColor);
  plain->SetIcon(4, 19201);
  EXPECT_EQ(plain->GetIconKind(), LTransparentButton::kIconRef);
}

TEST_F(TransparentButtonTest, ClicksSendTheCommandAndIdleStepsApplyItsStatus) {
  LTransparentButton* withCommand = MakeButton(1, 7001, 10);
  LTransparentButton* withoutCommand = MakeButton(2, 0, 50);
  // With toggling on, the click carries the new value, hence the 1 expected beside the command
  // below.
  withCommand->SetToggle(true);
  window_->Show();
  h_.Run();
  StatusTarget target(app_);
  LCommander::SwitchTarget(&target);
  PaneIDHeard heard;
  withoutCommand->AddListener(&heard);

  ClickButton(withCommand);
  ASSERT_EQ(target.got.size(), 1u);
  EXPECT_EQ(target.got[0], std::make_pair(CommandT(7001), int32_t(1)));  // toggled on first
  ClickButton(withoutCommand);
  EXPECT_EQ(heard.heard, (std::vector<MessageT>{2}));

  // The click left the button on, so a value of 0 after the idle step can only come from this
  // status.
  target.enabled = false;
  target.checked = false;
  // Set once for both SpendTime calls: the second picks up the changed status without setting it
  // again.
  AfxSetIdlePending(true);
  withCommand->SpendTime(EventRecord{});
  EXPECT_FALSE(withCommand->IsEnabled());
  EXPECT_EQ(withCommand->GetValue(), 0);
  target.enabled = true;
  target.checked = true;
  withCommand->SpendTime(EventRecord{});
  EXPECT_TRUE(withCommand->IsEnabled());
  EXPECT_EQ(withCommand->GetValue(), 1);
  EXPECT_TRUE(withCommand->ShowsTheme(withCommand->DrawState()));  // a checked command looks on
  // `target` is a local object, so the application becomes the target again before it is
  // destroyed.
  LCommander::SwitchTarget(app_);
  AfxResetHostGlobals();
}

TEST_F(TransparentButtonTest, ADescribedButtonIsRounded) {
  RegisterVeltraxPaneClasses();
  LHandleStream s;
  // The stream has no field names, so order and integer widths must match what the reader takes:
  // one wrong cast shifts all later fields.
  s << int32_t(5) << int16_t(24) << int16_t(24) << uint8_t(1) << uint8_t(1);
  for (int i = 0; i < 4; ++i) s << uint8_t(0);
  s << int32_t(10) << int32_t(10) << int32_t(0) << uint8_t(0);
  s << int32_t(0) << int32_t(0) << int32_t(0) << int32_t(1);  // message, value, minimum, maximum
  s << int32_t(0) << int16_t(0) << int16_t(0) << int16_t(0) << int16_t(0) << int16_t(-1) << int32_t(0) << int16_t(0);
  // Writing left the marker at the end; reading has to start from the first byte.
  s.SetMarker(0);
  auto* made = dynamic_cast<LTransparentButton*>(URegistrar::CreateObject(FourCC("TrBt"), &s));
  ASSERT_NE(made, nullptr);
  // The unrounded button in the first test has kind 3.
  EXPECT_EQ(made->GetThemeKind(), 15);  // size 0, yet rounded
  EXPECT_TRUE(made->GetFlags() & LTransparentButton::kRoundedFlag);
  // Nothing placed this button in the window, so the test deletes it itself.
  delete made;
  RemoveToolTipTimer();
  URegistrar::Reset();
}

}  // namespace
