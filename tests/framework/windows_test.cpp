// Document windows driven by keys on the memory screen: Ctrl+N opens one,
// a second cascades 21 pixels down and 11 right, Ctrl+W closes the front
// one; activation messages and the active-window globals while a window
// closes; placements written to and read from the settings store; a
// window's own shortcuts tried before the menus'; placements and cascading
// against the free desktop.
#include "framework/windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/settings/profile_store.h"
#include "framework/window_handlers.h"
#include "platform/kit/l_menu.h"
#include "support/app_harness.h"

namespace {

constexpr int32_t kDocID = 1001;
constexpr CommandT kContextCommand = 400;
constexpr CommandT kWindowCommand = 401;

struct Activation {
  const void* window;
  WPARAM flag;
  LPARAM which;
  intptr_t activeWord;
  const void* next;
};
std::vector<Activation> gLog;

class Doc : public AFXMDIWindow {
 public:
  using AFXMDIWindow::AFXMDIWindow;
  std::vector<uint32_t> ran;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message == WM_MDIACTIVATE) gLog.push_back({this, w, l, AfxActiveDocumentWord(), AfxNextDocumentWindow()});
    if (message == kMsgCommand + kContextCommand || message == kMsgCommand + kWindowCommand) {
      ran.push_back(message - kMsgCommand);
      return 1;
    }
    if (message == kMsgCommandState + kContextCommand || message == kMsgCommandState + kWindowCommand) {
      reinterpret_cast<CCmdUI*>(l)->Enable(true);
      return 1;
    }
    return AFXMDIWindow::WindowProc(message, w, l);
  }
};

class DocFrame : public AFXMainFrameWnd {
 public:
  std::vector<Doc*> made;
  int frameContextRuns = 0;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    switch (message) {
      case WM_RUN_BEFORE: {
        auto* bar = new LMenuBar;
        auto* file = new LMenu(129, "File");
        file->InsertCommand("New", cmd_New, 0);
        file->InsertCommand("Close", cmd_Close, 1);
        file->InsertCommand("Mark", kContextCommand, 2);
        SetItemCmd(file->GetMacMenuH(), 1, 'N');
        SetItemCmd(file->GetMacMenuH(), 2, 'W');
        SetItemCmd(file->GetMacMenuH(), 3, 'M');
        bar->InstallMenu(file, 0);
        return 1;
      }
      case kMsgCommand + cmd_New: {
        auto* doc = new Doc(this);
        doc->CreateMDI("Doc", 0x10000000u, rectDefault, this, kDocID);
        made.push_back(doc);
        return 1;
      }
      case kMsgCommandState + cmd_New:
      case kMsgCommandState + kContextCommand:
        reinterpret_cast<CCmdUI*>(l)->Enable(true);
        return 1;
      case kMsgCommand + kContextCommand:
        return ++frameContextRuns;
      default:
        return AFXMainFrameWnd::WindowProc(message, w, l);
    }
  }
};

Rect WindowRect(AFXHost* h) {
  Rect r;
  h->GetWindowRect(&r);
  return r;
}

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog.clear();
    ASSERT_TRUE(h.Open(1024, 768));
  }
  void TearDown() override {
    for (AFXMDIWindow* d : std::vector<AFXMDIWindow*>(AfxDocumentWindows()))
      if (AfxIsLiveHost(d)) d->DestroyWindow();
    h.Close();
  }
  AppHarness h;
};

TEST_F(WindowsTest, KeysOpenCascadeAndCloseDocumentWindowsAndPlacementsPersist) {
  DocFrame frame;
  h.Start(&frame);
  h.Key(45, 0x0100);  // Ctrl+N
  h.Run();
  ASSERT_EQ(AfxDocumentWindows().size(), 1u);
  Doc* first = frame.made[0];
  EXPECT_EQ(AfxActiveDocumentWindow(), first);
  Rect r1 = WindowRect(first);
  h.Key(45, 0x0100);
  h.Run();
  ASSERT_EQ(AfxDocumentWindows().size(), 2u);
  Doc* second = frame.made[1];
  Rect r2 = WindowRect(second);
  EXPECT_EQ(r2.top - r1.top, 21);
  EXPECT_EQ(r2.left - r1.left, 11);
  EXPECT_EQ(r2.right - r2.left, r1.right - r1.left);
  EXPECT_EQ(AfxActiveDocumentWindow(), second);
  EXPECT_EQ(GetActiveMDIWindow(), second);
  EXPECT_TRUE(second->IsActive());
  EXPECT_FALSE(first->IsActive());

  // Ctrl+W closes the front window; while it hears of its end the active
  // word holds 1 (a window remains) and the next window is named apart.
  gLog.clear();
  h.Key(13, 0x0100);  // Ctrl+W
  h.Run();
  ASSERT_EQ(AfxDocumentWindows().size(), 1u);
  ASSERT_GE(gLog.size(), 2u);
  EXPECT_EQ(gLog[0].window, second);
  EXPECT_EQ(gLog[0].flag, 0);
  EXPECT_EQ(gLog[0].which, 0);
  EXPECT_EQ(gLog[0].activeWord, 1);
  EXPECT_EQ(gLog[0].next, first);
  EXPECT_EQ(gLog[1].window, first);  // the remaining window becomes active
  EXPECT_EQ(gLog[1].flag, 1);
  EXPECT_EQ(AfxActiveDocumentWindow(), first);
  CProfileStore* store = AfxGetProfileStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("AFXWindowPos", "1001_Left", -1), r2.left);
  EXPECT_EQ(store->GetInt("AFXWindowPos", "1001_Top", -1), r2.top);
  EXPECT_EQ(store->GetInt("AFXWindowPos", "1001_Width", -1), r2.right - r2.left);
  EXPECT_EQ(store->GetInt("AFXWindowPos", "1001_State", -1), 1);

  // Closing the only window: the word holds 0.
  gLog.clear();
  h.Key(13, 0x0100);
  h.Run();
  EXPECT_TRUE(AfxDocumentWindows().empty());
  ASSERT_FALSE(gLog.empty());
  EXPECT_EQ(gLog[0].activeWord, 0);
  EXPECT_EQ(gLog[0].next, nullptr);
  EXPECT_EQ(AfxActiveDocumentWindow(), nullptr);

  // A new window opens where the last one closed.
  h.Key(45, 0x0100);
  h.Run();
  ASSERT_EQ(frame.made.size(), 3u);
  Rect r3 = WindowRect(frame.made[2]);
  EXPECT_EQ(r3.left, r1.left);
  EXPECT_EQ(r3.top, r1.top);
  h.Finish();
}

TEST_F(WindowsTest, ADocumentWindowsOwnShortcutsAreTriedBeforeTheMenus) {
  // Ctrl+M is the menu's command 400 and, in the window's own table, 401.
  static const SShortcutDef context[] = {{46, kWindowCommand, kAccelNamedKey, 0}};
  DocFrame frame;
  h.Start(&frame);
  h.Key(45, 0x0100);
  h.Run();
  ASSERT_EQ(frame.made.size(), 1u);
  Doc* doc = frame.made[0];
  h.Key(46, 0x0100);
  h.Run();
  EXPECT_EQ(doc->ran, std::vector<uint32_t>{kContextCommand});
  doc->SetCommandContext(context, 1);
  h.Key(46, 0x0100);
  h.Run();
  EXPECT_EQ(doc->ran, (std::vector<uint32_t>{kContextCommand, kWindowCommand}));
  // Other modifiers do not match the row.
  h.Key(46, 0x0100 | 0x0200);
  h.Run();
  EXPECT_EQ(doc->ran.size(), 2u);
  EXPECT_EQ(frame.frameContextRuns, 0);
  h.Finish();
}

TEST_F(WindowsTest, PlacementsFromTheSettingsAreClampedToTheFreeDesktop) {
  CProfileStore* store = AfxGetProfileStore();
  ASSERT_NE(store, nullptr);
  Rect desktop;
  AfxGetFreeDesktopRect(nullptr, &desktop, nullptr);
  struct Case {
    const char* what;
    int32_t left, top, width, height;
    Rect expect;
  } cases[] = {
      {"inside stays", 100, 100, 300, 200, {100, 100, 300, 400}},
      // Beyond the right edge: its right edge comes 5 pixels inside.
      {"off the right", 5000, 100, 300, 200, {100, int16_t(desktop.right - 305), 300, int16_t(desktop.right - 5)}},
      {"tiny grows to 50", 100, 100, 3, -20, {100, 100, 150, 150}},
      {"huge shrinks to the desktop", -900, -900, 40000, 40000, desktop},
      {"above the menu bar", 10, -50, 200, 100, {desktop.top, 10, int16_t(desktop.top + 100), 210}},
  };
  for (const Case& c : cases) {
    store->WriteInt("AFXWindowPos", "77_Left", c.left);
    store->WriteInt("AFXWindowPos", "77_Top", c.top);
    store->WriteInt("AFXWindowPos", "77_Width", c.width);
    store->WriteInt("AFXWindowPos", "77_Height", c.height);
    store->WriteInt("AFXWindowPos", "77_State", 1);
    Rect r = rectDefault;
    int32_t state = 0;
    ASSERT_EQ(LoadWindowPlacement(77, &r, &state), 1);
    EXPECT_EQ(state, 1);
    EXPECT_TRUE(SameRect(r, c.expect)) << c.what << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

TEST_F(WindowsTest, AnExplicitRectangleIgnoresTheSavedPlaceAndWindowsResizeToFiftyAtLeast) {
  AFXHost main;
  AfxSetMainWnd(&main);
  CProfileStore* store = AfxGetProfileStore();
  store->WriteInt("AFXWindowPos", "55_Left", 300);
  store->WriteInt("AFXWindowPos", "55_Top", 300);
  auto* doc = new AFXMDIWindow(&main);
  doc->CreateMDI("x", 0x10000000u, Rect{100, 100, 100, 400}, &main, 55);
  Rect r = WindowRect(doc);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 100);
  // Made 10 high; the 50 by 50 minimum applies to the person's resizing.
  HISize minimum, maximum;
  GetWindowResizeLimits(doc->GetWindow()->GetMacWindow(), &minimum, &maximum);
  EXPECT_EQ(minimum.width, 50);
  EXPECT_EQ(minimum.height, 50);
  doc->DestroyWindow();  // a frame window deletes itself
  EXPECT_TRUE(AfxDocumentWindows().empty());
  AfxSetMainWnd(nullptr);
}

TEST_F(WindowsTest, WindowGeometryInsetsFramesAndResizing) {
  AFXHost main;
  AfxSetMainWnd(&main);
  AFXWindow window(&main);
  ASSERT_EQ(window.CreateWindow("w", 0x10000000u, Rect{100, 100, 300, 400}, &main, 9), 1);
  Rect structure = WindowRect(&window);
  EXPECT_TRUE(SameRect(structure, Rect{100, 100, 300, 400}));
  Rect client;
  window.GetClientRect(&client);
  // The client rectangle grown by the frame is the structure again, in
  // global coordinates.
  Rect global = client;
  window.ClientToScreenRect(&global);
  window.CalcWindowRect(&global);
  EXPECT_TRUE(SameRect(global, structure));
  window.ScreenToClientRect(&global);
  EXPECT_LT(global.left, 0);
  // Insets larger than the window give an empty rectangle at the clamped
  // edge, never a negative one.
  window.insets[0] = 500;
  window.insets[3] = 900;
  window.GetClientRect(&client);
  EXPECT_EQ(client.bottom, client.top);
  EXPECT_EQ(client.right, client.left);
  WindowRef w = window.GetWindow()->GetMacWindow();
  window.SetResizable(false, false);
  WindowAttributes attributes = 0;
  GetWindowAttributes(w, &attributes);
  EXPECT_EQ(attributes & kWindowResizableAttribute, 0u);
  window.SetResizable(true, false);
  GetWindowAttributes(w, &attributes);
  EXPECT_NE(attributes & kWindowResizableAttribute, 0u);
  HISize minimum, maximum;
  GetWindowResizeLimits(w, &minimum, &maximum);
  EXPECT_EQ(minimum.height, maximum.height);  // the height is fixed now
  EXPECT_TRUE(window.IsWindowOnScreen());
  window.DestroyWindow();
  EXPECT_EQ(window.GetPane(), nullptr);  // a plain window host stays, without its pane
  AfxSetMainWnd(nullptr);
}

TEST_F(WindowsTest, ShowCodesCollapseAndExpandAWindowAndActivateFrameBringsItBack) {
  AFXHost main;
  AfxSetMainWnd(&main);
  AFXWindow window(&main), other(&main);
  ASSERT_EQ(window.CreateWindow("w", 0, Rect{100, 100, 300, 400}, &main, 9), 1);
  ASSERT_EQ(other.CreateWindow("o", 0x10000000u, Rect{150, 500, 350, 800}, &main, 10), 1);
  WindowRef w = window.GetWindow()->GetMacWindow();
  enum Start { kHidden, kShown, kCollapsed };
  struct Case {
    Start start;
    int code;
    bool visible, collapsed, expanded;
  } cases[] = {
      {kShown, 6, true, true, false},      {kHidden, 6, false, false, false},   {kCollapsed, 9, true, false, true},
      {kCollapsed, 3, true, false, true},  {kCollapsed, 11, true, false, true}, {kShown, 9, true, false, false},
      {kHidden, 9, true, false, false},    {kCollapsed, 5, true, true, false},  {kCollapsed, 0, false, true, false},
      {kCollapsed, 12, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << ", code " << c.code);
    AfxResetHostGlobals();
    AfxSetMainWnd(&main);
    window.ShowWindow(c.start == kHidden ? 0 : 5);
    CollapseWindow(w, c.start == kCollapsed);
    other.SelectWindow();
    window.ShowWindow(c.code);
    h.Run();
    EXPECT_EQ(bool(IsWindowVisible(w)), c.visible);
    EXPECT_EQ(window.IsIconic(), c.collapsed);
    EXPECT_EQ(AfxWasExpanded(), c.expanded);
    // Expanding alone neither selects nor activates: the other window
    // stays in front.
    if (c.expanded) {
      EXPECT_EQ(ActiveNonFloatingWindow(), other.GetWindow()->GetMacWindow());
    }
  }

  // ActivateFrame expands, brings the window to the front and activates it.
  AfxResetHostGlobals();
  AfxSetMainWnd(&main);
  window.ShowWindow(5);
  window.ShowWindow(6);
  other.SelectWindow();
  ASSERT_TRUE(window.IsIconic());
  window.ActivateFrame();
  h.Run();
  EXPECT_FALSE(window.IsIconic());
  EXPECT_TRUE(AfxWasExpanded());
  EXPECT_EQ(ActiveNonFloatingWindow(), w);
  EXPECT_EQ(FrontWindow(), w);
  // A host without a window of its own is never iconic.
  AFXHost plain;
  EXPECT_FALSE(plain.IsIconic());
  other.DestroyWindow();
  window.DestroyWindow();
  AfxSetMainWnd(nullptr);
}

}  // namespace
