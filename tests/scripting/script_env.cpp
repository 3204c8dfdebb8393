/*
 * Runs text through one Python interpreter and hands each result back as a string. Probe starts
 * the interpreter if needed, which also defines a Python helper in __main__, then calls that
 * helper with the snippet; RunTable compares each answer with the expected text. Names bound by a
 * snippet or by SetProbeValue stay visible to later snippets, so tests share that state.
 */
#include "script_env.h"

#include <gtest/gtest.h>

#include "scripting/py_support.h"

namespace vxtest {
namespace {

// The mutable default dict ns is what lasts between calls: while it is empty, a call first imports
// VX into it. A snippet is compiled as an expression, and run as statements when that raises
// SyntaxError.
constexpr const char* kProbeSource = R"PY(
def _vx_probe(src, ns={}):
    if not ns:
        exec('from VX import *', ns)
    try:
        try:
            code = compile(src, '<probe>', 'eval')
        except SyntaxError:
            exec(compile(src, '<probe>', 'exec'), ns)
            return 'ok'
        return repr(eval(code, ns))
    except BaseException as e:
        return type(e).__name__ + ': ' + str(e)
)PY";

}  // namespace

ScriptOutput& Output() {
  static ScriptOutput output;
  return output;
}

void ClearOutput() { Output() = ScriptOutput{}; }

vx::script::ScriptStartOptions TestStartOptions() {
  vx::script::ScriptStartOptions options;
  options.hooks.out = [](std::string_view t) { Output().out += t; };
  options.hooks.err = [](std::string_view t) { Output().err += t; };
  return options;
}

void EnsureScripting() {
  if (vx::script::IsScriptingRunning()) return;
  ASSERT_TRUE(vx::script::StartScripting(TestStartOptions()));
  auto r = vx::script::RunScriptText(kProbeSource, "<probe-setup>");
  ASSERT_EQ(r.status, vx::script::ScriptStatus::kOk) << Output().err;
}

std::string Probe(const std::string& code) {
  EnsureScripting();
  PyObject* main = PyImport_AddModule("__main__");
  PyObject* probe = main ? PyObject_GetAttrString(main, "_vx_probe") : nullptr;
  if (!probe) {
    PyErr_Clear();
    return "<no probe>";
  }
  PyObject* r = PyObject_CallFunction(probe, "s", code.c_str());
  Py_DECREF(probe);
  if (!r) {
    PyErr_Clear();
    return "<probe failed>";
  }
  std::string text = PyUnicode_Check(r) ? PyUnicode_AsUTF8(r) : "<not text>";
  Py_DECREF(r);
  return text;
}

void SetProbeValue(const char* name, PyObject* value) {
  // This must come first: a name bound into a still empty dict would make ns truthy, and the VX
  // import would be skipped.
  Probe("0");  // makes the namespace
  PyObject* main = PyImport_AddModule("__main__");
  Py::Object probe(PyObject_GetAttrString(main, "_vx_probe"), true);
  Py::Object defaults(PyObject_GetAttrString(probe.ptr(), "__defaults__"), true);
  ASSERT_TRUE(defaults.ptr() && PyTuple_Check(defaults.ptr()));
  PyDict_SetItemString(PyTuple_GET_ITEM(defaults.ptr(), 0), name, value);
}

void RunTable(const std::vector<Snippet>& table) {
  for (const Snippet& sn : table) EXPECT_EQ(Probe(sn.code), sn.expected) << sn.code;
}

}  // namespace vxtest
