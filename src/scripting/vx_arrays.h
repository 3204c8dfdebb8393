// The sequences over plain model arrays: value lists (`VExIntArray`,
// `VExTTStemArray`) handing out values or free copies, the byte and word
// arrays kept as a data pointer and a count (`VSBByteArray`,
// `VSSByteArray`, `VSICharArray`, `VSSWordArray`) and the record arrays of
// that form (`VSITTGaspArray`, `VSITTVdmxArray`, `VSSTTPointArray`) whose
// elements are new wrappers bound to a record.
//
// Every list is found again at each call through its owner wrapper (a
// counted reference) and a resolver, never kept by address. Writes check
// every value before the first change; no count field grows past its range
// ("Error in Reference Array module").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/exarray.h"
#include "scripting/ref_array.h"
#include "scripting/seq_router.h"
#include "scripting/vex_sequence.h"

namespace vx::script {

// ---------------------------------------------------------------------------
// Value lists over an EXARRAY<T>.

// The list an owner keeps: a thrown RuntimeError when it no longer exists.
template <class T>
using ExListResolver = EXARRAY<T>* (*)(PyObject* owner, intptr_t selector);

// Traits V of a value list:
//   static constexpr const char* kName;   using T = record;
//   static Py::Object Out(const T&);      // the value handed out
//   static T In(PyObject*);               // converts or throws (checks only)
//   static std::string Text(const T&);    // the element's text in repr
template <class V>
class VExValueArray : public VXType<VExValueArray<V>> {
 public:
  using T = typename V::T;
  static constexpr const char* kName = V::kName;

  // A free list of its own.
  static Py::Object NewFree() { return VExValueArray::Own(new VExValueArray); }
  // The list `resolve(owner, selector)` finds at every call.
  static Py::Object NewView(PyObject* owner, ExListResolver<T> resolve, intptr_t selector = 0) {
    auto* a = new VExValueArray;
    a->owner_ = Py::Object(owner);
    a->resolve_ = resolve;
    a->selector_ = selector;
    return VExValueArray::Own(a);
  }

  EXARRAY<T>& List() { return resolve_ ? *resolve_(owner_.ptr(), selector_) : own_; }

  static void Setup(Py::PythonType& b);
  static void AddMethods() {
    VXType<VExValueArray<V>>::template AddMethod<&VExValueArray::AppendM>("append");
    VXType<VExValueArray<V>>::template AddMethod<&VExValueArray::InsertM>("insert");
  }
  bool GetAttr(const char*, Py::Object&) { return false; }
  void SetAttr(const char* name, const Py::Object&) {
    ThrowRuntime(std::string("class ") + kName + " has no attribute " + name);
  }
  std::string Repr() {
    EXARRAY<T>& l = List();
    std::string s = "[";
    for (int i = 0; i < l.count; ++i) {
      if (i) s += ',';
      s += V::Text(l.data[i]);
    }
    return s + "]";
  }

  Py::Object AppendM(const Py::Tuple& args) {
    T v = V::In(Arg(args, 0));
    List().Append(&v, 1);
    return Py::None();
  }
  Py::Object InsertM(const Py::Tuple& args) {
    int32_t i = IntLike(Arg(args, 0));
    if (i < 0) ThrowIndex(kIndexOutOfRange);
    T v = V::In(Arg(args, 1));
    EXARRAY<T>& l = List();
    l.InsertAt(&v, i > l.count ? l.count : i, 1);
    return Py::None();
  }

  Py::Object Item(int i) {
    EXARRAY<T>& l = List();
    if (i < 0 || i >= l.count) ThrowIndex(kIndexOutOfRange);
    return V::Out(l.data[i]);
  }
  void AssignItem(int i, PyObject* v) {
    EXARRAY<T>& l = List();
    if (i < 0) ThrowIndex(kIndexOutOfRange);
    if (!v) {
      if (i >= l.count) ThrowIndex(kIndexOutOfRange);
      l.RemoveAt(i, 1, true);
      return;
    }
    T value = V::In(v);
    EXARRAY<T>& now = List();
    if (i >= now.count) ThrowIndex(kIndexOutOfRange);
    now.data[i] = value;
  }
  Py::Object GetSlice(int low, int high) {
    EXARRAY<T>& l = List();
    CheckStrictSlice(low, high, l.count);
    Py::List out;
    for (int i = low; i < high; ++i) out.append(V::Out(l.data[i]));
    return out;
  }
  void SetSlice(int low, int high, PyObject* value) {
    CheckStrictSlice(low, high, List().count);
    const int n = high - low;
    if (!value) {
      List().RemoveAt(low, n, true);
      return;
    }
    if (!PySequence_Check(value)) {
      T v = V::In(value);
      EXARRAY<T>& l = List();
      for (int i = low; i < high; ++i) l.data[i] = v;
      return;
    }
    // Every item is converted before the list changes.
    std::vector<T> items = ConvertItems(value, V::In);
    const int m = static_cast<int>(items.size());
    EXARRAY<T>& l = List();
    if (m < n) l.RemoveAt(low, n - m, true);
    if (m > n) l.InsertAt(nullptr, low, m - n);
    for (int k = 0; k < m; ++k) l.data[low + k] = items[static_cast<size_t>(k)];
  }
  int Count() { return List().count; }

 private:
  EXARRAY<T> own_;
  Py::Object owner_{nullptr};
  ExListResolver<T> resolve_ = nullptr;
  intptr_t selector_ = 0;
};

struct IntValues {
  static constexpr const char* kName = "VExIntArray";
  using T = int32_t;
  static Py::Object Out(const T& v) { return Py::Long(static_cast<long>(v)); }
  static T In(PyObject* o) { return PlainInt(o); }
  static std::string Text(const T& v) { return std::to_string(v); }
};
using VExIntArray = VExValueArray<IntValues>;

// ---------------------------------------------------------------------------
// Arrays kept as a data pointer and a count of type C.

template <class T, class C>
struct VSFields {
  T** data;
  C* count;
};
template <class T, class C>
using VSResolver = VSFields<T, C> (*)(PyObject* owner, intptr_t selector);

// Traits A of such an array: kName; T (stored) and C (the count);
// `static T In(PyObject*)` converts or refuses a value (before anything
// changes); `static Py::Object Out(PyObject* owner, VSResolver<T, C>,
// intptr_t selector, int i, const T& value)` hands element i out;
// kRecords: the array holds records (it then has `clean`).
template <class A>
class VSArray : public VXType<VSArray<A>> {
 public:
  using T = typename A::T;
  using C = typename A::C;
  static constexpr const char* kName = A::kName;

  static Py::Object New(PyObject* owner, VSResolver<T, C> resolve, intptr_t selector = 0) {
    auto* a = new VSArray;
    a->owner_ = Py::Object(owner);
    a->resolve_ = resolve;
    a->selector_ = selector;
    return VSArray::Own(a);
  }

  static void Setup(Py::PythonType& b);
  static void AddMethods() {
    VXType<VSArray<A>>::template AddMethod<&VSArray::AppendM>("append");
    VXType<VSArray<A>>::template AddMethod<&VSArray::InsertM>("insert");
    if constexpr (A::kRecords) VXType<VSArray<A>>::template AddMethod<&VSArray::CleanM>("clean");
  }
  bool GetAttr(const char*, Py::Object&) { return false; }
  void SetAttr(const char* name, const Py::Object&) {
    ThrowRuntime(std::string("class ") + kName + " has no attribute " + name);
  }
  std::string Repr() { return "<VSArray: " + std::to_string(static_cast<long>(*Fields().count)) + " elements>"; }

  Py::Object AppendM(const Py::Tuple& args) {
    const T v = A::In(Arg(args, 0));
    REFARRAY<T, C> r;
    Attach(r);
    r.Append(v);
    return Py::None();
  }
  Py::Object InsertM(const Py::Tuple& args) {
    int32_t i = IntLike(Arg(args, 0));
    if (i < 0) ThrowIndex(kIndexOutOfRange);
    const T v = A::In(Arg(args, 1));
    REFARRAY<T, C> r;
    Attach(r);
    if (i >= Count())
      r.Append(v);
    else
      r.InsertAt(v, i);
    return Py::None();
  }
  Py::Object CleanM(const Py::Tuple&) {
    REFARRAY<T, C> r;
    Attach(r);
    r.SetCount(0);
    return Py::None();
  }
  int Count() {
    C n = *Fields().count;
    return n < 1 ? 0 : static_cast<int>(n);
  }
  Py::Object Item(int i) {
    if (i < 0 || i >= Count()) ThrowIndex(kIndexOutOfRange);
    return A::Out(owner_.ptr(), resolve_, selector_, i, (*Fields().data)[i]);
  }
  void AssignItem(int i, PyObject* v) {
    if (i < 0) ThrowIndex(kIndexOutOfRange);
    REFARRAY<T, C> r;
    if (!v) {
      if (i >= Count()) ThrowIndex(kIndexOutOfRange);
      Attach(r);
      r.RemoveAt(i);
      return;
    }
    const T value = A::In(v);
    Attach(r);
    *r.ElementAt(i) = value;  // grows the array to i + 1
  }
  Py::Object GetSlice(int low, int high) {
    ClampSlice(&low, &high, Count());
    Py::List out;
    for (int i = low; i < high; ++i) out.append(Item(i));
    return out;
  }
  void SetSlice(int low, int high, PyObject* value) {
    CheckStrictSlice(low, high, Count());
    const int n = high - low;
    REFARRAY<T, C> r;
    if (!value) {
      Attach(r);
      r.RemoveAt(low, n);
      return;
    }
    if (!PySequence_Check(value)) {
      const T v = A::In(value);
      Attach(r);
      for (int i = low; i < high; ++i) *r.ElementAt(i) = v;
      return;
    }
    // Every item converted, and the new length checked, before the first change.
    std::vector<T> items = ConvertItems(value, A::In);
    const int m = static_cast<int>(items.size());
    if (Count() - n + m > REFARRAY<T, C>::MaxCount()) throw kRefArrayError;
    Attach(r);
    if (m < n) r.RemoveAt(low, n - m);
    if (m > n) r.InsertAt(items[0], low, m - n);
    for (int k = 0; k < m; ++k) *r.ElementAt(low + k) = items[static_cast<size_t>(k)];
  }
  // The whole array becomes the items of a sequence (all converted first).
  void Replace(PyObject* value) {
    if (!PySequence_Check(value)) ThrowRuntime("Sequence expected to be assigned");
    std::vector<T> items = ConvertItems(value, A::In);
    if (static_cast<int64_t>(items.size()) > REFARRAY<T, C>::MaxCount()) throw kRefArrayError;
    REFARRAY<T, C> r;
    Attach(r);
    r.SetCount(0);
    for (const T& v : items) r.Append(v);
  }

 private:
  VSFields<T, C> Fields() { return resolve_(owner_.ptr(), selector_); }
  void Attach(REFARRAY<T, C>& r) {
    VSFields<T, C> f = Fields();
    r.Attach(f.data, f.count);
  }

  Py::Object owner_{nullptr};
  VSResolver<T, C> resolve_ = nullptr;
  intptr_t selector_ = 0;
};

// Integer elements: stored as T, seen as V (int8_t for bytes read signed),
// low bits kept on writes.
template <class T_, class V, class C_>
struct IntItems {
  using T = T_;
  using C = C_;
  static constexpr bool kRecords = false;
  static T In(PyObject* o) { return static_cast<T>(PlainInt(o)); }
  static Py::Object Out(PyObject*, VSResolver<T, C>, intptr_t, int, const T& v) {
    return Py::Long(static_cast<long>(static_cast<V>(v)));
  }
};
struct BByteTraits : IntItems<uint8_t, uint8_t, uint8_t> {
  static constexpr const char* kName = "VSBByteArray";
};
struct SByteTraits : IntItems<uint8_t, uint8_t, int16_t> {
  static constexpr const char* kName = "VSSByteArray";
};
struct ICharTraits : IntItems<uint8_t, int8_t, int32_t> {
  static constexpr const char* kName = "VSICharArray";
};
struct SWordTraits : IntItems<uint16_t, uint16_t, int16_t> {
  static constexpr const char* kName = "VSSWordArray";
};
using VSBByteArray = VSArray<BByteTraits>;
using VSSByteArray = VSArray<SByteTraits>;
using VSICharArray = VSArray<ICharTraits>;
using VSSWordArray = VSArray<SWordTraits>;

// Registers the types of this header and the VX functions of the 22
// sequence kinds.
void InitArrayTypes();
void AddSequenceModuleFunctions(class VXModule& m);

// The slots of the value and integer arrays (implemented once for the
// templates above).
template <class S>
void InstallArraySlots(Py::PythonType& b) {
  InstallContainerSlots(b);
  PyTypeObject* t = b.type_object();
  t->tp_as_number->nb_bool = [](PyObject* o) -> int {
    try {
      return S::Cast(o)->Count() > 0;
    } catch (...) {
      SetErrorFromCurrentException(S::kName);
      return -1;
    }
  };
  InstallItemSlots<S>(t);
  t->tp_as_mapping->mp_subscript = [](PyObject* o, PyObject* key) -> PyObject* {
    try {
      S* s = S::Cast(o);
      SimpleSlice slice;
      switch (ClassifyKey(key, s->Count(), &slice)) {
        case KeyKind::kSlice:
          return Py::new_reference_to(s->GetSlice(slice.low, slice.high));
        case KeyKind::kInt:
          return Py::new_reference_to(s->Item(IndexAddingLength(key, s->Count())));
        case KeyKind::kOther:
          ThrowWrongIndexType(key);
      }
      return nullptr;
    } catch (...) {
      SetErrorFromCurrentException(S::kName);
      return nullptr;
    }
  };
  t->tp_as_mapping->mp_ass_subscript = [](PyObject* o, PyObject* key, PyObject* v) -> int {
    try {
      S* s = S::Cast(o);
      SimpleSlice slice;
      switch (ClassifyKey(key, s->Count(), &slice)) {
        case KeyKind::kSlice:
          s->SetSlice(slice.low, slice.high, v);
          return 0;
        case KeyKind::kInt:
          s->AssignItem(IndexAddingLength(key, s->Count()), v);
          return 0;
        case KeyKind::kOther:
          ThrowWrongIndexType(key);
      }
      return 0;
    } catch (...) {
      SetErrorFromCurrentException(S::kName);
      return -1;
    }
  };
}

template <class V>
void VExValueArray<V>::Setup(Py::PythonType& b) {
  b.doc(V::kName);
  InstallArraySlots<VExValueArray<V>>(b);
}

template <class A>
void VSArray<A>::Setup(Py::PythonType& b) {
  b.doc(A::kName);
  InstallArraySlots<VSArray<A>>(b);
}

}  // namespace vx::script
