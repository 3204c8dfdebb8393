// The Font Info page of the font's binary and custom tables.
#include "windows/fontinfo/font_info_tables.h"

#include <algorithm>
#include <filesystem>

#include "app/dialogs/frame_messages.h"
#include "framework/settings/data_file_texts.h"
#include "framework/settings/shared_files.h"
#include "model/font/font.h"
#include "model/font/tt_info.h"
#include "model/glyph/glyph.h"
#include "platform/data_dir.h"
#include "platform/file_access.h"

namespace {

constexpr int32_t kTableList = 2194, kDeleteButton = 1978;
constexpr int16_t kDeleteIcon = 3438;

// The tag's first character sits in the lowest byte, so 0x534F5047 reads "GPOS". Space-padded tags
// keep their spaces, and FindTableDescription needs them to match.
std::string TagText(uint32_t tag) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[size_t(i)] = char((tag >> (8 * i)) & 0xFF);
  return text;
}

// Stored tables with these tags get no row of their own. They stand together behind the one
// kLayoutRow row and are kept or freed with it.
bool IsLayoutTag(const std::string& tag) { return tag == "GPOS" || tag == "GSUB" || tag == "GDEF"; }

// The font-wide programs are tested first, so the walk over the glyphs runs only when prep, fpgm
// and cvt are absent or have length zero.
bool HasNativeHinting(const FONT* font) {
  const TTINFO& tt = font->ttInfo;
  if ((tt.prep && tt.prep_length) || (tt.fpgm && tt.fpgm_length) || (tt.cvt && tt.cvt_length)) return true;
  for (int g = 0; g < font->GlyphCount(); ++g)
    if (const GLYPH* glyph = font->GetGlyph(g); glyph && glyph->Present(0x2000)) return true;
  return false;
}

}  // namespace

std::vector<std::vector<std::string>> ReadDataFileFields(const char* path) {
  std::string text;
  if (!path || !vx::ReadUserFile(path, &text, nullptr, vx::kTextFileLimit)) return {};
  return DataFileFieldsOfText(text);
}

// The shared folders are asked first. When they have no such file, the shipped folder is tried,
// and a missing file there gives "".
std::string DataFilePath(const char* name) {
  char path[1024];
  const CSharedFilesMgr* files = AfxGetSharedFilesMgr();
  if (files && files->GetDomainPath("Data", name, path, sizeof path, 0) == noErr) return path;
  // Before the shared folders are set up (tools, tests): the shipped one.
  const std::filesystem::path shipped = vx::ApplicationDataDir() / "Data" / name;
  std::error_code error;
  return std::filesystem::is_regular_file(shipped, error) ? shipped.string() : std::string();
}

std::vector<TABLEDESCRIPTION> ReadTableDescriptions(const char* path) {
  std::vector<TABLEDESCRIPTION> out;
  for (std::vector<std::string>& fields : ReadDataFileFields(path)) {
    // A tag must fill four characters, so a shorter one is padded with spaces in the file.
    // Trailing spaces are therefore trimmed from the key alone.
    if (fields.size() != 2 || fields[0].size() != 4) continue;
    std::string& key = fields[1];
    while (!key.empty() && key.back() == ' ') key.pop_back();
    if (!key.empty()) out.push_back({fields[0], key});
  }
  return out;
}

const std::vector<TABLEDESCRIPTION>& TableDescriptions() {
  // The static is filled on the first call, so a later change to the file shows up only after a
  // restart.
  static const std::vector<TABLEDESCRIPTION> descriptions = ReadTableDescriptions(DataFilePath("tables.dat").c_str());
  return descriptions;
}

int FindTableDescription(const std::vector<TABLEDESCRIPTION>& descriptions, const std::string& tag) {
  for (size_t i = 0; i < descriptions.size(); ++i)
    if (descriptions[i].tag == tag) return int(i);
  return -1;
}

CTTO_CustomTables::CTTO_CustomTables(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_CustomTables::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kTableList, list_);
    bound_ = true;
  }
}

int CTTO_CustomTables::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // This first exchange binds list_, so it has to come before the calls on the list below.
  UpdateData(false);
  if (AFXHost* button = GetDlgItem(kDeleteButton)) button->SetButtonIcon(kDeleteIcon);
  Rect bounds{0, 0, 0, 0};
  list_.GetClientRect(&bounds);
  list_.ModifyStyle(kLCLCViewMask, kLCLCReportView);
  list_.SetExtendedStyle(33);
  list_.InsertColumn(0, FrameText("IDSD_TAG").c_str(), 0, 60);
  // The comment column takes what the tag column leaves, less 16: a client width of 400 gives 400
  // - 60 - 16 = 324. It is never narrower than 80.
  list_.InsertColumn(1, FrameText("IDSD_COMMENT").c_str(), 0, std::max(80, int(bounds.right - bounds.left) - 60 - 16));
  LoadFromFont();
  return 1;
}

void CTTO_CustomTables::LoadFromFont() {
  rows.clear();
  if (font) {
    // A removal the dialog still has to carry out keeps its row away.
    auto* dialog = dynamic_cast<CTrueTypeDlg*>(GetParent());
    // The marker is compared with the current font, so a removal stored for one font does not hide
    // the hinting row of another.
    const bool pending = hintingRemovedFrom == font || (dialog && dialog->RemovesHinting(font));
    if (font->RemoveBinaryLayoutTables(true))
      rows.push_back({"--OT", FrameText("IDSD_STORED_BINARY_OPENTYPE_LAYOUT_TABLES"), kLayoutRow});
    if (!pending && HasNativeHinting(font))
      rows.push_back({"--TT", FrameText("IDSD_STORED_TRUETYPE_NATIVE_HINTING"), kHintingRow});
    const std::vector<TABLEDESCRIPTION>& descriptions = TableDescriptions();
    for (int i = 0; i < font->storedTables.count; ++i) {
      const TT_CUSTOM_TABLE* table = font->storedTables.data[i];
      // Empty slots are skipped, but i goes on counting them. A row's data is thus the slot in
      // storedTables, which can differ from the row's number.
      if (!table) continue;
      const std::string tag = TagText(table->tag);
      if (IsLayoutTag(tag)) continue;
      const int d = FindTableDescription(descriptions, tag);
      rows.push_back({tag, d >= 0 ? FrameText(descriptions[size_t(d)].key.c_str()) : std::string(), i});
    }
  }
  if (rows.empty())
    rows.push_back({"", FrameText("IDSD_THIS_FONT_DOESNT_HAVE_ANY_BINARY_OR_CUSTOM_TABLES"), kEmptyRow});
  FillList();
}

void CTTO_CustomTables::FillList() {
  if (!HasList()) return;
  list_.DeleteAllItems();
  for (size_t r = 0; r < rows.size(); ++r) {
    list_.InsertItem(int32_t(r), rows[r].tag.c_str());
    list_.SetItemText(int32_t(r), 1, rows[r].comment.c_str());
    list_.SetItemData(int32_t(r), rows[r].data);
  }
  const bool empty = rows.size() == 1 && rows[0].data == kEmptyRow;
  EnableDlgItem(kTableList, !empty);
  UpdateDeleteButton();
  // This has to follow UpdateDeleteButton, which looks at the selection alone and would let the
  // message row be deleted.
  if (empty) EnableDlgItem(kDeleteButton, false);
}

void CTTO_CustomTables::UpdateDeleteButton() {
  if (HasList()) EnableDlgItem(kDeleteButton, list_.GetSelectedCount() > 0);
}

// Changes just the rows and the list; the font keeps its tables until StoreToFont. Each index
// should be given once, because a repeated one would take the row that moved up into its place.
void CTTO_CustomTables::DeleteRows(const std::vector<int32_t>& which) {
  std::vector<int32_t> sorted = which;
  // Going from the highest index down keeps the remaining indexes valid: for rows 1 and 3, erasing
  // 3 first leaves 1 where it was.
  std::sort(sorted.rbegin(), sorted.rend());
  for (int32_t r : sorted) {
    if (r < 0 || r >= int32_t(rows.size()) || rows[size_t(r)].data == kEmptyRow) continue;
    rows.erase(rows.begin() + r);
    if (HasList()) list_.DeleteItem(r);
  }
  UpdateDeleteButton();
}

void CTTO_CustomTables::OnDelete() {
  if (!HasList()) return;
  // The selection is collected in full before anything is deleted, since deleting changes the list
  // being walked.
  std::vector<int32_t> selected;
  int32_t position = list_.GetFirstSelectedItemPosition();
  for (int32_t row = list_.GetNextSelectedItem(position); row >= 0; row = list_.GetNextSelectedItem(position))
    selected.push_back(row);
  DeleteRows(selected);
}

// Makes the font match the rows, so the rows must have been loaded from this same font: a table
// without a row is freed here.
void CTTO_CustomTables::StoreToFont() {
  if (!font) return;
  auto has = [&](int32_t data) {
    return std::any_of(rows.begin(), rows.end(), [&](const ROW& r) { return r.data == data; });
  };
  // A layout row gone takes the stored layout tables with it (freed below).
  const bool keepLayout = has(kLayoutRow);
  // Hinting is not removed here, so HasNativeHinting stays true after the marking. The test of
  // hintingRemovedFrom keeps a second store from marking the font again.
  if (!has(kHintingRow) && hintingRemovedFrom != font && HasNativeHinting(font)) {
    hintingRemovedFrom = font;
    if (auto* dialog = dynamic_cast<CTrueTypeDlg*>(GetParent())) dialog->MarkHintingForRemoval(font);
  }
  // The tables whose rows remain, and the layout tables while their row
  // does; the rest are freed.
  EXARRAY<TT_CUSTOM_TABLE*> kept;
  // One flag for each slot of storedTables, because the data of a custom table's row is its slot
  // number.
  std::vector<bool> keep(size_t(font->storedTables.count), false);
  for (const ROW& r : rows)
    if (r.data >= 0 && r.data < font->storedTables.count) keep[size_t(r.data)] = true;
  for (int i = 0; i < font->storedTables.count; ++i) {
    TT_CUSTOM_TABLE* table = font->storedTables.data[i];
    if (!table) continue;
    if (keep[size_t(i)] || (keepLayout && IsLayoutTag(TagText(table->tag)))) {
      *kept.GetAt(kept.count) = table;
    } else {
      // The font owns both the record and its data array, so the array goes first, while the
      // record still points to it.
      delete[] table->data;
      delete table;
    }
  }
  // The kept tables close up from slot 0: with slot 1 of three freed, the table of slot 2 moves to
  // slot 1. Row data from before this point is then stale, hence the reload.
  font->storedTables.count = 0;
  for (int i = 0; i < kept.count; ++i) *font->storedTables.GetAt(i) = kept.data[i];
  // The rows name the tables by their new places.
  LoadFromFont();
}

// Copies nothing from the source; in mode 1 it only shows the page's own font again.
int CTTO_CustomTables::CopyFromFont(FONT* source, int mode) {
  if (mode == 1 && source && font) {
    LoadFromFont();
    UpdateData(false);
  }
  return 1;
}

LRESULT CTTO_CustomTables::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kDeleteButton):
      OnDelete();
      return 1;
    case kLCLCSelectionNotify | uint32_t(kTableList):
      UpdateDeleteButton();
      return 1;
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}
