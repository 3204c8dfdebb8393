// The controls' pane classes and the fields their descriptions hold.
#include "controls/control_classes.h"

#include "controls/combo_edit_text.h"
#include "controls/te32k_field.h"
#include "controls/tool_tips.h"
#include "framework/afx_host.h"
#include "platform/kit/registrar.h"

namespace {

template <class Pane>
LPane* Make(LStream* stream) {
  return new Pane(stream);
}

std::vector<StreamField> TE32KViewFields() {
  std::vector<StreamField> fields = ViewStreamFields();
  fields.push_back({"textAttributes", FieldType::kInt16, "28672"});  // editable, selectable, word wrap
  fields.push_back({"textTraits", FieldType::kInt16, "0"});
  fields.push_back({"unused", FieldType::kInt16, "0"});
  return fields;
}

std::vector<StreamField> TE32KFieldFields() {
  std::vector<StreamField> fields = PaneStreamFields();
  fields.push_back({"text", FieldType::kPString, ""});
  fields.push_back({"textTraits", FieldType::kInt16, "0"});
  fields.push_back({"maxChars", FieldType::kInt16, "255"});
  fields.push_back({"attributes", FieldType::kInt8, "128"});  // has box
  fields.push_back({"keyFilter", FieldType::kInt8, "3"});
  return fields;
}

void Register(ClassIDT id, ClassCreatorFunc creator, std::vector<StreamField> fields, int16_t width, int16_t height) {
  ClassInfo info;
  info.classID = id;
  info.creator = creator;
  info.fields = std::move(fields);
  info.defaultWidth = width;
  info.defaultHeight = height;
  URegistrar::RegisterClass(info);
}

}  // namespace

// The kit's edit-text description: the control's fields, then the maximum
// length.
static std::vector<StreamField> ComboEditFields() {
  const ClassInfo* kit = URegistrar::Find(FourCC("etxt"));
  if (kit) return kit->fields;
  std::vector<StreamField> fields = ControlStreamFields();
  fields.push_back({"maxlength", FieldType::kInt32, "0"});
  return fields;
}

void RegisterVeltraxPaneClasses() {
  Register(FourCC("CCEt"), Make<CComboEditText>, ComboEditFields(), 120, 22);
  Register(FourCC("C32K"), Make<LCustomTE32KView>, TE32KViewFields(), 200, 100);
  Register(FourCC("e32k"), Make<CTE32KField>, TE32KFieldFields(), 120, 22);
  Register(FourCC("v32k"), Make<CTE32KView>, TE32KViewFields(), 200, 100);
  Register(FourCC("AmEd"), Make<LAMEEditText>, TE32KFieldFields(), 120, 22);
  InstallToolTipTimer();
  AfxSetToolTipSetter([](LPane* pane, const char* utf8) {
    if (utf8) return SetPaneToolTip(pane, utf8);
    // A plain pane's tip lives in its attachment: an empty text never shows.
    if (!dynamic_cast<CToolTipMixIn*>(pane)) SetPaneToolTip(pane, "");
    return RemovePaneToolTip(pane);
  });
}
