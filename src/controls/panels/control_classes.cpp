// The controls' pane classes and the fields their descriptions hold.
#include "controls/panels/control_classes.h"

#include "controls/buttons/bevel_buttons.h"
#include "controls/buttons/combo_box.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/font_popup.h"
#include "controls/buttons/spin_box.h"
#include "controls/buttons/text_buttons.h"
#include "controls/buttons/transparent_buttons.h"
#include "controls/lists/list_ctrl.h"
#include "controls/panels/scroller_views.h"
#include "controls/panels/splitters.h"
#include "controls/text/carbon_edit_text.h"
#include "controls/text/combo_edit_text.h"
#include "controls/text/custom_edit_view.h"
#include "controls/text/te32k_field.h"
#include "controls/text/text_selected_view.h"
#include "controls/text/unicode_edit_text.h"
#include "controls/tool_tips.h"
#include "controls/wrapper_support.h"
#include "framework/afx_host.h"
#include "framework/font_dialog.h"
#include "platform/kit/l_scroller_view.h"
#include "platform/kit/radio_group_view.h"
#include "platform/kit/registrar.h"
#include "platform/text_encoding.h"

namespace {

// Each instantiation is a plain function with the shape ClassCreatorFunc wants, so a pane class
// needs no creator of its own, only a constructor that takes an LStream*. The new pane is handed
// back as a bare pointer, which the caller has to keep.
template <class Pane>
LPane* Make(LStream* stream) {
  return new Pane(stream);
}

// Serves both 'C32K' and 'v32k', so a field added here changes the description of both. The three
// 16-bit fields take 6 bytes after the view's own.
std::vector<StreamField> TE32KViewFields() {
  std::vector<StreamField> fields = ViewStreamFields();
  // 28672 is 0x7000, that is 4096 + 8192 + 16384: three neighbouring bits, one for each attribute
  // named at the right. It stays below 32767, so it fits a signed 16-bit field.
  fields.push_back({"textAttributes", FieldType::kInt16, "28672"});  // editable, selectable, word wrap
  fields.push_back({"textTraits", FieldType::kInt16, "0"});
  fields.push_back({"unused", FieldType::kInt16, "0"});
  return fields;
}

// Builds on the pane's fields, not the view's as the list above does, so the two layouts differ
// from the start. 'e32k' and 'AmEd' share it.
std::vector<StreamField> TE32KFieldFields() {
  std::vector<StreamField> fields = PaneStreamFields();
  fields.push_back({"text", FieldType::kPString, ""});
  fields.push_back({"textTraits", FieldType::kInt16, "0"});
  // 255 is also the most that the length byte of a Pascal string such as "text" can count.
  fields.push_back({"maxChars", FieldType::kInt16, "255"});
  // 128 is 0x80, the top bit of the byte alone. Read into a signed byte it becomes -128, so test
  // the bit rather than compare the number.
  fields.push_back({"attributes", FieldType::kInt8, "128"});  // has box
  fields.push_back({"keyFilter", FieldType::kInt8, "3"});
  return fields;
}

// Takes the field list by value and moves it into the record, so a list fresh from one of the
// builders is not copied on the way. Width and height are the default size recorded for the class.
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
  // Prefers the list of the kit's own 'etxt' class, looked up when this runs. If that class is not
  // registered by then, the list below stands in for it. The result is a copy, so a later change
  // to the kit's entry does not reach the classes registered with it.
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
  // The filter and the three unused bytes make four bytes together, so the maximum length starts
  // four bytes after the filter. Leaving out one of the unused entries would move it.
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
  // Both combo box classes, 'LCmB' and 'CMbc', use this list. The command is a kInt32 here, while
  // the bevel buttons declare theirs as kOSType.
  std::vector<StreamField> fields = ViewStreamFields();
  fields.push_back({"command", FieldType::kInt32, "0"});
  return fields;
}

// The tree: the table's fields (column width and row height after the view's).
static std::vector<StreamField> TreeFields() {
  // The list control builds on this list too, so a field added here also shifts everything that
  // follows in its description.
  std::vector<StreamField> fields = ViewStreamFields();
  fields.push_back({"colwidth", FieldType::kInt16, "200"});
  // The same height that the tree's stream constructor falls back to when it reads one above 100.
  fields.push_back({"rowheight", FieldType::kInt16, "18"});
  return fields;
}

// The list control: the table's fields, then its own row height (32),
// text traits (16) and style (32).
static std::vector<StreamField> ListCtrlFields() {
  // The result holds two row heights, both 18 by default: the table's 16-bit "rowheight" and the
  // control's own 32-bit "listrowheight". They are separate fields, and changing one default
  // leaves the other alone.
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
  // The text comes last, so its length does not move the three 16-bit fields before it.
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
  // All three scroller classes, 'ascr', 'Sclv' and 'Fclv', take this one list, so their
  // descriptions have the same layout. Both bars are on by default.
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
  // First link of a chain: the menu button appends to this list and the text menu button to that
  // one, so a field added at the end here still falls before theirs. The fields added here take 20
  // bytes, and no padding is listed: "flags" starts 14 bytes in, which is no multiple of four. A
  // reader has to take them one by one rather than lay an aligned struct over them.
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

// Adds five 16-bit fields, 10 bytes, behind the plain button's 20.
static std::vector<StreamField> TransparentMenuButtonFields() {
  std::vector<StreamField> fields = TransparentButtonFields();
  fields.insert(fields.end(), {{"menu", FieldType::kInt16, "0"},
                               {"facewidth", FieldType::kInt16, "24"},
                               {"arroworientation", FieldType::kInt16, "1"},
                               {"arrowsize", FieldType::kInt16, "1"},
                               {"menutraits", FieldType::kInt16, "0"}});
  return fields;
}

// The Pascal string ends the chain, so its varying length moves none of the fields before it.
static std::vector<StreamField> TransparentTextMenuButtonFields() {
  std::vector<StreamField> fields = TransparentMenuButtonFields();
  fields.insert(fields.end(), {{"facechar", FieldType::kInt16, "0"}, {"text", FieldType::kPString, ""}});
  return fields;
}

// The splitter view: the view's fields, then its own (see CSplitterView).
static std::vector<StreamField> SplitterViewFields() {
  std::vector<StreamField> fields = ViewStreamFields();
  // As with the transparent button, nothing is padded: three single bytes put "thickness" at
  // offset 3 and "container" at offset 5, and the whole group takes 21 bytes. Each pane ID is
  // followed directly by its own skip value.
  fields.insert(fields.end(), {{"movable", FieldType::kInt8, "1"},
                               {"keepfirst", FieldType::kInt8, "0"},
                               {"keepsecond", FieldType::kInt8, "0"},
                               {"thickness", FieldType::kInt16, "-1"},
                               {"container", FieldType::kInt32, "0"},
                               {"pane1", FieldType::kInt32, "0"},
                               {"skip1", FieldType::kInt16, "0"},
                               {"pane2", FieldType::kInt32, "0"},
                               {"skip2", FieldType::kInt16, "0"}});
  return fields;
}

// A divider: the placard's fields and title, then the two pane IDs.
static std::vector<StreamField> DividerFields() {
  // 'CDvd' and 'CDvH' share this list; their registrations differ only in the class and in the
  // default size, 100 by 6 against 6 by 100.
  std::vector<StreamField> fields = StaticTextFields();
  fields.insert(fields.end(), {{"pane1", FieldType::kInt32, "0"}, {"pane2", FieldType::kInt32, "0"}});
  return fields;
}

// The kit's pop-up button's fields (a menu ID after the control's).
static std::vector<StreamField> PopupFields() {
  if (const ClassInfo* kit = URegistrar::Find(FourCC("popb"))) return kit->fields;
  std::vector<StreamField> fields = StaticTextFields();
  fields.push_back({"menu", FieldType::kInt16, "0"});
  return fields;
}

// A text button: the static text's fields, then the text traits and the
// selected style.
static std::vector<StreamField> TextButtonFields() {
  std::vector<StreamField> fields = StaticTextFields();
  fields.insert(fields.end(), {{"textTraits", FieldType::kInt16, "0"}, {"selectedstyle", FieldType::kInt16, "0"}});
  return fields;
}

// The spin box: the view's fields, then the field's and the arrows'
// messages.
static std::vector<StreamField> SpinBoxFields() {
  std::vector<StreamField> fields = ViewStreamFields();
  fields.insert(fields.end(), {{"fieldmessage", FieldType::kOSType, "0"}, {"arrowsmessage", FieldType::kOSType, "0"}});
  return fields;
}

// The kit's bevel button's fields, then those of each command button.
static std::vector<StreamField> BevelFields(std::initializer_list<StreamField> extra) {
  std::vector<StreamField> fields;
  if (const ClassInfo* kit = URegistrar::Find(FourCC("bbut"))) {
    fields = kit->fields;
  } else {
    fields = StaticTextFields();
    fields.insert(fields.end(), {{"behaviour", FieldType::kInt16, "0"}, {"kind", FieldType::kInt16, "3"}});
  }
  fields.insert(fields.end(), extra);
  return fields;
}

// The status stays empty here: 'CSTP' is registered with the static text's fields alone, so its
// description has no place for one.
CStatusBarPane::CStatusBarPane(LStream* stream) : LStaticText(stream) {}

// The text goes to the static text only. GetStatus still answers an empty string until SetStatus
// is called.
CStatusBarPane::CStatusBarPane(const SPaneInfo& info, const std::string& text) : LStaticText(info, 0, 0, 0, 0, text) {}

// A longer status is cut, not refused: one of 300 bytes keeps at most its first 255. The text that
// the pane shows is not changed here.
void CStatusBarPane::SetStatus(const std::string& status) { status_ = vx::Utf8Prefix(status, 255); }

// The kit's 'etxt', 'popb' and 'bbut' have to be registered before this runs if their field lists
// are to be used, since the builders look them up during the calls below.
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
  // These three are copied into each list that names them, so changing a default here changes it
  // for every bevel button that takes the field.
  const StreamField command{"command", FieldType::kOSType, "0"};
  const StreamField help{"help", FieldType::kPString, ""};
  const StreamField menu{"menu", FieldType::kInt16, "0"};
  Register(FourCC("CMEs"), Make<CMESpinBox>, SpinBoxFields(), 80, 22);
  Register(FourCC("radg"), Make<LRadioGroupView>, ViewStreamFields(), 0, 0);
  Register(FourCC("TrBt"), Make<LTransparentButton>, TransparentButtonFields(), 24, 24);
  Register(FourCC("TmBt"), Make<LTransparentMenuButton>, TransparentMenuButtonFields(), 36, 24);
  Register(FourCC("Ttbt"), Make<LTransparentTextMenuButton>, TransparentTextMenuButtonFields(), 60, 24);
  // Several of these IDs differ only in the case of their letters, such as 'cbBR' and 'cBBR', or
  // 'Cbbt' and 'cbBT'. They are distinct numbers, so a slip in case names another class or none.
  Register(FourCC("Cbbt"), Make<CCmdBevelButton>, BevelFields({command, help, menu}), 32, 24);
  Register(FourCC("cbBT"), Make<CCmdSFBevelButton>, BevelFields({command}), 32, 24);
  Register(FourCC("cbBD"), Make<CCmdDlgBevelButton>, BevelFields({command, help, menu}), 32, 24);
  Register(FourCC("cBBR"), Make<CCmdRoundBevelButton>, BevelFields({command}), 32, 24);
  Register(FourCC("cbBR"), Make<CCmdDlgRoundBevelButton>, BevelFields({command, help, menu}), 32, 24);
  Register(FourCC("cbBh"), Make<CCmdSFHBevelButton>, BevelFields({command, help}), 32, 24);
  Register(FourCC("CppB"), Make<CPopupButton>, PopupFields(), 120, 22);
  Register(FourCC("cHbB"), Make<CBevelButtonWithHelp>, BevelFields({help, menu}), 32, 24);
  Register(FourCC("cHbR"), Make<CRoundBevelButtonWithHelp>, BevelFields({help, menu}), 32, 24);
  Register(FourCC("UtBt"), Make<CURLButton>, TextButtonFields(), 160, 16);
  Register(FourCC("TxBt"), Make<CTextButton>, TextButtonFields(), 120, 16);
  Register(FourCC("popF"), Make<LFontPopup>, PopupFields(), 180, 22);
  Register(FourCC("cspL"), Make<CSplitterView>, SplitterViewFields(), 6, 6);
  Register(FourCC("CDvd"), Make<CDividerPane>, DividerFields(), 100, 6);
  Register(FourCC("CDvH"), Make<CHDividerPane>, DividerFields(), 6, 100);
  Register(FourCC("Sclv"), Make<CScrollerView>, ScrollerFields(), 0, 0);
  Register(FourCC("Fclv"), Make<CFramedScrollerView>, ScrollerFields(), 0, 0);
  Register(FourCC("AmEd"), Make<LAMEEditText>, TE32KFieldFields(), 120, 22);
  Register(FourCC("CSTP"), Make<CStatusBarPane>, StaticTextFields(), 80, 16);
  Register(FourCC("CCET"), Make<CCarbonEditText>, CarbonEditFields(), 120, 22);
  // Takes the edit-text list of 'CCEt', not the Carbon list of 'CCET' above, so the key filter and
  // unused bytes are not added to it.
  Register(FourCC("CCtx"), Make<CCarbonXEditTextImp>, ComboEditFields(), 120, 22);
  InstallToolTipTimer();
  // The lambda captures nothing and keeps no state. It declares no return type, so the set and
  // remove functions must go on returning the same type.
  AfxSetToolTipSetter([](LPane* pane, const char* utf8) {
    // Only a null text means removal; an empty string is set like any other.
    if (utf8) return SetPaneToolTip(pane, utf8);
    // A plain pane's tip lives in its attachment: an empty text never shows.
    if (!dynamic_cast<CToolTipMixIn*>(pane)) SetPaneToolTip(pane, "");
    return RemovePaneToolTip(pane);
  });
}
