#include "scripting/vx_weight_vector.h"

#include "scripting/vx_module.h"

namespace vx::script {
namespace {

Py::Object NewWeightVector(const Py::Tuple& args) {
  if (args.size() > 1) ThrowRuntime("Incorrect # of args to: WeightVector([WeightVector])");
  Py::Object r = VX_WeightVector::Own(new VX_WeightVector);
  if (args.size() == 1) {
    VX_WeightVector* w =
        VX_WeightVector::FromPyObject(Arg(args, 0), "WeightVector is expected in arg 1: WeightVector(WeightVector)");
    VX_WeightVector::Cast(r.ptr())->Weights().Copy(&w->Weights());
  }
  return r;
}

}  // namespace

void VX_WeightVector::Setup(Py::PythonType& b) {
  b.doc("WeightVector");
  b.supportSequenceType(Py::PythonType::support_sequence_length | Py::PythonType::support_sequence_item |
                        Py::PythonType::support_sequence_ass_item);
}

void VX_WeightVector::AddModuleFunction(VXModule& m) {
  m.AddFunction("WeightVector", ModuleFunction<NewWeightVector>, "WeightVector");
}

VX_WeightVector* VX_WeightVector::NewAttached(PyObject* parent, const WeightVectorOwner* owner) {
  auto* w = new VX_WeightVector;
  w->parent_ = Py::Object(parent);
  w->owner_ = owner;
  return w;
}

WEIGHTVECTOR& VX_WeightVector::Weights() { return owner_ ? *owner_->resolve(parent_.ptr()) : own_; }

bool VX_WeightVector::GetAttr(const char* name, Py::Object& out) {
  if (std::string(name) != "parent") return false;
  out = owner_ ? parent_ : Py::None();
  return true;
}

void VX_WeightVector::SetAttr(const char* name, const Py::Object&) {
  // As Python says for a type without attribute assignment.
  ThrowType(std::string("'WeightVector' object has only read-only attributes (assign to .") + name + ")");
}

std::string VX_WeightVector::Repr() {
  if (!owner_) return "<WeightVector: orphan>";
  return "<WeightVector: parent font: \"" + owner_->name(parent_.ptr()) + "\">";
}

PyCxx_ssize_t VX_WeightVector::sequence_length() {
  return Guarded(kName, [&]() -> PyCxx_ssize_t {
    return owner_ ? owner_->masterCount(parent_.ptr()) : WEIGHTVECTOR::kMaxMasters;
  });
}

Py::Object VX_WeightVector::sequence_item(Py_ssize_t i) {
  return Guarded(kName, [&] {
    if (i < 0 || i >= sequence_length()) ThrowIndex("Index is out of range");
    return Py::Object(Py::Float(Weights().h[i]));
  });
}

int VX_WeightVector::sequence_ass_item(Py_ssize_t i, const Py::Object& value) {
  return Guarded(kName, [&] {
    if (i < 0 || i >= sequence_length()) ThrowIndex("Index is out of range");
    if (!value.ptr()) ThrowRuntime("Items cannot be deleted in WeightVector");
    if (!PyFloat_Check(value.ptr())) ThrowType(kCxxTypeError);
    Weights().h[i] = PyFloat_AsDouble(value.ptr());
    return 0;
  });
}

}  // namespace vx::script
