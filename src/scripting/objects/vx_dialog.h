// Scripted dialogs: `Dialog` describes a modal dialog over a handler object
// of the script's (its title, button texts, place and size, and controls
// laid out with the layout codes); CPythonDlg shows it, makes one control
// per description, copies values between the controls and the handler
// object's attributes, and calls the handler's "on_..." methods; CPythonWnd
// is the custom-drawn control that paints through a Canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/afx_host.h"
#include "framework/dialogs.h"
#include "scripting/vx_type.h"

namespace vx::script {

class VX_Dialog;

enum DialogControlKind : int32_t {
  kEditControl = 0,
  kStaticControl = 1,
  kCheckboxControl = 2,
  kButtonControl = 3,
  kListControl = 4,
  kChoiceControl = 5,
  kPreviewControl = 6,
};

// The layout codes a script may give for any coordinate of AddControl.
enum : int32_t {
  aALIGN = -100,
  aNEXT = -101,
  aIDENT = -102,
  aIDENT2 = -103,
  aIDENT3 = -104,
  aAUTO = -105,
  aSAME = -106,
};

inline constexpr int32_t kDialogTemplate = 404;
inline constexpr int32_t kFirstControlId = 1000;

// One AddControl call.
struct DIALOGCONTROL {
  int32_t kind = 0;
  uint32_t style = 0;
  int32_t enabled = 1;
  int32_t visible = 0;
  Rect rect{0, 0, 0, 0};
  // The control of the current run (none outside a run).
  std::unique_ptr<AFXHost> control;
  std::string identifier;
  std::string label;
  int32_t id = 0;
  bool Custom() const { return kind == kStaticControl && !identifier.empty() && identifier[0] == '_'; }
};

// The custom-drawn control: paints by calling the handler's method with a
// Canvas over its pane, for the length of the call.
class CPythonWnd : public AFXHost {
 public:
  CPythonWnd(PyObject* handler, std::string method) : handler_(handler), method_(std::move(method)) {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint();

 private:
  PyObject* handler_;  // the Dialog holds the reference
  std::string method_;
};

class CPythonDlg : public AFXDialog {
 public:
  explicit CPythonDlg(AFXHost* parent = nullptr) : AFXDialog(kDialogTemplate, parent) {}
  ~CPythonDlg() override;

  void Bind(VX_Dialog* dialog) { dialog_ = dialog; }
  VX_Dialog* Description() const { return dialog_; }
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

  DIALOGCONTROL* ControlById(int32_t id);
  int32_t ControlIdByName(const std::string& identifier);
  int LoadControlValue(int32_t id);
  int StoreControlValue(int32_t id);
  int CallHandlerMethod(const std::string& name, int32_t code, int32_t* result);
  // The side labels of the run; they go with the run's controls.
  void FreeLabels() { labels_.clear(); }
  // The attribute copies of the value exchange.
  // The attribute's value (the list item at `index` of a list); false
  // when the handler lacks it or the list is shorter.
  bool GetAttrValue(const std::string& name, int32_t index, Py::Object& out);
  bool GetAttrText(const std::string& name, std::string& text, int32_t& datum, int32_t index);
  int32_t ListAttrSize(const std::string& name);
  void SetAttrFromText(const std::string& name, const std::string& text, int32_t index);

 private:
  bool Bound() const;
  // A control's notification: true when it is taken (the handler was
  // asked, whether or not it has the method).
  bool NotifyHandler(uint32_t message, LPARAM lParam);
  void MakeControl(DIALOGCONTROL& c);
  void AddSideLabel(const DIALOGCONTROL& c, int where);
  void PlaceButtons(int32_t width, int32_t height);
  void LoadPreview(DIALOGCONTROL& c);

  VX_Dialog* dialog_ = nullptr;
  std::vector<std::unique_ptr<AFXHost>> labels_;
  bool loading_ = false;
};

class VX_Dialog : public VXType<VX_Dialog> {
 public:
  static constexpr const char* kName = "Dialog";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);

  explicit VX_Dialog(PyObject* handler);
  ~VX_Dialog() override;

  bool GetAttr(const char*, Py::Object&) { return false; }
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr() { return "<Dialog>"; }

  Py::Object MoveTo(const Py::Tuple& args);
  Py::Object Center(const Py::Tuple& args);
  Py::Object AddControl(const Py::Tuple& args);
  Py::Object PutValue(const Py::Tuple& args);
  Py::Object GetValue(const Py::Tuple& args);
  Py::Object SetLabel(const Py::Tuple& args);
  Py::Object Show(const Py::Tuple& args);
  Py::Object Repaint(const Py::Tuple& args);
  Py::Object Enable(const Py::Tuple& args);
  Py::Object Run(const Py::Tuple& args);
  Py::Object End(const Py::Tuple& args);
  Py::Object GetRect(const Py::Tuple& args);

  PyObject* Handler() const { return handler_.ptr(); }
  // Releases the handler object (at the interpreter's shutdown).
  void DropHandler();
  std::vector<std::unique_ptr<DIALOGCONTROL>>& Controls() { return controls_; }
  // The running host's window exists.
  bool Running() const;

  Point position{100, 100};  // v, h
  int32_t width = 300, height = 300;
  std::string title = "Veltrax", ok = "OK", cancel = "Cancel";

 private:
  void SetPlace(PyObject* rect, const std::string& message);
  DIALOGCONTROL* Named(PyObject* identifier);

  Py::Object handler_;
  std::unique_ptr<CPythonDlg> host_;
  std::vector<std::unique_ptr<DIALOGCONTROL>> controls_;
};

}  // namespace vx::script
