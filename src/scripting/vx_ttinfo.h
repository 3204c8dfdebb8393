// The scripting TrueType records and information block: TTStem (always a
// copy), TTGasp, TTVdmx and TTPoint (free, or elements bound to record i of
// an array kept as a data pointer and a count), their record sequences
// (`VSITTGaspArray`, `VSITTVdmxArray`, `VSSTTPointArray`, `VExTTStemArray`)
// and TTInfo, a font's TrueType block or a free one. Elements and lists
// find their array again at every call through their owner.
#pragma once

#include <string>

#include "model/font/tt_info.h"
#include "model/glyph/glyph.h"
#include "scripting/element_path.h"
#include "scripting/vx_arrays.h"

class FONT;

namespace vx::script {

// The state of an element of a record array: a record of its own, or
// record `index` of the array `resolve(parent, selector)` finds.
template <class D, class R, class C>
class VSPElement : public VXType<D> {
 public:
  using Record_t = R;
  using Count_t = C;
  // Record i of the array; `parent` is kept alive.
  static D* NewBound(PyObject* parent, VSResolver<R, C> resolve, intptr_t selector, int index) {
    auto* e = new D;
    e->parent_ = Py::Object(parent);
    e->resolve_ = resolve;
    e->selector_ = selector;
    e->index_ = index;
    return e;
  }
  static D* NewCopy(const R& r) {
    auto* e = new D;
    e->own_ = r;
    return e;
  }
  bool IsBound() const { return resolve_ != nullptr; }
  R& Record() {
    if (!resolve_) return own_;
    VSFields<R, C> f = resolve_(parent_.ptr(), selector_);
    if (index_ < 0 || index_ >= static_cast<int>(*f.count) || !*f.data) ThrowElementGone(D::kName);
    return (*f.data)[index_];
  }

 protected:
  R own_{};
  Py::Object parent_{nullptr};
  VSResolver<R, C> resolve_ = nullptr;
  intptr_t selector_ = 0;
  int index_ = -1;
};

class VX_TTGasp : public VSPElement<VX_TTGasp, TTINFO_GASPRECORD, int32_t> {
 public:
  static constexpr const char* kName = "TTGasp";
  static void Setup(Py::PythonType& b) { b.doc("TTGasp"); }
  static void AddMethods() {}
  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();
};

class VX_TTVdmx : public VSPElement<VX_TTVdmx, TTINFO_VDMXRECORD, int32_t> {
 public:
  static constexpr const char* kName = "TTVdmx";
  static void Setup(Py::PythonType& b) { b.doc("TTVdmx"); }
  static void AddMethods() {}
  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();
};

class VX_TTPoint : public VSPElement<VX_TTPoint, TTpoint, int16_t> {
 public:
  static constexpr const char* kName = "TTPoint";
  static void Setup(Py::PythonType& b);
  static void AddMethods() {}
  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();
};

class VX_TTStem : public VXType<VX_TTStem> {
 public:
  static constexpr const char* kName = "TTStem";
  static void Setup(Py::PythonType& b) { b.doc("TTStem"); }
  static void AddMethods() {}
  static VX_TTStem* NewCopy(const TTINFO_STEMRECORD& r) {
    auto* s = new VX_TTStem;
    s->record.Assign(r);
    s->record.width = r.width;
    s->record.ppm1 = r.ppm1;
    return s;
  }
  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();
  TTINFO_STEMRECORD record;
};

struct StemValues {
  static constexpr const char* kName = "VExTTStemArray";
  using T = TTINFO_STEMRECORD;
  static Py::Object Out(const T& v) { return VX_TTStem::Own(VX_TTStem::NewCopy(v)); }
  static T In(PyObject* o);
  static std::string Text(const T&) { return "<TTStem>"; }
};
using VExTTStemArray = VExValueArray<StemValues>;

// A sequence of records kept as a data pointer and a count; E is the
// element type (a VSPElement).
template <class E>
class VSRecordArray : public VXType<VSRecordArray<E>> {
 public:
  using R = typename E::Record_t;
  using C = typename E::Count_t;
  static const char* const kName;

  static Py::Object New(PyObject* owner, VSResolver<R, C> resolve, intptr_t selector = 0) {
    auto* a = new VSRecordArray;
    a->owner_ = Py::Object(owner);
    a->resolve_ = resolve;
    a->selector_ = selector;
    return VSRecordArray::Own(a);
  }
  static void Setup(Py::PythonType& b) {
    b.doc(kName);
    InstallArraySlots<VSRecordArray<E>>(b);
  }
  static void AddMethods() {
    VXType<VSRecordArray<E>>::template AddMethod<&VSRecordArray::AppendM>("append");
    VXType<VSRecordArray<E>>::template AddMethod<&VSRecordArray::InsertM>("insert");
    VXType<VSRecordArray<E>>::template AddMethod<&VSRecordArray::CleanM>("clean");
  }
  bool GetAttr(const char*, Py::Object&) { return false; }
  void SetAttr(const char* name, const Py::Object&) {
    ThrowRuntime(std::string("class ") + kName + " has no attribute " + name);
  }
  std::string Repr() { return "<VSArray: " + std::to_string(static_cast<long>(*Fields().count)) + " elements>"; }

  int Count() {
    C n = *Fields().count;
    return n < 1 ? 0 : static_cast<int>(n);
  }
  Py::Object Item(int i) {
    if (i < 0 || i >= Count()) ThrowIndex(kIndexOutOfRange);
    return E::Own(E::NewBound(owner_.ptr(), resolve_, selector_, i));
  }
  void AssignItem(int i, PyObject* v) {
    if (i < 0) ThrowIndex(kIndexOutOfRange);
    REFARRAY<R, C> r;
    if (!v) {
      if (i >= Count()) ThrowIndex(kIndexOutOfRange);
      Attach(r);
      r.RemoveAt(i);
      return;
    }
    const R rec = In(v);
    Attach(r);
    *r.ElementAt(i) = rec;  // grows the array to i + 1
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
    REFARRAY<R, C> r;
    if (!value) {
      Attach(r);
      r.RemoveAt(low, n);
      return;
    }
    if (!PySequence_Check(value)) {
      const R rec = In(value);
      Attach(r);
      for (int i = low; i < high; ++i) *r.ElementAt(i) = rec;
      return;
    }
    // Every item checked and copied before the first change.
    std::vector<R> items = Items(value);
    const int m = static_cast<int>(items.size());
    if (Count() - n + m > REFARRAY<R, C>::MaxCount()) throw kRefArrayError;
    Attach(r);
    if (m < n) r.RemoveAt(low, n - m);
    if (m > n) r.InsertAt(items[0], low, m - n);
    for (int k = 0; k < m; ++k) *r.ElementAt(low + k) = items[static_cast<size_t>(k)];
  }
  // The whole array becomes copies of the items (all checked first).
  void Replace(PyObject* value) {
    if (!PySequence_Check(value)) ThrowRuntime("Sequence expected to be assigned");
    std::vector<R> items = Items(value);
    if (static_cast<int64_t>(items.size()) > REFARRAY<R, C>::MaxCount()) throw kRefArrayError;
    REFARRAY<R, C> r;
    Attach(r);
    r.SetCount(0);
    for (const R& rec : items) r.Append(rec);
  }

  Py::Object AppendM(const Py::Tuple& args) {
    const R rec = In(Arg(args, 0));
    REFARRAY<R, C> r;
    Attach(r);
    r.Append(rec);
    return Py::None();
  }
  Py::Object InsertM(const Py::Tuple& args) {
    int32_t i = IntLike(Arg(args, 0));
    if (i < 0) ThrowIndex(kIndexOutOfRange);
    const R rec = In(Arg(args, 1));
    REFARRAY<R, C> r;
    Attach(r);
    if (i >= Count())
      r.Append(rec);
    else
      r.InsertAt(rec, i);
    return Py::None();
  }
  Py::Object CleanM(const Py::Tuple&) {
    REFARRAY<R, C> r;
    Attach(r);
    r.SetCount(0);
    return Py::None();
  }

 private:
  static R In(PyObject* o) {
    E* e = E::Cast(o);
    if (!e) ThrowRuntime(kInappropriateElement);
    return e->Record();
  }
  static std::vector<R> Items(PyObject* seq) {
    Py_ssize_t m = PySequence_Size(seq);
    if (m < 0) ThrowPending();
    std::vector<R> items;
    for (Py_ssize_t k = 0; k < m; ++k) {
      Py::Object item(PySequence_GetItem(seq, k), true);
      if (!item.ptr()) ThrowPending();
      items.push_back(In(item.ptr()));
    }
    return items;
  }
  VSFields<R, C> Fields() { return resolve_(owner_.ptr(), selector_); }
  void Attach(REFARRAY<R, C>& r) {
    VSFields<R, C> f = Fields();
    r.Attach(f.data, f.count);
  }

  Py::Object owner_{nullptr};
  VSResolver<R, C> resolve_ = nullptr;
  intptr_t selector_ = 0;
};

using VSITTGaspArray = VSRecordArray<VX_TTGasp>;
using VSITTVdmxArray = VSRecordArray<VX_TTVdmx>;
using VSSTTPointArray = VSRecordArray<VX_TTPoint>;
template <>
inline const char* const VSITTGaspArray::kName = "VSITTGaspArray";
template <>
inline const char* const VSITTVdmxArray::kName = "VSITTVdmxArray";
template <>
inline const char* const VSSTTPointArray::kName = "VSSTTPointArray";

// The TrueType points of a glyph (its cached TrueType outline, made empty
// when it has none), shown for `glyphWrapper`.
Py::Object GlyphTTPoints(PyObject* glyphWrapper, GLYPH* glyph);

class VX_TTInfo : public VXType<VX_TTInfo> {
 public:
  static constexpr const char* kName = "TTInfo";
  static void Setup(Py::PythonType& b) { b.doc("TTInfo"); }
  static void AddMethods() {}
  static void AddModuleFunction(class VXModule& m);

  VX_TTInfo() : own_(new TTINFO) {}
  ~VX_TTInfo() override { delete own_; }
  // The block of `font`, shown for `fontWrapper` (kept alive).
  static Py::Object NewAttached(PyObject* fontWrapper, FONT* font);

  TTINFO& Block();

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

 private:
  TTINFO* own_ = nullptr;
  Py::Object parent_{nullptr};
  ScriptHandle font_;
};

// Registers the types of this header and their VX functions.
void InitTrueTypeTypes();
void AddTrueTypeFunctions(class VXModule& m);

}  // namespace vx::script
