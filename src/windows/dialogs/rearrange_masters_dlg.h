// CRearrangeMastersDlg: Rearrange Masters. The masters as rows of a list,
// each a sample text set in that master with the master's name below it;
// the person drags rows into a new order, and OK answers the order (the
// main frame reorders the font).
#pragma once

#include <cstdint>
#include <vector>

#include "app/dialogs/font_command_dialog.h"
#include "controls/dragdrop/drag_lists.h"

class CRearrangeMastersDlg;
class FONT;

// The rows of the masters: a row's data is the master's index as it is now.
class CMasterListCtrl : public CRearrangeListCtrl {
 public:
  void PaintCell(const LCLC_ItemDraw& record) override;
  CRearrangeMastersDlg* owner = nullptr;
};

class CRearrangeMastersDlg : public CFontCommandDialog {
 public:
  enum : int32_t { kTemplate = 27519, kList = 1936 };
  static constexpr int16_t kRowHeight = 50;
  explicit CRearrangeMastersDlg(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  // The rows' order: entry i the old index of the master at place i.
  void OnOK() override;

  FONT* font = nullptr;        // not owned
  std::vector<int32_t> order;  // after OK
  CMasterListCtrl& List() { return list_; }

 private:
  CMasterListCtrl list_;
  bool bound_ = false;
};

// Rearrange Masters for the main frame (FrameDialogKind::kRearrangeMasters).
void RegisterRearrangeMastersDialog();
