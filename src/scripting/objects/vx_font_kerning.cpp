// The Font methods over the flags of the font's glyph classes and the
// 'kern' feature made from its kerning pairs and flagged classes.
#include <memory>

#include "model/font/font.h"
#include "opentype/font_layout.h"
#include "opentype/ot_object.h"
#include "scripting/objects/vx_font.h"
#include "scripting/vx_glyph_records.h"
#include "scripting/vx_weight_vector.h"

namespace vx::script {
namespace {

constexpr const char* kSetFlagsCalls =
    "Incorrect # of args to:\n  Font.SetClassFlags(integer class_index, bool left, bool right)\n  "
    "Font.SetClassFlags(integer class_index, bool lsb, bool rsb, bool width)";

// Only classes named "_..." carry kerning flags.
bool IsKerningClass(const FONT& f, int i) { return f.classes.data[i] && f.classes.data[i][0] == '_'; }

bool ValidClass(const FONT& f, int i) { return i >= 0 && i < f.classes.count; }

// GetClassLeft / GetClassRight: the flag, 0 for a class without kerning
// flags, None for an index outside the class list.
Py::Object KerningFlag(FONT& f, const Py::Tuple& args, const char* calls, bool left) {
  if (args.size() != 1) ThrowRuntime(calls);
  int i = IntLike(Arg(args, 0));
  if (!ValidClass(f, i)) return Py::None();
  if (!IsKerningClass(f, i)) return Py::Long(0);
  EXARRAY<CLASSFLAGS> flags;
  f.GetClassFlags(flags);
  if (i >= flags.count) return Py::Long(0);
  return Py::Long((left ? flags.data[i].left : flags.data[i].right) ? 1 : 0);
}

}  // namespace

Py::Object VX_Font::SetClassFlags(const Py::Tuple& args) {
  if (args.size() != 3 && args.size() != 4) ThrowRuntime(kSetFlagsCalls);
  int values[4];
  for (size_t k = 0; k < static_cast<size_t>(args.size()); ++k) values[k] = IntLike(Arg(args, k));
  FONT& f = Font();
  const int i = values[0];
  if (!ValidClass(f, i)) return Py::None();
  if (args.size() == 3) {
    if (!IsKerningClass(f, i)) return Py::None();
    EXARRAY<CLASSFLAGS> flags;
    f.GetClassFlags(flags);
    if (i >= flags.count) return Py::None();
    flags.data[i].left = values[1] != 0;
    flags.data[i].right = values[2] != 0;
    f.SetClassFlags(flags);
  } else {
    EXARRAY<CLASSMETRICSFLAGS> flags;
    f.GetClassMetricsFlags(flags);
    if (i >= flags.count) return Py::None();
    flags.data[i].left = values[1] != 0;
    flags.data[i].right = values[2] != 0;
    flags.data[i].width = values[3] != 0;
    f.SetClassMetricsFlags(flags);
  }
  return Py::None();
}

Py::Object VX_Font::GetClassLeft(const Py::Tuple& args) {
  return KerningFlag(Font(), args, "Incorrect # of args to:\n  Font.GetClassLeft(integer class_index)", true);
}

Py::Object VX_Font::GetClassRight(const Py::Tuple& args) {
  return KerningFlag(Font(), args, "Incorrect # of args to:\n  Font.GetClassRight(integer class_index)", false);
}

Py::Object VX_Font::GetClassMetricsFlags(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to:\n  Font.GetClassMetricsFlags(integer class_index)");
  int i = IntLike(Arg(args, 0));
  FONT& f = Font();
  if (!ValidClass(f, i)) return Py::None();
  EXARRAY<CLASSMETRICSFLAGS> flags;
  f.GetClassMetricsFlags(flags);
  if (i >= flags.count) return Py::TupleN(Py::Long(0), Py::Long(0), Py::Long(0));
  const CLASSMETRICSFLAGS& r = flags.data[i];
  return Py::TupleN(Py::Long(r.left ? 1 : 0), Py::Long(r.right ? 1 : 0), Py::Long(r.width ? 1 : 0));
}

Py::Object VX_Font::MakeKernFeature(const Py::Tuple& args) {
  FONT& f = Font();
  const WEIGHTVECTOR* weights = nullptr;
  if (args.size() == 1) {
    VX_WeightVector* w = VX_WeightVector::FromPyObject(
        Arg(args, 0), "WeightVector is expected in arg 1:\n  Font.MakeKernFeature(WeightVector vector)");
    // A vector that does not fit the font leaves the first master.
    if (w->Weights().count == f.LayerCount()) weights = &w->Weights();
  }
  EXARRAY<CLASSFLAGS> flags;
  f.GetClassFlags(flags);
  // Layer -1 blends the values by the weights; layer 0 is the first master.
  std::unique_ptr<OT_FEATURE_INFO> made = ::MakeKernFeature(&f, flags, weights ? -1 : 0, weights);
  if (!made) return Py::None();
  return VX_Feature::Own(VX_Feature::NewCopy(*made));
}

}  // namespace vx::script
