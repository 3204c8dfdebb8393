// The named instances panel.
#include "windows/dialogs/instances_dlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/dialogs/frame_messages.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "platform/bundle.h"
#include "platform/text_encoding.h"

namespace {

constexpr uint32_t kInstancesF2Key = 120;
constexpr uint32_t kInstancesSelectedBit = 2, kInstancesFocusedBit = 1;
constexpr uint32_t kFullRowSelection = 32, kEditableLabels = 512;

// Builds the message number under which the dialog gets a notice from its list: the reflected
// base, the low 12 bits of the code shifted up by 16, and the list's id, 1563, in the low bits.
// The list control's own test for label editing uses the same form without the id.
uint32_t ListNotice(uint32_t code) { return kMsgReflected + ((code & 0xFFF) << 16) + uint32_t(CInstancesDlg::kList); }

}  // namespace

LRESULT CInstancesListCtrl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgReflected + (uint32_t(kLVNBeginLabelEdit) << 16)) {
    // Only the selected item's label opens for editing.
    const auto* record = reinterpret_cast<const LCLC_Notify*>(lParam);
    // A missing record becomes item -1, which is answered with 0 like an item that is not
    // selected.
    const int32_t item = record ? int32_t(record->w[3]) : -1;
    SetListDrawAnswer(item >= 0 && (GetItemState(item, kInstancesSelectedBit) & kInstancesSelectedBit) ? 1 : 0);
    return 1;
  }
  // The key is used up here and does not reach the base class. The panel pointer is null until the
  // dialog's constructor sets it, hence the test.
  if (message == WM_KEYDOWN && uint32_t(wParam) == kInstancesF2Key && panel) {
    panel->OnRename();
    return 1;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

CInstancesDlg::CInstancesDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) { list_.panel = this; }

// The list is bound on the first exchange only; later exchanges return at once, so DDX_Control
// does not run twice on the same wrapper.
void CInstancesDlg::DoDataExchange(CDataExchange* dx) {
  if (bound_) return;
  DDX_Control(dx, kList, list_);
  bound_ = true;
}

int CInstancesDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // Return belongs to the dialog around the panel.
  SetButtonRole(1, 0);
  // The buttons' notices come through the dialog itself: wrappers of
  // their own would send each a second time.
  const std::pair<int32_t, const char*> tips[] = {
      {kAdd, "IDSD_ADD_NEW_INSTANCE"},         {kDelete, "IDSD_DELETE_INSTANCE"},
      {kPreview, "IDSD_PREVIEW_THE_INSTANCE"}, {kDeleteAll, "IDSD_DELETE_ALL_INSTANCES"},
      {kClose, "IDSD_CLOSE_THE_PANEL"},        {kRename, "IDSD_RENAME_INSTANCE"},
  };
  for (const auto& [id, key] : tips)
    if (FindChildPane(id)) GetDlgItem(id)->SetToolTipText(vx::BundleCopyLocalizedString(key, key).c_str());
  Rect client{0, 0, 0, 200};
  if (list_.GetPane()) list_.GetClientRect(&client);
  // The single column takes the list's client width, but at least 40.
  list_.InsertColumn(0, "", 0, std::max(40, client.right - client.left));
  list_.SetExtendedStyle(list_.GetExtendedStyle() | kFullRowSelection);
  list_.ModifyStyle(0, kEditableLabels);
  FillList();
  return 1;
}

// Turns a design position into a weight vector and lets the design make a name from it. The text
// stays empty when there is no font or no design.
void CInstancesDlg::MakeInstanceLabel(CRefString& out, const double* at) const {
  out = "";
  if (!font || !font->design) return;
  WEIGHTVECTOR weights;
  font->design->GetWeightVector(at, weights);
  char name[256] = {};
  font->design->MakeInstanceName(name, sizeof name, nullptr, weights, " ");
  out = name;
}

// Returns the first instance whose coordinates equal the given ones exactly, with no tolerance, or
// -1. Only the design's own axes count: with two axes, (0.5, 0.2, 0, 0) matches (0.5, 0.2, 1, 1).
// The clamp keeps the comparison within the four stored coordinates.
int32_t CInstancesDlg::FindInstance(const FONT* f, const double* at) {
  if (!f || !at) return -1;
  const int32_t axes = f->design ? std::clamp(f->design->axisCount, 0, 4) : 0;
  for (int32_t i = 0; i < f->instances.count; ++i) {
    const MMINSTANCE& instance = f->instances.data[i];
    if (std::equal(instance.position, instance.position + axes, at)) return i;
  }
  return -1;
}

// Records the index and marks its row. With -1 it only records that nothing is selected and leaves
// the list's own state alone.
void CInstancesDlg::Select(int32_t item) {
  selected_ = item;
  if (item >= 0) {
    list_.SetItemState(item, kInstancesSelectedBit | kInstancesFocusedBit,
                       kInstancesSelectedBit | kInstancesFocusedBit);
    list_.EnsureVisible(item);
  }
}

// Rebuilds the list so that row i shows instance i. Deleting, previewing and renaming use a row
// number directly as an instance index, so this order must be kept.
void CInstancesDlg::FillList() {
  selected_ = -1;
  list_.DeleteAllItems();
  if (!font) {
    UpdateControls();
    return;
  }
  // While this is set, OnSelectionChanged ignores the notices that inserting and selecting rows
  // can raise; the controls are updated once at the end.
  filling_ = 1;
  for (int32_t i = 0; i < font->instances.count; ++i) {
    const MMINSTANCE& instance = font->instances.data[i];
    CRefString text;
    // A stored name wins over the generated one. The length is bounded by the field's size, so a
    // name that fills it needs no terminator.
    if (instance.name[0])
      text = std::string(instance.name, strnlen(instance.name, sizeof instance.name)).c_str();
    else
      MakeInstanceLabel(text, instance.position);
    list_.InsertItem(i, text.c_str());
    if (i == 0) selected_ = 0;
  }
  Select(selected_);
  filling_ = 0;
  UpdateControls();
}

void CInstancesDlg::UpdateControls() {
  const bool any = font && font->instances.count > 0;
  // Add is open only while the owner's position is not yet an instance, the same test that OnAdd
  // makes again before it appends.
  EnableDlgItem(kAdd, font && FindInstance(font, position) < 0);
  EnableDlgItem(kDelete, any && selected_ >= 0);
  EnableDlgItem(kPreview, any && selected_ >= 0);
  EnableDlgItem(kDeleteAll, any);
  EnableDlgItem(kRename, true);
  EnableDlgItem(kClose, true);
}

void CInstancesDlg::OnAdd() {
  if (!font || FindInstance(font, position) >= 0) return;
  // The zeroed record has an empty name, which FillList takes as a request for the generated
  // label.
  MMINSTANCE instance{};
  std::copy(position, position + 4, instance.position);
  font->instances.Append(&instance, 1);
  CRefString text;
  MakeInstanceLabel(text, position);
  const int32_t item = list_.InsertItem(list_.GetItemCount(), text.c_str());
  // If the list gives no row, the new instance's index, the last one, is used instead.
  Select(item >= 0 ? item : font->instances.count - 1);
  UpdateControls();
}

void CInstancesDlg::OnDelete() {
  if (!font || selected_ < 0 || selected_ >= font->instances.count) return;
  // The index is copied because a selection notice during DeleteItem would rewrite selected_
  // through OnSelectionChanged.
  const int32_t removed = selected_;
  list_.DeleteItem(removed);
  font->instances.RemoveAt(removed, 1, true);
  const int32_t count = font->instances.count;
  // The row that moves up into the gap is selected, or the new last one. Removing index 4 of five
  // gives min(4, 3) = 3, removing index 1 keeps 1, and removing the only one gives -1.
  Select(count == 0 ? -1 : std::min(removed, count - 1));
  UpdateControls();
}

void CInstancesDlg::OnDeleteAll() {
  if (!font || font->instances.count == 0) return;
  // Any answer other than 900 leaves both the font and the list as they were.
  if (FrameMessage(this, FrameText("IDSD_ALL_INSTANCES_DEFINED_FOR_THIS_FONT_WILL_BE_DELETED"),
                   FrameText("IDSD_DO_YOU_WANT_TO_REMOVE_ALL_INSTANCES"), "IDS_YES", "IDS_NO") != 900)
    return;
  font->instances.RemoveAt(0, font->instances.count, true);
  selected_ = -1;
  list_.DeleteAllItems();
  UpdateControls();
}

// Sends the selected index to the target and draws nothing itself; a double click on a row also
// ends here.
void CInstancesDlg::OnPreview() {
  if (!font || selected_ < 0 || !previewTarget) return;
  previewTarget->SendMessage(kMsgFrameSetting, kPreviewRequest, selected_);
}

void CInstancesDlg::OnRename() {
  list_.SetFocus();
  int32_t at = list_.GetFirstSelectedItemPosition();
  // The list's own selection comes first, with the remembered index as the fallback. The edit can
  // still be refused by the list's label-edit check if that row is not selected.
  const int32_t item = at > 0 ? list_.GetNextSelectedItem(at) : selected_;
  if (item >= 0) list_.EditLabel(item, 0);
}

void CInstancesDlg::OnLabelEdited(int32_t item) {
  if (!font || item < 0 || item >= font->instances.count) return;
  MMINSTANCE& instance = font->instances.data[item];
  const std::string typed = list_.GetItemText(item, 0).c_str();
  if (typed.empty()) {
    // No text: the generated name, which the record leaves empty.
    CRefString generated;
    MakeInstanceLabel(generated, instance.position);
    std::memset(instance.name, 0, sizeof instance.name);
    list_.SetItemText(item, 0, generated.c_str());
    return;
  }
  const std::string_view kept = vx::Utf8Prefix(typed, kNameBytes);
  // The whole field is cleared first so that a shorter name leaves no tail of the old one: "Bold"
  // over "SemiBold" must not keep the last four letters.
  std::memset(instance.name, 0, sizeof instance.name);
  std::memcpy(instance.name, kept.data(), kept.size());
  // The row is written again so that it shows the name as stored, even when the typed text was
  // cut.
  list_.SetItemText(item, 0, std::string(kept).c_str());
}

void CInstancesDlg::OnSelectionChanged() {
  if (filling_) return;
  int32_t at = list_.GetFirstSelectedItemPosition();
  // When nothing is selected the last index stays, so the buttons go on acting on that instance.
  if (at <= 0) return;
  selected_ = list_.GetNextSelectedItem(at);
  UpdateControls();
}

LRESULT CInstancesDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kAdd):
      OnAdd();
      return 1;
    case kMsgControlNotify | uint32_t(kDelete):
      OnDelete();
      return 1;
    case kMsgControlNotify | uint32_t(kDeleteAll):
      OnDeleteAll();
      return 1;
    case kMsgControlNotify | uint32_t(kPreview):
      OnPreview();
      return 1;
    case kMsgControlNotify | uint32_t(kRename):
      OnRename();
      return 1;
    case WM_SETFOCUS:
      // The owner can change the position without calling the panel, so the Add button is judged
      // afresh when focus arrives. The message then goes on to the base class.
      UpdateControls();
      break;
    default:
      break;
  }
  if (message == ListNotice(kLVNItemChanged)) {
    OnSelectionChanged();
    return 1;
  }
  if (message == ListNotice(kLVNDoubleClick)) {
    OnPreview();
    return 1;
  }
  if (message == ListNotice(kLVNEndLabelEdit)) {
    const auto* record = reinterpret_cast<const LCLC_Notify*>(lParam);
    if (record) OnLabelEdited(int32_t(record->w[3]));
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}
