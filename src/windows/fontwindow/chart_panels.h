// The two control panels of the font window: CFontBottomDlg, the strip
// below the chart while the window is expanded (cell size, caption,
// mapping mode, the encoding, range or code page of the mapping and the
// sub-page of a multi-byte code page), and CFontChartLocalDlg, the compact
// header panel above the chart otherwise (caption, mapping entry and
// sub-page). Both are embedded dialogs whose owner is the window; the
// mapping operations behind them are the window's (FCHART).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "controls/buttons/combo_wrappers.h"
#include "framework/dialogs.h"

class FCHART;

// Layouts and control identifiers of the panels.
inline constexpr int32_t kBottomPanelLayout = 28442;
inline constexpr int32_t kHeaderPanelLayout = 1973;
inline constexpr int32_t kMappingListID = 600;
inline constexpr int32_t kCaptionListID = 601;
inline constexpr int32_t kSubPageListID = 1917;
inline constexpr int32_t kCaptionPopupID = 2153;
inline constexpr int32_t kSmallerCellsID = 2154;
inline constexpr int32_t kPanelTextID = 2155;
inline constexpr int32_t kMappingModePopupID = 2156;
inline constexpr int32_t kLargerCellsID = 2157;
inline constexpr int32_t kCellSizePopupID = 2158;
// The last size index (128-pixel pictures).
inline constexpr int32_t kLargestCellSize = 6;

class CFontBottomDlg : public AFXDialog {
 public:
  explicit CFontBottomDlg(FCHART* owner);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Return and Escape never close a panel.
  void OnOK() override {}
  void OnCancel() override {}

  // Size index 0..6 (others are ignored); the chart is laid out again.
  void SetCellSize(int32_t index);
  // Captions on (the rows grow when they were off), then the mode.
  void SetCaption(int32_t mode);
  void CaptionOff();
  // Mapping modes 0 (names) to 3 (glyph index): kinds 1 to 4.
  void SetMappingMode(int32_t mode);
  void MarkMappingMode(int32_t mode);
  // Checks caption item mode + 1 of the caption pop-up (-2 and -1: none).
  void MarkCaption(int32_t mode);
  void MarkCellSize(int32_t index);
  // The text the mapping pop-up shows.
  void SetMappingLabel(const std::string& text);
  // Places the controls in a row of the panel's height; the text takes
  // what is left of the width. When the row would pass the panel's right
  // edge, the pop-ups give up width (down to a floor each).
  void PlaceControls(int32_t width, int32_t height);

  FCHART* owner;
  CComboBox sizeList;
  CComboBox captionList;
  CComboBox mappingList;
  CComboBox modeList;
  CComboBox subPageList;
  CRefString panelText;

 private:
  // Each control's width as the layout made it.
  std::map<int32_t, int32_t> fullWidths;
  void OnSizeChosen();
  void OnCaptionChosen();
  void OnModeChosen();
};

class CFontChartLocalDlg : public AFXDialog {
 public:
  explicit CFontChartLocalDlg(FCHART* owner);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override {}
  void OnCancel() override {}

  void OnMappingChanged();
  void OnSubPageChanged();
  void OnCaptionChanged();
  // Selects an entry of the mapping list and shows its name in the full
  // panel; the owner's pending code page follows it under kind 3.
  void ShowEncoding(int32_t index);

  FCHART* owner;
  CComboBox captionList;
  CComboBox mappingList;
  CComboBox subPageList;
};

// Gives a pop-up bound to the list an empty menu when it has none, so
// that items can be added.
void GiveMenu(CComboBox& list);
// The caption list's texts: "none", then the eleven caption modes.
std::string CaptionItemText(int32_t item);
// The names of the four mapping modes.
std::string MappingModeText(int32_t mode);
