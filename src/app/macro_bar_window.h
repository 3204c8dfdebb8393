// CMacroBarDlg: the four pop-ups of the macro bar (bar 26058) — the folder
// of the Macros folders, the macro of that folder, the scripted tool and
// the quick-macro slot to assign the chosen macro to. The main frame fills
// them from its tables (FMAIN::FillMacroBarMenus) and hears each choice
// (FMAIN::OnMacroBarChoice).
//
// The bar's panes are rebuilt whenever the toolbar windows are laid out
// again, and the bar comes and goes: the pop-ups are bound again to the
// panes of the shown bar before every fill, and are unbound while the bar
// is closed.
#pragma once

#include <cstdint>

#include "controls/buttons/combo_wrappers.h"
#include "framework/commands/command_ids.h"
#include "framework/dialogs.h"

class FMAIN;
class LPane;

// The macro bar, and its items (also the pop-ups' control IDs).
inline constexpr uint32_t kMacroBarNumber = IDR_MACROCALL_BAR;
inline constexpr int32_t kMacroFolderMenuID = 34189;
inline constexpr int32_t kMacroListID = 33359;
inline constexpr int32_t kMacroToolsMenuID = 33357;
inline constexpr int32_t kMacroAssignMenuID = ID_MACROCALL_ASSIGN;

class CMacroBarDlg : public AFXDialog {
 public:
  explicit CMacroBarDlg(FMAIN* frame);
  ~CMacroBarDlg() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override {}
  void OnCancel() override {}

  // Binds the pop-ups to the shown bar's panes (unbinds them without a
  // shown bar); whether a bar is bound.
  bool Bind();
  // A pop-up when bound (null otherwise).
  CComboBox* Popup(int32_t id);
  // The shown macro bar's view pane, or none.
  static LPane* FindBarPane();

 private:
  void Unbind();
  FMAIN* frame_;
  CComboBox folders_, macros_, tools_, assign_;
};
