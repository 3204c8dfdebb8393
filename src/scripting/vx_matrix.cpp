/*
 * Gives scripts a planar affine transformation held as six numbers. The operators +, - and * build
 * a new matrix and leave their operands alone, while Assign, Add, Sub, Mul and Transform change
 * the matrix they are called on. Both ways of combining two transformations go through Followed,
 * which fixes the order of composition. The constructor and Assign share the helpers that read six
 * numbers into a local array, so bad input raises before any matrix is made or changed.
 */
#include "scripting/vx_matrix.h"

#include "scripting/vx_module.h"

namespace vx::script {
namespace {

constexpr const char* kMatrixDoc =
    "===============================================\n"
    "  Matrix - class to represent planar transformations\n"
    "===============================================\n"
    "Matrix is used to perform following transformations:\n"
    "  x1 = x * a + y * b + e\n"
    "  y1 = x * c + y * d + f\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Matrix() - generic constructor, creates a Matrix that makes no change to coordinates\n"
    "  Matrix(Matrix) - copy constructor\n"
    "  Matrix([a, b, c, d, e, f]) - creates a Matrix and assigns coordinates from the list of float numbers\n"
    "  Matrix(a, b, c, d, e, f) - creates a Matrix and assigns coordinates from float numbers\n"
    "\n"
    "ATTRIBUTES:\n"
    "  a, b, c, d, e, f (float) - Matrix parameters\n"
    "\n"
    "OPERATIONS:\n"
    "  add - Matrix must be second operand, all parameters are added\n"
    "  subtract - Matrix must be second operand, all parameters are subtracted\n"
    "  multiply (with Matrix) - matrixes are multiplied\n"
    "  multiply (with float number) - all parameters are scaled by the operand\n"
    "\n"
    "METHODS\n"
    "  Assign - assigns new values to a Matrix, uses the same syntax as in constructors\n"
    "  Add(Matrix m) - adds values of the Matrix m to current matrix\n"
    "  Sub(Matrix m) - subtracts values of the Matrix m from current matrix\n"
    "  Mul(float s) - mutiplies Matrix's parameters to s value\n"
    "  Transform(Matrix m) - applies Matrix m transformation to the current Matrix\n"
    "\n";

// The order must match the layout of v, because FieldIndex's result is used directly as an index
// into it.
const char* const kFieldNames[6] = {"a", "b", "c", "d", "e", "f"};

int FieldIndex(const char* name) {
  for (int i = 0; i < 6; ++i)
    if (std::string(name) == kFieldNames[i]) return i;
  return -1;
}

// Six numbers of a sequence, all checked before any is used.
bool SixFromSequence(PyObject* seq, double out[6], const char* lengthMessage, const char* itemMessage) {
  // False means only that seq is not a sequence, and out is then untouched, so the caller can
  // raise its own type message. Every other problem raises here; a list of five numbers, for
  // instance, gives lengthMessage.
  if (!PySequence_Check(seq)) return false;
  Py_ssize_t n = PySequence_Size(seq);
  if (n < 0) ThrowPending();
  if (n != 6) ThrowRuntime(lengthMessage);
  // All items are fetched and held as owned references first, so the type check and the conversion
  // see the same six objects.
  Py::Object items[6];
  for (int i = 0; i < 6; ++i) {
    items[i] = Py::Object(PySequence_GetItem(seq, i), true);
    if (!items[i].ptr()) ThrowPending();
  }
  for (int i = 0; i < 6; ++i)
    if (!IsNumber(items[i].ptr())) ThrowRuntime(itemMessage);
  for (int i = 0; i < 6; ++i) out[i] = FloatFromPyObject(items[i].ptr());
  return true;
}

// The caller must already have checked that there are exactly six arguments.
void SixFromArgs(const Py::Tuple& args, double out[6], const char* message) {
  for (int i = 0; i < 6; ++i)
    if (!IsNumber(Arg(args, i))) ThrowRuntime(message);
  for (int i = 0; i < 6; ++i) out[i] = FloatFromPyObject(Arg(args, i));
}

Py::Object New(const Py::Tuple& args) {
  // The default is the identity, so Matrix() leaves points where they are.
  double v[6] = {1, 0, 0, 1, 0, 0};
  switch (args.size()) {
    case 0:
      break;
    case 1:
      if (VX_Matrix* m = VX_Matrix::Cast(Arg(args, 0))) {
        // Copying through the constructor narrows each number to single precision: 0.1 becomes
        // about 0.1000000015. The sequence and six-number forms have no such cast.
        for (int i = 0; i < 6; ++i) v[i] = static_cast<float>(m->v[i]);
      } else if (!SixFromSequence(Arg(args, 0), v, "6 Numbers are expected in Sequence: Matrix(Sequence)",
                                  "Number types are expected in Sequence: Matrix(Sequence)")) {
        ThrowRuntime("Matrix or Seqence is expected in arg 1:\n Matrix(Matrix) \n Matrix(Sequence)");
      }
      break;
    case 6:
      SixFromArgs(args, v, "Number types are expected in Matrix(num,num,num,num,num,num)");
      break;
    default:
      ThrowRuntime(
          "Incorrect # of args to:\n Matrix()\n Matrix(Matrix)\n Matrix(Sequence)\n "
          "Matrix(num,num,num,num,num,num)");
  }
  return VX_Matrix::Own(new VX_Matrix(v[0], v[1], v[2], v[3], v[4], v[5]));
}

// One rule serves all operators, so it lets numbers through even where only a matrix fits; OpAdd
// and OpSub then raise their own message for something like m + 5.
Coerce MatrixCoerce(PyObject*, PyObject* b, Py::Object&) {
  return VX_Matrix::Cast(b) || IsNumber(b) ? Coerce::Keep : Coerce::Refuse;
}

Py::Object OpAdd(PyObject* a, const Py::Object& b) {
  VX_Matrix* m = VX_Matrix::Cast(a);
  // The operand is checked before the copy is allocated, so an error leaves nothing to free. OpSub
  // and OpMul keep the same order.
  VX_Matrix* n = VX_Matrix::FromPyObject(b.ptr(), "Incorrect right operand of operator +: Matrix is expected");
  auto* r = VX_Matrix::NewCopy(*m);
  for (int i = 0; i < 6; ++i) r->v[i] += n->v[i];
  return VX_Matrix::Own(r);
}

Py::Object OpSub(PyObject* a, const Py::Object& b) {
  VX_Matrix* m = VX_Matrix::Cast(a);
  VX_Matrix* n = VX_Matrix::FromPyObject(b.ptr(), "Incorrect right operand of operator -: Matrix is expected");
  auto* r = VX_Matrix::NewCopy(*m);
  for (int i = 0; i < 6; ++i) r->v[i] -= n->v[i];
  return VX_Matrix::Own(r);
}

Py::Object OpMul(PyObject* a, const Py::Object& b) {
  VX_Matrix* m = VX_Matrix::Cast(a);
  // A matrix on the right means composition, with the left operand applied first. A number scales
  // all six values, the shift e and f included, so (1,0,0,1,10,0) * 2 gives (2,0,0,2,20,0).
  if (VX_Matrix* n = VX_Matrix::Cast(b.ptr())) return VX_Matrix::Own(m->Followed(*n));
  if (!IsNumber(b.ptr())) ThrowRuntime("Incorrect right operand of operator *: Matrix or Number is expected");
  double s = FloatFromPyObject(b.ptr());
  auto* r = VX_Matrix::NewCopy(*m);
  for (int i = 0; i < 6; ++i) r->v[i] *= s;
  return VX_Matrix::Own(r);
}

}  // namespace

void VX_Matrix::Setup(Py::PythonType& b) {
  b.doc(kMatrixDoc);
  NumberRules rules;
  rules.coerce = MatrixCoerce;
  rules.ops[static_cast<int>(NumOp::Add)] = OpAdd;
  rules.ops[static_cast<int>(NumOp::Sub)] = OpSub;
  rules.ops[static_cast<int>(NumOp::Mul)] = OpMul;
  InstallNumberRules(b, rules);
}

void VX_Matrix::AddMethods() {
  AddMethod<&VX_Matrix::Assign>("Assign");
  AddMethod<&VX_Matrix::Add>("Add");
  AddMethod<&VX_Matrix::Sub>("Sub");
  AddMethod<&VX_Matrix::Mul>("Mul");
  AddMethod<&VX_Matrix::Transform>("Transform");
}

void VX_Matrix::AddModuleFunction(VXModule& m) { m.AddFunction("Matrix", ModuleFunction<New>, "Matrix()"); }

// Composes two transformations: this one is applied to a point first, then n. The order matters.
// Scaling by 2 followed by a shift of 10 in x gives e = 1*0 + 0*0 + 10 = 10, while the shift
// followed by the scaling gives e = 2*10 + 0*0 + 0 = 20. The result is a new matrix that the
// caller must take over, as OpMul and Transform do with Own.
VX_Matrix* VX_Matrix::Followed(const VX_Matrix& n) const {
  const double a = v[0], b = v[1], c = v[2], d = v[3], e = v[4], f = v[5];
  const double A = n.v[0], B = n.v[1], C = n.v[2], D = n.v[3], E = n.v[4], F = n.v[5];
  return new VX_Matrix(A * a + B * c, A * b + B * d, C * a + D * c, C * b + D * d, A * e + B * f + E,
                       C * e + D * f + F);
}

bool VX_Matrix::GetAttr(const char* name, Py::Object& out) {
  int i = FieldIndex(name);
  if (i < 0) return false;
  out = Py::Float(v[i]);
  return true;
}

void VX_Matrix::SetAttr(const char* name, const Py::Object& value) {
  int i = FieldIndex(name);
  if (i < 0) return;  // other names are accepted and change nothing
  if (!IsNumber(value.ptr())) ThrowRuntime("numeric value on assignment is expected");
  v[i] = FloatFromPyObject(value.ptr());
}

std::string VX_Matrix::Repr() {
  std::string s = "VX.Matrix(";
  for (int i = 0; i < 6; ++i) s += FormatG(v[i]) + (i < 5 ? "," : ")");
  return s;
}

Py::Object VX_Matrix::Assign(const Py::Tuple& args) {
  // Assign() without arguments therefore sets all six values to 0, unlike Matrix(), which starts
  // from the identity.
  double n[6] = {0, 0, 0, 0, 0, 0};
  switch (args.size()) {
    case 0:
      break;
    case 1:
      if (VX_Matrix* m = Cast(Arg(args, 0))) {
        for (int i = 0; i < 6; ++i) n[i] = m->v[i];
      } else if (!SixFromSequence(Arg(args, 0), n, "6 Numbers are expected in Tuple: Matrix(Tuple)",
                                  "Number types are expected in Tuple Matrix(Tuple)")) {
        ThrowRuntime("Type missmatch Matrix(Matrix) | Matrix(Tuple)");
      }
      break;
    case 6:
      SixFromArgs(args, n, "Number types are expected in Matrix(a,b,c,d,e,f)");
      break;
    default:
      ThrowRuntime("Incorrect # of args to Assign() | Assign(Matrix) | Assign(float,float,float,float,float,float).");
  }
  // v is written only here, after every check and conversion, so a failed Assign keeps the old
  // values.
  for (int i = 0; i < 6; ++i) v[i] = n[i];
  return Py::None();
}

Py::Object VX_Matrix::Add(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to Add(Matrix).");
  VX_Matrix* m = FromPyObject(Arg(args, 0), "Incorrect type of parameter: Matrix is expected");
  // m may be this same matrix: each value is read before it is overwritten, so m.Add(m) doubles
  // all six.
  for (int i = 0; i < 6; ++i) v[i] += m->v[i];
  return Py::None();
}

Py::Object VX_Matrix::Sub(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to Sub(Matrix).");
  VX_Matrix* m = FromPyObject(Arg(args, 0), "Incorrect type of parameter: Matrix is expected");
  for (int i = 0; i < 6; ++i) v[i] -= m->v[i];
  return Py::None();
}

Py::Object VX_Matrix::Mul(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to Mul(Number).");
  // Only a number is accepted here, although operator * also takes a matrix; Transform is the
  // in-place form of that product.
  double s = FloatFromArg(Arg(args, 0), "Incorrect type of parameter: Number is expected");
  for (int i = 0; i < 6; ++i) v[i] *= s;
  return Py::None();
}

Py::Object VX_Matrix::Transform(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to Transform(Matrix).");
  VX_Matrix* m = FromPyObject(Arg(args, 0), "Incorrect type of parameter: Matrix or Number is expected");
  // The product is finished in a separate object before v is overwritten, because each result
  // needs several old values and m may be this same matrix. Own ties the temporary to r, which
  // releases it on return.
  Py::Object r = Own(Followed(*m));
  for (int i = 0; i < 6; ++i) v[i] = Cast(r.ptr())->v[i];
  return Py::None();
}

}  // namespace vx::script
