// The Glyph's effect, rendering, blending, EPS and stored TrueType methods,
// the outline check's records and Image.ImageBlt: results checked against
// the engines on a copy, against each master done alone, and against
// Ghostscript for the EPS files written.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "geometry/quality/shapeprobe.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "render/glyph_fill.h"
#include "render/glyph_ref.h"
#include "script_env.h"
#include "scripting/objects/objects_module.h"
#include "scripting/objects/vx_font.h"
#include "scripting/objects/vx_glyph.h"
#include "support/font_fixture.h"
#include "support/outline_text.h"
#include "support/temp_dir.h"
#include "transform/outline_effects.h"
#include "transform/stroke_services.h"

namespace {

using vxtest::Probe;
using vxtest::RunTable;

// The initializer registers the script types before the helpers below construct wrappers of them.
// Its value is asserted once, in the first test.
const bool kEffectTypesRegistered = (vx::script::RegisterObjectTypes(), true);

// The wrapper takes the GLYPH it is given, so callers pass a freshly made one and do not delete
// it. The returned pointer is good until the name is bound to something else, as happens on each
// round of the loop over the outline effects.
GLYPH* BindEffectGlyph(const char* name, GLYPH* glyph) {
  auto* w = new vx::script::VX_Glyph(glyph);
  Py::Object o(w, true);
  vxtest::SetProbeValue(name, o.ptr());
  return &w->Glyph();
}

// A square of side `side` in layer 0 and of twice that side in layer 1.
GLYPH* TwoMasterSquare(int side) {
  // Both layers have the same four nodes in the same order, as masters need. For side 100 the
  // layers are squares of 100 and 200 units, so a result computed from the wrong master's box is
  // plainly the wrong size.
  return MakeLayeredGlyph({"M 0 0 L 0 " + std::to_string(side) + " L " + std::to_string(side) + " " +
                               std::to_string(side) + " L " + std::to_string(side) + " 0",
                           "M 0 0 L 0 " + std::to_string(2 * side) + " L " + std::to_string(2 * side) + " " +
                               std::to_string(2 * side) + " L " + std::to_string(2 * side) + " 0"});
}

TEST(GlyphEffects, RotationTurnsDegreesIntoRadiansWithPi) {
  ASSERT_TRUE(kEffectTypesRegistered);
  const std::string square = "M 0 0 L 0 3000 L 3000 3000 L 3000 0";
  GLYPH* g = BindEffectGlyph("g", GlyphFromText(square, 2));
  std::unique_ptr<GLYPH> want(GlyphFromText(square, 2));
  // The arguments are the focus distance, the angle about y, the angle about z and the layer. No
  // centre point is given, which corresponds to the null pointer passed to Apply below.
  EXPECT_EQ(Probe("g.Rotate3D(20000, 170, 100, 1)"), "None");
  EFFECT_3DROTATE e;
  e.distance = 20000;
  e.yAngle = 170 * std::numbers::pi / 180;
  e.zAngle = 100 * std::numbers::pi / 180;
  e.Apply(want.get(), nullptr, 1);
  EXPECT_EQ(WriteOutline(*g, 1), WriteOutline(*want, 1));
  EXPECT_EQ(WriteOutline(*g, 0), square);
  // With 3.14 for pi the turn lands elsewhere.
  std::unique_ptr<GLYPH> rough(GlyphFromText(square, 2));
  // Only the angles change; the distance stays as set. For 170 degrees the two values of pi differ
  // by about 170 * 0.0016 / 180 = 0.0015 radians, which over 3000 units is some 4.5 units. That
  // survives rounding to whole coordinates, which is why the square is so large.
  e.yAngle = 170 * 3.14 / 180;
  e.zAngle = 100 * 3.14 / 180;
  e.Apply(rough.get(), nullptr, 1);
  EXPECT_NE(WriteOutline(*g, 1), WriteOutline(*rough, 1));

  // The number of arguments decides how they are read. A single one is the layer; with four, the
  // last may be a Point or a layer, so 5 is reported as a bad layer; with five, the fourth has to
  // be a Point.
  RunTable({
      {"g.Rotate3D(500, 10, 20, Point(0, 0)); g.Rotate3D()", "ok"},
      {"g.Rotate3D(2)", "RuntimeError: Layer's number is out of range"},
      {"g.Rotate3D(1000, 30)",
       "RuntimeError: Incorrect # of args:\n  Glyph.rotate3d([float focus, float angleY, float angleZ[, Point "
       "p_center]][, integer layer_index])"},
      {"g.Rotate3D(1000, 30, 30, 5)",
       "RuntimeError: Layer's number is out of range:\n  Glyph.Rotate3D(float focus, float angleY, float angle Z, "
       "integer layer_index)"},
      {"g.Rotate3D(1000, 30, 30, 0, 0)",
       "RuntimeError: Point is expected in arg 4:\n  Glyph.Rotate3D(float focus, float angleY, float angle Z, Point "
       "p_center, integer layer_index)"},
  });
}

TEST(GlyphEffects, OutlineEffectsWorkOnEveryMasterByItself) {
  // Each master of the result equals the effect on that master alone.
  for (const char* call : {"Shadow()", "Extrude3D(8, Point(30, -20))", "College(4, 6)", "Distance(12, 12, 1)"}) {
    // The trace names the call in any failure, as the checks below are shared by the four effects.
    SCOPED_TRACE(call);
    GLYPH* both = BindEffectGlyph("both", TwoMasterSquare(100));
    GLYPH* small = BindEffectGlyph("small", GlyphFromText("M 0 0 L 0 100 L 100 100 L 100 0"));
    GLYPH* large = BindEffectGlyph("large", GlyphFromText("M 0 0 L 0 200 L 200 200 L 200 0"));
    const std::string c(call);
    ASSERT_EQ(Probe("both." + c + "; small." + c + "; large." + c), "ok");
    // The effect has to change the small square, otherwise the comparisons below would hold for a
    // method that does nothing.
    EXPECT_NE(WriteOutline(*small), "M 0 0 L 0 100 L 100 100 L 100 0");
    EXPECT_EQ(both->layers, 2);
    // The box is turned into text so that a failing comparison prints all four numbers at once.
    auto box = [](const CONTOUR& g, int l) {
      int16_t b[4];
      g.GetBoundingBox(b, l);
      return std::to_string(b[0]) + " " + std::to_string(b[1]) + " " + std::to_string(b[2]) + " " +
             std::to_string(b[3]);
    };
    EXPECT_EQ(box(*both, 0), box(*small, 0));
    EXPECT_EQ(box(*both, 1), box(*large, 0));
    // The two-master result may have another number of nodes than the single one, because its
    // layers have to match node for node. The outlines are compared only when the counts agree;
    // the boxes are compared in either case.
    if (both->nodeCount == small->nodeCount) {
      EXPECT_EQ(WriteOutline(*both, 0), WriteOutline(*small));
      EXPECT_EQ(WriteOutline(*both, 1), WriteOutline(*large));
    }
  }
  // A destination glyph receives the result and the source stays as it was: g keeps its right edge
  // at 100 while d reaches from -20 to 120. The destination's own content is replaced, so an empty
  // source leaves d with no nodes. When a one-master destination gains a second master, its width
  // of 300 is carried to that master as well. The brush style is checked against 1 to 3, so 0
  // raises.
  RunTable({
      // A counter-clockwise square grows by the distance.
      {"g = Glyph(1, [Node(nMOVE, Point(0, 0)), Node(nLINE, Point(100, 0)), Node(nLINE, Point(100, 100)), "
       "Node(nLINE, Point(0, 100))]); d = Glyph(); g.Distance(20, 20, 1, d); r = d.GetBoundingRect()",
       "ok"},
      {"(g.GetBoundingRect().ur.x, r.ll.x, r.ll.y, r.ur.x, r.ur.y)", "(100.0, -20.0, -20.0, 120.0, 120.0)"},
      // An orphan of one master takes the source's two, each per-master part
      // with them.
      {"two = Glyph(2, g.nodes); one = Glyph(); one.width = 300; two.Distance(20, 20, 1, one)", "ok"},
      {"(one.layers_number, one.GetMetrics(1).x, one.GetBoundingRect(1).ur.x)", "(2, 300.0, 120.0)"},
      {"g.Distance(10, 10, 0)", "RuntimeError: Invalid brushstyle. It should be within the range from 1 to 3"},
      {"g.Distance(5)", "RuntimeError: Destination Glyph is expected in arg 1:\n  Glyph.Distance(Glyph destination)"},
      {"g.Distance(1, 2)",
       "RuntimeError: Incorrect # of args:\n  Glyph.distance([integer brish_width, integer brush_height, integer "
       "brush_style][, Glyph destination])"},
      {"e = Glyph(); e.Distance(10, 10, 1, d); len(d)", "ok"},
      {"len(d)", "0"},
      {"g.Extrude3D(5)",
       "RuntimeError: Incorrect # of args:\n  Glyph.Extrude3d([integer outline_width, Point p_shift])"},
      {"g.Extrude3D(10, 5, 5)",
       "RuntimeError: Incorrect # of args:\n  Glyph.Extrude3d([integer outline_width, Point p_shift])"},
      {"g.Shadow(5, 7)",
       "RuntimeError: Point is expected in arg 2:\n  Glyph.Shadow(integer outline_width, Point p_shift)"},
      {"g.College(1)",
       "RuntimeError: Incorrect # of args:\n  Glyph.College([integer outline_width, integer distance_to_outline])"},
      {"g.Gradient(10, 0, 5); len(g)", "ok"},
      {"len(g)", "4"},
      {"g.Gradient(1)",
       "RuntimeError: Incorrect # of args:\n  Glyph.Gradient([integer outline_width, integer direction, integer "
       "stripes[, integer start, integer finish]])"},
  });
}

TEST(GlyphEffects, AFailingEngineRaisesAndLeavesTheGlyph) {
  // Master 1 is a point: its distance outline is empty and cannot be
  // matched with master 0's square.
  const char* square = "M 0 0 L 100 0 L 100 100 L 0 100";
  // The second layer repeats one point four times, which keeps the node counts of the masters
  // equal. The glyph itself is therefore valid, and the failure can only come from the effect's
  // results.
  GLYPH* g = BindEffectGlyph("g", MakeLayeredGlyph({square, "M 5 5 L 5 5 L 5 5 L 5 5"}));
  const std::string before = WriteOutline(*g, 0) + " / " + WriteOutline(*g, 1);
  EXPECT_EQ(Probe("g.Distance()"),
            "RuntimeError: Glyph.Distance failed: the masters' outlines could not be matched; the glyph is unchanged");
  EXPECT_EQ(WriteOutline(*g, 0) + " / " + WriteOutline(*g, 1), before);

  // Without the outline stroker the stroked effects are not available.
  const STROKESERVICES linked = StrokeServices;
  StrokeServices = STROKESERVICES{};
  EXPECT_EQ(Probe("g.Shadow()"), "RuntimeError: Glyph.Shadow is not available yet");
  StrokeServices = linked;
  EXPECT_EQ(WriteOutline(*g, 0) + " / " + WriteOutline(*g, 1), before);
}

TEST(GlyphEffects, WarpBendsOneMasterOrEachByItsOwnBox) {
  GLYPH* g = BindEffectGlyph("g", TwoMasterSquare(100));
  // The link is set before the first warp so that the checks at the end can see what became of it.
  g->GetHints()->AddLink(1, HLINK{0, 1});
  BindEffectGlyph("small", GlyphFromText("M 0 0 L 0 100 L 100 100 L 100 0"));
  BindEffectGlyph("large", GlyphFromText("M 0 0 L 0 200 L 200 200 L 200 0"));
  // The envelope is given as 24 offsets, and the first seven are raised by one, which lifts the
  // top of the box. The default force is 100. A force that is not a number is accepted and counts
  // as none, so the box stays. The string 'a' * 24 has the right length and fails only on the type
  // of its elements, which separates the two checks.
  RunTable({
      {"def box(g, l):\n    r = g.GetBoundingRect(l)\n    return (r.ll.x, r.ll.y, r.ur.x, r.ur.y)\n"
       "up = [Point(0, 1 if i <= 6 else 0) for i in range(24)]",
       "ok"},
      // Master 1 only: it is warped as the large square alone is.
      {"g.Warp(up, 50, 1); large.Warp(up, 50)", "ok"},
      {"(box(g, 0), box(g, 1) == box(large, 0), box(large, 0)[3] > 200)", "((0.0, 0.0, 100.0, 100.0), True, True)"},
      // Every master, each by its own box.
      {"g.Warp(up); small.Warp(up); large.Warp(up)", "ok"},
      {"(box(g, 0) == box(small, 0), box(g, 1) == box(large, 0), box(small, 0)[3] > 100)", "(True, True, True)"},
      // No force leaves the envelope on the box.
      {"b = box(g, 0); g.Warp(up, 'x')", "ok"},
      {"box(g, 0) == b", "True"},
      {"g.Warp(up[:23])", "RuntimeError: Sequence<Point> must contain exactly 24 elements of the class Point"},
      {"g.Warp('a' * 24)", "RuntimeError: Sequence<Point> must consist of elements of the class Point"},
      {"g.Warp(5)",
       "RuntimeError: Sequence is expected in arg 1:\n  Glyph.warp(sequence<Point> s, float force = 100, integer "
       "layer_index = 0)"},
      {"g.Warp(up, 100, 2)",
       "RuntimeError: Layer Number is out of Glyph's range:\n  Glyph.Warp(sequence<Point> s, float force=100, integer "
       "layer_index = 0)"},
  });
  // Warping a single layer first and both afterwards must not cost the glyph a master.
  EXPECT_EQ(g->layers, 2);
  // A link named nodes of the former outline: it became a hint.
  EXPECT_EQ(g->hints->LinkCount(1), 0);
  EXPECT_EQ(g->hints->HintCount(1), 1);
}

TEST(GlyphEffects, RasterizeBlendAndEps) {
  TempDir dir;
  auto font = std::make_unique<FONT>(1);
  // An em of 2048 keeps font units apart from the thousandths used in EPS files, so a missing
  // conversion shows. The square of 512 by 1024 is a quarter of an em wide and half an em high.
  font->info.upm = 2048;
  GLYPH* sq = GlyphFromText("M 0 0 L 0 1024 L 512 1024 L 512 0");
  sq->SetName("sq", false);
  Fill(*font, {sq});
  Py::Object fw(vx::script::VX_Font::NewAttached(font.get()), true);
  vxtest::SetProbeValue("f", fw.ptr());
  vxtest::SetProbeValue("tmp", Py::String(dir.path().string()).ptr());
  // One file holds a closed square drawn with the short path operators, the other plain text
  // without a contour. Between them they give the loader a success and a failure that is not
  // simply a missing file.
  dir.Write("square.eps",
            "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndProlog\n0 0 m 100 0 l 100 100 l 0 100 l f\n");
  dir.Write("text.eps", "hello\n");
  // Rasterize resizes the image it is given: a quarter em at 100 pixels per em is about 25 pixels,
  // less than the 100 it started with. The blend of squares of 200 and 100 at 0.5 has a side of
  // 150. SaveEPS reports failure by answering 0, both for an empty glyph and for a path it cannot
  // write, while LoadEPS raises. The outline survives the round trip, as 250 points times 2.048
  // are 512 units. The rows with subprocess need a gs program on the path, whose bbox device
  // prints to standard error.
  RunTable({
      // The image's height gives the pixels per em; the Rect is the box.
      {"i = Image(100, 100); r = f['sq'].Rasterize(i)", "ok"},
      {"(i.width < 100, r.ll.x, r.ll.y, r.ur.x, r.ur.y)", "(True, 0.0, 0.0, 512.0, 1024.0)"},
      {"f['sq'].Rasterize()", "None"},
      // 200 pixels per em by default: twice the width at 100.
      {"(f['sq'].image.width > i.width, f['sq'].image_rect.ur.y)", "(True, 1024.0)"},
      {"f['sq'].Rasterize(Image())", "RuntimeError: Image is empty:\n  Glyph.Rasterize(Image i)"},
      {"f['sq'].Rasterize(i, 'a')",
       "RuntimeError: Layer number or WeightVector is expected in arg 2:\n  Glyph.Rasterize(WeightVector vector)"},
      {"f['sq'].Rasterize(1, 2, 3, 4)", "RuntimeError: Incorrect # of args:\n  Glyph.Rasterize()"},
      {"f['sq'].Rasterize(5)", "RuntimeError: Image is expected in arg 1:\n  Glyph.Rasterize(Image i)"},
      // Blend: halfway between two squares; None for an empty glyph.
      {"a = Glyph(1, [Node(nMOVE, Point(0, 0)), Node(nLINE, Point(0, 100)), Node(nLINE, Point(100, 100)), "
       "Node(nLINE, Point(100, 0))]); b = a * Matrix(2, 0, 0, 2, 0, 0)",
       "ok"},
      {"m = b.Blend(a, 5, 5, Point(0.5, 0.5)); r = m.GetBoundingRect(); (m.layers_number, r.ur.x, r.ur.y)", "ok"},
      {"(m.layers_number, r.ur.x, r.ur.y)", "(1, 150.0, 150.0)"},
      {"(b.Blend(Glyph(), 0, 0, Point(0.5, 0.5)), b.Blend(a, 0, 0, Point(-1, 0)))", "(None, None)"},
      {"b.Blend(a, 0, 0, 5)",
       "RuntimeError: Point is expected in arg 4:\n  Glyph.Blend(Glyph glyph, integer layer1, integer layer2, Point "
       "amount)"},
      // EPS: 100 points are 204.8 units of a 2048 em.
      {"e = f['sq'].LoadEPS(tmp + '/square.eps'); r = e.GetBoundingRect(); (e.index, len(e), r.ur.x, r.ur.y)", "ok"},
      {"(e.index, len(e), r.ur.x, r.ur.y)", "(-1, 4, 205.0, 205.0)"},
      {"f['sq'].LoadEPS(tmp + '/missing.eps')", "RuntimeError: File does not exist:\n  Glyph.LoadEPS(string filename)"},
      {"f['sq'].LoadEPS(tmp + '/text.eps')",
       "RuntimeError: Contour is not found in source EPS file:\n  Glyph.LoadEPS(string filename)"},
      {"f['sq'].LoadEPS(5)", "RuntimeError: String is expected in arg 1:\n  Glyph.LoadEPS(string filename)"},
      {"(Glyph().SaveEPS(), f['sq'].SaveEPS('/no/such/dir/x.eps'))", "(0, 0)"},
      {"f['sq'].SaveEPS(tmp + '/out.eps')", "1"},
      // The file holds points, a thousandth of the em each: Ghostscript
      // finds the 512 x 1024 units of a 2048 em as 250 x 500 points.
      {"import subprocess\n"
       "out = subprocess.run(['gs', '-q', '-dNOPAUSE', '-dBATCH', '-dSAFER', '-sDEVICE=bbox', tmp + '/out.eps'], "
       "capture_output=True, text=True).stderr\n"
       "bb = [round(float(v)) for v in out.split('%%HiResBoundingBox:')[1].split()[:4]]",
       "ok"},
      {"bb", "[0, 0, 250, 500]"},
      {"back = f['sq'].LoadEPS(tmp + '/out.eps'); r = back.GetBoundingRect()", "ok"},
      {"(back.GetContoursNumber(), r.ll.x, r.ll.y, r.ur.x, r.ur.y)", "(1, 0.0, 0.0, 512.0, 1024.0)"},
  });
  // The bitmap is the renderer's at 100 pixels per em of 2048 units.
  GLYPH copy(*font->GetGlyph(0));
  GLYPHREF ref;
  ref.glyph = &copy;
  DRAWPARAMS params(0);
  // The resolution of 100 repeats the height of the Image that the script passed, and 2048 is the
  // font's em. Both must match the script's call for the bitmaps to be equal.
  RasterizeGlyphToImage(&ref, &params, 100, font.get(), 2048);
  ASSERT_TRUE(copy.image.HasContent());
  // The length is passed explicitly because bitmap data contains zero bytes, at which a plain C
  // string would end.
  Py::Object bits(PyBytes_FromStringAndSize(reinterpret_cast<const char*>(copy.image.pixels), copy.image.size), true);
  vxtest::SetProbeValue("rendered", bits.ptr());
  EXPECT_EQ(Probe("(i.width, i.height, i.data == rendered)"),
            "(" + std::to_string(copy.image.width) + ", " + std::to_string(copy.image.height) + ", True)");
}

TEST(GlyphEffects, StoredTrueTypeData) {
  BindEffectGlyph("t", GlyphFromText("M 0 0 L 0 100 L 100 0"));
  // Numbers wrap to the width of their field: 70000 - 65536 = 4464, 300 - 256 = 44, -5 becomes
  // 65531 and 40000 - 65536 = -25536. The contour count and end_points share one number, so
  // raising the count to 5 pads the list with zeros. A count of -1 is kept, but appending then
  // raises until a new list is assigned. A refused list changes nothing. The bounding box is a
  // live view, starts out inverted so that a first point can replace its limits, and is stored
  // without sorting its corners.
  RunTable({
      {"(t.y_pels, t.advance_width, t.bounding_box.ll.x, t.bounding_box.ur.y)", "(1, 0, 32767.0, -32767.0)"},
      {"t.advance_width = 70000; t.y_pels = 300; t.advance_height = -5; t.left_side_bearing = 40000", "ok"},
      {"(t.advance_width, t.y_pels, t.advance_height, t.left_side_bearing)", "(4464, 44, 65531, -25536)"},
      {"t.end_points = [3, 7]", "ok"},
      {"t.number_of_contours", "2"},
      {"t.number_of_contours = 5", "ok"},
      {"list(t.end_points)", "[3, 7, 0, 0, 0]"},
      {"t.number_of_contours = -1", "ok"},
      {"t.number_of_contours", "-1"},
      {"t.end_points.append(1)", "RuntimeError: The glyph's stored TrueType data has a negative count here"},
      {"t.end_points = []; t.end_points.append(9)", "ok"},
      {"(t.number_of_contours, list(t.end_points))", "(1, [9])"},
      {"t.instructions = [1, 2, 256]", "ok"},
      {"list(t.instructions)", "[1, 2, 0]"},
      {"t.hdmx = [9, 10]", "ok"},
      {"(len(t.hdmx), t.hdmx[1])", "(2, 10)"},
      {"t.instructions = 5", "RuntimeError: Sequence expected to be assigned"},
      {"t.instructions = [1, 'a']", "TypeError: CXX: type error."},
      {"list(t.instructions)", "[1, 2, 0]"},
      {"p = TTPoint(); t.points = [p, p]", "ok"},
      {"len(t.points)", "2"},
      {"t.points = [p, 5]", "RuntimeError: Element being assigned has inappropriate type"},
      {"len(t.points)", "2"},
      {"b = t.bounding_box; b.ll = Point(-7, 3)", "ok"},
      {"(t.bounding_box.ll.x, t.bounding_box.ll.y)", "(-7.0, 3.0)"},
      {"t.bounding_box = Rect(Point(10, 20), Point(1, 2))", "ok"},
      {"(t.bounding_box.ll.y, t.bounding_box.ur.x)", "(20.0, 1.0)"},
      {"t.bounding_box = 5", "RuntimeError: Rect is expected to be assigned"},
  });
}

TEST(GlyphEffects, AuditRecordsShowTheCheckersProblems) {
  // A curve that is straight and a nearly horizontal line.
  const std::string text = "M 0 0 L 0 100 C 30 100 70 100 100 100 L 100 2 L 50 0";
  BindEffectGlyph("g", GlyphFromText(text));
  std::unique_ptr<GLYPH> copy(GlyphFromText(text));
  // The problem list comes from a pair of plain functions, so the deleter is given by hand and the
  // list is freed even when an ASSERT leaves the test early.
  std::unique_ptr<SPLIST, void (*)(SPLIST*)> want(InitProblemList(), DestroyProblemList);
  RunShapeProbe(want.get(), 0, copy.get());
  ASSERT_GT(want->count, 1);
  // The text is kept in a named string because the table below holds only a pointer to its
  // characters.
  const std::string sameCount = "len(recs) == " + std::to_string(want->count);
  // Dropping g leaves the records as the glyph's remaining holders, and the parent's name must
  // still read. Each read of p or position builds a new Point, so the two are equal without being
  // the same object. An outline without problems gives an empty list, not None.
  RunTable({
      {"g.name = 'probe'; recs = g.Audit(); g = None; len(recs)", "ok"},
      {sameCount.c_str(), "True"},
      {"recs[0].CanBeFixed()", "1"},
      {"(recs[0].p == recs[0].position, recs[0].p is recs[0].position, type(recs[0].t).__name__)",
       "(True, False, 'float')"},
      {"recs[0].parent.name", "'probe'"},
      {"repr(recs[0]).startswith('<AuditRecord: parent: \"probe\", id: ')", "True"},
      {"recs[0].index = 1", "TypeError: 'AuditRecord' object has only read-only attributes (assign to .index)"},
      {"recs[0].CanBeFixed(1)", "RuntimeError: Incorrect # of args:\n  AuditRecord.CanBeFixed()"},
      {"recs[0].Repair(0)", "RuntimeError: Incorrect # of args:\n  AuditRecord.Repair(void)"},
      {"AuditRecord()", "RuntimeError: AuditRecord cannot be created explicitly. Use Glyph.Audit(void)"},
      {"GlyphAudit(1)", "RuntimeError: GlyphAudit cannot be created explicitly"},
      {"Glyph(1, [Node(nMOVE, Point(0, 0)), Node(nLINE, Point(0, 100)), Node(nLINE, Point(100, 100)), "
       "Node(nLINE, Point(100, 0))]).Audit(0)",
       "[]"},
      {"Glyph().Audit(1)",
       "RuntimeError: Specified layer is out of Glyph's range:\n  Glyph.Audit([integer layer_index])"},
  });
  // Every record is compared with the checker's own entry at the same place, so the order has to
  // match too. Points hold floats, which is why ".0" is added to the integer coordinates.
  for (int i = 0; i < want->count; ++i) {
    SCOPED_TRACE(i);
    const SP_BASE* p = want->data[i];
    EXPECT_EQ(Probe("(recs[" + std::to_string(i) + "].index, recs[" + std::to_string(i) + "].p.x, recs[" +
                    std::to_string(i) + "].p.y)"),
              "(" + std::to_string(p->node) + ", " + std::to_string(p->GetPosition().x) + ".0, " +
                  std::to_string(p->GetPosition().y) + ".0)");
  }
  // Repair changes the checked glyph, not the record.
  EXPECT_EQ(Probe("k = recs[0].index; n = len(recs[0].parent)"), "ok");
  // The record keeps the index it was made with even though the repair may have renumbered or
  // removed nodes in its parent.
  EXPECT_EQ(Probe("recs[0].Repair()"), "1");
  EXPECT_EQ(Probe("recs[0].index == k"), "True");
}

TEST(GlyphEffects, ImageBlockTransferClipsAtBothImages) {
  // The rectangle's second corner is exclusive. In the first copy the source columns -2 to 1 go to
  // 5 to 8, and only 0 and 1 exist, so pixels 7 and 8 are set. In the second, the offset of -8
  // leaves source columns 8 to 15 for pixels 0 to 7, and only row 2 lies inside. The third
  // rectangle is 2147483648 wide, one more than an int holds. Reversed corners copy nothing. A row
  // of 10 pixels takes 2 bytes, hence 6 bytes for the empty image.
  RunTable({
      {"s = Image(16, 4); s.Clear(1); d = Image(10, 3)", "ok"},
      // A block of 4 x 2 from (-2, 1): two columns fall off the source.
      {"s.ImageBlt(d, Rect(Point(-2, 1), Point(2, 3)), Point(5, 0)); [d.GetPixel(x, 0) for x in range(10)]", "ok"},
      {"[[d.GetPixel(x, y) for x in range(10)] for y in range(3)]",
       "[[0, 0, 0, 0, 0, 0, 0, 1, 1, 0], [0, 0, 0, 0, 0, 0, 0, 1, 1, 0], [0, 0, 0, 0, 0, 0, 0, 0, 0, 0]]"},
      {"d.Clear(0); s.ImageBlt(d, Rect(Point(0, 0), Point(16, 4)), Point(-8, 2)); d.data", "ok"},
      {"[d.GetPixel(x, 2) for x in range(10)], d.GetPixel(0, 1)", "([1, 1, 1, 1, 1, 1, 1, 1, 0, 0], 0)"},
      // Corners farther apart than an int reaches.
      {"d.Clear(0); s.ImageBlt(d, Rect(Point(-1, 0), Point(2147483647, 1)), Point(0, 0))", "ok"},
      {"[d.GetPixel(x, 0) for x in range(10)]", "[0, 1, 1, 1, 1, 1, 1, 1, 1, 1]"},
      {"d.Clear(0); s.ImageBlt(d, Rect(Point(4, 4), Point(0, 0)), Point(0, 0))", "ok"},
      {"d.data", "b'\\x00\\x00\\x00\\x00\\x00\\x00'"},
      {"Image().ImageBlt(d, Rect(), Point())",
       "RuntimeError: Image is empty:\n  Image.ImageBlt(Image dest, Rect source_rect, Point dest_point)"},
      {"s.ImageBlt(Image(), Rect(), Point())",
       "RuntimeError: Destination image is empty:\n  Image.ImageBlt(Image dest, Rect source_rect, Point dest_point)"},
      {"s.ImageBlt(5, Rect(), Point())", "RuntimeError: Image type is expected in arg 1: Image.ImageBlt(...)"},
      {"s.ImageBlt(d, Rect())",
       "RuntimeError: Incorrect # of args to:\n  Image.ImageBlt(Image dest, Rect source_rect, Point dest_point)"},
  });
}

}  // namespace

// Values outside what the effects' panels allow raise, naming the method,
// the argument and the value, and leave the glyph as it was.
TEST(GlyphEffects, ValuesOutsideTheirRangeRaiseAndLeaveTheGlyph) {
  // This test stands after the unnamed namespace but in the same source file, so the helper and
  // the using declarations are still visible.
  GLYPH* g = BindEffectGlyph("r", MakeLayeredGlyph({"M 0 0 L 100 0 L 100 100 L 0 100"}));
  const std::string before = WriteOutline(*g, 0);
  // Each call breaks one limit and keeps its other arguments legal, so the argument named in the
  // error is unambiguous. The extreme values would overflow or run for very long if they reached
  // the engine, so the check has to come first. The limits differ by method: a width of -1 is
  // refused by Extrude3D, while the brush of Distance may go down to -1000.
  const struct {
    const char* call;
    const char* error;
  } cases[] = {
      {"r.Gradient(10, 0, 2147483647)", "RuntimeError: Glyph.Gradient: stripes 2147483647 is outside 0..1000"},
      {"r.Gradient(10, 0, 40, -2147483647, 100)",
       "RuntimeError: Glyph.Gradient: start -2147483647 is outside -16000..16000"},
      {"r.College(2147483647, 10)", "RuntimeError: Glyph.College: outline_width 2147483647 is outside 0..1000"},
      {"r.Shadow(10, Point(-20000, 0))", "RuntimeError: Glyph.Shadow: p_shift.x -20000 is outside -16000..16000"},
      {"r.Extrude3D(-1, Point(0, 0))", "RuntimeError: Glyph.Extrude3d: outline_width -1 is outside 0..1000"},
      {"r.Rotate3D(1000, 1e300, 0)", "RuntimeError: Glyph.Rotate3D: angleY 1e+300 is outside -1000..1000"},
      {"r.Distance(2147483647, 10, 1)", "RuntimeError: Glyph.Distance: brush_width 2147483647 is outside -1000..1000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Probe(c.call), c.error) << c.call;
    // The outline is compared after each call and not once at the end, so a partial change is
    // reported against the call that made it.
    EXPECT_EQ(WriteOutline(*g, 0), before) << c.call;
  }
}
