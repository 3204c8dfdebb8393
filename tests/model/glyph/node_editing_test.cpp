#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/curve_fitting.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/glyph/tth_command.h"
#include "model/outline/outline_iterators.h"
#include "support/freetype_font.h"
#include "support/link_commands.h"
#include "support/outline_builder.h"
#include "support/outline_distance.h"

TEST(NodeEditing, InsertOnLinesAndClosingSegments) {
  GLYPH g(1);
  Add(g, Pt(nMOVE, 0, 0));
  Add(g, Pt(nLINE, 100, 50));
  Add(g, Pt(nLINE, 0, 100));
  EXPECT_EQ(g.InsertNode(nullptr, 1, 0.3), 1);
  EXPECT_EQ(Dump(g)[1], (std::vector<int>{nLINE, 30, 15}));
  EXPECT_EQ(g.InsertNode(nullptr, 0, 0.7), 0);  // closing segment from (0, 100) to (0, 0)
  EXPECT_EQ(Dump(g)[0], (std::vector<int>{nMOVE, 0, 30}));
  EXPECT_EQ(g.GetNode(1)->Type(), nLINE);
  EXPECT_EQ(g.InsertNode(nullptr, 0, 0.3), 5);              // after the contour's last node
  EXPECT_EQ(Dump(g)[5], (std::vector<int>{nLINE, 0, 79}));  // from (0, 100) toward (0, 30)
  EXPECT_EQ(g.InsertNode(nullptr, 9, 0.5), -1);
}

TEST(NodeEditing, InsertOnQuadraticRuns) {
  GLYPH g(1);
  Add(g, Pt(nMOVE, 0, 0));
  Add(g, Pt(nOFF, 100, 0));
  Add(g, Pt(nOFF, 100, 100));
  Add(g, Pt(nLINE, 0, 100));
  GLYPH before(g);
  EXPECT_EQ(g.InsertNode(nullptr, 1, 0.97), 2);  // at the implied midpoint
  EXPECT_EQ(Dump(g)[2], (std::vector<int>{nLINE, 100, 50}));
  EXPECT_EQ(g.nodeCount, 5);
  EXPECT_EQ(g.InsertNode(nullptr, 3, 0.97), 3);  // next is on-curve: nothing
  EXPECT_EQ(g.nodeCount, 5);
  EXPECT_EQ(g.InsertNode(nullptr, 1, 0.5), 2);  // split: off, on, off
  EXPECT_EQ(g.nodeCount, 7);
  EXPECT_EQ(g.GetNode(1)->Type(), nOFF);
  EXPECT_EQ(g.GetNode(2)->Type(), nLINE);
  EXPECT_EQ(g.GetNode(3)->Type(), nOFF);
  EXPECT_LT(Deviation(g, before), 1.0);
  EXPECT_LT(Deviation(before, g), 1.0);
}

// Inserting on every curve of real glyphs keeps their shape.
TEST(NodeEditing, InsertOnCurvesKeepsTheShape) {
  FreeTypeFont ft("/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1");
  ASSERT_TRUE(ft.ok());
  int tested = 0;
  for (const char* name : {"S", "O", "g", "at", "ampersand", "Q"}) {
    const int gid = ft.Index(name);
    GLYPH g(1);
    ASSERT_TRUE(ft.Load(gid, &g)) << name;
    GLYPH before(g);
    SHINT h{0, 0};
    (void)h;
    const int curves = [&] {
      int n = 0;
      for (int i = 0; i < g.nodeCount; ++i) n += g.GetNode(i)->Type() == nCURVE;
      return n;
    }();
    for (int i = g.nodeCount - 1; i > 0; --i)
      if (g.GetNode(i)->Type() == nCURVE) {
        const int at = g.InsertNode(nullptr, i, 0.37);
        ASSERT_EQ(at, i);
        EXPECT_EQ(g.GetNode(at)->header & nALIGNMASK, nSMOOTH);
      }
    EXPECT_EQ(g.nodeCount, before.nodeCount + curves);
    EXPECT_LT(Deviation(g, before), 1.5) << name;
    EXPECT_LT(Deviation(before, g), 1.5) << name;
    ++tested;
  }
  EXPECT_EQ(tested, 6);
}

TEST(NodeEditing, DeleteKeepsShapeAndReferences) {
  // Two halves of one cubic merge back into (nearly) the cubic: exactly
  // when the sampled fit succeeds, within a few units when the moment
  // fitter has to take over on a large curve. The end tangents are free
  // here (neither outer node is smooth), so the fit may turn a little.
  for (int size : {1, 3}) {
    GLYPH s(1);
    Add(s, Pt(nMOVE, 0, 0));
    Add(s, Curve(0, 70 * size, 100 * size, 130 * size, 200 * size, 130 * size));
    GLYPH w(s);
    ASSERT_EQ(s.InsertNode(nullptr, 1, 0.5), 1);
    const std::vector<std::vector<int>> halves = Dump(s);
    s.DeleteNode(nullptr, 1, 0);
    ASSERT_EQ(s.nodeCount, 2);
    EXPECT_EQ(Dump(s)[1][1], 200 * size);
    EXPECT_LT(Deviation(s, w), 2.0 * size) << size;
    // The deletion takes the sampled fit of the two halves, with free
    // end tangents, whenever that fit succeeds.
    auto curve = [](LONGPOINT from, const std::vector<int>& n) {
      return CURVE(from, LONGPOINT(n[3], n[4]), LONGPOINT(n[5], n[6]), LONGPOINT(n[1], n[2]));
    };
    const CURVE a = curve(LONGPOINT(0, 0), halves[1]);
    const CURVE b = curve(a.p3, halves[2]);
    CURVE fitted;
    const int fits = MergeTwoCurves(a, b, &fitted, 0, 0);
    if (size == 1) {
      ASSERT_EQ(fits, 1);
    }
    if (fits) {
      EXPECT_EQ(Dump(s)[1], (std::vector<int>{nCURVE, int(fitted.p3.x), int(fitted.p3.y), int(fitted.p1.x),
                                              int(fitted.p1.y), int(fitted.p2.x), int(fitted.p2.y)}))
          << size;
    }
  }
  GLYPH g(1);
  Add(g, Pt(nMOVE, 0, 0));
  Add(g, Curve(0, 200, 300, 400, 600, 400));
  Add(g, Pt(nLINE, 600, 0));
  GLYPH whole(g);
  ASSERT_EQ(g.InsertNode(nullptr, 1, 0.5), 1);
  g.DeleteNode(nullptr, 1, 0);
  ASSERT_EQ(g.nodeCount, 3);
  EXPECT_EQ(Dump(g)[1][1], 600);
  EXPECT_EQ(Dump(g)[1][2], 400);
  EXPECT_LT(Deviation(g, whole), 6.0);

  // A curve followed by a line takes the line's end.
  GLYPH h(1);
  Add(h, Pt(nMOVE, 0, 0));
  Add(h, Curve(0, 50, 50, 100, 100, 100));
  Add(h, Pt(nLINE, 200, 100));
  Add(h, Pt(nLINE, 200, 0));
  h.DeleteNode(nullptr, 1, 0);
  EXPECT_EQ(Dump(h),
            (std::vector<std::vector<int>>{{nMOVE, 0, 0}, {nCURVE, 200, 100, 0, 50, 50, 100}, {nLINE, 200, 0}}));

  // The last curve of a closed contour that does not end on the start
  // only moves its end onto the start.
  GLYPH c(1);
  Add(c, Pt(nMOVE, 0, 0));
  Add(c, Pt(nLINE, 100, 0));
  Add(c, Curve(100, 50, 50, 100, 10, 100));
  c.DeleteNode(nullptr, 2, 0);
  EXPECT_EQ(Dump(c)[2], (std::vector<int>{nCURVE, 0, 0, 100, 50, 50, 100}));

  // The move node of a closed contour whose last point differs from the
  // start moves onto the last point.
  GLYPH m(1);
  Add(m, Pt(nMOVE, 0, 0));
  Add(m, Curve(0, 50, 50, 100, 100, 100));
  Add(m, Pt(nLINE, 100, 0));
  m.DeleteNode(nullptr, 0, 0);
  EXPECT_EQ(m.nodeCount, 3);
  EXPECT_EQ(Dump(m)[0], (std::vector<int>{nMOVE, 100, 0}));
}

TEST(NodeEditing, DeletionKeepsLinksCommandsAndReplacementValid) {
  GLYPH g(1);
  AddSquare(g, 0, 0, 100);   // 0..3
  AddSquare(g, 200, 0, 50);  // 4..7
  GLYPHHINTS* h = g.GetHints();
  h->AddLink(1, HLINK{5, 6});   // survives, renumbered
  h->AddLink(2, HLINK{2, -1});  // uses node 2: goes
  const auto cmds = LinkCommands({{5, 7}});
  g.SetInstructions(cmds.data(), int(cmds.size()));
  const uint32_t p5 = g.GetNode(5)->GetPoint(0, 0, 1), p6 = g.GetNode(6)->GetPoint(0, 0, 1);

  g.DeleteNode(nullptr, 2, 0);
  ASSERT_EQ(g.nodeCount, 7);
  ASSERT_TRUE(h->hlinks);
  EXPECT_EQ(g.GetNode(h->hlinks->data[0].node1)->GetPoint(0, 0, 1), p5);
  EXPECT_EQ(g.GetNode(h->hlinks->data[0].node2)->GetPoint(0, 0, 1), p6);
  EXPECT_EQ(h->vlinks, nullptr);  // its only link went, and the array with it
  EXPECT_EQ(ReadLinkCommands(g), (std::vector<std::pair<int, int>>{{4, 6}}));

  // Removing a node a command uses drops all instruction bytes.
  g.DeleteNode(nullptr, 6, 0);
  EXPECT_EQ(g.instructions, nullptr);
  ASSERT_TRUE(h->hlinks);
  EXPECT_EQ(g.GetNode(h->hlinks->data[0].node1)->GetPoint(0, 0, 1), p5);

  // Replacement points: one in the removed range goes, later ones move
  // toward zero keeping their sign.
  const REPLACERECORD recs[3] = {{255, 1}, {255, -5}, {1, 9}};
  h->replace.Append(recs, 3);
  g.RemoveNodeRefs(nullptr, 1, 2);
  ASSERT_EQ(h->replace.count, 2);
  EXPECT_EQ(h->replace.data[0].index, -3);
  EXPECT_EQ(h->replace.data[1].index, 9);
}

TEST(NodeEditing, InsertionRenumbersReferences) {
  GLYPH g(1);
  AddSquare(g, 0, 0, 100);
  g.GetHints()->AddLink(1, HLINK{2, -2});
  const auto cmds = LinkCommands({{1, 3}, {4, 5}});
  g.SetInstructions(cmds.data(), int(cmds.size()));
  g.InsertNode(nullptr, 2, 0.5);
  EXPECT_EQ(g.hints->hlinks->data[0].node1, 3);
  EXPECT_EQ(g.hints->hlinks->data[0].node2, -2);
  EXPECT_EQ(ReadLinkCommands(g), (std::vector<std::pair<int, int>>{{1, 4}, {5, 6}}));
  // Reversal keeps the point just after the outline.
  g.ReverseAllContours();
  EXPECT_EQ(ReadLinkCommands(g)[1].first, 5);
}

TEST(NodeEditing, CurveToLineAndEraser) {
  GLYPH g(1);
  Add(g, Pt(nMOVE, 0, 0));
  Add(g, Curve(0, 50, 50, 100, 100, 100));
  Add(g, Pt(nLINE, 100, 0));
  int i = 1;
  EXPECT_EQ(g.CurveToLine(nullptr, &i), 1);
  EXPECT_EQ(g.GetNode(1)->Type(), nLINE);
  i = 0;
  EXPECT_EQ(g.CurveToLine(nullptr, &i), 0);

  GLYPH e(1);
  AddSquare(e, 0, 0, 100);
  DRAWPARAMS dp(0);
  e.DeleteNodesInRect(&dp, __RECT<short>(90, -10, 110, 110));
  EXPECT_EQ(Dump(e), (std::vector<std::vector<int>>{{nMOVE, 0, 0}, {nLINE, 0, 100}}));
  EXPECT_FALSE(dp.bounds.IsEmpty());
}

TEST(NodeEditing, InterpolationBetweenMovedNodes) {
  GLYPH g(1);
  for (int k = 0; k < 8; ++k) Add(g, Pt(k == 0 ? nMOVE : nLINE, k * 10, 0));
  GLYPH before(g);
  const int32_t pairs[2][2] = {{2, int32_t(PackShortPoint(20, 10))}, {6, int32_t(PackShortPoint(60, 30))}};
  EXPECT_EQ(g.InterpolateNodes(pairs, 2, 0, &before), 2);
  EXPECT_EQ(Dump(g)[4], (std::vector<int>{nLINE, 40, 20}));  // between 10 and 30
  EXPECT_EQ(Dump(g)[7], (std::vector<int>{nLINE, 70, 30}));  // beyond node 6: its delta
  EXPECT_EQ(Dump(g)[0], (std::vector<int>{nMOVE, 0, 10}));   // beyond node 2: its delta
  // A single pair shifts everything.
  GLYPH one(before);
  const int32_t single[1][2] = {{3, int32_t(PackShortPoint(35, 5))}};
  one.InterpolateNodes(single, 1, 0, &before);
  EXPECT_EQ(Dump(one)[0], (std::vector<int>{nMOVE, 5, 5}));
}

TEST(NodeEditing, SelectionMovesAndHandles) {
  GLYPH g(1);
  Add(g, Pt(nMOVE, 0, 0));
  Add(g, Curve(0, 50, 50, 100, 100, 100));
  Add(g, Pt(nLINE, 200, 100));
  g.GetNode(0)->header |= nSELECTED;
  DRAWPARAMS dp(0);
  g.MoveSelectedNodes(&dp, PackShortPoint(10, 0), 0);
  // The move node and the first control point of the following curve move.
  EXPECT_EQ(Dump(g)[0], (std::vector<int>{nMOVE, 10, 0}));
  EXPECT_EQ(Dump(g)[1], (std::vector<int>{nCURVE, 100, 100, 10, 50, 50, 100}));
  EXPECT_EQ(g.RetractHandles(&dp, 1, 1, 0), 1);
  EXPECT_EQ(Dump(g)[1][5], 50);  // only reported
  EXPECT_EQ(g.RetractHandles(&dp, 1, 1, 1), 1);
  EXPECT_EQ(Dump(g)[1][5], 100);
  EXPECT_EQ(g.SetHandle(&dp, 1, 2, false), 1);
  EXPECT_EQ(g.SetHandle(&dp, 1, 2, false), 0);
  int kind = -1;
  DRAWPARAMS hit(0);
  EXPECT_EQ(hit.HitTestHandles(&g, 2, PackShortPoint(101, 99), &kind), 1);
  EXPECT_EQ(kind, 0);
}
