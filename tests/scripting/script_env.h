// The interpreter the scripting tests share: started once per test program
// with hooks that collect its output, and a probe that runs a snippet and
// gives its value's repr or its exception as "Type: text".
#pragma once

#include <string>
#include <vector>

#include "scripting/py_support.h"
#include "scripting/runtime/script_runtime.h"

namespace vxtest {

struct ScriptOutput {
  std::string out;
  std::string err;
};
// What scripts wrote since the last ClearOutput.
ScriptOutput& Output();
void ClearOutput();

// The options the shared interpreter starts with (hooks collect output).
vx::script::ScriptStartOptions TestStartOptions();
// Starts the shared interpreter when it is not running.
void EnsureScripting();

// Runs `code` in one namespace kept across calls (with VX imported): an
// expression gives repr(value), statements give "ok", a failure gives
// "<ExceptionType>: <text>".
std::string Probe(const std::string& code);
// Binds `name` to `value` in the probe's namespace (a new reference is taken).
void SetProbeValue(const char* name, PyObject* value);

// A table of snippets, each with the text Probe must answer.
struct Snippet {
  const char* code;
  const char* expected;
};
void RunTable(const std::vector<Snippet>& table);

}  // namespace vxtest
