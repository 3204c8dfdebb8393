// The scripting Uni: one Unicode code point, shown as "uni" and at least
// four hexadecimal digits, the form glyph names use.
#pragma once

#include <cstdint>

#include "scripting/vx_type.h"

namespace vx::script {

class VX_Uni : public VXType<VX_Uni> {
 public:
  static constexpr const char* kName = "Uni";
  static void Setup(Py::PythonType& b);
  static void AddMethods() {}
  static void AddModuleFunction(class VXModule& m);

  explicit VX_Uni(uint32_t v = 0) : value(v) {}

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

  // The full 32-bit value: code points beyond the Basic Multilingual Plane
  // keep their plane.
  uint32_t value;
};

}  // namespace vx::script
