#include "scripting/vx_veltrax.h"

#include "scripting/vx_module.h"

namespace vx::script {
namespace {

Py::Object New(const Py::Tuple&) { return VX_Veltrax::Own(new VX_Veltrax); }

}  // namespace

void VX_Veltrax::Setup(Py::PythonType& b) { b.doc("Veltrax interface"); }

void VX_Veltrax::AddMethods() { AddMethod<&VX_Veltrax::SetCurrentFont>("_setcurrentfont"); }

void VX_Veltrax::AddModuleFunction(VXModule& m) { m.AddFunction("Veltrax", ModuleFunction<New>, "Veltrax interface"); }

bool VX_Veltrax::GetAttr(const char*, Py::Object&) { return false; }

void VX_Veltrax::SetAttr(const char* name, const Py::Object&) {
  ThrowRuntime(std::string("class Veltrax has no attribute ") + name);
}

std::string VX_Veltrax::Repr() { return "<Veltrax interface>"; }

Py::Object VX_Veltrax::SetCurrentFont(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to: Veltrax._setcurrentfont(handle)");
  unsigned long long h = PyLong_AsUnsignedLongLongMask(Arg(args, 0));
  if (PyErr_Occurred()) ThrowPending();
  currentFont = h;
  return Py::None();
}

}  // namespace vx::script
