// The application object `vx`. Its methods and attributes come with the
// window issues; the interpreter core gives it the current-font hook.
#pragma once

#include <cstdint>

#include "scripting/vx_type.h"

namespace vx::script {

class VX_Veltrax : public VXType<VX_Veltrax> {
 public:
  static constexpr const char* kName = "Veltrax";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

  // `_setcurrentfont(handle)`: the host names the current font by its
  // script handle (0 = none).
  Py::Object SetCurrentFont(const Py::Tuple& args);

  uint64_t currentFont = 0;
};

}  // namespace vx::script
