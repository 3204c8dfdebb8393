/*
 * Gives scripts the Anchor type and lets a glyph's anchor list act as a sequence of such objects.
 * Attribute reads, assignments and methods go through Record(), which picks the wrapper's own
 * record when it is free and looks the element up in its glyph when it is bound. AnchorSeq answers
 * the sequence's requests by turning its handle into a glyph and working on that glyph's list. An
 * anchor holds a 16-bit base position and a table of 32-bit master positions, so a change of
 * coordinates has to consider both.
 */
#include "scripting/objects/vx_anchor.h"

#include <cmath>
#include <cstring>

#include "model/glyph/glyph.h"
#include "scripting/element_ops.h"
#include "scripting/element_path.h"
#include "scripting/vx_glyph_records.h"
#include "scripting/vx_matrix.h"
#include "scripting/vx_module.h"
#include "scripting/vx_point.h"

namespace vx::script {
namespace {

constexpr const char* kDoc =
    "===============================================\n"
    "  Anchor - class to represent Anchor point\n"
    "===============================================\n"
    "Integer values are accepted as coordinates\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Anchor() - generic constructor, creates an Anchor with zero coordinates and empty name\n"
    "  Anchor(Anchor) - copy constructor\n"
    "  Anchor(string name, integer x, integer y) - creates an Anchor and assigns name and coordinates.\n";

void SetName(OTANCHOR& a, const std::string& text) {
  // At most 63 bytes are kept, so an 80-byte name loses its last 17 bytes without an error.
  std::string cut = text.substr(0, 63);
  a.SetName(cut.c_str());
}

void SetBase(OTANCHOR& a, int x, int y) {
  // The base has to be in place before SetAllLayersFromCoords, which is given no coordinates of
  // its own.
  a.x.value = Low16(x);
  a.y.value = Low16(y);
  a.SetAllLayersFromCoords();
}

Py::Object NewAnchor(const Py::Tuple& args) {
  // The Python object takes the new wrapper over at once, so an argument error thrown below does
  // not leak it.
  Py::Object r = VX_Anchor::Own(new VX_Anchor);
  OTANCHOR& a = VX_Anchor::Cast(r.ptr())->Record();
  if (args.size() == 1) {
    a.Assign(VX_Anchor::FromPyObject(Arg(args, 0), "Anchor type is expected in arg 1: Anchor(Anchor)")->Record());
  } else if (args.size() == 3) {
    // All three arguments are converted before the record is touched, so a wrong type raises
    // without a half-filled anchor.
    int x = IntLike(Arg(args, 1)), y = IntLike(Arg(args, 2));
    std::string name = TextFromObject(Arg(args, 0));
    SetBase(a, x, y);
    SetName(a, name);
  } else if (args.size() != 0) {
    ThrowRuntime(
        "Incorrect # of args to:\n  Anchor()\n  Anchor(string name, integer x, integer y)\n  Anchor(Anchor a)");
  }
  return r;
}

// The 32-bit pair of master position `selector` of an anchor.
void* MasterPair(PyObject* parent, intptr_t selector) {
  // Going through Record() finds a bound anchor's element anew on each call, so no address into
  // the glyph's list is kept between calls. The index is not checked here; Layer() has limited it
  // to 0..15.
  return &VX_Anchor::Cast(parent)->Record().positions[selector][0];
}

}  // namespace

// A record is allocated for bound wrappers too. Record() ignores it while the wrapper is bound,
// and Detach() replaces it with the element's data.
VX_Anchor::VX_Anchor() : own_(std::make_unique<OTANCHOR>()) {}

VX_Anchor::~VX_Anchor() = default;

OTANCHOR& VX_Anchor::Record() {
  if (!IsBound()) return *own_;
  // The list and the element are resolved at each call because the glyph's anchors can change
  // between two script statements. Callers should not hold the reference across anything that may
  // edit the list. A glyph without a list counts as a missing element.
  EXARRAY<OTANCHOR>* l = AnchorList(SequenceGlyph(*Sequence(), kName), false);
  if (!l) ThrowElementGone(kName);
  return ElementAt(l->data, l->count, Index(), kName);
}

void VX_Anchor::Detach() {
  // The copy is filled before own_ changes hands, since Record() must still reach the source: the
  // glyph's element, or the very record that own_ is about to release.
  auto copy = std::make_unique<OTANCHOR>();
  copy->Assign(Record());
  own_ = std::move(copy);
}

void VX_Anchor::Setup(Py::PythonType& b) { b.doc(kDoc); }

void VX_Anchor::AddMethods() {
  AddMethod<&VX_Anchor::Transform>("Transform");
  AddMethod<&VX_Anchor::Layer>("Layer");
  AddMethod<&VX_Anchor::SetLayer>("SetLayer");
}

void VX_Anchor::AddModuleFunction(VXModule& m) { m.AddFunction("Anchor", ModuleFunction<NewAnchor>, "Anchor"); }

bool VX_Anchor::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  // The parent is answered before Record() is called, so asking for it does not fail when the
  // bound element has gone from its glyph.
  if (n == "parent") {
    out = IsBound() && Sequence()->Owner() ? Py::Object(Sequence()->Owner()) : Py::None();
    return true;
  }
  OTANCHOR& a = Record();
  if (n == "name") {
    // strnlen stops at the size of the array, so a name that fills it without a terminating zero
    // is still read within bounds.
    out = TextToObject(std::string(a.name, strnlen(a.name, sizeof a.name)));
  } else if (n == "x") {
    out = Py::Long(static_cast<long>(a.positions[0][0]));
  } else if (n == "y") {
    out = Py::Long(static_cast<long>(a.positions[0][1]));
  } else if (n == "p" || n == "point") {
    out = VX_Point::Own(VX_Point::NewCopy16(a.x.value, a.y.value));
  } else if (n == "mark") {
    out = Py::Long(static_cast<long>(a.mark));
  } else if (n == "data") {
    // The unsigned field is shown as a signed number: 0xFFFFFFFF reads as -1, and assigning -1
    // stores 0xFFFFFFFF again.
    out = Py::Long(static_cast<long>(static_cast<int32_t>(a.data)));
  } else {
    return false;
  }
  return true;
}

void VX_Anchor::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  PyObject* v = value.ptr();
  if (n == "parent") ThrowRuntime("Attempt to write read only attribute \"parent\" of class Anchor");
  if (n == "name") {
    // The text is converted before the record is looked up, so a failing conversion changes
    // nothing.
    std::string text = TextFromObject(v);
    SetName(Record(), text);
  } else if (n == "x" || n == "y") {
    int16_t c = Low16(PlainInt(v));
    OTANCHOR& a = Record();
    // k is the column of the coordinate in the position table. Assigning x = 50 sets the base x
    // and column 0 of every master and leaves all y values alone.
    int k = n == "x" ? 0 : 1;
    (k == 0 ? a.x.value : a.y.value) = c;
    for (auto& p : a.positions) p[k] = c;
  } else if (n == "p" || n == "point") {
    VX_Point* p = VX_Point::FromPyObject(v, "Point type expected to be assigned to attribute \"p\"");
    SetBase(Record(), p->IX(), p->IY());
  } else if (n == "mark") {
    // The low 16 bits are kept, so 65537 is stored as 1.
    Record().mark = static_cast<uint16_t>(PlainInt(v) & 0xFFFF);
  } else if (n == "data") {
    Record().data = static_cast<uint32_t>(PlainInt(v));
  } else {
    ThrowRuntime("class Anchor has no attribute " + n);
  }
}

std::string VX_Anchor::Repr() {
  OTANCHOR& a = Record();
  std::string text = "<Anchor: name=" + std::string(a.name, strnlen(a.name, sizeof a.name)) +
                     ", x=" + std::to_string(a.x.value) + ", y=" + std::to_string(a.y.value);
  if (!IsBound()) return text + ", orphan>";
  // Just a bound anchor has a glyph to show, and a glyph without a name prints as an empty parent.
  GLYPH* g = SequenceGlyph(*Sequence(), kName);
  return text + ", parent: \"" + (g->name ? g->name : "") + "\">";
}

Py::Object VX_Anchor::Transform(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args:\n  Anchor.transform(Matrix M)");
  VX_Matrix* m = VX_Matrix::FromPyObject(Arg(args, 0), "Matrix is expected in arg 1:\n  Anchor.transform(Matrix M)");
  OTANCHOR& a = Record();
  double x = a.x.value, y = a.y.value;
  const double* v = m->v;
  // Taking the ceiling of the value less 0.5 rounds to the nearest integer, with halves going
  // down: 2.5 gives 2, 2.6 gives 3 and -2.5 gives -3. Both results use the x and y saved above, so
  // the new x does not leak into the new y.
  a.x.value = Low16(static_cast<int32_t>(std::ceil(x * v[0] + y * v[1] + v[4] - 0.5)));
  a.y.value = Low16(static_cast<int32_t>(std::ceil(x * v[2] + y * v[3] + v[5] - 0.5)));
  return Py::None();
}

Py::Object VX_Anchor::Layer(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to:\n  Anchor.Layer(integer layer_index)");
  int layer = IntLike(Arg(args, 0));
  if (layer < 0 || layer > 15) ThrowRuntime("Incorrect layer specified in:\n  Anchor.Layer(integer layer_index)");
  // The result is dropped on purpose: the call raises here if the element is gone, instead of
  // handing out a view of nothing.
  Record();
  return VX_Point::Own(VX_Point::NewView(kPoint32, this, MasterPair, layer));
}

Py::Object VX_Anchor::SetLayer(const Py::Tuple& args) {
  constexpr const char* form = "  Anchor.SetLayer(integer layer_index, Point position)";
  if (args.size() != 2) ThrowRuntime(std::string("Incorrect # of args to:\n") + form);
  int layer = IntLike(Arg(args, 0));
  if (layer < 0 || layer > 15) ThrowRuntime(std::string("Incorrect layer specified in:\n") + form);
  VX_Point* p = VX_Point::FromPyObject(Arg(args, 1), std::string("Point type expected:\n") + form);
  OTANCHOR& a = Record();
  // The values go in at full width, without the Low16 narrowing that the base coordinates get.
  a.positions[layer][0] = p->IX();
  a.positions[layer][1] = p->IY();
  return Py::None();
}

int AnchorSeq::Count(VExSequenceBase& s) {
  EXARRAY<OTANCHOR>* l = AnchorList(SequenceGlyph(s, kName), false);
  // A glyph that has no anchor list yet counts as an empty sequence.
  return l ? l->count : 0;
}
void AnchorSeq::Remove(VExSequenceBase& s, int i) { RemoveAnchor(SequenceGlyph(s, kName), i); }
void AnchorSeq::Store(VExSequenceBase& s, int i, VX_Anchor& e) { StoreAnchor(SequenceGlyph(s, kName), i, e.Record()); }
void AnchorSeq::Insert(VExSequenceBase& s, int i, VX_Anchor& e) {
  InsertAnchor(SequenceGlyph(s, kName), i, e.Record());
}
VX_Anchor* AnchorSeq::FreeCopy(VX_Anchor& e) {
  auto* c = new VX_Anchor;
  // The new wrapper is not bound, so its Record() is its own allocation and the copy shares
  // nothing with the glyph that e may belong to.
  c->Record().Assign(e.Record());
  return c;
}

}  // namespace vx::script
