#include "model/outline/contour.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/outline_builder.h"

TEST(NodeRecord, SizesFollowPointsAndLayers) {
  EXPECT_EQ(NODE::Size(nCURVE, 16), 194);
  EXPECT_EQ(NODE::Size(nLINE, 1), 6);
  EXPECT_EQ(NODE::Size(nMOVE, 4), 18);
  EXPECT_EQ(NODE::Size(0, 8), 2);  // an unknown type without points
  EXPECT_EQ(sizeof(NODE), 194u);
}

TEST(NodeRecord, PointLayoutIsPointMajor) {
  NODE n;
  const uint32_t pts[6] = {PackShortPoint(1, 2), PackShortPoint(3, 4),    PackShortPoint(5, 6),
                           PackShortPoint(7, 8), PackShortPoint(-9, -10), PackShortPoint(11, 12)};
  NODE::Init(&n, 2, nCURVE, pts);
  // point p of layer l at xy[(p * layers + l) * 2]
  EXPECT_EQ(n.X(0, 1, 2), 3);
  EXPECT_EQ(n.Y(2, 0, 2), -10);
  EXPECT_EQ(n.xy[(1 * 2 + 1) * 2], 7);
  EXPECT_EQ(n.xy[(2 * 2 + 1) * 2 + 1], 12);
}

TEST(ContourStorage, GetNodeEdges) {
  CONTOUR c(1);
  EXPECT_EQ(c.GetNode(0), nullptr);
  EXPECT_EQ(c.GetNode(-1), nullptr);
  AddSquare(c, 0, 0, 10);
  EXPECT_EQ(reinterpret_cast<uint16_t*>(c.GetNode(-1)), c.buffer);
  EXPECT_EQ(reinterpret_cast<uint16_t*>(c.GetNode(0)), c.buffer);
  EXPECT_EQ(c.GetNode(c.nodeCount), nullptr);
  EXPECT_EQ(c.GetNode(3)->X(0, 0, 1), 0);
  EXPECT_EQ(c.GetNode(3)->Y(0, 0, 1), 10);
}

TEST(ContourStorage, DeletingTheLastNodeExposesTheNewLast) {
  CONTOUR c(2);
  AddSquare(c, 0, 0, 10);
  c.DeleteNode(3);
  ASSERT_EQ(c.nodeCount, 3);
  EXPECT_EQ(c.GetNode(2)->X(0, 1, 2), 10);
  EXPECT_EQ(c.GetNode(2)->Y(0, 1, 2), 10);
  c.RemoveLastNode();
  EXPECT_EQ(c.GetNode(c.nodeCount - 1)->X(0, 0, 2), 10);
  EXPECT_EQ(c.GetNode(c.nodeCount - 1)->Y(0, 0, 2), 0);
}

TEST(ContourStorage, InsertingARecordOfAnotherSizeKeepsTheIndex) {
  CONTOUR c(4);
  AddSquare(c, 0, 0, 10);
  c.GetNode(2);  // builds the index
  ASSERT_TRUE(c.indexValid);
  const NODE cv = Curve(1, 2, 3, 4, 5, 6, 4);
  c.InsertNode(&cv, 0);
  ASSERT_EQ(c.nodeCount, 5);
  EXPECT_EQ(c.GetNode(0)->Type(), nCURVE);
  const int expect[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(c.GetNode(i + 1)->X(0, 3, 4), expect[i][0]) << i;
    EXPECT_EQ(c.GetNode(i + 1)->Y(0, 3, 4), expect[i][1]) << i;
  }
  // The same holds when the index is rebuilt from scratch.
  c.InvalidateIndex();
  EXPECT_EQ(c.GetNode(4)->Y(0, 0, 4), 10);
  EXPECT_EQ(c.used, NODE::Size(nCURVE, 4) + 4 * NODE::Size(nLINE, 4));
}

TEST(ContourStorage, ContourQueries) {
  CONTOUR c(1);
  AddSquare(c, 0, 0, 10);     // nodes 0-3
  AddSquare(c, 20, 0, 10);    // nodes 4-7
  Add(c, Pt(nMOVE, 50, 50));  // node 8, a contour of one node
  EXPECT_EQ(c.GetContourStart(6), 4);
  EXPECT_EQ(c.GetContourEnd(1), 3);
  EXPECT_EQ(c.GetContourEnd(8), 8);
  EXPECT_EQ(c.GetContourIndex(5), 1);
  EXPECT_EQ(c.GetContourIndex(0), 0);
  EXPECT_EQ(c.GetContourIndex(-1), 3);
  EXPECT_EQ(c.GetContourFirstNode(2), 8);
  EXPECT_EQ(c.GetContourFirstNode(3), -1);
  EXPECT_TRUE(c.InDifferentContours(3, 4));
  EXPECT_FALSE(c.InDifferentContours(4, 7));
  EXPECT_EQ(c.GetContourStart(99), 0);
}

TEST(ContourStorage, RunsAndLayerMismatch) {
  CONTOUR a(2), b(2), one(1);
  AddSquare(a, 0, 0, 10);
  AddSquare(b, 100, 100, 5);
  b.InsertNodes(&a, 0, 1, 2);  // nodes 1 and 2 of a before b's first
  ASSERT_EQ(b.nodeCount, 6);
  EXPECT_EQ(Dump(b)[0], (std::vector<int>{nLINE, 10, 0}));
  EXPECT_EQ(Dump(b)[2], (std::vector<int>{nMOVE, 100, 100}));
  b.AppendNodes(&a, 3, 50);  // the run ends at the source's last node
  EXPECT_EQ(b.nodeCount, 7);
  b.DeleteNodes(0, 2);
  EXPECT_EQ(b.nodeCount, 5);
  EXPECT_EQ(b.GetNode(0)->Type(), nMOVE);
  one.AppendNodes(&a, 0, 1);
  EXPECT_EQ(one.error, CONTOUR::errLayers);
  EXPECT_EQ(one.AppendNode(&*a.GetNode(0)), nullptr);  // an error stays
  CONTOUR c(2);
  c.DeleteNodes(3, 2);
  EXPECT_EQ(c.error, CONTOUR::errRange);
}

TEST(ContourStorage, MoveAssignTransfersTheBuffer) {
  CONTOUR a(1), b(1);
  AddSquare(a, 0, 0, 10);
  b.GetNode(0);
  b.Assign(std::move(a));
  EXPECT_EQ(b.nodeCount, 4);
  EXPECT_FALSE(a.ownsBuffer);
  EXPECT_EQ(b.GetNode(2)->X(0, 0, 1), 10);
  CONTOUR c(4);
  c.Assign(static_cast<const CONTOUR*>(&b));  // copy, taking the layer count
  EXPECT_EQ(c.layers, 1);
  EXPECT_TRUE(c.IsEqual(&b, -1, -1));
  c.Assign(static_cast<const CONTOUR*>(nullptr));
  EXPECT_EQ(c.nodeCount, 4);
}

// Cleared nodes leave the buffer for the next ones; the index built for
// the old nodes is not read for the new. A buffer the container does not
// own is let go, not reused.
TEST(ContourStorage, ClearedNodesKeepTheBufferNotTheIndex) {
  CONTOUR c(1);
  AddSquare(c, 0, 0, 10);
  c.GetNode(3);  // builds the index
  const uint16_t* buffer = c.buffer;
  c.ClearNodes();
  EXPECT_EQ(c.nodeCount, 0);
  EXPECT_EQ(c.GetNode(1), nullptr);
  EXPECT_EQ(c.buffer, buffer);
  const NODE cv = Curve(1, 2, 3, 4, 5, 6, 1);
  c.AppendNode(&cv);
  AddSquare(c, 20, 20, 5);
  ASSERT_EQ(c.nodeCount, 5);
  EXPECT_EQ(c.GetNode(0)->X(0, 0, 1), 5);
  EXPECT_EQ(c.GetNode(4)->Y(0, 0, 1), 25);

  CONTOUR a(1), b(1);
  AddSquare(a, 0, 0, 10);
  b.Assign(std::move(a));
  a.ClearNodes();
  EXPECT_EQ(a.buffer, nullptr);
  EXPECT_EQ(b.GetNode(2)->X(0, 0, 1), 10);
}

TEST(ContourStorage, LayerOperations) {
  CONTOUR c(2);
  NODE n = MakeNode(nMOVE, {{{1, 2}, {3, 4}}}, 2);
  c.AppendNode(&n);
  n = MakeNode(nLINE, {{{10, 20}, {30, 40}}}, 2);
  c.AppendNode(&n);
  const int swap[2] = {1, 0};
  c.ReorderLayers(swap);
  EXPECT_EQ(c.GetNode(1)->X(0, 0, 2), 30);
  EXPECT_EQ(c.GetNode(1)->X(0, 1, 2), 10);
  c.ShiftNodes(1, PackShortPoint(5, -5), 0, -1);
  EXPECT_EQ(c.GetNode(0)->X(0, 1, 2), 6);
  EXPECT_EQ(c.GetNode(0)->Y(0, 0, 2), 4);
  c.ScaleNodes(-1, 0.5, 1, 1);
  EXPECT_EQ(c.GetNode(1)->X(0, 0, 2), 15);
  EXPECT_EQ(c.GetNode(1)->Y(0, 0, 2), 20);
  EXPECT_EQ(c.GetNode(1)->X(0, 1, 2), 7);  // 7.5 rounds half down
  c.ExpandLayer(0);
  EXPECT_TRUE(c.IsEqual(&c, 0, 1));
  CONTOUR four(4);
  four.AssignAnyLayers(&c, 1);
  EXPECT_EQ(four.GetNode(1)->X(0, 3, 4), 15);
  int16_t box[4];
  four.GetBoundingBox(box, 2);
  EXPECT_EQ(box[0], 3);
  EXPECT_EQ(box[3], 20);
}

TEST(ContourStorage, SelectionQueries) {
  CONTOUR c(1);
  AddSquare(c, 0, 0, 10);
  AddSquare(c, 20, 0, 10);
  EXPECT_FALSE(c.IsAnySelected());
  c.GetNode(4)->header |= nSELECTED;
  c.GetNode(7)->header |= nSELECTED;
  int last = -1;
  EXPECT_EQ(c.CountSelected(&last), 2);
  EXPECT_EQ(last, 7);
  EXPECT_TRUE(c.IsContourSelected(5));
  EXPECT_FALSE(c.IsContourSelected(1));
  EXPECT_FALSE(c.IsContourFullySelected(5));
  // The closing segment into the move node 4 comes from node 7.
  EXPECT_TRUE(c.IsSegmentSelected(4, 1, 0.5));
  EXPECT_FALSE(c.IsSegmentSelected(4, 1, 1.0));
  EXPECT_TRUE(c.IsSegmentSelected(4, 0, 1.0));
  c.InvertSelection();
  EXPECT_EQ(c.CountSelected(nullptr), 6);
}

TEST(ContourStorage, ConsistencyOfFilledBuffers) {
  CONTOUR c(2);
  EXPECT_TRUE(c.IsConsistent());
  AddSquare(c, 0, 0, 10);
  EXPECT_TRUE(c.IsConsistent());
  c.buffer[NODE::Size(nMOVE, 2) / 2] = nCURVE;  // a record now claims more bytes
  EXPECT_FALSE(c.IsConsistent());
  c.buffer[NODE::Size(nMOVE, 2) / 2] = nLINE;
  c.nodeCount = 5;
  EXPECT_FALSE(c.IsConsistent());
  c.nodeCount = 4;
  c.buffer[0] = nLINE;
  EXPECT_FALSE(c.IsConsistent());
}

TEST(ContourStorage, AppendingOwnRecordsSurvivesGrowth) {
  CONTOUR c(16);
  Add(c, Curve(1, 2, 3, 4, 5, 6, 16));
  for (int i = 0; i < 20; ++i) c.AppendNode(c.GetNode(0));
  EXPECT_EQ(c.nodeCount, 21);
  EXPECT_EQ(c.GetNode(20)->X(2, 15, 16), 3);
}

// An outline built as the outline iterators build one: contour after
// contour appended, the node that repeats a contour's start dropped at its
// close, and nodes looked up by index on the way. The buffer and the node
// index are reallocated a few times for the whole outline (their copies
// cost linear time together), not at every contour or every few nodes.
TEST(ContourStorage, BuildingALongOutlineReallocatesRarely) {
  CONTOUR c(1);
  c.BuildNodeIndex();
  int bufferChanges = 0, indexChanges = 0;
  int capacity = c.capacity, indexCapacity = c.nodeIndex->capacity;
  for (int k = 0; k < 3000; ++k) {
    const int x = (k % 50) * 40, y = (k / 50) * 40;
    const int start = c.nodeCount;
    for (const NODE& n :
         {Pt(nMOVE, x, y), Pt(nLINE, x + 20, y), Pt(nLINE, x + 20, y + 20), Pt(nLINE, x, y + 20), Pt(nLINE, x, y)}) {
      c.AppendNode(&n);
      bufferChanges += c.capacity != capacity;
      indexChanges += c.nodeIndex->capacity != indexCapacity;
      capacity = c.capacity, indexCapacity = c.nodeIndex->capacity;
    }
    ASSERT_EQ(c.GetNode(start + 1)->X(0, 0, 1), x + 20);
    c.RemoveLastNode();
    bufferChanges += c.capacity != capacity;
    indexChanges += c.nodeIndex->capacity != indexCapacity;
    capacity = c.capacity, indexCapacity = c.nodeIndex->capacity;
  }
  ASSERT_EQ(c.nodeCount, 12000);
  EXPECT_TRUE(c.indexValid);
  EXPECT_EQ(c.GetNode(11999)->Y(0, 0, 1), 59 * 40 + 20);
  EXPECT_LT(bufferChanges, 40);
  EXPECT_LT(indexChanges, 40);
  // What is left after removals is given back once the buffer is more
  // than half empty.
  while (c.nodeCount > 100) c.RemoveLastNode();
  EXPECT_LE(c.capacity, 2 * c.used + c.growStep);
}
