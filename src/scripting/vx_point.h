// The scripting Point: a free (x, y) pair, or a live view on a coordinate
// pair of the model reached through its parent wrapper at every access.
#pragma once

#include <cstdint>

#include "scripting/vx_type.h"

namespace vx::script {

// Storage kinds of a point's pair.
enum PointKind : int32_t { kPoint16 = 1, kPoint32 = 2, kPoint32b = 3, kPointDouble = 4 };

// Finds a view's pair inside its parent: the address of x (y follows), or
// a thrown RuntimeError when the parent's record no longer exists. Called
// at every access, so the model may move its storage between calls.
using PairResolver = void* (*)(PyObject* parent, intptr_t selector);

class VX_Point : public VXType<VX_Point> {
 public:
  static constexpr const char* kName = "Point";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);

  VX_Point() = default;
  VX_Point(double x, double y) : own_{.d = {x, y}} {}
  ~VX_Point() override;

  // A view on a pair of the given kind inside `parent` (a counted reference
  // is taken); `backSlot`, when given, is cleared when the view dies.
  static VX_Point* NewView(int32_t kind, PyObject* parent, PairResolver resolve, intptr_t selector,
                           VX_Point** backSlot = nullptr);
  // Free copies that keep an integer kind.
  static VX_Point* NewCopy16(int16_t x, int16_t y);
  static VX_Point* NewCopy32(int32_t x, int32_t y);

  int32_t kind() const { return kind_; }
  bool borrowed() const { return parent_.ptr() != nullptr; }
  PyObject* parent() const { return parent_.ptr(); }

  double X() const { return Real(0); }
  double Y() const { return Real(1); }
  int32_t IX() const { return Int(0); }
  int32_t IY() const { return Int(1); }
  void SetX(double v) { SetReal(0, v); }
  void SetY(double v) { SetReal(1, v); }
  void SetIX(int32_t n) { SetInt(0, n); }
  void SetIY(int32_t n) { SetInt(1, n); }
  // x' = a·x + b·y + e, y' = c·x + d·y + f, written as reals.
  void TransformBy(const class VX_Matrix& m);

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

  Py::Object Assign(const Py::Tuple& args);
  Py::Object Shift(const Py::Tuple& args);
  Py::Object Add(const Py::Tuple& args);
  Py::Object Sub(const Py::Tuple& args);
  Py::Object Mul(const Py::Tuple& args);
  Py::Object Transform(const Py::Tuple& args);

 private:
  void* Pair() const;
  double Real(int i) const;
  int32_t Int(int i) const;
  void SetReal(int i, double v);
  void SetInt(int i, int32_t n);
  void ShiftOrAssignValues(const Py::Tuple& args, bool add);

  int32_t kind_ = kPointDouble;
  union {
    double d[2];
    int32_t i[2];
    int16_t s[2];
  } own_{.d = {0, 0}};
  Py::Object parent_{nullptr};
  PairResolver resolve_ = nullptr;
  intptr_t selector_ = 0;
  VX_Point** backSlot_ = nullptr;
};

// Real value written into an integer coordinate: ceil(v - 0.5), held to the
// 32-bit range (a value beyond it saturates).
int32_t RoundToInt32(double v);

}  // namespace vx::script
