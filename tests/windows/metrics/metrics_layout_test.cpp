// The metrics window as it first opens from the Font menu, on an ordinary
// screen and on a high-density one (half the points at twice the pixels):
// every control of its bottom bar shows whole inside the window, the window
// stays on the desktop, its tool bars are docked along its top edge (over
// neither its title nor its glyph line, and with it when it is zoomed), and
// the status bar speaks in words in Text mode.
#include "framework/window_handlers.h"
#include "metrics_window_fixture.h"
#include "platform/bundle.h"
#include "support/pane_points.h"
#include "toolbars/toolbar_manager.h"
#include "toolbars/toolbar_window.h"
#include "windows/metrics/mode_bar.h"

namespace metrics_layout_test {
namespace {

class MetricsFirstOpen : public MetricsWindow, public ::testing::WithParamInterface<int32_t> {
 protected:
  MetricsFirstOpen() {
    if (GetParam() == 2) screenWidth = 960, screenHeight = 540, screenScale = 2;
  }
  void SetUp() override {
    MetricsWindow::SetUp();
    // The bars of a first start: the mode bar along the bottom.
    if (OPTIONS* o = AfxGetOptions()) {
      for (int32_t& bar : o->MetricsBottomBar) bar = 1;
      for (int32_t& table : o->MetricsBarExpanded) table = 0;
    }
  }
};

TEST_P(MetricsFirstOpen, ShowsItsControlsWholeAndItsBarsDockedToIt) {
  FONT* font = OpenNimbus();
  if (!font) GTEST_SKIP() << "no URW fonts";
  FCHART* chart = Last<FCHART>();
  ASSERT_NE(chart, nullptr);
  chart->SelectGlyphCell(GlyphNamed(font, "A"), true);
  frame->SendMessage(kMsgCommand | ID_NEW_METRICS, 0, 0);
  h.Run();
  FPREVIEW* window = Last<FPREVIEW>();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->modeBar, nullptr);
  Shot(GetParam() == 2 ? "metrics_first_open_192dpi.png" : "metrics_first_open_96dpi.png");

  Rect free, frameRect;
  AfxGetFreeDesktopRect(nullptr, &free, nullptr);
  window->GetWindowRect(&frameRect);
  EXPECT_TRUE(RectInside(frameRect, free))
      << frameRect.left << " " << frameRect.top << " " << frameRect.right << " " << frameRect.bottom;
  // Every control of the bottom bar, the line's text box among them, lies
  // within the bar, which spans the window.
  const Rect bar = PaneGlobalRect(window->modeBar->GetPane());
  EXPECT_GE(bar.right - bar.left, 300);
  const auto* barView = dynamic_cast<const LView*>(window->modeBar->GetPane());
  ASSERT_NE(barView, nullptr);
  for (const LPane* control : barView->GetSubPanes()) {
    if (!control->IsVisible()) continue;
    EXPECT_TRUE(RectInside(PaneGlobalRect(control), bar)) << "control " << control->GetPaneID();
  }
  const LPane* text = window->modeBar->FindChildPane(1863);
  ASSERT_NE(text, nullptr);
  EXPECT_GE(PaneGlobalRect(text).right - PaneGlobalRect(text).left, 60);

  // The window's bars are docked along its top edge, above the glyph line:
  // they stay over the window when it is zoomed.
  CToolbarManager* manager = AfxGetToolbarManager();
  ASSERT_NE(manager, nullptr);
  for (bool zoomed : {false, true}) {
    window->SetZoomed(zoomed);
    h.Run();
    Rect content;
    GetWindowBounds(window->GetHandler()->GetMacWindow(), kWindowContentRgn, &content);
    const Rect line = PaneGlobalRect(window->view->GetPane());
    for (uint32_t number : {uint32_t(IDR_PREVIEW_BAR), uint32_t(IDR_METRICS)}) {
      const CToolbarObject* toolbar = manager->FindToolbarObject(number, 0, window->BarOwner());
      ASSERT_NE(toolbar, nullptr) << number;
      EXPECT_EQ(toolbar->GetDockSide(), kDockTop) << number;
      const CToolbar* shown = manager->WindowOf(toolbar->GetContainer());
      ASSERT_NE(shown, nullptr) << number;
      EXPECT_TRUE(IsWindowVisible(shown->GetMacWindow())) << number;
      Rect barRect;
      GetWindowBounds(shown->GetMacWindow(), kWindowStructureRgn, &barRect);
      EXPECT_TRUE(RectInside(barRect, content)) << number << " zoomed " << zoomed;
      EXPECT_LE(barRect.bottom, line.top) << number << " zoomed " << zoomed;
    }
  }

  // Another window in front: the bars go with their window, and come back
  // with it.
  window->SetZoomed(false);
  h.Run();
  const CToolbar* commandBar =
      manager->WindowOf(manager->FindToolbarObject(IDR_PREVIEW_BAR, 0, window->BarOwner())->GetContainer());
  ASSERT_NE(commandBar, nullptr);
  for (AFXMDIWindow* front : {static_cast<AFXMDIWindow*>(chart), static_cast<AFXMDIWindow*>(window)}) {
    SelectWindow(front->GetHandler()->GetMacWindow());
    h.Run();
    EXPECT_EQ(bool(IsWindowVisible(commandBar->GetMacWindow())), front == window);
  }

  // Text mode: the status bar shows words, not the key of a string.
  window->SetMode(3);
  h.Run();
  const PREVIEWRUNITEM it = window->view->items[0];
  const Point over = Screen(window->view, (it.left + it.right) / 2, it.baseline - 10);
  h.Mouse(InputEvent::kMouseMove, over.h, over.v);
  h.Run();
  EXPECT_EQ(frame->StatusMessage(), vx::BundleCopyLocalizedString("IDSP_DEFAULT", ""));
  EXPECT_FALSE(frame->StatusMessage().empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, MetricsFirstOpen, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 2 ? "HighDensity" : "Ordinary"; });

}  // namespace
}  // namespace metrics_layout_test
