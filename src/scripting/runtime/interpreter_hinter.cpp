#include "scripting/runtime/interpreter_hinter.h"

#include "formats/postscript/autohint.h"
#include "formats/postscript/autohint_library.h"
#include "scripting/py_support.h"
#include "scripting/runtime/embedded_python.h"

namespace vx::script {
namespace {

// Loads the hinter with a quiet stand-in for Python's logging module, as
// the children do: loading the real one is a large part of the start, and
// the hinter would print its warnings on the program's stderr. The hinter
// asks for `logging` again while it works, so the bridge puts the stand-in
// back in sys.modules for each glyph only; scripts see the real module.
constexpr const char* kLoadHinter = R"PY(
import sys, types
def _never(*args, **kwargs):
    return False
_silent = types.SimpleNamespace(debug=len, info=len, warning=len, error=len, critical=len, log=_never,
                                exception=_never, isEnabledFor=_never, setLevel=_never, addHandler=_never)
class _Loggers(dict):
    def __missing__(self, name):
        return _silent
quiet = types.ModuleType('logging')
quiet.getLogger = _Loggers().__getitem__
quiet.DEBUG, quiet.INFO, quiet.WARNING, quiet.ERROR, quiet.CRITICAL = 10, 20, 30, 40, 50
_saved = sys.modules.get('logging')
sys.modules['logging'] = quiet
try:
    from psautohint import _psautohint
    autohint, error = _psautohint.autohint, _psautohint.error
finally:
    if _saved is not None:
        sys.modules['logging'] = _saved
    else:
        sys.modules.pop('logging', None)
)PY";

// The bare start's one addition: the system's package folders, where the
// hinter is installed, without running the site module (no .pth files, no
// sitecustomize) or anything else at start.
constexpr const char* kAddPackageFolders = R"PY(
import sys, site
sys.path.extend(p for p in site.getsitepackages() if p not in sys.path)
)PY";

bool (*g_start)() = nullptr;     // starts the interpreter on first need
bool g_bare = false;             // the interpreter is the bare one, started here
PyObject* g_autohint = nullptr;  // _psautohint.autohint
PyObject* g_error = nullptr;     // the hinter's exception: a glyph it refuses
PyObject* g_quiet = nullptr;     // the logging stand-in
bool g_unavailable = false;      // the interpreter or the hinter could not be loaded

bool LoadHinter() {
  PyObject* globals = PyDict_New();
  if (!globals) return false;
  PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
  PyObject* r = PyRun_String(kLoadHinter, Py_file_input, globals, globals);
  bool ok = r != nullptr;
  Py_XDECREF(r);
  if (ok) {
    g_autohint = PyDict_GetItemString(globals, "autohint");
    g_error = PyDict_GetItemString(globals, "error");
    g_quiet = PyDict_GetItemString(globals, "quiet");
    ok = g_autohint && g_error && g_quiet;
    Py_XINCREF(g_autohint);
    Py_XINCREF(g_error);
    Py_XINCREF(g_quiet);
  }
  PyErr_Clear();
  Py_DECREF(globals);
  return ok;
}

// The text of the pending exception (cleared).
std::string ErrorText() {
  PyObject *type, *value, *tb;
  PyErr_Fetch(&type, &value, &tb);
  std::string text = "the autohinter failed";
  if (value) {
    PyObject* s = PyObject_Str(value);
    if (s) {
      Py_ssize_t n = 0;
      const char* u = PyUnicode_AsUTF8AndSize(s, &n);
      if (u) text.assign(u, static_cast<size_t>(n));
      Py_DECREF(s);
    }
  }
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(tb);
  PyErr_Clear();
  return text;
}

// The interpreter with nothing but the hinter's needs: isolated, without
// the site module's start, the package folders added.
bool StartBareInterpreter() {
  if (!InitializeEmbeddedPython(false)) return false;
  g_bare = true;
  PyObject* globals = PyDict_New();
  if (!globals) return false;
  PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
  PyObject* r = PyRun_String(kAddPackageFolders, Py_file_input, globals, globals);
  const bool ok = r != nullptr;
  Py_XDECREF(r);
  PyErr_Clear();
  Py_DECREF(globals);
  return ok;
}

// psautohint's C core called directly when it loads (no interpreter to
// start, no Python logging); the interpreter otherwise. Both give the
// module's answer.
int HintLocally(const std::string& fontInfo, const std::string& bez, std::string& out, std::string& message) {
  const int r = HintWithLibrary(fontInfo, bez, out, message);
  return r >= 0 ? r : HintInInterpreter(fontInfo, bez, out, message);
}

}  // namespace

void SetInterpreterHinter(bool (*start)()) {
  g_start = start;
  AUTOHINTPROCESS::SetLocalHinter(&HintLocally);
}

void InstallBareInterpreterHinter() { SetInterpreterHinter(&StartBareInterpreter); }

void StopBareInterpreter() {
  if (!g_bare) return;
  ReleaseInterpreterHinter();
  Py_FinalizeEx();
  g_bare = false;
}

void ReleaseInterpreterHinter() {
  Py_CLEAR(g_autohint);
  Py_CLEAR(g_error);
  Py_CLEAR(g_quiet);
}

int HintInInterpreter(const std::string& fontInfo, const std::string& bez, std::string& out, std::string& message) {
  if (g_unavailable) return -1;
  // Started by whoever installed the hinter, or already running (scripts).
  if (!Py_IsInitialized() && !(g_start && g_start())) {
    g_unavailable = true;
    return -1;
  }
  // The interpreter belongs to the thread that started it; another thread
  // leaves the glyph to the children.
  if (!PyGILState_Check()) return -1;
  if (!g_autohint && !LoadHinter()) {
    g_unavailable = true;
    return -1;
  }
  PyObject* modules = PyImport_GetModuleDict();  // borrowed
  PyObject* saved = PyDict_GetItemString(modules, "logging");
  Py_XINCREF(saved);
  PyDict_SetItemString(modules, "logging", g_quiet);
  // The children's call: autohint(info, glyph, allowEdit False, allowHintSub True, roundCoords False).
  PyObject* info = PyBytes_FromStringAndSize(fontInfo.data(), static_cast<Py_ssize_t>(fontInfo.size()));
  PyObject* glyph = PyBytes_FromStringAndSize(bez.data(), static_cast<Py_ssize_t>(bez.size()));
  PyObject* result = info && glyph
                         ? PyObject_CallFunctionObjArgs(g_autohint, info, glyph, Py_False, Py_True, Py_False, nullptr)
                         : nullptr;
  Py_XDECREF(info);
  Py_XDECREF(glyph);
  int answer = -1;  // anything but the hinter's own refusal: the children try
  if (result && PyBytes_Check(result)) {
    out.assign(PyBytes_AS_STRING(result), static_cast<size_t>(PyBytes_GET_SIZE(result)));
    answer = 1;
  } else if (!result && PyErr_ExceptionMatches(g_error)) {
    message = ErrorText();
    answer = 0;
  }
  Py_XDECREF(result);
  // Nothing left pending; the real module back (or none, as before).
  PyErr_Clear();
  if (saved)
    PyDict_SetItemString(modules, "logging", saved);
  else
    PyDict_DelItemString(modules, "logging");
  Py_XDECREF(saved);
  PyErr_Clear();
  return answer;
}

}  // namespace vx::script
