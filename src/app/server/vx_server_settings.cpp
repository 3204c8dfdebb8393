/*
 * Runs a dialog that shows the partner records of a plug-ins menu and changes them through that
 * menu. Clicks and selection changes arrive in WindowProc, which passes them to the handlers.
 * After a handler has changed the records, Fill rebuilds the list from them and UpdateControls
 * sets the buttons and the path text to match. A row's position in the list is also its index in
 * the records, and `selected` holds it for both, so a change to the records must be followed by
 * Fill.
 */
#include "app/server/vx_server_settings.h"

#include <filesystem>
#include <utility>

#include "app/dialogs/frame_file_panel.h"
#include "app/dialogs/frame_messages.h"
#include "app/server/server_state.h"
#include "app/server/vx_plugins.h"
#include "framework/progress/status_dlg.h"
#include "platform/carbon/carbon_events.h"
#include "platform/kit/l_pane.h"

namespace {

constexpr int32_t kAddButton = 4, kRemoveButton = 5, kRemoveAllButton = 6, kSearchButton = 7;
constexpr int32_t kPartnerList = 12, kPathText = 14;

// The folder of the last partner added, for the next open panel of the run.
std::string& LastAddFolder() { return TheServerState().lastAddFolder; }

}  // namespace

VXServerSettings::VXServerSettings(CPluginsMenu* menu, AFXHost* parent) : AFXDialog(9400, parent), menu_(menu) {}

LRESULT VXServerSettings::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kAddButton):
      OnAdd();
      return 1;
    case kMsgControlNotify | uint32_t(kRemoveButton):
      OnRemove();
      return 1;
    case kMsgControlNotify | uint32_t(kRemoveAllButton):
      OnRemoveAll();
      return 1;
    case kMsgControlNotify | uint32_t(kSearchButton):
      OnSearch();
      return 1;
    case uint32_t(msg_LCLCSelectionChanged):
      // Copies the new selection from the list into `selected`, which UpdateControls reads.
      UpdateData(true);
      UpdateControls();
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

void VXServerSettings::DoDataExchange(CDataExchange* dx) {
  // The exchange runs again with each UpdateData, but the list control is to be attached just
  // once.
  if (!bound_) {
    DDX_Control(dx, kPartnerList, list_);
    bound_ = true;
  }
  if (dx->m_bSaveAndValidate)
    selected = list_.GetCurSel();
  else
    list_.SetCurSel(selected);
}

int VXServerSettings::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  Fill();
  return 1;
}

void VXServerSettings::Fill() {
  list_.ResetContent();
  if (menu_)
    for (const PlugInRec& record : menu_->Records()) list_.AddString(record.target.filename().c_str());
  // Keeps the selection on a row after a removal: with three partners and the last selected,
  // removing it leaves a count of 2, and `selected` goes from 2 to 1. An empty list gives -1.
  if (selected >= list_.GetCount()) selected = list_.GetCount() - 1;
  list_.SetCurSel(selected);
  UpdateControls();
}

void VXServerSettings::UpdateControls() {
  const int32_t count = list_.GetCount();
  const bool any = selected >= 0 && selected < count;
  for (const auto& [id, on] : {std::pair{kRemoveButton, any}, std::pair{kRemoveAllButton, count > 0}}) {
    EnableDlgItem(id, on);
    // The kit leaves redrawing to the caller.
    if (LPane* button = FindChildPane(id)) button->Refresh();
  }
  std::string path;
  if (any && menu_ && size_t(selected) < menu_->Records().size()) path = menu_->Records()[size_t(selected)].target;
  if (path.size() > 1024) path.resize(1024);
  SetDlgItemText(kPathText, path.c_str());
}

void VXServerSettings::AddPartner(const std::string& path) {
  if (!menu_ || path.empty()) return;
  std::error_code ec;
  // The resolved path is what gets compared, so a partner reached through a symbolic link is
  // recognized as listed. If the path cannot be resolved, the comparison is skipped and the menu
  // decides.
  const std::filesystem::path target = std::filesystem::canonical(path, ec);
  for (const PlugInRec& record : menu_->Records())
    if (!ec && record.target == target) return;
  // Something that is no partner cannot be listed.
  if (!menu_->AddPartner(path)) {
    SysBeep(1);
    return;
  }
  Fill();
}

void VXServerSettings::OnAdd() {
  CFramePanel panel(true, "", "", 0x1004u, nullptr, this);
  panel.title = FrameText("Choose plugin application");
  if (!LastAddFolder().empty()) panel.initialFolder = LastAddFolder();
  if (panel.DoModal() != 900) return;
  const std::string path = panel.GetPathName();
  if (path.empty()) return;
  // Remembered before the partner is accepted, so the next panel opens in this folder even if the
  // choice is refused.
  LastAddFolder() = std::filesystem::path(path).parent_path().string();
  AddPartner(path);
}

void VXServerSettings::OnRemove() {
  // Fetches the current row first, since the index is used on the records below.
  UpdateData(true);
  if (!menu_ || selected < 0 || size_t(selected) >= menu_->Records().size()) {
    SysBeep(1);
    return;
  }
  menu_->RemovePartner(selected);
  Fill();
}

void VXServerSettings::OnRemoveAll() {
  if (!menu_) return;
  menu_->RemoveAllPartners();
  selected = -1;
  Fill();
}

void VXServerSettings::OnSearch() {
  if (!menu_) return;
  CStatusDlg::Create();
  CStatusDlg::Begin();
  CStatusDlg::SetText2(FrameText("Searching for plugins...").c_str());
  CStatusDlg::SetRange(0, 100);
  // The callback handles waiting events before it asks for the cancel state, so that a click on
  // Cancel can be noticed during the search.
  const int32_t added = menu_->Search([] {
    CStatusDlg::PumpEvents();
    return CStatusDlg::IsCancelled() != 0;
  });
  CStatusDlg::End();
  CStatusDlg::Close();
  // A search that adds nothing leaves the list and its selection untouched.
  if (added > 0) {
    selected = -1;
    Fill();
  }
}

int32_t RunPartnerSettings(CPluginsMenu* menu) {
  VXServerSettings dialog(menu, AfxGetMainWnd());
  return dialog.DoModal();
}
