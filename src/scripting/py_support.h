// The helper layer every scripting type is built on: strict conversions of
// script values, the guard that turns C++ failures into Python errors, the
// shared number slots and comparison, and the base class of the types.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CXX/Extensions.hxx"
#include "CXX/Objects.hxx"

namespace vx::script {

// The error texts the helper layer raises itself.
inline constexpr const char* kCxxTypeError = "CXX: type error.";
inline constexpr const char* kMissingMethod = "Extension object missing a required method.";
inline constexpr const char* kIndexOutOfRange = "List index is out of range";

[[noreturn]] void ThrowRuntime(const std::string& text);
[[noreturn]] void ThrowType(const std::string& text);
[[noreturn]] void ThrowIndex(const std::string& text);
// Throws for an error already set in the interpreter.
[[noreturn]] void ThrowPending();

// Sets the Python error for the exception being handled (call in a catch
// block): Python errors stay as they are, std::bad_alloc becomes MemoryError,
// a thrown text RuntimeError with that text, anything else RuntimeError
// "internal error in <where>".
void SetErrorFromCurrentException(const char* where) noexcept;

// Runs f and lets only Python errors leave it.
template <class F>
auto Guarded(const char* where, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (Py::BaseException&) {
    throw;
  } catch (...) {
    SetErrorFromCurrentException(where);
    ThrowPending();
  }
}

// Number checks: an int or float (bools and subclasses included).
bool IsNumber(PyObject* o);
// Single precision value of a number; 0 for anything else (raises nothing).
float FloatFromPyObject(PyObject* o);
// FloatFromPyObject of a number; RuntimeError(message) for anything else.
float FloatFromArg(PyObject* o, const std::string& message);
// A "plain int": an int in signed 32-bit range, else TypeError "CXX: type error.".
int32_t PlainInt(PyObject* o);
// A value converted as int() converts (floats truncate, digit strings parse),
// then held to signed 32 bits like PlainInt.
int32_t IntLike(PyObject* o);
// Argument i of a call; IndexError "tuple index out of range" past the end.
PyObject* Arg(const Py::Tuple& args, size_t i);
// The 16-bit storage of a value: its low 16 bits, as the model's signed
// coordinate and metric fields keep what a script gives them.
inline int16_t Low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

// Text of a str value as the model keeps it (UTF-8, undecodable bytes
// carried through surrogateescape); TypeError(message) for anything else.
std::string TextFromObject(PyObject* o, const char* message = kCxxTypeError);
// Binary data given by a script: bytes and bytearray as they are, a str
// as its UTF-8 text, None as no data; RuntimeError(message) otherwise.
std::string DataFromObject(PyObject* o, const std::string& message);
// A str from the model's text, legacy bytes carried as surrogates.
Py::Object TextToObject(std::string_view text);
// printf-style %g of a double, as the types' texts show numbers.
std::string FormatG(double v);

}  // namespace vx::script
