/*
 * Implements the scripting rectangle as two corner points held as counted objects, so the same
 * methods serve a free rectangle of doubles and a live view on 16-bit model data. The module
 * function and Assign share one argument parser that fills four floats, which Set then writes
 * through the corners. Where integer and real arithmetic differ, the methods branch on the kind of
 * a corner. Nothing keeps ll below and to the left of ur by itself: Check and the width and height
 * attributes take the corners as they stand, and Validate puts them in order.
 */
#include "scripting/vx_rect.h"

#include "scripting/vx_matrix.h"
#include "scripting/vx_module.h"

namespace vx::script {
namespace {

constexpr const char* kRectDoc =
    "===============================================\n"
    "  Rect - base class to represent rectangle\n"
    "===============================================\n"
    "Integer or float values are accepted as coordinates\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Rect() - generic constructor, creates a Rect with zero coordinates\n"
    "  Rect(Rect r) - copy constructor\n"
    "  Rect(Point p) - creates rectangle with one corner at (0, 0) and another - at coordinates defined by p\n"
    "  Rect(Point p0, Point p1) - creates rectangle defined by the corner points\n"
    "  Rect(x0, y0, x1, y1) - creates a rectangle defined by the coordinates of the corner points\n"
    "\n"
    "ATTRIBUTES:\n"
    "  ll (Point) - position of the left/bottom corner\n"
    "  ur (Point) - position of the right/top corner\n"
    "  x (integer or float) - horizontal position of the left corner\n"
    "  y (integer or float) - vertical position of the bottom corner\n"
    "  width (integer or float) - width of the rectangle\n"
    "  height (integer or float) - height of the rectangle\n"
    "\n"
    "OPERATIONS:\n"
    "  add - Point or Rect must be second operand, rectangle is expanded to include this point or rectange\n"
    "  multiply - second operand must be Matrix. Matrix transformation is applied to the rectangle\n"
    "\n"
    "METHODS\n"
    "  Assign(Rect r) | (Point p0, Point p1) | (x0, y0, x1, y1) - assigns new values to a Rect, the same as "
    "constructor\n"
    "  Shift(Point p) | (x, y) - shifts Rect on a position defined by p or x and y values\n"
    "  Transform(Matrix m) - applies Matrix transformation to the Rect (see Matrix().__doc__)\n"
    "  Resize(width, height) - resizes rectangle to new width and height\n"
    "  Include(Rect r) | (Point p) | (x, y)  - expands rectangle to include new rectangle or point\n"
    "  Check(Rect r) - returns True if r overlaps current rectangle\n"
    "  Check(Point p) - returns True if p is insude current rectangle\n"
    "  Validate() - corrents rectangle's orientation\n";

// The messages of the two call sites that share the corner forms.
struct FormTexts {
  // One text for each argument count: oneKind for 1, twoKinds for 2, one per coordinate for 4, and
  // count for a number of arguments that has no form.
  const char* oneKind;
  const char* twoKinds;
  const char* fourKinds[4];
  const char* count;
};

// The initialisers are positional, so the texts must keep the order of the fields, and
// fourKinds[i] must speak of argument i + 1.
const FormTexts kNewTexts = {
    "Point or Rect is expected in arg 1:\n  Rect(Point p)\n  Rect(Rect r)",
    "Points or Numbers is expected in args:\n  Rect(Point p0, Point p1)\n  Rect(number x, number y)",
    {"Number is expected in arg 1:\n  Rect(number x0, number y0, number x1, number y1)",
     "Number is expected in arg 2:\n  Rect(number x0, number y0, number x1, number y1)",
     "Number is expected in arg 3:\n  Rect(number x0, number y0, number x1, number y1)",
     "Number is expected in arg 4:\n  Rect(number x0, number y0, number x1, number y1)"},
    "Incorrect # of args to:\n  Rect()\n  Rect(Point p)\n  Rect(Rect r)\n  Rect(number x, number y)\n  Rect(Point "
    "ll, Point ur)\n  Rect(number x0, number y0, number x1, number y1)"};

const FormTexts kAssignTexts = {
    "Point or Rect is expected in arg 1:\n  Rect.Assign(Rect r)\n  Rect.Assign(Point p)",
    "Both arguments must be either Points or Numbers:\n  Rect.Assign(Point p0, Point p1)\n  Rect.Assign(number x, "
    "number y)",
    {"Number is expected in arg 1:\n  Rect.Assign(number x0, number y0, number x1, number y1)",
     "Number is expected in arg 2:\n  Rect.Assign(number x0, number y0, number x1, number y1)",
     "Number is expected in arg 3:\n  Rect.Assign(number x0, number y0, number x1, number y1)",
     "Number is expected in arg 4:\n  Rect.Assign(number x0, number y0, number x1, number y1)"},
    "Incorrect # of args to:\n  Rect.Assign()\n  Rect.Assign(Point p)\n  Rect.Assign(Rect r)\n  Rect.Assign(number "
    "x, number y)\n  Rect.Assign(Point ll, Point ur)\n  Rect.Assign(number x0, number y0, number x1, number y1)"};

// The corner values of the constructor forms, each narrowed to single
// precision; `pointIsCorner`: one Point sets both corners (the module
// function) instead of (0, 0)-(p) (Assign).
void CornersFromArgs(const Py::Tuple& args, const FormTexts& t, bool pointIsCorner, float c[4]) {
  // The zeros are results too: no arguments give an all-zero rectangle, and two numbers such as
  // (30, 40) fill only c[2] and c[3], which yields 0, 0, 30, 40.
  c[0] = c[1] = c[2] = c[3] = 0;
  switch (args.size()) {
    case 0:
      return;
    case 1:
      if (VX_Rect* r = VX_Rect::Cast(Arg(args, 0))) {
        // The corners are read out as numbers, so a view on the model gives a snapshot. The values
        // pass through float: a corner at 0.1 arrives as about 0.1000000015.
        c[0] = r->ll().X(), c[1] = r->ll().Y(), c[2] = r->ur().X(), c[3] = r->ur().Y();
      } else if (VX_Point* p = VX_Point::Cast(Arg(args, 0))) {
        c[2] = p->X(), c[3] = p->Y();
        // With p at (3, 4) the flag yields 3, 4, 3, 4; without it the result is 0, 0, 3, 4.
        if (pointIsCorner) c[0] = c[2], c[1] = c[3];
      } else {
        ThrowRuntime(t.oneKind);
      }
      return;
    case 2: {
      VX_Point* p0 = VX_Point::Cast(Arg(args, 0));
      VX_Point* p1 = VX_Point::Cast(Arg(args, 1));
      // Both arguments must be of one sort: a Point next to a number passes neither test and
      // throws.
      if (p0 && p1) {
        c[0] = p0->X(), c[1] = p0->Y(), c[2] = p1->X(), c[3] = p1->Y();
      } else if (IsNumber(Arg(args, 0)) && IsNumber(Arg(args, 1))) {
        c[2] = FloatFromPyObject(Arg(args, 0)), c[3] = FloatFromPyObject(Arg(args, 1));
      } else {
        ThrowRuntime(t.twoKinds);
      }
      return;
    }
    case 4:
      for (int i = 0; i < 4; ++i) c[i] = FloatFromArg(Arg(args, i), t.fourKinds[i]);
      return;
    default:
      // Three arguments end here as well as five or more.
      ThrowRuntime(t.count);
  }
}

// The arguments are parsed before the object is made, so a wrong call throws without having
// created a Rect. The new corners are of the double kind and hold the parsed floats exactly.
Py::Object NewRect(const Py::Tuple& args) {
  float c[4];
  CornersFromArgs(args, kNewTexts, true, c);
  Py::Object r = VX_Rect::Own(new VX_Rect);
  VX_Rect::Cast(r.ptr())->Set(c[0], c[1], c[2], c[3]);
  return r;
}

// Decides only whether the right operand may reach an operator at all. A Matrix after + or a Point
// after * is kept here and refused by RectAdd or RectMul with their own messages.
Coerce RectCoerce(PyObject*, PyObject* b, Py::Object&) {
  return VX_Rect::Cast(b) || VX_Point::Cast(b) || VX_Matrix::Cast(b) ? Coerce::Keep : Coerce::Refuse;
}

// The left operand stays as it is: a free copy is grown and returned, even when the operand is a
// view on the model. Rect(0, 0, 10, 10) + Point(15, -5) gives 0, -5, 15, 10.
Py::Object RectAdd(PyObject* a, const Py::Object& b) {
  VX_Rect* rect = VX_Rect::Cast(a);
  VX_Point* p = VX_Point::Cast(b.ptr());
  VX_Rect* r = VX_Rect::Cast(b.ptr());
  if (!p && !r) ThrowRuntime("Point or Rect is expected as right operand of Rect.operator+");
  Py::Object result = VX_Rect::Own(VX_Rect::NewCopy(*rect));
  VX_Rect* out = VX_Rect::Cast(result.ptr());
  if (p)
    out->IncludePosition(p->X(), p->Y());
  else
    out->IncludeRect(*r);
  return result;
}

// Maps the two corners of a free copy one by one and does not sort them afterwards. A matrix that
// mirrors x turns the span 0..10 into 0..-10, so ll can end up to the right of ur until Validate
// is called.
Py::Object RectMul(PyObject* a, const Py::Object& b) {
  VX_Rect* rect = VX_Rect::Cast(a);
  VX_Matrix* m = VX_Matrix::FromPyObject(b.ptr(), "Matrix is expected as right operand of Rect.operator*");
  Py::Object result = VX_Rect::Own(VX_Rect::NewCopy(*rect));
  VX_Rect* out = VX_Rect::Cast(result.ptr());
  out->ll().TransformBy(*m);
  out->ur().TransformBy(*m);
  return result;
}

// A value written to x, y, width or height: a float as a real (narrowed),
// anything else strictly as an int.
void WriteCoordinate(VX_Point& p, int axis, PyObject* value, VX_Point* base) {
  // The type of the Python value picks the setter, not the kind of the point. `base` is null for x
  // and y; for width and height it is the ll corner, and the value is added to it, so with ll.x at
  // 10 a width of 100 writes 110 to ur.x.
  if (PyFloat_Check(value)) {
    double v = static_cast<float>(PyFloat_AsDouble(value));
    if (base) v += axis == 0 ? base->X() : base->Y();
    axis == 0 ? p.SetX(v) : p.SetY(v);
  } else {
    int32_t n = PlainInt(value);
    // The sum is made in unsigned arithmetic because signed overflow is undefined in C++; a sum
    // beyond 32 bits wraps instead.
    if (base)
      n = static_cast<int32_t>(static_cast<uint32_t>(n) + static_cast<uint32_t>(axis == 0 ? base->IX() : base->IY()));
    axis == 0 ? p.SetIX(n) : p.SetIY(n);
  }
}

}  // namespace

// ll() and ur() dereference their cast without a test, so both corners must hold a Point from the
// start and at all times after.
VX_Rect::VX_Rect() : ll_(VX_Point::Own(new VX_Point)), ur_(VX_Point::Own(new VX_Point)) {}

// The two free corners made by the constructor are replaced by views that share one resolver and
// differ only in the selector. The raw pointer returned still has to be put under a reference with
// Own, as the callers of NewCopy do.
VX_Rect* VX_Rect::NewView16(PyObject* parent, PairResolver resolve, intptr_t llSelector, intptr_t urSelector) {
  auto* r = new VX_Rect;
  r->ll_ = VX_Point::Own(VX_Point::NewView(kPoint16, parent, resolve, llSelector));
  r->ur_ = VX_Point::Own(VX_Point::NewView(kPoint16, parent, resolve, urSelector));
  return r;
}

// The copy has double corners whatever the kind of r, and a double holds each 16-bit or 32-bit
// integer without loss. This is what lets the operators work on a view without writing to the
// model.
VX_Rect* VX_Rect::NewCopy(VX_Rect& r) {
  auto* c = new VX_Rect;
  c->Set(r.ll().X(), r.ll().Y(), r.ur().X(), r.ur().Y());
  return c;
}

// Writes the values in the order given and does not compare them, so x0 may be greater than x1.
void VX_Rect::Set(double x0, double y0, double x1, double y1) {
  ll().SetX(x0);
  ll().SetY(y0);
  ur().SetX(x1);
  ur().SetY(y1);
}

// Moves a side only outward, and a position already inside writes nothing. The four tests are
// independent, with no else, because in a rectangle whose corners are crossed one position can
// pass both tests of an axis: x = 5 against ll.x = 10 and ur.x = 0 sets both to 5.
void VX_Rect::IncludePosition(double x, double y) {
  if (ll().X() > x) ll().SetX(x);
  if (ll().Y() > y) ll().SetY(y);
  if (x > ur().X()) ur().SetX(x);
  if (y > ur().Y()) ur().SetY(y);
}

void VX_Rect::IncludeRect(VX_Rect& r) {
  // All four values are read before the first write, since r may be this same rectangle or a view
  // on the same storage. Including both corners also covers an r whose corners are crossed.
  double x0 = r.ll().X(), y0 = r.ll().Y(), x1 = r.ur().X(), y1 = r.ur().Y();
  IncludePosition(x0, y0);
  IncludePosition(x1, y1);
}

void VX_Rect::Setup(Py::PythonType& b) {
  b.doc(kRectDoc);
  NumberRules rules;
  rules.coerce = RectCoerce;
  rules.ops[static_cast<int>(NumOp::Add)] = RectAdd;
  rules.ops[static_cast<int>(NumOp::Mul)] = RectMul;
  InstallNumberRules(b, rules);
}

void VX_Rect::AddMethods() {
  AddMethod<&VX_Rect::Assign>("Assign");
  AddMethod<&VX_Rect::Shift>("Shift");
  AddMethod<&VX_Rect::Transform>("Transform");
  AddMethod<&VX_Rect::Resize>("Resize");
  AddMethod<&VX_Rect::Include>("Include");
  AddMethod<&VX_Rect::Check>("Check");
  AddMethod<&VX_Rect::Validate>("Validate");
}

void VX_Rect::AddModuleFunction(VXModule& m) {
  m.AddFunction("Rect", ModuleFunction<NewRect>, "Rect(Point ll,Point ur)");
}

// Returns false for an unknown name and leaves the answer to the caller. The numbers follow the
// kind of the corner: a Python float for doubles, a Python int for the integer kinds.
bool VX_Rect::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  auto number = [](VX_Point& p, int axis, VX_Point* minus) -> Py::Object {
    if (p.kind() == kPointDouble) {
      double v = axis == 0 ? p.X() : p.Y();
      if (minus) v -= axis == 0 ? minus->X() : minus->Y();
      return Py::Float(v);
    }
    // Widened to 64 bits before the subtraction, because the distance between two 32-bit
    // coordinates may not fit in 32 bits. The result is negative when the corners are crossed.
    int64_t v = axis == 0 ? p.IX() : p.IY();
    if (minus) v -= axis == 0 ? minus->IX() : minus->IY();
    return Py::Object(PyLong_FromLongLong(v), true);
  };
  if (n == "ll" || n == "ur") {
    VX_Point& p = n == "ll" ? ll() : ur();
    // Scripts get a free Point here, not a view: changing r.ll.x alters only that copy. To move
    // the corner, a Point is assigned to r.ll as a whole.
    out = VX_Point::Own(new VX_Point(static_cast<float>(p.X()), static_cast<float>(p.Y())));
  } else if (n == "x" || n == "y") {
    out = number(ll(), n == "x" ? 0 : 1, nullptr);
  } else if (n == "width" || n == "height") {
    out = number(ur(), n == "width" ? 0 : 1, &ll());
  } else {
    return false;
  }
  return true;
}

void VX_Rect::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  if (n == "ll" || n == "ur") {
    VX_Point* p = VX_Point::FromPyObject(value.ptr(), "Point is expected to be assigned to attribute \"" + n + "\"");
    VX_Point& corner = n == "ll" ? ll() : ur();
    if (corner.kind() == kPointDouble) {
      // Both coordinates are read before either is written, so a write to the corner cannot change
      // a value still to be read, should p show the same storage.
      double x = p->X(), y = p->Y();
      corner.SetX(x);
      corner.SetY(y);
    } else {
      int32_t x = p->IX(), y = p->IY();
      corner.SetIX(x);
      corner.SetIY(y);
    }
  } else if (n == "x" || n == "y") {
    // Moves ll alone while ur stays, so the size changes with it: x = 10 on a rectangle spanning
    // 0..100 leaves a width of 90. A script that wants a given position and size must therefore
    // set x and y before width and height.
    WriteCoordinate(ll(), n == "x" ? 0 : 1, value.ptr(), nullptr);
  } else if (n == "width" || n == "height") {
    WriteCoordinate(ur(), n == "width" ? 0 : 1, value.ptr(), &ll());
  } else {
    ThrowRuntime("class Rect has no attribute " + n);
  }
}

std::string VX_Rect::Repr() {
  return "<Rect: " + FormatG(ll().X()) + "," + FormatG(ll().Y()) + "," + FormatG(ur().X()) + "," + FormatG(ur().Y()) +
         ">";
}

// The parser finishes before Set runs, so wrong arguments leave the rectangle unchanged. A call
// without arguments sets all four coordinates to zero.
Py::Object VX_Rect::Assign(const Py::Tuple& args) {
  float c[4];
  CornersFromArgs(args, kAssignTexts, false, c);
  Set(c[0], c[1], c[2], c[3]);
  return Py::None();
}

Py::Object VX_Rect::Shift(const Py::Tuple& args) {
  VX_Point* p = nullptr;
  float dx = 0, dy = 0;
  if (args.size() == 1) {
    p = VX_Point::FromPyObject(Arg(args, 0), "Point is expected in arg 1:\n  Rect.Shift(Point p)");
  } else if (args.size() == 2) {
    dx = FloatFromArg(Arg(args, 0), "Number is expected in arg 1:\n  Rect.Shift(number x, number y)");
    dy = FloatFromArg(Arg(args, 1), "Number is expected in arg 2:\n  Rect.Shift(number x, number y)");
  } else {
    ThrowRuntime("Incorrect # of args to:\n  Rect.Shift(Point p)\n  Rect.Shift(number x, number y).");
  }
  VX_Point* corners[2] = {&ll(), &ur()};
  // The kind of ll decides for both corners, which relies on the two being of the same kind, as
  // the constructor and NewView16 make them.
  if (ll().kind() == kPointDouble) {
    double x = p ? p->X() : dx, y = p ? p->Y() : dy;
    for (VX_Point* c : corners) {
      c->SetX(c->X() + x);
      c->SetY(c->Y() + y);
    }
  } else if (p) {
    // Read once, ahead of the loop: if p shows the storage of a corner, reading it again after the
    // first corner moved would add a different amount to the second.
    int32_t x = p->IX(), y = p->IY();
    for (VX_Point* c : corners) {
      c->SetIX(static_cast<int32_t>(static_cast<uint32_t>(c->IX()) + static_cast<uint32_t>(x)));
      c->SetIY(static_cast<int32_t>(static_cast<uint32_t>(c->IY()) + static_cast<uint32_t>(y)));
    }
  } else {
    for (VX_Point* c : corners) {
      // The cast cuts toward zero and does not round: a coordinate of 10 shifted by 2.7 becomes
      // 12, and -10 becomes -7.
      c->SetIX(static_cast<int32_t>(static_cast<float>(c->IX()) + dx));
      c->SetIY(static_cast<int32_t>(static_cast<float>(c->IY()) + dy));
    }
  }
  return Py::None();
}

// Works in place, on the model itself when the corners are views, whereas the * operator returns a
// free copy. The corners are not sorted afterwards.
Py::Object VX_Rect::Transform(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to:\n  Rect.Transform(Matrix m).");
  VX_Matrix* m = VX_Matrix::FromPyObject(Arg(args, 0), "Matrix is expected in arg 1:\n  Rect.Transform(Matrix m)");
  ll().TransformBy(*m);
  ur().TransformBy(*m);
  return Py::None();
}

Py::Object VX_Rect::Resize(const Py::Tuple& args) {
  if (args.size() != 2) ThrowRuntime("Incorrect # of args to:\n  Resize(number x, number y).");
  float w = FloatFromArg(Arg(args, 0), "Number is expected in arg 1:\n  Rect.Resize(number x, number y)");
  float h = FloatFromArg(Arg(args, 1), "Number is expected in arg 2:\n  Rect.Resize(number x, number y)");
  // ll is the fixed corner and only ur moves. On integer corners the sum is cut toward zero: ll.x
  // = 10 with a width of 20.9 gives ur.x = 30.
  if (ur().kind() == kPointDouble) {
    ur().SetX(ll().X() + w);
    ur().SetY(ll().Y() + h);
  } else {
    ur().SetIX(static_cast<int32_t>(static_cast<float>(ll().IX()) + w));
    ur().SetIY(static_cast<int32_t>(static_cast<float>(ll().IY()) + h));
  }
  return Py::None();
}

Py::Object VX_Rect::Include(const Py::Tuple& args) {
  if (args.size() == 1) {
    if (VX_Point* p = VX_Point::Cast(Arg(args, 0)))
      IncludePosition(p->X(), p->Y());
    else if (VX_Rect* r = VX_Rect::Cast(Arg(args, 0)))
      IncludeRect(*r);
    else
      ThrowRuntime("Point or Rect is expected in arg 1:\n  Rect.Include(Point p)\n  Rect.Include(Rect r)");
  } else if (args.size() == 2) {
    float x = FloatFromArg(Arg(args, 0), "Number is expected in arg 1:\n  Rect.Include(number x, number y)");
    float y = FloatFromArg(Arg(args, 1), "Number is expected in arg 2:\n  Rect.Include(number x, number y)");
    IncludePosition(x, y);
  } else {
    ThrowRuntime(
        "Incorrect # of args to:\n  Rect.Include(Point p)\n  Rect.Include(Rect r)\n  Rect.Include(number x, number "
        "y)");
  }
  return Py::None();
}

// Answers with the integer 1 or 0. All comparisons assume that ll is not beyond ur: no point
// counts as inside a rectangle whose corners are crossed, so Validate comes first when the order
// is in doubt.
Py::Object VX_Rect::Check(const Py::Tuple& args) {
  double x = 0, y = 0;
  if (args.size() == 1) {
    if (VX_Point* p = VX_Point::Cast(Arg(args, 0))) {
      x = p->X(), y = p->Y();
    } else if (VX_Rect* r = VX_Rect::Cast(Arg(args, 0))) {
      // Two rectangles are apart when one begins strictly after the other ends on some axis.
      // Shared edges therefore count as overlap: the spans 0..10 and 10..20 meet, because 10 > 10
      // is false.
      bool apart = ll().X() > r->ur().X() || ll().Y() > r->ur().Y() || r->ll().X() > ur().X() || r->ll().Y() > ur().Y();
      return Py::Object(PyLong_FromLong(apart ? 0 : 1), true);
    } else {
      ThrowRuntime("Point or Rect is expected in arg 1:\n  Rect.Check(Point)\n  Rect.Check(Rect r)");
    }
  } else if (args.size() == 2) {
    x = FloatFromArg(Arg(args, 0), "Number is expected in arg 1:\n  Rect.Check(number x, number y)");
    y = FloatFromArg(Arg(args, 1), "Number is expected in arg 2:\n  Rect.Check(number x, number y)");
  } else {
    ThrowRuntime(
        "Incorrect # of args to:\n  Rect.Check(Point p)\n  Rect.Check(Rect r)\n  Rect.Check(number x, number y)");
  }
  bool inside = ll().X() <= x && x <= ur().X() && ll().Y() <= y && y <= ur().Y();
  return Py::Object(PyLong_FromLong(inside ? 1 : 0), true);
}

// Sorts each axis on its own, so the corners may exchange one coordinate and keep the other: 10,
// 0, 0, 5 becomes 0, 0, 10, 5. Both values are held in locals first, because the first write
// overwrites one of them.
Py::Object VX_Rect::Validate(const Py::Tuple&) {
  if (ll().X() > ur().X()) {
    double a = ll().X(), b = ur().X();
    ll().SetX(b);
    ur().SetX(a);
  }
  if (ll().Y() > ur().Y()) {
    double a = ll().Y(), b = ur().Y();
    ll().SetY(b);
    ur().SetY(a);
  }
  return Py::None();
}

}  // namespace vx::script
