// The macro bar's pop-ups, bound to the panes of the shown bar.
#include "app/macro_bar_window.h"

#include "app/fmain.h"
#include "platform/kit/l_view.h"
#include "toolbars/toolbar_manager.h"
#include "toolbars/toolbar_window.h"

CMacroBarDlg::CMacroBarDlg(FMAIN* frame) : AFXDialog(-1, frame), frame_(frame) {}

CMacroBarDlg::~CMacroBarDlg() {
  // The panes may be gone with their toolbar: let go without touching them.
  Unbind();
}

// Each pop-up is disowned before its pane pointer is cleared, and the dialog's own pane goes last.
// Both Bind and the destructor come through here.
void CMacroBarDlg::Unbind() {
  for (AFXHost* popup : {&folders_, &macros_, &tools_, &assign_}) {
    popup->DisownPane();
    popup->AttachPane(nullptr, false);
  }
  DisownPane();
  AttachPane(nullptr, false);
}

// Every step of the lookup may come up empty, and the result is then null; a found bar implies a
// manager, so the manager needs no second check.
LPane* CMacroBarDlg::FindBarPane() {
  CToolbarManager* manager = AfxGetToolbarManager();
  CToolbarObject* bar = manager ? manager->FindToolbarObject(kMacroBarNumber, 0, nullptr) : nullptr;
  CToolbar* window = bar ? manager->WindowOf(bar->GetContainer()) : nullptr;
  return window ? window->FindPaneByID(PaneIDT(kMacroBarNumber)) : nullptr;
}

bool CMacroBarDlg::Bind() {
  // Old bindings go first, so when no bar is shown the pop-ups are left unbound rather than
  // holding earlier panes.
  Unbind();
  LPane* bar = FindBarPane();
  if (!bar) return false;
  // The pane must be attached before UpdateData, because DoDataExchange searches it for the
  // pop-ups and does nothing without it.
  AttachPane(bar, false);
  UpdateData(false);
  return true;
}

CComboBox* CMacroBarDlg::Popup(int32_t id) {
  CComboBox* popup = id == kMacroFolderMenuID   ? &folders_
                     : id == kMacroListID       ? &macros_
                     : id == kMacroToolsMenuID  ? &tools_
                     : id == kMacroAssignMenuID ? &assign_
                                                : nullptr;
  // An unknown ID and a pop-up without a pane both give null, so callers need a single test.
  return popup && popup->GetPane() ? popup : nullptr;
}

void CMacroBarDlg::DoDataExchange(CDataExchange* dx) {
  // A pop-up the bar's layout lacks stays unbound.
  LPane* bar = GetPane();
  if (!bar) return;
  const std::pair<int32_t, CComboBox*> popups[] = {{kMacroFolderMenuID, &folders_},
                                                   {kMacroListID, &macros_},
                                                   {kMacroToolsMenuID, &tools_},
                                                   {kMacroAssignMenuID, &assign_}};
  for (const auto& [id, popup] : popups)
    if (bar->FindPaneByID(PaneIDT(id))) DDX_Control(dx, id, *popup);
}

LRESULT CMacroBarDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // A pop-up about to open: the main frame fills its menu.
  if (message == WM_MENUFONT) return frame_->SendMessage(message, wParam, lParam);
  // The high half of the message tells the kind and the low half the control: 0x824F there is
  // 33359, the macro list. IDs without a bound pop-up fall through to the base class.
  if ((message & 0xFFFF0000u) == kMsgControlNotify) {
    const int32_t id = int32_t(message & 0xFFFF);
    if (CComboBox* popup = Popup(id)) {
      frame_->OnMacroBarChoice(id, popup->GetCurSel());
      return 1;
    }
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}
