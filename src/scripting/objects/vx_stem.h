// The scripting Hint and Guide: one stem hint or guideline of a glyph (a
// position and a width or slant per master layer), free-standing with 16
// layers of its own or shown in place for a record of a glyph, reached
// through the glyph wrapper, the direction and the index at every call.
#pragma once

#include <string>

#include "model/glyph/glyph_hints.h"
#include "scripting/vex_sequence.h"
#include "scripting/vx_type.h"

namespace vx::script {

class VX_Glyph;

// Shared by both types: the record (the wrapper's own 16 layers, or the
// record at the element's index of its glyph sequence), its layer count and
// the transformation.
class StemRecord : public SeqElement {
 public:
  StemRecord();
  // The layers of the record shown.
  SHINT* Layers();
  // The glyph's layer count for a bound record, 16 for a free one.
  int LayerCount();
  bool IsOrphan() const { return !IsBound(); }
  // The record's direction: 0 horizontal, else vertical (alignment zones
  // are horizontal).
  int Direction() const;
  // Whether the record is an alignment zone of a TTH's zone lists.
  bool InZoneList() const;
  // The glyph wrapper of a bound record, or None.
  Py::Object Parent() const;
  // The record becomes the wrapper's own (it left its glyph).
  void Detach();
  // position' = ceil(position * s + o - 0.5) with (a, e) for a vertical
  // record and (d, f) for a horizontal one; widths too when asked.
  void TransformLayers(const double* m, int direction, int layer, bool widths);
  // The live view of the positions (0) or widths (1) of every layer, the
  // same object while the script holds it; `self` is this wrapper.
  Py::Object ValuesView(PyObject* self, int which);

 protected:
  explicit StemRecord(bool guide);
  const char* TypeName() const { return guide_ ? "Guide" : "Hint"; }
  bool guide_ = false;
  SHINT own_[16];
  class VX_VArray* views_[2] = {};
};

class VX_Hint : public VXType<VX_Hint>, public StemRecord {
 public:
  static constexpr const char* kName = "Hint";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);
  VX_Hint() : StemRecord(false) {}

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();
  Py::Object Transform(const Py::Tuple& args);
  Py::Object TransformLayer(const Py::Tuple& args);
  Py::Object ToLink(const Py::Tuple& args);
};

class VX_Guide : public VXType<VX_Guide>, public StemRecord {
 public:
  static constexpr const char* kName = "Guide";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);
  VX_Guide() : StemRecord(true) {}

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();
  Py::Object Transform(const Py::Tuple& args);
  Py::Object TransformLayer(const Py::Tuple& args);
};

// The hint and guide lists of a glyph: the sequence's handle names the
// GLYPH, its selector the direction (0 horizontal, 1 vertical).
template <class E, bool kGuides>
struct StemSeq {
  static constexpr const char* kName = kGuides ? "VExGuideArray" : "VExHintArray";
  using Element = E;
  static int Count(VExSequenceBase& s);
  static E* NewBound(VExSequenceBase&, int) { return new E; }
  static void Detach(E& e) { e.Detach(); }
  static void Remove(VExSequenceBase& s, int i);
  static void Store(VExSequenceBase& s, int i, E& e);
  static void Insert(VExSequenceBase& s, int i, E& e);
  static E* FreeCopy(E& e);
};
using VExHintArray = VExSequence<StemSeq<VX_Hint, false>>;
using VExGuideArray = VExSequence<StemSeq<VX_Guide, true>>;

// The alignment zones of a TTH (the owner wrapper), one position and width
// each, shown as one-layer Hints; the selector names the list: 0 top,
// 1 bottom, 2 base top, 3 base bottom.
struct ZoneSeq {
  static constexpr const char* kName = "VExHintArray";
  using Element = VX_Hint;
  static int Count(VExSequenceBase& s);
  static VX_Hint* NewBound(VExSequenceBase&, int) { return new VX_Hint; }
  static void Detach(VX_Hint& e) { e.Detach(); }
  static void Remove(VExSequenceBase& s, int i);
  static void Store(VExSequenceBase& s, int i, VX_Hint& e);
  static void Insert(VExSequenceBase& s, int i, VX_Hint& e);
  static VX_Hint* FreeCopy(VX_Hint& e);
};
using VExZoneArray = VExSequence<ZoneSeq>;

// The font-wide guides of a font: the sequence's handle names the FONT,
// its selector the direction; the font's guide container is made when a
// guide is added.
struct FontGuideSeq {
  static constexpr const char* kName = "VExGuideArray";
  using Element = VX_Guide;
  static int Count(VExSequenceBase& s);
  static VX_Guide* NewBound(VExSequenceBase&, int) { return new VX_Guide; }
  static void Detach(VX_Guide& e) { e.Detach(); }
  static void Remove(VExSequenceBase& s, int i);
  static void Store(VExSequenceBase& s, int i, VX_Guide& e);
  static void Insert(VExSequenceBase& s, int i, VX_Guide& e);
  static VX_Guide* FreeCopy(VX_Guide& e);
};
using VExFontGuideArray = VExSequence<FontGuideSeq>;

// The slant value (slope x 10000) of an angle in degrees, clamped to
// -45..45, and back.
int16_t SlantFromAngle(double degrees);
float AngleFromSlant(int slant);

}  // namespace vx::script
