// The edit-axis dialog.
#include "windows/fontdialogs/edit_axis_dlg.h"

#include <cstdio>
#include <string>

#include "controls/edit_wrappers.h"
#include "model/font/font.h"
#include "platform/bundle.h"
#include "platform/text_encoding.h"

namespace {

// The axis record's room: a name and a type of 31 characters, a short
// name of 2.
constexpr size_t kNameBytes = 31, kShortNameBytes = 2, kTypeBytes = 31, kShortNameSource = 63;

std::string AxisText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// A null text counts as empty. The text is cut to the byte limit first, then snprintf keeps it
// within room, its closing zero included.
void CopyCut(char* out, size_t room, const char* text, size_t most) {
  const std::string cut(vx::Utf8Prefix(text ? text : "", most));
  std::snprintf(out, room, "%s", cut.c_str());
}

}  // namespace

CEditAxisDlg::CEditAxisDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

// Has to run before the dialog opens, as OnInitDialog fills the axis list from this copy.
void CEditAxisDlg::SetFont(FONT* f) {
  font = f;
  if (f && f->design) design.Assign(*f->design);
}

void CEditAxisDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kAxisCombo, axisCombo);
  DDX_Text(dx, kNameField, name);
  DDX_Text(dx, kShortNameField, shortName);
  DDX_Text(dx, kTypeField, type);
  DDX_Text(dx, kLegend, legend);
}

int CEditAxisDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  UpdateData(false);  // binds the axis list
  // An axis slot without a record still gets an empty entry, so a list position equals the axis
  // index that ChooseAxis takes.
  if (font)
    for (int32_t a = 0; a < design.axisCount; ++a) axisCombo.AddString(design.axes[a] ? design.axes[a]->name : "");
  currentAxis = 0;
  axisCombo.SetCurSel(0);
  LoadFields();
  UpdateData(false);
  UpdateButtons();
  SetButtonRole(1, 900);
  // The name is what one comes to change.
  if (AFXHost* field = GetDlgItem(kNameField)) {
    field->SetFocus();
    if (auto* edit = dynamic_cast<CEdit*>(field)) edit->SetSel(0, -1);
  }
  return 1;
}

// Sets the text members and the enabling of controls; the caller then shows the texts with
// UpdateData(false).
void CEditAxisDlg::LoadFields() {
  const MMAXIS* axis = font && currentAxis >= 0 && currentAxis < design.axisCount ? design.axes[currentAxis] : nullptr;
  if (!axis) {
    name = shortName = type = "";
    EnableDlgItem(kLegend, false);
    UpdateButtons();
    return;
  }
  name = axis->name;
  shortName = axis->shortName;
  type = axis->typeName;
  char text[160];
  // The localised text serves as the format and gets one argument, the axis name; a result longer
  // than 159 bytes is cut.
  std::snprintf(text, sizeof text, AxisText("IDSD_EA_LEGEND").c_str(), axis->name);
  legend = text;
  EnableDlgItem(kLegend, true);
  UpdateButtons();
}

void CEditAxisDlg::UpdateButtons() {
  EnableDlgItem(kApply, name.c_str()[0] && shortName.c_str()[0] && type.c_str()[0]);
  EnableDlgItem(kMakeShortName, name.c_str()[0] != 0);
}

// Writes the members into the design copy, so callers run UpdateData(true) first. The master names
// are remade at the end because they follow the axes.
void CEditAxisDlg::StoreFields() {
  MMAXIS* axis = font && currentAxis >= 0 && currentAxis < design.axisCount ? design.axes[currentAxis] : nullptr;
  if (!axis) return;
  CopyCut(axis->name, sizeof axis->name, name.c_str(), kNameBytes);
  CopyCut(axis->shortName, sizeof axis->shortName, shortName.c_str(), kShortNameBytes);
  CopyCut(axis->typeName, sizeof axis->typeName, type.c_str(), kTypeBytes);
  for (int32_t m = 0; m < design.masterCount; ++m) design.MakeMasterName(m);
}

void CEditAxisDlg::ChooseAxis(int32_t index) {
  if (index == currentAxis) return;
  // The typed text has to be stored while currentAxis still names the old axis; after the switch
  // it would land in the new one.
  UpdateData(true);
  StoreFields();
  // The old axis's entry takes its new name at the same place.
  if (currentAxis >= 0 && currentAxis < design.axisCount && design.axes[currentAxis]) {
    axisCombo.DeleteString(currentAxis);
    axisCombo.InsertString(currentAxis, design.axes[currentAxis]->name);
  }
  modified = 1;
  currentAxis = index;
  axisCombo.SetCurSel(index);
  LoadFields();
  UpdateData(false);
  UpdateButtons();
}

void CEditAxisDlg::OnApply() {
  UpdateData(true);
  StoreFields();
  modified = 1;
}

void CEditAxisDlg::OnMakeShortName() {
  UpdateData(true);
  // The name is cut to 63 bytes before MakeShortName sees it. The result is just shown for now;
  // the axis gets it at the next StoreFields.
  const std::string source(vx::Utf8Prefix(name.c_str(), kShortNameSource));
  char made[8] = "";
  MMAXIS::MakeShortName(made, source.c_str());
  shortName = made;
  UpdateData(false);
  UpdateButtons();
}

void CEditAxisDlg::OnUnhandledNotify(uint32_t id, uint32_t, LPARAM) {
  switch (int32_t(id)) {
    case kAxisCombo:
      ChooseAxis(axisCombo.GetCurSel());
      return;
    case kApply:
      OnApply();
      return;
    case kMakeShortName:
      OnMakeShortName();
      return;
    case kNameField:
    case kShortNameField:
    case kTypeField:
      // UpdateButtons tests the members, so the typed text has to be read into them first.
      UpdateData(true);
      UpdateButtons();
      return;
    default:
      UpdateData(true);
      return;
  }
}

void CEditAxisDlg::OnOK() {
  UpdateData(true);
  // ChooseAxis stored the axes left earlier, so the one on screen is all that remains.
  StoreFields();
  EndDialog(900);
}

bool RunEditAxisDialog(AFXHost* parent, FONT* font) {
  if (!font || !font->design || font->design->axisCount <= 0) return false;
  CEditAxisDlg dialog(parent);
  dialog.SetFont(font);
  if (dialog.DoModal() != 900) return false;
  // Until here the edits lived in the dialog's copy, so an answer other than 900 drops them.
  font->design->Assign(dialog.design);
  font->SetModified(1);
  return true;
}
