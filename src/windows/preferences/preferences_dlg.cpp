// The Preferences dialog, its page tree, export and import of the options,
// and the page base.
#include "windows/preferences/preferences_dlg.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/dialogs/frame_messages.h"
#include "app/dialogs/frame_notifications.h"
#include "controls/buttons/popup_menu.h"
#include "controls/panels/field_helpers.h"
#include "controls/panels/msg_dlg.h"
#include "controls/tool_tips.h"
#include "framework/file_dialog.h"
#include "framework/settings/app_preferences.h"
#include "framework/settings/profile_store.h"
#include "framework/window_messages.h"
#include "model/encoding/glyph_groups.h"
#include "model/encoding/name_table.h"
#include "platform/kit/controls.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/preferences/pref_pages.h"

namespace {

// These ids are combined by bitwise or with kMsgControlNotify to form the messages that WindowProc
// switches on.
constexpr int32_t kImportButton = 2096, kExportButton = 2009, kResetButton = 1979;
// The paint-style bits the glyph window takes on Apply.
constexpr uint32_t kAppliedPaintBits = 0x30000040u;

// The settings that name a program to run or files to read.
struct GuardedText {
  const char* key;
  // A function instead of a member pointer, because the type of a pointer to a char array member
  // includes the array's length. A lambda without captures converts to this one pointer type
  // whatever the length.
  char* (*field)(OPTIONS&);
};
struct GuardedNumber {
  const char* key;
  int32_t OPTIONS::*field;
};
// This table decides which texts GuardedSettingChanges reports, but KeepGuardedSettings names each
// text field itself. A text added here needs its own copy line there too; otherwise the person
// would be asked about it and a No would not bring the old value back.
const GuardedText kGuardedTexts[] = {
    {"ExtPythonEditor", [](OPTIONS& o) { return o.ExtPythonEditor; }},
    {"CacheTTPath", [](OPTIONS& o) { return o.CacheTTPath; }},
    {"Template_Path", [](OPTIONS& o) { return o.Template_Path; }},
    {"Template_BDF", [](OPTIONS& o) { return o.Template_BDF; }},
    {"DSIG_SertPath", [](OPTIONS& o) { return o.DSIG_SertPath; }},
    {"DSIG_KeyPath", [](OPTIONS& o) { return o.DSIG_KeyPath; }},
};
// Both the comparison and the put-back loop over this table, so a new guarded number needs only an
// entry here.
const GuardedNumber kGuardedNumbers[] = {{"EnableExtPythonEditor", &OPTIONS::EnableExtPythonEditor}};

}  // namespace

// Runs parallel to kPreferencesPageTitles: OnInitDialog pairs the two by index, so 523 at index 0
// gets IDS_PREF_UI and 2894 at index 16 gets IDS_PREF_METRICSOPTIONS. An id inserted, moved or
// removed here needs the same change there and in kPreferencesPageCount. A list shorter than the
// count still compiles and is filled up with zeros.
const int32_t kPreferencesPageIds[kPreferencesPageCount] = {523, 492, 515, 491, 495, 504,  508,  509, 493, 494, 513,
                                                            496, 497, 500, 502, 501, 2894, 2895, 498, 499, 512, 521,
                                                            522, 511, 510, 516, 505, 517,  520,  518, 519, 503, 514};
// String keys, not texts: FrameText looks each one up when its page is added to the tree.
const char* const kPreferencesPageTitles[kPreferencesPageCount] = {"IDS_PREF_UI",
                                                                   "IDS_PREF_FONTS",
                                                                   "IDS_PREF_TRACE_PATH",
                                                                   "IDS_PREF_SAVE",
                                                                   "IDS_PREF_EPS",
                                                                   "IDS_PREF_MM",
                                                                   "IDS_PREF_OT",
                                                                   "IDS_PREF_PYTHON",
                                                                   "IDS_PREF_FONTWINDOW",
                                                                   "IDS_PREF_FONTWINDOW_CELL",
                                                                   "IDS_PREF_TEMPLATE",
                                                                   "IDS_PREF_GLYPHWINDOW",
                                                                   "IDS_PREF_GLYPHWINDOW_DIMENSIONS",
                                                                   "IDS_PREF_GLYPHWINDOW_COLORS",
                                                                   "IDS_PREF_GLYPHWINDOW_TRACKING",
                                                                   "IDS_PREF_GLYPHWINDOW_GROUPS",
                                                                   "IDS_PREF_METRICSOPTIONS",
                                                                   "IDS_PREF_METRICSCOLORS",
                                                                   "IDS_PREF_SHAPEPROBE",
                                                                   "IDS_PREF_OPTIMIZE",
                                                                   "IDS_PREF_T1IMPORT",
                                                                   "IDS_PREF_TTIMPORT",
                                                                   "IDS_PREF_TTIMPORT_TTF",
                                                                   "IDS_PREF_T1EXPORT",
                                                                   "IDS_PREF_T1_AUTOHINTING",
                                                                   "IDS_PREF_TTEXPORT",
                                                                   "IDS_PREF_DSIG",
                                                                   "IDS_PREF_TTEXPORT_TTF",
                                                                   "IDS_PREF_TT_HINTING",
                                                                   "IDS_PREF_TTEXPORT_ENCODING",
                                                                   "IDS_PREF_TTEXPORT_CFF",
                                                                   "IDS_PREF_KERN_EXPORT",
                                                                   "IDS_PREF_TRACE"};

// Built at the first call and kept until the program ends, so what one run of the dialog leaves
// here is found by the next. The reference is to the one shared record, and writing through it
// changes what all callers see.
PREFERENCESSTATE& ThePreferencesState() {
  static PREFERENCESSTATE state;
  return state;
}

// Lists numbers first, then texts, each in table order. An empty result means that no guarded
// setting differs, and ImportFrom then asks nothing.
std::vector<GUARDEDSETTING> GuardedSettingChanges(const OPTIONS& before, const OPTIONS& after) {
  std::vector<GUARDEDSETTING> changes;
  // The accessors in kGuardedTexts take a record that is not const; the casts serve only that, and
  // both records are just read.
  auto& b = const_cast<OPTIONS&>(before);
  auto& a = const_cast<OPTIONS&>(after);
  for (const GuardedNumber& n : kGuardedNumbers)
    if (b.*n.field != a.*n.field) changes.push_back({n.key, std::to_string(b.*n.field), std::to_string(a.*n.field)});
  // Texts are compared up to their terminator, so different leftover bytes behind it do not count
  // as a change.
  for (const GuardedText& t : kGuardedTexts)
    if (std::strcmp(t.field(b), t.field(a)) != 0) changes.push_back({t.key, t.field(b), t.field(a)});
  return changes;
}

// Works on the whole guarded set at once: there is no way to keep one setting and let another
// change. Fields outside the set stay as they are in `into`.
void KeepGuardedSettings(OPTIONS& into, const OPTIONS& from) {
  auto& f = const_cast<OPTIONS&>(from);
  for (const GuardedNumber& n : kGuardedNumbers) into.*n.field = f.*n.field;
  // The text fields have one capacity in both records.
  std::memcpy(into.ExtPythonEditor, f.ExtPythonEditor, sizeof into.ExtPythonEditor);
  std::memcpy(into.CacheTTPath, f.CacheTTPath, sizeof into.CacheTTPath);
  std::memcpy(into.Template_Path, f.Template_Path, sizeof into.Template_Path);
  std::memcpy(into.Template_BDF, f.Template_BDF, sizeof into.Template_BDF);
  std::memcpy(into.DSIG_SertPath, f.DSIG_SertPath, sizeof into.DSIG_SertPath);
  std::memcpy(into.DSIG_KeyPath, f.DSIG_KeyPath, sizeof into.DSIG_KeyPath);
}

// Pages ----------------------------------------------------------------------

CPref_Core::CPref_Core(int32_t templateId, AFXHost* parent) : CTreePage(templateId, parent) {}

int CPref_Core::OnInitDialog() {
  CTreePage::OnInitDialog();
  return 0;
}

// An id without a control on this page is skipped, so a list may name controls that are not there.
// With the flag off the controls that are found get disabled.
void CPref_Core::EnableItems(std::initializer_list<int32_t> ids, bool on) {
  if (!GetPane()) return;
  for (int32_t id : ids)
    if (FindChildPane(id)) EnableDlgItem(id, on);
}

// Does nothing when the page has no window or no such control. The greying is not remembered: a
// later EnableItems with the same id and the flag on would enable the control again, so such an id
// should stay out of those lists.
void CPref_Core::GreyWithReason(int32_t id, const char* reasonKey) {
  LPane* pane = GetPane() ? FindChildPane(id) : nullptr;
  if (!pane) return;
  EnableDlgItem(id, false);
  SetPaneToolTip(pane, FrameText(reasonKey));
}

// The page owns the returned box and keeps it in popups_ under its id. Each box is held by a
// unique_ptr, so its address stays the same when the vector grows, and pointers from earlier calls
// remain usable as long as the page lives.
CComboBox* CPref_Core::FillPopup(int32_t id, const std::vector<const char*>& keys) {
  // A missing window, a missing control and a control of another class all end as null here, since
  // dynamic_cast of null gives null.
  auto* popup = dynamic_cast<LPopupButton*>(GetPane() ? FindChildPane(id) : nullptr);
  if (!popup) return nullptr;
  EnsurePopupMenu(popup);
  CComboBox* box = nullptr;
  for (auto& [known, b] : popups_)
    if (known == id) box = b.get();
  // Only the first call for an id creates and binds a box; later calls find it in popups_ and just
  // refill it.
  if (!box) {
    popups_.emplace_back(id, std::make_unique<CComboBox>());
    box = popups_.back().second.get();
    CDataExchange dx{false, this};
    DDX_Control(&dx, id, *box);
  }
  // Emptied first, or a second call for the same id would append the items again.
  box->ResetContent();
  for (const char* key : keys) box->AddString(FrameText(key).c_str());
  return box;
}

// The dialog -----------------------------------------------------------------

CPreferencesDlg::CPreferencesDlg(AFXHost* parent)
    : CPageTreeDlg(kTemplate, parent, ThePreferencesState().currentPage, ThePreferencesState().expanded),
      savedOptions(std::make_unique<OPTIONS>()) {}

CPreferencesDlg::~CPreferencesDlg() = default;

// Takes the copy for Cancel, builds the pages in table order, hands each the shared record and
// then opens one of them. The fields options and startPageId must be set before DoModal, because
// they are read here.
int CPreferencesDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  // Copied before a page gets the record, so that savedOptions holds the values from before any
  // edit. RunPreferencesDialog writes it back on Cancel.
  if (options) *savedOptions = *options;
  for (int32_t p = 0; p < kPreferencesPageCount; ++p) {
    CPref_Core* page = CreatePage(kPreferencesPageIds[p], this);
    // An id without a page object is skipped, and the later pages move up. If the page for p = 3
    // were missing, the one for p = 4 would get index 3; that is why the start page below is noted
    // by PageCount() and not by p.
    if (!page) continue;
    // Given before the page can load, because a page without a record loads and stores nothing.
    page->options = options;
    // A start page opens the dialog instead of the page shown last.
    if (startPageId >= 0 && startPageId == kPreferencesPageIds[p]) currentPage_ = PageCount();
    // Must follow the start page test, which relies on PageCount() still being the index this page
    // is about to get.
    AddPage(page, FrameText(kPreferencesPageTitles[p]));
  }
  // Waits until the loop is done, since only then are all pages in the tree and the start page
  // settled.
  OpenShownPage();
  return 1;
}

// Expects the shown page to be committed already: OnApply and OnOK both call CommitCurrentPage
// first, so that the pages and the glyph window work from the new values.
void CPreferencesDlg::ApplyPages() {
  for (int32_t p = 0; p < PageCount(); ++p)
    if (CPref_Core* page = Page(p); page && page->panelIndex) page->ApplyOptions();
  if (!options) return;
  // The cast gives null both for no window and for a window of another class; the grid and paint
  // style are then left alone.
  if (auto* window = dynamic_cast<FGEDIT*>(glyphWindow))
    if (WGEDIT* canvas = window->canvas) {
      canvas->gridStep[0] = options->EditGridX;
      canvas->gridStep[1] = options->EditGridY;
      // Only the masked bits come from the options; the canvas keeps its other flags. With
      // viewFlags 0x10000001 and PaintStyleEx 0x40 the result is 0x41: the old 0x10000000 is
      // cleared, 0x40 is taken over and 0x1 stays.
      canvas->viewFlags =
          (canvas->viewFlags & ~kAppliedPaintBits) | (uint32_t(options->PaintStyleEx) & kAppliedPaintBits);
      canvas->Invalidate();
    }
}

// Makes the settings take effect with the dialog still open. The copy in savedOptions is not
// renewed, so a Cancel after Apply still puts back the record from when the dialog opened.
void CPreferencesDlg::OnApply() {
  // A page that refuses its values stops everything below, and `applied` is not set.
  if (ThePreferencesState().currentPage < 0 || !CommitCurrentPage()) return;
  ApplyPages();
  if (GLYPHGROUPS::global) GLYPHGROUPS::global->Load("groups.txt");
  LoadNamesFileFromOptions();
  // Sent after the groups and names are loaded, so that what the main window does in answer finds
  // the new tables.
  SendToMainWindow(kMsgPanelCommand, kPanelApplyTextFonts, 0);
  SendToMainWindow(kMsgRefreshAll, 0, 0);
  // Not cleared again while the dialog runs; RunPreferencesDialog passes it on as
  // appliedWhileOpen, whatever the final answer is.
  applied = 1;
}

// A refused page keeps the dialog open, because the base OnOK is then not reached. The names file
// is not loaded here but by RunPreferencesDialog after DoModal has returned.
void CPreferencesDlg::OnOK() {
  if (!CommitCurrentPage()) return;
  ApplyPages();
  KeepOpenGroups();
  AFXDialog::OnOK();
}

// Needed after the record was changed behind the pages' backs, by a reset or an import. Without it
// the controls would show old values, and the next commit would write those over the new ones.
void CPreferencesDlg::ReloadPages() {
  for (int32_t p = 0; p < PageCount(); ++p)
    if (CPref_Core* page = Page(p)) page->options = options;
  ReloadShownPages();
}

// Changes the record at once but not savedOptions, so Cancel still undoes a reset.
void CPreferencesDlg::OnResetOptions() {
  CMsgDlg question(this, 555);
  question.headline = FrameText("IDSD_YOU_WILL_RESET_ALL_OPTIONS_TO_DEFAULT_STATE").c_str();
  question.message = FrameText("IDSD_DO_YOU_WANT_TO_RESET_ALL_OPTIONS").c_str();
  question.okCaption = FrameText("IDS_YES").c_str();
  question.cancelCaption = FrameText("IDS_NO").c_str();
  // 900 is the agreeing answer of the dialogs used here; any other answer leaves the record
  // untouched.
  if (question.DoModal() != 900 || !options) return;
  options->SetDefaults();
  ReloadPages();
}

bool CPreferencesDlg::ExportTo(const std::string& path) {
  if (!options) return false;
  // Brings the edits of the shown page into the record before it is written. The answer is not
  // looked at, because a page stores its values even when it refuses them.
  CommitCurrentPage();
  std::string message;
  if (!ExportOptionsFile(*options, path.c_str(), &message, app)) {
    FrameMessage(this, FrameText("IDS_PREF_EXPORT_FAILED"), message, "IDSD_OK", nullptr);
    return false;
  }
  return true;
}

bool CPreferencesDlg::ImportFrom(const std::string& path) {
  if (!options) return false;
  // The full copy serves three times below: to find the guarded changes, to put them back and to
  // restore the password.
  const OPTIONS before = *options;
  std::string message;
  if (!ImportOptionsFile(*options, path.c_str(), &message, app)) {
    FrameMessage(this, FrameText("IDS_PREF_IMPORT_FAILED"), message, "IDSD_OK", nullptr);
    return false;
  }
  // Settings that choose a program to run or files to read change only
  // when the person agrees, seeing the old and the new values.
  const std::vector<GUARDEDSETTING> changes = GuardedSettingChanges(before, *options);
  if (!changes.empty()) {
    std::string list;
    // One line for each setting, with its key, the old value and the new value, both in quotes so
    // that an empty value can be seen.
    for (const GUARDEDSETTING& c : changes) list += c.key + ": \"" + c.before + "\" \xE2\x86\x92 \"" + c.after + "\"\n";
    // Any answer but 900 counts as No. That puts back only the guarded settings; the rest of the
    // import stays.
    if (FrameMessage(this, FrameText("IDS_PREF_IMPORT_GUARDED"), list, "IDS_YES", "IDS_NO") != 900)
      KeepGuardedSettings(*options, before);
  }
  // A password never comes from a file.
  std::memcpy(options->DSIG_Password, before.DSIG_Password, sizeof options->DSIG_Password);
  // Comes after the guarded settings and the password are settled, so that the pages load the
  // final record.
  ReloadPages();
  return true;
}

void CPreferencesDlg::OnExportOptions() {
  CFileDialogEx dialog(false, "reg", FrameText("IDS_EXPORT_PREFERENCES_NAME").c_str(), 0, "163", this);
  dialog.title = FrameText("IDS_EXPORT_PREFERENCES_TITLE");
  if (const char* folder = GetStoredDirectory("Preferences")) dialog.initialFolder = folder;
  if (dialog.DoModal() != 900) return;
  const std::string path = dialog.GetPathName();
  // Remembered before the export runs, so the folder is kept even when writing fails.
  SetStoredDirectory(std::filesystem::path(path).parent_path().string().c_str(), "Preferences");
  ExportTo(path);
}

// Uses the same "Preferences" folder entry as the export, so each of the two dialogs starts where
// the other one last ended.
void CPreferencesDlg::OnImportOptions() {
  CFileDialogEx dialog(true, "reg", "", 0, "163", this);
  if (const char* folder = GetStoredDirectory("Preferences")) dialog.initialFolder = folder;
  if (dialog.DoModal() != 900) return;
  const std::string path = dialog.GetPathName();
  SetStoredDirectory(std::filesystem::path(path).parent_path().string().c_str(), "Preferences");
  ImportFrom(path);
}

// Answers 1 for the three buttons handled here and leaves everything else to the page tree's own
// handling.
LRESULT CPreferencesDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kImportButton):
      OnImportOptions();
      return 1;
    case kMsgControlNotify | uint32_t(kExportButton):
      OnExportOptions();
      return 1;
    case kMsgControlNotify | uint32_t(kResetButton):
      OnResetOptions();
      return 1;
    default:
      return CPageTreeDlg::WindowProc(message, wParam, lParam);
  }
}

void LoadNamesFileFromOptions() {
  const std::string& pending = ThePreferencesState().pendingNamesFile;
  // The OpenType page was not shown: the stored name stays.
  if (pending.empty()) return;
  CProfileStore* store = AfxGetProfileStore();
  if (!store) return;
  // "STANDARD.NAM" is the fallback passed for a missing entry, so choosing that file when nothing
  // is stored counts as no change.
  const std::string stored = store->GetString("Options", "NamesFileName", "STANDARD.NAM").c_str();
  // The table is looked up by its file name in the "Mapping" folders.
  const std::string name = std::filesystem::path(pending).filename().string();
  // Keeps a second call from loading the table again: after Apply the stored name already equals
  // the choice, and the call that follows OK ends here.
  if (name == stored) return;
  if (NAMETABLE::global) NAMETABLE::global->LoadFromMappingFolder(name.c_str());
  store->WriteString("Options", "NamesFileName", name.c_str());
}

int32_t RunPreferencesDialog(AFXHost* parent, FrameDialogRecord& record) {
  CPreferencesDlg dialog(parent);
  // All of these are set between construction and DoModal, because the dialog reads them while it
  // opens.
  dialog.options = record.options;
  dialog.startPageId = record.page;
  dialog.glyphWindow = record.glyphWindow;
  dialog.metricsWindow = record.metricsWindow;
  record.answer = dialog.DoModal();
  // A run that failed (-1) changed nothing the person confirmed.
  if (record.answer == -1) record.answer = 901;
  record.appliedWhileOpen = dialog.applied != 0;
  // 901 is the Cancel answer. Everything else counts as confirmed and keeps the edited record,
  // while Cancel copies savedOptions over it, which also undoes resets, imports and applied edits.
  if (record.answer != 901) {
    LoadNamesFileFromOptions();
    if (record.options) record.options->TracingEnabled = 1;
  } else if (record.options) {
    *record.options = *dialog.savedOptions;
  }
  return record.answer;
}

// Ties the dialog to its kind, so that the frame can run it without knowing the class.
void RegisterPreferencesDialog() { RegisterFrameDialog(FrameDialogKind::kPreferences, RunPreferencesDialog); }
