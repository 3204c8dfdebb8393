// CFindFontDlg: the Find Font Files dialog. It searches a folder (and, when
// asked, its subfolders) for font files of one kind whose file name matches
// a mask and whose font name holds a text, lists them with name, folder and
// size, previews the one selected and has the main frame open the selected
// ones. The folder, mask, subfolder flag and kind last used stay for the
// next opening in this run; three histories stay across runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/find_font_files.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/lists/list_box.h"
#include "framework/dialogs.h"
#include "windows/fontdialogs/history_combo_box.h"

class CFontFilePreview;
struct FrameDialogRecord;

// The values the dialog keeps between two openings in one run.
struct FINDFONTREMEMBERED {
  std::string folder;
  std::string mask;
  int32_t subfolders = 0;
  int32_t typeIndex = 1;  // 1-based entry of the "All Font Files" list
};
FINDFONTREMEMBERED& FindFontRemembered();

class CFindFontDlg : public AFXDialog {
 public:
  explicit CFindFontDlg(AFXHost* parent);
  ~CFindFontDlg() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnCancel() override;

  // Search while idle, Stop while searching.
  void OnSearchButton();
  // Sends every selected row's file to the main frame, in row order.
  void OpenSelected();
  // Sorts the rows by a column: 0 icon, 1 name, 2 folder, 3 size.
  void SortByColumn(int32_t column);

  // The rows' files, in row order after a sort.
  const std::vector<CFileInfo>& Results() const { return results_; }
  CListCtrl& ResultList() { return list_; }
  bool Searching() const { return searching_; }
  std::string fontNameText;  // the font-name filter
  std::string statusText;    // what the status field shows
  std::string countText;     // "selected/rows"

 private:
  void RunWalk();
  void FillList();
  void EndSearch();
  void EnableControls();
  void UpdateCounts();
  void OnSelectionChanged();
  void OnFolderChosen();
  void OnTextComboChosen(CHistoryComboBox& combo, std::string& value);
  std::vector<int32_t> SelectedRows() const;
  // The control of the layout, null when the layout has none.
  AFXHost* Item(int32_t id);

  CHistoryComboBox folders_;
  CHistoryComboBox masks_;
  CHistoryComboBox fontNames_;
  CComboBox types_;
  CListCtrl list_;
  std::unique_ptr<CFontFilePreview> preview_;
  std::vector<CFileInfo> results_;
  bool searching_ = false;
  bool stop_ = false;
  bool cancelled_ = false;
  bool walking_ = false;
  bool filling_ = false;
  int32_t filled_ = 0;
  int32_t total_ = 0;
  int32_t lastSelected_ = -1;
};

// Runs the dialog over the parent (the main frame's find command).
int32_t RunFindFontDialog(AFXHost* parent, FrameDialogRecord& record);
