// One C function per number slot, shared by every scripting type: Python
// then never calls a reflected slot of ours, and a foreign left operand
// (2 * p, [1] + p) gets NotImplemented instead of being cast unchecked.
#include <unordered_map>

#include "scripting/vx_type.h"

namespace vx::script {
namespace {

// How one type compares: classify judges the right operand first, compare then gives a negative,
// zero or positive number, and message is the error text for an operand that classify refuses.
struct CompareRule {
  CompareFn compare;
  CompareClassFn classify;
  const char* message;
};

// Made at the first call and never freed, so the table can still be read while static objects are
// being destroyed.
std::unordered_map<PyTypeObject*, NumberRules>& Rules() {
  static auto* rules = new std::unordered_map<PyTypeObject*, NumberRules>;
  return *rules;
}
std::unordered_map<PyTypeObject*, CompareRule>& CompareRules() {
  static auto* rules = new std::unordered_map<PyTypeObject*, CompareRule>;
  return *rules;
}

// Looks up the exact type, so a subclass of a registered type finds no rules. The pointer stays
// valid when other types are added, since an unordered_map does not move its elements.
const NumberRules* RulesOf(PyObject* o) {
  auto it = Rules().find(Py_TYPE(o));
  return it == Rules().end() ? nullptr : &it->second;
}

PyObject* NotImplementedResult() { Py_RETURN_NOTIMPLEMENTED; }

// Runs every binary operator. The rules belong to the left operand's type: for 2 * p Python ends
// up calling SlotMul(2, p), int has no rules, and NotImplemented lets Python raise its own
// TypeError.
PyObject* Binary(NumOp op, PyObject* a, PyObject* b) {
  try {
    const NumberRules* ra = RulesOf(a);
    if (!ra) return NotImplementedResult();
    PyObject* first = a;
    Py::Object second(b);
    // Operands of the same type need no coercion. For others the left type decides, and a type
    // without a coerce function refuses them.
    if (Py_TYPE(a) != Py_TYPE(b)) {
      Py::Object replacement;
      switch (ra->coerce ? ra->coerce(a, b, replacement) : Coerce::Refuse) {
        case Coerce::Keep:
          break;
        case Coerce::Replace:
          second = replacement;
          break;
        // The right operand's type does the work here, with the left one as its argument.
        case Coerce::Swap:
          first = b;
          second = Py::Object(a);
          break;
        case Coerce::Refuse:
          return NotImplementedResult();
      }
    }
    // Looked up again because a swap may have changed the type. The new first operand may have no
    // rules at all, which ends as a missing method.
    const NumberRules* rf = RulesOf(first);
    BinaryFn fn = rf ? rf->ops[static_cast<int>(op)] : nullptr;
    if (!fn) ThrowRuntime(kMissingMethod);
    return Py::new_reference_to(fn(first, second));
  } catch (...) {
    // Python calls these slots from C, so a C++ exception must become a Python error and must not
    // leave the function.
    SetErrorFromCurrentException(Py_TYPE(a)->tp_name);
    return nullptr;
  }
}

PyObject* MissingUnary(PyObject*) {
  PyErr_SetString(PyExc_RuntimeError, kMissingMethod);
  return nullptr;
}
// nb_bool returns an int and signals an error with -1, so it cannot share MissingUnary. Testing
// such an object with "if" raises.
int MissingBool(PyObject*) {
  PyErr_SetString(PyExc_RuntimeError, kMissingMethod);
  return -1;
}

PyObject* SlotAdd(PyObject* a, PyObject* b) { return Binary(NumOp::Add, a, b); }
PyObject* SlotSub(PyObject* a, PyObject* b) { return Binary(NumOp::Sub, a, b); }
PyObject* SlotMul(PyObject* a, PyObject* b) { return Binary(NumOp::Mul, a, b); }
PyObject* SlotDiv(PyObject* a, PyObject* b) { return Binary(NumOp::TrueDiv, a, b); }
PyObject* SlotRem(PyObject* a, PyObject* b) { return Binary(NumOp::Rem, a, b); }
PyObject* SlotDivmod(PyObject* a, PyObject* b) { return Binary(NumOp::Divmod, a, b); }
PyObject* SlotPow(PyObject* a, PyObject* b, PyObject*) { return Binary(NumOp::Pow, a, b); }
PyObject* SlotAnd(PyObject* a, PyObject* b) { return Binary(NumOp::And, a, b); }
PyObject* SlotOr(PyObject* a, PyObject* b) { return Binary(NumOp::Or, a, b); }
PyObject* SlotXor(PyObject* a, PyObject* b) { return Binary(NumOp::Xor, a, b); }

// Python turns 1 < p into p > 1 when int gives no answer, so the registered type still arrives as
// a.
PyObject* SlotRichCompare(PyObject* a, PyObject* b, int op) {
  try {
    auto it = CompareRules().find(Py_TYPE(a));
    if (it == CompareRules().end()) return NotImplementedResult();
    const CompareRule& rule = it->second;
    // Must come before compare, which gets b without any further check of its type.
    switch (rule.classify(b)) {
      case CompareWith::kCompare:
        break;
      case CompareWith::kRefuse:
        ThrowRuntime(rule.message);
      case CompareWith::kNotImplemented:
        return NotImplementedResult();
    }
    // One three-way result serves all six operators: -1 makes <, <= and != true, 0 makes <=, ==
    // and >= true.
    int c = rule.compare(a, b);
    bool r = false;
    switch (op) {
      case Py_LT:
        r = c < 0;
        break;
      case Py_LE:
        r = c <= 0;
        break;
      case Py_EQ:
        r = c == 0;
        break;
      case Py_NE:
        r = c != 0;
        break;
      case Py_GT:
        r = c > 0;
        break;
      case Py_GE:
        r = c >= 0;
        break;
    }
    return PyBool_FromLong(r);
  } catch (...) {
    SetErrorFromCurrentException(Py_TYPE(a)->tp_name);
    return nullptr;
  }
}

}  // namespace

void InstallNumberRules(Py::PythonType& b, const NumberRules& rules) {
  // An empty table: PyCXX's own trampolines cast the left operand unchecked.
  b.supportNumberType(0, 0);
  PyTypeObject* type = b.type_object();
  Rules()[type] = rules;
  // The table exists only after supportNumberType, and the assignments below replace its entries.
  PyNumberMethods* n = type->tp_as_number;
  n->nb_add = SlotAdd;
  n->nb_subtract = SlotSub;
  n->nb_multiply = SlotMul;
  n->nb_true_divide = SlotDiv;
  n->nb_remainder = SlotRem;
  n->nb_divmod = SlotDivmod;
  n->nb_power = SlotPow;
  n->nb_and = SlotAnd;
  n->nb_or = SlotOr;
  n->nb_xor = SlotXor;
  n->nb_negative = MissingUnary;
  n->nb_positive = MissingUnary;
  n->nb_absolute = MissingUnary;
  n->nb_invert = MissingUnary;
  n->nb_int = MissingUnary;
  n->nb_float = MissingUnary;
  n->nb_bool = MissingBool;
}

// A second call for the same type replaces its rule. Only the message pointer is kept, so the text
// must live as long as the type. Instances become unhashable and cannot be dictionary keys or set
// members.
void InstallCompare(PyTypeObject* type, CompareFn compare, CompareClassFn classify, const char* message) {
  CompareRules()[type] = CompareRule{compare, classify, message};
  type->tp_richcompare = SlotRichCompare;
  type->tp_hash = PyObject_HashNotImplemented;
}

}  // namespace vx::script
