/*
 * Calls the registration function of each window, dialog, panel and tool group in turn, then hands
 * the server state its name-clash dialog and installs the scripting hooks. The whole job is one
 * straight list: no call depends on a value returned by another, and no result is checked here, so
 * a failure inside a registration would not show at this level.
 */
#include "programs/window_parts.h"

#include "app/server/server_state.h"
#include "printing/printing_dlg.h"
#include "scripting/macro/macro_parts.h"
#include "scripting/runtime/frame_scripting.h"
#include "tools/paint/paint_tool.h"
#include "tools/view_tools.h"
#include "transform/windows/transform_windows.h"
#include "windows/dialogs/add_glyphs_dlg.h"
#include "windows/dialogs/mm_dialogs.h"
#include "windows/dialogs/open_installed_dlg.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/fontinfo/font_info_dlg.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/symbols_dialog.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/properties/property_panel.h"
#include "windows/hinting/tt_tool.h"
#include "windows/kerning/kerning_panels.h"
#include "windows/metrics/fpreview.h"
#include "windows/opentype/opentype_panel.h"
#include "windows/opentype/ot_sample_frame.h"
#include "windows/preferences/preferences_dlg.h"
#include "windows/suitcase/mac_suit_export_dlg.h"

void RegisterWindowParts() {
  RegisterFontWindow();
  RegisterFontDialogs();
  RegisterMultipleMasterDialogs();
  RegisterFontFileDialogs();
  RegisterAddGlyphsDialog();
  RegisterFontInfoDialog();
  RegisterPreferencesDialog();
  RegisterGlyphWindow();
  RegisterMetricsWindow();
  RegisterPropertyPanel();
  RegisterTools();
  RegisterPaintTool();
  RegisterMacroEnvironment();
  RegisterHintingTool();
  RegisterTransformWindows();
  RegisterOpenTypePanels();
  RegisterOpenTypeFramePanels();
  RegisterSuitcaseDialogs();
  RegisterKerningPanels();
  RegisterPrintDialog();
  // Assigns the function without calling it, so no dialog appears here. Code that holds the server
  // state can run it later through this field without including a window header.
  TheServerState().nameClashDialog = RunNameClashDialog;
  // The frame's scripting hooks and the Python tool's maker.
  vx::script::InstallFrameScripting();
}
