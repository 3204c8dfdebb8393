/*
 * Implements the script type for a pair of coordinates, which lives either in the object itself or
 * inside a parent that the object views. Reads and writes find the pair through Pair(), and kind_
 * tells whether it holds 16-bit integers, 32-bit integers or doubles, so the kind must match the
 * storage. The operators +, - and * leave their operands alone and build new results, while the
 * named methods change the point, and thus the parent's data, in place. Reals are rounded when
 * stored in an integer pair but truncated when a double pair is read as integers.
 */
#include "scripting/vx_point.h"

#include <climits>
#include <cmath>

#include "scripting/vx_matrix.h"
#include "scripting/vx_module.h"
#include "scripting/vx_rect.h"

namespace vx::script {
namespace {

constexpr const char* kPointDoc =
    "===============================================\n"
    "  Point - base class to represent point\n"
    "===============================================\n"
    "Integer or float values are accepted as coordinates\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Point() - generic constructor, creates a Point with zero coordinates\n"
    "  Point(Point) - copy constructor\n"
    "  Point(x, y) - creates a Point and assigns coordinates. x and y may be integer or float\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - Point's parent object\n"
    "  x (integer or float) - horizontal position of the point\n"
    "  y (integer or float) - vertical position of the point\n"
    "\n"
    "OPERATIONS:\n"
    "  == - compares two points, both coordinates must be equal\n"
    "  coerce - can be operated on Point, float value, Matrix and Rect\n"
    "  add - Point must be second operand, both coordinates are added\n"
    "  subtract - Point must be second operand, both coordinates are added\n"
    "  multiply - second operand may be Point, float or Matrix. If second operand is Point, then result of scalar "
    "product is returned\n"
    "\n"
    "METHODS\n"
    "  Assign(Point p) | (x, y) - assigns new values to a Point\n"
    "  Shift(Point p) | (x, y) - shifts Point on a position defined by p or x and y values\n"
    "  Add(Point p) - same as Shift(Point p)\n"
    "  Sub(Point p) - subtracts p coordinates from the current Point\n"
    "  Mul(float s) - mutiplies Point's position to s value\n"
    "  Transform(Matrix m) - applies Matrix transformation to the Point (see Matrix().__doc__)\n";

// The limits are tested before the cast because converting a double outside the int32 range is
// undefined in C++. NaN gives 0, 3e9 gives INT32_MAX and -2.7 gives -2.
int32_t TruncToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

Py::Object NewPoint(const Py::Tuple& args) {
  switch (args.size()) {
    case 0:
      return VX_Point::Own(new VX_Point);
    case 1: {
      VX_Point* p = VX_Point::FromPyObject(Arg(args, 0), "Point type is expected in arg 1:\n  Point(Point p)");
      // The copy takes the present values and does not follow p afterwards. Passing through float
      // keeps 24 significant bits: 16777217 from a 32-bit pair arrives as 16777216.
      return VX_Point::Own(new VX_Point(static_cast<float>(p->X()), static_cast<float>(p->Y())));
    }
    case 2: {
      float x = FloatFromArg(Arg(args, 0), "Number is expected in arg 1:\n  Point(number x, number y)");
      float y = FloatFromArg(Arg(args, 1), "Number is expected in arg 2:\n  Point(number x, number y)");
      return VX_Point::Own(new VX_Point(x, y));
    }
    default:
      ThrowRuntime("Incorrect # of args to:\n  Point()\n  Point(number x, number y)\n  Point(Point p)");
  }
}

// Decides per type of the right operand, before any operator is chosen, so an operand let through
// here can still be turned down later: a number is accepted for the sake of `*`, yet fails the
// Point check in PointAdd and PointSub.
Coerce PointCoerce(PyObject*, PyObject* b, Py::Object& replacement) {
  if (VX_Point::Cast(b) || VX_Matrix::Cast(b)) return Coerce::Keep;
  if (IsNumber(b)) {
    replacement = Py::Float(FloatFromPyObject(b));
    return Coerce::Replace;
  }
  if (VX_Rect::Cast(b)) return Coerce::Swap;
  return Coerce::Refuse;
}

Py::Object PointAdd(PyObject* a, const Py::Object& b) {
  VX_Point* p = VX_Point::Cast(a);
  VX_Point* q = VX_Point::FromPyObject(b.ptr(), "Point is expected as right operand of Point.operator+");
  return VX_Point::Own(new VX_Point(static_cast<float>(p->X() + q->X()), static_cast<float>(p->Y() + q->Y())));
}

Py::Object PointSub(PyObject* a, const Py::Object& b) {
  VX_Point* p = VX_Point::Cast(a);
  VX_Point* q = VX_Point::FromPyObject(b.ptr(), "Point is expected as right operand of Point.operator-");
  return VX_Point::Own(new VX_Point(static_cast<float>(p->X() - q->X()), static_cast<float>(p->Y() - q->Y())));
}

Py::Object PointMul(PyObject* a, const Py::Object& b) {
  VX_Point* p = VX_Point::Cast(a);
  // Two points give a plain number, the scalar product: (1, 2) * (3, 4) is 1*3 + 2*4 = 11.
  if (VX_Point* q = VX_Point::Cast(b.ptr())) return Py::Float(p->X() * q->X() + p->Y() * q->Y());
  if (IsNumber(b.ptr())) {
    double n = FloatFromPyObject(b.ptr());
    return VX_Point::Own(new VX_Point(static_cast<float>(p->X() * n), static_cast<float>(p->Y() * n)));
  }
  if (VX_Matrix* m = VX_Matrix::Cast(b.ptr())) {
    // TransformBy overwrites the point it is called on, so it works on a fresh copy; the left
    // operand, possibly a view into a parent, keeps its values.
    Py::Object r = VX_Point::Own(new VX_Point(static_cast<float>(p->X()), static_cast<float>(p->Y())));
    VX_Point::Cast(r.ptr())->TransformBy(*m);
    return r;
  }
  ThrowRuntime("Point, Matrix or Number is expected as right operand of Point.operator*");
}

// Equal points compare 0, any two others 1: equality works, > holds for
// any two different points and < never does.
int PointCompare(PyObject* a, PyObject* b) {
  VX_Point* p = VX_Point::Cast(a);
  VX_Point* q = VX_Point::Cast(b);
  // Values are compared as doubles whatever the storage, so an integer view at (3, 4) equals a
  // free point at (3.0, 4.0). A NaN coordinate makes a point differ even from itself.
  return p->X() == q->X() && p->Y() == q->Y() ? 0 : 1;
}

// Answers kCompare for points alone; PointCompare relies on that, as it dereferences both casts
// without a test.
CompareWith PointCompareWith(PyObject* b) {
  if (VX_Point::Cast(b)) return CompareWith::kCompare;
  return IsNumber(b) || VX_Matrix::Cast(b) ? CompareWith::kRefuse : CompareWith::kNotImplemented;
}

}  // namespace

int32_t RoundToInt32(double v) { return TruncToInt32(std::ceil(v - 0.5)); }

void VX_Point::Setup(Py::PythonType& b) {
  b.doc(kPointDoc);
  NumberRules rules;
  rules.coerce = PointCoerce;
  rules.ops[static_cast<int>(NumOp::Add)] = PointAdd;
  rules.ops[static_cast<int>(NumOp::Sub)] = PointSub;
  rules.ops[static_cast<int>(NumOp::Mul)] = PointMul;
  InstallNumberRules(b, rules);
  InstallCompare(b.type_object(), PointCompare, PointCompareWith, "Point expected to compare");
}

void VX_Point::AddMethods() {
  AddMethod<&VX_Point::Assign>("Assign");
  AddMethod<&VX_Point::Shift>("Shift");
  AddMethod<&VX_Point::Add>("Add");
  AddMethod<&VX_Point::Sub>("Sub");
  AddMethod<&VX_Point::Mul>("Mul");
  AddMethod<&VX_Point::Transform>("Transform");
}

void VX_Point::AddModuleFunction(VXModule& m) {
  m.AddFunction("Point", ModuleFunction<NewPoint>, "Point(float x,float y)");
}

// The slot is cleared only if it still names this view, since a later NewView with the same slot
// may have replaced it. It must still be valid memory here; parent_ is released only after this
// body has run.
VX_Point::~VX_Point() {
  if (backSlot_ && *backSlot_ == this) *backSlot_ = nullptr;
}

// Makes a point without storage of its own: `resolve` is called with the parent and `selector` at
// each access, so it must be set whenever `parent` is. A view already in the slot stays alive but
// is no longer found there.
VX_Point* VX_Point::NewView(int32_t kind, PyObject* parent, PairResolver resolve, intptr_t selector,
                            VX_Point** backSlot) {
  auto* p = new VX_Point;
  p->kind_ = kind;
  // Takes a reference of its own, which keeps the parent alive as long as the view.
  p->parent_ = Py::Object(parent);
  p->resolve_ = resolve;
  p->selector_ = selector;
  p->backSlot_ = backSlot;
  if (backSlot) *backSlot = p;
  return p;
}

// Leaves parent_ empty, so Pair() yields own_. The member written has to agree with kind_, because
// later reads interpret own_ by the kind alone.
VX_Point* VX_Point::NewCopy16(int16_t x, int16_t y) {
  auto* p = new VX_Point;
  p->kind_ = kPoint16;
  p->own_.s[0] = x;
  p->own_.s[1] = y;
  return p;
}

VX_Point* VX_Point::NewCopy32(int32_t x, int32_t y) {
  auto* p = new VX_Point;
  p->kind_ = kPoint32;
  p->own_.i[0] = x;
  p->own_.i[1] = y;
  return p;
}

// The address is looked up afresh on each call and not stored, so a parent may move its data
// between two accesses. Don't keep the result across anything that could change the parent.
void* VX_Point::Pair() const {
  if (!parent_.ptr()) return const_cast<void*>(static_cast<const void*>(&own_));
  return resolve_(parent_.ptr(), selector_);
}

double VX_Point::Real(int i) const {
  void* pair = Pair();
  switch (kind_) {
    case kPoint16:
      return static_cast<int16_t*>(pair)[i];
    case kPoint32:
    case kPoint32b:
      return static_cast<int32_t*>(pair)[i];
    case kPointDouble:
      return static_cast<double*>(pair)[i];
  }
  return 0;
}

int32_t VX_Point::Int(int i) const {
  void* pair = Pair();
  switch (kind_) {
    case kPoint16:
      return static_cast<int16_t*>(pair)[i];
    case kPoint32:
    case kPoint32b:
      return static_cast<int32_t*>(pair)[i];
    case kPointDouble:
      return TruncToInt32(static_cast<double*>(pair)[i]);
  }
  return 0;
}

void VX_Point::SetReal(int i, double v) {
  switch (kind_) {
    case kPointDouble:
      static_cast<double*>(Pair())[i] = v;
      return;
    default:
      SetInt(i, RoundToInt32(v));
  }
}

// Clamping in RoundToInt32 protects the 32-bit range only. A 16-bit pair then keeps the low half,
// so 40000 is stored as 40000 - 65536 = -25536.
void VX_Point::SetInt(int i, int32_t n) {
  void* pair = Pair();
  switch (kind_) {
    case kPoint16:
      static_cast<int16_t*>(pair)[i] = static_cast<int16_t>(n);
      return;  // low 16 bits
    case kPoint32:
    case kPoint32b:
      static_cast<int32_t*>(pair)[i] = n;
      return;
    case kPointDouble:
      static_cast<double*>(pair)[i] = n;
      return;
  }
}

void VX_Point::TransformBy(const VX_Matrix& m) {
  // Both old coordinates are read before the first write, as the new y also depends on the old x.
  // With v = {0, 1, 1, 0, 10, 0}, the point (3, 4) becomes x = 4 + 10 = 14 and y = 3.
  const double x = X(), y = Y();
  const double* v = m.v;
  SetX(v[0] * x + v[1] * y + v[4]);
  SetY(v[2] * x + v[3] * y + v[5]);
}

bool VX_Point::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  // A free point has no parent to show, so the name falls through to `return false` like an
  // unknown one.
  if (n == "parent" && parent_.ptr()) {
    out = parent_;
    return true;
  }
  if (n == "x" || n == "y") {
    int i = n == "x" ? 0 : 1;
    // The Python type follows the storage: a float from a double pair, an int from an integer
    // pair.
    if (kind_ == kPointDouble)
      out = Py::Float(Real(i));
    else
      out = Py::Object(PyLong_FromLong(Int(i)), true);
    return true;
  }
  return false;
}

void VX_Point::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  if (n != "x" && n != "y") ThrowRuntime("class Point has no attribute " + n + " or it is read-only");
  int i = n == "x" ? 0 : 1;
  // A Python float is first narrowed to single precision, so 0.1 reaches a double pair as about
  // 0.100000001. On an integer pair SetReal then rounds it.
  if (PyFloat_Check(value.ptr()))
    SetReal(i, static_cast<float>(PyFloat_AsDouble(value.ptr())));
  else
    SetInt(i, PlainInt(value.ptr()));
}

std::string VX_Point::Repr() {
  return "<Point: x=" + FormatG(X()) + ", y=" + FormatG(Y()) + (borrowed() ? ", active refernce>" : ", orphan>");
}

// Two values: x first, then y, each on its own (a failing y leaves x
// changed). A float adds (or assigns) as a real, anything else goes through
// the int() conversion and is written as an integer.
void VX_Point::ShiftOrAssignValues(const Py::Tuple& args, bool add) {
  // Expects exactly two arguments; Assign and Shift check the count before calling.
  for (int i = 0; i < 2; ++i) {
    PyObject* v = Arg(args, i);
    if (PyFloat_Check(v)) {
      double d = static_cast<float>(PyFloat_AsDouble(v));
      // The sum is formed as a real and rounded once on storing: an integer 10 shifted by 2.5
      // gives 12.5, stored as 12.
      SetReal(i, add ? Real(i) + d : d);
    } else {
      int32_t n = IntLike(v);
      // Added as unsigned because signed overflow is undefined; a sum past INT32_MAX wraps around
      // to negative values.
      SetInt(i, add ? static_cast<int32_t>(static_cast<uint32_t>(Int(i)) + static_cast<uint32_t>(n)) : n);
    }
  }
}

Py::Object VX_Point::Assign(const Py::Tuple& args) {
  if (args.size() == 1) {
    VX_Point* q = FromPyObject(Arg(args, 0), "Point is expected in arg 1:\n  Point.Assign(Point p)");
    if (kind_ == kPointDouble) {
      double x = q->X(), y = q->Y();
      SetX(x);
      SetY(y);
    } else {
      // A Point argument is truncated on an integer pair, whereas two floats are rounded in
      // ShiftOrAssignValues: Assign(Point(2.7, 0)) stores x = 2, Assign(2.7, 0) stores 3.
      int32_t x = q->IX(), y = q->IY();
      SetIX(x);
      SetIY(y);
    }
  } else if (args.size() == 2) {
    ShiftOrAssignValues(args, false);
  } else {
    ThrowRuntime("Incorrect # of args to:\n  Point.Assign(number x, number y)\n  Point.Assign(Point p)");
  }
  return Py::None();
}

namespace {
// P += Q (sign 1) or P -= Q (sign -1): reals on a free point, integers
// (Q truncated toward zero) on an integer view.
void AddPoint(VX_Point* p, VX_Point* q, int sign) {
  if (p->kind() == kPointDouble) {
    // q may be p itself, as in p.Add(p), so its coordinates are taken before p changes.
    double x = q->X(), y = q->Y();
    p->SetX(p->X() + sign * x);
    p->SetY(p->Y() + sign * y);
  } else {
    // 64 bits hold any sum or difference of two int32 values, including the negation of INT32_MIN.
    // The cast back keeps the low 32 bits, so 2147483647 + 1 is stored as -2147483648.
    int64_t x = q->IX(), y = q->IY();
    p->SetIX(static_cast<int32_t>(p->IX() + sign * x));
    p->SetIY(static_cast<int32_t>(p->IY() + sign * y));
  }
}
}  // namespace

Py::Object VX_Point::Shift(const Py::Tuple& args) {
  if (args.size() == 1) {
    AddPoint(this, FromPyObject(Arg(args, 0), "Point is expected in arg 1:\n  Point.Shift(Point p)"), 1);
  } else if (args.size() == 2) {
    ShiftOrAssignValues(args, true);
  } else {
    ThrowRuntime("Incorrect # of args to:\n  Point.Shift(number x, number y)\n  Point.Shift(Point p)");
  }
  return Py::None();
}

Py::Object VX_Point::Add(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to:\n  Point.Add(Point p)");
  AddPoint(this, FromPyObject(Arg(args, 0), "Point is expected in arg 1:\n  Point.Add(Point p)"), 1);
  return Py::None();
}

Py::Object VX_Point::Sub(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to:\n  Point.Sub(Point p).");
  AddPoint(this, FromPyObject(Arg(args, 0), "Point is expected in arg 1:\n  Point.Sub(Point p)"), -1);
  return Py::None();
}

Py::Object VX_Point::Mul(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to:\n  Point.Mul(number n).");
  double n = FloatFromArg(Arg(args, 0), "Number is expected in arg 1:\n  Point.Mul(number n)");
  // The products are real numbers even for an integer pair, and rounding happens on storing: (3,
  // 5) times 0.5 gives 1.5 and 2.5, stored as 1 and 2.
  double x = X() * n, y = Y() * n;
  SetX(x);
  SetY(y);
  return Py::None();
}

Py::Object VX_Point::Transform(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to:\n  Point.Transform(Matrix m).");
  // Changes this point in place, where `point * matrix` returns a new one. The result of
  // FromPyObject is dereferenced at once, so a wrong argument has to end in an exception there,
  // not in a null.
  TransformBy(*VX_Matrix::FromPyObject(Arg(args, 0), "Matrix is expected in arg 1:\n  Point.Transform(Matrix m)"));
  return Py::None();
}

}  // namespace vx::script
