/*
 * Checks how an outline is turned into a stream of move, line, curve and close calls, and what
 * each iterator does with that stream. CONTOUR::Walk drives an iterator, and iterators can be
 * chained, so a filter such as RENDER_CONTOUR_ITERATOR passes its changed calls to the next one.
 * RecordingIterator ends a chain with strings to compare, while SIMPLE_ITERATOR ends it by
 * building a new outline. Some tests call the iterator methods directly to control the exact
 * input.
 */
#include <gtest/gtest.h>

#include "model/contour.h"
#include "model/outline_iterators.h"
#include "outline_builder.h"
#include "recording_iterator.h"

using V = std::vector<std::string>;

TEST(ContourWalk, EmptyOutlineStillClosesAndEnds) {
    CONTOUR c(1);
    RecordingIterator r;
    c.Walk(&r, 0, 0, 0);
    EXPECT_EQ(r.calls, (V{"B", "Z", "E"}));
}

// Quadratic points are reported at twice their coordinates, which keeps the implied midpoints
// whole. Between (10, 0) and (20, 10) the midpoint is (15, 5), reported as 30,10. The last number
// is 1 where a run ends on a real node, and 0 for a midpoint or for the return to the contour
// start.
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
    EXPECT_EQ(r.calls, (V{"B", "M 0,0", "Q 0,0 20,0 30,10 0", "Q 30,10 40,20 40,40 1",
                          "Q 40,40 0,40 0,0 0", "Z", "E"}));
}

TEST(ContourWalk, OnlyOffCurvePointsAfterMove) {
    CONTOUR c(1);
    Add(c, Pt(nMOVE, 0, 0));
    Add(c, Pt(nOFF, 10, 0));
    Add(c, Pt(nOFF, 10, 10));
    RecordingIterator r;
    // A start of -1 walks the same nodes but leaves out the B and E calls around the whole
    // outline. The two off-curve points meet at (10, 5), reported as 20,10.
    c.Walk(&r, 0, -1, 0);
    EXPECT_EQ(r.calls, (V{"M 0,0", "Q 0,0 20,0 20,10 0", "Q 20,10 20,20 0,0 0", "Z"}));
}

TEST(ContourWalk, SkipFlagsAndPositiveStart) {
    CONTOUR c(1);
    Add(c, Pt(nMOVE | nOPEN, 0, 0));
    Add(c, Pt(nLINE, 5, 0));
    AddSquare(c, 100, 100, 10);
    RecordingIterator closedOnly;
    // The last argument filters contours: 1 leaves out the open ones, 2 the closed ones, and 0
    // keeps both.
    c.Walk(&closedOnly, 0, 0, 1);
    EXPECT_EQ(closedOnly.calls, (V{"B", "M 100,100", "L 110,100", "L 110,110", "L 100,110", "Z", "E"}));

    RecordingIterator openOnly;
    c.Walk(&openOnly, 0, 0, 2);
    EXPECT_EQ(openOnly.calls, (V{"B", "M 0,0 open", "L 5,0", "Z", "E"}));

    RecordingIterator tail;
    // Nodes 0 and 1 are the open contour and 2 to 5 the square, so node 4 is its corner (110,
    // 110). A positive start sends only the remaining segments, with no begin, move, close or end
    // call.
    c.Walk(&tail, 0, 4, 0);
    EXPECT_EQ(tail.calls, (V{"L 110,110", "L 100,110"}));
}

TEST(ContourWalk, PerLayerFieldsFollowTheWalk) {
    CONTOUR c(2);
    Add(c, MakeNode(nMOVE, {{{0, 0}, {10, 10}}}, 2));
    // The node lists its end point first and then the two control points, each with one position
    // per layer. The callback gets them in drawing order: start, control, control, end.
    Add(c, MakeNode(nCURVE, {{{30, 0}, {60, 10}}, {{10, 10}, {20, 20}}, {{20, 10}, {40, 20}}}, 2));
    struct Probe : RecordingIterator {
        LONGPOINT layer1[4];
        void Curve(LONGPOINT a, LONGPOINT b, LONGPOINT c, LONGPOINT d) override {
            RecordingIterator::Curve(a, b, c, d);
            // The second layer does not come through the arguments, so it is copied from curves
            // during the call, while it describes this curve.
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
    Add(src, Pt(nMOVE, 0, 200));
    Add(src, Pt(nOFF, 50, 200));
    Add(src, Pt(nOFF, 100, 250));
    Add(src, Pt(nOFF, 50, 300));
    CONTOUR out(1);
    SIMPLE_ITERATOR s(&out);
    // The second contour ends on an off-curve point. The closing quadratic that Walk reports must
    // not add a node for the start point, so the result has just the three off-curve nodes again.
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
    // A move followed directly by another move leaves only the later one, so the contour starts at
    // (5, 5).
    s.Move({0, 0}, 0);
    s.Move({5, 5}, 0);
    // All four points lie on one diagonal, so this is stored as a line. With the move and the two
    // real curves that makes 4 nodes.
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
    // Both curved segments must really be flattened into many short lines, not replaced by one
    // chord each.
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
    // No edge is met at 500, so both values keep their starting points. A minimum above the
    // maximum is how a caller can tell that nothing was hit.
    EXPECT_EQ(miss.minimum, 1000000);
    EXPECT_EQ(miss.maximum, -1000000);
    BAR_ITERATOR mid(50);
    RENDER_CONTOUR_ITERATOR r2(&mid);
    ring.Walk(&r2, 0, 0, 0);
    // At 50 the outer square is met at 0 and 100 and the inner one at 25 and 75. Only the
    // outermost pair is kept.
    EXPECT_EQ(mid.minimum, 0);
    EXPECT_EQ(mid.maximum, 100);
    LIMIT_ITERATOR band(10, 20);
    RENDER_CONTOUR_ITERATOR r3(&band);
    ring.Walk(&r3, 0, 0, 0);
    // The band from 10 to 20 misses the inner square, which starts at 25, so the outer sides alone
    // give the result.
    EXPECT_EQ(band.minimum, 0);
    EXPECT_EQ(band.maximum, 100);
}

TEST(OutlineIterators, NoPeregibSplitsSymmetricSCurve) {
    RecordingIterator r;
    NO_PEREGIB_ITERATOR it(&r);
    // The control points lie on opposite sides of the chord, so the bend changes direction once,
    // halfway, and the curve is sent on as two pieces.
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
    // The cutting segment runs from (50, -10) to (50, 10) and meets only the first line. That line
    // is sent as a marked piece ending at (50, 0) and an unmarked rest; the second line passes
    // unchanged.
    EXPECT_EQ(r.calls, (V{"M 0,0 open", "LM 50,0 1", "L 100,0", "L 100,100"}));
}

TEST(OutlineIterators, MakeExtremesSplitsAtExtremes) {
    RecordingIterator r;
    MAKE_EXTREMES_ITERATOR it(&r);
    it.Curve({0, 0}, {0, 100}, {100, 100}, {100, 0});  // one maximum in y
    ASSERT_EQ(r.calls.size(), 2u);
    // The top is reached halfway, at (50, 75), and x has its extremes only at the ends, so there
    // is one split. The piece ending at the extreme carries mark 1, the one ending at the original
    // end point 0.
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
    EXPECT_EQ(Dump(out), (std::vector<std::vector<int>>{
                             {nMOVE, 0, 0}, {nCURVE, 60, 0, 20, 20, 40, 20}, {nLINE, 60, -50}}));
    EXPECT_EQ(tc.nodeMap[0], 0);
    // The off-curve node has no counterpart and maps to -1, which moves later nodes down by one.
    // The entry past the last source node maps to the new node count, 3.
    EXPECT_EQ(tc.nodeMap[1], -1);
    EXPECT_EQ(tc.nodeMap[2], 1);
    EXPECT_EQ(tc.nodeMap[3], 2);
    EXPECT_EQ(tc.nodeMap[4], 3);
}

TEST(OutlineIterators, ToSplinesConvertsCurvesAndMapsNodes) {
    CONTOUR src(1);
    Add(src, Pt(nMOVE, 0, 0));
    // The reverse of the raising step: (3 * 20 - 0) / 2 = 30 in both directions gives the single
    // off-curve point (30, 30).
    Add(src, Curve(20, 20, 40, 20, 60, 0));  // an exact raised quadratic
    Add(src, Pt(nLINE, 60, -50));
    CONTOUR out(1);
    SIMPLE_ITERATOR s(&out);
    TO_SPLINES_ITERATOR ts(&s, &src);
    src.Walk(&ts, 0, 0, 0);
    EXPECT_EQ(Dump(out), (std::vector<std::vector<int>>{
                             {nMOVE, 0, 0}, {nOFF, 30, 30}, {nLINE, 60, 0}, {nLINE, 60, -50}}));
    // The new off-curve node takes index 1, so the curve's end node moves from 1 to 2 and the line
    // after it from 2 to 3.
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
    // Breaks hold node indexes of the new outline. The marked line ends at node 1, the plain line
    // adds node 2 without a record, and the marked curve ends at node 3.
    EXPECT_EQ(*b.breaks.GetAt(0), 1);
    EXPECT_EQ(*b.breaks.GetAt(1), 3);
    EXPECT_EQ(out.GetNode(1)->Type(), nLINE);
}
