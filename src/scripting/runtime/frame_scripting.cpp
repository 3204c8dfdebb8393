#include "scripting/runtime/frame_scripting.h"

#include <string>
#include <vector>

#include "app/fmain.h"
#include "base/script_handles.h"
#include "scripting/py_support.h"
#include "scripting/runtime/python_tool.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/vx_module.h"
#include "scripting/vx_options.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"

namespace vx::script {
namespace {

bool StartForFrame(FMAIN* frame, const std::vector<std::string>& searchFolders) {
  ScriptStartOptions options;
  options.searchFolders = searchFolders;
  options.hooks.out = [frame](std::string_view text) { frame->AppendOutputText(text); };
  options.hooks.err = [frame](std::string_view text) { frame->AppendOutputText(text); };
  options.hooks.trace = [frame](int) { return frame->ScriptStepCallback(); };
  options.hooks.pump = [frame] { frame->ScriptHeartbeat(); };
  return StartScripting(options);
}

void RunForFrame(const std::string& text, const std::string& path) {
  CurrentMacroPath() = path;
  RunScriptText(text, path);
  CurrentMacroPath().clear();
}

// `vx._setcurrentfont(handle)` in the main module; a failure is printed
// and cleared, a missing `vx` calls nothing.
void SetCurrentFontForFrame(FONT* font) {
  if (!IsScriptingRunning()) return;
  PyObject* main = PyImport_AddModule("__main__");  // borrowed
  PyObject* dict = main ? PyModule_GetDict(main) : nullptr;
  PyObject* vx = dict ? PyDict_GetItemString(dict, "vx") : nullptr;
  if (!vx) {
    PyErr_Clear();
    return;
  }
  const unsigned long long handle = font ? ScriptHandles::Acquire(font).Packed() : 0;
  PyObject* r = PyObject_CallMethod(vx, "_setcurrentfont", "K", handle);
  if (r)
    Py_DECREF(r);
  else
    PyErr_PrintEx(0);
  PyErr_Clear();
}

// Imports a tool module by name through the import machinery: the name is
// never part of script text.
void ImportForFrame(const std::string& name) {
  if (!IsScriptingRunning()) return;
  PyObject* module = PyImport_ImportModule(name.c_str());
  if (module)
    Py_DECREF(module);
  else
    PyErr_PrintEx(0);
  PyErr_Clear();
}

// A new choice in the script-tool selector reaches a glyph window whose
// main tool is the Python tool (and no temporary tool is over it).
void RebuildPythonTool(AFXMDIWindow* glyphWindow) {
  auto* window = dynamic_cast<FGEDIT*>(glyphWindow);
  if (!window || !window->canvas || window->canvas->mainToolKind != 7 || window->canvas->GetToolKind() != 0) return;
  window->SelectMainTool(ToolMakerKind::kPython, 7);
}

}  // namespace

void InstallFrameScripting() {
  FMAIN::ScriptingHooks& hooks = FMAIN::Scripting();
  hooks.start = StartForFrame;
  hooks.shutdown = ShutdownScripting;
  hooks.runText = RunForFrame;
  hooks.requestStop = RequestScriptStop;
  hooks.setCurrentFont = SetCurrentFontForFrame;
  hooks.importModule = ImportForFrame;
  hooks.scriptToolChosen = RebuildPythonTool;
  RegisterPythonTool();
  VX_Options::ChangedHook() = [] {
    if (FMAIN* frame = AfxGetMainFrame()) frame->OnScriptOptionsChanged();
  };
  VX_Options::GridHook() = [](int axis, int step) {
    if (FMAIN* frame = AfxGetMainFrame()) frame->OnScriptGridChanged(axis, step);
  };
}

}  // namespace vx::script
