/*
 * Implements the scripting hints and guidelines, together with the list adapters that expose them
 * for glyphs, for a font's guides and for TTH alignment zones. The types share StemRecord, whose
 * Layers() finds the current storage: the wrapper's own 16 layers when free, or the entry in the
 * owning list when bound. Attributes, transforms and value views all work through that pointer,
 * which is fetched again for each operation because a list may move or lose its entries. The
 * adapters copy a record's values out before they change a list, since the record given may live
 * in that same list.
 */
#include "scripting/objects/vx_stem.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "scripting/element_ops.h"
#include "scripting/element_path.h"
#include "scripting/objects/vx_glyph.h"
#include "scripting/vx_glyph_records.h"
#include "scripting/vx_matrix.h"
#include "scripting/vx_module.h"
#include "scripting/vx_tth.h"
#include "scripting/vx_varray.h"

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

// Rounds to the nearest integer with halves going down: 105 scaled by 0.5 is 52.5, and ceil(52.0)
// gives 52, while 52.6 gives 53.
int16_t MapValue(double v, double s, double o) { return Low16(static_cast<int32_t>(std::ceil(v * s + o - 0.5))); }

// The target has to be a free record: room for 16 pairs is assumed, and a bound record may have
// fewer.
template <class T>
void CopyLayersFrom(T* target, T* source) {
  CopyLayerPairs(target->Layers(), 16, source->Layers(), source->LayerCount());
}

Py::Object NewHint(const Py::Tuple& args) {
  Py::Object r = VX_Hint::Own(new VX_Hint);
  VX_Hint* h = VX_Hint::Cast(r.ptr());
  SHINT* l = h->Layers();
  if (args.size() == 1) {
    CopyLayersFrom(h, VX_Hint::FromPyObject(Arg(args, 0), "Hint type is expected in arg 1: Hint(Hint)"));
  } else if (args.size() == 2) {
    int16_t p = Low16(IntLike(Arg(args, 0))), w = Low16(IntLike(Arg(args, 1)));
    // All 16 layers get the same pair, so the hint reads alike in a glyph with any number of
    // layers up to 16.
    for (int i = 0; i < 16; ++i) l[i] = {p, w};
  } else if (args.size() != 0) {
    ThrowRuntime("Incorrect # of args to: \n Hint() \n Hint(int pos,int width)\n Hint(Hint H)");
  }
  return r;
}

Py::Object NewGuide(const Py::Tuple& args) {
  Py::Object r = VX_Guide::Own(new VX_Guide);
  VX_Guide* g = VX_Guide::Cast(r.ptr());
  SHINT* l = g->Layers();
  if (args.size() == 1) {
    PyObject* a = Arg(args, 0);
    // A single argument may be a Guide or a number. A number gives an unslanted guide, and its
    // fraction is cut off towards zero: 12.9 becomes 12.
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
    // The second argument is an angle in degrees, stored as a slant in the width field.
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
    int direction = args.size() == 2 ? IntLike(Arg(args, 1)) : r.Direction();
    r.TransformLayers(m->v, direction, -1, widths);
    return;
  }
  if (args.size() != 2 && args.size() != 3)
    ThrowRuntime(
        "Incorrect # of args to\n transformlayer(Matrix M,int layer)\n transformlayer(Matrix M,int Direction,int "
        "layer)");
  VX_Matrix* m =
      VX_Matrix::FromPyObject(Arg(args, 0), "Matrix is expected in arg 1: " + t + ".transformlayer(Matrix,int layer)");
  int direction = args.size() == 3 ? IntLike(Arg(args, 1)) : r.Direction();
  // The layer is the last argument in both forms; a direction, if given, stands between it and the
  // matrix.
  int layer = IntLike(Arg(args, args.size() - 1));
  // A layer of -1 selects every layer. For an alignment zone, which has one layer, only -1 and 0
  // pass.
  if (layer < -1 || layer >= r.LayerCount()) ThrowRuntime("Specified layer is out of " + t + "'s layers range");
  r.TransformLayers(m->v, direction, layer, widths);
}

}  // namespace

// Stores 10000 times the tangent, rounded: 10 degrees gives 1763 and 45 degrees gives 10000. The
// clamp keeps the result within int16_t; at 80 degrees it would be about 56713.
int16_t SlantFromAngle(double degrees) {
  float a = static_cast<float>(std::clamp(degrees, -45.0, 45.0));
  float r = static_cast<float>(a * std::numbers::pi / 180);
  return Low16(static_cast<int32_t>(std::ceil(10000 * std::sin(r) / std::cos(r) - 0.5)));
}

// Inverse of SlantFromAngle() up to rounding: 1763 comes back as about 9.9985 degrees. Slants
// beyond 10000 are not clamped here.
float AngleFromSlant(int slant) { return static_cast<float>(std::atan2(slant, 10000.0) * 180 / std::numbers::pi); }

StemRecord::StemRecord() : StemRecord(false) {}

StemRecord::StemRecord(bool guide) : guide_(guide) {
  // Position 0 and width 21 are what a record made without arguments shows in all its layers.
  for (SHINT& s : own_) s = {0, 21};
}

Py::Object StemRecord::Parent() const {
  return IsBound() && Sequence()->Owner() ? Py::Object(Sequence()->Owner()) : Py::None();
}

namespace {

// The Python type is compared because the kName strings cannot tell the lists apart: zone lists
// and glyph hint lists are both called VExHintArray.
bool IsZoneSequence(const VExSequenceBase* s) {
  return s && Py_TYPE(s->Self()) == reinterpret_cast<PyTypeObject*>(VExZoneArray::type_object());
}

// A zone record has a hint record's layout: one layer of it.
static_assert(sizeof(TTH_ZONE) == sizeof(SHINT) && offsetof(TTH_ZONE, position) == offsetof(SHINT, position) &&
              offsetof(TTH_ZONE, width) == offsetof(SHINT, width));

// The sequence's owner here is the TTH wrapper, not a glyph. Selector 3, like any value not
// listed, leads to the base bottom zones.
std::vector<TTH_ZONE>& ZoneList(VExSequenceBase& s) {
  VX_TTH* t = VX_TTH::Cast(s.Owner());
  if (!t) ThrowElementGone(VX_Hint::kName);
  TTH_INTERPRETER& in = t->Interp();
  switch (s.Selector()) {
    case 0:
      return in.topZones;
    case 1:
      return in.bottomZones;
    case 2:
      return in.baseTopZones;
    default:
      return in.baseBottomZones;
  }
}

// Glyph guides and font guides share the name VExGuideArray, so the type decides here too.
bool IsFontGuideSequence(const VExSequenceBase* s) {
  return s && Py_TYPE(s->Self()) == reinterpret_cast<PyTypeObject*>(VExFontGuideArray::type_object());
}

// The font of a font-guide sequence and its guides in the sequence's
// direction (made when `create`; null when the font has none).
EXARRAY<SHINT>* FontGuides(VExSequenceBase& s, bool create, int* layers = nullptr) {
  FONT* f = ResolveOwner<FONT>(s.Handle(), VX_Guide::kName);
  // Readers pass create = false and must handle null, in which case *layers is left as it was. A
  // container made here takes the font's layer count.
  if (!f->guides) {
    if (!create) return nullptr;
    f->guides = new GLYPHGUIDES(f->LayerCount());
  }
  if (layers) *layers = f->guides->layers;
  // The selector counts from 0, but Guides() is asked for 1 or 2.
  return f->guides->Guides(s.Selector() ? 2 : 1);
}

// Only layer 0 survives: a hint with several layers loses the others when it goes into a zone
// list.
TTH_ZONE ZoneOf(StemRecord& e) {
  SHINT* l = e.Layers();
  TTH_ZONE z;
  z.position = l[0].position;
  z.width = l[0].width;
  return z;
}

}  // namespace

bool StemRecord::InZoneList() const { return IsZoneSequence(Sequence()); }

int StemRecord::Direction() const {
  // A zone's selector names one of four lists, not a direction; returning it would make bottom
  // zones look vertical.
  if (!IsBound() || InZoneList()) return 0;
  return Sequence()->Selector();
}

// The pointer is good only until the list behind it changes, so fetch it again after any
// insertion, removal or call that could cause one. A record whose list no longer exists raises.
SHINT* StemRecord::Layers() {
  if (!IsBound()) return own_;
  if (InZoneList()) {
    std::vector<TTH_ZONE>& zones = ZoneList(*Sequence());
    TTH_ZONE& z = ElementAt(zones.data(), static_cast<int>(zones.size()), Index(), TypeName());
    // The cast relies on the layout asserted above, and only one layer may be used through it,
    // which is why LayerCount() answers 1 for zones.
    return reinterpret_cast<SHINT*>(&z);
  }
  if (IsFontGuideSequence(Sequence())) {
    EXARRAY<SHINT>* a = FontGuides(*Sequence(), false);
    if (!a) ThrowElementGone(TypeName());
    // A record fills itemsPerRecord consecutive pairs, so both limit and index are counted in
    // pairs: with 4 layers, record 2 starts at pair 8.
    return &ElementAt(a->data, a->count * a->itemsPerRecord, Index() * a->itemsPerRecord, TypeName());
  }
  GLYPH* g = SequenceGlyph(*Sequence(), TypeName());
  EXARRAY<SHINT>* a = StemList(g, Sequence()->Selector(), guide_, false);
  if (!a) ThrowElementGone(TypeName());
  return &ElementAt(a->data, a->count * a->itemsPerRecord, Index() * a->itemsPerRecord, TypeName());
}

int StemRecord::LayerCount() {
  if (!IsBound()) return 16;
  // Called for its checks. Without it, a bound font guide whose container is gone would still
  // report 1 layer instead of raising.
  Layers();
  if (InZoneList()) return 1;
  if (IsFontGuideSequence(Sequence())) {
    int layers = 1;
    FontGuides(*Sequence(), false, &layers);
    return layers;
  }
  return SequenceGlyph(*Sequence(), TypeName())->layers;
}

// Has to run while the record is still in its list, since Layers() reads it there. The values in
// own_ come into use once the element is unbound.
void StemRecord::Detach() {
  SHINT copy[16];
  CopyLayerPairs(copy, 16, Layers(), LayerCount());
  std::copy(copy, copy + 16, own_);
}

namespace {

// Goes through the concrete type because each wrapper has two bases: a direct cast from PyObject*
// to StemRecord* would miss the offset of the second.
StemRecord* StemOf(PyObject* o) {
  if (VX_Hint* h = VX_Hint::Cast(o)) return h;
  return VX_Guide::Cast(o);
}

// Lets a value view find its data again from the wrapper. It returns the address of the first
// position or width; the next layer's value lies sizeof(SHINT) bytes further on.
void* StemValuesOf(PyObject* parent, intptr_t which, int* count) {
  StemRecord* r = StemOf(parent);
  SHINT* l = r->Layers();
  *count = r->LayerCount();
  return which ? static_cast<void*>(&l[0].width) : static_cast<void*>(&l[0].position);
}

}  // namespace

Py::Object StemRecord::ValuesView(PyObject* self, int which) {
  // A live view is handed out again with a reference of its own. The slot is a plain pointer, and
  // its address goes to NewView() below so that the view can keep it up to date.
  if (views_[which]) return Py::Object(static_cast<PyObject*>(views_[which]));
  // Raises for a record that is gone before a view is made for it.
  Layers();
  return VX_VArray::Own(VX_VArray::NewView(self, StemValuesOf, which, kVInt16, sizeof(SHINT), &views_[which]));
}

void StemRecord::TransformLayers(const double* m, int direction, int layer, bool widths) {
  SHINT* l = Layers();
  int n = LayerCount();
  // Only the scale and offset along the record's axis count; the matrix's cross terms are ignored.
  // With m[3] = 2 and m[5] = 10, a horizontal hint at 100 with width 20 moves to 210 and gets
  // width 40.
  double s = direction ? m[0] : m[3], o = direction ? m[4] : m[5];
  for (int i = 0; i < n; ++i) {
    if (layer != -1 && i != layer) continue;
    l[i].position = MapValue(l[i].position, s, o);
    // Widths are scaled like the stem they measure, without the offset.
    if (widths) l[i].width = MapValue(l[i].width, s, 0);
  }
}

// Looks without creating: a glyph that has no such list counts 0. The result is in records, not in
// layer pairs.
template <class E, bool kGuides>
int StemSeq<E, kGuides>::Count(VExSequenceBase& s) {
  EXARRAY<SHINT>* a = StemList(SequenceGlyph(s, kName), s.Selector(), kGuides, false);
  return a ? a->count : 0;
}
template <class E, bool kGuides>
void StemSeq<E, kGuides>::Remove(VExSequenceBase& s, int i) {
  RemoveStem(SequenceGlyph(s, kName), s.Selector(), kGuides, i);
}
// The pairs are copied first because e may be a record of this same list, which StoreStem() may
// change or move. The layer count goes along, as it can differ from the glyph's.
template <class E, bool kGuides>
void StemSeq<E, kGuides>::Store(VExSequenceBase& s, int i, E& e) {
  SHINT copy[16];
  int n = e.LayerCount();
  std::copy(e.Layers(), e.Layers() + n, copy);
  StoreStem(SequenceGlyph(s, kName), s.Selector(), kGuides, i, copy, n);
}
// Copies first for the same reason as Store(): making room may move the pairs that e.Layers()
// points to.
template <class E, bool kGuides>
void StemSeq<E, kGuides>::Insert(VExSequenceBase& s, int i, E& e) {
  SHINT copy[16];
  int n = e.LayerCount();
  std::copy(e.Layers(), e.Layers() + n, copy);
  InsertStem(SequenceGlyph(s, kName), s.Selector(), kGuides, i, copy, n);
}
// A new element is not bound to a sequence, so Layers() gives its own 16 layers, and later changes
// to the copy do not reach the list.
template <class E, bool kGuides>
E* StemSeq<E, kGuides>::FreeCopy(E& e) {
  auto* c = new E;
  CopyLayerPairs(c->Layers(), 16, e.Layers(), e.LayerCount());
  return c;
}
// The member bodies are in this source file, so both versions are instantiated here for code that
// sees only their declarations.
template struct StemSeq<VX_Hint, false>;
template struct StemSeq<VX_Guide, true>;

int ZoneSeq::Count(VExSequenceBase& s) { return static_cast<int>(ZoneList(s).size()); }

void ZoneSeq::Remove(VExSequenceBase& s, int i) {
  std::vector<TTH_ZONE>& zones = ZoneList(s);
  // An index outside the list is ignored.
  if (i >= 0 && i < static_cast<int>(zones.size())) zones.erase(zones.begin() + i);
}

void ZoneSeq::Store(VExSequenceBase& s, int i, VX_Hint& e) {
  TTH_ZONE z = ZoneOf(e);  // before the list changes: e may be the entry replaced
  std::vector<TTH_ZONE>& zones = ZoneList(s);
  // Storing past the end lengthens the list: with 2 zones and i = 4 it grows to 5, and entries 2
  // and 3 are default zones.
  if (i >= static_cast<int>(zones.size())) zones.resize(static_cast<size_t>(i) + 1);
  zones[static_cast<size_t>(i)] = z;
}

void ZoneSeq::Insert(VExSequenceBase& s, int i, VX_Hint& e) {
  TTH_ZONE z = ZoneOf(e);
  std::vector<TTH_ZONE>& zones = ZoneList(s);
  // The index is clamped, so in a list of 3, -1 inserts at the front and 9 appends.
  zones.insert(zones.begin() + std::clamp(i, 0, static_cast<int>(zones.size())), z);
}

int FontGuideSeq::Count(VExSequenceBase& s) {
  EXARRAY<SHINT>* a = FontGuides(s, false);
  return a ? a->count : 0;
}

// Neither a missing container nor an index outside the list is an error.
void FontGuideSeq::Remove(VExSequenceBase& s, int i) {
  EXARRAY<SHINT>* a = FontGuides(s, false);
  if (a && i >= 0 && i < a->count) a->RemoveAt(i, 1, true);
}

void FontGuideSeq::Store(VExSequenceBase& s, int i, VX_Guide& e) {
  SHINT copy[16];
  CopyLayerPairs(copy, 16, e.Layers(), e.LayerCount());  // before the list may move
  int layers = 1;
  // Creates the font's guide container if needed and reports its layer count; only that many of
  // the 16 copied pairs are written to the record.
  SHINT* rec = FontGuides(s, true, &layers)->GetAt(i);
  std::copy(copy, copy + layers, rec);
}

void FontGuideSeq::Insert(VExSequenceBase& s, int i, VX_Guide& e) {
  SHINT copy[16];
  CopyLayerPairs(copy, 16, e.Layers(), e.LayerCount());
  // The values were copied above because the insertion may move the list that e is read from.
  FontGuides(s, true)->InsertAt(copy, i, 1);
}

VX_Guide* FontGuideSeq::FreeCopy(VX_Guide& e) {
  auto* c = new VX_Guide;
  CopyLayerPairs(c->Layers(), 16, e.Layers(), e.LayerCount());
  return c;
}

VX_Hint* ZoneSeq::FreeCopy(VX_Hint& e) {
  auto* c = new VX_Hint;
  CopyLayerPairs(c->Layers(), 16, e.Layers(), e.LayerCount());
  return c;
}

// ---- Hint

void VX_Hint::Setup(Py::PythonType& b) { b.doc(kHintDoc); }

void VX_Hint::AddMethods() {
  AddMethod<&VX_Hint::Transform>("Transform");
  AddMethod<&VX_Hint::TransformLayer>("TransformLayer");
  AddMethod<&VX_Hint::ToLink>("ToLink");
}

void VX_Hint::AddModuleFunction(VXModule& m) { m.AddFunction("Hint", ModuleFunction<NewHint>, "Hint()"); }

bool VX_Hint::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  if (n == "parent") {
    out = Parent();
  } else if (n == "position") {
    // The single-value attributes report layer 0; the other layers are reached through positions
    // and widths.
    out = Py::Long(Layers()[0].position);
  } else if (n == "width") {
    out = Py::Long(Layers()[0].width);
  } else if (n == "positions" || n == "widths") {
    out = ValuesView(this, n == "widths");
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
  // The value is converted before the record is looked up, so one that cannot be converted leaves
  // the hint unchanged.
  int16_t v = Low16(PlainInt(value.ptr()));
  SHINT* l = Layers();
  int count = LayerCount();
  // One assignment sets all layers alike: position = 50 on a hint with 4 layers makes all four
  // positions 50.
  for (int i = 0; i < count; ++i) (n == "position" ? l[i].position : l[i].width) = v;
}

std::string VX_Hint::Repr() {
  SHINT& l = Layers()[0];
  std::string pw = "p=" + std::to_string(l.position) + ", w=" + std::to_string(l.width);
  if (IsOrphan()) return "<Hint: " + pw + ", orphan>";
  GLYPH& g = *SequenceGlyph(*Sequence(), kName);
  // A glyph without a name prints an empty pair of quotes, as a null pointer must not reach
  // std::string.
  return std::string("<") + (Direction() ? 'V' : 'H') + "Hint: " + pw + ", parent: \"" + (g.name ? g.name : "") + "\">";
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
  if (InZoneList()) ThrowRuntime("In order to be converted to a Link, Hint must be a hint of a glyph");
  GLYPH& g = *SequenceGlyph(*Sequence(), kName);
  if (!g.hints) ThrowRuntime("Internal error. Parent of the Hint has no Hints at all");
  // Raises if the hint has left its list, before its index is used.
  Layers();
  // The index is saved now because the wrapper is about to lose its place in the list.
  int index = Index(), kind = Direction() ? 2 : 1;
  // The call with false comes first and decides: if it refuses, the script gets 0 and the wrapper
  // is still bound.
  if (!g.hints->ConvertHintToLink(&g, index, kind, false)) return Py::Long(0);
  // The hint leaves the glyph's list: this wrapper keeps a copy.
  VExSequenceBase* seq = Sequence();
  // The wrapper may hold the only reference to its list, and the list the
  // only one to the glyph: both stay alive until the conversion is done.
  Py::Object keep(seq->Self());
  // Must come before the real conversion, while the record is still in the list for the wrapper to
  // copy.
  seq->ForgetElement(index);
  g.hints->ConvertHintToLink(&g, index, kind, true);
  return Py::Long(1);
}

// ---- Guide

void VX_Guide::Setup(Py::PythonType& b) { b.doc(kGuideDoc); }

void VX_Guide::AddMethods() {
  AddMethod<&VX_Guide::Transform>("Transform");
  AddMethod<&VX_Guide::TransformLayer>("TransformLayer");
}

void VX_Guide::AddModuleFunction(VXModule& m) { m.AddFunction("Guide", ModuleFunction<NewGuide>, "Guide()"); }

bool VX_Guide::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  if (n == "parent") {
    out = Parent();
  } else if (n == "position") {
    out = Py::Long(Layers()[0].position);
  } else if (n == "width") {
    // This is the raw slant as a float; angle gives the same field in degrees, so a width of 1763
    // reads as an angle of about 10.
    out = Py::Float(Layers()[0].width);
  } else if (n == "angle") {
    out = Py::Float(AngleFromSlant(Layers()[0].width));
  } else if (n == "positions" || n == "widths") {
    out = ValuesView(this, n == "widths");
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
  // Both width and angle end up in the width field. An angle is clamped and converted, so 10 is
  // stored as 1763, while a width is taken as the slant itself.
  int16_t v = n == "angle" ? SlantFromAngle(FloatFromPyObject(value.ptr())) : Low16(PlainInt(value.ptr()));
  SHINT* l = Layers();
  int count = LayerCount();
  for (int i = 0; i < count; ++i) (n == "position" ? l[i].position : l[i].width) = v;
}

std::string VX_Guide::Repr() {
  SHINT& l = Layers()[0];
  char a[32];
  // One decimal hides the rounding of the stored slant: 1763 prints as 10.0.
  std::snprintf(a, sizeof a, "%.1f", static_cast<double>(AngleFromSlant(l.width)));
  std::string pa = "p=" + std::to_string(l.position) + ", a=" + a;
  if (IsOrphan()) return "<Guide: " + pa + ", orphan>";
  GLYPH& g = *SequenceGlyph(*Sequence(), kName);
  return std::string("<") + (Direction() ? 'V' : 'H') + "Guide: " + pa + ", parent: \"" + (g.name ? g.name : "") +
         "\">";
}

Py::Object VX_Guide::Transform(const Py::Tuple& args) {
  // Widths are left out because a guide's width is a slant, not a distance to be scaled.
  TransformCall(*this, kName, args, false, false);
  return Py::None();
}

Py::Object VX_Guide::TransformLayer(const Py::Tuple& args) {
  TransformCall(*this, kName, args, true, false);
  return Py::None();
}

}  // namespace vx::script
