// Node: free-standing nodes (construction, flags, layers, matrix) and
// nodes bound to a glyph's storage (writes reach the glyph, type changes
// convert segments, a node whose glyph or record is gone raises).
#include <gtest/gtest.h>

#include <memory>

#include "model/glyph/glyph.h"
#include "script_env.h"
#include "scripting/vx_node.h"
#include "support/outline_text.h"

namespace {

using vxtest::RunTable;

// The rows run in order in one interpreter, and n, c, s and e live on from row to row, so moving a
// row changes what later ones see. A row made of several statements answers "ok" even when it ends
// in an expression, which is why the next row reads the value back.
TEST(NodeType, FreeNodes) {
  // Coordinates are kept in 16 bits: 70000 reads back as 70000 - 65536 = 4464. Assigning a point
  // cuts fractions off (2.9 gives 2, -2.9 gives -2), while a matrix product rounds: 1 + 0.5 gives
  // 1, but 1 + 0.75 gives 2. Type and alignment share one word, so 0x1001 splits into type 1 and
  // alignment 4096, and an alignment of 0x1005 loses its low 5. A free node has layers 0 to 15,
  // hence the refusal of 16.
  RunTable({
      {"n = Node()", "ok"},
      {"(repr(n), n.count, n.type, n.x, n.y, n.parent, len(n))", "('<Node: type=0x1, x=0, y=0>', 1, 1, 0, 0, None, 1)"},
      {"len(n.Layer(15))", "1"},
      {"c = Node(nCURVE, Point(10, 20)); (c.count, c.x, c.y, c[1].x, c[2].y, c.Section(0)[1].x)", "ok"},
      {"(c.count, c.x, c.y, c[1].x, c[2].y, c.Section(0)[1].x)", "(3, 10, 20, 0, 0, 0)"},
      {"s = Node(0x1001, Point(1, 2)); (repr(s), s.type, s.alignment)", "ok"},
      {"(repr(s), s.type, s.alignment)", "('<Node: type=0x1001, x=1, y=2>', 1, 4096)"},
      // Item reads past the points give None; iteration ends at the count.
      {"(n[5], n[-1].x, len(list(c)))", "(None, 0, 3)"},
      {"n[0] = 5", "RuntimeError: Point is expected to be assigned"},
      {"n[5] = Point(1, 1)", "IndexError: Index is out of range"},
      {"n.point = Point(2.9, -2.9); (n.x, n.y, n.Section(0)[15].x)", "ok"},
      {"(n.x, n.y, n.Section(0)[15].x)", "(2, -2, 2)"},
      {"n.x = 70000; n.x", "ok"},
      {"n.x", "4464"},
      {"n.alignment = 0x1005; n.alignment", "ok"},
      {"n.alignment", "4096"},
      {"n.selected = '1'", "TypeError: CXX: type error."},
      {"n.selected", "0"},
      {"m = Node(nLINE, Point(1, 1)) * Matrix(1, 0, 0, 1, 0.5, 0.75); (m.x, m.y)", "ok"},
      {"(m.x, m.y)", "(1, 2)"},
      {"n.ExpandLayer(0, 16)",
       "RuntimeError: Arg 2 is out of range:\n  Node.ExpandLayer(integer layer_index[, integer to])"},
      {"n.ExpandLayer(-1)",
       "RuntimeError: Arg 1 is out of range:\n  Node.ExpandLayer(integer layer_index[, integer to])"},
      {"e = Node(); e.Layer(3)[0].x = 7; e.ExpandLayer(3); e.Section(0)[11].x", "ok"},
      {"e.Section(0)[11].x", "7"},
      {"n.parent = 1", "RuntimeError: Attempt to write to read-only attribute \"Parent\" of class Node"},
      {"n.count = 1", "RuntimeError: Attempt to write to read-only attribute \"count\" of class Node"},
      {"n.other = 1", "RuntimeError: Class Node has no attribute other"},
      {"Node(1)", "RuntimeError: Node is expected in arg 1:\n  Node(Node n)"},
      {"Node(1, 2)", "RuntimeError: Incorrect type of arguments in:\n  Node(integer type, Point p)"},
      {"Node(1, 2, 3)",
       "RuntimeError: Incorrect # of args to:\n  Node() \n  Node(Node n)\n  Node(integer type, Point p)"},
      // A type naming more points than a record holds is refused.
      {"Node(0x05, Point())", "RuntimeError: Node type has more points than a node can hold"},
      {"n.points = [Point(1, 1)]; n.points = [1]", "RuntimeError: Sequence<Point> is expected to be assigned"},
      {"n.points = [Point(1, 1), Point()]",
       "RuntimeError: Incorrect length of sequence assigned to \"points\" of class Node"},
      {"if n: pass", "RuntimeError: Extension object missing a required method."},
      {"n * 2", "TypeError: unsupported operand type(s) for *: 'Node' and 'int'"},
      {"Node.__doc__", "'Node()'"},
      {"n.__doc__.splitlines()[12]",
       "'\\t type (integer) - type of the node, values are: nMOVE, nLINE, nCURVE or nOFF'"},
  });
}

// Both views address a node by glyph and index, so the test can change the glyph under them and
// see what they answer.
TEST(NodeType, BoundNodesFollowTheGlyph) {
  vxtest::EnsureScripting();
  // Two layers, so layer 1 is the last valid index and b.Layer(2) must raise. The glyph is held by
  // pointer so that it can be destroyed while the script still holds its views.
  auto g = std::make_unique<GLYPH>(2);
  // The nodes are 0 the move, 1 the line to (100, 0), 2 the curve and 3 the closing line.
  ReadOutline(*g, "M 0 0 L 100 0 C 100 50 50 100 0 100 L 0 0");
  // NewView gives a new reference, and the true hands it to the Py::Object, which releases it at
  // the end of the test.
  Py::Object line(vx::script::VX_Node::NewView(nullptr, g.get(), 1), true);
  Py::Object curve(vx::script::VX_Node::NewView(nullptr, g.get(), 2), true);
  vxtest::SetProbeValue("b", line.ptr());
  vxtest::SetProbeValue("cv", curve.ptr());
  // The shift names layer 0 only: x goes from 100 to 101 there, while layer 1 keeps the 5 just
  // written. Turning the curve into a line drops its count from 3 points to 1.
  RunTable({
      {"b.Layer(1)[0].x = 5; b.Shift(Point(1, 1), 0); (b.x, b.Section(0)[1].x)", "ok"},
      {"(b.x, b.Section(0)[1].x)", "(101, 5)"},
      {"b.Layer(2)", "RuntimeError: Layer index is out of range in Node.Layer"},
      // A free source of 16 layers gives the bound node its layers 0 and 1.
      {"f = Node(); f.Section(0)[0].x = 3; f.Section(0)[1].x = 4; b.Assign(f); b.Section(0)[1].x", "ok"},
      {"(b.x, b.Section(0)[1].x)", "(3, 4)"},
      {"cv.type = nLINE; (cv.count, cv.type)", "ok"},
      {"(cv.count, cv.type)", "(1, 1)"},
  });
  // The 4 came from the Assign row; reading it through the glyph proves that the view wrote to the
  // glyph's storage and not to a copy.
  EXPECT_EQ(g->GetNode(1)->X(0, 1, 2), 4);
  EXPECT_EQ(g->GetNode(2)->Type(), nLINE);
  // The glyph loses nodes: a node past the end raises; then the glyph goes.
  g->CONTOUR::DeleteNodes(1, 3);
  // The glyph is still alive here, so the error speaks of the element; this has to be probed
  // before the reset below.
  EXPECT_EQ(vxtest::Probe("b.x"), "RuntimeError: Node element no longer exists");
  g.reset();
  // Node 2 had already been deleted, yet the message names the glyph: the lost glyph is reported
  // ahead of the lost element.
  EXPECT_EQ(vxtest::Probe("cv.x"), "RuntimeError: Node object refers to a font or glyph that no longer exists");
}

}  // namespace
