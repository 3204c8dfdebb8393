// The Preferences dialog: a tree of pages at the left, the chosen page at
// the right, buttons to step through the pages, export, import and reset
// the options. Every page edits its share of one options record; the
// dialog keeps a copy of the record from when it opened, so that the main
// frame can put it back after Cancel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_objects.h"
#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/panels/page_tree_dlg.h"
#include "framework/settings/options.h"

class CAppPreferences;

// The base of every page. A page copies the record's values into its
// members (LoadFromOptions) and its members into the record
// (StoreToOptions); both do nothing while `options` is null, and neither
// needs the page's window unless the page keeps its values in a control.
class CPref_Core : public CTreePage {
 public:
  CPref_Core(int32_t templateId, AFXHost* parent);

  // The page's set-up; answers 0.
  int OnInitDialog() override;

  void LoadPage() override { LoadFromOptions(); }
  void StorePage() override { StoreToOptions(); }
  virtual void LoadFromOptions() {}
  // Makes changed settings take effect (OK and Apply).
  virtual void ApplyOptions() {}
  virtual void StoreToOptions() {}

  // Enables the controls while the flag is on (a page without its window
  // enables nothing).
  void EnableItems(std::initializer_list<int32_t> ids, bool on);
  // Greys a control whose subject this system does not have and gives it
  // the reason (the text of a string key) as its help text.
  void GreyWithReason(int32_t id, const char* reasonKey);
  // Binds the pop-up (once) and gives it the texts of the keys as its
  // items; null when the page has no such pop-up.
  CComboBox* FillPopup(int32_t id, const std::vector<const char*>& keys);

  OPTIONS* options = nullptr;

 private:
  std::vector<std::pair<int32_t, std::unique_ptr<CComboBox>>> popups_;
};

// The pages' ids, in their order in the tree, with their titles.
inline constexpr int kPreferencesPageCount = 33;
extern const int32_t kPreferencesPageIds[kPreferencesPageCount];
extern const char* const kPreferencesPageTitles[kPreferencesPageCount];

// What the dialog remembers for the program's run: the page shown last,
// the tree rows open at the last OK and the names file the OpenType page
// chose (empty until that page was shown).
struct PREFERENCESSTATE {
  int32_t currentPage = 0;
  std::vector<uint8_t> expanded;
  std::string pendingNamesFile;
  // The signing page's switch that hides the typed password.
  int32_t hidePassword = 1;
};
PREFERENCESSTATE& ThePreferencesState();

// The settings that decide which program runs or which files are read;
// an import asks before it changes them.
struct GUARDEDSETTING {
  std::string key;
  std::string before;
  std::string after;
};
// The guarded settings whose values differ between the two records.
std::vector<GUARDEDSETTING> GuardedSettingChanges(const OPTIONS& before, const OPTIONS& after);
// Puts the guarded settings of `from` into `into`.
void KeepGuardedSettings(OPTIONS& into, const OPTIONS& from);

class CPreferencesDlg : public CPageTreeDlg {
 public:
  static constexpr int32_t kTemplate = 9300;
  explicit CPreferencesDlg(AFXHost* parent);
  ~CPreferencesDlg() override;

  // A new page object for the id; null for 506, 507 and unknown ids.
  static CPref_Core* CreatePage(int32_t pageId, AFXHost* parent);

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnInitDialog() override;
  void OnOK() override;

  void OnApply() override;
  void OnResetOptions();
  void OnExportOptions();
  void OnImportOptions();
  // The export and import themselves, after the file was chosen: false
  // with a message shown when nothing was written or read.
  bool ExportTo(const std::string& path);
  bool ImportFrom(const std::string& path);
  // Every page gets the record again; the pages with a window reload.
  void ReloadPages();
  // ApplyOptions on every page with a window, then the glyph window's grid
  // and paint style.
  void ApplyPages();
  // Stores the shown page into the record; 0 when the page refused its
  // values (they are stored all the same).
  int CommitCurrentPage() { return CommitShownPage(true); }

  // The page at the index; null past the last.
  CPref_Core* Page(int32_t index) const { return static_cast<CPref_Core*>(PageAt(index)); }

  int32_t applied = 0;
  OPTIONS* options = nullptr;
  std::unique_ptr<OPTIONS> savedOptions;
  AFXHost* glyphWindow = nullptr;
  AFXHost* metricsWindow = nullptr;
  int32_t startPageId = -1;
  // The tree row of each page and the shown page's title.
  std::vector<HTREEITEM>& treeItems = pageItems;
  CRefString& title = pageTitle;
  // The settings store and option readers (the program's when null).
  CAppPreferences* app = nullptr;
};

// Loads the glyph-name table from the names file the OpenType page chose,
// when it differs from the stored "NamesFileName", and stores its name. An
// empty choice (the page was not shown) leaves the stored name alone.
void LoadNamesFileFromOptions();

// Runs the dialog for the main frame's Preferences command.
int32_t RunPreferencesDialog(AFXHost* parent, FrameDialogRecord& record);
void RegisterPreferencesDialog();
