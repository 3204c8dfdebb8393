// The parameter panels: their bindings, keys, linked fields and enabling
// rules. The table by kind that hands them to the actions is in
// action_panel_table.cpp.
#include "transform/windows/action_panels.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/window_messages.h"
#include "platform/bundle.h"
#include "platform/kit/controls.h"

namespace {

// Moves values between each parameter panel's members and its controls, and reports confirm or
// cancel to the host dialog. DoDataExchange runs both ways: with m_bSaveAndValidate false it shows
// the members, with true it reads the controls back. Where one control governs others, WindowProc
// catches its notification and a handler updates the dependent controls; OnInitDialog sets the
// same enabling at opening, after the base call has shown the members. CTR_Core holds what the
// panels share: keys, answers to the host, the corner control and the helpers for pop-ups and
// real-number fields.
constexpr uint32_t kKeyReturn = 36, kKeyEnter = 76, kKeyEscape = 53;
constexpr int32_t kCornerControl = 1621;

}  // namespace

// Core -----------------------------------------------------------------------------

CTR_Core::CTR_Core(int32_t templateId, AFXHost* parent) : AFXDialog(templateId, parent) {}

CTR_Core::~CTR_Core() = default;

// The answer travels in wParam, with lParam 0. A panel without a parent drops it silently.
void CTR_Core::TellHost(int32_t answer) {
  if (AFXHost* host = GetParent()) host->SendMessage(kMsgPanelCommand, WPARAM(answer), 0);
}

// The kit's edit field ignores Return: the panel answers its host instead.
int CTR_Core::PreTranslateMessage(MSG_RECORD* record) {
  // OnOK and OnCancel are virtual, so a key takes the same route as the panel's own override, as
  // in CTR_Warp. Returning 1 ends the handling here; other keys go on to the base class.
  if (record && record->message == WM_KEYDOWN) {
    const uint32_t key = uint32_t(record->wParam);
    if (key == kKeyReturn || key == kKeyEnter) {
      OnOK();
      return 1;
    }
    if (key == kKeyEscape) {
      OnCancel();
      return 1;
    }
  }
  return AFXDialog::PreTranslateMessage(record);
}

LRESULT CTR_Core::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The new width is the low 16 bits of lParam: 0x00C8012C gives 0x012C = 300, so the control goes
  // to x 280, y 4. The base class still gets the message afterwards. Panels that leave corner
  // false skip the lookup.
  if (message == WM_SIZE && corner) {
    if (LPane* pane = FindChildPane(kCornerControl)) {
      const int32_t width = int32_t(lParam & 0xFFFF);
      pane->PlaceInSuperImageAt(width - 20, 4, true);
    }
    return AFXDialog::WindowProc(message, wParam, lParam);
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

// The base OnOK is not called, so confirming only sends the answer; ending the dialog is not done
// here.
void CTR_Core::OnOK() { TellHost(1); }

void CTR_Core::OnCancel() { TellHost(0); }

void BindPopup(AFXDialog* dialog, CDataExchange* dx, int32_t id, CComboBox& box,
               std::initializer_list<const char*> keys, int32_t& index) {
  // The box must be bound before its items can be counted or filled.
  DDX_Control(dx, id, box);
  // Every UpdateData comes through here again by way of DoDataExchange. Filling only an empty box
  // keeps the items from being added twice.
  if (box.GetCount() == 0) {
    // The pop-up gets a menu of its own for its items.
    if (auto* popup = dynamic_cast<LPopupButton*>(dialog->FindChildPane(id));
        popup && !IsValidMenu(popup->GetMacMenuH())) {
      // ReleaseMenu gives up the reference that CreateNewMenu returned, so it has to come after
      // the pop-up has been handed the menu. The box was bound before this menu existed and is
      // therefore attached again before strings are added.
      MenuRef menu = nullptr;
      CreateNewMenu(0, 0, &menu);
      popup->SetMacMenuH(menu);
      ReleaseMenu(menu);
      box.AttachChild(popup);
    }
    for (const char* key : keys) box.AddString(vx::BundleCopyLocalizedString(key, key).c_str());
  }
  // The index is exchanged last, because an item can be selected only once it is in the list.
  DDX_CBIndex(dx, id, index);
}

void SetItemTip(AFXDialog* dialog, int32_t id, const char* tip) {
  // The pane is looked up first, so an id with no pane in this dialog is skipped without a tip.
  if (AFXHost* item = dialog->FindChildPane(id) ? dialog->GetDlgItem(id) : nullptr)
    item->SetToolTipText(vx::BundleCopyLocalizedString(tip, tip).c_str());
}

void SetIconButtons(AFXDialog* dialog, std::initializer_list<ICONBUTTON> buttons) {
  for (const ICONBUTTON& b : buttons) {
    // A missing pane or one of another class gives null from the cast and gets no icon; the tip is
    // still tried on its own terms.
    if (auto* button = dynamic_cast<LBevelButton*>(dialog->FindChildPane(b.id))) button->SetContentIcon(b.icon);
    SetItemTip(dialog, b.id, b.tip);
  }
}

void CTR_Core::Popup(CDataExchange* dx, int32_t id, CComboBox& box, std::initializer_list<const char*> keys,
                     int32_t& index) {
  BindPopup(this, dx, id, box, keys, index);
}

// A real field: a comma typed for the decimal point reads as one, so the
// value taken is the one the linked field shows.
void CTR_Core::RealField(CDataExchange* dx, int32_t id, double& value) {
  if (!dx->m_bSaveAndValidate) {
    DDX_TextDouble(dx, id, value);
    return;
  }
  DDX_TextDouble(dx, id, value);
  // The value from DDX_TextDouble is replaced by this parse of the text. "12,5" becomes "12.5" and
  // gives 12.5, while "1,234.5" becomes "1.234.5" and stops at 1.234. If strtod consumes nothing,
  // as with an empty field or "abc", end equals the start of the text and the value is 0.
  std::string text = GetDlgItemText(id).c_str();
  std::replace(text.begin(), text.end(), ',', '.');
  char* end = nullptr;
  const double read = std::strtod(text.c_str(), &end);
  value = end != text.c_str() ? read : 0.0;
}

void CTR_Core::EnableItems(std::initializer_list<int32_t> ids, bool flag) {
  for (int32_t id : ids) EnableDlgItem(id, flag);
}

// The reaction of a panel to a control: the notification of `id`.
#define VX_PANEL_NOTIFY(id) (message == kMsgControlNotify + (id))

namespace {

// The position of a key is the value stored in centre: 0 origin, 1 box, 2 reference. Reordering
// the keys changes what the stored number means.
const std::initializer_list<const char*> kCentres3 = {"IDSD_TRP_CENTRE_ORIGIN", "IDSD_TRP_CENTRE_BOX",
                                                      "IDSD_TRP_CENTRE_REFERENCE"};
// Same order as the list of three, with the point added as 3, the value CTR_Rotate tests for.
const std::initializer_list<const char*> kCentres4 = {"IDSD_TRP_CENTRE_ORIGIN", "IDSD_TRP_CENTRE_BOX",
                                                      "IDSD_TRP_CENTRE_REFERENCE", "IDSD_TRP_CENTRE_POINT"};
// Serves both sides of CTR_Bearings, so a mode number means the same left and right, 3 being
// unchanged.
const std::initializer_list<const char*> kSideModes = {"IDSD_TRP_SET_TO", "IDSD_TRP_INCREASE_BY",
                                                       "IDSD_TRP_DECREASE_BY", "IDSD_TRP_UNCHANGED"};
// Each label equals its index, so the bound member is the level itself.
const std::initializer_list<const char*> kLevels = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

}  // namespace

// Geometric ------------------------------------------------------------------------

CTR_Shift::CTR_Shift(AFXHost* parent) : CTR_Core(532, parent) { corner = true; }

void CTR_Shift::DoDataExchange(CDataExchange* dx) {
  DDX_EditInt(dx, 1434, x);
  DDX_EditInt(dx, 1435, y);
  DDX_Value(dx, 1836, mask);
}

CTR_Mirror::CTR_Mirror(AFXHost* parent) : CTR_Core(542, parent) { corner = true; }

void CTR_Mirror::DoDataExchange(CDataExchange* dx) {
  DDX_Value(dx, 1466, horizontal);
  DDX_Value(dx, 1465, vertical);
  DDX_Value(dx, 2126, sidebearing);
}

CTR_Scale::CTR_Scale(AFXHost* parent) : CTR_Core(529, parent) { corner = true; }

void CTR_Scale::DoDataExchange(CDataExchange* dx) {
  RealField(dx, 1419, x);
  RealField(dx, 1420, y);
  DDX_Value(dx, 1421, proportional);
  DDX_Value(dx, 1422, hints);
  DDX_Value(dx, 1424, metrics);
  Popup(dx, 1415, centres, kCentres3, centre);
}

int CTR_Scale::OnInitDialog() {
  const int r = CTR_Core::OnInitDialog();
  // Item 1420 is the y field. It is closed while proportional is on, since OnXChanged then
  // supplies its text.
  EnableItems({1423, 1420}, !proportional);
  return r;
}

void CTR_Scale::OnProportional() {
  // The check box has to be read into proportional before the test below; this reads the other
  // members as well.
  UpdateData(true);
  EnableItems({1423, 1420}, !proportional);
}

// The x field typed while proportional: its text, with commas read as
// points, goes into both factors and into the y field.
void CTR_Scale::OnXChanged() {
  // The check box is asked directly, so no full exchange runs while the user is typing. When it is
  // off, the two fields stay independent.
  if (!GetDlgItemValue(1421)) return;
  std::string text = GetDlgItemText(1419).c_str();
  for (char& c : text)
    if (c == ',') c = '.';
  float value = 0;
  // With "62,5" typed, text is "62.5", both factors become 62.5 and the y field shows "62.5". Text
  // that does not start with a number, such as a lone "-", leaves both factors as they were,
  // though the y field still copies it.
  if (std::sscanf(text.c_str(), "%e", &value) == 1) x = y = value;
  // WindowProc catches only 1419 and 1421 in this panel, so writing to 1420 does not lead back
  // into this method.
  SetDlgItemText(1420, text.c_str());
}

LRESULT CTR_Scale::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (VX_PANEL_NOTIFY(1421)) {
    OnProportional();
    return 1;
  }
  // The field can report through either of two messages, and both lead to the same handler.
  if (VX_PANEL_NOTIFY(1419) || message == kMsgTextChanged + 1419) {
    OnXChanged();
    return 1;
  }
  return CTR_Core::WindowProc(message, wParam, lParam);
}

CTR_Rotate::CTR_Rotate(AFXHost* parent) : CTR_Core(296, parent) { corner = true; }

void CTR_Rotate::DoDataExchange(CDataExchange* dx) {
  RealField(dx, 1411, angle);
  DDX_Radio(dx, 1412, direction);
  Popup(dx, 1418, centres, kCentres4, centre);
  // Control ids are unique only within a panel: 1415 is cx here but the centre pop-up in CTR_Scale
  // and CTR_Slant.
  DDX_EditInt(dx, 1415, cx);
  DDX_EditInt(dx, 1416, cy);
}

int CTR_Rotate::OnInitDialog() {
  const int r = CTR_Core::OnInitDialog();
  // 3 is the last entry of kCentres4, the point. Only then do the coordinate fields 1415 and 1416
  // have a use, so the other centres disable them.
  EnableItems({1415, 1416, 1410, 1417}, centre == 3);
  return r;
}

void CTR_Rotate::OnCentreMode() {
  // Brings the newly chosen index into centre before it is compared.
  UpdateData(true);
  EnableItems({1415, 1416, 1410, 1417}, centre == 3);
}

LRESULT CTR_Rotate::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (VX_PANEL_NOTIFY(1418)) {
    OnCentreMode();
    return 1;
  }
  return CTR_Core::WindowProc(message, wParam, lParam);
}

CTR_Slant::CTR_Slant(AFXHost* parent) : CTR_Core(530, parent) { corner = true; }

void CTR_Slant::DoDataExchange(CDataExchange* dx) {
  RealField(dx, 1424, angle);
  DDX_Radio(dx, 1426, direction);
  Popup(dx, 1415, centres, kCentres3, centre);
}

// Hinting and contours -----------------------------------------------------------

CTR_Remove::CTR_Remove(AFXHost* parent) : CTR_Core(533, parent) {}

void CTR_Remove::DoDataExchange(CDataExchange* dx) {
  DDX_Value(dx, 1436, hHints);
  DDX_Value(dx, 1437, vHints);
  DDX_Value(dx, 1440, links);
  DDX_Value(dx, 1438, hGuides);
  DDX_Value(dx, 1439, vGuides);
}

CTR_Reverse::CTR_Reverse(AFXHost* parent) : CTR_Core(561, parent) {}

// mode starts at -1, which is none of the three buttons, until the action or the user sets one.
void CTR_Reverse::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, 1546, mode); }

// Metrics --------------------------------------------------------------------------

CTR_Width::CTR_Width(AFXHost* parent) : CTR_Core(534, parent) { corner = true; }

void CTR_Width::DoDataExchange(CDataExchange* dx) {
  // Indices follow the keys: 0 centre, 1 left, 2 right, 3 keep.
  Popup(dx, 1871, modes,
        {"IDSD_TRP_WIDTH_CENTRE", "IDSD_TRP_WIDTH_LEFT", "IDSD_TRP_WIDTH_RIGHT", "IDSD_TRP_WIDTH_KEEP"}, mode);
  DDX_EditInt(dx, 1442, width);
  DDX_Value(dx, 1872, mask);
}

CTR_Bearings::CTR_Bearings(AFXHost* parent) : CTR_Core(535, parent) { corner = true; }

void CTR_Bearings::DoDataExchange(CDataExchange* dx) {
  DDX_EditInt(dx, 1444, left);
  DDX_EditInt(dx, 1445, right);
  Popup(dx, 1469, leftModes, kSideModes, leftMode);
  Popup(dx, 1470, rightModes, kSideModes, rightMode);
  // The ids run against the member names: 1447 is height1 and 1446 is height2.
  DDX_EditInt(dx, 1447, height1);
  DDX_EditInt(dx, 1446, height2);
  DDX_Value(dx, 1723, measure);
  DDX_Value(dx, 1873, mask);
  DDX_Value(dx, 2209, compensate);
}

int CTR_Bearings::OnInitDialog() {
  const int r = CTR_Core::OnInitDialog();
  // Both height fields are open only while measure is set; 1724 and 1725 follow them.
  EnableItems({1446, 1447, 1724, 1725}, measure != 0);
  return r;
}

void CTR_Bearings::OnMeasure() {
  UpdateData(true);
  EnableItems({1446, 1447, 1724, 1725}, measure != 0);
}

LRESULT CTR_Bearings::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (VX_PANEL_NOTIFY(1723)) {
    OnMeasure();
    return 1;
  }
  return CTR_Core::WindowProc(message, wParam, lParam);
}

CTR_Autospacing::CTR_Autospacing(AFXHost* parent) : CTR_Core(547, parent) { corner = true; }

void CTR_Autospacing::DoDataExchange(CDataExchange* dx) {
  // spacing and proportion start at -1, outside the 0 to 4 of the items, so neither choice is
  // preset by the members.
  Popup(dx, 1484, spacings,
        {"IDSD_TRP_SPACING_0", "IDSD_TRP_SPACING_1", "IDSD_TRP_SPACING_2", "IDSD_TRP_SPACING_3", "IDSD_TRP_SPACING_4"},
        spacing);
  Popup(dx, 1485, proportions,
        {"IDSD_TRP_PROPORTION_0", "IDSD_TRP_PROPORTION_1", "IDSD_TRP_PROPORTION_2", "IDSD_TRP_PROPORTION_3",
         "IDSD_TRP_PROPORTION_4"},
        proportion);
}

// Effects --------------------------------------------------------------------------

CTR_Bold::CTR_Bold(AFXHost* parent) : CTR_Core(536, parent) {}

void CTR_Bold::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, 1446, style);
  DDX_Value(dx, 1450, keepHeight);
  DDX_Value(dx, 1451, rFlag);
  DDX_EditInt(dx, 1452, h);
  DDX_EditInt(dx, 1449, v);
}

CTR_College::CTR_College(AFXHost* parent) : CTR_Core(543, parent) {}

void CTR_College::DoDataExchange(CDataExchange* dx) {
  DDX_EditInt(dx, 1467, first);
  DDX_EditInt(dx, 1468, second);
}

CTR_Shadow::CTR_Shadow(AFXHost* parent) : CTR_Core(541, parent) {}

void CTR_Shadow::DoDataExchange(CDataExchange* dx) {
  DDX_EditInt(dx, 1434, x);
  DDX_EditInt(dx, 1435, y);
  DDX_EditInt(dx, 1436, width);
}

CTR_3DRotate::CTR_3DRotate(AFXHost* parent) : CTR_Core(540, parent) { corner = true; }

void CTR_3DRotate::DoDataExchange(CDataExchange* dx) {
  RealField(dx, 1462, yAngle);
  RealField(dx, 1463, zAngle);
}

CTR_Gradient::CTR_Gradient(AFXHost* parent) : CTR_Core(545, parent) {}

void CTR_Gradient::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, 1477, direction);
  DDX_EditInt(dx, 1475, lower);
  DDX_EditInt(dx, 1476, upper);
  DDX_EditInt(dx, 1474, steps);
}

CTR_Random::CTR_Random(AFXHost* parent) : CTR_Core(564, parent) { corner = true; }

void CTR_Random::DoDataExchange(CDataExchange* dx) {
  DDX_EditInt(dx, 1419, h);
  DDX_EditInt(dx, 1420, v);
  DDX_Value(dx, 1421, linked);
}

int CTR_Random::OnInitDialog() {
  const int r = CTR_Core::OnInitDialog();
  // The v field 1420 is closed while linked is on, because OnHorizontalChanged then sets it from
  // h.
  EnableItems({1423, 1420}, !linked);
  return r;
}

void CTR_Random::OnLinked() {
  UpdateData(true);
  EnableItems({1423, 1420}, !linked);
}

void CTR_Random::OnHorizontalChanged() {
  if (!GetDlgItemValue(1421)) return;
  // The read must come first: it fetches the h just typed and also overwrites v, so copying
  // earlier would be undone. With h typed as 12 and v at 7, v becomes 12 and the write back shows
  // it. CTR_Scale instead copies the text and runs no exchange.
  UpdateData(true);
  v = h;
  UpdateData(false);
}

LRESULT CTR_Random::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (VX_PANEL_NOTIFY(1421)) {
    OnLinked();
    return 1;
  }
  if (VX_PANEL_NOTIFY(1419) || message == kMsgTextChanged + 1419) {
    OnHorizontalChanged();
    return 1;
  }
  return CTR_Core::WindowProc(message, wParam, lParam);
}

CTR_Warp::CTR_Warp(AFXHost* parent) : CTR_Core(551, parent) {}

// Setting tool switches OnInitDialog, OnOK and OnCancel to their window branch, while the presets
// and the data exchange stay the same as in the panel form.
CTR_Warp::CTR_Warp(AFXHost* parent, int32_t resourceId) : CTR_Core(resourceId, parent), tool(1) {}

void CTR_Warp::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, 1518, presets);
  if (dx->m_bSaveAndValidate) {
    // With nothing selected the list gives -1, and the earlier preset is kept.
    const int32_t cell = presets.GetSelected();
    if (cell >= 0) preset = cell;
  } else {
    presets.SetSelected(preset);
  }
  DDX_EditInt(dx, 1500, amount);
  DDX_Value(dx, 1499, random);
}

// The list gets its eight presets before the members are shown; the panel
// opens on the preset it was given.
int CTR_Warp::OnInitDialog() {
  // The list is bound by hand here because AddItem adds nothing until a table is attached. The
  // base call comes after the cells exist, since SetSelected ignores a preset that has no column.
  CDataExchange dx{false, this};
  DDX_Control(&dx, 1518, presets);
  for (int32_t i = 0; i < 8; ++i) presets.AddItem();
  presets.SetCellWidth(40);
  presets.SetCellHeight(40);
  const int r = CTR_Core::OnInitDialog();
  if (tool) SetButtonRole(1, 900);
  return r;
}

// The tool form ends through AFXDialog and sends no answer to a host; the panel form does the
// reverse.
void CTR_Warp::OnOK() {
  if (tool)
    AFXDialog::OnOK();
  else
    CTR_Core::OnOK();
}

// Escape arrives here too, through PreTranslateMessage, and so follows the same split.
void CTR_Warp::OnCancel() {
  if (tool)
    AFXDialog::OnCancel();
  else
    CTR_Core::OnCancel();
}

CTR_Optimize::CTR_Optimize(AFXHost* parent) : CTR_Core(27284, parent) {}

void CTR_Optimize::DoDataExchange(CDataExchange* dx) {
  Popup(dx, 1727, firsts, kLevels, first);
  Popup(dx, 1728, seconds, kLevels, second);
}

CTR_Adjust::CTR_Adjust(AFXHost* parent) : CTR_Core(27310, parent) {}

void CTR_Adjust::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, 1874, rows);
  if (dx->m_bSaveAndValidate) {
    // Bit i stands for row i, so left is 1, right 2, width 4 and kerning 8. Left and width checked
    // give 1 | 4 = 5. Clearing first lets an unchecked row drop its bit.
    parts = 0;
    for (int32_t i = 0; i < rows.GetCount() && i < 4; ++i)
      if (rows.GetCheck(i)) parts |= 1 << i;
  } else {
    // Reverses the packing: 5 checks rows 0 and 2 and clears 1 and 3.
    for (int32_t i = 0; i < rows.GetCount() && i < 4; ++i) rows.SetCheck(i, (parts >> i) & 1);
  }
  DDX_EditInt(dx, 1876, value);
  // percent is the pop-up's index: 0 for units, 1 for percent.
  Popup(dx, 1875, units, {"IDSD_TRP_UNITS", "IDSD_TRP_PERCENT"}, percent);
  DDX_Value(dx, 1872, mask);
  DDX_Value(dx, 1974, measure);
  DDX_Value(dx, 1975, compensate);
}

int CTR_Adjust::OnInitDialog() {
  CDataExchange dx{false, this};
  DDX_Control(&dx, 1874, rows);
  // The rows are emptied and filled before the base call, because showing parts loops over the
  // rows present and would set no checks in an empty list. The order of the keys below fixes the
  // bit of each row in parts.
  rows.ResetContent();
  for (const char* key : {"IDS_ADJUST_LEFT", "IDS_ADJUST_RIGHT", "IDS_ADJUST_WIDTH", "IDS_ADJUST_KERNING"})
    rows.AddString(std::string(1, ' ').append(vx::BundleCopyLocalizedString(key, key)).c_str());
  return CTR_Core::OnInitDialog();
}

CTR_Blend::CTR_Blend(AFXHost* parent) : CTR_Core(27368, parent) {}

void CTR_Blend::DoDataExchange(CDataExchange* dx) { DDX_EditInt(dx, 2068, percentage); }

CTR_Parallel::CTR_Parallel(AFXHost* parent) : CTR_Core(568, parent) {}

void CTR_Parallel::DoDataExchange(CDataExchange* dx) {
  DDX_EditInt(dx, 1471, x);
  DDX_EditInt(dx, 1472, y);
  DDX_Radio(dx, 1473, side);
  DDX_Value(dx, 2095, connect);
  DDX_Value(dx, 2094, replace);
  DDX_Value(dx, 2070, same);
}

int CTR_Parallel::OnInitDialog() {
  const int r = CTR_Core::OnInitDialog();
  // same starts at 1, so the y field 1472 opens disabled unless the action clears it. Unlike in
  // CTR_Random, x is not copied: y keeps its own value.
  EnableItems({1472}, !same);
  return r;
}

void CTR_Parallel::OnSameDistance() {
  UpdateData(true);
  EnableItems({1472}, !same);
}

LRESULT CTR_Parallel::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (VX_PANEL_NOTIFY(2070)) {
    OnSameDistance();
    return 1;
  }
  return CTR_Core::WindowProc(message, wParam, lParam);
}

CTR_Expand::CTR_Expand(AFXHost* parent) : CTR_Core(566, parent) {}

void CTR_Expand::DoDataExchange(CDataExchange* dx) {
  DDX_EditInt(dx, 1001, width);
  DDX_EditInt(dx, 1004, size);
  DDX_EditInt(dx, 1002, angle);
  // These boxes are bound and indexed directly, without Popup, so no items are added here. Each
  // box is bound before its index is exchanged.
  DDX_Control(dx, 1995, styles1);
  DDX_CBIndex(dx, 1995, style1);
  DDX_Control(dx, 1994, styles2);
  DDX_CBIndex(dx, 1994, style2);
  DDX_Control(dx, 1993, pens);
  DDX_CBIndex(dx, 1993, penMode);
}

CTR_AddNodes::CTR_AddNodes(AFXHost* parent) : CTR_Core(567, parent) {}

void CTR_AddNodes::DoDataExchange(CDataExchange* dx) {
  DDX_EditInt(dx, 2218, step);
  DDX_Value(dx, 2219, random);
  DDX_Value(dx, 2220, linesOnly);
}

CTR_Cleanup::CTR_Cleanup(AFXHost* parent) : CTR_Core(27473, parent) {}

void CTR_Cleanup::DoDataExchange(CDataExchange* dx) {
  DDX_Value(dx, 2306, extra);
  DDX_Value(dx, 2307, fitting);
  DDX_EditInt(dx, 2305, tolerance);
}
