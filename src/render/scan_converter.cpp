/*
 * Fills an outline into a 1-bit bitmap, scanline by scanline. ScanConvRender runs RenderPass over
 * the rows; it has BuildEdges cut the contours into runs that go steadily up or down, storing the
 * x of each scanline crossing in the pool, and Sweep pair rising with falling runs and hand the
 * spans to the callbacks. If the pool overflows, the band of scanlines is halved and tried again.
 * High precision adds a pass with x and y exchanged. All state lives in g, so one render runs at a
 * time, after ScanConvInit and then ScanConvSetPrecision.
 */
#include "render/scan_converter.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

// An edge run in the pool: an 8-word header followed by one x value per
// scanline it covers.
enum : int {
  // 1 for rising, -1 for falling; StepList also uses it as the step through the stored values.
  kDirection = 0,
  kHeight = 1,
  // The scanline of the first stored value: the lowest of a rising run, the highest of a falling
  // one until Sweep rewrites it to the lowest.
  kStart = 2,
  kOffset = 3,
  // Links the runs in pool order after BuildEdges, then chains whichever sweep list holds the run,
  // so a run can be in one list at a time.
  kLink = 4,
  kX = 5,
  kWait = 6,
  // The run that follows in the same contour, where BuildEdges links the last back to the first;
  // DropOutPixel uses it to recognise two runs that meet.
  kNextInContour = 7,
  kHeaderWords = 8,
};
constexpr int32_t kNone = -1;
constexpr int32_t kEndX = INT32_MAX;  // X of the end marker of every sweep list
constexpr int kBandStack = 16;
// Room for a conic's 3 points plus 2 for each of 31 nested splits.
constexpr int kArcPoints = 65;

enum DirState { kUndecided = 0, kAscending = 1, kDescending = -1 };

using SpanProc = void (*)(int32_t y, int32_t x1, int32_t x2, int32_t L, int32_t R);
using RowProc = void (*)(int32_t minRow, int32_t maxRow);
using NextProc = void (*)();

struct ScanState {
  int32_t* pool = nullptr;
  int32_t poolWords = 0;  // all words of the pool
  int32_t capacity = 0;   // usable words
  int bits = 6;
  // P is one pixel in internal units, M the mask that rounds down to a multiple of P, and S the
  // height below which an arc piece is treated as straight.
  int64_t P = 64;
  int64_t M = -64;
  int64_t S = 32;
  int shift = 0;
  int32_t high = 0;
  uint8_t dropMode = 2;
  SCANBITMAP bitmap;
  SCANOUTLINE outline;
  const int32_t* along = nullptr;   // coordinate along the scanlines
  const int32_t* across = nullptr;  // coordinate across them
  int32_t bandFirst[kBandStack] = {};
  int32_t bandLast[kBandStack] = {};
  int bandTop = -1;
  int64_t minY = 0;
  int64_t maxY = 0;
  int64_t arcX[kArcPoints] = {};
  int64_t arcY[kArcPoints] = {};
  int arcTop = -1;
  int dirState = kUndecided;
  int32_t firstRun = kNone;
  int32_t curRun = 0;
  int32_t contourFirst = kNone;
  int32_t finishedRuns = 0;
  int64_t lastX = 0;
  int64_t lastY = 0;
  // Set until a new run meets its first scanline, when kStart is filled in.
  bool startPending = false;
  // The last stored x lies on a scanline where the next segment begins. That segment drops the
  // value and stores its own, so the scanline is counted once.
  bool shared = false;
  int32_t top = 0;
  RowProc startProc = nullptr;
  SpanProc spanProc = nullptr;
  SpanProc dropProc = nullptr;
  NextProc nextProc = nullptr;
  int64_t rowOffset = 0;
  int32_t error = kScanErrNone;
};

ScanState g;

// Masks and shifts round towards minus infinity, below zero too: with P = 64, -10 has FLOOR -64,
// CEILING 0 and TRUNC -1.
inline int64_t FLOOR(int64_t v) { return v & g.M; }
inline int64_t CEILING(int64_t v) { return (v + g.P - 1) & g.M; }
inline int64_t TRUNC(int64_t v) { return v >> g.bits; }
inline int64_t FRAC(int64_t v) { return v & (g.P - 1); }

inline int32_t& F(int32_t run, int field) { return g.pool[run + field]; }

bool Fail(int32_t code) {
  g.error = code;
  return false;
}

bool PushValue(int64_t x) {
  if (g.top >= g.poolWords) return Fail(kScanErrOverflow);
  g.pool[g.top++] = int32_t(x);
  return true;
}

// ---------------------------------------------------------------------------
// Edge runs

bool StartRun(int direction) {
  // The first run of a band reserves its header here; later ones use the header that CloseRun
  // placed behind the previous values.
  if (g.firstRun == kNone) {
    g.curRun = g.top;
    g.firstRun = g.curRun;
    g.top += kHeaderWords;
  }
  if (g.top >= g.capacity || g.curRun + kHeaderWords > g.poolWords) return Fail(kScanErrOverflow);
  F(g.curRun, kDirection) = direction;
  F(g.curRun, kStart) = 0;
  F(g.curRun, kHeight) = 0;
  F(g.curRun, kOffset) = g.top;
  F(g.curRun, kLink) = kNone;
  F(g.curRun, kNextInContour) = kNone;
  if (g.contourFirst == kNone) g.contourFirst = g.curRun;
  g.dirState = direction;
  g.startPending = true;
  g.shared = false;
  return true;
}

bool CloseRun() {
  int32_t h = g.top - F(g.curRun, kOffset);
  if (h < 0) return Fail(kScanErrNegativeHeight);
  // A run without values is not counted, and its header stays at curRun for the next StartRun to
  // overwrite.
  if (h > 0) {
    F(g.curRun, kHeight) = h;
    int32_t closed = g.curRun;
    if (g.top + kHeaderWords > g.poolWords) return Fail(kScanErrOverflow);
    g.curRun = g.top;
    g.top += kHeaderWords;
    F(g.curRun, kHeight) = 0;
    F(g.curRun, kOffset) = g.top;
    F(g.curRun, kDirection) = 0;
    F(g.curRun, kNextInContour) = kNone;
    F(closed, kNextInContour) = g.curRun;
    ++g.finishedRuns;
  }
  if (g.top >= g.capacity) return Fail(kScanErrOverflow);
  g.shared = false;
  return true;
}

// Stores the x of n successive scanline crossings starting at x1: each
// scanline moves x by P * Dx / dy (dy > 0), the remainder carried exactly.
void PushCrossings(int64_t x1, int64_t Dx, int64_t dy, int64_t n) {
  int64_t I, R, s;
  if (Dx > 0) {
    I = g.P * Dx / dy;
    R = g.P * Dx % dy;
    s = 1;
  } else {
    I = -(g.P * -Dx / dy);
    R = g.P * -Dx % dy;
    s = -1;
  }
  int64_t A = 0;
  for (int64_t i = 0; i < n; ++i) {
    g.pool[g.top++] = int32_t(x1);
    A += R;
    x1 += I;
    if (A >= dy) {
      A -= dy;
      x1 += s;
    }
  }
}

bool LineUp(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  int64_t Dx = x2 - x1, Dy = y2 - y1;
  if (Dy <= 0 || y2 < g.minY || y1 > g.maxY) return true;
  int64_t e1, f1, e2, f2;
  if (y1 < g.minY) {
    x1 += (g.minY - y1) * Dx / Dy;
    e1 = TRUNC(g.minY);
    f1 = 0;
  } else {
    e1 = TRUNC(y1);
    f1 = FRAC(y1);
  }
  if (y2 > g.maxY) {
    e2 = TRUNC(g.maxY);
    f2 = 0;
  } else {
    e2 = TRUNC(y2);
    f2 = FRAC(y2);
  }
  // A start between scanlines moves up to the next one. With P = 64, y1 = 100 and y2 = 300, e1
  // goes from 1 to 2 and e2 is 4, so three values are stored, for y = 128, 192 and 256.
  if (f1 > 0) {
    if (e1 == e2) return true;
    x1 += (g.P - f1) * Dx / Dy;
    e1 += 1;
  } else if (g.shared) {
    --g.top;
    g.shared = false;
  }
  g.shared = (f2 == 0);
  if (g.startPending) {
    F(g.curRun, kStart) = int32_t(e1);
    g.startPending = false;
  }
  int64_t n = e2 - e1 + 1;
  if (g.top + n >= g.capacity) return Fail(kScanErrOverflow);
  PushCrossings(x1, Dx, Dy, n);
  return true;
}

bool LineDown(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  int64_t Dx = x2 - x1, Dy = y2 - y1;
  // The mirror of LineUp: scanlines run from e1 down to e2, so an end between scanlines raises e2
  // by one, and PushCrossings gets -Dy because it needs a positive height.
  if (Dy >= 0 || y1 < g.minY || y2 > g.maxY) return true;
  int64_t e1, f1, e2, f2;
  if (y1 > g.maxY) {
    x1 += (g.maxY - y1) * Dx / Dy;
    e1 = TRUNC(g.maxY);
    f1 = 0;
  } else {
    e1 = TRUNC(y1);
    f1 = FRAC(y1);
  }
  if (y2 < g.minY) {
    e2 = TRUNC(g.minY);
    f2 = 0;
  } else {
    e2 = TRUNC(y2);
    f2 = FRAC(y2);
  }
  if (f1 > 0)
    x1 += Dx * -f1 / Dy;
  else if (g.shared) {
    --g.top;
    g.shared = false;
  }
  if (f2 > 0) {
    if (e1 == e2) return true;
    e2 += 1;
  } else {
    g.shared = true;
  }
  if (g.startPending) {
    F(g.curRun, kStart) = int32_t(e1);
    g.startPending = false;
  }
  int64_t n = e1 - e2 + 1;
  if (n <= 0) return true;
  if (g.top + n >= g.capacity) return Fail(kScanErrOverflow);
  PushCrossings(x1, Dx, -Dy, n);
  return true;
}

// Level lines start no run and end none; they move lastX, so the next sloping line starts from the
// right place.
bool LineTo(int64_t x, int64_t y) {
  switch (g.dirState) {
    case kUndecided:
      if (y > g.lastY) {
        if (!StartRun(kAscending)) return false;
      } else if (y < g.lastY) {
        if (!StartRun(kDescending)) return false;
      }
      break;
    case kAscending:
      if (y < g.lastY && (!CloseRun() || !StartRun(kDescending))) return false;
      break;
    default:
      if (y > g.lastY && (!CloseRun() || !StartRun(kAscending))) return false;
      break;
  }
  if (g.dirState == kAscending) {
    if (!LineUp(g.lastX, g.lastY, x, y)) return false;
  } else if (g.dirState == kDescending) {
    if (!LineDown(g.lastX, g.lastY, x, y)) return false;
  }
  g.lastX = x;
  g.lastY = y;
  return true;
}

// Arc at stack index t: end at t, control at t + 1, start at t + 2.
bool SplitArc() {
  // Halves the arc. The half nearer the start ends up on top of the stack and is handled first,
  // keeping crossings in order. For coordinates 0, 100, 40 (end, control, start) the stack becomes
  // 0, 50, 60, 70, 40.
  int t = g.arcTop;
  if (t + 4 >= kArcPoints) return Fail(kScanErrInvalid);
  for (int64_t* c : {g.arcX, g.arcY}) {
    int64_t p0 = c[t], p1 = c[t + 1], p2 = c[t + 2];
    c[t + 4] = p2;
    int64_t a = (p2 + p1) / 2, b = (p0 + p1) / 2;
    c[t + 3] = a;
    c[t + 1] = b;
    c[t + 2] = (a + b) / 2;
  }
  g.arcTop = t + 2;
  return true;
}

bool ArcUp() {
  // Works on the rising arc at a0 and the pieces split from it, which sit above a0; other arcs
  // below stay for ConicTo.
  int a0 = g.arcTop;
  int64_t y1 = g.arcY[a0 + 2], y2 = g.arcY[a0];
  if (y2 < g.minY || y1 > g.maxY) {
    g.arcTop = a0 - 2;
    return true;
  }
  int64_t e2 = FLOOR(y2);
  if (e2 > g.maxY) e2 = g.maxY;
  int64_t e, recorded;
  if (y1 < g.minY) {
    e = recorded = g.minY;
  } else {
    e = recorded = CEILING(y1);
    // A start exactly on a scanline is stored straight away, in place of a value the previous
    // segment left there.
    if (FRAC(y1) == 0) {
      if (g.shared) {
        --g.top;
        g.shared = false;
      }
      if (!PushValue(g.arcX[a0 + 2])) return false;
      e += g.P;
    }
  }
  if (g.startPending) {
    F(g.curRun, kStart) = int32_t(TRUNC(recorded));
    g.startPending = false;
  }
  if (g.top + TRUNC(e2 - e) + 1 >= g.capacity) return Fail(kScanErrOverflow);
  while (g.arcTop >= a0 && e <= e2) {
    g.shared = false;
    int t = g.arcTop;
    int64_t ey = g.arcY[t];
    if (ey == e) {
      if (!PushValue(g.arcX[t])) return false;
      g.shared = true;
      e += g.P;
      g.arcTop -= 2;
    } else if (ey > e) {
      int64_t sy = g.arcY[t + 2];
      // Splitting goes on until the piece is lower than S. As S is at most half of P, such a piece
      // crosses a single scanline, and straight interpolation gives its x.
      if (ey - sy >= g.S) {
        if (!SplitArc()) return false;
      } else {
        int64_t sx = g.arcX[t + 2], ex = g.arcX[t];
        if (!PushValue(sx + (ex - sx) * (e - sy) / (ey - sy))) return false;
        e += g.P;
        g.arcTop -= 2;
      }
    } else {
      g.arcTop -= 2;
    }
  }
  // The loop can stop early, at the band's top, so leftover pieces are dropped here.
  g.arcTop = a0 - 2;
  return true;
}

bool ArcDown() {
  int a0 = g.arcTop;
  int64_t y1 = g.arcY[a0 + 2], y2 = g.arcY[a0];
  if (y1 < g.minY || y2 > g.maxY) {
    g.arcTop = a0 - 2;
    return true;
  }
  int64_t e2 = CEILING(y2);
  if (e2 < g.minY) e2 = g.minY;
  int64_t e, recorded;
  if (y1 > g.maxY) {
    e = recorded = g.maxY;
  } else {
    e = recorded = FLOOR(y1);
    if (FRAC(y1) == 0) {
      if (g.shared) {
        --g.top;
        g.shared = false;
      }
      if (!PushValue(g.arcX[a0 + 2])) return false;
      e -= g.P;
    }
  }
  if (g.startPending) {
    F(g.curRun, kStart) = int32_t(TRUNC(recorded));
    g.startPending = false;
  }
  if (g.top + TRUNC(e - e2) + 1 >= g.capacity) return Fail(kScanErrOverflow);
  while (g.arcTop >= a0 && e >= e2) {
    g.shared = false;
    int t = g.arcTop;
    int64_t ey = g.arcY[t];
    if (ey == e) {
      if (!PushValue(g.arcX[t])) return false;
      g.shared = true;
      e -= g.P;
      g.arcTop -= 2;
    } else if (ey < e) {
      int64_t sy = g.arcY[t + 2];
      if (sy - ey >= g.S) {
        if (!SplitArc()) return false;
      } else {
        int64_t sx = g.arcX[t + 2], ex = g.arcX[t];
        if (!PushValue(sx + (ex - sx) * (e - sy) / (ey - sy))) return false;
        e -= g.P;
        g.arcTop -= 2;
      }
    } else {
      g.arcTop -= 2;
    }
  }
  g.arcTop = a0 - 2;
  return true;
}

bool ConicTo(int64_t x, int64_t y, int64_t cx, int64_t cy) {
  g.arcX[0] = x;
  g.arcY[0] = y;
  g.arcX[1] = cx;
  g.arcY[1] = cy;
  g.arcX[2] = g.lastX;
  g.arcY[2] = g.lastY;
  g.arcTop = 0;
  while (g.arcTop >= 0) {
    int t = g.arcTop;
    int64_t y1 = g.arcY[t + 2], y2 = g.arcY[t + 1], y3 = g.arcY[t];
    int state;
    bool split = false;
    if (y1 == y2) {
      state = y2 == y3 ? kUndecided : y2 < y3 ? kAscending : kDescending;
    } else if (y1 < y2) {
      // A control beyond the end means the arc turns, so it is halved until the pieces go one way:
      // start 0, control 100, end 20 gives 0, 50, 55 rising, while 55, 60, 20 is split again.
      split = y2 > y3;
      state = kAscending;
    } else {
      split = y2 < y3;
      state = kDescending;
    }
    if (split) {
      if (!SplitArc()) return false;
      continue;
    }
    if (state == kUndecided) {
      g.arcTop -= 2;  // flat
      continue;
    }
    if (g.dirState != state) {
      if (g.dirState != kUndecided && !CloseRun()) return false;
      if (!StartRun(state)) return false;
    }
    if (!(state == kAscending ? ArcUp() : ArcDown())) return false;
  }
  g.lastX = x;
  g.lastY = y;
  return true;
}

// Input is in 1/64 pixel: with shift 4, 640 becomes 10240, ten pixels of 1024. Multiplying keeps
// negative coordinates well defined.
inline int64_t InX(int i) { return int64_t(g.along[i]) * (int64_t(1) << g.shift); }
inline int64_t InY(int i) { return int64_t(g.across[i]) * (int64_t(1) << g.shift); }

// Off-curve points first..last followed by the on-curve end point.
bool ConicRun(int64_t xEnd, int64_t yEnd, int first, int last) {
  // Two neighbouring controls imply an on-curve point halfway between them, as in TrueType
  // outlines: controls at x = 0 and 100 meet at 50.
  for (int k = first + 1; k <= last; ++k) {
    if (!ConicTo((InX(k - 1) + InX(k)) / 2, (InY(k - 1) + InY(k)) / 2, InX(k - 1), InY(k - 1))) return false;
  }
  return ConicTo(xEnd, yEnd, InX(last), InY(last));
}

bool BuildEdges() {
  g.firstRun = kNone;
  g.shared = false;
  g.curRun = g.top;
  g.finishedRuns = 0;
  // The header the first run will take starts empty: a contour that starts
  // no run (a single point, or flat) closes it before any run was started,
  // and must find no values rather than what an earlier render left there.
  if (g.top + kHeaderWords > g.poolWords) return Fail(kScanErrOverflow);
  F(g.curRun, kDirection) = 0;
  F(g.curRun, kHeight) = 0;
  F(g.curRun, kOffset) = g.top;
  F(g.curRun, kNextInContour) = kNone;
  int start = 0;
  for (int c = 0; c < g.outline.contourCount; ++c) {
    int end = g.outline.contourEnds[c];
    // Ends must increase; with a point count they must also stay inside the
    // point arrays (callers that leave the count 0 vouch for the ends).
    if (end < start || (g.outline.pointCount > 0 && end >= g.outline.pointCount)) return Fail(kScanErrInvalid);
    g.dirState = kUndecided;
    g.lastX = InX(start);
    g.lastY = InY(start);
    g.contourFirst = kNone;
    int pendFirst = -1, pendLast = -1;
    for (int i = start + 1; i <= end + 1; ++i) {
      // The last step closes the contour towards its first point.
      bool closing = i == end + 1;
      int p = closing ? start : i;
      bool on = closing || (g.outline.flags[p] & 1);
      if (on) {
        bool ok = pendFirst >= 0 ? ConicRun(InX(p), InY(p), pendFirst, pendLast) : LineTo(InX(p), InY(p));
        if (!ok) return false;
        pendFirst = pendLast = -1;
      } else if (pendFirst < 0) {
        pendFirst = pendLast = p;
      } else {
        pendLast = p;
      }
    }
    // The contour's two ends meet on a scanline: its first run records
    // that scanline already.
    if (FRAC(g.lastY) == 0 && g.lastY >= g.minY && g.lastY <= g.maxY && g.contourFirst != kNone &&
        F(g.contourFirst, kDirection) == F(g.curRun, kDirection) && g.top > F(g.curRun, kOffset))
      --g.top;
    int32_t last = g.curRun;
    if (!CloseRun()) return false;
    if (g.top >= g.capacity) return Fail(kScanErrOverflow);
    g.shared = false;
    if (g.contourFirst != kNone) F(last, kNextInContour) = g.contourFirst;
    start = end + 1;
  }
  // A filled area needs a rising and a falling run; with fewer than two the sweep is skipped.
  if (g.finishedRuns >= 2) {
    int32_t run = g.firstRun;
    for (int32_t n = g.finishedRuns; n > 0; --n) {
      // Runs lie end to end: a header at 0 has its values at 8, so with 5 values the next header
      // is at 13.
      int32_t next = F(run, kOffset) + F(run, kHeight);
      F(run, kLink) = n > 1 ? next : kNone;
      run = next;
    }
  } else {
    g.firstRun = kNone;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Sweep

struct List {
  int32_t head = kNone;
};

void InsertSorted(List& list, int32_t run) {
  int32_t x = F(run, kX);
  int32_t* link = &list.head;
  while (*link != kNone && F(*link, kX) <= x) link = &F(*link, kLink);
  F(run, kLink) = *link;
  *link = run;
}

void Remove(List& list, int32_t run) {
  int32_t* link = &list.head;
  while (*link != kNone && *link != run) link = &F(*link, kLink);
  if (*link == run) *link = F(run, kLink);
}

void SortList(List& list) {
  // Swaps neighbours until a pass finds none out of order. Equal x values are not swapped, so the
  // loop ends.
  for (;;) {
    int32_t* link = &list.head;
    bool swapped = false;
    while (*link != kNone && F(*link, kLink) != kNone) {
      int32_t a = *link, b = F(a, kLink);
      if (F(a, kX) > F(b, kX)) {
        F(a, kLink) = F(b, kLink);
        F(b, kLink) = a;
        *link = b;
        swapped = true;
        break;  // restart from the head
      }
      link = &F(a, kLink);
    }
    if (!swapped) return;
  }
}

// Takes the next x of every run of the list; runs already past their last
// scanline (possible only for runs left without a partner) leave the list
// instead of reading beyond their values.
void StepList(List& list) {
  int32_t* link = &list.head;
  while (*link != kNone) {
    int32_t run = *link;
    if (F(run, kHeight) <= 0) {
      *link = F(run, kLink);
      continue;
    }
    F(run, kX) = g.pool[F(run, kOffset)];
    F(run, kOffset) += F(run, kDirection);
    F(run, kHeight) -= 1;
    link = &F(run, kLink);
  }
  SortList(list);
}

bool Sweep() {
  List waiting, asc, desc, leftDrop, rightDrop;
  int32_t* tail = &waiting.head;
  // Starts as an empty range, turned round, so the runs below widen it to the scanlines they
  // cover.
  int64_t minRow = TRUNC(g.maxY), maxRow = TRUNC(g.minY);
  for (int32_t run = g.firstRun; run != kNone;) {
    int32_t next = F(run, kLink);
    int32_t dir = F(run, kDirection);
    if (dir != 1 && dir != -1) return Fail(kScanErrInvalid);
    int32_t bottom, topRow;
    if (dir == 1) {
      bottom = F(run, kStart);
      topRow = F(run, kStart) + F(run, kHeight) - 1;
    } else {
      // A falling run was stored from the top down. Start and offset move to its lowest scanline,
      // so both kinds are read upwards: start 9 with height 4 becomes start 6, reading from the
      // fourth value.
      bottom = F(run, kStart) - F(run, kHeight) + 1;
      topRow = F(run, kStart);
      F(run, kStart) = bottom;
      F(run, kOffset) += F(run, kHeight) - 1;
    }
    if (bottom < minRow) minRow = bottom;
    if (topRow > maxRow) maxRow = topRow;
    F(run, kX) = 0;
    F(run, kLink) = kNone;
    *tail = run;
    tail = &F(run, kLink);
    run = next;
  }
  g.startProc(int32_t(minRow), int32_t(maxRow));
  for (int32_t run = waiting.head; run != kNone; run = F(run, kLink)) F(run, kWait) = F(run, kStart) - int32_t(minRow);

  for (int64_t y = minRow; y <= maxRow; ++y) {
    for (int32_t* link = &waiting.head; *link != kNone;) {
      int32_t run = *link;
      if (F(run, kWait) == 0) {
        *link = F(run, kLink);
        InsertSorted(F(run, kDirection) == 1 ? asc : desc, run);
      } else {
        F(run, kWait) -= 1;
        link = &F(run, kLink);
      }
    }
    StepList(asc);
    StepList(desc);

    int candidates = 0;
    int32_t L = asc.head, R = desc.head;
    while (L != kNone) {
      int32_t nextL = F(L, kLink);
      int32_t nextR = R != kNone ? F(R, kLink) : kNone;
      int64_t xl = F(L, kX), xr = R != kNone ? F(R, kX) : kEndX;
      int64_t x1 = xl < xr ? xl : xr, x2 = xl < xr ? xr : xl;
      // No pixel lies strictly inside a pair this narrow, so it waits as a drop-out. With P = 64,
      // 70 and 100 fall between the same grid lines, 64 and 128, while 60 and 70 enclose 64 and
      // form an ordinary span.
      if (R != kNone && x2 - x1 <= g.P && CEILING(x2) - FLOOR(x1) == g.P) {
        F(L, kX) = int32_t(x1);
        F(R, kX) = int32_t(x2);
        ++candidates;
        Remove(asc, L);
        Remove(desc, R);
        InsertSorted(leftDrop, L);
        InsertSorted(rightDrop, R);
      } else {
        g.spanProc(int32_t(y), int32_t(x1), int32_t(x2), L, R);
        if (F(L, kHeight) <= 0) Remove(asc, L);
        if (R != kNone && F(R, kHeight) <= 0) Remove(desc, R);
      }
      L = nextL;
      R = nextR;
    }
    // Drop-outs come after the row's spans, because DropOutPixel looks at pixels already set. Runs
    // with values left return to their own lists.
    for (int i = 0; i < candidates; ++i) {
      int32_t l = leftDrop.head, r = rightDrop.head;
      if (l == kNone || r == kNone) break;
      leftDrop.head = F(l, kLink);
      rightDrop.head = F(r, kLink);
      g.dropProc(int32_t(y), F(l, kX), F(r, kX), l, r);
      if (F(l, kHeight) > 0) InsertSorted(asc, l);
      if (F(r, kHeight) > 0) InsertSorted(desc, r);
    }
    g.nextProc();
  }
  return true;
}

// ---------------------------------------------------------------------------
// Pass callbacks

constexpr uint8_t kLeftMask[8] = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
constexpr uint8_t kRightMask[8] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};

// Scanline 0 is the buffer's first row, and rows follow upwards in memory as y grows.
void RowStart(int32_t minRow, int32_t) { g.rowOffset = int64_t(minRow) * g.bitmap.bytesPerRow; }
void RowNext() { g.rowOffset += g.bitmap.bytesPerRow; }
void NoStart(int32_t, int32_t) {}
void NoNext() {}

void RowSpan(int32_t, int32_t x1, int32_t x2, int32_t, int32_t) {
  // Pixels whose position lies between x1 and x2, ends included: with P = 64, 70 to 200 sets
  // pixels 2 and 3.
  int64_t e1 = TRUNC(CEILING(x1)), e2 = TRUNC(FLOOR(x2));
  if (e2 < 0 || e1 >= g.bitmap.width) return;
  if (e1 < 0) e1 = 0;
  if (e2 >= g.bitmap.width) e2 = g.bitmap.width - 1;
  if (e1 > e2) return;
  uint8_t* row = g.bitmap.buffer + g.rowOffset;
  int64_t c1 = e1 >> 3, c2 = e2 >> 3;
  if (c1 == c2) {
    row[c1] |= uint8_t(kLeftMask[e1 & 7] & kRightMask[e2 & 7]);
  } else {
    row[c1] |= kLeftMask[e1 & 7];
    if (c2 > c1 + 1) std::memset(row + c1 + 1, 0xFF, size_t(c2 - c1 - 1));
    row[c2] |= kRightMask[e2 & 7];
  }
}

// The pixel a drop-out sets along the swept line, or -1 for none; `isSet`
// reads a pixel of the same line.
template <typename IsSet>
int64_t DropOutPixel(int32_t y, int64_t x1, int64_t x2, int32_t L, int32_t R, int64_t limit, IsSet isSet) {
  int64_t e1 = CEILING(x1), e2 = FLOOR(x2);
  if (e1 <= e2) return TRUNC(e1);
  if (e1 != e2 + g.P) return -1;
  int mode = g.dropMode;
  if (mode != 1 && mode != 2 && mode != 4 && mode != 5) return -1;
  if (mode == 2 || mode == 5) {
    if (F(L, kNextInContour) == R && F(L, kHeight) <= 0) return -1;  // top of a stub
    if (F(R, kNextInContour) == L && F(L, kStart) == y) return -1;   // bottom of a stub
    int64_t right = TRUNC(e1);
    if (right >= 0 && right < limit && isSet(right)) return -1;
  }
  // With x1 = 70, x2 = 100 and P = 64, modes 1 and 2 take pixel 1; modes 4 and 5 round the
  // midpoint 85 up and take pixel 2.
  if (mode == 1 || mode == 2) return TRUNC(e2);
  return TRUNC(CEILING((x1 + x2 + 1) / 2));
}

void RowDropout(int32_t y, int32_t x1, int32_t x2, int32_t L, int32_t R) {
  uint8_t* row = g.bitmap.buffer + g.rowOffset;
  int64_t px = DropOutPixel(y, x1, x2, L, R, g.bitmap.width,
                            [row](int64_t p) { return (row[p >> 3] & (0x80 >> (p & 7))) != 0; });
  if (px >= 0 && px < g.bitmap.width) row[px >> 3] |= uint8_t(0x80 >> (px & 7));
}

inline uint8_t* ColumnByte(int64_t row, int32_t column) {
  return g.bitmap.buffer + row * g.bitmap.bytesPerRow + (column >> 3);
}

void ColumnSpan(int32_t y, int32_t x1, int32_t x2, int32_t, int32_t) {
  uint8_t mask = uint8_t(0x80 >> (y & 7));
  // In this pass y is a column and x1, x2 are rows. The two end pixels are enough, as the row pass
  // has filled the inside.
  for (int64_t r : {TRUNC(CEILING(x1)), TRUNC(FLOOR(x2))})
    if (r >= 0 && r < g.bitmap.rows) *ColumnByte(r, y) |= mask;
}

void ColumnDropout(int32_t y, int32_t x1, int32_t x2, int32_t L, int32_t R) {
  uint8_t mask = uint8_t(0x80 >> (y & 7));
  int64_t r =
      DropOutPixel(y, x1, x2, L, R, g.bitmap.rows, [y, mask](int64_t p) { return (*ColumnByte(p, y) & mask) != 0; });
  if (r >= 0 && r < g.bitmap.rows) *ColumnByte(r, y) |= mask;
}

// ---------------------------------------------------------------------------
// Bands

bool RenderPass(const int32_t* along, const int32_t* across) {
  g.along = along;
  g.across = across;
  while (g.bandTop >= 0) {
    g.top = 0;
    g.error = kScanErrNone;
    g.minY = int64_t(g.bandFirst[g.bandTop]) * g.P;
    g.maxY = int64_t(g.bandLast[g.bandTop]) * g.P;
    if (BuildEdges()) {
      if (g.firstRun != kNone && !Sweep()) return false;
      --g.bandTop;
      continue;
    }
    if (g.error != kScanErrOverflow) return false;
    g.error = kScanErrNone;
    int32_t i = g.bandFirst[g.bandTop], j = g.bandLast[g.bandTop];
    int32_t k = (i + j) / 2;
    // At most eight bands are stacked; a render that still overflows then gives up.
    if (g.bandTop >= 7 || i > k) {
      g.top = 0;
      g.error = kScanErrInvalid;
      return false;
    }
    // The upper half goes on top and is rendered first: 0 to 99 becomes 0 to 48, waiting, and 49
    // to 99.
    g.bandLast[g.bandTop] = k - 1;
    ++g.bandTop;
    g.bandFirst[g.bandTop] = k;
    g.bandLast[g.bandTop] = j;
  }
  return true;
}

}  // namespace

int ScanConvInit(void* pool, int32_t poolBytes) {
  if (!pool || poolBytes < 0) return 0;
  // The pool stays the caller's and must outlive its use here. 65,536 bytes give 16,384 words and
  // a capacity of 16,376.
  g.pool = static_cast<int32_t*>(pool);
  g.poolWords = poolBytes / 4;
  g.capacity = poolBytes / 4 - 8;
  if (g.capacity < 0) g.capacity = 0;
  g.dropMode = 2;
  g.error = kScanErrNone;
  ScanConvSetPrecision(0);
  return 1;
}

void ScanConvSetPrecision(int32_t high) {
  g.high = high;
  if (high) {
    g.bits = 10;
    g.S = 4;
    g.shift = 4;
  } else {
    g.bits = 6;
    g.S = 32;
    g.shift = 0;
  }
  g.P = int64_t(1) << g.bits;
  g.M = -g.P;
}

int ScanConvRender(const SCANOUTLINE* outline, const SCANBITMAP* target, int mode) {
  if (!g.pool) {
    g.error = kScanErrNotInitialised;
    return 0;
  }
  // A null target keeps the bitmap of the previous call, while a null outline is replaced by an
  // empty one.
  if (target) g.bitmap = *target;
  if (outline)
    g.outline = *outline;
  else
    g.outline = SCANOUTLINE{};
  g.dropMode = uint8_t(mode);
  if (!g.bitmap.buffer || g.bitmap.rows <= 0 || g.bitmap.width <= 0 ||
      int64_t(g.bitmap.bytesPerRow) * 8 < g.bitmap.width) {
    // Nothing to draw into (or rows too short for the width).
    if (g.bitmap.rows <= 0 || g.bitmap.width <= 0) return 1;
    g.error = kScanErrInvalid;
    return 0;
  }
  if (g.outline.contourCount > 0 && (!g.outline.contourEnds || !g.outline.x || !g.outline.y || !g.outline.flags)) {
    g.error = kScanErrInvalid;
    return 0;
  }

  g.startProc = RowStart;
  g.spanProc = RowSpan;
  g.dropProc = RowDropout;
  g.nextProc = RowNext;
  g.bandTop = 0;
  g.bandFirst[0] = 0;
  g.bandLast[0] = g.bitmap.rows - 1;
  if (!RenderPass(g.outline.x, g.outline.y)) return 0;

  // The second pass adds to the bits of the first; nothing is cleared, and its band runs over the
  // columns.
  if (g.high) {
    g.startProc = NoStart;
    g.spanProc = ColumnSpan;
    g.dropProc = ColumnDropout;
    g.nextProc = NoNext;
    g.bandTop = 0;
    g.bandFirst[0] = 0;
    g.bandLast[0] = g.bitmap.width - 1;
    return RenderPass(g.outline.y, g.outline.x) ? 1 : 0;
  }
  return 1;
}

// To be read after a render returned 0: a target without rows or columns returns 1 and leaves the
// previous code in place.
int32_t ScanConvGetLastError() { return g.error; }

// Forgets the pool without freeing it; ScanConvInit has to run before the next render.
void ScanConvReset() { g = ScanState(); }
