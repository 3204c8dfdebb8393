// The Glyph's node, selection, contour and mask methods: each checked
// against the model's own operation on a copy, with the call forms and
// texts that refuse a call before anything changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/settings/options.h"
#include "geometry/contours/contour_cuts.h"
#include "geometry/contours/contour_direction.h"
#include "geometry/contours/curve_conversion.h"
#include "geometry/contours/start_nodes.h"
#include "geometry/editing/node_drag.h"
#include "geometry/hinting/glyph_autohint.h"
#include "geometry/hinting/stem_finder.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "script_env.h"
#include "scripting/objects/objects_module.h"
#include "scripting/objects/vx_font.h"
#include "scripting/objects/vx_glyph.h"
#include "support/font_fixture.h"
#include "support/outline_text.h"

namespace {

using vxtest::Probe;
using vxtest::RunTable;

// BindEditGlyph constructs a VX_Glyph directly, which needs its Python type to be registered
// first. Initializing this constant does that, and the first test asserts on it.
const bool kEditTypesRegistered = (vx::script::RegisterObjectTypes(), true);

// Binds `name` to an orphan Glyph over the outline text and answers its
// glyph (alive while the name stays bound).
GLYPH* BindEditGlyph(const char* name, const std::string& text, int layers = 1) {
  // The `true` makes the Py::Object take over the new reference instead of adding one, so after
  // the return the name in the probe's namespace is what keeps the wrapper. Binding the same name
  // again can therefore free the glyph behind an earlier returned pointer.
  auto* w = new vx::script::VX_Glyph(GlyphFromText(text, layers));
  Py::Object o(w, true);
  vxtest::SetProbeValue(name, o.ptr());
  return &w->Glyph();
}

// Nodes 0 to 3 form the first contour and nodes 4 to 7 the second, which is what the indices
// passed to Interpolate refer to.
constexpr const char* kTwoSquares = "M 0 0 L 0 100 L 100 100 L 100 0 M 200 0 L 200 50 L 250 50 L 250 0";

TEST(GlyphEdit, NodeMovesInsertionsAndDeletionsMatchTheModel) {
  ASSERT_TRUE(kEditTypesRegistered);
  const std::string text = "M 0 0 L 0 100 C 30 130 70 130 100 100 L 100 0";
  GLYPH* g = BindEditGlyph("g", text, 2);
  std::unique_ptr<GLYPH> want(GlyphFromText(text, 2));

  // MoveNode of an on-curve point (time 1) and of a curve grabbed halfway,
  // in layer 1 only.
  EXPECT_EQ(Probe("g.MoveNode(1, 0, Point(10.9, 120)); g.MoveNode(2, 0, Point(50, 160), 0.5, 1)"), "ok");
  // The number given to DRAWPARAMS selects the layer, so p0 edits layer 0 and p1 edits layer 1.
  // The script reaches the same choice through its last argument, which defaults to layer 0.
  DRAWPARAMS p0(0), p1(1);
  // The model splits a move into two steps: MoveNode grabs a point at a given time on the segment,
  // then MoveNodeTo drags what was grabbed. The target is a packed pair of short integers, so the
  // script's 10.9 must arrive as 10, with the fraction cut off and not rounded.
  MoveNode(want.get(), &p0, 1, 0, 1.0, 0);
  MoveNodeTo(want.get(), &p0, PackShortPoint(10, 120));
  MoveNode(want.get(), &p1, 2, 0, 0.5, 0);
  MoveNodeTo(want.get(), &p1, PackShortPoint(50, 160));
  EXPECT_EQ(WriteOutline(*g, 0), WriteOutline(*want, 0));
  EXPECT_EQ(WriteOutline(*g, 1), WriteOutline(*want, 1));
  // Each move named a single layer, so the layers must have parted. Equal outlines here would mean
  // that an edit had spilled into the other layer, which the comparisons with the model could miss
  // if both sides did it.
  EXPECT_NE(WriteOutline(*g, 1), WriteOutline(*g, 0));

  // InsertNode halves the curve; DeleteNode of a curve's control point
  // makes it a line; DeleteNode of a node joins its neighbours.
  EXPECT_EQ(Probe("g.InsertNode(2, 0.5); g.DeleteNode(3, 1); g.DeleteNode(1)"), "ok");
  // The order matters because the indices shift. Halving the curve at node 2 leaves curves at 2
  // and 3, so DeleteNode(3, 1) flattens the second half, and only then does node 1 go. The GLYPH::
  // qualifier binds the calls to that class's own members, bypassing any virtual dispatch.
  want->GLYPH::InsertNode(&p0, 2, static_cast<float>(0.5), 0);
  want->GLYPH::DeleteNode(&p0, 3, 1);
  want->GLYPH::DeleteNode(&p0, 1, 0);
  EXPECT_EQ(WriteOutline(*g, 0), WriteOutline(*want, 0));
  EXPECT_EQ(WriteOutline(*g, 1), WriteOutline(*want, 1));

  const std::string before = WriteOutline(*g, 0);
  // The texts are compared exactly, so the spellings Glyph.movenode and Glyph.MoveNode are both
  // part of what scripts see. Several rows carry two bad arguments on purpose, to fix which one is
  // reported: DeleteNode(-1, 5) names the node, and InsertNode(99, 'a') names the time.
  RunTable({
      {"g.MoveNode(1, 0)",
       "RuntimeError: Incorrect # of args:\n  Glyph.movenode(integer node_index, integer point_index, Point "
       "p_destination, float time = 0, integer layer_index = 0)"},
      {"g.MoveNode(1, 0, Point(), 1, 2)", "RuntimeError: Specified layer is out of Glyph's range"},
      {"g.MoveNode(1, 0, 5)",
       "RuntimeError: Point is expected in arg 3:\n  Glyph.MoveNode(integer node_index, integer point_index, Point "
       "p_destination, float time = 0, integer layer_index = 0)"},
      // The node index is reported before the point index.
      {"g.MoveNode(len(g), -1, Point())", "RuntimeError: Node index is out of glyph's nodes range"},
      {"g.MoveNode(1, 3, Point())", "RuntimeError: point_index value must be integer within the range from 0 to 2"},
      {"g.MoveNode(1, 0, Point(), 1.5)", "RuntimeError: Time value must lie within the range from 0 to 1"},
      {"g.DeleteNode(-1, 5)", "RuntimeError: Node index is out of glyph's nodes range"},
      {"g.DeleteNode(0, 0, 2)", "RuntimeError: Specified layer is out of Glyph's range"},
      {"g.DeleteNode()",
       "RuntimeError: Incorrect # of args:\n  Glyph.DeleteNode(integer node_index, integer point_index = 0, integer "
       "layer_index = 0)"},
      // The time is looked at before the node index.
      {"g.InsertNode(99, 'a')",
       "RuntimeError: Numeric value is expected in arg 2:\n  Glyph.InsertNode(integer node_index, float time, integer "
       "layer_index = 0)"},
      {"g.InsertNode(1, -0.5)", "RuntimeError: Time value must lie within the range from 0 to 1"},
      {"g.InsertNode(1)",
       "RuntimeError: Incorrect # of args:\n  Glyph.InsertNode(integer node_index, float time, integer layer_index = "
       "0)"},
  });
  EXPECT_EQ(WriteOutline(*g, 0), before);
}

TEST(GlyphEdit, InterpolateMovesContoursByTheirListedNodes) {
  GLYPH* g = BindEditGlyph("g", kTwoSquares, 2);
  std::unique_ptr<GLYPH> want(GlyphFromText(kTwoSquares, 2));
  // Two listed nodes in the first contour, none in the second; every layer.
  EXPECT_EQ(Probe("g.Interpolate((0, Point(-10, -10), 2, Point(120.9, 120)))"), "None");
  // Each pair holds a node index and its packed target. The cast to int32_t keeps the bits of the
  // packed value, including those of negative coordinates such as -10.
  const int32_t pairs[2][2] = {{0, int32_t(PackShortPoint(-10, -10))}, {2, int32_t(PackShortPoint(120, 120))}};
  for (int l = 0; l < 2; ++l) {
    // InterpolateNodes is handed a copy of the glyph taken before the layer changes, because nodes
    // between the listed ones are placed from the old positions while the outline is being
    // rewritten.
    GLYPH before(*want);
    want->InterpolateNodes(pairs, 2, l, &before);
  }
  EXPECT_EQ(WriteOutline(*g, 0), WriteOutline(*want, 0));
  EXPECT_EQ(WriteOutline(*g, 1), WriteOutline(*want, 1));
  EXPECT_EQ(WriteOutline(*g, 0).substr(0, 9), "M -10 -10");

  // One pair moves the whole layer; a bad pair changes nothing.
  EXPECT_EQ(Probe("g.Interpolate((4, Point(210, 10)), 1)"), "None");
  // Node 4 had no listed neighbour in the first call and still stands at (200, 0), so the target
  // (210, 10) is a shift of (10, 10). The same shift reaches the first contour too, though the
  // pair names a node in the second.
  want->ShiftNodes(1, PackShortPoint(10, 10), 0, -1);
  EXPECT_EQ(WriteOutline(*g, 1), WriteOutline(*want, 1));
  EXPECT_EQ(WriteOutline(*g, 0), WriteOutline(*want, 0));
  const std::string before = WriteOutline(*g, 1);
  // The pairs are counted from 0 in the messages: 99 belongs to the second pair, which is reported
  // as pair 1. An empty tuple is accepted and does nothing. The snapshot taken above also shows
  // that the valid first pair in that row was not applied before the second was refused.
  RunTable({
      {"g.Interpolate(())", "None"},
      {"g.Interpolate((3, Point(), 5))",
       "RuntimeError: Tuple Moves must have even number of elements because it consist of pairs <integer "
       "node_index, Point p_destination>"},
      {"g.Interpolate((3, Point(), 99, Point()))",
       "RuntimeError: Node in pair 1 of Tuple Moves contains value, which is out of glyph's nodes range"},
      {"g.Interpolate((3, 4))",
       "RuntimeError: Tuple Moves must consist of pairs <integer node_index, Point p_destination>"},
      {"g.Interpolate([3, Point()])",
       "RuntimeError: Tuple is expected in arg 1:\n  Glyph.interpolate(Tuple moves[, integer layer_index])"},
      {"g.Interpolate((3, Point()), 2)", "RuntimeError: Layer number is out of glyph's range"},
  });
  EXPECT_EQ(WriteOutline(*g, 1), before);
}

TEST(GlyphEdit, AddInsertAndLayerCountFormsAndTheirTexts) {
  // The x of each node equals its index, so a plain list of x values shows where inserted nodes
  // landed.
  BindEditGlyph("g", "M 0 0 L 1 1 L 2 2 L 3 3 L 4 4");
  // Insertion puts the new nodes before the given index, and an index outside the glyph is
  // clamped: with 7 nodes, 10 appends and -1 goes to the front. Adding a glyph to itself must copy
  // the original nodes only, so 12 become 24, and Add(g, 2, 0) adds none. Raising the layer count,
  // or assigning a one-layer glyph to a two-layer one, fills the second layer from the first: the
  // x values 10 and 20 reappear in layer 1.
  RunTable({
      {"a = Node(nLINE, Point(10, 10)); b = Node(nLINE, Point(20, 20))", "ok"},
      {"g.Insert([a, b], 3); [n.x for n in g]", "ok"},
      {"[n.x for n in g]", "[0, 1, 2, 10, 20, 3, 4]"},
      {"g.Insert([a, b], 10); g.Insert(a, -1); [n.x for n in g]", "ok"},
      {"[n.x for n in g]", "[10, 0, 1, 2, 10, 20, 3, 4, 10, 20]"},
      {"h = Glyph(1, [Node(nMOVE, Point(7, 7)), Node(nLINE, Point(8, 8))]); g.Insert(h, 1, 0, 2); [n.x for n in g][:4]",
       "ok"},
      {"[n.x for n in g][:4]", "[10, 7, 8, 0]"},
      {"n = len(g); g.Add(g); g.Add(g, 2, 0); len(g) == 2 * n", "ok"},
      {"len(g) == 2 * n", "True"},
      {"g.Add(g, -1, 1)",
       "RuntimeError: Parameters must be within the Glyph's nodes range:\n  Glyph.Add(Glyph g, integer from, integer "
       "count)"},
      {"g.Add(g, 0, len(g) + 1)",
       "RuntimeError: Parameters must be within the Glyph's nodes range:\n  Glyph.Add(Glyph g, integer from, integer "
       "count)"},
      {"g.Add(a, 0, 1)",
       "RuntimeError: Glyph is expected in arg 1:\n  Glyph.Add(Glyph g, integer from, integer count)"},
      {"g.Add(5)",
       "RuntimeError: Node or Glyph is expected in arg 1:\n  Glyph.Add(Node n)\n  Glyph.Add(sequence<Node> s)\n  "
       "Glyph.Add(Glyph g)"},
      {"g.Add([a, 5])", "RuntimeError: Sequence of nodes is expected in arg 1:\n  Glyph.Add(sequence<Node> s)"},
      {"g.Add()",
       "RuntimeError: Incorrect # of args:\n  Glyph.Add(Node n)\n  Glyph.Add(sequence<Node> s)\n  Glyph.Add(Glyph "
       "g)\n  Glyph.Add(Glyph g, integer from, integer count)"},
      {"g.Insert(a, 1, 2)",
       "RuntimeError: Incorrect # of args:\n  Glyph.Insert(Node n[, integer insert_at])\n  Glyph.Insert(sequence<Node> "
       "s[, integer insert_at])\n  Glyph.Insert(Glyph g[, integer insert_at][, integer from, integer count])"},
      {"g.Insert(5, 1)",
       "RuntimeError: Node or sequence<Node> is expected in arg 1:\n  Glyph.Insert(Node b, integer insert_at)\n  "
       "Glyph.Insert(sequence<Node> s, integer insert_at)\n  Glyph.Insert(Glyph g, integer insert_at)"},
      {"g.Insert(h, 0, 1, 2)",
       "RuntimeError: Parameters must be within the Glyph's nodes range:  Glyph.Insert(Glyph g, integer insert_at, "
       "integer from, integer count)"},
      {"len(g) == 2 * n", "True"},
      // The layer count of an orphan only.
      {"o = Glyph(1, [a]); o.SetLayersNumber(2); (o.layers_number, o[0].Layer(1)[0].x)", "ok"},
      {"(o.layers_number, o[0].Layer(1)[0].x)", "(2, 10)"},
      {"o.SetLayersNumber(3)",
       "RuntimeError: Glyph can contain only 1, 2, 4, 8 or 16 layers:\n  Glyph.SetLayersNumber(integer layers_number)"},
      {"o.SetLayersNumber()", "RuntimeError: Incorrect # of args:\n  Glyph.SetLayersNumber(integer layers_number"},
      {"w = Glyph(2, [a]); w.Assign(Glyph(1, [b])); (w.layers_number, w[0].Layer(1)[0].x)", "ok"},
      {"(w.layers_number, w[0].Layer(1)[0].x)", "(2, 20)"},
      // Contour and content queries.
      {"(Glyph().FindAnchor(), Glyph().FindAnchor('top'))", "(None, None)"},
      {"c = Glyph(2, [Node(nMOVE, Point(0, 0)), Node(nLINE, Point(0, 100)), Node(nLINE, Point(100, 100))])", "ok"},
      {"c.ExpandLayer(0); c.Layer(1)[1].x = 300", "ok"},
      // Layer 1's node moved across: that master turns the other way.
      {"(c.isContourClockwise(0), c.isContourClockwise(0, 1), c.isContourClockwise(7))", "(1, 0, None)"},
      {"Glyph(1, [a]).isContourClockwise(0, 1)",
       "RuntimeError: Specified layer is out of Glyph's range:\n  Glyph.IsContourClockwise(integer contour_index, "
       "integer layer_index)"},
      {"(c.Present(1), Glyph().Present(1), c.Present(0x100000))", "(1, 0, 0)"},
      {"c[2].type = nCURVE; c.Present(0x100000)", "ok"},
      {"c.Present(0x100000)", "1"},
      {"c.SelectAll(1)", "RuntimeError: Incorrect # of args:\n  Glyph.SelectAll()"},
      {"c.Clear(1)", "RuntimeError: Incorrect # of args:\n  Glyph.Clear()"},
  });
}

TEST(GlyphEdit, SectionSelectionAndContours) {
  GLYPH* g = BindEditGlyph("g", "M 0 0 L 0 100 C 30 130 70 130 100 100 L 100 0 M 200 0 L 200 50 L 250 0", 2);
  // The outline has seven nodes and one curve with two extra control points, so a layer holds 7 +
  // 2 = 9 points and both layers 18. In Section, -1 stands for no restriction on that argument.
  // FindContour(-1) answers the number of contours, 2, while an index past the end gives the last
  // contour, 1. Selecting a contour that does not exist leaves the selection of three alone.
  RunTable({
      {"(len(g.Section(0, -1, -1)), len(g.Section(-1, -1, -1)), len(g.Section(1, 0, 35)))", "(9, 18, 1)"},
      {"[(p.x, p.y) for p in g.Section(0, 1, nCURVE)]", "[(30, 130)]"},
      {"[(p.x, p.y) for p in g.Section(0, -1, -1)] == [(p.x, p.y) for p in g.Layer(0)]", "True"},
      {"g.Section(0, 3, -1)",
       "RuntimeError: Arg 2 is out of possible point index range [-1..2]:\n  Glyph.Section(integer layer_index, "
       "integer point_index, integer node_type)"},
      {"g.Section(2, 0, -1)",
       "RuntimeError: Arg 1 is out of Glyph's layers range:\n  Glyph.Section(integer layer_index, integer "
       "point_index, integer node_type)"},
      {"(g.FindContour(0), g.FindContour(4), g.FindContour(5), g.FindContour(-1), g.FindContour(100))",
       "(0, 1, 1, 2, 1)"},
      {"g.SelectContour(1); [n.selected for n in g.Selection()], [n.x for n in g.Selection()]", "ok"},
      {"[n.x for n in g.Selection()]", "[200, 200, 250]"},
      {"(g.SelectedCount(), len(g.Selection()))", "(3, 3)"},
      {"g.SelectContour(7); g.SelectedCount()", "ok"},
      {"g.SelectedCount()", "3"},
      {"g.Selection(1)", "RuntimeError: Incorrect # of args:\n  Glyph.Selected()"},
  });
  // A Section Point writes into the glyph.
  EXPECT_EQ(Probe("g.Section(1, 2, nCURVE)[0].x = 77"), "ok");
  // Index 2 is the curve's second control point, which started at x = 70 in both layers. Only
  // layer 1 may show 77.
  EXPECT_EQ(g->GetNode(2)->X(2, 1, 2), 77);
  EXPECT_EQ(g->GetNode(2)->X(2, 0, 2), 70);

  // Reversal, reordering and start nodes are the model's.
  std::unique_ptr<GLYPH> want(new GLYPH(*g));
  EXPECT_EQ(Probe("g.ReverseContour(0); g.ReorderContour(1, 0); g.SetStartNode(2); g.ReverseContour(5)"), "ok");
  ReverseContour(want.get(), 0);
  // The script names a contour by number, but the model's function wants the contour's first node,
  // so the index is looked up here. That must happen after the reversal and before the move.
  // ReverseContour(5) has no counterpart on this side because a missing contour is left alone
  // without an error.
  ReorderContour(want.get(), want->GetContourFirstNode(1), 0);
  SetStartNode(want.get(), 2);
  EXPECT_EQ(WriteOutline(*g, 0, true), WriteOutline(*want, 0, true));
  EXPECT_EQ(WriteOutline(*g, 1), WriteOutline(*want, 1));
  // The three-node contour was moved to the front above; a destination of -1 sends it to the end
  // again, so contour 1 has length 3. Start nodes just outside the glyph on either side are
  // accepted without an error.
  RunTable({
      {"g.ReorderContour(0, -1); g.GetContourLength(1)", "ok"},
      {"g.GetContourLength(1)", "3"},
      {"g.SetStartNode(-1); g.SetStartNode(len(g)); g.ReorderContour(1, 1)", "ok"},
  });
}

TEST(GlyphEdit, DeleteSelectedRenumbersTheLinksThatNameTheNodes) {
  GLYPH* g = BindEditGlyph("g", "M 0 0 L* 0 100 L* 100 100 L 100 0 M 200 0 L 200 50 L 250 0");
  // The starred nodes 1 and 2 are the selected ones. Links sit in two separate lists, 1 and 2, and
  // both have to be updated: the first link only needs new numbers, since two nodes before it
  // vanish, while the second names node 1 and must go.
  g->GetHints()->AddLink(1, HLINK{4, 6});
  g->GetHints()->AddLink(2, HLINK{1, 3});
  RunTable({
      {"g.DeleteSelected(); len(g)", "ok"},
      {"len(g)", "5"},
      {"g.DeleteSelected(5)", "RuntimeError: Incorrect # of args:\n  Glyph.DeleteSelected()"},
  });
  // Nodes 4 and 6 became 2 and 4; the link naming a deleted node went.
  ASSERT_EQ(g->hints->LinkCount(1), 1);
  EXPECT_EQ(g->hints->Links(1)->data[0].node1, 2);
  EXPECT_EQ(g->hints->Links(1)->data[0].node2, 4);
  EXPECT_EQ(g->hints->LinkCount(2), 0);
  // The selected nodes are gone, so inverting selects the five that remain, and deleting those
  // must leave an empty glyph without failing.
  EXPECT_EQ(Probe("g.InvertSelection(); g.DeleteSelected(); len(g)"), "ok");
  EXPECT_EQ(Probe("len(g)"), "0");
}

TEST(GlyphEdit, MaskExchangeExtremesJoinsAndHints) {
  GLYPH* g = BindEditGlyph("g", "M 0 0 L 0 100 L 100 100 L 100 0", 2);
  // EditMask swaps the outline with the mask and ignores its arguments: the length drops from 4 to
  // 2 and the old outline waits in the mask. A second swap restores both, and so does a pair of
  // ExchangeMask calls.
  RunTable({
      {"g.mask = Glyph(2, [Node(nMOVE, Point(5, 5)), Node(nLINE, Point(9, 9))]); g.EditMask(1, 2, 3); len(g)", "ok"},
      {"(len(g), g.mask is None)", "(2, False)"},
      {"g.EditMask(); (len(g), len(g.mask))", "ok"},
      {"(len(g), len(g.mask))", "(4, 2)"},
      {"g.ExchangeMask(); g.ExchangeMask(); len(g)", "ok"},
      {"len(g)", "4"},
  });
  // After an even number of swaps the flag must be back at zero, or later code would take the
  // outline for the mask.
  EXPECT_EQ(g->maskShown, 0u);

  // Extreme nodes of one layer, as the model adds them.
  const std::string arc = "M 0 0 C 0 100 200 100 200 0";
  GLYPH* e = BindEditGlyph("e", arc, 2);
  std::unique_ptr<GLYPH> want(GlyphFromText(arc, 2));
  // The script method takes only a layer, so the tolerance of 0.2 that it passes to the model is
  // fixed here by comparing the results.
  MakeExtremeNodes(want.get(), 1, 0.2);
  RunTable({
      {"e.MakeExtremeNodes(1)", "None"},
      {"e.MakeExtremeNodes(2)",
       "RuntimeError: Specified layer is out of Glyph's range:\n  Glyph.MakeExtremeNodes([integer layer_index])"},
      {"e.MakeExtremeNodes(0, 1)",
       "RuntimeError: Incorrect # of args:\n  Glyph.MakeExtremeNodes([integer layer_index])"},
  });
  EXPECT_EQ(WriteOutline(*e, 1), WriteOutline(*want, 1));
  // The arc has two nodes and peaks halfway, between its ends, so an extreme node must have been
  // added. Without this check, two untouched outlines would also compare equal.
  EXPECT_GT(e->nodeCount, 2);

  // JoinAll and Decompose need a font; an orphan is left as it is.
  BindEditGlyph("o", "m 0 0 L 100 0 m 100 0 L 200 50");
  RunTable({
      {"(o.JoinAll(), o.Decompose(), len(o), o.GetContoursNumber())", "(None, None, 4, 2)"},
      {"o.JoinAll(1)", "RuntimeError: Incorrect # of args:\n  Glyph.JoinAll()"},
  });
  const std::string ends = "m 0 0 L 100 0 m 100 0 L 200 50";
  auto font = std::make_unique<FONT>(1);
  GLYPH* open = GlyphFromText(ends);
  open->SetName("open", false);
  Fill(*font, {open});
  // The wrapper is attached to a FONT that the unique_ptr continues to own; the script side only
  // borrows it for the length of the test.
  Py::Object fw(vx::script::VX_Font::NewAttached(font.get()), true);
  vxtest::SetProbeValue("fj", fw.ptr());
  EXPECT_EQ(Probe("fj['open'].JoinAll()"), "None");
  std::unique_ptr<GLYPH> joined(GlyphFromText(ends));
  DRAWPARAMS params(0);
  JoinAll(joined.get(), &params, 0);
  EXPECT_EQ(WriteOutline(*font->GetGlyph(0)), WriteOutline(*joined));
  // The two open contours meet at (100, 0), so joining them must bring the count below the
  // original four nodes.
  EXPECT_LT(font->GetGlyph(0)->nodeCount, 4);

  // Autohint of an orphan: 1000 units per em, no zones; the outline stays.
  const std::string stems = "M 0 0 L 0 700 L 80 700 L 80 0 M 300 0 L 300 700 L 380 700 L 380 0";
  // Two upright stems, 0 to 80 and 300 to 380, give the hinter something definite to find.
  GLYPH* h = BindEditGlyph("h", stems);
  RunTable({
      {"h.Autohint(); (len(h.vhints), h.vhints[0].position, h.vhints[0].width)", "ok"},
      {"h.Autohint(1)",
       "RuntimeError: Specified layer is out of Glyph's range:\n  Glyph.Autohint([integer layer_index])"},
  });
  std::unique_ptr<GLYPH> hinted(GlyphFromText(stems));
  const OPTIONS* options = AfxGetOptions();
  // The options object may be absent in a test run, in which case default settings apply. The copy
  // must be hinted with the same settings as the script's glyph, or the comparison below would
  // depend on the environment.
  const AUTOHINTSETTINGS settings = options ? AUTOHINTSETTINGS::FromOptions(*options) : AUTOHINTSETTINGS();
  hinted->BuildNodeIndex();
  AutoHint(hinted.get(), 0, nullptr, 0, 0, 1000, &settings);
  ASSERT_TRUE(h->hints && hinted->hints);
  // At least one hint is required, since with none on either side the loop would compare nothing
  // and still pass. The script's vhints correspond to list 2.
  ASSERT_GT(h->hints->HintCount(2), 0);
  ASSERT_EQ(h->hints->HintCount(2), hinted->hints->HintCount(2));
  for (int i = 0; i < h->hints->HintCount(2); ++i) {
    EXPECT_EQ(h->hints->Hint(2, i)[0].position, hinted->hints->Hint(2, i)[0].position) << i;
    EXPECT_EQ(h->hints->Hint(2, i)[0].width, hinted->hints->Hint(2, i)[0].width) << i;
  }
  EXPECT_EQ(WriteOutline(*h), stems);
}

}  // namespace
