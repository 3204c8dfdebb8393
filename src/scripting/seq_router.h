// The subscript router the sequence types share: the interpreter sends
// every key (positions, slices, tags) to one mapping subscript; these
// helpers sort the key out as the old simple-slice protocol would have
// (a negative slice bound gets the length added once, an omitted upper
// bound is 2147483647) and hold the common bound checks and slots.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "scripting/vx_type.h"

namespace vx::script {

struct SimpleSlice {
  int low = 0;
  int high = 0;
};

enum class KeyKind {
  kSlice,  // a slice without step: out gets its bounds
  kInt,    // an int (bool included) in signed 32-bit range: out->low holds it unchanged
  kOther,  // anything else, a slice with a step included
};

// Sorts a key; an int outside signed 32 bits raises IndexError
// "List index is out of range".
KeyKind ClassifyKey(PyObject* key, int count, SimpleSlice* out);
// An index key of an item assignment or read: the length added once when
// negative (IndexError for a key that is not an index).
int IndexAddingLength(PyObject* key, int count);
// TypeError "sequence index must be integer, not '<type>'".
[[noreturn]] void ThrowWrongIndexType(PyObject* key);
// low > high: IndexError "Incorrect indexes for slice operation"; low < 0
// or high > count: IndexError "List index is out of range".
void CheckStrictSlice(int low, int high, int count);
// Bounds held inside 0 .. count; low >= high afterwards means empty.
void ClampSlice(int* low, int* high, int count);

// The items of a sequence, each converted by `convert` (which throws for a
// bad item), all before the caller changes anything.
template <class F>
auto ConvertItems(PyObject* seq, F convert) -> std::vector<decltype(convert(seq))> {
  Py_ssize_t n = PySequence_Size(seq);
  if (n < 0) ThrowPending();
  std::vector<decltype(convert(seq))> items;
  for (Py_ssize_t k = 0; k < n; ++k) {
    Py::Object item(PySequence_GetItem(seq, k), true);
    if (!item.ptr()) ThrowPending();
    items.push_back(convert(item.ptr()));
  }
  return items;
}

// Sets up the number, sequence and mapping tables of a container type:
// every number operator and conversion, concatenation and repetition
// raise "Extension object missing a required method."; the caller fills
// truth value, length, items and subscripts.
void InstallContainerSlots(Py::PythonType& b);

// Length, item read and item assignment (value null: deletion) of a type S
// with Count(), Item(int) and AssignItem(int, PyObject*), and iteration
// that ends after item Count() - 1 (some types answer None past the end).
template <class S>
void InstallItemSlots(PyTypeObject* t) {
  t->tp_as_sequence->sq_length = [](PyObject* o) -> Py_ssize_t {
    try {
      return S::Cast(o)->Count();
    } catch (...) {
      SetErrorFromCurrentException(S::kName);
      return -1;
    }
  };
  t->tp_as_sequence->sq_item = [](PyObject* o, Py_ssize_t i) -> PyObject* {
    try {
      return Py::new_reference_to(S::Cast(o)->Item(i > INT_MAX || i < INT_MIN ? -1 : static_cast<int>(i)));
    } catch (...) {
      SetErrorFromCurrentException(S::kName);
      return nullptr;
    }
  };
  t->tp_as_sequence->sq_ass_item = [](PyObject* o, Py_ssize_t i, PyObject* v) -> int {
    try {
      S::Cast(o)->AssignItem(i > INT_MAX || i < INT_MIN ? -1 : static_cast<int>(i), v);
      return 0;
    } catch (...) {
      SetErrorFromCurrentException(S::kName);
      return -1;
    }
  };
  t->tp_iter = [](PyObject* o) -> PyObject* {
    try {
      S* s = S::Cast(o);
      Py::List items;
      for (int i = 0, n = s->Count(); i < n; ++i) items.append(s->Item(i));
      return PyObject_GetIter(items.ptr());
    } catch (...) {
      SetErrorFromCurrentException(S::kName);
      return nullptr;
    }
  };
}

}  // namespace vx::script
