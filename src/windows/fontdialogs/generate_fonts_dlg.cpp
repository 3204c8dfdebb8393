// The batch generate dialog: the folder history, the list of open fonts
// with their file names, the preview of the focused row and the writing
// loop of OK through the main frame's generate procedure.
#include "windows/fontdialogs/generate_fonts_dlg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <tuple>

#include "app/dialogs/frame_messages.h"
#include "app/fmain.h"
#include "app/font_command_codes.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "framework/settings/profile_store.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_pane.h"
#include "windows/fontdialogs/fontdialogs_state.h"
#include "windows/preview/font_preview.h"
#include "windows/preview/host_geometry.h"
#include "windows/preview/sample_wnd.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kOverwriteBox = 6;
constexpr uint32_t kOptionsButton = 1698;
constexpr uint32_t kFontList = 1792;
constexpr uint32_t kPreviewPlace = 1865;
constexpr uint32_t kFormatPopup = 1908;
constexpr uint32_t kPreviewID = 2003;
constexpr uint32_t kUncheckAllButton = 2132;
constexpr uint32_t kCheckAllButton = 2262;
constexpr uint32_t kFolderCombo = 2263;
constexpr uint32_t kBrowseButton = 2264;
constexpr uint32_t kUseSuffixBox = 2269;
constexpr uint32_t kSuffixField = 2313;

// The list control's notification of a row's changed state (its ID less
// this constant).
constexpr uint32_t kItemStateChanged = kFontList - 0x20660000u;

constexpr const char* kHistorySection = "Directories";
// The highest number FreeOutputPath tries before it gives up.
constexpr int32_t kLastNumber = 99;

// Each row holds an extension, the format code and the multiple-master flag. The row number is
// what the format list selects and what the options remember, so the order must match the entries
// of that list.
const BATCHFORMAT kFormats[kBatchFormatCount] = {
    {".ttf", 3, 0}, {".otf", 6, 0}, {".pfb", 1, 0}, {".pfb", 1, 1}, {".pfa", 2, 0}, {".pfa", 2, 1}, {".kzd", 0, 0},
};

bool Filled(const char* text) { return text && *text; }

// The casts to unsigned char are needed because tolower is undefined for negative values other
// than EOF. The loop stops at the end of the shorter text, so the last comparison is true only
// when both ended together.
bool EqualIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// A folder as compared and checked: trimmed, without a final "/".
std::string BareFolder(std::string folder) {
  while (!folder.empty() && std::isspace(static_cast<unsigned char>(folder.back()))) folder.pop_back();
  // The end is trimmed by now, so this cuts only the front. For example " /tmp/out// " becomes
  // "/tmp/out//" here and "/tmp/out" after the last loop, while "/" keeps its one character.
  const size_t start = folder.find_first_not_of(" \t");
  folder = start == std::string::npos ? std::string() : folder.substr(start);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Numbers start at 1, so the first entry has the key "GenerateAll1". OnInitDialog reads and OnOK
// writes through this function, which keeps their keys alike.
std::string HistoryKey(int32_t number) {
  char key[32];
  std::snprintf(key, sizeof key, "GenerateAll%d", int(number));
  return key;
}

// The generate procedure's format as the main frame takes it: the
// multiple-master variants of PFB and PFA have codes of their own there.
int32_t FrameFormatCode(const BATCHFORMAT& format) {
  // In the table only code 1 (.pfb) and code 2 (.pfa) have rows with the flag set, so they give 20
  // and 21. A flagged row with another code would also get 21.
  if (format.flag) return format.code == 1 ? 20 : 21;
  return format.code;
}

}  // namespace

// The reference leads into the process-wide record, so what DoDataExchange stores through it is
// there at the next opening.
GENERATEFONTSOPTIONS& GenerateFontsOptions() { return TheFontDialogsState().generateFonts; }

// An index out of range is pulled to the nearest end of the table, so -1 gives the .ttf row.
const BATCHFORMAT& BatchFormat(int32_t index) { return kFormats[std::clamp(index, 0, kBatchFormatCount - 1)]; }

// The first filled name wins: full name, font name, then family with style. A family "Sample" with
// style "Bold" gives "Sample Bold", but with "Regular" in any case just "Sample". A font without
// names gets the text for unnamed fonts, so its row has something to show.
std::string BatchDisplayName(const FONT& font) {
  const FONTINFOBLOCK& info = font.info;
  if (Filled(info.full_name)) return info.full_name;
  if (Filled(info.font_name)) return info.font_name;
  if (Filled(info.family_name)) {
    std::string name = info.family_name;
    if (Filled(info.style_name) && !EqualIgnoringCase(info.style_name, "regular"))
      name += std::string(" ") + info.style_name;
    return name;
  }
  return FrameText("IDS_UNNAMED");
}

// A font with a file keeps that file's stem, spaces included: "/fonts/Sample Bold.otf" gives
// "Sample Bold". Without a file the display name is cut at the first listed character, a space
// among them, so "Sample Bold" gives "Sample". A name that starts with such a character gives an
// empty result, which OnOK refuses.
std::string BatchFileName(const FONT& font) {
  if (Filled(font.filePath)) return fs::path(font.filePath).stem().string();
  const std::string name = BatchDisplayName(font);
  return name.substr(0, name.find_first_of("\t '\"\\/?*`+[]{}()"));
}

// Two dots are refused anywhere in the name, so "A..B" fails as well as "..". A null character is
// refused because it would end the path early once it is passed on as a C string. Only the suffix
// may be empty.
bool IsSafeOutputName(const std::string& name, bool allowEmpty) {
  if (name.empty()) return allowEmpty;
  return name.find('/') == std::string::npos && name.find("..") == std::string::npos && name.front() != '.' &&
         name.find('\0') == std::string::npos;
}

// The parts are joined as they are, so the folder must end with "/". With "/out/", "Sample", "-x"
// and ".otf" the first try is "/out/Sample-x.otf", then "/out/Sample-x 2.otf", and so on.
std::string FreeOutputPath(const std::string& folder, const std::string& name, const std::string& suffix,
                           const char* extension, bool overwrite) {
  const std::string stem = folder + name + suffix;
  std::string path = stem + extension;
  std::error_code ec;
  // symlink_status looks at a link itself and not its target, so a link to a missing file still
  // counts as a taken name.
  if (overwrite || !fs::exists(fs::symlink_status(path, ec))) return path;
  for (int32_t number = 2; number <= kLastNumber; ++number) {
    path = stem + " " + std::to_string(number) + extension;
    if (!fs::exists(fs::symlink_status(path, ec))) return path;
  }
  // An empty path tells the caller that the plain name and the numbers 2 to 99 are all taken.
  return {};
}

CGenerateFontsDlg::CGenerateFontsDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

// The preview has the dialog as its parent, so its window is destroyed while the dialog's members
// still exist.
CGenerateFontsDlg::~CGenerateFontsDlg() {
  if (preview_) preview_->DestroyWindow();
}

void CGenerateFontsDlg::DoDataExchange(CDataExchange* dx) {
  // Data exchange runs again with each UpdateData, but the controls must be bound only once.
  if (!bound_) {
    DDX_Control(dx, kFolderCombo, folders_);
    DDX_Control(dx, kFormatPopup, formats_);
    DDX_Control(dx, kFontList, list_);
    bound_ = true;
  }
  GENERATEFONTSOPTIONS& options = GenerateFontsOptions();
  DDX_Value(dx, kUseSuffixBox, options.useSuffix);
  DDX_Value(dx, kOverwriteBox, options.overwrite);
  if (dx->m_bSaveAndValidate) {
    // With no row selected the list reports a negative index, and the format chosen before is
    // kept.
    if (formats_.GetCurSel() >= 0) options.format = std::min(formats_.GetCurSel(), kBatchFormatCount - 1);
  } else {
    formats_.SetCurSel(std::clamp(options.format, 0, kBatchFormatCount - 1));
  }
  DDX_CFText(dx, kSuffixField, options.suffix);
  DDX_CFText(dx, kFolderCombo, folder);
}

int CGenerateFontsDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  // The remembered folders that still exist, the first of them chosen.
  folders_.ResetContent();
  // When no remembered folder exists any more, this stays empty, and Writable then keeps button
  // 900 disabled.
  folder.clear();
  if (CProfileStore* store = AfxGetProfileStore())
    for (int32_t number = 1; number <= kHistorySize; ++number) {
      // The default "***" marks a key that was never written and ends the loop. An entry that is
      // empty or whose folder is gone is only skipped, so later ones are still read.
      const std::string path = store->GetString(kHistorySection, HistoryKey(number).c_str(), "***").c_str();
      if (path == "***") break;
      std::error_code ec;
      if (path.empty() || !fs::exists(path, ec)) continue;
      folders_.AddString(path.c_str());
      if (folder.empty()) folder = path;
    }
  // The small buttons show icons (set on their panes: a host bound to them
  // would report each press a second time).
  static const std::tuple<uint32_t, int16_t, const char*> kButtons[] = {
      {kCheckAllButton, 3419, "IDSD_CHECK_ALL_FONTS"},
      {kUncheckAllButton, 3421, "IDSD_UNCHECK_ALL_FONTS"},
      {kBrowseButton, 3445, "IDSD_CHOOSE_FOLDER_TO_PUT_GENERATED_FONTS"},
  };
  // A layout may lack any of these buttons, so each is looked up before it is used.
  for (const auto& [id, icon, tip] : kButtons) {
    if (auto* button = dynamic_cast<LBevelButton*>(FindChildPane(int32_t(id)))) button->SetContentIcon(icon);
    if (FindChildPane(int32_t(id))) GetDlgItem(id)->SetToolTipText(FrameText(tip).c_str());
  }
  // Without the placeholder in the layout preview_ stays null, which is why the other methods test
  // it.
  if (FindChildPane(kPreviewPlace)) {
    preview_ = std::make_unique<CFontPreview>();
    preview_->Create(0x50000000u, TakePlaceholder(*this, kPreviewPlace), this, kPreviewID);
    preview_->SetText(AfxGetOptionsOrDefaults().FileOpenSample);
  }
  // The fonts, all checked: file name and display name.
  filling_ = true;
  // While filling_ is set, WindowProc ignores the list's check and selection messages, which would
  // otherwise update the buttons and preview from a half-filled list.
  Rect bounds{0, 0, 0, 0};
  list_.GetClientRect(&bounds);
  list_.SetExtendedStyle(kLCLCGridLines | kLCLCCheckBoxes | 0x20);
  const int32_t scrollBar = 16;
  const int32_t width = std::max<int32_t>(120, bounds.right - bounds.left);
  // The first column gets about a third of the width, and both together leave room for the scroll
  // bar and 4 more. A width of 500 gives 166 - 20 = 146 and 500 - 146 - 20 = 334.
  const int32_t first = std::max<int32_t>(40, width / 3 - scrollBar - 4);
  list_.InsertColumn(0, FrameText("IDSD_FILE_NAME").c_str(), 0, first);
  list_.InsertColumn(1, FrameText("IDSD_FONT_NAME").c_str(), 0, std::max<int32_t>(40, width - first - scrollBar - 4));
  OPENFONTLIST& fonts = TheFontList();
  for (int32_t i = 0; i < fonts.Count(); ++i) {
    const FONT* font = fonts.GetFont(i);
    if (!font) continue;
    const int32_t row = list_.InsertItem(list_.GetItemCount(), BatchFileName(*font).c_str());
    list_.SetItemText(row, 1, BatchDisplayName(*font).c_str());
    // Empty places in the font list get no row, so row and font index can differ. The index is
    // stored with the row, and ShowRow and OnOK read it from there.
    list_.SetItemData(row, i);
    if (list_.GetList()) list_.GetList()->SetCheck(row, 1);
  }
  filling_ = false;
  // This puts the chosen folder, format and boxes into the controls, so it comes after the
  // histories and rows are filled.
  UpdateData(false);
  EnableSuffix();
  UpdateButtons();
  ShowRow(list_.GetItemCount() > 0 ? 0 : -1);
  return 1;
}

LRESULT CGenerateFontsDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | kCheckAllButton:
      CheckAll(true);
      return 1;
    case kMsgControlNotify | kUncheckAllButton:
      CheckAll(false);
      return 1;
    case kMsgControlNotify | kBrowseButton:
      ChooseFolder();
      return 1;
    case kMsgControlNotify | kFolderCombo:
    case kMsgTextChanged | kFolderCombo:
      // The typed text must reach the folder member first, because UpdateButtons judges that
      // member and not the control.
      UpdateData(true);
      UpdateButtons();
      return 1;
    case kMsgControlNotify | kUseSuffixBox:
      UpdateData(true);
      EnableSuffix();
      return 1;
    case kMsgControlNotify | kOptionsButton:
      if (AFXHost* frame = AfxGetMainFrame()) frame->SendMessage(kMsgPanelCommand, kPanelPreferences, 0);
      return 1;
    case kItemStateChanged:
      // A row just checked becomes the one selected, and shown.
      if (!filling_ && lParam) {
        const int32_t row = int32_t(reinterpret_cast<const LCLC_Notify*>(lParam)->w[3]);
        if (row >= 0 && row < list_.GetItemCount() && list_.GetCheck(row)) {
          // The other rows lose their selection, so the one selected is the one the preview shows.
          for (int32_t other = 0; other < list_.GetItemCount(); ++other)
            if (other != row) list_.SetItemState(other, 0, kLCLCSelected);
          list_.SetItemState(row, kLCLCSelected, kLCLCSelected);
          ShowRow(row);
        }
      }
      return 1;
    case kLCLCCheckNotify | kFontList:
      if (!filling_) UpdateButtons();
      return 1;
    case kLCLCSelectionNotify | kFontList:
      if (!filling_) {
        // Zero means that nothing is selected, and the preview then keeps its last font. The walk
        // is a copy because GetNextSelectedItem moves it on.
        const int32_t position = list_.GetFirstSelectedItemPosition();
        int32_t walk = position;
        if (position) ShowRow(list_.GetNextSelectedItem(walk));
      }
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

void CGenerateFontsDlg::ShowRow(int32_t row) {
  // A row already shown is not drawn again, but -1 goes through each time and clears the preview.
  if (row == currentRow_ && row >= 0) return;
  currentRow_ = row;
  if (!preview_) return;
  FONT* font = row >= 0 ? TheFontList().GetFont(int32_t(list_.GetItemData(row))) : nullptr;
  preview_->SetFontAndLayout(font, 1);
  preview_->Invalidate();
}

void CGenerateFontsDlg::CheckAll(bool check) {
  if (LCustomListCtrl* rows = list_.GetList())
    for (int32_t row = 0; row < list_.GetItemCount(); ++row) rows->SetCheck(row, check ? 1 : 0);
  UpdateButtons();
}

void CGenerateFontsDlg::ChooseFolder() {
  // The controls are read first so that the chooser starts at the typed folder, and so that
  // UpdateData(false) below does not put older values over what was just entered.
  UpdateData(true);
  CDirDialog chooser;
  chooser.title = FrameText("IDSD_DESTINATION_FOLDER").c_str();
  chooser.message = FrameText("IDSD_SELECT_FOLDER_WHERE_YOU_WANT_TO_PUT_GENERATED_FONTS").c_str();
  chooser.initialFolder = folder.c_str();
  if (chooser.DoModal()) {
    folder = chooser.result.c_str();
    UpdateData(false);
  }
  UpdateButtons();
}

// The test is that the trimmed folder is an existing directory; permissions are not looked at. The
// error code keeps a failed lookup from throwing and makes it false.
bool CGenerateFontsDlg::Writable() const {
  const std::string bare = BareFolder(folder);
  std::error_code ec;
  return !bare.empty() && fs::is_directory(bare, ec);
}

// Each of the two check buttons is enabled only while it would change something: with one of three
// rows checked both are, with an empty list neither. Button 900 needs a checked row and a usable
// folder.
void CGenerateFontsDlg::UpdateButtons() {
  int32_t checked = 0;
  const int32_t rows = list_.GetItemCount();
  for (int32_t row = 0; row < rows; ++row) checked += list_.GetCheck(row) ? 1 : 0;
  auto enable = [this](uint32_t id, bool on) {
    if (FindChildPane(id)) GetDlgItem(id)->EnableWindow(on);
  };
  enable(kCheckAllButton, checked < rows);
  enable(kUncheckAllButton, checked > 0);
  enable(900, checked > 0 && Writable());
}

void CGenerateFontsDlg::EnableSuffix() {
  if (FindChildPane(kSuffixField)) GetDlgItem(kSuffixField)->EnableWindow(GenerateFontsOptions().useSuffix != 0);
}

// OnOK turns the controls off for the length of the writing loop and does not turn them on again,
// because the dialog ends right after it.
void CGenerateFontsDlg::EnableControls(bool enable) {
  for (uint32_t id : {kFontList, kFormatPopup, kFolderCombo, kBrowseButton, kOptionsButton, kCheckAllButton,
                      kUncheckAllButton, 901u, 900u})
    if (FindChildPane(id)) GetDlgItem(id)->EnableWindow(enable);
  if (preview_) preview_->EnableWindow(enable);
}

// All names are checked before the first file is written, so a refused name leaves the folder
// untouched and the dialog open for a correction.
void CGenerateFontsDlg::OnOK() {
  UpdateData(true);
  if (!Writable()) return;
  // This is a copy, so one run uses the same format, suffix and overwrite choice for all its files
  // even if the shared options change meanwhile.
  const GENERATEFONTSOPTIONS options = GenerateFontsOptions();
  const std::string suffix = options.useSuffix ? options.suffix : std::string();
  // The names become parts of paths in the chosen folder: a typed name or
  // suffix must not lead out of it or make a hidden file.
  struct Job {
    int32_t font;
    std::string name;
  };
  std::vector<Job> jobs;
  // An empty text means that nothing is refused. A bad suffix fills it at once, and the row loop
  // then does not start.
  std::string refused = IsSafeOutputName(suffix, true) ? std::string() : suffix;
  for (int32_t row = 0; row < list_.GetItemCount() && refused.empty(); ++row) {
    if (!list_.GetCheck(row)) continue;
    std::string name = list_.GetItemText(row, 0).c_str();
    if (name.empty()) name = BatchFileName(*TheFontList().GetFont(int32_t(list_.GetItemData(row))));
    // An empty name is recorded as two quote marks, since an empty text here would count as no
    // refusal.
    if (!IsSafeOutputName(name, false)) refused = name.empty() ? "\"\"" : name;
    jobs.push_back({int32_t(list_.GetItemData(row)), name});
  }
  if (!refused.empty()) {
    FrameMessage(this, FrameFormat("IDSD_GENERATE_FONTS_BAD_NAME", refused), "", "IDSD_OK", nullptr);
    return;
  }
  // FreeOutputPath needs the closing "/". Writable has made sure that the bare folder is not
  // empty, so back() is valid, and the root "/" does not get a second one.
  folder = BareFolder(folder);
  if (folder.back() != '/') folder += '/';
  // The folder tops the history unless it is there already.
  bool listed = false;
  for (int32_t i = 0; i < folders_.GetCount() && !listed; ++i) {
    CRefString entry;
    folders_.GetLBText(i, entry);
    // Both sides are compared bare, so "/out" and "/out/" count as one folder.
    listed = BareFolder(entry.c_str()) == BareFolder(folder);
  }
  if (!listed) folders_.InsertString(0, folder.c_str());
  if (CProfileStore* store = AfxGetProfileStore())
    for (int32_t i = 0; i < std::min(folders_.GetCount(), kHistorySize); ++i) {
      CRefString entry;
      folders_.GetLBText(i, entry);
      store->WriteString(kHistorySection, HistoryKey(i + 1).c_str(), entry.c_str());
    }
  EnableControls(false);

  FMAIN* frame = AfxGetMainFrame();
  OPENFONTLIST& fonts = TheFontList();
  // The loop may change the current font, so its index is kept here to be restored at the end.
  const int32_t kept = frame ? int32_t(frame->SendMessage(kMsgQueryCurrentFontIndex, 0, 0)) : fonts.current;
  // With announced set to the kept index, a different value after the loop shows that another font
  // was announced and the frame must be set back.
  fonts.announced = kept;
  const BATCHFORMAT& format = BatchFormat(options.format);
  for (const Job& job : jobs) {
    // The jobs hold indexes taken before the loop, so a font that is no longer in the list is
    // passed over.
    if (!fonts.GetFont(job.font)) continue;
    const std::string path = FreeOutputPath(folder, job.name, suffix, format.extension, options.overwrite != 0);
    if (path.empty()) {
      FrameMessage(this, FrameFormat("IDSD_GENERATE_FONTS_NO_FREE_NAME", job.name + suffix + format.extension), "",
                   "IDSD_OK", nullptr);
      // One font without a free name does not stop the others.
      continue;
    }
    // A format with code 0, the .kzd row, is written without making its font current.
    if (format.code != 0) fonts.SetCurrent(job.font);
    // The main frame runs the save macro, writes the file (telling of a
    // failure itself) and tells the windows of the font.
    const int result =
        frame ? frame->WriteFontFile(job.font, path, FrameFormatCode(format), false)
              : fonts.GenerateFontFile(fonts.GetFont(job.font), path.c_str(), format.flag, format.code, job.font);
    // Zero means success, so written lists only the files that were made, under the names they
    // really got.
    if (result == 0) written.push_back(path);
  }
  if (fonts.announced != kept && frame) frame->SendMessage(kMsgFrameSetting, kSettingCurrentFont, LPARAM(kept));
  fonts.announced = -1;
  // The dialog closes with 900 even when some fonts were skipped or failed; written tells which
  // files exist.
  EndDialog(900);
}

// The answer is both stored in the record and returned, so a caller can use either.
int32_t RunGenerateFontsDialog(AFXHost* parent, FrameDialogRecord& record) {
  CGenerateFontsDlg dialog(parent);
  record.answer = dialog.DoModal();
  return record.answer;
}
