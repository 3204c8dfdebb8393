// The Font Info pages of the font's classification: the PANOSE digits and
// the IBM family class with the printer typeface numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/buttons/combo_wrappers.h"
#include "windows/fontinfo/font_info_dlg.h"

// The names of the PANOSE values of a family kind (2 to 5) and digit (2 to
// 10), from "panose.dat"; entry k names the value k + 2.
struct PANOSENAMES {
  std::vector<std::string> names[4][9];
  const std::vector<std::string>* Of(int32_t family, int32_t digit) const;
};
PANOSENAMES ReadPanoseNames(const char* path);
const PANOSENAMES& PanoseNames();

class CTTO_IdentPanose : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27337;
  explicit CTTO_IdentPanose(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromFont() override;
  // The digits, and the fixed pitch from the proportion digit.
  void StoreToFont() override;

  void ApplyFamily();
  // The value names of digit index i (0 for digit 2).
  std::vector<std::string> ValueNames(int32_t i) const;
  void OnDigitChosen();
  void OnFamilyChosen();
  void OnValueChosen(int32_t value);
  void OnDigitEdited();
  void OnAutoPanose();

  int32_t digitIndex = -1, familyIndex = -1, valueIndex = -1;
  int32_t digits[10] = {};

 private:
  void FillValueNames(int32_t i);
  CComboBox valueList_, familyList_, digitList_;
  bool bound_ = false;
};
