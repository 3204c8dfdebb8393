/*
 * Tests a point by flattening a glyph and its components into one set of polygons and running the
 * polygon filler over them all together. The recursion carries the accumulated scale and shift
 * down, so every polygon is in the top glyph's coordinates before the test.
 */
#include "geometry/contours/glyph_containment.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/poly_fill.h"
#include "model/glyph/glyph.h"
#include "model/outline/contour_direction.h"

bool PointInPolygons(const std::vector<const std::vector<LONGPOINT>*>& polygons, long x, long y) {
  std::vector<LONGPOINT> all;
  std::vector<int32_t> counts;
  for (const auto* p : polygons) {
    // Fewer than three points enclose no area, so such contours never reach the filler.
    if (p->size() < 3) continue;
    all.insert(all.end(), p->begin(), p->end());
    counts.push_back(static_cast<int32_t>(p->size()));
  }
  if (counts.empty()) return false;
  bool inside = false;
  // The filler works on 16-bit rows and columns, as regions do.
  const auto px = static_cast<int16_t>(x), py = static_cast<int16_t>(y);
  FillPolyPolygon(all.data(), counts.data(), static_cast<int32_t>(counts.size()), 1, 1,
                  [&](int16_t x0, int16_t row, int16_t x1, int16_t) {
                    if (row == py && px >= x0 && px <= x1) inside = true;
                  });
  return inside;
}

bool GlyphContainsPoint(int layer, const WEIGHTVECTOR* weights, const GLYPH* glyph, uint32_t point,
                        const EXARRAY<GLYPH*>* glyphs) {
  if (!glyph) return false;
  std::vector<std::vector<LONGPOINT>> polys;
  // Components by their outlines, shifted and scaled; nesting is bounded.
  auto add = [&](auto&& self, const GLYPH* g, double sx, double sy, long dx, long dy, int depth) -> void {
    // A negative layer selects the blend by weights; otherwise a component with fewer layers uses
    // its last one.
    const int l = layer < 0 ? -1 : std::min(layer, g->layers - 1);
    const CONTOUR blend(g, l, l < 0 ? weights : nullptr);
    for (FLATCONTOUR& c : FlattenContours(&blend, 0)) {
      for (LONGPOINT& p : c.points) p = LONGPOINT(std::lround(p.x * sx) + dx, std::lround(p.y * sy) + dy);
      polys.push_back(std::move(c.points));
    }
    // The depth limit also ends a cycle of components: the top glyph is depth 0, and one at depth
    // 9 still adds its contours but not its components.
    if (!g->components || !glyphs || depth > 8) return;
    for (int i = 0; i < g->components->count; ++i) {
      const SEACDATA& s = g->components->data[i];
      if (s.index < 0 || s.index >= glyphs->count || !glyphs->data[s.index]) continue;
      const int cl = std::max(l, 0);
      // A component's shift is scaled by its parents' scale, not its own: a shift of 100 under a
      // parent scale of 0.5 moves it by 50.
      self(self, glyphs->data[s.index], sx * s.scale[cl][0], sy * s.scale[cl][1],
           dx + std::lround(PackedX(s.shift[cl]) * sx), dy + std::lround(PackedY(s.shift[cl]) * sy), depth + 1);
    }
  };
  add(add, glyph, 1.0, 1.0, 0, 0, 0);
  // Pointers are taken only once polys is complete, since its growth could move the vectors they
  // point to.
  std::vector<const std::vector<LONGPOINT>*> ptrs;
  for (const auto& p : polys) ptrs.push_back(&p);
  return PointInPolygons(ptrs, PackedX(point), PackedY(point));
}
