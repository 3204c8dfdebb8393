#include "scripting/vx_varray.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "scripting/seq_router.h"
#include "scripting/vx_module.h"
#include "scripting/vx_point.h"

namespace vx::script {
namespace {

constexpr const char* kVArrayIndexError = "Index is out of range";
constexpr const char* kUnknownCode = "Internal error: unknown data type";

int SizeOf(int32_t code) {
  switch (code) {
    case kVUInt8:
    case kVInt8:
      return 1;
    case kVUInt16:
    case kVInt16:
      return 2;
    case kVUInt32:
    case kVInt32:
    case kVFloat:
    case kVPoint16:
      return 4;
    case kVUInt64:
    case kVInt64:
    case kVDouble:
      return 8;
    case kVPointDouble:
      return 16;
  }
  return 0;
}

template <class T>
T Load(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
void Put(char* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

void* ElementPair(PyObject* view, intptr_t i) { return VX_VArray::Cast(view)->ElementAddress(static_cast<int>(i)); }

Py::Object VArrayAuxiliary(const Py::Tuple&) { ThrowRuntime("This auxiliary object cannot be created explicitly"); }

// Positions only; slices are not provided.
PyObject* VArraySubscript(PyObject* self, PyObject* key) {
  try {
    VX_VArray* v = VX_VArray::Cast(self);
    if (PySlice_Check(key)) ThrowRuntime(kMissingMethod);
    return Py::new_reference_to(v->Item(IndexAddingLength(key, v->Count())));
  } catch (...) {
    SetErrorFromCurrentException("VArray");
    return nullptr;
  }
}

int VArrayAssSubscript(PyObject* self, PyObject* key, PyObject* value) {
  try {
    VX_VArray* v = VX_VArray::Cast(self);
    if (PySlice_Check(key)) ThrowRuntime(kMissingMethod);
    v->AssignItem(IndexAddingLength(key, v->Count()), value);
    return 0;
  } catch (...) {
    SetErrorFromCurrentException("VArray");
    return -1;
  }
}

}  // namespace

void VX_VArray::Setup(Py::PythonType& b) {
  b.doc("VArray(void)");
  InstallContainerSlots(b);
  PyTypeObject* t = b.type_object();
  InstallItemSlots<VX_VArray>(t);
  t->tp_as_mapping->mp_subscript = VArraySubscript;
  t->tp_as_mapping->mp_ass_subscript = VArrayAssSubscript;
}

void VX_VArray::AddModuleFunction(VXModule& m) {
  m.AddFunction("VArray", ModuleFunction<VArrayAuxiliary>, "VArray(void)");
}

VX_VArray* VX_VArray::NewView(PyObject* parent, ViewResolver resolve, intptr_t selector, int32_t code, int32_t stride,
                              VX_VArray** backSlot) {
  auto* v = new VX_VArray;
  v->parent_ = parent ? Py::Object(parent) : Py::Object(nullptr);
  v->resolve_ = resolve;
  v->selector_ = selector;
  v->code_ = code;
  v->stride_ = stride == -1 ? SizeOf(code) : stride;
  v->backSlot_ = backSlot;
  if (backSlot) *backSlot = v;
  return v;
}

VX_VArray::~VX_VArray() { Detach(); }

void VX_VArray::Detach() {
  if (backSlot_ && *backSlot_ == this) *backSlot_ = nullptr;
  backSlot_ = nullptr;
  resolve_ = nullptr;
  parent_ = Py::Object(nullptr);
}

int VX_VArray::Count() {
  if (IsOrphan()) return 0;
  int n = 0;
  resolve_(parent_.ptr(), selector_, &n);
  return n;
}

char* VX_VArray::Element(int i, int* count) {
  char* data = static_cast<char*>(resolve_(parent_.ptr(), selector_, count));
  return data + static_cast<ptrdiff_t>(i) * stride_;
}

char* VX_VArray::ElementAddress(int i) {
  if (IsOrphan()) ThrowRuntime("VArray element no longer exists");
  int n = 0;
  char* p = Element(i, &n);
  if (i < 0 || i >= n) ThrowRuntime("VArray element no longer exists");
  return p;
}

Py::Object VX_VArray::Item(int i) {
  if (IsOrphan()) return Py::None();
  int n = 0;
  char* p = Element(i, &n);
  if (i < 0 || i >= n) ThrowIndex(kVArrayIndexError);
  switch (code_) {
    case kVUInt8:
      return Py::Long(static_cast<long>(Load<uint8_t>(p)));
    case kVInt8:
      return Py::Long(static_cast<long>(Load<int8_t>(p)));
    case kVUInt16:
      return Py::Long(static_cast<long>(Load<uint16_t>(p)));
    case kVInt16:
      return Py::Long(static_cast<long>(Load<int16_t>(p)));
    case kVUInt32:
    case kVInt32:
    case kVUInt64:
    case kVInt64:
      return Py::Long(static_cast<long>(Load<int32_t>(p)));
    case kVFloat:
      return Py::Float(Load<float>(p));
    case kVDouble:
      return Py::Float(Load<double>(p));
    case kVPoint16:
      return VX_Point::Own(VX_Point::NewView(kPoint16, this, ElementPair, i));
    case kVPointDouble:
      return VX_Point::Own(VX_Point::NewView(kPointDouble, this, ElementPair, i));
  }
  ThrowRuntime(kUnknownCode);
}

void VX_VArray::AssignItem(int i, PyObject* value) {
  const bool point = code_ == kVPoint16 || code_ == kVPointDouble;
  if (!value) {
    if (point) ThrowRuntime("VArray elements cannot be deleted");
    ThrowType(kCxxTypeError);
  }
  if (IsOrphan()) return;
  int n = 0;
  Element(i, &n);
  if (i < 0 || i >= n) ThrowIndex(kVArrayIndexError);
  // The value is converted before the record is looked up again for the write.
  int32_t iv = 0;
  double dv = 0;
  VX_Point* pt = nullptr;
  if (point) {
    pt = VX_Point::Cast(value);
    if (!pt) ThrowRuntime("Point expected to be assigned");
  } else if (code_ == kVFloat || code_ == kVDouble) {
    if (!PyFloat_Check(value)) ThrowType(kCxxTypeError);
    dv = PyFloat_AsDouble(value);
  } else {
    iv = PlainInt(value);
  }
  char* p = Element(i, &n);
  switch (code_) {
    case kVUInt8:
    case kVInt8:
      Put<uint8_t>(p, static_cast<uint8_t>(iv));
      return;
    case kVUInt16:
    case kVInt16:
      Put<uint16_t>(p, static_cast<uint16_t>(iv));
      return;
    case kVUInt32:
    case kVInt32:
      Put<int32_t>(p, iv);
      return;
    case kVUInt64:
    case kVInt64:
      Put<int64_t>(p, iv);
      return;
    case kVFloat:
      Put<float>(p, static_cast<float>(dv));
      return;
    case kVDouble:
      Put<double>(p, dv);
      return;
    case kVPoint16: {
      const int32_t x = pt->IX(), y = pt->IY();  // doubles truncated toward zero
      Put<int16_t>(p, static_cast<int16_t>(x));
      Put<int16_t>(p + 2, static_cast<int16_t>(y));
      return;
    }
    case kVPointDouble:
      Put<double>(p, pt->X());
      Put<double>(p + 8, pt->Y());
      return;
  }
  ThrowRuntime(kUnknownCode);
}

void VX_VArray::SetAttr(const char* name, const Py::Object&) {
  throw Py::TypeError(std::string("'VArray' object has no attribute '") + name + "'");
}

std::string VX_VArray::Repr() {
  if (IsOrphan()) return "<VArray: orphan>";
  int n = 0;
  Element(0, &n);
  std::string s = "[";
  char buf[96];
  for (int i = 0; i < n; ++i) {
    const char* p = Element(i, &n);
    switch (code_) {
      case kVUInt8:
        std::snprintf(buf, sizeof buf, "%d", Load<uint8_t>(p));
        break;
      case kVInt8:
        std::snprintf(buf, sizeof buf, "%d", Load<int8_t>(p));
        break;
      case kVUInt16:
        std::snprintf(buf, sizeof buf, "%d", Load<uint16_t>(p));
        break;
      case kVInt16:
        std::snprintf(buf, sizeof buf, "%d", Load<int16_t>(p));
        break;
      case kVFloat:
        std::snprintf(buf, sizeof buf, "%f", Load<float>(p));
        break;
      case kVDouble:
        std::snprintf(buf, sizeof buf, "%f", static_cast<double>(static_cast<float>(Load<double>(p))));
        break;
      case kVPoint16:
        std::snprintf(buf, sizeof buf, "(%d,%d)", Load<int16_t>(p), Load<int16_t>(p + 2));
        break;
      case kVPointDouble:
        std::snprintf(buf, sizeof buf, "(%f,%f)", Load<double>(p), Load<double>(p + 8));
        break;
      default:
        std::snprintf(buf, sizeof buf, "%d", Load<int32_t>(p));
    }
    if (i) s += ",";
    s += buf;
  }
  return s + "]";
}

}  // namespace vx::script
