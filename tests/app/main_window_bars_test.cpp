// The main window's bars at start: the default bars titled and stored when
// no layout is stored, the stored layout restored (bars in their windows)
// at the next start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/macro_bar_window.h"
#include "framework/commands/command_ids.h"
#include "framework/toolbar_services.h"
#include "framework/window_messages.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/controls.h"
#include "support/app_harness.h"
#include "toolbars/status_bar.h"
#include "toolbars/toolbar_manager.h"
#include "toolbars/toolbar_window.h"

namespace {

class MainWindowBarsTest : public MainFrameTestWith<FMAIN> {
 protected:
  // The program quits and starts again over the same settings.
  void Restart() {
    h.Finish();
    frame.reset();
    frame = std::make_unique<FMAIN>();
    h.Start(frame.get());
  }
};

TEST_F(MainWindowBarsTest, WithoutAStoredLayoutTheDefaultBarsAreTitledAndStored) {
  CToolbarManager* manager = AfxGetToolbarManager();
  ASSERT_TRUE(manager);
  struct Case {
    uint32_t number;
    const char* title;
  } cases[] = {{26059, "Standard"}, {26053, "Sketch"}, {208, "Status Bar"}, {209, "Meter"}, {211, "Glyph Window"}};
  for (const Case& c : cases) {
    std::string title;
    EXPECT_TRUE(manager->GetStoredToolbarTitle(c.number, &title, true)) << c.number;
    EXPECT_EQ(title, c.title) << c.number;
  }
  // Titling shows nothing: no container, no toolbar window.
  EXPECT_TRUE(manager->GetDockViews().empty());
}

TEST_F(MainWindowBarsTest, AStoredLayoutIsRestoredInItsWindowsAtTheNextStart) {
  AfxGetToolbarManager()->ShowToolbar(nullptr, 26059, kDockTop, true, 0);
  h.Run();
  Restart();
  CToolbarManager* manager = AfxGetToolbarManager();
  CToolbarObject* bar = manager->FindToolbarObject(26059, 0, nullptr);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->GetDockSide(), kDockTop);
  EXPECT_EQ(bar->title, "Standard");
  EXPECT_FALSE(bar->items.empty());
  CToolbar* window = manager->WindowOf(bar->GetContainer());
  ASSERT_TRUE(window);
  EXPECT_TRUE(IsWindowVisible(window->GetMacWindow()));
  // The row lies under the menu bar and the free desktop starts below it.
  Rect free;
  AfxGetFreeDesktopRect(nullptr, &free, nullptr);
  EXPECT_EQ(free.top, 22 + bar->height + 1);
}

TEST_F(MainWindowBarsTest, ToggledBarsOpenWithTheirShowFlagsAndComeBackWhereTheyStood) {
  // Each bar's own flags: at its last place, else on its side.
  struct Case {
    uint32_t number;
    int32_t flags;
  } cases[] = {{208, 131}, {26037, 129}, {26064, 132}, {26102, 129}, {26059, 130}, {25960, 130}};
  for (const Case& c : cases) EXPECT_EQ(FMAIN::ToolbarShowFlags(c.number), c.flags) << c.number;
  CToolbarManager* manager = AfxGetToolbarManager();
  // A bar without any last place opens on its flags' side.
  frame->ToggleToolbar(25960);
  CToolbarObject* user = manager->FindToolbarObject(25960, 0, nullptr);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->GetDockSide(), kDockTop);
  // Closing remembers where it stood: moved to the left edge, it comes
  // back there.
  manager->MoveToContainer(user, manager->FindOrCreateDockView(nullptr, kDockLeft, true), Rect{}, true);
  ASSERT_EQ(manager->FindToolbarObject(25960, 0, nullptr)->GetDockSide(), kDockLeft);
  frame->ToggleToolbar(25960);
  EXPECT_FALSE(manager->FindToolbarObject(25960, 0, nullptr));
  frame->ToggleToolbar(25960);
  user = manager->FindToolbarObject(25960, 0, nullptr);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->GetDockSide(), kDockLeft);
  // The workspace places the status bar at the bottom; closing it stores
  // its record as the user's.
  frame->ToggleToolbar(208);
  CToolbarObject* status = manager->FindToolbarObject(208, 0, nullptr);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->GetDockSide(), kDockBottom);
  std::string title;
  EXPECT_FALSE(manager->GetStoredToolbarTitle(208, &title, false));
  frame->ToggleToolbar(208);
  EXPECT_TRUE(manager->GetStoredToolbarTitle(208, &title, false));
  EXPECT_EQ(title, "Status Bar");
}

// The paint bar's two menu buttons open the brush menu (163) and the
// stroke menu (165), also when the bar comes back from a layout stored
// before they had them.
TEST_F(MainWindowBarsTest, ThePaintBarsMenuButtonsHaveTheirMenusAfterARestart) {
  const auto menus = [] {
    std::vector<int32_t> out;
    CToolbarObject* bar = AfxGetToolbarManager()->FindToolbarObject(IDR_DRAW_VP, 0, nullptr);
    if (bar)
      for (const CToolbarItem& item : bar->items)
        if (item.pane == ToolbarItemPane::kMenuButton) out.push_back(item.menu);
    return out;
  };
  frame->SendMessage(kMsgCommand | ID_TOOLBARS_PAINT, 0, 0);
  h.Run();
  EXPECT_EQ(menus(), (std::vector<int32_t>{163, 165}));
  // As an older version stored it: menu buttons without menus.
  CToolbarObject* bar = AfxGetToolbarManager()->FindToolbarObject(IDR_DRAW_VP, 0, nullptr);
  ASSERT_TRUE(bar);
  for (CToolbarItem& item : bar->items) item.menu = kNoItemMenu;
  bar->SaveToPrefs(true);
  bar->SaveToPrefs(false);
  Restart();
  EXPECT_EQ(menus(), (std::vector<int32_t>{163, 165}));
}

// Each bar of the View menu's Toolbars list opens and closes from its item,
// and the item is ticked while the bar is shown.
TEST_F(MainWindowBarsTest, TheToolbarsMenuOpensAndClosesEachBar) {
  CToolbarManager* manager = AfxGetToolbarManager();
  const std::pair<uint32_t, uint32_t> items[] = {{ID_TOOLBARS_STANDARD, IDR_MAINFRAME},
                                                 {ID_TOOLBARS_PANELS, IDR_PANELS},
                                                 {ID_TOOLBARS_EDITPROPERTIES, IDR_DEREVI},
                                                 {ID_TOOLBARS_PAINT, IDR_DRAW_VP},
                                                 {IDR_OPTIONS_BAR, IDR_OPTIONS_BAR},
                                                 {IDR_SNAP_LAYERS, IDR_SNAP_LAYERS},
                                                 {IDD_TOOLBAR_HINTSGUIDES, IDD_TOOLBAR_HINTSGUIDES},
                                                 {IDD_TOOLBAR_TEMPLATES, IDD_TOOLBAR_TEMPLATES},
                                                 {IDD_TOOLBAR_BACKGROUND, IDD_TOOLBAR_BACKGROUND},
                                                 {IDD_TOOLBAR_MMASTER, IDD_TOOLBAR_MMASTER},
                                                 {IDD_TOOLBAR_MARK, IDD_TOOLBAR_MARK}};
  auto ticked = [&](uint32_t id) {
    bool on = false, usesMark = false;
    uint16_t mark = 0;
    unsigned char text[256] = {};
    CCmdUI ui(id, &on, &usesMark, &mark, text);
    frame->SendMessage(kMsgCommandState | id, id, reinterpret_cast<LPARAM>(&ui));
    return mark != 0;
  };
  for (const auto& [command, bar] : items) {
    const bool before = manager->FindToolbarObject(bar, 0, nullptr) != nullptr;
    EXPECT_EQ(ticked(command), before) << command;
    frame->SendMessage(kMsgCommand | command, 0, 0);
    h.Run();
    EXPECT_EQ(manager->FindToolbarObject(bar, 0, nullptr) != nullptr, !before) << command;
    EXPECT_EQ(ticked(command), !before) << command;
    frame->SendMessage(kMsgCommand | command, 0, 0);
    h.Run();
    EXPECT_EQ(manager->FindToolbarObject(bar, 0, nullptr) != nullptr, before) << command;
  }
}

// A bar that never stood anywhere docks at the top after the bars there,
// not floating over them: the Standard and Panels bars keep their buttons
// in reach.
TEST_F(MainWindowBarsTest, ANewBarDocksAfterTheBarsOfTheTopRow) {
  CToolbarManager* manager = AfxGetToolbarManager();
  frame->ToggleToolbar(26059);
  frame->ToggleToolbar(26080);
  frame->ToggleToolbar(26058);  // the Macro Bar, floating in the workspace
  h.Run();
  std::vector<CToolbarObject*> bars;
  for (uint32_t number : {26059u, 26080u, 26058u}) {
    CToolbarObject* bar = manager->FindToolbarObject(number, 0, nullptr);
    ASSERT_TRUE(bar) << number;
    EXPECT_EQ(bar->GetDockSide(), kDockTop) << number;
    bars.push_back(bar);
  }
  // On the screen: no two share a pixel.
  std::vector<Rect> places;
  for (CToolbarObject* bar : bars) {
    const CToolbarView* row = bar->GetContainer();
    places.push_back(Rect{int16_t(row->frame.top + bar->v), int16_t(row->frame.left + bar->h),
                          int16_t(row->frame.top + bar->v + bar->height),
                          int16_t(row->frame.left + bar->h + bar->width)});
  }
  for (size_t a = 0; a < places.size(); ++a)
    for (size_t b = a + 1; b < places.size(); ++b) EXPECT_FALSE(RectsMeet(places[a], places[b])) << a << " " << b;
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(folder) / "macro-bar-docked.png").string());
}

// The indicator identifiers a status bar shows.
std::vector<uint32_t> IndicatorIDs(const VXStatusBar* bar) {
  std::vector<uint32_t> ids;
  for (const StatusIndicator& i : bar->GetIndicators()) ids.push_back(i.id);
  return ids;
}

TEST_F(MainWindowBarsTest, TheStatusBarShowsTheFramesPanesAndMessageAndGetsThemAgainWhenReopened) {
  CToolbarManager* manager = AfxGetToolbarManager();
  ASSERT_TRUE(manager);
  if (!manager->FindToolbarObject(kStatusBarNumber, 0, nullptr)) frame->ToggleToolbar(kStatusBarNumber);
  // The bar takes what the frame keeps on the idle pass after each change.
  AfxSetIdlePending();
  h.Run();
  auto* status = dynamic_cast<VXStatusBar*>(manager->FindToolbarObject(kStatusBarNumber, 0, nullptr));
  ASSERT_TRUE(status);
  EXPECT_EQ(IndicatorIDs(status), std::vector<uint32_t>{55555});  // no document window
  const std::string text = "Drawing a contour";
  frame->SendMessage(0xF0000093, 0, reinterpret_cast<LPARAM>(text.c_str()));
  h.Run();  // a message alone asks for an idle pass
  EXPECT_EQ(status->GetMessageText(), text);
  frame->SendMessage(kMsgFrameSetting, 102, 1);  // the glyph window's set with the component name
  AfxSetIdlePending();
  h.Run();
  const std::vector<uint32_t> glyphSet{55555, 22035, 35002, 35003};
  EXPECT_EQ(IndicatorIDs(status), glyphSet);
  CToolbar* window = manager->WindowOf(status->GetContainer());
  ASSERT_TRUE(window);
  auto* view = dynamic_cast<VXStatusBarView*>(window->FindPaneByID(kStatusBarNumber));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->GetMessagePane()->GetText(), text);
  EXPECT_EQ(view->GetIndicatorPanes().size(), 4u);
  // Closed and opened again, the new bar shows the same.
  frame->ToggleToolbar(kStatusBarNumber);
  frame->ToggleToolbar(kStatusBarNumber);
  AfxSetIdlePending();
  h.Run();
  status = dynamic_cast<VXStatusBar*>(manager->FindToolbarObject(kStatusBarNumber, 0, nullptr));
  ASSERT_TRUE(status);
  EXPECT_EQ(IndicatorIDs(status), glyphSet);
  EXPECT_EQ(status->GetMessageText(), text);
}

}  // namespace

namespace {

// The main frame, with the panel commands it sends itself written down.
class PanelRecordingFrame : public FMAIN {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == kMsgPanelCommand) panelCommands.push_back(int32_t(wParam));
    return FMAIN::WindowProc(message, wParam, lParam);
  }
  std::vector<int32_t> panelCommands;
};

class BarNoticesTest : public MainFrameTestWith<PanelRecordingFrame> {};

TEST_F(BarNoticesTest, MovedAndRebuiltBarsBringTheirOwnersUpToDate) {
  struct Case {
    uint32_t message, number;
    std::vector<int32_t> sent;
  } cases[] = {
      {kBarMovedNotice, 26058, {2020}},                                  // the macro bar is built again
      {kBarMovedNotice, 208, {2021}},                                    // the status bar takes its panes
      {kBarMovedNotice, 210, {2046}},                                    // a glyph window's local bars
      {kBarMovedNotice, 211, {2046}},   {kBarMovedNotice, 209, {2047}},  // its meter bar
      {kBarMovedNotice, 26059, {}},     {kBarRebuiltNotice, 211, {2046}},
      {kBarRebuiltNotice, 209, {}},  // for the active glyph window: none here
      {kBarRebuiltNotice, 26058, {}},   {kBarRebuiltNotice, 208, {}},
  };
  for (const Case& c : cases) {
    frame->panelCommands.clear();
    EXPECT_EQ(frame->SendMessage(c.message, c.number, 0), 0) << c.message << " " << c.number;
    EXPECT_EQ(frame->panelCommands, c.sent) << c.message << " " << c.number;
  }
}

TEST_F(BarNoticesTest, TheMacroBarOpenedOrMovedByTheManagerIsBuiltAgain) {
  CToolbarManager* manager = AfxGetToolbarManager();
  ASSERT_TRUE(manager);
  // Opening it builds it for the runtime; closing it does not.
  frame->ToggleToolbar(26058);
  CToolbarObject* macro = manager->FindToolbarObject(26058, 0, nullptr);
  if (!macro) {
    frame->ToggleToolbar(26058);
    macro = manager->FindToolbarObject(26058, 0, nullptr);
  }
  ASSERT_TRUE(macro);
  frame->panelCommands.clear();
  frame->ToggleToolbar(26058);
  EXPECT_TRUE(frame->panelCommands.empty());
  frame->ToggleToolbar(26058);
  EXPECT_EQ(frame->panelCommands, std::vector<int32_t>{2020});
  macro = manager->FindToolbarObject(26058, 0, nullptr);
  ASSERT_TRUE(macro);
  // Moved to another side the workspace lets it take: the notice comes
  // through the application object to the main frame.
  ASSERT_NE(macro->GetDockSide(), kDockLeft);
  frame->panelCommands.clear();
  CToolbarObject* moved =
      manager->MoveToContainer(macro, manager->FindOrCreateDockView(nullptr, kDockLeft, true), Rect{}, true);
  ASSERT_EQ(moved->GetDockSide(), kDockLeft);
  EXPECT_EQ(frame->panelCommands, std::vector<int32_t>{2020});
}

// The items of the shown macro bar's slot pop-up.
int32_t MacroSlotItems() {
  LPane* pane = CMacroBarDlg::FindBarPane();
  auto* popup = pane ? dynamic_cast<LPopupButton*>(pane->FindPaneByID(PaneIDT(kMacroAssignMenuID))) : nullptr;
  MenuRef menu = popup ? popup->GetMacMenuH() : nullptr;
  return menu ? int32_t(CountMenuItems(menu)) : -1;
}

TEST_F(BarNoticesTest, TheMacroBarRebuiltFromItsRecordGetsItsMenusAgain) {
  CToolbarManager* manager = AfxGetToolbarManager();
  ASSERT_TRUE(manager);
  if (!manager->FindToolbarObject(kMacroBarNumber, 0, nullptr)) frame->ToggleToolbar(kMacroBarNumber);
  h.Run();
  ASSERT_GT(MacroSlotItems(), 2);  // Cancel, a separator and the slots
  // Rebuilt from the default records, the bar tells the main frame by its
  // own number, and the main frame fills its pop-ups again.
  LPane* pane = CMacroBarDlg::FindBarPane();
  auto* popup = dynamic_cast<LPopupButton*>(pane->FindPaneByID(PaneIDT(kMacroAssignMenuID)));
  ASSERT_TRUE(popup);
  DeleteMenuItems(popup->GetMacMenuH(), 1, CountMenuItems(popup->GetMacMenuH()));
  ASSERT_EQ(MacroSlotItems(), 0);
  manager->ResetUserToolbars();
  h.Run();
  EXPECT_GT(MacroSlotItems(), 2);
}

TEST_F(BarNoticesTest, AContextualClickOnARowPopsUpTheBarsMenu) {
  CToolbarManager* manager = AfxGetToolbarManager();
  ASSERT_TRUE(manager);
  const bool statusShown = manager->FindToolbarObject(kStatusBarNumber, 0, nullptr) != nullptr;
  // The menu opens at the point; its first item, "Status Bar", chosen by
  // keys, toggles the status bar.
  h.Key(0x7D);
  h.Key(0x24);
  Point where{300, 400};
  frame->SendMessage(kBarContextClickNotice, 0, reinterpret_cast<LPARAM>(&where));
  h.Run();
  EXPECT_EQ(manager->FindToolbarObject(kStatusBarNumber, 0, nullptr) != nullptr, !statusShown);
}

}  // namespace
