// Weak handles by which script wrappers name model objects (fonts, glyphs):
// a slot table with generations, so a handle to an object that was
// destroyed resolves to null, and a slot or an address reused later is
// never mistaken for the old object. Objects are known by address; their
// destructors call Retire, which costs nothing while no handle exists.
#pragma once

#include <cstdint>

struct ScriptHandle {
  uint32_t slot = 0;  // 0 = no object
  uint32_t gen = 0;

  uint64_t Packed() const { return (uint64_t(gen) << 32) | slot; }
  static ScriptHandle Unpack(uint64_t v) { return {uint32_t(v & 0xFFFFFFFFu), uint32_t(v >> 32)}; }
  bool operator==(const ScriptHandle&) const = default;
};

namespace ScriptHandles {

// The handle of `object` (the same one for as long as the object lives).
ScriptHandle Acquire(const void* object);
// The object a handle names, or null once it was destroyed.
void* Resolve(ScriptHandle handle);
// Called by the destructor of an object that may have a handle: every
// handle to it resolves to null from now on.
void Retire(const void* object);
// Number of objects that have a handle (tests).
int LiveCount();

}  // namespace ScriptHandles
