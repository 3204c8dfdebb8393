// The small wrappers beside the controls: CMenu (free IDs, the item kinds
// its flags make, disposal of the menu with its own submenus, attaching
// and forgetting), CToolTipCtrl (a tool's tip text comes from its string
// key) and CButton::SetIcon over each pane kind.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "controls/buttons/control_wrappers.h"
#include "controls/buttons/transparent_buttons.h"
#include "controls/menu_wrapper.h"
#include "controls/te32k_window_fixture.h"
#include "controls/tool_tip_ctrl.h"
#include "platform/kit/controls.h"

namespace {

// The menus and hosts live on the headless event platform.
class MenuWrapper : public TE32KWindowTest {};
class ToolTipCtrl : public TE32KWindowTest {};

TEST_F(MenuWrapper, PopupMenusTakeFreeIDsAndANewOneDisposesTheOld) {
  CMenu a, b;
  ASSERT_TRUE(a.CreatePopupMenu(0));
  MenuRef first = a.GetHandle();
  // Kept as a number, since the menu behind the handle is disposed further down.
  const MenuID firstID = GetMenuID(first);
  EXPECT_EQ(GetMenuTitle(first), "");
  // An ID the menu bar holds is not free.
  MenuRef barMenu = nullptr;
  // Occupies the number right after the first menu's, so the search for b has to pass over a menu
  // in the bar as well as a's, which is not in it.
  CreateNewMenu(MenuID(firstID + 1), 0, &barMenu);
  InsertMenu(barMenu, kInsertHierarchicalMenu);
  ASSERT_TRUE(b.CreatePopupMenu(0));
  const MenuID secondID = GetMenuID(b.GetHandle());
  EXPECT_NE(secondID, firstID);
  EXPECT_NE(secondID, MenuID(firstID + 1));
  // A second call disposes the first menu.
  ASSERT_TRUE(a.CreatePopupMenu(0));
  EXPECT_FALSE(IsValidMenu(first));
  // Only b's ID is ruled out: the first menu is gone, so its number may be given out again.
  EXPECT_NE(GetMenuID(a.GetHandle()), secondID);
  // A number other than 0 is taken as the ID itself; 0 asks for a free one.
  ASSERT_TRUE(a.CreatePopupMenu(500));
  EXPECT_EQ(GetMenuID(a.GetHandle()), 500);
  EXPECT_EQ(a.GetMenuContextHelpId(), 0);
  a.DestroyMenu();
  b.DestroyMenu();
  // Taking the menu out of the bar does not give up the reference from CreateNewMenu, so both
  // calls are needed.
  DeleteMenu(MenuID(firstID + 1));
  ReleaseMenu(barMenu);
}

TEST_F(MenuWrapper, FlagsMakeTextSubmenuAndSeparatorItems) {
  CMenu menu, sub;
  ASSERT_TRUE(menu.CreatePopupMenu(0));
  ASSERT_TRUE(sub.CreatePopupMenu(0));
  // With MF_POPUP the ID argument carries the submenu's handle as an integer; for the other kinds
  // it is the item's command.
  const uintptr_t subID = reinterpret_cast<uintptr_t>(sub.GetHandle());
  // Each row holds the three arguments of one AppendMenu call, then what the finished item must
  // show. The rows are appended in order, so row n becomes item n + 1.
  const struct {
    uint32_t flags;
    uintptr_t id;
    const char* text;
    std::string shown;
    MenuCommand command;
    bool separator;
    bool submenu;
  } cases[] = {
      {CMenu::MF_STRING, 7001, "Open", "Open", 7001, false, false},
      {CMenu::MF_BITMAP, 7002, "ignored", "", 7002, false, false},
      {CMenu::MF_SEPARATOR, 0, nullptr, "", 0, true, false},
      {CMenu::MF_POPUP, subID, "More", "More", 0, false, true},
      {CMenu::MF_POPUP, 0, "Zero", "Zero", 0, false, false},   // no handle: a plain item
      {CMenu::MF_POPUP, 0x40, "Bad", "Bad", 0, false, false},  // no live menu: no submenu
      {CMenu::MF_STRING, 7003, nullptr, "", 7003, false, false},
  };
  for (const auto& c : cases) EXPECT_EQ(menu.AppendMenu(c.flags, c.id, c.text), 1);
  MenuRef m = menu.GetHandle();
  ASSERT_EQ(CountMenuItems(m), std::size(cases));
  // Menu items count from 1, the table from 0.
  for (MenuItemIndex i = 1; i <= CountMenuItems(m); ++i) {
    const auto& c = cases[i - 1];
    SCOPED_TRACE(i);
    EXPECT_EQ(IsMenuItemSeparator(m, i), c.separator);
    if (!c.separator) {
      EXPECT_EQ(GetMenuItemText(m, i), c.shown);
    }
    // Starts at a value no row expects, so a call that writes nothing cannot pass for a command of
    // 0.
    MenuCommand command = 99;
    GetMenuItemCommandID(m, i, &command);
    EXPECT_EQ(command, c.command);
    MenuRef itemSub = nullptr;
    GetMenuItemHierarchicalMenu(m, i, &itemSub);
    EXPECT_EQ(itemSub, c.submenu ? sub.GetHandle() : nullptr);
  }
  menu.DestroyMenu();
  EXPECT_FALSE(IsValidMenu(reinterpret_cast<MenuRef>(subID)));  // went with its menu
}

TEST_F(MenuWrapper, DestroyingDisposesOwnSubmenusButNotTheBars) {
  CMenu top, middle, bottom;
  ASSERT_TRUE(top.CreatePopupMenu(0));
  ASSERT_TRUE(middle.CreatePopupMenu(0));
  ASSERT_TRUE(bottom.CreatePopupMenu(0));
  MenuRef barSub = nullptr;
  // What sets this submenu apart from the other two is that the bar holds it; it hangs from top in
  // the same way as middle does.
  CreateNewMenu(250, 0, &barSub);
  InsertMenu(barSub, kInsertHierarchicalMenu);
  // Bottom hangs from middle and middle from top, so disposal has to go down more than one level.
  middle.AppendMenu(CMenu::MF_POPUP, reinterpret_cast<uintptr_t>(bottom.GetHandle()), "Bottom");
  top.AppendMenu(CMenu::MF_POPUP, reinterpret_cast<uintptr_t>(middle.GetHandle()), "Middle");
  top.AppendMenu(CMenu::MF_POPUP, reinterpret_cast<uintptr_t>(barSub), "Bar's");
  // The handles are copied first, because DestroyMenu clears the wrapper's own.
  const std::vector<MenuRef> own{top.GetHandle(), middle.GetHandle(), bottom.GetHandle()};
  EXPECT_EQ(top.DestroyMenu(), 1);
  EXPECT_EQ(top.GetHandle(), nullptr);
  for (MenuRef m : own) EXPECT_FALSE(IsValidMenu(m));
  EXPECT_TRUE(IsValidMenu(barSub));
  DeleteMenu(250);
  ReleaseMenu(barSub);
}

TEST_F(MenuWrapper, AttachAndDetachNeverDispose) {
  // The test creates both menus itself and releases them at the end, so the wrapper must leave
  // them alive.
  MenuRef one = nullptr, two = nullptr;
  CreateNewMenu(601, 0, &one);
  CreateNewMenu(602, 0, &two);
  {
    CMenu menu;
    EXPECT_EQ(menu.Attach(one), 1);
    EXPECT_EQ(menu.Attach(two), 1);  // the first is not disposed
    EXPECT_EQ(menu.GetHandle(), two);
    EXPECT_EQ(menu.Detach(), 1);
    EXPECT_EQ(menu.GetHandle(), nullptr);
    // Attached again so that the destructor runs with a live menu in hand; after Detach it would
    // have nothing to leave alone.
    menu.Attach(one);
  }  // nor by the destructor
  EXPECT_TRUE(IsValidMenu(one));
  EXPECT_TRUE(IsValidMenu(two));
  ReleaseMenu(one);
  ReleaseMenu(two);
}

// Stands outside the test because the setter below is a lambda without captures and can only reach
// globals.
std::vector<std::pair<LPane*, std::string>> gTipsSet;

TEST_F(ToolTipCtrl, AToolsTipComesFromItsStringKey) {
  AfxSetToolTipSetter([](LPane* pane, const char* utf8) {
    // A null text is recorded under a marker, since a std::string cannot be made from a null
    // pointer.
    gTipsSet.emplace_back(pane, utf8 ? utf8 : "<removed>");
    return 1;
  });
  SPaneInfo info;
  info.width = 20;
  info.height = 20;
  LPane pane(info);
  AFXHost dialog, control;
  control.AttachPane(&pane, false);
  CToolTipCtrl tips;
  EXPECT_EQ(tips.GetParent(), nullptr);
  EXPECT_FALSE(tips.IsActive());
  tips.Create(&dialog);
  tips.Activate(true);
  EXPECT_EQ(tips.GetParent(), &dialog);
  EXPECT_TRUE(tips.IsActive());
  tips.AddTool(&control, "IDS_YES");
  tips.AddTool(nullptr, "IDS_NO");
  tips.DelTool(&control);
  tips.SetDelayTime(500);
  tips.RelayEvent(nullptr);
  // One record is left of all the calls: the key IDS_YES arrives as its text, with the control's
  // pane. The null tool, DelTool, the delay and the relayed event add nothing.
  EXPECT_EQ(gTipsSet, (std::vector<std::pair<LPane*, std::string>>{{&pane, "Yes"}}));
  control.Detach();
  // The setter is shared by the whole program, so it is taken back before later tests run.
  AfxSetToolTipSetter(nullptr);
}

class ButtonIconTest : public TE32KWindowTest {
 public:
  SPaneInfo Info(PaneIDT id) {
    SPaneInfo info;
    info.paneID = id;
    info.width = 30;
    info.height = 30;
    // IDs 1, 2 and 3 start at 50, 90 and 130; at a width of 30 that leaves 10 pixels between the
    // buttons.
    info.left = 10 + 40 * id;
    info.top = 10;
    info.superView = window_;
    return info;
  }
};

TEST_F(ButtonIconTest, BevelAndTransparentButtonsTakeTheIconOthersThrow) {
  auto* bevel = new LBevelButton(Info(1), 1, 0, kThemeSmallBevelButton, "B");
  auto* transparent = new LTransparentButton(Info(2), 0, 1, false);
  auto* check = new LCheckBox(Info(3), 3, 0, 0, 1, "C");
  // The last wrapper never gets a pane: setting its icon must pass quietly, unlike on a pane of
  // the wrong kind.
  CButton onBevel, onTransparent, onCheck, unbound;
  onBevel.AttachPane(bevel, false);
  onTransparent.AttachPane(transparent, false);
  onCheck.AttachPane(check, false);
  onBevel.SetIcon(19200);
  EXPECT_EQ(bevel->GetContentIconID(), 19200);
  onTransparent.SetIcon(19201);
  EXPECT_EQ(transparent->GetIconKind(), LTransparentButton::kIconColor);
  EXPECT_NO_THROW(unbound.SetIcon(19200));
  // The check box has no place for an icon, and the refusal comes as a thrown int32_t, not as an
  // exception class.
  EXPECT_THROW(onCheck.SetIcon(19200), int32_t);
  // The wrappers are locals and let go of their panes here, before they are destroyed.
  for (CButton* b : {&onBevel, &onTransparent, &onCheck}) b->Detach();
  RemoveToolTipTimer();
}

}  // namespace
