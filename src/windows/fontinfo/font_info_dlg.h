// The Font Info dialog: a tree of pages at the left, the chosen page at the
// right, the open fonts to switch between above the tree. Every page edits
// its own share of the font's information; it loads the values from the
// font when shown and stores them when left. The dialog keeps a copy of
// every font it showed, so that Cancel can put all of them back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/frame_objects.h"
#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/panels/page_tree_dlg.h"

struct FONT;
class CTrueTypeDlg;

// The base of every page. A page copies the font's values into its members
// (LoadFromFont) and its members into the font (StoreToFont); neither needs
// the page's window, so a page converts values without one.
class CTTO_Core : public CTreePage {
 public:
  CTTO_Core(int32_t templateId, AFXHost* parent);

  void LoadPage() override { LoadFromFont(); }
  // The page's values into the font, the name records that only repeated
  // a name of the page following them.
  void StorePage() override;

  // The names check: a report of what is wrong (non-zero when there is
  // something to report) and the repair.
  virtual int CheckNames(CRefString& report) {
    report = "";
    return 0;
  }
  virtual void FixNames() {}
  // The names check: the page's report in the names report dialog, and the
  // repair when the person accepts it; a plain notice when all is right.
  void RunNameCheck();
  virtual void LoadFromFont() {}
  virtual void StoreToFont() {}
  // Copies this page's share from another font in the page's own way;
  // 0 when the page has no own way (the load-and-store copy is used).
  virtual int CopyFromFont(FONT* source, int mode) {
    (void)source;
    (void)mode;
    return 0;
  }

  // Enables or disables every control of the page whose top lies below
  // `top` and whose bottom lies above `bottom` (page coordinates): the
  // layout decides which controls a band holds.
  void EnableControlsBetween(int32_t top, int32_t bottom, bool enable);

  // The whole number a field's text begins with; 0 when none.
  int32_t GetFieldNumber(int32_t id);

  FONT* font = nullptr;
};

// The report of the names check, with Repair and Cancel.
class CNamesReportDlg : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 28403;
  explicit CNamesReportDlg(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;

  CRefString report;
};

// The pages' ids, in their order in the tree.
inline constexpr int kFontInfoPageCount = 35;
extern const int32_t kFontInfoPageIds[kFontInfoPageCount];
extern const char* const kFontInfoPageTitles[kFontInfoPageCount];

// What the dialog remembers for the program's run: the page shown last,
// the tree groups that were open at the last OK, and the options of the
// units-per-em page.
struct FONTINFOSTATE {
  int32_t currentPage = 0;
  std::vector<uint8_t> expanded = std::vector<uint8_t>(kFontInfoPageCount, 0);
  int32_t scaleOnUpmChange = 0;
};
FONTINFOSTATE& TheFontInfoState();

class CTrueTypeDlg : public CPageTreeDlg {
 public:
  static constexpr int32_t kTemplate = 450;
  explicit CTrueTypeDlg(AFXHost* parent);

  // A new page object for the id; null for an id without a page yet.
  static CTTO_Core* CreatePage(int32_t pageId, AFXHost* parent);

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnInitDialog() override;
  void OnOK() override;

  void SelectFont(int32_t index);
  void PreviousFont();
  void NextFont();
  // Stores the shown page into the font: 0 when the page refused its values
  // (the font then stays as it was).
  int ApplyCurrentPage();
  void OnApply() override;
  // The copy command: asks what to copy where, then copies it.
  void OnCopyFontInfo();
  // Direction 0: from the font at `chosenIndex` into the dialog's font;
  // 1: from the dialog's font into each of `targets`. Scope 0: the shown
  // page's values; 1: all font information (a target's outlines are
  // rescaled to the units per em it receives).
  void CopyFontInfo(int32_t direction, int32_t scope, int32_t chosenIndex, const std::vector<int32_t>& targets);
  // Scales a font to new units per em (FONT::ChangeUnitsPerEm with the
  // flags) and tells the user what could not follow.
  void ScaleUnitsPerEm(FONT* which, int newUpm, int flags);

  // The fonts whose native TrueType hinting the custom tables page
  // removed: Apply removes the shown font's, the Font Info command the
  // others' after OK.
  void MarkHintingForRemoval(FONT* which);
  bool RemovesHinting(const FONT* which) const;
  // Removes the font's hinting when it is marked, and the mark.
  void RemoveMarkedHinting(FONT* which);
  std::vector<FONT*> hintingRemovals;

  // The page at the tree position; null past the last.
  CTTO_Core* Page(int32_t position) const { return static_cast<CTTO_Core*>(PageAt(position)); }

  FONT* font = nullptr;
  int32_t fontIndex = -1;
  int32_t fontSwitched = 0;
  // Every font shown, with its copy from when the dialog first showed it
  // (taken again after a rescale).
  std::vector<FrameDialogRecord::FontBackup> backups;

 private:
  // A copy of the font, taken once, the first time the dialog changes it.
  void TakeBackup(FONT* which);
  FrameDialogRecord::FontBackup* BackupOf(FONT* which);
  void UpdateCaption();
  void UpdateFontButtons();

  int32_t fontCount_ = 0;
};

// Runs the dialog for the main frame's Font Info command.
int32_t RunFontInfoDialog(AFXHost* parent, FrameDialogRecord& record);
void RegisterFontInfoDialog();
