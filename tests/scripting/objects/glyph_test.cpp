// The scripting Glyph: construction forms, attributes with their wrapping
// and check-before-change rules, geometry methods checked against the
// model's own operations on a copy, and glyphs whose font or record is gone.
#include "model/glyph/glyph.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "geometry/contours/segment_conversion.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "script_env.h"
#include "scripting/objects/objects_module.h"
#include "scripting/objects/vx_font.h"
#include "scripting/objects/vx_glyph.h"
#include "support/font_fixture.h"
#include "support/outline_builder.h"
#include "support/outline_text.h"

namespace {

using vxtest::Probe;
using vxtest::RunTable;

// The object types join VX before the shared interpreter starts.
const bool kRegistered = (vx::script::RegisterObjectTypes(), true);

// A callback object that draws what Iterate reports into a fontTools pen.
constexpr const char* kToPen = R"(from fontTools.pens.recordingPen import RecordingPen
class ToPen:
    def __init__(self, pen): self.pen = pen
    def Start(self): pass
    def Finish(self): pass
    def StartPath(self, n): self.pen.moveTo((n.x, n.y))
    def LineTo(self, n): self.pen.lineTo((n.x, n.y))
    def CurveTo(self, n):
        p = n.Layer(0)
        self.pen.curveTo((p[1].x, p[1].y), (p[2].x, p[2].y), (p[0].x, p[0].y))
    def SplineTo(self, n): pass
    def ClosePath(self): self.pen.closePath()
)";

// A glyph of two contours: a square and a triangle.
GLYPH* TwoContourGlyph(const char* name, int layers = 1) {
  // Starts with no nodes, so the rectangle takes indices 0 to 3 and the triangle 4 to 6. Tests
  // below rely on this numbering: seven nodes, the second contour beginning at 4 with length 3,
  // and a box from (100, 0) to (500, 200).
  GLYPH* g = MakeGlyph(name, {}, 600, layers);
  AddRect(*g, 100, 0, 300, 200);
  // The second nMOVE is what splits the node list into two contours; the lines after it belong to
  // the triangle until the list ends.
  AddPoint(*g, nMOVE, 400, 0);
  AddPoint(*g, nLINE, 500, 0);
  AddPoint(*g, nLINE, 450, 100);
  // The raw pointer passes to the caller: the layer test puts it in a unique_ptr, while the other
  // tests hand it to Fill for a font.
  return g;
}

// Binds `name` to a Font wrapper over `font` (owned by the test).
void BindFont(const char* name, FONT* font) {
  // The true flag makes w take over the new reference instead of adding one. That reference is
  // dropped when this function returns, so from then on the name bound in the interpreter keeps
  // the wrapper alive. The wrapper does not keep the FONT alive, so the test must hold the font
  // for as long as it expects the name to work.
  Py::Object w(vx::script::VX_Font::NewAttached(font), true);
  vxtest::SetProbeValue(name, w.ptr());
}

// The rows run in order on one g, so each depends on what earlier rows stored. A row of statements
// yields "ok", a lone expression its repr, and an exception its type and message. That is why many
// rows that set a value are followed by one that reads it back. In a row that fails, statements
// before the failing one still count: the name is 'A' after the rejected 5.
TEST(GlyphType, FreeGlyphsAndTheirAttributes) {
  // The comma expression gives true once registration has returned. As a namespace constant it is
  // initialised before the tests run, so Glyph, Node and the other names exist when the first
  // table needs them.
  ASSERT_TRUE(kRegistered);
  // Worked values: 70000 - 65536 = 4464, -1 becomes 65535, and 0x12345 keeps 0x2345 = 9029. A name
  // is cut to 1023 characters. Conversion differs by attribute: width refuses 2.5, while a unicode
  // element of 3.7 is stored as 3 and rpoint cuts toward zero, so -3.9 gives -3. The repeated 0x41
  // in unicodes is stored once, at its first place.
  RunTable({
      {"g = Glyph()", "ok"},
      {"(g.name, g.note, g.unicode, g.unicodes, g.customdata, g.customdict, g.mask, g.mark, g.type)",
       "(None, None, None, [], None, {}, None, 0, 0)"},
      {"(g.width, g.height, g.vsb, g.layers_number, g.nodes_number, g.index, g.parent, len(g))",
       "(0, 0, 0, 1, 0, -1, None, 0)"},
      {"g", "<Glyph: '', 0 nodes, orphan>"},
      {"Glyph(3)", "RuntimeError: Glyph can contain only 1, 2, 4, 8 or 16 layers:\n  Glyph(integer layers_number)"},
      {"Glyph(4.7).layers_number", "4"},
      {"Glyph('4')",
       "RuntimeError: Glyph or integer is expected in arg 1:\n  Glyph(integer layers_number)\n  Glyph(Glyph g)"},
      {"Glyph(1, 2, 3)",
       "RuntimeError: Incorrect # of args:\n  Glyph()\n  Glyph(integer layers_number)\n  Glyph(Glyph g)\n  "
       "Glyph(integer layers_number, sequence<Node> s)"},
      // 16-bit fields keep the low 16 bits; ints only.
      {"g.width = 70000; g.mark = -1; g.flags = 0x12345", "ok"},
      {"(g.width, g.mark, g.flags)", "(4464, 65535, 9029)"},
      {"g.width = 2.5", "TypeError: CXX: type error."},
      {"g.vsb = 100; g.height = 700; (g.height, g.vsb)", "ok"},
      {"(g.height, g.vsb)", "(700, 100)"},
      {"g.name = 'a' * 2000; len(g.name)", "ok"},
      {"len(g.name)", "1023"},
      // A wrong kind keeps the stored value.
      {"g.name = 'A'; g.name = 5", "TypeError: CXX: type error."},
      {"g.name", "'A'"},
      {"g.customdata = b'a\\x00b'; g.customdata", "ok"},
      {"g.customdata", "b'a\\x00b'"},
      {"g.customdata = 5",
       "RuntimeError: String, bytes or None is expected to be assigned to \"customdata\" of class Glyph"},
      {"g.customdata", "b'a\\x00b'"},
      {"g.customdata = None; g.customdata", "ok"},
      {"g.customdata", "None"},
      {"g.customdict = {'k': [1, 2]}; g.customdict", "ok"},
      {"g.customdict", "{'k': [1, 2]}"},
      {"g.customdict = [1]", "RuntimeError: Only dictionary object can be assigned to \"customdict\""},
      // Unicode values keep 32 bits; a bad element changes nothing.
      {"g.unicode = 0x1F600; g.unicode", "ok"},
      {"g.unicode", "128512"},
      {"g.unicode = -1; g.unicode", "ok"},
      {"g.unicode", "128512"},
      {"g.unicodes = [0x41, 0x1F601, 0x41, Uni(0x42), 3.7]; g.unicodes", "ok"},
      {"g.unicodes", "[65, 128513, 66, 3]"},
      {"g.unicodes = [0x43, None]",
       "RuntimeError: Wrong type of sequence element assigned to \"unicodes\" of class Glyph\nUni, integer or string "
       "expected"},
      {"g.unicodes", "[65, 128513, 66, 3]"},
      {"g.unicodes = 5", "RuntimeError: Sequence is expected to be assigned to argument \"unicodes\" of class Glyph"},
      {"g.nodes = []", "RuntimeError: Attempt to write to read-only attribute \"nodes\" of class Glyph"},
      {"g.nodes_number = 1", "RuntimeError: Class Glyph has no attribute nodes_number or it's read-only"},
      {"g.parent = None", "RuntimeError: Attempt to write to read-only attribute \"parent\" of class Glyph"},
      {"g.replacetable = 1", "RuntimeError: Attempt to write to read-only attribute \"replacetable\" of class Glyph"},
      {"g.replace_table = 1", "RuntimeError: Class Glyph has no attribute replace_table or it's read-only"},
      {"g.hguides = 1", "RuntimeError: Class Glyph has no attribute hguides or it's read-only"},
      {"g.advance_width = 9; g.advance_width", "ok"},
      {"g.advance_width", "9"},
      {"g.nothing", "AttributeError: nothing"},
      {"g.rpoint = Point(10.9, -3.9); g.rpoint", "ok"},
      {"(g.rpoint.x, g.rpoint.y)", "(10, -3)"},
      {"g.type = 0; g.type = 70000; g.type", "ok"},
      {"g.type", "4464"},
      {"del g.name", "RuntimeError: Attempt to delete attribute \"name\" of class Glyph"},
      {"bool(g)", "RuntimeError: Extension object missing a required method."},
      {"g * 2", "RuntimeError: Matrix is expected in arg 2:\n  Glyph.operator* (Glyph g, Matrix m)"},
      {"2 * g", "TypeError: unsupported operand type(s) for *: 'int' and 'Glyph'"},
      {"m = Glyph(2); m.mask = Glyph()", "RuntimeError: Glyph and assigned mask have different number of masters"},
      {"g.mask = 5", "RuntimeError: Glyph is expected to be assigned to 'mask' property"},
  });
}

// Script calls edit the font's glyph while the matching model calls edit a separate copy; equal
// points at the end show that the wrapper adds no rounding or ordering of its own.
TEST(GlyphType, GeometryMatchesTheModelOnACopy) {
  // One master, so layer 0 is the only valid index and the Shift on layer 1 must raise.
  auto font = std::make_unique<FONT>(1);
  Fill(*font, {TwoContourGlyph("sq")});
  BindFont("f", font.get());
  // Points at the glyph the script edits through f, so changes made in the table can be read here
  // without going through Python.
  GLYPH* model = font->GetGlyph(0);
  // The copy has to be taken before the table runs; afterwards it would already contain the
  // script's edits and the comparison would apply them twice.
  GLYPH expected(*model);

  // The two failing calls come after the successful edits, and the node comparison below would
  // also show it if either had moved a point before raising. As a trace, the corner (500, 0)
  // shifts to (510, -10), scales to (255, -5) and ends at (258, -1).
  RunTable({
      {"g = f['sq']; (len(g), g.GetContoursNumber(), g.GetContourBegin(1), g.GetContourLength(1))", "ok"},
      {"(len(g), g.GetContoursNumber(), g.GetContourBegin(1), g.GetContourLength(1), g.GetContourLength(-1))",
       "(7, 2, 4, 3, 0)"},
      {"r = g.GetBoundingRect(); (r.ll.x, r.ll.y, r.ur.x, r.ur.y)", "ok"},
      {"(r.ll.x, r.ll.y, r.ur.x, r.ur.y)", "(100.0, 0.0, 500.0, 200.0)"},
      {"g.Shift(Point(10.9, -10.9)); g.Scale(Point(0.5, 0.5)); g.Transform(Matrix(1, 0, 0, 1, 3, 4))", "ok"},
      {"g.Shift(Point(1, 1), 1)",
       "RuntimeError: Specified layer is out of Glyph's range:\n  Glyph.Shift(Point p[, integer layer_index]"},
      {"g.Transform(5)",
       "RuntimeError: Matrix is expected in arg 1:\n Glyph.Transform(Matrix m[, integer layer_index])"},
  });
  // The same operations done by the model: shift by (10, -10), scale about
  // the origin rounding halves down, then the matrix's translation.
  expected.ShiftNodes(0, PackShortPoint(10, -10), 0, expected.nodeCount - 1);
  // Scaling must follow the first shift, as in the script: halving first would leave an offset of
  // (10, -10) where (5, -5) is expected.
  expected.Transform(0, 0.5, 0.5, 0, 13);
  expected.ShiftNodes(0, PackShortPoint(3, 4), 0, expected.nodeCount - 1);
  // Stops the test on a mismatch, because the loop uses one count to index both glyphs.
  ASSERT_EQ(model->nodeCount, expected.nodeCount);
  for (int i = 0; i < model->nodeCount; ++i)
    EXPECT_EQ(model->GetNode(i)->GetPoint(0, 0, 1), expected.GetNode(i)->GetPoint(0, 0, 1)) << "node " << i;

  // g * Matrix is an orphan copy; the font's glyph stays.
  RunTable({
      {"h = g * Matrix(-1, 0, 0, -1, 0, 0); (h.index, h.Layer(0)[0].x == -g.Layer(0)[0].x)", "ok"},
      {"(h.index, h.Layer(0)[0].x == -g.Layer(0)[0].x, h.Layer(0)[0].y == -g.Layer(0)[0].y)", "(-1, True, True)"},
      {"p = g.Layer(0)[1]; p.x = 1234", "ok"},
      {"g.SetMetrics(Point(500, 700)); m = g.GetMetrics(); (m.x, m.y)", "ok"},
      {"(m.x, m.y)", "(500.0, 700.0)"},
      {"r = Rect(Point(10000, 10000), Point(-10000, -10000)); g.SelectRect(r)", "ok"},
      {"(g.SelectedCount(), r.ll.x, r.ur.x)", "(7, -10000.0, 10000.0)"},
      {"g.UnselectAll(); n = g.isAnySelected()", "ok"},
      {"n", "0"},
  });
  // A point obtained from Layer(0) is a live view, not a copy: setting p.x in the script changed
  // node 1 of the font's glyph. The earlier product h was already separate by then.
  EXPECT_EQ(model->GetNode(1)->X(0, 0, 1), 1234);
}

// Covers glyphs made from Python node lists, where indexing departs from plain lists: both slice
// bounds count, -1 as an upper bound means the last node and so includes it, and an index past the
// end gives None.
TEST(GlyphType, GlyphsBuiltFromNodesAndTheirSlices) {
  // The count of g goes 7, then 8 after Insert, 7 after Delete, and 6 once the slice 1:2, two
  // nodes, is replaced by one. The rejected slice assignment leaves it at 6, although its first
  // element was a valid Node. In the last rows a node from a one-layer glyph is put into a
  // four-layer one, and its point (1, 2) is found on layer 3 as well.
  RunTable({
      {"sq = [Node(nMOVE, Point(0, 0)), Node(nLINE, Point(100, 0)), Node(nLINE, Point(100, 100)), "
       "Node(nLINE, Point(0, 100))]",
       "ok"},
      {"tri = [Node(nMOVE, Point(200, 0)), Node(nLINE, Point(300, 0)), Node(nLINE, Point(250, 80))]", "ok"},
      {"g = Glyph(2, sq + tri); (len(g), g.GetContoursNumber(), g.layers_number)", "ok"},
      {"(len(g), g.GetContoursNumber(), g.layers_number)", "(7, 2, 2)"},
      // Slices include both bounds.
      {"(len(g[0:2]), len(g[1:1]), len(g[:]), len(g[:-1]), g[7], g[-1].x)", "(3, 1, 7, 7, None, 250)"},
      {"[n.x for n in g]", "[0, 100, 100, 0, 200, 300, 250]"},
      {"g[1].x = 150; g[0] = Node(nMOVE, Point(-5, -5)); g.Insert(Node(nLINE, Point(50, -20)), 1)", "ok"},
      {"[(n.x, n.y) for n in g.nodes][:3]", "[(-5, -5), (50, -20), (150, 0)]"},
      {"g.Delete(1); g[1:2] = [Node(nLINE, Point(7, 7))]; len(g)", "ok"},
      {"(len(g), g[1].x, g[2].x)", "(6, 7, 0)"},
      {"g[1:2] = [Node(), 5]", "RuntimeError: Sequence<Node> is expected to be assigned"},
      {"len(g)", "6"},
      {"h = g + g; (len(h), len(g), h.index)", "ok"},
      {"(len(h), len(g), h.index)", "(12, 6, -1)"},
      {"g + 5",
       "RuntimeError: Glyph, Node or Sequence of Nodes is expected in arg 2:\n  Glyph.operator+ (Glyph g1, Glyph g2)\n "
       " "
       "Glyph.operator+ (Glyph g, Node n)\n  Glyph.operator+ (Glyph g, sequence<Node> s)"},
      {"g + [Node(), 1]",
       "RuntimeError: Sequence<Node> is expected in arg 2:\n  Glyph.operator+ (Glyph g, sequence<Node> s)"},
      {"Glyph(2, [5])",
       "RuntimeError: Sequence of NODES is expected in arg 2:\n  Glyph(integer layers_number, sequence<Node> s)"},
      // A Node keeps its glyph alive and writes into it.
      {"n = Glyph(1, sq)[2]; n.x = 42; n.parent[2].x", "ok"},
      {"n.parent[2].x", "42"},
      {"m = Glyph(4, Glyph(1, [Node(nMOVE, Point(1, 2))]).nodes); p = m[0].Layer(3)[0]", "ok"},
      {"(p.x, p.y)", "(1, 2)"},
  });
}

// The callbacks are compared with a pen driven by hand, so both the order of calls and the
// coordinates count.
TEST(GlyphType, IterateReportsWhatARecordingPenRecords) {
  // A curve node stores its end point at 0 and its handles at 1 and 2, while a pen wants the end
  // point last; ToPen reorders them. An empty glyph still reports one ClosePath. An exception
  // inside a callback surfaces as a RuntimeError naming the callback, so the ValueError text is
  // not what the caller sees.
  RunTable({
      {(std::string(kToPen) + R"(c = Node(nCURVE, Point(0, 0)); c.Layer(0)[1].x = 10; c.Layer(0)[2].y = 20
g = Glyph(1, [Node(nMOVE, Point(0, 0)), Node(nLINE, Point(100, 0)), Node(nLINE, Point(100, 100)), c,
              Node(nMOVE, Point(200, 0)), Node(nLINE, Point(300, 0))])
got = RecordingPen(); g.Iterate(ToPen(got))
want = RecordingPen()
want.moveTo((0, 0)); want.lineTo((100, 0)); want.lineTo((100, 100)); want.curveTo((10, 0), (0, 20), (0, 0))
want.closePath(); want.moveTo((200, 0)); want.lineTo((300, 0)); want.closePath())")
           .c_str(),
       "ok"},
      {"got.value == want.value", "True"},
      {"empty = RecordingPen(); Glyph().Iterate(ToPen(empty)); empty.value", "ok"},
      {"empty.value", "[('closePath', ())]"},
      {"g.Iterate(5)", "RuntimeError: Error calling iterator method Start()"},
      {"class Half(ToPen):\n    def LineTo(self, n): raise ValueError('no')\ng.Iterate(Half(RecordingPen()))",
       "RuntimeError: Error calling iterator method LineTo(Node n)"},
      {"g.Iterate()", "RuntimeError: Incorrect # of args:\n  Glyph.Iterate(Iterator itr)"},
  });
}

// What a RecordingPen records when it draws the outline (line closing
// segments left implicit, as Iterate's callbacks give them).
std::string PenCalls(const GLYPH& g) {
  // Spells a point the way Python prints a tuple of integers, such as (100, 0), since the result
  // is compared as text with the repr of the pen's value.
  auto pt = [](int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; };
  std::string out = "[";
  for (int i = 0; i < g.nodeCount; ++i) {
    const NODE* n = g.GetNode(i);
    const std::string at = pt(n->X(0, 0, g.layers), n->Y(0, 0, g.layers));
    // A contour is closed when the next one begins, so the first move has nothing to close. The
    // last contour is closed by the return statement, which also gives an empty glyph its single
    // closePath.
    if (n->Type() == nMOVE && i > 0) out += "('closePath', ()), ";
    // The comma after the point is needed: Python prints the one-element argument tuple as ((x,
    // y),).
    if (n->Type() == nMOVE) out += "('moveTo', (" + at + ",)), ";
    if (n->Type() == nLINE) out += "('lineTo', (" + at + ",)), ";
    // Handles 1 and 2 go first and the end point last, the same reordering that ToPen does.
    if (n->Type() == nCURVE)
      out += "('curveTo', (" + pt(n->X(1, 0, g.layers), n->Y(1, 0, g.layers)) + ", " +
             pt(n->X(2, 0, g.layers), n->Y(2, 0, g.layers)) + ", " + at + ")), ";
  }
  // Appending the final closePath here leaves no trailing separator to strip before the bracket.
  return out + "('closePath', ())]";
}

// One sequence of edits is done twice, through the wrappers and directly on a model glyph, and
// compared at three stages: the edited outline, its bounding box, and the turned outline with its
// pen calls.
TEST(GlyphType, TwoContoursBuiltFromNodesEditedAndTransformedAsTheModelDoes) {
  // The typed pointers stay available so the C++ side can read the wrapped glyphs after the script
  // has run.
  auto* built = new vx::script::VX_Glyph(new GLYPH(1));
  auto* turned = new vx::script::VX_Glyph(new GLYPH(1));
  // b and t take over the initial references and must stay in scope until the last use of built
  // and turned.
  Py::Object b(built, true), t(turned, true);
  vxtest::SetProbeValue("g", b.ptr());
  // The table fills h with Assign, not with h = ..., because rebinding the name would leave turned
  // pointing at a glyph that never received the result.
  vxtest::SetProbeValue("h", t.ptr());
  // Insert at 4 places the new line before the second nMOVE, at the end of the first contour, and
  // moves the triangle up by one. Delete(6) therefore removes (250, 80), not (300, 0). The matrix
  // is read row by row: 0, -1 gives x' and 1, 0 gives y', with 7 added to x'.
  RunTable({
      {"g.Add([Node(nMOVE, Point(0, 0)), Node(nLINE, Point(0, 100)), Node(nLINE, Point(100, 100)), "
       "Node(nLINE, Point(100, 0)), Node(nMOVE, Point(200, 0)), Node(nLINE, Point(250, 80)), "
       "Node(nLINE, Point(300, 0))])",
       "None"},
      {"g[1].x = 15; g[2].type = nCURVE; g.Insert(Node(nLINE, Point(50, -20)), 4); g.Delete(6)", "ok"},
      {"g.Shift(Point(10.9, -10.9)); g.Scale(Point(0.5, 0.5), Point(100, 0)); h.Assign(g * Matrix(0, -1, 1, 0, 7, 0))",
       "ok"},
      {"r = g.GetBoundingRect(); box = (r.ll.x, r.ll.y, r.ur.x, r.ur.y)", "ok"},
  });
  // The same steps done by the model on a glyph of its own.
  std::unique_ptr<GLYPH> want(GlyphFromText("M 0 0 L 0 100 L 100 100 L 100 0 M 200 0 L 250 80 L 300 0"));
  // SetXY writes both coordinates, so the unchanged y of 100 is repeated here.
  want->GetNode(1)->SetXY(0, 0, 1, 15, 100);
  DRAWPARAMS params(0);
  int two = 2;
  // Matches setting type to nCURVE on node 2 in the script. The segment starts at node 1, so that
  // node has to be moved before the conversion.
  SegmentToCurve(want.get(), &params, &two, 1);
  const NODE added = Pt(nLINE, 50, -20);
  // Index 4 held the move to (200, 0); it becomes 5 and the new line closes off the first
  // contour's nodes.
  want->InsertNode(&added, 4);
  // After the insertion, 6 is the node at (250, 80), which was 5 before. Swapping the two edits
  // would remove a different node.
  want->DeleteNode(6);
  // An end index of -1 reaches the last node, as nodeCount - 1 does in the earlier test. The
  // fractions are cut toward zero, so 10.9 and -10.9 become 10 and -10.
  want->ShiftNodes(0, PackShortPoint(10, -10), 0, -1);
  want->Transform(0, 0.5, 0.5, PackShortPoint(200, 0), 13);
  // This comparison must come before the loop below, which turns want in place.
  EXPECT_EQ(WriteOutline(built->Glyph()), WriteOutline(*want));
  // Seven nodes, plus one inserted, minus one deleted.
  EXPECT_EQ(want->nodeCount, 7);
  // Shows that the model really made a curve, so the equal outlines above do cover the conversion.
  EXPECT_EQ(want->GetNode(2)->Type(), nCURVE);

  int16_t box[4];
  // The qualified name selects the version from the CONTOUR base, here for layer 0. The box is
  // filled as left, bottom, right, top, the order in which the script built its tuple.
  want->CONTOUR::GetBoundingBox(box, 0);
  // The model's box holds integers while the script's rectangle holds floats, hence the ".0" added
  // to each number.
  EXPECT_EQ(Probe("box"), "(" + std::to_string(box[0]) + ".0, " + std::to_string(box[1]) + ".0, " +
                              std::to_string(box[2]) + ".0, " + std::to_string(box[3]) + ".0)");
  // x' = -y + 7, y' = x: a quarter turn and a shift.
  for (int i = 0; i < want->nodeCount; ++i) {
    NODE* n = want->GetNode(i);
    // Goes through every point of the node, so the curve's handles are turned along with its end
    // point.
    for (int p = 0; p < n->PointCount(); ++p) {
      // Both coordinates are read before either is written, since each new value depends on the
      // other old one: (10, 20) becomes (-13, 10).
      const int x = n->X(p, 0, 1), y = n->Y(p, 0, 1);
      n->SetXY(p, 0, 1, -y + 7, x);
    }
  }
  // want now holds the turned outline, so it is compared with h; g itself was not changed by the
  // multiplication.
  EXPECT_EQ(WriteOutline(turned->Glyph()), WriteOutline(*want));

  // Iterate reports to a RecordingPen what the pen records for the outline.
  EXPECT_EQ(Probe(std::string(kToPen) + "rec = RecordingPen(); h.Iterate(ToPen(rec))"), "ok");
  // Both sides come from the same turned glyph, one through Iterate and Python, the other straight
  // from the nodes.
  EXPECT_EQ(Probe("rec.value"), PenCalls(turned->Glyph()));
}

// sq puts the second master at grow times the first, so using one master's shape for both would
// show in the boxes. For Badd, 0..100 with 50..150 gives 0..150, and 0..200 with 100..300 gives
// 0..300. The subtracted shape reaches 10 units past the top and bottom, so it cuts right through
// and leaves 0..50. Each operation works on its own Glyph(g) copy, and the late check of g shows
// that neither those nor the failed calls altered it.
TEST(GlyphType, BooleanOperationsWorkOnEveryMasterByItself) {
  // Two masters of different sizes: each keeps its own shape.
  RunTable({
      {R"(def sq(x0, y0, x1, y1, grow):
    nodes = []
    for t, x, y in ((nMOVE, x0, y0), (nLINE, x1, y0), (nLINE, x1, y1), (nLINE, x0, y1)):
        n = Node(t, Point(x, y))
        n.Layer(1)[0].x = x * grow
        n.Layer(1)[0].y = y * grow
        nodes.append(n)
    return nodes
g = Glyph(2, sq(0, 0, 100, 100, 2))
def box(g, l):
    r = g.GetBoundingRect(l)
    return (r.ll.x, r.ll.y, r.ur.x, r.ur.y))",
       "ok"},
      {"a = Glyph(g); a.Badd(sq(50, 50, 150, 150, 2)); (box(a, 0), box(a, 1), a.GetContoursNumber())", "ok"},
      {"(box(a, 0), box(a, 1), a.GetContoursNumber())", "((0.0, 0.0, 150.0, 150.0), (0.0, 0.0, 300.0, 300.0), 1)"},
      {"s = Glyph(g); s.Bsubtract(sq(50, -10, 150, 110, 2)); (box(s, 0), box(s, 1))", "ok"},
      {"(box(s, 0), box(s, 1))", "((0.0, 0.0, 50.0, 100.0), (0.0, 0.0, 100.0, 200.0))"},
      {"i = Glyph(g); i.Bintersect(sq(50, 50, 150, 150, 2)); (box(i, 0), box(i, 1))", "ok"},
      {"(box(i, 0), box(i, 1))", "((50.0, 50.0, 100.0, 100.0), (100.0, 100.0, 200.0, 200.0))"},
      {"g.Badd(5)",
       "RuntimeError: Glyph or sequence<Node> is expected in arg 1:\n  Glyph.Badd(Glyph g[, integer layer_index])\n  "
       "Glyph.Badd(sequence<Node> s[, integer layer_index])"},
      {"g.Bsubtract([Node(), 5])",
       "RuntimeError: Sequence<Node> is expected in arg 1:\n  Glyph.Bsubtract(sequence<Node> s[, integer "
       "layer_index])"},
      {"(len(g), box(g, 1))", "(4, (0.0, 0.0, 200.0, 200.0))"},
      {"o = Glyph(1, sq(0, 0, 100, 100, 1) + sq(50, 0, 150, 100, 1)); o.RemoveOverlap(); o.GetContoursNumber()", "ok"},
      {"(o.GetContoursNumber(), box(o, 0))", "(1, (0.0, 0.0, 150.0, 100.0))"},
  });
}

// The whole list is checked before the old pairs are dropped: a list whose first element is valid
// and whose second is not still leaves both old pairs.
TEST(GlyphType, KerningIsCheckedBeforeItIsReplaced) {
  // The pairs move from a two-layer glyph to a four-layer one with key 7 and value 25 intact.
  // Assigning a.kerning to itself must keep both pairs, which would fail if the target were
  // cleared before the source was read.
  RunTable({
      {"a = Glyph(2); a.kerning = [KerningPair(3, -40), KerningPair(7, 25)]; [(p.key, p.value) for p in a.kerning]",
       "ok"},
      {"[(p.key, p.value) for p in a.kerning]", "[(3, -40), (7, 25)]"},
      {"b = Glyph(4); b.kerning = a.kerning; (len(b.kerning), b.kerning[1].key, b.kerning[1].value)", "ok"},
      {"(len(b.kerning), b.kerning[1].key, b.kerning[1].value)", "(2, 7, 25)"},
      // A wrong element raises and keeps the pairs; an empty list clears.
      {"a.kerning = [KerningPair(1, 1), 5]",
       "RuntimeError: Sequence of KerningPair objects is expected to be assigned"},
      {"len(a.kerning)", "2"},
      {"a.kerning = 5",
       "RuntimeError: KerningArray or sequence is expected to be assigned to argument \"kerning\" of class Glyph"},
      {"len(a.kerning)", "2"},
      {"a.kerning = a.kerning; len(a.kerning)", "ok"},
      {"len(a.kerning)", "2"},
      {"a.kerning = []; len(a.kerning)", "ok"},
      {"len(a.kerning)", "0"},
  });
}

// Two wrappers of the same glyph behave differently after removal, depending on whether they came
// from f.glyphs or from f[0].
TEST(GlyphType, FontGlyphSequenceDetachesWhatItRemoves) {
  auto font = std::make_unique<FONT>(1);
  // The order of the list sets the indices, so "a" is 0 and "b" takes its place once "a" is
  // deleted.
  Fill(*font, {TwoContourGlyph("a"), TwoContourGlyph("b")});
  BindFont("f", font.get());
  // Both wrappers have to exist before the deletion. The identity check shows that f.glyphs
  // returns the same sequence object each time, and so the one that handed out held is also the
  // one that performs the deletion.
  RunTable({
      {"s = f.glyphs; held = s[0]; direct = f[0]; (s is f.glyphs, len(s), held.name)", "ok"},
      {"(s is f.glyphs, len(s), held.name, held.index)", "(True, 2, 'a', 0)"},
      {"del f.glyphs[0]", "ok"},
      // The sequence's wrapper keeps a free copy; a direct wrapper raises.
      {"(held.name, held.index, held.parent, len(f))", "('a', -1, None, 1)"},
      {"direct.name", "RuntimeError: Glyph object refers to a font or glyph that no longer exists"},
      {"f.glyphs[0].name", "'b'"},
  });
}

TEST(GlyphType, DeletingNodesRenumbersTheLinksThatNameThem) {
  auto font = std::make_unique<FONT>(1);
  Fill(*font, {TwoContourGlyph("sq")});
  BindFont("f", font.get());
  // This is the font's own glyph, so a link added here belongs to the glyph that the script edits
  // through f[0].
  GLYPH* g = font->GetGlyph(0);
  // The link joins nodes 4 and 6, both in the triangle, so it survives removal of the square.
  // Delete(0, 4) takes nodes 0 to 3, unlike a slice, which would include node 4. Delete(100) is
  // past the end and changes nothing.
  g->GetHints()->AddLink(1, HLINK{4, 6});
  RunTable({
      {"g = f[0]; g.Delete(0, 4); g.Delete(100)", "ok"},
      {"(len(g), g.GetContoursNumber())", "(3, 1)"},
      {"g.Delete(0)", "None"},
  });
  // Nodes 4 and 6 became 0 and 2; the last Delete then removed node 0, and
  // the link naming it went with it.
  EXPECT_EQ(g->nodeCount, 2);
  EXPECT_EQ(g->hints->LinkCount(1), 0);
}

TEST(GlyphType, LayerChangesSpreadEveryPerLayerPart) {
  // No font owns this glyph, so the test frees it.
  std::unique_ptr<GLYPH> g(TwoContourGlyph("a", 2));
  // The masters get different advances, so a layer filled from the wrong master is noticed.
  g->SetAdvance(0, 500);
  g->SetAdvance(1, 700);
  // A hint has one entry per master, so the array needs two for this two-layer glyph.
  SHINT hint[2] = {{10, 50}, {20, 60}};
  g->GetHints()->AddHint(1, hint);
  // Growing repeats the existing masters in turn: layers 0, 2, 4 and 6 take the first, and 1, 3, 5
  // and 7 the second.
  vx::script::ChangeGlyphLayers(*g, 8);
  // The loop reads up to layer 7, so the test must stop here if the glyph did not grow.
  ASSERT_EQ(g->layers, 8);
  for (int l = 0; l < 8; ++l) {
    EXPECT_EQ(g->metrics[l][0], l % 2 ? 700 : 500) << l;
    EXPECT_EQ(g->hints->Hint(1, 0)[l].position, l % 2 ? 20 : 10) << l;
  }
  // Shrinking keeps the first layer, so the values 500 and 10 return.
  vx::script::ChangeGlyphLayers(*g, 1);
  EXPECT_EQ(g->layers, 1);
  EXPECT_EQ(g->metrics[0][0], 500);
  EXPECT_EQ(g->hints->Hint(1, 0)[0].position, 10);
}

// Wrappers follow their glyph through renumbering, and raise once the glyph or its font is gone.
TEST(GlyphType, WrappersOfAClosedFontOrADeletedGlyphRaise) {
  // Held by pointer so that the font can be destroyed midway while the Python names stay bound.
  auto font = std::make_unique<FONT>(1);
  Fill(*font, {TwoContourGlyph("a"), TwoContourGlyph("b")});
  BindFont("f", font.get());
  // The wrappers, including the image taken from gb, are created before any change, so the later
  // tables test old objects and not fresh lookups.
  RunTable({
      {"ga = f[0]; gb = f['b']; img = gb.image", "ok"},
      {"(ga.index, gb.index, gb.name)", "(0, 1, 'b')"},
  });
  // The font renumbers: the wrapper finds its glyph again.
  font->SwapGlyphs(0, 1);
  // The name is checked with the index because a wrapper that remembered only its position would
  // now report 'a' at 1.
  EXPECT_EQ(Probe("(gb.index, gb.name)"), "(0, 'b')");
  // The glyph leaves the font.
  font->DeleteGlyphs(0, 0);
  // Both bounds of DeleteGlyphs count, so (0, 0) removes one glyph, which is "b" after the swap.
  // Its wrapper and the image reached through it raise, while ga still finds "a". Printing gb
  // gives a description instead of raising.
  RunTable({
      {"gb.name", "RuntimeError: Glyph object refers to a font or glyph that no longer exists"},
      {"gb", "<Glyph: refers to a font or glyph that no longer exists>"},
      {"img.width", "RuntimeError: Glyph object refers to a font or glyph that no longer exists"},
      {"ga.name", "'a'"},
  });
  // Destroys the font while f and ga still refer to it; from here even the wrapper of the glyph
  // that was never deleted must raise.
  font.reset();
  RunTable({
      {"ga.width", "RuntimeError: Glyph object refers to a font or glyph that no longer exists"},
      {"len(f)", "RuntimeError: Font object refers to a font or glyph that no longer exists"},
      {"f", "<Font: refers to a font that no longer exists>"},
  });
}

}  // namespace
