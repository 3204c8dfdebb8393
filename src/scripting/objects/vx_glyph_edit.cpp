// Glyph methods that edit single nodes (move, delete, insert, interpolate),
// work on the selection and on whole contours, exchange outline and mask,
// add extreme nodes and hint the glyph with the program's own stem finder.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "framework/settings/options.h"
#include "geometry/contours/contour_cuts.h"
#include "geometry/contours/contour_direction.h"
#include "geometry/contours/curve_conversion.h"
#include "geometry/contours/start_nodes.h"
#include "geometry/editing/node_drag.h"
#include "geometry/hinting/glyph_autohint.h"
#include "geometry/hinting/stem_finder.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "scripting/objects/vx_glyph.h"
#include "scripting/vx_node.h"
#include "scripting/vx_point.h"

namespace vx::script {
namespace {

constexpr const char* kLayerRange = "Specified layer is out of Glyph's range";
constexpr const char* kNodeRange = "Node index is out of glyph's nodes range";
constexpr const char* kPointRange = "point_index value must be integer within the range from 0 to 2";
constexpr const char* kTimeRange = "Time value must lie within the range from 0 to 1";

// A destination Point as a packed 16-bit pair: integer kinds keep their low
// 16 bits, reals are truncated toward zero.
uint32_t PackedPoint(VX_Point& p) { return PackShortPoint(Low16(p.IX()), Low16(p.IY())); }

// Used by the methods here to turn a script's layer number into a usable one. `layers` is a count,
// so with 4 layers 0 to 3 pass, while 4 and -1 raise RuntimeError with `text`. It returns only for
// a layer in range, so callers use the result unchecked.
int CheckedLayer(PyObject* o, int layers, const char* text) {
  int layer = IntLike(o);
  if (layer < 0 || layer >= layers) ThrowRuntime(text);
  return layer;
}

// The layer of a method called as (form) "([integer layer_index])": 0
// when it is not given.
int OptionalLayer(const Py::Tuple& args, int layers, const std::string& form) {
  if (args.size() > 1) ThrowRuntime("Incorrect # of args:\n" + form);
  if (args.size() == 0) return 0;
  // The joined message is a temporary that lives until this whole statement ends, so the pointer
  // from c_str() stays valid while CheckedLayer may still throw with it.
  return CheckedLayer(Arg(args, 0), layers, ("Specified layer is out of Glyph's range:\n" + form).c_str());
}

// A real as the object layer converts it to double precision.
double DoubleArg(PyObject* o) {
  // PyNumber_Float returns a new reference, and `true` hands its ownership to `f`, which releases
  // it on every way out. On failure it returns null with a Python error already set, so
  // ThrowPending passes that error on before PyFloat_AsDouble could be given a null.
  Py::Object f(PyNumber_Float(o), true);
  if (!f.ptr()) ThrowPending();
  return PyFloat_AsDouble(f.ptr());
}

}  // namespace

// Runs a whole drag in one call: the global MoveNode takes node, point and time, MoveNodeTo
// carries the point to the destination, and DeleteNodeDrag follows. The leading :: is needed
// because the unqualified name would find this member instead.
Py::Object VX_Glyph::MoveNode(const Py::Tuple& args) {
  constexpr const char* form =
      "  Glyph.MoveNode(integer node_index, integer point_index, Point p_destination, float time = 0, integer "
      "layer_index = 0)";
  if (args.size() < 3 || args.size() > 5)
    ThrowRuntime(
        "Incorrect # of args:\n  Glyph.movenode(integer node_index, integer point_index, Point p_destination, float "
        "time = 0, integer layer_index = 0)");
  GLYPH& g = Glyph();
  int layer = args.size() == 5 ? CheckedLayer(Arg(args, 4), g.layers, kLayerRange) : 0;
  double time = args.size() >= 4 ? DoubleArg(Arg(args, 3)) : 1.0;
  int node = IntLike(Arg(args, 0)), point = IntLike(Arg(args, 1));
  VX_Point* p = VX_Point::FromPyObject(Arg(args, 2), std::string("Point is expected in arg 3:\n") + form);
  // The range checks come after all arguments are converted and before the drag starts, so a bad
  // argument raises with the outline untouched.
  if (node < 0 || node >= g.nodeCount) ThrowRuntime(kNodeRange);
  if (point < 0 || point > 2) ThrowRuntime(kPointRange);
  if (time < 0 || time > 1) ThrowRuntime(kTimeRange);
  DRAWPARAMS params(layer);
  params.preferences = AfxGetOptions();
  ::MoveNode(&g, &params, node, point, time, 0);
  ::MoveNodeTo(&g, &params, PackedPoint(*p));
  // Must come after MoveNodeTo and before the method returns, so that no drag state for this glyph
  // is carried over into a later call.
  DeleteNodeDrag(&g);
  g.InvalidateCaches();
  return Py::None();
}

Py::Object VX_Glyph::DeleteNode(const Py::Tuple& args) {
  if (args.size() < 1 || args.size() > 3)
    ThrowRuntime(
        "Incorrect # of args:\n  Glyph.DeleteNode(integer node_index, integer point_index = 0, integer layer_index = "
        "0)");
  GLYPH& g = Glyph();
  int layer = args.size() == 3 ? CheckedLayer(Arg(args, 2), g.layers, kLayerRange) : 0;
  int point = args.size() >= 2 ? IntLike(Arg(args, 1)) : 0;
  int node = IntLike(Arg(args, 0));
  if (node < 0 || node >= g.nodeCount) ThrowRuntime(kNodeRange);
  if (point < 0 || point > 2) ThrowRuntime(kPointRange);
  DRAWPARAMS params(layer);
  params.preferences = AfxGetOptions();
  // The GLYPH:: overload takes the drawing parameters and a point number besides the node;
  // DeleteSelected uses the CONTOUR:: one, which takes a node index alone.
  g.GLYPH::DeleteNode(&params, node, point);
  g.InvalidateCaches();
  return Py::None();
}

Py::Object VX_Glyph::InsertNode(const Py::Tuple& args) {
  constexpr const char* form = "  Glyph.InsertNode(integer node_index, float time, integer layer_index = 0)";
  if (args.size() != 2 && args.size() != 3) ThrowRuntime(std::string("Incorrect # of args:\n") + form);
  GLYPH& g = Glyph();
  int layer = args.size() == 3 ? CheckedLayer(Arg(args, 2), g.layers, kLayerRange) : 0;
  double time = FloatFromArg(Arg(args, 1), std::string("Numeric value is expected in arg 2:\n") + form);
  int node = IntLike(Arg(args, 0));
  if (node < 0 || node >= g.nodeCount) ThrowRuntime(kNodeRange);
  if (time < 0 || time > 1) ThrowRuntime(kTimeRange);
  DRAWPARAMS params(layer);
  params.preferences = AfxGetOptions();
  g.GLYPH::InsertNode(&params, node, time, 0);
  g.InvalidateCaches();
  return Py::None();
}

Py::Object VX_Glyph::Interpolate(const Py::Tuple& args) {
  if (args.size() != 1 && args.size() != 2)
    ThrowRuntime("Incorrect # of args:\n  Glyph.Interpolate(Tuple moves[, integer layer_index])");
  GLYPH& g = Glyph();
  // Without a layer argument the moves apply to each layer in turn, for example 0 to 3 in a
  // four-layer glyph; with one, first and last are equal and the loop below runs once.
  int first = 0, last = g.layers - 1;
  if (args.size() == 2) first = last = CheckedLayer(Arg(args, 1), g.layers, "Layer number is out of glyph's range");
  PyObject* moves = Arg(args, 0);
  if (!PyTuple_Check(moves))
    ThrowRuntime("Tuple is expected in arg 1:\n  Glyph.interpolate(Tuple moves[, integer layer_index])");
  Py_ssize_t n = PyTuple_GET_SIZE(moves);
  if (n % 2)
    ThrowRuntime(
        "Tuple Moves must have even number of elements because it consist of pairs <integer node_index, Point "
        "p_destination>");
  // Every pair is checked before a node moves.
  std::vector<std::array<int32_t, 2>> pairs;
  for (Py_ssize_t k = 0; k < n / 2; ++k) {
    // Pair k sits at elements 2k and 2k + 1, so pair 1 is read from elements 2 and 3. The
    // references are borrowed from the tuple, which the caller's arguments keep alive.
    PyObject* index = PyTuple_GET_ITEM(moves, 2 * k);
    VX_Point* to = VX_Point::Cast(PyTuple_GET_ITEM(moves, 2 * k + 1));
    // Cast gives null for anything but a Point, so this test must precede the use of `to` below.
    if (!IsNumber(index) || !to)
      ThrowRuntime("Tuple Moves must consist of pairs <integer node_index, Point p_destination>");
    int node = IntLike(index);
    if (node < 0 || node >= g.nodeCount)
      ThrowRuntime("Node in pair " + std::to_string(k) +
                   " of Tuple Moves contains value, which is out of glyph's nodes range");
    // The destination travels as one 32-bit value holding both 16-bit coordinates; the cast only
    // changes its signedness to fit the array. Pairs keep the tuple's order, and a node named
    // twice is passed on twice.
    pairs.push_back({node, static_cast<int32_t>(PackedPoint(*to))});
  }
  // An empty tuple is accepted and changes nothing, so the caches stay valid.
  if (pairs.empty()) return Py::None();
  for (int l = first; l <= last; ++l) {
    // The copy is taken anew for every layer, so it holds the glyph as it stands just before layer
    // l is interpolated, with earlier layers already moved.
    GLYPH before(g);
    // The cast relies on the vector being contiguous and on each std::array<int32_t, 2> having the
    // layout of int32_t[2]; the element type must stay a plain pair of int32_t.
    g.InterpolateNodes(reinterpret_cast<const int32_t(*)[2]>(pairs.data()), static_cast<int>(pairs.size()), l, &before);
  }
  g.InvalidateCaches();
  return Py::None();
}

Py::Object VX_Glyph::Selection(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args:\n  Glyph.Selected()");
  GLYPH& g = Glyph();
  Py::List list;
  // Nodes are listed in index order, each as the wrapper NodeView makes for that index; with
  // nothing selected the list is empty.
  for (int i = 0; i < g.nodeCount; ++i)
    if (g.GetNode(i)->IsSelected()) list.append(NodeView(i));
  return list;
}

Py::Object VX_Glyph::DeleteSelected(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args:\n  Glyph.DeleteSelected()");
  GLYPH& g = Glyph();
  // Links, replacement entries and TrueType commands follow the nodes, as
  // they do for Delete.
  for (int i = 0; i < g.nodeCount;) {
    // The index advances only past a node that stays, because a deletion moves the next node into
    // slot i. With nodes 1 and 2 of four selected, both are deleted at i = 1, and the old node 3
    // is then tested there too.
    if (!g.GetNode(i)->IsSelected()) {
      ++i;
      continue;
    }
    // References go first, while i still names the node being removed; after the deletion the same
    // index would mean its successor.
    g.RemoveNodeRefs(nullptr, i, 1);
    g.CONTOUR::DeleteNode(i);
  }
  g.InvalidateCaches();
  return Py::None();
}

Py::Object VX_Glyph::FindContour(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args:\n  Glyph.FindContour(integer node_index)");
  int i = IntLike(Arg(args, 0));
  GLYPH& g = Glyph();
  const int contours = CountContours(g);
  // With move nodes at 0, 4 and 9 in a glyph of 12 nodes, -1 returns the count 3, and 12 or -2
  // returns the last contour, 2. An empty glyph gives -1 for index 0.
  if (i == -1) return Py::Long(contours);
  if (i < -1 || i >= g.nodeCount) return Py::Long(contours - 1);
  // The move nodes among nodes 0 to i, less one (node 0 always gives 0).
  int moves = 0;
  for (int k = 0; k <= i; ++k)
    if (g.GetNode(k)->Type() == nMOVE) ++moves;
  // In that glyph node 5 has two move nodes at or before it, so the result is 1. A later node with
  // no move node before it gives -1.
  return Py::Long(i == 0 ? 0 : moves - 1);
}

Py::Object VX_Glyph::SelectContour(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args:\n  Glyph.SelectContour(integer contour_index)");
  int c = IntLike(Arg(args, 0));
  GLYPH& g = Glyph();
  int begin = ContourBegin(g, c), length = ContourLength(g, c);
  // An unknown contour number is ignored without an error.
  if (begin < 0 || length < 0) return Py::None();
  // Only the flag is set, so the contour joins whatever is already selected.
  for (int i = begin; i < begin + length; ++i) g.GetNode(i)->header |= nSELECTED;
  return Py::None();
}

Py::Object VX_Glyph::ReverseContour(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args:\n  Glyph.ReverseContour(integer contour_index)");
  int c = IntLike(Arg(args, 0));
  GLYPH& g = Glyph();
  // Scripts count contours, while the global ReverseContour is given the node that starts one, so
  // the number is translated first; a negative start means no such contour and nothing happens.
  int begin = ContourBegin(g, c);
  if (begin < 0) return Py::None();
  ::ReverseContour(&g, begin);
  g.InvalidateCaches();
  return Py::None();
}

Py::Object VX_Glyph::ReorderContour(const Py::Tuple& args) {
  if (args.size() != 2)
    ThrowRuntime("Incorrect # of args:\n  Glyph.ReorderContour(integer contour_index, integer new_contour_index)");
  int c = IntLike(Arg(args, 0)), to = IntLike(Arg(args, 1));
  // Returns before the glyph is looked up, so equal numbers give None whether or not the contour
  // exists.
  if (c == to) return Py::None();
  GLYPH& g = Glyph();
  // A place at or past the last contour leaves the contour where it is.
  to = std::min(to, CountContours(g));
  int begin = ContourBegin(g, c);
  if (begin < 0) return Py::None();
  ::ReorderContour(&g, begin, to);
  g.InvalidateCaches();
  return Py::None();
}

Py::Object VX_Glyph::SetStartNode(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args:\n  Glyph.SetStartNode(integer node_index)");
  int i = IntLike(Arg(args, 0));
  GLYPH& g = Glyph();
  // An index outside the nodes is ignored here, unlike in MoveNode and DeleteNode, which raise.
  if (i < 0 || i >= g.nodeCount) return Py::None();
  ::SetStartNode(&g, i, nullptr);
  g.InvalidateCaches();
  return Py::None();
}

Py::Object VX_Glyph::JoinAll(const Py::Tuple& args) {
  if (args.size() != 0) ThrowRuntime("Incorrect # of args:\n  Glyph.JoinAll()");
  GLYPH& g = Glyph();
  // An orphan is returned unchanged. Glyph() is called first, so a wrapper whose font or glyph is
  // gone raises RuntimeError instead of ending quietly here.
  if (!Font()) return Py::None();
  DRAWPARAMS params(0);
  params.preferences = AfxGetOptions();
  ::JoinAll(&g, &params, 0);
  g.InvalidateCaches();
  return Py::None();
}

Py::Object VX_Glyph::EditMask(const Py::Tuple&) {
  // EditMask and ExchangeMask differ only in the second argument of SwapMask, 0 here and 1 there;
  // the MaskMetrics option is read at each call.
  GLYPH::SwapMask(&Glyph(), 0, AfxGetOptionsOrDefaults().MaskMetrics != 0);
  return Py::None();
}

Py::Object VX_Glyph::ExchangeMask(const Py::Tuple&) {
  GLYPH::SwapMask(&Glyph(), 1, AfxGetOptionsOrDefaults().MaskMetrics != 0);
  return Py::None();
}

Py::Object VX_Glyph::MakeExtremeNodes(const Py::Tuple& args) {
  GLYPH& g = Glyph();
  const int layer = OptionalLayer(args, g.layers, "  Glyph.MakeExtremeNodes([integer layer_index])");
  ::MakeExtremeNodes(&g, layer, 0.2);
  g.InvalidateCaches();
  return Py::None();
}

Py::Object VX_Glyph::Autohint(const Py::Tuple& args) {
  GLYPH& g = Glyph();
  const int layer = OptionalLayer(args, g.layers, "  Glyph.Autohint([integer layer_index])");
  FONT* font = Font();
  // The zones of that master and the font's own settings (the program's
  // when the font has none); an orphan has no zones and 1000 units per em.
  int16_t pairs[STEMFINDER::kMaxZones][2];
  SHINT zones[STEMFINDER::kMaxZones];
  int zoneCount = 0;
  if (font) {
    GetZones(*font, pairs, &zoneCount, layer);
    // Capping the count keeps the loop below within `zones`, which has kMaxZones entries.
    zoneCount = std::min(zoneCount, static_cast<int>(STEMFINDER::kMaxZones));
    for (int z = 0; z < zoneCount; ++z) zones[z] = SHINT{pairs[z][0], pairs[z][1]};
  }
  const AUTOHINTSETTINGS settings = FontAutohintSettings(font, AfxGetOptionsOrDefaults());
  // Remembers whether this call had to build the node index. An index that was already valid is
  // used and left in place; one built here is dropped again after hinting.
  const bool built = !g.indexValid;
  if (built) g.BuildNodeIndex();
  AutoHint(&g, layer, zones, zoneCount, 0, font ? font->UnitsPerEm() : 1000, &settings);
  if (built) g.InvalidateIndex();
  // Runs after AutoHint so that the flags are worked out from the hints it leaves.
  g.UpdateHintReplaceFlags();
  return Py::None();
}

}  // namespace vx::script
