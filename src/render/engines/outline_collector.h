// Glyph outlines of the imaging engines: the collector the engines feed
// while they walk a rasteriser's outline, the packed outline handle they
// return, and the reader callers take it apart with.
#pragma once

#include <cstdint>

#include "base/array.h"
#include "platform/resources.h"

// Element kinds (low four bits of the type word) and flags.
enum : uint16_t {
  kFIEMoveTo = 1,
  kFIELineTo = 2,
  kFIEQuadTo = 3,
  kFIECubicTo = 4,
  kFIEOnPoint = 5,
  kFIEOffPoint = 6,
  kFIEKindMask = 0x0F,
  kFIEContourEnd = 0x40,    // last element of a closed contour
  kFIEContourStart = 0x80,  // first element after a closed contour
};

struct FIEPoint {
  float x = 0;
  float y = 0;
};

// Pixels at the engine's size, y growing downward.
struct _FIE_Spline {
  uint16_t type = 0;
  FIEPoint points[3];
};

// How many points an element kind carries (0 for an unknown kind).
int FIEPointCount(uint16_t type);

class FIEOutline {
 public:
  void AddMoveTo(FIEPoint p);
  void AddLineTo(FIEPoint p);
  void AddQuadTo(FIEPoint control, FIEPoint end);
  void AddCubicTo(FIEPoint c1, FIEPoint c2, FIEPoint end);
  void AddPoint(FIEPoint p, bool onCurve);
  // Segment callbacks that repeat their start: a move is added only where
  // a contour begins.
  void AddLineSegment(FIEPoint start, FIEPoint end);
  void AddQuadSegment(FIEPoint start, FIEPoint control, FIEPoint end);
  void CloseContour();
  // The elements packed one after another; null for no element (or no
  // memory). The caller owns the handle.
  Handle MakeOutlineHandle() const;

  // Reads a handle: stops at a record of an unknown kind or one that would
  // run past the handle's end.
  void ReadHandle(Handle h);
  int32_t Count() const { return elements_.GetCount(); }
  const _FIE_Spline& operator[](int32_t i) const { return elements_[i]; }

  int32_t cursor = 0;

 private:
  bool StartsContour() const;
  void Append(uint16_t type, FIEPoint a = {}, FIEPoint b = {}, FIEPoint c = {});
  ARRAY<_FIE_Spline> elements_{10};
};

// Hands the collected outline to the caller (or drops it when `outline` is
// null): 0, or -108 when the handle cannot be made.
int32_t DeliverOutline(const FIEOutline& collector, Handle* outline);

// Every contour of a FreeType outline as points with on-curve flags
// (x / 64, -y / 64), each contour closed.
struct FT_Outline_;
void AddOutlinePoints(FIEOutline& collector, const FT_Outline_& outline);

using FIEOutlineReader = FIEOutline*;

FIEOutlineReader FIE_OpenOutline(Handle outline);
// 1 with the element's type word, its point count and all three point
// slots; 0 at the end.
int32_t FIE_NextOutlineElement(FIEOutlineReader reader, uint16_t* type, uint16_t* pointCount, FIEPoint points[3]);
int32_t FIE_CloseOutline(FIEOutlineReader reader);
