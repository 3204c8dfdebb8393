/*
 * Collects the elements of a glyph outline, packs them into one handle and reads such handles
 * back. Engines add points or segments and close each contour, then DeliverOutline packs the
 * result; the reader functions unpack a handle into the same class and step through it with its
 * cursor. A contour's start flag is derived from the end flag of the element before it, so a
 * contour must be closed before the next one is begun.
 */
#include "render/engines/outline_collector.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

// The mask drops the contour flags first: 0x85, an on-curve point that starts a contour, is looked
// up as 5 and carries one point. Packing and reading both treat 0 as a record that cannot be
// stored.
int FIEPointCount(uint16_t type) {
  switch (type & kFIEKindMask) {
    case kFIEMoveTo:
    case kFIELineTo:
    case kFIEOnPoint:
    case kFIEOffPoint:
      return 1;
    case kFIEQuadTo:
      return 2;
    case kFIECubicTo:
      return 3;
    default:
      return 0;
  }
}

bool FIEOutline::StartsContour() const {
  int32_t n = elements_.GetCount();
  return n == 0 || (elements_[n - 1].type & kFIEContourEnd) != 0;
}

void FIEOutline::Append(uint16_t type, FIEPoint a, FIEPoint b, FIEPoint c) {
  _FIE_Spline s;
  s.type = type;
  s.points[0] = a;
  s.points[1] = b;
  s.points[2] = c;
  elements_.Add(s);
}

void FIEOutline::AddMoveTo(FIEPoint p) { Append(uint16_t(kFIEMoveTo | (StartsContour() ? kFIEContourStart : 0)), p); }
void FIEOutline::AddLineTo(FIEPoint p) { Append(kFIELineTo, p); }
void FIEOutline::AddQuadTo(FIEPoint control, FIEPoint end) { Append(kFIEQuadTo, control, end); }
void FIEOutline::AddCubicTo(FIEPoint c1, FIEPoint c2, FIEPoint end) { Append(kFIECubicTo, c1, c2, end); }

void FIEOutline::AddPoint(FIEPoint p, bool onCurve) {
  Append(uint16_t((onCurve ? kFIEOnPoint : kFIEOffPoint) | (StartsContour() ? kFIEContourStart : 0)), p);
}

void FIEOutline::AddLineSegment(FIEPoint start, FIEPoint end) {
  if (StartsContour()) AddMoveTo(start);
  AddLineTo(end);
}

void FIEOutline::AddQuadSegment(FIEPoint start, FIEPoint control, FIEPoint end) {
  if (StartsContour()) AddMoveTo(start);
  AddQuadTo(control, end);
}

// Marks the last element in place, so closing twice changes nothing and closing an empty outline
// has no effect.
void FIEOutline::CloseContour() {
  int32_t n = elements_.GetCount();
  if (n > 0) elements_[n - 1].type |= kFIEContourEnd;
}

Handle FIEOutline::MakeOutlineHandle() const {
  size_t size = 0;
  for (int32_t i = 0; i < elements_.GetCount(); ++i) {
    int n = FIEPointCount(elements_[i].type);
    // A record is a 2-byte type word and 8 bytes per point, so a quadratic takes 18 bytes. This
    // pass must count exactly what the second one writes.
    if (n) size += 2 + size_t(n) * 8;
  }
  if (size == 0) return nullptr;
  Handle h = NewHandle(Size(size));
  if (!h) return nullptr;
  // The lock keeps the block from moving while p points into it.
  HLock(h);
  char* p = *h;
  for (int32_t i = 0; i < elements_.GetCount(); ++i) {
    const _FIE_Spline& s = elements_[i];
    int n = FIEPointCount(s.type);
    if (!n) continue;
    // Records follow each other without padding, so floats may lie at unaligned addresses and are
    // copied bytewise.
    std::memcpy(p, &s.type, 2);
    p += 2;
    for (int k = 0; k < n; ++k) {
      std::memcpy(p, &s.points[k].x, 4);
      std::memcpy(p + 4, &s.points[k].y, 4);
      p += 8;
    }
  }
  HUnlock(h);
  return h;
}

void FIEOutline::ReadHandle(Handle h) {
  if (!h || !*h) return;
  HLock(h);
  const char* p = *h;
  size_t size = size_t(GetHandleSize(h)), at = 0;
  while (at + 2 <= size) {
    _FIE_Spline s;
    std::memcpy(&s.type, p + at, 2);
    int n = FIEPointCount(s.type);
    // The whole record is checked before any point is read: a cubic needs 26 bytes from its type
    // word on. Elements read before the stop are kept.
    if (n == 0 || at + 2 + size_t(n) * 8 > size) break;
    at += 2;
    for (int k = 0; k < n; ++k) {
      std::memcpy(&s.points[k].x, p + at, 4);
      std::memcpy(&s.points[k].y, p + at + 4, 4);
      at += 8;
    }
    elements_.Add(s);
  }
}

int32_t DeliverOutline(const FIEOutline& collector, Handle* outline) {
  Handle h = collector.MakeOutlineHandle();
  // A null handle alone is ambiguous: with no elements it is a valid empty outline, with some it
  // means the packing failed.
  if (!h && collector.Count() > 0) return -108;
  if (outline)
    *outline = h;
  else
    DisposeHandle(h);
  return 0;
}

// FreeType stores for each contour the index of its last point, inclusive: ends of 3 and 7 give
// points 0 to 3 and 4 to 7. A 26.6 point (96, 128) is stored as (1.5, -2).
void AddOutlinePoints(FIEOutline& collector, const FT_Outline_& o) {
  int start = 0;
  for (int c = 0; c < o.n_contours; ++c) {
    // Closes the contour before this one, so that the first point added next gets the start flag.
    collector.CloseContour();
    for (int i = start; i <= o.contours[c]; ++i)
      collector.AddPoint(FIEPoint{float(o.points[i].x) / 64.0f, float(-o.points[i].y) / 64.0f},
                         FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON);
    start = o.contours[c] + 1;
  }
  collector.CloseContour();
}

// The caller owns the reader and must end it with FIE_CloseOutline. A null handle gives a valid
// reader that is at its end at once.
FIEOutlineReader FIE_OpenOutline(Handle outline) {
  FIEOutline* reader = new FIEOutline;
  reader->ReadHandle(outline);
  reader->cursor = 0;
  return reader;
}

// Each output pointer may be null. The points array needs room for three entries whatever the
// element kind; slots the element does not use hold zeros.
int32_t FIE_NextOutlineElement(FIEOutlineReader reader, uint16_t* type, uint16_t* pointCount, FIEPoint points[3]) {
  if (!reader || reader->cursor >= reader->Count()) return 0;
  const _FIE_Spline& s = (*reader)[reader->cursor++];
  if (type) *type = s.type;
  if (pointCount) *pointCount = uint16_t(FIEPointCount(s.type));
  if (points)
    for (int k = 0; k < 3; ++k) points[k] = s.points[k];
  return 1;
}

int32_t FIE_CloseOutline(FIEOutlineReader reader) {
  delete reader;
  return 0;
}
