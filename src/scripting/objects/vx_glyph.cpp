/*
 * Implements the scripting Glyph, which either owns a GLYPH (an orphan), is bound to a font's
 * glyph sequence, or is attached to a font by handles and an index. Operations first call Glyph(),
 * which finds the live record or throws. Node arguments pass through CollectNodes, which copies
 * them to the target's layer count before the target changes. Attributes are looked up in one
 * table, and hint, link, guide, anchor and component lists are views cached per wrapper. Bulk
 * removals drop references to nodes before the nodes themselves, and edits in place usually end
 * with InvalidateCaches.
 */
#include "scripting/objects/vx_glyph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/settings/options.h"
#include "geometry/boolean/glyph_overlap.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/text_encoding.h"
#include "scripting/element_ops.h"
#include "scripting/element_path.h"
#include "scripting/objects/vx_anchor.h"
#include "scripting/objects/vx_font.h"
#include "scripting/objects/vx_image.h"
#include "scripting/objects/vx_stem.h"
#include "scripting/seq_router.h"
#include "scripting/vx_glyph_records.h"
#include "scripting/vx_kerning.h"
#include "scripting/vx_matrix.h"
#include "scripting/vx_module.h"
#include "scripting/vx_node.h"
#include "scripting/vx_pickle.h"
#include "scripting/vx_point.h"
#include "scripting/vx_rect.h"
#include "scripting/vx_uni.h"

namespace vx::script {
namespace {

constexpr const char* kGlyphDoc =
    "===============================================\n"
    "  Glyph - class to represent glyph\n"
    "===============================================\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Glyph() - generic constructor, creates an empty glyph\n"
    "  Glyph(Glyph) - copy constructor\n"
    "  Glyph(masterscount) - creates a glyph with 'masterscount' number of masters\n"
    "  Glyph(masterscount, [Node, ...]) - creates a glyph with 'masterscount' number of masters and assigns a list of "
    "nodes\n";

// The powers of two up to 16. ChangeGlyphLayers grows a glyph by doubling, so each of these counts
// can be reached from a one-layer glyph. The limit of 16 also lets a layer index fit the four bits
// it gets in a point selector.
bool ValidLayerCount(int n) { return n == 1 || n == 2 || n == 4 || n == 8 || n == 16; }

// A coordinate of a Point as an integer: integer kinds as they are, reals
// truncated toward zero.
int32_t PointInt(VX_Point& p, int i) { return i == 0 ? p.IX() : p.IY(); }

// Reads a layer index and accepts 0 to layers - 1. Negative numbers do not count from the end
// here; they raise the caller's message.
int LayerArg(const Py::Tuple& args, size_t i, int layers, const char* text) {
  int layer = IntLike(Arg(args, i));
  if (layer < 0 || layer >= layers) ThrowRuntime(text);
  return layer;
}

// Backs the script's Glyph() constructor. Each form returns an orphan, so the result belongs to no
// font until a script stores it in one.
Py::Object NewGlyphFunction(const Py::Tuple& args) {
  switch (args.size()) {
    case 0:
      return VX_Glyph::Own(new VX_Glyph);
    case 1: {
      PyObject* a = Arg(args, 0);
      if (VX_Glyph* src = VX_Glyph::Cast(a)) return VX_Glyph::Own(new VX_Glyph(new GLYPH(src->Glyph())));
      if (!PyNumber_Check(a) || PyUnicode_Check(a))
        ThrowRuntime("Glyph or integer is expected in arg 1:\n  Glyph(integer layers_number)\n  Glyph(Glyph g)");
      int n = IntLike(a);
      if (!ValidLayerCount(n))
        ThrowRuntime("Glyph can contain only 1, 2, 4, 8 or 16 layers:\n  Glyph(integer layers_number)");
      return VX_Glyph::Own(new VX_Glyph(new GLYPH(n)));
    }
    case 2: {
      int n = IntLike(Arg(args, 0));
      if (!ValidLayerCount(n))
        ThrowRuntime(
            "Glyph can contain only 1, 2, 4, 8 or 16 layers:\n  Glyph(integer layers_number, sequence<Node> s)");
      // A string also passes PySequence_Check, so it is excluded by name to get the message about
      // nodes.
      PyObject* seq = Arg(args, 1);
      if (!PySequence_Check(seq) || PyUnicode_Check(seq))
        ThrowRuntime("Sequence of nodes is expected in arg 2:\n  Glyph(integer layers_number, sequence<Node> s)");
      // The new glyph is held by `r` from the start, so an error in the checks below releases it
      // again.
      Py::Object r = VX_Glyph::Own(new VX_Glyph(new GLYPH(n)));
      VX_Glyph* g = VX_Glyph::Cast(r.ptr());
      Py::Tuple add(1);
      add[0] = Py::Object(seq);
      Py::Object fast(PySequence_Fast(seq, "nodes"), true);
      if (!fast.ptr()) ThrowPending();
      // All elements are checked here so that a wrong one raises the constructor's own message and
      // not the one of Add.
      for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(fast.ptr()); ++i)
        if (!VX_Node::Cast(PySequence_Fast_GET_ITEM(fast.ptr(), i)))
          ThrowRuntime("Sequence of NODES is expected in arg 2:\n  Glyph(integer layers_number, sequence<Node> s)");
      g->Add(add);
      return r;
    }
    default:
      ThrowRuntime(
          "Incorrect # of args:\n  Glyph()\n  Glyph(integer layers_number)\n  Glyph(Glyph g)\n  Glyph(integer "
          "layers_number, sequence<Node> s)");
  }
}

// g * Matrix: a transformed orphan copy.
Py::Object GlyphMul(PyObject* a, const Py::Object& b) {
  // A wrong right operand raises here, before the copy is made. The left operand is never changed,
  // and layer -1 applies the matrix to every master of the copy.
  VX_Matrix* m =
      VX_Matrix::FromPyObject(b.ptr(), "Matrix is expected in arg 2:\n  Glyph.operator* (Glyph g, Matrix m)");
  auto copy = std::make_unique<GLYPH>(VX_Glyph::Cast(a)->Glyph());
  TransformGlyphNodes(*copy, m->v, -1);
  return VX_Glyph::Own(new VX_Glyph(copy.release()));
}

// Leaves both operands as they are, so GlyphMul and GlyphAdd receive the script's own objects and
// do their own type checks.
Coerce GlyphCoerce(PyObject*, PyObject*, Py::Object&) { return Coerce::Keep; }

Py::Object GlyphAdd(PyObject* a, const Py::Object& b) { return VX_Glyph::Cast(a)->Plus(b.ptr()); }

constexpr const char* kPlusKinds =
    "Glyph, Node or Sequence of Nodes is expected in arg 2:\n  Glyph.operator+ (Glyph g1, Glyph g2)\n  "
    "Glyph.operator+ (Glyph g, Node n)\n  Glyph.operator+ (Glyph g, sequence<Node> s)";
constexpr const char* kPlusElements =
    "Sequence<Node> is expected in arg 2:\n  Glyph.operator+ (Glyph g, sequence<Node> s)";

// Finds the x of a node point pair for the Point views of Layer: the
// selector packs node index, point and layer.
void* NodePair(PyObject* parent, intptr_t selector) {
  // Layer and Section build the selector as (node << 8) | (point << 4) | layer. Node 5, point 2,
  // layer 3 is 0x523, which the shifts and masks below split again.
  VX_Glyph* w = VX_Glyph::Cast(parent);
  if (!w) ThrowRuntime("Point refers to a glyph that no longer exists");
  GLYPH& g = w->Glyph();
  int node = static_cast<int>(selector >> 8), point = static_cast<int>((selector >> 4) & 0xF),
      layer = static_cast<int>(selector & 0xF);
  // A view stores an index and not a node, so the index is checked at each access: nodes may have
  // been deleted since the view was made. After such a change a view that still fits refers to
  // whatever node now has that index.
  if (node >= g.nodeCount || layer >= g.layers) ThrowRuntime("Point refers to a node that no longer exists");
  NODE* n = g.GetNode(node);
  if (point >= n->PointCount()) ThrowRuntime("Point refers to a node that no longer exists");
  // Coordinates are ordered by point, then by layer, as x, y pairs. With 2 layers, point 1 in
  // layer 1 starts at (1 * 2 + 1) * 2 = 6.
  return &n->xy[(point * g.layers + layer) * 2];
}

// The glyph's Unicode values from a sequence of integers, names and Uni
// values; every element is converted before the glyph changes.
void SetUnicodes(GLYPH& g, PyObject* v) {
  // A string is a sequence too, but its characters would be looked up as glyph names one by one,
  // so it is refused.
  if (!PySequence_Check(v) || PyUnicode_Check(v))
    ThrowRuntime("Sequence is expected to be assigned to argument \"unicodes\" of class Glyph");
  // Every element is converted before the glyph changes; values keep
  // their 32 bits.
  Py::Object fast(PySequence_Fast(v, "unicodes"), true);
  if (!fast.ptr()) ThrowPending();
  std::vector<uint32_t> values;
  for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(fast.ptr()); ++i) {
    PyObject* e = PySequence_Fast_GET_ITEM(fast.ptr(), i);
    if (PyNumber_Check(e) && !PyUnicode_Check(e)) {
      values.push_back(static_cast<uint32_t>(IntLike(e)));
    } else if (PyUnicode_Check(e)) {
      // Names can only be resolved through the global name table. Without it, or when the name is
      // unknown, the element is skipped and no error is raised.
      if (!NAMETABLE::global) continue;
      int u = NAMETABLE::global->UnicodeForName(TextFromObject(e).c_str());
      if (u >= 0) values.push_back(static_cast<uint32_t>(u));
    } else if (VX_Uni* uni = VX_Uni::Cast(e)) {
      values.push_back(uni->value);
    } else {
      ThrowRuntime(
          "Wrong type of sequence element assigned to \"unicodes\" of class Glyph\nUni, integer or string "
          "expected");
    }
  }
  g.ResetUnicodes();
  // Adds values in the order given, skipping repeats and the two values 0xFFFF and 0xFFFFFFFF. The
  // list [65, 65, -1] therefore stores just 65, as -1 turns into 0xFFFFFFFF.
  for (uint32_t u : values)
    if (u != 0xFFFF && u != 0xFFFFFFFFu && g.FindUnicode(u) < 0) g.AddUnicode(u);
}

// The glyph's kerning pairs from a KerningArray or a sequence of pairs.
void SetKerning(GLYPH& g, PyObject* v) {
  // Every pair is read before the glyph's pairs go, so a wrong value (or
  // the glyph's own kerning) leaves or gives back what was there.
  std::vector<std::pair<int32_t, std::vector<int16_t>>> pairs;
  // Reads one pair into plain numbers, with one value per layer of the target glyph.
  auto take = [&](VX_KerningPair* p) {
    std::vector<int16_t> values(static_cast<size_t>(g.layers));
    int m = p->LayerCount();
    // The modulo repeats the pair's masters when it has fewer than the glyph: a two-master pair in
    // a four-layer glyph supplies its values 0, 1, 0, 1.
    for (int l = 0; l < g.layers; ++l) values[static_cast<size_t>(l)] = static_cast<int16_t>(p->ValueForMaster(l % m));
    pairs.emplace_back(p->Key(), std::move(values));
  };
  if (VX_KerningArray* a = VX_KerningArray::Cast(v)) {
    // The object returned by Item lives until the whole statement ends, so the pair is still valid
    // while `take` reads it.
    for (int i = 0; i < a->Count(); ++i) take(VX_KerningPair::Cast(a->Item(i).ptr()));
  } else if (PySequence_Check(v) && !PyUnicode_Check(v)) {
    Py::Object fast(PySequence_Fast(v, "kerning"), true);
    if (!fast.ptr()) ThrowPending();
    // An empty sequence leaves `pairs` empty, and the assignment then simply clears the kerning.
    Py_ssize_t count = PySequence_Fast_GET_SIZE(fast.ptr());
    if (count > 0 && VX_KerningPair::Cast(PySequence_Fast_GET_ITEM(fast.ptr(), 0)))
      for (Py_ssize_t i = 0; i < count; ++i)
        take(VX_KerningPair::FromPyObject(PySequence_Fast_GET_ITEM(fast.ptr(), i),
                                          "Sequence of KerningPair objects is expected to be assigned"));
  } else {
    ThrowRuntime("KerningArray or sequence is expected to be assigned to argument \"kerning\" of class Glyph");
  }
  g.ClearKerning();
  for (auto& [key, values] : pairs) {
    g.kernRight.Append(key);
    if (!g.kernValues) g.kernValues = new EXARRAY<short>(g.layers);
    // The row has the index of the key just appended. kernRight and kernValues must stay parallel,
    // entry i of one belonging to row i of the other.
    short* row = g.kernValues->GetAt(g.kernRight.count - 1);
    for (int l = 0; l < g.layers; ++l) row[l] = values[static_cast<size_t>(l)];
  }
}

}  // namespace

// Applies x' = m0*x + m1*y + m4 and y' = m2*x + m3*y + m5 to all points of each node, control
// points included. A negative layer means every layer; any other value restricts the change to
// that one.
void TransformGlyphNodes(GLYPH& g, const double* m, int layer) {
  const int L = g.layers;
  for (int i = 0; i < g.nodeCount; ++i) {
    NODE* n = g.GetNode(i);
    for (int p = 0; p < n->PointCount(); ++p)
      for (int l = 0; l < L; ++l) {
        if (layer >= 0 && l != layer) continue;
        double x = n->X(p, l, L), y = n->Y(p, l, L);
        double nx = m[0] * x + m[1] * y + m[4], ny = m[2] * x + m[3] * y + m[5];
        // Rounds to the nearest integer with halves going down: 2.5 becomes 2, 2.6 becomes 3 and
        // -2.5 becomes -3. Both coordinates are computed from the old x and y before either is
        // written.
        n->SetXY(p, l, L, Low16(static_cast<int32_t>(std::ceil(nx - 0.5))),
                 Low16(static_cast<int32_t>(std::ceil(ny - 0.5))));
      }
  }
  g.InvalidateCaches();
}

// Changes the layer count in place, in steps. A throw may come after an earlier step has already
// been assigned, which is why Assign runs this on a copy.
void ChangeGlyphLayers(GLYPH& glyph, int layers) {
  // Each round doubles the count, so going from 1 to 8 takes three rounds: 2, 4, 8.
  while (glyph.layers < layers) {
    std::unique_ptr<GLYPH> doubled(glyph.DoubleLayers());
    if (!doubled) ThrowRuntime("the glyph's layers could not be changed");
    glyph.Assign(doubled.get());
  }
  if (glyph.layers > layers) {
    // Room for two entries for each of at most 16 layers. Target layer k names source layer k
    // twice, so a reduction to 2 layers passes 0, 0, 1, 1.
    int pairs[32];
    for (int k = 0; k < layers; ++k) pairs[2 * k] = pairs[2 * k + 1] = k;
    std::unique_ptr<GLYPH> reduced(glyph.ReduceLayers(layers, pairs, 0));
    if (!reduced) ThrowRuntime("the glyph's layers could not be changed");
    glyph.Assign(reduced.get());
  }
}

// A contour starts at each nMOVE node, so the number of those nodes is the number of contours.
// Nodes before the first nMOVE belong to none.
int CountContours(const GLYPH& g) {
  int n = 0;
  for (int i = 0; i < g.nodeCount; ++i)
    if (g.GetNode(i)->Type() == nMOVE) ++n;
  return n;
}

// Finds the index of the nMOVE node that opens contour c, or -1 if c is negative or too large. For
// the nodes move, line, line, move, line, contour 1 begins at index 3.
int ContourBegin(const GLYPH& g, int c) {
  if (c < 0) return -1;
  for (int i = 0, k = -1; i < g.nodeCount; ++i)
    if (g.GetNode(i)->Type() == nMOVE && ++k == c) return i;
  return -1;
}

// Counts a contour's nodes including its nMOVE. In move, line, line, move, line, contour 0 has
// length 3 and contour 1 has length 2. The value -1 stands for the nodes before the first nMOVE,
// and any other contour that does not exist gives -1.
int ContourLength(const GLYPH& g, int c) {
  int begin = c == -1 ? 0 : ContourBegin(g, c);
  if (begin < 0) return -1;
  // A real contour starts counting one past its own nMOVE; otherwise the loop would stop on that
  // node at once and report 0.
  int i = c == -1 ? 0 : begin + 1;
  while (i < g.nodeCount && g.GetNode(i)->Type() != nMOVE) ++i;
  return i - begin;
}

// Takes ownership of the pointer. Null gives an orphan with an empty one-layer glyph, so a wrapper
// built here always has a record.
VX_Glyph::VX_Glyph(GLYPH* glyph) : own_(glyph ? glyph : new GLYPH(1)) {}

VX_Glyph::~VX_Glyph() = default;

// Makes a wrapper for a glyph that stays in its font. It keeps a reference to the parent object,
// and it names font and glyph by handles so that Glyph() can tell when either is gone.
VX_Glyph* VX_Glyph::NewAttached(PyObject* parent, FONT* font, int index) {
  GLYPH* g = font->GetGlyph(index);
  if (!g) ThrowRuntime("internal error: no glyph at that index");
  auto* w = new VX_Glyph;
  // The constructor has just made an orphan glyph. It must go, because a non-null own_ makes every
  // method treat the wrapper as an orphan.
  w->own_.reset();
  w->parent_ = Py::Object(parent);
  w->font_ = ScriptHandles::Acquire(font);
  w->glyph_ = ScriptHandles::Acquire(g);
  w->index_ = index;
  return w;
}

// The single way from wrapper to record. The order of the tests matters: an own glyph wins, then a
// bound element is found by its place in the sequence, and last an attached one by its handle. It
// throws when the font or glyph no longer exists, so call it again after script code has run and
// do not keep the reference.
GLYPH& VX_Glyph::Glyph() {
  if (own_) return *own_;
  if (IsBound()) {
    FONT* f = ResolveOwner<FONT>(Sequence()->Handle(), kName);
    GLYPH* g = f->GetGlyph(Index());
    if (!g) ThrowElementGone(kName);
    return *g;
  }
  FONT* f = ResolveOwner<FONT>(font_, kName);
  GLYPH* g = ResolveOwner<GLYPH>(glyph_, kName);
  // For an attached wrapper the handle decides and index_ is just a remembered position. If glyph
  // 2 is removed and ours moves from 5 to 4, the search finds it at 4 and stores that.
  if (f->GetGlyph(index_) != g) {
    // The font renumbered its glyphs: find ours again.
    int found = -1;
    for (int i = 0; i < f->GlyphCount() && found < 0; ++i)
      if (f->GetGlyph(i) == g) found = i;
    // The glyph record still exists but this font no longer holds it, which counts as gone.
    if (found < 0) ThrowOwnerGone(kName);
    index_ = found;
  }
  return *g;
}

// Gives null for an orphan, so callers must allow for it. The call to Glyph() is there for its
// checks: it throws if the font or glyph has gone, before the handle is resolved here.
FONT* VX_Glyph::Font() {
  if (own_) return nullptr;
  Glyph();
  if (IsBound()) return static_cast<FONT*>(ScriptHandles::Resolve(Sequence()->Handle()));
  return static_cast<FONT*>(ScriptHandles::Resolve(font_));
}

// For an attached wrapper this is the last known position. Call Glyph() first if the font may have
// been renumbered since.
int VX_Glyph::Index() const { return IsBound() ? SeqElement::Index() : index_; }

// Turns the wrapper into an orphan that keeps the glyph's present content. An orphan is left as it
// is.
void VX_Glyph::Detach() {
  if (own_) return;
  // The copy must be made while the handles are still set, since Glyph() resolves through them.
  // From here on Glyph() returns the copy.
  own_ = std::make_unique<GLYPH>(Glyph());
  parent_ = Py::Object(nullptr);
  font_ = {};
  glyph_ = {};
  index_ = -1;
}

// Makes a wrapper with neither a glyph of its own nor handles. It can be used only once a sequence
// has bound it.
VX_Glyph* VX_Glyph::NewSequenceElement() {
  auto* w = new VX_Glyph;
  w->own_.reset();
  return w;
}

// Copies a node into a destination with another number of layers. Passing the source's header to
// Init keeps the node's type, so both have the same points.
void CopyNodeLayers(NODE* dest, int layers, const NODE* src, int srcLayers) {
  NODE::Init(dest, layers, src->header);
  // Layers wrap around: a one-layer source fills all 4 target layers with the same coordinates,
  // while a 4-layer source gives a 2-layer target its layers 0 and 1.
  for (int p = 0; p < src->PointCount(); ++p)
    for (int l = 0; l < layers; ++l)
      dest->SetXY(p, l, layers, src->X(p, l % srcLayers, srcLayers), src->Y(p, l % srcLayers, srcLayers));
}

// The sequence holds a handle to the font, so this and the operations below resolve it on each
// call and throw if the font is gone.
int GlyphSeq::Count(VExSequenceBase& s) { return ResolveOwner<FONT>(s.Handle(), kName)->GlyphCount(); }
void GlyphSeq::Remove(VExSequenceBase& s, int i) { RemoveFontGlyph(ResolveOwner<FONT>(s.Handle(), kName), i); }
void GlyphSeq::Store(VExSequenceBase& s, int i, VX_Glyph& e) {
  StoreFontGlyph(ResolveOwner<FONT>(s.Handle(), kName), i, &e.Glyph());
}
void GlyphSeq::Insert(VExSequenceBase& s, int i, VX_Glyph& e) {
  InsertFontGlyph(ResolveOwner<FONT>(s.Handle(), kName), i, &e.Glyph());
}
VX_Glyph* GlyphSeq::FreeCopy(VX_Glyph& e) { return new VX_Glyph(new GLYPH(e.Glyph())); }

// Returns the wrapper's one view of the given kind and makes it on first use. The cached path does
// not check the glyph, so callers that need an error for a vanished glyph call Glyph() first.
Py::Object VX_Glyph::CachedView(View v) {
  if (views_[v]) return Py::Object(static_cast<PyObject*>(views_[v]));
  GLYPH& g = Glyph();
  ScriptHandle h = ScriptHandles::Acquire(&g);
  // The view receives the address of its cache entry, which ties the entry to that view.
  void** slot = &views_[v];
  switch (v) {
    case kHHints:
    case kVHints:
      // The underlying list is requested before the view is made. The third argument tells guides
      // (true) from hints (false), which share the same function.
      StemList(&g, v == kVHints, false, true);
      return VExHintArray::New(this, h, v == kVHints, slot);
    case kHGuides:
    case kVGuides:
      StemList(&g, v == kVGuides, true, true);
      return VExGuideArray::New(this, h, v == kVGuides, slot);
    case kHLinks:
    case kVLinks:
      LinkList(&g, v == kVLinks, true);
      return VExLinkArray::New(this, h, v == kVLinks, slot);
    case kComponents:
      ComponentList(&g, true);
      return VExSeacArray::New(this, h, 0, slot);
    case kReplace:
      g.GetHints();
      return VExReplaceArray::New(this, h, 0, slot);
    case kAnchors:
      AnchorList(&g, true);
      return VExAnchorArray::New(this, h, 0, slot);
    default:
      ThrowRuntime("internal error: unknown view");
  }
}

// Goes through the cached hint view, so the element belongs to the same sequence object that the
// script sees as hhints or vhints.
Py::Object VX_Glyph::HintView(int direction, int index) {
  Py::Object hints = CachedView(direction ? kVHints : kHHints);
  return VExHintArray::Cast(hints.ptr())->Item(index);
}

// Makes a view of node i for this wrapper. Nothing is cached here and the index is not checked, so
// callers test the range first.
Py::Object VX_Glyph::NodeView(int i) { return VX_Node::Own(VX_Node::NewView(this, &Glyph(), i)); }

void VX_Glyph::Setup(Py::PythonType& b) {
  b.doc(kGlyphDoc);
  b.supportSequenceType(Py::PythonType::support_sequence_length | Py::PythonType::support_sequence_item |
                        Py::PythonType::support_sequence_concat);
  b.supportMappingType(Py::PythonType::support_mapping_subscript | Py::PythonType::support_mapping_ass_subscript);
  // Routes `g * m` to GlyphMul and `g + x` to GlyphAdd; each of them validates its right operand.
  NumberRules rules;
  rules.coerce = GlyphCoerce;
  rules.ops[static_cast<int>(NumOp::Mul)] = GlyphMul;
  rules.ops[static_cast<int>(NumOp::Add)] = GlyphAdd;
  InstallNumberRules(b, rules);
}

// The strings are the names scripts use, and they need not match the C++ names: Clear is offered
// under two spellings, and IsAnySelected starts with a small letter.
void VX_Glyph::AddMethods() {
  AddMethod<&VX_Glyph::Assign>("Assign");
  AddMethod<&VX_Glyph::SetLayersNumber>("SetLayersNumber");
  AddMethod<&VX_Glyph::Clear>("clear");
  AddMethod<&VX_Glyph::Clear>("Clear");
  AddMethod<&VX_Glyph::Add>("Add");
  AddMethod<&VX_Glyph::Insert>("Insert");
  AddMethod<&VX_Glyph::Delete>("Delete");
  AddMethod<&VX_Glyph::ExpandLayer>("ExpandLayer");
  AddMethod<&VX_Glyph::Shift>("Shift");
  AddMethod<&VX_Glyph::Transform>("Transform");
  AddMethod<&VX_Glyph::Scale>("Scale");
  AddMethod<&VX_Glyph::Layer>("Layer");
  AddMethod<&VX_Glyph::SelectAll>("SelectAll");
  AddMethod<&VX_Glyph::UnselectAll>("UnselectAll");
  AddMethod<&VX_Glyph::InvertSelection>("InvertSelection");
  AddMethod<&VX_Glyph::IsAnySelected>("isAnySelected");
  AddMethod<&VX_Glyph::SelectedCount>("SelectedCount");
  AddMethod<&VX_Glyph::SelectRect>("SelectRect");
  AddMethod<&VX_Glyph::UnselectRect>("UnselectRect");
  AddMethod<&VX_Glyph::GetBoundingRect>("GetBoundingRect");
  AddMethod<&VX_Glyph::GetMetrics>("GetMetrics");
  AddMethod<&VX_Glyph::SetMetrics>("SetMetrics");
  AddMethod<&VX_Glyph::GetContoursNumber>("GetContoursNumber");
  AddMethod<&VX_Glyph::GetContourBegin>("GetContourBegin");
  AddMethod<&VX_Glyph::GetContourLength>("GetContourLength");
  AddMethod<&VX_Glyph::FindAnchor>("FindAnchor");
  AddMethod<&VX_Glyph::DeleteContour>("DeleteContour");
  AddMethod<&VX_Glyph::IsContourClockwise>("isContourClockwise");
  AddMethod<&VX_Glyph::Iterate>("Iterate");
  AddMethod<&VX_Glyph::RemoveOverlap>("RemoveOverlap");
  AddMethod<&VX_Glyph::RemoveHints>("RemoveHints");
  AddMethod<&VX_Glyph::Badd>("Badd");
  AddMethod<&VX_Glyph::Bsubtract>("Bsubtract");
  AddMethod<&VX_Glyph::Bintersect>("Bintersect");
  AddMethod<&VX_Glyph::Present>("Present");
  AddMethod<&VX_Glyph::Decompose>("Decompose");
  AddMethod<&VX_Glyph::MoveNode>("MoveNode");
  AddMethod<&VX_Glyph::DeleteNode>("DeleteNode");
  AddMethod<&VX_Glyph::InsertNode>("InsertNode");
  AddMethod<&VX_Glyph::Interpolate>("Interpolate");
  AddMethod<&VX_Glyph::Section>("Section");
  AddMethod<&VX_Glyph::Selection>("Selection");
  AddMethod<&VX_Glyph::DeleteSelected>("DeleteSelected");
  AddMethod<&VX_Glyph::FindContour>("FindContour");
  AddMethod<&VX_Glyph::SelectContour>("SelectContour");
  AddMethod<&VX_Glyph::ReverseContour>("ReverseContour");
  AddMethod<&VX_Glyph::ReorderContour>("ReorderContour");
  AddMethod<&VX_Glyph::SetStartNode>("SetStartNode");
  AddMethod<&VX_Glyph::JoinAll>("JoinAll");
  AddMethod<&VX_Glyph::EditMask>("EditMask");
  AddMethod<&VX_Glyph::ExchangeMask>("ExchangeMask");
  AddMethod<&VX_Glyph::MakeExtremeNodes>("MakeExtremeNodes");
  AddMethod<&VX_Glyph::Autohint>("Autohint");
  AddMethod<&VX_Glyph::Audit>("Audit");
  AddMethod<&VX_Glyph::Rotate3D>("Rotate3D");
  AddMethod<&VX_Glyph::Extrude3D>("Extrude3D");
  AddMethod<&VX_Glyph::Shadow>("Shadow");
  AddMethod<&VX_Glyph::College>("College");
  AddMethod<&VX_Glyph::Gradient>("Gradient");
  AddMethod<&VX_Glyph::Distance>("Distance");
  AddMethod<&VX_Glyph::Warp>("Warp");
  AddMethod<&VX_Glyph::Rasterize>("Rasterize");
  AddMethod<&VX_Glyph::Blend>("Blend");
  AddMethod<&VX_Glyph::LoadEPS>("LoadEPS");
  AddMethod<&VX_Glyph::SaveEPS>("SaveEPS");
}

void VX_Glyph::AddModuleFunction(VXModule& m) { m.AddFunction("Glyph", ModuleFunction<NewGlyphFunction>, "Glyph()"); }

PyCxx_ssize_t VX_Glyph::sequence_length() {
  return Guarded(kName, [&] { return static_cast<PyCxx_ssize_t>(Glyph().nodeCount); });
}

Py::Object VX_Glyph::sequence_item(Py_ssize_t i) {
  return Guarded(kName, [&] {
    // Past the end is an IndexError, so that iteration stops.
    if (i < 0 || i >= Glyph().nodeCount) ThrowIndex(kIndexOutOfRange);
    // Returns a live view, so changing the node in a loop over the glyph changes the glyph.
    return NodeView(static_cast<int>(i));
  });
}

// Shares Plus with the number protocol's addition, so both routes accept the same operands and
// give the same result.
Py::Object VX_Glyph::sequence_concat(const Py::Object& other) {
  return Guarded(kName, [&] { return Plus(other.ptr()); });
}

// Serves g[i] and g[i:j]. Unlike sequence_item, an index outside the glyph gives None here and not
// an IndexError.
Py::Object VX_Glyph::mapping_subscript(const Py::Object& key) {
  return Guarded(kName, [&]() -> Py::Object {
    GLYPH& g = Glyph();
    SimpleSlice sl;
    switch (ClassifyKey(key.ptr(), g.nodeCount, &sl)) {
      case KeyKind::kSlice: {
        // Both bounds are included: g[0:2] has three nodes.
        Py::List list;
        if (g.nodeCount == 0) return list;
        // Bounds are first cut to the existing nodes and then put in order. With 5 nodes, low 3
        // and high 1 gives nodes 1, 2 and 3, and a high of 99 is cut to 4.
        int lo = std::clamp(sl.low, 0, g.nodeCount - 1), hi = std::clamp(sl.high, 0, g.nodeCount - 1);
        if (lo > hi) std::swap(lo, hi);
        for (int i = lo; i <= hi; ++i) list.append(NodeView(i));
        return list;
      }
      case KeyKind::kInt: {
        // A negative index counts from the end: with 5 nodes, -1 is node 4, while -6 is still
        // negative after the addition and is out of range.
        int i = sl.low < 0 ? sl.low + g.nodeCount : sl.low;
        if (i < 0 || i >= g.nodeCount) return Py::None();
        return NodeView(i);
      }
      default:
        ThrowWrongIndexType(key.ptr());
    }
  });
}

int VX_Glyph::mapping_ass_subscript(const Py::Object& key, const Py::Object& value) {
  return Guarded(kName, [&]() -> int {
    GLYPH& g = Glyph();
    SimpleSlice sl;
    switch (ClassifyKey(key.ptr(), g.nodeCount, &sl)) {
      case KeyKind::kSlice:
        SetSlice(sl.low, sl.high, value.ptr());
        return 0;
      case KeyKind::kInt: {
        int i = sl.low < 0 ? sl.low + g.nodeCount : sl.low;
        // Assigning outside the glyph does nothing and raises no error.
        if (i < 0 || i >= g.nodeCount) return 0;
        VX_Node* n = VX_Node::FromPyObject(value.ptr(), "Node is expected to be assigned");
        int layers = 0;
        NODE* src = n->Record(&layers);
        NODE copy;
        // The value may be a view of a node in this very glyph, even the one being replaced, so it
        // is copied before the deletion. The copy also adapts it to this glyph's layer count.
        CopyNodeLayers(&copy, g.layers, src, layers);
        g.DeleteNode(i);
        g.InsertNode(&copy, i);
        g.InvalidateCaches();
        return 0;
      }
      default:
        ThrowWrongIndexType(key.ptr());
    }
  });
}

// Replaces the nodes from low to high, both included. A null value deletes them, a single Node
// overwrites each of them, and a sequence of nodes or a Glyph takes their place with any number of
// nodes. Other values leave the glyph as it is.
void VX_Glyph::SetSlice(int low, int high, PyObject* value) {
  GLYPH& g = Glyph();
  // The pair stays at -1 for an empty glyph, which the branches below use to skip the removal.
  int lo = -1, hi = -1;
  if (g.nodeCount > 0) {
    lo = std::clamp(low, 0, g.nodeCount - 1);
    hi = std::clamp(high, 0, g.nodeCount - 1);
    if (lo > hi) std::swap(lo, hi);
  }
  if (!value) {
    // del g[i:j] removes the nodes the slice covers.
    if (lo < 0) return;
    // References must be dropped while the indices still describe the old nodes; after DeleteNodes
    // they would point at the wrong ones.
    g.RemoveNodeRefs(nullptr, lo, hi - lo + 1);
    g.DeleteNodes(lo, hi - lo + 1);
    g.InvalidateCaches();
    return;
  }
  if (VX_Node* n = VX_Node::Cast(value)) {
    int layers = 0;
    NODE* src = n->Record(&layers);
    NODE copy;
    CopyNodeLayers(&copy, g.layers, src, layers);
    // Each covered position gets the same copy, so the number of nodes does not change. The node
    // is copied once beforehand, because the loop may delete the one it came from.
    for (int k = lo; lo >= 0 && k <= hi; ++k) {
      g.DeleteNode(k);
      g.InsertNode(&copy, k);
    }
    g.InvalidateCaches();
    return;
  }
  if (!PySequence_Check(value) || PyUnicode_Check(value)) return;
  // Every element is checked before a node goes.
  std::vector<NODE> nodes;
  // The nodes are copied out here, so the value may be this glyph itself or views of its nodes.
  if (!CollectNodes(value, g.layers, nodes, "Sequence<Node> is expected to be assigned"))
    ThrowRuntime("Sequence<Node> is expected to be assigned");
  if (lo >= 0) {
    g.RemoveNodeRefs(nullptr, lo, hi - lo + 1);
    g.DeleteNodes(lo, hi - lo + 1);
  } else {
    // An empty glyph has no range to replace, so the new nodes start at index 0.
    lo = 0;
  }
  // Inserts in source order at rising positions. Replacing nodes 1 to 2 of 5 by three nodes leaves
  // 3 after the deletion, puts the new ones at 1, 2 and 3, and ends with 6.
  for (size_t k = 0; k < nodes.size(); ++k) {
    int at = lo + static_cast<int>(k);
    if (at >= g.nodeCount)
      g.AppendNode(&nodes[k]);
    else
      g.InsertNode(&nodes[k], at);
  }
  g.InvalidateCaches();
}

// Copies a Glyph, a Node or a sequence of Nodes into `out`, converted to the given layer count. It
// returns false if x is none of these, so that the caller can raise its own message, and it throws
// elementError if one element of a sequence is not a Node. As `out` holds copies, the target may
// then be edited even if x is the target.
bool VX_Glyph::CollectNodes(PyObject* x, int layers, std::vector<NODE>& out, const char* elementError) {
  if (VX_Glyph* other = Cast(x)) {
    GLYPH& s = other->Glyph();
    out.resize(static_cast<size_t>(s.nodeCount));
    for (int i = 0; i < s.nodeCount; ++i) CopyNodeLayers(&out[static_cast<size_t>(i)], layers, s.GetNode(i), s.layers);
    return true;
  }
  if (VX_Node* n = VX_Node::Cast(x)) {
    int nl = 0;
    NODE* src = n->Record(&nl);
    out.resize(1);
    CopyNodeLayers(&out[0], layers, src, nl);
    return true;
  }
  if (!PySequence_Check(x) || PyUnicode_Check(x)) return false;
  // `fast` keeps the items alive: the macros below hand out borrowed references that are valid
  // only while it is held.
  Py::Object fast(PySequence_Fast(x, "nodes"), true);
  if (!fast.ptr()) ThrowPending();
  Py_ssize_t count = PySequence_Fast_GET_SIZE(fast.ptr());
  // All elements are checked before `out` is filled, so a wrong element leaves `out` as it was.
  for (Py_ssize_t i = 0; i < count; ++i)
    if (!VX_Node::Cast(PySequence_Fast_GET_ITEM(fast.ptr(), i))) ThrowRuntime(elementError);
  out.resize(static_cast<size_t>(count));
  for (Py_ssize_t i = 0; i < count; ++i) {
    int nl = 0;
    NODE* r = VX_Node::Cast(PySequence_Fast_GET_ITEM(fast.ptr(), i))->Record(&nl);
    CopyNodeLayers(&out[static_cast<size_t>(i)], layers, r, nl);
  }
  return true;
}

// Returns a new orphan holding this glyph's nodes followed by those of x; this glyph is not
// changed.
Py::Object VX_Glyph::Plus(PyObject* x) {
  GLYPH& g = Glyph();
  std::vector<NODE> nodes;
  if (!CollectNodes(x, g.layers, nodes, kPlusElements)) ThrowRuntime(kPlusKinds);
  auto copy = std::make_unique<GLYPH>(g);
  for (NODE& n : nodes) copy->AppendNode(&n);
  return Own(new VX_Glyph(copy.release()));
}

namespace {

// The nodes `from` to `from + count - 1` of a Glyph argument, after the
// range check of Add and Insert.
std::vector<NODE> NodeRange(std::vector<NODE> all, PyObject* fromArg, PyObject* countArg, const char* rangeText) {
  // The sum is taken in 64 bits, because from 1 with count 2147483647 would overflow an int and
  // could pass the test. With 10 nodes, from 8 and count 2 is accepted and count 3 is refused;
  // count 0 gives an empty list.
  int from = IntLike(fromArg), count = IntLike(countArg);
  if (from < 0 || count < 0 || static_cast<int64_t>(from) + count > static_cast<int64_t>(all.size()))
    ThrowRuntime(rangeText);
  return std::vector<NODE>(all.begin() + from, all.begin() + from + count);
}

}  // namespace

// Appends nodes at the end, from a Node, a sequence or a Glyph, or from a range of a Glyph's
// nodes. All arguments are converted and checked first, so an error leaves the glyph unchanged.
Py::Object VX_Glyph::Add(const Py::Tuple& args) {
  GLYPH& g = Glyph();
  std::vector<NODE> nodes;
  if (args.size() == 1) {
    // Sources are read before anything changes: adding a glyph to itself
    // appends one copy of its former nodes.
    constexpr const char* element = "Sequence of nodes is expected in arg 1:\n  Glyph.Add(sequence<Node> s)";
    PyObject* x = Arg(args, 0);
    // CollectNodes would answer a string with plain false; testing it here gives the message about
    // sequences instead.
    if (PyUnicode_Check(x)) ThrowRuntime(element);
    if (!CollectNodes(x, g.layers, nodes, element))
      ThrowRuntime(
          "Node or Glyph is expected in arg 1:\n  Glyph.Add(Node n)\n  Glyph.Add(sequence<Node> s)\n  Glyph.Add(Glyph "
          "g)");
  } else if (args.size() == 3) {
    // The three-argument form takes a Glyph only. After this test CollectNodes takes its Glyph
    // branch, which has no use for the element message, so an empty one is passed.
    if (!Cast(Arg(args, 0)))
      ThrowRuntime("Glyph is expected in arg 1:\n  Glyph.Add(Glyph g, integer from, integer count)");
    CollectNodes(Arg(args, 0), g.layers, nodes, "");
    nodes = NodeRange(std::move(nodes), Arg(args, 1), Arg(args, 2),
                      "Parameters must be within the Glyph's nodes range:\n  Glyph.Add(Glyph g, integer from, integer "
                      "count)");
  } else {
    ThrowRuntime(
        "Incorrect # of args:\n  Glyph.Add(Node n)\n  Glyph.Add(sequence<Node> s)\n  Glyph.Add(Glyph g)\n  "
        "Glyph.Add(Glyph g, integer from, integer count)");
  }
  for (NODE& n : nodes) g.AppendNode(&n);
  g.InvalidateCaches();
  return Py::None();
}

// Works as Add does, but places the nodes at a given index. Without that index they go to the
// front, as `at` starts at 0.
Py::Object VX_Glyph::Insert(const Py::Tuple& args) {
  GLYPH& g = Glyph();
  std::vector<NODE> nodes;
  int at = 0;
  // With no arguments there is nothing to fetch; x stays null and the call ends in the argument
  // count error below.
  PyObject* x = args.size() >= 1 ? Arg(args, 0) : nullptr;
  if (args.size() == 1) {
    constexpr const char* element = "Sequence of nodes is expected in arg 1:\n  Glyph.Insert(sequence<Node> s)";
    if (PyUnicode_Check(x)) ThrowRuntime(element);
    if (!CollectNodes(x, g.layers, nodes, element))
      ThrowRuntime(
          "Node, sequence<Node> or Glyph is expected in arg 1:\n  Glyph.Insert(Node n)\n  Glyph.Insert(sequence<Node> "
          "s)\n  Glyph.Insert(Glyph g)");
  } else if (args.size() == 2) {
    at = IntLike(Arg(args, 1));
    constexpr const char* element =
        "Sequence of nodes is expected in arg 1:\n  Glyph.Insert(sequence<Node> s, integer insert_at)";
    if (PyUnicode_Check(x)) ThrowRuntime(element);
    if (!CollectNodes(x, g.layers, nodes, element))
      ThrowRuntime(
          "Node or sequence<Node> is expected in arg 1:\n  Glyph.Insert(Node b, integer insert_at)\n  "
          "Glyph.Insert(sequence<Node> s, integer insert_at)\n  Glyph.Insert(Glyph g, integer insert_at)");
  } else if (args.size() == 4) {
    if (!Cast(x))
      ThrowRuntime(
          "Glyph is expected in arg 1:\n  Glyph.Insert(Glyph g, integer insert_at, integer from, integer count)");
    at = IntLike(Arg(args, 1));
    CollectNodes(x, g.layers, nodes, "");
    nodes = NodeRange(std::move(nodes), Arg(args, 2), Arg(args, 3),
                      "Parameters must be within the Glyph's nodes range:  Glyph.Insert(Glyph g, integer insert_at, "
                      "integer from, integer count)");
  } else {
    ThrowRuntime(
        "Incorrect # of args:\n  Glyph.Insert(Node n[, integer insert_at])\n  Glyph.Insert(sequence<Node> s[, integer "
        "insert_at])\n  Glyph.Insert(Glyph g[, integer insert_at][, integer from, integer count])");
  }
  // An index out of range is cut and not refused: in a glyph of 5 nodes, 99 appends and -3 inserts
  // at the front.
  at = std::clamp(at, 0, g.nodeCount);
  // Links and other node references after the insertion point move up.
  g.RenumberNodeRefs(at, static_cast<int>(nodes.size()));
  for (size_t k = 0; k < nodes.size(); ++k) {
    // The position advances with each node to keep the source order. Two nodes inserted at 1 land
    // at 1 and 2, and the former node 1 moves to 3.
    int pos = at + static_cast<int>(k);
    if (pos >= g.nodeCount)
      g.AppendNode(&nodes[k]);
    else
      g.InsertNode(&nodes[k], pos);
  }
  g.InvalidateCaches();
  return Py::None();
}

// Describes the glyph without raising when it has vanished, so that printing a stale object still
// works.
std::string VX_Glyph::Repr() {
  GLYPH* live = nullptr;
  try {
    live = &Glyph();
  } catch (Py::BaseException&) {
    // The caught exception left a Python error set. It must be cleared, since returning a value
    // with an error pending breaks the interpreter's rules.
    PyErr_Clear();
    return "<Glyph: refers to a font or glyph that no longer exists>";
  }
  GLYPH& g = *live;
  std::string name = g.name ? g.name : "";
  std::string where;
  if (own_) {
    where = "orphan";
  } else {
    // Font() is not null on this path, because only an orphan has none. The name may be null and
    // is then shown as empty.
    const char* fn = Font()->GetFullOrFontName();
    where = "index: " + std::to_string(Index()) + ", parent: '" + (fn ? fn : "") + "'";
  }
  return "<Glyph: '" + name + "', " + std::to_string(g.nodeCount) + " nodes, " + where + ">";
}

// One entry per attribute of a Glyph: its name, how it is read and how it
// is written. An attribute without a writer either says it is read-only
// (`readOnly`) or is not known to a write at all.
struct VX_Glyph::ATTRIBUTE {
  const char* name;
  void (*get)(VX_Glyph& self, Py::Object& out);      // null: not readable
  void (*set)(VX_Glyph& self, const Py::Object& v);  // null: not writable
  bool readOnly;
};

// Searches the table in order and returns null for an unknown name. A null result is not final:
// GetAttr and SetAttr also try the TrueType attributes. The lambdas capture nothing, so one static
// table serves every glyph.
const VX_Glyph::ATTRIBUTE* VX_Glyph::FindAttribute(const std::string& n) {
  using Self = VX_Glyph;
  using Out = Py::Object;
  using In = const Py::Object;
  static const ATTRIBUTE kAttributes[] = {
      {"parent",
       [](Self& s, Out& out) {
         // A bound element reports the sequence's owner and an attached one its stored parent. An
         // orphan, or a sequence without an owner, gives None.
         if (s.IsBound())
           out = s.Sequence()->Owner() ? Py::Object(s.Sequence()->Owner()) : Py::None();
         else
           out = s.own_ || !s.parent_.ptr() ? Py::None() : s.parent_;
       },
       nullptr, true},
      {"index",
       [](Self& s, Out& out) {
         // Called for its effect: it throws if the glyph is gone, and it refreshes index_ if the
         // font was renumbered.
         s.Glyph();
         out = Py::Long(s.Index());
       },
       nullptr, false},
      {"modified", [](Self& s, Out& out) { out = Py::Long(s.Glyph().modified); },
       [](Self& s, In& v) { s.Glyph().SetModified(PlainInt(v.ptr())); }, false},
      {"mask",
       [](Self& s, Out& out) {
         GLYPH& g = s.Glyph();
         if (!g.mask) {
           out = Py::None();
           return;
         }
         // The script gets a separate orphan with the mask's nodes, named after the glyph, as in
         // "A.mask". Editing it does not touch the mask until it is assigned back.
         auto copy = std::make_unique<GLYPH>(g.mask->layers);
         copy->CopyNodes(g.mask);
         std::string maskName(vx::Utf8Prefix(std::string(g.name ? g.name : "") + ".mask", 255));
         copy->SetName(maskName.c_str(), true);
         out = Own(new VX_Glyph(copy.release()));
       },
       [](Self& s, In& v) {
         GLYPH& g = s.Glyph();
         VX_Glyph* src = FromPyObject(v.ptr(), "Glyph is expected to be assigned to 'mask' property");
         GLYPH& m = src->Glyph();
         // Nodes are taken over layer by layer, so unequal layer counts are refused before a mask
         // is created.
         if (m.layers != g.layers) ThrowRuntime("Glyph and assigned mask have different number of masters");
         if (!g.mask) g.mask = new CONTOUR(g.layers);
         g.mask->CopyNodes(&m);
       },
       false},
      {"customdata",
       [](Self& s, Out& out) {
         GLYPH& g = s.Glyph();
         // Missing data and a length of zero both read as None; otherwise the result is a bytes
         // object.
         if (!g.customData || g.customDataLength <= 0)
           out = Py::None();
         else
           out = Py::Object(PyBytes_FromStringAndSize(reinterpret_cast<const char*>(g.customData), g.customDataLength),
                            true);
       },
       [](Self& s, In& value) {
         GLYPH& g = s.Glyph();
         PyObject* v = value.ptr();
         // Checked before anything changes: None and empty values clear.
         std::string bytes;
         if (PyBytes_Check(v)) {
           // Taken with its length, so zero bytes inside the data are kept.
           bytes.assign(PyBytes_AS_STRING(v), static_cast<size_t>(PyBytes_GET_SIZE(v)));
         } else if (PyByteArray_Check(v)) {
           bytes.assign(PyByteArray_AS_STRING(v), static_cast<size_t>(PyByteArray_GET_SIZE(v)));
         } else if (PyUnicode_Check(v)) {
           bytes = TextFromObject(v);
         } else if (v != Py_None) {
           ThrowRuntime("String, bytes or None is expected to be assigned to \"customdata\" of class Glyph");
         }
         g.SetCustomData(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
       },
       false},
      {"handle",
       [](Self& s, Out& out) {
         GLYPH& g = s.Glyph();
         out = Py::Long(g.HasActiveHandle() ? static_cast<long>(g.handle) : -1L);
       },
       [](Self& s, In& v) { s.Glyph().handle = static_cast<uint16_t>(PlainInt(v.ptr())); }, false},
      {"image",
       [](Self& s, Out& out) {
         s.Glyph();
         // An existing image view is reused, so repeated reads give the same object.
         if (s.imageView)
           out = Py::Object(s.imageView);
         else
           out = VX_Image::Own(VX_Image::NewGlyphView(&s));
       },
       [](Self& s, In& v) {
         GLYPH& g = s.Glyph();
         VX_Image* img = VX_Image::FromPyObject(v.ptr(), "Image type expected to be assigned to attribute \"image\"");
         IMAGE& src = img->Bitmap();
         // Copying is skipped when the value is the view of this glyph's own image.
         if (&src != &g.image) src.Copy(g.image);
       },
       false},
      {"image_rect",
       [](Self& s, Out& out) {
         s.Glyph();
         // The lambda resolves the glyph again for each coordinate, so the Rect stays live and
         // writes to it reach the glyph.
         out = VX_Rect::Own(VX_Rect::NewView16(
             &s, [](PyObject* p, intptr_t i) -> void* { return &VX_Glyph::Cast(p)->Glyph().image_rect[i]; }, 0, 2));
       },
       [](Self& s, In& v) {
         GLYPH& g = s.Glyph();
         VX_Rect* r = VX_Rect::FromPyObject(v.ptr(), "Rect type expected to be assigned to attribute \"image_rect\"");
         // All four numbers are read before any is stored, because the value may be a view of this
         // same image_rect.
         int16_t c[4] = {Low16(r->ll().IX()), Low16(r->ll().IY()), Low16(r->ur().IX()), Low16(r->ur().IY())};
         std::memcpy(g.image_rect, c, sizeof c);
       },
       false},
      {"note",
       [](Self& s, Out& out) {
         GLYPH& g = s.Glyph();
         out = g.note ? TextToObject(g.note) : Py::None();
       },
       [](Self& s, In& v) {
         GLYPH& g = s.Glyph();
         // Text is cut to the 1023 limit before it is stored; a longer note is shortened without
         // an error.
         std::string text(vx::Utf8Prefix(TextFromObject(v.ptr()), 1023));
         g.SetNote(text.c_str());
       },
       false},
      {"mark", [](Self& s, Out& out) { out = Py::Long(static_cast<long>(s.Glyph().mark)); },
       [](Self& s, In& v) { s.Glyph().mark = static_cast<uint16_t>(PlainInt(v.ptr()) & 0xFFFF); }, false},
      {"rpoint",
       [](Self& s, Out& out) {
         GLYPH& g = s.Glyph();
         // Built from the values, unlike image_rect: changing the returned Point leaves the glyph
         // alone until it is assigned back.
         out = VX_Point::Own(VX_Point::NewCopy16(g.rpoint[0], g.rpoint[1]));
       },
       [](Self& s, In& v) {
         GLYPH& g = s.Glyph();
         VX_Point* p = VX_Point::FromPyObject(v.ptr(), "Point type expected to be assigned to attribute \"rpoint\"");
         g.rpoint[0] = Low16(p->IX());
         g.rpoint[1] = Low16(p->IY());
       },
       false},
      {"customdict",
       [](Self& s, Out& out) {
         GLYPH& g = s.Glyph();
         // The dictionary is read from the stored text on each access, so changes to a returned
         // one are lost unless it is assigned again.
         out = LoadCustomDict(g.customdict ? g.customdict : "");
       },
       [](Self& s, In& v) {
         GLYPH& g = s.Glyph();
         if (!PyDict_Check(v.ptr())) ThrowRuntime("Only dictionary object can be assigned to \"customdict\"");
         // Converted to text first, so a dictionary that cannot be written leaves the old one in
         // place.
         std::string text = DumpCustomDict(v);
         g.SetCustomDict(text.c_str());
       },
       false},
      {"layers_number", [](Self& s, Out& out) { out = Py::Long(s.Glyph().layers); }, nullptr, false},
      {"flags", [](Self& s, Out& out) { out = Py::Long(static_cast<long>(s.Glyph().flags & 0xFFFF)); },
       [](Self& s, In& v) {
         GLYPH& g = s.Glyph();
         // Scripts see and set just the low 16 bits. With flags 0x00030005, assigning 0x12 gives
         // 0x00030012.
         g.flags = (g.flags & 0xFFFF0000u) | (static_cast<uint32_t>(PlainInt(v.ptr())) & 0xFFFFu);
       },
       false},
      {"nodes_number", [](Self& s, Out& out) { out = Py::Long(s.Glyph().nodeCount); }, nullptr, false},
      {"type",
       [](Self& s, Out& out) {
         GLYPH& g = s.Glyph();
         out = Py::Long(g.otdata ? static_cast<long>(g.otdata->glyphClass) : 0L);
       },
       [](Self& s, In& v) {
         GLYPH& g = s.Glyph();
         int32_t t = PlainInt(v.ptr());
         // A glyph without OpenType data already reads as type 0, so assigning 0 need not create
         // that data.
         if (!g.otdata && t == 0) return;
         g.GetOTData()->glyphClass = static_cast<uint16_t>(t & 0xFFFF);
       },
       false},
      {"width", [](Self& s, Out& out) { out = Py::Long(s.Glyph().metrics[0][0]); },
       [](Self& s, In& v) { s.Glyph().metrics[0][0] = Low16(PlainInt(v.ptr())); }, false},
      {"height",
       [](Self& s, Out& out) {
         GLYPH& g = s.Glyph();
         // The stored number is the height plus vsb: 900 with a vsb of 100 reads as 800. Changing
         // vsb alone thus changes the height read; with vsb 50 the same glyph reads 850.
         out = Py::Long(static_cast<long>(g.metrics[0][1]) - g.vsb[0]);
       },
       [](Self& s, In& v) {
         GLYPH& g = s.Glyph();
         // Adds vsb back, the reverse of the reader, so set vsb before height if both change.
         g.metrics[0][1] = static_cast<int16_t>(Low16(PlainInt(v.ptr())) + g.vsb[0]);
       },
       false},
      {"vsb", [](Self& s, Out& out) { out = Py::Long(s.Glyph().vsb[0]); },
       [](Self& s, In& v) { s.Glyph().vsb[0] = Low16(PlainInt(v.ptr())); }, false},
      {"unicode",
       [](Self& s, Out& out) {
         GLYPH& g = s.Glyph();
         out = g.UnicodeCount() > 0 ? Py::Object(PyLong_FromUnsignedLong(g.GetUnicode(0)), true) : Py::None();
       },
       [](Self& s, In& v) {
         GLYPH& g = s.Glyph();
         int32_t u = PlainInt(v.ptr());
         // The value -1 is accepted and ignored; it does not remove the glyph's code.
         if (u == -1) return;
         // Replaces the first code and keeps any further ones. To change the whole list, a script
         // assigns "unicodes".
         if (g.UnicodeCount() > 0)
           g.SetUnicodeAt(static_cast<uint32_t>(u), 0);
         else
           g.AddUnicode(static_cast<uint32_t>(u));
       },
       false},
      {"unicodes",
       [](Self& s, Out& out) {
         GLYPH& g = s.Glyph();
         Py::List list;
         for (int i = 0; i < g.UnicodeCount(); ++i)
           list.append(Py::Object(PyLong_FromUnsignedLong(g.GetUnicode(i)), true));
         out = list;
       },
       [](Self& s, In& value) { SetUnicodes(s.Glyph(), value.ptr()); }, false},
      {"name",
       [](Self& s, Out& out) {
         GLYPH& g = s.Glyph();
         out = g.name ? TextToObject(g.name) : Py::None();
       },
       [](Self& s, In& v) {
         std::string text(vx::Utf8Prefix(TextFromObject(v.ptr()), 1023));
         s.Glyph().SetName(text.c_str(), true);
       },
       false},
      {"anchors",
       [](Self& s, Out& out) {
         // CachedView returns an existing view without looking at the glyph, so this call makes a
         // vanished glyph raise. The other view attributes below do the same.
         s.Glyph();
         out = s.CachedView(kAnchors);
       },
       nullptr, true},
      {"hhints",
       [](Self& s, Out& out) {
         s.Glyph();
         out = s.CachedView(kHHints);
       },
       nullptr, true},
      {"vhints",
       [](Self& s, Out& out) {
         s.Glyph();
         out = s.CachedView(kVHints);
       },
       nullptr, true},
      {"hguides",
       [](Self& s, Out& out) {
         s.Glyph();
         out = s.CachedView(kHGuides);
       },
       nullptr, false},
      {"vguides",
       [](Self& s, Out& out) {
         s.Glyph();
         out = s.CachedView(kVGuides);
       },
       nullptr, false},
      {"hlinks",
       [](Self& s, Out& out) {
         s.Glyph();
         out = s.CachedView(kHLinks);
       },
       nullptr, true},
      {"vlinks",
       [](Self& s, Out& out) {
         s.Glyph();
         out = s.CachedView(kVLinks);
       },
       nullptr, true},
      {"components",
       [](Self& s, Out& out) {
         s.Glyph();
         out = s.CachedView(kComponents);
       },
       nullptr, true},
      {"replace_table",
       [](Self& s, Out& out) {
         s.Glyph();
         out = s.CachedView(kReplace);
       },
       nullptr, false},
      {"kerning", [](Self& s, Out& out) { out = VX_KerningArray::New(&s, &s.Glyph()); },
       [](Self& s, In& value) { SetKerning(s.Glyph(), value.ptr()); }, false},
      {"nodes",
       [](Self& s, Out& out) {
         GLYPH& g = s.Glyph();
         Py::List list;
         // The list is fixed when it is read, but its elements are live views of the nodes.
         for (int i = 0; i < g.nodeCount; ++i) list.append(s.NodeView(i));
         out = list;
       },
       nullptr, true},
      // Names a write refuses as read-only although nothing reads them.
      {"replacetable", nullptr, nullptr, true},
      {"layersnumber", nullptr, nullptr, true},
      {"nodesnumber", nullptr, nullptr, true},
  };
  for (const ATTRIBUTE& a : kAttributes)
    if (n == a.name) return &a;
  return nullptr;
}

bool VX_Glyph::GetAttr(const char* name, Py::Object& out) {
  const std::string n(name);
  const ATTRIBUTE* a = FindAttribute(n);
  // An entry without a reader is treated like an unknown name and goes on to the TrueType
  // attributes.
  if (a && a->get) {
    a->get(*this, out);
    return true;
  }
  if (GetTrueTypeAttr(n, out)) return true;
  Glyph();  // a glyph that is gone says so, whatever the name
  return false;
}

// Tries the read-only names first, then the TrueType attributes, then the table's writers. A
// read-only name therefore gets its own message even if the glyph no longer exists.
void VX_Glyph::SetAttr(const char* name, const Py::Object& value) {
  const std::string n(name);
  const ATTRIBUTE* a = FindAttribute(n);
  if (a && a->readOnly) ThrowRuntime("Attempt to write to read-only attribute \"" + n + "\" of class Glyph");
  if (SetTrueTypeAttr(n, value.ptr())) return;
  Glyph();
  if (!a || !a->set) ThrowRuntime("Class Glyph has no attribute " + n + " or it's read-only");
  a->set(*this, value);
}

Py::Object VX_Glyph::Assign(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args:\n  Glyph.Assign(Glyph g)");
  VX_Glyph* src = FromPyObject(Arg(args, 0), "Glyph is expected in arg 1:\n  Glyph.Assign(Glyph g)");
  GLYPH& g = Glyph();
  GLYPH& s = src->Glyph();
  // Two wrappers may stand for the same record; assigning it to itself has no effect.
  if (&g == &s) return Py::None();
  int layers = g.layers;
  // A copy first: a failure leaves the glyph as it was.
  auto copy = std::make_unique<GLYPH>(s);
  // The target keeps its own number of layers, and the copy is adapted to it. Assigning a
  // one-layer glyph to a four-layer one doubles the copy twice.
  if (copy->layers != layers) ChangeGlyphLayers(*copy, layers);
  g.Assign(copy.get());
  return Py::None();
}

Py::Object VX_Glyph::SetLayersNumber(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args:\n  Glyph.SetLayersNumber(integer layers_number");
  // Checked before the argument is read, so a glyph in a font gets this message whatever number is
  // passed.
  if (!own_) ThrowRuntime("Number of layers can be changed only in orphan Glyph object");
  int n = IntLike(Arg(args, 0));
  if (!ValidLayerCount(n))
    ThrowRuntime("Glyph can contain only 1, 2, 4, 8 or 16 layers:\n  Glyph.SetLayersNumber(integer layers_number)");
  if (n != Glyph().layers) ChangeGlyphLayers(Glyph(), n);
  return Py::None();
}

Py::Object VX_Glyph::Clear(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args:\n  Glyph.Clear()");
  GLYPH& g = Glyph();
  // References go first, while the node indices are still valid. This method touches nodes alone
  // and does not reset name, metrics or Unicode values.
  g.RemoveNodeRefs(nullptr, 0, g.nodeCount);
  g.DeleteNodes(0, g.nodeCount);
  g.InvalidateCaches();
  return Py::None();
}

Py::Object VX_Glyph::Delete(const Py::Tuple& args) {
  if (args.size() != 1 && args.size() != 2)
    ThrowRuntime("Incorrect # of args:\n  Glyph.Delete(integer node_index[, integer count])");
  int first = IntLike(Arg(args, 0));
  int count = args.size() == 2 ? IntLike(Arg(args, 1)) : 1;
  GLYPH& g = Glyph();
  if (first < 0 || first >= g.nodeCount || count < 1) return Py::None();
  // A count that runs past the end is trimmed: with 10 nodes, first 8 and count 5 removes 2.
  // Written as a subtraction, the test cannot overflow for a huge count.
  if (count > g.nodeCount - first) count = g.nodeCount - first;
  // Links, replacement entries and TrueType commands follow the nodes; an
  // index past the end leaves no error behind to block later calls.
  g.RemoveNodeRefs(nullptr, first, count);
  g.DeleteNodes(first, count);
  g.InvalidateCaches();
  return Py::None();
}

// With one argument the work is left to GLYPH::ExpandLayer. With two, the source layer's node
// coordinates are copied to just the one destination layer.
Py::Object VX_Glyph::ExpandLayer(const Py::Tuple& args) {
  constexpr const char* form = "  Glyph.ExpandLayer(integer source_layer_index[, integer dest_layer_index])";
  if (args.size() != 1 && args.size() != 2) ThrowRuntime(std::string("Incorrect # of args:\n") + form);
  GLYPH& g = Glyph();
  int src = IntLike(Arg(args, 0));
  int dst = args.size() == 2 ? IntLike(Arg(args, 1)) : -1;
  if (src < 0 || src >= g.layers) ThrowRuntime(std::string("Arg 1 is out of range:\n") + form);
  if (args.size() == 1) {
    g.ExpandLayer(src);
  } else {
    if (dst < 0 || dst >= g.layers) ThrowRuntime(std::string("Arg 2 is out of range:\n") + form);
    const int L = g.layers;
    for (int i = 0; i < g.nodeCount; ++i) {
      NODE* n = g.GetNode(i);
      for (int p = 0; p < n->PointCount(); ++p) n->SetXY(p, dst, L, n->X(p, src, L), n->Y(p, src, L));
    }
  }
  g.InvalidateCaches();
  return Py::None();
}

Py::Object VX_Glyph::Shift(const Py::Tuple& args) {
  if (args.size() != 1 && args.size() != 2)
    ThrowRuntime("Incorrect # of args:\n  Glyph.Shift(Point p[, integer layer_index]");
  // Without a layer argument only layer 0 moves; Transform, in contrast, then changes all layers.
  int layer = args.size() == 2 ? IntLike(Arg(args, 1)) : 0;
  VX_Point* p = VX_Point::FromPyObject(Arg(args, 0),
                                       "Point is expected in arg 1:\n  Glyph.Shift(Point p[, integer layer_index])");
  GLYPH& g = Glyph();
  if (layer < 0 || layer >= g.layers)
    ThrowRuntime("Specified layer is out of Glyph's range:\n  Glyph.Shift(Point p[, integer layer_index]");
  // Read once before the loop, since the Point may be a live view of one of the nodes about to
  // move. Reading it inside would change the offset halfway.
  int dx = PointInt(*p, 0), dy = PointInt(*p, 1);
  const int L = g.layers;
  for (int i = 0; i < g.nodeCount; ++i) {
    NODE* n = g.GetNode(i);
    for (int pt = 0; pt < n->PointCount(); ++pt)
      n->SetXY(pt, layer, L, Low16(n->X(pt, layer, L) + dx), Low16(n->Y(pt, layer, L) + dy));
  }
  g.InvalidateCaches();
  return Py::None();
}

Py::Object VX_Glyph::Transform(const Py::Tuple& args) {
  if (args.size() != 1 && args.size() != 2)
    ThrowRuntime("Incorrect # of args:\n Glyph.Transform(Matrix m[, integer layer_index])");
  VX_Matrix* m = VX_Matrix::FromPyObject(
      Arg(args, 0), "Matrix is expected in arg 1:\n Glyph.Transform(Matrix m[, integer layer_index])");
  GLYPH& g = Glyph();
  int layer = -1;
  if (args.size() == 2)
    layer = LayerArg(args, 1, g.layers,
                     "Specified layer is out of Glyph's range:\n Glyph.Transform(Matrix m[, integer layer_index])");
  // Does the rounding and the cache invalidation as well, so nothing more is needed here.
  TransformGlyphNodes(g, m->v, layer);
  return Py::None();
}

Py::Object VX_Glyph::Scale(const Py::Tuple& args) {
  constexpr const char* kind =
      "Point is expected in arg 1:\n  Glyph.Scale(Point scale[, Point center[, integer layer_index]])";
  if (args.size() < 1 || args.size() > 4)
    ThrowRuntime("Incorrect # of args:\n  Glyph.Scale(Point scale[, Point center[, integer layer_index]])");
  // An optional fourth argument replaces the default flags and is passed on unchanged.
  int flags = args.size() == 4 ? IntLike(Arg(args, 3)) : 13;
  int layer = args.size() >= 3 ? IntLike(Arg(args, 2)) : 0;
  // Without a center argument the glyph is scaled about the origin.
  int cx = 0, cy = 0;
  if (args.size() >= 2) {
    VX_Point* c = VX_Point::FromPyObject(Arg(args, 1), kind);
    cx = Low16(PointInt(*c, 0));
    cy = Low16(PointInt(*c, 1));
  }
  VX_Point* s = VX_Point::FromPyObject(Arg(args, 0), kind);
  GLYPH& g = Glyph();
  if (layer < 0 || layer >= g.layers)
    ThrowRuntime(
        "Specified layer is out of Glyph's range:\n  Glyph.Scale(Point scale[, Point center[, integer layer_index]])");
  // The center is passed doubled, so (100, 50) goes in as (200, 100). Doubled values must still
  // fit 16 bits, which limits a center coordinate to -16384..16383.
  g.Transform(layer, s->X(), s->Y(), PackShortPoint(Low16(cx * 2), Low16(cy * 2)), flags);
  g.InvalidateCaches();
  return Py::None();
}

Py::Object VX_Glyph::Layer(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args:\n  Glyph.Layer(integer layer_index)");
  GLYPH& g = Glyph();
  // The accepted range of 0 to layers - 1 is also what lets the layer occupy the selector's lowest
  // four bits.
  int layer = LayerArg(args, 0, g.layers, "Arg 1 is out of Glyph's layers range:\n  Glyph.Layer(integer layer_index)");
  Py::List list;
  // Lists every point of every node in order, control points included, so the list is longer than
  // the node count if a node has several points. Each entry is a live view that NodePair resolves.
  for (int i = 0; i < g.nodeCount; ++i)
    for (int p = 0; p < g.GetNode(i)->PointCount(); ++p)
      list.append(VX_Point::Own(
          VX_Point::NewView(kPoint16, this, NodePair, (static_cast<intptr_t>(i) << 8) | (p << 4) | layer)));
  return list;
}

// Lists live points like Layer, but filtered. The value -1 for layer, point or type means no
// restriction on it.
Py::Object VX_Glyph::Section(const Py::Tuple& args) {
  constexpr const char* form = "  Glyph.Section(integer layer_index, integer point_index, integer node_type)";
  if (args.size() != 3) ThrowRuntime(std::string("Incorrect # of args:\n") + form);
  int layer = IntLike(Arg(args, 0)), point = IntLike(Arg(args, 1)), type = IntLike(Arg(args, 2));
  GLYPH& g = Glyph();
  if (layer < -1 || layer >= g.layers) ThrowRuntime(std::string("Arg 1 is out of Glyph's layers range:\n") + form);
  if (point < -1 || point > 2)
    ThrowRuntime(std::string("Arg 2 is out of possible point index range [-1..2]:\n") + form);
  Py::List list;
  for (int i = 0; i < g.nodeCount; ++i) {
    const NODE* n = g.GetNode(i);
    if (type != -1 && n->Type() != (type & 0xFF)) continue;
    // Runs over all layers for -1 and exactly once otherwise. Points come out by node, then by
    // layer, then by point index.
    for (int l = layer < 0 ? 0 : layer; l <= (layer < 0 ? g.layers - 1 : layer); ++l)
      for (int p = 0; p < n->PointCount(); ++p) {
        // A node with fewer points than the requested index simply adds nothing.
        if (point >= 0 && p != point) continue;
        list.append(
            VX_Point::Own(VX_Point::NewView(kPoint16, this, NodePair, (static_cast<intptr_t>(i) << 8) | (p << 4) | l)));
      }
  }
  return list;
}

Py::Object VX_Glyph::SelectAll(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args:\n  Glyph.SelectAll()");
  Glyph().SelectAll();
  return Py::None();
}
Py::Object VX_Glyph::UnselectAll(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args:\n  Glyph.UnselectAll()");
  Glyph().UnselectAll();
  return Py::None();
}
Py::Object VX_Glyph::InvertSelection(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args:\n  Glyph.InvertSelection()");
  Glyph().InvertSelection();
  return Py::None();
}
Py::Object VX_Glyph::IsAnySelected(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args:\n  Glyph.IsAnySelected()");
  return Py::Long(Glyph().IsAnySelected() ? 1 : 0);
}
Py::Object VX_Glyph::SelectedCount(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args:\n  Glyph.SelectedCount()");
  int last = 0;
  // CountSelected also reports through this pointer, and that second result is not used here.
  return Py::Long(Glyph().CountSelected(&last));
}

// Shared by SelectRect and UnselectRect. Nodes outside the rectangle keep their state, so repeated
// calls add up.
void VX_Glyph::SelectInRect(const Py::Tuple& args, bool select) {
  std::string form = select ? "  Glyph.SelectRect(Rect r[, integer layer_index])"
                            : "  Glyph.UnselectRect(Rect r[, integer layer_index])";
  if (args.size() != 1 && args.size() != 2) ThrowRuntime("Incorrect # of args:\n" + form);
  GLYPH& g = Glyph();
  int layer = 0;
  if (args.size() == 2) {
    layer = IntLike(Arg(args, 1));
    if (layer < 0 || layer >= g.layers) ThrowRuntime("Specified layer is out of Glyph's range:\n" + form);
  }
  VX_Rect* r = VX_Rect::FromPyObject(Arg(args, 0), "Rect is expected in arg 1:\n" + form);
  // Accepts the two corners in any order: (100, 200) and (0, 0) cover the same area as the
  // reverse.
  double x0 = std::min(r->ll().X(), r->ur().X()), x1 = std::max(r->ll().X(), r->ur().X());
  double y0 = std::min(r->ll().Y(), r->ur().Y()), y1 = std::max(r->ll().Y(), r->ur().Y());
  // This rewrites the script's own Rect with ordered corners, a change the caller can see.
  r->Set(x0, y0, x1, y1);
  int ix0 = r->ll().IX(), iy0 = r->ll().IY(), ix1 = r->ur().IX(), iy1 = r->ur().IY();
  for (int i = 0; i < g.nodeCount; ++i) {
    NODE* n = g.GetNode(i);
    // Only point 0 of a node is tested; the position of its other points has no influence.
    int x = n->X(0, layer, g.layers), y = n->Y(0, layer, g.layers);
    // The borders belong to the rectangle: a point at x equal to ix0 or ix1 is inside.
    if (x < ix0 || x > ix1 || y < iy0 || y > iy1) continue;
    if (select)
      n->header |= nSELECTED;
    else
      n->header &= static_cast<uint16_t>(~nSELECTED);
  }
}

Py::Object VX_Glyph::SelectRect(const Py::Tuple& args) {
  SelectInRect(args, true);
  return Py::None();
}
Py::Object VX_Glyph::UnselectRect(const Py::Tuple& args) {
  SelectInRect(args, false);
  return Py::None();
}

Py::Object VX_Glyph::GetBoundingRect(const Py::Tuple& args) {
  if (args.size() > 1) ThrowRuntime("Incorrect # of args:\n  Glyph.GetBoundingBox([integer layer_index])");
  GLYPH& g = Glyph();
  int layer = args.size() == 1
                  ? LayerArg(args, 0, g.layers,
                             "Specified layer is out of Glyph's range:\n  Glyph.GetBoundingBox([integer layer_index])")
                  : 0;
  // An orphan has no font, so the box is then computed without a glyph collection to look in.
  FONT* f = Font();
  __RECT<short> box;
  g.GetBoundingBox(layer, &box, f ? f->glyphs : nullptr);
  auto* r = new VX_Rect;
  // `out` takes the new Rect over at once, so it is released if a later step throws; `r` stays
  // usable while `out` lives.
  Py::Object out = VX_Rect::Own(r);
  r->Set(box.left, box.top, box.right, box.bottom);
  return out;
}

Py::Object VX_Glyph::GetMetrics(const Py::Tuple& args) {
  if (args.size() > 1) ThrowRuntime("Incorrect # of args:\n  Glyph.GetMetrics([integer layer_index])");
  GLYPH& g = Glyph();
  int layer = args.size() == 1 ? LayerArg(args, 0, g.layers, "Specified layer is out of Glyph's range") : 0;
  // Gives width and height of one layer. As in the height attribute, vsb is subtracted from the
  // stored vertical value.
  return VX_Point::Own(new VX_Point(g.metrics[layer][0], static_cast<double>(g.metrics[layer][1]) - g.vsb[layer]));
}

Py::Object VX_Glyph::SetMetrics(const Py::Tuple& args) {
  constexpr const char* form = "  Glyph.SetMetrics(Point p[, integer layer_index])";
  if (args.size() != 1 && args.size() != 2) ThrowRuntime(std::string("Incorrect # of args:\n") + form);
  GLYPH& g = Glyph();
  int layer = args.size() == 2 ? LayerArg(args, 1, g.layers,
                                          (std::string("Specified layer is out of Glyph's range:\n") + form).c_str())
                               : 0;
  VX_Point* p = VX_Point::FromPyObject(Arg(args, 0), std::string("Point is expected in arg 1:\n") + form);
  g.metrics[layer][0] = Low16(p->IX());
  // Adds the layer's vsb, so GetMetrics returns the height that was set. With vsb 100, a Point of
  // (500, 800) stores 500 and 900.
  g.metrics[layer][1] = Low16(p->IY() + g.vsb[layer]);
  return Py::None();
}

Py::Object VX_Glyph::GetContoursNumber(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args:\n  Glyph.GetContoursNumber()");
  return Py::Long(CountContours(Glyph()));
}

Py::Object VX_Glyph::GetContourBegin(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args:\n  Glyph.GetContourBegin(integer contour_index)");
  // A contour that does not exist comes back to the script as -1 and raises nothing.
  return Py::Long(ContourBegin(Glyph(), IntLike(Arg(args, 0))));
}

Py::Object VX_Glyph::GetContourLength(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args:\n  Glyph.GetContourLength(integer contour_index)");
  return Py::Long(ContourLength(Glyph(), IntLike(Arg(args, 0))));
}

Py::Object VX_Glyph::FindAnchor(const Py::Tuple& args) {
  GLYPH& g = Glyph();
  // A glyph without OpenType data has no anchor, whatever is asked.
  if (!g.otdata) return Py::None();
  if (args.size() != 1) ThrowRuntime("Incorrect # of args:\n  Glyph.FindAnchor(String anchor_name)");
  std::string name = TextFromObject(Arg(args, 0));
  int i = g.otdata->FindAnchor(name.c_str(), false);
  if (i < 0) return Py::None();
  Py::Object anchors = CachedView(kAnchors);
  // The index found in the OpenType data is used directly on the anchor view, so both must list
  // the anchors in the same order.
  return VExAnchorArray::Cast(anchors.ptr())->Item(i);
}

Py::Object VX_Glyph::IsContourClockwise(const Py::Tuple& args) {
  if (args.size() != 1 && args.size() != 2)
    ThrowRuntime("Incorrect # of args:\n  Glyph.IsContourClockwise(integer contour_index[, integer layer_index])");
  GLYPH& g = Glyph();
  int layer = args.size() == 2 ? LayerArg(args, 1, g.layers,
                                          "Specified layer is out of Glyph's range:\n  "
                                          "Glyph.IsContourClockwise(integer contour_index, integer layer_index)")
                               : 0;
  // The engine wants the index of the contour's first node, not the contour's number. A contour
  // that does not exist gives None, distinct from 0 for one that is not clockwise.
  int begin = ContourBegin(g, IntLike(Arg(args, 0)));
  if (begin < 0) return Py::None();
  return Py::Long(g.IsContourClockwise(begin, layer) ? 1 : 0);
}

Py::Object VX_Glyph::DeleteContour(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args:\n  Glyph.DeleteContour(integer contour_index)");
  GLYPH& g = Glyph();
  int c = IntLike(Arg(args, 0));
  // A contour number out of range is ignored without an error, as Delete does with nodes.
  if (c < 0 || c >= CountContours(g)) return Py::None();
  g.DeleteContour(c);
  g.InvalidateCaches();
  return Py::None();
}

// Walks the nodes and calls the script's methods in a fixed order. Two contours give Start,
// StartPath, LineTo and so on, ClosePath, StartPath, ..., ClosePath, Finish.
Py::Object VX_Glyph::Iterate(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args:\n  Glyph.Iterate(Iterator itr)");
  PyObject* itr = Arg(args, 0);
  // A failing callback stops the walk; its own error gives way to ours.
  auto call = [&](const char* method, const char* text, PyObject* node) {
    // The result object is owned by `r` and dropped at once; whatever the callback returns has no
    // meaning here.
    Py::Object r(node ? PyObject_CallMethod(itr, method, "O", node) : PyObject_CallMethod(itr, method, nullptr), true);
    if (!r.ptr()) {
      PyErr_Clear();
      ThrowRuntime(text);
    }
  };
  call("Start", "Error calling iterator method Start()", nullptr);
  // The node count is read again at every step: a callback may change it.
  for (int i = 0; i < Glyph().nodeCount; ++i) {
    // Glyph() is called anew because the previous callback may have changed or removed the glyph.
    // The type is read before the next callback runs.
    int type = Glyph().GetNode(i)->Type();
    Py::Object node = NodeView(i);
    switch (type) {
      case nMOVE:
        // A new nMOVE ends the contour before it; the first node has nothing to close.
        if (i > 0) call("ClosePath", "Error calling iterator method ClosePath()", nullptr);
        call("StartPath", "Error calling iterator method StartPath(Node n)", node.ptr());
        break;
      case nLINE:
        call("LineTo", "Error calling iterator method LineTo(Node n)", node.ptr());
        break;
      case nCURVE:
        call("CurveTo", "Error calling iterator method CurveTo(Node n)", node.ptr());
        break;
      case nOFF:
        call("SplineTo", "Error calling iterator method SplineTo(Node n)", node.ptr());
        break;
      default:
        break;
    }
  }
  // Closes the last contour, for which no further nMOVE comes. An empty glyph also gets this call,
  // so its sequence is Start, ClosePath, Finish.
  call("ClosePath", "Error calling iterator method ClosePath()", nullptr);
  call("Finish", "Error calling iterator method Finish()", nullptr);
  return Py::None();
}

Py::Object VX_Glyph::RemoveOverlap(const Py::Tuple& args) {
  if (args.size() > 1) ThrowRuntime("Incorrect # of args:\n  Glyph.RemoveOverlap([integer layer_index])");
  GLYPH& g = Glyph();
  int layer = args.size() == 1 ? LayerArg(args, 0, g.layers,
                                          "Specified layer is out of Glyph's range:\n  Glyph.RemoveOverlap([integer "
                                          "layer_index])")
                               : 0;
  // The engine works on a copy: a failure raises and leaves the glyph.
  auto copy = std::make_unique<GLYPH>(g);
  // The leading :: picks the engine's function; without it the name would mean this method.
  int rc = ::RemoveOverlap(copy.get(), layer, 0, AfxGetOptionsOrDefaults());
  if (rc != 0) ThrowRuntime("Glyph.RemoveOverlap failed (error " + std::to_string(rc) + "); the glyph is unchanged");
  g.Assign(copy.get());
  return Py::None();
}

Py::Object VX_Glyph::RemoveHints(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args:\n  Glyph.RemoveHints(integer mode)");
  // The mode is a bit mask: 1 and 2 each choose one kind of hints and links, and 3 chooses both.
  // Other bits have no effect.
  int mode = IntLike(Arg(args, 0));
  GLYPH& g = Glyph();
  if (!g.hints) return Py::None();
  for (int kind = 1; kind <= 2; ++kind) {
    if (!(mode & kind)) continue;
    EXARRAY<SHINT>* hints = g.hints->Hints(kind);
    EXARRAY<HLINK>* links = g.hints->Links(kind);
    // The replacement table is cleared as soon as a chosen kind has anything to remove, before its
    // lists are emptied. If there is nothing to remove, the table stays.
    if ((hints && hints->count) || (links && links->count)) g.hints->ClearReplaceTable();
    if (hints) hints->RemoveAt(0, hints->count, true);
    if (links) links->RemoveAt(0, links->count, true);
  }
  return Py::None();
}

// Common body of Badd, Bsubtract and Bintersect; `name` is used only to build the error texts.
void VX_Glyph::Boolean(const Py::Tuple& args, BoolOp op, const char* name) {
  std::string n(name);
  std::string forms =
      "  Glyph." + n + "(Glyph g[, integer layer_index])\n  Glyph." + n + "(sequence<Node> s[, integer layer_index])";
  if (args.size() != 1 && args.size() != 2) ThrowRuntime("Incorrect # of args:\n" + forms);
  GLYPH& g = Glyph();
  int layer = args.size() == 2 ? LayerArg(args, 1, g.layers,
                                          ("Specified layer is out of Glyph's range:\n  Glyph." + n +
                                           "(sequence<Node> s[, integer layer_index])")
                                              .c_str())
                               : 0;
  std::vector<NODE> nodes;
  if (!CollectNodes(
          Arg(args, 0), g.layers, nodes,
          ("Sequence<Node> is expected in arg 1:\n  Glyph." + n + "(sequence<Node> s[, integer layer_index])").c_str()))
    ThrowRuntime("Glyph or sequence<Node> is expected in arg 1:\n" + forms);
  // The operand gets the glyph's layer count, and the nodes were already converted to it, so every
  // master has its counterpart.
  CONTOUR operand(g.layers);
  for (NODE& node : nodes) operand.AppendNode(&node);
  // Every master is combined with the operand's same master, on a copy: a
  // failing engine raises and the glyph stays as it was.
  auto result = std::make_unique<GLYPH>(g);
  int rc = 0;
  switch (op) {
    case BoolOp::kAdd:
      // A union is made by putting both outlines into one glyph and then removing the overlap
      // between them.
      result->AppendNodes(&operand, 0, operand.nodeCount);
      rc = ::RemoveOverlap(result.get(), layer, kOverlapAllContours, AfxGetOptionsOrDefaults());
      break;
    case BoolOp::kSubtract:
      rc = SubtractOutline(result.get(), &operand, layer, AfxGetOptionsOrDefaults());
      break;
    case BoolOp::kIntersect: {
      // A and B = A - (A - B).
      GLYPH outside(g);
      rc = SubtractOutline(&outside, &operand, layer, AfxGetOptionsOrDefaults());
      // The second subtraction needs a valid first result, so it runs only after success;
      // otherwise the first error code is reported.
      if (rc == 0) rc = SubtractOutline(result.get(), &outside, layer, AfxGetOptionsOrDefaults());
      break;
    }
  }
  if (rc != 0) ThrowRuntime("Glyph." + n + " failed (error " + std::to_string(rc) + "); the glyph is unchanged");
  // The only point where the script's glyph changes, reached when the engine reported no error.
  g.Assign(result.get());
}

Py::Object VX_Glyph::Badd(const Py::Tuple& args) {
  Boolean(args, BoolOp::kAdd, "Badd");
  return Py::None();
}
Py::Object VX_Glyph::Bsubtract(const Py::Tuple& args) {
  Boolean(args, BoolOp::kSubtract, "Bsubtract");
  return Py::None();
}
Py::Object VX_Glyph::Bintersect(const Py::Tuple& args) {
  Boolean(args, BoolOp::kIntersect, "Bintersect");
  return Py::None();
}

Py::Object VX_Glyph::Present(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args:\n  Glyph.Present(integer code)");
  uint32_t code = static_cast<uint32_t>(IntLike(Arg(args, 0)));
  GLYPH& g = Glyph();
  // Two bits of the code are answered here. A miss does not end the search: the full code still
  // goes to GLYPH::Present, so other bits in it can give 1.
  if ((code & 0x100000) && g.HasCurves()) return Py::Long(1);
  if ((code & 0x200000) && g.HasOffCurvePoints()) return Py::Long(1);
  return Py::Long(g.Present(code) ? 1 : 0);
}

Py::Object VX_Glyph::Decompose(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args:\n  Glyph.Decompose()");
  GLYPH& g = Glyph();
  // An orphan has no font to take the component glyphs from, so it is left unchanged and None is
  // returned as usual.
  FONT* f = Font();
  // With the components' hints, the components removed, their
  // instructions merged.
  if (f) g.Decompose(f->glyphs, 7);
  return Py::None();
}

}  // namespace vx::script
