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
    {"IDSD_BACKGROUND", 224},    {"IDSD_HINTS_AND_GUIDES", 222}, {"IDSD_MACRO", 26058}, {"IDSD_MARK2", 219},
    {"IDSD_MASK", 223},          {"IDSD_MULTIPLE_MASTER", 217},  {"IDSD_PAINT", 26040}, {"IDSD_PANELS", 26080},
    {"IDSD_LOCK_LAYERS", 26118}, {"IDSD_SHOW_LAYERS", 26075},    {"IDSD_14", 26059},    {"IDSD_TOOLS", 26037},
    {"IDSD_CONTOUR", 26039},
};

// Down the left column of the window-menu table, then down the right one.
constexpr CustomizeListRow kCustomizeWindowMenus[] = {
    {"IDSD_GLYPH_WINDOW", 26021},
    {"IDSD_FONT_WINDOW", 26017},
    {"IDSD_PREVIEW_WINDOW", 26030},
    {"IDSD_PREVIEW_TEXT", 26033},
    {"IDSD_METRICS_EDITOR", 26026},
    {"IDSD_KERNING_EDITOR", 26023},
    {"IDSD_RULER", 26032},
    {"IDSD_TOOLBARS", 26034},
    {"IDSD_BRUSH_SIZE", 26004},
    {"IDSD_BRUSH_STROKES", 26005},
    {"IDSD_COMPONENT_TOOL", 26093},
    {"IDSD_GLYPHS_BAR", 26022},
    {"IDSD_TRUETYPE_HINTING_LAYERS", 26110},
    {"IDSD_MACRO_EDITOR", 26024},
    {"IDSD_OPENTYPE_EDITOR", 26028},
    {"IDSD_GLYPH_VIEW", 26015},
    {"IDSD_OUTPUT_PANEL", 26029},
    {"IDSD_CLASSES_LIST", 26014},
    {"IDSD_EDITOR_PANEL", 26016},
    {"IDSD_DRAWING_TOOL", 26094},
    {"IDSD_BITMAP_TOOL", 26092},
    {"IDSD_ENVELOPE_TOOL", 26095},
    {"IDSD_INTERPOLATE_TOOL", 26096},
    {"IDSD_TRUETYPE_HINTING", 26108},
    {"IDSD_TYPE_1_HINTING", 26051},
    {"IDSD_SET_STARTPOINT_TOOL", 26099},
    {"IDSD_PREVIEW_PANEL_VIEW_OPTIONS", 26031},
    {"IDSD_METRICS_WINDOW_COMMANDS", 26084},
    {"IDSD_METER_TOOL", 26097},
    {"IDSD_EDIT_TOOL", 26106},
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
