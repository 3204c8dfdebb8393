#include "scripting/runtime/script_runtime.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "framework/settings/macro_registry.h"
#include "platform/text_encoding.h"
#include "scripting/py_support.h"
#include "scripting/runtime/embedded_python.h"
#include "scripting/runtime/interpreter_hinter.h"
#include "scripting/runtime/python_tool.h"
#include "scripting/vx_module.h"
#include "scripting/vx_pickle.h"

namespace vx::script {
namespace {

ScriptHooks g_hooks;
bool g_running = false;
bool g_busy = false;
std::atomic<bool> g_stop{false};
// A call with a time limit: the steady-clock time after which the trace and
// the heartbeat stop it (0: no limit), and whether events may be pumped.
std::atomic<int64_t> g_deadline{0};
bool g_noPump = false;

int64_t SteadyNow() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
bool PastDeadline() {
  const int64_t d = g_deadline.load();
  return d != 0 && SteadyNow() >= d;
}

// References into the interpreter, reset before it is finalised.
std::optional<Py::Dict> g_main;
std::optional<Py::Object> g_settrace;
std::optional<Py::Object> g_myTrace;
std::optional<Py::Object> g_macroStopped;

// The signal by which the heartbeat thread wakes the interpreter.
int HeartbeatSignal() { return SIGRTMIN + 3; }

// The program's stream objects, the trace that stops a running script and
// the heartbeat handler (which Python runs between bytecodes, also inside a
// one-line loop that emits no line events).
constexpr const char* kVxsysSource = R"PY(
import sys, io, signal
import vxsysc

class MacroStopped(KeyboardInterrupt):
    pass

class _Stream:
    encoding = 'utf-8'
    errors = 'backslashreplace'
    def __init__(self, write):
        self._write = write
    def write(self, text):
        self._write(text)
        return len(text)
    def writelines(self, lines):
        for line in lines:
            self.write(line)
    def flush(self):
        pass
    def isatty(self):
        return False
    def writable(self):
        return True

sys.stdout = _Stream(vxsysc.VX_StdOutMessage)
sys.stderr = _Stream(vxsysc.VX_StdErrMessage)
sys.stdin = io.StringIO()

def my_trace(frame, event, arg):
    if event == 'line' and vxsysc.VX_DebugTrace(frame.f_lineno) == 0:
        raise MacroStopped()
    return my_trace

def _heartbeat(signum, frame):
    if vxsysc._heartbeat() == 0:
        raise MacroStopped()

signal.signal(vxsysc.HEARTBEAT_SIGNAL, _heartbeat)
signal.siginterrupt(vxsysc.HEARTBEAT_SIGNAL, False)

import __main__
exec('from VX import *', __main__.__dict__)
)PY";

// The byte code of the user's own modules (those the macro folders hold),
// cached in the user's cache folder; the interpreter writes none itself,
// and the standard library's is Debian's, beside its sources. An entry is
// the magic number, the hash of the source and the hash of the code that
// follows: one that was cut short (a full disk, a file-size limit), or is
// of another source, is compiled again, and a new one is written to a
// temporary file whole and renamed into place, or not at all.
constexpr const char* kUserCodeCacheSource = R"PY(
import hashlib, marshal, os, sys
import importlib.machinery as _machinery
import importlib.util as _util

_folders = set()
_cache = None

def _write_whole(path, data):
    temporary = '%s.%d.tmp' % (path, os.getpid())
    try:
        os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
        fd = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_TRUNC | os.O_CLOEXEC, 0o600)
        try:
            view = memoryview(data)
            while view:
                view = view[os.write(fd, view):]
            os.fsync(fd)
        finally:
            os.close(fd)
        os.replace(temporary, path)
    except OSError:
        try:
            os.unlink(temporary)
        except OSError:
            pass

class UserModuleLoader(_machinery.SourceFileLoader):
    def get_code(self, fullname):
        source = self.get_data(self.path)
        name = hashlib.sha256(os.fsencode(os.path.abspath(self.path))).hexdigest() + '.pyc'
        entry = os.path.join(_cache, name)
        head = _util.MAGIC_NUMBER + hashlib.sha256(source).digest()
        try:
            with open(entry, 'rb') as f:
                data = f.read()
            body = data[len(head) + 32:]
            if data.startswith(head) and hashlib.sha256(body).digest() == data[len(head):len(head) + 32]:
                return marshal.loads(body)
        except (OSError, ValueError, EOFError, TypeError):
            pass
        code = self.source_to_code(source, self.path)
        body = marshal.dumps(code)
        _write_whole(entry, head + hashlib.sha256(body).digest() + body)
        return code

def _finder(path):
    if os.path.realpath(path or '.') not in _folders:
        raise ImportError('not a folder of the user\'s modules')
    return _machinery.FileFinder(path,
        (_machinery.ExtensionFileLoader, _machinery.EXTENSION_SUFFIXES),
        (UserModuleLoader, _machinery.SOURCE_SUFFIXES),
        (_machinery.SourcelessFileLoader, _machinery.BYTECODE_SUFFIXES))

def install(folders, cache):
    global _cache
    _cache = cache
    _folders.update(os.path.realpath(f) for f in folders)
    if _finder not in sys.path_hooks:
        sys.path_hooks.insert(0, _finder)
    for f in folders:
        sys.path_importer_cache.pop(f, None)
)PY";

// Script output as UTF-8: str (unencodable parts escaped, cut at NUL) or
// bytes as they are. Returns false for other objects.
bool OutputText(PyObject* o, std::string& text) {
  if (PyUnicode_Check(o)) {
    Py::Object b(PyUnicode_AsEncodedString(o, "utf-8", "backslashreplace"), true);
    if (!b.ptr()) return false;
    text = PyBytes_AS_STRING(b.ptr());
    return true;
  }
  if (PyBytes_Check(o)) {
    text.assign(PyBytes_AS_STRING(o), static_cast<size_t>(PyBytes_GET_SIZE(o)));
    return true;
  }
  return false;
}

PyObject* StdOutMessage(PyObject*, PyObject* args) {
  PyObject* o;
  if (!PyArg_ParseTuple(args, "O", &o)) return nullptr;
  std::string text;
  if (OutputText(o, text) && g_hooks.out) g_hooks.out(text);
  PyErr_Clear();
  Py_RETURN_NONE;
}

PyObject* StdErrMessage(PyObject*, PyObject* args) {
  PyObject* o;
  if (!PyArg_ParseTuple(args, "O", &o)) return nullptr;
  std::string text;
  if (!OutputText(o, text)) {
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_TypeError, "text expected");
    return nullptr;
  }
  if (g_hooks.err) g_hooks.err(text);
  Py_RETURN_NONE;
}

int AskTrace(int line) {
  if (g_stop || PastDeadline()) return 0;
  return g_hooks.trace ? g_hooks.trace(line) : 1;
}

PyObject* DebugTrace(PyObject*, PyObject* args) {
  int line = 0;
  if (!PyArg_ParseTuple(args, "i", &line)) return nullptr;
  return PyLong_FromLong(AskTrace(line));
}

PyObject* Heartbeat(PyObject*, PyObject*) {
  if (g_hooks.pump && !g_noPump) g_hooks.pump();
  return PyLong_FromLong(g_stop || PastDeadline() ? 0 : 1);
}

PyMethodDef g_vxsyscMethods[] = {
    {"VX_StdOutMessage", StdOutMessage, METH_VARARGS, ""},
    {"VX_StdErrMessage", StdErrMessage, METH_VARARGS, ""},
    {"VX_DebugTrace", DebugTrace, METH_VARARGS, ""},
    {"_heartbeat", Heartbeat, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef g_vxsyscDef = {
    PyModuleDef_HEAD_INIT, "vxsysc", nullptr, -1, g_vxsyscMethods, nullptr, nullptr, nullptr, nullptr};

void InstallVxsysc() {
  Py::Object m(PyModule_Create(&g_vxsyscDef), true);
  if (!m.ptr()) ThrowPending();
  if (PyModule_AddIntConstant(m.ptr(), "HEARTBEAT_SIGNAL", HeartbeatSignal()) < 0) ThrowPending();
  // PyModule_Create does not make a module importable.
  if (PyDict_SetItemString(PyImport_GetModuleDict(), "vxsysc", m.ptr()) < 0) ThrowPending();
}

Py::Object ExecModule(const char* name, const char* source) {
  std::string file = std::string("<") + name + ">";
  Py::Object code(Py_CompileString(source, file.c_str(), Py_file_input), true);
  if (!code.ptr()) ThrowPending();
  Py::Object module(PyImport_ExecCodeModule(name, code.ptr()), true);
  if (!module.ptr()) ThrowPending();
  return module;
}

void AppendSearchFolders(const std::vector<std::string>& folders) {
  PyObject* path = PySys_GetObject("path");  // borrowed
  if (!path || !PyList_Check(path)) return;
  for (const std::string& f : folders) {
    Py::Object s(PyUnicode_DecodeFSDefault(f.c_str()), true);
    if (!s.ptr() || PyList_Append(path, s.ptr()) < 0) ThrowPending();
  }
}

void CallIgnoringErrors(PyObject* callable, PyObject* arg) {
  if (!callable) return;
  PyObject* r = arg ? PyObject_CallOneArg(callable, arg) : PyObject_CallNoArgs(callable);
  Py_XDECREF(r);
  PyErr_Clear();
}

void FlushStreams() {
  for (const char* name : {"stdout", "stderr"}) {
    PyObject* s = PySys_GetObject(name);  // borrowed
    if (!s) continue;
    PyObject* r = PyObject_CallMethod(s, "flush", nullptr);
    Py_XDECREF(r);
    PyErr_Clear();
  }
}

void InstallTrace() {
  if (g_settrace && g_myTrace) CallIgnoringErrors(g_settrace->ptr(), g_myTrace->ptr());
}

// Wakes the interpreter about every 100 ms while a script runs. The thread
// calls no Python function: it only sends the signal whose handler Python
// runs on the main thread.
class HeartbeatThread {
 public:
  HeartbeatThread() : main_(pthread_self()) {
    thread_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(mutex_);
      while (!cv_.wait_for(lock, std::chrono::milliseconds(100), [this] { return quit_; }))
        pthread_kill(main_, HeartbeatSignal());
    });
  }
  ~HeartbeatThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

 private:
  pthread_t main_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool quit_ = false;
  std::thread thread_;
};

// Whether a line is a coding declaration: a comment naming "coding:" or
// "coding=" (Python's own rule, PEP 263).
bool IsCodingLine(std::string_view line) {
  size_t i = line.find_first_not_of(" \t\f");
  if (i == std::string_view::npos || line[i] != '#') return false;
  size_t at = line.find("coding", i);
  return at != std::string_view::npos && at + 6 < line.size() && (line[at + 6] == ':' || line[at + 6] == '=');
}

// Script text as the compiler reads it: UTF-8 as it is, text with a coding
// declaration on one of its first two lines as it declares, anything else
// taken as Mac Roman.
std::string SourceText(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string_view rest = text;
  for (int i = 0; i < 2 && !rest.empty(); ++i) {
    size_t end = rest.find_first_of("\r\n");
    if (IsCodingLine(rest.substr(0, end))) return std::string(text);
    if (end == std::string_view::npos) break;
    bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
    rest.remove_prefix(end + (crlf ? 2 : 1));
  }
  return MacRomanToUtf8(text);
}

// Reports a SystemExit without letting Python exit the program.
ScriptResult TakeSystemExit() {
  PyObject *type, *value, *tb;
  PyErr_Fetch(&type, &value, &tb);
  PyErr_NormalizeException(&type, &value, &tb);
  ScriptResult result{ScriptStatus::kSystemExit, 0};
  Py::Object code(value ? PyObject_GetAttrString(value, "code") : nullptr, true);
  PyErr_Clear();
  std::string shown = "None";
  if (code.ptr() && code.ptr() != Py_None) {
    if (PyLong_Check(code.ptr())) {
      result.exitCode = static_cast<int>(PyLong_AsLong(code.ptr()));
    } else {
      result.exitCode = 1;
    }
    Py::Object s(PyObject_Str(code.ptr()), true);
    std::string text;
    if (s.ptr() && OutputText(s.ptr(), text)) shown = text;
    PyErr_Clear();
  }
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(tb);
  if (g_hooks.err) g_hooks.err("SystemExit: " + shown + "\n");
  return result;
}

}  // namespace

bool StartScripting(const ScriptStartOptions& options) {
  if (g_running) return true;
  g_hooks = ScriptHooks{};
  if (!InitializeEmbeddedPython(true)) return false;
  g_running = true;
  try {
    InitScriptingModules();
    InstallVxsysc();
    InstallVxPickle();
    AppendSearchFolders(options.searchFolders);
    {
      Py::Object cache = ExecModule("vxcodecache", kUserCodeCacheSource);
      Py::List folders;
      for (const std::string& f : options.searchFolders)
        folders.append(Py::Object(PyUnicode_DecodeFSDefault(f.c_str()), true));
      Py::Object where(PyUnicode_DecodeFSDefault(UserCodeCacheDir().c_str()), true);
      Py::Object install(cache.getAttr("install"));
      Py::Object done(PyObject_CallFunctionObjArgs(install.ptr(), folders.ptr(), where.ptr(), nullptr), true);
      if (!done.ptr()) ThrowPending();
    }
    Py::Object vxsys = ExecModule("vxsys", kVxsysSource);
    g_myTrace.emplace(vxsys.getAttr("my_trace"));
    g_macroStopped.emplace(vxsys.getAttr("MacroStopped"));
    Py::Object sys(PyImport_ImportModule("sys"), true);
    if (!sys.ptr()) ThrowPending();
    g_settrace.emplace(sys.getAttr("settrace"));
    Py::Object mainModule(PyImport_AddModule("__main__"));  // borrowed, counted here
    g_main.emplace(mainModule.getAttr("__dict__"));
  } catch (Py::BaseException&) {
    PyErr_PrintEx(0);
    ShutdownScripting();
    return false;
  }
  g_hooks = options.hooks;
  InstallTrace();
  return true;
}

bool IsScriptingRunning() { return g_running; }

namespace {
std::vector<void (*)()>& RunEndHooks() {
  static auto* hooks = new std::vector<void (*)()>;
  return *hooks;
}
std::vector<void (*)()>& ShutdownHooks() {
  static auto* hooks = new std::vector<void (*)()>;
  return *hooks;
}
}  // namespace

void AddShutdownHook(void (*hook)()) {
  for (auto* h : ShutdownHooks())
    if (h == hook) return;
  ShutdownHooks().push_back(hook);
}

void AddRunEndHook(void (*hook)()) {
  for (auto* h : RunEndHooks())
    if (h == hook) return;
  RunEndHooks().push_back(hook);
}

void RequestScriptStop() { g_stop = true; }

ScriptResult RunScriptText(std::string_view text, const std::string& path) {
  if (!g_running || g_busy) {
    if (g_hooks.err) g_hooks.err("veltrax: the interpreter is not running\n");
    return {ScriptStatus::kError, 1};
  }
  g_busy = true;
  g_stop = false;
  std::string source = SourceText(text);
  PyObject* result = nullptr;
  {
    HeartbeatThread heartbeat;
    Py::Object code(Py_CompileStringExFlags(source.c_str(), path.c_str(), Py_file_input, nullptr, -1), true);
    if (code.ptr()) result = PyEval_EvalCode(code.ptr(), g_main->ptr(), g_main->ptr());
  }
  ScriptResult r;
  if (result) {
    Py_DECREF(result);
  } else if (PyErr_ExceptionMatches(PyExc_SystemExit)) {
    r = TakeSystemExit();
  } else {
    bool stopped = g_macroStopped && PyErr_ExceptionMatches(g_macroStopped->ptr());
    r = {stopped ? ScriptStatus::kStopped : ScriptStatus::kError, 1};
    PyErr_PrintEx(0);
  }
  for (auto* hook : RunEndHooks()) hook();
  FlushStreams();
  InstallTrace();
  g_stop = false;
  g_busy = false;
  return r;
}

PyObject* CallMainFunction(const char* name, PyObject* args, double seconds, bool* stopped) {
  if (stopped) *stopped = false;
  if (!g_running || g_busy || !g_main) return nullptr;
  PyObject* function = PyDict_GetItemString(g_main->ptr(), name);  // borrowed
  if (!function) {
    PyErr_Format(PyExc_NameError, "name '%s' is not defined", name);
    PyErr_PrintEx(0);
    FlushStreams();
    return nullptr;
  }
  g_busy = true;
  g_stop = false;
  g_noPump = true;
  g_deadline = SteadyNow() + int64_t(seconds * 1e6);
  PyObject* result = nullptr;
  {
    // The heartbeat stops a loop that emits no line events.
    HeartbeatThread heartbeat;
    result = PyObject_Call(function, args, nullptr);
  }
  g_deadline = 0;
  if (!result) {
    const bool limit = g_macroStopped && PyErr_ExceptionMatches(g_macroStopped->ptr());
    if (limit) {
      PyErr_Clear();
      if (stopped) *stopped = true;
    } else {
      PyErr_PrintEx(0);
    }
  }
  FlushStreams();
  PyErr_Clear();
  InstallTrace();
  g_noPump = false;
  g_stop = false;
  g_busy = false;
  return result;
}

int ScriptMayGoOn(int line) { return AskTrace(line); }

ScriptHooks ExchangeScriptHooks(ScriptHooks hooks) {
  std::swap(hooks, g_hooks);
  return hooks;
}

void FlushScriptOutput() { FlushStreams(); }

void WriteScriptError(std::string_view text) {
  if (g_hooks.err) g_hooks.err(text);
}

ScriptResult RunScriptFile(const std::string& path, const std::vector<std::string>& args) {
  std::string text, why;
  if (!ReadScriptFile(path, &text, &why)) {
    if (g_hooks.err) g_hooks.err("veltrax: " + why + "\n");
    return {ScriptStatus::kError, 1};
  }
  if (g_running && !g_busy) {
    Py::List argv;
    argv.append(Py::Object(PyUnicode_DecodeFSDefault(path.c_str()), true));
    for (const std::string& a : args) argv.append(Py::Object(PyUnicode_DecodeFSDefault(a.c_str()), true));
    PySys_SetObject("argv", argv.ptr());
  }
  CurrentMacroPath() = path;
  ScriptResult r = RunScriptText(text, path);
  CurrentMacroPath().clear();
  return r;
}

void ShutdownScripting() {
  if (!g_running || g_busy) return;
  g_hooks = ScriptHooks{};
  CallIgnoringErrors(g_settrace ? g_settrace->ptr() : nullptr, Py_None);
  for (const char* name : {"stdout", "stderr"}) {
    std::string saved = std::string("__") + name + "__";
    PyObject* original = PySys_GetObject(saved.c_str());  // borrowed
    if (original) PySys_SetObject(name, original);
  }
  PyErr_Clear();
  for (auto* hook : ShutdownHooks()) hook();
  PyErr_Clear();
  // Every reference the program holds goes before the interpreter does: a
  // release after Py_FinalizeEx aborts.
  g_main.reset();
  g_macroStopped.reset();
  g_myTrace.reset();
  g_settrace.reset();
  ReleasePythonTools();
  ReleaseInterpreterHinter();
  ReleaseVxPickle();
  ReleaseScriptingModules();
  Py_FinalizeEx();
  CleanupScriptingModules();
  g_running = false;
}

namespace {
bool StartInterpreterForScripts() { return StartScripting(ScriptStartOptions()); }
}  // namespace

// The hinter in the editor starts the interpreter as scripts need it, so a
// script run after a generation finds it as always.
void InstallInterpreterHinter() { SetInterpreterHinter(&StartInterpreterForScripts); }

std::string PythonVersion() {
  // Py_GetVersion may be asked before the interpreter starts; its text
  // goes on after the number ("3.11.2 (main, ...").
  std::string text = Py_GetVersion();
  return text.substr(0, text.find(' '));
}

}  // namespace vx::script
