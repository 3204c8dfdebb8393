// The controls' pane classes and the fields their descriptions hold.
#include "controls/control_classes.h"

#include "controls/carbon_edit_text.h"
#include "controls/combo_box.h"
#include "controls/combo_edit_text.h"
#include "controls/combo_wrappers.h"
#include "controls/custom_edit_view.h"
#include "controls/list_ctrl.h"
#include "controls/te32k_field.h"
#include "controls/text_selected_view.h"
#include "controls/tool_tips.h"
#include "controls/transparent_buttons.h"
#include "controls/wrapper_support.h"
#include "framework/afx_host.h"
#include "framework/font_dialog.h"
#include "platform/kit/l_scroller_view.h"
#include "platform/kit/registrar.h"
#include "platform/text_encoding.h"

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

// The Carbon edit text: the control's fields and its text, then the key
// filter (8 bits), three unused bytes and the maximum length (32 bits).
static std::vector<StreamField> CarbonEditFields() {
  std::vector<StreamField> fields = ControlStreamFields();
  fields.insert(fields.end(), {{"title", FieldType::kStringText, ""},
                               {"keyfilter", FieldType::kInt8, "0"},
                               {"unused1", FieldType::kInt8, "0"},
                               {"unused2", FieldType::kInt8, "0"},
                               {"unused3", FieldType::kInt8, "0"},
                               {"maxchars", FieldType::kInt32, "255"}});
  return fields;
}

// A combo box: the view's fields, then its command.
static std::vector<StreamField> ComboFields() {
  std::vector<StreamField> fields = ViewStreamFields();
  fields.push_back({"command", FieldType::kInt32, "0"});
  return fields;
}

// The tree: the table's fields (column width and row height after the view's).
static std::vector<StreamField> TreeFields() {
  std::vector<StreamField> fields = ViewStreamFields();
  fields.push_back({"colwidth", FieldType::kInt16, "200"});
  fields.push_back({"rowheight", FieldType::kInt16, "18"});
  return fields;
}

// The list control: the table's fields, then its own row height (32),
// text traits (16) and style (32).
static std::vector<StreamField> ListCtrlFields() {
  std::vector<StreamField> fields = TreeFields();
  fields.insert(fields.end(), {{"listrowheight", FieldType::kInt32, "18"},
                               {"textTraits", FieldType::kInt16, "0"},
                               {"style", FieldType::kInt32, "0"}});
  return fields;
}

// The kit's text view: the view's fields, the attributes, the font and
// size, and the text.
static std::vector<StreamField> TextViewFields() {
  std::vector<StreamField> fields = ViewStreamFields();
  fields.insert(fields.end(), {{"textAttributes", FieldType::kInt16, "0"},
                               {"font", FieldType::kInt16, "0"},
                               {"size", FieldType::kInt16, "0"},
                               {"text", FieldType::kLongText, ""}});
  return fields;
}

// A static text: the control's fields, then the title.
static std::vector<StreamField> StaticTextFields() {
  std::vector<StreamField> fields = ControlStreamFields();
  fields.push_back({"title", FieldType::kStringText, ""});
  return fields;
}

// The kit's scroller: the view's fields, the two bar flags and the
// scrolled view's ID.
static std::vector<StreamField> ScrollerFields() {
  std::vector<StreamField> fields = ViewStreamFields();
  fields.insert(
      fields.end(),
      {{"hbar", FieldType::kInt8, "1"}, {"vbar", FieldType::kInt8, "1"}, {"scrolledview", FieldType::kInt32, "-1"}});
  return fields;
}

// The text-selected view: the view's fields, then its text traits.
static std::vector<StreamField> TextSelectedFields() {
  std::vector<StreamField> fields = ViewStreamFields();
  fields.push_back({"textTraits", FieldType::kInt16, "0"});
  return fields;
}

// The transparent button: the control's fields, then its own.
static std::vector<StreamField> TransparentButtonFields() {
  std::vector<StreamField> fields = ControlStreamFields();
  fields.insert(fields.end(), {{"command", FieldType::kInt32, "0"},
                               {"tiplist", FieldType::kInt16, "0"},
                               {"tipindex", FieldType::kInt16, "0"},
                               {"iconkind", FieldType::kInt16, "0"},
                               {"iconid", FieldType::kInt16, "0"},
                               {"description", FieldType::kInt16, "-1"},
                               {"flags", FieldType::kInt32, "0"},
                               {"size", FieldType::kInt16, "0"}});
  return fields;
}

static std::vector<StreamField> TransparentMenuButtonFields() {
  std::vector<StreamField> fields = TransparentButtonFields();
  fields.insert(fields.end(), {{"menu", FieldType::kInt16, "0"},
                               {"facewidth", FieldType::kInt16, "24"},
                               {"arroworientation", FieldType::kInt16, "1"},
                               {"arrowsize", FieldType::kInt16, "1"},
                               {"menutraits", FieldType::kInt16, "0"}});
  return fields;
}

static std::vector<StreamField> TransparentTextMenuButtonFields() {
  std::vector<StreamField> fields = TransparentMenuButtonFields();
  fields.insert(fields.end(), {{"facechar", FieldType::kInt16, "0"}, {"text", FieldType::kPString, ""}});
  return fields;
}

CStatusBarPane::CStatusBarPane(LStream* stream) : LStaticText(stream) {}

void CStatusBarPane::SetStatus(const std::string& status) { status_ = vx::Utf8Prefix(status, 255); }

void RegisterVeltraxPaneClasses() {
  Register(FourCC("dtxt"), Make<CDynHeightStaticText>, StaticTextFields(), 20, 16);
  Register(FourCC("LCmB"), Make<LComboBox>, ComboFields(), 160, 22);
  Register(FourCC("CMbc"), Make<LBigComboBox>, ComboFields(), 160, 22);
  Register(FourCC("CCEt"), Make<CComboEditText>, ComboEditFields(), 120, 22);
  Register(FourCC("CLCt"), Make<LCustomListCtrl>, ListCtrlFields(), 200, 120);
  Register(FourCC("LTcT"), Make<LTreeControlTable>, TreeFields(), 200, 120);
  Register(FourCC("ascr"), Make<LScrollerView>, ScrollerFields(), 0, 0);
  Register(FourCC("TSVw"), Make<LTextSelectedView>, TextSelectedFields(), 160, 24);
  Register(FourCC("CTXT"), Make<LCustomEditView>, TextViewFields(), 200, 100);
  Register(FourCC("C32K"), Make<LCustomTE32KView>, TE32KViewFields(), 200, 100);
  Register(FourCC("e32k"), Make<CTE32KField>, TE32KFieldFields(), 120, 22);
  Register(FourCC("v32k"), Make<CTE32KView>, TE32KViewFields(), 200, 100);
  Register(FourCC("AmEd"), Make<LAMEEditText>, TE32KFieldFields(), 120, 22);
  Register(FourCC("TrBt"), Make<LTransparentButton>, TransparentButtonFields(), 24, 24);
  Register(FourCC("TmBt"), Make<LTransparentMenuButton>, TransparentMenuButtonFields(), 36, 24);
  Register(FourCC("Ttbt"), Make<LTransparentTextMenuButton>, TransparentTextMenuButtonFields(), 60, 24);
  Register(FourCC("CSTP"), Make<CStatusBarPane>, StaticTextFields(), 80, 16);
  Register(FourCC("CCET"), Make<CCarbonEditText>, CarbonEditFields(), 120, 22);
  InstallToolTipTimer();
  AfxSetToolTipSetter([](LPane* pane, const char* utf8) {
    if (utf8) return SetPaneToolTip(pane, utf8);
    // A plain pane's tip lives in its attachment: an empty text never shows.
    if (!dynamic_cast<CToolTipMixIn*>(pane)) SetPaneToolTip(pane, "");
    return RemovePaneToolTip(pane);
  });
}
