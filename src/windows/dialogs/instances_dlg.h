// CInstancesDlg: the named instances of a multiple-master font, a panel
// that its owner (the Font Info page of the design position) embeds. The
// person adds the owner's current position as an instance, renames (the
// list's labels, F2 or the Rename button), deletes, deletes all and
// previews an instance, which the owner then shows.
#pragma once

#include <cstdint>

#include "base/ref_string.h"
#include "controls/buttons/control_wrappers.h"
#include "controls/lists/list_box.h"
#include "framework/dialogs.h"

class FONT;
class CInstancesDlg;

// The list: one column, F2 renames the selected item, and a label is
// edited only on a selected item.
class CInstancesListCtrl : public CListCtrl {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  CInstancesDlg* panel = nullptr;
};

class CInstancesDlg : public AFXDialog {
 public:
  enum : int32_t {
    kTemplate = 328,
    kList = 1563,
    kAdd = 1564,
    kDelete = 1565,
    kDeleteAll = 1566,
    kPreview = 1567,
    kRename = 1568,
    kClose = 901,
  };
  // The preview request to the owner: kMsgFrameSetting with this and the
  // instance's index.
  static constexpr int32_t kPreviewRequest = 101;
  // The longest stored name, in bytes.
  static constexpr size_t kNameBytes = 31;

  explicit CInstancesDlg(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  // Close hides the panel; Return does nothing.
  void OnCancel() override { ShowWindow(0); }
  void OnOK() override {}

  void FillList();
  void UpdateControls();
  void MakeInstanceLabel(CRefString& out, const double* position) const;
  static int32_t FindInstance(const FONT* font, const double* position);

  void OnAdd();
  void OnDelete();
  void OnDeleteAll();
  void OnPreview();
  void OnRename();
  void OnLabelEdited(int32_t item);
  void OnSelectionChanged();
  int32_t Selected() const { return selected_; }
  CInstancesListCtrl& List() { return list_; }

  FONT* font = nullptr;
  double position[4] = {0, 0, 0, 0};
  AFXHost* previewTarget = nullptr;

 private:
  void Select(int32_t item);

  int32_t filling_ = 0;
  CInstancesListCtrl list_;
  int32_t selected_ = -1;
  bool bound_ = false;
};
