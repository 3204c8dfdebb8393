// The transparent buttons: which states frame the face, the theme kind and
// icon size rules, the command sent by a click (or the pane ID broadcast),
// the command status that the idle step applies, and the icon transforms
// seen in the pixels (dimmed when disabled, darkened when pressed).
#include "controls/buttons/transparent_buttons.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "controls/panels/control_classes.h"
#include "controls/te32k_window_fixture.h"
#include "framework/afx_host.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/carbon/icon_refs.h"
#include "platform/data_dir.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/registrar.h"
#include "platform/qd/copy_bits.h"
#include "platform/qd/picture.h"
#include "platform/qd/png_file.h"
#include "platform/qd/shapes.h"
#include "support/pane_points.h"

namespace {

// A target that answers the status of command 7001 and keeps what it gets.
class StatusTarget : public LCommander {
 public:
  explicit StatusTarget(LCommander* super) : LCommander(super) {}
  bool enabled = true;
  bool checked = false;
  std::vector<std::pair<CommandT, int32_t>> got;
  bool ObeyCommand(CommandT command, void* ioParam) override {
    got.emplace_back(command, ioParam ? *static_cast<int32_t*>(ioParam) : -1);
    return true;
  }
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
  EXPECT_EQ(menu.FindItem("one"), 1);
  EXPECT_EQ(menu.FindItem("three"), 0);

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

  target.enabled = false;
  target.checked = false;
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
  LCommander::SwitchTarget(app_);
  AfxResetHostGlobals();
}

// Each component halfway to the background's, as a half-transparent icon.
uint32_t Dimmed(uint32_t rgb, uint32_t background) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) out |= ((((rgb >> shift) & 0xFF) + ((background >> shift) & 0xFF) + 1) / 2) << shift;
  return out;
}

TEST_F(TransparentButtonTest, IconsAreDimmedWhenDisabledAndDarkenedWhenPressed) {
  using B = LTransparentButton;
  LTransparentButton* button = MakeButton(1, 0, 10);
  window_->Show();
  h_.Run();
  auto pixel = [&](int dx, int dy) {
    const Point p = PaneGlobalPoint(button, dx, dy);
    return h_.backend.PresentedAt(p.h, p.v) & 0xFFFFFFu;
  };
  // A colour icon of one colour, and a picture that paints its frame in another.
  const uint32_t iconColour = 0x4080C0u, pictureColour = 0xC06030u;
  std::vector<uint32_t> argb(16 * 16, 0xFF000000u | iconColour);
  CIconHandle icon = NewCIconFromARGB(argb.data(), 16, 16);
  ASSERT_TRUE(button->FocusDraw());
  const Rect pictureFrame{0, 0, 12, 12};
  PicHandle picture = OpenPicture(&pictureFrame);
  const RGBColor paint{0xC0C0, 0x6060, 0x3030};
  RGBForeColor(&paint);
  PaintRect(&pictureFrame);
  ClosePicture();

  const struct {
    uint8_t kind;
    void* handle;
    uint32_t colour;
  } contents[] = {{B::kIconColor, icon, iconColour}, {B::kIconPicture, picture, pictureColour}};
  for (const auto& c : contents) {
    SCOPED_TRACE(int(c.kind));
    button->SetIcon(c.kind, 0, c.handle);
    button->Enable();
    h_.Run();
    EXPECT_EQ(pixel(12, 12), c.colour);  // enabled and at rest: as it is
    const uint32_t background = pixel(1, 1);
    button->Disable();
    h_.Run();
    EXPECT_EQ(pixel(12, 12), Dimmed(c.colour, background));
    EXPECT_EQ(pixel(1, 1), background);  // only the icon is dimmed
    button->Enable();
    h_.Run();
    // Pressed, as the click tracking draws it: each component to two thirds.
    ASSERT_TRUE(button->FocusDraw());
    button->DrawButton(B::kStateEnabled | B::kStatePressed | B::kStateHover);
    GrafPtr port = nullptr;
    GetPort(&port);
    QDFlushPortBuffer(port, nullptr);
    h_.Run();
    const uint32_t darkened =
        (((c.colour >> 16) & 0xFF) * 2 / 3) << 16 | (((c.colour >> 8) & 0xFF) * 2 / 3) << 8 | (c.colour & 0xFF) * 2 / 3;
    EXPECT_EQ(pixel(12, 12), darkened);
  }
  EXPECT_EQ(B::TransformFor(B::kStateEnabled | B::kStateHover), kTransformNone);
  EXPECT_EQ(B::TransformFor(B::kStatePressed), kTransformDisabled);  // not enabled: dimmed
  button->SetIcon(0, 0);                                             // lets go of the handles, which it does not own
  DisposeCIcon(icon);
  KillPicture(picture);
}

// Each kind is drawn as what it holds: an icon reference (kind 132, or an
// icon family loaded by kind 4) is plotted as one, at the plot size that
// fits the frame, centred; a 32-pixel icon in a 40-pixel button shows its
// own pixels one to one, at the same place as the same icon as a colour
// icon (kind 130).
TEST_F(TransparentButtonTest, AnIconReferenceIsPlottedAsOne) {
  using B = LTransparentButton;
  SPaneInfo info;
  info.width = 40;
  info.height = 40;
  info.left = 10;
  info.top = 10;
  info.superView = window_;
  auto* button = new LTransparentButton(info, 0, 1, false);
  window_->Show();
  h_.Run();
  vx::ARGBImage image;
  ASSERT_TRUE(vx::ReadPNGImage((vx::ApplicationDataDir() / "icons" / "stop.png").string(), image));
  ASSERT_EQ(image.width, 32);
  const std::vector<uint32_t> argb = vx::ARGBWords(image);
  IconRef ref = nullptr;
  ASSERT_EQ(GetIconRef(0, kSystemIconsCreator, kAlertStopIcon, &ref), noErr);
  CIconHandle icon = NewCIconFromARGB(argb.data(), image.width, image.height);

  auto opaquePixelsShown = [&] {
    int compared = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const uint32_t want = argb[size_t(y) * 32 + size_t(x)];
        if ((want >> 24) != 0xFF) continue;
        const Point p = PaneGlobalPoint(button, 4 + x, 4 + y);
        EXPECT_EQ(h_.backend.PresentedAt(p.h, p.v) & 0xFFFFFFu, want & 0xFFFFFFu) << x << "," << y;
        if (HasFailure()) return false;
        ++compared;
      }
    return compared > 100;
  };
  const struct {
    uint8_t kind;
    void* handle;
  } held[] = {{B::kIconRef, ref}, {B::kIconColor, icon}};
  for (const auto& c : held) {
    SCOPED_TRACE(int(c.kind));
    button->SetIcon(c.kind, 0, c.handle);
    ASSERT_EQ(button->GetIconKind(), c.kind);
    h_.Run();
    EXPECT_TRUE(opaquePixelsShown());
  }
  // An icon family by resource ID becomes an icon reference the button owns.
  button->SetIcon(4, 19201);
  EXPECT_EQ(button->GetIconKind(), B::kIconRef);
  h_.Run();
  button->SetIcon(0, 0);
  ReleaseIconRef(ref);
  DisposeCIcon(icon);
}

TEST_F(TransparentButtonTest, TheHoverLookReachesTheScreenAtOnce) {
  LTransparentButton* button = MakeButton(1, 0, 10);
  window_->Show();
  h_.Run();
  auto pixel = [&](int dx, int dy) {
    const Point p = PaneGlobalPoint(button, dx, dy);
    return h_.backend.PresentedAt(p.h, p.v);
  };
  const uint32_t bare = pixel(3, 3);
  // The mouse seen over the button, as the cursor adjusting reports it.
  Rect frame;
  button->CalcPortFrameRect(frame);
  button->AdjustMouse(Point{int16_t(frame.top + 12), int16_t(frame.left + 12)}, EventRecord{}, nullptr);
  h_.Run();
  ASSERT_TRUE(button->IsHovered());
  EXPECT_NE(pixel(3, 3), bare);  // the theme face, drawn outside an update
}

TEST_F(TransparentButtonTest, ADescribedButtonIsRounded) {
  RegisterVeltraxPaneClasses();
  LHandleStream s;
  s << int32_t(5) << int16_t(24) << int16_t(24) << uint8_t(1) << uint8_t(1);
  for (int i = 0; i < 4; ++i) s << uint8_t(0);
  s << int32_t(10) << int32_t(10) << int32_t(0) << uint8_t(0);
  s << int32_t(0) << int32_t(0) << int32_t(0) << int32_t(1);  // message, value, minimum, maximum
  s << int32_t(0) << int16_t(0) << int16_t(0) << int16_t(0) << int16_t(0) << int16_t(-1) << int32_t(0) << int16_t(0);
  s.SetMarker(0);
  auto* made = dynamic_cast<LTransparentButton*>(URegistrar::CreateObject(FourCC("TrBt"), &s));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetThemeKind(), 15);  // size 0, yet rounded
  EXPECT_TRUE(made->GetFlags() & LTransparentButton::kRoundedFlag);
  delete made;
  RemoveToolTipTimer();
  URegistrar::Reset();
}

}  // namespace
