// DGEDIT: the glyph window's local bar, the panel of its local toolbar
// (IDD_TOOLBAR_LOCAL for fonts with fewer than two masters,
// IDD_TOOLBAR_LOCAL_MM with the masters pop-up for multiple-master fonts).
// It turns a choice in the zoom pop-up (entry n: zoom step n) or the
// masters pop-up (entry n: master n) into a message to its owner, the
// glyph window, and shows the values the owner sends.
//
// The toolbar's panes are rebuilt whenever the toolbar windows are laid
// out again: the bar binds its pop-ups again (Refresh) before every use,
// and an unbound pop-up is left alone.
#pragma once

#include <cstdint>

#include "controls/buttons/combo_wrappers.h"
#include "controls/tool_tip_ctrl.h"
#include "framework/commands/command_ids.h"
#include "framework/dialogs.h"

class LPane;

// The pop-ups' controls.
inline constexpr int32_t kZoomPopupID = 182;
inline constexpr int32_t kMastersPopupID = 1201;
class DGEDIT : public AFXDialog {
 public:
  explicit DGEDIT(AFXHost* parent = nullptr);
  ~DGEDIT() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  virtual void OnZoomChanged();
  virtual void OnMasterChanged();
  virtual LRESULT OnOwnerValue(int32_t code, intptr_t value);

  // Attaches the bar to its owner's local toolbar (210, else 211) and binds
  // the pop-ups that toolbar's layout has.
  void Refresh();
  // The pop-ups when bound to a pane of the open toolbar (null otherwise).
  CComboBox* ZoomPopup();
  CComboBox* MastersPopup();
  // The open local toolbar's view pane (210 first, then 211).
  static LPane* FindBarPane(uint32_t* number = nullptr);

  CToolTipCtrl toolTips;
  AFXHost* owner = nullptr;
  CComboBox masters;
  CComboBox zoom;

 private:
  // Binds again when the toolbar's panes changed since the last binding.
  void EnsureBound();
  const LPane* boundBar_ = nullptr;  // compared, never used
};
