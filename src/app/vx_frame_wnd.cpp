// The panel commands and the command tables of the main frame.
#include "app/vx_frame_wnd.h"

#include <iterator>

#include "app/frame_objects.h"
#include "framework/afx_commands.h"
#include "toolbars/toolbar_manager.h"

namespace {

struct PanelCommand {
  uint32_t command;
  uint32_t panel;
  int32_t flags;
};

constexpr PanelCommand kPanels[] = {
    {1200, IDR_MAINFRAME, 130},         {1201, IDR_PANELS, 130},
    {1202, IDR_DRAW_EDIT, 132},         {1204, IDR_DRAW_VP, 129},
    {1208, IDD_TOOLBAR_STATUS, 131},    {1215, IDR_OPTIONS_BAR, 130},
    {1216, IDR_SNAP_LAYERS, 130},       {1217, IDD_TOOLBAR_MMASTER, 130},
    {1219, IDD_TOOLBAR_MARK, 130},      {1222, IDD_TOOLBAR_HINTSGUIDES, 130},
    {1223, IDD_TOOLBAR_TEMPLATES, 130}, {1224, IDD_TOOLBAR_BACKGROUND, 130},
};

// Enabled commands that close an open panel but open none.
constexpr uint32_t kCloseOnly[] = {1213, 1214, 1218, 1220, 1230};

}  // namespace

// Answers for both tables, because WindowProc uses it to enable a command as well as to run it; a
// command missing here goes to the base class.
bool VXFrameWnd::IsPanelCommand(uint32_t command) {
  for (const PanelCommand& p : kPanels)
    if (p.command == command) return true;
  for (uint32_t c : kCloseOnly)
    if (c == command) return true;
  return false;
}

void VXFrameWnd::LoadCommandTables() {
  AFXCommands* commands = AfxGetCommands();
  if (!commands) return;
  const auto& icons = GetBuiltinCommandIcons();
  commands->AddIcons(icons.data(), icons.size());
  commands->LoadTables();
  LoadDefaultShortcuts(commands);
}

// An open panel is looked up by the command less 1000, so 1200 searches for 200, and is closed.
// Otherwise the command's row in kPanels opens its panel. A command from kCloseOnly has no row, so
// with nothing open it does nothing and still counts as handled.
bool VXFrameWnd::TogglePanel(uint32_t command) {
  CToolbarManager* manager = AfxGetToolbarManager();
  if (!manager) return true;
  if (CToolbarObject* open = manager->FindToolbarObject(command - 1000, 0, nullptr)) {
    manager->CloseToolbar(open, true);
    return true;
  }
  for (const PanelCommand& p : kPanels)
    if (p.command == command) manager->ShowToolbar(nullptr, p.panel, p.flags, true, 0);
  return true;
}

LRESULT VXFrameWnd::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The command number is carried in the message itself, as an offset from the base: base + 1200
  // asks for the state of command 1200.
  if (message >= kMsgCommandState && message < kMsgCommandState + 0x10000) {
    uint32_t n = message - kMsgCommandState;
    if (n == 1010 || n == 1011 || IsPanelCommand(n)) {
      // The drawing test is made by a later library.
      const bool enabled = n != 1011 || HasFrameDialog(FrameDialogKind::kRenderingTest);
      // The query counts as answered even when no CCmdUI came with it.
      if (auto* ui = reinterpret_cast<CCmdUI*>(lParam)) ui->Enable(enabled);
      return 1;
    }
  }
  if (message >= kMsgCommand && message < kMsgCommand + 0x10000) {
    uint32_t n = message - kMsgCommand;
    if (n == 1010) {
      OnCommand1010();
      return 1;
    }
    if (n == 1011) {
      OnCommand1011();
      return 1;
    }
    // Commands that are neither 1010, 1011 nor a panel's fall through to the base class.
    if (IsPanelCommand(n)) return TogglePanel(n) ? 1 : 0;
  }
  return AFXMainFrameWnd::WindowProc(message, wParam, lParam);
}

void VXFrameWnd::OnCommand1011() {
  FrameDialogRecord record;
  RunFrameDialog(FrameDialogKind::kRenderingTest, this, record);
}
