// Outline effects and the envelope warp on hand-made glyphs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "model/outline/outline_iterators.h"
#include "support/outline_builder.h"
#include "support/rect_glyph.h"
#include "transform/action_kinds.h"
#include "transform/envelope_warp.h"
#include "transform/outline_effects.h"

namespace {

// Node type and point 0 of every node.
std::vector<std::vector<int>> Nodes(const GLYPH& g) { return Dump(g); }

GLYPH OpenLine(int length) {
  GLYPH g(1);
  Add(g, Pt(uint16_t(nMOVE | nOPEN), 0, 0));
  Add(g, Pt(nLINE, length, 0));
  return g;
}

// A closed triangle whose first side is a 100-unit line along y = 0.
GLYPH Triangle() {
  GLYPH g(1);
  Add(g, Pt(nMOVE, 0, 0));
  Add(g, Pt(nLINE, 100, 0));
  Add(g, Pt(nLINE, 0, 100));
  return g;
}

std::vector<int> XsOnBaseline(const GLYPH& g) {
  std::vector<int> xs;
  for (const auto& n : Dump(g))
    if (n[2] == 0) xs.push_back(n[1]);
  return xs;
}

}  // namespace

TEST(AddNodes, CutsLinesIntoEvenSteps) {
  struct Case {
    int step;
    std::vector<int> xs;  // nodes on the 100-unit side, in order
  };
  const Case cases[] = {{20, {0, 20, 40, 60, 80, 100}}, {30, {0, 33, 67, 100}}, {200, {0, 100}}};
  for (const Case& c : cases) {
    GLYPH g = Triangle();
    EFFECT_ADDNODES e;
    e.step = c.step, e.linesOnly = 1;
    e.Apply(&g, nullptr, 0);
    EXPECT_EQ(XsOnBaseline(g), c.xs) << c.step;
  }
}

TEST(AddNodes, ClosesOpenContoursAndKeepsShortCurves) {
  GLYPH open = OpenLine(100);
  EFFECT_ADDNODES e;
  e.step = 50;
  e.Apply(&open, nullptr, 0);
  // Open no more; the closing segment back to the start is cut as well.
  EXPECT_EQ(open.GetNode(0)->header & nOPEN, 0);
  EXPECT_EQ(Nodes(open),
            (std::vector<std::vector<int>>{{nMOVE, 0, 0}, {nLINE, 50, 0}, {nLINE, 100, 0}, {nLINE, 50, 0}}));
  // A curve shorter than half a step keeps its end point as one piece.
  GLYPH c(1);
  Add(c, Pt(nMOVE, 0, 0));
  Add(c, Curve(3, 4, 7, 4, 10, 0));
  Add(c, Pt(nLINE, 10, -200));
  EFFECT_ADDNODES big;
  big.step = 100;
  big.Apply(&c, nullptr, 0);
  bool end = false;
  for (const auto& n : Nodes(c)) end |= n[1] == 10 && n[2] == 0;
  EXPECT_TRUE(end);
  // A step of 0 or less changes nothing.
  GLYPH t = Triangle();
  const auto before = Nodes(t);
  for (int step : {0, -5}) {
    EFFECT_ADDNODES z;
    z.step = step;
    z.Apply(&t, nullptr, 0);
    EXPECT_EQ(Nodes(t), before);
  }
}

TEST(Rotate3D, IdentityAndEyeDepthLeavePointsInPlace) {
  std::unique_ptr<GLYPH> g(RectGlyph("r", 0, 0, 300, 400));
  const auto before = Nodes(*g);
  EFFECT_3DROTATE e;
  e.Apply(g.get(), nullptr, -1);
  EXPECT_EQ(Nodes(*g), before);
  // A viewing distance of 0 puts the unrotated points at the eye: no
  // projection exists for them, and they stay.
  EFFECT_3DROTATE eye;
  eye.distance = 0;
  eye.Apply(g.get(), nullptr, -1);
  EXPECT_EQ(Nodes(*g), before);
  // Two masters turn each about the middle of its own box.
  GLYPH two(2);
  NODE n;
  for (int k = 0; k < 3; ++k) {
    NODE::Init(&n, 2, k ? nLINE : nMOVE);
    n.SetXY(0, 0, 2, k * 100, k == 2 ? 100 : 0);
    n.SetXY(0, 1, 2, 1000 + k * 100, k == 2 ? 100 : 0);
    two.AppendNode(&n);
  }
  EFFECT_3DROTATE turn;
  turn.yAngle = 0.5;
  turn.Apply(&two, nullptr, -1);
  EXPECT_EQ(two.GetNode(0)->X(0, 0, 2) + 1000, two.GetNode(0)->X(0, 1, 2));
}

TEST(Gradient, StripesGrowTowardTheUpperLimit) {
  FONT font;
  std::unique_ptr<GLYPH> g(RectGlyph("g", 0, 0, 100, 400));
  EFFECT_GRADIENT e;
  e.lower = 0, e.upper = 400, e.steps = 3, e.direction = 0;
  e.Apply(g.get(), &font, 0);
  // Stripes 50-83, 167-233 and 283-383 are cut out of 0-400.
  std::vector<std::pair<int, int>> bands;
  for (int s = 0; s < g->nodeCount; s = g->GetContourEnd(s) + 1) {
    int lo = 10000, hi = -10000;
    for (int i = s; i <= g->GetContourEnd(s); ++i) {
      lo = std::min<int>(lo, g->GetNode(i)->Y(0, 0, 1));
      hi = std::max<int>(hi, g->GetNode(i)->Y(0, 0, 1));
    }
    bands.emplace_back(lo, hi);
  }
  std::sort(bands.begin(), bands.end());
  EXPECT_EQ(bands, (std::vector<std::pair<int, int>>{{0, 50}, {83, 167}, {233, 283}, {383, 400}}));
  // Without a font nothing happens.
  std::unique_ptr<GLYPH> h(RectGlyph("h", 0, 0, 100, 400));
  const auto before = Nodes(*h);
  e.Apply(h.get(), nullptr, 0);
  EXPECT_EQ(Nodes(*h), before);
}

TEST(Extrusion, FacesAlwaysHaveANonNegativeArea) {
  // Records the faces; each face's signed area (by its points) is >= 0.
  struct AREA : CONTOUR_ITERATOR {
    std::vector<LONGPOINT> pts;
    std::vector<double> areas;
    void Begin() override {}
    void Move(LONGPOINT p, int) override { pts = {p}; }
    void Line(LONGPOINT p) override { pts.push_back(p); }
    void Segment(const LONGPOINT s[2]) override { pts.push_back(s[1]); }
    void Curve(LONGPOINT, LONGPOINT a, LONGPOINT b, LONGPOINT c) override {
      pts.push_back(a), pts.push_back(b), pts.push_back(c);
    }
    void Quad(LONGPOINT, LONGPOINT, LONGPOINT, int) override {}
    void Close() override {
      double a = 0;
      for (size_t i = 0; i < pts.size(); ++i) {
        const LONGPOINT& p = pts[i];
        const LONGPOINT& q = pts[(i + 1) % pts.size()];
        a += double(p.x) * q.y - double(q.x) * p.y;
      }
      areas.push_back(a);
    }
    void End() override {}
  } sink;
  EFFECT_3D_ITERATOR faces(&sink, {30, -40});
  faces.Begin();
  faces.Move({0, 0}, 0);
  faces.Line({100, 0});
  faces.Line({100, 100});
  faces.Line({0, 100});
  faces.Close();
  faces.Move({0, 0}, 0);
  faces.Line({0, 100});
  faces.Line({100, 100});
  faces.Close();
  faces.End();
  EXPECT_EQ(sink.areas.size(), 7u);
  // A cubic whose tangent turns along the depth once gives two faces.
  EFFECT_3D_ITERATOR sideways(&sink, {50, 0});
  sideways.Move({0, 0}, 0);
  sideways.Curve({0, 0}, {100, 100}, {200, 100}, {300, 0});
  EXPECT_EQ(sink.areas.size(), 9u);
  for (double a : sink.areas) EXPECT_GE(a, 0);
}

TEST(EnvelopeWarp, DefaultEnvelopeKeepsTheOutline) {
  std::unique_ptr<GLYPH> g(RectGlyph("e", 0, 0, 600, 700));
  __RECT<short> b;
  g->GetBoundingBox(0, &b);
  const __RECT<long> r = WarpRectFromBounds(b);
  LONGPOINT pts[24];
  DefaultEnvelope(r.left, r.top, r.right, r.bottom, pts);
  CONTOUR out(1);
  WarpGlyphLayer(g.get(), 0, r, pts, &out);
  // Straight sides come back straight, as cubic curves, on the same box.
  int16_t box[4];
  out.GetBoundingBox(box, 0);
  EXPECT_EQ(std::vector<int>(box, box + 4), (std::vector<int>{0, 0, 600, 700}));
  for (int i = 1; i < out.nodeCount; ++i) {
    const NODE* n = out.GetNode(i);
    if (n->Type() != nCURVE) continue;
    const int x = n->X(0, 0, 1), y = n->Y(0, 0, 1);
    EXPECT_TRUE(x == 0 || x == 600 || y == 0 || y == 700) << x << "," << y;
  }
}

TEST(EnvelopeWarp, RaisingTheTopMiddleBendsOnlyTheTop) {
  const __RECT<long> r(0, 0, 600, 600);
  LONGPOINT pts[24];
  DefaultEnvelope(0, 0, 600, 600, pts);
  CURVE curves[8];
  pts[3].y += 60;
  EnvelopeCurves(curves, pts);
  SIMPLE_ITERATOR sink;
  WARP_ENVELOPE warp(&sink, r, curves);
  const DOUBLEPOINT top = warp.Map({300, 600}), corner = warp.Map({600, 600}), bottom = warp.Map({300, 0});
  EXPECT_NEAR(top.y, 660, 0.5);
  EXPECT_NEAR(corner.y, 600, 0.5);
  EXPECT_NEAR(bottom.y, 0, 0.5);
  // A box of no height has no envelope: points pass unchanged.
  WARP_ENVELOPE flat(&sink, __RECT<long>(0, 100, 600, 100), curves);
  const DOUBLEPOINT p = flat.Map({200, 100});
  EXPECT_EQ(p.x, 200);
  EXPECT_EQ(p.y, 100);
}

TEST(EnvelopeAction, AmountZeroKeepsTheBoxAndFlatGlyphsStay) {
  std::unique_ptr<GLYPH> g(RectGlyph("e", 0, 0, 600, 700));
  std::unique_ptr<ACTION_BASE> a(ACTION_BASE::Create(akEnvelope, nullptr));
  a->ParseParameters("1 0 0");
  ASSERT_EQ(a->Apply(g.get(), nullptr, -1), 1);
  __RECT<short> b;
  g->GetBoundingBox(0, &b);
  EXPECT_EQ(std::vector<int>({b.left, b.top, b.right, b.bottom}), std::vector<int>({0, 0, 600, 700}));
  a->ParseParameters("1 100 0");
  ASSERT_EQ(a->Apply(g.get(), nullptr, -1), 1);
  g->GetBoundingBox(0, &b);
  EXPECT_GT(b.right, 600);  // preset 1 leans the top to the right
  GLYPH line = OpenLine(300);
  a->Apply(&line, nullptr, -1);
  __RECT<short> lb;
  line.GetBoundingBox(0, &lb);
  EXPECT_EQ(lb.top, 0);
  EXPECT_EQ(lb.bottom, 0);
  EXPECT_EQ(lb.right, 300);
}
