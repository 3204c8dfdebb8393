// Differences of a 1-bit picture from an oracle's, for the raster tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Differences of a 1-bit picture from the oracle: all, and those off the
// oracle's edges (no pixel of the other colour within `reach`; pixels near
// the picture's border, where glyphs larger than the cell are cut, count
// as edges), with the number of the oracle's edge pixels (reach 1).
struct MonoDiff {
  int total = 0, inner = 0, edges = 0;
};
MonoDiff CompareMono(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& oracle, int w, int h, int reach = 1);
