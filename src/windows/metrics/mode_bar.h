// CMetricsBottomDlg: the compact strip along the bottom of the metrics
// window that the window shows instead of its value panel when the person
// prefers it (the toggle button at the view's right end switches). It
// offers the mode, the font, the display size, zooming, the line text with
// the sample texts, the view's switches and further commands, and hands
// every choice to the window; it keeps nothing of its own but the place of
// the mode in its mode pop-up. The pop-ups are the kit's pop-up buttons,
// their items built here with the command each stands for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/control_wrappers.h"
#include "framework/dialogs.h"

class FPREVIEW;

inline constexpr int32_t kModeBarLayout = 28440;

class CMetricsBottomDlg : public AFXDialog {
 public:
  enum : int32_t {
    kListButton = 2167,
    kTextsButton = 2166,
    kTextBox = 1863,
    kModePopup = 2156,
    kViewPopup = 1770,
    kOptionsPopup = 2165,
    kSizePopup = 2164,
    kFontPopup = 1792,
    kZoomOut = 2154,
    kZoomIn = 2157,
  };
  // What the items of a pop-up stand for: a command, or one of these.
  enum : int32_t { kNoItem = 0, kAutoSize = -1, kTitleItem = -2 };

  explicit CMetricsBottomDlg(FPREVIEW* window);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

  // The mode's title and check mark; the options that only some modes
  // offer.
  void ShowMode();
  // The items of the More pull-down enabled as the mode and the window's
  // commands allow (Restore Quick Save only with a backup to restore).
  void EnableOptionItems();
  // Checks the size's item (the custom item when none has that size).
  void CheckSize(int32_t size);
  // The open fonts, the shown one checked; the pop-up is enabled with two
  // or more.
  void FillFontMenu();
  void UpdateListButton();
  // The view's switches as check marks of the view pop-up.
  void UpdateViewMenu();
  // The sample texts (the value panel's) and the line text.
  void FillTexts(const std::vector<std::string>& samples);
  void ShowText(const std::string& utf8);
  void SelectText(int32_t item);
  void LayOut(int32_t width, int32_t height);

  // The commands of the pop-ups' items (index: item number - 1).
  static const std::vector<int32_t>& ModeItems();
  static const std::vector<int32_t>& SizeItems();
  static const std::vector<int32_t>& ViewItems();
  static const std::vector<int32_t>& OptionItems();
  // The size an item of the size pop-up gives (kAutoSize, or 0 for the
  // custom size and the title).
  static int32_t SizeOfItem(int32_t command);

  FPREVIEW* window;
  CButton listButton;
  CButton textsButton;
  CComboBox textBox;
  CMenuButton modePopup;
  CMenuButton viewPopup;
  CMenuButton optionsPopup;
  CMenuButton sizePopup;
  CMenuButton fontPopup;
  CButton zoomOutButton;
  CButton zoomInButton;
  int32_t modePosition = -1;

 private:
  void FillMenu(CMenuButton& button, int16_t menuID, const std::vector<int32_t>& items);
  void OnModeChosen();
  void OnSizeChosen();
  void OnViewChosen();
  void OnOptionChosen();
  void OnFontChosen();
  void OnTextChosen();
  void OnTextEdited();
  // The command chosen in a pop-up (0: none), its title shown again.
  int32_t ChosenCommand(CMenuButton& button, const std::vector<int32_t>& items, bool keepTitle);
  int32_t bound_ = 0;
};
