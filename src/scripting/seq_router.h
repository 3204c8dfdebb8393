// The subscript router the sequence types share: the interpreter sends
// every key (positions, slices, tags) to one mapping subscript; these
// helpers sort the key out as the old simple-slice protocol would have
// (a negative slice bound gets the length added once, an omitted upper
// bound is 2147483647) and hold the common bound checks and slots.
#pragma once

#include <cstdint>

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

// Sets up the number, sequence and mapping tables of a container type:
// every number operator and conversion, concatenation and repetition
// raise "Extension object missing a required method."; the caller fills
// truth value, length, items and subscripts.
void InstallContainerSlots(Py::PythonType& b);

}  // namespace vx::script
