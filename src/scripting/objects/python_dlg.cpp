// The host of a scripted dialog: its window, the controls made from the
// descriptions at each opening, the calls of the handler's methods, the
// custom-drawn control, and the value exchange between the controls and
// the handler object's attributes (values travel as text and keep the
// attribute's type).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/control_wrappers.h"
#include "controls/lists/list_box.h"
#include "controls/lists/list_ctrl.h"
#include "controls/text/edit_wrappers.h"
#include "framework/window_messages.h"
#include "graphics/afxdc.h"
#include "model/font/font.h"
#include "platform/kit/l_control.h"
#include "platform/kit/l_pane.h"
#include "scripting/objects/vx_dialog.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/vx_canvas.h"
#include "windows/preview/font_preview.h"

namespace vx::script {

void MeasureDialogText(const std::string& text, int32_t* width, int32_t* height);

namespace {

// The Windows style bits WS_VISIBLE, WS_CHILD and WS_BORDER.
constexpr uint32_t kVisible = 0x10000000u, kChild = 0x40000000u, kBorder = 0x00800000u;
constexpr int16_t kDialogTraits = 256;
// The upper half of a control's notification; the lower half is the control's id. 0xE00103E8 is
// thus a click on control 1000.
constexpr uint32_t kCodeClick = 0xE001, kCodeChange = 0xE002, kCodeListSelect = 0xE004;

// The end of a call into the handler: a failure is printed to the output
// panel, and the output is flushed.
void FinishCall(PyObject* result) {
  // Takes over the reference to the result. A null result without a pending error, as when no
  // method was called, prints nothing.
  if (result)
    Py_DECREF(result);
  else if (PyErr_Occurred())
    PyErr_Print();
  // Flushed after the traceback is printed, so that it appears too; the clear that follows drops
  // an error the flush itself may leave.
  FlushScriptOutput();
  PyErr_Clear();
}

// The number at the start of a text (after blanks), as " %d" reads it.
bool ReadInt(const std::string& text, long long* out) {
  // " 12abc" gives 12 and "9999999999" gives 2147483647. Without a digit it returns false and
  // leaves the result untouched.
  const char* s = text.c_str();
  char* end = nullptr;
  const long long v = std::strtoll(s, &end, 10);
  if (end == s) return false;
  *out = std::clamp<long long>(v, INT32_MIN, INT32_MAX);
  return true;
}

}  // namespace

// CPythonWnd ----------------------------------------------------------------------

LRESULT CPythonWnd::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    OnPaint();
    return 1;
  }
  return AFXHost::WindowProc(message, wParam, lParam);
}

// Draws by calling the handler's method with a canvas for this pane. Without a running
// interpreter, a handler, a method name or a port to draw in, nothing is drawn.
void CPythonWnd::OnPaint() {
  LPane* pane = GetPane();
  if (!IsScriptingRunning() || !handler_ || method_.empty() || !pane || !pane->GetMacPort()) return;
  AFXDC dc = AFXDC::AFXDCOnHost(pane);
  auto* canvas = new VX_Canvas(dc, this);
  // Keeps the canvas alive until End has run, whatever the script does with its own reference.
  Py::Object held = VX_Canvas::Own(canvas);
  PyObject* result = nullptr;
  if (ScriptMayGoOn(-1) != 0 && PyObject_HasAttrString(handler_, method_.c_str()))
    result = PyObject_CallMethod(handler_, method_.c_str(), "O", held.ptr());
  // The canvas serves only during the call.
  canvas->End();
  FinishCall(result);
}

// CPythonDlg ----------------------------------------------------------------------

CPythonDlg::~CPythonDlg() {
  // The window goes first, while the label objects whose panes it holds still exist.
  if (GetPane()) DestroyWindow();
  labels_.clear();
}

// Asked before the description or any Python object is touched: false once the interpreter has
// stopped or the dialog has no description.
bool CPythonDlg::Bound() const { return IsScriptingRunning() && dialog_ != nullptr; }

// Ids follow the order of the descriptions: the third control has kFirstControlId + 2. An id
// outside that range gives null.
DIALOGCONTROL* CPythonDlg::ControlById(int32_t id) {
  if (!Bound()) return nullptr;
  auto& controls = dialog_->Controls();
  if (id < kFirstControlId || id >= kFirstControlId + int32_t(controls.size())) return nullptr;
  return controls[size_t(id - kFirstControlId)].get();
}

// With duplicate identifiers the first control wins.
int32_t CPythonDlg::ControlIdByName(const std::string& identifier) {
  if (!Bound()) return -1;
  auto& controls = dialog_->Controls();
  for (size_t i = 0; i < controls.size(); ++i)
    if (controls[i]->identifier == identifier) return kFirstControlId + int32_t(i);
  return -1;
}

// Works from the right edge leftwards. In a dialog 300 wide, an OK text of 30 pixels gets the
// minimum width of 70 and starts at 222; Cancel then ends at 212. A button with an empty text is
// hidden and takes no room, so Cancel can move to the edge. The dialog must be bound.
void CPythonDlg::PlaceButtons(int32_t width, int32_t height) {
  // The foot band of 30 pixels: OK at the right, Cancel left of it.
  const int16_t top = int16_t(height - 26), bottom = int16_t(height - 6);
  int16_t right = int16_t(width - 8);
  for (int32_t id : {900, 901}) {
    LPane* button = FindChildPane(id);
    if (!button) continue;
    const std::string& text = id == 900 ? dialog_->ok : dialog_->cancel;
    int32_t w = 0, h = 0;
    MeasureDialogText(text, &w, &h);
    const int16_t bw = int16_t(std::max(70, w + 24));
    button->SetText(text);
    button->PlaceInSuperImageAt(right - bw, top, true);
    button->ResizeFrameTo(bw, int16_t(bottom - top), true);
    if (text.empty()) {
      button->Hide();
    } else {
      button->Show();
      right = int16_t(right - bw - 10);
    }
  }
}

int CPythonDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // Return presses OK, though Cancel comes first in the row.
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  // Without a description the dialog opens as its template has it, with no script controls.
  if (!Bound()) return 1;
  const int32_t width = dialog_->width, height = dialog_->height;
  Rect outer{0, 0, int16_t(height), int16_t(width)};
  // The script gives the size of the content; the frame is added here. PlaceButtons below still
  // works with the content size.
  CalcWindowRect(&outer);
  SetWindowPos(dialog_->position.h, dialog_->position.v, outer.right - outer.left, outer.bottom - outer.top, 0);
  SetWindowTextUTF8(dialog_->title.c_str());
  PlaceButtons(width, height);
  // Setting the first values makes controls send notifications; the flag keeps those from reaching
  // the handler.
  loading_ = true;
  for (auto& record : dialog_->Controls())
    if (record->kind >= 0 && record->kind <= kPreviewControl) MakeControl(*record);
  loading_ = false;
  return 1;
}

// Each case follows one order: the description takes ownership of the new object, the window is
// created, then the value is loaded. LoadControlValue does nothing for a control without a pane,
// so it cannot come earlier.
void CPythonDlg::MakeControl(DIALOGCONTROL& c) {
  const uint32_t style1 = c.visible ? (c.style | kVisible) : (c.style & ~kVisible);
  const uint32_t child = style1 | kChild, borderless = (style1 & ~kBorder) | kChild;
  const char* label = c.label.c_str();
  switch (c.kind) {
    case kEditControl: {
      auto* edit = new CEdit;
      c.control.reset(edit);
      edit->Create(nullptr, "", borderless, c.rect, this, c.id);
      // Typing reaches the dialog as the field's notification.
      if (auto* field = dynamic_cast<LControl*>(edit->GetPane())) field->SetValueMessage(MessageT(c.id));
      edit->EnableWindow(c.enabled != 0);
      edit->SetFont(kDialogTraits);
      LoadControlValue(c.id);
      AddSideLabel(c, 0);
      break;
    }
    case kStaticControl:
      if (c.Custom()) {
        // This control has no value to load; it shows whatever the handler's "on_" method for its
        // identifier draws at each paint.
        auto* custom = new CPythonWnd(dialog_->Handler(), "on_" + c.identifier);
        c.control.reset(custom);
        custom->Create(borderless, c.rect, this, 0);
        custom->EnableWindow(c.enabled != 0);
      } else {
        auto* text = new CStatic;
        c.control.reset(text);
        text->Create(label, child, c.rect, this, c.id);
        text->EnableWindow(c.enabled != 0);
        text->SetFontSize(kDialogTraits);
        LoadControlValue(c.id);
      }
      break;
    case kCheckboxControl:
    case kButtonControl: {
      auto* button = new CButton;
      c.control.reset(button);
      button->Create(label, child, c.rect, this, c.id);
      button->EnableWindow(c.enabled != 0);
      // Matters for check boxes only: LoadControlValue has no case for a plain button and returns
      // 0.
      LoadControlValue(c.id);
      break;
    }
    case kListControl: {
      auto* list = new CListCtrl;
      c.control.reset(list);
      // With a single selection, one "_index" attribute is enough to describe the list's state.
      list->Create(borderless | kLCLCReportView | kLCLCSingleSel, c.rect, this, c.id);
      list->EnableWindow(c.enabled != 0);
      list->SetFontSize(kDialogTraits);
      LoadControlValue(c.id);
      AddSideLabel(c, 2);
      break;
    }
    case kChoiceControl: {
      auto* choice = new CComboBox;
      c.control.reset(choice);
      choice->Create(borderless, c.rect, this, c.id);
      choice->EnableWindow(c.enabled != 0);
      choice->SetFontSize(kDialogTraits);
      LoadControlValue(c.id);
      AddSideLabel(c, 1);
      break;
    }
    case kPreviewControl: {
      auto* preview = new CFontPreview;
      c.control.reset(preview);
      preview->Create(borderless, c.rect, this, c.id);
      preview->showKerning = 1;
      preview->EnableWindow(c.enabled != 0);
      LoadControlValue(c.id);
      break;
    }
    default:
      break;
  }
}

// where: 0 left of an edit field, 1 left of a pop-up, 2 above a list.
void CPythonDlg::AddSideLabel(const DIALOGCONTROL& c, int where) {
  // Rect takes top, left, bottom, right. For an edit field at left 100 and top 40, a text measured
  // 50 by 12 gets a label from 36 to 96 across and 42 to 54 down; a pop-up's sits one pixel lower.
  // Above a list at top 40 it runs from 24 to 36.
  if (c.label.empty()) return;
  int32_t w = 0, h = 0;
  MeasureDialogText(c.label, &w, &h);
  w += 6;  // the label's own margins
  const Rect& r = c.rect;
  Rect place;
  if (where == 2)
    place = Rect{int16_t(r.top - h - 4), r.left, int16_t(r.top - 4), int16_t(r.left + w)};
  else
    place =
        Rect{int16_t(r.top + 2 + where), int16_t(r.left - w - 8), int16_t(r.top + h + 2 + where), int16_t(r.left - 4)};
  auto label = std::make_unique<CStatic>();
  label->Create(c.label.c_str(), 0x50000000u, place, this, 0);
  label->SetFontSize(kDialogTraits);
  // The dialog owns the labels until its destructor, as they belong to no description.
  labels_.push_back(std::move(label));
}

LRESULT CPythonDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // Answered without the base class, since the controls keep the places the script gave them.
  if (message == WM_SIZE) return 1;
  // Control notifications have 0xE in their top four bits. Those outside the script's id range, or
  // not handled, go on to the base class.
  if ((message >> 28) == 0xE && dialog_) {
    const int32_t id = int16_t(message & 0xFFFF);
    if (id >= kFirstControlId && id < kFirstControlId + int32_t(dialog_->Controls().size()) &&
        NotifyHandler(message, lParam))
      return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

// Decides which notifications are worth a call to the handler; true means the message is used up.
// The control's value is not copied to its attribute here, which is StoreControlValue's work.
bool CPythonDlg::NotifyHandler(uint32_t message, LPARAM) {
  DIALOGCONTROL* c = ControlById(int16_t(message & 0xFFFF));
  if (!c) return false;
  // Values set while the controls are made or loaded are no person's.
  if (loading_) return true;
  const uint32_t code = message >> 16;
  bool call = false;
  switch (c->kind) {
    case kEditControl:
    case kCheckboxControl:
    case kButtonControl:
      call = code == kCodeClick || code == kCodeChange;
      break;
    case kListControl:
      // A row became selected (a row losing its selection calls nothing).
      if (code == kCodeListSelect) {
        auto* list = dynamic_cast<CListCtrl*>(c->control.get());
        int32_t position = list ? list->GetFirstSelectedItemPosition() : 0;
        // The position is a cursor that GetNextSelectedItem reads and advances; a negative row
        // means that nothing is selected.
        call = list && list->GetNextSelectedItem(position) >= 0;
      }
      break;
    case kChoiceControl:
      call = code == kCodeClick;
      break;
    default:
      break;
  }
  // An event that calls nothing is still used up while the dialog is bound.
  if (!call) return Bound();
  int32_t result = 0;
  // The handler's answer does not matter for a control, only whether the call could be made.
  return CallHandlerMethod("on_" + c->identifier, int32_t(code), &result) == 1;
}

// Returns 0 only when the dialog is unbound, and 1 even if the method is missing or raises. The
// result keeps the caller's preset unless the method returns an integer.
int CPythonDlg::CallHandlerMethod(const std::string& name, int32_t code, int32_t* result) {
  if (!Bound()) return 0;
  PyObject* handler = dialog_->Handler();
  if (!handler || handler == Py_None) return 1;
  if (!PyObject_HasAttrString(handler, name.c_str())) {
    PyErr_Clear();
    return 1;
  }
  if (ScriptMayGoOn(-1) == 0) return 1;
  // The dialog may be ended and its description dropped by the handler.
  Py::Object keep(static_cast<PyObject*>(dialog_));
  PyObject* answer = PyObject_CallMethod(handler, name.c_str(), "i", int(code));
  // Python's bool is an int, so False arrives as 0 and True as 1, while None leaves the preset. A
  // number too large for a long counts as 1, that is, as not refusing.
  if (answer && PyLong_Check(answer)) {
    int overflow = 0;
    const long v = PyLong_AsLongAndOverflow(answer, &overflow);
    *result = overflow ? 1 : int32_t(std::clamp<long>(v, INT32_MIN, INT32_MAX));
    PyErr_Clear();
  }
  // Releases the answer, so it must come after the answer was read.
  FinishCall(answer);
  return 1;
}

void CPythonDlg::OnOK() {
  // The preset closes the dialog when there is no "on_ok", or when it fails or returns None. Only
  // an answer of 0 or False keeps it open; OnCancel works the same way.
  int32_t result = 1;
  CallHandlerMethod("on_ok", int32_t(kCodeClick), &result);
  if (result != 0) AFXDialog::OnOK();
}

void CPythonDlg::OnCancel() {
  int32_t result = 1;
  CallHandlerMethod("on_cancel", int32_t(kCodeClick), &result);
  if (result != 0) AFXDialog::OnCancel();
}

// The value exchange ------------------------------------------------------------------

bool CPythonDlg::GetAttrValue(const std::string& name, int32_t index, Py::Object& out) {
  // An index picks an item only if the attribute is a list; any other value is returned whole,
  // whatever the index. An index past the list's end gives false.
  if (!Bound() || !dialog_->Handler()) return false;
  PyObject* value = PyObject_GetAttrString(dialog_->Handler(), name.c_str());
  if (!value) {
    PyErr_Clear();
    return false;
  }
  Py::Object held(value, true);
  if (index >= 0 && PyList_Check(value)) {
    if (index >= PyList_GET_SIZE(value)) return false;
    // The list only lends its item, so this wrapper adds a reference, unlike the one above, which
    // takes over the new reference from the lookup.
    out = Py::Object(PyList_GET_ITEM(value, index));
    return true;
  }
  out = held;
  return true;
}

// A tuple pairs a text with a number: ("Bold", 700) gives "Bold" and datum 700, while plain "Bold"
// leaves datum at -1. An empty tuple counts as an empty text.
bool CPythonDlg::GetAttrText(const std::string& name, std::string& text, int32_t& datum, int32_t index) {
  datum = -1;
  text.clear();
  Py::Object value;
  if (!GetAttrValue(name, index, value)) return false;
  PyObject* v = value.ptr();
  if (PyTuple_Check(v)) {
    if (PyTuple_GET_SIZE(v) == 0) return true;
    if (PyTuple_GET_SIZE(v) > 1 && PyLong_Check(PyTuple_GET_ITEM(v, 1))) {
      const long d = PyLong_AsLong(PyTuple_GET_ITEM(v, 1));
      PyErr_Clear();
      datum = int32_t(d);
    }
    // A borrowed item; value holds the tuple until the function ends.
    v = PyTuple_GET_ITEM(v, 0);
  }
  if (PyObject* s = PyObject_Str(v)) {
    // The bytes belong to the string object, so they are copied before it is released.
    if (const char* utf8 = PyUnicode_AsUTF8(s)) text = utf8;
    Py_DECREF(s);
    PyErr_Clear();
    return true;
  }
  // Reached only when str() failed: numbers are formatted directly, anything else becomes an empty
  // text.
  PyErr_Clear();
  char buffer[64] = "";
  if (PyLong_Check(v))
    std::snprintf(buffer, sizeof buffer, "%ld", PyLong_AsLong(v));
  else if (PyFloat_Check(v))
    std::snprintf(buffer, sizeof buffer, "%.2f", PyFloat_AsDouble(v));
  PyErr_Clear();
  text = buffer;
  return true;
}

// A value that is no list counts as one entry, and GetAttrValue then returns it for index 0. A
// missing attribute counts as none.
int32_t CPythonDlg::ListAttrSize(const std::string& name) {
  Py::Object value;
  if (!GetAttrValue(name, -1, value)) return 0;
  return PyList_Check(value.ptr()) ? int32_t(PyList_GET_SIZE(value.ptr())) : 1;
}

// The attribute's present value decides the type that is written. An attribute the handler does
// not have is not created.
void CPythonDlg::SetAttrFromText(const std::string& name, const std::string& text, int32_t index) {
  if (!Bound() || !dialog_->Handler()) return;
  PyObject* handler = dialog_->Handler();
  PyObject* current = PyObject_GetAttrString(handler, name.c_str());
  if (!current) {
    PyErr_Clear();
    return;
  }
  Py::Object held(current, true);
  Py::Object text_ = TextToObject(text);
  if (PyList_Check(current)) {
    if (index < 0) return;
    // An index in range replaces the item, a larger one appends; either way the item becomes a
    // string. PyList_SetItem takes over a reference and needs one made for it, whereas
    // PyList_Append adds its own.
    if (index < PyList_GET_SIZE(current))
      PyList_SetItem(current, index, Py::new_reference_to(text_));
    else
      PyList_Append(current, text_.ptr());
    PyErr_Clear();
    return;
  }
  Py::Object value;
  if (PyFloat_Check(current)) {
    std::string dotted = text;
    // Accepts a decimal comma: "1,5" is stored as 1.5. A text that does not start with a number is
    // stored as 0.
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    const char* s = dotted.c_str();
    char* end = nullptr;
    double d = std::strtod(s, &end);
    if (end == s) d = 0;
    value = Py::Object(PyFloat_FromDouble(d), true);
  } else if (PyLong_Check(current)) {
    // A bool lands here too, so an attribute that was True comes back as the int 1.
    long long n = 0;
    if (!ReadInt(text, &n)) n = 0;
    value = Py::Object(PyLong_FromLongLong(n), true);
  } else {
    value = text_;
  }
  if (PyObject_SetAttrString(handler, name.c_str(), value.ptr()) < 0) PyErr_Clear();
}

// Copies what the control shows to the handler; 0 means that nothing was attempted. Lists and
// pop-ups store the chosen row under the identifier with "_index" added, leaving the attribute
// with their entries alone.
int CPythonDlg::StoreControlValue(int32_t id) {
  if (!Bound() || ScriptMayGoOn(-1) == 0 || id < kFirstControlId) return 0;
  DIALOGCONTROL* c = ControlById(id);
  if (!c || !c->control || !c->control->GetPane()) return 0;
  char buffer[32];
  switch (c->kind) {
    case kEditControl: {
      CRefString text;
      static_cast<CEdit*>(c->control.get())->GetWindowText(text);
      SetAttrFromText(c->identifier, text.c_str() ? text.c_str() : "", -1);
      return 1;
    }
    case kCheckboxControl:
      std::snprintf(buffer, sizeof buffer, "%d", int(static_cast<CButton*>(c->control.get())->GetCheck()));
      SetAttrFromText(c->identifier, buffer, -1);
      return 1;
    case kListControl: {
      auto* list = static_cast<CListCtrl*>(c->control.get());
      int32_t position = list->GetFirstSelectedItemPosition();
      std::snprintf(buffer, sizeof buffer, "%d", int(list->GetNextSelectedItem(position)));
      SetAttrFromText(c->identifier + "_index", buffer, -1);
      return 1;
    }
    case kChoiceControl:
      std::snprintf(buffer, sizeof buffer, "%d", int(static_cast<CComboBox*>(c->control.get())->GetCurSel()));
      SetAttrFromText(c->identifier + "_index", buffer, -1);
      return 1;
    // Static texts, plain buttons and previews hold nothing a person could have changed.
    default:
      return 0;
  }
}

int CPythonDlg::LoadControlValue(int32_t id) {
  if (!Bound() || !GetPane() || ScriptMayGoOn(-1) == 0) return 0;
  DIALOGCONTROL* c = ControlById(id);
  if (!c || !c->control || !c->control->GetPane() || c->Custom()) return 0;
  std::string text;
  int32_t datum = -1;
  // Restored at the end, not simply cleared: during OnInitDialog the flag is already set and must
  // stay so for the remaining controls.
  const bool wasLoading = loading_;
  loading_ = true;
  int done = 1;
  switch (c->kind) {
    case kEditControl:
    case kStaticControl:
      if (GetAttrText(c->identifier, text, datum, -1)) {
        AFXHost* control = c->control.get();
        std::string shown;
        if (c->kind == kEditControl) {
          CRefString now;
          static_cast<CEdit*>(control)->GetWindowText(now);
          shown = now.c_str() ? now.c_str() : "";
        } else {
          CRefString now = control->GetWindowText();
          shown = now.c_str() ? now.c_str() : "";
        }
        // An unchanged text is not written again, which would disturb a field the person is typing
        // in.
        if (shown != text) {
          if (c->kind == kEditControl)
            static_cast<CEdit*>(control)->SetWindowText(text.c_str());
          else
            control->SetWindowTextUTF8(text.c_str());
        }
      }
      break;
    case kCheckboxControl: {
      long long n = 0;
      auto* button = static_cast<CButton*>(c->control.get());
      if (GetAttrText(c->identifier, text, datum, -1) && ReadInt(text, &n) && n != button->GetCheck())
        button->SetCheck(int32_t(n));
      break;
    }
    case kListControl: {
      auto* list = static_cast<CListCtrl*>(c->control.get());
      const int32_t n = ListAttrSize(c->identifier);
      list->SetRedraw(false);
      list->DeleteAllItems();
      // The column survives DeleteAllItems, so it is made only at the first load.
      if (list->GetColumnCount() == 0) {
        list->InsertColumn(0, "", 0, -1, -1);
        // The one column fills the list beside its scroll bar.
        list->SetColumnWidth(0, int16_t(std::max(16, c->rect.right - c->rect.left - 18)));
      }
      int32_t row = 0;
      for (int32_t i = 0; i < n; ++i) {
        // Rows are counted apart from the list's items, so an item that cannot be read leaves no
        // gap.
        if (!GetAttrText(c->identifier, text, datum, i)) continue;
        list->InsertItem(row, text.c_str());
        // An entry without a number of its own, or with a negative one, gets its row as data.
        list->SetItemData(row, datum < 0 ? row : datum);
        ++row;
      }
      // Selects a row only if the index attribute names one that was really added; otherwise the
      // list shows no selection.
      long long selected = -1;
      if (GetAttrText(c->identifier + "_index", text, datum, 0) && ReadInt(text, &selected) && selected >= 0 &&
          selected < row)
        list->SetItemState(int32_t(selected), 2, 2);
      list->SetRedraw(true);
      list->Invalidate();
      break;
    }
    case kChoiceControl: {
      auto* choice = static_cast<CComboBox*>(c->control.get());
      const int32_t n = ListAttrSize(c->identifier);
      choice->ResetContent();
      for (int32_t i = 0; i < n; ++i) {
        if (!GetAttrText(c->identifier, text, datum, i)) continue;
        // The data goes to the position AddString reports, which need not be i when an entry was
        // skipped.
        const int32_t at = choice->AddString(text.c_str());
        choice->SetItemData(at, uint32_t(datum < 0 ? at : datum));
      }
      choice->Invalidate();
      long long chosen = 0;
      // Without a readable index attribute no choice is set.
      if (GetAttrText(c->identifier + "_index", text, datum, 0) && ReadInt(text, &chosen))
        choice->SetCurSel(int32_t(chosen));
      break;
    }
    case kPreviewControl:
      LoadPreview(*c);
      break;
    default:
      done = 0;
      break;
  }
  loading_ = wasLoading;
  return done;
}

// The attribute holds commands parted by line ends or "|", each a letter, one character that is
// skipped, and an argument: "f 2|d Hello|r 1" sets font 2, the text and the style. The text itself
// can therefore contain neither a line end nor "|".
void CPythonDlg::LoadPreview(DIALOGCONTROL& c) {
  std::string text;
  int32_t datum = -1;
  if (!GetAttrText(c.identifier, text, datum, -1)) return;
  auto* preview = static_cast<CFontPreview*>(c.control.get());
  long long fontIndex = -1;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\n\r|", start);
    if (end == std::string::npos) end = text.size();
    const std::string token = text.substr(start, end - start);
    start = end + 1;
    // Leaves at least one character in the argument, which the 'r' command reads without a test of
    // its own.
    if (token.size() <= 2) continue;
    const std::string argument = token.substr(2);
    switch (token[0]) {
      case 'D':
      case 'd': {
        // At most 511 characters, cut at a character boundary.
        size_t bytes = 0, characters = 0;
        while (bytes < argument.size() && characters < 511) {
          ++bytes;
          while (bytes < argument.size() && (uint8_t(argument[bytes]) & 0xC0) == 0x80) ++bytes;
          ++characters;
        }
        preview->SetText(argument.substr(0, bytes).c_str());
        break;
      }
      case 'F':
      case 'f': {
        long long n = 0;
        // An unreadable number keeps the index of an earlier font command, or -1 if there was
        // none.
        if (ReadInt(argument, &n)) fontIndex = n;
        AFXHost* main = AfxGetMainWnd();
        // A negative index or a missing main window gives a null font, which is still passed to
        // the preview.
        FONT* font = main && fontIndex >= 0
                         ? reinterpret_cast<FONT*>(main->SendMessage(kMsgQueryFontByIndex, WPARAM(fontIndex), 0))
                         : nullptr;
        preview->SetFontAndLayout(font, 1);
        break;
      }
      case 'R':
      case 'r':
        preview->style = argument[0] == '1' ? 8u : 0u;
        preview->RecalcLayout();
        preview->Invalidate();
        break;
      default:
        break;
    }
  }
}

}  // namespace vx::script
