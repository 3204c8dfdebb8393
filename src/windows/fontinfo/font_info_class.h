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

// One row of the IBM classification: subclass 0 names a class.
struct IBMCLASSROW {
  int32_t ibmClass;
  int32_t subclass;
  std::string name;
};
// One row of the PCL or VP typeface table: its number, the linked number in
// the other table (-1 none), the Microsoft family and the name.
struct TYPEFACEROW {
  int32_t number;
  int32_t linked;
  int32_t family;
  std::string name;
};
std::vector<IBMCLASSROW> ReadIbmClasses(const char* path);
std::vector<TYPEFACEROW> ReadTypefaces(const char* path);
const std::vector<IBMCLASSROW>& IbmClasses();
const std::vector<TYPEFACEROW>& PclTypefaces();
const std::vector<TYPEFACEROW>& VpTypefaces();

class CTTO_IdentIBM : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27338;
  explicit CTTO_IdentIBM(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  // A typeface number no row carries is shown and kept as it is.
  void LoadFromFont() override;
  void StoreToFont() override;

  // Item i of the class list (the class rows in table order).
  void OnClassChosen(int32_t item);
  // Item i of the subclass list (0: no classification).
  void OnSubclassChosen(int32_t item);
  void OnPclChosen(int32_t row);
  void OnVpChosen(int32_t row);
  void OnPclIdEdited(int32_t number);
  void OnVpIdEdited(int32_t number);
  // The subclass list's item of the class and subclass.
  int32_t SubclassItem() const;
  int32_t ClassItem() const;

  int32_t ibmClass = 0, ibmSubclass = 0;
  int32_t pclRow = -1, vpRow = -1, msFamily = 0, linkIds = 0, pclId = 0, vpId = 0;

 private:
  void FillSubclasses();
  void LinkFromPcl();
  void LinkFromVp();
  CComboBox vpList_, pclList_, subclassList_, classList_, familyList_;
  bool bound_ = false;
};
