// The Python face of scripted dialogs: the description a script builds
// (attributes, AddControl with its layout codes) and the methods that act
// on the running host.
#include "scripting/objects/vx_dialog.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/window_services.h"
#include "platform/qd/port.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/text_traits.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/vx_module.h"
#include "scripting/vx_point.h"
#include "scripting/vx_rect.h"

namespace vx::script {
namespace {

constexpr const char* kDialogDoc =
    "===============================================\n"
    "  Dialog - class to represent Dialog\n"
    "===============================================\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Dialog(DialogClass) - generic constructor\n"
    "\n"
    "ATTRIBUTES:\n"
    "  title - dialog title\n"
    "  ok - text on the OK button\n"
    "  cancel - text on the Cancel button\n"
    "  position - position of the dialog's origin\n"
    "  size - dialog size\n"
    "  rectangle (combination of size and position)\n"
    "\n"
    "OPERATIONS:\n"
    "\n"
    "METHODS\n"
    "  Center()                    - center dialog on screen\n"
    "  AddControl(integer ControlType, Rect dimension, string identifier, integer ControlStyle)\n"
    "                              - adds a control to the dialog, see VXdict for\n"
    "                                Type- and Style-constants\n"
    "  GetValue(string identifier) - get value from the specified control\n"
    "  PutValue(string identifier) - put value to the specified control\n"
    "  Enable(string identifier, integer value)\n"
    "                              - enable (value=1) or disable (value=0) the specified control\n"
    "  Show(string identifier, integer value)\n"
    "                              - show (value=1) or hide (value=0) the specified control\n"
    "  SetLabel(string identifier, string value)\n"
    "                              - set the label of the specified control\n"
    "  GetRect(string identifier)  - get dimension of the specified control as a Rect object\n"
    "  Repaint(string identifier)  - redraw the specified (custom)control\n"
    "  Run()                       - run the dialog\n"
    "  End()|End(integer returnvalue) - end the dialog\n";

constexpr const char* kAddUsage = "Dialog.AddControl(Int, Rect, String, Int)";

Py::Object NewDialog(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to: \n Dialog(DialogClass)");
  return VX_Dialog::Own(new VX_Dialog(Arg(args, 0)));
}

bool IsTextArg(PyObject* o) { return o && PyUnicode_Check(o); }

// Removes each ampersand, doubled ones included: "&Save" becomes "Save" and "R&&D" becomes "RD".
std::string WithoutAmpersands(std::string text) {
  std::string out;
  for (char c : text)
    if (c != '&') out += c;
  return out;
}

// A coordinate as the description keeps it: an integer (doubles truncated
// toward zero) in 16 bits.
int16_t Coordinate(const VX_Point& p, bool y) {
  // The layout codes pass through here like plain coordinates, so -100.0 and -100.7 both arrive as
  // -100 and act as aALIGN.
  const int32_t v = p.kind() == kPointDouble ? int32_t(y ? p.Y() : p.X()) : (y ? p.IY() : p.IX());
  return int16_t(v);
}

int32_t NumberValue(PyObject* o) { return IntLike(o); }

// The dialogs alive: a handler object usually keeps its Dialog in an
// attribute, a cycle the collector cannot see through the Dialog; the
// interpreter's shutdown drops the handlers so that both go.
std::vector<VX_Dialog*>& LiveDialogs() {
  // Allocated once and not freed, so a Dialog destroyed late in the program's exit can still take
  // itself off the list.
  static auto* live = new std::vector<VX_Dialog*>;
  return *live;
}

void DropHandlers() {
  // Works on a copy because releasing one handler may destroy its Dialog, or others, and each
  // destructor erases itself from the live list. The search before each call skips the dialogs
  // that went that way.
  const std::vector<VX_Dialog*> dialogs = LiveDialogs();
  for (VX_Dialog* d : dialogs)
    if (std::find(LiveDialogs().begin(), LiveDialogs().end(), d) != LiveDialogs().end()) d->DropHandler();
}

}  // namespace

// The width of a text and the height of a line in the dialogs' font.
void MeasureDialogText(const std::string& text, int32_t* width, int32_t* height) {
  // One offscreen world serves all measurements; a single pixel is enough because nothing is
  // drawn. If it cannot be made, the pointer stays null, the estimate of 6 per byte and 13 high is
  // returned, and the next call tries again.
  static GWorldPtr world = nullptr;
  if (!world) {
    const Rect bounds{0, 0, 1, 1};
    if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != 0) world = nullptr;
  }
  *width = int32_t(text.size()) * 6;
  *height = 13;
  if (!world) return;
  // The text traits apply to the current port, so the world must be made current before they are
  // set. The caller's port and device are put back at the end; otherwise its later drawing would
  // land in the one-pixel world.
  CGrafPtr savedPort = nullptr;
  GDHandle savedDevice = nullptr;
  GetGWorld(&savedPort, &savedDevice);
  SetGWorld(world, nullptr);
  TextTraitsRecord traits;
  if (LoadTextTraits(256, traits)) SetPortTextTraits(traits);
  *width = TextWidth(text.data(), 0, int16_t(std::min<size_t>(text.size(), 0x7FFF)));
  // The height is ascent plus descent, without the leading between lines.
  FontInfo info;
  GetFontInfo(&info);
  *height = info.ascent + info.descent;
  SetGWorld(savedPort, savedDevice);
}

void VX_Dialog::Setup(Py::PythonType& b) { b.doc(kDialogDoc); }

void VX_Dialog::AddMethods() {
  AddMethod<&VX_Dialog::MoveTo>("MoveTo");
  AddMethod<&VX_Dialog::Center>("Center");
  AddMethod<&VX_Dialog::AddControl>("AddControl");
  AddMethod<&VX_Dialog::PutValue>("PutValue");
  AddMethod<&VX_Dialog::GetValue>("GetValue");
  AddMethod<&VX_Dialog::SetLabel>("SetLabel");
  AddMethod<&VX_Dialog::Show>("Show");
  AddMethod<&VX_Dialog::Repaint>("Repaint");
  AddMethod<&VX_Dialog::Enable>("Enable");
  AddMethod<&VX_Dialog::Run>("Run");
  AddMethod<&VX_Dialog::End>("End");
  AddMethod<&VX_Dialog::GetRect>("GetRect");
}

void VX_Dialog::AddModuleFunction(VXModule& m) { m.AddFunction("Dialog", ModuleFunction<NewDialog>, "Dialog"); }

VX_Dialog::VX_Dialog(PyObject* handler) : handler_(handler), host_(std::make_unique<CPythonDlg>()) {
  // The host keeps a plain pointer back to this Dialog, which works because the Dialog owns the
  // host and destroys it in its own destructor.
  host_->Bind(this);
  LiveDialogs().push_back(this);
  AddShutdownHook(DropHandlers);
}

void VX_Dialog::DropHandler() {
  // The release may run the handler's destruction, and with it this
  // Dialog's: nothing of it is touched afterwards.
  Py::Object gone = handler_;
  handler_ = Py::None();
}

VX_Dialog::~VX_Dialog() {
  // The order matters: the Dialog first leaves the live list, then the window is closed while the
  // host and the descriptions still exist. The host is reset before controls_ is cleared, whereas
  // the implicit member order would destroy the controls first, under a host that still points
  // here.
  std::erase(LiveDialogs(), this);
  if (host_->GetPane()) host_->DestroyWindow();
  host_->FreeLabels();
  host_.reset();
  controls_.clear();
}

// True only while the host has a pane, which is what most methods test before they touch a
// control.
bool VX_Dialog::Running() const { return host_ && host_->GetPane() != nullptr; }

void VX_Dialog::SetPlace(PyObject* o, const std::string& message) {
  VX_Rect* r = VX_Rect::FromPyObject(o, message);
  // The rectangle's ll corner is used as the left and top edge. With ll (10, 20) and ur (210.5,
  // 120), position becomes v 20, h 10, width 200 and height 100.
  const int16_t x = Coordinate(r->ll(), false), y = Coordinate(r->ll(), true);
  position = Point{y, x};
  width = int32_t(r->ur().X() - x);
  height = int32_t(r->ur().Y() - y);
}

void VX_Dialog::SetAttr(const char* name, const Py::Object& value) {
  const std::string n(name);
  PyObject* v = value.ptr();
  if (n == "title" || n == "ok" || n == "cancel") {
    std::string text = TextFromObject(v);
    (n == "title" ? title : n == "ok" ? ok : cancel) = text;
  } else if (n == "position" || n == "size") {
    VX_Point* p = VX_Point::FromPyObject(v, "Point is expected to be assigned");
    // Doubles are truncated toward zero, so a size of 200.9 gives 200. Point takes the vertical
    // value first, hence y before x below.
    const int32_t x = p->kind() == kPointDouble ? int32_t(p->X()) : p->IX();
    const int32_t y = p->kind() == kPointDouble ? int32_t(p->Y()) : p->IY();
    if (n == "position") {
      position = Point{int16_t(y), int16_t(x)};
    } else {
      width = x;
      height = y;
    }
  } else if (n == "rectangle") {
    SetPlace(v, "Rect is expected to be assigned");
  } else {
    ThrowRuntime("class Dialog has no attribute " + n);
  }
}

Py::Object VX_Dialog::MoveTo(const Py::Tuple& args) {
  const char* usage = "Incorrect # of args to:\n Dialog.MoveTo(Point)\n Dialog.MoveTo(num,num).";
  // A Rect is tried first because it sets the size as well as the place; the message is empty
  // since the cast has already accepted the argument.
  if (args.size() == 1 && VX_Rect::Cast(Arg(args, 0))) {
    SetPlace(Arg(args, 0), "");
    return Py::None();
  }
  // A Point or two numbers move the dialog and keep its size.
  int32_t x = 0, y = 0;
  if (args.size() == 1) {
    VX_Point* p = VX_Point::FromPyObject(Arg(args, 0), "Rect or Point is expected in arg 1: Dialog.MoveTo(Rect)");
    x = p->kind() == kPointDouble ? int32_t(p->X()) : p->IX();
    y = p->kind() == kPointDouble ? int32_t(p->Y()) : p->IY();
  } else if (args.size() == 2) {
    if (!IsNumber(Arg(args, 0))) ThrowRuntime("Incorrect type of arg 1: Dialog.MoveTo(num,num)");
    if (!IsNumber(Arg(args, 1))) ThrowRuntime("Incorrect type of arg 2: Dialog.MoveTo(num,num)");
    x = NumberValue(Arg(args, 0));
    y = NumberValue(Arg(args, 1));
  } else {
    ThrowRuntime(usage);
  }
  position = Point{int16_t(y), int16_t(x)};
  return Py::None();
}

Py::Object VX_Dialog::Center(const Py::Tuple&) {
  // Uses the size held at the moment of the call: on a screen 1920 wide a dialog of 300 starts at
  // 810. A size set afterwards does not centre it again, so scripts should set the size first.
  const int32_t x = (GetSystemMetrics(0) - width) / 2, y = (GetSystemMetrics(1) - height) / 2;
  position = Point{int16_t(y), int16_t(x)};
  return Py::None();
}

// Adds one control description with its rectangle fully resolved. The arguments are checked first,
// then the layout codes are replaced in three passes: those relative to the reference rectangle,
// aAUTO according to the kind, and aSAME last. The description is appended only at the end, so a
// call that raises leaves the list as it was.
Py::Object VX_Dialog::AddControl(const Py::Tuple& args) {
  const std::string usage = std::string(kAddUsage);
  if (args.size() != 4 && args.size() != 5) ThrowRuntime("Incorrect # of args to:\n " + usage);
  std::string label;
  if (args.size() == 5) {
    if (!IsTextArg(Arg(args, 4)))
      ThrowRuntime("Incorrect type of arg 5: Dialog.AddControl(Int, Rect, String, Int, String)");
    label = WithoutAmpersands(TextFromObject(Arg(args, 4)));
  }
  if (!IsNumber(Arg(args, 0))) ThrowRuntime("Incorrect type of arg 1: " + usage);
  const int32_t kind = NumberValue(Arg(args, 0));
  VX_Rect* r = VX_Rect::Cast(Arg(args, 1));
  if (!r) ThrowRuntime("Rect is expected in arg 2: " + usage);
  // left, top, right, bottom as the script gave them
  const int16_t given[4] = {Coordinate(r->ll(), false), Coordinate(r->ll(), true), Coordinate(r->ur(), false),
                            Coordinate(r->ur(), true)};
  if (!IsNumber(Arg(args, 3))) ThrowRuntime("Incorrect type of arg 4: " + usage);
  const uint32_t style = uint32_t(NumberValue(Arg(args, 3)));
  if (!IsTextArg(Arg(args, 2))) ThrowRuntime("Incorrect type of arg 3: " + usage);
  const std::string identifier = TextFromObject(Arg(args, 2));

  // Codes are resolved against the dialog's size as it is now. Changing the size later does not
  // move controls already added, so it has to be set before the first AddControl.
  const int32_t W = int16_t(width), H = int16_t(height);
  int32_t P[4];  // left, top, right, bottom of the reference
  // The first control is placed relative to the dialog's area inset by 8, and later ones relative
  // to the resolved rectangle of the control added just before.
  if (controls_.empty()) {
    P[0] = 8, P[1] = 8, P[2] = W - 8, P[3] = H - 8;
  } else {
    const Rect& last = controls_.back()->rect;
    P[0] = last.left, P[1] = last.top, P[2] = last.right, P[3] = last.bottom;
  }
  int32_t v[4];
  // An edge that is not one of these codes keeps the number given; aAUTO and aSAME also pass
  // through unchanged here and are dealt with below.
  for (int i = 0; i < 4; ++i) {
    v[i] = given[i];
    switch (given[i]) {
      case aALIGN:
        v[i] = P[i];
        break;
      case aNEXT:
        // Left and top continue 4 past the reference's right and bottom, while right and bottom
        // stop 4 before its left and top. After a control spanning 10 to 60, a left of aNEXT gives
        // 64.
        v[i] = i < 2 ? P[i + 2] + 4 : P[i - 2] - 4;
        break;
      case aIDENT:
      case aIDENT2:
      case aIDENT3: {
        // The margin is 8, 16 or 24 for aIDENT, aIDENT2 and aIDENT3: for aIDENT2, -102 + 103 + 1
        // is 2, times 8. The bottom edge stays another 30 higher, so with a height of 300 aIDENT
        // gives 262.
        const int32_t m = 8 * (aIDENT - given[i] + 1);
        v[i] = i == 0 ? m : i == 1 ? m : i == 2 ? W - m : H - m - 30;
        break;
      }
      default:
        break;
    }
  }
  // These indices name the order left, top, right, bottom that given, P and v share.
  enum { L, T, R, B };
  int32_t w = 0, h = 0;
  switch (kind) {
    case kEditControl:
      // The automatic sizes start from v[T] and v[L], so a top or left given as a code must
      // already be resolved.
      if (given[B] == aAUTO) v[B] = v[T] + 26;
      if (given[R] == aAUTO) {
        MeasureDialogText("XXXXX", &w, &h);
        // The width is that of five X characters, but 24 when they measure less than 25.
        v[R] = v[L] + (w < 25 ? 24 : w);
      }
      break;
    case kStaticControl:
      MeasureDialogText(label, &w, &h);
      // The control takes the measured size of its label with a floor of 16 each way, so an empty
      // label still yields a 16 by 16 control.
      if (given[B] == aAUTO) v[B] = v[T] + (h < 17 ? 16 : h);
      if (given[R] == aAUTO) v[R] = v[L] + (w < 17 ? 16 : w);
      break;
    case kCheckboxControl:
    case kButtonControl:
    case kListControl:
    case kChoiceControl:
    case kPreviewControl: {
      // Indexed by kind, so the order must follow DialogControlKind: 16 for a checkbox, 22 for a
      // button, 60 for a list, 20 for a choice, 60 for a preview. The case labels keep kind within
      // the table; a new kind needs an entry here too.
      static const int32_t heights[] = {0, 0, 16, 22, 60, 20, 60};
      if (given[B] == aAUTO) v[B] = v[T] + heights[kind];
      break;
    }
    default:
      ThrowRuntime("Unknown type of control in arg 1: " + usage);
  }
  // Makes the control square from the side already known, which is why it comes after aAUTO. With
  // left 10, right 50 and top 20, a bottom of aSAME becomes 60.
  if (given[B] == aSAME) v[B] = v[T] + (v[R] - v[L]);
  if (given[R] == aSAME) v[R] = v[L] + (v[B] - v[T]);
  // PyErr_WarnEx is reached only for an identifier starting with an underscore and a width of 7 or
  // less. It returns a negative value when the script's warning filter turns warnings into errors;
  // then the exception is passed on and no control is added. Otherwise the control is still added.
  if (!identifier.empty() && identifier[0] == '_' && v[R] - v[L] <= 7 &&
      PyErr_WarnEx(PyExc_RuntimeWarning,
                   "Small Rect for this kind of control: Dialog.AddControl(STATICCONTROL, Rect, String, "
                   "STYLE_CUSTOM) can corrupt the appearance of your dialog.",
                   1) < 0)
    ThrowPending();
  auto c = std::make_unique<DIALOGCONTROL>();
  c->kind = kind;
  c->style = style;
  c->visible = (style & 0x10000000u) ? 1 : 0;
  // Rect is filled as top, left, bottom, right, unlike the left-first order of v.
  c->rect = Rect{int16_t(v[T]), int16_t(v[L]), int16_t(v[B]), int16_t(v[R])};
  c->identifier = identifier;
  c->label = label;
  // Taken before the push, so ids follow the order of the calls: 1000 for the first control, 1001
  // for the second.
  c->id = kFirstControlId + int32_t(controls_.size());
  controls_.push_back(std::move(c));
  return Py::None();
}

// Finds a control that can be acted on now: null when there is no record, when it has no control
// in this run, or when that control has no pane. Callers treat null as nothing to do and raise no
// error.
DIALOGCONTROL* VX_Dialog::Named(PyObject* identifier) {
  const int32_t id = host_->ControlIdByName(TextFromObject(identifier));
  DIALOGCONTROL* c = host_->ControlById(id);
  return c && c->control && c->control->GetPane() ? c : nullptr;
}

Py::Object VX_Dialog::PutValue(const Py::Tuple& args) {
  // Outside a run the call returns None before its arguments are even checked; GetValue, Show,
  // Enable, Repaint, End and GetRect do the same.
  if (!Running()) return Py::None();
  if (args.size() > 1) ThrowRuntime("Incorrect # of args to:\n Dialog.PutValue().\nDialog.PutValue(String)");
  if (args.size() == 0) {
    for (auto& c : controls_)
      if (c->control) host_->LoadControlValue(c->id);
    return Py::None();
  }
  if (!IsTextArg(Arg(args, 0))) ThrowRuntime("Incorrect type of arg 1: Dialog.PutValue(String)");
  if (DIALOGCONTROL* c = Named(Arg(args, 0))) host_->LoadControlValue(c->id);
  return Py::None();
}

Py::Object VX_Dialog::GetValue(const Py::Tuple& args) {
  if (!Running()) return Py::None();
  if (args.size() > 1) ThrowRuntime("Incorrect # of args to:\n Dialog.GetValue().\nDialog.GetValue(String)");
  if (args.size() == 0) {
    // Without a name, every description that has a control in this run is stored; those without
    // one are skipped.
    for (auto& c : controls_)
      if (c->control) host_->StoreControlValue(c->id);
    return Py::None();
  }
  if (!IsTextArg(Arg(args, 0))) ThrowRuntime("Incorrect type of arg 1: Dialog.GetValue(String)");
  if (DIALOGCONTROL* c = Named(Arg(args, 0))) host_->StoreControlValue(c->id);
  return Py::None();
}

Py::Object VX_Dialog::SetLabel(const Py::Tuple& args) {
  if (args.size() != 2) ThrowRuntime("Incorrect # of args to: Dialog.SetLabel(String, String).");
  if (!IsTextArg(Arg(args, 0))) ThrowRuntime("Incorrect type of arg 1: Dialog.SetLabel(String, String)");
  if (!IsTextArg(Arg(args, 1))) ThrowRuntime("Incorrect type of arg 2: Dialog.SetLabel(String, String)");
  const std::string text = WithoutAmpersands(TextFromObject(Arg(args, 1)));
  // Looked up directly instead of through Named, because a label may also be set before the dialog
  // runs; it is then kept in the description.
  DIALOGCONTROL* record = host_->ControlById(host_->ControlIdByName(TextFromObject(Arg(args, 0))));
  if (!record) return Py::None();
  AFXHost* live = Running() && record->control && record->control->GetPane() ? record->control.get() : nullptr;
  // A text starting with a percent sign is a command, not a label. It acts on the live control
  // alone and leaves the description as it is; an unknown command such as "%50" is ignored.
  if (!text.empty() && text[0] == '%') {
    if (!live) return Py::None();
    if (text == "%hide")
      live->ShowWindow(0);
    else if (text == "%show")
      live->ShowWindow(5);
    else if (text == "%enable")
      live->EnableWindow(true);
    else if (text == "%disable")
      live->EnableWindow(false);
    return Py::None();
  }
  record->label = text;
  if (live) live->SetWindowTextUTF8(text.c_str());
  return Py::None();
}

Py::Object VX_Dialog::Show(const Py::Tuple& args) {
  if (!Running()) return Py::None();
  if (args.size() != 2) ThrowRuntime("Incorrect # of args to: Dialog.Show(String, Int).");
  if (!IsTextArg(Arg(args, 0))) ThrowRuntime("Incorrect type of arg 1: Dialog.Show(String, Int)");
  if (!IsNumber(Arg(args, 1))) ThrowRuntime("Incorrect type of arg 2: Dialog.Show(String, Int)");
  if (DIALOGCONTROL* c = Named(Arg(args, 0))) c->control->ShowWindow(NumberValue(Arg(args, 1)) != 0 ? 5 : 0);
  return Py::None();
}

Py::Object VX_Dialog::Enable(const Py::Tuple& args) {
  if (!Running()) return Py::None();
  if (args.size() != 2) ThrowRuntime("Incorrect # of args to: Dialog.Enable(String, Int).");
  if (!IsTextArg(Arg(args, 0))) ThrowRuntime("Incorrect type of arg 1: Dialog.Enable(String, Int)");
  if (!IsNumber(Arg(args, 1))) ThrowRuntime("Incorrect type of arg 2: Dialog.Enable(String, Int)");
  // Only the low eight bits of the number decide: 1 and -1 enable the control, 0 and 256 disable
  // it.
  if (DIALOGCONTROL* c = Named(Arg(args, 0))) c->control->EnableWindow(uint8_t(NumberValue(Arg(args, 1))) != 0);
  return Py::None();
}

Py::Object VX_Dialog::Repaint(const Py::Tuple& args) {
  if (!Running()) return Py::None();
  if (args.size() > 1) ThrowRuntime("Incorrect # of args to: Dialog.Repaint(String).");
  if (args.size() == 0) {
    host_->Invalidate();
    return Py::None();
  }
  if (!IsTextArg(Arg(args, 0))) ThrowRuntime("Incorrect type of arg 1: Dialog.Repaint(String)");
  if (DIALOGCONTROL* c = Named(Arg(args, 0))) c->control->Invalidate();
  return Py::None();
}

Py::Object VX_Dialog::Run(const Py::Tuple&) {
  if (Running()) ThrowRuntime("The dialog is running already: Dialog.Run()");
  // The description and the handler stay alive for the run, whatever the
  // handler does with its references.
  Py::Object self(this);
  int code = -1;
  bool failed = false;
  // Whatever is thrown is held back until the controls and labels have been released, so a failed
  // run leaves no stale controls and the dialog can be run again.
  try {
    code = host_->DoModal();
  } catch (...) {
    failed = true;
  }
  // The run's controls and labels go with its window.
  for (auto& c : controls_) c->control.reset();
  host_->FreeLabels();
  if (failed) ThrowRuntime("The dialog could not be shown: Dialog.Run()");
  // 900 is reported as 1 and 901 as 2; other codes are returned unchanged, so End(5) makes Run
  // return 5. The true hands the new integer's reference over to the Object.
  return Py::Object(PyLong_FromLong(code == 900 ? 1 : code == 901 ? 2 : code), true);
}

Py::Object VX_Dialog::End(const Py::Tuple& args) {
  if (!Running()) return Py::None();
  if (args.size() >= 2) return Py::None();
  // End() without a value ends with 900, which Run returns as 1.
  int32_t code = 900;
  if (args.size() == 1) {
    if (!IsNumber(Arg(args, 0))) ThrowRuntime("Incorrect type of arg 1: Dialog.End(Int)");
    code = NumberValue(Arg(args, 0));
  }
  host_->EndDialog(code);
  return Py::None();
}

Py::Object VX_Dialog::GetRect(const Py::Tuple& args) {
  if (!Running()) return Py::None();
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to:\n Dialog.GetRect().");
  if (!IsTextArg(Arg(args, 0))) ThrowRuntime("Incorrect type of arg 1:\n Dialog.GetRect(String)");
  // The wrapper owns the rectangle from here on, so an exception below does not leak it. If the
  // control is not found, the rectangle is returned as constructed.
  auto* r = new VX_Rect();
  Py::Object out = VX_Rect::Own(r);
  if (DIALOGCONTROL* c = Named(Arg(args, 0))) {
    Rect frame;
    c->control->GetWindowRect(&frame);
    // The frame arrives in screen coordinates and is converted to the dialog's client area, the
    // space in which controls are placed.
    host_->ScreenToClientRect(&frame);
    r->Set(frame.left, frame.top, frame.right, frame.bottom);
  }
  return out;
}

}  // namespace vx::script
