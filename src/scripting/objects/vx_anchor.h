// The scripting Anchor: an OpenType anchor of a glyph (a named attachment
// point with a base position and one position per master), free with a
// record of its own or an element of the glyph's anchor sequence.
#pragma once

#include <memory>
#include <string>

#include "model/glyph/ot_glyph_data.h"
#include "scripting/vex_sequence.h"
#include "scripting/vx_type.h"

namespace vx::script {

class VX_Anchor : public VXType<VX_Anchor>, public SeqElement {
 public:
  static constexpr const char* kName = "Anchor";
  static void Setup(Py::PythonType& b);
  static void AddMethods();
  static void AddModuleFunction(class VXModule& m);

  VX_Anchor();
  ~VX_Anchor() override;

  OTANCHOR& Record();
  // The record becomes the wrapper's own full copy (it leaves its glyph).
  void Detach();

  bool GetAttr(const char* name, Py::Object& out);
  void SetAttr(const char* name, const Py::Object& value);
  std::string Repr();

  Py::Object Transform(const Py::Tuple& args);
  Py::Object Layer(const Py::Tuple& args);
  Py::Object SetLayer(const Py::Tuple& args);

 private:
  std::unique_ptr<OTANCHOR> own_;
};

// The anchors of a glyph: the sequence's handle names the GLYPH.
struct AnchorSeq {
  static constexpr const char* kName = "VExAnchorArray";
  using Element = VX_Anchor;
  static int Count(VExSequenceBase& s);
  static VX_Anchor* NewBound(VExSequenceBase&, int) { return new VX_Anchor; }
  static void Detach(VX_Anchor& e) { e.Detach(); }
  static void Remove(VExSequenceBase& s, int i);
  static void Store(VExSequenceBase& s, int i, VX_Anchor& e);
  static void Insert(VExSequenceBase& s, int i, VX_Anchor& e);
  static VX_Anchor* FreeCopy(VX_Anchor& e);
};
using VExAnchorArray = VExSequence<AnchorSeq>;

}  // namespace vx::script
