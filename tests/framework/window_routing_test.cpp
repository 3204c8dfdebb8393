// The routing of framework windows on the memory screen: clicks reach the
// host of the pane under the mouse as left or right button messages (the
// secondary button or Control make a right click), the capture host takes
// every mouse event, wheels reach the host under the mouse (a sideways
// wheel with Shift, a third axis passed on), tablet data is kept, keys the
// host takes give no character message, new windows are moved into the
// free desktop, and windows take their bounds again when docked bars change.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "framework/window_handlers.h"
#include "framework/windows.h"
#include "support/app_harness.h"
#include "support/pane_points.h"
#include "toolbars/toolbar_manager.h"

namespace {

using Kind = vx::display::InputEvent::Kind;

// Feeds synthetic mouse, wheel, tablet, key and window events through the harness and compares the
// messages that reach framework hosts with exact expected lists. Recording subclasses override
// WindowProc, note what arrives and normally hand it on to the base class, so the routing under
// test still runs in full. Input events are queued first and handled when the harness runs, so the
// checks on them come after a Run. Tests that install their own toolbar services save the shared
// pointer first and put it back before the end.
struct RoutedMessage {
  uint32_t message;
  WPARAM w;
  LPARAM l;
};

// Other messages, such as those for creation or focus, are left out of the record, which lets the
// tests compare whole message lists for equality.
bool IsRouted(uint32_t m) {
  switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_CHAR:
      return true;
    default:
      return false;
  }
}

// Records the mouse, wheel and key messages that reach it, and the mouse
// state as the routing left it at each button-down.
template <class Base>
class RoutingRecorder : public Base {
 public:
  using Base::Base;
  // In order of arrival. For button and move messages l packs a point in the host's own
  // coordinates; for WM_MOUSEWHEEL it packs a global point.
  std::vector<RoutedMessage> seen;
  // Copies taken inside the handler, because the shared mouse state changes with later events and
  // loses its event pointer once handling ends.
  std::vector<AFXMouseEventState> statesAtDown;
  // Makes the host answer WM_KEYDOWN itself instead of passing it to the base class.
  bool takeKeyDown = false;
  bool trackOnDown = false;  // follows the mouse itself until the release
  // Moves are dropped by default so that click tests need not say how many moves came along; pass
  // true where their number and place matter.
  std::vector<uint32_t> Messages(bool withMoves = false) const {
    std::vector<uint32_t> out;
    for (const RoutedMessage& m : seen)
      if (withMoves || m.message != WM_MOUSEMOVE) out.push_back(m.message);
    return out;
  }
  LRESULT WindowProc(uint32_t m, WPARAM w, LPARAM l) override {
    // Noted before any handling, so a message that is answered early below is still in the list,
    // and messages sent from inside the handler come after it.
    if (IsRouted(m)) seen.push_back({m, w, l});
    if (m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_LBUTTONDBLCLK)
      statesAtDown.push_back(AfxCurrentMouseEvent());
    // The nonzero result marks the key as taken, and the routing then sends no WM_CHAR for it.
    if (m == WM_KEYDOWN && takeKeyDown) return 1;
    // WaitMouseUp takes the mouse-up event off the queue when it reports the button as released,
    // so the routing cannot find that event later. The loop stays inside the button-down message
    // until then, so a test has to queue the release before it runs the press.
    if (m == WM_LBUTTONDOWN && trackOnDown)
      while (WaitMouseUp()) {
      }
    return Base::WindowProc(m, w, l);
  }
};
using RoutedPaneHost = RoutingRecorder<AFXHost>;
using RoutedWindow = RoutingRecorder<AFXWindow>;

// MouseInput takes no click count, so it is set here; clicks = 2 on a press stands for the second
// press of a double click.
vx::display::InputEvent MouseAt(Kind kind, Point p, int button = 1, uint32_t modifiers = 0, int clicks = 1) {
  vx::display::InputEvent e = MouseInput(kind, p.h, p.v, button, modifiers);
  e.clicks = clicks;
  return e;
}

// A window with two pane hosts side by side.
class RoutingTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    // The hosts are made on the heap because they must live from SetUp to TearDown, across the
    // test body.
    window_ = new RoutedWindow(&frame);
    ASSERT_EQ(window_->CreateWindow("routing", 0x10000000u, Rect{100, 100, 400, 600}, &frame, 70), 1);
    a_ = new RoutedPaneHost(window_);
    b_ = new RoutedPaneHost(window_);
    // Rects are top, left, bottom, right, relative to the window. Both panes are 180 by 100 with
    // equal tops, and b starts 240 - 20 = 220 pixels right of a. They end at 140, which leaves the
    // strip from 160 down free for the plain kit panes that some tests add.
    ASSERT_EQ(a_->Create(0x10000000u, Rect{40, 20, 140, 200}, window_, 5), 1);
    ASSERT_EQ(b_->Create(0x10000000u, Rect{40, 240, 140, 420}, window_, 6), 1);
    h.Run();
  }
  void TearDown() override {
    // Comes first so that a test that stopped early with the capture set does not leave it on a
    // host about to be deleted.
    AFXHost::ReleaseCapture();
    // The pane hosts sit in the window, so they are destroyed and deleted before it.
    for (RoutedPaneHost* host : {a_, b_}) {
      host->DestroyWindow();
      delete host;
    }
    window_->DestroyWindow();
    delete window_;
    MainFrameTest::TearDown();
  }
  // Turns an offset within the host's pane into the global point that input events carry. The same
  // offset should come back in a click's l: In(a_, 12, 7) is received as h 12, v 7.
  Point In(AFXHost* host, int dx = 10, int dy = 10) { return PaneGlobalPoint(host->GetPane(), dx, dy); }
  // Empties the records between cases, so that index 0 is the first message of the case at hand.
  void Clear() {
    for (auto* host : {a_, b_}) {
      host->seen.clear();
      host->statesAtDown.clear();
    }
    window_->seen.clear();
  }

  RoutedWindow* window_ = nullptr;
  RoutedPaneHost* a_ = nullptr;
  RoutedPaneHost* b_ = nullptr;
};

// Each case sends one press and one release with the same button and modifiers, and expects
// exactly that pair at host a. Control has to turn both halves into right button messages, while
// Shift leaves them as left ones.
TEST_F(RoutingTest, ClicksReachThePaneHostAndTheSecondaryButtonOrControlMakeARightClick) {
  struct Case {
    const char* what;
    int button;
    uint32_t modifiers;
    int clicks;
    uint32_t down, up;
  } cases[] = {
      {"primary", 1, 0, 1, WM_LBUTTONDOWN, WM_LBUTTONUP},
      {"double", 1, 0, 2, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
      {"secondary", 2, 0, 1, WM_RBUTTONDOWN, WM_RBUTTONUP},
      {"Control", 1, 0x1000, 1, WM_RBUTTONDOWN, WM_RBUTTONUP},
      {"right Control", 1, 0x8000, 1, WM_RBUTTONDOWN, WM_RBUTTONUP},
      {"Shift", 1, 0x0200, 1, WM_LBUTTONDOWN, WM_LBUTTONUP},
  };
  for (const Case& c : cases) {
    Clear();
    const Point p = In(a_, 12, 7);
    // The double case pushes only the second press, so WM_LBUTTONDBLCLK stands alone with no
    // WM_LBUTTONDOWN before it.
    h.Push(MouseAt(Kind::kMouseDown, p, c.button, c.modifiers, c.clicks));
    // The release keeps the default click count of 1, as a double click also ends with a plain
    // WM_LBUTTONUP.
    h.Push(MouseAt(Kind::kMouseUp, p, c.button, c.modifiers));
    h.Run();
    EXPECT_EQ(a_->Messages(), (std::vector<uint32_t>{c.down, c.up})) << c.what;
    EXPECT_TRUE(b_->seen.empty()) << c.what;
    ASSERT_EQ(a_->statesAtDown.size(), 1u) << c.what;
    const AFXMouseEventState& state = a_->statesAtDown[0];
    // The state keeps the event as it came: no Control added.
    EXPECT_EQ(state.button, c.button) << c.what;
    EXPECT_EQ(state.modifiers, c.modifiers) << c.what;
    EXPECT_EQ(state.clickCount, uint32_t(c.clicks)) << c.what;
    // The event has been handled by now, so the saved pointer is only compared with null and must
    // not be used.
    EXPECT_NE(state.event, nullptr) << c.what;
    const RoutedMessage& down = a_->seen[0];
    EXPECT_EQ(PointFromParam(down.l).h, 12) << c.what;
    EXPECT_EQ(PointFromParam(down.l).v, 7) << c.what;
    // Shift is looked at alone: it must appear in w when it was held and be absent in the other
    // cases.
    EXPECT_EQ(down.w & 0x0200, WPARAM(c.modifiers & 0x0200)) << c.what;
    // The release must clear the bit that its own press set. With Control the primary button is
    // pressed but a right click is reported, so a mismatch between the two would leave a bit
    // behind.
    EXPECT_EQ(AfxMouseButtonState(), 0u) << c.what;
  }
  EXPECT_EQ(AfxCurrentMouseEvent().event, nullptr);  // named only while handled
  h.Finish();
}

// A kit pane that keeps the modifiers of the clicks it gets.
class ModifierPane : public LPane {
 public:
  using LPane::LPane;
  std::vector<uint32_t> modifiers;

 protected:
  // The modifiers are copied out of the event record during the call, so nothing refers to the
  // record afterwards.
  void ClickSelf(const SMouseDownEvent& event) override { modifiers.push_back(event.macEvent->modifiers); }
};

TEST_F(RoutingTest, TheKitsPanesGetRightClicksWithTheControlBitAdded) {
  SPaneInfo info;
  info.superView = dynamic_cast<LView*>(window_->GetPane());
  info.left = 20;
  info.top = 160;
  info.width = 60;
  info.height = 40;
  info.visible = true;
  auto* pane = new ModifierPane(info);
  const Point p = PaneGlobalPoint(pane, 5, 5);
  // Both clicks hold Shift (0x0200), so the second one shows that the Control bit is added to the
  // modifiers and does not replace them.
  for (int button : {1, 2}) {
    h.Push(MouseAt(Kind::kMouseDown, p, button, 0x0200));
    h.Push(MouseAt(Kind::kMouseUp, p, button, 0x0200));
    h.Run();
  }
  // The primary click comes through unchanged; the secondary one gives 0x0200 | 0x1000 = 0x1200.
  // This applies to what kit panes see, while the framework's own mouse state keeps the modifiers
  // as they came.
  EXPECT_EQ(pane->modifiers, (std::vector<uint32_t>{0x0200, 0x1200}));
  h.Finish();
}

// Control is pressed only after the left press was reported as left. The release has to match that
// press: if Control alone decided, the list would show WM_RBUTTONUP twice and the left button
// would still count as down at the end.
TEST_F(RoutingTest, AControlReleaseWhileBothButtonsAreDownIsNotARightClick) {
  const Point p = In(a_);
  h.Push(MouseAt(Kind::kMouseDown, p, 2));
  h.Push(MouseAt(Kind::kMouseDown, p, 1));
  h.Push(MouseAt(Kind::kMouseUp, p, 1, 0x1000));
  h.Push(MouseAt(Kind::kMouseUp, p, 2));
  h.Run();
  EXPECT_EQ(a_->Messages(), (std::vector<uint32_t>{WM_RBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONUP}));
  EXPECT_EQ(AfxMouseButtonState(), 0u);
  h.Finish();
}

TEST_F(RoutingTest, AHostThatFollowsTheMouseItselfGetsItsReleaseAtOnce) {
  // From here a's WindowProc keeps control within WM_LBUTTONDOWN until the button is up, so the
  // move and the release are queued behind the press before Run.
  a_->trackOnDown = true;
  const Point p = In(a_);
  h.Mouse(Kind::kMouseDown, p.h, p.v);
  h.Mouse(Kind::kMouseMove, p.h + 3, p.v + 3);
  h.Mouse(Kind::kMouseUp, p.h + 3, p.v + 3);
  h.Run();
  // The host's loop used up the real mouse-up, so the WM_LBUTTONUP here is the one the routing
  // owes the host afterwards; exactly one is expected.
  EXPECT_EQ(a_->Messages(), (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // The press was at offset 10 and the release 3 pixels further on, hence 13 and not 10.
  EXPECT_EQ(PointFromParam(a_->seen[1].l).h, 13);  // where the button went up
  EXPECT_EQ(AfxMouseButtonState(), 0u);
  // The next click elsewhere is that host's alone.
  const Point q = In(b_);
  h.Click(q.h, q.v);
  h.Run();
  // Still the two messages of the first click: no late release arrives and a no longer holds on to
  // the mouse.
  EXPECT_EQ(a_->Messages().size(), 2u);
  EXPECT_EQ(b_->Messages(), (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  h.Finish();
}

TEST_F(RoutingTest, TheCaptureHostTakesClicksMovesAndReleasesInItsOwnCoordinates) {
  // The capture is set with no button down, so the first move already has to go to b although the
  // mouse is over a.
  b_->SetCapture();
  const Point p = In(a_, 30, 20);
  // Point's first member is v, so this is 2 pixels above p, and the later moves are 5 pixels down
  // and right. The presses between the moves keep them from being merged into one.
  h.Push(MouseAt(Kind::kMouseMove, Point{int16_t(p.v - 2), p.h}));
  h.Push(MouseAt(Kind::kMouseDown, p));
  h.Push(MouseAt(Kind::kMouseMove, Point{int16_t(p.v + 5), int16_t(p.h + 5)}));
  h.Push(MouseAt(Kind::kMouseUp, Point{int16_t(p.v + 5), int16_t(p.h + 5)}));
  h.Run();
  EXPECT_TRUE(a_->seen.empty());
  ASSERT_EQ(b_->Messages(true), (std::vector<uint32_t>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}));
  // b lies 220 pixels to the right of a: the point is left of b's origin.
  const Point down = PointFromParam(b_->seen[1].l);
  // That is -190, so the packed coordinates must be read back as signed values. The vertical
  // offset stays 20 because both panes have the same top.
  EXPECT_EQ(down.h, 30 - 220);
  EXPECT_EQ(down.v, 20);
  EXPECT_EQ(AfxMouseButtonState(), 0u);
  // Without the capture, the same point belongs to a again, which the next click shows.
  AFXHost::ReleaseCapture();
  Clear();
  h.Click(p.h, p.v);
  h.Run();
  EXPECT_EQ(a_->Messages(), (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_TRUE(b_->seen.empty());
  h.Finish();
}

// A global, since the event handler is a plain function and is installed without user data.
std::vector<int> gPassedAxes;
// Installed on the application target, which an event reaches only after the window's handlers
// have declined it. An entry in the list therefore means that the routing passed the wheel on. The
// result is eventNotHandledErr so that watching does not use the event up.
OSStatus NoteWheel(EventHandlerCallRef, EventRef event, void*) {
  EventMouseWheelAxis axis = 0;
  GetEventParameter(event, kEventParamMouseWheelAxis, typeMouseWheelAxis, nullptr, sizeof axis, nullptr, &axis);
  gPassedAxes.push_back(axis);
  return eventNotHandledErr;
}

// The sideways case must arrive as the same WM_MOUSEWHEEL message as a vertical one, told apart
// only by the Shift bit in w.
TEST_F(RoutingTest, WheelsReachTheHostUnderTheMouseASidewaysOneWithShiftAndAThirdAxisIsPassedOn) {
  gPassedAxes.clear();
  const EventTypeSpec wheel{kEventClassMouse, kEventMouseWheelMoved};
  EventHandlerRef watcher = nullptr;
  ASSERT_EQ(InstallApplicationEventHandler(NoteWheel, 1, &wheel, nullptr, &watcher), noErr);
  struct Case {
    const char* what;
    double x, y, z;
    bool reaches;
    int delta;
    uint32_t shift;
  } cases[] = {
      {"vertical", 0, 3, 0, true, 3, 0},
      {"vertical down", 0, -2, 0, true, -2, 0},
      {"horizontal", -4, 0, 0, true, -4, 0x0200},
      {"third axis", 0, 0, 1, false, 0, 0},
  };
  const Point p = In(b_, 15, 25);
  for (const Case& c : cases) {
    Clear();
    gPassedAxes.clear();
    vx::display::InputEvent e = MouseInput(Kind::kWheel, p.h, p.v);
    e.wheelX = c.x;
    e.wheelY = c.y;
    e.wheelZ = c.z;
    // Held in every case to show that real modifiers are kept next to the Shift bit that a
    // sideways wheel adds.
    e.modifiers = 0x0800;
    h.Push(e);
    h.Run();
    EXPECT_TRUE(a_->seen.empty()) << c.what;
    if (!c.reaches) {
      EXPECT_TRUE(b_->seen.empty()) << c.what;
      // One entry with axis 2: the third axis was offered to the application exactly once and no
      // host heard of it.
      EXPECT_EQ(gPassedAxes, std::vector<int>{2}) << c.what;
      continue;
    }
    EXPECT_TRUE(gPassedAxes.empty()) << c.what;
    ASSERT_EQ(b_->Messages(), std::vector<uint32_t>{WM_MOUSEWHEEL}) << c.what;
    const RoutedMessage& m = b_->seen[0];
    // The high word is a signed 16-bit number: -2 travels as 0xFFFE and needs the cast to come
    // back as -2.
    EXPECT_EQ(int16_t(uint32_t(m.w) >> 16), c.delta) << c.what;
    // The low word holds the modifiers: 0x0800 for a vertical wheel, 0x0800 | 0x0200 = 0x0A00 for
    // a sideways one.
    EXPECT_EQ(uint32_t(m.w) & 0xFFFF, 0x0800 | c.shift) << c.what;
    EXPECT_EQ(PointFromParam(m.l).h, p.h) << c.what;  // global
    EXPECT_EQ(PointFromParam(m.l).v, p.v) << c.what;
  }
  // The watcher belongs to the whole application and would go on noting wheels in later tests.
  RemoveEventHandler(watcher);
  h.Finish();
}

TEST_F(RoutingTest, TabletPressureAndProximityAreKeptFromTheMovesThatCarryThem) {
  const Point p = In(a_);
  // Runs every move at once, both because the state is checked between moves and because queued
  // moves would be merged and lose their tablet data.
  auto move = [&](uint32_t tablet, uint16_t pressure, bool near) {
    vx::display::InputEvent e = MouseAt(Kind::kMouseMove, p);
    e.tablet = tablet;
    e.pressure = pressure;
    e.enterProximity = near;
    h.Push(e);
    h.Run();
  };
  move(kEventTabletProximity, 0, true);
  EXPECT_EQ(AfxCurrentMouseEvent().tabletProximity, 1);
  move(kEventTabletPoint, 40000, false);
  EXPECT_EQ(AfxCurrentMouseEvent().tabletPressure, 40000);
  // The point event was sent with near = false, but it is no proximity event, so the pen still
  // counts as near.
  EXPECT_EQ(AfxCurrentMouseEvent().tabletProximity, 1);
  move(kEventTabletProximity, 0, false);
  EXPECT_EQ(AfxCurrentMouseEvent().tabletProximity, 0);
  // Brings the pen near again, so that the plain mouse move after it has something to clear.
  move(kEventTabletProximity, 0, true);
  move(0, 0, false);  // a mouse without tablet data
  EXPECT_EQ(AfxCurrentMouseEvent().tabletProximity, 0);
  EXPECT_EQ(AfxCurrentMouseEvent().tabletPressure, 40000);  // of the last point
  // The moves reached the pane's host too.
  EXPECT_FALSE(a_->seen.empty());
  EXPECT_EQ(a_->seen.back().message, uint32_t(WM_MOUSEMOVE));
  h.Finish();
}

TEST_F(RoutingTest, AKeyTheHostTakesGivesNoCharacterAndTabWithCommandOptionOrControlIsNoFieldMove) {
  constexpr uint16_t kLeftArrow = 0x7B, kTab = 0x30;
  window_->SetFocus();
  h.Run();
  // Nobody takes the key here, so it goes on to become a character message as well.
  h.Key(kLeftArrow);
  h.Run();
  EXPECT_EQ(window_->Messages(), (std::vector<uint32_t>{WM_KEYDOWN, WM_CHAR}));
  Clear();
  window_->takeKeyDown = true;
  h.Key(kLeftArrow);
  h.Run();
  EXPECT_EQ(window_->Messages(), std::vector<uint32_t>{WM_KEYDOWN});
  window_->takeKeyDown = false;

  // Tab goes from one pane host to the next; with Command, Option or
  // Control held it stays a key.
  a_->SetFocus();
  h.Run();
  // The target is a commander and GetPane gives a pane, two base classes of one object, so the
  // pointers can be compared only after the cast.
  ASSERT_EQ(LCommander::GetTarget(), dynamic_cast<LCommander*>(a_->GetPane()));
  // The focus must stay on a in each round, so every modifier starts from the same place without
  // setting it again.
  for (uint32_t modifier : {0x0100u, 0x0800u, 0x1000u}) {
    h.Key(kTab, modifier);
    h.Run();
    EXPECT_EQ(LCommander::GetTarget(), dynamic_cast<LCommander*>(a_->GetPane())) << modifier;
  }
  h.Key(kTab);
  h.Run();
  EXPECT_EQ(LCommander::GetTarget(), dynamic_cast<LCommander*>(b_->GetPane()));
  h.Finish();
}

// Bars docked at the left (100 wide) and under the menu bar (to 60).
class LeftAndTopBars : public AFXToolbarServices {
 public:
  // In the order top, left, bottom, right: the free area starts at v 60 and h 100.
  Rect free{60, 100, 768, 1024};
  void GetFreeDesktopRect(LWindow*, Rect* out, const Rect*) override { *out = free; }
};

// Each axis is judged alone by the window's top or left edge. A window whose edge lies outside
// goes to the top or left of the free area plus 2 pixels, even when it was below the bottom or
// beyond the right. For "above the top", 30 < 60 moves the outer top to 62, while the left stays
// 300.
TEST_F(MainFrameTest, ANewWindowOutsideTheFreeDesktopMovesToItsEdgeOnThatAxisOnly) {
  LeftAndTopBars bars;
  AFXToolbarServices* saved = AfxGetToolbarServices();
  AfxSetToolbarServices(&bars);
  struct Case {
    const char* what;
    Rect outer;
    bool toTop, toLeft;
  } cases[] = {
      {"inside", Rect{200, 300, 400, 600}, false, false},
      {"above the top", Rect{30, 300, 230, 600}, true, false},
      {"below the bottom", Rect{800, 300, 1000, 600}, true, false},
      {"left of the left", Rect{200, 40, 400, 340}, false, true},
      {"beyond the right", Rect{200, 1100, 400, 1400}, false, true},
      {"both", Rect{0, 0, 200, 300}, true, true},
  };
  for (const Case& c : cases) {
    AFXWindow window(&frame);
    ASSERT_EQ(window.CreateWindow("placed", 0x10000000u, c.outer, &frame, 82), 1);
    auto* handler = window.GetHandler();
    int16_t l, t, r, b;
    // The insets are the distance from the outer frame to the content. They are asked for and not
    // written as numbers, as the expected content position is worked out from the outer one.
    handler->GetFrameInsets(&l, &t, &r, &b);
    Rect content;
    GetWindowBounds(handler->GetMacWindow(), kWindowContentRgn, &content);
    EXPECT_EQ(content.top, c.toTop ? bars.free.top + t + 2 : c.outer.top + t) << c.what;
    EXPECT_EQ(content.left, c.toLeft ? bars.free.left + l + 2 : c.outer.left + l) << c.what;
    // Only the position may change; the content keeps the size asked for.
    EXPECT_EQ(content.right - content.left, c.outer.right - c.outer.left - l - r) << c.what;
    window.DestroyWindow();
  }
  // The services object is local to this test, so the shared pointer has to leave it before it
  // goes out of scope.
  AfxSetToolbarServices(saved);
  h.Finish();
}

// The toolbar manager, counting the bars it repositions for each window.
class CountingManager : public CToolbarManager {
 public:
  CountingManager() : CToolbarManager(1) {}
  std::vector<LWindow*> repositioned;
  // Notes the window and does not call the base class, so no bar really moves and the list shows
  // just who was asked, and in which order.
  void RepositionOwnedBars(LWindow* window) override { repositioned.push_back(window); }
};

TEST_F(MainFrameTest, DockedBarsComingOrGoingMakeEveryWindowTakeItsBoundsAgain) {
  CountingManager manager;
  AFXToolbarServices* saved = AfxGetToolbarServices();
  AfxSetToolbarServices(&manager);
  AFXWindow one(&frame), two(&frame);
  ASSERT_EQ(one.CreateWindow("one", 0x10000000u, Rect{100, 100, 300, 400}, &frame, 83), 1);
  ASSERT_EQ(two.CreateWindow("two", 0x10000000u, Rect{150, 450, 350, 750}, &frame, 84), 1);
  h.Run();
  // Kept to show later that taking the bounds again leaves both windows where they were.
  Rect before[2];
  for (int i = 0; i < 2; ++i) (i ? two : one).GetWindowRect(&before[i]);

  manager.repositioned.clear();
  manager.ShowToolbar(nullptr, 7, 1, true, 0);  // floating: nothing docked changed
  EXPECT_TRUE(manager.repositioned.empty());
  CToolbarObject* docked = manager.ShowToolbar(nullptr, 8, 2, true, 0);
  // Window two was created last and is in front, so it comes first in the list.
  EXPECT_EQ(manager.repositioned, (std::vector<LWindow*>{two.GetWindow(), one.GetWindow()}));  // front to back
  manager.repositioned.clear();
  manager.CloseToolbar(docked, false);
  // Undocking must reach both windows too, just as docking did.
  EXPECT_EQ(manager.repositioned.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    Rect now;
    (i ? two : one).GetWindowRect(&now);
    EXPECT_TRUE(SameRect(now, before[i])) << i;
  }

  // A new size reaches the window's frame and image, then its bars.
  manager.repositioned.clear();
  // The size given is that of the content, so the kit's frame and image must both become 250 by
  // 120.
  SizeWindow(one.GetWindow()->GetMacWindow(), 250, 120, true);
  SDimension16 frameSize;
  one.GetWindow()->GetFrameSize(frameSize);
  SDimension32 image;
  one.GetWindow()->GetImageSize(image);
  EXPECT_EQ(frameSize.width, 250);
  EXPECT_EQ(frameSize.height, 120);
  EXPECT_EQ(image.width, 250);
  EXPECT_EQ(image.height, 120);
  // Exactly one entry: the other window was not resized, and a single size change repositions the
  // bars once.
  EXPECT_EQ(manager.repositioned, std::vector<LWindow*>{one.GetWindow()});

  one.DestroyWindow();
  two.DestroyWindow();
  AfxSetToolbarServices(saved);
  h.Finish();
}

}  // namespace

namespace {

// A window that keeps the selection and activation messages it gets.
class SelectionNotedWindow : public AFXWindow {
 public:
  using AFXWindow::AFXWindow;
  std::vector<RoutedMessage> seen;
  // Gives the w of each selection message in order: 1 when the window gained the focus, 0 when it
  // lost it.
  std::vector<WPARAM> Selections() const {
    std::vector<WPARAM> out;
    for (const RoutedMessage& m : seen)
      if (m.message == WM_MAC_WINDOWSELECTED) out.push_back(m.w);
    return out;
  }
  LRESULT WindowProc(uint32_t m, WPARAM w, LPARAM l) override {
    // Activation is noted as well, so that a test can check its order against the selection
    // message.
    if (m == WM_MAC_WINDOWSELECTED || m == WM_ACTIVATE) seen.push_back({m, w, l});
    return AFXWindow::WindowProc(m, w, l);
  }
};

// The window that receives the event and the window named in it are separate arguments, since the
// routing has to go by the named one. The event is sent directly and handled before the call
// returns, so no Run is needed.
void SendFocusEvent(WindowRef to, EventKind kind, WindowRef named) {
  EventRef e = nullptr;
  ASSERT_EQ(CreateEvent(nullptr, kEventClassWindow, kind, 0, 0, &e), noErr);
  SetEventParameter(e, kEventParamDirectObject, typeWindowRef, sizeof named, &named);
  SendEventToEventTarget(e, GetWindowEventTarget(to));
  ReleaseEvent(e);
}

}  // namespace

TEST_F(MainFrameTest, TheWindowThatGainsOrLosesTheFocusIsToldOncePerChange) {
  SelectionNotedWindow one(&frame), two(&frame);
  ASSERT_EQ(one.CreateWindow("one", 0x10000000u, Rect{100, 100, 300, 400}, &frame, 85), 1);
  ASSERT_EQ(two.CreateWindow("two", 0x10000000u, Rect{150, 450, 350, 750}, &frame, 86), 1);
  h.Run();
  // Window two opened last and has the focus; window one gained it when it opened and lost it to
  // two, hence 1, 0.
  EXPECT_EQ(two.Selections(), (std::vector<WPARAM>{1}));
  EXPECT_EQ(one.Selections(), (std::vector<WPARAM>{1, 0}));
  one.seen.clear();
  two.seen.clear();
  one.GetWindow()->Select();
  h.Run();
  EXPECT_EQ(one.Selections(), (std::vector<WPARAM>{1}));
  // The loser is told in the same switch, and once only.
  EXPECT_EQ(two.Selections(), (std::vector<WPARAM>{0}));
  // The activation message comes first.
  ASSERT_EQ(one.seen.size(), 2u);
  EXPECT_EQ(one.seen[0].message, uint32_t(WM_ACTIVATE));

  // An event that names another window goes to that window's host, when
  // it has one; else this window's host hears of it.
  LWindow plain(kDocumentWindowClass, kWindowStandardDocumentAttributes, Rect{400, 100, 500, 300}, "plain", nullptr);
  struct Case {
    const char* what;
    WindowRef named;
    EventKind kind;
    // What each host should have noted; an empty list means that it must hear nothing.
    std::vector<WPARAM> toOne, toTwo;
  } cases[] = {
      {"this window", one.GetWindow()->GetMacWindow(), kEventWindowFocusRelinquish, {0}, {}},
      {"a framework window", two.GetWindow()->GetMacWindow(), kEventWindowFocusAcquired, {}, {1}},
      {"a plain kit window", plain.GetMacWindow(), kEventWindowFocusAcquired, {1}, {}},
  };
  for (const Case& c : cases) {
    one.seen.clear();
    two.seen.clear();
    // The event always goes to window one, so whatever reaches two was passed over because of the
    // name in it.
    SendFocusEvent(one.GetWindow()->GetMacWindow(), c.kind, c.named);
    EXPECT_EQ(one.Selections(), c.toOne) << c.what;
    EXPECT_EQ(two.Selections(), c.toTwo) << c.what;
  }
  one.DestroyWindow();
  two.DestroyWindow();
  h.Finish();
}

namespace {

// A window handler that counts the kit's grow clicks.
class GrowNotingHandler : public AFXWindowHandler {
 public:
  using AFXWindowHandler::AFXWindowHandler;
  int grows = 0;
  // Counts and then lets the base class do the real work, so the test can check both the route and
  // the resulting size.
  void ClickInGrow(const EventRecord& record) override {
    ++grows;
    AFXWindowHandler::ClickInGrow(record);
  }
};

class GrowNotedWindow : public AFXWindow {
 public:
  using AFXWindow::AFXWindow;
  // Supplies the handler subclass for the window being built, which is what makes the later cast
  // of GetHandler() to GrowNotingHandler valid.
  AFXWindowHandler* MakeHandler(uint32_t kitAttributes, const Rect& bounds, LCommander* super) override {
    return new GrowNotingHandler(this, kitAttributes, bounds, super);
  }
};

}  // namespace

TEST_F(MainFrameTest, AClickInTheSizeBoxIsTheKitsGrowOperation) {
  GrowNotedWindow window(&frame);
  ASSERT_EQ(window.CreateWindow("grown", 0x10000000u, Rect{100, 100, 300, 400}, &frame, 87), 1);
  h.Run();
  WindowRef w = window.GetHandler()->GetMacWindow();
  Rect before;
  GetWindowBounds(w, kWindowContentRgn, &before);
  // Three pixels in from the bottom right corner of the content, which lies within the size box.
  const Point corner{int16_t(before.bottom - 3), int16_t(before.right - 3)};
  h.Mouse(Kind::kMouseDown, corner.h, corner.v);
  h.Mouse(Kind::kMouseMove, corner.h + 40, corner.v + 25);
  h.Mouse(Kind::kMouseUp, corner.h + 40, corner.v + 25);
  h.Run();
  EXPECT_EQ(static_cast<GrowNotingHandler*>(window.GetHandler())->grows, 1);
  Rect after;
  GetWindowBounds(w, kWindowContentRgn, &after);
  // The window grows by the distance dragged, 40 by 25. The 3 pixels between the mouse and the
  // corner do not enter into it.
  EXPECT_EQ(after.right - after.left, before.right - before.left + 40);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 25);
  Rect frame;  // the kit's frame follows
  window.GetHandler()->CalcPortFrameRect(frame);
  EXPECT_EQ(frame.right - frame.left, after.right - after.left);
  window.DestroyWindow();
  h.Finish();
}

namespace {

// A kit pane that keeps what the window's mouse-moved step told it.
class MovedNotingPane : public LPane {
 public:
  // The log is shared by several panes and not owned; the one-letter name tells their entries
  // apart.
  MovedNotingPane(const SPaneInfo& info, char name, std::string* log) : LPane(info), name_(name), log_(log) {}
  // Entries are the name and a sign: + for entering, = for moving within, - for leaving.
  void MouseEnter(Point, const EventRecord&) override { *log_ += std::string(1, name_) + "+"; }
  void MouseWithin(Point, const EventRecord&) override { *log_ += std::string(1, name_) + "="; }
  void MouseLeave() override { *log_ += std::string(1, name_) + "-"; }

 private:
  char name_;
  std::string* log_;
};

}  // namespace

TEST_F(RoutingTest, MovesAndDragsTellThePaneUnderTheMouseItCameInMovedWithinOrLeft) {
  std::string log;
  SPaneInfo info;
  info.superView = dynamic_cast<LView*>(window_->GetPane());
  info.top = 160;
  info.width = 60;
  info.height = 40;
  info.visible = true;
  info.left = 20;
  auto* x = new MovedNotingPane(info, 'x', &log);
  // The same info serves for both panes with only left changed: x covers 20 to 80 and y 100 to
  // 160, so a move from one to the other crosses a gap.
  info.left = 100;
  auto* y = new MovedNotingPane(info, 'y', &log);
  const Point px = PaneGlobalPoint(x, 5, 5), py = PaneGlobalPoint(y, 5, 5);
  // Each move is run on its own: the platform merges moves that queue up.
  for (Point p : {px, Point{px.v, int16_t(px.h + 2)}, py}) {
    h.Mouse(Kind::kMouseMove, p.h, p.v);
    h.Run();
  }
  // The first move enters x, the second stays in it 2 pixels further on, and the third leaves x
  // before it enters y.
  EXPECT_EQ(log, "x+x=x-y+");
  // A pane going away while the mouse is over it is not told later.
  delete y;
  log.clear();
  h.Mouse(Kind::kMouseMove, px.h, px.v);
  h.Run();
  // Had the window kept the deleted pane as the last one under the mouse, this move would have
  // called its MouseLeave; a "y-" here would show that.
  EXPECT_EQ(log, "x+");
  // The host's own cursor adjustment still runs first.
  Clear();
  const Point pa = In(a_);
  h.Mouse(Kind::kMouseMove, pa.h, pa.v);
  h.Run();
  // The log was not cleared, so the "x+" of the earlier move still leads; the move onto host a
  // adds only the "x-".
  EXPECT_EQ(log, "x+x-");
  EXPECT_EQ(a_->Messages(true), (std::vector<uint32_t>{WM_MOUSEMOVE}));
  // A drag with the button down is a move too.
  log.clear();
  h.Mouse(Kind::kMouseDown, pa.h, pa.v);
  h.Run();
  h.Mouse(Kind::kMouseMove, px.h, px.v);
  h.Run();
  h.Mouse(Kind::kMouseUp, px.h, px.v);
  h.Run();
  // The press was over host a, yet the drag still reports entering x, and the release adds no
  // entry.
  EXPECT_EQ(log, "x+");
  h.Finish();
}

namespace {

// A window host that keeps the frame each WM_SIZE carries once it is built
// (while its view is attached WM_SIZE carries the image origin instead).
class SizeNotedWindow : public AFXWindow {
 public:
  using AFXWindow::AFXWindow;
  bool noting = false;
  std::vector<std::pair<WPARAM, Rect>> sizes;
  LRESULT WindowProc(uint32_t m, WPARAM w, LPARAM l) override {
    // l is a pointer to a Rect only once the window is built, so the cast depends on noting being
    // set after creation. The Rect is copied because the pointer is used only during the message.
    if (m == WM_SIZE && noting) sizes.push_back({w, *reinterpret_cast<const Rect*>(l)});
    return AFXWindow::WindowProc(m, w, l);
  }
};

}  // namespace

TEST_F(MainFrameTest, AResizedFrameTellsItsHostTheNewFrameAndAMoveDoesNot) {
  SizeNotedWindow window(&frame);
  ASSERT_EQ(window.CreateWindow("sized", 0x10000000u, Rect{100, 100, 300, 400}, &frame, 88), 1);
  h.Run();
  window.noting = true;
  WindowRef w = window.GetHandler()->GetMacWindow();
  // Changes the position with the size untouched, so no WM_SIZE may follow.
  MoveWindow(w, 140, 130, false);
  h.Run();
  EXPECT_TRUE(window.sizes.empty()) << "a move is no resize";

  SizeWindow(w, 350, 260, true);
  h.Run();
  // One resize gives one message, not one for each part of the frame that is updated.
  ASSERT_EQ(window.sizes.size(), 1u);
  const Rect& r = window.sizes[0].second;
  EXPECT_EQ(r.right - r.left, 350);
  EXPECT_EQ(r.bottom - r.top, 260);
  window.DestroyWindow();
  h.Finish();
}
