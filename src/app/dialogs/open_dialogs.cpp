// The dialogs of the open and generate questions.
#include "app/dialogs/open_dialogs.h"

#include <algorithm>
#include <filesystem>

#include "app/dialogs/app_dialogs_state.h"
#include "controls/panels/field_helpers.h"
#include "formats/fontlist/open_questions.h"
#include "framework/file_dialog.h"
#include "platform/kit/controls.h"

namespace {

enum : int32_t {
  kMarkOpenContoursBox = 4,
  kFirstContourRadio = 2083,
  kDropInstructionsBox = 1759,
  kDoNotShowBox = 1760,
  kMessageText = 1482,
  kSecondLineText = 1526,
  kFirstFileRadio = 1473,
  kFileField = 2044,
  kBrowseButton = 2043,
  kPasswordField = 2152,
};

}  // namespace

int InitWithOKDefault(AFXDialog& dialog) {
  dialog.SetButtonRole(1, 900);
  return 1;
}

COpenContoursWarning::COpenContoursWarning(AFXHost* parent) : AFXDialog(27372, parent) {}

int COpenContoursWarning::OnInitDialog() {
  AFXDialog::OnInitDialog();
  return InitWithOKDefault(*this);
}

void COpenContoursWarning::DoDataExchange(CDataExchange* dx) {
  OPENQUESTIONS& q = OpenQuestions();
  DDX_Radio(dx, kFirstContourRadio, q.closeOpenContours);
  DDX_Value(dx, kMarkOpenContoursBox, q.markOpenContours);
}

CUPMWarning::CUPMWarning(AFXHost* parent) : AFXDialog(27355, parent) {}

int CUPMWarning::OnInitDialog() {
  AFXDialog::OnInitDialog();
  return InitWithOKDefault(*this);
}

void CUPMWarning::DoDataExchange(CDataExchange* dx) {
  DDX_Value(dx, kDropInstructionsBox, dropInstructions);
  DDX_Value(dx, kDoNotShowBox, OpenQuestions().skipUpmWarning);
}

CFileMsgDlg::CFileMsgDlg(int32_t resourceId, AFXHost* parent) : AFXDialog(resourceId, parent) {
  okText.LoadString("IDSD_OK");
  cancelText.LoadString("IDSD_CANCEL");
}

std::vector<std::string>& CFileMsgDlg::History() { return TheAppDialogsState().fileHistory; }

LRESULT CFileMsgDlg::WindowProc(uint32_t msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kMsgControlNotify + uint32_t(kBrowseButton)) {
    OnBrowse();
    return 1;
  }
  if (msg == kMsgControlNotify + uint32_t(kFirstFileRadio) ||
      msg == kMsgControlNotify + uint32_t(kFirstFileRadio + 1)) {
    UpdateData(true);
    EnableFileControls();
    return 1;
  }
  return AFXDialog::WindowProc(msg, wParam, lParam);
}

void CFileMsgDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kFileField, fileCombo_);
  DDX_Text(dx, kMessageText, message);
  DDX_Text(dx, kSecondLineText, secondLine);
  DDX_Radio(dx, kFirstFileRadio, useFile);
  DDX_Text(dx, kFileField, fileName);
}

int CFileMsgDlg::OnInitDialog() {
  if (!History().empty() && fileName.IsEmpty()) fileName = History().front().c_str();
  AFXDialog::OnInitDialog();
  // The names chosen before, to pick from; the field keeps its text.
  const std::string text = fileName.c_str();
  for (const std::string& name : History()) fileCombo_.AddString(name.c_str());
  fileName = text.c_str();
  UpdateData(false);
  SetDlgItemText(900, okText);
  SetDlgItemText(901, cancelText);
  ShowDlgItem(900, okText.IsEmpty() ? 0 : 5);
  ShowDlgItem(901, cancelText.IsEmpty() ? 0 : 5);
  EnableFileControls();
  return InitWithOKDefault(*this);
}

void CFileMsgDlg::EnableFileControls() {
  EnableDlgItem(kFileField, useFile == 1);
  EnableDlgItem(kBrowseButton, useFile == 1);
}

void CFileMsgDlg::OnBrowse() {
  CFileDialogEx panel(true, defaultExtension.c_str(), "", 0x801004u, filter.c_str(), this);
  if (!folderKey.empty())
    if (const char* folder = GetStoredDirectory(folderKey.c_str())) panel.initialFolder = folder;
  if (panel.DoModal() != 900) return;
  const std::string path = panel.GetPathName();
  if (!folderKey.empty()) SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), folderKey.c_str());
  UpdateData(true);
  fileName = path.c_str();
  UpdateData(false);
}

void CFileMsgDlg::OnOK() {
  UpdateData(true);
  const std::string name = fileName.c_str();
  auto& history = History();
  if (!name.empty() && std::find(history.begin(), history.end(), name) == history.end()) history.push_back(name);
  AFXDialog::OnOK();
}

CPasswordDlg::CPasswordDlg(AFXHost* parent) : AFXDialog(28401, parent) {}

int CPasswordDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // The password is typed unseen, straight away.
  if (AFXHost* field = GetDlgItem(kPasswordField)) {
    if (auto* edit = dynamic_cast<LEditText*>(field->GetPane())) edit->SetEchoMode(true);
    field->SetFocus();
  }
  return InitWithOKDefault(*this);
}

void CPasswordDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kPasswordField, password);
  DDX_Text(dx, kFileField, keyFile);
}
