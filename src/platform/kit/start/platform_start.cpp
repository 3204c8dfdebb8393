#include "platform/kit/start/platform_start.h"

#include "platform/bundle.h"
#include "platform/carbon/app_resources.h"
#include "platform/carbon/apple_events.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/carbon/clipboard.h"
#include "platform/carbon/cursors.h"
#include "platform/carbon/process_manager.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_scroller_view.h"
#include "platform/kit/l_text_edit.h"
#include "platform/kit/registrar.h"
#include "platform/kit/tables/l_multi_panel_view.h"
#include "platform/kit/tables/l_table_view.h"
#include "platform/qd/font_engine.h"

namespace vx {

std::string KitUndoText(int16_t kind, bool redo) {
  const std::string prefix = redo ? "AFX_REDO_" : "AFX_UNDO_";
  const char* fallback = redo ? "Redo" : "Undo";
  if (auto text = BundleLookupString(prefix + std::to_string(kind), "AFX")) return *text;
  return BundleCopyLocalizedString(prefix + "0", fallback, "AFX");
}

std::unique_ptr<display::Backend> StartWindowPlatform(const WindowPlatformOptions& options, std::string* error) {
  std::string chosen, why;
  std::unique_ptr<display::Backend> backend = display::OpenDisplay(
      options.display.c_str(), options.width, options.height, options.title, &chosen, &why, options.scale);
  if (!backend) {
    if (error) *error = "cannot open the screen: " + why;
    return nullptr;
  }
  // Without its interface font the program can show no text at all.
  if (!qd_fonts::Initialise(&why)) {
    if (error) *error = "cannot find the interface font: " + why;
    return nullptr;
  }
  // The window manager first: the menu bar and the cursor go on its screen.
  InitWindowManager(backend.get());
  if (carbon::OpenApplicationResources(&why) != noErr) {
    InitWindowManager(nullptr);
    if (error) *error = "cannot read the program's resources: " + why;
    return nullptr;
  }
  InitMenuManager();
  RegisterKitClasses();
  RegisterControlClasses();
  RegisterTextClasses();
  RegisterTableClasses();
  RegisterScrollerClasses();
  RegisterPanelClasses();
  display::Backend* screen = backend.get();
  SetSystemClipboardBridge([screen](std::string* text) { return screen->GetClipboardText(text); },
                           [screen](const std::string& text) { screen->SetClipboardText(text); });
  LUndoer::SetUndoTextSource(KitUndoText);
  // Bringing the program forward and asking for the person's attention
  // (the partner server does both) act on the window; the window's focus
  // tells whether another program is in front.
  SetFrontProcessHook([screen] { screen->Raise(); });
  SetNotificationHook([screen](const std::string& text) { screen->RequestAttention(!text.empty()); });
  screen->focusChanged = [](bool focused) { SetOtherProcessFrontmost(!focused); };
  InstallAppleEventDispatch();
  InitCursor();
  return backend;
}

void StopWindowPlatform() {
  SetFrontProcessHook(nullptr);
  SetNotificationHook(nullptr);
  ResetAppleEvents();
  LUndoer::SetUndoTextSource(nullptr);
  ResetClipboard();
  ResetCursors();
  URegistrar::Reset();
  ResetMenuManager();
  InitWindowManager(nullptr);
  carbon::CloseApplicationResources();
}

}  // namespace vx
