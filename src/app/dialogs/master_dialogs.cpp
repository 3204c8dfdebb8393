/*
 * Runs the three dialogs that add, remove and edit the axes of a multiple master font. In each,
 * DoDataExchange ties controls to members, OnInitDialog fills them, and WindowProc answers the
 * controls and passes other messages to the base class. UpdateData(true) reads the controls into
 * the members and UpdateData(false) writes them back, so a handler reads first and writes last, or
 * typed text is lost. The add and remove dialogs only collect choices in their members, while the
 * edit dialog changes its own design record, filled from the font's.
 */
#include "app/dialogs/master_dialogs.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/dialogs/frame_messages.h"
#include "controls/bold_labels.h"
#include "controls/lists/list_ctrl.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/windows.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/l_pane.h"

namespace {

enum : int32_t {
  kCaptionLabel = 1944,
  kSecondCaptionLabel = 1945,
  kThirdCaptionLabel = 1946,
  kRemoveAxisList = 1303,
  kRemovePositionBar = 1304,
  kRemoveMinimumLabel = 1305,
  kRemoveMaximumLabel = 1306,
  kRemoveAxisLegend = 1308,
  kRemoveMastersLegend = 1309,
  kRemovePositionLabel = 1314,
  kRemovePositionField = 1315,
  kEditAxisPopup = 1321,
  kEditNameField = 1316,
  kEditShortField = 1317,
  kEditTypeField = 1323,
  kEditLegend = 1322,
  kEditApplyButton = 1320,
  kEditShortButton = 1324,
};

constexpr int32_t kOkButton = 900;

// The menu whose items the axis-type box offers.
constexpr int16_t kAxisTypesMenu = 27537;

// The longest names an axis record holds.
constexpr size_t kAxisNameMax = 31, kAxisShortMax = 2;

// A null first text equals nothing, not even an empty second one.
bool EqualNoCase(const char* a, const std::string& b) { return a && strcasecmp(a, b.c_str()) == 0; }

}  // namespace

CAddAxisDlg::CAddAxisDlg(AFXHost* parent) : CFontCommandDialog(27454, parent) {}

LRESULT CAddAxisDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Picking a listed name also derives the short name and the type. Typing a name, handled
    // below, leaves both alone, so that values already entered are not replaced at each keystroke.
    case kMsgControlNotify | uint32_t(kNames): {
      CRefString text;
      names_.GetLBText(names_.GetCurSel(), text);
      fullName = text.c_str();
      DeriveShortName();
      DeriveType();
      UpdateData(false);
      UpdateButtons();
      return 1;
    }
    case kMsgTextChanged | uint32_t(kNames): {
      CRefString text;
      names_.GetLBText(-1, text);
      fullName = text.c_str();
      UpdateButtons();
      return 1;
    }
    case kMsgControlNotify | uint32_t(kShortField):
    case kMsgTextChanged | uint32_t(kShortField):
    case kMsgControlNotify | uint32_t(kTypes):
    case kMsgTextChanged | uint32_t(kTypes):
      UpdateData(true);
      ReadCombos();
      UpdateButtons();
      return 1;
    case kMsgControlNotify | uint32_t(kShortButton):
    case kMsgControlNotify | uint32_t(kTypeButton):
      // Reads the typed short name and the links box first, because UpdateData(false) below writes
      // all the fields from the members.
      UpdateData(true);
      if (message == (kMsgControlNotify | uint32_t(kShortButton)))
        DeriveShortName();
      else
        DeriveType();
      UpdateData(false);
      UpdateButtons();
      return 1;
    default:
      return CFontCommandDialog::WindowProc(message, wParam, lParam);
  }
}

void CAddAxisDlg::DoDataExchange(CDataExchange* dx) {
  // The exchange runs many times in the life of the dialog, but the two combo boxes are attached
  // only on the first.
  if (!bound_) {
    DDX_Control(dx, kNames, names_);
    DDX_Control(dx, kTypes, types_);
    bound_ = true;
  }
  DDX_CFText(dx, kShortField, shortName);
  DDX_Value(dx, kLinksBox, hintsToLinks);
  // The combo texts are only written here. Reading them is left to ReadCombos, which must follow
  // UpdateData(true) wherever their current text matters.
  if (!dx->m_bSaveAndValidate) {
    names_.SetWindowText(fullName.c_str());
    types_.SetWindowText(axisType.c_str());
  }
}

int CAddAxisDlg::OnInitDialog() {
  CFontCommandDialog::OnInitDialog();
  SetBoldLabels(*this, bold_, {kCaptionLabel, kSecondCaptionLabel, kThirdCaptionLabel});
  names_.ResetContent();
  types_.ResetContent();
  // Without the menu both boxes stay empty, nothing is preselected, and names and types have to be
  // typed.
  if (MenuRef menu = GetMenu(kAxisTypesMenu))
    for (int item = 1; item <= CountMenuItems(menu); ++item) {
      const std::string text = GetMenuItemText(menu, MenuItemIndex(item));
      types_.AddString(text.c_str());
      // The names the font's axes have are not offered again.
      bool used = false;
      for (int a = 0; font && font->design && a < font->design->axisCount; ++a)
        used = used || (font->design->axes[a] && EqualNoCase(font->design->axes[a]->name, text));
      if (!used) names_.AddString(text.c_str());
    }
  // The first name still free is chosen at once, with its short name and type, so the dialog can
  // open ready for OK.
  if (names_.GetCount() > 0) {
    names_.SetCurSel(0);
    CRefString text;
    names_.GetLBText(0, text);
    fullName = text.c_str();
    DeriveShortName();
    DeriveType();
    UpdateData(false);
  }
  UpdateButtons();
  return 1;
}

void CAddAxisDlg::DeriveShortName() {
  char made[8] = {};
  // At most the first 63 characters of the name are handed on.
  MMAXIS::MakeShortName(made, fullName.substr(0, 63).c_str());
  shortName = made;
}

// The name must be the start of an item, not the other way round: with an item "Weight", the name
// "wei" selects it and "Weights" does not. When nothing matches, the present type stays. The
// caller writes the result to the control.
void CAddAxisDlg::DeriveType() {
  // The first item the name begins, regardless of case.
  int32_t item = -1;
  for (int32_t i = 0; i < types_.GetCount() && item < 0 && !fullName.empty(); ++i) {
    CRefString text;
    types_.GetLBText(i, text);
    if (strncasecmp(text.c_str(), fullName.c_str(), fullName.size()) == 0) item = i;
  }
  if (item < 0) return;
  types_.SetCurSel(item);
  CRefString text;
  types_.GetLBText(item, text);
  axisType = text.c_str();
}

void CAddAxisDlg::ReadCombos() {
  CRefString text;
  types_.GetLBText(-1, text);
  axisType = text.c_str();
  names_.GetLBText(-1, text);
  fullName = text.c_str();
}

// Judges by the members, not the controls, so they must be up to date before the call.
void CAddAxisDlg::UpdateButtons() {
  EnableDlgItem(kOkButton, !fullName.empty() && !shortName.empty() && !axisType.empty());
  EnableDlgItem(kShortButton, !fullName.empty());
  EnableDlgItem(kTypeButton, !fullName.empty());
  for (int32_t id : {int32_t(kOkButton), int32_t(kShortButton), int32_t(kTypeButton)})
    if (LPane* button = FindChildPane(id)) button->Refresh();
}

// Tests the three texts again after a fresh read, and leaves the dialog open when one of them is
// empty.
void CAddAxisDlg::OnOK() {
  if (!UpdateData(true)) return;
  ReadCombos();
  if (fullName.empty() || shortName.empty() || axisType.empty()) return;
  CFontCommandDialog::OnOK();
}

CRemoveAxisDlg::CRemoveAxisDlg(AFXHost* parent) : CFontCommandDialog(518, parent) {}

// Turns the chosen design position into the normalized one. With fewer than two map points it is
// the share of the range: 250 between 0 and 1000 gives 0.25. A single point makes both limits
// equal, and the result is then 0 rather than a division by zero. No valid axis also gives 0.
double CRemoveAxisDlg::GetPosition() const {
  const MMDESIGN* design = font_ ? font_->design : nullptr;
  if (!design || axis_ < 0 || axis_ >= design->axisCount) return 0.0;
  // An axis without a design map runs from 0 to 1000, as the model reads it.
  if (design->mapCount[axis_] < 2)
    return maximum_ > minimum_ ? double(position_ - minimum_) / (maximum_ - minimum_) : 0;
  return design->DesignToNormal(axis_, position_);
}

LRESULT CRemoveAxisDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case uint32_t(msg_LCLCSelectionChanged):
      ChooseAxis(axes_.GetCurSel());
      return 1;
    case WM_HSCROLL:
      // The low word is the scroll code and the high word the thumb position. The cast to int16_t
      // keeps the sign, which a negative design position needs.
      Scroll(int32_t(wParam & 0xFFFF), int32_t(int16_t(uint32_t(wParam) >> 16)));
      return 1;
    case kMsgControlNotify | uint32_t(kRemovePositionField):
      TypedPosition();
      return 1;
    default:
      return CFontCommandDialog::WindowProc(message, wParam, lParam);
  }
}

void CRemoveAxisDlg::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kRemoveAxisList, axes_);
    DDX_Control(dx, kRemovePositionBar, bar_);
    bound_ = true;
  }
  DDX_CFText(dx, kRemovePositionField, typed_);
  DDX_CFText(dx, kRemoveMinimumLabel, minimumText_);
  DDX_CFText(dx, kRemoveMaximumLabel, maximumText_);
  DDX_CFText(dx, kRemoveAxisLegend, legend1_);
  DDX_CFText(dx, kRemoveMastersLegend, legend2_);
}

int CRemoveAxisDlg::OnInitDialog() {
  CFontCommandDialog::OnInitDialog();
  SetBoldLabels(*this, bold_, {kCaptionLabel});
  const MMDESIGN* design = font_ ? font_->design : nullptr;
  axes_.ResetContent();
  for (int a = 0; design && a < design->axisCount; ++a)
    axes_.AddString(design->axes[a] && design->axes[a]->name[0] ? design->axes[a]->name
                                                                : ("Axis " + std::to_string(a + 1)).c_str());
  // Each axis doubles the masters, so removing one leaves half: four masters become two.
  legend2_ = design ? FrameFormat("IDSD_DA_LEGEND2", std::to_string(design->masterCount / 2)) : "";
  UpdateData(false);
  EnableControls();
  return 1;
}

// The OK button (900) is in this list, so the dialog cannot be confirmed with it until an axis is
// chosen.
void CRemoveAxisDlg::EnableControls() {
  const bool chosen = axis_ >= 0;
  for (int32_t id : {int32_t(kRemovePositionLabel), 900, int32_t(kRemoveMastersLegend), int32_t(kRemovePositionBar),
                     int32_t(kRemoveMinimumLabel), int32_t(kRemoveMaximumLabel), int32_t(kRemovePositionField)}) {
    EnableDlgItem(id, chosen);
    if (LPane* pane = FindChildPane(id)) pane->Refresh();
  }
}

// Sets the limits, labels and starting position for an axis. A negative index, meaning no
// selection, only disables the controls.
void CRemoveAxisDlg::ChooseAxis(int32_t axis) {
  const MMDESIGN* design = font_ ? font_->design : nullptr;
  if (!design || axis >= design->axisCount) return;
  if (axis != axis_) {
    axis_ = axis;
    EnableControls();
  }
  if (axis < 0) return;
  // The clamp keeps points - 1 inside the map array whatever count the design holds, and makes it
  // 0 at the least.
  const int points = std::clamp(design->mapCount[axis], 1, kMaxDesignMapPoints);
  minimum_ = design->mapCount[axis] > 0 ? int32_t(design->map[axis][0].design) : 0;
  maximum_ = design->mapCount[axis] > 0 ? int32_t(design->map[axis][points - 1].design) : 1000;
  // A map may run downwards, but the bar and the clamps need the lower limit first.
  if (maximum_ < minimum_) std::swap(minimum_, maximum_);
  bar_.SetScrollRange(minimum_, maximum_);
  minimumText_ = std::to_string(minimum_);
  maximumText_ = std::to_string(maximum_);
  const MMAXIS* record = design->axes[axis];
  legend1_ = FrameFormat("IDSD_DA_LEGEND1", record ? record->name : "");
  // The old position belonged to another axis's range, so each choice starts in the middle: 200 to
  // 900 gives 550. The limits must be set by now, as SetPosition clamps to them.
  SetPosition((minimum_ + maximum_) / 2);
}

// Keeps the position, the bar and the field in step. It rewrites the field, so it is not for use
// while the person is typing there.
void CRemoveAxisDlg::SetPosition(int32_t position) {
  position_ = std::clamp(position, minimum_, maximum_);
  bar_.SetScrollPos(position_);
  typed_ = std::to_string(position_);
  UpdateData(false);
}

void CRemoveAxisDlg::Scroll(int32_t code, int32_t thumb) {
  if (axis_ < 0) return;
  const int32_t next = ScrollBarStep(code, position_, minimum_, maximum_, thumb);
  if (next != position_) {
    SetPosition(next);
    EnableControls();
  } else {
    // The bar may have been dragged past where the position stays.
    bar_.SetScrollPos(position_);
  }
}

// Takes the number from the field without writing the field back. In a range of 200 to 900, the
// "5" of a "550" being typed puts the position at 200 while the field still shows 5; SetPosition
// would replace it with 200 at once.
void CRemoveAxisDlg::TypedPosition() {
  UpdateData(true);
  if (axis_ < 0) return;
  char* end = nullptr;
  // Reads the leading digits only, so "12a" counts as 12.
  const long typed = std::strtol(typed_.c_str(), &end, 10);
  // A field being typed (empty, or a lone sign) keeps the position.
  if (end == typed_.c_str()) return;
  position_ = int32_t(std::clamp<long>(typed, minimum_, maximum_));
  bar_.SetScrollPos(position_);
}

void CRemoveAxisDlg::OnOK() {
  if (!UpdateData(true)) return;
  // Takes the field once more, so the position returned is within the limits even when the text
  // shown is not.
  TypedPosition();
  CFontCommandDialog::OnOK();
}

CEditAxisDlg::CEditAxisDlg(AFXHost* parent) : CFontCommandDialog(521, parent) {}

CEditAxisDlg::~CEditAxisDlg() = default;

// Must be called before the dialog opens, since OnInitDialog lists the axes of design_. A font
// without a design leaves design_ as it was.
void CEditAxisDlg::SetFont(FONT* target) {
  font_ = target;
  if (!target || !target->design) return;
  design_ = std::make_unique<MMDESIGN>();
  design_->Assign(*target->design);
}

LRESULT CEditAxisDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kEditAxisPopup):
      ChooseAxis(axes_.GetCurSel());
      return 1;
    // Typing only updates the members and the buttons. The design record changes on Apply, on a
    // change of axis, or on OK.
    case kMsgControlNotify | uint32_t(kEditNameField):
    case kMsgControlNotify | uint32_t(kEditShortField):
    case kMsgControlNotify | uint32_t(kEditTypeField):
      UpdateData(true);
      UpdateButtons();
      return 1;
    case kMsgControlNotify | uint32_t(kEditApplyButton):
      UpdateData(true);
      StoreFields();
      modified = true;
      return 1;
    case kMsgControlNotify | uint32_t(kEditShortButton): {
      UpdateData(true);
      char made[8] = {};
      MMAXIS::MakeShortName(made, name_.substr(0, 63).c_str());
      shortName_ = made;
      UpdateData(false);
      UpdateButtons();
      return 1;
    }
    default:
      return CFontCommandDialog::WindowProc(message, wParam, lParam);
  }
}

void CEditAxisDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kEditAxisPopup, axes_);
  DDX_Control(dx, kEditTypeField, types_);
  DDX_CFText(dx, kEditNameField, name_);
  DDX_CFText(dx, kEditShortField, shortName_);
  DDX_CFText(dx, kEditTypeField, type_);
}

int CEditAxisDlg::OnInitDialog() {
  CFontCommandDialog::OnInitDialog();
  SetBoldLabels(*this, bold_, {kCaptionLabel, kSecondCaptionLabel});
  // The usual types to choose from; any other can be typed.
  if (MenuRef menu = GetMenu(kAxisTypesMenu)) {
    for (int item = 1; item <= CountMenuItems(menu); ++item)
      types_.AddString(GetMenuItemText(menu, MenuItemIndex(item)).c_str());
  }
  for (int a = 0; design_ && a < design_->axisCount; ++a)
    axes_.AddString(design_->axes[a] ? design_->axes[a]->name : "");
  axis_ = design_ && design_->axisCount > 0 ? 0 : -1;
  axes_.SetCurSel(axis_);
  LoadFields();
  return 1;
}

// Without a valid axis the fields are emptied and the legend is disabled, and the empty texts in
// turn disable both buttons.
void CEditAxisDlg::LoadFields() {
  const MMAXIS* axis = design_ && axis_ >= 0 && axis_ < design_->axisCount ? design_->axes[axis_] : nullptr;
  name_ = axis ? axis->name : "";
  shortName_ = axis ? axis->shortName : "";
  type_ = axis ? axis->typeName : "";
  EnableDlgItem(kEditLegend, axis != nullptr);
  SetDlgItemText(kEditLegend, axis ? FrameFormat("IDSD_EA_LEGEND", name_).c_str() : "");
  UpdateData(false);
  UpdateButtons();
}

void CEditAxisDlg::StoreFields() {
  MMAXIS* axis = design_ && axis_ >= 0 && axis_ < design_->axisCount ? design_->axes[axis_] : nullptr;
  if (!axis) return;
  // Cuts the text to the smaller of the given limit and the array's room less one, so the closing
  // null always fits. With the limit of 2, a short name "WGT" is stored as "WG".
  auto copy = [](char* out, size_t room, const std::string& text, size_t most) {
    const std::string cut = text.substr(0, std::min(most, room - 1));
    std::memcpy(out, cut.c_str(), cut.size() + 1);
  };
  copy(axis->name, sizeof axis->name, name_, kAxisNameMax);
  copy(axis->shortName, sizeof axis->shortName, shortName_, kAxisShortMax);
  copy(axis->typeName, sizeof axis->typeName, type_, kAxisNameMax);
  // The master names are made again now that the axis texts may have changed.
  for (int m = 0; m < design_->masterCount; ++m) design_->MakeMasterName(m);
}

void CEditAxisDlg::UpdateButtons() {
  EnableDlgItem(kEditApplyButton, !name_.empty() && !shortName_.empty() && !type_.empty());
  EnableDlgItem(kEditShortButton, !name_.empty());
  for (int32_t id : {kEditApplyButton, kEditShortButton})
    if (LPane* button = FindChildPane(id)) button->Refresh();
}

void CEditAxisDlg::ChooseAxis(int32_t axis) {
  // Choosing the shown axis again does nothing, so text typed but not yet stored stays in the
  // fields.
  if (axis == axis_ || axis < 0) return;
  UpdateData(true);
  // Must come before axis_ changes, because StoreFields writes to the axis that axis_ names;
  // later, the old texts would land in the new axis.
  StoreFields();
  // The old entry shows its new name in its place.
  if (design_ && axis_ >= 0 && axis_ < design_->axisCount) {
    axes_.DeleteString(axis_);
    axes_.InsertString(axis_, design_->axes[axis_]->name);
  }
  modified = true;
  axis_ = axis;
  // Set after the entry was deleted and inserted again, as that can disturb the selection.
  axes_.SetCurSel(axis_);
  LoadFields();
}

void CEditAxisDlg::OnOK() {
  if (!UpdateData(true)) return;
  // Only the shown axis can still hold unstored text, since ChooseAxis stores the fields of each
  // axis it leaves.
  StoreFields();
  CFontCommandDialog::OnOK();
}
