// The save question and the interface reset.
#include "app/dialogs/frame_dialogs.h"

namespace {

enum : int32_t {
  kDontSaveButton = 8,
  kSaveButton = 1900,
  kFontNameText = 1481,
  kFirstResetRadio = 1473,
  kWorkspaceList = 1722,
};

}  // namespace

CFontClose::CFontClose(AFXHost* parent) : AFXDialog(528, parent) {}

LRESULT CFontClose::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // A button's message is kMsgControlNotify plus its pane number. These two buttons close the
  // dialog with their own codes; everything else goes to the base.
  if (message == kMsgControlNotify + uint32_t(kDontSaveButton)) {
    EndDialog(8);
    return 1;
  }
  if (message == kMsgControlNotify + uint32_t(kSaveButton)) {
    EndDialog(7);
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

void CFontClose::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kFontNameText, messageText); }

int CFontClose::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // Return saves.
  SetButtonRole(1, kSaveButton);
  return 1;
}

CResetUIDlg::CResetUIDlg(AFXHost* parent) : AFXDialog(28421, parent) {}

LRESULT CResetUIDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message >= kMsgControlNotify + uint32_t(kFirstResetRadio) &&
      message <= kMsgControlNotify + uint32_t(kFirstResetRadio + 2)) {
    // The three buttons are one set: the one turned on turns the others off.
    const int32_t on = int32_t(message - kMsgControlNotify);
    for (int32_t id = kFirstResetRadio; id <= kFirstResetRadio + 2; ++id)
      if (id != on)
        if (LPane* radio = FindChildPane(id)) {
          // The stopper keeps the button silent while it is switched off, so the change does not
          // come back here as another notification.
          StBroadcastingStopper quiet(radio);
          radio->SetValue(0);
        }
    // Called after the other buttons are off, so that the exchange finds a single one on.
    OnRadioChanged();
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

void CResetUIDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, kFirstResetRadio, choice);
  DDX_Control(dx, kWorkspaceList, list_);
}

void CResetUIDlg::OnRadioChanged() {
  UpdateData(true);
  // The workspace list can be used only while the third button, choice 2, is on.
  list_.EnableWindow(choice == 2);
}

int CResetUIDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  list_.EnableWindow(choice == 2);
  if (workspaceNames)
    for (size_t i = 0; i < workspaceNames->size(); ++i) {
      const std::string& name = (*workspaceNames)[i];
      const size_t dot = name.rfind('.');
      // Only the last extension is dropped: "a.b.xml" shows as "a.b". A name without a dot gives
      // npos and is shown whole.
      const int32_t row = list_.AddString(name.substr(0, dot).c_str());
      // The row carries the index into workspaceNames, so the result does not depend on where the
      // list places the name.
      list_.SetItemData(row, intptr_t(i));
    }
  // Closing without OK therefore reports 0, keep the interface.
  result = 0;
  return 1;
}

void CResetUIDlg::OnOK() {
  UpdateData(true);
  result = choice;
  if (choice == 2) {
    const int32_t row = list_.GetCurSel();
    // A selected row holding index 3 gives 5. With no row selected the answer falls back to 0, and
    // the interface is kept.
    result = row >= 0 ? 2 + int32_t(list_.GetItemData(row)) : 0;
  }
  AFXDialog::OnOK();
}
