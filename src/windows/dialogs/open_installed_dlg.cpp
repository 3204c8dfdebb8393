/*
 * Lists the font files the system reports as installed and returns the path and face number of the
 * one chosen. InstalledFontRows collects the rows once, when the dialog opens, and each list item
 * carries an index into them as its data. Sorting therefore moves list items only, and the
 * collected rows must keep their order while the dialog is open. A selection change refreshes the
 * path, the face and the preview, and the caller reads the choice after the dialog ends with 900.
 */
#include "windows/dialogs/open_installed_dlg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/frame_objects.h"
#include "controls/image_list.h"
#include "formats/fontlist/file_kinds.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/mac/mac_suit.h"
#include "formats/mac/vxx_mac_suit.h"
#include "framework/font_dialog.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "platform/bundle.h"
#include "platform/resources.h"
#include "platform/typeservices/type_services.h"
#include "windows/dialogs/font_file_dialog.h"

namespace fs = std::filesystem;

namespace {

constexpr int16_t kInstalledKindPicture = 246;
constexpr int32_t kInstalledIconWidth = 16;
constexpr uint32_t kInstalledFullRow = 32, kInstalledHeaderSorting = 0x4000;
constexpr uint32_t kInstalledSelectedBit = 2;
constexpr int32_t kInstalledPreviewSize = 48;

uint32_t InstalledListNotice(uint32_t code) {
  return kMsgReflected + ((code & 0xFFF) << 16) + uint32_t(COpenInstalledDlg::kList);
}

// A file's bytes with those of its AppleDouble companion ("._name"), which
// holds the resource fork of a Mac font copied to another file system.
int64_t InstalledFileBytes(const fs::path& path) {
  std::error_code ec;
  int64_t bytes = int64_t(fs::file_size(path, ec));
  // A file whose size can't be read gives -1, and InstalledFontRows then drops its row.
  if (ec) return -1;
  const fs::path companion = path.parent_path() / ("._" + path.filename().string());
  const auto fork = fs::file_size(companion, ec);
  // A missing companion is the ordinary case and adds nothing; it does not make the size fail.
  if (!ec) bytes += int64_t(fork);
  return bytes;
}

}  // namespace

// When set, these rows are copied in place of the system scan. The pointer is only read here, so
// its owner must keep the rows alive until the dialog has opened.
std::vector<INSTALLEDFONTROW>* COpenInstalledDlg::rowsOverride = nullptr;

namespace {

// Suitcase fonts the system reads whole, without a face number.
bool WholeSuitcaseFormat(const std::string& format) { return format == "TrueType" || format == "Type 1"; }

bool IsSuitcaseKind(int kind) {
  return kind == KindNumber(FileKind::kSuitcase) || kind == KindNumber(FileKind::kDataForkSuitcase);
}

// The style bits of a family record: 1 bold, 2 italic.
int16_t FamilyStyleOf(const std::string& style) {
  std::string lower;
  for (char c : style) lower += char(std::tolower(static_cast<unsigned char>(c)));
  int16_t bits = 0;
  if (lower.find("bold") != std::string::npos) bits |= 1;
  if (lower.find("italic") != std::string::npos || lower.find("oblique") != std::string::npos) bits |= 2;
  return bits;
}

}  // namespace

// Picks the image index for a row from the kind of file its extension gives. Suitcases are split
// further by format, and a kind without a case of its own gets image 0.
int32_t InstalledFontIcon(const std::string& path, const std::string& format) {
  const int kind = OPENFONTLIST::KindFromExtension(path.c_str());
  if (IsSuitcaseKind(kind)) return WholeSuitcaseFormat(format) ? 5 : 4;
  switch (kind) {
    case KindNumber(FileKind::kType1Binary):
      return 2;
    case KindNumber(FileKind::kOpenType):
      return 1;
    case KindNumber(FileKind::kLwfn):
      return 5;
    default:
      return 0;
  }
}

// Finds which entry of a suitcase matches an installed font: the first one without a PostScript
// part whose style bits equal those of the style name, so "Bold Italic" needs a style of exactly
// 3. The result is -1 for other files, for suitcases read whole, and when the suitcase can't be
// opened or has no match. The font list must be built before the entries are counted.
int32_t InstalledSuitcaseFace(const std::string& path, const std::string& format, const std::string& style) {
  if (!IsSuitcaseKind(OPENFONTLIST::KindFromExtension(path.c_str())) || WholeSuitcaseFormat(format)) return -1;
  CVXXMacSuit suit(path, fsRdPerm);
  if (suit.status != 0) return -1;
  suit.BuildFontList();
  const int16_t bits = FamilyStyleOf(style);
  for (int i = 0; i < suit.GetFontCount(); ++i) {
    const COutlineFamilyFont* entry = suit.GetFontEntry(i);
    if (entry && entry->postScript == 0 && entry->style == bits) return i;
  }
  return -1;
}

// Both divisions drop the remainder: 500 bytes read "0K", 1048575 bytes "1023K" and 1572864 bytes
// "1M".
std::string InstalledFontSizeText(int64_t bytes) {
  char text[32];
  if (bytes < 1048576)
    std::snprintf(text, sizeof text, "%dK", int(bytes / 1024));
  else
    std::snprintf(text, sizeof text, "%dM", int(bytes / 1048576));
  return text;
}

std::vector<INSTALLEDFONTROW> InstalledFontRows() {
  std::vector<INSTALLEDFONTROW> rows;
  for (const ATSUFontID id : ATSUGetFontIDs()) {
    ATSFontDescription d;
    // Fonts that can't be described, have no path or have a nonzero container number are left out.
    if (!ATSFontDescribe(id, &d) || d.path.empty() || d.container != 0) continue;
    const int64_t bytes = InstalledFileBytes(d.path);
    if (bytes < 0) continue;
    INSTALLEDFONTROW row;
    row.path = d.path;
    row.fileName = fs::path(d.path).filename().string();
    // Without a PostScript name the row shows family and style, as in "Times Bold".
    row.fontName = !d.postscriptName.empty() ? d.postscriptName : d.family + " " + d.style;
    row.icon = InstalledFontIcon(d.path, d.format);
    row.size = bytes;
    row.fontRef = id;
    // This can open the suitcase on disk, one reason why the scan runs under a status text.
    row.face = InstalledSuitcaseFace(d.path, d.format, d.style);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Orders two rows by one column, always ascending. Names are compared byte by byte, so capitals
// come before small letters, and an unknown column makes the rows equal.
int CompareInstalledFontRows(const INSTALLEDFONTROW& a, const INSTALLEDFONTROW& b, int32_t column) {
  switch (column) {
    case 0:
      return a.icon - b.icon;
    case 1:
      return std::strcmp(a.fontName.c_str(), b.fontName.c_str());
    case 2:
      return std::strcmp(a.fileName.c_str(), b.fileName.c_str());
    case 3:
      // Compared rather than subtracted, since a 64-bit difference may not fit the int result.
      return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
    default:
      return 0;
  }
}

COpenInstalledDlg::COpenInstalledDlg(AFXHost* parent) : CFontCommandDialog(kTemplate, parent) {
  // Registered before the dialog is built, so that its preview pane can be created as a
  // CFontCaption.
  CFontCaption::RegisterPaneClass();
}

COpenInstalledDlg::~COpenInstalledDlg() = default;

void COpenInstalledDlg::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kList, list_);
    bound_ = true;
  }
  // The path only goes out to its pane and is not read back, so path_ changes through the list
  // selection alone.
  if (!dx->m_bSaveAndValidate) DDX_CFText(dx, kPathText, path_);
}

int COpenInstalledDlg::OnInitDialog() {
  CFontCommandDialog::OnInitDialog();
  Rect client{0, 0, 0, 400};
  if (list_.GetPane()) list_.GetClientRect(&client);
  const int32_t width = client.right - client.left;
  try {
    auto icons = std::make_unique<CImageList>();
    icons->CreateFromResource(kInstalledKindPicture, kInstalledIconWidth, 0);
    icons_ = std::move(icons);
    // The list gets a plain pointer, so icons_ keeps the images for as long as the dialog lives.
    list_.SetImageList(1, icons_.get());
  } catch (...) {
    icons_.reset();  // the list goes without its kind images
  }
  list_.SetExtendedStyle(list_.GetExtendedStyle() | kInstalledFullRow);
  constexpr int32_t kSizeWidth = 80, kScrollBar = 16;
  list_.InsertColumn(0, "", 0, 20);
  list_.InsertColumn(1, vx::BundleCopyLocalizedString("IDSD_FONT_NAME", "Font").c_str(), 0, width / 2 - 18);
  // The file column takes what the others leave. At a width of 400 the columns are 20, 182, 100
  // and 80, together 382, which leaves 16 for the scroll bar and 2 spare.
  list_.InsertColumn(2, vx::BundleCopyLocalizedString("IDSD_FILE_NAME", "File").c_str(), 0,
                     width - (width / 2 - 18) - 20 - kScrollBar - kSizeWidth - 2);
  list_.InsertColumn(3, vx::BundleCopyLocalizedString("IDSD_SIZE", "Size").c_str(), 0, kSizeWidth);
  list_.SetExtendedStyle(list_.GetExtendedStyle() | kInstalledHeaderSorting);
  if (rowsOverride) {
    rows_ = *rowsOverride;
  } else {
    ShowStatusText(vx::BundleCopyLocalizedString("IDSD_CACHING_ATSUI_FONTS", "").c_str());
    rows_ = InstalledFontRows();
    ShowStatusText("");
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    const INSTALLEDFONTROW& r = rows_[i];
    // Without the image list each row asks for image -1, that is, none.
    const int32_t row = list_.InsertItem(list_.GetItemCount(), "", icons_ ? r.icon : -1);
    list_.SetItemText(row, 1, r.fontName.c_str());
    list_.SetItemText(row, 2, r.fileName.c_str());
    list_.SetItemText(row, 3, InstalledFontSizeText(r.size).c_str());
    // The index into rows_ ties the item to its record wherever sorting moves it.
    list_.SetItemData(row, intptr_t(i));
  }
  sortColumn_ = 1;
  Sort();
  // Selected after the sort, so the first font by name is the one chosen. OnItemChanged is called
  // directly as well, so path_ and face_ are set even if no notice comes or the list is empty.
  if (list_.GetItemCount() > 0) list_.SetItemState(0, kInstalledSelectedBit, kInstalledSelectedBit);
  OnItemChanged();
  if (LPane* preview = FindChildPane(kPreview)) preview->SetText(AfxGetOptionsOrDefaults().FileOpenSample);
  return 1;
}

LRESULT COpenInstalledDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  const auto* record = reinterpret_cast<const LCLC_Notify*>(lParam);
  if (message == InstalledListNotice(kLVNItemChanged)) {
    // Only a change of a row's state (selected or not) changes the choice.
    if (!record || record->w[5] != record->w[6]) OnItemChanged();
    return 1;
  }
  if (message == InstalledListNotice(kLVNDoubleClick)) {
    OnDoubleClick();
    return 1;
  }
  if (message == InstalledListNotice(kLVNColumnClick)) {
    // A click notice without a record sorts by font name.
    OnColumnClick(record ? int32_t(record->w[4]) : 1);
    return 1;
  }
  return CFontCommandDialog::WindowProc(message, wParam, lParam);
}

void COpenInstalledDlg::OnItemChanged() {
  int32_t position = list_.GetFirstSelectedItemPosition();
  const int32_t row = position ? list_.GetNextSelectedItem(position) : -1;
  // Cleared first, so that with no selection the path is empty, which OnDoubleClick takes as
  // nothing to open.
  path_.clear();
  face_ = -1;
  if (row >= 0) {
    const intptr_t at = list_.GetItemData(row);
    if (at >= 0 && size_t(at) < rows_.size()) {
      const INSTALLEDFONTROW& r = rows_[size_t(at)];
      path_ = r.path;
      face_ = r.face;
      // A row without a font reference leaves the preview's last font in place.
      if (r.fontRef)
        if (auto* caption = dynamic_cast<CFontCaption*>(FindChildPane(kPreview)))
          caption->SetFont(r.fontRef, kInstalledPreviewSize);
    }
  }
  UpdateData(false);
}

void COpenInstalledDlg::OnDoubleClick() {
  if (!path_.empty()) EndDialog(900);
}

void COpenInstalledDlg::OnColumnClick(int32_t column) {
  sortColumn_ = column;
  Sort();
}

// Compares two items by their data, the indexes into rows_. Equal rows fall back to the index,
// which keeps the order definite: rows 3 and 7 with the same name give -4, so row 3 comes first.
// An index or column out of range also falls back to the index.
int COpenInstalledDlg::CompareRows(intptr_t a, intptr_t b, intptr_t dialog) {
  const auto* self = reinterpret_cast<const COpenInstalledDlg*>(dialog);
  const size_t n = self->rows_.size();
  if (a < 0 || b < 0 || size_t(a) >= n || size_t(b) >= n) return int(a - b);
  if (self->sortColumn_ < 0 || self->sortColumn_ > 3) return int(a - b);
  const int order = CompareInstalledFontRows(self->rows_[size_t(a)], self->rows_[size_t(b)], self->sortColumn_);
  return order != 0 ? order : int(a - b);
}

void COpenInstalledDlg::Sort() { list_.SortItems(CompareRows, reinterpret_cast<intptr_t>(this)); }

std::string COpenInstalledDlg::GetSelection(int32_t* face) const {
  if (face) *face = face_;
  return path_;
}

namespace {

int RunOpenInstalledDialog(AFXHost* parent, FrameDialogRecord& record) {
  COpenInstalledDlg dialog(parent);
  const int result = dialog.DoModal();
  // The record is filled only when the dialog ends with 900; any other result leaves it as the
  // caller passed it.
  if (result == 900) record.text = dialog.GetSelection(&record.face);
  return result;
}

}  // namespace

// Also registers the font file panels, so one call covers both.
void RegisterFontFileDialogs() {
  RegisterFrameDialog(FrameDialogKind::kOpenInstalled, RunOpenInstalledDialog);
  RegisterFontFilePanels();
}
