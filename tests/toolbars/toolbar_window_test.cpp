// The toolbar windows on the memory screen: rows docked along the four
// edges and a floating bar, their window classes and attributes, buttons
// drawn with their commands' states and sending their commands, a plain
// close, customisation mode, and bars dragged with the mouse from one edge
// to another or off to float, with the outline shown while they move.
#include "toolbars/toolbar_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "controls/panels/control_classes.h"
#include "framework/afx_host.h"
#include "framework/commands/command_names.h"
#include "platform/exception.h"
#include "platform/kit/layout.h"
#include "platform/kit/registrar.h"
#include "platform/qd/png_file.h"
#include "support/app_harness.h"
#include "toolbars/status_bar.h"
#include "toolbars/toolbar_manager.h"

namespace {

using Kind = vx::display::InputEvent::Kind;

// Commands of the test bars: A is enabled (and marked when asked), B is
// disabled; the frame records what the buttons send.
constexpr uint32_t kCommandA = 0x8101, kCommandB = 0x8102;
// A command whose button shows a picture (Zoom In), enabled when asked.
constexpr uint32_t kPictureCommand = 32851;

class RecordingFrame : public AFXMainFrameWnd {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == kMsgCommandState + kCommandA || message == kMsgCommandState + kCommandB) {
      auto* ui = reinterpret_cast<CCmdUI*>(lParam);
      ui->Enable(message == kMsgCommandState + kCommandA);
      ui->SetCheck(markA ? 1 : 0);
      ui->SetText(message == kMsgCommandState + kCommandA ? "Glyph 12" : "");
      return 1;
    }
    if (message == kMsgCommandState + kPictureCommand) {
      reinterpret_cast<CCmdUI*>(lParam)->Enable(pictureEnabled);
      return 1;
    }
    if (message == WM_COMMAND && (wParam == kCommandA || wParam == kCommandB)) {
      sent.push_back(uint32_t(wParam));
      return 1;
    }
    if (message == kBarMovedNotice || message == kBarRebuiltNotice || message == kBarContextClickNotice) {
      Notice notice{message, wParam, lParam, {}};
      if (message == kBarContextClickNotice) notice.where = *reinterpret_cast<const Point*>(lParam);
      notices.push_back(notice);
      return 0;
    }
    return AFXMainFrameWnd::WindowProc(message, wParam, lParam);
  }
  // What the bars told the main window (the click point of a contextual
  // click copied while it is valid).
  struct Notice {
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
    Point where;
  };
  std::vector<Notice> notices;
  std::vector<uint32_t> sent;
  bool markA = false;
  bool pictureEnabled = true;
};

Rect Content(const CToolbar* window) {
  Rect r;
  GetWindowBounds(window->GetMacWindow(), kWindowContentRgn, &r);
  return r;
}

class ToolbarWindowsTest : public MainFrameTestWith<RecordingFrame> {
 protected:
  void SetUp() override {
    MainFrameTestWith<RecordingFrame>::SetUp();
    // The program's pane classes, as the main frame registers them: the
    // status bar's message pane is one.
    RegisterVeltraxPaneClasses();
    frame->SetToolbarManager(std::make_unique<CToolbarManager>(1));
    manager = static_cast<CToolbarManager*>(frame->GetToolbarManager());
  }
  // A bar description of `count` buttons (A, B, A, ...) that may go to
  // every side and floats when refused.
  void Describe(uint32_t number, int count, const std::string& title = "Bar") {
    AFXToolbarBlock block;
    block.number = number;
    block.title = title;
    block.dockState = 2;
    for (int i = 0; i < count; ++i) {
      AFXToolbarItem item;
      item.kind = -1;
      item.command = i % 2 ? kCommandB : kCommandA;
      item.h = int16_t(3 + 24 * i);
      item.v = 3;
      item.width = item.height = 24;
      block.items.push_back(item);
    }
    manager->MakeWorkspaceToolbar(block)->type =
        kBarCloseBox | kBarTop | kBarBottom | kBarLeft | kBarRight | kBarFloating | kBarFloatsWhenRefused;
  }
  CToolbarObject* Show(uint32_t number, int32_t side, int count = 3) {
    Describe(number, count);
    // A floating bar without a stored place opens under the mouse.
    h.Mouse(Kind::kMouseMove, 400, 300);
    h.Run();
    CToolbarObject* bar = manager->ShowToolbar(nullptr, number, side, true, 0);
    h.Run();
    return bar;
  }
  CToolbar* WindowOfBar(uint32_t number) {
    CToolbarObject* bar = manager->FindToolbarObject(number, 0, nullptr);
    return bar ? manager->WindowOf(bar->GetContainer()) : nullptr;
  }
  // Presses at `from`, moves to `to`, samples pixels there while the
  // button is still down, and lets go.
  struct Probe {
    AppHarness* h;
    Point release;
    std::vector<Point> at;
    std::vector<uint32_t> pixels;
    uint32_t modifiers = 0;
    static void Fire(EventLoopTimerRef, void* data) {
      auto* p = static_cast<Probe*>(data);
      for (Point q : p->at) p->pixels.push_back(p->h->PixelAt(q.h, q.v));
      p->h->Mouse(Kind::kMouseUp, p->release.h, p->release.v, 1, p->modifiers);
    }
  };
  std::vector<uint32_t> Drag(Point from, Point to, std::vector<Point> sample = {}, uint32_t modifiers = 0) {
    Probe probe{&h, to, std::move(sample), {}, modifiers};
    EventLoopTimerRef timer = nullptr;
    EXPECT_EQ(InstallEventLoopTimer(GetMainEventLoop(), 0.2, 0, Probe::Fire, &probe, &timer), noErr);
    h.Mouse(Kind::kMouseDown, from.h, from.v, 1, modifiers);
    h.Mouse(Kind::kMouseMove, (from.h + to.h) / 2, (from.v + to.v) / 2, 1, modifiers);
    h.Mouse(Kind::kMouseMove, to.h, to.v, 1, modifiers);
    h.RunFor(1.0);
    RemoveEventLoopTimer(timer);
    h.Run();
    return probe.pixels;
  }
  CToolbarManager* manager = nullptr;
};

TEST(ToolbarTitleTest, TitlesAreCutAtTheirEndToTheRoomLeft) {
  const auto measure = [](const std::string& s) { return int32_t(s.size()) * 6; };
  struct Case {
    int32_t width, boxes;
    std::string shown;
  } cases[] = {
      {90, 45, ""},                // 5 pixels left: below 11, no title
      {96, 45, ""},                // 11 pixels: one character of 6 fits
      {200, 0, "Transformation"},  // room enough
      {100, 0, "Transforma"},      // 60 pixels: ten characters
  };
  cases[1].shown = "T";
  for (const Case& c : cases)
    EXPECT_EQ(TruncateToolbarTitle("Transformation", c.width, c.boxes, measure), c.shown) << c.width << " " << c.boxes;
  // A character of several bytes goes whole.
  EXPECT_EQ(TruncateToolbarTitle("Aé", 53, 0, measure), "A");
}

TEST(ToolbarTitleTest, FloatingWindowsOffTheScreenComeBackInsideItsEdgesLessSeven) {
  const Rect screen{22, 0, 768, 1024};
  struct Case {
    Rect bounds, kept;
  } cases[] = {
      {{100, 100, 140, 200}, {100, 100, 140, 200}},     // on screen: kept
      {{100, -300, 140, -200}, {100, 7, 140, 107}},     // off the left
      {{100, 1100, 140, 1200}, {100, 917, 140, 1017}},  // off the right
      {{900, 100, 940, 200}, {721, 100, 761, 200}},     // below
      {{-100, 100, -60, 200}, {29, 100, 69, 200}},      // above: back under the menu bar
  };
  for (const Case& c : cases) {
    const Rect r = CToolbar::KeptOnScreen(c.bounds, screen);
    EXPECT_TRUE(SameRect(r, c.kept)) << r.top << " " << r.left << " " << r.bottom << " " << r.right;
  }
}

TEST_F(ToolbarWindowsTest, RowsDockAlongTheFourEdgesAndAFloatingBarHasAWindowOfItsOwn) {
  Show(101, kDockTop);
  Show(102, kDockBottom);
  Show(103, kDockLeft);
  Show(104, kDockRight);
  Show(105, kDockFloating);
  CToolbar* top = WindowOfBar(101);
  CToolbar* bottom = WindowOfBar(102);
  CToolbar* left = WindowOfBar(103);
  CToolbar* right = WindowOfBar(104);
  CToolbar* floating = WindowOfBar(105);
  ASSERT_TRUE(top && bottom && left && right && floating);
  // Top and bottom rows span the screen below the menu bar; the columns
  // fit between them, a pixel apart.
  EXPECT_TRUE(SameRect(Content(top), Rect{22, 0, 52, 1024}));
  EXPECT_TRUE(SameRect(Content(bottom), Rect{738, 0, 768, 1024}));
  EXPECT_TRUE(SameRect(Content(left), Rect{53, 0, 737, 30}));
  EXPECT_TRUE(SameRect(Content(right), Rect{53, 994, 737, 1024}));
  // The free desktop is what the rows leave.
  Rect free;
  AfxGetFreeDesktopRect(nullptr, &free, nullptr);
  EXPECT_TRUE(SameRect(free, Rect{53, 31, 737, 993}));
  for (CToolbar* w : {top, bottom, left, right, floating}) {
    EXPECT_EQ(GetWindowClass(w->GetMacWindow()), kToolbarWindowClass);
    WindowAttributes a = 0;
    GetWindowAttributes(w->GetMacWindow(), &a);
    EXPECT_TRUE(a & kWindowNoActivatesAttribute);
    EXPECT_EQ((a & kWindowNoShadowAttribute) != 0, w != floating);
    EXPECT_TRUE(IsWindowVisible(w->GetMacWindow()));
  }
  // The floating window: its title strip above the bar, the bar's size.
  const Rect f = Content(floating);
  EXPECT_EQ(f.bottom - f.top, manager->FindToolbarObject(105, 0, nullptr)->height + kFloatingTitleHeight);
  // The top row's buttons are drawn: the face of the first, enabled one
  // and the grey label of the second, disabled one differ from the bar.
  const uint32_t barFace = h.PixelAt(3, 24);
  EXPECT_EQ(barFace & 0xFFFFFF, 0xE6E6E6u);
  EXPECT_EQ(h.PixelAt(10, 27) & 0xFFFFFF, 0xF8F8F8u);
}

TEST_F(ToolbarWindowsTest, WindowsHandlesAndUserBarsAreBuiltFromTheirLayouts) {
  Show(101, kDockTop);
  Show(102, kDockLeft);
  Show(103, kDockFloating);
  // Each window's bars sit in its container pane; a floating window's lies
  // below its title strip. The handle of each bar is its side's kit object.
  struct Case {
    uint32_t number;
    int32_t containerTop;
    PaneIDT handle;
    int16_t width, height;
  } cases[] = {{101, 0, kRowGripObject, 7, 0},
               {102, 0, kColumnGripObject, 0, 7},
               {103, kFloatingTitleHeight, kGrowBoxObject, 10, 10}};
  for (const Case& c : cases) {
    CToolbar* window = WindowOfBar(c.number);
    ASSERT_TRUE(window) << c.number;
    CToolbarViewPane* container = window->GetContainerPane();
    ASSERT_TRUE(container);
    EXPECT_EQ(container->GetFrameLocationInSuper().v, c.containerTop) << c.number;
    ASSERT_EQ(container->GetSubPanes().size(), 1u);
    auto* bar = dynamic_cast<CToolbarBarPane*>(container->GetSubPanes().front());
    ASSERT_TRUE(bar);
    LPane* handle = bar->FindPaneByID(c.handle);
    ASSERT_TRUE(handle) << c.number;
    EXPECT_TRUE(c.handle == kGrowBoxObject ? dynamic_cast<CToolbarGrowBoxView*>(handle) != nullptr
                                           : dynamic_cast<CToolbarHeaderView*>(handle) != nullptr);
    SDimension16 size;
    handle->GetFrameSize(size);
    EXPECT_EQ(size.width, c.width ? c.width : bar->GetBar()->width) << c.number;
    EXPECT_EQ(size.height, c.height ? c.height : bar->GetBar()->height) << c.number;
  }
  // The grow box stands in the bar's bottom-right corner.
  CToolbarObject* floating = manager->FindToolbarObject(103, 0, nullptr);
  const SPoint32& box = WindowOfBar(103)
                            ->GetContainerPane()
                            ->GetSubPanes()
                            .front()
                            ->FindPaneByID(kGrowBoxObject)
                            ->GetFrameLocationInSuper();
  EXPECT_EQ(box.h, floating->width - 10);
  EXPECT_EQ(box.v, floating->height - 10);
  // A user bar that no workspace describes starts as layout 25950's bar:
  // every bar from 25950 to 26000 does.
  for (uint32_t number : {25950u, 25975u, 26000u}) {
    CToolbarObject* user = manager->ShowToolbar(nullptr, number, kDockFloating, true, 0);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->type, 249u) << number;
  }
  CToolbarObject* other = manager->ShowToolbar(nullptr, 26001, kDockFloating, true, 0);
  EXPECT_NE(other->type, 249u);
}

TEST_F(ToolbarWindowsTest, CustomisationDragsMoveRemoveOrKeepItemsThroughTheKit) {
  CToolbarObject* top = Show(101, kDockTop, 3);
  CToolbarObject* bottom = Show(102, kDockBottom, 2);
  manager->EnterCustomisationMode();
  h.Run();
  // The centre of item i of a bar, and a point of a bar, on the screen.
  auto at = [&](CToolbarObject* bar, int32_t h, int32_t v) {
    const Rect c = Content(manager->WindowOf(bar->GetContainer()));
    return Point{int16_t(c.top + bar->v + v), int16_t(c.left + bar->h + h)};
  };
  auto centre = [&](CToolbarObject* bar, size_t i) {
    const CToolbarItem& item = bar->items[i];
    return at(bar, item.h + item.width / 2, item.v + item.height / 2);
  };
  // Item A of the top bar dropped just after the bottom bar's last item
  // goes in there; the caret stands there while the drag is over it.
  const CToolbarItem last = bottom->items.back();
  const Point end = at(bottom, last.h + last.width + 2, last.v + last.height / 2);
  const Point caret = at(bottom, last.h + last.width, last.v + 6);
  const uint32_t face = h.PixelAt(caret.h, caret.v);
  const std::vector<uint32_t> during = Drag(centre(top, 0), end, {caret});
  ASSERT_EQ(during.size(), 1u);
  EXPECT_NE(during[0], face);
  top = manager->FindToolbarObject(101, 0, nullptr);
  bottom = manager->FindToolbarObject(102, 0, nullptr);
  ASSERT_EQ(top->items.size(), 2u);
  ASSERT_EQ(bottom->items.size(), 3u);
  EXPECT_EQ(bottom->items.back().command, int32_t(kCommandA));
  // An item dropped where no bar is leaves its bar.
  Drag(centre(bottom, 0), Point{300, 500});
  EXPECT_EQ(manager->FindToolbarObject(102, 0, nullptr)->items.size(), 2u);
  // One dropped within 4 pixels of its start stays where it was.
  top = manager->FindToolbarObject(101, 0, nullptr);
  auto commands = [](const CToolbarObject* bar) {
    std::vector<int32_t> list;
    for (const CToolbarItem& item : bar->items) list.push_back(item.command);
    return list;
  };
  EXPECT_EQ(commands(top), (std::vector<int32_t>{int32_t(kCommandB), int32_t(kCommandA)}));
  const Point start = centre(top, 1);
  Drag(start, Point{int16_t(start.h + 3), int16_t(start.v + 1)});
  top = manager->FindToolbarObject(101, 0, nullptr);
  EXPECT_EQ(commands(top), (std::vector<int32_t>{int32_t(kCommandB), int32_t(kCommandA)}));
  // A disabled item is dragged as any other.
  Drag(centre(top, 0), Point{300, 500});
  top = manager->FindToolbarObject(101, 0, nullptr);
  EXPECT_EQ(commands(top), std::vector<int32_t>{int32_t(kCommandA)});
  // Outside customisation a click is a click: nothing moves.
  manager->LeaveCustomisationMode();
  h.Run();
  Drag(centre(top, 0), Point{300, 500});
  EXPECT_EQ(manager->FindToolbarObject(101, 0, nullptr)->items.size(), 1u);
}

TEST_F(ToolbarWindowsTest, EdgeContainersOfADocumentWindowShareItsEdgesAndCloseWithIt) {
  Describe(301, 2);
  Describe(302, 2);
  auto* document =
      new LWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, Rect{100, 100, 400, 500}, "Doc", nullptr);
  auto same = [](const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
  };
  // A left container, then a top one: the left one moves down by 30 and
  // becomes 30 shorter; the window's free interior loses both strips.
  CToolbarObject* left = manager->ShowToolbar(document, 301, kDockLeft, true, 0);
  ASSERT_TRUE(manager->ShowToolbar(document, 302, kDockTop, true, 0));
  CToolbarView* column = left->GetContainer();
  EXPECT_TRUE(same(column->frame, Rect{30, 0, 300, 30}));
  CToolbarView* row = manager->FindOrCreateDockView(document, kDockTop, false);
  ASSERT_TRUE(row);
  EXPECT_TRUE(same(row->frame, Rect{0, 0, 30, 400}));
  Rect content, free;
  GetWindowBounds(document->GetMacWindow(), kWindowContentRgn, &content);
  manager->GetFreeDesktopRect(document, &free, nullptr);
  EXPECT_EQ(free.top, content.top + 30);
  EXPECT_EQ(free.left, content.left + 30);
  // The main window's own bars know nothing of them.
  EXPECT_EQ(manager->FindToolbarObject(301, 0, nullptr), nullptr);
  // They show over the window's content, and follow it when it grows and
  // moves; while another window is the active one they hide.
  document->Show();
  manager->RepositionOwnedBars(document);
  auto shown = [&](CToolbarView* view) {
    const CToolbar* bar = manager->WindowOf(view);
    Rect r{0, 0, 0, 0};
    if (bar) GetWindowBounds(bar->GetMacWindow(), kWindowContentRgn, &r);
    return bar && IsWindowVisible(bar->GetMacWindow()) ? r : Rect{0, 0, 0, 0};
  };
  EXPECT_TRUE(same(shown(row), Rect{int16_t(content.top), int16_t(content.left), int16_t(content.top + 30),
                                    int16_t(content.left + 400)}));
  Rect moved{50, 60, 450, 660};
  SetWindowBounds(document->GetMacWindow(), kWindowContentRgn, &moved);
  manager->RepositionOwnedBars(document);
  EXPECT_TRUE(same(row->frame, Rect{0, 0, 30, 600}));
  EXPECT_TRUE(same(column->frame, Rect{30, 0, 400, 30}));
  EXPECT_TRUE(same(shown(row), Rect{50, 60, 80, 660}));
  manager->SetOwnedBarsShown(document, false);
  EXPECT_TRUE(same(shown(row), Rect{0, 0, 0, 0}));
  manager->SetOwnedBarsShown(document, true);
  EXPECT_TRUE(same(shown(row), Rect{50, 60, 80, 660}));
  SetWindowBounds(document->GetMacWindow(), kWindowContentRgn, &content);
  manager->RepositionOwnedBars(document);
  // The top bar closes: its container goes and the left one is restored.
  manager->CloseToolbar(manager->FindToolbarObject(302, 0, document), true);
  EXPECT_EQ(manager->FindOrCreateDockView(document, kDockTop, false), nullptr);
  EXPECT_TRUE(same(column->frame, Rect{0, 0, 300, 30}));
  // The window closes: its bars go, each remembering where it stood.
  manager->CloseToolbarsOfWindow(document);
  EXPECT_EQ(manager->FindToolbarObject(301, 0, document), nullptr);
  EXPECT_EQ(manager->FindOrCreateDockView(document, kDockLeft, false), nullptr);
  sToolbarsLastPlaceRec place;
  ASSERT_TRUE(manager->GetLastPlaceRecord(301, &place));
  EXPECT_EQ(place.side, kDockLeft);
  delete document;
}

TEST_F(ToolbarWindowsTest, ButtonsFollowTheirCommandsAndSendThemToTheMainFrame) {
  Show(101, kDockTop, 2);
  CToolbar* top = WindowOfBar(101);
  ASSERT_TRUE(top);
  std::vector<CToolbarButtonPane*> buttons;
  for (LPane* bar : top->GetContainerPane()->GetSubPanes())
    for (LPane* item : static_cast<LView*>(bar)->GetSubPanes())
      if (auto* b = dynamic_cast<CToolbarButtonPane*>(item)) buttons.push_back(b);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_TRUE(buttons[0]->IsEnabled());
  EXPECT_FALSE(buttons[1]->IsEnabled());
  EXPECT_FALSE(buttons[0]->HasIcon());  // no picture: a labelled box
  // Marked on the next idle pass.
  frame->markA = true;
  AfxSetIdlePending();
  h.Run();
  EXPECT_TRUE(buttons[0]->IsMarked());
  // A click on the enabled button sends its command; one on the disabled
  // button sends nothing.
  Rect b0, b1;
  buttons[0]->CalcPortFrameRect(b0);
  buttons[1]->CalcPortFrameRect(b1);
  const Rect c = Content(top);
  h.Click(c.left + b0.left + 5, c.top + b0.top + 5);
  h.Click(c.left + b1.left + 5, c.top + b1.top + 5);
  h.Run();
  EXPECT_EQ(frame->sent, std::vector<uint32_t>{kCommandA});
}

TEST_F(ToolbarWindowsTest, APictureButtonLooksDimmedWhileItsCommandIsDisabled) {
  AFXToolbarBlock block;
  block.number = 101;
  block.title = "Zoom";
  block.flags = int32_t(kBarTop | kBarFloating);
  AFXToolbarItem item;
  item.command = kPictureCommand;
  item.h = item.v = 3;
  item.width = item.height = 24;
  block.items.push_back(item);
  manager->MakeWorkspaceToolbar(block);
  manager->ShowToolbar(nullptr, 101, kDockTop, true, 0);
  h.Run();
  CToolbar* top = WindowOfBar(101);
  ASSERT_TRUE(top);
  CToolbarButtonPane* button = nullptr;
  for (LPane* bar : top->GetContainerPane()->GetSubPanes())
    for (LPane* pane : static_cast<LView*>(bar)->GetSubPanes())
      if (auto* b = dynamic_cast<CToolbarButtonPane*>(pane)) button = b;
  ASSERT_TRUE(button);
  ASSERT_TRUE(button->HasIcon());
  Rect r;
  button->CalcPortFrameRect(r);
  const Rect c = Content(top);
  // The button's pixels on the screen, and the darkest of them (the
  // picture's ink, as grey level).
  auto pixels = [&] {
    std::vector<uint32_t> out;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) out.push_back(h.PixelAt(c.left + x, c.top + y) & 0xFFFFFF);
    return out;
  };
  auto darkest = [](const std::vector<uint32_t>& p) {
    uint32_t least = 255;
    for (uint32_t v : p) least = std::min(least, ((v >> 16 & 255) + (v >> 8 & 255) + (v & 255)) / 3);
    return least;
  };
  const std::vector<uint32_t> enabled = pixels();
  EXPECT_LT(darkest(enabled), 0x40u);  // the ink of the picture
  frame->pictureEnabled = false;
  manager->UpdateButtonStates();
  h.Run();
  ASSERT_FALSE(button->IsEnabled());
  const std::vector<uint32_t> disabled = pixels();
  EXPECT_NE(disabled, enabled);
  // Dimmed: no pixel as dark as the ink was, yet the picture still shows.
  EXPECT_GT(darkest(disabled), 0x70u);
  EXPECT_LT(darkest(disabled), 0xD0u);
  // Enabled again, it looks as it did.
  frame->pictureEnabled = true;
  manager->UpdateButtonStates();
  h.Run();
  EXPECT_EQ(pixels(), enabled);
}

// A bar closed while a window's click is under way leaves its window to
// catch up on the next pass; until then the idle button update and the
// window's drawing must not reach the deleted bar (random input once found
// the update reading it).
TEST_F(ToolbarWindowsTest, ABarClosedDuringAWindowCallIsNotReachedBeforeTheWindowsCatchUp) {
  Show(101, kDockTop, 2);
  CToolbarObject* closing = Show(102, kDockTop, 2);
  ASSERT_TRUE(closing);
  CToolbar* window = WindowOfBar(101);
  ASSERT_TRUE(window);
  ASSERT_EQ(window, WindowOfBar(102));
  manager->EnterWindowCall();
  manager->CloseToolbar(closing, false);
  int forgotten = 0;
  for (LPane* p : window->GetContainerPane()->GetSubPanes())
    if (auto* pane = dynamic_cast<CToolbarBarPane*>(p)) forgotten += pane->GetBar() == nullptr;
  EXPECT_EQ(forgotten, 1);
  manager->UpdateButtonStates();
  manager->LeaveWindowCall();
  h.Run();
  manager->UpdateButtonStates();
  EXPECT_TRUE(manager->FindToolbarObject(101, 0, nullptr));
  EXPECT_FALSE(manager->FindToolbarObject(102, 0, nullptr));
}

TEST_F(ToolbarWindowsTest, ClickingADockedRowLeavesTheFrontDocumentWindowActive) {
  Show(101, kDockTop, 2);
  WindowRef doc = nullptr;
  const Rect bounds{200, 200, 400, 500};
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &doc), noErr);
  ShowWindow(doc);
  SelectWindow(doc);
  h.Run();
  ASSERT_EQ(ActiveNonFloatingWindow(), doc);
  h.Click(30, 30);   // a button of the top row
  h.Click(500, 40);  // the row's empty part
  h.Run();
  EXPECT_EQ(ActiveNonFloatingWindow(), doc);
  DisposeWindow(doc);
}

TEST_F(ToolbarWindowsTest, TheCloseCommandClosesTheBarAndItsWindowGoes) {
  CToolbarObject* bar = Show(105, kDockFloating);
  CToolbarView* container = bar->GetContainer();
  CToolbar* window = manager->WindowOf(container);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->ObeyCommand(cmd_Close, nullptr));
  h.Run();
  EXPECT_EQ(manager->FindToolbarObject(105, 0, nullptr), nullptr);
  EXPECT_EQ(WindowOfBar(105), nullptr);
  // Its place is remembered for the next show.
  sToolbarsLastPlaceRec place;
  EXPECT_TRUE(manager->GetLastPlaceRecord(105, &place));
  EXPECT_EQ(place.side, kDockFloating);
}

TEST_F(ToolbarWindowsTest, CustomisationModeMakesUtilityWindowsOnceAndLeavingRestoresThem) {
  Show(101, kDockTop);
  Show(105, kDockFloating);
  manager->EnterCustomisationMode();
  manager->EnterCustomisationMode();
  for (uint32_t n : {101u, 105u}) EXPECT_EQ(GetWindowClass(WindowOfBar(n)->GetMacWindow()), kUtilityWindowClass);
  // A bar shown meanwhile gets a utility window too.
  Show(102, kDockBottom);
  EXPECT_EQ(GetWindowClass(WindowOfBar(102)->GetMacWindow()), kUtilityWindowClass);
  // Commands sent to a toolbar window do nothing while customising.
  EXPECT_TRUE(WindowOfBar(101)->ObeyCommand(kCommandA, nullptr));
  EXPECT_TRUE(frame->sent.empty());
  manager->LeaveCustomisationMode();
  for (uint32_t n : {101u, 102u, 105u}) EXPECT_EQ(GetWindowClass(WindowOfBar(n)->GetMacWindow()), kToolbarWindowClass);
}

TEST_F(ToolbarWindowsTest, ABarDraggedFromTheTopRowToTheLeftEdgeDocksThereWithItsOutlineShownMeanwhile) {
  Show(101, kDockTop);
  Show(106, kDockTop);
  ASSERT_EQ(manager->FindToolbarObject(101, 0, nullptr)->GetDockSide(), kDockTop);
  // Mid-drag at (5, 300) (points are vertical first) the outline is the 30-pixel strip along the left
  // edge of the free desktop: its pixels where x + y is even are inverted.
  const uint32_t before[2] = {h.PixelAt(28, 300), h.PixelAt(200, 300)};
  const std::vector<uint32_t> mid = Drag(Point{37, 2}, Point{300, 5}, {Point{300, 28}, Point{300, 200}});
  ASSERT_EQ(mid.size(), 2u);
  EXPECT_EQ(mid[0], before[0] ^ 0x00FFFFFFu);
  EXPECT_EQ(mid[1], before[1]);
  CToolbarObject* moved = manager->FindToolbarObject(101, 0, nullptr);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->GetDockSide(), kDockLeft);
  EXPECT_EQ(manager->FindToolbarObject(106, 0, nullptr)->GetDockSide(), kDockTop);
  const Rect column = Content(WindowOfBar(101));
  EXPECT_TRUE(SameRect(column, Rect{53, 0, 768, 30}))
      << column.top << " " << column.left << " " << column.bottom << " " << column.right;
  // The outline is gone.
  EXPECT_TRUE(h.screen->GetScreen().Overlay().IsEmpty());
  EXPECT_EQ(h.PixelAt(200, 300), before[1]);
}

TEST_F(ToolbarWindowsTest, WithCommandHeldADraggedBarFloatsWhereItIsDropped) {
  Show(101, kDockTop);
  Drag(Point{37, 3}, Point{400, 500}, {}, 0x0100);
  CToolbarObject* moved = manager->FindToolbarObject(101, 0, nullptr);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->GetDockSide(), kDockFloating);
  CToolbar* window = WindowOfBar(101);
  ASSERT_TRUE(window);
  EXPECT_TRUE(IsWindowVisible(window->GetMacWindow()));
  // The top row it left is gone with its last bar.
  EXPECT_EQ(manager->CountDockViews(kDockTop), 0);
}

TEST_F(ToolbarWindowsTest, AScreenshotShowsBarsOnAllFourEdgesAndOneFloating) {
  // Bars of the program's own commands, shown by their pictures.
  const char* names[] = {"ID_FILE_NEW",  "ID_FILE_OPEN",  "ID_FILE_SAVE", "ID_FILE_PRINT",  "ID_EDIT_CUT",
                         "ID_EDIT_COPY", "ID_EDIT_PASTE", "ID_TOOL_UNDO", "ID_TOOL_ZOOMIN", "ID_TOOL_ZOOMOUT"};
  for (uint32_t number = 101; number <= 105; ++number) {
    AFXToolbarBlock block;
    block.number = number;
    block.title = "Standard";
    for (int i = 0; i < int(number - 96); ++i) {
      AFXToolbarItem item;
      item.command = LookupCommandID(names[i]);
      item.h = int16_t(3 + 24 * i);
      item.v = 3;
      item.width = item.height = 24;
      block.items.push_back(item);
    }
    manager->MakeWorkspaceToolbar(block)->type = kBarTop | kBarBottom | kBarLeft | kBarRight | kBarFloating;
  }
  const int32_t sides[] = {kDockTop, kDockBottom, kDockLeft, kDockRight, kDockFloating};
  h.Mouse(Kind::kMouseMove, 420, 300);
  h.Run();
  for (uint32_t number = 101; number <= 105; ++number)
    manager->ShowToolbar(nullptr, number, sides[number - 101], true, 0);
  h.Run();
  const std::filesystem::path png = h.dir.path() / "toolbars.png";
  ASSERT_TRUE(h.backend->Screenshot(png.string()));
  vx::ARGBImage image;
  ASSERT_TRUE(vx::ReadPNGImage(png.string(), image));
  EXPECT_EQ(image.width, 1024);
  if (const char* keep = std::getenv("VX_KEEP_SCREENSHOTS"))
    std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);
}

// A window event of `kind` about `window`, with an empty size parameter
// when asked.
EventRef WindowEvent(EventKind kind, WindowRef window, bool withSize = false) {
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassWindow, kind, 0, 0, &e);
  SetEventParameter(e, kEventParamDirectObject, typeWindowRef, sizeof window, &window);
  if (withSize) {
    HISize size{};
    SetEventParameter(e, FourCC("dims"), FourCC("hisz"), sizeof size, &size);
  }
  return e;
}

TEST_F(ToolbarWindowsTest, FullScreenWindowEventsLayTheRowsOutAgain) {
  Show(101, kDockTop);
  // A window whose frame covers the whole display counts as full-screen.
  WindowRef full = nullptr;
  const Rect content{22, 1, 767, 1023};
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &full), noErr);
  // The content size query: the display less the top row's 30 pixels on
  // both the top and the bottom edge; without the parameter, its error.
  EventRef query = WindowEvent(240, full, true);
  ASSERT_EQ(SendEventToEventTarget(query, GetApplicationEventTarget()), noErr);
  HISize size{};
  ASSERT_EQ(GetEventParameter(query, FourCC("dims"), FourCC("hisz"), nullptr, sizeof size, nullptr, &size), noErr);
  EXPECT_EQ(size.width, 1024);
  EXPECT_EQ(size.height, 768 - 60);
  ReleaseEvent(query);
  EventRef bare = WindowEvent(240, full);
  EXPECT_NE(SendEventToEventTarget(bare, GetApplicationEventTarget()), noErr);
  ReleaseEvent(bare);
  // Entering and leaving full-screen lay the rows out at once, posted.
  const int32_t before = manager->RelayoutCount();
  for (EventKind kind : {242u, 244u}) {
    EventRef e = WindowEvent(kind, full);
    PostEventToQueue(GetMainEventQueue(), e, kEventPriorityStandard);
    ReleaseEvent(e);
  }
  h.Run();
  EXPECT_EQ(manager->RelayoutCount(), before + 2);
  // Activating the full-screen window twice within a second gives one
  // re-layout, a second after the last activation.
  for (int i = 0; i < 2; ++i) {
    EventRef e = WindowEvent(kEventWindowActivated, full);
    PostEventToQueue(GetMainEventQueue(), e, kEventPriorityStandard);
    ReleaseEvent(e);
    h.RunFor(0.6);
  }
  EXPECT_EQ(manager->RelayoutCount(), before + 2);
  h.RunFor(1.0);
  EXPECT_EQ(manager->RelayoutCount(), before + 3);
  h.RunFor(2.0);
  EXPECT_EQ(manager->RelayoutCount(), before + 3);
  // A window that is not full-screen starts nothing.
  WindowRef small = nullptr;
  const Rect smallContent{200, 200, 300, 300};
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &smallContent, &small), noErr);
  EventRef e = WindowEvent(kEventWindowActivated, small);
  PostEventToQueue(GetMainEventQueue(), e, kEventPriorityStandard);
  ReleaseEvent(e);
  h.RunFor(2.0);
  EXPECT_EQ(manager->RelayoutCount(), before + 3);
  DisposeWindow(small);
  DisposeWindow(full);
}

TEST_F(ToolbarWindowsTest, TheStatusBarSpansItsRowWithItsMessageAndIndicators) {
  Show(kStatusBarNumber, kDockBottom, 0);
  auto* status = dynamic_cast<VXStatusBar*>(manager->FindToolbarObject(kStatusBarNumber, 0, nullptr));
  ASSERT_TRUE(status);
  EXPECT_EQ(status->width, 1024);
  const int32_t ids[] = {int32_t(kCommandA), kStatusSeparatorID, int32_t(kCommandB)};
  ASSERT_TRUE(status->SetIndicators(ids, 3));
  status->SetMessageText("Ready");
  AfxSetIdlePending();
  h.Run();
  // A shows its command's text, B's command is disabled: it is empty; the
  // last pane ends 5 pixels before the bar's end.
  const std::vector<StatusIndicator>& panes = status->GetIndicators();
  ASSERT_EQ(panes.size(), 3u);
  EXPECT_EQ(panes[0].text, "Glyph 12");
  EXPECT_GT(panes[0].frame.right - panes[0].frame.left, 0);
  EXPECT_EQ(panes[2].text, "");
  EXPECT_EQ(panes[2].frame.right, 1024 - 5);
  EXPECT_EQ(panes[1].frame.right + 5, panes[2].frame.left);
  EXPECT_EQ(panes[0].frame.right + 5, panes[1].frame.left);
  // Text is drawn in the message's place and in A's, on the bar's face.
  const Rect row = Content(WindowOfBar(kStatusBarNumber));
  if (const char* keep = std::getenv("VX_KEEP_STATUS_SCREENSHOT")) h.backend->Screenshot(keep);
  auto inked = [&](const Rect& r) {
    for (int y = row.top + r.top; y < row.top + r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if ((h.PixelAt(x, y) & 0xFFFFFF) < 0x808080u) return true;
    return false;
  };
  EXPECT_TRUE(inked(status->GetMessageFrame()));
  EXPECT_TRUE(inked(panes[0].frame));
  // The bar lives in its own pane, built from its layout: the message in
  // 'msgp', each indicator a pane of its own with the indicator's ID.
  CToolbar* window = WindowOfBar(kStatusBarNumber);
  auto* view = dynamic_cast<VXStatusBarView*>(window->FindPaneByID(kStatusBarNumber));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->GetBar(), status);
  ASSERT_TRUE(view->GetMessagePane());
  EXPECT_EQ(view->GetMessagePane()->GetText(), "Ready");
  ASSERT_EQ(view->GetIndicatorPanes().size(), 3u);
  EXPECT_EQ(view->GetIndicatorPanes()[0]->GetPaneID(), PaneIDT(kCommandA));
  EXPECT_EQ(view->GetIndicatorPanes()[0]->GetText(), "Glyph 12");
  SPoint32 at;
  view->GetIndicatorPanes()[2]->GetFrameLocation(at);
  EXPECT_EQ(at.h, panes[2].frame.left);
  // A new message reaches its pane on the next idle pass; an unchanged bar
  // changes no pane.
  status->SetMessageText("Saved");
  AfxSetIdlePending();
  h.Run();
  EXPECT_EQ(view->GetMessagePane()->GetText(), "Saved");
  EXPECT_FALSE(view->Sync());
}

TEST(StatusBarPaneTest, AStatusBarLayoutWithoutItsMessagePaneIsRefused) {
  RegisterKitClasses();
  RegisterVeltraxPaneClasses();
  RegisterToolbarPaneClasses();
  LView holder(SPaneInfo{0, 400, 30, true, true, {}, 0, 0, 0, nullptr}, SViewInfo{});
  for (const char* text : {"view\n  pane class=CSTB id=208 width=400 height=22\n",
                           "view\n  pane class=CSTB id=208 width=400 height=22\n    pane class=CSTP id=7 width=99\n"}) {
    LayoutNode root;
    std::string error;
    ASSERT_TRUE(ParseLayout(text, root, &error)) << error;
    ASSERT_TRUE(BuildLayout(root, nullptr, &holder, &error)) << error;
    LPane* bar = holder.FindPaneByID(kStatusBarNumber);
    ASSERT_TRUE(dynamic_cast<VXStatusBarView*>(bar));
    try {
      bar->FinishCreate();
      ADD_FAILURE() << "built without 'msgp'";
    } catch (const LException& e) {
      EXPECT_EQ(e.GetErrorCode(), FourCC("asrt"));
    }
    delete bar;
  }
}

}  // namespace

namespace {

// A target that keeps every framework message for itself, as a document
// window does.
class SwallowingTarget : public LCommander {
 public:
  bool ObeyCommand(CommandT command, void* ioParam) override {
    if (command == kCmdMessage) return ++kept, true;
    return LCommander::ObeyCommand(command, ioParam);
  }
  int kept = 0;
};

}  // namespace

TEST_F(ToolbarWindowsTest, BarsTellTheMainWindowWhenTheyMoveFloatOrAreRebuilt) {
  Show(101, kDockTop);
  Show(106, kDockTop);
  frame->notices.clear();
  // Dragged to the left edge, then with Command held off to float: each
  // time the main window hears the number and the new bar.
  Drag(Point{37, 2}, Point{300, 5});
  CToolbarObject* docked = manager->FindToolbarObject(101, 0, nullptr);
  ASSERT_EQ(docked->GetDockSide(), kDockLeft);
  Drag(Point{37, 2}, Point{400, 500}, {}, 0x0100);
  CToolbarObject* floating = manager->FindToolbarObject(106, 0, nullptr);
  ASSERT_EQ(floating->GetDockSide(), kDockFloating);
  ASSERT_EQ(frame->notices.size(), 2u);
  EXPECT_EQ(frame->notices[0].message, kBarMovedNotice);
  EXPECT_EQ(frame->notices[0].wParam, 101);
  EXPECT_EQ(frame->notices[0].lParam, reinterpret_cast<LPARAM>(docked));
  EXPECT_EQ(frame->notices[1].message, kBarMovedNotice);
  EXPECT_EQ(frame->notices[1].wParam, 106);
  EXPECT_EQ(frame->notices[1].lParam, reinterpret_cast<LPARAM>(floating));

  // A target that keeps framework messages to itself does not stop them:
  // the application object hands them to the main window.
  frame->notices.clear();
  SwallowingTarget target;
  LCommander::SwitchTarget(&target);
  CToolbarObject* back =
      manager->MoveToContainer(docked, manager->FindOrCreateDockView(nullptr, kDockBottom, true), Rect{}, true);
  LCommander::SwitchTarget(LCommander::GetTopCommander());
  ASSERT_EQ(frame->notices.size(), 1u);
  EXPECT_EQ(frame->notices[0].lParam, reinterpret_cast<LPARAM>(back));
  EXPECT_EQ(target.kept, 0);

  // Reset to their default records, every shown bar is rebuilt and told.
  frame->notices.clear();
  manager->ResetUserToolbars();
  std::vector<WPARAM> rebuilt;
  for (const auto& n : frame->notices) {
    EXPECT_EQ(n.message, kBarRebuiltNotice);
    EXPECT_EQ(reinterpret_cast<CToolbarObject*>(n.lParam), manager->FindToolbarObject(uint32_t(n.wParam), 0, nullptr));
    rebuilt.push_back(n.wParam);
  }
  std::sort(rebuilt.begin(), rebuilt.end());
  EXPECT_EQ(rebuilt, (std::vector<WPARAM>{101, 106}));
}

TEST_F(ToolbarWindowsTest, AContextualClickOnABareRowGivesTheMainWindowItsGlobalPoint) {
  Show(101, kDockTop, 2);
  frame->notices.clear();
  h.Click(500, 40);  // the row's empty part, plainly: nothing
  h.Run();
  EXPECT_TRUE(frame->notices.empty());
  constexpr uint32_t kControl = 0x1000;
  // A Control-click and a secondary-button click alike.
  struct Click {
    int button;
    uint32_t modifiers;
  };
  for (const Click& click : {Click{1, kControl}, Click{2, 0}}) {
    frame->notices.clear();
    h.Mouse(Kind::kMouseDown, 500, 40, click.button, click.modifiers);
    h.Mouse(Kind::kMouseUp, 500, 40, click.button, click.modifiers);
    h.Run();
    ASSERT_EQ(frame->notices.size(), 1u) << int(click.button);
    EXPECT_EQ(frame->notices[0].message, kBarContextClickNotice);
    EXPECT_EQ(frame->notices[0].where.h, 500);
    EXPECT_EQ(frame->notices[0].where.v, 40);
  }
  // On a button it is no container's click.
  frame->notices.clear();
  h.Mouse(Kind::kMouseDown, 30, 30, 1, kControl);
  h.Mouse(Kind::kMouseUp, 30, 30, 1, kControl);
  h.Run();
  EXPECT_TRUE(frame->notices.empty());
}
