// The fitting path store: zones of memory, the error state, and the paths
// with their contours and segments.
#include "geometry/fitting/fit_path.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// ---- Memory zones ------------------------------------------------------------------

constexpr int kMaxZones = 25;
// Ordinary zone size; a request that does not fit gets a zone of its own size. With at most 25
// zones, ordinary ones add up to 1,600,000 bytes.
constexpr size_t kZoneBytes = 64000;
constexpr uint32_t kAllocated = 0xBEEFDEAD;
constexpr uint32_t kFreed = 0x2B2BD000;

// Header in front of the memory handed out. nextFree has a meaning only while the block is on its
// zone's free list.
struct BLOCK {
  uint32_t marker;
  uint32_t size;  // the whole block, header included
  BLOCK* nextFree;
};
// Rounded up to a multiple of 8 so that the memory behind the header keeps the alignment the
// doubles need.
constexpr size_t kHeader = (sizeof(BLOCK) + 7) & ~size_t(7);

// Bytes from base up to used have been cut into blocks at some time; those above have never been
// handed out since the last reset. Freed blocks go to freeList and do not lower used.
struct ZONE {
  uint8_t* base;
  BLOCK* freeList;
  size_t capacity;
  size_t used;
};

ZONE zones[kMaxZones];
int zoneCount = 0;
int32_t error = 0;
FITPATH* live = nullptr;

// First fit, zone by zone: a freed block if one is large enough, else fresh space at the zone's
// end, else a new zone. Returns null once the error is set, so callers need only test the pointer.
void* ZoneAlloc(size_t n) {
  if (error) return nullptr;
  // Header included and rounded up to 8. With 8-byte pointers a FITSEGMENT of 64 bytes needs 64 +
  // 16 = 80.
  const size_t need = (n + kHeader + 7) & ~size_t(7);
  for (int z = 0; z < zoneCount; ++z) {
    ZONE& zone = zones[z];
    for (BLOCK** link = &zone.freeList; *link; link = &(*link)->nextFree) {
      BLOCK* b = *link;
      if (b->size < need) continue;
      // A block is cut only if the rest could serve the same request again. For a need of 80, a
      // free block of 144 is handed out whole, while one of 160 becomes 80 + 80.
      if (b->size < 2 * need) {
        *link = b->nextFree;
      } else {
        // The front part is handed out; the rest stays free in its place.
        auto* rest = reinterpret_cast<BLOCK*>(reinterpret_cast<uint8_t*>(b) + need);
        rest->marker = kFreed;
        rest->size = static_cast<uint32_t>(b->size - need);
        rest->nextFree = b->nextFree;
        *link = rest;
        b->size = static_cast<uint32_t>(need);
      }
      b->marker = kAllocated;
      b->nextFree = nullptr;
      return reinterpret_cast<uint8_t*>(b) + kHeader;
    }
    if (need < zone.capacity - zone.used) {
      auto* b = reinterpret_cast<BLOCK*>(zone.base + zone.used);
      zone.used += need;
      b->marker = kAllocated;
      b->size = static_cast<uint32_t>(need);
      b->nextFree = nullptr;
      return reinterpret_cast<uint8_t*>(b) + kHeader;
    }
  }
  if (zoneCount == kMaxZones) {
    error = kFitNoMemory;
    return nullptr;
  }
  ZONE& zone = zones[zoneCount];
  // The 8 spare bytes make the strict test against the free space succeed for an oversized request
  // too, so the repeated call below finds room and ends there.
  zone.capacity = std::max(kZoneBytes, need + 8);
  zone.base = static_cast<uint8_t*>(std::malloc(zone.capacity));
  if (!zone.base) {
    error = kFitNoMemory;
    return nullptr;
  }
  zone.freeList = nullptr;
  zone.used = 0;
  ++zoneCount;
  return ZoneAlloc(n);
}

// Puts a block at the head of its zone's free list; neighbouring free blocks are not joined. The
// marker test catches a block freed twice, since the first time left kFreed there.
void ZoneFree(void* p) {
  if (!p) return;
  auto* b = reinterpret_cast<BLOCK*>(static_cast<uint8_t*>(p) - kHeader);
  if (b->marker != kAllocated) {
    error = kFitDamaged;
    return;
  }
  for (int z = 0; z < zoneCount; ++z) {
    ZONE& zone = zones[z];
    if (reinterpret_cast<uint8_t*>(b) >= zone.base && reinterpret_cast<uint8_t*>(b) < zone.base + zone.capacity) {
      b->marker = kFreed;
      b->nextFree = zone.freeList;
      zone.freeList = b;
      return;
    }
  }
  error = kFitDamaged;
}

// For plain structs only: no constructor runs, and callers rely on the zero fill for null links,
// zero counts and a zero group.
template <class T>
T* New() {
  void* p = ZoneAlloc(sizeof(T));
  if (!p) return nullptr;
  std::memset(p, 0, sizeof(T));
  return static_cast<T*>(p);
}

// A bad handle does more than fail the call: it sets the library's error, which stops all later
// operations until FitPath_Reset.
bool Valid(const FITPATH* path) {
  if (path && path->marker == kFitPathValid) return true;
  error = kFitBadPath;
  return false;
}

// ---- Geometry of segments ------------------------------------------------------

bool Near(FITPOINT a, FITPOINT b, double eps = kFitEpsilon) {
  // Compares per axis, so the region is a square, edges included. With eps 0 it is exact equality.
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}

// Distance of p from the line through a and b (which differ).
double LineDistance(FITPOINT p, FITPOINT a, FITPOINT b) {
  // The line is endless, so a point beyond a or b can also have distance 0. CurveTo rules out
  // close ends first, because len is a divisor.
  const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / len;
}

void Grow(double& left, double& bottom, double& right, double& top, FITPOINT p) {
  left = std::min(left, p.x);
  right = std::max(right, p.x);
  bottom = std::min(bottom, p.y);
  top = std::max(top, p.y);
}

// Twice the signed area of the triangle o, a, b; zero when the three lie on one line.
double Cross(FITPOINT o, FITPOINT a, FITPOINT b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// True only for a proper crossing: each segment's ends lie strictly on opposite sides of the
// other. Touching ends and overlapping collinear segments give a zero and do not count.
bool SegmentsCross(FITPOINT a, FITPOINT b, FITPOINT c, FITPOINT d) {
  const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Strictly inside, whichever way round the triangle runs.
bool InTriangle(FITPOINT p, FITPOINT a, FITPOINT b, FITPOINT c) {
  const double d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
  return (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
}

// The real roots of a t^3 + b t^2 + c t + d.
int CubicRoots(double a, double b, double c, double d, double* roots) {
  // Tiny leading coefficients drop the degree, as dividing by them would blow up the normalised
  // form. A double root of the quadratic is returned twice.
  if (std::fabs(a) < 1e-12) {
    if (std::fabs(b) < 1e-12) {
      if (std::fabs(c) < 1e-12) return 0;
      roots[0] = -d / c;
      return 1;
    }
    const double disc = c * c - 4 * b * d;
    if (disc < 0) return 0;
    const double r = std::sqrt(disc);
    roots[0] = (-c - r) / (2 * b);
    roots[1] = (-c + r) / (2 * b);
    return 2;
  }
  // Roots come unsorted. For t^3 - 6t^2 + 11t - 6, Q = 1/3 and R = 0, so theta is 90 degrees and
  // the roots come out as 1, 3, 2.
  const double A = b / a, B = c / a, C = d / a;
  const double Q = (A * A - 3 * B) / 9, R = (2 * A * A * A - 9 * A * B + 27 * C) / 54;
  if (R * R < Q * Q * Q) {
    // Three real roots: the trigonometric method.
    const double theta = std::acos(std::clamp(R / std::sqrt(Q * Q * Q), -1.0, 1.0)), s = -2 * std::sqrt(Q);
    roots[0] = s * std::cos(theta / 3) - A / 3;
    roots[1] = s * std::cos((theta + 2 * M_PI) / 3) - A / 3;
    roots[2] = s * std::cos((theta - 2 * M_PI) / 3) - A / 3;
    return 3;
  }
  const double E = -std::copysign(std::cbrt(std::fabs(R) + std::sqrt(R * R - Q * Q * Q)), R);
  const double F = E != 0 ? Q / E : 0;
  roots[0] = E + F - A / 3;
  return 1;
}

// The parameter of the slowest point of a looping curve: the stationary
// point of |B'(t)|^2 in (0, 1) of least speed, or -1.
double SlowestPoint(FITPOINT p0, FITPOINT p1, FITPOINT p2, FITPOINT p3) {
  // B'(t)/3 = a t^2 + b t + c.
  const FITPOINT a{p3.x - 3 * p2.x + 3 * p1.x - p0.x, p3.y - 3 * p2.y + 3 * p1.y - p0.y};
  const FITPOINT b{2 * (p2.x - 2 * p1.x + p0.x), 2 * (p2.y - 2 * p1.y + p0.y)};
  const FITPOINT c{p1.x - p0.x, p1.y - p0.y};
  // d/dt |B'|^2 / 2 = (a t^2 + b t + c) . (2 a t + b).
  auto dot = [](FITPOINT u, FITPOINT v) { return u.x * v.x + u.y * v.y; };
  double roots[3];
  const int n = CubicRoots(2 * dot(a, a), 3 * dot(a, b), dot(b, b) + 2 * dot(a, c), dot(b, c), roots);
  double best = -1, bestSpeed = 1e300;
  for (int i = 0; i < n; ++i) {
    const double t = roots[i];
    // Only stationary points inside the curve matter; with none, best stays -1 and the caller's
    // range test rejects it.
    if (!(t > 0 && t < 1)) continue;
    const FITPOINT v{a.x * t * t + b.x * t + c.x, a.y * t * t + b.y * t + c.y};
    if (dot(v, v) < bestSpeed) {
      bestSpeed = dot(v, v);
      best = t;
    }
  }
  return best;
}

FITPOINT Lerp(FITPOINT a, FITPOINT b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Appends to the contour's tail, which must already hold its move. Both boxes take in the control
// points, so they enclose the curve but may be larger than it. Nothing is changed if the
// allocation fails.
FITSEGMENT* AddSegment(FITPATH* path, FITCONTOUR* c, FITPOINT c1, FITPOINT c2, FITPOINT end) {
  auto* s = New<FITSEGMENT>();
  if (!s) return nullptr;
  s->c1 = c1;
  s->c2 = c2;
  s->end = end;
  s->attribute = path->attribute;
  c->last->next = s;
  c->last = s;
  ++c->count;
  Grow(c->left, c->bottom, c->right, c->top, c1);
  Grow(c->left, c->bottom, c->right, c->top, c2);
  Grow(c->left, c->bottom, c->right, c->top, end);
  Grow(path->left, path->bottom, path->right, path->top, c1);
  Grow(path->left, path->bottom, path->right, path->top, c2);
  Grow(path->left, path->bottom, path->right, path->top, end);
  return s;
}

void FreeContour(FITCONTOUR* c) {
  for (FITSEGMENT* s = c->first; s;) {
    FITSEGMENT* next = s->next;
    ZoneFree(s);
    s = next;
  }
  ZoneFree(c);
}

}  // namespace

int32_t FitPath_Error() { return error; }

// Zones keep their system memory for reuse; only their contents are forgotten. Every path, contour
// and segment pointer obtained before is invalid afterwards.
void FitPath_Reset() {
  live = nullptr;
  for (int z = 0; z < zoneCount; ++z) {
    zones[z].freeList = nullptr;
    zones[z].used = 0;
  }
  error = 0;
}

FITPATH* FitPath_New() {
  auto* p = New<FITPATH>();
  if (!p) return nullptr;
  // An inverted box, so that the first point grown into it sets all four sides.
  p->left = p->bottom = 1e100;
  p->right = p->top = -1e100;
  p->marker = kFitPathValid;
  p->flags[0] = 1;
  p->next = live;
  if (live) live->prev = p;
  live = p;
  return p;
}

void FitPath_Free(FITPATH* path) {
  if (error || !Valid(path)) return;
  // Cleared before the memory goes back, so that a stale handle fails Valid as long as the block
  // has not been reused.
  path->marker = 0xFFFFFFFF;
  for (FITCONTOUR* c = path->contours; c;) {
    FITCONTOUR* next = c->next;
    FreeContour(c);
    c = next;
  }
  if (path->prev) path->prev->next = path->next;
  if (path->next) path->next->prev = path->prev;
  if (live == path) live = path->next;
  ZoneFree(path);
}

// Each successful free unlinks the head, which moves live on. The error test is needed because
// FitPath_Free then returns without unlinking and the loop would not end.
void FitPath_ReleaseAll() {
  while (live && !error) FitPath_Free(live);
}

void FitPath_MoveTo(FITPATH* path, double x, double y) {
  if (error || !Valid(path)) return;
  const FITPOINT p{x, y};
  FITCONTOUR* c = path->contours;
  // A contour holding only its move is moved instead of left behind empty, so repeated moves leave
  // one contour.
  if (c && c->count == 1) {
    c->start = p;
    c->first->c1 = c->first->c2 = c->first->end = p;
  } else {
    c = New<FITCONTOUR>();
    FITSEGMENT* move = New<FITSEGMENT>();
    // Nothing is linked into the path until both blocks exist.
    if (!c || !move) return;
    c->start = p;
    c->count = 1;
    c->first = c->last = move;
    move->c1 = move->c2 = move->end = p;
    move->attribute = path->attribute;
    c->next = path->contours;
    path->contours = c;
    ++path->contourCount;
  }
  c->left = c->right = x;
  c->bottom = c->top = y;
  Grow(path->left, path->bottom, path->right, path->top, p);
}

// CurveTo handles the rest: all three points coincide, so the piece is stored as straight, or
// dropped if it is too short.
void FitPath_LineTo(FITPATH* path, double x, double y) { FitPath_CurveTo(path, {x, y}, {x, y}, {x, y}); }

void FitPath_CurveTo(FITPATH* path, FITPOINT c1, FITPOINT c2, FITPOINT end) {
  if (error || !Valid(path)) return;
  FITCONTOUR* c = path->contours;
  if (!c) {
    error = kFitBadPath;
    return;
  }
  // Pieces start at the last stored end. After a dropped piece the next one is still measured from
  // there, so a run of tiny steps is not lost once it adds up to more than the tolerance.
  const FITPOINT p0 = c->last->end;
  // Control points that make the piece straight are put on its end.
  const bool onEnds =
      (Near(c1, p0) && Near(c2, end)) || (Near(c1, end) && Near(c2, p0)) || (Near(c1, p0) && Near(c2, p0));
  if (onEnds ||
      (!Near(p0, end) && LineDistance(c1, p0, end) <= kFitEpsilon && LineDistance(c2, p0, end) <= kFitEpsilon))
    c1 = c2 = end;
  // Pieces that go nowhere are dropped.
  const bool allWithin10 = Near(c1, p0, 10 * kFitEpsilon) && Near(c2, p0, 10 * kFitEpsilon);
  // Both control points must be close as well: a curve that returns to its own start with far
  // control points is a real loop and is kept.
  if (Near(end, p0) && allWithin10) return;
  if (Near(c1, p0) && Near(c2, p0) && Near(end, p0) && !Near(end, c->start)) return;

  // A curve that loops is split at its slowest point.
  const bool handles = std::fabs(c1.x - p0.x) + std::fabs(c1.y - p0.y) >= kFitEpsilon &&
                       std::fabs(end.x - c2.x) + std::fabs(end.y - c2.y) >= kFitEpsilon;
  // Signs of a loop in the control polygon: the two handles cross, or one end lies inside the
  // triangle of the other three points. Straight pieces never get here, since c2 on the end makes
  // handles false.
  if (handles && (SegmentsCross(p0, c1, c2, end) || InTriangle(end, p0, c1, c2) || InTriangle(p0, c1, c2, end))) {
    const double t = SlowestPoint(p0, c1, c2, end);
    // Splits very near an end would leave a sliver, so such a curve is stored whole.
    if (t > 0.002 && t < 0.998) {
      // De Casteljau's construction: both halves together trace the same curve. For (0,0), (4,3),
      // (-1,3), (3,0), t is 0.5 and the halves meet at m = (1.5, 2.25), with ab = (1.75, 2.25) and
      // bd = (1.25, 2.25) beside it.
      const FITPOINT a = Lerp(p0, c1, t), b = Lerp(c1, c2, t), d = Lerp(c2, end, t);
      const FITPOINT ab = Lerp(a, b, t), bd = Lerp(b, d, t), m = Lerp(ab, bd, t);
      if (AddSegment(path, c, a, ab, m)) AddSegment(path, c, bd, d, end);
      return;
    }
  }
  AddSegment(path, c, c1, c2, end);
}

// No flag records the closing; FitPath_Output recognises it by the last end equalling the start. A
// contour of only a move is removed instead.
void FitPath_Close(FITPATH* path) {
  if (error || !Valid(path)) return;
  FITCONTOUR* c = path->contours;
  if (!c) return;
  if (c->count == 1) {
    path->contours = c->next;
    --path->contourCount;
    FreeContour(c);
    return;
  }
  if (!Near(c->last->end, c->start, 0)) FitPath_LineTo(path, c->start.x, c->start.y);
}

// Applies to segments added from now on; those already stored keep their value.
void FitPath_SetAttribute(FITPATH* path, double value) {
  if (error || !Valid(path)) return;
  path->attribute = std::fabs(value);
}

int32_t FitPath_GetUser(const FITPATH* path) {
  if (error || !Valid(path)) return 0;
  return path->user;
}

void FitPath_SetUser(FITPATH* path, int32_t value) {
  if (error || !Valid(path)) return;
  path->user = value;
}

void FitPath_AppendContour(FITPATH* target, const FITCONTOUR* contour) {
  if (error || !Valid(target) || !contour) return;
  const double kept = target->attribute;
  FitPath_MoveTo(target, contour->start.x, contour->start.y);
  // Skips the source's move, which MoveTo has replaced. Pieces pass through CurveTo again and may
  // be straightened, dropped or split, so the counts can differ.
  for (const FITSEGMENT* s = contour->first ? contour->first->next : nullptr; s && !error; s = s->next) {
    target->attribute = s->attribute;
    FitPath_CurveTo(target, s->c1, s->c2, s->end);
  }
  // The loop borrowed the target's attribute to pass on each segment's own.
  target->attribute = kept;
}

void FitPath_Output(const FITPATH* path, FITPATH_SINK* sink) {
  if (error || !Valid(path) || !sink) return;
  bool first = true;
  int32_t group = 0;
  for (const FITCONTOUR* c = path->contours; c; c = c->next) {
    if (!c->first) continue;
    // Sent before the contour's MoveTo. The first contour only sets the group to compare with.
    if (!first && c->group != group) sink->ContourChange(c->group);
    first = false;
    group = c->group;
    sink->MoveTo(c->start);
    FITPOINT prev = c->start;
    for (const FITSEGMENT* s = c->first->next; s; s = s->next) {
      // Exact comparison: a control point lying on either end of the piece still counts as
      // straight, for example c1 on prev with c2 on the end.
      const bool line = s->c2.x == s->end.x && s->c2.y == s->end.y &&
                        ((s->c1.x == s->c2.x && s->c1.y == s->c2.y) || (s->c1.x == prev.x && s->c1.y == prev.y));
      if (line)
        sink->LineTo(s->end);
      else
        sink->CurveTo(s->c1, s->c2, s->end);
      prev = s->end;
    }
    if (c->count > 1 && prev.x == c->start.x && prev.y == c->start.y) sink->Close();
  }
}
