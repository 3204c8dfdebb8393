/*
 * Turns script values into C++ numbers, text and bytes, and reports failures in both directions. A
 * conversion that refuses its input throws a Py exception, while a failed Python call goes through
 * ThrowPending, which keeps the error Python already set. Both integer conversions end in
 * HeldTo32, so they share one range rule. At the outer edge, SetErrorFromCurrentException turns
 * whatever was thrown into a pending Python error.
 */
#include "scripting/py_support.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <new>

#include "scripting/element_path.h"

namespace vx::script {

void ThrowRuntime(const std::string& text) { throw Py::RuntimeError(text); }
void ThrowType(const std::string& text) { throw Py::TypeError(text); }
void ThrowIndex(const std::string& text) { throw Py::IndexError(text); }

void ThrowPending() {
  if (!PyErr_Occurred()) PyErr_SetString(PyExc_RuntimeError, "internal error");
  throw Py::Exception();
}

void SetErrorFromCurrentException(const char* where) noexcept {
  try {
    // Rethrows the exception being handled so the clauses below can sort it by type; with none
    // active, this would terminate the program.
    throw;
  } catch (Py::BaseException&) {
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_RuntimeError, "internal error");
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const char* text) {
    PyErr_SetString(PyExc_RuntimeError, text ? text : "internal error");
  } catch (...) {
    PyErr_Format(PyExc_RuntimeError, "internal error in %s", where);
  }
}

bool IsNumber(PyObject* o) { return o && (PyLong_Check(o) || PyFloat_Check(o)); }

float FloatFromPyObject(PyObject* o) {
  if (!o) return 0;
  if (PyFloat_Check(o)) return static_cast<float>(PyFloat_AsDouble(o));
  if (PyLong_Check(o)) {
    double v = PyLong_AsDouble(o);
    // -1.0 is also the honest result for the int -1, so only a pending error marks a failure.
    if (v == -1.0 && PyErr_Occurred()) {
      // Beyond a double's range: the conversion is undefined in the model,
      // so the value saturates rather than failing.
      PyErr_Clear();
      return _PyLong_Sign(o) < 0 ? -HUGE_VALF : HUGE_VALF;
    }
    return static_cast<float>(v);
  }
  return 0;
}

float FloatFromArg(PyObject* o, const std::string& message) {
  if (!IsNumber(o)) ThrowRuntime(message);
  return FloatFromPyObject(o);
}

namespace {
int32_t HeldTo32(PyObject* l) {
  int overflow = 0;
  long v = PyLong_AsLongAndOverflow(l, &overflow);
  if (v == -1 && PyErr_Occurred()) ThrowPending();
  // An overflowing long sets the flag without raising. The range test catches what a 64-bit long
  // still holds: 2147483648 is refused, 2147483647 passes.
  if (overflow || v < INT32_MIN || v > INT32_MAX) ThrowType(kCxxTypeError);
  return static_cast<int32_t>(v);
}
}  // namespace

int32_t PlainInt(PyObject* o) {
  if (!o || !PyLong_Check(o)) ThrowType(kCxxTypeError);
  return HeldTo32(o);
}

int32_t IntLike(PyObject* o) {
  if (!o) ThrowType(kCxxTypeError);
  Py::Object l(PyNumber_Long(o), true);
  if (!l.ptr()) ThrowPending();
  return HeldTo32(l.ptr());
}

PyObject* Arg(const Py::Tuple& args, size_t i) {
  if (i >= static_cast<size_t>(args.size())) ThrowIndex("tuple index out of range");
  // The reference is borrowed from the tuple, so callers must not release it.
  return PyTuple_GET_ITEM(args.ptr(), static_cast<Py_ssize_t>(i));
}

std::string TextFromObject(PyObject* o, const char* message) {
  if (!o || !PyUnicode_Check(o)) ThrowType(message);
  // A lone surrogate such as U+DCE9 becomes the byte 0xE9 again, reversing TextToObject.
  Py::Object b(PyUnicode_AsEncodedString(o, "utf-8", "surrogateescape"), true);
  if (!b.ptr()) ThrowPending();
  const char* s = PyBytes_AS_STRING(b.ptr());
  // The model's texts end at the first NUL.
  return std::string(s);
}

std::string DataFromObject(PyObject* o, const std::string& message) {
  // The explicit size keeps embedded NULs: b"a\0b" gives three bytes, whereas the str "a\0b" gives
  // one through TextFromObject.
  if (PyBytes_Check(o)) return std::string(PyBytes_AS_STRING(o), static_cast<size_t>(PyBytes_GET_SIZE(o)));
  if (PyByteArray_Check(o)) return std::string(PyByteArray_AS_STRING(o), static_cast<size_t>(PyByteArray_GET_SIZE(o)));
  if (PyUnicode_Check(o)) return TextFromObject(o);
  if (o != Py_None) ThrowRuntime(message);
  return std::string();
}

Py::Object TextToObject(std::string_view text) {
  PyObject* s = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
  if (!s) ThrowPending();
  return Py::Object(s, true);
}

std::string FormatG(double v) {
  char buf[64];
  // %g keeps six significant digits, so 1234567 becomes 1.23457e+06 and 0.5 stays 0.5.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

void ThrowOwnerGone(const char* type) {
  ThrowRuntime(std::string(type) + " object refers to a font or glyph that no longer exists");
}

void ThrowElementGone(const char* type) { ThrowRuntime(std::string(type) + " element no longer exists"); }

}  // namespace vx::script
