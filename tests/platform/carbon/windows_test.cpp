// The window manager: layers and activation, bounds and parts, update
// regions drawn into the screen, and clicks that drag, resize, close and
// meet modal loops.
#include <gtest/gtest.h>

#include <vector>

#include "platform/carbon/carbon_windows.h"
#include "platform/display/backend.h"
#include "platform/qd/shapes.h"
#include "support/window_harness.h"

namespace {

using vx::display::InputEvent;

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(h_.Open(640, 480)); }
  void TearDown() override { h_.Close(); }

  WindowRef Make(WindowClass cls, int16_t left, int16_t top, int16_t width = 200, int16_t height = 100,
                 WindowAttributes attributes = kWindowStandardDocumentAttributes) {
    Rect r{top, left, int16_t(top + height), int16_t(left + width)};
    WindowRef w = nullptr;
    EXPECT_EQ(CreateNewWindow(cls, attributes, &r, &w), noErr);
    ShowWindow(w);
    return w;
  }

  WindowHarness h_;
  vx::display::HeadlessBackend& backend_ = h_.backend;
};

TEST_F(WindowsTest, LayersOrderWindowsAndDecideTheActiveOne) {
  WindowRef a = Make(kDocumentWindowClass, 10, 40);
  WindowRef b = Make(kDocumentWindowClass, 30, 60);
  WindowRef f = Make(kFloatingWindowClass, 300, 40, 100, 100, kWindowStandardFloatingAttributes);
  WindowRef h = Make(kHelpWindowClass, 400, 300, 50, 20, 0);
  WindowRef m = Make(kMovableModalWindowClass, 100, 100);
  auto order = [] {
    std::vector<WindowRef> out;
    for (WindowRef w = GetWindowList(); w; w = GetNextWindow(w)) out.push_back(w);
    return out;
  };
  EXPECT_EQ(order(), (std::vector<WindowRef>{h, m, f, b, a}));
  auto layers = backend_.GetScreen().Order();
  EXPECT_EQ(std::vector<int32_t>(layers.begin(), layers.begin() + 5),
            (std::vector<int32_t>{GetWindowLayer(h), GetWindowLayer(m), GetWindowLayer(f), GetWindowLayer(b),
                                  GetWindowLayer(a)}));
  EXPECT_EQ(ActiveNonFloatingWindow(), m);
  EXPECT_TRUE(IsWindowHilited(f));

  // Selecting a document brings it forward within the documents only.
  SelectWindow(a);
  EXPECT_EQ(order(), (std::vector<WindowRef>{h, m, f, a, b}));
  EXPECT_EQ(ActiveNonFloatingWindow(), m);
  HideWindow(m);
  EXPECT_EQ(ActiveNonFloatingWindow(), a);
  EXPECT_FALSE(IsWindowHilited(b));
  SendBehind(a, nullptr);
  EXPECT_EQ(ActiveNonFloatingWindow(), b);
  EXPECT_EQ(FrontNonFloatingWindow(), b);

  // Floating windows hide while the application is in the background.
  SetApplicationActive(false);
  EXPECT_FALSE(backend_.GetScreen().IsLayerVisible(GetWindowLayer(f)));
  EXPECT_TRUE(backend_.GetScreen().IsLayerVisible(GetWindowLayer(b)));
  SetApplicationActive(true);
  EXPECT_TRUE(backend_.GetScreen().IsLayerVisible(GetWindowLayer(f)));

  DisposeWindow(b);
  EXPECT_FALSE(IsValidWindowPtr(b));
  EXPECT_EQ(ActiveNonFloatingWindow(), a);
}

// A utility window (a palette made over a modal dialog) floats above modal
// panels too, and like other floating windows never becomes the active one;
// being in front of the modal panel, it takes clicks while the panel runs.
TEST_F(WindowsTest, UtilityWindowsFloatAboveModalPanels) {
  WindowRef a = Make(kDocumentWindowClass, 10, 40);
  WindowRef m = Make(kMovableModalWindowClass, 100, 100);
  WindowRef u = Make(kUtilityWindowClass, 300, 40, 100, 100, kWindowStandardFloatingAttributes);
  WindowRef f = Make(kFloatingWindowClass, 420, 40, 100, 100, kWindowStandardFloatingAttributes);
  WindowRef h = Make(kHelpWindowClass, 400, 300, 50, 20, 0);
  std::vector<WindowRef> order;
  for (WindowRef w = GetWindowList(); w; w = GetNextWindow(w)) order.push_back(w);
  EXPECT_EQ(order, (std::vector<WindowRef>{h, u, m, f, a}));
  EXPECT_EQ(ActiveNonFloatingWindow(), m);
  EXPECT_EQ(FrontNonFloatingWindow(), m);
  SelectWindow(u);
  EXPECT_EQ(ActiveNonFloatingWindow(), m);
  HideWindow(m);
  EXPECT_EQ(ActiveNonFloatingWindow(), a);
}

struct ActivationNote {
  EventKind kind;
  WindowRef named;  // the window in the event's direct object
  bool operator==(const ActivationNote&) const = default;
};

OSStatus NoteActivation(EventHandlerCallRef, EventRef e, void* data) {
  WindowRef named = nullptr;
  GetEventParameter(e, kEventParamDirectObject, typeWindowRef, nullptr, sizeof named, nullptr, &named);
  auto* notes = static_cast<std::vector<ActivationNote>*>(data);
  notes->push_back({GetEventKind(e), named});
  return eventNotHandledErr;
}

TEST_F(WindowsTest, TheFocusFollowsTheActiveWindowAndEachEventNamesItsWindow) {
  WindowRef a = Make(kDocumentWindowClass, 10, 40);
  WindowRef b = Make(kDocumentWindowClass, 30, 60);
  std::vector<ActivationNote> notes;
  const EventTypeSpec kinds[] = {{kEventClassWindow, kEventWindowActivated},
                                 {kEventClassWindow, kEventWindowDeactivated},
                                 {kEventClassWindow, kEventWindowFocusAcquired},
                                 {kEventClassWindow, kEventWindowFocusRelinquish}};
  for (WindowRef w : {a, b}) InstallEventHandler(GetWindowEventTarget(w), NoteActivation, 4, kinds, &notes, nullptr);
  SelectWindow(a);
  EXPECT_EQ(notes, (std::vector<ActivationNote>{{kEventWindowDeactivated, b},
                                                {kEventWindowFocusRelinquish, b},
                                                {kEventWindowActivated, a},
                                                {kEventWindowFocusAcquired, a}}));
  // No change, no event; a floating window takes neither the activation
  // nor the focus.
  notes.clear();
  SelectWindow(a);
  WindowRef f = Make(kFloatingWindowClass, 300, 40, 100, 100, kWindowStandardFloatingAttributes);
  EXPECT_TRUE(notes.empty());
  // The last window going: the focus goes with it, to the one behind.
  DisposeWindow(a);
  EXPECT_EQ(notes, (std::vector<ActivationNote>{{kEventWindowActivated, b}, {kEventWindowFocusAcquired, b}}));
  DisposeWindow(f);
  // A floating window is told it is active while the application is, so
  // that its contents look active with its title, and never the focus.
  notes.clear();
  Rect place{40, 300, 140, 400};
  WindowRef g = nullptr;
  ASSERT_EQ(CreateNewWindow(kFloatingWindowClass, kWindowStandardFloatingAttributes, &place, &g), noErr);
  InstallEventHandler(GetWindowEventTarget(g), NoteActivation, 4, kinds, &notes, nullptr);
  ShowWindow(g);
  SetApplicationActive(false);
  SetApplicationActive(true);
  EXPECT_EQ(notes, (std::vector<ActivationNote>{
                       {kEventWindowActivated, g}, {kEventWindowDeactivated, g}, {kEventWindowActivated, g}}));
  EXPECT_EQ(ActiveNonFloatingWindow(), b);
  DisposeWindow(g);
}

TEST_F(WindowsTest, FindWindowNamesTheParts) {
  WindowRef w = Make(kDocumentWindowClass, 100, 100, 200, 100);
  Rect structure, close;
  GetWindowBounds(w, kWindowStructureRgn, &structure);
  EXPECT_EQ(structure.top, 100 - 22);
  EXPECT_EQ(structure.left, 99);
  EXPECT_EQ(structure.right, 301);
  GetWindowBounds(w, kWindowCloseBoxRgn, &close);
  SetMenuBarClickHandler([](EventRef) {});
  struct Case {
    int16_t h, v;
    WindowPartCode part;
  } cases[] = {
      {int16_t((close.left + close.right) / 2), int16_t((close.top + close.bottom) / 2), inGoAway},
      {200, 85, inDrag},
      {150, 150, inContent},
      {295, 195, inGrow},
      {99, 150, inStructure},
      {50, 50, inDesk},
      {50, 10, inMenuBar},
  };
  for (const Case& c : cases) {
    WindowRef hit = nullptr;
    EXPECT_EQ(FindWindow(Point{c.v, c.h}, &hit), c.part) << c.h << "," << c.v;
  }
  Rect avail;
  GetAvailableWindowPositioningBounds(nullptr, &avail);
  EXPECT_EQ(avail.top, kMenuBarHeight);
  EXPECT_EQ(avail.right, 640);
}

struct Paint {
  RGBColor color;
  int draws = 0;
};

OSStatus DrawContent(EventHandlerCallRef, EventRef e, void* data) {
  auto* paint = static_cast<Paint*>(data);
  WindowRef w;
  GetEventParameter(e, kEventParamDirectObject, typeWindowRef, nullptr, sizeof w, nullptr, &w);
  SetPortWindowPort(w);
  RGBForeColor(&paint->color);
  Rect all;
  GetWindowPortBounds(w, &all);
  PaintRect(&all);
  ++paint->draws;
  return noErr;
}

// The window's content is painted in the paint's colour at each update.
void PaintWith(WindowRef w, Paint* paint) {
  EventTypeSpec drawKind{kEventClassWindow, kEventWindowDrawContent};
  InstallEventHandler(GetWindowEventTarget(w), DrawContent, 1, &drawKind, paint, nullptr);
}

OSStatus CountCollapseNotices(EventHandlerCallRef, EventRef e, void* data) {
  static_cast<std::vector<EventKind>*>(data)->push_back(GetEventKind(e));
  return eventNotHandledErr;
}

TEST_F(WindowsTest, ACollapsedWindowShowsAndTakesClicksOnlyInItsTitleBar) {
  Paint paint{{0xFFFF, 0, 0}};
  WindowRef w = Make(kDocumentWindowClass, 100, 100, 200, 100);
  PaintWith(w, &paint);
  std::vector<EventKind> notices;
  EventTypeSpec collapseKinds[] = {{kEventClassWindow, kEventWindowCollapsed},
                                   {kEventClassWindow, kEventWindowExpanded}};
  InstallEventHandler(GetWindowEventTarget(w), CountCollapseNotices, 2, collapseKinds, &notices, nullptr);
  h_.Run();
  const uint32_t title = backend_.PresentedAt(200, 85);
  ASSERT_EQ(backend_.PresentedAt(150, 150), 0xFFFF0000u);

  EXPECT_EQ(CollapseWindow(w, true), noErr);
  h_.Run();
  EXPECT_TRUE(IsWindowCollapsed(w));
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(backend_.PresentedAt(200, 85), title);
  EXPECT_NE(backend_.PresentedAt(150, 150), 0xFFFF0000u);
  EXPECT_NE(backend_.PresentedAt(100, 100), 0xFFFF0000u);
  WindowRef hit = nullptr;
  EXPECT_EQ(FindWindow(Point{150, 150}, &hit), inDesk);
  EXPECT_EQ(hit, nullptr);
  EXPECT_EQ(FindWindow(Point{85, 200}, &hit), inDrag);
  EXPECT_EQ(hit, w);
  Rect close;
  GetWindowBounds(w, kWindowCloseBoxRgn, &close);
  EXPECT_EQ(FindWindow(Point{int16_t((close.top + close.bottom) / 2), int16_t((close.left + close.right) / 2)}, &hit),
            inGoAway);
  // Moving keeps the bar with the window; a second collapse changes nothing.
  MoveWindow(w, 150, 200, false);
  EXPECT_EQ(CollapseWindow(w, true), noErr);
  h_.Run();
  EXPECT_EQ(backend_.PresentedAt(250, 185), title);
  EXPECT_EQ(FindWindow(Point{250, 250}, &hit), inDesk);

  EXPECT_EQ(CollapseWindow(w, false), noErr);
  h_.Run();
  EXPECT_FALSE(IsWindowCollapsed(w));
  EXPECT_EQ(backend_.PresentedAt(250, 250), 0xFFFF0000u);
  EXPECT_EQ(FindWindow(Point{250, 250}, &hit), inContent);
  EXPECT_EQ(notices, (std::vector<EventKind>{kEventWindowCollapsed, kEventWindowExpanded}));
  EXPECT_EQ(CollapseWindow(nullptr, true), paramErr);
  DisposeWindow(w);
}

// On a screen of scale 2 (pixels are twice the points), a collapsed
// window's bar is the top of its frame, and its zoom box or a double click
// on the bar brings the whole window back; a single click only selects it.
class ScaledWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h_.backend.RequestScale(2);
    ASSERT_TRUE(h_.Open(320, 240));
  }
  void TearDown() override { h_.Close(); }
  void Click(Point p, int clicks) {
    for (auto kind : {InputEvent::kMouseDown, InputEvent::kMouseUp}) {
      InputEvent e = MouseInput(kind, p.h, p.v);
      e.clicks = clicks;
      h_.backend.PushEvent(e);
    }
    h_.Run();
  }
  WindowHarness h_;
};

TEST_F(ScaledWindowsTest, ACollapsedWindowComesBackByItsZoomBoxOrADoubleClickOnItsBar) {
  Paint paint{{0xFFFF, 0, 0}};
  Rect r{60, 50, 160, 250};
  WindowRef w = nullptr;
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &r, &w), noErr);
  ShowWindow(w);
  PaintWith(w, &paint);
  h_.Run();
  auto& screen = h_.backend;
  // Pixels: the bar's middle at point (150, 49), the content at (150, 100).
  const uint32_t bar = screen.PresentedAt(300, 98);
  ASSERT_EQ(screen.PresentedAt(300, 200), 0xFFFF0000u);
  ASSERT_EQ(screen.PresentedAt(101, 121), 0xFFFF0000u);  // the content's first pixels, at (50, 60)
  ASSERT_NE(screen.PresentedAt(99, 119), 0xFFFF0000u);

  const Point onBar{49, 150};
  Rect zoom;
  GetWindowBounds(w, kWindowZoomBoxRgn, &zoom);
  const Point onZoom{int16_t((zoom.top + zoom.bottom) / 2), int16_t((zoom.left + zoom.right) / 2)};
  for (int way = 0; way < 2; ++way) {
    ASSERT_EQ(CollapseWindow(w, true), noErr);
    h_.Run();
    EXPECT_EQ(screen.PresentedAt(300, 98), bar);
    EXPECT_NE(screen.PresentedAt(300, 200), 0xFFFF0000u);
    Click(onBar, 1);
    EXPECT_TRUE(IsWindowCollapsed(w));
    if (way == 0)
      Click(onBar, 2);
    else
      Click(onZoom, 1);
    EXPECT_FALSE(IsWindowCollapsed(w)) << way;
    EXPECT_EQ(screen.PresentedAt(300, 200), 0xFFFF0000u) << way;
    Rect content;
    GetWindowBounds(w, kWindowContentRgn, &content);
    EXPECT_EQ(content.bottom - content.top, 100) << way;  // not zoomed
  }
  DisposeWindow(w);
}

TEST_F(WindowsTest, UpdatesDrawOnlyWhatWasInvalidIntoTheScreen) {
  Paint paint{{0xFFFF, 0, 0}};
  WindowRef w = Make(kDocumentWindowClass, 100, 100, 200, 100);
  PaintWith(w, &paint);
  UpdateAndPresent();
  EXPECT_EQ(paint.draws, 1);
  EXPECT_EQ(backend_.PresentedAt(150, 150), 0xFFFF0000u);
  EXPECT_EQ(backend_.PresentedAt(100, 100), 0xFFFF0000u);  // the content's first pixel
  EXPECT_NE(backend_.PresentedAt(100, 90), 0xFFFF0000u);   // the title bar
  UpdateAndPresent();
  EXPECT_EQ(paint.draws, 1);  // nothing was invalid

  paint.color = {0, 0, 0xFFFF};
  Rect part{10, 10, 20, 30};  // port coordinates
  InvalWindowRect(w, &part);
  UpdateAndPresent();
  EXPECT_EQ(paint.draws, 2);
  EXPECT_EQ(backend_.PresentedAt(115, 115), 0xFF0000FFu);
  EXPECT_EQ(backend_.PresentedAt(135, 115), 0xFFFF0000u);  // outside the update: untouched

  // Moving keeps the pixels; resizing keeps the port and redraws it all.
  GrafPtr port = GetWindowPort(w);
  MoveWindow(w, 300, 200, false);
  UpdateAndPresent();
  EXPECT_EQ(backend_.PresentedAt(315, 215), 0xFF0000FFu);
  EXPECT_EQ(backend_.PresentedAt(115, 115), 0xFF808080u);  // the desk shows again
  paint.color = {0, 0xFFFF, 0};
  SizeWindow(w, 250, 120, true);
  UpdateAndPresent();
  EXPECT_EQ(GetWindowPort(w), port);
  EXPECT_EQ(backend_.PresentedAt(300 + 249, 200 + 119), 0xFF00FF00u);
  Rect portRect;
  GetWindowPortBounds(w, &portRect);
  EXPECT_EQ(portRect.right, 250);
}

// The title is drawn between the close and zoom boxes: a short one centred,
// a long one cut, never over the boxes.
TEST_F(WindowsTest, TheTitleStaysBetweenTheCloseAndZoomBoxes) {
  for (const char* title : {"Short", "A very long font name that cannot fit the bar of a small window at all"}) {
    WindowRef w = Make(kDocumentWindowClass, 100, 100, 200, 100);
    SetWindowTitle(w, title);
    SelectWindow(w);
    UpdateAndPresent();
    Rect s, close, zoom;
    GetWindowBounds(w, kWindowStructureRgn, &s);
    GetWindowBounds(w, kWindowCloseBoxRgn, &close);
    GetWindowBounds(w, kWindowZoomBoxRgn, &zoom);
    ASSERT_LT(close.right, zoom.left);
    // Text ink is dark grey to black; the bar, the border line and the
    // boxes' colours are not.
    auto dark = [&](int h, int v) {
      const uint32_t p = backend_.PresentedAt(h, v);
      return ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
    };
    int inside = 0, outside = 0;
    for (int v = s.top + 3; v < close.bottom; ++v)
      for (int h = s.left + 2; h < s.right - 2; ++h)
        if (dark(h, v)) ++(h > close.right + 1 && h < zoom.left - 1 ? inside : outside);
    EXPECT_GT(inside, 20) << title;
    EXPECT_EQ(outside, 0) << title;
    DisposeWindow(w);
  }
}

// A pane's drawing leaves the port clipped to the pane: the next update
// still starts white over all of its area.
TEST_F(WindowsTest, AnUpdateStartsWhiteWhereverTheLastDrawingLeftTheClip) {
  Paint paint{{0xFFFF, 0, 0}};
  WindowRef w = Make(kDocumentWindowClass, 100, 100, 200, 100);
  PaintWith(w, &paint);
  UpdateAndPresent();
  ASSERT_EQ(backend_.PresentedAt(115, 115), 0xFFFF0000u);
  SetPortWindowPort(w);
  Rect pane{60, 150, 90, 190};
  ClipRect(&pane);
  // The handler's paint stays within that clip, away from the invalid part.
  paint.color = {0, 0, 0xFFFF};
  Rect part{10, 10, 20, 30};
  InvalWindowRect(w, &part);
  UpdateAndPresent();
  EXPECT_EQ(paint.draws, 2);
  EXPECT_EQ(backend_.PresentedAt(115, 115), 0xFFFFFFFFu) << "the old drawing is erased";
  EXPECT_EQ(backend_.PresentedAt(135, 115), 0xFFFF0000u) << "outside the update: untouched";
  EXPECT_EQ(GetWindowPort(w)->clipRgn->Bounds().left, pane.left) << "the port's clip is as the drawing left it";
}

TEST_F(WindowsTest, ClicksDragResizeAndClose) {
  WindowRef w = Make(kDocumentWindowClass, 100, 100, 200, 100);
  HISize minimum{120, 80};
  SetWindowResizeLimits(w, &minimum, nullptr);
  // Drag by the title bar.
  h_.Mouse(InputEvent::kMouseDown, 200, 90);
  h_.Mouse(InputEvent::kMouseMove, 230, 120);
  h_.Mouse(InputEvent::kMouseMove, 250, 140);
  h_.Mouse(InputEvent::kMouseUp, 250, 140);
  h_.Run();
  Rect content;
  GetWindowBounds(w, kWindowContentRgn, &content);
  EXPECT_EQ(content.left, 150);
  EXPECT_EQ(content.top, 150);
  // A drag up into the menu bar stops with the mouse at its edge.
  h_.Mouse(InputEvent::kMouseDown, 200, 140);
  h_.Mouse(InputEvent::kMouseUp, 200, 2);
  h_.Run();
  GetWindowBounds(w, kWindowContentRgn, &content);
  EXPECT_EQ(content.top, 150 - (140 - kMenuBarHeight));
  // Resize by the grow box, held to the minimum.
  h_.Mouse(InputEvent::kMouseDown, content.right - 3, content.bottom - 3);
  h_.Mouse(InputEvent::kMouseUp, content.right - 203, content.bottom - 3 + 40);
  h_.Run();
  Rect sized;
  GetWindowBounds(w, kWindowContentRgn, &sized);
  EXPECT_EQ(sized.right - sized.left, 120);
  EXPECT_EQ(sized.bottom - sized.top, 140);
  // The close box closes the window when released inside it.
  Rect close;
  GetWindowBounds(w, kWindowCloseBoxRgn, &close);
  h_.Mouse(InputEvent::kMouseDown, close.left + 2, close.top + 2);
  h_.Mouse(InputEvent::kMouseUp, close.left + 2, close.top + 60);  // released outside: kept
  h_.Run();
  ASSERT_TRUE(IsValidWindowPtr(w));
  h_.Click(close.left + 2, close.top + 2);
  h_.Run();
  EXPECT_FALSE(IsValidWindowPtr(w));
}

// A click in the document opens dialog 1 modally; a click in dialog 1 opens
// dialog 2; clicks outside the front dialog beep; a StillDown loop in
// dialog 2 sees its mouse-up, which also closes it.
struct Modal {
  std::vector<WindowRef> dialogs;
  std::vector<std::string> log;
  bool opened[3] = {false, false, false};
};

OSStatus ContentClick(EventHandlerCallRef, EventRef e, void* data);

WindowRef OpenDialog(Modal* modal, int16_t left) {
  Rect r{100, left, 200, int16_t(left + 150)};
  WindowRef d = nullptr;
  CreateNewWindow(kMovableModalWindowClass, 0, &r, &d);
  ShowWindow(d);
  EventTypeSpec eventKind{kEventClassWindow, kEventWindowClickContentRgn};
  InstallEventHandler(GetWindowEventTarget(d), ContentClick, 1, &eventKind, modal, nullptr);
  modal->dialogs.push_back(d);
  return d;
}

OSStatus ContentClick(EventHandlerCallRef, EventRef e, void* data) {
  auto* modal = static_cast<Modal*>(data);
  WindowRef w;
  GetEventParameter(e, kEventParamDirectObject, typeWindowRef, nullptr, sizeof w, nullptr, &w);
  size_t level = std::find(modal->dialogs.begin(), modal->dialogs.end(), w) - modal->dialogs.begin();
  modal->log.push_back("click" + std::to_string(level));
  if (level < 2 && !modal->opened[level]) {
    modal->opened[level] = true;
    WindowRef d = OpenDialog(modal, int16_t(200 + 100 * level));
    modal->log.push_back("run" + std::to_string(level + 1));
    RunAppModalLoopForWindow(d);
    modal->log.push_back("end" + std::to_string(level + 1));
    DisposeWindow(d);
    modal->dialogs.pop_back();
  } else {
    int moves = 0;
    while (StillDown()) ++moves;
    modal->log.push_back("up" + std::to_string(moves > 0));
    QuitAppModalLoopForWindow(w);
  }
  return noErr;
}

TEST_F(WindowsTest, ModalLoopsNestAndBlockClicksBehindThem) {
  Modal modal;
  WindowRef doc = Make(kDocumentWindowClass, 10, 40, 150, 300);
  modal.dialogs.push_back(doc);
  EventTypeSpec eventKind{kEventClassWindow, kEventWindowClickContentRgn};
  InstallEventHandler(GetWindowEventTarget(doc), ContentClick, 1, &eventKind, &modal, nullptr);
  int beeps = SysBeepCount();
  h_.Click(50, 100);                           // the document opens dialog 1 (at 200..350, 100..200)
  h_.Click(50, 100);                           // behind dialog 1: beeps
  h_.Click(250, 150);                          // dialog 1 opens dialog 2 (at 300..450)
  h_.Click(250, 150);                          // dialog 1 is behind dialog 2 now: beeps
  h_.Mouse(InputEvent::kMouseDown, 400, 150);  // dialog 2 tracks and quits
  h_.Mouse(InputEvent::kMouseMove, 410, 150);
  h_.Mouse(InputEvent::kMouseUp, 410, 150);
  h_.Click(210, 150);  // dialog 1 quits
  h_.Run();
  EXPECT_EQ(modal.log, (std::vector<std::string>{"click0", "run1", "click1", "run2", "click2", "up1", "end2", "click1",
                                                 "up0", "end1"}));
  EXPECT_EQ(SysBeepCount() - beeps, 2);
  EXPECT_EQ(GetModalWindow(), nullptr);
  EXPECT_EQ(ActiveNonFloatingWindow(), doc);
}

}  // namespace
