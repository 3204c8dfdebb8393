// The interface around the main window: the workspace read before the run
// (the user's current workspace, else the default one; the Tools menu and
// the Help menu's last items kept up to date), the bars and settings of a
// first start, the Workspaces submenu, applying and exporting workspaces,
// the user toolbars, the panel places, and the close of the main window
// with everything it stores for the next run.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/dialogs/frame_dialogs.h"
#include "app/dialogs/frame_file_panel.h"
#include "app/dialogs/frame_messages.h"
#include "app/fmain.h"
#include "app/frame_codes.h"
#include "app/frame_objects.h"
#include "app/workspaces_menu.h"
#include "controls/panels/msg_dlg.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/dialogs.h"
#include "framework/event_loop.h"
#include "framework/settings/app_preferences.h"
#include "framework/settings/options.h"
#include "framework/settings/profile_store.h"
#include "framework/submenus.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "framework/windows.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/data_dir.h"
#include "platform/file_access.h"
#include "platform/kit/l_menu.h"
#include "platform/safe_file.h"
#include "toolbars/toolbar_manager.h"
#include "transform/preview_place.h"

namespace fs = std::filesystem;

namespace {

// Settings older than this version get the default Tools menu.
constexpr int32_t kToolsMenuVersion = 0x05010080;
// The key code of the Control key (Super on this system) held at start.
constexpr int32_t kResetKeyCode = 59;
// Panel command sent to every child window before the frame closes.
constexpr int32_t kPanelFrameClosing = 2016;

fs::path DefaultWorkspaceFile() { return vx::ApplicationDataDir() / "workspaces" / "VX5.rc"; }

CProfileStore* Store() {
  CAppPreferences* prefs = AfxGetAppPreferences();
  return prefs ? &prefs->GetProfileStore() : nullptr;
}

// The floating panels whose places and shown states are stored, with their
// keys' stem.
struct PANELPLACE {
  FMAIN::FramePanel panel;
  const char* stem;
};
constexpr PANELPLACE kPanelPlaces[] = {
    {FMAIN::FramePanel::kLayers, "Layers"},
    {FMAIN::FramePanel::kPrimitives, "Primitives"},
    {FMAIN::FramePanel::kELayers, "ELayers"},
    {FMAIN::FramePanel::kVectors, "Vectors"},
    {FMAIN::FramePanel::kTransformation, "Transformation"},
    {FMAIN::FramePanel::kMapFrame, "MapFrame"},
    {FMAIN::FramePanel::kProperties, "Properties"},
};
// No position stored.
constexpr int32_t kNoPlace = -10000;

// The workspace's name as the menu shows it: up to its last ".".
std::string WorkspaceTitle(const std::string& file) {
  const size_t dot = file.rfind('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

// Closes every bar of the main window (a workspace replaces them).
void CloseMainWindowBars(CToolbarManager* manager) {
  std::vector<CToolbarObject*> open;
  for (const auto& view : manager->GetDockViews())
    if (!view->GetOwner())
      for (CToolbarObject* bar : view->GetBars()) open.push_back(bar);
  for (CToolbarObject* bar : open) manager->CloseToolbar(bar, false);
}

// The system's quit (the window's close box, SIGTERM, the session ending)
// asks about each modified font as Quit does; a cancelled question keeps
// the program running. A request that comes while a dialog or a message
// box runs is kept: every modal run ends as its Cancel would, and the
// request comes again behind them, to quit through the same path once the
// dialogs are gone.
OSStatus OnQuitRequested(EventHandlerCallRef, EventRef, void* data) {
  auto* frame = static_cast<FMAIN*>(data);
  if (AfxModalCount() > 0 || GetModalWindow()) {
    // With no run to end (a modal count left behind) the request would
    // come back at once, again and again: it is refused instead.
    if (AfxCancelModalRuns() == 0) return userCanceledErr;
    EventRef again = nullptr;
    if (CreateEvent(nullptr, kEventClassApplication, kEventAppQuit, GetCurrentEventTime(), 0, &again) == noErr) {
      PostEventToQueue(GetMainEventQueue(), again, kEventPriorityLow);
      ReleaseEvent(again);
    }
    return userCanceledErr;
  }
  frame->SendMessage(WM_CLOSE);
  return frame->Closed() ? OSStatus(noErr) : OSStatus(userCanceledErr);
}

// A panel that is a window of its own, not a page inside another panel.
bool OwnsWindow(AFXHost* host) {
  return host->GetWindow() && static_cast<LPane*>(host->GetWindow()) == host->GetPane();
}

// The place of a panel of w by h pixels first shown: beside the front
// window (right, else left), at its top or below a panel already there,
// inside the free desktop and over no panel shown; failing that, where it
// covers part of the window but still no panel; failing that, at the
// window's right edge.
constexpr int32_t kPanelGap = 4;

bool IsZoomedDocument(AFXMDIWindow* window) {
  auto* document = dynamic_cast<FrameDocument*>(window);
  return document && document->IsZoomed();
}

Rect PanelPlaceBeside(const Rect& front, const Rect& free, const std::vector<Rect>& shown, int32_t w, int32_t h) {
  constexpr int32_t kGap = kPanelGap;
  std::vector<int32_t> xs{front.right + kGap, front.left - kGap - w}, ys{front.top};
  for (const Rect& r : shown) {
    xs.push_back(r.left);
    xs.push_back(r.right + kGap);
    xs.push_back(r.left - kGap - w);
    ys.push_back(r.bottom + kGap);
  }
  xs.push_back(free.right - w);
  xs.push_back(free.left);
  ys.push_back(front.bottom + kGap);
  ys.push_back(free.top);
  // The window's top first, then downwards, then what lies above it.
  std::sort(ys.begin(), ys.end(),
            [&](int32_t a, int32_t b) { return std::pair(a < front.top, a) < std::pair(b < front.top, b); });
  const auto meets = RectsMeet;
  for (bool besideOnly : {true, false})
    for (int32_t x : xs)
      for (int32_t y : ys) {
        const Rect r{int16_t(y), int16_t(x), int16_t(y + h), int16_t(x + w)};
        if (r.left < free.left || r.top < free.top || r.right > free.right || r.bottom > free.bottom) continue;
        if (besideOnly && meets(r, front)) continue;
        if (std::none_of(shown.begin(), shown.end(), [&](const Rect& s) { return meets(r, s); })) return r;
      }
  // A crowded screen: cascaded from the window's top right corner, so that
  // no two panels hide each other wholly.
  Rect r{int16_t(front.top), int16_t(front.right - w), int16_t(front.top + h), int16_t(front.right)};
  for (int32_t step = 0; step < 32; ++step) {
    Rect at = r;
    OffsetRect(&at, int16_t(22 * step), int16_t(22 * step));
    ClampPlacement(&at, free);
    if (std::none_of(shown.begin(), shown.end(), [&](const Rect& s) { return s.left == at.left && s.top == at.top; }))
      return at;
  }
  ClampPlacement(&r, free);
  return r;
}

}  // namespace

CWorkspacesMenu::CWorkspacesMenu(FMAIN* frame)
    : AFXSubMenuList(kFirstWorkspaceCommand, kLastWorkspaceCommand + 1, ID_EXPORTWORKSPACE, nullptr, true, 0, true, 0),
      frame_(frame) {
  needsLoad_ = false;
}

std::string CWorkspacesMenu::MakeItemTitle(const std::string& text) const { return WorkspaceTitle(text); }

bool CWorkspacesMenu::HandleCommand(uint32_t command) {
  if (!OwnsCommand(command)) return false;
  frame_->OnApplyWorkspace(command);
  return true;
}

void CWorkspacesMenu::Refill(const std::vector<std::string>& files) {
  items_.clear();
  count_ = 0;
  for (const std::string& file : files) {
    if (count_ >= int32_t(lastCommand_ - firstCommand_)) break;
    items_.push_back({file, 0});
    ++count_;
  }
  dirty_ = true;
}

bool FMAIN::OnInitialWorkspace() {
  // The user's own workspace, else the default one.
  std::string error;
  const fs::path current = CurrentWorkspaceFile();
  std::error_code ec;
  if (current.empty() || !fs::exists(current, ec) || !LoadWorkspace(current, &error)) {
    if (!error.empty()) std::cerr << "veltrax: " << error << "; the default workspace is used\n";
    error.clear();
    if (!LoadWorkspace(DefaultWorkspaceFile(), &error)) std::cerr << "veltrax: " << error << "\n";
  }
  // Settings of an older version: the Tools menu is the default one, the
  // commands it names having changed since.
  CProfileStore* store = Store();
  if (store && store->GetInt("Version", "Version", 0) < kToolsMenuVersion) {
    std::ifstream in;
    vx::OpenUserStream(in, DefaultWorkspaceFile(), vx::kTextFileLimit);
    if (in) {
      AFXMenu* tools = nullptr;
      {
        WORKSPACE scratch;
        WORKSPACE_HEADER header;
        WORKSPACE::Reset(header);
        scratch.ReadMenus(header, in);
        tools = scratch.FindMenu(int32_t(IDR_TOOLSMENU));
        if (tools) scratch.DetachMenu(int32_t(IDR_TOOLSMENU));
      }
      AfxSetWorkspace(workspace_.get());
      if (tools) {
        workspace_->RemoveMenu(int32_t(IDR_TOOLSMENU));
        workspace_->AddMenu(tools);
      }
    }
  }
  AddHelpItems();
  return true;  // the kit builds no menu bar of its own
}

void FMAIN::AddHelpItems() {
  LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
  if (!bar) return;
  MenuRef help = nullptr;
  for (LMenu* menu = nullptr; bar->FindNextMenu(menu);) {
    std::string title = GetMenuTitle(menu->GetMacMenuH());
    std::erase(title, '&');
    if (title == "Help") help = menu->GetMacMenuH();
  }
  if (!help) return;
  // The last item gives way to the manual and the web page; a bar that has
  // them already keeps them.
  MenuRef found = nullptr;
  MenuItemIndex item = 0;
  if (GetIndMenuItemWithCommandID(help, ID_HELP_USING, 1, &found, &item) == noErr && found == help) return;
  if (UInt16 n = CountMenuItems(help)) DeleteMenuItem(help, n);
  AppendMenuItemText(help, FrameText("IDS_MANUAL"), 0, ID_HELP_USING, nullptr);
  AppendMenuItemText(help, FrameText("IDS_VELTRAX_ON_THE_WEB"), 0, ID_HELP_ABOUT_PRODUCTS, nullptr);
  // The commands take their names and categories from the menus, and the
  // menus their shortcuts from the commands.
  workspace_->ScanMenus();
  if (AFXCommands* commands = workspace_->commands; commands && workspace_->GetShownMenuBar()) {
    commands->ClearMenuShortcuts(workspace_->GetShownMenuBar());
    commands->ApplyAcceleratorsToMenus(workspace_->GetShownMenuBar());
  }
}

void FMAIN::SwitchMainMenuBar() {
  AddHelpItems();
  if (workspacesMenu_) workspacesMenu_->Refill(workspaceFiles_);
  InvalidateAllSubMenus();
}

void FMAIN::ListWorkspaceFiles() {
  ClearWorkspaceList();
  const fs::path folder = CurrentWorkspaceFile().parent_path();
  std::error_code ec;
  if (!folder.empty() && fs::is_directory(folder, ec)) {
    const std::string current = CurrentWorkspaceFile().filename().string();
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      // The current workspace is the one in use, not one to choose.
      if (name == current || !entry.is_regular_file(ec)) continue;
      if (name.size() > 3 && strcasecmp(name.c_str() + name.size() - 3, ".rc") == 0) workspaceFiles_.push_back(name);
    }
    std::sort(workspaceFiles_.begin(), workspaceFiles_.end());
  }
  if (!workspacesMenu_) workspacesMenu_ = std::make_unique<CWorkspacesMenu>(this);
  workspacesMenu_->Refill(workspaceFiles_);
}

void FMAIN::ClearWorkspaceList() { workspaceFiles_.clear(); }

void FMAIN::ResetInterfaceAtStart() {
  CResetUIDlg dialog(this);
  dialog.workspaceNames = &workspaceFiles_;
  if (dialog.DoModal() != 900 || dialog.result < 1) return;
  const size_t index = size_t(dialog.result - 2);
  if (dialog.result >= 2 && index >= workspaceFiles_.size()) return;
  const fs::path file =
      dialog.result == 1 ? DefaultWorkspaceFile() : CurrentWorkspaceFile().parent_path() / workspaceFiles_[index];
  CProfileStore* store = Store();
  if (dialog.result == 1) {
    // The default workspace starts afresh: this start goes on as a first one.
    if (store) {
      store->RemoveKey("General", "Initialized");
      store->RemoveKey("Options", "TTIAutohint");
      store->ClearSection("Toolbars");
    }
    std::error_code ec;
    fs::remove(CurrentWorkspaceFile(), ec);
  }
  if (CToolbarManager* manager = AfxGetToolbarManager()) CloseMainWindowBars(manager);
  if (store) store->ClearSection("Toolbars:User");
  std::string error;
  if (!LoadWorkspace(file, &error)) std::cerr << "veltrax: " << error << "\n";
  SwitchMainMenuBar();
}

int FMAIN::OnCreate(LPARAM) {
  if (!quitHandler_) {
    const EventTypeSpec quit{kEventClassApplication, kEventAppQuit};
    InstallApplicationEventHandler(OnQuitRequested, 1, &quit, this, &quitHandler_);
  }
  // Control (Super here) held at start offers to reset the interface.
  if (GetAsyncKeyState(kResetKeyCode) & 0x8000) ResetInterfaceAtStart();
  CProfileStore* store = Store();
  CToolbarManager* manager = AfxGetToolbarManager();
  // First start: neither "Initialized" nor the options of an earlier run.
  int32_t initialized = store ? store->GetInt("General", "Initialized", 0) : 1;
  firstStart_ = 1;
  if (initialized == 0 && store && store->GetInt("Options", "TTIAutohint", 12345) != 12345) {
    initialized = 1;
    store->WriteInt("General", "Initialized", 1);
  }
  if (initialized == 0) {
    firstStart_ = -2;
    if (store) store->WriteInt("General", "Initialized", 2);
  }
  statusPanes_ = {55555};
  if (firstStart_ != -2 || !manager) return 0;

  auto show = [&](uint32_t number, int32_t flags, const char* titleKey) {
    CToolbarObject* bar = manager->ShowToolbar(nullptr, number, flags, true, 0);
    if (bar && titleKey) bar->title = FrameText(titleKey);
    return bar;
  };
  show(IDR_MAINFRAME, 130, "IDSD_14");
  if (CToolbarObject* status = show(kStatusBarNumber, 131, "IDSD_STATUS_BAR")) {
    status->SaveToPrefs(true);
    status->SaveToPrefs(false);
  }
  // The panels bar joins the standard bar's row.
  show(IDR_PANELS, 130, "IDSD_PANELS");
  options_->EditSmallNodes = 1;
  options_->FontExpanded = 1;
  options_->ChartAutoHide = 0;
  if (store) {
    store->WriteInt("General", "Local_BarVisible", 0);
    store->WriteInt("General", "PropertiesState", 1);
    store->WriteInt("Options", "GlyphPropExpanded", 0);
  }
  // Stored now, beside "Initialized": a run that ends without the frame's
  // close (a screenshot run, a crash) would otherwise leave the next start
  // no first start and without the options this one chose.
  options_->Save();
  // The tools go to their last place, the side the workspace gives them;
  // when that is floating they stand near the free desktop's top-left
  // corner. The paint and macro bars get their records and places, closed.
  Rect free;
  manager->GetFreeDesktopRect(nullptr, &free, nullptr);
  manager->StoreSavedState({IDR_DRAW_EDIT, int16_t(free.top + 20), int16_t(free.left + 20), 330, 54, 0, 0});
  show(IDR_DRAW_EDIT, 129, "IDSD_TOOLS");
  struct Stored {
    uint32_t number;
    int32_t flags;
    const char* titleKey;
  };
  for (const Stored& stored :
       {Stored{IDR_DRAW_VP, 129, "IDSD_PAINT"}, Stored{IDR_MACROCALL_BAR, 130, "IDS_MACROCALL_TITLE"}})
    if (CToolbarObject* bar = show(stored.number, stored.flags, stored.titleKey)) {
      AttachPaintBarMenus(bar);
      bar->SaveToPrefs(true);
      manager->CloseToolbar(bar, true);
    }
  // The glued frames took their places before these bars stood: they move
  // into the desktop the docked bars leave free, as at every later start.
  manager->GetFreeDesktopRect(nullptr, &free, nullptr);
  for (size_t i = 0; i < size_t(FramePanel::kCount); ++i)
    if (auto* glued = dynamic_cast<AFXMiniGluedWindow*>(Panel(FramePanel(i))); glued && AfxIsLiveHost(glued)) {
      Rect now{}, placed{};
      glued->GetWindowRect(&now);
      placed = now;
      ClampPlacement(&placed, free);
      if (placed.left != now.left || placed.top != now.top) glued->MoveWindow(placed);
    }
  return 0;
}

void FMAIN::OnClose() {
  if (AfxModalCount() > 0 || closed_) return;
  OPENFONTLIST& list = TheFontList();
  const int32_t remembered = list.Count() > 0 ? list.current : -1;
  // Each font is saved or let go in turn; a cancelled question stops there
  // and the fonts let go so far close all the same.
  std::vector<FONT*> letGo;
  bool cancelled = false;
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (!AskSaveBeforeClose(i)) {
      cancelled = true;
      break;
    }
    letGo.push_back(list.GetFont(i));
  }
  if (cancelled && list.current != remembered) SendMessage(kMsgFrameSetting, kSettingCurrentFont, LPARAM(remembered));
  for (auto it = letGo.rbegin(); it != letGo.rend(); ++it)
    if (int32_t index = list.IndexOf(*it); index >= 0) CloseFont(index, true, true);
  if (cancelled) return;
  NotifyScriptCurrentFont(nullptr);
  SendMessageToDescendants(kMsgPanelCommand, kPanelFrameClosing, 0, true);
  options_->Save();
  SavePanelPlaces();
  if (AFXToolbarServices* services = AfxGetToolbarServices()) services->SaveLayout();
  std::string error;
  if (!SaveCurrentWorkspace(&error)) std::cerr << "veltrax: the current workspace is not saved: " << error << "\n";
  closed_ = true;
  if (CProfileStore* store = Store()) store->Flush();
  QuitApplicationEventLoop();
}

void FMAIN::SavePanelPlaces() {
  CProfileStore* store = Store();
  if (!store) return;
  for (const PANELPLACE& place : kPanelPlaces) {
    AFXHost* host = Panel(place.panel);
    if (!host || !AfxIsLiveHost(host)) continue;
    Rect frame{};
    host->GetWindowRect(&frame);
    const std::string stem = place.stem;
    // Only a place the person chose is kept: one the program chose is
    // chosen again beside the window the panel serves then.
    if (PanelHasSavedPlace(place.panel)) {
      store->WriteInt("General", (stem + "PosX").c_str(), frame.left);
      store->WriteInt("General", (stem + "PosY").c_str(), frame.top);
    }
    store->WriteInt("General", (stem + "State").c_str(), PanelShown(place.panel) ? 1 : 0);
  }
}

bool FMAIN::PanelHasSavedPlace(FramePanel panel) const {
  // A place is the panel's own once the person put it there.
  AFXHost* host = Panel(panel);
  if (!host || !AfxIsLiveHost(host)) return false;
  for (const PANELPLACE& place : kPanelPlaces)
    if (place.panel == panel) {
      CProfileStore* store = Store();
      return store && store->GetInt("General", (std::string(place.stem) + "Moved").c_str(), 0) != 0;
    }
  return host->GetPaneID() != 0 && WindowPlacedByUser(host->GetPaneID());
}

void FMAIN::NotePanelPlacedByUser(AFXHost* window) {
  CProfileStore* store = Store();
  if (!window || !store) return;
  for (const PANELPLACE& place : kPanelPlaces)
    if (AFXHost* host = Panel(place.panel); host && AfxIsLiveHost(host) && host == window)
      store->WriteInt("General", (std::string(place.stem) + "Moved").c_str(), 1);
}

void FMAIN::PlacePanelBeside(FramePanel panel) {
  AFXHost* host = Panel(panel);
  if (!host || !AfxIsLiveHost(host)) return;
  std::vector<Rect> shown;
  for (AFXHost* other : panels_)
    if (other && other != host && AfxIsLiveHost(other) && OwnsWindow(other) && other->IsWindowVisible()) {
      Rect r{};
      other->GetWindowRect(&r);
      shown.push_back(r);
    }
  Rect front{}, free{}, size{};
  AfxGetFreeDesktopRect(nullptr, &free, nullptr);
  // The window the panel serves: the Output panel the macro editor's, when
  // it shows; the others the active document window's.
  AFXHost* served = AfxActiveDocumentWindow();
  if (panel == FramePanel::kOutput)
    if (auto* editor = dynamic_cast<AFXHost*>(MacroEditor()); editor && editor->IsWindowVisible()) served = editor;
  if (served)
    served->GetWindowRect(&front);
  else
    front = Rect{free.top, free.right, free.top, free.right};
  host->GetWindowRect(&size);
  const int32_t w = size.right - size.left, h = size.bottom - size.top;
  Rect place = PanelPlaceBeside(front, free, shown, w, h);
  // No room beside a document window that fills the desktop: the window
  // gives up the panel's width at its right, while it keeps half the
  // desktop, so that the panel covers nothing of it.
  auto* document = dynamic_cast<AFXMDIWindow*>(served);
  if (document && RectsMeet(place, front) && !IsZoomedDocument(document)) {
    const int32_t right = free.right - kPanelGap - w;
    if (right - front.left >= (free.right - free.left) / 2 && right < front.right) {
      document->MoveWindow(Rect{front.top, front.left, front.bottom, int16_t(right)});
      document->GetWindowRect(&front);
      place = PanelPlaceBeside(front, free, shown, w, h);
    }
  }
  host->MoveWindow(place);
}

void FMAIN::RevealPanel(FramePanel panel, int code) {
  AFXHost* host = Panel(panel);
  if (!host || !AfxIsLiveHost(host)) return;
  bool& placed = panelsPlaced_[size_t(panel)];
  if (!placed && !host->IsWindowVisible() && OwnsWindow(host)) {
    placed = true;
    if (!PanelHasSavedPlace(panel)) {
      PlacePanelBeside(panel);
      propertiesPlacePending_ = panel == FramePanel::kProperties;
    }
  }
  host->ShowWindow(code);
}

void FMAIN::RestorePanelPlaces() {
  CProfileStore* store = Store();
  if (!store) return;
  TheTransformPreviewPlace().Load();
  RestorePanelPositions();
  for (const PANELPLACE& place : kPanelPlaces) {
    AFXHost* host = Panel(place.panel);
    if (!host || !AfxIsLiveHost(host)) continue;
    const std::string stem = place.stem;
    const bool shown = store->GetInt("General", (stem + "State").c_str(), PanelShown(place.panel) ? 1 : 0) != 0;
    ShowPanel(place.panel, shown);
  }
}

void FMAIN::RestorePanelPositions() {
  CProfileStore* store = Store();
  if (!store) return;
  for (const PANELPLACE& place : kPanelPlaces) {
    AFXHost* host = Panel(place.panel);
    if (!host || !AfxIsLiveHost(host)) continue;
    const std::string stem = place.stem;
    const int32_t x = store->GetInt("General", (stem + "PosX").c_str(), kNoPlace);
    const int32_t y = store->GetInt("General", (stem + "PosY").c_str(), kNoPlace);
    if (x == kNoPlace || y == kNoPlace || !PanelHasSavedPlace(place.panel)) continue;
    // At least 50 pixels of the panel stay on the screen.
    Rect frame{}, screen{};
    host->GetWindowRect(&frame);
    AfxGetMainScreenRect(&screen);
    const int32_t w = frame.right - frame.left, h = frame.bottom - frame.top;
    const int32_t left = std::clamp(x, screen.left + 50 - w, screen.right - 50);
    const int32_t top = std::clamp(y, int32_t(screen.top), screen.bottom - 50);
    host->MoveWindow(Rect{int16_t(top), int16_t(left), int16_t(top + h), int16_t(left + w)});
  }
}

bool FMAIN::ExportWorkspace(const fs::path& file, std::string* error, bool keepSame) {
  if (AFXToolbarServices* services = AfxGetToolbarServices()) services->SaveLayout();
  // The lists' items would be written as menu items.
  RemoveAllSubMenus();
  std::ostringstream text;
  WORKSPACE_HEADER header;
  WORKSPACE::Reset(header);
  const bool written = workspace_->WriteFile(header, text);
  InvalidateAllSubMenus();
  if (!written) {
    if (error) *error = "the workspace cannot be written";
    return false;
  }
  std::string why = keepSame ? vx::WriteFileIfChanged(file, text.str()) : vx::WriteFileAtomically(file, text.str());
  if (!why.empty()) {
    if (error) *error = why;
    return false;
  }
  return true;
}

void FMAIN::OnExportWorkspace() {
  const fs::path folder = CurrentWorkspaceFile().parent_path();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  CFramePanel panel(false, "rc", "UserWorkspace", 6, nullptr, this);
  panel.title = FrameText("IDSD_EXPORT_WORKSPACE");
  if (!folder.empty()) panel.initialFolder = folder.string();
  if (panel.DoModal() == 900) {
    std::string error;
    if (!ExportWorkspace(panel.GetPathName(), &error))
      FrameMessage(this, FrameText("IDSD_EXPORT_WORKSPACE_FAILED"), error, "IDSD_OK", nullptr);
  }
  ListWorkspaceFiles();
}

void FMAIN::OnApplyWorkspace(uint32_t command) {
  const size_t index = command - kFirstWorkspaceCommand;
  if (command < kFirstWorkspaceCommand || index >= workspaceFiles_.size()) return;
  const std::string name = workspaceFiles_[index];
  const fs::path file = CurrentWorkspaceFile().parent_path() / name;
  CMsgDlg question(this, 27298);
  question.message = FrameFormat("IDSD_YOU_SELECTED_WORKSPACE_S", WorkspaceTitle(name)).c_str();
  question.headline = FrameText("IDSD_DO_YOU_WANT_TO_APPLY_WORKSPACE").c_str();
  question.firstCheckCaption = FrameText("IDSD_SAVE_CURRENT_WORKSPACE_FIRST").c_str();
  question.firstCheck = 0;
  question.okCaption = FrameText("IDS_YES").c_str();
  question.cancelCaption = FrameText("IDS_NO").c_str();
  if (question.DoModal() == 901) return;
  if (question.firstCheck) OnExportWorkspace();
  CToolbarManager* manager = AfxGetToolbarManager();
  // The bars of the old workspace go; its menus stay when the file cannot
  // be read.
  std::string error;
  if (!LoadWorkspace(file, &error)) {
    FrameMessage(this, FrameText("IDSD_APPLY_WORKSPACE_FAILED"), error, "IDSD_OK", nullptr);
    return;
  }
  if (manager) {
    CloseMainWindowBars(manager);
    if (CProfileStore* store = Store()) store->ClearSection("Toolbars:User");
    // The workspace's bars: their records, and the shown ones where the
    // file places them.
    for (int32_t i = 0; i < workspace_->GetToolbarCount(); ++i) {
      CToolbarObject* model = workspace_->GetToolbar(i);
      model->SaveToPrefs(false);
      if (!model->IsShown()) continue;
      const uint32_t number = model->GetNumber();
      const int32_t side = model->GetDockSide();
      CToolbarView* view = side == kDockFloating ? nullptr : manager->FindOrCreateDockView(nullptr, side, false);
      if (!view) view = manager->FindOrCreateDockView(nullptr, side, true);
      CToolbarObject* bar = manager->CreateToolbarObjectAt(view, 0, 0, number);
      bar->title = model->title;
    }
    manager->DockedBarsChanged();
  }
  SwitchMainMenuBar();
  RestorePanelPlaces();
  SyncMacroBar();
  SendMessage(kMsgPanelCommand, 2020, 0);
  SendMessage(kMsgPanelCommand, 2021, 0);
}

uint32_t FMAIN::UserToolbarNumber(int32_t k) {
  CToolbarManager* manager = AfxGetToolbarManager();
  if (!manager || k < 0) return 0;
  for (uint32_t number = kFirstUserToolbar; number <= kLastUserToolbar; ++number) {
    std::string title;
    if (!manager->GetStoredToolbarTitle(number, &title, false) && !manager->GetStoredToolbarTitle(number, &title, true))
      continue;
    if (k-- == 0) return number;
  }
  return 0;
}

void FMAIN::OnUserToolbarCommand(uint32_t command) {
  // A command past the stored user toolbars has no bar to toggle.
  if (uint32_t number = UserToolbarNumber(int32_t(command - kFirstUserToolbarCommand))) ToggleToolbar(number);
}

void FMAIN::OnUpdateUserToolbarCommand(uint32_t command, CCmdUI* ui) {
  const uint32_t number = UserToolbarNumber(int32_t(command - kFirstUserToolbarCommand));
  if (!number) {
    ui->Enable(false);
    ui->SetCheck(0);
    return;
  }
  OnUpdateToolbar(ui, number);
}
