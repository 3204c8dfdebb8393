// The scripting types of a glyph's plain records: Link (a hint bound to two
// nodes), Replace (an entry of the hint-replacement table) and Component (a
// reference to another glyph with a shift and scale per layer), and the
// font's Feature (a feature-code block). Each is free with a record of its
// own or an element of its owner's sequence, reached through the sequence
// at every call; the list kinds below make those sequences.
#pragma once

#include <string>

#include "model/glyph/glyph_hints.h"
#include "model/glyph/seac_data.h"
#include "scripting/vex_sequence.h"

class GLYPH;
class FONT;
class OT_FEATURE_INFO;

namespace vx::script {

class VX_VArray;

// The glyph a glyph-owned sequence shows; the owner-gone error for `type`.
GLYPH* SequenceGlyph(VExSequenceBase& s, const char* type);

class VX_Link : public VXType<VX_Link>, public SeqElement {
 public:
  static constexpr const char* kName = "Link";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);

  HLINK& Record();
  void Detach() { own_ = Record(); }
  static VX_Link* NewCopy(const HLINK& r) {
    auto* l = new VX_Link;
    l->own_ = r;
    return l;
  }

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();
  Py::Object ToHint(const Py::Tuple& args);

 private:
  HLINK own_;
};

class VX_Replace : public VXType<VX_Replace>, public SeqElement {
 public:
  static constexpr const char* kName = "Replace";
  static void Setup(Py::PythonType& b);
  static void AddMethods() {}
  static void AddModuleFunction(class VXModule& m);

  REPLACERECORD& Record();
  void Detach() { own_ = Record(); }
  static VX_Replace* NewCopy(const REPLACERECORD& r) {
    auto* e = new VX_Replace;
    e->own_ = r;
    return e;
  }

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

 private:
  REPLACERECORD own_;
};

class VX_Component : public VXType<VX_Component>, public SeqElement {
 public:
  static constexpr const char* kName = "Component";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);
  ~VX_Component() override;

  SEACDATA& Record();
  // Layers of the record: the glyph's, 16 for a free component.
  int LayerCount();
  void Detach() { own_ = Record(); }
  static VX_Component* NewCopy(const SEACDATA& r) {
    auto* c = new VX_Component;
    c->own_ = r;
    return c;
  }

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();
  Py::Object Get(const Py::Tuple& args);
  Py::Object Paste(const Py::Tuple& args);

 private:
  SEACDATA own_;
  VX_VArray* deltas_ = nullptr;
  VX_VArray* scales_ = nullptr;
};

class VX_Feature : public VXType<VX_Feature>, public SeqElement {
 public:
  static constexpr const char* kName = "Feature";
  static void Setup(Py::PythonType& b);
  static void AddMethods() {}
  static void AddModuleFunction(class VXModule& m);
  VX_Feature();
  ~VX_Feature() override;

  OT_FEATURE_INFO& Record();
  void Detach();
  static VX_Feature* NewCopy(const OT_FEATURE_INFO& r);

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

 private:
  friend struct FeatureSeq;
  OT_FEATURE_INFO* own_ = nullptr;
};

// The list kinds: the sequence's handle names the GLYPH (the FONT for
// features), its selector the direction of links (0 horizontal, 1 vertical).
struct LinkSeq {
  static constexpr const char* kName = "VExLinkArray";
  using Element = VX_Link;
  static int Count(VExSequenceBase& s);
  static VX_Link* NewBound(VExSequenceBase&, int) { return new VX_Link; }
  static void Detach(VX_Link& e) { e.Detach(); }
  static void Remove(VExSequenceBase& s, int i);
  static void Store(VExSequenceBase& s, int i, VX_Link& e);
  static void Insert(VExSequenceBase& s, int i, VX_Link& e);
  static VX_Link* FreeCopy(VX_Link& e) { return VX_Link::NewCopy(e.Record()); }
};
struct ReplaceSeq {
  static constexpr const char* kName = "VExReplaceArray";
  using Element = VX_Replace;
  static int Count(VExSequenceBase& s);
  static VX_Replace* NewBound(VExSequenceBase&, int) { return new VX_Replace; }
  static void Detach(VX_Replace& e) { e.Detach(); }
  static void Remove(VExSequenceBase& s, int i);
  static void Store(VExSequenceBase& s, int i, VX_Replace& e);
  static void Insert(VExSequenceBase& s, int i, VX_Replace& e);
  static VX_Replace* FreeCopy(VX_Replace& e) { return VX_Replace::NewCopy(e.Record()); }
};
struct ComponentSeq {
  static constexpr const char* kName = "VExSeacArray";
  using Element = VX_Component;
  static int Count(VExSequenceBase& s);
  static VX_Component* NewBound(VExSequenceBase&, int) { return new VX_Component; }
  static void Detach(VX_Component& e) { e.Detach(); }
  static void Remove(VExSequenceBase& s, int i);
  static void Store(VExSequenceBase& s, int i, VX_Component& e);
  static void Insert(VExSequenceBase& s, int i, VX_Component& e);
  static VX_Component* FreeCopy(VX_Component& e);
};
struct FeatureSeq {
  static constexpr const char* kName = "VExOTFeatures";
  using Element = VX_Feature;
  static int Count(VExSequenceBase& s);
  static VX_Feature* NewBound(VExSequenceBase&, int);
  static void Detach(VX_Feature& e) { e.Detach(); }
  static void Remove(VExSequenceBase& s, int i);
  static void Store(VExSequenceBase& s, int i, VX_Feature& e);
  static void Insert(VExSequenceBase& s, int i, VX_Feature& e);
  static VX_Feature* FreeCopy(VX_Feature& e) { return VX_Feature::NewCopy(e.Record()); }
};
using VExLinkArray = VExSequence<LinkSeq>;
using VExReplaceArray = VExSequence<ReplaceSeq>;
using VExSeacArray = VExSequence<ComponentSeq>;
using VExOTFeatures = VExSequence<FeatureSeq>;

// Registers the types of this header.
void InitGlyphRecordTypes();
void AddGlyphRecordFunctions(class VXModule& m);

}  // namespace vx::script
