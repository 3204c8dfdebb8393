// The glyph-list dialog: its classes, and its list files written safely.
#include "transform/windows/transform_list.h"

#include <filesystem>
#include <string>

#include "base/exarray.h"
#include "controls/panels/field_helpers.h"
#include "controls/panels/msg_dlg.h"
#include "framework/file_dialog.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "platform/file_access.h"
#include "platform/safe_file.h"
#include "transform/windows/action_panels.h"

namespace {

// Keeps one text, the glyph list, which typing, a font class or a file can each replace. The
// handlers follow one pattern: UpdateData(true) brings the controls into the members, the text is
// changed, and UpdateData(false) shows it. OnOpenList and OnSaveList only find the path and
// remember its folder; ReadList and WriteList do the file work.
constexpr int32_t kListText = 1402, kClassCombo = 2170, kSaveList = 1404, kOpenList = 1403;

std::string ListText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

}  // namespace

CTransformList::CTransformList(AFXHost* parent, FONT* font) : AFXDialog(kLayout, parent), font_(font) {}

void CTransformList::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kListText, text);
  BindPopup(this, dx, kClassCombo, classes, {"IDSD_LIST_BY_HAND"}, classChoice);
}

int CTransformList::OnInitDialog() {
  CDataExchange dx{false, this};
  BindPopup(this, &dx, kClassCombo, classes, {"IDSD_LIST_BY_HAND"}, classChoice);
  // Item 0 is the by-hand entry bound above, so class c becomes item c + 1: the class at index 2
  // is item 3, and OnClassChosen takes the 1 off again. Without a font only the by-hand entry is
  // there.
  if (font_)
    for (int c = 0; c < font_->classes.count; ++c) {
      char name[256] = {0};
      FONT::GetClassName(name, sizeof name, font_->classes.data[c]);
      classes.AddString(name);
    }
  classChoice = 0;
  const int r = AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  SetIconButtons(this, {{kSaveList, 3520, "IDSD_SAVE_LIST"}, {kOpenList, 3494, "IDSD_OPEN_LIST"}});
  return r;
}

// Item 0 unlocks the field and leaves its text alone, so a class can be chosen first and its
// glyphs then edited by hand. The other items lock the field.
void CTransformList::OnClassChosen() {
  UpdateData(true);
  if (classChoice < 0) return;
  EnableDlgItem(kListText, classChoice == 0);
  if (classChoice > 0 && font_ && classChoice - 1 < font_->classes.count) {
    EXARRAY<int> members;
    font_->ParseKerningClass(members, font_->classes.data[classChoice - 1]);
    std::string list;
    // Each member adds a slash and its glyph name, as in /A/Aacute for two glyphs. An index
    // without a glyph, or a glyph without a name, is left out.
    for (int i = 0; i < members.count; ++i)
      if (const GLYPH* g = font_->GetGlyph(members.data[i]); g && g->name) list += std::string("/") + g->name;
    text = list.c_str();
  }
  UpdateData(false);
}

bool CTransformList::ReadList(const std::string& path) {
  std::string content;
  if (!vx::ReadUserFile(path, &content, nullptr, vx::kTextFileLimit)) return false;
  // Brings the class choice into its member, since UpdateData(false) below writes that back along
  // with the text.
  UpdateData(true);
  if (content.empty()) return false;
  text = content.c_str();
  UpdateData(false);
  return true;
}

bool CTransformList::WriteList(const std::string& path) {
  UpdateData(true);
  vx::SafeFile file(path);
  // The chain stops at the first step that fails, and only a successful Commit returns true. A
  // stop at any step leads to the message with the file's own error.
  if (file.IsOpen() && file.Write(std::string_view(text.c_str())) && file.Commit()) return true;
  CMsgDlg box(this, 555);
  box.message = file.Error().c_str();
  box.okCaption = ListText("IDSD_OK").c_str();
  box.showCancel = 0;
  box.DoModal();
  return false;
}

void CTransformList::OnOpenList() {
  CFileDialogEx dialog(true, "txt", nullptr, 0x801800, "130", this);
  if (const char* folder = GetStoredDirectory("TransformList")) dialog.initialFolder = folder;
  if (dialog.DoModal() != 900) return;
  const std::string path = dialog.GetPathName();
  // Stored before the read, so the folder is remembered even if the file gives no list. OnSaveList
  // uses the same key, so each dialog starts where the other was last used.
  SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), "TransformList");
  ReadList(path);
}

void CTransformList::OnSaveList() {
  CFileDialogEx dialog(false, "txt", nullptr, 0x800006, "130", this);
  dialog.title = ListText("IDS_SAVE");
  if (const char* folder = GetStoredDirectory("TransformList")) dialog.initialFolder = folder;
  if (dialog.DoModal() != 900) return;
  const std::string path = dialog.GetPathName();
  SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), "TransformList");
  WriteList(path);
}

LRESULT CTransformList::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify + kOpenList:
      OnOpenList();
      return 1;
    case kMsgControlNotify + kSaveList:
      OnSaveList();
      return 1;
    case kMsgControlNotify + kClassCombo:
      OnClassChosen();
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}
