// The Font Info pages of the PANOSE digits and the IBM class.
#include "windows/fontinfo/font_info_class.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/dialogs/frame_messages.h"
#include "model/font/font.h"
#include "windows/fontinfo/font_info_tables.h"

namespace {

// Drives two Font Info pages, one for the PANOSE digits and one for the IBM class with the PCL, VP
// and MS identifiers. LoadFromFont copies the font's values into page members, WindowProc sends
// control notifications to handlers that change those members, UpdateData moves them to and from
// the controls, and StoreToFont writes them to the font. The names come from data files read once
// into shared tables, and list rows are matched to table entries by position, so list and table
// order must agree. The lists are bound in the first data exchange, which is why each OnInitDialog
// calls UpdateData before filling them.
constexpr int32_t kAutoPanoseButton = 1595, kValueList = 1365, kFamilyList = 1362, kDigitList = 1386,
                  kFirstDigitField = 1765;
constexpr int16_t kAutoIcon = 3406;

// Only these four families have digit names; the bounds also keep the family - 2 index inside the
// name table.
bool IsNamedFamily(int32_t family) { return family >= 2 && family <= 5; }

}  // namespace

// Digits are counted from 1 with the family as digit 1, so the named ones are 2 to 10. Of(3, 4)
// reads names[1][2]. The pointer refers into this object and may lead to an empty list.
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
    // The index must equal value - 2, because ValueNames relies on position alone. After values 2
    // and 3 the next accepted is 4; a 5 arriving then is dropped, as storing it would label value
    // 4 with the wrong name.
    names.push_back(fields[3]);
  }
  return out;
}

const PANOSENAMES& PanoseNames() {
  // The file is read on the first call only, so later changes to it are not seen during the run.
  static const PANOSENAMES names = ReadPanoseNames(DataFilePath("panose.dat").c_str());
  return names;
}

CTTO_IdentPanose::CTTO_IdentPanose(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_IdentPanose::DoDataExchange(CDataExchange* dx) {
  // Binding and filling the family list happen once; the rows 0 to 5 equal the family digit's
  // values.
  if (!bound_) {
    DDX_Control(dx, kValueList, valueList_);
    DDX_Control(dx, kFamilyList, familyList_);
    DDX_Control(dx, kDigitList, digitList_);
    familyList_.ResetContent();
    for (int f = 0; f < 6; ++f)
      familyList_.AddString(FrameText(("IDSD_PANOSE_FAMILY_" + std::to_string(f)).c_str()).c_str());
    bound_ = true;
  }
  // Saving reads both the family list and the first digit field, which can disagree. The handler
  // decides which counts: OnFamilyChosen keeps the list's row, OnDigitEdited the typed digit.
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
  // ApplyFamily refills the lists, so they must be bound by now. The UpdateData after it also
  // covers the case of no font, where LoadFromFont does nothing.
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
  // Only the low 8 bits are kept, so a typed 300 is stored as 44.
  for (int d = 0; d < 10; ++d) font->info.panose[d] = uint8_t(digits[d] & 0xFF);
  const int32_t family = font->info.panose[0], proportion = font->info.panose[3];
  // The fixed pitch flag is derived again on each store from the bytes just written, replacing its
  // former value. Family 2 with a fourth digit of 9 sets it; family 2 with 3 clears it, while
  // family 3 with 3 sets it.
  font->info.is_fixed_pitch =
      ((family == 2 || family == 4) && proportion == 9) || ((family == 3 || family == 5) && proportion == 3) ? 1 : 0;
}

// Here i is a row of the digit list: row 2 stands for digits[3], which the name table calls digit
// 4. The result is empty for a family without names.
std::vector<std::string> CTTO_IdentPanose::ValueNames(int32_t i) const {
  std::vector<std::string> names;
  if (i < 0 || i > 8 || !IsNamedFamily(digits[0])) return names;
  // These two entries take values 0 and 1, so the table's names start at 2 and a row number in the
  // list is the digit's value.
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
  // Callers set familyIndex first, since it overwrites the family digit here.
  digits[0] = familyIndex;
  const bool named = IsNamedFamily(digits[0]);
  if (GetPane()) {
    EnableDlgItem(kValueList, named);
    EnableDlgItem(kDigitList, named);
    digitList_.ResetContent();
    if (named)
      for (int d = 1; d <= 9; ++d) {
        char key[40];
        // The key numbers families from 1, so family 2 and digit 1 ask for IDSD_PANSOSE_1_01.
        std::snprintf(key, sizeof key, "IDSD_PANSOSE_%d_%02d", digits[0] - 1, d);
        digitList_.AddString(FrameText(key).c_str());
      }
  }
  // The digit list was rebuilt, so selection returns to its first row, and the value list must
  // show the matching digits[1]. The other digits keep their values when the family changes.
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
  // Refilling the list dropped its selection, so the digit's present value is selected again.
  if (GetPane()) valueList_.SetCurSel(valueIndex);
}

void CTTO_IdentPanose::OnValueChosen(int32_t value) {
  if (value < 0 || digitIndex < 0 || digitIndex > 8) return;
  valueIndex = value;
  // Row and value are the same number, and the + 1 skips the family digit.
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
  // This changes the font at once, without waiting for StoreToFont. The digits are then read back,
  // replacing edits not yet stored.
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

// IBM class and typefaces ------------------------------------------------------------

namespace {

constexpr int32_t kVpList = 1388, kPclList = 1387, kSubclassList = 1385, kClassList = 1384, kMsFamilyList = 1389,
                  kLinkBox = 1396, kPclField = 1394, kVpField = 1395;

// Returns the first row with the number, or -1 when none has it; -1 also serves as "no selection"
// in the page's row members.
int32_t RowOf(const std::vector<TYPEFACEROW>& table, int32_t number) {
  for (size_t r = 0; r < table.size(); ++r)
    if (table[r].number == number) return int32_t(r);
  return -1;
}

}  // namespace

std::vector<IBMCLASSROW> ReadIbmClasses(const char* path) {
  std::vector<IBMCLASSROW> out;
  for (const std::vector<std::string>& f : ReadDataFileFields(path))
    if (f.size() == 3 && !f[2].empty()) out.push_back({std::atoi(f[0].c_str()), std::atoi(f[1].c_str()), f[2]});
  return out;
}

std::vector<TYPEFACEROW> ReadTypefaces(const char* path) {
  std::vector<TYPEFACEROW> out;
  for (const std::vector<std::string>& f : ReadDataFileFields(path))
    if (f.size() == 4 && !f[3].empty())
      out.push_back({std::atoi(f[0].c_str()), std::atoi(f[1].c_str()), std::atoi(f[2].c_str()), f[3]});
  return out;
}

const std::vector<IBMCLASSROW>& IbmClasses() {
  static const std::vector<IBMCLASSROW> rows = ReadIbmClasses(DataFilePath("ibmclass.dat").c_str());
  return rows;
}

const std::vector<TYPEFACEROW>& PclTypefaces() {
  static const std::vector<TYPEFACEROW> rows = ReadTypefaces(DataFilePath("pcltypefaces.dat").c_str());
  return rows;
}

const std::vector<TYPEFACEROW>& VpTypefaces() {
  static const std::vector<TYPEFACEROW> rows = ReadTypefaces(DataFilePath("vptypefaces.dat").c_str());
  return rows;
}

CTTO_IdentIBM::CTTO_IdentIBM(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_IdentIBM::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kVpList, vpList_);
    DDX_Control(dx, kPclList, pclList_);
    DDX_Control(dx, kSubclassList, subclassList_);
    DDX_Control(dx, kClassList, classList_);
    DDX_Control(dx, kMsFamilyList, familyList_);
    familyList_.ResetContent();
    for (int f = 0; f < 6; ++f)
      familyList_.AddString(FrameText(("IDSD_MS_FAMILY_" + std::to_string(f)).c_str()).c_str());
    bound_ = true;
  }
  if (dx->m_bSaveAndValidate) {
    // An empty selection is reported as -1 and becomes family 0. The PCL and VP rows are only sent
    // to the lists here; their handlers set them.
    msFamily = std::max(0, familyList_.GetCurSel());
  } else {
    pclList_.SetCurSel(pclRow);
    vpList_.SetCurSel(vpRow);
    familyList_.SetCurSel(msFamily);
  }
  DDX_Value(dx, kLinkBox, linkIds);
  DDX_EditInt(dx, kPclField, pclId);
  DDX_EditInt(dx, kVpField, vpId);
}

int CTTO_IdentIBM::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  UpdateData(false);
  // The lists are filled before the final UpdateData, because a row can be selected only once it
  // exists.
  pclList_.ResetContent();
  for (const TYPEFACEROW& r : PclTypefaces()) pclList_.AddString(r.name.c_str());
  vpList_.ResetContent();
  for (const TYPEFACEROW& r : VpTypefaces()) vpList_.AddString(r.name.c_str());
  LoadFromFont();
  UpdateData(false);
  return 1;
}

// Counts the rows with subclass 0 in table order, the same rows LoadFromFont puts in the class
// list, so the count is the list position. An unknown class falls back to item 0.
int32_t CTTO_IdentIBM::ClassItem() const {
  int32_t item = 0;
  for (const IBMCLASSROW& r : IbmClasses()) {
    if (r.subclass != 0) continue;
    if (r.ibmClass == ibmClass) return item;
    ++item;
  }
  return 0;
}

int32_t CTTO_IdentIBM::SubclassItem() const {
  if (ibmSubclass == 0) return 0;
  // Item 0 stands for subclass 0, so real subclasses count from 1. If a class lists subclasses 1,
  // 2 and 5, subclass 5 is item 3; one not listed gives 0.
  int32_t item = 1;
  for (const IBMCLASSROW& r : IbmClasses()) {
    if (r.ibmClass != ibmClass || r.subclass <= 0) continue;
    if (r.subclass == ibmSubclass) return item;
    ++item;
  }
  return 0;
}

void CTTO_IdentIBM::FillSubclasses() {
  if (!GetPane()) return;
  subclassList_.ResetContent();
  const std::vector<IBMCLASSROW>& rows = IbmClasses();
  // The table's first row supplies the text of item 0 for every class, which keeps the positions
  // in step with SubclassItem.
  if (!rows.empty()) subclassList_.AddString(rows[0].name.c_str());
  for (const IBMCLASSROW& r : rows)
    if (r.ibmClass == ibmClass && r.subclass > 0) subclassList_.AddString(r.name.c_str());
  subclassList_.SetCurSel(SubclassItem());
}

void CTTO_IdentIBM::LoadFromFont() {
  if (!font) return;
  // The class is the high byte and the subclass the low byte: 0x0805 gives 8 and 5, and
  // StoreToFont joins them again as 5 + 256 * 8.
  ibmClass = (font->ttInfo.os2_s_family_class >> 8) & 0xFF;
  ibmSubclass = font->ttInfo.os2_s_family_class & 0xFF;
  pclId = font->info.pcl_id;
  vpId = font->info.vp_id;
  // Both rows are looked up from their own IDs without linking, so loading keeps a PCL and VP pair
  // that the tables do not connect.
  pclRow = RowOf(PclTypefaces(), pclId);
  vpRow = RowOf(VpTypefaces(), vpId);
  msFamily = int32_t(font->info.ms_id);
  if (GetPane()) {
    classList_.ResetContent();
    for (const IBMCLASSROW& r : IbmClasses())
      if (r.subclass == 0) classList_.AddString(r.name.c_str());
    classList_.SetCurSel(ClassItem());
  }
  FillSubclasses();
}

void CTTO_IdentIBM::StoreToFont() {
  if (!font) return;
  font->ttInfo.os2_s_family_class = ibmSubclass + 256 * ibmClass;
  font->info.pcl_id = pclId;
  font->info.vp_id = vpId;
  font->info.ms_id = uint32_t(msFamily);
}

void CTTO_IdentIBM::OnClassChosen(int32_t item) {
  if (item < 0) return;
  int32_t i = 0;
  ibmClass = 0;
  for (const IBMCLASSROW& r : IbmClasses())
    if (r.subclass == 0 && i++ == item) {
      ibmClass = r.ibmClass;
      break;
    }
  FillSubclasses();
}

void CTTO_IdentIBM::OnSubclassChosen(int32_t item) {
  if (item < 0) return;
  ibmSubclass = 0;
  // Counting from 1 means item 0 matches no row and leaves the subclass at 0, as set above.
  int32_t i = 1;
  for (const IBMCLASSROW& r : IbmClasses())
    if (r.ibmClass == ibmClass && r.subclass > 0 && i++ == item) {
      ibmSubclass = r.subclass;
      break;
    }
}

// Carries the PCL choice over to the VP side and the MS family when linking is on. It expects
// pclRow to be -1 or a valid row, as only the negative case is tested before indexing.
void CTTO_IdentIBM::LinkFromPcl() {
  if (!linkIds) return;
  const std::vector<TYPEFACEROW>& pcl = PclTypefaces();
  const int32_t linked = pclRow >= 0 ? pcl[size_t(pclRow)].linked : -1;
  // A link of -1 means no counterpart; that clears the VP row and sets its ID to 0. When the row
  // found is already the current one, the VP ID is left as it is.
  const int32_t r = linked == -1 ? -1 : RowOf(VpTypefaces(), linked);
  if (r != vpRow) {
    vpRow = r;
    vpId = r >= 0 ? VpTypefaces()[size_t(r)].number : 0;
  }
  msFamily = pclRow >= 0 ? pcl[size_t(pclRow)].family : 0;
  UpdateData(false);
}

// The mirror of LinkFromPcl, with the same demand on vpRow. It sets the members directly and calls
// no PCL handler, so the two directions cannot trigger each other through these functions.
void CTTO_IdentIBM::LinkFromVp() {
  if (!linkIds) return;
  const std::vector<TYPEFACEROW>& vp = VpTypefaces();
  const int32_t linked = vpRow >= 0 ? vp[size_t(vpRow)].linked : -1;
  const int32_t r = linked == -1 ? -1 : RowOf(PclTypefaces(), linked);
  if (r != pclRow) {
    pclRow = r;
    pclId = r >= 0 ? PclTypefaces()[size_t(r)].number : 0;
  }
  msFamily = vpRow >= 0 ? vp[size_t(vpRow)].family : 0;
  UpdateData(false);
}

void CTTO_IdentIBM::OnPclChosen(int32_t row) {
  // Reading the controls first brings in the link box that LinkFromPcl tests, and saves the other
  // fields from being overwritten.
  UpdateData(true);
  pclRow = row;
  LinkFromPcl();
  // LinkFromPcl has already refreshed the controls with the former ID when linking is on, so the
  // exchange below is needed to show the new one.
  pclId = row >= 0 && row < int32_t(PclTypefaces().size()) ? PclTypefaces()[size_t(row)].number : 0;
  UpdateData(false);
}

void CTTO_IdentIBM::OnVpChosen(int32_t row) {
  UpdateData(true);
  vpRow = row;
  LinkFromVp();
  // With no valid row the ID becomes 0, as on the PCL side.
  vpId = row >= 0 && row < int32_t(VpTypefaces().size()) ? VpTypefaces()[size_t(row)].number : 0;
  UpdateData(false);
}

void CTTO_IdentIBM::OnPclIdEdited(int32_t number) {
  // The typed number is kept even when the table lacks it; only the row becomes -1.
  pclId = number;
  const int32_t r = RowOf(PclTypefaces(), number);
  // Going from one unlisted number to another leaves the row at -1, so nothing is linked or
  // redrawn and the field is not rewritten during typing.
  if (r == pclRow) return;
  pclRow = r;
  LinkFromPcl();
  // LinkFromPcl returns early when linking is off, so this call is what moves the list selection
  // then.
  UpdateData(false);
}

void CTTO_IdentIBM::OnVpIdEdited(int32_t number) {
  vpId = number;
  const int32_t r = RowOf(VpTypefaces(), number);
  // As with the PCL field, an unchanged row ends the work, with the new number already stored.
  if (r == vpRow) return;
  vpRow = r;
  LinkFromVp();
  UpdateData(false);
}

LRESULT CTTO_IdentIBM::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kClassList):
      OnClassChosen(classList_.GetCurSel());
      return 1;
    case kMsgControlNotify | uint32_t(kSubclassList):
      OnSubclassChosen(subclassList_.GetCurSel());
      return 1;
    case kMsgControlNotify | uint32_t(kPclList):
      OnPclChosen(pclList_.GetCurSel());
      return 1;
    case kMsgControlNotify | uint32_t(kVpList):
      OnVpChosen(vpList_.GetCurSel());
      return 1;
    case kMsgControlNotify | uint32_t(kMsFamilyList):
      // The exchange alone stores the chosen family, so no handler is needed.
      UpdateData(true);
      return 1;
    case kMsgControlNotify | uint32_t(kPclField):
      OnPclIdEdited(GetFieldNumber(kPclField));
      return 1;
    case kMsgControlNotify | uint32_t(kVpField):
      OnVpIdEdited(GetFieldNumber(kVpField));
      return 1;
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}
