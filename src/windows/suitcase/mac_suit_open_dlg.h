// CMacSuitOpenDlg: the faces of a suitcase that holds several fonts, as a
// tree of its families and fonts, from which the person picks those to
// open. The chosen font-list indices are appended to the caller's list;
// All gives every face.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/control_wrappers.h"
#include "framework/dialogs.h"

class CMacSuit;

class CMacSuitOpenDlg : public AFXDialog {
 public:
  explicit CMacSuitOpenDlg(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  void OnAll();
  void OnSelChanged();
  void UpdateOK();

  const CMacSuit* suitcase = nullptr;      // set by the caller, not owned
  std::vector<int32_t>* chosen = nullptr;  // the caller's list, appended to

  CTreeCtrl& Tree() { return tree_; }

 private:
  CTreeCtrl tree_;
  CButton ok_;
};

// The faces to open of the suitcase at `path` (several fonts): the open
// procedure's question, asked with the dialog over the main window. 0 for
// Cancel; else non-zero with the chosen face numbers. A suitcase that
// cannot be read answers 0 after a message.
int ChooseSuitcaseFaces(const char* path, std::vector<int32_t>* faces);
