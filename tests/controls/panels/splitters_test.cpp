// Splitter views and dividers built from fixture layouts and dragged with
// injected mouse input: the sizes they end at, the outline shown in the
// screen's overlay mid-drag (sampled pixels) and every pixel back after it,
// the ratio stored under the window's title; then the splitter bar host.
#include "controls/panels/splitters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "controls/layout_dialog_fixture.h"
#include "controls/panels/splitter_bar.h"
#include "framework/settings/profile_store.h"
#include "platform/byte_order.h"
#include "platform/carbon/carbon_events.h"
#include "support/temp_dir.h"

namespace {

constexpr uint16_t kProbeKey = 0x7A;  // F1: runs the probe while a drag tracks

class SplitterLayoutTest : public LayoutDialogTest {
 public:
  void SetUp() override {
    LayoutDialogTest::SetUp();
    store_ = std::make_unique<CProfileStore>(dir_.path() / "settings.plist");
    InstallEventHandler(GetEventDispatcherTarget(), &SplitterLayoutTest::OnProbe, 1, &kProbeSpec, this, &probe_);
  }
  void TearDown() override {
    RemoveEventHandler(probe_);
    LayoutDialogTest::TearDown();
    store_.reset();
  }
  void Build(const char* layout) { BuildDialog(layout, host_); }
  // The window of a layout again, as it first was.
  void Rebuild(const char* layout) {
    dialog_->Detach();
    dialog_ = nullptr;
    delete dialogWindow_;
    dialogWindow_ = nullptr;
    Build(layout);
  }
  LView* View(PaneIDT id) { return PaneOf<LView>(id); }
  int32_t Width(PaneIDT id) {
    SDimension16 s;
    View(id)->GetFrameSize(s);
    return s.width;
  }
  int32_t Height(PaneIDT id) {
    SDimension16 s;
    View(id)->GetFrameSize(s);
    return s.height;
  }
  // Presses at a place of a pane, moves by (dx, dy) in two steps (a probe
  // key after each) and lets go.
  void Drag(const LPane* pane, int x, int y, int dx, int dy) {
    const Point p = PaneGlobalPoint(pane, x, y);
    h_.Mouse(InputEvent::kMouseDown, p.h, p.v);
    h_.Mouse(InputEvent::kMouseMove, p.h + dx / 2, p.v + dy / 2);
    h_.Key(kProbeKey);
    h_.Mouse(InputEvent::kMouseMove, p.h + dx, p.v + dy);
    h_.Key(kProbeKey);
    h_.Mouse(InputEvent::kMouseUp, p.h + dx, p.v + dy);
    h_.Run();
  }
  static OSStatus OnProbe(EventHandlerCallRef, EventRef event, void* data) {
    UInt32 code = 0;
    GetEventParameter(event, kEventParamKeyCode, typeUInt32, nullptr, sizeof code, nullptr, &code);
    auto* self = static_cast<SplitterLayoutTest*>(data);
    if (code != kProbeKey || !self->probe) return eventNotHandledErr;
    self->probe();
    return noErr;
  }
  static constexpr EventTypeSpec kProbeSpec{kEventClassKeyboard, kEventRawKeyDown};
  std::function<void()> probe;
  TempDir dir_;
  std::unique_ptr<CProfileStore> store_;
  EventHandlerRef probe_ = nullptr;
  AFXHost host_;
};

TEST_F(SplitterLayoutTest, AVerticalSplitterDraggedByItsGripMovesTheBorderAndShowsAnOutline) {
  Build("split_vertical.layout");
  auto* bar = PaneOf<CSplitterView>(3);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->vertical, 1);
  EXPECT_EQ(bar->thickness, 6);
  EXPECT_EQ(bar->RatioKey(), "GlyphPreviewVSplitRatio");
  EXPECT_FLOAT_EQ(bar->ratio, 0.5f);
  h_.Run();
  // Below the grip nothing starts.
  Drag(bar, 3, 20, 60, 0);
  EXPECT_EQ(Width(1), 200);
  // The outline's left edge passes x + 30 half way; pixels there before,
  // during and after the drag.
  const Point edge = PaneGlobalPoint(bar, 30, 150);
  auto pixels = [&] {
    return std::vector<uint32_t>{h_.backend.PresentedAt(edge.h, edge.v), h_.backend.PresentedAt(edge.h, edge.v + 1)};
  };
  const std::vector<uint32_t> before = pixels();
  std::vector<std::vector<uint32_t>> during;
  probe = [&] { during.push_back(pixels()); };
  Drag(bar, 3, 150, 60, 0);
  probe = nullptr;
  ASSERT_EQ(during.size(), 2u);
  EXPECT_NE(during[0], before);
  EXPECT_EQ(during[1], before);  // the outline moved on
  EXPECT_EQ(pixels(), before);
  EXPECT_EQ(Width(1), 260);
  EXPECT_EQ(Width(2), 137);
  // Past the container's edge the outline stops at it.
  Drag(bar, 3, 150, 400, 0);
  EXPECT_EQ(Width(1), 394);
}

TEST_F(SplitterLayoutTest, TheHorizontalRatioIsWrittenAndReadBack) {
  Build("split_horizontal.layout");
  auto* bar = PaneOf<CSplitterView>(3);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->RatioKey(), "GlyphPreviewHSplitRatio");
  bar->LayOut(0.25f, true);
  EXPECT_EQ(Height(1), 72);  // 300 x 0.25 - 3
  EXPECT_EQ(Height(2), 225);
  dialog_->Detach();  // the view stores its ratio as it goes
  dialog_ = nullptr;
  delete dialogWindow_;
  dialogWindow_ = nullptr;
  void* data = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(store_->GetBinary("Appearance", "GlyphPreviewHSplitRatio", &data, &size));
  ASSERT_EQ(size, 4u);
  const uint32_t bits = vx::GetU32BE(static_cast<const uint8_t*>(data));
  std::free(data);
  float stored;
  std::memcpy(&stored, &bits, 4);
  EXPECT_FLOAT_EQ(stored, 0.25f);
  // A new window of that title starts from the stored ratio; a value of
  // another length is ignored.
  Build("split_horizontal.layout");
  EXPECT_FLOAT_EQ(PaneOf<CSplitterView>(3)->ratio, 0.25f);
  PaneOf<CSplitterView>(3)->movable = 0;  // it stores nothing as it goes
  const uint8_t three[3] = {1, 2, 3};
  store_->WriteBinary("Appearance", "GlyphPreviewHSplitRatio", three, 3);
  Rebuild("split_horizontal.layout");
  EXPECT_FLOAT_EQ(PaneOf<CSplitterView>(3)->ratio, 100.0f / 300.0f);
}

// The divider's listener hears each new first size.
struct SizeListener : LListener {
  std::vector<int32_t> sizes;
  void ListenToMessage(MessageT message, void* ioParam) override {
    if (message == 3) sizes.push_back(*static_cast<int32_t*>(ioParam));
  }
};

TEST_F(SplitterLayoutTest, DividersDraggedStopAtTheirLimits) {
  // Up to within 31 pixels of the top: the upper pane goes. Half way the
  // band shows in the pattern over the upper pane.
  Build("divider_vertical.layout");
  auto* divider = PaneOf<CDividerPane>(3);
  ASSERT_NE(divider, nullptr);
  SizeListener heard;
  divider->AddListener(&heard);
  h_.Run();
  const Point band = PaneGlobalPoint(divider, 150, -40);
  auto pixels = [&] {
    return std::vector<uint32_t>{h_.backend.PresentedAt(band.h, band.v), h_.backend.PresentedAt(band.h + 1, band.v)};
  };
  const std::vector<uint32_t> before = pixels();
  std::vector<std::vector<uint32_t>> during;
  probe = [&] { during.push_back(pixels()); };
  Drag(divider, 150, 0, 0, -80);
  probe = nullptr;
  ASSERT_EQ(heard.sizes.size(), 1u);  // one broadcast per drag
  EXPECT_EQ(heard.sizes[0], 0);
  EXPECT_EQ(View(1)->GetVisibleState(), triState_Off);
  EXPECT_EQ(Height(2), 201);
  ASSERT_EQ(during.size(), 2u);
  EXPECT_NE(during[0], before);
  EXPECT_EQ(during[1], before);  // out of the limit area the band is not drawn
  divider->RemoveListener(&heard);

  // Down past H - 100: the border stops there.
  Rebuild("divider_vertical.layout");
  Drag(PaneOf<CDividerPane>(3), 150, 0, 0, 90);
  EXPECT_EQ(Height(1), 201 - 100 + 1);
  EXPECT_EQ(Height(2), 100);
}

TEST_F(SplitterLayoutTest, DividersSetByPercent) {
  Build("divider_vertical.layout");
  auto* divider = PaneOf<CDividerPane>(3);
  ASSERT_NE(divider, nullptr);
  SizeListener heard;
  divider->AddListener(&heard);
  divider->SetDividerPosition(50, 0, false);
  EXPECT_EQ(Height(1), 100);
  EXPECT_EQ(Height(2), 102);
  ASSERT_EQ(heard.sizes.size(), 1u);
  EXPECT_EQ(heard.sizes[0], 100);
  // The lower pane keeps its bottom edge.
  EXPECT_EQ(View(2)->GetFrameLocationInSuper().v + Height(2), 201);
  divider->RemoveListener(&heard);
}

TEST_F(SplitterLayoutTest, TheSideDividerRoundsItsPercentAndHidesTheRightPane) {
  Build("divider_horizontal.layout");
  auto* divider = PaneOf<CHDividerPane>(3);
  ASSERT_NE(divider, nullptr);
  divider->SetDividerPosition(50, 0, false);
  EXPECT_EQ(Width(1), 101);
  EXPECT_EQ(Width(2), 101);
  EXPECT_EQ(View(2)->GetFrameLocationInSuper().h, View(1)->GetFrameLocationInSuper().h + 101);
  divider->SetDividerPosition(100, 0, false);
  EXPECT_EQ(Width(1), 202);
  EXPECT_EQ(View(2)->GetVisibleState(), triState_Off);
}

}  // namespace
