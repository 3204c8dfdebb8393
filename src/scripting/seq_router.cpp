/*
 * Turns Python subscript keys into int positions and slice bounds for sequence types that pass in
 * their current length. ClassifyKey sorts the key first. Its slice bounds may still lie outside
 * the list, so CheckStrictSlice or ClampSlice has to follow, and IndexAddingLength serves callers
 * that count negative positions from the end. Failures leave as C++ exceptions, except in the two
 * Missing slots, which Python calls directly.
 */
#include "scripting/seq_router.h"

#include <climits>

namespace vx::script {
namespace {

int HeldToInt32(Py_ssize_t v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }

// Adds the length once and leaves the rest to the bound checks: with count 5, -2 becomes 3, while
// -9 becomes -4 and stays negative.
int SliceBound(PyObject* v, int count, int omitted) {
  if (v == Py_None) return omitted;
  if (!PyIndex_Check(v)) ThrowType("slice indices must be integers or None or have an __index__ method");
  // With no exception type given, a huge integer is clipped to the Py_ssize_t range instead of
  // raising.
  Py_ssize_t b = PyNumber_AsSsize_t(v, nullptr);
  // -1 is also a valid bound, so only a pending Python error marks a failure.
  if (b == -1 && PyErr_Occurred()) ThrowPending();
  if (b < 0) b += count;
  return HeldToInt32(b);
}

PyObject* MissingBinary(PyObject*, PyObject*) {
  PyErr_SetString(PyExc_RuntimeError, kMissingMethod);
  return nullptr;
}
PyObject* MissingRepeat(PyObject*, Py_ssize_t) {
  PyErr_SetString(PyExc_RuntimeError, kMissingMethod);
  return nullptr;
}

}  // namespace

KeyKind ClassifyKey(PyObject* key, int count, SimpleSlice* out) {
  if (PySlice_Check(key)) {
    auto* s = reinterpret_cast<PySliceObject*>(key);
    if (s->step != Py_None) return KeyKind::kOther;
    out->low = SliceBound(s->start, count, 0);
    out->high = SliceBound(s->stop, count, INT_MAX);
    return KeyKind::kSlice;
  }
  if (PyLong_Check(key)) {
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(key, &overflow);
    if (overflow || v > INT_MAX || v < INT_MIN) ThrowIndex(kIndexOutOfRange);
    out->low = static_cast<int>(v);
    return KeyKind::kInt;
  }
  return KeyKind::kOther;
}

int IndexAddingLength(PyObject* key, int count) {
  if (!PyIndex_Check(key)) ThrowWrongIndexType(key);
  Py_ssize_t i = PyNumber_AsSsize_t(key, PyExc_IndexError);
  if (i == -1 && PyErr_Occurred()) ThrowPending();
  if (i < 0) i += count;
  return HeldToInt32(i);
}

void ThrowWrongIndexType(PyObject* key) {
  ThrowType(std::string("sequence index must be integer, not '") + Py_TYPE(key)->tp_name + "'");
}

void CheckStrictSlice(int low, int high, int count) {
  if (low > high) ThrowIndex("Incorrect indexes for slice operation");
  if (low < 0 || high > count) ThrowIndex(kIndexOutOfRange);
}

void ClampSlice(int* low, int* high, int count) {
  if (*low < 0) *low = 0;
  if (*high > count) *high = count;
  // Crossed bounds collapse to an empty run: low 4 and high 2 become 2 and 2.
  if (*low > *high) *low = *high;
}

void InstallContainerSlots(Py::PythonType& b) {
  InstallNumberRules(b, NumberRules{});
  // These calls provide the tables written to below, so a caller must fill its own slots after
  // this function.
  b.supportSequenceType(0);
  b.supportMappingType(0);
  PyTypeObject* t = b.type_object();
  t->tp_as_sequence->sq_concat = MissingBinary;
  t->tp_as_sequence->sq_repeat = MissingRepeat;
}

}  // namespace vx::script
