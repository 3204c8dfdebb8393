// Test helper: outlines drawn with Cairo, without antialiasing, into a
// one-byte-per-pixel raster, so that an outline we compute (filled) can be
// compared with what Cairo makes of the source path (filled or stroked).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

class CONTOUR;

struct CairoRaster {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // 1 ink, 0 paper; row 0 on top

  int Ink() const;
};

// The geometry of the raster: font units per pixel and the font-unit point
// at the raster's lower-left corner.
struct CairoView {
  double unitsPerPixel = 4;
  double left = 0, bottom = 0;
  int width = 0, height = 0;
  // The outline is first moved by (shift, shift) and then scaled about the
  // origin; strokes are drawn before both.
  double shift = 0, scaleX = 1, scaleY = 1;
};

// Adds the contours of one layer to the context's path (open contours are
// left unclosed; quadratic runs become cubics).
void AddContourPath(cairo_t* cr, const CONTOUR& c, int layer);
// Fills (non-zero) or, with lineWidth > 0, strokes the outline.
CairoRaster DrawContour(const CONTOUR& c, int layer, const CairoView& view, double lineWidth = 0,
                        cairo_line_join_t join = CAIRO_LINE_JOIN_ROUND, cairo_line_cap_t cap = CAIRO_LINE_CAP_ROUND);

// Pixels that differ, and how many of them are not next to an edge of the
// reference (a pixel within `reach` pixels of the other colour in `a`).
struct RasterDifference {
  int differing = 0;
  int awayFromEdges = 0;
};
RasterDifference CompareRasters(const CairoRaster& a, const CairoRaster& b, int reach = 1);
