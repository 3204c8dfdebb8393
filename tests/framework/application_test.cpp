// The run sequence and the loop on the memory screen: the run phases in
// order, posted messages, the road of menu commands and their state
// queries, the modal counter's effect on them, key routing to the capture
// host, the synthetic keys of modifier changes, and host timers on the test
// clock.
#include "framework/application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/event_loop.h"
#include "framework/nib_windows.h"
#include "framework/settings/shared_files.h"
#include "framework/windows.h"
#include "platform/carbon/carbon_drag.h"
#include "platform/kit/l_menu.h"
#include "platform/kit/l_window.h"
#include "platform/qd/system_color_tables.h"
#include "support/app_harness.h"
#include "support/file_host.h"
#include "support/pane_points.h"

namespace {

constexpr CommandT kPlainCommand = 300;
constexpr CommandT kStateCommand = 301;

struct Seen {
  uint32_t message;
  WPARAM w;
  LPARAM l;
  int loopDepth;
};

class TestFrame : public AFXMainFrameWnd {
 public:
  std::vector<Seen> seen;
  std::vector<std::string> opened;
  bool enableState = true;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    seen.push_back({message, w, l, EventLoopDepth()});
    switch (message) {
      case WM_RUN_BEFORE: {
        auto* bar = new LMenuBar;
        auto* menu = new LMenu(140, "Test");
        menu->InsertCommand("Plain", kPlainCommand, 0);
        menu->InsertCommand("State", kStateCommand, 1);
        SetItemCmd(menu->GetMacMenuH(), 2, 'S');
        bar->InstallMenu(menu, 0);
        return 1;
      }
      case kMsgCommand + kPlainCommand:
      case kMsgCommand + kStateCommand:
        return 1;
      case WM_OPENDOCUMENTS:
        for (const AFXFileFlavor& f : *reinterpret_cast<std::vector<AFXFileFlavor>*>(l)) opened.push_back(f.path);
        return 1;
      case kMsgCommandState + kStateCommand:
        reinterpret_cast<CCmdUI*>(l)->Enable(enableState);
        reinterpret_cast<CCmdUI*>(l)->SetCheck(1);
        return 1;
      default:
        return AFXMainFrameWnd::WindowProc(message, w, l);
    }
  }
  std::vector<uint32_t> Messages(uint32_t mask, uint32_t value) const {
    std::vector<uint32_t> out;
    for (const Seen& s : seen)
      if ((s.message & mask) == value) out.push_back(s.message);
    return out;
  }
  bool Saw(uint32_t message) const {
    return std::any_of(seen.begin(), seen.end(), [&](const Seen& s) { return s.message == message; });
  }
};

// A host below the main frame that records what reaches it.
class Child : public AFXHost {
 public:
  using AFXHost::AFXHost;
  std::vector<Seen> seen;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    seen.push_back({message, w, l, 0});
    return AFXHost::WindowProc(message, w, l);
  }
};

// A capture host that takes the keys it is sent.
class KeyTaker : public Child {
 public:
  using Child::Child;
  void OnKeyDown(uint32_t, uint32_t, uint32_t) override {}
};

OSStatus CountKeys(EventHandlerCallRef, EventRef, void* data) {
  ++*static_cast<int*>(data);
  return eventNotHandledErr;
}

bool LeaveCallback(void* data) {
  int* calls = static_cast<int*>(data);
  return ++*calls >= 2;  // the second call ends the tracking
}

// What the user-idle timer told its handlers: 's' with the mouse for a
// start, 'e' for a stop.
std::vector<std::pair<char, Point>> gIdleNotices;
void RecordIdleStart(Point mouse) { gIdleNotices.push_back({'s', mouse}); }
void RecordIdleStop() { gIdleNotices.push_back({'e', Point{0, 0}}); }

int gScrapInits = 0;
void CountScrapInit() { ++gScrapInits; }

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(h.Open(800, 600)); }
  void TearDown() override { h.Close(); }
  AppHarness h;
};

TEST_F(ApplicationTest, TheMainFrameSeesTheRunPhasesInOrderWithB3FromInsideTheLoop) {
  TestFrame frame;
  h.Start(&frame);
  h.Finish();
  std::vector<uint32_t> phases;
  int b3Depth = -1;
  for (const Seen& s : frame.seen)
    if (s.message == WM_RUN_BEFORE || s.message == WM_CREATE || s.message == WM_LOOP_STARTED ||
        s.message == WM_RUN_ENDED) {
      phases.push_back(s.message);
      if (s.message == WM_LOOP_STARTED) b3Depth = s.loopDepth;
    }
  EXPECT_EQ(phases, (std::vector<uint32_t>{WM_RUN_BEFORE, WM_CREATE, WM_LOOP_STARTED, WM_RUN_ENDED}));
  EXPECT_GE(b3Depth, 1);  // delivered by the running loop, not sent before it
}

TEST_F(ApplicationTest, PostedMessagesKeepTheirOrderAndOneForADestroyedHostIsDropped) {
  TestFrame frame;
  h.Start(&frame);
  Child child(&frame);
  auto* gone = new Child(&frame);
  child.PostMessage(0x90000500, 1, 0);
  gone->PostMessage(0x90000501, 0, 0);
  child.PostMessage(0x90000502, 2, 0);
  frame.PostMessage(0x90000503, 3, 0);
  delete gone;
  h.Run();
  ASSERT_EQ(child.seen.size(), 2u);
  EXPECT_EQ(child.seen[0].message, 0x90000500u);
  EXPECT_EQ(child.seen[1].message, 0x90000502u);
  EXPECT_TRUE(frame.Saw(0x90000503));
  EXPECT_FALSE(frame.Saw(0x90000501));
  // A new host at the same address does not receive the old host's message.
  auto* first = new Child(&frame);
  first->PostMessage(0x90000504, 0, 0);
  delete first;
  auto* second = new Child(&frame);
  h.Run();
  for (const Seen& s : second->seen) EXPECT_NE(s.message, 0x90000504u);
  delete second;
  h.Finish();
}

TEST_F(ApplicationTest, AMenuCommandReachesTheMainFrameAsCommandAndExecutionMessages) {
  TestFrame frame;
  h.Start(&frame);
  frame.seen.clear();
  // Chosen through the kit's commander chain as a menu choice would be.
  ASSERT_TRUE(frame.GetApplicationObject()->ProcessCommand(kPlainCommand));
  std::vector<uint32_t> order;
  for (const Seen& s : frame.seen)
    if (s.message == WM_COMMAND || s.message == kMsgCommand + kPlainCommand) order.push_back(s.message);
  EXPECT_EQ(order, (std::vector<uint32_t>{WM_COMMAND, kMsgCommand + kPlainCommand}));
  EXPECT_EQ(frame.seen.front().l, -1);
  // The shortcut of an enabled item runs it through the same road.
  frame.seen.clear();
  h.Key(1, 0x0100);  // Ctrl+S
  h.Run();
  EXPECT_TRUE(frame.Saw(kMsgCommandState + kStateCommand));
  EXPECT_TRUE(frame.Saw(kMsgCommand + kStateCommand));
  h.Finish();
}

TEST_F(ApplicationTest, StateQueriesEnableItemsThroughTheRecordAndTheModalCounterDisablesThem) {
  TestFrame frame;
  h.Start(&frame);
  AFXMainFrameWndHandler* app = frame.GetApplicationObject();
  auto query = [&](CommandT command, bool* usesMark = nullptr) {
    bool enabled = false, mark = false;
    UInt16 c = 0;
    Str255 name{0};
    app->ProcessCommandStatus(command, enabled, mark, c, name);
    if (usesMark) *usesMark = mark && c == 18;
    return enabled;
  };
  bool marked = false;
  EXPECT_TRUE(query(kStateCommand, &marked));
  EXPECT_TRUE(marked);
  frame.enableState = false;
  EXPECT_FALSE(query(kStateCommand));
  frame.enableState = true;
  // The kit's own undo (11) and command 28 are disabled when nobody answers.
  EXPECT_FALSE(query(cmd_Undo));
  EXPECT_FALSE(query(28));
  EXPECT_TRUE(query(cmd_Quit));
  AfxEnterModal();
  EXPECT_FALSE(query(kStateCommand));
  EXPECT_TRUE(query(-2));
  AfxLeaveModal();
  EXPECT_TRUE(query(kStateCommand));
  // The menu's items follow the states at the next idle pass.
  LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
  LMenu* menu = bar->FetchMenu(140);
  ASSERT_NE(menu, nullptr);
  frame.enableState = false;
  AfxSetIdlePending();
  LCommander::SetUpdateCommandStatus(true);
  app->IdlePass();
  EXPECT_FALSE(menu->ItemIsEnabled(2));
  frame.enableState = true;
  AfxSetIdlePending();
  LCommander::SetUpdateCommandStatus(true);
  app->IdlePass();
  EXPECT_TRUE(menu->ItemIsEnabled(2));
  h.Finish();
}

TEST_F(ApplicationTest, ModifierChangesSynthesiseKeyCodesAndACaptureHostGetsTheKeys) {
  TestFrame frame;
  h.Start(&frame);
  Child capture(&frame);
  capture.SetCapture();
  auto keys = [&] {
    std::vector<std::pair<uint32_t, WPARAM>> out;
    for (const Seen& s : capture.seen)
      if (s.message == WM_KEYDOWN || s.message == WM_KEYUP) out.push_back({s.message, s.w});
    return out;
  };
  h.Modifiers(0x0100);  // the first change after launch makes no key
  h.Run();
  EXPECT_TRUE(keys().empty());
  // The capture host also hears where the mouse is, for its cursor.
  ASSERT_FALSE(capture.seen.empty());
  EXPECT_EQ(capture.seen.back().message, WM_MOUSEMOVE);
  h.Modifiers(0x0100 | 0x0200 | 0x0800);
  h.Modifiers(0);
  h.Run();
  const std::vector<std::pair<uint32_t, WPARAM>> expect = {
      {WM_KEYDOWN, 58}, {WM_KEYDOWN, 56}, {WM_KEYUP, 55}, {WM_KEYUP, 58}, {WM_KEYUP, 56}};
  EXPECT_EQ(keys(), expect);
  // Real keys go to the capture host too (it has no commander of its own).
  capture.seen.clear();
  h.Key(0);  // 'a'
  h.Run();
  ASSERT_FALSE(capture.seen.empty());
  EXPECT_EQ(capture.seen.front().message, WM_KEYDOWN);
  EXPECT_EQ(capture.seen.front().w, 0);
  AFXHost::ReleaseCapture();
  h.Finish();
}

TEST_F(ApplicationTest, HostTimersFireOnTheTestClockAndZeroMeansOneSecond) {
  TestFrame frame;
  h.Start(&frame);
  Child host(&frame);
  host.SetTimer(5, 0);
  host.SetTimer(6, 250);
  host.SetTimer(5, 500);
  h.RunFor(1.0);
  auto count = [&](WPARAM id) {
    return std::count_if(host.seen.begin(), host.seen.end(),
                         [&](const Seen& s) { return s.message == WM_TIMER && s.w == id; });
  };
  EXPECT_EQ(count(6), 4);
  EXPECT_EQ(count(5), 3);  // once from the 0 ms timer (a second), twice from the 500 ms one
  host.KillTimer(5);       // both timers of ID 5 go
  host.seen.clear();
  h.RunFor(1.0);
  EXPECT_EQ(count(5), 0);
  EXPECT_EQ(count(6), 4);
  h.Finish();
}

TEST_F(ApplicationTest, CommandSpaceRunsTheKeyRoutineOnceAndStillReachesTheSystem) {
  // Installed before the application's handlers, so it runs after them:
  // it stands for the system that also wants Command-Space.
  int reached = 0;
  const EventTypeSpec key{kEventClassKeyboard, kEventRawKeyDown};
  EventHandlerRef later = nullptr;
  InstallApplicationEventHandler(CountKeys, 1, &key, &reached, &later);
  TestFrame frame;
  h.Start(&frame);
  KeyTaker capture(&frame);
  capture.SetCapture();
  h.Key(49, 0x0100);  // Ctrl+Space
  h.Key(0, 0x0100);   // Ctrl+A, taken by the capture host
  h.Run();
  int spaces = 0, letters = 0;
  for (const Seen& s : capture.seen) {
    spaces += s.message == WM_KEYDOWN && s.w == 49;
    letters += s.message == WM_KEYDOWN && s.w == 0;
  }
  EXPECT_EQ(spaces, 1);
  EXPECT_EQ(letters, 1);
  EXPECT_EQ(reached, 1);  // Command-Space only: the taken Ctrl+A stops
  AFXHost::ReleaseCapture();
  RemoveEventHandler(later);
  h.Finish();
}

// A key offered to the main frame's shortcuts twice (as a modeless panel's
// key is: the panel hands it on, and the application asks the target's
// window again when the first answer was "not handled") runs its command
// once, also when something the command set off found no taker.
TEST_F(ApplicationTest, AKeyRunsItsShortcutCommandOnceWhenANestedCommandFellThrough) {
  struct Frame : TestFrame {
    int runs = 0;
    LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
      if (message == kMsgCommand + kStateCommand) {
        ++runs;
        AfxSetFellThrough(true);
        return 1;
      }
      return TestFrame::WindowProc(message, w, l);
    }
    int PreTranslateMessage(MSG_RECORD* record) override {
      AFXMainFrameWnd::PreTranslateMessage(record);
      return AFXMainFrameWnd::PreTranslateMessage(record);
    }
  } frame;
  h.Start(&frame);
  h.Key(1, 0x0100);  // Ctrl+S, the State item's key
  h.Run();
  EXPECT_EQ(frame.runs, 1);
  h.Key(1, 0x0100);  // each new key runs it again, once
  h.Run();
  EXPECT_EQ(frame.runs, 2);
  h.Finish();
}

TEST_F(ApplicationTest, DroppedFilesReachTheMainFrameAsOpenDocuments) {
  TestFrame frame;
  h.Start(&frame);
  vx::display::InputEvent drop;
  drop.kind = vx::display::InputEvent::kFileDrop;
  drop.text = "/tmp/fonts/A.kzd";
  h.Push(drop);
  h.Run();
  EXPECT_EQ(frame.opened, std::vector<std::string>{"/tmp/fonts/A.kzd"});
  h.Finish();
}

TEST_F(ApplicationTest, DesktopDropsGoToTheDropTargetUnderTheLastMousePositionElseTheMainFrame) {
  TestFrame frame;
  h.Start(&frame);
  AFXWindow window(&frame);
  ASSERT_EQ(window.CreateWindow("drops", 0x10000000u, Rect{100, 100, 400, 600}, &frame, 71), 1);
  FileHost taker(&window), refuser(&window), plain(&window);
  refuser.answer = 0;
  ASSERT_EQ(taker.Create(0x10000010u, Rect{40, 20, 140, 200}, &window, 5), 1);
  ASSERT_EQ(refuser.Create(0x10000010u, Rect{40, 240, 140, 420}, &window, 6), 1);
  ASSERT_EQ(plain.Create(0x10000000u, Rect{160, 20, 260, 200}, &window, 7), 1);
  h.Run();
  // The desktop tells no position: the mouse was last seen at `at`.
  auto dropAt = [&](Point at, const std::string& path) {
    h.Mouse(vx::display::InputEvent::kMouseMove, at.h, at.v, 0);
    vx::display::InputEvent drop;
    drop.kind = vx::display::InputEvent::kFileDrop;
    drop.text = path;
    h.Push(drop);
    h.Run();
  };
  dropAt(PaneGlobalPoint(taker.GetPane(), 30, 30), "/tmp/fonts/B.otf");
  EXPECT_EQ(taker.paths, std::vector<std::string>{"/tmp/fonts/B.otf"});
  EXPECT_TRUE(frame.opened.empty());
  // A target that refuses them, a host without one and the desktop behind
  // every window leave the files to the main frame, which opens them.
  dropAt(PaneGlobalPoint(refuser.GetPane(), 30, 30), "/tmp/fonts/C.otf");
  dropAt(PaneGlobalPoint(plain.GetPane(), 30, 30), "/tmp/fonts/D.otf");
  dropAt(Point{580, 780}, "/tmp/fonts/E.otf");
  EXPECT_EQ(refuser.paths, std::vector<std::string>{"/tmp/fonts/C.otf"});
  EXPECT_TRUE(plain.paths.empty());
  EXPECT_EQ(frame.opened, (std::vector<std::string>{"/tmp/fonts/C.otf", "/tmp/fonts/D.otf", "/tmp/fonts/E.otf"}));
  EXPECT_EQ(taker.paths.size(), 1u);
  for (FileHost* host : {&taker, &refuser, &plain}) host->DestroyWindow();
  window.DestroyWindow();
  ResetDragManager();
  h.Finish();
}

TEST_F(ApplicationTest, MouseLeaveTrackingCallsBackAndDropsPanesThatDied) {
  TestFrame frame;
  h.Start(&frame);
  LWindow* window = CreateWindowByID(20000, nullptr);
  window->Show();
  h.Run();
  LPane* ok = window->FindPaneByID(900);
  LPane* cancel = window->FindPaneByID(901);
  ASSERT_TRUE(ok && cancel);
  int okCalls = 0, cancelCalls = 0;
  TrackMouseLeave(ok, LeaveCallback, &okCalls);
  TrackMouseLeave(cancel, LeaveCallback, &cancelCalls);
  EXPECT_EQ(MouseLeaveRecordCount(), 2);
  Rect frameRect;
  ok->CalcPortFrameRect(frameRect);
  Point inside{int16_t(frameRect.top + 2), int16_t(frameRect.left + 2)};
  ok->PortToGlobalPoint(inside);
  CheckMouseLeave(inside);  // inside OK, outside Cancel
  EXPECT_EQ(okCalls, 0);
  EXPECT_EQ(cancelCalls, 1);
  CheckMouseLeave(Point{5, 5});
  EXPECT_EQ(okCalls, 1);
  EXPECT_EQ(cancelCalls, 2);  // answered true: no longer tracked
  EXPECT_EQ(MouseLeaveRecordCount(), 1);
  delete window;  // OK goes with its record's watcher
  CheckMouseLeave(Point{5, 5});
  EXPECT_EQ(okCalls, 1);
  EXPECT_EQ(MouseLeaveRecordCount(), 0);
  h.Finish();
}

TEST_F(ApplicationTest, TheUserIdleTimerShowsAtRestUnlessAHostCapturesAndStopsAtTheNextAction) {
  gIdleNotices.clear();
  AfxSetUserIdleHandlers(RecordIdleStart, RecordIdleStop);
  TestFrame frame;
  h.Start(&frame);
  auto rest = [&](int x, int y) {
    h.RunFor(0.05);  // input counts as activity once the clock moved
    h.Mouse(vx::display::InputEvent::kMouseMove, x, y);
    h.RunFor(0.5);
  };
  rest(300, 200);
  EXPECT_TRUE(gIdleNotices.empty());  // not yet 2/3 second
  h.RunFor(0.3);
  ASSERT_EQ(gIdleNotices.size(), 1u);
  EXPECT_EQ(gIdleNotices[0].first, 's');
  EXPECT_EQ(gIdleNotices[0].second.h, 300);
  EXPECT_EQ(gIdleNotices[0].second.v, 200);
  h.RunFor(1.5);  // the repeating notices say nothing
  EXPECT_EQ(gIdleNotices.size(), 1u);

  // The next action stops it; with a capture host the start is not passed on.
  Child capture(&frame);
  capture.SetCapture();
  rest(310, 200);
  h.RunFor(0.3);
  ASSERT_EQ(gIdleNotices.size(), 2u);
  EXPECT_EQ(gIdleNotices[1].first, 'e');
  AFXHost::ReleaseCapture();
  rest(320, 200);
  h.RunFor(0.3);
  ASSERT_EQ(gIdleNotices.size(), 4u);
  EXPECT_EQ(gIdleNotices[2].first, 'e');
  EXPECT_EQ(gIdleNotices[3].first, 's');
  EXPECT_EQ(gIdleNotices[3].second.h, 320);

  // The timer goes with the application object.
  h.Finish();
  gIdleNotices.clear();
  h.Mouse(vx::display::InputEvent::kMouseMove, 330, 200);
  h.RunFor(2.0);
  EXPECT_TRUE(gIdleNotices.empty());
  AfxSetUserIdleHandlers(nullptr, nullptr);
}

TEST_F(ApplicationTest, StartupPathsMakeTheTextScrapTheSharedFoldersAndTheColourTables) {
  gScrapInits = 0;
  CSharedFilesMgr* previous = AfxGetSharedFilesMgr();
  AfxSetTextScrapInit(CountScrapInit);
  EXPECT_EQ(InitStartupPaths(&h.app->GetProfileStore()), 1);
  AfxSetTextScrapInit(nullptr);
  EXPECT_EQ(gScrapInits, 1);
  std::unique_ptr<CSharedFilesMgr> made(AfxGetSharedFilesMgr());
  ASSERT_NE(made.get(), nullptr);
  EXPECT_NE(made.get(), previous);
  for (int depth : {1, 2, 4, 8}) {
    SCOPED_TRACE(depth);
    CTabHandle colours = GetSystemColorTable(depth, true), greys = GetSystemColorTable(depth, false);
    ASSERT_NE(colours, nullptr);
    ASSERT_NE(greys, nullptr);
    EXPECT_EQ(colours->ctSeed, 160 + depth);
    EXPECT_EQ(greys->ctSeed, 192 + depth);
    EXPECT_EQ(colours->ctSize + 1, 1 << depth);
  }
  // A second start-up keeps the tables that pixmaps already point at.
  CTabHandle before = GetSystemColorTable(8, true);
  EXPECT_EQ(InitStartupPaths(&h.app->GetProfileStore()), 1);
  EXPECT_EQ(GetSystemColorTable(8, true), before);
  EXPECT_EQ(gScrapInits, 1);
  delete AfxGetSharedFilesMgr();
  AfxSetSharedFilesMgr(previous);
}

}  // namespace
