/*
 * Lists the font's choosable stored tables with a check box each and turns the answer into a list
 * of tags to omit. OnInitDialog fills the rows and keeps each table's index in its row data; OnOK
 * follows these indices back to the font and collects the tags in leftOut. The font's own tables
 * are only read, so the caller applies leftOut.
 */
#include "app/dialogs/custom_tables_dialog.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app/dialogs/frame_messages.h"
#include "app/dialogs/open_dialogs.h"
#include "model/font/font.h"
#include "model/font/tt_info.h"

namespace {

enum : int32_t { kTableList = 1936, kSkipAllBox = 2067 };

// Packs four characters with the first in the highest byte: "GDEF" gives 0x47444546. The array
// size of 5 counts the terminating zero, so a literal of another length does not compile.
constexpr uint32_t TagOf(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
         uint32_t(uint8_t(text[3]));
}

// Tables that tools of the field keep beside the font and that do not
// depend on the glyph order the export writes.
constexpr const char* kSafeTables[] = {"TSIV", "TSIS", "TSIP", "TSID", "TSI0", "TSI1", "TSI2", "TSI3",
                                       "TSI4", "TSI5", "TSIB", "TSIJ", "VXKZ", "fdsc", "feat"};

// The reverse of TagOf. The text always has four characters, so a tag padded with a space keeps
// it.
std::string TagText(uint32_t fileTag) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[size_t(i)] = char((fileTag >> (24 - 8 * i)) & 0xFF);
  return text;
}

// Case is ignored, so "FEAT" matches "feat".
bool IsSafeTable(const std::string& tag) {
  auto lower = [](std::string s) {
    // tolower is undefined for negative values, and tag bytes above 127 could be negative as plain
    // char; hence the unsigned parameter.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
  };
  const std::string wanted = lower(tag);
  return std::any_of(std::begin(kSafeTables), std::end(kSafeTables),
                     [&](const char* safe) { return lower(safe) == wanted; });
}

// The width of the list's vertical scroll bar.
constexpr int32_t kScrollBarWidth = 15;

}  // namespace

bool IsChoosableStoredTable(uint32_t fileTag) {
  return fileTag != TagOf("GDEF") && fileTag != TagOf("GPOS") && fileTag != TagOf("GSUB") && fileTag != TagOf("DSIG") &&
         fileTag != TagOf("EULA");
}

CTTCustomTablesDlg::CTTCustomTablesDlg(AFXHost* parent) : AFXDialog(27367, parent) {}

LRESULT CTTCustomTablesDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The top four bits give the kind of message. They are exchanged for the command-state kind
  // while the lower 28 bits pass on unchanged.
  if ((message & 0xF0000000u) == kMsgStateHandler)
    return AFXDialog::WindowProc((message & 0x0FFFFFFFu) | kMsgCommandState, wParam, lParam);
  return AFXDialog::WindowProc(message, wParam, lParam);
}

void CTTCustomTablesDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kTableList, list_);
  DDX_Value(dx, kSkipAllBox, skipAll);
}

int CTTCustomTablesDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  Rect bounds{};
  list_.GetClientRect(&bounds);
  list_.ModifyStyle(kLCLCViewMask, kLCLCReportView);
  list_.SetExtendedStyle(kLCLCGridLines | kLCLCCheckBoxes);
  list_.InsertColumn(0, FrameText("IDSD_TABLE").c_str(), 0, 70);
  list_.InsertColumn(1, FrameText("IDSD_SIZE").c_str(), 0, 60);
  // The comment column takes what the scroll bar and the first two columns (70 + 60 = 130) leave:
  // a client width of 300 gives 155. It never gets narrower than 20.
  list_.InsertColumn(2, FrameText("IDSD_COMMENT").c_str(), 0,
                     std::max(20, bounds.right - bounds.left - kScrollBarWidth - 130));
  if (!font) return InitWithOKDefault(*this);
  for (int32_t i = 0; i < font->storedTables.count; ++i) {
    const TT_CUSTOM_TABLE* table = font->storedTables.data[i];
    if (!table || !IsChoosableStoredTable(table->FileTag())) continue;
    const std::string tag = TagText(table->FileTag());
    const int32_t row = list_.InsertItem(list_.GetItemCount(), tag.c_str());
    list_.SetItemText(row, 1, std::to_string(table->length).c_str());
    if (IsSafeTable(tag)) list_.SetItemText(row, 2, "'safe' table");
    // Skipped tables make rows and table indices differ: if table 0 is GDEF, table 1 lands in row
    // 0. The stored index is what OnOK relies on.
    list_.SetItemData(row, i);
    // Every row starts checked, so OK without changes leaves nothing out unless "skip all" is on.
    if (list_.GetList()) list_.GetList()->SetCheck(row, 1);
  }
  return InitWithOKDefault(*this);
}

void CTTCustomTablesDlg::OnOK() {
  // This must come before the loop, which reads skipAll.
  UpdateData(true);
  leftOut.clear();
  for (int32_t row = 0; font && row < list_.GetItemCount(); ++row) {
    const intptr_t index = list_.GetItemData(row);
    // The index is checked again before use, so a row whose table is no longer there is passed
    // over.
    if (index < 0 || index >= font->storedTables.count || !font->storedTables.data[index]) continue;
    if (skipAll || !list_.GetCheck(row)) leftOut.push_back(font->storedTables.data[index]->FileTag());
  }
  AFXDialog::OnOK();
}

void CTTCustomTablesDlg::OnCancel() {
  leftOut.clear();
  AFXDialog::OnCancel();
}
