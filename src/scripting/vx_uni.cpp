/*
 * Wraps one unsigned 32-bit value as a script object that can be built from a number, a
 * hexadecimal text or another Uni. Comparison accepts a Uni or a Python int on the right, and both
 * sides are reduced to 32 bits first.
 */
#include "scripting/vx_uni.h"

#include <cstdio>
#include <cstdlib>

#include "scripting/vx_module.h"

namespace vx::script {
namespace {

// A hexadecimal text as strtoul reads it: blanks skipped, an optional 0x,
// up to the first character that is no digit; 0 when there is none.
uint32_t HexValue(const std::string& text) { return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16)); }

Py::Object NewUni(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to: \n Uni() \n Uni(float x,float y)\n Uni(Uni P)");
  PyObject* x = Arg(args, 0);
  uint32_t v;
  // A str is read as hexadecimal but a number is taken as it is: "41" and "0x41" both give 65,
  // while 41 stays 41. Text without leading digits gives 0.
  if (PyNumber_Check(x) && !VX_Uni::Cast(x))
    v = static_cast<uint32_t>(IntLike(x));
  else if (PyUnicode_Check(x))
    v = HexValue(TextFromObject(x));
  else
    v = VX_Uni::FromPyObject(x, "Uni type is expected in arg 1: Uni(Uni)")->value;
  return VX_Uni::Own(new VX_Uni(v));
}

uint32_t ValueOf(PyObject* o) {
  if (VX_Uni* u = VX_Uni::Cast(o)) return u->value;
  return static_cast<uint32_t>(PlainInt(o));
}

int UniCompare(PyObject* a, PyObject* b) {
  uint32_t x = ValueOf(a), y = ValueOf(b);
  // Compared rather than subtracted, since a difference such as 0xFFFFFFFF - 0 does not fit an
  // int.
  return x < y ? -1 : x > y ? 1 : 0;
}

CompareWith UniCompareWith(PyObject* b) {
  // Lets through just the types ValueOf can read.
  if (VX_Uni::Cast(b) || PyLong_Check(b)) return CompareWith::kCompare;
  return PyFloat_Check(b) ? CompareWith::kRefuse : CompareWith::kNotImplemented;
}

}  // namespace

void VX_Uni::Setup(Py::PythonType& b) {
  b.doc("Uni(Int value)");
  InstallCompare(b.type_object(), UniCompare, UniCompareWith, "Uni type is expected in to compare");
}

void VX_Uni::AddModuleFunction(VXModule& m) { m.AddFunction("Uni", ModuleFunction<NewUni>, "Uni(Int value)"); }

bool VX_Uni::GetAttr(const char* name, Py::Object& out) {
  if (std::string(name) != "value") return false;
  out = Py::Object(PyLong_FromUnsignedLong(value), true);
  return true;
}

void VX_Uni::SetAttr(const char* name, const Py::Object& v) {
  if (std::string(name) != "value")
    ThrowRuntime(std::string("class Uni has no attribute ") + name + " or it is read-only");
  // Stricter than the constructor: hexadecimal text and another Uni are refused here.
  if (!PyLong_Check(v.ptr())) ThrowRuntime("Incorrect type of arg assigned to value of Uni");
  value = static_cast<uint32_t>(PlainInt(v.ptr()));
}

std::string VX_Uni::Repr() {
  char buf[32];
  // Pads to at least four digits: 0x41 gives "uni0041", 0x1F600 gives "uni1f600".
  std::snprintf(buf, sizeof buf, "uni%.4x", value);
  return buf;
}

}  // namespace vx::script
