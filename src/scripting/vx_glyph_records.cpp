/*
 * Gives scripts Link, Replace, Component and Feature objects that are either free, holding a
 * record of their own, or bound, a view of one record in a list of a glyph or font. Reads and
 * writes go through Record(), which finds a bound record again from the sequence's handle and the
 * index at each call, so no pointer into the model is kept between calls. The sequence adapters
 * copy values between wrappers and those lists. Work needing the script classes for glyphs, fonts
 * and hints goes through a shared table of hooks, whose entries are tested before use.
 */
#include "scripting/vx_glyph_records.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "opentype/ot_data.h"
#include "opentype/ot_object.h"
#include "scripting/element_ops.h"
#include "scripting/element_path.h"
#include "scripting/owner_hooks.h"
#include "scripting/vx_module.h"
#include "scripting/vx_node.h"
#include "scripting/vx_point.h"
#include "scripting/vx_uni.h"
#include "scripting/vx_varray.h"

namespace vx::script {

// The table is a function-local static, so it is built on first use and every caller gets the same
// one. An entry may still be null, so test it before calling it.
OwnerHooks& Hooks() {
  static OwnerHooks hooks;
  return hooks;
}

// Raised where an operation depends on a hook that nobody has set, as in Component.Get without
// fontOf.
void ThrowNotAvailable(const char* type, const char* method) {
  ThrowRuntime(std::string(type) + "." + method + " is not available yet");
}

// The glyph is looked up from the handle each time instead of being cached. Callers dereference
// the result at once without a null test.
GLYPH* SequenceGlyph(VExSequenceBase& s, const char* type) { return ResolveOwner<GLYPH>(s.Handle(), type); }

namespace {

// For Repr only: a glyph that does not resolve or has no name gives an empty text instead of an
// error. The pointer belongs to the glyph, so use it at once.
const char* GlyphName(const SeqElement& e) {
  GLYPH* g = static_cast<GLYPH*>(ScriptHandles::Resolve(e.Sequence()->Handle()));
  return g && g->name ? g->name : "";
}

// The owner wrapper of a bound element (the Glyph or Font), else None.
Py::Object ParentOf(const SeqElement& e) {
  return e.IsBound() && e.Sequence()->Owner() ? Py::Object(e.Sequence()->Owner()) : Py::None();
}

// ===========================================================================
// Link

constexpr const char* kLinkDoc =
    "===============================================\n"
    "  Link - class to represent link\n"
    "===============================================\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Link() - generic constructor, creates a Link with zero coordinates\n"
    "  Link(Link) - copy constructor\n"
    "  Link(index1, index2) - creates a Link between nodes index1 and index2\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - Link's parent object, Glyph\n"
    "  node1, node2 (integer) - indexes of the nodes that are linked\n"
    "\n"
    "OPERATIONS:\n"
    "\n"
    "METHODS\n"
    "  ToHint() - transforms link to Hint (and returns it as a result) using parent as a source of node "
    "coordinates. Parent must exist\n";

// Every form gives an orphan, also a copy of a bound link. Link(3, 7) stores 3 and 7 as they come:
// with no parent glyph there is no node count to check them against.
Py::Object NewLink(const Py::Tuple& args) {
  switch (args.size()) {
    case 0:
      return VX_Link::Own(new VX_Link);
    case 1: {
      VX_Link* l = VX_Link::FromPyObject(Arg(args, 0), "Link type is expected in arg 1: Link(Link)");
      return VX_Link::Own(VX_Link::NewCopy(l->Record()));
    }
    case 2: {
      HLINK r;
      r.node1 = IntLike(Arg(args, 0));
      r.node2 = IntLike(Arg(args, 1));
      return VX_Link::Own(VX_Link::NewCopy(r));
    }
    default:
      ThrowRuntime("Incorrect # of args to: \n Link() \n Link(int pos,int width)\n Link(Link H)");
  }
}

// The sequence's selector tells which of the glyph's two link lists is meant: zero for horizontal,
// anything else for vertical. Without `create` the result can be null, which callers take as "no
// links".
EXARRAY<HLINK>* SeqLinks(VExSequenceBase& s, bool create) {
  return LinkList(SequenceGlyph(s, VX_Link::kName), s.Selector(), create);
}

}  // namespace

// An orphan answers with own_, a bound link with the list entry at its current index. The
// reference points into the list's storage, so do not hold it over a call that adds or removes
// links; ToHint and Store copy the record for that reason.
HLINK& VX_Link::Record() {
  if (!IsBound()) return own_;
  EXARRAY<HLINK>* l = SeqLinks(*Sequence(), false);
  if (!l) ThrowElementGone(kName);
  return ElementAt(l->data, l->count, Index(), kName);
}

void VX_Link::Setup(Py::PythonType& b) { b.doc(kLinkDoc); }
void VX_Link::AddMethods() { AddMethod<&VX_Link::ToHint>("ToHint"); }
void VX_Link::AddModuleFunction(VXModule& m) { m.AddFunction("Link", ModuleFunction<NewLink>, "Link"); }

// False means that the name is not one of this class's attributes; it is not an error by itself.
bool VX_Link::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  if (n == "parent")
    out = ParentOf(*this);
  else if (n == "node1")
    out = Py::Long(static_cast<long>(Record().node1));
  else if (n == "node2")
    out = Py::Long(static_cast<long>(Record().node2));
  else
    return false;
  return true;
}

void VX_Link::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  if (n == "parent") ThrowRuntime("Attempt to write read only attribute \"parent\" of class Link");
  if (n == "node1" || n == "node2") {
    // Converted before the record is looked up, so a value that raises leaves the link as it was.
    int32_t v = PlainInt(value.ptr());
    (n == "node1" ? Record().node1 : Record().node2) = v;
    return;
  }
  ThrowRuntime("class Link has no attribute " + n);
}

// The name is cut at 200 bytes so that the line fits the buffer: about 35 characters of fixed
// text, two numbers of at most 11 characters and the name come to less than 320.
std::string VX_Link::Repr() {
  char buf[320];
  const HLINK& r = Record();
  if (!IsBound())
    std::snprintf(buf, sizeof buf, "<Link: node1=%d, node2=%d, orphan>", r.node1, r.node2);
  else
    std::snprintf(buf, sizeof buf, "<%cLink: node1=%d, node2=%d, parent: \"%.200s\">",
                  Sequence()->Selector() ? 'V' : 'H', r.node1, r.node2, GlyphName(*this));
  return buf;
}

// Turns a bound link into a hint of the same direction in its glyph. On success the link is gone
// from the glyph, even when an equal hint was there already and none is added; when the conversion
// fails, the glyph is left with its link.
Py::Object VX_Link::ToHint(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args to Link.ToHint()");
  if (!IsBound()) ThrowRuntime("In order to be converted to a Hint, Link must not be an orphan");
  GLYPH* g = SequenceGlyph(*Sequence(), kName);
  // The selector counts directions from 0, the hint calls from 1: selector 0 gives kind 1
  // (horizontal), any other gives kind 2 (vertical).
  const int kind = Sequence()->Selector() ? 2 : 1;
  if (!g->hints || !g->hints->Links(kind)) ThrowRuntime("Internal error. Parent of the Link has no Links at all");
  const int i = Index();
  const HLINK link = Record();
  // One hint per master; the array has room for the largest number of masters, whatever the glyph
  // uses.
  SHINT hint[kMaxLayers];
  if (!HLINK::ToHint(link, g, hint, kind)) return Py::None();
  if (g->hints->FindEqualHint(kind, hint) < 0) g->hints->AddHint(kind, hint);
  // The link leaves its list: this wrapper keeps a free copy.
  VExSequenceBase* s = Sequence();
  // Unbinding may drop the last reference to the sequence, so `keep` holds it until the end.
  // ForgetElement has to come before RemoveLinkAt: while the link is still at index i its values
  // can be copied out, whereas afterwards that index names the next link or none.
  Py::Object keep(s->Self());
  s->ForgetElement(i);
  g->hints->RemoveLinkAt(kind, i);
  return Py::None();
}

// A glyph without a link list has zero links; counting does not make the list.
int LinkSeq::Count(VExSequenceBase& s) {
  EXARRAY<HLINK>* l = SeqLinks(s, false);
  return l ? l->count : 0;
}
void LinkSeq::Remove(VExSequenceBase& s, int i) { RemoveRecord(SeqLinks(s, false), i); }
void LinkSeq::Store(VExSequenceBase& s, int i, VX_Link& e) {
  // Copied before the target list is touched, because `e` may be a view into that same list, and
  // making or growing the list could leave a reference to it stale.
  const HLINK v = e.Record();
  *SeqLinks(s, true)->GetAt(i) = v;
}
void LinkSeq::Insert(VExSequenceBase& s, int i, VX_Link& e) { InsertRecord(SeqLinks(s, true), i, e.Record()); }

// ===========================================================================
// Replace

namespace {

constexpr const char* kReplaceTypeError = "Replace type is out of possible values";
constexpr const char* kNegativeIndex = "Index cannot be negative";

EXARRAY<REPLACERECORD>* SeqReplace(VExSequenceBase& s, bool create) {
  return ReplaceList(SequenceGlyph(s, VX_Replace::kName), create);
}

// The permitted types are 1 and 2 for a horizontal or vertical hint and 255 for a node. The test
// is on the full 32-bit value, before callers narrow it to 16 bits: 65537 is refused here, though
// its low 16 bits would read as 1.
int CheckedType(int32_t t) {
  if (t != 1 && t != 2 && t != 255) ThrowRuntime(kReplaceTypeError);
  return t;
}

// Type and index of an entry naming a Hint or a Node; false for other objects.
bool EntryFromObject(PyObject* o, REPLACERECORD& out, const char* hintOrphan, const char* nodeOrphan) {
  // The hint hook is asked first; while it is not set, only nodes are recognised. A hint that
  // answers with a negative index is an orphan and raises the caller's own message. Direction 0
  // becomes type 1, any other direction type 2.
  int direction = 0, index = -1;
  if (Hooks().hintPlace && Hooks().hintPlace(o, &direction, &index)) {
    if (index < 0) ThrowRuntime(hintOrphan);
    out.type = static_cast<uint16_t>(direction ? 2 : 1);
    out.index = index;
    return true;
  }
  if (VX_Node* n = VX_Node::Cast(o)) {
    if (!n->IsBound()) ThrowRuntime(nodeOrphan);
    int layers = 0;
    n->Record(&layers);  // raises when the node is no longer its glyph's
    // A node entry carries the node's index in its glyph, taken at this moment; the record holds
    // no tie to the node object itself.
    out.type = 255;
    out.index = n->NodeIndex();
    return true;
  }
  return false;
}

// Collects the entry in a local record and wraps a copy, so a bad argument raises before any
// wrapper exists. Replace() keeps the record's defaults, and Replace(2, 5) stores type 2 with
// index 5.
Py::Object NewReplace(const Py::Tuple& args) {
  REPLACERECORD r;
  switch (args.size()) {
    case 0:
      break;
    case 1:
      if (VX_Replace* e = VX_Replace::Cast(Arg(args, 0))) {
        r = e->Record();
      } else if (!EntryFromObject(Arg(args, 0), r, "To construct Replace from a Hint, Hint must not be an orphan",
                                  "To construct Replace from a Node, Node must not be an orphan")) {
        ThrowRuntime("Replace, Hint or Node is expected in arg 1:\n Replace(Replace)\n Replace(Hint)\n Replace(Node)");
      }
      break;
    case 2: {
      // Both arguments are converted before either is checked, so a second argument that is no
      // integer is reported ahead of a wrong type in the first.
      int32_t t = IntLike(Arg(args, 0));
      int32_t i = IntLike(Arg(args, 1));
      r.type = static_cast<uint16_t>(CheckedType(t));
      if (i < 0) ThrowRuntime(kNegativeIndex);
      r.index = i;
      break;
    }
    default:
      ThrowRuntime(
          "Incorrect # of args to:\n Replace(void)\n Replace(Replace)\n Replace(Hint)\n Replace(Node)\n Replace(Int "
          "type,Int index)");
  }
  return VX_Replace::Own(VX_Replace::NewCopy(r));
}

}  // namespace

// Same rule as for links: own_ for an orphan, else the glyph's list entry, looked up anew at each
// call.
REPLACERECORD& VX_Replace::Record() {
  if (!IsBound()) return own_;
  EXARRAY<REPLACERECORD>* l = SeqReplace(*Sequence(), false);
  if (!l) ThrowElementGone(kName);
  return ElementAt(l->data, l->count, Index(), kName);
}

void VX_Replace::Setup(Py::PythonType& b) { b.doc("Replace"); }
void VX_Replace::AddModuleFunction(VXModule& m) { m.AddFunction("Replace", ModuleFunction<NewReplace>, "Replace"); }

bool VX_Replace::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  if (n == "parent") {
    out = ParentOf(*this);
  } else if (n == "type") {
    // Stored unsigned but read as signed 16-bit: 255 stays 255, while a stored 65535 would show as
    // -1.
    out = Py::Long(static_cast<long>(static_cast<int16_t>(Record().type)));
  } else if (n == "index") {
    out = Py::Long(static_cast<long>(Record().index));
  } else if (n == "object") {
    // The record is only a type and a number, so it takes a parent glyph to turn it into an
    // object.
    if (!IsBound()) ThrowRuntime("To use attribute object, Replase must have valid parent");
    // A copy, so type and index stay the same while the calls below create Python objects.
    const REPLACERECORD r = Record();
    GLYPH* g = SequenceGlyph(*Sequence(), kName);
    switch (r.type) {
      case 1:
      case 2: {
        const int kind = r.type;
        if (!g->hints || !g->hints->Hints(kind))
          ThrowRuntime(kind == 1 ? "Cannot create hint: Parent glyph has no horizontal hints at all"
                                 : "Cannot create hint: Parent glyph has no vertical hints at all");
        // An index past the hints names nothing: refused, never grown.
        if (r.index < 0 || r.index >= g->hints->HintCount(kind))
          ThrowRuntime("Cannot create hint: hint index is out of range");
        if (!Hooks().newHintView) ThrowNotAvailable(kName, "object");
        // The hook counts directions from 0, hence kind - 1, the reverse of the step in
        // EntryFromObject. `true` makes the Object take over the new reference; a null result
        // means that a Python error is pending, which is passed on.
        out = Py::Object(Hooks().newHintView(Sequence()->Owner(), kind - 1, r.index), true);
        if (!out.ptr()) ThrowPending();
        break;
      }
      case 255:
        // SetAttr refuses only negative indexes, and the glyph may lose nodes after the entry was
        // made, so the upper end is tested here, when the node is asked for.
        if (r.index < 0 || r.index >= g->nodeCount) ThrowRuntime("Cannot create node: node index is out of range");
        out = VX_Node::Own(VX_Node::NewView(Sequence()->Owner(), g, r.index));
        break;
      default:
        ThrowRuntime("Internal error: object Replace has unknown type");
    }
  } else {
    return false;
  }
  return true;
}

// `type` and `index` can be set one at a time, so between the two assignments the entry may name
// something that does not exist. Assigning `object` sets both together.
void VX_Replace::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  PyObject* v = value.ptr();
  if (n == "parent") ThrowRuntime("Attempt to write read only attribute \"parent\" of class Replace");
  if (n == "type") {
    Record().type = static_cast<uint16_t>(CheckedType(PlainInt(v)));
  } else if (n == "index") {
    int32_t i = PlainInt(v);
    if (i < 0) ThrowRuntime(kNegativeIndex);
    Record().index = i;
  } else if (n == "object") {
    // Filled apart from the real record and copied over only on success, so a refused object
    // leaves the entry unchanged.
    REPLACERECORD r;
    if (!EntryFromObject(v, r, "To assign a Hint, Hint must not be an orphan",
                         "To assign a Node, Node must not be an orphan"))
      ThrowRuntime("Hint or Node is expected to be assigned to attribute \"object\" of class Replace");
    Record() = r;
  } else {
    ThrowRuntime("class Replace has no attribute " + n);
  }
}

std::string VX_Replace::Repr() {
  const REPLACERECORD r = Record();
  // An unknown type gets a label of its own instead of an error, so an odd entry in a font can
  // still be printed.
  const char* label = r.type == 1     ? "HorizontalHint number"
                      : r.type == 2   ? "VerticalHint number"
                      : r.type == 255 ? "HintReplace at node"
                                      : "Unknown replace type, index=";
  char buf[320];
  if (!IsBound())
    std::snprintf(buf, sizeof buf, "<Replace: %s %d, orphan>", label, r.index);
  else
    std::snprintf(buf, sizeof buf, "<Replace: %s %d, parent: \"%.200s\">", label, r.index, GlyphName(*this));
  return buf;
}

int ReplaceSeq::Count(VExSequenceBase& s) {
  EXARRAY<REPLACERECORD>* l = SeqReplace(s, false);
  return l ? l->count : 0;
}
void ReplaceSeq::Remove(VExSequenceBase& s, int i) { RemoveRecord(SeqReplace(s, false), i); }
void ReplaceSeq::Store(VExSequenceBase& s, int i, VX_Replace& e) {
  // Taken before the list is made or grown, since `e` may be a view of an entry in it.
  const REPLACERECORD v = e.Record();
  *SeqReplace(s, true)->GetAt(i) = v;
}
void ReplaceSeq::Insert(VExSequenceBase& s, int i, VX_Replace& e) { InsertRecord(SeqReplace(s, true), i, e.Record()); }

// ===========================================================================
// Component

namespace {

constexpr const char* kComponentDoc =
    "===============================================\n"
    "  Component - class to represent glyph component\n"
    "===============================================\n"
    "Components are defined by the glyph index which they reference, shift of components origin point and scale "
    "factor of a component\n"
    "Scale is measured in relation to 1.0, so 100% scale is 1.0 and 60% - 0.6\n"
    "This class is Multiple Master - compatible\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Component() - generic constructor, creates an empty Component\n"
    "  Component(Component) - copy constructor\n"
    "  Component(index) - creates component referencing glyph index with zero shift and 100% scale\n"
    "  Component(index, Point(integer) delta) - creates component referencing glyph index with delta shift and 100% "
    "scale\n"
    "  Component(index, Point(integer) delta, Point(float) scale) - creates component referencing glyph index with "
    "delta shift and scale factor defined by scale\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - parent object, Glyph\n"
    "  index (integer) - referencing glyph index\n"
    "  delta (Point(integer)) - shift value\n"
    "  scale (Point(float)) - scale factor\n"
    "  deltas [(Point(integer))]- list of shift values for each master\n"
    "  scales [(Point(float))] - list of scale values for each master\n"
    "\n"
    "OPERATIONS:\n"
    "\n"
    "METHODS\n"
    "  Get() | (Font f) - creates a glyph from component applying delta and scale transformations. Font parameter is "
    "not needed when component has a parent\n"
    "  Paste() - appends component to a parent glyph as a set of outlines. Component must have a parent\n";

EXARRAY<SEACDATA>* SeqComponents(VExSequenceBase& s, bool create) {
  return ComponentList(SequenceGlyph(s, VX_Component::kName), create);
}

// Callback of the `deltas` and `scales` arrays: gives the start of the per-master values and, in
// `count`, how many are in use. The flag passed to NewView picks the row: 0 the packed 16-bit
// shifts, 1 the pairs of doubles. The address points into the record, so it holds only until the
// component list changes.
void* ComponentShifts(PyObject* c, intptr_t scales, int* count) {
  VX_Component* comp = VX_Component::Cast(c);
  SEACDATA& r = comp->Record();
  *count = comp->LayerCount();
  return scales ? static_cast<void*>(&r.scale[0][0]) : static_cast<void*>(&r.shift[0]);
}

// Component(5, Point(10, 20)) gives index 5 and the shift (10, 20) for every master, with the
// scale left at the record's default. Component(c) copies c's record whole, so values that differ
// between masters are kept.
Py::Object NewComponent(const Py::Tuple& args) {
  SEACDATA r;
  const size_t n = args.size();
  if (n > 3) ThrowRuntime("Incorrect # of args to: Component(Int index[, Point Delta[, Point Scale]])");
  if (n == 1) {
    if (VX_Component* c = VX_Component::Cast(Arg(args, 0)))
      return VX_Component::Own(VX_Component::NewCopy(c->Record()));
    // Tested ahead of IntLike so that a wrong single argument gets a message naming both accepted
    // forms.
    if (!PyNumber_Check(Arg(args, 0)))
      ThrowRuntime("Component or Int is expected in arg 1:\n Component(Component) \n Component(Int index)");
  }
  VX_Point* scale = nullptr;
  VX_Point* delta = nullptr;
  // Arguments are checked from the last to the first: if both points are wrong, the error speaks
  // of arg 3.
  if (n == 3) scale = VX_Point::FromPyObject(Arg(args, 2), "Point expected in arg 3: Component(Int,Point,Point)");
  if (n >= 2) delta = VX_Point::FromPyObject(Arg(args, 1), "Point expected in arg 2: Component(Int,Point[,Point])");
  if (n >= 1) r.index = IntLike(Arg(args, 0));
  // All kMaxLayers entries are filled, not just the first, because a free component does not know
  // how many masters the glyph that takes it will have.
  for (int l = 0; l < kMaxLayers; ++l) {
    if (delta) r.shift[l] = PackShortPoint(delta->IX(), delta->IY());
    if (scale) {
      r.scale[l][0] = scale->X();
      r.scale[l][1] = scale->Y();
    }
  }
  return VX_Component::Own(VX_Component::NewCopy(r));
}

}  // namespace

// A script may still hold the arrays it got from `deltas` and `scales`. They read through this
// component, so they have to be told before it goes.
VX_Component::~VX_Component() {
  if (deltas_) deltas_->Detach();
  if (scales_) scales_->Detach();
}

SEACDATA& VX_Component::Record() {
  if (!IsBound()) return own_;
  EXARRAY<SEACDATA>* l = SeqComponents(*Sequence(), false);
  if (!l) ThrowElementGone(kName);
  return ElementAt(l->data, l->count, Index(), kName);
}

// The number of masters whose values count: the parent glyph's when bound, the full kMaxLayers for
// an orphan, whose own record has room for all of them.
int VX_Component::LayerCount() { return IsBound() ? SequenceGlyph(*Sequence(), kName)->layers : kMaxLayers; }

void VX_Component::Setup(Py::PythonType& b) { b.doc(kComponentDoc); }
void VX_Component::AddMethods() {
  AddMethod<&VX_Component::Get>("Get");
  AddMethod<&VX_Component::Paste>("Paste");
}
void VX_Component::AddModuleFunction(VXModule& m) {
  m.AddFunction("Component", ModuleFunction<NewComponent>, "Component");
}

bool VX_Component::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  if (n == "parent") {
    out = ParentOf(*this);
  } else if (n == "index") {
    out = Py::Long(static_cast<long>(Record().index));
  } else if (n == "delta") {
    // `delta` and `scale` show the first master and return a new Point, so changing that Point
    // does not move the component; it has to be assigned back. `deltas` and `scales` are live
    // views instead.
    const uint32_t s = Record().shift[0];
    out = VX_Point::Own(new VX_Point(PackedX(s), PackedY(s)));
  } else if (n == "scale") {
    const SEACDATA& r = Record();
    out = VX_Point::Own(new VX_Point(static_cast<float>(r.scale[0][0]), static_cast<float>(r.scale[0][1])));
  } else if (n == "deltas" || n == "scales") {
    // While an array for this attribute exists it is handed out again, so there is one view for
    // each. The slot is a plain pointer without a reference of its own; the view gets the slot's
    // address along with the component.
    VX_VArray*& slot = n == "deltas" ? deltas_ : scales_;
    Record();  // a gone record raises now, not at the first item
    if (slot)
      out = Py::Object(slot);
    else
      out = VX_VArray::Own(VX_VArray::NewView(this, ComponentShifts, n == "scales",
                                              n == "deltas" ? kVPoint16 : kVPointDouble, -1, &slot));
  } else {
    return false;
  }
  return true;
}

void VX_Component::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  PyObject* v = value.ptr();
  if (n == "parent" || n == "deltas" || n == "scales")
    ThrowRuntime("Attempt to write read only attribute \"" + n + "\" of class Component");
  if (n == "index") {
    // Stays or becomes -1 when a lookup finds nothing, so one test below covers a failed name, a
    // failed Unicode and a negative number.
    int32_t index = -1;
    if (PyNumber_Check(v)) {
      index = PlainInt(v);
    } else {
      // A number needs no font, but a name or Unicode value does, and it is reached through the
      // parent glyph. An orphan component, or one in a glyph without a font, therefore accepts
      // only numbers.
      FONT* f = IsBound() && Hooks().fontOfGlyph ? Hooks().fontOfGlyph(Sequence()->Owner()) : nullptr;
      if (!f) ThrowRuntime("Cannot resolve glyph index by name or Unicode - font is not known");
      if (PyUnicode_Check(v)) {
        std::string text = TextFromObject(v);
        if (!f->FindGlyphByName(text.c_str(), &index, 1)) index = -1;
      } else if (VX_Uni* u = VX_Uni::Cast(v)) {
        index = f->FindGlyphByUnicode(u->value);
      } else {
        ThrowRuntime("Only name, index or Unicode can be used to assign glyph index to Component");
      }
    }
    // Only the lower end is checked. An index past the font's last glyph is stored, and Get and
    // Paste then return None for it.
    if (index < 0) ThrowRuntime("Glyph with the selected name or Unicode doesn't exist");
    Record().index = index;
    return;
  }
  if (n == "delta" || n == "scale") {
    VX_Point* p = VX_Point::Cast(v);
    if (!p) ThrowRuntime("Point type expected to be assigned to attribute \"" + n + "\"");
    // Every master gets the same value: with two masters, c.delta = Point(10, 0) writes shift[0]
    // and shift[1]. To change one master alone, go through `deltas` or `scales`.
    const int layers = LayerCount();
    SEACDATA& r = Record();
    for (int l = 0; l < layers; ++l) {
      if (n == "delta") {
        r.shift[l] = PackShortPoint(p->IX(), p->IY());
      } else {
        r.scale[l][0] = p->X();
        r.scale[l][1] = p->Y();
      }
    }
    return;
  }
  ThrowRuntime("class Component has no attribute " + n);
}

std::string VX_Component::Repr() {
  const SEACDATA& r = Record();
  char buf[400];
  int len = std::snprintf(buf, sizeof buf, "<Component: Index: %d, Delta: (%d,%d), Scale: (%f,%f), ", r.index,
                          PackedX(r.shift[0]), PackedY(r.shift[0]), r.scale[0][0], r.scale[0][1]);
  if (!IsBound())
    std::snprintf(buf + len, sizeof buf - len, "orphan>");
  else
    std::snprintf(buf + len, sizeof buf - len, "parent: \"%.200s\">", GlyphName(*this));
  return buf;
}

// Builds a new orphan glyph from the referenced one with shift and scale applied; the component
// and its parent stay as they are. A font given as argument wins over the parent's, and an orphan
// component cannot do without it.
Py::Object VX_Component::Get(const Py::Tuple& args) {
  if (args.size() > 1) ThrowRuntime("Incorrect # of args to Component.get([Font])");
  FONT* f = nullptr;
  if (args.size() == 1) {
    if (!Hooks().fontOf) ThrowNotAvailable(kName, "Get");
    f = Hooks().fontOf(Arg(args, 0));
    if (!f) ThrowRuntime("Font type is expected in arg 1: Component.get(Font)");
    if (!f->glyphs) ThrowRuntime("Specified font contains no glyphs. Specify another source font");
  } else {
    if (!IsBound()) ThrowRuntime("In order to get glyph using orphan component specify source font");
    if (!Hooks().fontOfGlyph) ThrowNotAvailable(kName, "Get");
    f = Hooks().fontOfGlyph(Sequence()->Owner());
    if (!f) ThrowRuntime("In order to get glyph using component created from orphan glyph specify source font");
    if (!f->glyphs) ThrowRuntime("Parent font contains no glyphs. Specify another source font");
  }
  const SEACDATA r = Record();
  // An index outside the font or an empty glyph slot is no error: the script gets None.
  if (r.index < 0 || r.index >= f->glyphs->count || !f->glyphs->data[r.index]) return Py::None();
  // Tested before the glyph is built, so no work is done that could not be handed over.
  if (!Hooks().newOrphanGlyph) ThrowNotAvailable(kName, "Get");
  std::unique_ptr<GLYPH> g(r.GetTransformedGlyph(f->glyphs));
  if (!g) return Py::None();
  // Ownership of the glyph passes to the hook with release(); until then the unique_ptr frees it
  // on any early exit. A null result means a pending Python error.
  Py::Object out(Hooks().newOrphanGlyph(g.release()), true);
  if (!out.ptr()) ThrowPending();
  return out;
}

// Replaces the component by its outlines in the parent glyph. The parent has to belong to a font,
// since that is where the referenced glyph is found.
Py::Object VX_Component::Paste(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args to Component.get([Font])");
  if (!IsBound()) ThrowRuntime("In order to be pasted, component must not be an orphan");
  if (!Hooks().fontOfGlyph) ThrowNotAvailable(kName, "Paste");
  FONT* f = Hooks().fontOfGlyph(Sequence()->Owner());
  if (!f) ThrowRuntime("In order to be pasted, parent glyph must not be an orphan.");
  GLYPH* g = SequenceGlyph(*Sequence(), kName);
  const int i = Index();
  // A reference into the glyph's list, good only for the test below; it must not be read once the
  // component is forgotten and decomposed.
  const SEACDATA& r = Record();
  // A component naming no glyph of the font has no outline to paste: it stays.
  if (!f->glyphs || r.index < 0 || r.index >= f->glyphs->count || !f->glyphs->data[r.index]) return Py::None();
  VExSequenceBase* s = Sequence();
  // As in Link.ToHint: the sequence is held alive, and the wrapper is unbound while index i still
  // names its record, before DecomposeComponent changes the glyph.
  Py::Object keep(s->Self());
  s->ForgetElement(i);
  g->DecomposeComponent(i, f->glyphs);
  return Py::None();
}

VX_Component* ComponentSeq::FreeCopy(VX_Component& e) { return VX_Component::NewCopy(e.Record()); }
int ComponentSeq::Count(VExSequenceBase& s) {
  EXARRAY<SEACDATA>* l = SeqComponents(s, false);
  return l ? l->count : 0;
}
void ComponentSeq::Remove(VExSequenceBase& s, int i) { RemoveRecord(SeqComponents(s, false), i); }
void ComponentSeq::Store(VExSequenceBase& s, int i, VX_Component& e) {
  const SEACDATA v = e.Record();
  // Source and target can differ in masters: an orphan reports kMaxLayers, a bound component its
  // own glyph's count. Both counts go to StoreComponent, and the values are copied before the
  // target list is touched.
  const int srcLayers = e.LayerCount();
  GLYPH* g = SequenceGlyph(s, VX_Component::kName);
  StoreComponent(*SeqComponents(s, true)->GetAt(i), g->layers, v, srcLayers);
}
void ComponentSeq::Insert(VExSequenceBase& s, int i, VX_Component& e) {
  InsertRecord(SeqComponents(s, true), i, e.Record());
}

// ===========================================================================
// Feature

namespace {

constexpr const char* kFeatureDoc =
    "===============================================\n"
    "  Feature - class to represent OpenType feature-definition record\n"
    "===============================================\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Feature() - generic constructor, creates an empty Feature record\n"
    "  Feature(Feature) - copy constructor\n"
    "  Feature(string tag) - creates feature, assigns 'tag' and empty value\n"
    "  Feature(string tag, string value) - creates feature and assigns values to both attributes\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - parent object, Font\n"
    "  tag (string) - feature's tag\n"
    "  value (string) - feature's text\n"
    "\n"
    "OPERATIONS:\n"
    "\n"
    "METHODS\n";

// A tag from a str: its first four characters (Latin-1), zero bytes after
// a shorter text; the bytes are kept in file order.
OT_TAG TagOfText(PyObject* o) {
  // "kerning" gives the tag "kern", and "ss1" gives those three characters and a zero byte. A
  // character above U+00FF cannot be encoded in Latin-1, and Python's own error is passed on.
  if (!PyUnicode_Check(o)) ThrowType(kCxxTypeError);
  Py::Object b(PyUnicode_AsLatin1String(o), true);
  if (!b.ptr()) ThrowPending();
  char bytes[4] = {};
  std::memcpy(bytes, PyBytes_AS_STRING(b.ptr()), std::min<size_t>(4, PyBytes_GET_SIZE(b.ptr())));
  OT_TAG t;
  std::memcpy(&t, bytes, 4);
  return t;
}

// The reverse of TagOfText. The four bytes have no terminator, so the length is bounded at 4 and
// ends at the first zero byte: "ss1" comes back three characters long.
std::string TextOfTag(OT_TAG t) {
  char bytes[4];
  std::memcpy(bytes, &t, 4);
  return std::string(bytes, strnlen(bytes, 4));
}

// The font owns the returned list. Without `create`, null means that the font has no layout data
// yet. The cast can give null even with `create`, when the font holds layout data of another
// class, so writers have to test the result too.
std::vector<std::unique_ptr<OT_FEATURE_INFO>>* FeatureBlocks(VExSequenceBase& s, bool create) {
  FONT* f = ResolveOwner<FONT>(s.Handle(), VX_Feature::kName);
  if (!f->otData) {
    if (!create) return nullptr;
    f->otData = new OT_DATA();
  }
  auto* data = dynamic_cast<OT_DATA*>(f->otData);
  return data ? &data->featureBlocks : nullptr;
}

Py::Object NewFeature(const Py::Tuple& args) {
  // The wrapper is made first and filled through `rec`, so if a later conversion raises, `r`
  // releases it. The copy form drops it and returns another.
  Py::Object r = VX_Feature::Own(new VX_Feature);
  OT_FEATURE_INFO& rec = VX_Feature::Cast(r.ptr())->Record();
  switch (args.size()) {
    case 0:
      break;
    case 1:
      if (VX_Feature* f = VX_Feature::Cast(Arg(args, 0))) {
        return VX_Feature::Own(VX_Feature::NewCopy(f->Record()));
      } else if (PyUnicode_Check(Arg(args, 0))) {
        rec.tag = TagOfText(Arg(args, 0));
      } else {
        ThrowRuntime("TagObject or string is expected in arg 1:\n TagObject(TagObject)\n TagObject(string Tag)");
      }
      break;
    case 2:
      if (!PyUnicode_Check(Arg(args, 0)) || !PyUnicode_Check(Arg(args, 1)))
        ThrowRuntime("Both arguments must be strings:\n TagObject(string Tag, string Value)");
      rec.tag = TagOfText(Arg(args, 0));
      rec.SetName(TextFromObject(Arg(args, 1)).c_str());
      break;
    default:
      ThrowRuntime(
          "Incorrect # of args to: \n TagObject()\n TagObject(TagObject)\n TagObject(string Tag)\n TagObject(string "
          "Tag, string Value)");
  }
  return r;
}

}  // namespace

// own_ tells the two states apart: set, the feature is free and owns that record; null, it is a
// view of a block in the font. The destructor may delete it either way, as deleting null does
// nothing.
VX_Feature::VX_Feature() : own_(new OT_FEATURE_INFO) {}
VX_Feature::~VX_Feature() { delete own_; }

VX_Feature* VX_Feature::NewCopy(const OT_FEATURE_INFO& r) {
  auto* f = new VX_Feature;
  delete f->own_;
  f->own_ = new OT_FEATURE_INFO(r);
  return f;
}

// own_ is asked before the binding, so a feature with its own record never reads the font. A bound
// one raises when its index is past the list or its slot is empty; Store can leave such empty
// slots.
OT_FEATURE_INFO& VX_Feature::Record() {
  if (own_) return *own_;
  if (!IsBound()) ThrowElementGone(kName);
  auto* blocks = FeatureBlocks(*Sequence(), false);
  if (!blocks || Index() < 0 || Index() >= static_cast<int>(blocks->size()) || !(*blocks)[Index()])
    ThrowElementGone(kName);
  return *(*blocks)[Index()];
}

// Turns a view into a free feature. Record() is still read through the sequence here, so this must
// run while the feature is bound, own_ is null and its block is still in the font.
void VX_Feature::Detach() { own_ = new OT_FEATURE_INFO(Record()); }

void VX_Feature::Setup(Py::PythonType& b) { b.doc(kFeatureDoc); }
void VX_Feature::AddModuleFunction(VXModule& m) { m.AddFunction("Feature", ModuleFunction<NewFeature>, "Feature"); }

bool VX_Feature::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  if (n == "parent") {
    out = ParentOf(*this);
  } else if (n == "tag") {
    std::string t = TextOfTag(Record().tag);
    out = Py::Object(PyUnicode_DecodeLatin1(t.data(), static_cast<Py_ssize_t>(t.size()), nullptr), true);
  } else if (n == "value") {
    // A feature without text reads as None, which differs from one whose text is empty.
    const char* text = Record().Name();
    out = text ? TextToObject(text) : Py::None();
  } else {
    return false;
  }
  return true;
}

void VX_Feature::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  if (n == "parent") ThrowRuntime("Attempt to write read only attribute \"parent\" of class TagObject");
  if (n == "tag") {
    // Converted first, so a value that is no proper tag raises before the feature is touched.
    OT_TAG t = TagOfText(value.ptr());
    Record().tag = t;
  } else if (n == "value") {
    std::string text = TextFromObject(value.ptr());
    Record().SetName(text.c_str());
  } else {
    ThrowRuntime("class TagObject has no attribute " + n);
  }
}

std::string VX_Feature::Repr() {
  OT_FEATURE_INFO& r = Record();
  // Shows at most the first ten bytes of the text, and the dots follow whatever its length: "sub a
  // by b;" prints as "sub a by b...".
  std::string value = r.Name() ? std::string(r.Name()).substr(0, 10) : "[No Data]";
  std::string s = "<TagObject: tag=" + TextOfTag(r.tag) + ", value=" + value + "..., ";
  if (!IsBound()) return s + "orphan>";
  FONT* f = ResolveOwner<FONT>(Sequence()->Handle(), kName);
  const char* fontName = f->GetFullOrFontName();
  return s + "parent: '" + (fontName ? fontName : "") + "'>";
}

int FeatureSeq::Count(VExSequenceBase& s) {
  auto* blocks = FeatureBlocks(s, false);
  return blocks ? static_cast<int>(blocks->size()) : 0;
}
// Drops the record the constructor made: with own_ null, Record() reads the font's block. The
// caller has to bind the feature before it is used.
VX_Feature* FeatureSeq::NewBound(VExSequenceBase&, int) {
  auto* f = new VX_Feature;
  delete f->own_;
  f->own_ = nullptr;
  return f;
}
// An index outside the list, or a font without feature code, is passed over silently.
void FeatureSeq::Remove(VExSequenceBase& s, int i) {
  auto* blocks = FeatureBlocks(s, false);
  if (blocks && i >= 0 && i < static_cast<int>(blocks->size())) blocks->erase(blocks->begin() + i);
}
void FeatureSeq::Store(VExSequenceBase& s, int i, VX_Feature& e) {
  const OT_TAG tag = e.Record().tag;
  const char* name = e.Record().Name();
  // The text is copied because `name` points into e's record, which may be the very block
  // rewritten below. `hasText` keeps the difference between no text and empty text.
  const std::string text = name ? name : "";
  const bool hasText = name != nullptr;
  auto* blocks = FeatureBlocks(s, true);
  if (!blocks) ThrowRuntime("Feature: the font's layout data holds no feature code");
  // An existing block keeps its object and only has its tag and text replaced; a new record is
  // made just for a missing or empty slot.
  if (i < static_cast<int>(blocks->size()) && (*blocks)[i]) {
    (*blocks)[i]->tag = tag;
    (*blocks)[i]->SetName(hasText ? text.c_str() : nullptr);
  } else {
    // Grows the list as far as needed but never shrinks it. With 2 blocks and i = 4 the size
    // becomes 5, slots 2 and 3 stay empty, and slot 4 gets the copy.
    blocks->resize(std::max<size_t>(blocks->size(), i + 1));
    (*blocks)[i] = std::make_unique<OT_FEATURE_INFO>(e.Record());
  }
}
void FeatureSeq::Insert(VExSequenceBase& s, int i, VX_Feature& e) {
  // Copied before the font's list is fetched or changed, as `e` may be a view of a block in that
  // list.
  auto copy = std::make_unique<OT_FEATURE_INFO>(e.Record());
  auto* blocks = FeatureBlocks(s, true);
  if (!blocks) ThrowRuntime("Feature: the font's layout data holds no feature code");
  // An index past the end means append: with 2 blocks, inserting at 5 puts the new one at 2.
  if (i > static_cast<int>(blocks->size())) i = static_cast<int>(blocks->size());
  blocks->insert(blocks->begin() + i, std::move(copy));
}

// ===========================================================================

void InitGlyphRecordTypes() {
  // Sets up the element types and the array types over them. Their constructor functions are not
  // added here but by AddGlyphRecordFunctions.
  VX_Link::InitType();
  VX_Replace::InitType();
  VX_Component::InitType();
  VX_Feature::InitType();
  VExLinkArray::InitType();
  VExReplaceArray::InitType();
  VExSeacArray::InitType();
  VExOTFeatures::InitType();
}

// Puts only the four element constructors into the module; the array types get no function here.
void AddGlyphRecordFunctions(VXModule& m) {
  VX_Link::AddModuleFunction(m);
  VX_Replace::AddModuleFunction(m);
  VX_Component::AddModuleFunction(m);
  VX_Feature::AddModuleFunction(m);
}

}  // namespace vx::script
