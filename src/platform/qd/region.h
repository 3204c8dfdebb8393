// Regions: areas of whole pixels kept as sorted spans of scan lines, with
// the QuickDraw calls that make, combine, test and walk them. Coordinates
// are 32-bit inside, so shapes far outside the 16-bit range of QuickDraw
// rectangles keep their place instead of wrapping.
#pragma once

#include <cstdint>
#include <vector>

#include "base/point.h"
#include "platform/mac_types.h"

// A rectangle of 32-bit coordinates, left and top inside, right and bottom
// outside; empty when right <= left or bottom <= top.
struct IRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool IsEmpty() const { return right <= left || bottom <= top; }
  friend bool operator==(const IRect&, const IRect&) = default;
};

IRect ToIRect(const Rect& r);
// The rectangle cut to the 16-bit range (not wrapped).
Rect ToQDRect(const IRect& r);
IRect SectIRect(const IRect& a, const IRect& b);

struct MacRegion {
  // Bands of scan lines [top, bottom) from the top down. Each holds sorted,
  // disjoint intervals [x0, x1) stored flat as x0, x1 pairs; no band is
  // empty, and two touching bands never hold the same intervals.
  struct Band {
    int32_t top = 0;
    int32_t bottom = 0;
    std::vector<int32_t> xs;
  };
  std::vector<Band> bands;

  bool IsEmpty() const { return bands.empty(); }
  IRect Bounds() const;
  bool IsRectangular() const { return bands.size() == 1 && bands[0].xs.size() == 2; }
  bool Contains(int32_t x, int32_t y) const;
  // The intervals of scan line y, or null when the region misses it.
  const std::vector<int32_t>* RowAt(int32_t y) const;
  void SetRect(const IRect& r);
  void Offset(int32_t dh, int32_t dv);
  // Every coordinate times `scale`, then moved by (dh, dv).
  void ScaleAndOffset(int32_t scale, int32_t dh, int32_t dv);
  friend bool operator==(const MacRegion& a, const MacRegion& b);
};

using RgnHandle = MacRegion*;

// Collects spans row by row in any order (overlaps allowed) and makes the
// region they cover.
class RegionBuilder {
 public:
  void AddSpan(int32_t y, int32_t x0, int32_t x1);  // [x0, x1)
  void AddRect(const IRect& r);
  MacRegion Finish();

 private:
  struct Span {
    int32_t y, x0, x1;
  };
  std::vector<Span> spans_;
};

enum class RegionOp { kUnion, kSect, kDiff, kXor };
MacRegion CombineRegions(const MacRegion& a, const MacRegion& b, RegionOp op);
// Moves the region's edges inwards by dh and dv (outwards when negative):
// a pixel stays when the whole (2dh + 1) x (2dv + 1) block around it lies
// inside.
MacRegion InsetRegion(const MacRegion& r, int32_t dh, int32_t dv);
// The region of closed polygons filled with the even-odd rule; pixel rows
// run from a contour's top y up to its bottom y (exclusive), columns
// likewise, so a rectangle's outline makes exactly that rectangle.
MacRegion PolygonRegion(const std::vector<std::vector<LONGPOINT>>& contours);

// QuickDraw's region calls.
RgnHandle NewRgn();
void DisposeRgn(RgnHandle rgn);
void CopyRgn(RgnHandle src, RgnHandle dst);
void SetEmptyRgn(RgnHandle rgn);
void SetRectRgn(RgnHandle rgn, int32_t left, int32_t top, int32_t right, int32_t bottom);
void RectRgn(RgnHandle rgn, const Rect* r);
void OffsetRgn(RgnHandle rgn, int32_t dh, int32_t dv);
void InsetRgn(RgnHandle rgn, int32_t dh, int32_t dv);
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
bool EmptyRgn(RgnHandle rgn);
bool EqualRgn(RgnHandle a, RgnHandle b);
bool PtInRgn(Point pt, RgnHandle rgn);
// Whether any pixel of the rectangle lies in the region.
bool RectInRgn(const Rect* r, RgnHandle rgn);
bool RectInRgn32(const IRect& r, RgnHandle rgn);
Rect* GetRegionBounds(RgnHandle rgn, Rect* bounds);
bool IsRegionRectangular(RgnHandle rgn);

// Walking a region's rectangles: the callback gets kQDRegionToRectsMsgInit,
// then kQDRegionToRectsMsgParse once per rectangle, then ...Terminate; a
// non-zero answer stops the walk and is returned.
enum : uint16_t {
  kQDRegionToRectsMsgInit = 1,
  kQDRegionToRectsMsgParse = 2,
  kQDRegionToRectsMsgTerminate = 3,
};
enum : int32_t {
  kQDParseRegionFromTop = 1 << 0,
  kQDParseRegionFromBottom = 1 << 1,
  kQDParseRegionFromLeft = 1 << 2,
  kQDParseRegionFromRight = 1 << 3,
  kQDParseRegionFromTopLeft = kQDParseRegionFromTop | kQDParseRegionFromLeft,
  kQDParseRegionFromBottomRight = kQDParseRegionFromBottom | kQDParseRegionFromRight,
};
using RegionToRectsUPP = OSStatus (*)(uint16_t message, RgnHandle rgn, const Rect* rect, void* refCon);
OSStatus QDRegionToRects(RgnHandle rgn, int32_t direction, RegionToRectsUPP proc, void* refCon);
