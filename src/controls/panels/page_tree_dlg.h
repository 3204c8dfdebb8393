// The frame of a dialog of pages (Font Info, Preferences): a tree of pages
// at the left, the chosen page at the right inside the page frame, buttons
// and Ctrl+Tab to step through the pages, Apply beside OK. A page's window
// is made the first time the page is shown and kept, hidden, until the
// dialog ends. The page shown last and the groups open at the last OK are
// kept by the dialog's owner for the program's run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/panels/panel_dlg.h"

// The base of every page of such a dialog. A page copies its values into
// its members when shown (LoadPage) and back when left (StorePage); each
// dialog's page base names the two after what its pages edit.
class CTreePage : public CPanelDlg {
 public:
  CTreePage(int32_t templateId, AFXHost* parent);

  // Ctrl+Tab and Ctrl+Shift+Tab step through the pages from inside a page.
  int PreTranslateMessage(MSG_RECORD* record) override;
  // The panel's set-up, then the values loaded and shown.
  int OnInitDialog() override;
  // A page without its window has nothing to exchange and accepts.
  int UpdateData(bool save) override;
  // Return and Escape in a page's field act on the dialog (a field that
  // takes Return for a new line keeps it).
  void OnKeyDown(uint32_t keyCode, uint32_t repeat, uint32_t modifiers) override;
  void OnOK() override;
  void OnCancel() override;

  virtual void OnLeavePage() {}
  virtual void LoadPage() {}
  virtual void StorePage() {}

  // The page's position in the multi-panel view, 0 before its window.
  uint32_t panelIndex = 0;
};

class CPageTreeDlg : public AFXDialog {
 public:
  // `currentPage` (the position of the page shown last, negative for none)
  // and `expanded` (a flag for each tree row, in the tree's order) outlive
  // the dialog.
  CPageTreeDlg(int32_t templateId, AFXHost* parent, int32_t& currentPage, std::vector<uint8_t>& expanded);
  // Deletes the pages.
  ~CPageTreeDlg() override;

  // The page buttons, Apply and the tree's selection.
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // Binds the tree and shows `pageTitle` above the page.
  void DoDataExchange(CDataExchange* dx) override;
  // Ctrl+Tab and Ctrl+Shift+Tab step through the pages.
  int PreTranslateMessage(MSG_RECORD* record) override;

  void NextPage();
  void PreviousPage();
  // Shows the page at the position, its row selected (its groups opened);
  // false when the shown page refuses to be left.
  bool GoToPage(int32_t position);
  virtual void OnApply() {}

  int32_t PageCount() const { return int32_t(pages.size()); }

  // One page and one tree row for each position; a position may have no
  // page (its row shows an empty page area).
  std::vector<CTreePage*> pages;
  std::vector<HTREEITEM> pageItems;
  // The title of the shown page.
  CRefString pageTitle;

 protected:
  CTreePage* PageAt(int32_t position) const;
  // Appends a page with its row. The text's first character places the
  // row: '0' at the top level, '1' under the last top-level row, any other
  // under the last '1' row (the last top-level row when there is none
  // since); the rest is the row's text and the page's title.
  void AddPage(CTreePage* page, const std::string& text);
  // Deletes the last page and its row.
  void RemoveLastPage();
  // Once the pages are added: shows the page shown last (the first when
  // the dialog has no page at that position now) with its row selected,
  // and opens the groups that were open at the last OK.
  void OpenShownPage();
  // Remembers which groups are open, for the next opening (at OK).
  void KeepOpenGroups();
  // Takes the shown page's values into its members and stores them (with
  // `storeRefused` also values the page refused), the page staying shown:
  // 0 when the page refused them; 1 when it accepted or no page is shown.
  int CommitShownPage(bool storeRefused);
  // Every page that has a window loads and shows its values again.
  void ReloadShownPages();

  int32_t& currentPage_;

 private:
  void ShowPage(int32_t position);
  int LeavePage();
  void OnPageTreeSelChanged();
  void StepPage(int32_t step);
  // Selects the row without taking its notification for a new choice.
  void SelectRow(int32_t position);

  std::vector<uint8_t>& expanded_;
  std::vector<std::string> titles_;
  CTreeCtrl pageTree_;
  HTREEITEM lastTop_ = TVI_ROOT;
  HTREEITEM lastGroup_ = nullptr;
  bool bound_ = false;
  bool selecting_ = false;
};
