/*
 * Drives the steps of stem hinting one at a time, mostly without a full run, so that a failure
 * points at a single rule. Edge records are written by hand into the finder's tables, then paired,
 * classified or turned into hints on the glyph. An edge carries its direction in the sign of its
 * length and its extent in a bit mask, and a stem needs two edges of opposite sign that share a
 * bit. The later tests cover the splitting of contours into segments, which keeps values per
 * layer, and the dragging of curve handles.
 */
#include "geometry/hinting/stem_finder.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/glyph/glyph.h"
#include "model/outline/contour_segment.h"
#include "model/outline/drag_handles.h"
#include "support/outline_builder.h"

namespace {

// Builds an edge by hand. Coverage cells are stored with the highest bit first: cell 10 is bit
// 0x20 of byte 1, and cell 11 is bit 0x10 of the same byte.
EDGERECORD Edge(int position, int length, int node, std::initializer_list<int> cells) {
  EDGERECORD e{};
  e.position = position;
  e.length = length;
  e.node = node;
  for (int c : cells) e.coverage[c >> 3] |= uint8_t(0x80 >> (c & 7));
  return e;
}

const AUTOHINTSETTINGS kStemSettings;

TEST(StemFinder, ConstructionClampsLayerAndKeepsZones) {
  GLYPH two(2);
  AddRect(two, 0, 0, 100, 700);
  // Layer 5 of a two-layer glyph becomes layer 1, the last one. The zone pointer is null although
  // the count is 3, so the table must already hold usable defaults.
  STEMFINDER a(&two, 5, 0, nullptr, 3, &kStemSettings);
  EXPECT_EQ(a.layer, 1);
  EXPECT_EQ(a.zoneCount, 3);  // count stored even without pairs
  for (const SHINT& z : a.zones) {
    EXPECT_EQ(z.position, 0);
    EXPECT_EQ(z.width, 21);
  }
  EXPECT_EQ(a.box[0], 0);
  EXPECT_EQ(a.box[1], 0);
  EXPECT_EQ(a.box[2], 100);
  EXPECT_EQ(a.box[3], 700);
  EXPECT_GE(a.hEdges->capacity, 100);
  EXPECT_GE(a.vEdges->capacity, 100);

  GLYPH one(1);
  AddRect(one, 0, 0, 10, 10);
  const SHINT given[2] = {{-15, 15}, {500, 12}};
  STEMFINDER b(&one, 0, 0, given, 2, &kStemSettings);
  EXPECT_EQ(b.layer, 0);
  EXPECT_EQ(b.zones[1].position, 500);
  // Two zones were given, so the third entry still holds the default width.
  EXPECT_EQ(b.zones[2].width, 21);

  // More zones than the table can hold with the two the run adds.
  std::vector<SHINT> many(40, SHINT{1, 2});
  STEMFINDER c(&one, 0, 0, many.data(), 40, &kStemSettings);
  EXPECT_EQ(c.zoneCount, STEMFINDER::kMaxZones - 2);

  // Without a glyph no edge tables are created, and Run has to return before it touches them.
  STEMFINDER none(nullptr, 0, 0, nullptr, 0, &kStemSettings);
  EXPECT_EQ(none.hEdges, nullptr);
  none.Run();  // does nothing
}

TEST(StemFinder, AddVHintNormalisesAndSkipsDuplicates) {
  GLYPH g(1);
  AddRect(g, 0, 0, 100, 700);
  STEMFINDER f(&g, 0, 0, nullptr, 0, &kStemSettings);
  *f.vEdges->GetAt(0) = Edge(100, 700, 2, {});
  *f.vEdges->GetAt(1) = Edge(0, -700, 0, {});
  ASSERT_EQ(g.hints, nullptr);
  // Edge 0 lies at 100 and edge 1 at 0, so the plain difference would be a width of -100. The hint
  // must start at the lower edge instead: position 0, width 100. The first hint also creates the
  // glyph's hint object, with room reserved in both directions.
  f.AddVHint(0, 1);  // second edge left of the first
  ASSERT_NE(g.hints, nullptr);
  EXPECT_GE(g.hints->vhints->capacity, 100);
  EXPECT_GE(g.hints->hhints->capacity, 100);
  ASSERT_EQ(g.hints->HintCount(2), 1);
  EXPECT_EQ(g.hints->Hint(2, 0)->position, 0);
  EXPECT_EQ(g.hints->Hint(2, 0)->width, 100);
  f.AddVHint(0, 1);
  EXPECT_EQ(g.hints->HintCount(2), 1);
}

TEST(StemFinder, OneLayerHintsUseEdgePositionsAndMastersUseNodes) {
  GLYPH g(1);
  AddRect(g, 0, 0, 100, 700);
  STEMFINDER f(&g, 0, 0, nullptr, 0, &kStemSettings);
  *f.hEdges->GetAt(0) = Edge(0, 100, 1, {});
  *f.hEdges->GetAt(1) = Edge(80, -100, 3, {});  // the node lies at 700 now
  // Node 3 lies at y = 700, so a width of 80 can come only from the edge positions.
  f.AddHHint(0, 1);
  EXPECT_EQ(g.hints->Hint(1, 0)->position, 0);
  EXPECT_EQ(g.hints->Hint(1, 0)->width, 80);

  GLYPH m(2);
  Add(m, MakeNode(nMOVE, {{{0, 0}, {0, 10}}}, 2));
  Add(m, MakeNode(nLINE, {{{100, 0}, {120, 10}}}, 2));
  Add(m, MakeNode(nLINE, {{{100, 50}, {120, 90}}}, 2));
  // With two layers the hint needs a value in each, which a single edge position cannot give.
  // Nodes 1 and 2 supply them: y 0 and 50 in layer 0, 10 and 90 in layer 1, hence widths 50 and
  // 80. The 999 must not show up in the result.
  STEMFINDER fm(&m, 0, 0, nullptr, 0, &kStemSettings);
  *fm.hEdges->GetAt(0) = Edge(0, 100, 1, {});
  *fm.hEdges->GetAt(1) = Edge(999, -100, 2, {});
  fm.AddHHint(0, 1);
  const SHINT* h = m.hints->Hint(1, 0);
  EXPECT_EQ(h[0].position, 0);
  EXPECT_EQ(h[0].width, 50);
  EXPECT_EQ(h[1].position, 10);
  EXPECT_EQ(h[1].width, 80);
}

TEST(StemFinder, HorizontalRecordKeepsGhostWidths) {
  GLYPH g(2);
  AddRect(g, 0, 0, 100, 100);
  STEMFINDER f(&g, 0, 0, nullptr, 0, &kStemSettings);
  // A record holds one position and width per layer. Widths -20 and -21 mark ghost hints and are
  // stored as they are; another negative width is turned round, so {100, -22} becomes {78, 22} and
  // {50, -22} starts at 28.
  SHINT t[16] = {{100, -20}, {100, -21}};
  f.AddHHintRecord(t);
  SHINT u[16] = {{100, -22}, {50, -22}};
  f.AddHHintRecord(u);
  ASSERT_EQ(g.hints->HintCount(1), 2);
  const SHINT* a = g.hints->Hint(1, 0);
  EXPECT_EQ(a[0].width, -20);
  EXPECT_EQ(a[1].position, 100);
  EXPECT_EQ(a[1].width, -21);
  const SHINT* b = g.hints->Hint(1, 1);
  EXPECT_EQ(b[0].position, 78);
  EXPECT_EQ(b[0].width, 22);
  EXPECT_EQ(b[1].position, 28);
}

TEST(StemFinder, HintBufferDropsWhatItCannotHold) {
  GLYPH g(1);
  AddRect(g, 0, 0, 10, 10);
  STEMFINDER f(&g, 0, 0, nullptr, 0, &kStemSettings);
  // Each record takes 16 entries, one per possible layer, so the second one starts at index 16. Of
  // the four records, at 0, 40, 80 and 120, the last two find the buffer full and reach neither it
  // nor the glyph.
  std::vector<SHINT> buffer(2 * 16);
  f.hBuffer = buffer.data();
  f.hCapacity = 2;
  for (int k = 0; k < 4; ++k) {
    SHINT t[16] = {{static_cast<int16_t>(k * 40), 20}};
    f.AddHHintRecord(t);
  }
  EXPECT_EQ(f.hCount, 2);
  EXPECT_EQ(g.hints->HintCount(1), 2);
  EXPECT_EQ(buffer[16].position, 40);
  // The vector is declared after the finder and therefore destroyed first; clearing the pointer
  // keeps the finder from holding freed storage.
  f.hBuffer = nullptr;
}

TEST(EdgeTables, SearchAndClassify) {
  GLYPH g(1);
  AddRect(g, 0, 0, 10, 10);
  STEMFINDER f(&g, 0, 0, nullptr, 0, &kStemSettings);
  f.unitsPerEm = 1000;
  f.tolerance = 12;
  EXARRAY<EDGERECORD>& e = *f.vEdges;
  *e.GetAt(0) = Edge(100, 500, 0, {10, 11});
  *e.GetAt(1) = Edge(110, 500, 0, {20});
  *e.GetAt(2) = Edge(200, -500, 0, {11});
  *e.GetAt(3) = Edge(400, -300, 0, {20});
  *e.GetAt(4) = Edge(500, 100, 0, {20});

  // The first edge within tolerance wins, not the nearest: 100 is 11 away and comes before 110,
  // which is only 1 away.
  EXPECT_EQ(f.FindEdge(&e, 111, 1), 0);
  EXPECT_EQ(f.FindEdge(&e, 111, -1), -1);
  EXPECT_EQ(f.FindEdge(&e, 205, -1), 2);
  EXPECT_EQ(f.FindEdge(&e, 212, -1), -1);  // tolerance is exclusive

  EXPECT_TRUE(EdgesOverlap(&e, 0, 2));
  EXPECT_FALSE(EdgesOverlap(&e, 0, 3));  // opposite, no shared cell
  EXPECT_FALSE(EdgesOverlap(&e, 1, 4));  // shared cell, same direction
  EXPECT_EQ(FindNextOverlapping(&e, 0, 0), 2);
  EXPECT_EQ(FindNextOverlapping(&e, 1, 1), 3);
  EXPECT_EQ(FindPrevOverlapping(&e, 3, 3), 1);
  // The search begins before the given index, so edge 1 itself is not looked at, and edge 0 shares
  // no cell with edge 3.
  EXPECT_EQ(FindPrevOverlapping(&e, 3, 1), -1);
  EXPECT_EQ(FindNextOverlapping(&e, 0, 9), -1);
  EXPECT_EQ(NextSameDirection(&e, 0), 1);
  // A forward search that finds nothing returns the edge count, here 5, while the backward one
  // returns -1. Loop conditions must allow for the difference.
  EXPECT_EQ(NextSameDirection(&e, 3), 5);
  EXPECT_EQ(PrevSameDirection(&e, 4), 1);
  EXPECT_EQ(PrevSameDirection(&e, 2), -1);
  EXPECT_EQ(CompareEdgePosition(e.GetAt(0), e.GetAt(1)), -1);
  EXPECT_EQ(CompareEdgePosition(e.GetAt(1), e.GetAt(1)), 0);

  // Vertical limits 20..250, ratio 2 (U = 1000).
  EXPECT_EQ(f.ClassifyVEdgePair(&e, 0, 1), 1);  // 10 apart
  // The result is 0 for a usable stem, 1 for a pair too close together and 2 for one too far
  // apart, either beyond the upper limit or in proportion to the edge length.
  EXPECT_EQ(f.ClassifyVEdgePair(&e, 0, 2), 0);  // 100 apart, quotient 0
  EXPECT_EQ(f.ClassifyVEdgePair(&e, 0, 3), 2);  // 300 apart
  *e.GetAt(4) = Edge(300, 50, 0, {});
  *e.GetAt(2) = Edge(200, -40, 0, {});
  // At 100 and 130 apart both pairs are inside 20..250, so the integer quotient of distance and
  // length decides alone.
  EXPECT_EQ(f.ClassifyVEdgePair(&e, 2, 4), 0);  // 100 / 50 = 2 is not above 2 ...
  *e.GetAt(4) = Edge(330, 43, 0, {});
  EXPECT_EQ(f.ClassifyVEdgePair(&e, 2, 4), 2);  // ... 130 / 43 = 3 is
  *e.GetAt(4) = Edge(300, 50, 0, {});
  f.unitsPerEm = 2000;  // limits scale with the em: 40..500
  EXPECT_EQ(f.ClassifyVEdgePair(&e, 0, 1), 1);
  EXPECT_EQ(f.ClassifyVEdgePair(&e, 0, 3), 0);
}

TEST(EdgeTables, ZonesContainValuesBetweenTheirEnds) {
  GLYPH g(1);
  const SHINT zones[3] = {{-15, 15}, {700, -10}, {480, 20}};
  STEMFINDER f(&g, 0, 0, zones, 3, &kStemSettings);
  // Both ends belong to a zone, and a negative width reaches downwards: {700, -10} covers 690 to
  // 700.
  EXPECT_EQ(f.FindHintAt(-15), 0);
  EXPECT_EQ(f.FindHintAt(0), 0);
  EXPECT_EQ(f.FindHintAt(1), -1);
  EXPECT_EQ(f.FindHintAt(690), 1);
  EXPECT_EQ(f.FindHintAt(701), -1);
  EXPECT_EQ(f.FindHintAt(500), 2);
}

TEST(AlternatingSwitch, RepeatsTheInverseWithFlag) {
  // The last drawn value outlives a call, so it is reset first to keep the result independent of
  // earlier tests.
  ResetAlternatingSwitch();
  EXPECT_EQ(AlternatingSwitch(1), 1);  // nothing drawn yet: the inverse of 0
  const int first = AlternatingSwitch(0);
  EXPECT_TRUE(first == 0 || first == 1);
  EXPECT_EQ(AlternatingSwitch(1), 1 - first);
  // Asking for the inverse does not change the stored value, so a second request gives the same
  // answer.
  EXPECT_EQ(AlternatingSwitch(1), 1 - first);
}

TEST(ContourSegments, ClosingLineOnlyWhenTheContourEndsElsewhere) {
  CONTOUR c(1);
  Add(c, Pt(nMOVE, 0, 0));
  Add(c, Pt(nLINE, 100, 0));
  Add(c, Pt(nLINE, 50, 80));
  Add(c, Pt(nLINE, 0, 0));
  EXARRAY<CONTOURSEGMENT> list;
  c.GetSegments(list);
  // The last line already returns to the start, so no closing line is added. The move node yields
  // no segment of its own.
  EXPECT_EQ(list.count, 3);

  CONTOUR d(1);
  Add(d, Pt(nMOVE, 0, 0));
  Add(d, Pt(nLINE, 100, 0));
  Add(d, Pt(nLINE, 50, 80));
  Add(d, Pt(nMOVE | nOPEN, 200, 0));  // an open contour gets no closing line
  Add(d, Pt(nLINE, 300, 0));
  EXARRAY<CONTOURSEGMENT> list2;
  d.GetSegments(list2);
  // Two lines and a closing line come from the first contour, one line from the open contour.
  ASSERT_EQ(list2.count, 4);
  EXPECT_EQ(list2.data[2].type, nLINE);
  EXPECT_EQ(list2.data[2].start[0], PackShortPoint(50, 80));
  EXPECT_EQ(list2.data[2].end[0], PackShortPoint(0, 0));
  EXPECT_EQ(list2.data[2].open, 0);
  EXPECT_EQ(list2.data[3].open, 1);
}

TEST(ContourSegments, QuadraticRunsAndCurvesInEveryLayer) {
  CONTOUR c(2);
  Add(c, MakeNode(nMOVE, {{{0, 0}, {10, 0}}}, 2));
  Add(c, MakeNode(nOFF, {{{100, 0}, {110, 0}}}, 2));
  Add(c, MakeNode(nOFF, {{{100, 100}, {110, 120}}}, 2));
  EXARRAY<CONTOURSEGMENT> list;
  c.GetSegments(list);
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.data[0].type, nOFF);
  // Between two off-curve nodes lies an implied point at their middle, computed per layer: (100,
  // 50) in layer 0 and (110, 60) in layer 1.
  EXPECT_EQ(list.data[0].end[0], PackShortPoint(100, 50));
  EXPECT_EQ(list.data[0].end[1], PackShortPoint(110, 60));
  // The flag is set on the segment that ends at the implied point, not on the one that begins
  // there.
  EXPECT_EQ(list.data[0].impliedStart, 1);
  EXPECT_EQ(list.data[1].start[1], PackShortPoint(110, 60));
  EXPECT_EQ(list.data[1].control1[0], PackShortPoint(100, 100));
  // The last off-curve node curves back to the move node, which closes the contour without an
  // extra line.
  EXPECT_EQ(list.data[1].end[0], PackShortPoint(0, 0));
  EXPECT_EQ(list.data[1].impliedStart, 0);

  CONTOUR k(1);
  Add(k, Pt(nMOVE | nSELECTED, 0, 0));
  Add(k, Curve(0, 50, 50, 100, 100, 100));
  Add(k, Pt(nLINE | nSELECTED, 100, 0));
  EXARRAY<CONTOURSEGMENT> l2;
  k.GetSegments(l2);
  ASSERT_EQ(l2.count, 3);
  EXPECT_EQ(l2.data[0].type, nCURVE);
  EXPECT_EQ(l2.data[0].control2[0], PackShortPoint(50, 100));
  EXPECT_EQ(l2.data[0].selected, 0);  // the curve's end node is not selected
  // One selected end is not enough: this line starts at the unselected curve node.
  EXPECT_EQ(l2.data[1].selected, 0);
  EXPECT_EQ(l2.data[2].selected, 1);  // closing line between two selected nodes
}

TEST(BendCurveHandles, MovesHandlesByTheScaledDrag) {
  using SP = __POINT<short, short>;
  struct Case {
    double f1, f2;
    SP d, move1, move2;
  } cases[] = {
      {1.0, 1.0, {7, -4}, {7, -4}, {7, -4}},
      {4.0 / 3, 4.0 / 3, {3, 0}, {4, 0}, {4, 0}},
      {0.5, 0.5, {3, -3}, {1, -2}, {1, -2}},
  };
  for (const Case& c : cases) {
    CONTOUR k(2);
    Add(k, Pt(nMOVE, 0, 0, 2));
    Add(k, Curve(10, 20, 30, 40, 50, 0, 2));
    NODE* n = k.GetNode(1);
    const SP start(25, 30);
    // The handles move by the drag from start to the new point, times their own factor. Halves
    // round down in both signs: 3 x 0.5 gives 1 and -3 x 0.5 gives -2.
    BendCurveHandles(n, 2, 1, SP(10, 20), SP(30, 40), start, c.f1, c.f2, SP::Add(start, c.d));
    EXPECT_EQ(n->X(1, 1, 2), 10 + c.move1.x);
    EXPECT_EQ(n->Y(1, 1, 2), 20 + c.move1.y);
    EXPECT_EQ(n->X(2, 1, 2), 30 + c.move2.x);
    EXPECT_EQ(n->Y(2, 1, 2), 40 + c.move2.y);
    EXPECT_EQ(n->X(1, 0, 2), 10);  // other layers stay
    EXPECT_EQ(n->X(0, 1, 2), 50);
  }
}

}  // namespace
