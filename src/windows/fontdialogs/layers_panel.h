// EditLayers: the floating Layers panel of the glyph windows. It chooses
// the editing mode (outline, metrics, guides, hints, mask) and, for
// thirteen kinds of glyph data, whether each is shown, snapped to and
// locked, with five display toggles. It keeps three words (show, snap,
// lock), one bit per box, and announces each change of a word to the main
// frame (kMsgFrameSetting with 16, 17 or 18), which hands it to the glyph
// windows. Entering or leaving the mask mode exchanges the current glyph's
// outline and mask.
#pragma once

#include <cstdint>
#include <map>

#include "controls/lists/list_box.h"
#include "controls/panels/panel_dlg.h"

class GLYPH;
class FONT;

// The mode list of the Layers panel: one row per editing mode, each with a
// check mark for whether the mode's layer is shown. It asks for a drawing
// notice per item and lets the list draw each item itself.
class CLayersListCtrl : public CListCtrl {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
};

class EditLayers : public CPanelDlg {
 public:
  enum : int32_t {
    kTemplate = 387,
    // The mode list: a row per mode, checked while the mode's layer shows.
    kModeList = 2038,
    kShowHeader = 1753,
    kSnapHeader = 1800,
    kLockHeader = 1801,
    kExpand = 1768,
    kAutoSelect = 2245,
    kMaskIndicatorA = 2129,
    kMaskIndicatorB = 2130,
    kLastShowBox = 1815,
    kNodesToggle = 2269,
    kPositionsToggle = 2268,
    // The group of the three columns and the toggles, hidden when compact.
    kDetails = 1769,
  };
  enum Mode : int32_t { kOutline = 0, kMetrics = 1, kGuides = 2, kHints = 3, kMask = 4 };
  enum Column : int32_t { kShow = 0, kSnap = 1, kLock = 2 };
  static constexpr uint32_t kAllBits[3] = {0xBDF880, 0x3FF, 0x7F7};
  static constexpr int32_t kSubCodes[3] = {16, 17, 18};

  explicit EditLayers(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnUnhandledNotify(uint32_t id, uint32_t code, LPARAM lParam) override;

  // ---- What the main frame calls ----
  void SetWords(const uint32_t* show, const uint32_t* snap, const uint32_t* lock);
  void SelectMode(int32_t mode);
  // Takes the words the glyph windows use from the options.
  void RefreshFromOptions();

  // ---- The user's actions ----
  void OnColumnBox(Column column);
  void OnHeader(Column column);
  // chosenByFrame: the main frame switched the mode (no presets applied
  // to the metrics box 1751).
  void ChangeMode(int32_t mode, bool chosenByFrame = false);
  void OnModeMark(int32_t row);
  // The list's notices: a row became selected, a check mark changed.
  void OnModeListSelection();
  void OnModeListCheck();
  void OnMaskIndicator();
  void OnAutoSelect();
  void OnExpand();

  // The word of a column built from its boxes.
  uint32_t BuildWord(Column column) const;
  int32_t HeaderState(Column column) const { return header[column]; }
  int32_t& Box(int32_t id) { return boxes[id]; }
  int32_t Mode() const { return mode; }

  int32_t mode = -1;
  std::map<int32_t, int32_t> boxes;  // item -> value of every bound box
  int32_t header[3] = {};
  uint32_t remembered[3] = {};
  CLayersListCtrl modeList;
  int32_t layerShownByMode = 0;
  int32_t autoSelect = 1;
  int32_t expanded = 0;
  int32_t reentrant = 0;
  int32_t frameSwitching = 0;
  int32_t maskState = 0;
  int32_t maskA = 0, maskB = 0;

 private:
  void ApplyWord(Column column, uint32_t word);
  void Announce(Column column);
  void UpdateHeader(Column column, bool togglesCount);
  void SyncMode();
  void SetMarksFromShow();
  // Selects and focuses the row of the current mode, without a mode change.
  void ShowModeRow(int32_t row);
  void UpdateMaskIndicators();
  void LayOut();
  AFXHost* ActiveGlyphWindow() const;
  GLYPH* CurrentGlyph(FONT** font, int32_t* index) const;
  void PostChanged();
  void ReadControls() { UpdateData(true); }
  void RefreshControls();
};
