// The interpreter modules the program builds at every start: `VX` (the
// constructor function of every scripting type, `vx`, `options`, `OK`,
// `Cancel`, `__path__` and the named constants) and `vx_cmd`.
#pragma once

#include <cstdint>
#include <string>

#include "scripting/py_support.h"

namespace vx::script {

// A module holder: its method table becomes the interpreter's module once
// initialised; adding a function afterwards is refused ("Too late to add a
// module method!").
class VXModule : public Py::ExtensionModule<VXModule> {
 public:
  explicit VXModule(const char* name) : Py::ExtensionModule<VXModule>(name) {}
  void AddFunction(const char* name, PyCFunction f, const char* doc) { m_method_table.add(name, f, doc, METH_VARARGS); }
  // Creates the module and puts it among the loaded modules.
  Py::Dict Initialize();
};

struct NamedConstant {
  const char* name;
  int32_t value;
};

// The named constants of `VX`, in table order (157 entries).
const NamedConstant* VXConstants(size_t* count);

// The path of the macro being run; "" while none runs. `VX.__path__` copies
// it when the modules are built.
std::string& CurrentMacroPath();

// Builds `VX` and `vx_cmd` (types register once per process, modules at
// every start). Needs a running interpreter.
void InitScriptingModules();
// Drops every reference the program holds into the modules; runs before the
// interpreter is finalised.
void ReleaseScriptingModules();
// Frees the module holders; runs after the interpreter is finalised.
void CleanupScriptingModules();

// The `VX` module's dictionary while the interpreter runs.
Py::Dict VXDictionary();

// Types of the folders above this one (glyphs, fonts and their records)
// join `VX` through a family registered before the interpreter starts:
// `initTypes` runs once per process, `addFunctions` at every start.
struct TypeFamily {
  void (*initTypes)();
  void (*addFunctions)(VXModule& module);
};
void AddTypeFamily(const TypeFamily& family);

}  // namespace vx::script
