/*
 * Replays an outline as a Cairo path, paints it into a raster of ones and zeros, and compares two
 * such rasters. DrawContour sets up the view transform, then AddContourPath walks the contour with
 * an iterator that turns each callback into a Cairo path call. The painted surface is copied into
 * the returned raster, so nothing of Cairo outlives the call.
 */
#include "support/cairo_outline.h"

#include <algorithm>

#include "model/outline/contour.h"
#include "model/outline/contour_iterator.h"

namespace {

class CairoPathIterator : public CONTOUR_ITERATOR {
 public:
  explicit CairoPathIterator(cairo_t* c) : cr(c) {}
  cairo_t* cr;
  bool open = false;
  void Begin() override {}
  void Move(LONGPOINT p, int isOpen) override {
    cairo_move_to(cr, p.x, p.y);
    open = isOpen != 0;
  }
  void Line(LONGPOINT p) override { cairo_line_to(cr, p.x, p.y); }
  void Segment(const LONGPOINT s[2]) override { cairo_line_to(cr, s[1].x, s[1].y); }
  // The start point is ignored because Cairo continues from its current point.
  void Curve(LONGPOINT, LONGPOINT b, LONGPOINT c, LONGPOINT d) override {
    cairo_curve_to(cr, b.x, b.y, c.x, c.y, d.x, d.y);
  }
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int) override {
    // Doubled coordinates.
    const double ax = a.x / 2.0, ay = a.y / 2.0, bx = b.x / 2.0, by = b.y / 2.0, cx = c.x / 2.0, cy = c.y / 2.0;
    // Raises the quadratic to an equal cubic, each handle two thirds of the way to b: halved
    // points (0,0), (3,6), (6,0) give handles (2,4) and (4,4).
    cairo_curve_to(cr, ax + 2 * (bx - ax) / 3, ay + 2 * (by - ay) / 3, cx + 2 * (bx - cx) / 3, cy + 2 * (by - cy) / 3,
                   cx, cy);
  }
  void Close() override {
    // An open contour stays unclosed so that a stroke gets caps at its ends; a fill closes it
    // implicitly.
    if (!open) cairo_close_path(cr);
  }
  void End() override {}
};

}  // namespace

int CairoRaster::Ink() const { return int(std::count(pixels.begin(), pixels.end(), 1)); }

void AddContourPath(cairo_t* cr, const CONTOUR& c, int layer) {
  CairoPathIterator it(cr);
  c.Walk(&it, layer, 0, 0);
}

CairoRaster DrawContour(const CONTOUR& c, int layer, const CairoView& v, double lineWidth, cairo_line_join_t join,
                        cairo_line_cap_t cap) {
  CairoRaster r;
  r.width = v.width;
  r.height = v.height;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, v.width, v.height);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Font units, y up.
  cairo_translate(cr, 0, v.height);
  // Cairo applies the last transform to a point first, so these calls read bottom up: shift,
  // scale, view origin, then pixels. With 4 units per pixel, height 100 and bottom 0, y 40 lands
  // at 90.
  cairo_scale(cr, 1 / v.unitsPerPixel, -1 / v.unitsPerPixel);
  cairo_translate(cr, -v.left, -v.bottom);
  cairo_scale(cr, v.scaleX, v.scaleY);
  cairo_translate(cr, v.shift, v.shift);
  AddContourPath(cr, c, layer);
  if (lineWidth > 0) {
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_join(cr, join);
    cairo_set_line_cap(cr, cap);
    cairo_set_miter_limit(cr, 100);
    // The transform is still in force here, so the pen is scaled with the outline.
    cairo_stroke(cr);
  } else {
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
  }
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  // Rows may be padded, so the stride can exceed the width.
  const int stride = cairo_image_surface_get_stride(s);
  r.pixels.resize(size_t(v.width) * v.height);
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) r.pixels[size_t(y) * v.width + x] = data[y * stride + x] ? 1 : 0;
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return r;
}

RasterDifference CompareRasters(const CairoRaster& a, const CairoRaster& b, int reach) {
  RasterDifference d;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const uint8_t va = a.pixels[size_t(y) * a.width + x];
      if (va == b.pixels[size_t(y) * b.width + x]) continue;
      ++d.differing;
      bool edge = false;
      for (int dy = -reach; dy <= reach && !edge; ++dy)
        for (int dx = -reach; dx <= reach && !edge; ++dx) {
          const int X = x + dx, Y = y + dy;
          // Positions outside the raster are skipped, so its border does not count as an edge.
          if (X < 0 || Y < 0 || X >= a.width || Y >= a.height) continue;
          edge = a.pixels[size_t(Y) * a.width + X] != va;
        }
      if (!edge) ++d.awayFromEdges;
    }
  return d;
}
