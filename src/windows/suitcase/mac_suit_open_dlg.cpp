/*
 * Fills a tree with the fonts of an already parsed suitcase and turns the selected rows into
 * font-list indices. ChooseSuitcaseFaces reads the suitcase, hands it and the caller's list to the
 * dialog, and runs it modally. Each row carries a value, either a font index or a family marker,
 * and OnOK relies on these values alone to know what was picked. OK, a double click and All end
 * with code 900, which is the only result reported as success.
 */
#include "windows/suitcase/mac_suit_open_dlg.h"

#include "formats/mac/vxx_mac_suit.h"
#include "framework/message_box.h"
#include "windows/suitcase/suitcase_texts.h"

namespace {

constexpr int32_t kFaceTree = 1920, kAllButton = 3;
// Indices come from a non-negative int32_t, so no font row can carry this value.
constexpr uint32_t kOpenFamilyRow = 0xFFFFFFFFu;  // a font row's value is its font-list index
constexpr int32_t kOpenFamilyIcon = 5000, kTrueTypeIcon = 5002, kPostScriptIcon = 5003;

}  // namespace

CMacSuitOpenDlg::CMacSuitOpenDlg(AFXHost* parent) : AFXDialog(29999, parent) {}

LRESULT CMacSuitOpenDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | kAllButton:
      OnAll();
      return 1;
    // The tree's ID fills the low 16 bits that the notification base leaves zero: 0xDE6D0000 with
    // 1920 (0x780) gives 0xDE6D0780.
    case kSuitcaseTreeSelectionChanged | kFaceTree:
      OnSelChanged();
      return 0;
    case kSuitcaseTreeDoubleClick | kFaceTree:
      OnOK();
      return 0;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

void CMacSuitOpenDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kFaceTree, tree_);
  DDX_Control(dx, 900, ok_);
}

int CMacSuitOpenDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  if (LTreeControlTable* table = tree_.GetTreePane()) table->SetTableSelector(new LTableMultiSelector(table));
  // Entries of one family form one group only where they follow each other.
  std::string previous;
  HTREEITEM family = nullptr;
  for (int32_t i = 0; suitcase && i < suitcase->GetFontCount(); ++i) {
    const COutlineFamilyFont* entry = suitcase->GetFontEntry(i);
    if (!entry) continue;
    // The null test gives a first entry with an empty family name its own row, since it equals the
    // initial `previous`.
    if (entry->familyName != previous || !family) {
      TVINSERTSTRUCT row;
      row.hParent = TVI_ROOT;
      row.hInsertAfter = TVI_LAST;
      row.item.mask = 3;
      const std::string familyText = ShownName(entry->familyName);
      // Named so that the text pszText points to lives until InsertItem has run.
      row.item.pszText = familyText.c_str();
      row.item.iImage = kOpenFamilyIcon;
      family = tree_.InsertItem(&row);
      if (family) tree_.SetItemData(family, kOpenFamilyRow);
      previous = entry->familyName;
    }
    TVINSERTSTRUCT row;
    row.hParent = family ? family : TVI_ROOT;
    row.hInsertAfter = TVI_LAST;
    row.item.mask = 3;
    const std::string fontText = ShownName(entry->fontName);
    row.item.pszText = fontText.c_str();
    row.item.iImage = entry->postScript ? kPostScriptIcon : kTrueTypeIcon;
    // Stores i rather than the row's position, because skipped null entries leave gaps between the
    // two.
    if (HTREEITEM font = tree_.InsertItem(&row)) tree_.SetItemData(font, uint32_t(i));
  }
  for (HTREEITEM item = tree_.GetRootItem(); item; item = tree_.GetNextSiblingItem(item))
    if (tree_.GetItemData(item) == kOpenFamilyRow) tree_.Expand(item, 2);
  UpdateOK();
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  return 1;
}

void CMacSuitOpenDlg::UpdateOK() { ok_.EnableWindow(tree_.GetSelectedItem() != nullptr); }

void CMacSuitOpenDlg::OnSelChanged() { UpdateOK(); }

void CMacSuitOpenDlg::OnOK() {
  if (chosen)
    for (HTREEITEM item = tree_.GetSelectedItem(); item; item = tree_.GetNextSelectedItem(item)) {
      const uint32_t value = tree_.GetItemData(item);
      if (value != kOpenFamilyRow) {
        chosen->push_back(int32_t(value));
        continue;
      }
      // A family row stands for its fonts: selecting one that holds fonts 2 and 3 appends 2 and 3.
      for (HTREEITEM font = tree_.GetChildItem(item); font; font = tree_.GetNextChildItem(item, font))
        if (tree_.GetItemData(font) != kOpenFamilyRow) chosen->push_back(int32_t(tree_.GetItemData(font)));
    }
  EndDialog(900);
}

void CMacSuitOpenDlg::OnAll() {
  if (chosen && suitcase)
    for (int32_t i = 0; i < suitcase->GetFontCount(); ++i) chosen->push_back(i);
  EndDialog(900);
}

int ChooseSuitcaseFaces(const char* path, std::vector<int32_t>* faces) {
  // An outside file: read only through the bounded resource-map readers.
  CVXXMacSuit suit(path ? path : "", fsRdPerm);
  if (suit.status == 0) suit.BuildFontList();
  // The second status test also catches an error that BuildFontList leaves.
  if (suit.status != 0 || suit.GetFontCount() == 0) {
    AfxMessageBox(SuitcaseText("IDSD_SUITCASE_DAMAGED").c_str());
    return 0;
  }
  CMacSuitOpenDlg dialog(AfxGetMainWnd());
  // Both pointers must be set before DoModal, as OnInitDialog builds the tree from the suitcase.
  dialog.suitcase = &suit;
  dialog.chosen = faces;
  return dialog.DoModal() == 900 ? 1 : 0;
}
