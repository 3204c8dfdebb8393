// The main window's bars at its creation: the stored layout when there is
// one, else the default bars of the default workspace, titled and stored
// as the default records that later shows of a bar start from; toggling
// them, and what the main window does when bars tell it that they moved,
// were rebuilt or were clicked for the bars menu.
#include <fstream>
#include <iterator>

#include "app/dialogs/frame_messages.h"
#include "app/fmain.h"
#include "app/fonts_panel_window.h"
#include "app/frame_codes.h"
#include "app/macro_bar_window.h"
#include "framework/menu_tree.h"
#include "framework/submenus.h"
#include "framework/window_messages.h"
#include "framework/workspace.h"
#include "platform/data_dir.h"
#include "toolbars/toolbar_manager.h"
#include "transform/action_base.h"

namespace {

// The main frame's bars with their title keys and the flags they are
// shown with (128: at the last place, and a side); the first 23 are the
// default bars, in the order they are titled.
struct DefaultBar {
  uint32_t number;
  const char* titleKey;
  int32_t showFlags;
};
constexpr DefaultBar kDefaultBars[] = {
    {IDR_MAINFRAME, "IDSD_14", 130},
    {IDR_PANELS, "IDSD_PANELS", 130},
    {IDR_DRAW_VP, "IDSD_PAINT", 130},
    {IDR_DRAW_EDIT, "IDSD_TOOLS", 129},
    {IDR_DRAW_TRANSFORM, "IDS_TRANSFORM_PANEL", 130},
    {IDR_DRAW_SKETCH, "IDSD_SKETCH", 130},
    {IDR_HR, "IDSD_TYPE_1_HINTING", 130},
    {IDR_TT_HINTING, "IDSD_TRUETYPE_HINTING", 130},
    {IDR_DEREVI, "IDSD_SKETCH", 129},
    {IDR_MACROCALL_BAR, "IDSD_MACRO", 130},
    {IDD_TOOLBAR_STATUS, "IDSD_STATUS_BAR", 131},
    {IDR_PREVIEW_BAR, "IDSD_METRICS_WINDOW", 130},
    {IDR_METRICS, "IDSD_METRICS_TOOLS", 132},
    {IDD_TOOLBAR_BACKGROUND, "IDSD_BACKGROUND", 130},
    {IDR_OPTIONS_BAR, "IDSD_SHOW_LAYERS", 130},
    {IDR_SNAP_LAYERS, "IDSD_LOCK_LAYERS", 130},
    {IDD_TOOLBAR_HINTSGUIDES, "IDSD_HINTS_AND_GUIDES", 130},
    {IDD_TOOLBAR_TEMPLATES, "IDSD_MASK", 130},
    {IDD_TOOLBAR_MMASTER, "IDSD_MULTIPLE_MASTER", 130},
    {IDD_TOOLBAR_MARK, "IDSD_MARK2", 130},
    {IDD_TOOLBAR_METER, "IDS_METER_PANEL", 130},
    {IDD_TOOLBAR_LOCAL, "IDSD_GLYPH_WINDOW", 130},
    {IDD_TOOLBAR_LOCAL_MM, "IDSD_GLYPH_WINDOW", 130},
};
constexpr size_t kDefaultBarCount = 23;
constexpr DefaultBar kOtherBars[] = {
    {IDR_TOOLS_ALT, "IDSD_TOOLS", 129},
    {IDR_BRUSH, "IDSD_PAINT", 129},
};
constexpr int32_t kOtherBarFlags = 130;
// The menus of the paint bar's two menu buttons (data/menus).
constexpr int32_t kPaintBrushMenu = 163, kPaintStrokesMenu = 165;

const DefaultBar* FindFrameBar(uint32_t number) {
  for (const DefaultBar& bar : kDefaultBars)
    if (bar.number == number) return &bar;
  for (const DefaultBar& bar : kOtherBars)
    if (bar.number == number) return &bar;
  return nullptr;
}

}  // namespace

int32_t FMAIN::ToolbarShowFlags(uint32_t number) {
  const DefaultBar* bar = FindFrameBar(number);
  return bar ? bar->showFlags : kOtherBarFlags;
}

void FMAIN::AttachPaintBarMenus(CToolbarObject* bar) {
  if (!bar || bar->GetNumber() != IDR_DRAW_VP) return;
  for (CToolbarItem& item : bar->items) {
    if (item.pane != ToolbarItemPane::kMenuButton) continue;
    if (uint32_t(item.command) == ID_PAINT_BRUSH_MENU) item.menu = kPaintBrushMenu;
    if (uint32_t(item.command) == ID_PAINT_BRUSH_STROKES) item.menu = kPaintStrokesMenu;
  }
  bar->SaveToPrefs(true);
}

void FMAIN::ToggleToolbar(uint32_t number) {
  CToolbarManager* manager = AfxGetToolbarManager();
  if (!manager) return;
  if (CToolbarObject* bar = manager->FindToolbarObject(number, 0, nullptr); bar && bar->GetContainer()) {
    bar->SaveToPrefs(false);
    manager->CloseToolbar(bar, true);
  } else {
    // The main window's own bars have no owner.
    AttachPaintBarMenus(manager->ShowToolbar(nullptr, number, ToolbarShowFlags(number), true, 0));
  }
  // A macro bar that opened is built for the scripting runtime; a closed
  // one lets go of its pop-ups.
  if (number != kMacroBarNumber) return;
  if (CToolbarObject* shown = manager->FindToolbarObject(number, 0, nullptr); shown && shown->GetContainer())
    OnToolbarClosed(number);
  else
    FillMacroBarMenus();
}

void FMAIN::CreateMainWindow() {
  VXFrameWnd::CreateMainWindow();
  TransformNotify = PassTransformNotice;
  if (CToolbarManager* manager = AfxGetToolbarManager())
    manager->SetStatusSource([this](VXStatusBar* bar) { ApplyStatus(bar); });
  CreateMainWindowBars();
  MakeFrameObject(FrameObjectKind::kCollectFrame, this, nullptr, 0);
  MakeFrameObject(FrameObjectKind::kPrimitivesFrame, this, nullptr, 0);
  MakeFrameObject(FrameObjectKind::kMastersFrame, this, nullptr, 0);
  MakeFrameObject(FrameObjectKind::kEditLayersFrame, this, nullptr, 0);
  MakeFrameObject(FrameObjectKind::kMapFrame, this, nullptr, 0);
  MakeFrameObject(FrameObjectKind::kOutputBar, this, nullptr, 0);
  macroFrame_ = MakeFrameObject(FrameObjectKind::kMacroFrame, this, nullptr, 0);
  MakeFrameObject(FrameObjectKind::kTransformationFrame, this, nullptr, 0);
  MakeFrameObject(FrameObjectKind::kOpenTypeBar, this, nullptr, 0);
  MakeFrameObject(FrameObjectKind::kOpenTypeFrame, this, nullptr, 0);
  MakeFrameObject(FrameObjectKind::kVectorsFrame, this, nullptr, 0);
  fontsFrame_ = MakeFontsFrame(this);
  AttachPanel(FramePanel::kFonts, fontsFrame_);
  // The panels stand where the person left them.
  RestorePanelPositions();
}

void FMAIN::RefreshFontsPanel() {
  // While the panel closes a group itself it rebuilds once at the end.
  if (auto* fonts = dynamic_cast<CFontsFrame*>(Panel(FramePanel::kFonts));
      fonts && AfxIsLiveHost(fonts) && !fonts->fonts.busy)
    fonts->Refresh(GetActiveMDIWindow());
}

bool FMAIN::CreateMainWindowBars() {
  AFXToolbarServices* services = AfxGetToolbarServices();
  if (services && services->LoadLayout()) {
    // A paint bar stored before its menu buttons had menus gets them.
    if (CToolbarManager* manager = AfxGetToolbarManager())
      AttachPaintBarMenus(manager->FindToolbarObject(IDR_DRAW_VP, 0, nullptr));
    return true;
  }
  // Before the run the workspace is not read yet: the default script's
  // bars are what get titled.
  if (!workspace_->FindMenu(kMainMenuBarID)) {
    std::ifstream in(vx::ApplicationDataDir() / "workspaces" / "VX5.rc", std::ios::binary);
    WORKSPACE_HEADER header;
    WORKSPACE::Reset(header);
    if (in) workspace_->ReadFile(header, in);
  }
  static_assert(std::size(kDefaultBars) == kDefaultBarCount);
  for (const DefaultBar& bar : kDefaultBars) TitleToolbar(bar.number);
  return false;
}

bool FMAIN::TitleToolbar(uint32_t number) {
  CToolbarObject* bar = workspace_->FindToolbar(number);
  if (!bar) return true;
  bar->title.clear();
  if (const DefaultBar* known = FindFrameBar(number)) bar->title = FrameText(known->titleKey);
  if (number == kStatusBarNumber) bar->type &= ~uint32_t(2);
  bar->SaveToPrefs(true);
  return true;
}

namespace {

// The workspace menu whose first menu is the bars menu.
constexpr int32_t kToolbarsContextMenu = IDR_CONTEXT_TOOLBARS;
// The panel commands that build the macro bar again and set the status
// bar's panes.
constexpr int32_t kPanelBuildMacroBar = 2020, kPanelStatusPanes = 2021;
// A glyph window's meter bar and its two local bars.
constexpr uint32_t kMeterBar = 209, kLocalBar = 210, kLocalBarMM = 211;

}  // namespace

int32_t FMAIN::OnToolbarClosed(uint32_t number) {
  switch (number) {
    case kMacroBarNumber:
      SendMessage(kMsgPanelCommand, kPanelBuildMacroBar, 0);
      break;
    case kStatusBarNumber:
      SendMessage(kMsgPanelCommand, kPanelStatusPanes, 0);
      break;
    case kLocalBar:
    case kLocalBarMM:
      SendMessage(kMsgPanelCommand, kPanelLocalBarChanged, 0);
      break;
    case kMeterBar:
      SendMessage(kMsgPanelCommand, kPanelMeterBarChanged, 0);
      break;
    default:
      break;
  }
  return 0;
}

void FMAIN::PopupToolbarsMenu(Point where) {
  WORKSPACE* ws = AfxGetWorkspace();
  AFXMenu* menu = ws ? ws->FindMenu(kToolbarsContextMenu) : nullptr;
  AFXPopup* popup = menu && menu->GetCount() > 0 ? menu->GetPopup(0, true) : nullptr;
  if (!popup) return;
  AFXContextualMenusMixIn menus;
  menus.ShowMenu(popup->menu, where, GetCommander(), true);
}

int32_t FMAIN::OnMacroBarMenu(uint32_t number, LPARAM bar) {
  switch (number) {
    // A rebuilt bar is told by its own number: the macro bar's is 26058.
    case kMacroBarNumber:
      FillMacroBarMenus();
      break;
    case kMeterBar:
      if (AFXMDIWindow* glyphWindow = GetActiveGlyphWindow())
        glyphWindow->SendMessage(kBarRebuiltNotice, WPARAM(number), bar);
      break;
    case kLocalBar:
    case kLocalBarMM:
      SendMessage(kMsgPanelCommand, kPanelLocalBarChanged, 0);
      break;
    default:
      break;
  }
  return 0;
}
