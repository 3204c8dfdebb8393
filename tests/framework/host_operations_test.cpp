// Host operations on the memory screen: scrolling a window's pixels (the
// pending update moves along, the uncovered part is redrawn), a bevel
// button's icon content, and the tooltip setters through the registered
// tool-tip owner.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/windows.h"
#include "platform/kit/controls.h"
#include "platform/qd/copy_bits.h"
#include "platform/qd/shapes.h"
#include "support/app_harness.h"

namespace {

// A window that paints a black square while `paint` is on.
class SquareWindow : public AFXWindow {
 public:
  using AFXWindow::AFXWindow;
  bool paint = true;
  Rect square{40, 40, 60, 60};
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message == WM_PAINT && paint && GetWindow()) {
      GetWindow()->FocusDraw();
      RGBColor black{0, 0, 0};
      RGBForeColor(&black);
      PaintRect(&square);
    }
    return AFXWindow::WindowProc(message, w, l);
  }
};

bool PendingAt(WindowRef w, const Rect& content, int x, int y) {
  RgnHandle rgn = NewRgn();
  GetWindowRegion(w, kWindowUpdateRgn, rgn);
  bool in = PtInRgn(Point{int16_t(content.top + y), int16_t(content.left + x)}, rgn);
  DisposeRgn(rgn);
  return in;
}

using HostOperationsTest = MainFrameTest;

TEST_F(HostOperationsTest, ScrollingMovesThePixelsAndThePendingUpdateAndRedrawsWhatIsUncovered) {
  SquareWindow window(&frame);
  ASSERT_EQ(window.CreateWindow("scroll", 0x10000000u, Rect{100, 100, 300, 360}, &frame, 77), 1);
  h.Run();
  WindowRef w = window.GetWindow()->GetMacWindow();
  Rect content;
  GetWindowBounds(w, kWindowContentRgn, &content);
  auto pixel = [&](int x, int y) { return h.PixelAt(content.left + x, content.top + y) & 0xFFFFFF; };
  ASSERT_EQ(pixel(45, 45), 0x000000u);
  ASSERT_EQ(pixel(70, 55), 0xFFFFFFu);

  window.paint = false;
  Rect pending{100, 100, 110, 110};
  window.InvalidateRect(&pending);
  window.ScrollWindow(20, 10);
  EXPECT_TRUE(PendingAt(w, content, 125, 115));   // the pending part moved along
  EXPECT_FALSE(PendingAt(w, content, 105, 105));  // and left its old place
  EXPECT_TRUE(PendingAt(w, content, 5, 50));      // the uncovered strip on the left
  EXPECT_TRUE(PendingAt(w, content, 50, 5));      // and at the top
  EXPECT_FALSE(PendingAt(w, content, 65, 55));    // the moved square needs no drawing
  h.Run();
  EXPECT_EQ(pixel(65, 55), 0x000000u);  // the square's pixels moved
  EXPECT_EQ(pixel(45, 45), 0xFFFFFFu);

  // A child pane scrolls only inside the rectangle given in its own
  // coordinates.
  AFXHost child(&window);
  ASSERT_EQ(child.Create(0x10000000u, Rect{150, 200, 190, 260}, &window, 5), 1);
  h.Run();
  const Rect part{0, 0, 20, 40};
  child.ScrollWindow(0, 5, &part);
  EXPECT_TRUE(PendingAt(w, content, 210, 152));
  EXPECT_FALSE(PendingAt(w, content, 250, 152));
  EXPECT_FALSE(PendingAt(w, content, 210, 170));
  child.DestroyWindow();
  window.DestroyWindow();
  h.Finish();
}

TEST_F(HostOperationsTest, ABevelButtonShowsTheColourIconItIsGiven) {
  AFXWindow window(&frame);
  ASSERT_EQ(window.CreateWindow("icons", 0x10000000u, Rect{100, 100, 300, 360}, &frame, 78), 1);
  SPaneInfo info;
  info.superView = dynamic_cast<LView*>(window.GetPane());
  info.paneID = 10;
  info.left = 20;
  info.top = 20;
  info.width = 40;
  info.height = 40;
  auto* bevel = new LBevelButton(info, 10, 0, kThemeMediumBevelButton, "B");
  info.paneID = 11;
  info.left = 80;
  auto* check = new LCheckBox(info, 11, 0, 0, 1, "C");
  bevel->FinishCreate();
  check->FinishCreate();
  window.GetDlgItem(10)->SetButtonIcon(19200);
  EXPECT_EQ(bevel->GetContentIconID(), 19200);
  window.GetDlgItem(11)->SetButtonIcon(19200);  // not a bevel button: nothing
  h.Run();
  Rect content;
  GetWindowBounds(window.GetWindow()->GetMacWindow(), kWindowContentRgn, &content);
  auto face = [&] {
    std::vector<uint32_t> pixels;
    for (int y = 22; y < 58; y += 2)
      for (int x = 22; x < 58; x += 2) pixels.push_back(h.PixelAt(content.left + x, content.top + y));
    return pixels;
  };
  const std::vector<uint32_t> withIcon = face();
  CIcon* icon = LoadColorIcon(nullptr, 19200);
  ASSERT_NE(icon, nullptr);
  DisposeCIcon(icon);
  window.GetDlgItem(10)->SetButtonIcon(12345);  // no such icon: the title again
  EXPECT_EQ(bevel->GetContentIconID(), 0);
  h.Run();
  EXPECT_NE(face(), withIcon);
  window.DestroyWindow();
  h.Finish();
}

std::vector<std::pair<LPane*, std::string>> gTipCalls;

int RecordTip(LPane* pane, const char* utf8) {
  gTipCalls.emplace_back(pane, utf8 ? utf8 : "<removed>");
  return 1;
}

TEST_F(HostOperationsTest, TooltipSettersReachTheRegisteredOwnerWithThePane) {
  AFXWindow window(&frame);
  ASSERT_EQ(window.CreateWindow("tips", 0x10000000u, Rect{100, 100, 300, 360}, &frame, 79), 1);
  AFXHost bare;
  gTipCalls.clear();
  window.SetToolTipText("plain");  // nobody registered: nothing happens
  EXPECT_TRUE(gTipCalls.empty());
  AfxSetToolTipSetter(RecordTip);
  window.SetToolTipText("Zoom in");
  window.SetToolTipFromId("IDS_YES");
  window.SetToolTipFromId("NO_SUCH_KEY");
  window.RemoveToolTip();
  bare.SetToolTipText("no pane");
  AfxSetToolTipSetter(nullptr);
  const std::vector<std::pair<LPane*, std::string>> expected = {
      {window.GetPane(), "Zoom in"},
      {window.GetPane(), "Yes"},
      {window.GetPane(), "NO_SUCH_KEY"},
      {window.GetPane(), "<removed>"},
  };
  EXPECT_EQ(gTipCalls, expected);
  window.DestroyWindow();
  h.Finish();
}

}  // namespace
