// The code editor's find and replace dialogs.
#include "controls/editor/find_dialogs.h"

#include "controls/editor/crystal_edit_view.h"
#include "framework/settings/profile_store.h"
#include "platform/utf8_steps.h"

// ---- CFindTextDlg ----

CFindTextDlg::CFindTextDlg(CCrystalTextView* view, int32_t templateId)
    : AFXDialog(templateId, nullptr), m_pBuddy(view) {}

// The radio group begins at the up button, so index 0 is up and the button after it is 1; Search
// and RunFindDialog rely on that numbering.
void CFindTextDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, IDC_EDIT_DIRECTION_UP, m_nDirection);
  DDX_Value(dx, IDC_EDIT_MATCH_CASE, m_bMatchCase);
  // A layout without this box leaves m_bSearchAll as the caller set it.
  if (FindChildPane(IDC_FIND_SEARCH_ALL)) DDX_Value(dx, IDC_FIND_SEARCH_ALL, m_bSearchAll);
  DDX_CFText(dx, IDC_EDIT_TEXT, m_sText);
  DDX_Value(dx, IDC_EDIT_WHOLE_WORD, m_bWholeWord);
}

// The number 900 is both the OK item's id here and the result OnOK ends the dialog with; 901 is
// the result of a cancel.
void CFindTextDlg::UpdateOkButton() { EnableDlgItem(900, !m_sText.empty()); }

int CFindTextDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  UpdateOkButton();
  if (AFXHost* field = GetDlgItem(IDC_EDIT_TEXT)) field->SetFocus();
  return 1;
}

// Looks from m_ptCurrentPos and, on success, leaves the match in m_ptFoundPos for the caller to
// select. A miss sends m_ptCurrentPos back to the start of the text, so pressing OK again in the
// still open dialog searches from there.
bool CFindTextDlg::Search() {
  uint32_t flags = 0;
  // Search all counts only where its box is shown.
  LPane* all = FindChildPane(IDC_FIND_SEARCH_ALL);
  // With panes present, a set flag is ignored when the box is hidden or absent, so a remembered
  // option cannot act unseen. Without panes the field alone decides.
  const bool searchAll = m_bSearchAll && (!GetPane() || (all && all->IsVisible()));
  if (searchAll) flags |= FIND_SEARCH_ALL;
  if (m_bMatchCase) flags |= FIND_MATCH_CASE;
  if (m_bWholeWord) flags |= FIND_WHOLE_WORD;
  if (m_nDirection == 0) flags |= FIND_DIRECTION_UP;
  CTextPos found;
  // SearchBeyondText runs only after FindText has missed and only with search all; whichever
  // succeeds fills the same position.
  if (m_pBuddy->FindText(m_sText, m_ptCurrentPos, flags, !searchAll, found) ||
      (searchAll && m_pBuddy->SearchBeyondText(m_sText, flags, found))) {
    m_ptFoundPos = found;
    return true;
  }
  m_pBuddy->ShowNotFound(m_sText);
  m_ptCurrentPos = CTextPos{0, 0};
  return false;
}

// The dialog closes only on a match, so a result of 900 guarantees that m_ptFoundPos was set.
// After a miss it stays open for another try.
void CFindTextDlg::OnOK() {
  if (GetPane()) UpdateData(true);
  if (Search()) EndDialog(900);
}

void CFindTextDlg::OnCancel() {
  // The fields are read on cancel too, because RunFindDialog remembers them whatever the result.
  if (GetPane()) UpdateData(true);
  EndDialog(901);
}

LRESULT CFindTextDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgControlNotify + uint32_t(IDC_EDIT_TEXT)) {
    // The field has to be read before the button is updated, since UpdateOkButton tests m_sText
    // and not the control.
    UpdateData(true);
    UpdateOkButton();
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

// ---- CEditReplaceDlg ----

CEditReplaceDlg::CEditReplaceDlg(CCrystalEditView* view) : AFXDialog(28413, nullptr), m_pBuddy(view) {}

void CEditReplaceDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Value(dx, IDC_EDIT_MATCH_CASE, m_bMatchCase);
  DDX_Value(dx, IDC_EDIT_WHOLE_WORD, m_bWholeWord);
  DDX_CFText(dx, IDC_EDIT_TEXT, m_sText);
  DDX_CFText(dx, IDC_EDIT_REPLACE_WITH, m_sNewText);
  DDX_Radio(dx, IDC_EDIT_SCOPE_SELECTION, m_nScope);
}

void CEditReplaceDlg::UpdateSkipButton() { EnableDlgItem(IDC_EDIT_SKIP, !m_sText.empty()); }

int CEditReplaceDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  UpdateSkipButton();
  EnableDlgItem(IDC_EDIT_SCOPE_SELECTION, m_bEnableScopeSelection);
  // The second scope button has the next id, 8614. Both are disabled when the dialog was opened
  // without a selection.
  EnableDlgItem(IDC_EDIT_SCOPE_SELECTION + 1, m_bEnableScopeSelection);
  // With no match yet, the first button pressed starts its search at m_ptStartPos.
  m_bFound = false;
  if (AFXHost* field = GetDlgItem(IDC_EDIT_TEXT)) field->SetFocus();
  return 1;
}

void CEditReplaceDlg::TakeData() {
  if (GetPane()) UpdateData(true);
}

void CEditReplaceDlg::OnCancel() {
  TakeData();
  EndDialog(901);
}

// Searches the scope chosen by m_nScope and returns what the callers store in m_bFound. A hit
// selects the match in the view, and that selection is what ReplaceFound overwrites. A miss moves
// m_ptStartPos to the beginning of the scope.
bool CEditReplaceDlg::FindOnce() {
  uint32_t flags = 0;
  if (m_bMatchCase) flags |= FIND_MATCH_CASE;
  if (m_bWholeWord) flags |= FIND_WHOLE_WORD;
  CTextPos found;
  const bool hit = m_nScope == 1 ? m_pBuddy->FindText(m_sText, m_ptCurrentPos, flags, false, found)
                                 : m_pBuddy->FindTextInBlock(m_sText, m_ptCurrentPos, m_ptBlockBegin, m_ptBlockEnd,
                                                             flags, false, found);
  if (hit) {
    // The position stays at the match's first byte, so a caller must move it on before searching
    // again: OnEditSkip steps one character, ReplaceFound takes the cursor.
    m_ptCurrentPos = m_ptFoundAt = found;
    m_pBuddy->SelectAndShow(found, int32_t(m_sText.size()));
    return true;
  }
  m_pBuddy->ShowNotFound(m_sText);
  // The next search starts over.
  m_ptStartPos = m_nScope == 1 ? CTextPos{0, 0} : m_ptBlockBegin;
  return false;
}

void CEditReplaceDlg::OnEditSkip() {
  TakeData();
  if (m_bFound) {
    // One character on, so that the same match is not found again.
    const std::string_view line = m_pBuddy->GetLineChars(m_ptCurrentPos.line);
    // Positions are byte indices, so adding 1 could land inside a character: from a two-byte
    // letter at 4 the next boundary is 6.
    m_ptCurrentPos.ch = int32_t(vx::Utf8NextBoundary(line, size_t(m_ptCurrentPos.ch)));
  } else {
    m_ptCurrentPos = m_ptStartPos;
  }
  m_bFound = FindOnce();
}

void CEditReplaceDlg::ReplaceFound() {
  const CTextPos match = m_ptFoundAt;
  m_pBuddy->ReplaceSelectionWith(m_sNewText, CE_ACTION_REPLACE);
  // The block is kept up to date even when the scope is the whole text, because RunReplaceDialog
  // restores the selection from it. For a block from 5 to 20 on one line, replacing "ab" at 8 with
  // "abcd" gives a shift of 2: the end becomes 22, and the begin stays because it is not past the
  // match. Block ends on other lines are left alone.
  if (m_bEnableScopeSelection) {
    const int32_t shift = int32_t(m_sNewText.size()) - int32_t(m_sText.size());
    for (CTextPos* p : {&m_ptBlockBegin, &m_ptBlockEnd})
      if (p->line == match.line && p->ch > match.ch) p->ch += shift;
  }
  // Searching on from the match's start instead would find the new text again, for example when
  // "a" becomes "aa".
  m_ptCurrentPos = m_pBuddy->GetCursorPos();
}

// The first press only finds and selects a match; the next one replaces it and moves to the
// following match.
void CEditReplaceDlg::OnEditReplace() {
  TakeData();
  if (m_bFound)
    ReplaceFound();
  else
    m_ptCurrentPos = m_ptStartPos;
  m_bFound = FindOnce();
}

void CEditReplaceDlg::OnEditReplaceAll() {
  TakeData();
  // A match already selected is the first to be replaced; otherwise the run begins at
  // m_ptStartPos.
  if (!m_bFound) {
    m_ptCurrentPos = m_ptStartPos;
    m_bFound = FindOnce();
  }
  // The loop ends at the first miss, which also leaves m_bFound false and m_ptStartPos reset for
  // the next button.
  while (m_bFound) {
    ReplaceFound();
    m_bFound = FindOnce();
  }
}

LRESULT CEditReplaceDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // A control's notification arrives as the base message plus the control's id, so each case
    // stands for one control.
    case kMsgControlNotify + uint32_t(IDC_EDIT_TEXT):
      UpdateData(true);
      UpdateSkipButton();
      return 1;
    case kMsgControlNotify + uint32_t(IDC_EDIT_SKIP):
      OnEditSkip();
      return 1;
    case kMsgControlNotify + uint32_t(IDC_EDIT_REPLACE):
      OnEditReplace();
      return 1;
    case kMsgControlNotify + uint32_t(IDC_EDIT_REPLACE_ALL):
      OnEditReplaceAll();
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

// ---- The views' dialog runs ----

namespace {

constexpr const char* kFindSection = "Editor\\Find";
constexpr const char* kReplaceSection = "Editor\\Replace";

}  // namespace

// Fills the dialog from the view's last search or, before any search, from the settings; a
// selection then takes precedence for the text. Afterwards the options go back to both places,
// even on cancel.
void CCrystalTextView::RunFindDialog() {
  CFindTextDlg dlg(this, findDialogId_);
  CProfileStore* store = AfxGetProfileStore();
  if (searched_) {
    dlg.m_nDirection = (lastSearchFlags_ & FIND_DIRECTION_UP) ? 0 : 1;
    dlg.m_bMatchCase = (lastSearchFlags_ & FIND_MATCH_CASE) ? 1 : 0;
    dlg.m_bWholeWord = (lastSearchFlags_ & FIND_WHOLE_WORD) ? 1 : 0;
    dlg.m_bSearchAll = (lastSearchFlags_ & FIND_SEARCH_ALL) ? 1 : 0;
    dlg.m_sText = lastSearchText_;
  } else if (store) {
    // The direction is not kept in the settings, so the first search goes down.
    dlg.m_nDirection = 1;
    dlg.m_bSearchAll = store->GetInt(kFindSection, "SearchAll", 0);
    dlg.m_bMatchCase = store->GetInt(kFindSection, "MatchCase", 0);
    dlg.m_bWholeWord = store->GetInt(kFindSection, "WholeWord", 0);
    dlg.m_sText = store->GetString(kFindSection, "Find", "").c_str();
  }
  CTextPos s, e;
  GetSelection(s, e);
  // A selection across several lines, or an empty one, leaves the remembered text in place.
  if (s != e && s.line == e.line) dlg.m_sText = GetSelectedText();
  dlg.m_ptCurrentPos = cursor_;
  ++dialogOpen_;
  const int result = dlg.DoModal();
  --dialogOpen_;
  // Any other result means m_ptFoundPos holds no match.
  if (result == 900) SelectAndShow(dlg.m_ptFoundPos, int32_t(dlg.m_sText.size()));
  uint32_t flags = 0;
  if (dlg.m_nDirection == 0) flags |= FIND_DIRECTION_UP;
  if (dlg.m_bSearchAll) flags |= FIND_SEARCH_ALL;
  if (dlg.m_bMatchCase) flags |= FIND_MATCH_CASE;
  if (dlg.m_bWholeWord) flags |= FIND_WHOLE_WORD;
  SetLastSearch(dlg.m_sText, flags);
  if (store) {
    store->WriteInt(kFindSection, "SearchAll", dlg.m_bSearchAll);
    store->WriteInt(kFindSection, "MatchCase", dlg.m_bMatchCase);
    store->WriteInt(kFindSection, "WholeWord", dlg.m_bWholeWord);
    store->WriteString(kFindSection, "Find", dlg.m_sText.c_str());
  }
  Invalidate();
}

void CCrystalEditView::RunReplaceDialog() {
  if (!IsEditable()) return;
  CEditReplaceDlg dlg(this);
  CProfileStore* store = AfxGetProfileStore();
  if (store) {
    dlg.m_bMatchCase = store->GetInt(kReplaceSection, "MatchCase", 0);
    dlg.m_bWholeWord = store->GetInt(kReplaceSection, "WholeWord", 0);
    dlg.m_sText = store->GetString(kReplaceSection, "Find", "").c_str();
    dlg.m_sNewText = store->GetString(kReplaceSection, "Replace", "").c_str();
  }
  const bool selection = IsSelection();
  CTextPos savedStart = selStart_, savedEnd = selEnd_;
  if (selection) {
    // The block fixed here bounds the searches of scope 0; without a selection the search starts
    // at the cursor instead.
    GetSelection(dlg.m_ptBlockBegin, dlg.m_ptBlockEnd);
    dlg.m_nScope = 0;
    dlg.m_bEnableScopeSelection = true;
    dlg.m_ptStartPos = dlg.m_ptBlockBegin;
  } else {
    dlg.m_nScope = 1;
    dlg.m_bEnableScopeSelection = false;
    dlg.m_ptStartPos = cursor_;
  }
  ++dialogOpen_;
  dlg.DoModal();
  --dialogOpen_;
  // Each match found has replaced the view's selection, so the user's block is selected again,
  // with anchor and cursor set to its ends to agree with it.
  if (selection) {
    // The block as the replacements left it.
    savedStart = dlg.m_ptBlockBegin;
    savedEnd = dlg.m_ptBlockEnd;
    SetSelection(savedStart, savedEnd);
    anchor_ = savedStart;
    cursor_ = savedEnd;
    UpdateCaret();
  }
  if (store) {
    store->WriteInt(kReplaceSection, "MatchCase", dlg.m_bMatchCase);
    store->WriteInt(kReplaceSection, "WholeWord", dlg.m_bWholeWord);
    store->WriteString(kReplaceSection, "Find", dlg.m_sText.c_str());
    store->WriteString(kReplaceSection, "Replace", dlg.m_sNewText.c_str());
  }
  Invalidate();
}
