// Gestures on window frames with the mouse on the memory screen: document
// windows dragged by the title bar are pushed out from under docked bars
// and zoom to the free desktop; glued panels resize themselves from their
// frame edges and their neighbours follow, unless Command is held; the
// resize zones show their cursors.
#include <gtest/gtest.h>

#include <vector>

#include "framework/glued_windows.h"
#include "framework/windows.h"
#include "platform/carbon/cursors.h"
#include "support/app_harness.h"

namespace {

using Kind = vx::display::InputEvent::Kind;

// Bars docked at the left (100 wide) and under the menu bar (to 60).
class DockedBars : public AFXToolbarServices {
 public:
  Rect free{60, 100, 768, 1024};
  int repositioned = 0;
  void GetFreeDesktopRect(LWindow*, Rect* out, const Rect*) override { *out = free; }
  void RepositionOwnedBars(LWindow*) override { ++repositioned; }
};

Rect Structure(AFXHost* host) {
  Rect r;
  GetWindowBounds(host->GetWindow()->GetMacWindow(), kWindowStructureRgn, &r);
  return r;
}

Rect Content(AFXHost* host) {
  Rect r;
  GetWindowBounds(host->GetWindow()->GetMacWindow(), kWindowContentRgn, &r);
  return r;
}

class WindowGesturesTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    saved_ = AfxGetToolbarServices();
    AfxSetToolbarServices(&bars_);
  }
  void TearDown() override {
    AfxSetToolbarServices(saved_);
    MainFrameTest::TearDown();
  }
  // Presses at `from`, moves to `to` and lets go there.
  void Drag(Point from, Point to, uint32_t modifiers = 0) {
    h.Mouse(Kind::kMouseDown, from.h, from.v, 1, modifiers);
    h.Mouse(Kind::kMouseMove, (from.h + to.h) / 2, (from.v + to.v) / 2, 1, modifiers);
    h.Mouse(Kind::kMouseMove, to.h, to.v, 1, modifiers);
    h.Mouse(Kind::kMouseUp, to.h, to.v, 1, modifiers);
    h.Run();
  }
  DockedBars bars_;
  AFXToolbarServices* saved_ = nullptr;
};

Point At(int h, int v) { return Point{int16_t(v), int16_t(h)}; }

TEST(WindowPushOut, AnEdgeBetweenTheScreensAreaAndTheFreeDesktopGoesToTheFreeDesktop) {
  const Rect screen{22, 0, 768, 1024}, free{60, 100, 768, 1024};
  struct Case {
    const char* what;
    Rect s;
    int dh, dv;
  } cases[] = {
      {"left edge under the left bar", Rect{200, 40, 400, 340}, 60, 0},
      {"left edge on the bar's edge", Rect{200, 100, 400, 400}, 0, 0},
      {"left edge beyond the screen's area", Rect{200, -20, 400, 280}, 0, 0},
      {"top under the top bar", Rect{30, 300, 230, 600}, 0, 30},
      {"top above the screen's area", Rect{10, 300, 210, 600}, 0, 0},
      {"both", Rect{22, 0, 222, 300}, 100, 38},
  };
  for (const Case& c : cases) {
    int dh = -1, dv = -1;
    PushOutFromDockedBars(c.s, screen, free, &dh, &dv);
    EXPECT_EQ(dh, c.dh) << c.what;
    EXPECT_EQ(dv, c.dv) << c.what;
  }
}

TEST_F(WindowGesturesTest, ADocumentWindowDroppedUnderADockedBarIsPushedOutOfIt) {
  struct Case {
    const char* what;
    Point from, to;
    int left, top;
    int repositioned;
  } cases[] = {
      {"left edge under the left bar", At(400, 205), At(140, 195), 100, 190, 1},
      {"left edge beyond the screen stays", At(550, 205), At(110, 195), -140, 190, 1},
      {"top under the top bar", At(400, 205), At(400, 60), 300, 60, 1},
      {"a click without a move", At(400, 205), At(400, 205), 300, 200, 0},
  };
  for (const Case& c : cases) {
    AFXWindow window(&frame);
    ASSERT_EQ(window.CreateWindow("doc", 0x10000000u, Rect{200, 300, 400, 600}, &frame, 80), 1);
    h.Run();
    ASSERT_TRUE(SameRect(Structure(&window), Rect{200, 300, 400, 600})) << c.what;
    bars_.repositioned = 0;
    Drag(c.from, c.to);
    Rect s = Structure(&window);
    EXPECT_EQ(s.left, c.left) << c.what;
    EXPECT_EQ(s.top, c.top) << c.what;
    // Every bounds change of the drag repositions the window's bars.
    EXPECT_EQ(bars_.repositioned > 0, c.repositioned > 0) << c.what;
    window.DestroyWindow();
  }
  h.Finish();
}

TEST_F(WindowGesturesTest, ZoomingFillsTheFreeDesktopAndZoomingAgainGoesBack) {
  AFXWindow window(&frame);
  ASSERT_EQ(window.CreateWindow("doc", 0x10000000u, Rect{200, 300, 400, 600}, &frame, 81), 1);
  h.Run();
  const Rect before = Content(&window);
  WindowRef w = window.GetWindow()->GetMacWindow();
  auto zoom = [&] {
    EventRef e = nullptr;
    CreateEvent(nullptr, kEventClassWindow, kEventWindowZoom, 0, 0, &e);
    SetEventParameter(e, kEventParamDirectObject, typeWindowRef, sizeof w, &w);
    SendEventToEventTarget(e, GetWindowEventTarget(w));
    ReleaseEvent(e);
  };
  zoom();
  Rect zoomed = Structure(&window);
  EXPECT_TRUE(SameRect(zoomed, bars_.free))
      << zoomed.left << "," << zoomed.top << "," << zoomed.right << "," << zoomed.bottom;
  zoom();
  EXPECT_TRUE(SameRect(Content(&window), before));
  window.DestroyWindow();
  h.Finish();
}

// Two resizable glued panels, B hanging below A.
class GluedPanelsTest : public WindowGesturesTest {
 protected:
  void SetUp() override {
    WindowGesturesTest::SetUp();
    bars_.free = Rect{22, 0, 768, 1024};
    a_ = new AFXMiniGluedWindow(&frame);
    b_ = new AFXMiniGluedWindow(&frame);
    ASSERT_EQ(a_->CreateWindow("A", 0x10000000u, Rect{100, 100, 250, 300}, &frame, 90), 1);
    ASSERT_EQ(b_->CreateWindow("B", 0x10000000u, Rect{251, 100, 350, 300}, &frame, 91), 1);
    h.Run();
  }
  void TearDown() override {
    a_->DestroyWindow();
    b_->DestroyWindow();
    delete a_;
    delete b_;
    WindowGesturesTest::TearDown();
  }
  AFXMiniGluedWindow* a_ = nullptr;
  AFXMiniGluedWindow* b_ = nullptr;
};

TEST_F(GluedPanelsTest, FrameEdgesResizeThePanelAndItsNeighbourFollowsUnlessCommandIsHeld) {
  struct Case {
    const char* what;
    Point from, to;
    uint32_t modifiers;
    Rect a, b;
  } cases[] = {
      {"right edge", At(298, 175), At(338, 180), 0, Rect{100, 100, 250, 340}, Rect{251, 100, 350, 340}},
      {"left edge", At(101, 175), At(71, 175), 0, Rect{100, 70, 250, 300}, Rect{251, 70, 350, 300}},
      // The panel below is resizable: its top follows, its bottom stays.
      {"bottom edge", At(200, 248), At(230, 268), 0, Rect{100, 100, 270, 300}, Rect{271, 100, 350, 300}},
      {"grow box", At(296, 246), At(316, 266), 0, Rect{100, 100, 270, 320}, Rect{271, 100, 350, 320}},
      {"top edge in the title bar", At(200, 101), At(200, 81), 0, Rect{80, 100, 250, 300}, Rect{251, 100, 350, 300}},
      {"right edge with Command", At(298, 175), At(338, 180), 0x0100, Rect{100, 100, 250, 340},
       Rect{251, 100, 350, 300}},
      {"inside the content: no resize", At(200, 175), At(240, 195), 0, Rect{100, 100, 250, 300},
       Rect{251, 100, 350, 300}},
  };
  for (const Case& c : cases) {
    Rect a0{100, 100, 250, 300}, b0{251, 100, 350, 300};
    SetWindowBounds(a_->GetWindow()->GetMacWindow(), kWindowStructureRgn, &a0);
    SetWindowBounds(b_->GetWindow()->GetMacWindow(), kWindowStructureRgn, &b0);
    h.Run();
    Drag(c.from, c.to, c.modifiers);
    Rect a = Structure(a_), b = Structure(b_);
    EXPECT_TRUE(SameRect(a, c.a)) << c.what << ": A " << a.left << "," << a.top << "," << a.right << "," << a.bottom;
    EXPECT_TRUE(SameRect(b, c.b)) << c.what << ": B " << b.left << "," << b.top << "," << b.right << "," << b.bottom;
  }
  h.Finish();
}

// Reads screen pixels once while a gesture's button is still down, then
// lets the button go.
struct MidGestureProbe {
  AppHarness* h;
  Point release;
  std::vector<Point> at;
  std::vector<uint32_t> pixels;
  static void Fire(EventLoopTimerRef, void* data) {
    auto* p = static_cast<MidGestureProbe*>(data);
    for (Point q : p->at) p->pixels.push_back(p->h->PixelAt(q.h, q.v));
    p->h->Mouse(Kind::kMouseUp, p->release.h, p->release.v);
  }
};

TEST_F(GluedPanelsTest, DraggingTheTopEdgeShowsAnInvertedOutlineThatTheReleaseTakesAwayExactly) {
  // A's frame is 100..300 across and 100..250 down; its top edge is taken
  // 30 pixels up. The outline's pixels that the drag pattern inverts are
  // those where x + y is even.
  const Point from = At(200, 101), to = At(200, 71);
  const Point newTop = At(150, 70), leftEdge = At(100, 180), inside = At(200, 150);
  h.Run();
  const uint32_t before[3] = {h.PixelAt(150, 70), h.PixelAt(100, 180), h.PixelAt(200, 150)};
  MidGestureProbe probe{&h, to, {newTop, leftEdge, inside}, {}};
  EventLoopTimerRef timer = nullptr;
  ASSERT_EQ(InstallEventLoopTimer(GetMainEventLoop(), 0.2, 0, MidGestureProbe::Fire, &probe, &timer), noErr);
  h.Mouse(Kind::kMouseDown, from.h, from.v);
  h.Mouse(Kind::kMouseMove, to.h, to.v);
  h.RunFor(1.0);
  RemoveEventLoopTimer(timer);
  ASSERT_EQ(probe.pixels.size(), 3u);
  EXPECT_EQ(probe.pixels[0], before[0] ^ 0x00FFFFFFu);
  EXPECT_EQ(probe.pixels[1], before[1] ^ 0x00FFFFFFu);
  EXPECT_EQ(probe.pixels[2], before[2]);
  // Released: the panel took the new top, and the outline is gone.
  EXPECT_TRUE(SameRect(Structure(a_), Rect{70, 100, 250, 300}));
  EXPECT_EQ(h.PixelAt(100, 180), before[1]);
  EXPECT_NE(h.PixelAt(150, 70), probe.pixels[0]);
  EXPECT_TRUE(h.screen->GetScreen().Overlay().IsEmpty());
  h.Finish();
}

TEST_F(GluedPanelsTest, TheResizeZonesShowTheirCursorsAndTheArrowComesBackOutsideThem) {
  struct Case {
    Point p;
    bool zone;
  } cases[] = {
      {At(298, 175), true},   // right edge
      {At(200, 175), false},  // inside
      {At(101, 248), true},   // bottom-left corner
      {At(200, 248), true},   // bottom edge
      {At(600, 600), false},  // elsewhere on the desktop
  };
  for (const Case& c : cases) {
    h.Mouse(Kind::kMouseMove, c.p.h, c.p.v);
    h.Run();
    EXPECT_EQ(CurrentThemeCursor() != kThemeArrowCursor, c.zone) << c.p.h << "," << c.p.v;
  }
  h.Finish();
}

}  // namespace
