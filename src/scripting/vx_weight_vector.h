// The scripting WeightVector: the weights with which a multiple-master
// font's masters are blended, free or shown in place for a font. As a
// sequence it shows the horizontal weights.
#pragma once

#include <string>

#include "base/weight_vector.h"
#include "scripting/vx_type.h"

namespace vx::script {

// How an attached vector reaches its owner: the owner's WEIGHTVECTOR (or a
// thrown RuntimeError when the owner is gone), its master count and the
// name its text shows.
struct WeightVectorOwner {
  WEIGHTVECTOR* (*resolve)(PyObject* parent);
  int (*masterCount)(PyObject* parent);
  std::string (*name)(PyObject* parent);
};

class VX_WeightVector : public VXType<VX_WeightVector> {
 public:
  static constexpr const char* kName = "WeightVector";
  static void Setup(Py::PythonType& b);
  static void AddMethods() {}
  static void AddModuleFunction(class VXModule& m);

  VX_WeightVector() = default;
  static VX_WeightVector* NewAttached(PyObject* parent, const WeightVectorOwner* owner);

  // The vector shown: the owner's, or this object's own.
  WEIGHTVECTOR& Weights();

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

  PyCxx_ssize_t sequence_length() override;
  Py::Object sequence_item(Py_ssize_t i) override;
  int sequence_ass_item(Py_ssize_t i, const Py::Object& value) override;

 private:
  WEIGHTVECTOR own_;
  Py::Object parent_{nullptr};
  const WeightVectorOwner* owner_ = nullptr;
};

}  // namespace vx::script
