#include "scripting/runtime/python_tool.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/afx_host.h"
#include "framework/window_messages.h"
#include "scripting/py_support.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/vx_canvas.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

constexpr int32_t kQueryScriptToolModule = 13;
constexpr int16_t kPythonToolCursor = 143;

// The module, its dictionary and the class of the last tool made: one set
// for the program, looked up again by every new tool.
std::optional<Py::Object> g_module;
std::optional<Py::Object> g_dict;
std::optional<Py::Object> g_class;
// Tools holding an instance, so that the runtime can drop them before the
// interpreter goes.
std::vector<PYTHONTOOL*>& LiveTools() {
  static std::vector<PYTHONTOOL*> tools;
  return tools;
}

void ToOutputPanel(std::string_view text) {
  AFXHost* main = AfxGetMainWnd();
  if (!main) return;
  const std::string line(text);
  main->SendMessage(kMsgOutputText, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

// The hooks a tool's calls run under: output to the main frame's output
// panel, and a break test that always goes on (no macro run is there to
// stop). The host's hooks come back after the call.
class ToolCallHooks {
 public:
  ToolCallHooks() {
    vx::script::ScriptHooks hooks;
    hooks.out = ToOutputPanel;
    hooks.err = ToOutputPanel;
    hooks.trace = [](int) { return 1; };
    saved_ = vx::script::ExchangeScriptHooks(std::move(hooks));
    // Events stay with the host's pump.
  }
  ~ToolCallHooks() { vx::script::ExchangeScriptHooks(std::move(saved_)); }
  ToolCallHooks(const ToolCallHooks&) = delete;
  ToolCallHooks& operator=(const ToolCallHooks&) = delete;

 private:
  vx::script::ScriptHooks saved_;
};

// The call's result as an integer greater than 0 asks for something; any
// other result (or an int out of range) asks for nothing.
long PositiveInt(PyObject* result) {
  if (!result || !PyLong_Check(result)) return 0;
  int overflow = 0;
  const long value = PyLong_AsLongAndOverflow(result, &overflow);
  if (value == -1 && PyErr_Occurred()) PyErr_Clear();
  if (overflow > 0) return 1;
  return value > 0 ? value : 0;
}

// Prints a failed call's exception and flushes the streams.
void ReportFailure() {
  PyErr_PrintEx(0);
  PyErr_Clear();
  vx::script::FlushScriptOutput();
}

bool HasAttribute(PyObject* o, const char* name) {
  const int has = PyObject_HasAttrString(o, name);
  PyErr_Clear();
  return has == 1;
}

}  // namespace

PYTHONTOOL::PYTHONTOOL(CEditWnd* canvas, TOOL* parent) : TOOL(canvas, parent) {
  cursorId = kPythonToolCursor;
  RefreshCursor();
  ToolCallHooks hooks;
  AFXHost* main = AfxGetMainWnd();
  const auto* name =
      main ? reinterpret_cast<const char*>(main->SendMessage(kMsgFrameQuery, kQueryScriptToolModule, 0)) : nullptr;
  if (!name || !*name) return;
  moduleName = name;
  if (!vx::script::IsScriptingRunning()) return;
  g_class.reset();
  g_dict.reset();
  g_module.reset();
  // By name only, through the import machinery: an imported module is
  // reused, otherwise it is imported from the search path. A module that
  // cannot be imported leaves the tool inert.
  PyObject* modules = PyImport_GetModuleDict();  // borrowed
  PyObject* module = PyDict_GetItemString(modules, moduleName.c_str());
  if (module)
    Py_INCREF(module);
  else
    module = PyImport_ImportModule(moduleName.c_str());
  if (!module) {
    PyErr_Clear();
    return;
  }
  g_module.emplace(module, true);
  PyObject* dict = PyModule_Check(module) ? PyModule_GetDict(module) : nullptr;  // borrowed
  if (!dict) {
    PyErr_Clear();
    return;
  }
  g_dict.emplace(dict);
  PyObject* cls = PyDict_GetItemString(dict, "Tool");  // borrowed
  if (!cls) return;
  g_class.emplace(cls);
  instance = PyObject_CallNoArgs(cls);
  if (!instance) {
    PyErr_Clear();
    return;
  }
  LiveTools().push_back(this);
  if (PyObject* scroll = PyObject_GetAttrString(instance, "autoscroll")) {
    const long value = PyLong_Check(scroll) ? PyLong_AsLong(scroll) : 0;
    if (value == -1 && PyErr_Occurred()) {
      PyErr_Clear();
    } else if (PyLong_Check(scroll)) {
      autoScroll = int32_t(value);
    }
    Py_DECREF(scroll);
  } else {
    PyErr_Clear();
  }
  hasPaint = HasAttribute(instance, "paint");
  hasDown = HasAttribute(instance, "down");
  hasUp = HasAttribute(instance, "up");
  hasRightDown = HasAttribute(instance, "rdown");
  hasRightUp = HasAttribute(instance, "rup");
  hasMove = HasAttribute(instance, "move");
}

PYTHONTOOL::~PYTHONTOOL() { ReleaseInstance(); }

void PYTHONTOOL::ReleaseInstance() {
  auto& tools = LiveTools();
  tools.erase(std::remove(tools.begin(), tools.end(), this), tools.end());
  if (instance && vx::script::IsScriptingRunning()) Py_DECREF(instance);
  instance = nullptr;
  stroke.reset();
  hasPaint = hasDown = hasUp = hasRightDown = hasRightUp = hasMove = 0;
}

void PYTHONTOOL::ChooseCursor() { cursorId = kPythonToolCursor; }

long PYTHONTOOL::Call(const char* method, uint32_t flags, uint32_t point) {
  if (!instance) return 0;
  ToolCallHooks hooks;
  // The instance stays alive through the call even if the script ends
  // the runtime's hold on it.
  PyObject* self = instance;
  Py_INCREF(self);
  PyObject* result = PyObject_CallMethod(self, method, "iii", int(CanvasH(point)), int(CanvasV(point)), int(flags));
  long answer = 0;
  if (result) {
    answer = PositiveInt(result);
    Py_DECREF(result);
  } else {
    ReportFailure();
  }
  Py_DECREF(self);
  return answer;
}

void PYTHONTOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  if (!instance || !hasDown) return;
  stroke.emplace();
  if (Call("down", flags, point) > 0) StartTimer();
  buttonDown = 1;
}

void PYTHONTOOL::OnLButtonUp(uint32_t flags, uint32_t point) {
  if (instance && hasUp) {
    buttonDown = 0;
    Call("up", flags, point);
    StopTimer();
  }
  stroke.reset();
}

void PYTHONTOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  if (!instance || !hasMove) return;
  long answer = 0;
  if (buttonDown && std::string_view(moduleName.c_str()) == "Drop") {
    // A dropping tool is told each position as a release and a new press.
    if (hasUp) Call("up", flags, point);
    if (hasDown) answer = Call("down", flags, point);
  } else {
    answer = Call("move", flags, point);
  }
  if (answer > 0 && autoScroll) AutoScroll(point, false, true);
}

void PYTHONTOOL::OnRButtonDown(uint32_t flags, uint32_t point) {
  if (instance && hasRightDown) Call("rdown", flags, point);
}

void PYTHONTOOL::OnRButtonUp(uint32_t flags, uint32_t point) {
  if (instance && hasRightUp) Call("rup", flags, point);
}

bool PYTHONTOOL::WantsRightButton(uint32_t, uint32_t) { return hasRightDown != 0; }

// "paint" gets a canvas over the view's paint context, with the view's
// mapping; the canvas ends when the call returns (a script that kept it
// gets errors, never a drawing into a context that is gone).
void PYTHONTOOL::Paint(AFXDC* dc) {
  if (!instance || !hasPaint || !dc || !vx::script::IsScriptingRunning()) return;
  ToolCallHooks hooks;
  PyObject* self = instance;
  Py_INCREF(self);
  auto* canvas = new vx::script::VX_Canvas(*dc, nullptr);
  if (this->canvas) canvas->Mapping() = this->canvas->viewMap;
  Py::Object held = vx::script::VX_Canvas::Own(canvas);
  PyObject* result = PyObject_CallMethod(self, "paint", "O", held.ptr());
  canvas->End();
  if (result)
    Py_DECREF(result);
  else
    ReportFailure();
  Py_DECREF(self);
}

namespace vx::script {

void RegisterPythonTool() {
  RegisterToolMaker(ToolMakerKind::kPython, [](CEditWnd* canvas, TOOL*, int32_t, uint32_t) -> TOOL* {
    return new PYTHONTOOL(canvas, nullptr);
  });
}

void ReleasePythonTools() {
  // Each release takes the tool off the list.
  while (!LiveTools().empty()) LiveTools().back()->ReleaseInstance();
  g_class.reset();
  g_dict.reset();
  g_module.reset();
}

}  // namespace vx::script
