// Custom dictionaries (of glyphs, fonts, `vx` and the preferences) stored
// as protocol-0 pickles, read back through a restricted unpickler that
// admits no global but set, frozenset, bytearray and Latin-1 bytes: a
// stored pickle can never run code.
#pragma once

#include <string>

#include "scripting/py_support.h"

namespace vx::script {

// Source of the helper module `_vxpickle`, compiled from this text at every
// start before any folder of the user joins sys.path.
const char* VxPickleSource();

// Creates `_vxpickle` in the running interpreter.
void InstallVxPickle();
// Forgets the references held to it (before the interpreter stops).
void ReleaseVxPickle();

// The stored bytes of a dict (protocol 0: never NUL). Python errors pass.
std::string DumpCustomDict(const Py::Object& dict);
// The dict of stored bytes; an empty text gives an empty dict. A refused
// pickle raises pickle.UnpicklingError and leaves the bytes to the caller.
Py::Object LoadCustomDict(const std::string& stored);

}  // namespace vx::script
