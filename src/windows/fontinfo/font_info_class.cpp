// The Font Info pages of the PANOSE digits and the IBM class.
#include "windows/fontinfo/font_info_class.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/dialogs/frame_messages.h"
#include "model/font/font.h"
#include "windows/fontinfo/font_info_tables.h"

namespace {

constexpr int32_t kAutoPanoseButton = 1595, kValueList = 1365, kFamilyList = 1362, kDigitList = 1386,
                  kFirstDigitField = 1765;
constexpr int16_t kAutoIcon = 3406;

bool IsNamedFamily(int32_t family) { return family >= 2 && family <= 5; }

}  // namespace

const std::vector<std::string>* PANOSENAMES::Of(int32_t family, int32_t digit) const {
  if (!IsNamedFamily(family) || digit < 2 || digit > 10) return nullptr;
  return &names[family - 2][digit - 2];
}

PANOSENAMES ReadPanoseNames(const char* path) {
  PANOSENAMES out;
  for (const std::vector<std::string>& fields : ReadDataFileFields(path)) {
    if (fields.size() != 4 || fields[3].empty()) continue;
    const int family = std::atoi(fields[0].c_str()), digit = std::atoi(fields[1].c_str()),
              value = std::atoi(fields[2].c_str());
    if (!IsNamedFamily(family) || digit < 2 || digit > 10) continue;
    std::vector<std::string>& names = out.names[family - 2][digit - 2];
    // Values come in order; a line out of order or past 16 is skipped.
    if (value != int(names.size()) + 2 || value > 16) continue;
    names.push_back(fields[3]);
  }
  return out;
}

const PANOSENAMES& PanoseNames() {
  static const PANOSENAMES names = ReadPanoseNames(DataFilePath("panose.dat").c_str());
  return names;
}

CTTO_IdentPanose::CTTO_IdentPanose(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_IdentPanose::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kValueList, valueList_);
    DDX_Control(dx, kFamilyList, familyList_);
    DDX_Control(dx, kDigitList, digitList_);
    familyList_.ResetContent();
    for (int f = 0; f < 6; ++f)
      familyList_.AddString(FrameText(("IDSD_PANOSE_FAMILY_" + std::to_string(f)).c_str()).c_str());
    bound_ = true;
  }
  if (dx->m_bSaveAndValidate) {
    digitIndex = digitList_.GetCurSel();
    familyIndex = familyList_.GetCurSel();
    valueIndex = valueList_.GetCurSel();
  } else {
    digitList_.SetCurSel(digitIndex);
    familyList_.SetCurSel(familyIndex);
    valueList_.SetCurSel(valueIndex);
  }
  for (int d = 0; d < 10; ++d) DDX_EditInt(dx, kFirstDigitField + d, digits[d]);
}

int CTTO_IdentPanose::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  UpdateData(false);
  if (AFXHost* b = GetDlgItem(kAutoPanoseButton)) {
    b->SetButtonIcon(kAutoIcon);
    b->SetToolTipText(FrameText("IDSD_AUTO").c_str());
  }
  LoadFromFont();
  UpdateData(false);
  return 1;
}

void CTTO_IdentPanose::LoadFromFont() {
  if (!font) return;
  for (int d = 0; d < 10; ++d) digits[d] = font->info.panose[d];
  familyIndex = digits[0];
  ApplyFamily();
}

void CTTO_IdentPanose::StoreToFont() {
  if (!font) return;
  for (int d = 0; d < 10; ++d) font->info.panose[d] = uint8_t(digits[d] & 0xFF);
  const int32_t family = font->info.panose[0], proportion = font->info.panose[3];
  font->info.is_fixed_pitch =
      ((family == 2 || family == 4) && proportion == 9) || ((family == 3 || family == 5) && proportion == 3) ? 1 : 0;
}

std::vector<std::string> CTTO_IdentPanose::ValueNames(int32_t i) const {
  std::vector<std::string> names;
  if (i < 0 || i > 8 || !IsNamedFamily(digits[0])) return names;
  names.push_back(FrameText("IDS_ANY"));
  names.push_back(FrameText("IDS_NO_FIT"));
  if (const std::vector<std::string>* table = PanoseNames().Of(digits[0], i + 2))
    names.insert(names.end(), table->begin(), table->end());
  return names;
}

void CTTO_IdentPanose::FillValueNames(int32_t i) {
  if (!GetPane()) return;
  valueList_.ResetContent();
  for (const std::string& name : ValueNames(i)) valueList_.AddString(name.c_str());
}

void CTTO_IdentPanose::ApplyFamily() {
  digits[0] = familyIndex;
  const bool named = IsNamedFamily(digits[0]);
  if (GetPane()) {
    EnableDlgItem(kValueList, named);
    EnableDlgItem(kDigitList, named);
    digitList_.ResetContent();
    if (named)
      for (int d = 1; d <= 9; ++d) {
        char key[40];
        std::snprintf(key, sizeof key, "IDSD_PANSOSE_%d_%02d", digits[0] - 1, d);
        digitList_.AddString(FrameText(key).c_str());
      }
  }
  digitIndex = 0;
  FillValueNames(0);
  valueIndex = digits[1];
  UpdateData(false);
}

void CTTO_IdentPanose::OnDigitChosen() {
  UpdateData(true);
  if (digitIndex < 0 || digitIndex > 8) return;
  FillValueNames(digitIndex);
  valueIndex = digits[digitIndex + 1];
  if (GetPane()) valueList_.SetCurSel(valueIndex);
}

void CTTO_IdentPanose::OnValueChosen(int32_t value) {
  if (value < 0 || digitIndex < 0 || digitIndex > 8) return;
  valueIndex = value;
  digits[digitIndex + 1] = value;
  UpdateData(false);
}

void CTTO_IdentPanose::OnFamilyChosen() {
  UpdateData(true);
  ApplyFamily();
}

void CTTO_IdentPanose::OnDigitEdited() {
  UpdateData(true);
  familyIndex = digits[0];
  ApplyFamily();
}

void CTTO_IdentPanose::OnAutoPanose() {
  if (!font) return;
  font->AutoPanose();
  for (int d = 0; d < 10; ++d) digits[d] = font->info.panose[d];
  familyIndex = digits[0];
  ApplyFamily();
}

LRESULT CTTO_IdentPanose::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  for (int d = 0; d < 10; ++d)
    if (message == (kMsgControlNotify | uint32_t(kFirstDigitField + d))) {
      OnDigitEdited();
      return 1;
    }
  switch (message) {
    case kMsgControlNotify | uint32_t(kDigitList):
      OnDigitChosen();
      return 1;
    case kMsgControlNotify | uint32_t(kFamilyList):
      OnFamilyChosen();
      return 1;
    case kMsgControlNotify | uint32_t(kValueList):
      OnValueChosen(valueList_.GetCurSel());
      return 1;
    case kMsgControlNotify | uint32_t(kAutoPanoseButton):
      OnAutoPanose();
      return 1;
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}
