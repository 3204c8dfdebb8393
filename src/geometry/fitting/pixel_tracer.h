// The pixel tracer: turns the set pixels of a one-bit bitmap into closed
// polygonal contours that follow the pixel edges exactly, a vertex at every
// corner, and the tracing of a glyph's background image into outlines.
#pragma once

#include <cstdint>
#include <vector>

#include "base/point.h"

class CONTOUR;
class GLYPH;

// Walks the boundaries between set and clear pixels. Rows are laid out as in
// IMAGE: row 0 on top, the most significant bit of a byte leftmost; a set
// bit is a pixel to trace. Outer contours start at their top-left edge and
// run clockwise on screen, holes the other way; pixels that touch only at a
// corner belong to one contour, which passes the shared corner twice.
class CPixelTracer {
 public:
  // Errors of Trace.
  enum : int {
    kOk = 0,
    kBadBitmap = 1,  // no pixels, a negative size or rows too short for the width
    kTooLarge = 2,   // wider or taller than 32,767 pixels, or too many edges
  };

  CPixelTracer(const uint8_t* bits, int width, int height, int rowBytes)
      : bits(bits), width(width), height(height), rowBytes(rowBytes) {}
  virtual ~CPixelTracer() = default;

  // Traces the bitmap. A grid point (gx, gy), a pixel corner with y growing
  // downwards, is handed out as (ceil((gx + offsetX) x scaleX - 0.5),
  // ceil((gy + offsetY) x scaleY - 0.5)): a negative scaleY flips the y
  // axis. A bitmap without set pixels calls nothing. Returns kOk or an error,
  // in which case nothing was handed out.
  int Trace(double scaleX, double scaleY, int16_t offsetX, int16_t offsetY);

  // Called once before the first contour with the number of edges found.
  virtual void Begin(int edgeCount) { (void)edgeCount; }
  // A contour is a MoveTo of its first point and a LineTo of every further
  // point; its last point equals its first.
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  virtual void LineTo(int32_t x, int32_t y) = 0;

  // Edges on one grid line: a horizontal edge lies on y = line and runs from
  // x = from to x = to; a vertical one on x = line from y = from to y = to.
  // to2 is the second end of a pair of edges that leave one corner (pixels
  // touching only there). kNoEnd marks an end absent or already walked.
  struct EDGE {
    uint16_t line, from, to, to2;
  };
  static constexpr uint16_t kNoEnd = 0xFFFF;

  // The maximal edges of one direction, sorted by line and from, corner
  // pairs merged; with `out` null only the number of raw edges (two per run
  // of set pixels) is counted.
  int CollectEdges(std::vector<EDGE>* out, bool horizontal) const;

 protected:
  const uint8_t* bits;
  int width;
  int height;
  int rowBytes;

 private:
  // The next set pixel of row y at or after x, or width.
  int NextSetBit(const uint8_t* row, int x) const;
  int NextClearBit(const uint8_t* row, int x) const;
};

// Appends every traced contour to a node container: a move node and line
// nodes, in its first layer.
class CContourPixelTracer : public CPixelTracer {
 public:
  CContourPixelTracer(CONTOUR* contour, const uint8_t* bits, int width, int height, int rowBytes)
      : CPixelTracer(bits, width, height, rowBytes), contour(contour) {}

  void Begin(int edgeCount) override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;

 private:
  void Append(uint16_t type, int32_t x, int32_t y);
  CONTOUR* contour;
};

// Traces the glyph's background image into outlines placed in the image's
// rectangle: a new one-layer container the caller owns, or null when the
// glyph has no image, an empty rectangle, or the image cannot be traced.
// Where a contour shares a vertex with the contour traced before it, that
// vertex moves one unit in x, so that no two contours touch at a point. The
// image is left as it was.
CONTOUR* TraceImage(GLYPH* glyph);
