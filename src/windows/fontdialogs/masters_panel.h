// CLayersList: the floating Masters panel. It lists the masters of the
// multiple-master design of the active glyph window, eight rows at a time
// (a scroll bar when there are more), each with a show box and a button
// with the master's name that makes the master current; hide all, show all
// and a synchronise box below. The main frame gives it the design, the
// shown-masters mask and the current master, and hears the user's choices
// (kMsgSetMaster master, kMsgWeightsChanged weights, kMsgVisibleMasters
// mask, and a posted kMsgPanelCommand 2006 after each change).
#pragma once

#include <cstdint>
#include <memory>

#include "controls/panels/panel_dlg.h"
#include "model/font/mm_design.h"

class FONT;

class CLayersList : public CPanelDlg {
 public:
  enum : int32_t {
    kTemplate = 511,
    kRows = 8,
    kFirstShowBox = 1248,  // row 0; rows 1 to 7 are 1261 to 1267
    kFirstMasterButton = 1249,
    kScrollBar = 1268,
    kHideAll = 1292,
    kShowAll = 1293,
    kSynchronise = 2244,
    kLabel = 1302,
  };
  static constexpr int32_t ShowBoxId(int32_t row) { return row == 0 ? kFirstShowBox : 1260 + row; }

  explicit CLayersList(AFXHost* parent);
  ~CLayersList() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnUnhandledNotify(uint32_t id, uint32_t code, LPARAM lParam) override;
  void OnKeyDown(uint32_t keyCode, uint32_t repeat, uint32_t modifiers) override;

  // ---- What the main frame calls ----
  void SetDesign(const MMDESIGN* design, bool reset);
  void SetShownMask(uint32_t mask);
  void SetCurrentMaster(int32_t master);
  int32_t GetCurrentMaster() const { return currentMaster; }
  void EnableShowBoxes(bool on);
  void EnableMasterButtons(bool on);
  // Takes the design of the current font (none with fewer than two
  // masters) and the master of the active document window.
  void Refresh();

  // ---- The user's actions ----
  void OnMasterButton(int32_t row);
  void OnShowBox();
  void OnHideAll();
  void OnShowAll();
  void OnSynchronise();
  // Scroll codes: 0 line up, 1 line down, 2 page up, 3 page down, 4 and 5
  // the thumb at `position`, 6 top, 7 bottom.
  void OnScroll(int32_t code, int32_t position);

  int32_t MasterCount() const { return masterCount; }
  int32_t FirstShown() const { return firstShown; }
  int32_t CurrentRow() const { return currentRow; }
  uint32_t ShownMask() const { return shownMask; }

  std::unique_ptr<MMDESIGN> design;
  int32_t masterCount = 0;
  int32_t firstShown = 0;
  int32_t currentMaster = 0;
  int32_t currentRow = -1;
  uint32_t shownMask = 0xFFFF;
  int32_t show[kRows] = {};
  int32_t synchronise = 0;
  int32_t reentrant = 0;
  int32_t layingOut = 0;
  int32_t showBoxesEnabled = -1, masterButtonsEnabled = -1;
  int32_t keyFlag = 1;

 private:
  void AnnounceWeights();
  void PressRow(int32_t row, bool pressed);
  void NameButtons();
  void FitHeight();
  void TellMain(uint32_t message, intptr_t wParam, intptr_t lParam);
  void PostChanged();
  void ReadControls() { UpdateData(true); }
  void RefreshControls() { UpdateData(false); }
  int32_t ScrollMax() const { return masterCount > kRows ? masterCount - kRows : 0; }
};
