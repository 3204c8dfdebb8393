#include "scripting/objects/vx_stem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/glyph/glyph.h"
#include "scripting/element_path.h"
#include "scripting/objects/vx_glyph.h"
#include "scripting/vx_matrix.h"
#include "scripting/vx_module.h"

namespace vx::script {
namespace {

constexpr const char* kHintDoc =
    "===============================================\n"
    "  Hint - class to represent hint\n"
    "===============================================\n"
    "This class is Multiple Master - compatible\n";
constexpr const char* kGuideDoc =
    "===============================================\n"
    "  Guide - class to represent guideline\n"
    "===============================================\n"
    "This class is Multiple Master - compatible\n";

int16_t Low16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

int16_t MapValue(double v, double s, double o) { return Low16(static_cast<int32_t>(std::ceil(v * s + o - 0.5))); }

template <class T>
void CopyLayersFrom(T* target, T* source) {
  SHINT* from = source->Layers(T::kName);
  int n = source->LayerCount(T::kName);
  SHINT* to = target->Layers(T::kName);
  for (int i = 0; i < 16; ++i) to[i] = from[i % n];
}

Py::Object NewHint(const Py::Tuple& args) {
  Py::Object r = VX_Hint::Own(new VX_Hint);
  VX_Hint* h = VX_Hint::Cast(r.ptr());
  SHINT* l = h->Layers(VX_Hint::kName);
  if (args.size() == 1) {
    CopyLayersFrom(h, VX_Hint::FromPyObject(Arg(args, 0), "Hint type is expected in arg 1: Hint(Hint)"));
  } else if (args.size() == 2) {
    int16_t p = Low16(IntLike(Arg(args, 0))), w = Low16(IntLike(Arg(args, 1)));
    for (int i = 0; i < 16; ++i) l[i] = {p, w};
  } else if (args.size() != 0) {
    ThrowRuntime("Incorrect # of args to: \n Hint() \n Hint(int pos,int width)\n Hint(Hint H)");
  }
  return r;
}

Py::Object NewGuide(const Py::Tuple& args) {
  Py::Object r = VX_Guide::Own(new VX_Guide);
  VX_Guide* g = VX_Guide::Cast(r.ptr());
  SHINT* l = g->Layers(VX_Guide::kName);
  if (args.size() == 1) {
    PyObject* a = Arg(args, 0);
    if (VX_Guide* src = VX_Guide::Cast(a)) {
      CopyLayersFrom(g, src);
    } else if (IsNumber(a)) {
      int16_t p = Low16(static_cast<int32_t>(FloatFromPyObject(a)));
      for (int i = 0; i < 16; ++i) l[i] = {p, 0};
    } else {
      ThrowRuntime("Guide type is expected in arg 1: Guide(Guide)");
    }
  } else if (args.size() == 2) {
    int16_t p = Low16(IntLike(Arg(args, 0)));
    int16_t w = SlantFromAngle(FloatFromPyObject(Arg(args, 1)));
    for (int i = 0; i < 16; ++i) l[i] = {p, w};
  } else if (args.size() != 0) {
    ThrowRuntime("Incorrect # of args to: \n Guide() \n Guide(int pos,int width)\n Guide(Guide H)");
  }
  return r;
}

// Transform(m [, direction]) and TransformLayer(m, [direction,] layer) of
// both types.
void TransformCall(StemRecord& r, const char* type, const Py::Tuple& args, bool oneLayer, bool widths) {
  std::string t(type);
  if (!oneLayer) {
    if (args.size() != 1 && args.size() != 2)
      ThrowRuntime("Incorrect # of args to\n transform(Matrix M)\n transform(Matrix M,int Direction)");
    VX_Matrix* m = VX_Matrix::FromPyObject(Arg(args, 0), "Matrix is expected in arg 1: " + t + ".transform(Matrix)");
    int direction = args.size() == 2 ? IntLike(Arg(args, 1)) : r.kind;
    r.TransformLayersPublic(type, m->v, direction, -1, widths);
    return;
  }
  if (args.size() != 2 && args.size() != 3)
    ThrowRuntime(
        "Incorrect # of args to\n transformlayer(Matrix M,int layer)\n transformlayer(Matrix M,int Direction,int "
        "layer)");
  VX_Matrix* m =
      VX_Matrix::FromPyObject(Arg(args, 0), "Matrix is expected in arg 1: " + t + ".transformlayer(Matrix,int layer)");
  int direction = args.size() == 3 ? IntLike(Arg(args, 1)) : r.kind;
  int layer = IntLike(Arg(args, args.size() - 1));
  if (layer < -1 || layer >= r.LayerCount(type)) ThrowRuntime("Specified layer is out of " + t + "'s layers range");
  r.TransformLayersPublic(type, m->v, direction, layer, widths);
}

}  // namespace

int16_t SlantFromAngle(double degrees) {
  float a = static_cast<float>(std::clamp(degrees, -45.0, 45.0));
  float r = static_cast<float>(a * std::numbers::pi / 180);
  return Low16(static_cast<int32_t>(std::ceil(10000 * std::sin(r) / std::cos(r) - 0.5)));
}

float AngleFromSlant(int slant) { return static_cast<float>(std::atan2(slant, 10000.0) * 180 / std::numbers::pi); }

StemRecord::StemRecord() {
  for (SHINT& s : own_) s = {0, 21};
}

VX_Glyph* StemRecord::ParentGlyph() const { return VX_Glyph::Cast(parent_.ptr()); }

void StemRecord::BindElement(PyObject* glyph, int direction, int i, bool guide) {
  parent_ = Py::Object(glyph);
  kind = direction ? 1 : 0;
  index = i;
  guide_ = guide;
}

SHINT* StemRecord::Layers(const char* type) {
  if (IsOrphan()) return own_;
  GLYPH& g = ParentGlyph()->Glyph();
  EXARRAY<SHINT>* a = nullptr;
  int modelKind = kind ? 2 : 1;
  if (guide_)
    a = g.guides ? g.guides->Guides(modelKind) : nullptr;
  else
    a = g.hints ? g.hints->Hints(modelKind) : nullptr;
  if (!a || a->itemsPerRecord != g.layers) ThrowElementGone(type);
  return &ElementAt(a->data, a->count * a->itemsPerRecord, index * a->itemsPerRecord, type);
}

int StemRecord::LayerCount(const char* type) {
  if (IsOrphan()) return 16;
  Layers(type);
  return ParentGlyph()->Glyph().layers;
}

void StemRecord::TransformLayers(const char* type, const double* m, int direction, int layer, bool widths) {
  SHINT* l = Layers(type);
  int n = LayerCount(type);
  double s = direction ? m[0] : m[3], o = direction ? m[4] : m[5];
  for (int i = 0; i < n; ++i) {
    if (layer != -1 && i != layer) continue;
    l[i].position = MapValue(l[i].position, s, o);
    // Widths are scaled like the stem they measure, without the offset.
    if (widths) l[i].width = MapValue(l[i].width, s, 0);
  }
}

// ---- Hint

void VX_Hint::Setup(Py::PythonType& b) { b.doc(kHintDoc); }

void VX_Hint::AddMethods() {
  AddMethod<&VX_Hint::Transform>("Transform");
  AddMethod<&VX_Hint::TransformLayer>("TransformLayer");
  AddMethod<&VX_Hint::ToLink>("ToLink");
}

void VX_Hint::AddModuleFunction(VXModule& m) { m.AddFunction("Hint", ModuleFunction<NewHint>, "Hint()"); }

VX_Hint* VX_Hint::NewElement(PyObject* glyph, int direction, int index) {
  auto* h = new VX_Hint;
  h->BindElement(glyph, direction, index, false);
  return h;
}

bool VX_Hint::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  if (n == "parent") {
    out = IsOrphan() ? Py::None() : parent_;
  } else if (n == "position") {
    out = Py::Long(Layers(kName)[0].position);
  } else if (n == "width") {
    out = Py::Long(Layers(kName)[0].width);
  } else if (n == "positions" || n == "widths") {
    ThrowNotAvailable(("Hint." + n).c_str());
  } else {
    return false;
  }
  return true;
}

void VX_Hint::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  if (n == "parent" || n == "positions" || n == "widths")
    ThrowRuntime("Attempt to write read only attribute \"" + n + "\" of class Hint");
  if (n != "position" && n != "width") ThrowRuntime("class Hint has no attribute " + n);
  int16_t v = Low16(PlainInt(value.ptr()));
  SHINT* l = Layers(kName);
  int count = LayerCount(kName);
  for (int i = 0; i < count; ++i) (n == "position" ? l[i].position : l[i].width) = v;
}

std::string VX_Hint::Repr() {
  SHINT& l = Layers(kName)[0];
  std::string pw = "p=" + std::to_string(l.position) + ", w=" + std::to_string(l.width);
  if (IsOrphan()) return "<Hint: " + pw + ", orphan>";
  GLYPH& g = ParentGlyph()->Glyph();
  return std::string("<") + (kind ? 'V' : 'H') + "Hint: " + pw + ", parent: \"" + (g.name ? g.name : "") + "\">";
}

Py::Object VX_Hint::Transform(const Py::Tuple& args) {
  TransformCall(*this, kName, args, false, true);
  return Py::None();
}

Py::Object VX_Hint::TransformLayer(const Py::Tuple& args) {
  TransformCall(*this, kName, args, true, true);
  return Py::None();
}

Py::Object VX_Hint::ToLink(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args to:\n  Hint.ToLink()");
  if (IsOrphan()) ThrowRuntime("In order to be converted to a Link, Hint must not be an orphan");
  GLYPH& g = ParentGlyph()->Glyph();
  if (!g.hints) ThrowRuntime("Internal error. Parent of the Hint has no Hints at all");
  Layers(kName);
  return Py::Long(g.hints->ConvertHintToLink(&g, index, kind ? 2 : 1, true) ? 1 : 0);
}

// ---- Guide

void VX_Guide::Setup(Py::PythonType& b) { b.doc(kGuideDoc); }

void VX_Guide::AddMethods() {
  AddMethod<&VX_Guide::Transform>("Transform");
  AddMethod<&VX_Guide::TransformLayer>("TransformLayer");
}

void VX_Guide::AddModuleFunction(VXModule& m) { m.AddFunction("Guide", ModuleFunction<NewGuide>, "Guide()"); }

VX_Guide* VX_Guide::NewElement(PyObject* glyph, int direction, int index) {
  auto* g = new VX_Guide;
  g->BindElement(glyph, direction, index, true);
  return g;
}

bool VX_Guide::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  if (n == "parent") {
    out = IsOrphan() ? Py::None() : parent_;
  } else if (n == "position") {
    out = Py::Long(Layers(kName)[0].position);
  } else if (n == "width") {
    out = Py::Float(Layers(kName)[0].width);
  } else if (n == "angle") {
    out = Py::Float(AngleFromSlant(Layers(kName)[0].width));
  } else if (n == "positions" || n == "widths") {
    ThrowNotAvailable(("Guide." + n).c_str());
  } else {
    return false;
  }
  return true;
}

void VX_Guide::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  if (n == "parent" || n == "positions" || n == "widths")
    ThrowRuntime("Attempt to write read only attribute \"" + n + "\" of class Guide");
  if (n != "position" && n != "width" && n != "angle") ThrowRuntime("class Guide has no attribute " + n);
  int16_t v = n == "angle" ? SlantFromAngle(FloatFromPyObject(value.ptr())) : Low16(PlainInt(value.ptr()));
  SHINT* l = Layers(kName);
  int count = LayerCount(kName);
  for (int i = 0; i < count; ++i) (n == "position" ? l[i].position : l[i].width) = v;
}

std::string VX_Guide::Repr() {
  SHINT& l = Layers(kName)[0];
  char a[32];
  std::snprintf(a, sizeof a, "%.1f", static_cast<double>(AngleFromSlant(l.width)));
  std::string pa = "p=" + std::to_string(l.position) + ", a=" + a;
  if (IsOrphan()) return "<Guide: " + pa + ", orphan>";
  GLYPH& g = ParentGlyph()->Glyph();
  return std::string("<") + (kind ? 'V' : 'H') + "Guide: " + pa + ", parent: \"" + (g.name ? g.name : "") + "\">";
}

Py::Object VX_Guide::Transform(const Py::Tuple& args) {
  TransformCall(*this, kName, args, false, false);
  return Py::None();
}

Py::Object VX_Guide::TransformLayer(const Py::Tuple& args) {
  TransformCall(*this, kName, args, true, false);
  return Py::None();
}

}  // namespace vx::script
