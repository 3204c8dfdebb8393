#include "geometry/editing/glyph_hit_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/curve.h"
#include "base/view_map.h"
#include "framework/settings/options.h"
#include "model/glyph/draw_params.h"
#include "support/freetype_font.h"
#include "support/outline_text.h"

namespace {

constexpr uint32_t kAllNodes = 0x01, kControls = 0x02;

VIEWMAP Map(double scale) {
  VIEWMAP m;
  m.scaleX = scale;
  m.scaleY = -scale;
  m.originX = 40;
  m.originY = 900;
  return m;
}

struct Hit {
  int node, part;
  double t;
};

Hit Probe(const GLYPH& g, const DRAWPARAMS& p, int tol, int x, int y, int flags = kHitNodes | kHitSegments,
          int excluded = -1) {
  Hit h{-1, -2, -2};
  h.node = HitTest(&g, &p, tol, PackShortPoint(x, y), flags, &h.part, &h.t, excluded);
  return h;
}

TEST(HitTest, NodesControlPointsAndSegments) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 100 0 C 100 50 150 100 200 100 L 200 300"));
  DRAWPARAMS p(0, nullptr, kAllNodes | kControls);
  struct {
    const char* what;
    int x, y, flags, node, part;
  } cases[] = {
      {"node", 101, 2, kHitNodes | kHitSegments, 1, 0},
      {"first control point", 99, 52, kHitNodes | kHitSegments, 2, 1},
      {"second control point", 150, 98, kHitNodes | kHitSegments, 2, 2},
      {"line", 50, 2, kHitNodes | kHitSegments, 1, 0},
      {"implied closing line", 100, 150, kHitNodes | kHitSegments, 0, 0},
      {"segments not asked for", 50, 2, kHitNodes, -1, -1},
      {"nothing", 50, 200, kHitNodes | kHitSegments, -1, -1},
  };
  for (const auto& c : cases) {
    const Hit h = Probe(*g, p, 3, c.x, c.y, c.flags);
    EXPECT_EQ(h.node, c.node) << c.what;
    EXPECT_EQ(h.part, c.part) << c.what;
  }
  // The segment hit reports the parameter along the segment.
  const Hit line = Probe(*g, p, 3, 25, 1);
  EXPECT_NEAR(line.t, 0.25, 1e-9);
  const Hit closing = Probe(*g, p, 3, 100, 150);
  EXPECT_NEAR(closing.t, 0.5, 0.01);
}

TEST(HitTest, OrderSelectionAndExclusion) {
  // Two nodes within the tolerance: the later one in node order wins.
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 100 0 L 102 1 L 100 100"));
  DRAWPARAMS all(0, nullptr, kAllNodes);
  EXPECT_EQ(Probe(*g, all, 3, 101, 0).node, 2);
  EXPECT_EQ(Probe(*g, all, 3, 101, 0, kHitNodes, 2).node, 1);
  // Only selected nodes without option 0x01, and with flag 0x04 nothing
  // without a selection.
  DRAWPARAMS none(0);
  EXPECT_EQ(Probe(*g, none, 3, 101, 0, kHitNodes).node, -1);
  EXPECT_EQ(Probe(*g, all, 3, 101, 0, kHitNodes | kHitSegments | kHitSelected).node, -1);
  g->GetNode(1)->header |= nSELECTED;
  EXPECT_EQ(Probe(*g, none, 3, 101, 0, kHitNodes).node, 1);
  // A segment between a selected and an unselected node is no hit with 0x04.
  EXPECT_EQ(Probe(*g, all, 3, 50, 0, kHitSegments | kHitSelected).node, -1);
  g->GetNode(0)->header |= nSELECTED;
  EXPECT_EQ(Probe(*g, all, 3, 50, 0, kHitSegments | kHitSelected).node, 1);
}

TEST(HitTest, ControlPointOnItsNodeReportsTheNode) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 C 0 0 100 100 100 0"));
  DRAWPARAMS p(0, nullptr, kAllNodes | kControls);
  const Hit h = Probe(*g, p, 3, 0, 0);
  EXPECT_EQ(h.node, 0);
  EXPECT_EQ(h.part, 0);
}

TEST(HitTest, QuadraticPiecesAndTheirLegs) {
  // A run of two off-curve points: pieces meet at their midpoint (100, 100).
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 Q 0 100 Q 200 100 L 200 0"));
  DRAWPARAMS p(0, nullptr, kAllNodes);
  // On the first piece (0,0)-(0,100)-(100,100) at t = 0.5: (25, 75).
  Hit h = Probe(*g, p, 2, 25, 75);
  EXPECT_EQ(h.node, 1);
  EXPECT_EQ(h.part, 0);
  EXPECT_NEAR(h.t, 0.5, 0.05);
  // With control points shown, a leg of a piece: the leg from the piece's
  // start reports the off-curve node, the leg to its end the node after.
  DRAWPARAMS legs(0, nullptr, kAllNodes | kControls);
  struct {
    int x, y, node;
  } legCases[] = {{0, 40, 1}, {150, 100, 2}, {200, 40, 3}};
  for (const auto& c : legCases) {
    h = Probe(*g, legs, 2, c.x, c.y);
    EXPECT_EQ(h.node, c.node) << c.x << "," << c.y;
    EXPECT_EQ(h.part, 3) << c.x << "," << c.y;
  }
}

TEST(HitTest, ComponentsAndOtherLayers) {
  EXARRAY<GLYPH*> glyphs;
  GLYPH* base = GlyphFromText("M 0 0 L 100 0 L 100 100 L 0 100");
  glyphs.Append(&base, 1);
  std::unique_ptr<GLYPH> g(GlyphFromText("M 500 0 L 600 0 L 600 100", 2));
  g->components = NewComponentArray();
  SEACDATA c;
  c.index = 0;
  for (int l = 0; l < 2; ++l) {
    c.shift[l] = PackShortPoint(1000, 0);
    c.scale[l][0] = c.scale[l][1] = 1.0;
  }
  g->components->Append(&c, 1);
  DRAWPARAMS p(0, nullptr, kAllNodes, nullptr, 3);
  EXPECT_EQ(HitTestComponents(g.get(), &p, 3, PackShortPoint(1050, 1), &glyphs), 0);
  EXPECT_EQ(HitTestComponents(g.get(), &p, 3, PackShortPoint(50, 1), &glyphs), -1);
  // Layer 1 moved up by 1000: its selected node is hit, an unselected one
  // is not; a one-layer glyph has no other layer.
  g->ShiftNodes(1, PackShortPoint(0, 1000), 0, g->nodeCount - 1);
  EXPECT_EQ(HitTestOtherLayers(g.get(), &p, 3, PackShortPoint(600, 1000), nullptr), -1);
  g->GetNode(1)->header |= nSELECTED;
  EXPECT_EQ(HitTestOtherLayers(g.get(), &p, 3, PackShortPoint(600, 1000), nullptr), 1);
  EXPECT_EQ(HitTestOtherLayers(base, &p, 3, PackShortPoint(0, 0), nullptr), -1);
  delete base;
}

// Real glyphs at several view scales: a probe on an isolated node, control
// point or curve point finds that element, and a curve probe also its
// parameter.
TEST(HitTest, RealGlyphsAtSeveralScales) {
  FreeTypeFont font("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
  ASSERT_TRUE(font.ok());
  constexpr int tol = 3;
  int nodes = 0, controls = 0, curves = 0;
  for (const char* name : {"o", "S", "g", "B"}) {
    GLYPH g(1);
    ASSERT_TRUE(font.Load(font.Index(name), &g)) << name;
    for (double scale : {0.25, 0.5, 1.0, 3.0}) {
      const VIEWMAP map = Map(scale);
      DRAWPARAMS p(0, nullptr, kAllNodes | kControls, &map);
      // Every point of the outline in device units.
      std::vector<LONGPOINT> all;
      for (int k = 0; k < g.nodeCount; ++k) {
        const NODE* n = g.GetNode(k);
        for (int q = 0; q < n->PointCount(); ++q) all.push_back(map.ToDeviceXY(n->X(q, 0, 1), n->Y(q, 0, 1)));
      }
      auto isolated = [&](LONGPOINT d, double room) {
        int within = 0;
        for (const LONGPOINT& a : all)
          if (std::abs(a.x - d.x) <= room && std::abs(a.y - d.y) <= room) ++within;
        return within;
      };
      for (int k = 0; k < g.nodeCount; ++k) {
        const NODE* n = g.GetNode(k);
        for (int q = 0; q < n->PointCount(); ++q) {
          const LONGPOINT d = map.ToDeviceXY(n->X(q, 0, 1), n->Y(q, 0, 1));
          if (isolated(d, 3 * tol) != 1) continue;
          for (int dx : {-tol, 0, tol})
            for (int dy : {-tol, 0, tol}) {
              const Hit h = Probe(g, p, tol, d.x + dx, d.y + dy);
              EXPECT_EQ(h.node, k) << name << " x" << scale << " node " << k << " point " << q;
              EXPECT_EQ(h.part, q) << name << " x" << scale << " node " << k << " point " << q;
            }
          (q == 0 ? nodes : controls)++;
        }
        if (n->Type() != nCURVE) continue;
        const NODE* pn = g.GetNode(k - 1);
        const CURVE c(LONGPOINT(pn->X(0, 0, 1), pn->Y(0, 0, 1)), LONGPOINT(n->X(1, 0, 1), n->Y(1, 0, 1)),
                      LONGPOINT(n->X(2, 0, 1), n->Y(2, 0, 1)), LONGPOINT(n->X(0, 0, 1), n->Y(0, 0, 1)));
        for (double t : {0.3, 0.5, 0.7}) {
          const DOUBLEPOINT f = c.PointAtDouble(t);
          const LONGPOINT d = map.ToDeviceXY(RoundToLong(f.x), RoundToLong(f.y));
          // Clear of every point, and of other segments (judged by a wide
          // ring of samples of the whole outline).
          if (isolated(d, 4 * tol) != 0) continue;
          const Hit h = Probe(g, p, tol, d.x, d.y);
          // Whatever is hit lies within the tolerance of the probe; the
          // curve itself also gives back a parameter whose point does
          // (it comes from a 40-step flattening of the piece).
          ASSERT_GE(h.node, 0) << name << " x" << scale << " curve " << k << " t " << t;
          const uint32_t at = p.ToDevicePoint(g.PointOnSegment(0, nullptr, h.node, h.part, h.t));
          EXPECT_LE(std::hypot(PackedX(at) - d.x, PackedY(at) - d.y), tol + 1.5)
              << name << " x" << scale << " curve " << k << " t " << t << " found " << h.node << " at " << h.t;
          if (h.node != k) continue;
          EXPECT_EQ(h.part, 0);
          ++curves;
        }
      }
      // A spot far outside the outline is nothing.
      EXPECT_EQ(Probe(g, p, tol, map.ToDeviceX(-400), map.ToDeviceY(-400)).node, -1);
    }
  }
  EXPECT_GT(nodes, 50);
  EXPECT_GT(controls, 50);
  EXPECT_GT(curves, 50);
}

// ---- Snapping ------------------------------------------------------------------

TEST(SnapPoint, GridGuidesHintsAndNodesWithinTheTolerance) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 300 0 L 300 500 L 0 500"));
  g->hints = new GLYPHHINTS(1);
  SHINT h{200, 80};
  g->hints->AddHint(1, &h);  // edges y = 200 and y = 280
  g->guides = new GLYPHGUIDES(1);
  SHINT guide{650, 0};
  g->guides->AddGuide(2, &guide);  // x = 650
  GLYPHGUIDES fontGuides(1);
  SHINT fontGuide{720, 0};
  fontGuides.AddGuide(1, &fontGuide);  // y = 720
  const VIEWMAP half = Map(0.5);
  struct {
    const char* what;
    uint32_t options;
    int flags;
    int x, y;
    int sx, sy;
  } cases[] = {
      {"grid within", 0x80000, kSnapGrid, 1003, 1196, 1000, 1200},
      // 8 units are 4 pixels at half size: outside a tolerance of 3.
      {"grid outside", 0x80000, kSnapGrid, 1008, 1192, 1008, 1192},
      {"grid needs its option", 0, kSnapGrid, 1003, 1196, 1003, 1196},
      {"hint edge", 0x10000, kSnapHints, 1234, 284, 1234, 280},
      {"hint edge outside", 0x10000, kSnapHints, 1234, 288, 1234, 288},
      {"glyph guide", 0x40000, kSnapGuides, 645, 1234, 650, 1234},
      {"font guide", 0x40000, kSnapGuides, 1234, 726, 1234, 720},
      {"node of the outline", 0, kSnapNodes, 304, 497, 300, 500},
      {"segment of the outline", 0, kSnapNodes, 150, 4, 150, 0},
      {"nothing near", 0xD0000, kSnapNodes | kSnapGrid | kSnapHints | kSnapGuides, 1150, 1050, 1150, 1050},
  };
  for (const auto& c : cases) {
    DRAWPARAMS p(0, nullptr, c.options | kAllNodes, &half);
    uint32_t pt = PackShortPoint(c.x, c.y);
    EXPECT_EQ(SnapPoint(g.get(), &p, 3, c.flags, &pt, &fontGuides, nullptr, nullptr), 0);
    EXPECT_EQ(PackedX(pt), c.sx) << c.what;
    EXPECT_EQ(PackedY(pt), c.sy) << c.what;
  }
}

TEST(SnapPoint, PointListMetricsSecondGlyphAndAnchors) {
  OPTIONS options;
  std::unique_ptr<GLYPH> g(GlyphFromText("M 0 0 L 300 0 L 300 500"));
  g->metrics[0][0] = 600;
  DRAWPARAMS p(0, nullptr, 0x800 | 0x2000 | 0x800000);
  p.preferences = &options;
  EXARRAY<uint32_t> list;
  for (uint32_t q : {PackShortPoint(100, 100), PackShortPoint(400, 700)}) list.Append(&q, 1);
  auto snap = [&](int flags, int x, int y, const GLYPH* second = nullptr, bool withList = false) {
    uint32_t pt = PackShortPoint(x, y);
    SnapPoint(g.get(), &p, 3, flags, &pt, nullptr, second, withList ? &list : nullptr);
    return std::make_pair(int(PackedX(pt)), int(PackedY(pt)));
  };
  // The first listed point near in both coordinates, or, with
  // ContourSnapAllPoints, x and y from the nearest in each.
  EXPECT_EQ(snap(kSnapNodes, 102, 98, nullptr, true), std::make_pair(100, 100));
  EXPECT_EQ(snap(kSnapNodes, 102, 698, nullptr, true), std::make_pair(102, 698));
  options.ContourSnapAllPoints = 1;
  EXPECT_EQ(snap(kSnapNodes, 102, 698, nullptr, true), std::make_pair(100, 700));
  // The advance width and the base line.
  EXPECT_EQ(snap(kSnapMetrics, 598, 2, nullptr), std::make_pair(600, 0));
  // A second glyph, unless it has 500 nodes or more.
  std::unique_ptr<GLYPH> other(GlyphFromText("M 1000 1000 L 1200 1000"));
  EXPECT_EQ(snap(kSnapSecondGlyph, 1100, 1002, other.get()), std::make_pair(1100, 1000));
  std::string big = "M 1000 1000";
  for (int k = 0; k < 499; ++k) big += " L " + std::to_string(1000 + k) + " 1000";
  std::unique_ptr<GLYPH> crowded(GlyphFromText(big));
  ASSERT_EQ(crowded->nodeCount, 500);
  EXPECT_EQ(snap(kSnapSecondGlyph, 1100, 1002, crowded.get()), std::make_pair(1100, 1002));
  // An anchor.
  OTANCHOR a{};
  a.positions[0][0] = 250;
  a.positions[0][1] = 450;
  g->GetOTData()->anchors.Append(&a, 1);
  EXPECT_EQ(snap(kSnapAnchors, 253, 447), std::make_pair(250, 450));
}

}  // namespace
