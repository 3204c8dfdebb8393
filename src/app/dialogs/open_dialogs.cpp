// The dialogs of the open and generate questions.
#include "app/dialogs/open_dialogs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/dialogs/app_dialogs_state.h"
#include "app/dialogs/frame_messages.h"
#include "controls/buttons/popup_menu.h"
#include "controls/panels/field_helpers.h"
#include "formats/fontlist/open_questions.h"
#include "framework/file_dialog.h"
#include "framework/window_messages.h"
#include "model/font/font_info_block.h"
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

// Type 1 character set --------------------------------------------------------

namespace {
constexpr int32_t kCharsetCombo = 1701, kCharsetRadio = 1633;
constexpr int32_t kTerminalField = 1640, kTerminalReset = 1641, kTerminalParts = 1644;
}  // namespace

CEncodingExport::CEncodingExport(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

void CEncodingExport::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kCharsetCombo, combo_);
    bound_ = true;
  }
  DDX_Radio(dx, kCharsetRadio, option);
  DDX_CBIndex(dx, kCharsetCombo, comboIndex);
}

int CEncodingExport::OnInitDialog() {
  AFXDialog::OnInitDialog();
  EnsurePopupMenu(FindChildPane(kCharsetCombo));
  UpdateData(false);
  combo_.ResetContent();
  for (int i = 0; i < MsCharsetCount(); ++i) combo_.AddString(MsCharsetName(i));
  UpdateData(false);
  return InitWithOKDefault(*this);
}

void CEncodingExport::OnSelChange() {
  UpdateData(true);
  option = 2;
  UpdateData(false);
}

int32_t CEncodingExport::CharacterSet() const {
  switch (option) {
    case 0:
      return 200;
    case 1:
      return 2;
    case 2:
      return comboIndex >= 0 && comboIndex < MsCharsetCount() ? MsCharsetValue(comboIndex) : 0;
    default:
      return 0;
  }
}

LRESULT CEncodingExport::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  const int32_t id = int32_t(message & 0xFFFF);
  if ((message & 0xFFFF0000u) == kMsgControlNotify) {
    if (id == kCharsetCombo) {
      OnSelChange();
      return 1;
    }
    if (id >= kCharsetRadio && id < kCharsetRadio + 3) {
      for (int32_t k = 0; k < 3; ++k)
        if (LPane* radio = FindChildPane(kCharsetRadio + k)) {
          StBroadcastingStopper quiet(radio);
          radio->SetValue(kCharsetRadio + k == id ? 1 : 0);
        }
      UpdateData(true);
      return 1;
    }
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

// Type 1 terminal -------------------------------------------------------------

CT1ETerminal::CT1ETerminal(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

CT1ETerminal::~CT1ETerminal() = default;

std::string CT1ETerminal::ToField(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r') {
      text += '\n';
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (c < 0x80) {
      text += char(c);
    } else {
      // A byte above 127 is its Latin-1 character.
      text += char(0xC0 | (c >> 6));
      text += char(0x80 | (c & 0x3F));
    }
  }
  return text;
}

std::string CT1ETerminal::FromField(const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\r') {
      bytes += '\r';
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    if (c < 0x80) {
      bytes += char(c);
      ++i;
      continue;
    }
    // A character of two bytes up to U+00FF is its Latin-1 byte; any other
    // character has no byte in the font's text and becomes '?'.
    size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (length == 2 && i + 1 < text.size() && c <= 0xC3)
      bytes += char(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
    else
      bytes += '?';
    i += std::min(length, text.size() - i);
  }
  return bytes;
}

void CT1ETerminal::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kTerminalParts, parts_);
    bound_ = true;
  }
  DDX_CBIndex(dx, kTerminalParts, part);
  DDX_Text(dx, kTerminalField, edited);
}

void CT1ETerminal::ShowPart() {
  const int32_t which = part == 1 ? 1 : 0;
  edited = ToField(texts[which]).c_str();
  UpdateData(false);
  // The field may hold the text in its own form: what it gives back
  // unedited is the baseline.
  fieldBaseline_ = GetDlgItemText(kTerminalField).ToStdString();
  edited = fieldBaseline_.c_str();
}

void CT1ETerminal::TakeField(int32_t which) {
  const std::string text = edited.ToStdString();
  if (text != fieldBaseline_) texts[which == 1 ? 1 : 0] = FromField(text);
}

int CT1ETerminal::OnInitDialog() {
  AFXDialog::OnInitDialog();
  EnsurePopupMenu(FindChildPane(kTerminalParts));
  UpdateData(false);
  parts_.ResetContent();
  parts_.AddString(FrameText("IDSD_T1_TERMINAL_CLEARTEXT").c_str());
  parts_.AddString(FrameText("IDSD_T1_TERMINAL_PRIVATE").c_str());
  kept[0] = texts[0];
  kept[1] = texts[1];
  part = 0;
  ShowPart();
  shown = 1;
  return 1;
}

void CT1ETerminal::OnSelChange() {
  if (!shown) return;
  const int32_t left = part;
  UpdateData(true);
  TakeField(left);
  ShowPart();
}

void CT1ETerminal::OnReset() {
  UpdateData(true);
  const int32_t which = part == 1 ? 1 : 0;
  texts[which] = kept[which];
  ShowPart();
}

void CT1ETerminal::OnOK() {
  UpdateData(true);
  TakeField(part);
  AFXDialog::OnOK();
}

LRESULT CT1ETerminal::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kTerminalReset):
      OnReset();
      return 1;
    case kMsgControlNotify | uint32_t(kTerminalParts):
      OnSelChange();
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

int RunT1Terminal(T1ESTREAM::TEXTPARTS* record) {
  if (!record) return -1;
  CT1ETerminal dialog(AfxGetMainWnd());
  dialog.texts[0] = record->cleartext ? record->cleartext : "";
  dialog.texts[1] = record->privateText ? record->privateText : "";
  if (dialog.DoModal() != 900) return -1;
  for (int k = 0; k < 2; ++k) {
    char* copy = new char[dialog.texts[k].size() + 1];
    std::memcpy(copy, dialog.texts[k].data(), dialog.texts[k].size());
    copy[dialog.texts[k].size()] = 0;
    (k == 0 ? record->newCleartext : record->newPrivateText) = copy;
  }
  return 0;
}
