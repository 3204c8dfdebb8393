// Built once with optimisation: the raster tests compare every glyph of
// real fonts at several sizes.
#include "support/mono_compare.h"

MonoDiff CompareMono(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& oracle, int w, int h, int reach) {
  MonoDiff d;
  // Reads outside the picture give -1, which equals neither pixel value, so a pixel within `reach`
  // of the picture's border finds a differing neighbour.
  auto at = [&](int c, int r) { return (c < 0 || r < 0 || c >= w || r >= h) ? -1 : int(oracle[size_t(r * w + c)]); };
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      bool border = false;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) border = border || at(c + dc, r + dr) != at(c, r);
      // Counted before the equality test, over a fixed 3x3 square, so `edges` depends on the
      // oracle alone.
      d.edges += border;
      if (int(ours[size_t(r * w + c)]) == at(c, r)) continue;
      ++d.total;
      bool edge = false;
      for (int dr = -reach; dr <= reach; ++dr)
        for (int dc = -reach; dc <= reach; ++dc) edge = edge || at(c + dc, r + dr) != at(c, r);
      // With reach 0 the square is the pixel itself and every difference is inner.
      if (!edge) ++d.inner;
    }
  return d;
}
