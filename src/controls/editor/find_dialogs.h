// The code editor's modal search dialogs: CFindTextDlg (layout 28412)
// searches the view's text once and returns the match; CEditReplaceDlg
// (layout 28413) finds and replaces in the whole text or within the
// selection, one match at a time or all at once. The views build them,
// fill their fields from the last search or the settings and store the
// fields back afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "controls/editor/crystal_text_buffer.h"
#include "framework/dialogs.h"

class CCrystalTextView;
class CCrystalEditView;

enum : int32_t {
  IDC_EDIT_WHOLE_WORD = 8603,
  IDC_EDIT_MATCH_CASE = 8604,
  IDC_EDIT_TEXT = 8605,
  IDC_EDIT_REPLACE_WITH = 8606,
  IDC_EDIT_REPLACE = 8607,
  IDC_EDIT_REPLACE_ALL = 8608,
  IDC_EDIT_SKIP = 8610,
  IDC_EDIT_DIRECTION_UP = 8611,
  IDC_EDIT_SCOPE_SELECTION = 8613,
  IDC_FIND_SEARCH_ALL = 2267,
};

class CFindTextDlg : public AFXDialog {
 public:
  explicit CFindTextDlg(CCrystalTextView* view, int32_t templateId = 28412);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // The search of OK, without the dialog's panes (true: found).
  bool Search();

  CCrystalTextView* m_pBuddy;
  CTextPos m_ptCurrentPos;
  CTextPos m_ptFoundPos;
  int32_t m_nDirection = 1;  // 0 up, 1 down
  int32_t m_bMatchCase = 0;
  int32_t m_bSearchAll = 0;
  std::string m_sText;
  int32_t m_bWholeWord = 0;

 private:
  void UpdateOkButton();
};

class CEditReplaceDlg : public AFXDialog {
 public:
  explicit CEditReplaceDlg(CCrystalEditView* view);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnCancel() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // The buttons' steps (they take the dialog's data first when it has
  // panes).
  void OnEditSkip();
  void OnEditReplace();
  void OnEditReplaceAll();
  // One search from the current position; a match is selected in the view.
  bool FindOnce();

  CCrystalEditView* m_pBuddy;
  bool m_bFound = false;
  CTextPos m_ptFoundAt;
  bool m_bEnableScopeSelection = true;
  CTextPos m_ptCurrentPos;
  CTextPos m_ptStartPos;
  CTextPos m_ptBlockBegin;
  CTextPos m_ptBlockEnd;
  int32_t m_bMatchCase = 0;
  int32_t m_bWholeWord = 0;
  std::string m_sText;
  std::string m_sNewText;
  int32_t m_nScope = 1;  // 0 selection, 1 whole text

 private:
  void TakeData();
  void ReplaceFound();
  void UpdateSkipButton();
};
