// The scripting Matrix: a free planar affine transformation
// (x1 = a·x + b·y + e, y1 = c·x + d·y + f) that the other types apply.
#pragma once

#include "scripting/vx_type.h"

namespace vx::script {

class VX_Matrix : public VXType<VX_Matrix> {
 public:
  static constexpr const char* kName = "Matrix";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);

  VX_Matrix() = default;
  VX_Matrix(double a, double b, double c, double d, double e, double f) : v{a, b, c, d, e, f} {}

  static VX_Matrix* NewCopy(const VX_Matrix& m) {
    return new VX_Matrix(m.v[0], m.v[1], m.v[2], m.v[3], m.v[4], m.v[5]);
  }
  // The composition: this followed by n.
  VX_Matrix* Followed(const VX_Matrix& n) const;

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

  Py::Object Assign(const Py::Tuple& args);
  Py::Object Add(const Py::Tuple& args);
  Py::Object Sub(const Py::Tuple& args);
  Py::Object Mul(const Py::Tuple& args);
  Py::Object Transform(const Py::Tuple& args);

  double v[6] = {1, 0, 0, 1, 0, 0};  // a, b, c, d, e, f
};

}  // namespace vx::script
