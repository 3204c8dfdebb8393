// The scripting Rect: two corner points, free (doubles) or views on a
// 16-bit rectangle of the model.
#pragma once

#include "scripting/vx_point.h"

namespace vx::script {

class VX_Rect : public VXType<VX_Rect> {
 public:
  static constexpr const char* kName = "Rect";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);

  VX_Rect();
  // A view on a 16-bit rectangle inside `parent`: the resolver finds the
  // (x0, y0) pair by `llSelector` and the (x1, y1) pair by `urSelector`.
  static VX_Rect* NewView16(PyObject* parent, PairResolver resolve, intptr_t llSelector, intptr_t urSelector);
  // A free copy holding the other rectangle's corners exactly.
  static VX_Rect* NewCopy(VX_Rect& r);

  VX_Point& ll() const { return *VX_Point::Cast(ll_.ptr()); }
  VX_Point& ur() const { return *VX_Point::Cast(ur_.ptr()); }

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

  Py::Object Assign(const Py::Tuple& args);
  Py::Object Shift(const Py::Tuple& args);
  Py::Object Transform(const Py::Tuple& args);
  Py::Object Resize(const Py::Tuple& args);
  Py::Object Include(const Py::Tuple& args);
  Py::Object Check(const Py::Tuple& args);
  Py::Object Validate(const Py::Tuple& args);

  void IncludePosition(double x, double y);
  void IncludeRect(VX_Rect& r);
  void Set(double x0, double y0, double x1, double y1);

 private:
  Py::Object ll_{nullptr};
  Py::Object ur_{nullptr};
};

}  // namespace vx::script
