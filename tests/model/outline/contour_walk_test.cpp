/*
 * Walks small hand-made outlines, and glyphs from installed fonts, into iterators and checks what
 * each iterator receives, measures or builds. CONTOUR::Walk turns stored nodes into a sequence of
 * begin, move, line, curve, quadratic, close and end calls. RecordingIterator writes these down as
 * strings, so a test can compare the exact order. Other iterators sit between the walk and a
 * target, changing the calls on the way, and SIMPLE_ITERATOR ends such a chain by appending nodes
 * to a CONTOUR. Some tests call an iterator directly, without a walk, to control the segments it
 * sees.
 */
#include <gtest/gtest.h>

#include "model/glyph/glyph.h"
#include "model/outline/contour.h"
#include "model/outline/outline_iterators.h"
#include "support/freetype_font.h"
#include "support/outline_builder.h"
#include "support/outline_distance.h"
#include "support/recording_iterator.h"

using V = std::vector<std::string>;

TEST(ContourWalk, EmptyOutlineStillClosesAndEnds) {
  CONTOUR c(1);
  RecordingIterator r;
  c.Walk(&r, 0, 0, 0);
  // The close comes although no move preceded it, so an iterator used with Walk has to accept
  // Close with no contour begun.
  EXPECT_EQ(r.calls, (V{"B", "Z", "E"}));
}

// Quadratic coordinates arrive doubled, which keeps a midpoint with a half unit exact. Here the
// off-curve points (10,0) and (20,10) imply the on-curve point (15,5), reported as 30,10, and the
// line node (20,20) is reported as 40,40. Moves are not doubled. The last number is 1 just for the
// quadratic that ends on the line node; those ending on an implied point or on the contour start
// give 0.
TEST(ContourWalk, QuadraticRunsUseImpliedMidpoints) {
  CONTOUR c(1);
  Add(c, Pt(nMOVE, 0, 0));
  Add(c, Pt(nOFF, 10, 0));
  Add(c, Pt(nOFF, 20, 10));
  Add(c, Pt(nLINE, 20, 20));
  Add(c, Pt(nOFF, 0, 20));
  RecordingIterator r;
  c.Walk(&r, 0, 0, 0);
  // Two quadratics for the first run (the second ends on the line node),
  // then the last off-curve point's run ends at the contour start.
  EXPECT_EQ(r.calls, (V{"B", "M 0,0", "Q 0,0 20,0 30,10 0", "Q 30,10 40,20 40,40 1", "Q 40,40 0,40 0,0 0", "Z", "E"}));
}

TEST(ContourWalk, OnlyOffCurvePointsAfterMove) {
  CONTOUR c(1);
  Add(c, Pt(nMOVE, 0, 0));
  Add(c, Pt(nOFF, 10, 0));
  Add(c, Pt(nOFF, 10, 10));
  RecordingIterator r;
  // A start of -1 still gives the move and the close but leaves out the begin and end calls,
  // unlike a start of 0. The implied point between (10,0) and (10,10) is (10,5), doubled to 20,10.
  c.Walk(&r, 0, -1, 0);
  EXPECT_EQ(r.calls, (V{"M 0,0", "Q 0,0 20,0 20,10 0", "Q 20,10 20,20 0,0 0", "Z"}));
}

TEST(ContourWalk, SkipFlagsAndPositiveStart) {
  CONTOUR c(1);
  Add(c, Pt(nMOVE | nOPEN, 0, 0));
  Add(c, Pt(nLINE, 5, 0));
  AddSquare(c, 100, 100, 10);
  RecordingIterator closedOnly;
  // The last argument selects contours: 1 passes over the open ones, 2 over the closed ones, and 0
  // keeps both.
  c.Walk(&closedOnly, 0, 0, 1);
  EXPECT_EQ(closedOnly.calls, (V{"B", "M 100,100", "L 110,100", "L 110,110", "L 100,110", "Z", "E"}));

  RecordingIterator openOnly;
  c.Walk(&openOnly, 0, 0, 2);
  EXPECT_EQ(openOnly.calls, (V{"B", "M 0,0 open", "L 5,0", "Z", "E"}));

  RecordingIterator tail;
  // Node 4 is the third node of the square, after two nodes of the open contour. A positive start
  // gives the bare segments from that node on: no begin, move, close or end.
  c.Walk(&tail, 0, 4, 0);
  EXPECT_EQ(tail.calls, (V{"L 110,110", "L 100,110"}));
}

TEST(ContourWalk, PerLayerFieldsFollowTheWalk) {
  CONTOUR c(2);
  Add(c, MakeNode(nMOVE, {{{0, 0}, {10, 10}}}, 2));
  // MakeNode takes the end point first and then the two handles, each with one entry per layer,
  // whereas the Curve call has the order start, handle, handle, end.
  Add(c, MakeNode(nCURVE, {{{30, 0}, {60, 10}}, {{10, 10}, {20, 20}}, {{20, 10}, {40, 20}}}, 2));
  struct Probe : RecordingIterator {
    LONGPOINT layer1[4];
    void Curve(LONGPOINT a, LONGPOINT b, LONGPOINT c, LONGPOINT d) override {
      RecordingIterator::Curve(a, b, c, d);
      // The call's arguments carry the walked layer only; the points of the other layers are read
      // from the iterator's curves field. They are copied during the call, so the checks after the
      // walk see this segment's values.
      for (int i = 0; i < 4; ++i) layer1[i] = curves[1][i];
    }
  } p;
  c.Walk(&p, 0, 0, 0);
  EXPECT_EQ(p.calls[2], "C 0,0 10,10 20,10 30,0");
  EXPECT_EQ(p.layer1[0], LONGPOINT(10, 10));
  EXPECT_EQ(p.layer1[3], LONGPOINT(60, 10));
  EXPECT_EQ(p.lines[1][0], LONGPOINT(60, 10));  // closing segment of layer 1
}

// Walking into a SIMPLE_ITERATOR rebuilds the outline.
TEST(SimpleIterator, RebuildsOutlines) {
  CONTOUR src(1);
  Add(src, Pt(nMOVE, 0, 0));
  Add(src, Pt(nLINE, 100, 0));
  Add(src, Pt(nLINE, 100, 100));
  Add(src, Pt(nLINE, 0, 0));  // returns to the start: the closing line node goes
  // This contour has no on-curve point but its start. The implied points (75,225) and (75,275)
  // pass through the walk as quadratic ends, yet must not turn into nodes of the rebuilt outline.
  Add(src, Pt(nMOVE, 0, 200));
  Add(src, Pt(nOFF, 50, 200));
  Add(src, Pt(nOFF, 100, 250));
  Add(src, Pt(nOFF, 50, 300));
  CONTOUR out(1);
  SIMPLE_ITERATOR s(&out);
  src.Walk(&s, 0, 0, 0);
  EXPECT_EQ(Dump(out), (std::vector<std::vector<int>>{{nMOVE, 0, 0},
                                                      {nLINE, 100, 0},
                                                      {nLINE, 100, 100},
                                                      {nMOVE, 0, 200},
                                                      {nOFF, 50, 200},
                                                      {nOFF, 100, 250},
                                                      {nOFF, 50, 300}}));
}

TEST(SimpleIterator, MovesCollapseAndStraightCurvesBecomeLines) {
  CONTOUR out(1);
  SIMPLE_ITERATOR s(&out);
  s.Move({0, 0}, 0);
  // A move straight after a move replaces it, so the four nodes are one move, one line and two
  // curves. The first curve becomes a line because its handles (10,10) and (20,20) lie on the
  // chord from (5,5) to (30,30).
  s.Move({5, 5}, 0);
  s.Curve({5, 5}, {10, 10}, {20, 20}, {30, 30});
  s.Curve({30, 30}, {40, 30}, {50, 40}, {50, 50});
  s.Curve({50, 50}, {50, 60}, {40, 70}, {30, 70});
  EXPECT_EQ(out.nodeCount, 4);
  EXPECT_EQ(Dump(out)[0], (std::vector<int>{nMOVE, 5, 5}));
  EXPECT_EQ(out.GetNode(1)->Type(), nLINE);
  // The joint of the two curves is smooth (tangents (0, 10) and (0, 10)).
  EXPECT_EQ(out.GetNode(2)->header & nALIGNMASK, nFIXED);
}

TEST(OutlineIterators, RenderContourGivesOnlyLines) {
  CONTOUR c(1);
  Add(c, Pt(nMOVE, 0, 0));
  Add(c, Curve(0, 100, 100, 100, 100, 0));
  Add(c, Pt(nOFF, 50, -50));
  RecordingIterator r;
  RENDER_CONTOUR_ITERATOR rc(&r);
  c.Walk(&rc, 0, 0, 0);
  EXPECT_EQ(r.Count('C'), 0);
  EXPECT_EQ(r.Count('Q'), 0);
  EXPECT_GT(r.Count('L'), 10);
  // The curve's lines end exactly on its end point, the quadratic's on the start.
  EXPECT_EQ(r.calls[r.calls.size() - 3], "L 0,0");
}

TEST(OutlineIterators, BarAndLimitMeasure) {
  CONTOUR ring(1);
  AddSquare(ring, 0, 0, 100);
  AddSquare(ring, 25, 25, 50);
  BAR_ITERATOR miss(500);
  RENDER_CONTOUR_ITERATOR r1(&miss);
  ring.Walk(&r1, 0, 0, 0);
  // These are the starting values, left as they were because nothing was hit; minimum above
  // maximum therefore means no crossing.
  EXPECT_EQ(miss.minimum, 1000000);
  EXPECT_EQ(miss.maximum, -1000000);
  BAR_ITERATOR mid(50);
  RENDER_CONTOUR_ITERATOR r2(&mid);
  ring.Walk(&r2, 0, 0, 0);
  // The level 50 passes through both squares, with edges at 0, 25, 75 and 100; only the outermost
  // pair is kept.
  EXPECT_EQ(mid.minimum, 0);
  EXPECT_EQ(mid.maximum, 100);
  // The band from 10 to 20 stays clear of the inner square, which begins at 25, so it measures the
  // outer square alone.
  LIMIT_ITERATOR band(10, 20);
  RENDER_CONTOUR_ITERATOR r3(&band);
  ring.Walk(&r3, 0, 0, 0);
  EXPECT_EQ(band.minimum, 0);
  EXPECT_EQ(band.maximum, 100);
}

TEST(OutlineIterators, NoPeregibSplitsSymmetricSCurve) {
  RecordingIterator r;
  NO_PEREGIB_ITERATOR it(&r);
  // With x control values evenly spaced, x is 300t and y is 300t(1-t)(1-2t). The bend changes
  // direction at t = 0.5, the point (150,0), which gives two pieces.
  it.Curve({0, 0}, {100, 100}, {200, -100}, {300, 0});
  EXPECT_EQ(r.Count('C'), 2);
  RecordingIterator plain;
  NO_PEREGIB_ITERATOR it2(&plain);
  it2.Curve({0, 0}, {0, 100}, {100, 100}, {100, 0});  // no inflection
  EXPECT_EQ(plain.Count('C'), 1);
}

TEST(OutlineIterators, IntersectMarksLineCrossings) {
  RecordingIterator r;
  INTERSECT_ITERATOR it(VECTOR({50, -10}, {50, 10}), &r, nullptr);
  it.Move({0, 0}, 1);
  it.Line({100, 0});
  it.Line({100, 100});
  EXPECT_TRUE(it.found);
  // The crossed line arrives as a marked piece up to the crossing and a plain piece for the rest.
  // The second line lies at x = 100, away from the cut, and passes unchanged.
  EXPECT_EQ(r.calls, (V{"M 0,0 open", "LM 50,0 1", "L 100,0", "L 100,100"}));
}

TEST(OutlineIterators, MakeExtremesSplitsAtExtremes) {
  RecordingIterator r;
  MAKE_EXTREMES_ITERATOR it(&r);
  // The maximum is at t = 0.5, the point (50,75). In x the curve is extreme only at its own ends,
  // which need no split. The trailing 1 marks the end made by the split, the 0 the curve's
  // original end.
  it.Curve({0, 0}, {0, 100}, {100, 100}, {100, 0});  // one maximum in y
  ASSERT_EQ(r.calls.size(), 2u);
  EXPECT_EQ(r.calls[0].substr(0, 3), "CM ");
  EXPECT_EQ(r.calls[0].back(), '1');
  EXPECT_EQ(r.calls[1].back(), '0');
}

TEST(OutlineIterators, ToCurvesMakesExactCubicAndMapsNodes) {
  CONTOUR src(1);
  Add(src, Pt(nMOVE, 0, 0));
  Add(src, Pt(nOFF, 30, 30));
  Add(src, Pt(nLINE, 60, 0));
  Add(src, Pt(nLINE, 60, -50));
  CONTOUR out(1);
  SIMPLE_ITERATOR s(&out);
  TO_CURVES_ITERATOR tc(&s, &src);
  src.Walk(&tc, 0, 0, 0);
  // Each cubic handle lies two thirds of the way from an end point to the off-curve point: from
  // (0,0) towards (30,30) is (20,20), and from (60,0) it is (40,20). Dump lists the end point
  // before the handles.
  EXPECT_EQ(Dump(out),
            (std::vector<std::vector<int>>{{nMOVE, 0, 0}, {nCURVE, 60, 0, 20, 20, 40, 20}, {nLINE, 60, -50}}));
  EXPECT_EQ(tc.nodeMap[0], 0);
  // An off-curve point has no node of its own in the cubic outline, hence -1.
  EXPECT_EQ(tc.nodeMap[1], -1);
  EXPECT_EQ(tc.nodeMap[2], 1);
  EXPECT_EQ(tc.nodeMap[3], 2);
  // One entry beyond the last source node maps the source's node count, 4, to the target's, 3.
  EXPECT_EQ(tc.nodeMap[4], 3);
}

TEST(OutlineIterators, ToSplinesConvertsCurvesAndMapsNodes) {
  CONTOUR src(1);
  Add(src, Pt(nMOVE, 0, 0));
  // Both handles lead back to the same off-curve point: (3 * 20 - 0) / 2 = 30 from the start and
  // (3 * 40 - 60) / 2 = 30 from the end in x, and 30 in y. One off-curve point is therefore
  // enough.
  Add(src, Curve(20, 20, 40, 20, 60, 0));  // an exact raised quadratic
  Add(src, Pt(nLINE, 60, -50));
  CONTOUR out(1);
  SIMPLE_ITERATOR s(&out);
  TO_SPLINES_ITERATOR ts(&s, &src);
  src.Walk(&ts, 0, 0, 0);
  EXPECT_EQ(Dump(out),
            (std::vector<std::vector<int>>{{nMOVE, 0, 0}, {nOFF, 30, 30}, {nLINE, 60, 0}, {nLINE, 60, -50}}));
  EXPECT_EQ(ts.nodeMap[1], 2);
  EXPECT_EQ(ts.nodeMap[2], 3);
}

TEST(OutlineIterators, BreakIteratorRecordsMarkedEnds) {
  CONTOUR out(1);
  BREAK_ITERATOR b(&out);
  b.Move({0, 0}, 0);
  b.LineMarked({10, 0}, 1);
  b.Line({20, 0});
  const LONGPOINT c[4] = {{20, 0}, {20, 10}, {30, 20}, {40, 20}};
  b.CurveMarked(c, 1);
  ASSERT_EQ(b.breaks.count, 2);
  // The breaks are node indices in the output, with the move as node 0: the marked line ends on
  // node 1 and the marked curve on node 3.
  EXPECT_EQ(*b.breaks.GetAt(0), 1);
  EXPECT_EQ(*b.breaks.GetAt(1), 3);
  EXPECT_EQ(out.GetNode(1)->Type(), nLINE);
}

// Real outlines: DejaVu's quadratic glyphs walk into a SIMPLE_ITERATOR node
// for node; the URW cubic glyphs survive conversion to quadratic runs and
// back within a small distance.
TEST(OutlineIterators, RealGlyphsRebuildAndConvert) {
  FreeTypeFont dejavu("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // A missing font file fails the test here; it does not skip it.
  ASSERT_TRUE(dejavu.ok());
  int same = 0, total = 0;
  for (int gid = 0; gid < dejavu.GlyphCount(); gid += 7) {
    GLYPH g(1);
    if (!dejavu.LoadPoints(gid, &g) || g.nodeCount == 0) continue;
    CONTOUR out(1);
    SIMPLE_ITERATOR s(&out);
    g.Walk(&s, 0, 0, 0);
    ++total;
    same += out.IsEqual(&g, 0, 0);
  }
  // Glyphs that fail to load or are empty are passed over, so this lower bound keeps the
  // comparison from succeeding on next to nothing.
  EXPECT_GT(total, 500);
  EXPECT_GE(same * 100, total * 99) << same << " of " << total;

  FreeTypeFont urw("/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1");
  ASSERT_TRUE(urw.ok());
  int converted = 0;
  for (int gid = 1; gid < urw.GlyphCount(); gid += 5) {
    GLYPH g(1);
    if (!urw.Load(gid, &g) || g.nodeCount == 0) continue;
    CONTOUR quad(1);
    SIMPLE_ITERATOR sq(&quad);
    TO_SPLINES_ITERATOR ts(&sq, &g);
    g.Walk(&ts, 0, 0, 0);
    ASSERT_FALSE(quad.HasCurves());
    CONTOUR back(1);
    SIMPLE_ITERATOR sb(&back);
    TO_CURVES_ITERATOR tc(&sb, &quad);
    quad.Walk(&tc, 0, 0, 0);
    ASSERT_FALSE(back.HasOffCurvePoints());
    EXPECT_LT(Deviation(quad, g), 2.5) << urw.Name(gid);
    EXPECT_LT(Deviation(back, g), 4.0) << urw.Name(gid);
    EXPECT_LT(Deviation(g, back), 4.0) << urw.Name(gid);
    // Every source node maps inside the target or is dropped.
    for (int i = 0; i < g.nodeCount; ++i) EXPECT_LT(ts.nodeMap[i], quad.nodeCount + 1);
    ++converted;
  }
  EXPECT_GT(converted, 100);
}

// Cutting a two-master outline: each master is split at the parameters of
// the main layer's crossings.
TEST(OutlineIterators, IntersectSplitsEveryLayerAtTheSameParameters) {
  CONTOUR c(2);
  Add(c, MakeNode(nMOVE, {{{0, 0}, {0, 0}}}, 2));
  Add(c, MakeNode(nLINE, {{{100, 0}, {200, 0}}}, 2));
  Add(c, MakeNode(nCURVE, {{{0, 100}, {0, 200}}, {{100, 60}, {200, 120}}, {{60, 100}, {120, 200}}}, 2));
  CONTOUR mainOut(1), l0(1), l1(1);
  SIMPLE_ITERATOR m(&mainOut), s0(&l0), s1(&l1);
  CONTOUR_ITERATOR* layers[2] = {&s0, &s1};
  INTERSECT_ITERATOR cut(VECTOR({50, -10}, {50, 150}), &m, layers);
  c.Walk(&cut, 0, 0, 0);
  EXPECT_TRUE(cut.found);
  // The line and the curve cross once each (the closing line lies at x = 0).
  EXPECT_EQ(mainOut.nodeCount, c.nodeCount + 2);
  ASSERT_EQ(l1.nodeCount, mainOut.nodeCount);
  EXPECT_EQ(Dump(mainOut)[1], (std::vector<int>{nLINE, 50, 0}));
  // The main layer's line is cut at x = 50 of 100, t = 0.5, and the same t on the 200-unit line
  // gives 100. Cutting layer 1 by the line's position instead would give 50.
  EXPECT_EQ(Dump(l1)[1], (std::vector<int>{nLINE, 100, 0}));
  for (int i = 0; i < mainOut.nodeCount; ++i) {
    EXPECT_EQ(mainOut.GetNode(i)->Type(), l1.GetNode(i)->Type());
    // Layer 1 is layer 0 doubled, so the split points are too (up to rounding).
    EXPECT_NEAR(l1.GetNode(i)->X(0, 0, 1), 2 * l0.GetNode(i)->X(0, 0, 1), 1);
    // Each layer is rounded on its own: 33.3 becomes 33, doubled 66, while 66.6 becomes 67, one
    // unit apart.
    EXPECT_NEAR(l1.GetNode(i)->Y(0, 0, 1), 2 * l0.GetNode(i)->Y(0, 0, 1), 1);
  }
}

TEST(SimpleIterator, ClosingJunctionAlignmentAndCusps) {
  CONTOUR out(1);
  SIMPLE_ITERATOR s(&out);
  // A circle-like contour of two curves: both junctions are smooth.
  s.Move({0, 0}, 0);
  s.Curve({0, 0}, {0, 50}, {100, 50}, {100, 0});
  s.Curve({100, 0}, {100, -50}, {0, -50}, {0, 0});
  // The start's incoming tangent is known only once the contour closes. Node 2 lies on the start
  // but ends a curve, so it stays, and both nodes carry the mark.
  s.Close();
  EXPECT_EQ(out.GetNode(0)->header & nALIGNMASK, nFIXED);
  EXPECT_EQ(out.GetNode(1)->header & nALIGNMASK, nFIXED);
  EXPECT_EQ(out.GetNode(2)->header & nALIGNMASK, nFIXED);
  // A cusp: the tangents are parallel but reversed, so the node stays sharp.
  CONTOUR cusp(1);
  SIMPLE_ITERATOR c(&cusp);
  c.Move({0, 0}, 1);
  c.Curve({0, 0}, {30, 0}, {60, 30}, {100, 100});
  c.Curve({100, 100}, {70, 70}, {50, 0}, {0, -50});
  EXPECT_EQ(cusp.GetNode(1)->header & nALIGNMASK, 0);
}
