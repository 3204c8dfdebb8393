// The check-box tree: box kinds on the pane's items, check states, the
// item-value map and the routing of the tree's notifications to the hooks.
#include "controls/buttons/custom_tree_ctrl.h"

CCustomTreeCtrl::CCustomTreeCtrl() = default;

CCustomTreeCtrl::~CCustomTreeCtrl() = default;

int CCustomTreeCtrl::AttachChild(LPane* pane) {
  if (!CTreeCtrl::AttachChild(pane)) return 0;
  // Box mode is switched on after the base has attached the pane, since GetTreePane has no tree to
  // give before that.
  if (LTreeControlTable* tree = GetTreePane()) tree->SetCheckBoxMode(true);
  return 1;
}

LRESULT CCustomTreeCtrl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // A notification of the tree carries the control's ID in its low 16 bits and its kind in the
  // high 16, so the two halves are tested apart.
  const uint32_t id = uint32_t(paneID_) & 0xFFFF;
  if ((message & 0xFFFF) == id) {
    using Hook = void (CCustomTreeCtrl::*)(LPARAM, LRESULT*);
    Hook hook = nullptr;
    switch (message & 0xFFFF0000u) {
      case kTreeNotifyA:
        hook = &CCustomTreeCtrl::OnTreeNotifyA;
        break;
      case kTreeNotifyB:
        hook = &CCustomTreeCtrl::OnTreeNotifyB;
        break;
      case kTreeNotifyC:
        hook = &CCustomTreeCtrl::OnTreeNotifyC;
        break;
      case kTreeNotifyD:
        hook = &CCustomTreeCtrl::OnTreeNotifyD;
        break;
      default:
        break;
    }
    // The hook leaves its answer in notifyResult_, and the 1 returned just says that the message
    // was handled. Other messages go on to the base.
    if (hook) {
      (this->*hook)(lParam, &notifyResult_);
      return 1;
    }
  }
  return CTreeCtrl::WindowProc(message, wParam, lParam);
}

void CCustomTreeCtrl::OnKeyDown(uint32_t keyCode, uint32_t repeat, uint32_t modifiers) {
  // The flag is cleared for each key, so it speaks of the latest one alone.
  keyConsumed_ = false;
  if (keyCode == kTreeSpaceKey) {
    if (HTREEITEM selected = GetSelectedItem()) {
      Rect content;
      if (GetItemRect(selected, &content, true)) {
        uint32_t flags = 0;
        // The top left corner of the content is where a box would be, so the hit test there tells
        // whether the selected item has one. Point takes the vertical coordinate first.
        const HTREEITEM hit = HitTest(Point{content.top, content.left}, &flags);
        if (hit == selected && (flags & kTreeHitBox)) {
          // The space bar is kept from the base tree; the check state itself isn't changed here.
          keyConsumed_ = true;
          return;
        }
      }
    }
  }
  CTreeCtrl::OnKeyDown(keyCode, repeat, modifiers);
}

HTREEITEM CCustomTreeCtrl::InsertCheckItem(HTREEITEM parent, HTREEITEM after, const char* text, uint32_t kind) {
  HTREEITEM item = InsertItemText(text ? text : "", parent, after);
  if (!item) return nullptr;
  item->SetBoxKind(int32_t(kind));
  // The kind is also kept in the high half of the item's data, with the low half 0: kind 2 is
  // stored as 0x20000.
  SetItemData(item, kind << 16);
  return item;
}

void CCustomTreeCtrl::SetCheckState(HTREEITEM item, int32_t state) {
  // The tree must confirm the item before it is dereferenced; one it doesn't hold is ignored.
  if (!item || !GetTreePane() || !GetTreePane()->Contains(item)) return;
  item->SetChecked(state);
  Rect row;
  if (GetItemRect(item, &row)) GetTreePane()->RefreshRect(row);
}

int32_t CCustomTreeCtrl::GetCheckState(HTREEITEM item) const {
  if (!item || !GetTreePane() || !GetTreePane()->Contains(item)) return 0;
  return item->GetChecked();
}

int CCustomTreeCtrl::SetValue(HTREEITEM item, uint32_t value) {
  // These values live beside the item data, keyed by the item, so they don't disturb the kind
  // stored there. A second call replaces the first value.
  values_[item] = value;
  return 1;
}

uint32_t CCustomTreeCtrl::LookupValue(HTREEITEM item) const {
  // find leaves the map as it is, where the [] operator would add an entry. An item without a
  // value reads as 0, just like one set to 0.
  const auto found = values_.find(item);
  return found == values_.end() ? 0 : found->second;
}
