// Contour pairing for blends: stored order, direction, nesting and size must
// not stop a contour from finding its partner.
#include "geometry/contours/contour_matching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/outline/contour.h"
#include "support/outline_text.h"

namespace {

std::string Square(int x, int y, int size, bool clockwise = false) {
  auto pt = [](int px, int py) { return std::to_string(px) + " " + std::to_string(py); };
  if (clockwise)
    return "M " + pt(x, y) + " L " + pt(x, y + size) + " L " + pt(x + size, y + size) + " L " + pt(x + size, y) + " ";
  return "M " + pt(x, y) + " L " + pt(x + size, y) + " L " + pt(x + size, y + size) + " L " + pt(x, y + size) + " ";
}

std::vector<std::string> Texts(const CONTOURLIST& list) {
  std::vector<std::string> out;
  for (const auto& c : list) out.push_back(WriteOutline(*c));
  return out;
}

struct Pairing {
  const char* name;
  std::string a, b;
  int result;
  std::vector<int> order;  // B's contours, by their stored index, in A's order
};

TEST(MatchContours, PairsByPositionDirectionAndNesting) {
  const Pairing cases[] = {
      {"stored in another order",
       Square(0, 0, 100) + Square(200, 0, 100),
       Square(200, 0, 100) + Square(0, 0, 100),
       1,
       {1, 0}},
      // Concentric: the centroids agree, the direction groups part them.
      {"o with its counter reversed",
       Square(0, 0, 300) + Square(100, 100, 100, true),
       Square(100, 100, 100, true) + Square(0, 0, 300),
       1,
       {1, 0}},
      // Concentric and of one direction: only the nesting parts them.
      {"o with both contours one way",
       Square(0, 0, 300) + Square(100, 100, 100),
       Square(100, 100, 100) + Square(0, 0, 300),
       1,
       {1, 0}},
      // A's second square lies nearer B's first unless A is scaled to B.
      {"twice the size", Square(300, 0, 100) + Square(0, 0, 100), Square(0, 0, 200) + Square(600, 0, 200), 1, {1, 0}},
      {"direction groups of other sizes",
       Square(0, 0, 100) + Square(200, 0, 100, true),
       Square(200, 0, 100) + Square(0, 0, 100),
       1,
       {0, 1}},
      {"other contour counts", Square(0, 0, 100) + Square(200, 0, 100), Square(0, 0, 100), 0, {}},
      {"an empty glyph", Square(0, 0, 100), "", 0, {}},
  };
  for (const Pairing& c : cases) {
    SCOPED_TRACE(c.name);
    CONTOUR a(1), b(1);
    ReadOutline(a, c.a);
    ReadOutline(b, c.b);
    const std::vector<std::string> storedB = Texts(SplitIntoContours(&b));
    CONTOURLIST la, lb;
    ASSERT_EQ(MatchContours(la, lb, &a, &b, 0, 0, nullptr), c.result);
    if (!c.result) continue;
    std::vector<std::string> want;
    for (int k : c.order) want.push_back(storedB[size_t(k)]);
    EXPECT_EQ(Texts(lb), want);
  }
}

TEST(MatchContours, NodeMapMovesBIntoAsOrder) {
  // B: a triangle, then a square; A: the square, then the triangle. The
  // entries past B's nodes stay as they were filled (identity).
  CONTOUR a(1), b(1);
  ReadOutline(a, Square(0, 0, 100) + "M 300 0 L 400 0 L 350 80");
  ReadOutline(b, "M 300 0 L 400 0 L 350 80 " + Square(0, 0, 100));
  CONTOURLIST la, lb;
  std::vector<int> map(size_t(a.nodeCount + 2), -1);
  ASSERT_EQ(MatchContours(la, lb, &a, &b, 0, 0, map.data()), 1);
  EXPECT_EQ(map, (std::vector<int>{4, 5, 6, 0, 1, 2, 3, 7, 8}));
}

TEST(MatchContours, CentroidOfOneContour) {
  CONTOUR ccw(1);
  ReadOutline(ccw, Square(0, 0, 100));
  EXPECT_EQ(GetContourCentroid(&ccw, 0), LONGPOINT(50, 50));
  const DOUBLEPOINT half(0.5, 0.25);  // 12.5 rounds to 12
  EXPECT_EQ(GetContourCentroid(&ccw, 0, &half), LONGPOINT(25, 12));
}

}  // namespace
