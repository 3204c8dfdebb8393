/*
 * Registers the plain array types and gives the VX module a function for each sequence name listed
 * here. The names in the table share one function that refuses the call, while VExIntArray builds
 * a list of its own.
 */
#include "scripting/vx_arrays.h"

#include "scripting/vx_module.h"

namespace vx::script {
namespace {

Py::Object Auxiliary(const Py::Tuple&) { ThrowRuntime("This auxiliary object cannot be created explicitly"); }
// A list made this way has no resolver, so its methods work on the storage inside the object and
// need no owner.
Py::Object NewIntArray(const Py::Tuple&) { return VExIntArray::NewFree(); }

// Every kind but the two free value lists is made by its owner only.
constexpr const char* kAuxiliaryKinds[] = {
    "VSBByteArray",   "VSSByteArray",   "VSICharArray",    "VSSWordArray",     "VSSTTPointArray",
    "VSITTGaspArray", "VSITTVdmxArray", "VExGlyphArray",   "VExHintArray",     "VExGuideArray",
    "VExLinkArray",   "VExSeacArray",   "VExReplaceArray", "VExTTHPointArray", "VExTTHCommandArray",
    "VExOTFeatures",  "VExFontNames",   "VExCmapTables",   "VExTTTables",      "VExAnchorArray",
};

}  // namespace

void InitArrayTypes() {
  VSBByteArray::InitType();
  VSSByteArray::InitType();
  VSICharArray::InitType();
  VSSWordArray::InitType();
  VExIntArray::InitType();
}

// InitArrayTypes does not call this; the module has to be passed in separately.
void AddSequenceModuleFunctions(VXModule& m) {
  for (const char* name : kAuxiliaryKinds) m.AddFunction(name, ModuleFunction<Auxiliary>, name);
  m.AddFunction("VExIntArray", ModuleFunction<NewIntArray>, "VExIntArray");
}

}  // namespace vx::script
