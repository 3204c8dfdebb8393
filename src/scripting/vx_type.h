// The base of every scripting type: one Python type object per class,
// methods and attribute handlers run inside the guard, and operators go
// through one shared set of number slots that never trusts its operands.
//
// Adding a type T:
//   class VX_T : public VXType<VX_T> {
//    public:
//     static constexpr const char* kName = "T";  // the Python type name
//     static void Setup(Py::PythonType& b);   // doc, number/compare rules
//     static void AddMethods();               // AddMethod<&VX_T::M>("M")...
//     bool GetAttr(const char* name, Py::Object& out);
//     void SetAttr(const char* name, const Py::Object& value);
//     std::string Repr();
//   };
// then call VX_T::InitType() once per process and add the module function
// to the VX module at every start (see vx_module.h).
#pragma once

#include <string>

#include "scripting/py_support.h"

namespace vx::script {

// Binary operators of the shared number table.
enum class NumOp { Add, Sub, Mul, TrueDiv, Rem, Divmod, Pow, And, Or, Xor, Count };

// What a type's coerce rule does with a foreign right operand.
enum class Coerce { Keep, Replace, Swap, Refuse };
using CoerceFn = Coerce (*)(PyObject* a, PyObject* b, Py::Object& replacement);
using BinaryFn = Py::Object (*)(PyObject* a, const Py::Object& b);
// Three-way compare of two operands of the type.
using CompareFn = int (*)(PyObject* a, PyObject* b);

struct NumberRules {
  CoerceFn coerce = nullptr;  // null: every foreign operand is refused
  BinaryFn ops[static_cast<int>(NumOp::Count)] = {};
};

// Installs the shared number table on a type (slots named by no rule raise
// "Extension object missing a required method.").
void InstallNumberRules(Py::PythonType& b, const NumberRules& rules);
// How a comparison treats its right operand.
enum class CompareWith { kCompare, kRefuse, kNotImplemented };
using CompareClassFn = CompareWith (*)(PyObject* b);

// Installs the shared rich comparison: operands that `classify` accepts are
// compared with `compare` (three-way, mapped onto the operator); refused
// ones raise RuntimeError(message); the others get NotImplemented (so
// `x == None` is False). The type becomes unhashable.
void InstallCompare(PyTypeObject* type, CompareFn compare, CompareClassFn classify, const char* message);

template <class T>
class VXType : public Py::PythonExtension<T> {
 public:
  using Base = Py::PythonExtension<T>;

  // Sets up the type object once per process; module functions are added
  // at every start of the interpreter.
  static void InitType() {
    static bool done = false;
    if (done) return;
    Py::PythonType& b = Base::behaviors();
    b.name(T::kName);
    b.supportGetattr();
    b.supportSetattr();
    b.supportRepr();
    T::Setup(b);
    T::AddMethods();
    b.readyType();
    done = true;
  }

  // The object behind `o` when its type is exactly T's, else null.
  static T* Cast(PyObject* o) { return o && Py_TYPE(o) == Base::type_object() ? static_cast<T*>(o) : nullptr; }
  // The object behind `o`; RuntimeError(message) when it is not a T.
  static T* FromPyObject(PyObject* o, const std::string& message) {
    T* t = Cast(o);
    if (!t) ThrowRuntime(message);
    return t;
  }
  // A new reference to a new object (never put wrappers on the stack).
  static Py::Object Own(T* t) { return Py::Object(t, true); }

  Py::Object getattr(const char* name) override {
    return Guarded(T::kName, [&] {
      Py::Object out;
      if (static_cast<T*>(this)->GetAttr(name, out)) return out;
      if (std::string(name) == "__class__") return Py::Object(reinterpret_cast<PyObject*>(Base::type_object()));
      return this->getattr_default(name);
    });
  }

  int setattr(const char* name, const Py::Object& value) override {
    return Guarded(T::kName, [&] {
      if (value.ptr() == nullptr)
        ThrowRuntime(std::string("Attempt to delete attribute \"") + name + "\" of class " + T::kName);
      static_cast<T*>(this)->SetAttr(name, value);
      return 0;
    });
  }

  Py::Object repr() override {
    return Guarded(T::kName, [&] { return Py::Object(TextToObject(static_cast<T*>(this)->Repr())); });
  }

 protected:
  template <Py::Object (T::*M)(const Py::Tuple&)>
  static void AddMethod(const char* name) {
    methodName<M> = name;
    Base::add_varargs_method(name, &VXType<T>::Call<M>, "");
  }

 private:
  template <Py::Object (T::*M)(const Py::Tuple&)>
  static inline const char* methodName = "";

  template <Py::Object (T::*M)(const Py::Tuple&)>
  Py::Object Call(const Py::Tuple& args) {
    try {
      return (static_cast<T*>(this)->*M)(args);
    } catch (Py::BaseException&) {
      throw;
    } catch (...) {
      std::string where = std::string(T::kName) + "." + methodName<M>;
      SetErrorFromCurrentException(where.c_str());
      ThrowPending();
    }
  }
};

// A module function: the C entry that PyCXX's method table takes, around a
// C++ body that may throw.
template <Py::Object (*F)(const Py::Tuple&)>
PyObject* ModuleFunction(PyObject*, PyObject* args) {
  try {
    Py::Tuple t(args);
    return Py::new_reference_to(F(t));
  } catch (...) {
    SetErrorFromCurrentException("VX");
    return nullptr;
  }
}

}  // namespace vx::script
