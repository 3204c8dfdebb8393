// The options dialog of the class-kerning expansion.
#include <algorithm>

#include "app/fmain.h"
#include "model/encoding/code_page.h"
#include "model/encoding/encoding.h"
#include "windows/kerning/kerning_assistance.h"
#include "windows/kerning/kerning_shared.h"

namespace {

// The tree's selection-changed notice (code -403).
constexpr uint32_t kTreeSelectionChanged = 0xDE6D0000u;

// Values share one numbering: 0 is the cmap entry, 1 the font window's page, 2 + i code page i and
// 10000 + i encoding i.
bool Chosen(int32_t value) {
  const std::vector<int32_t>& chosen = KernExpansionSeed().chosen;
  return std::find(chosen.begin(), chosen.end(), value) != chosen.end();
}

}  // namespace

CMsgExpandKerning::CMsgExpandKerning(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

void CMsgExpandKerning::DoDataExchange(CDataExchange* dx) {
  // Each UpdateData comes through here, so the tree is bound on the first pass only.
  if (!bound_) {
    DDX_Control(dx, kTree, tree);
    bound_ = true;
  }
  // The controls exchange straight with the shared seed, so a box click changes it before OK is
  // pressed.
  KERNEXPANSIONSEED& s = KernExpansionSeed();
  DDX_Value(dx, kRestrictBox, s.secondChoice);
  DDX_Value(dx, kOptionBox, s.thirdChoice);
  DDX_Value(dx, kLimitBox, s.firstChoice);
  DDX_EditInt(dx, kLimitField, s.count);
}

int CMsgExpandKerning::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // ExpandClassKerning goes on only when DoModal answers 900.
  SetButtonRole(1, 900);
  const KERNEXPANSIONSEED& s = KernExpansionSeed();
  HTREEITEM selected = nullptr;
  HTREEITEM cmap = tree.InsertCheckItem(TVI_ROOT, TVI_LAST, KerningText("IDSD_CONTENTS_OF_THE_CMAP_10_TABLE").c_str(),
                                        kCheckTreeOption);
  tree.SetValue(cmap, 0);
  if ((s.flags & kCmapPage) || Chosen(0)) selected = cmap;
  HTREEITEM window = tree.InsertCheckItem(
      TVI_ROOT, TVI_LAST, KerningText("IDSD_CURRENT_CODEPAGE_IN_THE_FONT_WINDOW").c_str(), kCheckTreeOption);
  tree.SetValue(window, 1);
  // Tested after the cmap entry, so this one wins when both are remembered; a single item can be
  // selected.
  if ((s.flags & kWindowPage) || Chosen(1)) selected = window;
  HTREEITEM pages = tree.InsertCheckItem(TVI_ROOT, TVI_LAST, KerningText("IDSD_CODEPAGES").c_str(), kCheckTreeHeading);
  for (int i = 0; i < CodePageCount(); ++i) {
    const CODEPAGE* page = CodePageAt(i);
    if (!page || !page->name[0]) continue;
    HTREEITEM item = tree.InsertCheckItem(pages, TVI_LAST, page->name, kCheckTreeBox);
    // Built from the page index, not the row, so skipped nameless pages do not shift it: page 3 is
    // 5 even when page 2 has no row.
    tree.SetValue(item, uint32_t(2 + i));
    if (Chosen(2 + i)) tree.SetCheckState(item, 1);
  }
  HTREEITEM encodings =
      tree.InsertCheckItem(TVI_ROOT, TVI_LAST, KerningText("IDSD_ENCODINGS").c_str(), kCheckTreeHeading);
  const EXARRAY<ENCODINGRECORD>& records = ENCODINGLIBRARY::Records();
  for (int i = 0; i < records.count; ++i) {
    HTREEITEM item = tree.InsertCheckItem(encodings, TVI_LAST, records.data[i].name, kCheckTreeBox);
    tree.SetValue(item, uint32_t(10000 + i));
    if (Chosen(10000 + i)) tree.SetCheckState(item, 1);
  }
  // The two entries without a checkbox are remembered by selection, the boxes below the headings
  // by their check state.
  if (selected) tree.SelectItem(selected);
  UpdateData(false);
  UpdateEnabling();
  return 1;
}

void CMsgExpandKerning::UpdateEnabling() {
  const KERNEXPANSIONSEED& s = KernExpansionSeed();
  EnableDlgItem(kLimitField, s.firstChoice != 0);
  EnableDlgItem(kTree, s.secondChoice != 0);
}

void CMsgExpandKerning::OnOK() {
  UpdateData(true);
  KERNEXPANSIONSEED& s = KernExpansionSeed();
  // Rebuilding the flags drops the old page bits; take sets them again for values 0 and 1.
  s.flags = (s.thirdChoice ? uint32_t(kOption) : 0u) | (s.firstChoice ? uint32_t(kLimit) : 0u) |
            (s.secondChoice ? uint32_t(kRestrict) : 0u);
  s.chosen.clear();
  collected.count = 0;
  auto take = [&](uint32_t v) {
    if (v == 0) s.flags |= kCmapPage;
    if (v == 1) s.flags |= kWindowPage;
    const int value = int(v);
    // The value goes both to this dialog's list and to the seed, from which Chosen restores the
    // tree next time.
    collected.Append(&value, 1);
    s.chosen.push_back(int32_t(v));
  };
  bool any = false;
  // Ticks are looked for one level down, under the headings; the first two entries have no
  // children and so add nothing here.
  for (HTREEITEM top = tree.GetRootItem(); top; top = tree.GetNextSiblingItem(top))
    for (HTREEITEM child = tree.GetChildItem(top); child; child = tree.GetNextSiblingItem(child))
      if (tree.GetCheckState(child)) {
        take(tree.LookupValue(child));
        any = true;
      }
  // The selected item counts only when no box is ticked, so one ticked page overrides a selected
  // cmap entry.
  if (!any)
    if (HTREEITEM selected = tree.GetSelectedItem()) take(tree.LookupValue(selected));
  AFXDialog::OnOK();
}

LRESULT CMsgExpandKerning::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kRestrictBox):
    case kMsgControlNotify | uint32_t(kLimitBox):
      // UpdateEnabling reads the seed rather than the controls, so the clicked state must be
      // stored first.
      UpdateData(true);
      UpdateEnabling();
      return 1;
    case kTreeSelectionChanged | uint32_t(kTree):
      UpdateEnabling();
      return 0;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}
