// The scripting VArray: a live fixed-length window onto a run of numbers or
// points inside a model record (a hint's positions, a kerning pair's
// values, a component's shifts...). The parent wrapper finds the run again
// at every access, so a view never reads a record that moved or was freed;
// a view the parent lets go becomes an orphan.
#pragma once

#include <cstdint>

#include "scripting/vx_type.h"

namespace vx::script {

// Element codes of a view.
enum VArrayCode : int32_t {
  kVUInt8 = 1,
  kVInt8 = 2,
  kVUInt16 = 3,
  kVInt16 = 4,
  kVUInt32 = 5,
  kVInt32 = 6,
  kVUInt64 = 7,
  kVInt64 = 8,
  kVFloat = 10,
  kVDouble = 11,
  kVPoint16 = 12,
  kVPointDouble = 13,
};

// The address of element 0 of a view's run inside `parent` and, through
// `count`, its length; a thrown RuntimeError when the record is gone.
using ViewResolver = void* (*)(PyObject* parent, intptr_t selector, int* count);

class VX_VArray : public VXType<VX_VArray> {
 public:
  static constexpr const char* kName = "VArray";
  static void Setup(Py::PythonType& b);
  static void AddMethods() {}
  static void AddModuleFunction(class VXModule& m);

  // A view on the run `resolve(parent, selector)` finds, elements `code`
  // apart by `stride` bytes (-1: the element's own size). `parent` is kept
  // alive; `backSlot`, when given, is the parent's cache field, set now and
  // cleared when the view dies or is detached.
  static VX_VArray* NewView(PyObject* parent, ViewResolver resolve, intptr_t selector, int32_t code,
                            int32_t stride = -1, VX_VArray** backSlot = nullptr);
  ~VX_VArray() override;

  // The view becomes an orphan (no data, length 0).
  void Detach();
  bool IsOrphan() const { return resolve_ == nullptr; }

  int Count();
  Py::Object Item(int i);
  void AssignItem(int i, PyObject* value);

  bool GetAttr(const char*, Py::Object&) { return false; }
  void SetAttr(const char* name, const Py::Object&);
  std::string Repr();

  // The address of element i, found again now; RuntimeError when the view
  // is an orphan or the run no longer has element i.
  char* ElementAddress(int i);

 private:
  char* Element(int i, int* count);

  Py::Object parent_{nullptr};
  ViewResolver resolve_ = nullptr;
  intptr_t selector_ = 0;
  int32_t code_ = 0;
  int32_t stride_ = 0;
  VX_VArray** backSlot_ = nullptr;
};

}  // namespace vx::script
