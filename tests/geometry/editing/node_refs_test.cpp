// Links (hints bound to two nodes) must stay on nodes at the same positions
// through every contour-structure operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "geometry/contours/contour_cuts.h"
#include "geometry/contours/contour_direction.h"
#include "geometry/contours/start_nodes.h"
#include "geometry/editing/node_deletion.h"
#include "geometry/editing/outline_selection.h"
#include "support/outline_text.h"

namespace {

// The name becomes the suffix of the generated test's name, so it must be unique and hold only
// letters, digits and underscores. The node indices count from before the edit.
struct RefCase {
  const char* name;
  const char* outline;
  int node1, node2;
  int kind;  // 1 horizontal (y values), 2 vertical (x values)
  std::function<void(GLYPH&)> op;
};

// Looks the link's coordinates up on layer 0 through the indices it holds now, which must be
// valid. The pair is sorted because reversing a contour may swap the ends: 380 and 300 still give
// {300, 380}.
std::pair<int, int> Ends(const GLYPH& g, const HLINK& link, int kind) {
  auto v = [&](int n) {
    const NODE* node = g.GetNode(n);
    return kind == 1 ? node->Y(0, 0, g.layers) : node->X(0, 0, g.layers);
  };
  const int a = v(link.node1), b = v(link.node2);
  return {std::min(a, b), std::max(a, b)};
}

class NodeRefsTest : public ::testing::TestWithParam<RefCase> {};

TEST_P(NodeRefsTest, LinksStayOnTheirNodes) {
  const RefCase& c = GetParam();
  std::unique_ptr<GLYPH> g(GlyphFromText(c.outline));
  HLINK link;
  link.node1 = c.node1;
  link.node2 = c.node2;
  g->GetHints()->AddLink(c.kind, link);
  // Taken before the edit, while the local indices still match the glyph; afterwards they must be
  // read from the hints again.
  const auto before = Ends(*g, link, c.kind);
  c.op(*g);
  // Stops if the link was dropped or doubled, since entry 0 is read next; the range checks
  // likewise guard the node lookups in Ends.
  ASSERT_EQ(g->hints->LinkCount(c.kind), 1) << WriteOutline(*g);
  const HLINK& after = g->hints->Links(c.kind)->data[0];
  ASSERT_GE(after.node1, 0);
  ASSERT_LT(after.node1, g->nodeCount);
  ASSERT_GE(after.node2, 0);
  ASSERT_LT(after.node2, g->nodeCount);
  EXPECT_EQ(Ends(*g, after, c.kind), before) << WriteOutline(*g);
  EXPECT_EQ(g->hints->changeLevel, 0) << "every hint change is closed";
}

// Nodes 0 to 3 form the square, 4 to 7 the rectangle. A link on 4 and 5 spans x 300 to 380, values
// no node of the square has, so an index slipping into the square is noticed.
constexpr const char* kTwo = "M 0 0 L 100 0 L 100 100 L 0 100 M 300 0 L 380 0 L 380 60 L 300 60";
constexpr const char* kOpen = "m 300 0 L 380 0 L 380 60 m 0 0 L 100 0 L 100 100 L 0 100 m 381 61 L 400 100";

INSTANTIATE_TEST_SUITE_P(
    Operations, NodeRefsTest,
    ::testing::Values(
        RefCase{"SetStartNode", kTwo, 4, 5, 2, [](GLYPH& g) { SetStartNode(&g, 2); }},
        RefCase{"SetStartNodeSameContour", kTwo, 1, 3, 2, [](GLYPH& g) { SetStartNode(&g, 2); }},
        RefCase{"AutoStartPoints", kTwo, 4, 5, 2, [](GLYPH& g) { AutoStartPoints(&g, 0, 1, 1, 0); }},
        RefCase{"ReverseContour", kTwo, 4, 5, 2, [](GLYPH& g) { ReverseContour(&g, 0); }},
        RefCase{"ReverseContourOwn", kTwo, 4, 5, 2, [](GLYPH& g) { ReverseContour(&g, 5); }},
        RefCase{"ReverseContourNodesWithoutMap", kTwo, 4, 5, 2, [](GLYPH& g) { ReverseContourNodes(&g, 0, nullptr); }},
        RefCase{"ReorderContour", kTwo, 4, 5, 2, [](GLYPH& g) { ReorderContour(&g, 5, 0); }},
        RefCase{"OpenContourAt", kTwo, 4, 5, 2,
                [](GLYPH& g) {
                    int i = 0;
                    OpenContourAt(&g, nullptr, &i, 0);
                }},
        RefCase{"JoinContours", kOpen, 3, 4, 2,
                [](GLYPH& g) {
                    // Node 2 at (380, 60) ends the first contour and node 7 at (381, 61) starts
                    // the third. The linked contour, nodes 3 to 6, lies between the two being
                    // joined.
                    int a = 2, b = 7;
                    JoinContours(&g, nullptr, &a, &b, 0);
                }},
        RefCase{"KnifeCut", kTwo, 4, 5, 2,
                [](GLYPH& g) {
                    const int32_t line[4] = {50, -10, 50, 110};
                    KnifeCut(&g, nullptr, line, 0, 2);
                }},
        RefCase{"DeleteSelectedContours", kTwo, 4, 5, 2,
                [](GLYPH& g) {
                    g.GetNode(1)->header |= nSELECTED;
                    DeleteSelectedContours(&g);
                }},
        RefCase{"DeleteSelectedNodes", kTwo, 4, 5, 2,
                [](GLYPH& g) {
                    g.GetNode(2)->header |= nSELECTED;
                    DeleteSelectedNodes(&g);
                }},
        RefCase{"CutSelectedNodes", kTwo, 4, 5, 2,
                [](GLYPH& g) {
                    g.GetNode(2)->header |= nSELECTED;
                    CutSelectedNodes(&g, nullptr);
                }},
        RefCase{"CutSegmentBefore", kTwo, 4, 5, 2, [](GLYPH& g) { CutSegmentBefore(&g, nullptr, 2); }},
        RefCase{"CutSelection", kTwo, 4, 5, 2,
                [](GLYPH& g) {
                    g.GetNode(1)->header |= nSELECTED;
                    g.GetNode(2)->header |= nSELECTED;
                    int layer = 0;
                    CutSelection(&g, &layer);
                }},
        RefCase{"DuplicateSelection", kTwo, 4, 5, 2,
                [](GLYPH& g) {
                    // The copied segment becomes a two-node contour in front of the others, so the
                    // linked nodes move from 4 and 5 to 6 and 7.
                    g.GetNode(1)->header |= nSELECTED;
                    g.GetNode(2)->header |= nSELECTED;
                    DuplicateSelection(&g);
                }},
        RefCase{"CopySelection", kTwo, 4, 5, 2,
                [](GLYPH& g) {
                    // The closing edge joins nodes 3 and 0, so the copied piece runs through the
                    // contour's start.
                    g.GetNode(0)->header |= nSELECTED;
                    g.GetNode(3)->header |= nSELECTED;
                    delete CopySelection(&g, 1);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares indices, not heights: nodes 0 and 1 share y 0 and nodes 2 and 3 share y 100, so a link
// shifted to 1 and 2 would pass a position check.
TEST(NodeRefs, CopyingASelectionThroughTheStartKeepsTheExactLinkNodes) {
  std::unique_ptr<GLYPH> g(GlyphFromText("M* 0 0 L 100 0 L 100 100 L* 0 100"));
  HLINK link;
  link.node1 = 0;
  link.node2 = 3;
  g->GetHints()->AddLink(1, link);
  delete CopySelection(g.get(), 1);
  EXPECT_EQ(g->hints->Links(1)->data[0].node1, 0);
  EXPECT_EQ(g->hints->Links(1)->data[0].node2, 3);
}

}  // namespace
