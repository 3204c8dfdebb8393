// CTTCustomTablesDlg: before a TrueType or OpenType font is generated, the
// font's stored sfnt tables (those the export does not build itself from
// the layout data) are listed with a check box each, so that the person
// chooses which of them the generated file gets.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/lists/list_box.h"
#include "framework/dialogs.h"

class FONT;

class CTTCustomTablesDlg : public AFXDialog {
 public:
  explicit CTTCustomTablesDlg(AFXHost* parent);
  // The command-state query of the handled kind goes to the base as the
  // plain state query.
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  // OK: every unchecked table, or with "skip all" every listed one, is left
  // out. Cancel: every table is written.
  void OnOK() override;
  void OnCancel() override;
  CListCtrl& TableList() { return list_; }

  FONT* font = nullptr;  // not owned
  int32_t skipAll = 0;
  // After the dialog: the file tags of the tables not to write.
  std::vector<uint32_t> leftOut;

 private:
  CListCtrl list_;
};

// Whether the stored table of that file tag is one the person chooses
// about (every tag but the layout tables, the licence and the signature).
bool IsChoosableStoredTable(uint32_t fileTag);
