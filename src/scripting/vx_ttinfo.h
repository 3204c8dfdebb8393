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

// Record elements: a copy of an element of exactly type E goes in; element
// i comes out as a new E bound to record i.
template <class E>
struct RecordItems {
  using T = typename E::Record_t;
  using C = typename E::Count_t;
  static constexpr bool kRecords = true;
  static T In(PyObject* o) {
    E* e = E::Cast(o);
    if (!e) ThrowRuntime(kInappropriateElement);
    return e->Record();
  }
  static Py::Object Out(PyObject* owner, VSResolver<T, C> resolve, intptr_t selector, int i, const T&) {
    return E::Own(E::NewBound(owner, resolve, selector, i));
  }
};
struct GaspTraits : RecordItems<VX_TTGasp> {
  static constexpr const char* kName = "VSITTGaspArray";
};
struct VdmxTraits : RecordItems<VX_TTVdmx> {
  static constexpr const char* kName = "VSITTVdmxArray";
};
struct TTPointTraits : RecordItems<VX_TTPoint> {
  static constexpr const char* kName = "VSSTTPointArray";
};
using VSITTGaspArray = VSArray<GaspTraits>;
using VSITTVdmxArray = VSArray<VdmxTraits>;
using VSSTTPointArray = VSArray<TTPointTraits>;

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
