/*
 * Lets scripts read, move, retype and transform an outline node, whether it owns its record or
 * views one inside a glyph. The methods get the record and its layer count from Record and then
 * work on coordinate pairs. All layers of a point lie together, so layer l of point p is pair p *
 * layers + l, and point 0 is the final point. Points handed to scripts refer back to the node by
 * pair number through NodePair, so they follow the node's current record. Retyping a bound node to
 * or from a curve, or assigning it a node with another point count, goes through the glyph,
 * because the size of the record changes.
 */
#include "scripting/vx_node.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/settings/options.h"
#include "geometry/contours/segment_conversion.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "scripting/element_path.h"
#include "scripting/seq_router.h"
#include "scripting/vx_matrix.h"
#include "scripting/vx_module.h"
#include "scripting/vx_point.h"

namespace vx::script {
namespace {

constexpr const char* kNodeDoc =
    "===============================================\n"
    "  Node - class to represent node\n"
    "===============================================\n"
    "This class is Multiple Master - compatible\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Node() - generic constructor, creates an empty node\n"
    "  Node(Node) - copy constructor\n"
    "  Node(intteger type, Point p) - creates a Node and assigns type and coordinates of the final point\n"
    "\n"
    "ATTRIBUTES:\n"
    "  parent (read-only) - Node's parent object\n"
    "\t type (integer) - type of the node, values are: nMOVE, nLINE, nCURVE or nOFF\n"
    "  count (integer, read-only) - number of points in the node. 3 for curves and 1 for all other types of nodes\n"
    "  alignment (integer) - type of primitive connection, possible values are: nSHARP, nSMOOTH, nFIXED\n"
    "  selected (integer) - True if node is selected\n"
    "  point (Point) - position of the final point of the first master\n"
    "  points [(Points)] - positions of all points of the first master\n"
    "  x (integer) - horizontal position of the final point of the node\n"
    "  y (integer) - vertical position of the final point of the node\n"
    "\n"
    "OPERATIONS:\n"
    "  len() - returns number of points in the node, same as count attribute\n"
    "  [] - can be used to access individial points of the first master\n"
    "  multiply - second operand must be Matrix, applies matrix transformation to a node\n"
    "\n"
    "METHODS\n"
    "  Assign - assigns new values to a Node, refer to constructor for a description of possible options\n"
    "  SetAllLayers(pointindex, Point p) - assigns position of the point p to all masters of the point number "
    "'pointindex'\n"
    "  Layer(masterindex) - returns list of points for the master 'masterindex'\n"
    "  Section(pointindex) - returns list of points for all layers and point number 'pointindex'\n"
    "  Shift(Point p, masterindex) - shifts position of all points for the master 'masterindex'\n"
    "  ExpandLayer(masterindex) - copies positions of all points in the master 'masterindex' to other masters\n"
    "  Transform(Matrix m) - applies Matrix transformation to the Node (see Matrix().__doc__)\n";

// Free records use this count as their stride even when copied from a glyph with fewer layers.
// With 16 layers, point 1 of layer 2 is pair 1 * 16 + 2 = 18.
constexpr int kFreeLayers = kMaxLayers;

// A free record has room for 3 points: a header naming more (or a count of
// 2) would make the points read past it.
bool FitsFreeRecord(uint16_t header) {
  // The low four bits are taken as the point count: 0x23 gives 3 and fits, 0x12 gives 2 and is
  // refused.
  int n = header & 0x0F;
  return n == 1 || n == 3 || n == 0;
}

// Turns the pair number kept by a Point view into the current address in the node's record. The
// limit is points times layers: a three-point curve in 2 layers has pairs 0 to 5, and once it is a
// one-point line only 0 and 1 remain, so a view of pair 4 raises instead of reading a stale
// coordinate.
void* NodePair(PyObject* parent, intptr_t pair) {
  int layers = 0;
  NODE* r = VX_Node::Cast(parent)->Record(&layers);
  if (pair >= r->PointCount() * layers) ThrowRuntime("Node element no longer exists");
  return &r->xy[pair * 2];
}

// Coordinates of a Point as a node stores them: integer kinds as they are,
// doubles truncated toward zero.
void PointValues(VX_Point* p, int* x, int* y) {
  *x = p->IX();
  *y = p->IY();
}

// The number of arguments alone selects the constructor form; the type checks follow inside each
// case. Each form returns a free node, so Node(n) detaches a copy from the glyph that n may belong
// to.
Py::Object NewNode(const Py::Tuple& args) {
  switch (args.size()) {
    case 0:
      return VX_Node::Own(new VX_Node);
    case 1: {
      VX_Node* n = VX_Node::FromObject(Arg(args, 0), "Node is expected in arg 1:\n  Node(Node n)");
      return VX_Node::Own(new VX_Node(*n));
    }
    case 2: {
      VX_Point* p = VX_Point::Cast(Arg(args, 1));
      if (!PyNumber_Check(Arg(args, 0)) || !p)
        ThrowRuntime("Incorrect type of arguments in:\n  Node(integer type, Point p)");
      // The first argument becomes the whole 16-bit header, flag bits included, unlike the `type`
      // attribute, which covers only the low byte. The check comes before the node is built.
      uint16_t header = static_cast<uint16_t>(IntLike(Arg(args, 0)));
      if (!FitsFreeRecord(header)) ThrowRuntime("Node type has more points than a node can hold");
      Py::Object r = VX_Node::Own(new VX_Node);
      int layers = 0;
      NODE* rec = VX_Node::Cast(r.ptr())->Record(&layers);
      rec->header = header;
      int x, y;
      PointValues(p, &x, &y);
      // Only point 0 of layer 0 gets the coordinates; the other layers, and a curve's two other
      // points, keep the zeros of a new node.
      rec->SetXY(0, 0, layers, x, y);
      return r;
    }
    default:
      ThrowRuntime("Incorrect # of args to:\n  Node() \n  Node(Node n)\n  Node(integer type, Point p)");
  }
}

// Accepts nothing but a Matrix as the right operand. No operand is converted, so the output
// argument is left untouched.
Coerce NodeCoerce(PyObject*, PyObject* b, Py::Object&) { return VX_Matrix::Cast(b) ? Coerce::Keep : Coerce::Refuse; }

// The product is a new free node, and the left operand stays as it was even when it views a glyph.
// All 16 layers of the copy are transformed, so layers the source did not have move from zero to
// the matrix's offset: with e = 10 and f = 0 they end at (10, 0).
Py::Object NodeMul(PyObject* a, const Py::Object& b) {
  VX_Matrix* m = VX_Matrix::FromPyObject(b.ptr(), "Matrix is expected as right operand of Node.operator*");
  Py::Object r = VX_Node::Own(new VX_Node(*VX_Node::Cast(a)));
  int layers = 0;
  NODE* rec = VX_Node::Cast(r.ptr())->Record(&layers);
  TransformNodeAllLayers(rec, layers, *m);
  return r;
}

}  // namespace

void TransformNodePoint(int16_t* pair, const VX_Matrix& m) {
  // Both old coordinates are read before either is written, because y1 needs the old x as well.
  const double x = pair[0], y = pair[1];
  const double* v = m.v;
  // Rounds to the nearest integer with halves going down: 2.6 gives ceil(2.1) = 3, 2.5 gives
  // ceil(2.0) = 2 and -2.5 gives ceil(-3.0) = -3.
  double x1 = std::ceil(v[0] * x + v[1] * y + v[4] - 0.5);
  double y1 = std::ceil(v[2] * x + v[3] * y + v[5] - 0.5);
  // The step through int32_t makes an out-of-range result wrap, where a direct conversion from
  // double to int16_t would be undefined. 40000 is stored as -25536.
  pair[0] = static_cast<int16_t>(static_cast<int32_t>(RoundToInt32(x1)));
  pair[1] = static_cast<int16_t>(static_cast<int32_t>(RoundToInt32(y1)));
}

void TransformNodeAllLayers(NODE* record, int layers, const VX_Matrix& m) {
  // The pairs of all points and layers are contiguous, so one loop covers them without regard to
  // which layer each belongs to.
  const int pairs = record->PointCount() * layers;
  for (int k = 0; k < pairs; ++k) TransformNodePoint(&record->xy[k * 2], m);
}

void TransformNodeLayer(NODE* record, int layers, const VX_Matrix& m, int layer) {
  // Steps by the layer count: for three points in 2 layers, layer 1 is pairs 1, 3 and 5.
  for (int p = 0; p < record->PointCount(); ++p) TransformNodePoint(&record->xy[(p * layers + layer) * 2], m);
}

VX_Node::VX_Node() { own_.header = nLINE; }

// The base is built afresh rather than copied, since the new object needs a Python identity of its
// own. Parent, handle and index keep their defaults, which makes the copy free-standing whatever
// the source was.
VX_Node::VX_Node(const VX_Node& source) : VXType<VX_Node>() {
  int sl = 0;
  // Record is not const, hence the cast; the source is only read.
  NODE* s = const_cast<VX_Node&>(source).Record(&sl);
  own_.header = s->header;
  // Moves the points from the source's stride to 16: point 1 of layer 0 in a two-layer glyph goes
  // from pair 2 to pair 16. The limits of 3 points and 16 layers keep the writes inside own_.
  for (int p = 0; p < s->PointCount() && p < 3; ++p)
    for (int l = 0; l < sl && l < kFreeLayers; ++l) own_.SetXY(p, l, kFreeLayers, s->X(p, l, sl), s->Y(p, l, sl));
}

// The view owns a reference to the parent but not the glyph, which it reaches through a handle.
// The index is stored unchecked; Record tests it at each use.
VX_Node* VX_Node::NewView(PyObject* parent, GLYPH* glyph, int index) {
  auto* n = new VX_Node;
  n->parent_ = parent ? Py::Object(parent) : Py::Object(nullptr);
  n->glyph_ = ScriptHandles::Acquire(glyph);
  n->index_ = index;
  return n;
}

// The pointer returned for a bound node is good only until the glyph's nodes change, so keep the
// VX_Node, not the record, across such a change.
NODE* VX_Node::Record(int* layers) {
  if (!IsBound()) {
    *layers = kFreeLayers;
    return &own_;
  }
  GLYPH* g = ResolveOwner<GLYPH>(glyph_, kName);
  // A bound node is found by position, not identity: after another node is inserted before it, the
  // same view shows whichever node now stands at index_.
  if (index_ < 0 || index_ >= g->nodeCount) ThrowElementGone(kName);
  *layers = g->layers;
  return g->GetNode(index_);
}

void VX_Node::Setup(Py::PythonType& b) {
  b.doc(kNodeDoc);
  NumberRules rules;
  rules.coerce = NodeCoerce;
  // Multiplication is the only operator filled in here.
  rules.ops[static_cast<int>(NumOp::Mul)] = NodeMul;
  InstallNumberRules(b, rules);
  // The sequence support is set up first, with 0 selecting none of PyCXX's own handlers, and the
  // item slots are installed on the type afterwards.
  b.supportSequenceType(0);
  PyTypeObject* t = b.type_object();
  InstallItemSlots<VX_Node>(t);
}

void VX_Node::AddMethods() {
  AddMethod<&VX_Node::Assign>("Assign");
  AddMethod<&VX_Node::Layer>("Layer");
  AddMethod<&VX_Node::Section>("Section");
  AddMethod<&VX_Node::SetAllLayers>("SetAllLayers");
  AddMethod<&VX_Node::Shift>("Shift");
  AddMethod<&VX_Node::ExpandLayer>("ExpandLayer");
  AddMethod<&VX_Node::Transform>("Transform");
}

void VX_Node::AddModuleFunction(VXModule& m) { m.AddFunction("Node", ModuleFunction<NewNode>, "Node()"); }

// Takes a pair number, not a point number: callers multiply by the layer count first. The Point
// refers to this node, so moving it moves the node.
Py::Object VX_Node::PointView(int pair) { return VX_Point::Own(VX_Point::NewView(kPoint16, this, NodePair, pair)); }

// Gives one point the same position in every layer. Callers must have checked that `o` is a Point
// and that the index is in range, as neither is tested here. The values are read before the writes
// because the Point may be a view of this same node.
void VX_Node::WritePoint(int point, PyObject* o) {
  int x, y;
  PointValues(VX_Point::Cast(o), &x, &y);
  int layers = 0;
  NODE* r = Record(&layers);
  for (int l = 0; l < layers; ++l) r->SetXY(point, l, layers, x, y);
}

int VX_Node::Count() {
  int layers = 0;
  return Record(&layers)->PointCount();
}

Py::Object VX_Node::Item(Py_ssize_t i) {
  int layers = 0;
  NODE* r = Record(&layers);
  if (i < 0 || i >= r->PointCount()) return Py::None();
  // Layer 0 of point i: with 4 layers, point 2 is pair 8.
  return PointView(static_cast<int>(i) * layers);
}

void VX_Node::AssignItem(Py_ssize_t i, PyObject* value) {
  // Python passes a null value for `del node[i]`, which is refused here along with values that are
  // not Points.
  if (!value || !VX_Point::Cast(value)) ThrowRuntime("Point is expected to be assigned");
  int layers = 0;
  NODE* r = Record(&layers);
  // A write past the points would be lost without a word.
  if (i < 0 || i >= r->PointCount()) ThrowIndex("Index is out of range");
  WritePoint(static_cast<int>(i), value);
}

// Returns false for a name it does not know and leaves `out` alone, so the caller decides what
// happens next.
bool VX_Node::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  int layers = 0;
  // Answered before the record is looked up, so `parent` can still be read after the glyph or the
  // node is gone.
  if (n == "parent") {
    out = parent_.ptr() ? parent_ : Py::None();
    return true;
  }
  if (n == "type" || n == "count" || n == "open" || n == "alignment" || n == "selected" || n == "x" || n == "y" ||
      n == "point" || n == "points") {
    NODE* r = Record(&layers);
    // Only the low byte counts as the type; the flags in the high byte have attributes of their
    // own.
    if (n == "type")
      out = Py::Long(r->header & 0xFF);
    else if (n == "count")
      out = Py::Long(r->PointCount());
    else if (n == "open")
      out = Py::Long((r->header & nOPEN) ? 1 : 0);
    else if (n == "alignment")
      out = Py::Long(r->header & nALIGNMASK);
    else if (n == "selected")
      out = Py::Long((r->header & nSELECTED) ? 1 : 0);
    else if (n == "x")
      out = Py::Long(r->X(0, 0, layers));
    else if (n == "y")
      out = Py::Long(r->Y(0, 0, layers));
    else if (n == "point")
      out = PointView(0);
    else {
      // A new list of live views of layer 0: changing the list leaves the node alone, while moving
      // one of its Points changes the node.
      Py::List list;
      for (int p = 0; p < r->PointCount(); ++p) list.append(PointView(p * layers));
      out = list;
    }
    return true;
  }
  return false;
}

void VX_Node::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  PyObject* v = value.ptr();
  int layers = 0;
  if (n == "parent") ThrowRuntime("Attempt to write to read-only attribute \"Parent\" of class Node");
  if (n == "count") ThrowRuntime("Attempt to write to read-only attribute \"count\" of class Node");
  if (n == "type") {
    SetType(PlainInt(v));
    return;
  }
  if (n == "open" || n == "selected" || n == "alignment") {
    // The two flags are switched on by any nonzero number, whereas alignment takes the value's own
    // bits within its mask.
    uint16_t mask = n == "open" ? nOPEN : n == "selected" ? nSELECTED : nALIGNMASK;
    NODE* r = Record(&layers);
    r->header &= static_cast<uint16_t>(~mask);
    int32_t x = PlainInt(v);
    r = Record(&layers);
    if (n == "alignment")
      r->header |= static_cast<uint16_t>(x & nALIGNMASK);
    else if (x)
      r->header |= mask;
    return;
  }
  if (n == "x" || n == "y") {
    int32_t x = PlainInt(v);
    NODE* r = Record(&layers);
    // The first `layers` pairs are the final point in each layer, so this sets one coordinate in
    // all of them. The comparison adds 1 for y: with 3 layers, y is written to entries 1, 3 and 5.
    // The value is cut to 16 bits.
    for (int l = 0; l < layers; ++l) r->xy[l * 2 + (n == "y")] = static_cast<int16_t>(x);
    return;
  }
  if (n == "point") {
    if (!VX_Point::Cast(v)) ThrowRuntime("Point is expected to be assigned to \"point\" of class Node");
    WritePoint(0, v);
    return;
  }
  if (n == "points") {
    if (!PySequence_Check(v)) ThrowRuntime("Sequence is expected to assigned to argument \"points\" of class Node");
    Py_ssize_t len = PySequence_Size(v);
    if (len < 0) ThrowPending();
    // The length has to match exactly, so assigning `points` never changes how many points the
    // node has.
    if (len != Count()) ThrowRuntime("Incorrect length of sequence assigned to \"points\" of class Node");
    // Every value is read before the first write: an item may view this node.
    std::vector<std::pair<int, int>> values = ConvertItems(v, [](PyObject* item) {
      if (!VX_Point::Cast(item)) ThrowRuntime("Sequence<Point> is expected to be assigned");
      int x, y;
      PointValues(VX_Point::Cast(item), &x, &y);
      return std::pair<int, int>(x, y);
    });
    NODE* r = Record(&layers);
    for (size_t i = 0; i < values.size(); ++i)
      for (int l = 0; l < layers; ++l) r->SetXY(static_cast<int>(i), l, layers, values[i].first, values[i].second);
    return;
  }
  ThrowRuntime("Class Node has no attribute " + n);
}

// Changes the low byte of the header and keeps the flags above it: 0x2101 given type 0x11 becomes
// 0x2111. A free node just gets the new byte, a bound node changing to or from a curve is
// converted by the glyph, and the remaining changes need an equal point count.
void VX_Node::SetType(int v) {
  int layers = 0;
  NODE* r = Record(&layers);
  const int low = v & 0xFF;
  // A free record has room for three points whatever its type, so no conversion is needed and the
  // stored coordinates stay where they are.
  if (!IsBound()) {
    if (!FitsFreeRecord(static_cast<uint16_t>(low))) ThrowRuntime("Node type has more points than a node can hold");
    r->header = static_cast<uint16_t>((r->header & 0xFF00) | low);
    return;
  }
  GLYPH* g = ResolveOwner<GLYPH>(glyph_, kName);
  DRAWPARAMS params(0);
  params.preferences = AfxGetOptions();
  const bool isCurve = r->Type() == nCURVE, toCurve = low == nCURVE;
  if (isCurve && !toCurve) {
    int i = index_;
    // A refused conversion ends the call without an error and without touching the header. The
    // index is passed by pointer because converting can move the node.
    if (!g->CurveToLine(&params, &i)) return;
    index_ = i;
    // The conversion may have moved the glyph's storage, so the old pointer must not be used for
    // the header write at the end, which then sets the exact type asked for.
    r = Record(&layers);
  } else if (!isCurve && toCurve) {
    int i = index_;
    // The view follows the node to its new index only on success; a failure raises nothing. The
    // header is left to the conversion, so this branch returns without writing it.
    if (SegmentToCurve(g, &params, &i, 1)) index_ = i;
    return;
  } else if ((low & 0x0F) != r->PointCount()) {
    // The glyph's record has room for its own points only.
    ThrowRuntime("Node type does not fit the node's points");
  }
  r->header = static_cast<uint16_t>((r->header & 0xFF00) | low);
}

std::string VX_Node::Repr() {
  int layers = 0;
  NODE* r = Record(&layers);
  char buf[96];
  // Prints the whole header in hex, flags included, so the number can differ from the `type`
  // attribute. The position is the final point in layer 0.
  std::snprintf(buf, sizeof buf, "<Node: type=0x%x, x=%d, y=%d>", r->header, r->X(0, 0, layers), r->Y(0, 0, layers));
  return buf;
}

// Takes over the other node's header and points in place. The layers repeat when this node has
// more than the source: from 2 layers into 4, the result takes source layers 0, 1, 0, 1.
Py::Object VX_Node::Assign(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to:\n  Node.Assign(Node n)");
  VX_Node* s = FromObject(Arg(args, 0), "Node is expected in arg 1: Node.assign(Node)");
  int sl = 0, dl = 0;
  NODE src = *s->Record(&sl);  // a copy: the source may be this node
  NODE* d = Record(&dl);
  if (IsBound() && src.PointCount() != d->PointCount()) {
    // The glyph's record holds exactly its own points: the node is replaced.
    NODE rec;
    NODE::Init(&rec, dl, src.header);
    for (int p = 0; p < src.PointCount(); ++p)
      for (int l = 0; l < dl; ++l) rec.SetXY(p, l, dl, src.X(p, l % sl, sl), src.Y(p, l % sl, sl));
    GLYPH* g = ResolveOwner<GLYPH>(glyph_, kName);
    // Inserting first pushes the old node to index_ + 1, where it is then deleted, so index_ names
    // the replacement and this view stays valid. The qualified calls run CONTOUR's own versions,
    // and the glyph's TrueType caches are cleared separately afterwards.
    g->CONTOUR::InsertNode(&rec, index_);
    g->CONTOUR::DeleteNode(index_ + 1);
    g->ClearTrueTypeCaches();
    return Py::None();
  }
  // Tested before the first write, so a refused source leaves the free node unchanged.
  if (!IsBound() && !FitsFreeRecord(src.header)) ThrowRuntime("Node type has more points than a node can hold");
  for (int p = 0; p < src.PointCount(); ++p)
    for (int l = 0; l < dl; ++l) d->SetXY(p, l, dl, src.X(p, l % sl, sl), src.Y(p, l % sl, sl));
  d->header = src.header;
  return Py::None();
}

namespace {
// Out-of-range indexes raise, and a negative one does not count from the end as it would in a
// Python list. PointArg follows the same rule for points.
int LayerArg(PyObject* o, int layers, const char* method) {
  int32_t l = IntLike(o);
  if (l < 0 || l >= layers) ThrowRuntime(std::string("Layer index is out of range in Node.") + method);
  return l;
}
int PointArg(PyObject* o, int count, const char* method) {
  int32_t p = IntLike(o);
  if (p < 0 || p >= count) ThrowRuntime(std::string("Point index is out of range in Node.") + method);
  return p;
}
}  // namespace

Py::Object VX_Node::Layer(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to:\n  Node.Layer(integer layer_index)");
  int layers = 0;
  NODE* r = Record(&layers);
  int l = LayerArg(Arg(args, 0), layers, "Layer");
  Py::List list;
  // One pair per point, a whole point apart: layer 1 of a curve in 4 layers is pairs 1, 5 and 9.
  for (int p = 0; p < r->PointCount(); ++p) list.append(PointView(p * layers + l));
  return list;
}

Py::Object VX_Node::Section(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to:\n  Node.Section(integer point_index)");
  int layers = 0;
  NODE* r = Record(&layers);
  int p = PointArg(Arg(args, 0), r->PointCount(), "Section");
  Py::List list;
  // The layers of one point are neighbours: with 2 layers, point 1 is pairs 2 and 3.
  for (int l = 0; l < layers; ++l) list.append(PointView(p * layers + l));
  return list;
}

Py::Object VX_Node::SetAllLayers(const Py::Tuple& args) {
  if (args.size() != 2) ThrowRuntime("Incorrect # of args to:\n  Node.SetAllLayers(integer point_index, Point p)");
  int32_t i = IntLike(Arg(args, 0));
  if (!VX_Point::Cast(Arg(args, 1)))
    ThrowRuntime("Point is expected in arg 2:\n  Node.SetAllLayers(integer point_index, Point p)");
  // WritePoint checks neither type nor index, so both have to be settled before it is called.
  if (i < 0 || i >= Count()) ThrowRuntime("Point index is out of range in Node.SetAllLayers");
  WritePoint(i, Arg(args, 1));
  return Py::None();
}

Py::Object VX_Node::Shift(const Py::Tuple& args) {
  if (args.size() != 1 && args.size() != 2)
    ThrowRuntime("Incorrect # of args to:\n  Node.Shift(Point p, integer layer_index)");
  // Without a layer index only layer 0 moves, unlike Transform, which then changes every layer.
  int32_t l = args.size() == 2 ? IntLike(Arg(args, 1)) : 0;
  VX_Point* p =
      VX_Point::FromPyObject(Arg(args, 0), "Point is expected in arg 1:\n  Node.Shift(Point p, integer layer_index)");
  int layers = 0;
  NODE* r = Record(&layers);
  if (l < 0 || l >= layers) ThrowRuntime("Layer index is out of range in Node.Shift");
  int dx, dy;
  // The offset is read once before the loop, so shifting a node by one of its own points uses the
  // position that point had at the start.
  PointValues(p, &dx, &dy);
  for (int k = 0; k < r->PointCount(); ++k) r->SetXY(k, l, layers, r->X(k, l, layers) + dx, r->Y(k, l, layers) + dy);
  return Py::None();
}

// Copies one layer's points over all layers, or over the single layer `to` when a second argument
// is given. Both indexes are checked before anything is written.
Py::Object VX_Node::ExpandLayer(const Py::Tuple& args) {
  constexpr const char* kSig = "Node.ExpandLayer(integer layer_index[, integer to])";
  if (args.size() != 1 && args.size() != 2) ThrowRuntime(std::string("Incorrect # of args to:\n  ") + kSig);
  int layers = 0;
  Record(&layers);
  int to = -1;
  if (args.size() == 2) {
    to = IntLike(Arg(args, 1));
    if (to < 0 || to >= layers) ThrowRuntime(std::string("Arg 2 is out of range:\n  ") + kSig);
  }
  int32_t from = IntLike(Arg(args, 0));
  if (from < 0 || from >= layers) ThrowRuntime(std::string("Arg 1 is out of range:\n  ") + kSig);
  // Looked up again after the arguments are converted, so the writes use a current record.
  NODE* r = Record(&layers);
  for (int p = 0; p < r->PointCount(); ++p)
    for (int l = 0; l < layers; ++l)
      if (to < 0 || l == to) r->SetXY(p, l, layers, r->X(p, from, layers), r->Y(p, from, layers));
  return Py::None();
}

// Works in place, so on a bound node the glyph itself changes, where `node * matrix` returns a
// separate node. One argument transforms every layer, a second restricts it to that layer.
Py::Object VX_Node::Transform(const Py::Tuple& args) {
  if (args.size() != 1 && args.size() != 2)
    ThrowRuntime("Incorrect # of args to:\n  Node.Transform(Matrix m[, integer layer_index])");
  VX_Matrix* m = VX_Matrix::FromPyObject(Arg(args, 0), "Matrix is expected in arg 1:\n  Node.Transform(Matrix m)");
  int layers = 0;
  NODE* r = Record(&layers);
  if (args.size() == 1) {
    TransformNodeAllLayers(r, layers, *m);
  } else {
    int l = LayerArg(Arg(args, 1), layers, "Transform");
    TransformNodeLayer(Record(&layers), layers, *m, l);
  }
  return Py::None();
}

}  // namespace vx::script
