// The workspace model and the menu bar built from it.
#include "framework/workspace.h"

#include <algorithm>

#include "framework/toolbar_services.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/l_commander.h"

namespace {

WORKSPACE* gWorkspace = nullptr;
bool gMenusChanged = false;

}  // namespace

WORKSPACE* AfxGetWorkspace() { return gWorkspace; }
void AfxSetWorkspace(WORKSPACE* workspace) { gWorkspace = workspace; }
bool AfxMenusChanged() { return gMenusChanged; }
void AfxSetMenusChanged(bool flag) { gMenusChanged = flag; }

// AFXMenuBar -------------------------------------------------------------------------

CommandT AFXMenuBar::FindKeyCommand(const EventRecord& keyEvent, SInt32& menuChoice) const {
  menuChoice = 0;
  if (!commands_ || !commands_->acceleratorsEnabled) return 0;
  uint16_t keyCode = uint16_t((keyEvent.message & keyCodeMask) >> 8);
  // A shortcut limited to the active window's kind is that window's own:
  // it wins over a menu's key equivalent for the same key.
  if (uint32_t own = commands_->FindCommandForKey(keyEvent, true, LCommander::GetTarget(), true)) return CommandT(own);
  if (FindKeyIndex(keyCode)) {
    // Named keys show as glyphs in the menus; the shortcuts below find them.
    menuChoice = 0;
  } else if (AFXCommands::MatchesModifiers(keyEvent.modifiers, 0)) {
    UInt8 plain = KeyCharacter(keyCode, 0);
    menuChoice = MenuKey(CharParameter(plain ? plain : UInt8(keyEvent.message & charCodeMask)));
    HiliteMenu(0);
  }
  if (menuChoice == 0) return CommandT(commands_->FindCommandForKey(keyEvent, true, LCommander::GetTarget()));
  if (menuChoice >> 16) return CommandFromChoice(menuChoice);
  return 0;
}

// AFXWorkspaceMenuBar ------------------------------------------------------------------

AFXWorkspaceMenuBar::AFXWorkspaceMenuBar(AFXMenu* menuBar, AFXCommands* commands)
    : AFXMenuBar(commands), menuBarID_(menuBar->GetID()) {
  for (AFXPopup* popup : menuBar->popups) {
    if (popup->IsSubmenu() || !popup->menu) continue;
    try {
      InstallMenu(popup->menu, 0);
    } catch (...) {
      // One menu that cannot be installed leaves the others.
    }
  }
  // Submenus are found through their IDs by the menu manager as well.
  for (AFXPopup* popup : menuBar->popups)
    if (popup->IsSubmenu() && popup->menu) ::InsertMenu(popup->menu->GetMacMenuH(), kInsertHierarchicalMenu);
  InvalMenuBar();
}

AFXWorkspaceMenuBar::~AFXWorkspaceMenuBar() {
  // The popups own their menus: take them all out before the kit's bar
  // deletes what it still holds.
  for (LMenu* m : std::vector<LMenu*>(menus_)) RemoveMenu(m);
  if (WORKSPACE* ws = AfxGetWorkspace())
    if (AFXMenu* bar = ws->FindMenu(menuBarID_))
      for (AFXPopup* popup : bar->popups)
        if (popup->IsSubmenu() && popup->menu && GetMenuHandle(popup->GetMenuID()) == popup->menu->GetMacMenuH())
          DeleteMenu(popup->GetMenuID());
  if (LMenuBar::GetCurrentMenuBar() == this) LMenuBar::ClearCurrentMenuBar();
  InvalMenuBar();
}

LMenu* AFXWorkspaceMenuBar::FetchMenu(ResIDT menuID) const {
  if (WORKSPACE* ws = AfxGetWorkspace())
    if (AFXPopup* popup = ws->FindPopup(int16_t(menuID))) return popup->menu;
  return LMenuBar::FetchMenu(menuID);
}

// WORKSPACE -------------------------------------------------------------------------------

WORKSPACE::WORKSPACE() : commands(AfxGetCommands()) { gWorkspace = this; }

WORKSPACE::~WORKSPACE() {
  if (menuBar && LMenuBar::GetCurrentMenuBar() == menuBar) delete menuBar;
  menuBar = nullptr;
  Clear();
  if (gWorkspace == this) gWorkspace = nullptr;
}

void WORKSPACE::Clear() {
  // A shown bar holds menus of the bars about to go.
  if (menuBar && LMenuBar::GetCurrentMenuBar() == menuBar) delete menuBar;
  menuBar = nullptr;
  for (AFXMenu* m : menuBars) delete m;
  menuBars.clear();
  menuBars.shrink_to_fit();
  CloseToolbars();
}

void WORKSPACE::CloseToolbars() {
  AFXToolbarServices* services = AfxGetToolbarServices();
  for (CToolbarObject* t : toolbars)
    if (services) services->CloseToolbar(t, false);
  toolbars.clear();
  toolbars.shrink_to_fit();
}

AFXMenu* WORKSPACE::FindMenu(int32_t menuBarID) const {
  for (AFXMenu* m : menuBars)
    if (m->GetID() == menuBarID) return m;
  return nullptr;
}

AFXMenu* WORKSPACE::FindMenuBarOfPopup(int16_t menuID) const {
  for (AFXMenu* m : menuBars)
    if (m->FindPopup(menuID)) return m;
  return nullptr;
}

AFXPopup* WORKSPACE::FindPopup(int16_t menuID) const {
  for (AFXMenu* m : menuBars)
    if (AFXPopup* p = m->FindPopup(menuID)) return p;
  return nullptr;
}

void WORKSPACE::AddMenu(AFXMenu* bar) {
  if (bar) menuBars.push_back(bar);
}

void WORKSPACE::RemoveMenu(int32_t menuBarID) {
  if (menuBar && menuBar->GetMenuBarID() == menuBarID && LMenuBar::GetCurrentMenuBar() == menuBar) {
    delete menuBar;
    menuBar = nullptr;
  }
  // Out of the list before they go: the list is searched by the menus' IDs.
  std::vector<AFXMenu*> removed;
  for (AFXMenu* m : menuBars)
    if (m->GetID() == menuBarID) removed.push_back(m);
  DetachMenu(menuBarID);
  for (AFXMenu* m : removed) delete m;
}

void WORKSPACE::DetachMenu(int32_t menuBarID) {
  menuBars.erase(std::remove_if(menuBars.begin(), menuBars.end(), [&](AFXMenu* m) { return m->GetID() == menuBarID; }),
                 menuBars.end());
}

CToolbarObject* WORKSPACE::FindToolbar(uint32_t number) const {
  AFXToolbarServices* services = AfxGetToolbarServices();
  if (!services) return nullptr;
  for (CToolbarObject* t : toolbars)
    if (services->ToolbarNumber(t) == number) return t;
  return nullptr;
}

void WORKSPACE::SwitchMenuBar(int32_t menuBarID) {
  // The new bar is found before the shown one goes, so an unknown
  // identifier leaves the person with the menus they had.
  AFXMenu* bar = FindMenu(menuBarID);
  if (!bar) throw int32_t(0x6E696C50);  // 'nilP'
  if (LMenuBar* current = LMenuBar::GetCurrentMenuBar()) delete current;
  menuBar = nullptr;
  menuBar = new AFXWorkspaceMenuBar(bar, commands);
  ScanMenus();
  if (commands) {
    commands->ClearMenuShortcuts(menuBar);
    commands->ApplyAcceleratorsToMenus(menuBar);
  }
  AfxSetMenusChanged(true);
  DrawMenuBar();
}

void WORKSPACE::ScanMenus() {
  if (commands) commands->ClearCategories();
  if (!menuBar) return;
  AFXMenu* bar = FindMenu(menuBar->GetMenuBarID());
  if (!bar) return;
  for (AFXPopup* popup : bar->popups) {
    if (popup->IsSubmenu()) continue;
    std::string title;
    for (char c : popup->GetTitle())
      if (c != ' ') title += c;
    if (!commands) continue;
    int32_t category = commands->AddCategory(title);
    commands->ScanMenu(menuBar, popup->menu, category, true, title, "");
  }
}

// AFXRegistratSaver -------------------------------------------------------------------------

AFXRegistratSaver::AFXRegistratSaver(ClassIDT classID) : classID_(classID) {
  if (const ClassInfo* info = URegistrar::Find(classID)) {
    creator_ = info->creator;
    info_ = *info;
  }
}

AFXRegistratSaver::~AFXRegistratSaver() {
  if (creator_) URegistrar::RegisterClass(info_);
}
