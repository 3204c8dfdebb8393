// How a wrapper reaches a record inside the model: never by a kept
// address, but by its owner's script handle and the record's index, looked
// up again at every call. A font closed or a glyph deleted, or an array
// restructured under the wrapper, then gives a Python error, not a read of
// freed memory.
#pragma once

#include "base/script_handles.h"
#include "scripting/py_support.h"

namespace vx::script {

// RuntimeError "<Type> object refers to a font or glyph that no longer exists".
[[noreturn]] void ThrowOwnerGone(const char* type);
// RuntimeError "<Type> element no longer exists".
[[noreturn]] void ThrowElementGone(const char* type);

// The owner a handle names; the owner-gone error when it was destroyed.
template <class Owner>
Owner* ResolveOwner(ScriptHandle handle, const char* type) {
  void* p = ScriptHandles::Resolve(handle);
  if (!p) ThrowOwnerGone(type);
  return static_cast<Owner*>(p);
}

// Record `index` of a model array with `count` entries; the element-gone
// error when the index is no longer inside it.
template <class T>
T& ElementAt(T* data, int count, int index, const char* type) {
  if (index < 0 || index >= count || !data) ThrowElementGone(type);
  return data[index];
}

}  // namespace vx::script
