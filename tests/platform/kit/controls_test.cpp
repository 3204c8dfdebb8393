// The standard controls in one window built from a layout and driven by
// injected input: clicks, typing, Tab and Shift-Tab, arrow keys, a button
// that opens a modal dialog that opens another, a contextual menu chosen by
// keys, and little arrows held down while a timer ticks on the test clock.
#include "platform/kit/controls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/carbon/carbon_menus.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/display/backend.h"
#include "platform/exception.h"
#include "platform/kit/l_event_dispatcher.h"
#include "platform/kit/l_window.h"
#include "platform/kit/layout.h"
#include "platform/kit/registrar.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"
#include "support/window_harness.h"
#include "test_paths.h"

namespace {

using vx::display::InputEvent;

struct Log : LListener {
  std::vector<std::pair<MessageT, int32_t>> heard;
  LControl* live = nullptr;
  int whileTracking = 0;
  void ListenToMessage(MessageT m, void* p) override {
    heard.emplace_back(m, p && m != 19 ? *static_cast<int32_t*>(p) : 0);
    if (live && m == live->GetValueMessage() && live->IsTracking()) ++whileTracking;
  }
  int Count(MessageT m) const {
    int n = 0;
    for (auto& h : heard) n += h.first == m;
    return n;
  }
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h_.Open(900, 700));
    InitMenuManager();
    RegisterKitClasses();
    RegisterControlClasses();
    app_ = new LCommander(nullptr);
    dispatcher_ = new LEventDispatcher;
    MenuRef popup = nullptr;
    CreateNewMenu(200, 0, &popup);
    for (const char* item : {"Regular", "Bold", "Italic"}) AppendMenuItemText(popup, item, 0, 0, nullptr);
    InsertMenu(popup, kInsertHierarchicalMenu);
    ReleaseMenu(popup);  // the bar's list and the button hold it
  }
  void TearDown() override {
    delete dispatcher_;
    delete app_;
    ResetMenuManager();
    URegistrar::Reset();
    h_.Close();
  }

  void Mouse(InputEvent::Kind kind, Point global, int button = 1) { h_.Mouse(kind, global.h, global.v, button); }
  // A point of a pane in global coordinates, (dx, dy) from its top-left.
  static Point At(LPane* pane, int dx = 4, int dy = 4) {
    Rect r;
    pane->CalcPortFrameRect(r);
    Point p{int16_t(r.top + dy), int16_t(r.left + dx)};
    pane->PortToGlobalPoint(p);
    return p;
  }
  void Click(LPane* pane, int dx = 4, int dy = 4) {
    Mouse(InputEvent::kMouseDown, At(pane, dx, dy));
    Mouse(InputEvent::kMouseUp, At(pane, dx, dy));
  }

  WindowHarness h_;
  vx::display::HeadlessBackend& backend_ = h_.backend;
  LCommander* app_ = nullptr;
  LEventDispatcher* dispatcher_ = nullptr;
};

LWindow* BuildFixture(LCommander* super) {
  const std::string text = ReadAll(std::string(VX_FIXTURES_DIR) + "/layouts/controls.layout");
  LayoutNode root;
  std::string error;
  EXPECT_TRUE(ParseLayout(text, root, &error)) << error;
  auto* window = dynamic_cast<LWindow*>(BuildLayout(root, super, nullptr, &error));
  EXPECT_NE(window, nullptr) << error;
  return window;
}

template <typename T>
T* Find(LWindow* w, PaneIDT id) {
  auto* p = dynamic_cast<T*>(w->FindPaneByID(id));
  EXPECT_NE(p, nullptr) << id;
  return p;
}

TEST_F(ControlsTest, ClicksKeysAndValues) {
  LWindow* w = BuildFixture(app_);
  ASSERT_NE(w, nullptr);
  Log log;
  for (PaneIDT id : {2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 15, 16, 19, 24}) Find<LControl>(w, id)->AddListener(&log);
  log.live = Find<LControl>(w, 15);
  LRadioGroup radios;
  radios.AddRadio(Find<LControl>(w, 3));
  radios.AddRadio(Find<LControl>(w, 4));
  w->Show();
  UpdateAndPresent();

  Click(Find<LPane>(w, 2));  // check box on
  Click(Find<LPane>(w, 4));  // the other radio
  Click(Find<LPane>(w, 5));  // toggle bevel: on
  Click(Find<LPane>(w, 5));  // and off
  Click(Find<LPane>(w, 7));  // sticky bevel: on
  Click(Find<LPane>(w, 7));  // stays on
  Click(Find<LPane>(w, 6));  // push bevel broadcasts
  // Typing: the first field takes the keys; Tab and Shift-Tab move the focus.
  // A click past the end of the text puts the caret there.
  SDimension16 field;
  Find<LPane>(w, 11)->GetFrameSize(field);
  Click(Find<LPane>(w, 11), field.width - 6);
  h_.Type("xy");
  h_.Key(0x33);  // backspace
  h_.Key(0x30);  // Tab to the second field
  h_.Type("\xC3\xA9");
  h_.Key(0x30, vx::display::kShiftKey);  // back
  h_.Key(0x7B);                          // left arrow
  h_.Type("-");
  // The pop-up: a click leaves it open; Down and Return choose Bold.
  Click(Find<LPane>(w, 10));
  h_.Key(0x7D);
  h_.Key(0x24);
  // The scroll bar's thumb dragged half-way sets the value live.
  LPane* bar = Find<LPane>(w, 15);
  Mouse(InputEvent::kMouseDown, At(bar, 15 + 4, 7));
  Mouse(InputEvent::kMouseMove, At(bar, 15 + 30, 7));
  Mouse(InputEvent::kMouseMove, At(bar, 15 + 4 + (150 - 30 - 16) / 2, 7));
  Mouse(InputEvent::kMouseUp, At(bar, 15 + 4 + (150 - 30 - 16) / 2, 7));
  // A click on the slider's track jumps there.
  LPane* slider = Find<LPane>(w, 16);
  Click(slider, 150 - 4, 9);
  // The second tab shows its page.
  auto* tabs = Find<LTabsControl>(w, 24);
  Rect two = tabs->TabRect(2);
  Rect frame;
  tabs->CalcPortFrameRect(frame);
  Click(tabs, two.left - frame.left + 5, 5);
  h_.Run();

  EXPECT_EQ(Find<LControl>(w, 2)->GetValue(), 1);
  EXPECT_EQ(Find<LControl>(w, 3)->GetValue(), 0);
  EXPECT_EQ(Find<LControl>(w, 4)->GetValue(), 1);
  EXPECT_EQ(radios.GetCurrentRadio(), Find<LControl>(w, 4));
  EXPECT_EQ(Find<LControl>(w, 5)->GetValue(), 0);
  EXPECT_EQ(Find<LControl>(w, 7)->GetValue(), 1);
  EXPECT_EQ(log.Count(5), 2);
  EXPECT_EQ(log.Count(7), 1);
  EXPECT_EQ(log.Count(6), 1);
  EXPECT_EQ(Find<LEditText>(w, 11)->GetText(), "abc-x");
  EXPECT_EQ(Find<LEditText>(w, 12)->GetText(), "\xC3\xA9");
  EXPECT_TRUE(Find<LEditText>(w, 11)->IsTarget());
  UInt32 count = 0;
  Find<LEditText>(w, 11)->GetDataTag(0, kControlEditTextCharCount, sizeof count, &count);
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(Find<LControl>(w, 10)->GetValue(), 2);
  EXPECT_EQ(Find<LPane>(w, 10)->GetText(), "Bold");
  int32_t scroll = Find<LControl>(w, 15)->GetValue();
  EXPECT_NEAR(scroll, 50, 3);
  EXPECT_GE(log.whileTracking, 1);  // live: told while the thumb moved
  EXPECT_EQ(Find<LControl>(w, 16)->GetValue(), 10);
  EXPECT_EQ(tabs->GetValue(), 2);
  EXPECT_FALSE(Find<LPane>(w, 25)->IsVisible());
  EXPECT_TRUE(Find<LPane>(w, 28)->IsVisible());

  // Tags: the bevel buttons keep their kinds; an unknown tag is refused.
  EXPECT_EQ(Find<LBevelButton>(w, 8)->GetKind(), kThemeRoundedBevelButton);
  EXPECT_EQ(Find<LBevelButton>(w, 5)->GetKind(), kThemeSmallBevelButton);
  try {
    Find<LControlPane>(w, 2)->GetDataTag(0, FourCC("zzzz"), 0, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), errDataNotSupported);
  }

  // A snapshot of the window for people to look at.
  TempDir dir;
  std::string png = (dir.path() / "controls.png").string();
  ASSERT_TRUE(backend_.Screenshot(png));
  std::ifstream file(png, std::ios::binary);
  char sig[8] = {};
  file.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  log.live = nullptr;
  delete w;
}

// A check box is a white square in a grey edge, ticked when on: never a
// filled square, on or off.
TEST_F(ControlsTest, ACheckBoxShowsATickInAnOpenBox) {
  LWindow* w = BuildFixture(app_);
  ASSERT_NE(w, nullptr);
  w->Show();
  LPane* box = Find<LPane>(w, 2);
  SDimension16 size;
  box->GetFrameSize(size);
  const int top = size.height / 2 - 7;
  // Dark pixels of the box's inside, and of its middle six by six.
  auto dark = [&](int from, int to) {
    int n = 0;
    for (int y = from; y < to; ++y)
      for (int x = from; x < to; ++x) {
        const Point p = At(box, x, top + y);
        const uint32_t c = backend_.PresentedAt(p.h, p.v);
        n += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 0x60;
      }
    return n;
  };
  UpdateAndPresent();
  EXPECT_EQ(dark(1, 13), 0);
  Click(box);
  h_.Run();
  UpdateAndPresent();
  ASSERT_EQ(Find<LControl>(w, 2)->GetValue(), 1);
  EXPECT_GE(dark(1, 13), 10);  // a tick is there
  EXPECT_LT(dark(4, 10), 30);  // and the middle is not filled
  if (const char* folder = std::getenv("VX_EDITOR_SHOTS")) backend_.Screenshot(std::string(folder) + "/checkbox.png");
  delete w;
}

// Held little arrows repeat while a timer ticks; the timer also lets go of
// the button after half a second.
struct Release {
  vx::display::HeadlessBackend* backend;
  Point where;
  int ticks = 0;
};

void TickAndRelease(EventLoopTimerRef, void* data) {
  auto* r = static_cast<Release*>(data);
  if (++r->ticks == 11) {
    InputEvent up;
    up.kind = InputEvent::kMouseUp;
    up.x = r->where.h;
    up.y = r->where.v;
    up.button = 1;
    r->backend->PushEvent(up);
  }
}

TEST_F(ControlsTest, LittleArrowsRepeatWhileHeldOnTheTestClock) {
  LWindow* w = BuildFixture(app_);
  ASSERT_NE(w, nullptr);
  w->Show();
  UpdateAndPresent();
  auto* arrows = Find<LControl>(w, 13);
  Release release{&backend_, At(arrows, 6, 4)};
  InstallEventLoopTimer(GetMainEventLoop(), 0.05, 0.05, TickAndRelease, &release, nullptr);
  AllowTestEventClock(2);
  Mouse(InputEvent::kMouseDown, release.where);
  h_.Run();
  // One step at the press, then every 0.1 s after a 0.3 s pause, until
  // the release at 0.55 s: five more at most.
  EXPECT_GE(arrows->GetValue(), 5 + 1 + 2);
  EXPECT_LE(arrows->GetValue(), 5 + 1 + 3);
  EXPECT_FALSE(Button());
  delete w;
}

// The push button opens dialog 1 modally; its "More" button opens dialog 2;
// a click on the document while a dialog runs beeps; each OK ends its loop.
struct Dialogs : LListener {
  std::vector<std::string> log;
  LCommander* super = nullptr;
  LWindow* Open(int16_t left, const std::string& title) {
    auto* d = new LWindow(kMovableModalWindowClass, 0, Rect{100, left, 200, int16_t(left + 200)}, title, super);
    SPaneInfo info;
    info.superView = d;
    info.width = 60;
    info.height = 20;
    info.left = 10;
    info.top = 10;
    info.paneID = 1;
    (new LPushButton(info, FourCC("more"), 0, 0, 0, "More"))->AddListener(this);
    info.left = 100;
    info.paneID = 2;
    (new LPushButton(info, FourCC("ok  "), 0, 0, 0, "OK"))->AddListener(this);
    d->FinishCreate();
    d->Show();
    return d;
  }
  void ListenToMessage(MessageT m, void*) override {
    if (m == 1 || m == FourCC("more")) {
      int level = int(open.size()) + 1;
      log.push_back("open" + std::to_string(level));
      LWindow* d = Open(int16_t(200 + 150 * (level - 1)), "Dialog");
      open.push_back(d);
      RunAppModalLoopForWindow(d->GetMacWindow());
      log.push_back("closed" + std::to_string(level));
      open.pop_back();
      delete d;
    } else if (m == FourCC("ok  ")) {
      log.push_back("ok" + std::to_string(open.size()));
      QuitAppModalLoopForWindow(open.back()->GetMacWindow());
    }
  }
  std::vector<LWindow*> open;
};

OSStatus Contextual(EventHandlerCallRef, EventRef e, void* data) {
  if (!IsShowContextualMenuEvent(e)) return eventNotHandledErr;
  Point p;
  GetEventParameter(e, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof p, nullptr, &p);
  *static_cast<SInt32*>(data) = PopUpMenuSelect(GetMenuHandle(200), int16_t(p.v + 1), p.h, 1);
  return noErr;
}

TEST_F(ControlsTest, AButtonOpensNestedModalDialogsAndAContextualMenuTakesKeys) {
  LWindow* w = BuildFixture(app_);
  ASSERT_NE(w, nullptr);
  w->Show();
  UpdateAndPresent();
  Dialogs dialogs;
  dialogs.super = app_;
  Find<LControl>(w, 1)->AddListener(&dialogs);
  SInt32 chosen = -1;
  EventTypeSpec down{kEventClassMouse, kEventMouseDown};
  InstallEventHandler(GetWindowEventTarget(w->GetMacWindow()), Contextual, 1, &down, &chosen, nullptr);

  int beeps = SysBeepCount();
  Click(Find<LPane>(w, 1));                                          // opens dialog 1 (200..400)
  Click(Find<LPane>(w, 2));                                          // behind the dialog: beeps
  Mouse(InputEvent::kMouseDown, Point{int16_t(115), int16_t(215)});  // More in dialog 1
  Mouse(InputEvent::kMouseUp, Point{int16_t(115), int16_t(215)});
  Mouse(InputEvent::kMouseDown, Point{int16_t(115), int16_t(360 + 105)});  // OK in dialog 2 (350..550)
  Mouse(InputEvent::kMouseUp, Point{int16_t(115), int16_t(360 + 105)});
  Mouse(InputEvent::kMouseDown, Point{int16_t(115), int16_t(305)});  // OK in dialog 1
  Mouse(InputEvent::kMouseUp, Point{int16_t(115), int16_t(305)});
  // A right click in the document: nothing is chosen under the mouse, so
  // Down, Down, Return picks the second item.
  Mouse(InputEvent::kMouseDown, At(Find<LPane>(w, 22)), 2);
  Mouse(InputEvent::kMouseUp, At(Find<LPane>(w, 22)), 2);
  h_.Key(0x7D);
  h_.Key(0x7D);
  h_.Key(0x24);
  h_.Run();
  EXPECT_EQ(dialogs.log, (std::vector<std::string>{"open1", "open2", "ok2", "closed2", "ok1", "closed1"}));
  EXPECT_EQ(SysBeepCount() - beeps, 1);
  EXPECT_EQ(Find<LControl>(w, 2)->GetValue(), 0);  // the blocked click did nothing
  EXPECT_EQ(chosen, (200 << 16) | 2);
  EXPECT_EQ(ActiveNonFloatingWindow(), w->GetMacWindow());
  delete w;
}

// A choice in a submenu, at any depth, reaches the pop-up's owner: the
// value is the item that leads there, the chosen item is kept and the face
// shows it.
TEST_F(ControlsTest, APopupReportsChoicesMadeInItsSubmenus) {
  LWindow* w = BuildFixture(app_);
  ASSERT_NE(w, nullptr);
  auto* popup = Find<LPopupButton>(w, 10);
  MenuRef top = nullptr, weights = nullptr, more = nullptr, deep = nullptr;
  CreateNewMenu(300, 0, &top);
  CreateNewMenu(301, 0, &weights);
  CreateNewMenu(302, 0, &more);
  CreateNewMenu(303, 0, &deep);
  for (const char* item : {"Plain", "Weights", "More"}) AppendMenuItemText(top, item, 0, 0, nullptr);
  AppendMenuItemText(weights, "Light", 0, 0, nullptr);
  AppendMenuItemText(weights, "Heavy", 0, 0, nullptr);
  AppendMenuItemText(more, "Deep", 0, 0, nullptr);
  AppendMenuItemText(deep, "Deepest", 0, 0, nullptr);
  SetMenuItemHierarchicalMenu(top, 2, weights);
  SetMenuItemHierarchicalMenu(top, 3, more);
  SetMenuItemHierarchicalMenu(more, 1, deep);
  popup->SetMacMenuH(top);
  for (MenuRef m : {top, weights, more, deep}) ReleaseMenu(m);
  Log log;
  popup->AddListener(&log);
  w->Show();
  UpdateAndPresent();

  // Each opening starts on Plain.
  struct Case {
    std::vector<UInt16> keys;
    int32_t value;
    const char* face;
    MenuID menu;
    MenuItemIndex item;
  };
  const Case cases[] = {
      {{0x7D, 0x7C, 0x7D, 0x24}, 2, "Heavy", 301, 2},          // Weights > Heavy
      {{0x7D, 0x7C, 0x24}, 2, "Light", 301, 1},                // Weights > Light
      {{0x7D, 0x7D, 0x7C, 0x7C, 0x24}, 3, "Deepest", 303, 1},  // More > Deep > Deepest
      {{0x24}, 1, "Plain", 300, 1},                            // Plain: the same value, told again
  };
  int told = 0;
  for (const Case& c : cases) {
    popup->RemoveListener(&log);
    popup->SetValue(1);
    popup->AddListener(&log);
    Click(popup);
    for (UInt16 key : c.keys) h_.Key(key);
    h_.Run();
    SCOPED_TRACE(c.item);
    EXPECT_EQ(popup->GetValue(), c.value);
    EXPECT_EQ(popup->GetText(), c.face);
    ASSERT_TRUE(IsValidMenu(popup->GetChosenMenu()));
    EXPECT_EQ(GetMenuID(popup->GetChosenMenu()), c.menu);
    EXPECT_EQ(popup->GetChosenItem(), c.item);
    EXPECT_EQ(log.Count(10), ++told);
  }
  // Opened on Weights, the item with the submenu: the keys choose in the
  // submenu that opens under the mouse.
  popup->RemoveListener(&log);
  popup->SetValue(2);
  popup->AddListener(&log);
  Click(popup);
  for (UInt16 key : {UInt16(0x7D), UInt16(0x7D), UInt16(0x24)}) h_.Key(key);
  h_.Run();
  EXPECT_EQ(popup->GetText(), "Heavy");
  EXPECT_EQ(popup->GetChosenItem(), 2);
  EXPECT_EQ(log.Count(10), ++told);
  popup->RemoveListener(&log);
  delete w;
}

}  // namespace
