// Small drawing routines shared by the drawing context and its callers:
// the exclusive-or feedback frame, setting one pixel from a colour word,
// the span painters and outline drawer of polygon filling, and QuickDraw
// regions made from polygons.
#pragma once

#include <cstdint>

#include "base/point.h"
#include "graphics/color_word.h"
#include "platform/qd/port.h"

// Frames the rectangle in the current port with a grey pattern in
// exclusive-or mode (2 pixels wide when thick): drawn twice it leaves the
// pixels as they were. The port argument is not used.
void FrameRectXorPattern(CGrafPtr port, const Rect& r, bool thick);
// The same frame under the name the drawing context uses.
inline void FrameFocusRect(CGrafPtr port, const Rect& r, bool thick) { FrameRectXorPattern(port, r, thick); }
// Sets pixel (x, y) of the current port to the colour word's red, green
// and blue. The port argument is not used.
void SetPortPixel(CGrafPtr port, int32_t x, int32_t y, COLORWORD colour);

// Span painters for FillPolyPolygon: a rectangle from x0 to x1 - 1 with the
// pen pattern, or a line from x0 to x1 with the pen.
void PaintSpanRect(int32_t x0, int32_t y, int32_t x1);
void DrawSpanLine(int32_t x0, int32_t y, int32_t x1);
// Each polygon as an open polyline (counts[i] >= 1 points each).
void DrawPolyPolyline(const LONGPOINT* points, const int32_t* counts, int32_t polygonCount);
// A new region of the closed polygon (n >= 2), or none without points.
RgnHandle CreatePolygonRgn(const LONGPOINT* points, int32_t n);
// One region of several polygons, each drawn without its closing line.
RgnHandle CreatePolyPolygonRgn(const LONGPOINT* points, const int32_t* counts, int32_t polygonCount);
// Makes the region the polygon through the points (empty without any).
void SetPolygonRegion(RgnHandle region, const Point* points, int32_t count);
