/*
 * Draws feedback frames, single pixels and polygon spans into the current QuickDraw port, and
 * builds regions from polygon outlines. The region builders bracket MoveTo and LineTo with OpenRgn
 * and CloseRgn, so the outline is recorded in the region instead of being drawn.
 */
#include "graphics/dc_support.h"

#include "graphics/pix_pat_brush.h"
#include "platform/qd/shapes.h"

void FrameRectXorPattern(CGrafPtr, const Rect& r, bool thick) {
  PixPatBrush* brush = CreatePatternBrush(4, RGB(128, 128, 128));
  SelectPatternBrush(brush);
  PenMode(patXor);
  if (thick) PenSize(2, 2);
  FrameRect(&r);
  // Takes the brush's pattern off the pen before the brush is deleted; the caller's own pen
  // settings are not put back.
  PenNormal();
  DeleteBrushObject(brush);
}

void SetPortPixel(CGrafPtr, int32_t x, int32_t y, COLORWORD colour) {
  RGBColor c{uint16_t(ColorRed(colour) * 257), uint16_t(ColorGreen(colour) * 257), uint16_t(ColorBlue(colour) * 257)};
  SetCPixel(x, y, &c);
}

void PaintSpanRect(int32_t x0, int32_t y, int32_t x1) {
  Rect r = ToQDRect(IRect{x0, y, x1, y + 1});
  PaintRect(&r);
}

void DrawSpanLine(int32_t x0, int32_t y, int32_t x1) {
  MoveTo(x0, y);
  LineTo(x1, y);
}

void DrawPolyPolyline(const LONGPOINT* points, const int32_t* counts, int32_t polygonCount) {
  if (!points || !counts) return;
  for (int32_t i = 0; i < polygonCount; ++i) {
    int32_t n = counts[i];
    if (n < 1) continue;
    MoveTo(points[0].x, points[0].y);
    for (int32_t k = 1; k < n; ++k) LineTo(points[k].x, points[k].y);
    // The polygons' points lie end to end: counts of 3 and 4 put the second polygon at index 3. A
    // count below 1 is skipped without moving the pointer.
    points += n;
  }
}

RgnHandle CreatePolygonRgn(const LONGPOINT* points, int32_t n) {
  if (!points) return nullptr;
  RgnHandle rgn = NewRgn();
  OpenRgn();
  MoveTo(points[0].x, points[0].y);
  for (int32_t k = 1; k < n; ++k) LineTo(points[k].x, points[k].y);
  LineTo(points[0].x, points[0].y);
  CloseRgn(rgn);
  return rgn;
}

RgnHandle CreatePolyPolygonRgn(const LONGPOINT* points, const int32_t* counts, int32_t polygonCount) {
  if (!points || !counts) return nullptr;
  RgnHandle rgn = NewRgn();
  OpenRgn();
  DrawPolyPolyline(points, counts, polygonCount);
  CloseRgn(rgn);
  return rgn;
}

void SetPolygonRegion(RgnHandle region, const Point* points, int32_t count) {
  if (!region) return;
  // Emptying comes first, so a call without points still clears the old shape.
  SetEmptyRgn(region);
  if (!points || count <= 0) return;
  OpenRgn();
  MoveTo(points[0].h, points[0].v);
  for (int32_t k = 1; k < count; ++k) LineTo(points[k].h, points[k].v);
  LineTo(points[0].h, points[0].v);
  CloseRgn(region);
}
