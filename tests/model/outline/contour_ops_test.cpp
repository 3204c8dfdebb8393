#include <gtest/gtest.h>

#include <vector>

#include "base/pack_stream.h"
#include "model/outline/contour.h"
#include "support/outline_builder.h"

namespace {

uint16_t Align(const CONTOUR& c, int i) { return c.GetNode(i)->header & nALIGNMASK; }

// An "O": two contours of four curves each, counter-clockwise outer and a
// clockwise inner one; curves meet with horizontal or vertical tangents.
void AddO(CONTOUR& c, int cx, int cy, int r) {
  const int k = r * 55 / 100;
  const int L = c.layers;
  Add(c, Pt(nMOVE, cx + r, cy, L));
  Add(c, Curve(cx + r, cy + k, cx + k, cy + r, cx, cy + r, L));
  Add(c, Curve(cx - k, cy + r, cx - r, cy + k, cx - r, cy, L));
  Add(c, Curve(cx - r, cy - k, cx - k, cy - r, cx, cy - r, L));
  Add(c, Curve(cx + k, cy - r, cx + r, cy - k, cx + r, cy, L));
}

}  // namespace

TEST(ContourAlignment, CollinearCurvesAndLines) {
  CONTOUR c(1);
  AddO(c, 500, 500, 200);
  // A contour with an oblique smooth join between two curves and a corner
  // between two lines.
  Add(c, Pt(nMOVE, 0, 0));
  Add(c, Curve(10, 10, 40, 40, 50, 50));
  Add(c, Curve(60, 60, 90, 80, 100, 80));
  Add(c, Pt(nLINE, 100, 0));
  Add(c, Pt(nLINE, 50, -20));
  c.MarkSmoothNodes(-1);
  for (int i = 0; i < c.nodeCount; ++i) EXPECT_EQ(Align(c, i), 0) << i;
  c.MarkSmoothNodes(0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Align(c, i), nFIXED) << i;
  EXPECT_EQ(Align(c, 4), nFIXED);  // closes onto the start with a vertical tangent
  EXPECT_EQ(Align(c, 0), nFIXED);
  EXPECT_EQ(Align(c, 6), nSMOOTH);  // oblique tangent
  EXPECT_EQ(Align(c, 8), 0);        // line meeting a line
  EXPECT_EQ(Align(c, 9), 0);
  // One node at a time gives the same answer, never nFIXED.
  c.GetNode(6)->header &= static_cast<uint16_t>(~nALIGNMASK);
  EXPECT_EQ(c.MarkSmoothNode(0, 6), 1);
  EXPECT_EQ(Align(c, 6), nSMOOTH);
  EXPECT_EQ(c.MarkSmoothNode(0, 2), 1);
  EXPECT_EQ(Align(c, 2), nSMOOTH);
  EXPECT_EQ(c.MarkSmoothNode(0, 8), 0);
}

namespace {

// A node of an alignment case: type, the points (end first, then the
// curve's handles) and the mark expected.
struct MarkNode {
  uint16_t type;
  std::vector<std::pair<int, int>> pts;
  uint16_t mark;
};

// The case in layer `at` of c; the other layers hold other points.
void MarkCase(CONTOUR& c, const std::vector<MarkNode>& nodes, int at) {
  const int layers = c.layers;
  for (const MarkNode& m : nodes) {
    std::vector<std::vector<std::pair<int, int>>> pts;
    for (const auto& p : m.pts) {
      std::vector<std::pair<int, int>> per;
      for (int l = 0; l < layers; ++l) per.push_back(l == at ? p : std::make_pair(p.second * 3 + l, -p.first));
      pts.push_back(per);
    }
    NODE n = MakeNode(static_cast<uint16_t>(m.type | nFIXED), pts, layers);  // old marks must go
    c.AppendNode(&n);
  }
}

}  // namespace

// Corners, tangents and smooth joins: near-collinear handles on either side
// of the parallel test, zero-length and unit handles, curves into lines and
// lines into curves, closing curves and lines, one-node contours, in every
// layer of a three-layer outline too.
TEST(ContourAlignment, MarksOfEveryKindOfJoin) {
  const uint16_t S = nSMOOTH, F = nFIXED;
  using P = std::pair<int, int>;
  auto M = [](int x, int y) { return MarkNode{nMOVE, {P(x, y)}, 0}; };
  auto L = [](int x, int y, uint16_t mark) { return MarkNode{nLINE, {P(x, y)}, mark}; };
  auto C = [](P c1, P c2, P e, uint16_t mark) { return MarkNode{nCURVE, {e, c1, c2}, mark}; };
  const std::vector<std::vector<MarkNode>> cases = {
      {{nMOVE, {P(0, 0)}, F},
       C(P(0, 100), P(100, 150), P(200, 200), S),       // (100,50) -> (100,51): 2|cross| 200 < 301
       C(P(300, 251), P(400, 300), P(500, 350), 0),     // (100,50) -> (100,52): 400 >= 302
       C(P(600, 402), P(700, 400), P(700, 500), F),     // vertical in, (1,100) out: 200 < 201
       C(P(701, 600), P(800, 600), P(800, 600), 0),     // zero-length handle in
       C(P(900, 700), P(899, 700), P(900, 700), F),     // unit horizontal handle in
       C(P(1000, 700), P(1000, 800), P(1001, 801), S),  // (1,1) in still counts
       C(P(1051, 851), P(1100, 900), P(1200, 900), S),  // into a line: never fixed
       L(1300, 901, 0),                                 // line into a line
       L(1400, 902, S),                                 // line into a curve
       C(P(1500, 903), P(0, 100), P(0, 0), F)},         // closes on its start, fixed with it
      {M(0, 0),
       C(P(0, 50), P(50, 100), P(100, 100), F),
       C(P(150, 100), P(300, 2), P(200, 1), S),  // along its closing line
       {nMOVE, {P(0, 0)}, S},
       C(P(100, 100), P(-100, -100), P(0, 0), S),  // one curve, smooth on itself
       {nMOVE, {P(0, 0)}, S},
       C(P(100, 1), P(200, 50), P(200, 100), 0),
       L(-100, -1, 0)},  // closing line along the start
      {M(5, 5), M(10, 10), L(20, 10, 0), M(0, 0), L(0, 0, 0), C(P(0, 0), P(0, 0), P(0, 0), 0), M(0, 0),
       C(P(50, 10), P(100, -100), P(100, 0), 0),  // (0,100) -> (1,99): 2|cross| 200 is not < 200
       C(P(101, 99), P(200, 200), P(300, 300), S), M(1, 1)},
      {M(0, 0), L(100, 0, 0),                        // (100,0) -> (99,1): 2|cross| 200 is not < 200
       C(P(199, 1), P(200, 50), P(200, 100), 0),     // into a unit line
       L(200, 101, 0),                               // line into a line
       L(201, 101, 0),                               // a unit line into a curve
       C(P(250, 101), P(300, 150), P(300, 200), S),  // into a line along it
       L(300, 300, 0), L(0, 300, 0)},
      {M(0, 0), C(P(0, 50), P(95, 95), P(100, 100), 0),  // (5,5) -> (1,0): aligned, the way out too short
       C(P(101, 100), P(200, 100), P(200, 200), 0),      // (0,100) -> (-1,99): 2 cross 200 is not < 200
       C(P(199, 299), P(100, 300), P(100, 400), 0)},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    for (int layers : {1, 3}) {
      for (int at = 0; at < layers; ++at) {
        CONTOUR c(layers);
        MarkCase(c, cases[k], at);
        c.MarkSmoothNodes(at);
        for (int i = 0; i < c.nodeCount; ++i)
          EXPECT_EQ(Align(c, i), cases[k][i].mark)
              << "case " << k << " layers " << layers << " at " << at << " node " << i;
      }
    }
  }
}

// One-layer outlines take their own way through the marks: they must agree
// with the same points in a layer of a two-layer outline, on short handles
// and small steps where near-parallel, zero and unit lengths are common.
TEST(ContourAlignment, OneLayerMarksAgreeWithLayered) {
  uint32_t seed = 12345;
  auto rnd = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
  };
  for (int round = 0; round < 300; ++round) {
    CONTOUR one(1), two(2);
    int x = 0, y = 0;
    const int count = 1 + rnd(30);
    for (int i = 0; i < count; ++i) {
      const int pick = rnd(10);
      const uint16_t type = i == 0 || pick == 0 ? nMOVE : pick < 4 ? nLINE : nCURVE;
      if (rnd(8) == 0) x = y = 0;  // back to the start now and then
      std::vector<std::pair<int, int>> pts;
      const int n = type == nCURVE ? 3 : 1;
      for (int p = 0; p < n; ++p) pts.emplace_back(x + rnd(7) - 3, y + rnd(7) - 3);
      if (rnd(2)) pts[0] = {x += rnd(5) - 2, y += rnd(5) - 2};
      std::vector<std::vector<std::pair<int, int>>> one1, two2;
      for (const auto& p : pts) {
        one1.push_back({p});
        two2.push_back({{p.first + 7, -p.second}, p});
      }
      NODE a = MakeNode(static_cast<uint16_t>(type | (rnd(2) ? nSMOOTH : 0)), one1, 1);
      NODE b = MakeNode(a.header, two2, 2);
      one.AppendNode(&a);
      two.AppendNode(&b);
    }
    one.MarkSmoothNodes(0);
    two.MarkSmoothNodes(1);
    for (int i = 0; i < count; ++i) ASSERT_EQ(Align(one, i), Align(two, i)) << "round " << round << " node " << i;
  }
}

TEST(ContourAlignment, ValidateTypesAfterARead) {
  CONTOUR c(1);
  Add(c, Pt(nMOVE | nSMOOTH, 0, 0));
  Add(c, Pt(nOFF | nSELECTED, 50, 100));
  Add(c, Curve(60, 100, 100, 60, 100, 0));
  Add(c, Pt(nLINE | nSMOOTH, 50, -10));
  c.ValidateTypes();
  EXPECT_EQ(c.GetNode(1)->header, nLINE);  // an off-curve before a curve becomes a plain line
  EXPECT_EQ(Align(c, 3), 0);               // the contour's last line does not meet its start
  EXPECT_EQ(Align(c, 0), 0);               // the node after the start is not a curve
}

TEST(ContourClosing, OpenContoursAndSnapping) {
  CONTOUR::closeSnapDistance = 3;
  CONTOUR c(2);
  Add(c, Pt(nMOVE | nOPEN, 0, 0, 2));
  Add(c, Curve(0, 50, 50, 100, 100, 100, 2));
  Add(c, Curve(150, 100, 2, -40, 2, 2, 2));
  EXPECT_TRUE(c.HasOpenContours());
  EXPECT_EQ(c.CloseContour(1), 1);
  EXPECT_FALSE(c.HasOpenContours());
  EXPECT_EQ(c.GetNode(2)->X(0, 1, 2), 0);  // within 3 units: snapped in every layer
  EXPECT_EQ(c.CloseContour(1), 0);

  CONTOUR d(1);
  AddSquare(d, 0, 0, 10);
  d.GetNode(0)->header |= nOPEN;
  Add(d, Pt(nMOVE | nOPEN, 50, 50));
  Add(d, Pt(nLINE, 60, 50));
  Add(d, Pt(nLINE, 50, 50));  // ends on its start
  d.CloseOpenContours();
  EXPECT_FALSE(d.GetNode(0)->header & nOPEN);
  EXPECT_TRUE(d.GetNode(4)->header & nOPEN);
  CONTOUR* open = d.CopyOpenContours();
  EXPECT_EQ(open->nodeCount, 3);
  delete open;
  d.RemoveClosingLines();
  EXPECT_EQ(d.nodeCount, 6);
  CONTOUR::ResetPreferences();
}

TEST(ContourSimplify, NullSegmentsRetractedCurvesAndSmallContours) {
  CONTOUR c(1);
  Add(c, Pt(nMOVE, 0, 0));
  Add(c, Pt(nLINE, 100, 0));
  Add(c, Pt(nLINE, 100, 0));                  // zero-length line
  Add(c, Curve(100, 0, 100, 100, 100, 100));  // retracted curve: a line
  Add(c, Curve(0, 100, 0, 100, 0, 100));      // zero-length curve
  AddSquare(c, 500, 500, 4);                  // a speck
  EXPECT_EQ(c.RemoveNullSegments(), 1);
  EXPECT_EQ(c.nodeCount, 4 + 4);
  EXPECT_EQ(c.StraightenCurve(2), 1);
  EXPECT_EQ(c.GetNode(2)->Type(), nLINE);
  EXPECT_EQ(c.StraightenCurves(), 0);
  EXPECT_EQ(c.RemoveSmallContours(0, 5), 1);
  EXPECT_EQ(c.nodeCount, 4);
}

TEST(ContourReverse, TwiceRestoresCubicOutlines) {
  CONTOUR c(2);
  AddO(c, 500, 500, 200);
  AddSquare(c, 0, 0, 50);
  Add(c, Curve(10, 60, 40, 60, 50, 50, 2));
  c.GetNode(2)->header |= nSELECTED;
  c.MarkSmoothNodes(0);
  CONTOUR orig(2);
  orig.Assign(static_cast<const CONTOUR*>(&c));
  std::vector<int> map(c.nodeCount + 2, -1);
  c.ReverseContours(map.data());
  ASSERT_EQ(c.nodeCount, orig.nodeCount);
  // The square comes first now, starting at its old last node.
  EXPECT_EQ(Dump(c)[0], (std::vector<int>{nMOVE, 50, 50}));
  for (int k = 0; k < orig.nodeCount; ++k) {
    const NODE* o = orig.GetNode(k);
    const NODE* n = c.GetNode(map[k]);
    EXPECT_EQ(o->GetPoint(0, 1, 2), n->GetPoint(0, 1, 2)) << k;
    EXPECT_EQ(o->header & (nSELECTED | nALIGNMASK), n->header & (nSELECTED | nALIGNMASK)) << k;
  }
  c.ReverseContours(nullptr);
  EXPECT_TRUE(c.IsEqual(&orig, -1, -1));
  for (int k = 0; k < orig.nodeCount; ++k) EXPECT_EQ(c.GetNode(k)->header, orig.GetNode(k)->header) << k;
}

TEST(ContourReverse, QuadraticRunsKeepTheirOffCurvePoints) {
  CONTOUR c(1);
  Add(c, Pt(nMOVE, 0, 0));
  Add(c, Pt(nOFF, 50, -50));
  Add(c, Pt(nLINE, 100, 0));
  Add(c, Pt(nOFF, 100, 50));
  Add(c, Pt(nOFF, 50, 100));
  Add(c, Pt(nLINE, 0, 50));
  c.ReverseContours(nullptr);
  const std::vector<std::vector<int>> want = {{nMOVE, 0, 50},  {nOFF, 50, 100}, {nOFF, 100, 50},
                                              {nLINE, 100, 0}, {nOFF, 50, -50}, {nLINE, 0, 0}};
  EXPECT_EQ(Dump(c), want);

  // A contour that ends with an off-curve point starts again at its start.
  CONTOUR d(1);
  Add(d, Pt(nMOVE, 0, 0));
  Add(d, Pt(nLINE, 100, 0));
  Add(d, Pt(nOFF, 50, 80));
  std::vector<int> map(5, -1);
  d.ReverseContours(map.data());
  const std::vector<std::vector<int>> want2 = {{nMOVE, 0, 0}, {nOFF, 50, 80}, {nLINE, 100, 0}, {nLINE, 0, 0}};
  EXPECT_EQ(Dump(d), want2);
  EXPECT_EQ(map[0], 3);
  EXPECT_EQ(map[2], 1);
}

TEST(ContourCompare, OutlinesForBlending) {
  CONTOUR a(1), b(1);
  AddSquare(a, 0, 0, 100);
  AddSquare(b, 0, 0, 300);
  Add(b, Pt(nLINE, 0, 150));
  // Without flag 1 only the contour count matters.
  EXPECT_EQ(a.CompareOutlines(&b, 0), 1);
  EXPECT_EQ(a.CompareOutlines(&b, 1), 0);
  EXPECT_EQ(a.CompareOutlines(nullptr, 1), 0);
  CONTOUR e1(1), e2(1);
  EXPECT_EQ(e1.CompareOutlines(&e2, 3), 1);

  // Node types match node by node however different the shapes are.
  CONTOUR p(1), q(1);
  Add(p, Pt(nMOVE, 0, 0));
  Add(p, Curve(0, 100, 400, 100, 400, 0));
  Add(p, Pt(nLINE, 200, -50));
  Add(q, Pt(nMOVE, 0, 0));
  Add(q, Curve(0, 20, 400, 20, 400, 0));
  Add(q, Pt(nLINE, 200, -50));
  EXPECT_EQ(p.CompareOutlines(&q, 1), 1);
  // Bulge 37.5 x 400 / 600 = 25 against about 133: only the larger one
  // failing the "twice as large" rule counts.
  EXPECT_EQ(q.CompareOutlines(&p, 3), 1);
  EXPECT_EQ(p.CompareOutlines(&q, 3), 0);

  CONTOUR o(1);
  Add(o, Pt(nMOVE, 0, 0));
  Add(o, Pt(nOFF, 0, 100));
  Add(o, Pt(nLINE, 100, 100));
  EXPECT_EQ(o.CompareOutlines(&o, 1), 0);  // off-curve points never blend
}

TEST(ContourCompare, SameShapeAllowsOneUnit) {
  CONTOUR a(1), b(1);
  AddSquare(a, 0, 0, 100);
  AddSquare(b, 40, 40, 100);
  EXPECT_TRUE(a.IsSameShape(&b));
  b.GetNode(2)->SetXY(0, 0, 1, 141, 141);
  EXPECT_FALSE(a.IsSameShape(&b));  // offset differs by (1, 1): squared 2 > 1
  b.GetNode(2)->SetXY(0, 0, 1, 141, 140);
  EXPECT_TRUE(a.IsSameShape(&b));
}

TEST(ContourStreams, SelectionAndNodeFlagsRoundTrip) {
  CONTOUR c(1);
  for (int i = 0; i < 40; ++i) Add(c, Pt(i % 10 == 0 ? nMOVE : nLINE, i, i));
  for (int i : {0, 31, 32, 39}) c.GetNode(i)->header |= nSELECTED;
  c.GetNode(17)->header |= nMARK1;
  c.GetNode(18)->header |= nMARK2;
  PACKSTREAM s;
  s.Create(16);
  s.grow = 1;
  ASSERT_TRUE(c.WriteSelection(s));
  ASSERT_TRUE(c.WriteNodeFlags(s));
  c.UnselectAll();
  c.GetNode(5)->header |= nSELECTED;
  s.Rewind();
  ASSERT_TRUE(c.ReadSelection(s));
  int last = 0;
  EXPECT_EQ(c.CountSelected(&last), 4);
  EXPECT_EQ(last, 39);
  EXPECT_FALSE(c.GetNode(5)->IsSelected());
  CONTOUR d(1);
  for (int i = 0; i < 40; ++i) Add(d, Pt(nLINE, 0, 0));
  ASSERT_TRUE(d.ReadNodeFlags(s));
  EXPECT_EQ(d.GetNode(17)->header & (nMARK1 | nMARK2), nMARK1);
  EXPECT_EQ(d.GetNode(18)->header & (nMARK1 | nMARK2), nMARK2);
  EXPECT_EQ(d.GetNode(16)->header & (nMARK1 | nMARK2), 0);
}
