// The main frame's Customize command: the Customize window with the
// program's standard toolbars and window menus, and the workspace changes
// the window asks of the frame (the default menus again, edited menus in
// place of the workspace's).
#include <iterator>

#include "app/customize_window.h"
#include "app/dialogs/frame_messages.h"
#include "app/fmain.h"
#include "framework/submenus.h"
#include "platform/data_dir.h"

namespace {

struct CustomizeListRow {
  const char* captionKey;
  int16_t number;
};

constexpr CustomizeListRow kCustomizeToolbars[] = {
    {"IDSD_BACKGROUND", IDD_TOOLBAR_BACKGROUND},
    {"IDSD_HINTS_AND_GUIDES", IDD_TOOLBAR_HINTSGUIDES},
    {"IDSD_MACRO", IDR_MACROCALL_BAR},
    {"IDSD_MARK2", IDD_TOOLBAR_MARK},
    {"IDSD_MASK", IDD_TOOLBAR_TEMPLATES},
    {"IDSD_MULTIPLE_MASTER", IDD_TOOLBAR_MMASTER},
    {"IDSD_PAINT", IDR_DRAW_VP},
    {"IDSD_PANELS", IDR_PANELS},
    {"IDSD_LOCK_LAYERS", IDR_SNAP_LAYERS},
    {"IDSD_SHOW_LAYERS", IDR_OPTIONS_BAR},
    {"IDSD_14", IDR_MAINFRAME},
    {"IDSD_TOOLS", IDR_DRAW_EDIT},
    {"IDSD_CONTOUR", IDR_DRAW_TRANSFORM},
};

// Down the left column of the window-menu table, then down the right one.
constexpr CustomizeListRow kCustomizeWindowMenus[] = {
    {"IDSD_GLYPH_WINDOW", IDR_CONTEXT_GLYPH},
    {"IDSD_FONT_WINDOW", IDR_CONTEXT_FONT},
    {"IDSD_PREVIEW_WINDOW", IDR_CONTEXT_PREVIEW},
    {"IDSD_PREVIEW_TEXT", IDR_CONTEXT_TEXT},
    {"IDSD_METRICS_EDITOR", IDR_CONTEXT_METRICS},
    {"IDSD_KERNING_EDITOR", IDR_CONTEXT_KERNING},
    {"IDSD_RULER", IDR_CONTEXT_RULERS},
    {"IDSD_TOOLBARS", IDR_CONTEXT_TOOLBARS},
    {"IDSD_BRUSH_SIZE", IDR_BRUSH_SIZE},
    {"IDSD_BRUSH_STROKES", IDR_BRUSH_STROKE},
    {"IDSD_COMPONENT_TOOL", IDR_TOOL_COMPONENT},
    {"IDSD_GLYPHS_BAR", IDR_CONTEXT_GLYPHBAR},
    {"IDSD_TRUETYPE_HINTING_LAYERS", IDR_TTH_LAYERS},
    {"IDSD_MACRO_EDITOR", IDR_CONTEXT_MACRO_EDITOR},
    {"IDSD_OPENTYPE_EDITOR", IDR_CONTEXT_OPENTYPE},
    {"IDSD_GLYPH_VIEW", IDR_CONTEXT_CLASSES},
    {"IDSD_OUTPUT_PANEL", IDR_CONTEXT_OUTPUT},
    {"IDSD_CLASSES_LIST", IDR_CONTEXT_CLASS_LIST},
    {"IDSD_EDITOR_PANEL", IDR_CONTEXT_EDITOR},
    {"IDSD_DRAWING_TOOL", IDR_TOOL_DRAWING},
    {"IDSD_BITMAP_TOOL", IDR_TOOL_BITMAP},
    {"IDSD_ENVELOPE_TOOL", IDR_TOOL_ENVELOPE},
    {"IDSD_INTERPOLATE_TOOL", IDR_TOOL_INTERPOLATE},
    {"IDSD_TRUETYPE_HINTING", IDR_TTH},
    {"IDSD_TYPE_1_HINTING", IDR_HINTREPLACE},
    {"IDSD_SET_STARTPOINT_TOOL", IDR_TOOL_SETSTARTPOINT},
    {"IDSD_PREVIEW_PANEL_VIEW_OPTIONS", IDR_CONTEXT_PREVIEW_PANEL},
    {"IDSD_METRICS_WINDOW_COMMANDS", IDR_METRICS_COMMANDS},
    {"IDSD_METER_TOOL", IDR_TOOL_METER},
    {"IDSD_EDIT_TOOL", IDR_TOOLSMENU},
};
static_assert(std::size(kCustomizeToolbars) == 13 && std::size(kCustomizeWindowMenus) == 30);

}  // namespace

void FMAIN::OnCustomize() {
  CCustomizeWindow window(this, commands_.get());
  for (const CustomizeListRow& row : kCustomizeToolbars) {
    auto* entry = new SMenuEntry(nullptr, row.number);
    entry->SetName(FrameText(row.captionKey).c_str());
    window.AddToolbarEntry(entry);
  }
  for (const CustomizeListRow& row : kCustomizeWindowMenus) {
    auto* entry = new SMenuEntry(nullptr, row.number);
    entry->SetName(FrameText(row.captionKey).c_str());
    window.AddWindowMenuEntry(entry);
  }
  window.DoModal();
  customising = false;
}

bool FMAIN::ResetWorkspaceMenus() {
  std::string error;
  const bool read = LoadWorkspace(vx::ApplicationDataDir() / "workspaces" / "VX5.rc", &error);
  SwitchMainMenuBar();
  return read;
}

void FMAIN::ReplaceWorkspaceMenus(std::vector<AFXMenu*> menus) {
  // The lists' items are not the workspace's: they leave the menus first,
  // and the shown bar is rebuilt from the new main menu bar.
  RemoveAllSubMenus();
  for (AFXMenu* menu : menus) {
    workspace_->RemoveMenu(menu->GetID());
    workspace_->AddMenu(menu);
  }
  if (workspace_->FindMenu(kMainMenuBarID)) workspace_->SwitchMenuBar(kMainMenuBarID);
  InvalidateAllSubMenus();
  SwitchMainMenuBar();
}
