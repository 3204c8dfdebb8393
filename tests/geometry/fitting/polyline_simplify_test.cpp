// Polyline simplification: points near the chord go, the farthest point of
// a piece that strays beyond the tolerance stays, ends always stay.
#include "geometry/fitting/polyline_simplify.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PolylineSimplifyTest, KeepsOnlyThePointsThatStrayBeyondTheTolerance) {
  struct Case {
    std::vector<LONGPOINT> points;
    double tolerance;
    std::vector<LONGPOINT> kept;
  } cases[] = {
      // Nearly straight: the ends alone.
      {{{0, 0}, {50, 10}, {100, -12}, {150, 5}, {200, 0}}, 30, {{0, 0}, {200, 0}}},
      // A corner well beyond the tolerance stays, and the wobble beside it goes.
      {{{0, 0}, {100, 95}, {200, 200}, {300, 105}, {400, 0}}, 30, {{0, 0}, {200, 200}, {400, 0}}},
      // Exactly at the tolerance counts as near.
      {{{0, 0}, {100, 30}, {200, 0}}, 30, {{0, 0}, {200, 0}}},
      // Two points and one point stay as they are.
      {{{5, 5}, {6, 6}}, 30, {{5, 5}, {6, 6}}},
      {{{5, 5}}, 30, {{5, 5}}},
  };
  for (const Case& c : cases) EXPECT_EQ(SimplifyPolyline(c.points, c.tolerance), c.kept);
}

}  // namespace
