// Menus: the item model, shortcut texts, key equivalents, and choosing from
// the bar and from pop-ups with the mouse and the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/carbon/carbon_menus.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/display/backend.h"
#include "support/window_harness.h"

namespace {

using vx::display::InputEvent;
using vx::display::kCmdKey;
using vx::display::kShiftKey;

class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h_.Open(640, 480));
    InitMenuManager();
    // File: Open (Ctrl+O), Save (Ctrl+S), -, Save As (Ctrl+Shift+S),
    // Recent > (One, Two); Edit: Undo (Ctrl+Z, disabled), Copy (Ctrl+C).
    file_ = NewMenu(129, reinterpret_cast<const unsigned char*>("\x04"
                                                                "File"));
    AppendMenuItemText(file_, "Open", 0, FourCC("open"), nullptr);
    SetItemCmd(file_, 1, 'O');
    AppendMenuItemText(file_, "Save", 0, FourCC("save"), nullptr);
    SetItemCmd(file_, 2, 'S');
    AppendMenuItemText(file_, "-", 0, 0, nullptr);
    AppendMenuItemText(file_, "Save As", 0, FourCC("svas"), nullptr);
    SetItemCmd(file_, 4, 'S');
    SetMenuItemModifiers(file_, 4, kMenuShiftModifier);
    AppendMenuItemText(file_, "Recent", 0, 0, nullptr);
    recent_ = nullptr;
    CreateNewMenu(131, 0, &recent_);
    AppendMenuItemText(recent_, "One", 0, FourCC("one "), nullptr);
    AppendMenuItemText(recent_, "Two", 0, FourCC("two "), nullptr);
    SetMenuItemHierarchicalMenu(file_, 5, recent_);
    ReleaseMenu(recent_);  // the item keeps it
    edit_ = nullptr;
    CreateNewMenu(130, 0, &edit_);
    SetMenuTitle(edit_, "Edit");
    AppendMenuItemText(edit_, "Undo", 0, FourCC("undo"), nullptr);
    SetItemCmd(edit_, 1, 'Z');
    DisableMenuItem(edit_, 1);
    AppendMenuItemText(edit_, "Copy", 0, FourCC("copy"), nullptr);
    SetItemCmd(edit_, 2, 'C');
    InsertMenu(file_, 0);
    InsertMenu(edit_, 0);
    DrawMenuBar();
  }
  void TearDown() override {
    ResetMenuManager();
    DisposeMenu(file_);
    DisposeMenu(edit_);
    h_.Close();
  }

  Point TitleCenter(MenuID id) {
    Rect r;
    EXPECT_TRUE(GetMenuTitleBounds(id, &r));
    return Point{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
  }
  // Takes the next mouse-down from the queue, as the loop would.
  Point TakeDown() {
    EventTypeSpec down{kEventClassMouse, kEventMouseDown};
    EventRef e = nullptr;
    EXPECT_EQ(ReceiveNextEvent(1, &down, kEventDurationNoWait, true, &e), noErr);
    Point p{};
    GetEventParameter(e, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof p, nullptr, &p);
    ReleaseEvent(e);
    return p;
  }

  WindowHarness h_;
  vx::display::HeadlessBackend& backend_ = h_.backend;
  MenuRef file_ = nullptr;
  MenuRef recent_ = nullptr;
  MenuRef edit_ = nullptr;
};

TEST_F(MenusTest, ItemsCommandsAndShortcutTexts) {
  EXPECT_EQ(CountMenuItems(file_), 5);
  EXPECT_TRUE(IsMenuItemSeparator(file_, 3));
  MenuRef where = nullptr;
  MenuItemIndex index = 0;
  ASSERT_EQ(GetIndMenuItemWithCommandID(nullptr, FourCC("two "), 1, &where, &index), noErr);
  EXPECT_EQ(where, recent_);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(GetMenuHandle(130), edit_);

  struct Case {
    CharParameter key;
    UInt8 modifiers;
    bool virtualKey;
    UInt16 code;
    int16_t glyph;
    const char* text;
  } cases[] = {
      {'s', kMenuNoModifiers, false, 0, 0, "Ctrl+S"},
      {'S', kMenuShiftModifier, false, 0, 0, "Ctrl+Shift+S"},
      {'[', kMenuOptionModifier | kMenuShiftModifier, false, 0, 0, "Ctrl+Alt+Shift+["},
      {0, kMenuNoCommandModifier, true, 0x7A, 0, "F1"},
      {0, kMenuControlModifier, true, 0x7C, 0, "Ctrl+Super+Right"},
      {8, kMenuNoModifiers, false, 0, 0x17, "Ctrl+Backspace"},
      {0, kMenuNoModifiers, false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SetItemCmd(edit_, 2, c.key);
    if (c.virtualKey) SetMenuItemCommandKey(edit_, 2, true, c.code);
    SetMenuItemModifiers(edit_, 2, c.modifiers);
    SetMenuItemKeyGlyph(edit_, 2, c.glyph);
    EXPECT_EQ(GetMenuItemShortcutText(edit_, 2), c.text);
  }

  // Deleting the item drops its hold on the submenu.
  RetainMenu(recent_);
  DeleteMenuItem(file_, 5);
  EXPECT_TRUE(IsValidMenu(recent_));
  ReleaseMenu(recent_);
  EXPECT_FALSE(IsValidMenu(recent_));
}

OSStatus EnableUndo(EventHandlerCallRef, EventRef e, void* data) {
  MenuRef menu;
  GetEventParameter(e, kEventParamDirectObject, typeMenuRef, nullptr, sizeof menu, nullptr, &menu);
  ++*static_cast<int*>(data);
  if (GetMenuID(menu) == 130) EnableMenuItem(menu, 1);
  return noErr;
}

TEST_F(MenusTest, MenuKeyMatchesKeysAndModifiersAfterTheEnablingEvent) {
  auto key = [](UInt16 code, UInt32 modifiers) {
    EventRef e = nullptr;
    CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, 0, 0, &e);
    UInt32 c = code;
    char ch = char(KeyCharacter(code, modifiers));
    SetEventParameter(e, kEventParamKeyCode, typeUInt32, sizeof c, &c);
    SetEventParameter(e, kEventParamKeyMacCharCodes, typeChar, 1, &ch);
    SetEventParameter(e, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
    SInt32 r = MenuEvent(e);
    ReleaseEvent(e);
    return r;
  };
  EXPECT_EQ(key(0x01, kCmdKey), (129 << 16) | 2);              // Ctrl+S: Save
  EXPECT_EQ(key(0x01, kCmdKey | kShiftKey), (129 << 16) | 4);  // Ctrl+Shift+S: Save As
  EXPECT_EQ(key(0x01, 0), 0);                                  // S alone is typing
  EXPECT_EQ(key(0x06, kCmdKey), 0);                            // Undo is disabled
  EXPECT_EQ(MenuKey('c'), (130 << 16) | 2);
  EXPECT_EQ(GetHilitedMenu(), 130);

  int enabling = 0;
  EventTypeSpec eventKind{kEventClassMenu, kEventMenuEnableItems};
  InstallApplicationEventHandler(EnableUndo, 1, &eventKind, &enabling, nullptr);
  EXPECT_EQ(key(0x06, kCmdKey), (130 << 16) | 1);
  EXPECT_EQ(enabling, 3);  // File, Recent and Edit were asked
}

TEST_F(MenusTest, TheBarOpensByDragClickAndKeys) {
  Point file = TitleCenter(129);
  Rect fileTitle;
  GetMenuTitleBounds(129, &fileTitle);
  int saveY = kMenuBarHeight + 4 + 18 + 9;

  // Press on the title, drag to Save, release.
  h_.Mouse(InputEvent::kMouseDown, file.h, file.v);
  h_.Mouse(InputEvent::kMouseMove, fileTitle.left + 30, saveY);
  h_.Mouse(InputEvent::kMouseUp, fileTitle.left + 30, saveY);
  EXPECT_EQ(MenuSelect(TakeDown()), (129 << 16) | 2);

  // A click leaves the menu open: Down skips the separator, Right opens
  // Recent, Down, Return chooses Two.
  h_.Mouse(InputEvent::kMouseDown, file.h, file.v);
  h_.Mouse(InputEvent::kMouseUp, file.h, file.v);
  for (uint16_t code : {0x7D, 0x7D, 0x7D, 0x7D, 0x7C, 0x7D, 0x24}) h_.Key(code);
  EXPECT_EQ(MenuSelect(TakeDown()), (131 << 16) | 2);

  // Right on a plain item goes to the next title, where Down skips the
  // disabled Undo; Escape chooses nothing.
  h_.Mouse(InputEvent::kMouseDown, file.h, file.v);
  h_.Mouse(InputEvent::kMouseUp, file.h, file.v);
  for (uint16_t code : {0x7C, 0x7D, 0x24}) h_.Key(code);
  EXPECT_EQ(MenuSelect(TakeDown()), (130 << 16) | 2);
  h_.Mouse(InputEvent::kMouseDown, file.h, file.v);
  h_.Mouse(InputEvent::kMouseUp, file.h, file.v);
  h_.Key(0x35);
  EXPECT_EQ(MenuSelect(TakeDown()), 0);
  EXPECT_EQ(GetHilitedMenu(), 0);

  // The keyboard alone: the first menu opens on its first item.
  h_.Key(0x7D);
  h_.Key(0x24);
  EXPECT_EQ(MenuSelectWithKeys(0), (129 << 16) | 2);
}

OSStatus TakeCommand(EventHandlerCallRef, EventRef e, void* data) {
  HICommand command;
  GetEventParameter(e, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command);
  static_cast<std::vector<UInt32>*>(data)->push_back(command.commandID);
  return noErr;
}

TEST_F(MenusTest, AClickInTheBarSendsTheCommandToTheFocus) {
  std::vector<UInt32> commands;
  EventTypeSpec eventKind{kEventClassCommand, kEventCommandProcess};
  InstallApplicationEventHandler(TakeCommand, 1, &eventKind, &commands, nullptr);
  Point edit = TitleCenter(130);
  Rect editTitle;
  GetMenuTitleBounds(130, &editTitle);
  h_.Mouse(InputEvent::kMouseDown, edit.h, edit.v);
  h_.Mouse(InputEvent::kMouseUp, editTitle.left + 20, kMenuBarHeight + 4 + 18 + 9);
  h_.Run();
  EXPECT_EQ(commands, (std::vector<UInt32>{FourCC("copy")}));
  EXPECT_EQ(GetHilitedMenu(), 0);
  EXPECT_EQ(backend_.PresentedAt(editTitle.left + 2, 5), 0xFFF0F0F0u);  // the bar is drawn, unhighlighted
}

TEST_F(MenusTest, AContextualMenuIsChosenByKeysOrClosedByAClickOutside) {
  h_.Mouse(InputEvent::kMouseDown, 300, 300, 2);
  h_.Mouse(InputEvent::kMouseUp, 300, 300, 2);
  h_.Key(0x7D);
  h_.Key(0x7D);
  h_.Key(0x24);
  Point p = TakeDown();
  EXPECT_EQ(PopUpMenuSelect(edit_, int16_t(p.v + 1), p.h, 1), (130 << 16) | 2);  // Undo is disabled: Copy twice

  h_.Mouse(InputEvent::kMouseDown, 300, 300, 2);
  h_.Mouse(InputEvent::kMouseUp, 300, 300, 2);
  h_.Mouse(InputEvent::kMouseDown, 50, 400);
  h_.Mouse(InputEvent::kMouseUp, 50, 400);
  p = TakeDown();
  EXPECT_EQ(PopUpMenuSelect(edit_, int16_t(p.v + 1), p.h, 1), 0);
  EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 1u);  // the outside click's release remains
}

// The bar spans the screen as the screen grows, and the screen may not
// grow narrower than the bar's titles.
TEST_F(MenusTest, TheBarFollowsTheScreensWidthAndHoldsItsMinimum) {
  Rect edit;
  ASSERT_TRUE(GetMenuTitleBounds(130, &edit));
  EXPECT_GE(backend_.MinimumWidth(), edit.right);
  EXPECT_GT(backend_.MinimumHeight(), kMenuBarHeight);
  h_.Run();
  const uint32_t bar = backend_.PresentedAt(600, 5);
  ASSERT_EQ(bar, 0xFFF0F0F0u);
  InputEvent resize;
  resize.kind = InputEvent::kResize;
  resize.x = 1000;
  resize.y = 500;
  backend_.PushEvent(resize);
  h_.Run();
  EXPECT_EQ(backend_.PresentedAt(999, 5), bar);
  EXPECT_NE(backend_.PresentedAt(999, 30), bar);
  resize.x = 100;
  resize.y = 50;
  backend_.PushEvent(resize);
  h_.Run();
  EXPECT_EQ(backend_.GetScreen().Width(), backend_.MinimumWidth());
  EXPECT_EQ(backend_.PresentedAt(backend_.MinimumWidth() - 1, 5), bar);
}

// What an open menu shows, looked at by a timer while the menu is open.
struct OpenMenuProbe {
  vx::display::HeadlessBackend* screen = nullptr;
  int16_t titleLeft = 0;
  int32_t row = 0;  // the middle of the Recent item's row, global
  int32_t tallestColumn = 0;
  int32_t markPixels = 0;
};

void LookAtTheOpenMenu(EventLoopTimerRef, void* data) {
  auto* probe = static_cast<OpenMenuProbe*>(data);
  // The menu's right edge is its frame; the mark lies in the last 20 points.
  int32_t right = 0;
  for (int32_t x = probe->titleLeft; x < 640; ++x)
    if (probe->screen->PresentedAt(x, probe->row) == 0xFF888888u) right = x;
  for (int32_t x = right - 20; x < right; ++x) {
    int32_t column = 0;
    for (int32_t y = probe->row - 8; y <= probe->row + 8; ++y)
      column += (probe->screen->PresentedAt(x, y) & 0xFF) < 0x80;
    probe->markPixels += column;
    probe->tallestColumn = std::max(probe->tallestColumn, column);
  }
  InputEvent escape;
  escape.kind = InputEvent::kKeyDown;
  escape.keyCode = 0x35;
  probe->screen->PushEvent(escape);
}

// An item with a submenu ends in a filled triangle, as tall as the text.
TEST_F(MenusTest, AnItemWithASubmenuShowsATriangle) {
  Rect fileTitle;
  ASSERT_TRUE(GetMenuTitleBounds(129, &fileTitle));
  OpenMenuProbe probe;
  probe.screen = &backend_;
  probe.titleLeft = fileTitle.left;
  probe.row = kMenuBarHeight + 4 + 18 + 18 + 8 + 18 + 9;
  EventLoopTimerRef timer = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.05, 0, LookAtTheOpenMenu, &probe, &timer);
  AllowTestEventClock(1.0);
  Point file = TitleCenter(129);
  h_.Mouse(InputEvent::kMouseDown, file.h, file.v);
  h_.Mouse(InputEvent::kMouseUp, file.h, file.v);
  EXPECT_EQ(MenuSelect(TakeDown()), 0);
  RemoveEventLoopTimer(timer);
  EXPECT_GE(probe.tallestColumn, 9);
  EXPECT_GE(probe.markPixels, 25);
}

// The two front layers (a submenu over its menu) while they are open.
struct SubmenuProbe {
  vx::display::HeadlessBackend* screen = nullptr;
  IRect menu, submenu;
};

void PushKey(vx::display::HeadlessBackend* screen, uint16_t code) {
  InputEvent key;
  key.kind = InputEvent::kKeyDown;
  key.keyCode = code;
  screen->PushEvent(key);
}

// Down to Recent (past the separator) and into it.
void OpenRecent(EventLoopTimerRef, void* data) {
  auto* probe = static_cast<SubmenuProbe*>(data);
  for (int k = 0; k < 4; ++k) PushKey(probe->screen, 0x7D);
  PushKey(probe->screen, 0x7C);
}

void LookAtTheSubmenu(EventLoopTimerRef, void* data) {
  auto* probe = static_cast<SubmenuProbe*>(data);
  vx::display::Screen& screen = probe->screen->GetScreen();
  const auto order = screen.Order();
  if (order.size() >= 2) {
    probe->submenu = screen.LayerBounds(order[0]);
    probe->menu = screen.LayerBounds(order[1]);
  }
  PushKey(probe->screen, 0x35);
}

// A submenu opens to the right of its menu, or to its left where the
// screen ends, never over it.
TEST_F(MenusTest, ASubmenuOpensBesideItsMenuOnTheSideThatHasRoom) {
  for (int16_t x : {int16_t(200), int16_t(600)}) {
    SubmenuProbe probe;
    probe.screen = &backend_;
    EventLoopTimerRef keys = nullptr, look = nullptr;
    InstallEventLoopTimer(GetMainEventLoop(), 0.02, 0, OpenRecent, &probe, &keys);
    InstallEventLoopTimer(GetMainEventLoop(), 0.1, 0, LookAtTheSubmenu, &probe, &look);
    AllowTestEventClock(1.0);
    EXPECT_EQ(PopUpMenuSelect(file_, 200, x, 1), 0);
    RemoveEventLoopTimer(keys);
    RemoveEventLoopTimer(look);
    ASSERT_FALSE(probe.submenu.IsEmpty()) << x;
    EXPECT_LE(probe.submenu.right, 640) << x;
    if (x == 200)
      EXPECT_GE(probe.submenu.left, probe.menu.right - 2) << x;
    else
      EXPECT_LE(probe.submenu.right, probe.menu.left + 2) << x;
  }
}

// A pop-up whose items carry icons, looked at while it is open: icon 257
// (a solid band 52 pixels long, 14 tall, in a 56 by 16 picture) and 260 (a
// band tapering to a point) from data/icons.
struct IconMenuProbe {
  vx::display::HeadlessBackend* screen = nullptr;
  int32_t left = 0, top = 0;  // the menu's corner, global
  // Dark pixels of a column of each item's row, 4 and 51 pixels into the
  // icon column; the lightest of the disabled icon's middle; dark pixels
  // where the plain item's text would start without icons.
  int32_t startInk[4] = {}, endInk[4] = {};
  uint32_t disabledMiddle = 0;
  int32_t inkLeftOfTexts = 0;
};

void LookAtTheIconMenu(EventLoopTimerRef, void* data) {
  auto* probe = static_cast<IconMenuProbe*>(data);
  const auto dark = [probe](int32_t x, int32_t y) { return (probe->screen->PresentedAt(x, y) & 0xFF) < 0x60; };
  // Rows: 4 points of margin, 20 for each item with an icon, 18 without.
  const int32_t rowTops[4] = {4, 4 + 18, 4 + 18 + 20, 4 + 18 + 40};
  const int32_t rowHeights[4] = {18, 20, 20, 20};
  for (int i = 0; i < 4; ++i)
    for (int32_t y = 0; y < rowHeights[i]; ++y) {
      probe->startInk[i] += dark(probe->left + 22 + 4, probe->top + rowTops[i] + y);
      probe->endInk[i] += dark(probe->left + 22 + 51, probe->top + rowTops[i] + y);
    }
  probe->disabledMiddle = probe->screen->PresentedAt(probe->left + 22 + 28, probe->top + rowTops[3] + 10);
  for (int32_t x = probe->left + 22; x < probe->left + 22 + 56; ++x)
    for (int32_t y = probe->top + 4; y < probe->top + 4 + 18; ++y) probe->inkLeftOfTexts += dark(x, y);
  InputEvent escape;
  escape.kind = InputEvent::kKeyDown;
  escape.keyCode = 0x35;
  probe->screen->PushEvent(escape);
}

// Icons get a column of their own, rows as tall as they need and the texts
// after them; a disabled item's icon is dimmed, not dropped.
TEST_F(MenusTest, APopUpDrawsItsItemsIcons) {
  MenuRef menu = nullptr;
  ASSERT_EQ(CreateNewMenu(140, 0, &menu), noErr);
  AppendMenuItemText(menu, "Plain", 0, 0, nullptr);
  AppendMenuItemText(menu, "Even", 0, 0, nullptr);
  AppendMenuItemText(menu, "Tapering", 0, 0, nullptr);
  AppendMenuItemText(menu, "Off", 0, 0, nullptr);
  SetMenuItemIconID(menu, 2, 257);
  SetMenuItemIconID(menu, 3, 260);
  SetMenuItemIconID(menu, 4, 257);
  DisableMenuItem(menu, 4);

  IconMenuProbe probe;
  probe.screen = &backend_;
  probe.left = 200;
  probe.top = 100;
  EventLoopTimerRef timer = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.05, 0, LookAtTheIconMenu, &probe, &timer);
  AllowTestEventClock(1.0);
  EXPECT_EQ(PopUpMenuSelect(menu, 100, 200, 0), 0);
  RemoveEventLoopTimer(timer);
  DisposeMenu(menu);

  EXPECT_EQ(probe.startInk[0], 0) << "no icon, and the text begins after the icon column";
  EXPECT_EQ(probe.inkLeftOfTexts, 0);
  EXPECT_EQ(probe.startInk[1], 14);
  EXPECT_EQ(probe.endInk[1], 14);
  EXPECT_GE(probe.startInk[2], 12) << "the tapering band is thick at its start";
  EXPECT_LE(probe.endInk[2], 3) << "and thin at its end";
  EXPECT_EQ(probe.startInk[3], 0) << "dimmed";
  const uint32_t grey = probe.disabledMiddle & 0xFF;
  EXPECT_GT(grey, 0x40u);
  EXPECT_LT(grey, 0xE0u) << "yet visible";
}

}  // namespace
