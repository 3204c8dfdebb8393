// CCustomTreeCtrl: the check-box tree of the option pages and of the
// kerning-expansion dialog. Over the tree wrapper it inserts items with a
// box kind (0 a heading without a box, 2 a check box, 8 an option mark
// that shows the selected choice), reads and writes their check states,
// and keeps one 32-bit value per item. The pages copy the states to and
// from their settings themselves; the control owns no model data.
#pragma once

#include <cstdint>
#include <map>

#include "controls/buttons/combo_wrappers.h"

// The box kinds of InsertCheckItem.
inline constexpr uint32_t kCheckTreeHeading = 0;
inline constexpr uint32_t kCheckTreeBox = 2;
inline constexpr uint32_t kCheckTreeOption = 8;

// The four tree notifications (the control's ID in the low 16 bits) that
// reach the notification hooks, in the hooks' order.
inline constexpr uint32_t kTreeNotifyA = 0xDFF30000u;
inline constexpr uint32_t kTreeNotifyB = 0xDE650000u;
inline constexpr uint32_t kTreeNotifyC = 0xDE640000u;
inline constexpr uint32_t kTreeNotifyD = 0xDE690000u;

// The key code of the space bar.
inline constexpr uint32_t kTreeSpaceKey = 49;

class CCustomTreeCtrl : public CTreeCtrl {
 public:
  CCustomTreeCtrl();
  ~CCustomTreeCtrl() override;

  // Keys are never taken from the tree by the dialog's own navigation.
  int PreTranslateMessage(MSG_RECORD*) override { return 0; }
  // Binds as the tree wrapper does and turns the pane's boxes on; 0 when
  // binding fails.
  int AttachChild(LPane* pane) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // The space bar on the selected item whose box lies at the corner of its
  // content is consumed; everything else goes to the inherited handler.
  void OnKeyDown(uint32_t keyCode, uint32_t repeat, uint32_t modifiers) override;

  // The notification hooks: the notification's parameter and the shared
  // result word. Empty here.
  virtual void OnTreeNotifyA(LPARAM, LRESULT*) {}
  virtual void OnTreeNotifyB(LPARAM, LRESULT*) {}
  virtual void OnTreeNotifyC(LPARAM, LRESULT*) {}
  virtual void OnTreeNotifyD(LPARAM, LRESULT*) {}

  // Inserts an item with the text under the parent after `after` (TVI_ROOT,
  // TVI_FIRST and TVI_LAST accepted) and stores the kind, shifted left by
  // 16, as its data word; null when it cannot be inserted.
  HTREEITEM InsertCheckItem(HTREEITEM parent, HTREEITEM after, const char* text, uint32_t kind);
  // The state of the item's box (0 unticked, 1 ticked); a null item is
  // ignored, and reads 0.
  void SetCheckState(HTREEITEM item, int32_t state);
  int32_t GetCheckState(HTREEITEM item) const;
  // One value per item, replaced by a later one; 0 for an item without.
  int SetValue(HTREEITEM item, uint32_t value);
  uint32_t LookupValue(HTREEITEM item) const;

  // The result word the hooks last wrote.
  LRESULT NotifyResult() const { return notifyResult_; }
  // Whether the last key-down was consumed by the control.
  bool KeyConsumed() const { return keyConsumed_; }

 private:
  std::map<HTREEITEM, uint32_t> values_;
  LRESULT notifyResult_ = 0;
  bool keyConsumed_ = false;
};
