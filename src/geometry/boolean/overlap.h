// OVERLAP: the engine behind overlap removal and the Boolean operations on
// outlines (union, intersection, subtraction). It is a contour sink: closed
// contours are walked into it, one entry point resolves them, and
// EmitResult feeds the result into any other sink.
//
// The engine works on integer points in engine units, 1/64 font unit, so
// that intersection points keep their position closely and the rounding of
// a cut point can hardly push an edge across a neighbour. Points leave it
// rounded to font units, halves toward zero (so a point on the half-unit
// grid leaves truncated toward zero); quadratic pieces arrive and leave in
// doubled units, as the glyph walker reports them. Curves are cut into
// straight edges for the sweep and put back together as curve sections for
// the result. Every failure inside an entry point is an integer code
// (kError...), thrown and caught there and returned.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/block_pool.h"
#include "base/curve.h"
#include "model/outline/contour_iterator.h"

class OVERLAP;
struct OLEDGE;

// Base of the pieces; pieces live in block pools and are never destroyed
// one by one.
class OVERLAPOBJ {
 protected:
  ~OVERLAPOBJ() = default;
};

// One piece of an input contour.
class LINK : public OVERLAPOBJ {
 public:
  LINK* next = nullptr;  // following piece of the same contour

  virtual LONGPOINT Start() const = 0;
  virtual LONGPOINT End() const = 0;
  // Feeds the whole piece into a sink (points halved, see EmitResult).
  virtual void Emit(CONTOUR_ITERATOR* sink) const = 0;
  // Cuts the piece into straight edges and queues them; flags 1 marks the
  // first piece of its contour, 2 the last.
  virtual void MakeEdges(int flags, OVERLAP* engine) = 0;
  // The part of the piece that one edge covers, in engine units: its
  // control points, then its end (the edge's end); the start is the edge's
  // start. Returns the number of points written (1 straight, 3 cubic, 2
  // quadratic).
  virtual int PieceOf(const OLEDGE* edge, LONGPOINT out[3]) const = 0;

 protected:
  ~LINK() = default;
};

class VECTORLINK final : public LINK, public VECTOR {
 public:
  VECTORLINK(LONGPOINT a, LONGPOINT b) : VECTOR(a, b) {}
  LONGPOINT Start() const override { return p0; }
  LONGPOINT End() const override { return p1; }
  void Emit(CONTOUR_ITERATOR* sink) const override;
  void MakeEdges(int flags, OVERLAP* engine) override;
  int PieceOf(const OLEDGE* edge, LONGPOINT out[3]) const override;
};

class CURVELINK final : public LINK, public CURVE {
 public:
  explicit CURVELINK(const CURVE& c) : CURVE(c) {}
  LONGPOINT Start() const override { return p0; }
  LONGPOINT End() const override { return p3; }
  void Emit(CONTOUR_ITERATOR* sink) const override;
  void MakeEdges(int flags, OVERLAP* engine) override;
  int PieceOf(const OLEDGE* edge, LONGPOINT out[3]) const override;
};

// A quadratic piece in engine units with the tag it came with (the
// walker's flag of an on-curve end), handed back unchanged.
class SPLINELINK final : public LINK, public SHORTSPLINE {
 public:
  int32_t tag = 0;
  SPLINELINK(const SHORTSPLINE& s, int32_t t) : SHORTSPLINE(s), tag(t) {}
  LONGPOINT Start() const override { return p0; }
  LONGPOINT End() const override { return p2; }
  void Emit(CONTOUR_ITERATOR* sink) const override;
  void MakeEdges(int flags, OVERLAP* engine) override;
  int PieceOf(const OLEDGE* edge, LONGPOINT out[3]) const override;
};

struct OLCONTOUR {
  OLCONTOUR* next = nullptr;  // following contour of the operand
  LINK* first = nullptr;      // null while the contour is empty
};

// One operand: a set of contours whose pieces come from a pool it does not
// own. Contours and pieces are kept newest first while they are fed and put
// into feeding order by ClosePath and End.
class OLGLYPH : public CONTOUR_ITERATOR {
 public:
  OLCONTOUR* contours = nullptr;
  BlockPool* pool = nullptr;
  LONGPOINT start;  // the current contour's start, engine units

  explicit OLGLYPH(BlockPool* p) : pool(p) {}

  void Begin() override { contours = nullptr; }
  void Move(LONGPOINT p, int open) override;
  void Line(LONGPOINT p) override { AddLine(ToEngine(p)); }
  void Segment(const LONGPOINT seg[2]) override {
    Line(seg[0]);
    Line(seg[1]);
  }
  void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override;
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) override;
  void Close() override;
  void End() override;

  // A straight piece from the end of the current contour to p (engine
  // units); nothing when p is that end.
  void AddLine(LONGPOINT p);
  // The current contour's links, newest first, put into feeding order.
  void ReverseLinks();
  // Engine units per font unit and per doubled unit.
  static constexpr int32_t kScale = 64;
  static constexpr int32_t kQuadScale = kScale / 2;
  // Saturating: a point too far out stays too far out and fails the range
  // test of the entry points.
  static int32_t Scaled(int32_t v, int32_t scale) {
    const int64_t r = int64_t(v) * scale;
    return r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : int32_t(r);
  }
  static LONGPOINT ToEngine(LONGPOINT p) { return {Scaled(p.x, kScale), Scaled(p.y, kScale)}; }
  static LONGPOINT FromQuad(LONGPOINT p) { return {Scaled(p.x, kQuadScale), Scaled(p.y, kQuadScale)}; }
  // Nearest font unit (or doubled unit), halves toward zero.
  static LONGPOINT ToFontUnits(LONGPOINT p) { return {Unscale(p.x, kScale), Unscale(p.y, kScale)}; }
  static LONGPOINT ToQuad(LONGPOINT p) { return {Unscale(p.x, kQuadScale), Unscale(p.y, kQuadScale)}; }
  static int32_t Unscale(int32_t v, int32_t scale) {
    const int32_t half = scale / 2;
    return v >= 0 ? (v + half - 1) / scale : -((-v + half - 1) / scale);
  }

 private:
  void AddLink(LINK* link);
  LONGPOINT CurrentPoint() const;
};

// One straight edge of the sweep, stored with its start key not above its
// end key. Coordinates in engine units; t0 and t1 are the parameters of its
// ends on the owning piece.
struct OLEDGE {
  enum : uint8_t {
    kStartPending = 0x01,  // queued as a start event, or finished
    kEndQueued = 0x02,     // end event queued (vertex pass: leaves the vertex)
    kFirstPiece = 0x04,    // starts its input contour
    kLastPiece = 0x08,     // ends its input contour
    kFromCubic = 0x10,
    kReversed = 0x20,  // stored against the contour direction
    kInRing = 0x40,
    kFromQuadratic = 0x80,
  };

  int32_t x0, y0, x1, y1;
  double t0, t1;
  LINK* link;
  OLEDGE* next;  // following edge of its ring
  // Position among the edges leaving its start vertex, set by the linking.
  // Before it the sweep keeps the edge's index in the active list here, and
  // LinkAsFed the index in `edges` of the edge that follows along the contour.
  int32_t rank;
  uint8_t flags;

  LONGPOINT StartPoint() const { return {x0, y0}; }
  LONGPOINT EndPoint() const { return {x1, y1}; }
  bool IsCut() const { return (flags & (kFromCubic | kFromQuadratic)) != 0; }
  // -1, 0 or +1: +1 when a lies left of (above) b's direction.
  static int Compare(const OLEDGE* a, const OLEDGE* b);
  static void Reverse(OLEDGE* e) {
    std::swap(e->x0, e->x1);
    std::swap(e->y0, e->y1);
    std::swap(e->t0, e->t1);
    // The start and end flags come in neighbouring pairs of bits, which
    // trade places.
    static_assert(kEndQueued == kStartPending << 1 && kLastPiece == kFirstPiece << 1 &&
                  kFirstPiece == kStartPending << 2);
    constexpr uint8_t kLow = kStartPending | kFirstPiece, kHigh = kEndQueued | kLastPiece;
    const uint8_t f = e->flags;
    e->flags = uint8_t((((f & kLow) << 1) | ((f & kHigh) >> 1) | (f & ~(kLow | kHigh))) ^ kReversed);
  }
};

struct OLRING {
  enum : uint8_t { kZeroArea = 0x01, kNegative = 0x02, kTurned = 0x04, kDropped = 0x08 };

  OLEDGE* first;
  OLRING* parent;
  int64_t area;  // twice the absolute area
  int32_t left, bottom, right, top;
  int32_t winding;
  uint8_t flags;
  // The containment test point, computed when first needed.
  bool hasTestPoint;
  double testX, testY;

  void Measure();
  DOUBLEPOINT TestPoint();
  int CountCrossings(double px, double py) const;
  void Reverse();
  void Merge();
};

// A growing list whose entries are used from index 1. Growth that the
// allocator refuses throws kErrorMemory; a list whose block would pass 4 GB
// throws kErrorCapacity.
template <class T>
class OLLIST {
 public:
  int32_t count = 0;
  T* block = nullptr;
  int32_t capacity = 0;

  OLLIST() = default;
  OLLIST(const OLLIST&) = delete;
  OLLIST& operator=(const OLLIST&) = delete;
  ~OLLIST() { std::free(block); }

  T& operator[](int32_t i) { return block[i]; }
  const T& operator[](int32_t i) const { return block[i]; }
  void Append(const T& v) {
    if (count + 1 >= capacity) Grow();
    block[++count] = v;
  }
  void Clear() { count = 0; }
  void Release() {
    std::free(block);
    block = nullptr;
    count = capacity = 0;
  }
  void Grow();
};

// A binary min-heap of (key, item) pairs, 1-based. The sift rules fix the
// order in which equal keys come out, on which the sweep's ties rest.
template <class T>
class OLHEAP {
 public:
  struct Entry {
    int64_t key;
    T* item;
  };
  OLLIST<Entry> items;

  bool Empty() const { return items.count == 0; }
  int64_t TopKey() const;
  void Push(int64_t key, T* item);
  T* Pop();
  void Clear() { items.Clear(); }
  void Release() { items.Release(); }
};

// The sweep's event queue. What is queued before the sweep starts is sorted
// once (Freeze); what is queued while it runs goes into a heap, which stays
// as small as the set of edges the sweep crosses. The smaller key of the
// two heads comes out first, the sorted part first on equal keys.
class OLQUEUE {
 public:
  OLLIST<OLHEAP<OLEDGE>::Entry> sorted;
  int32_t next = 1;  // head of the sorted part
  bool frozen = false;
  OLHEAP<OLEDGE> heap;

  bool Empty() const { return next > sorted.count && heap.Empty(); }
  // The sweep asks for the head at every position: these stay inline.
  int64_t TopKey() const {
    if (SortedFirst()) return sorted[next].key;
    return heap.TopKey();
  }
  void Push(int64_t key, OLEDGE* edge) {
    if (frozen)
      heap.Push(key, edge);
    else
      sorted.Append({key, edge});
  }
  OLEDGE* Pop() { return SortedFirst() ? sorted[next++].item : heap.Pop(); }
  // The head when its key is `key`, else null (nothing taken).
  OLEDGE* PopAt(int64_t key) {
    if (SortedFirst()) return sorted[next].key == key ? sorted[next++].item : nullptr;
    if (heap.Empty() || heap.items[1].key != key) return nullptr;
    return heap.Pop();
  }
  void Freeze();
  void Clear();
  void Release();

 private:
  // Whether the head is the sorted part's (on equal keys it is).
  bool SortedFirst() const { return next <= sorted.count && (heap.Empty() || sorted[next].key <= heap.items[1].key); }
  // Freeze's work space, kept from pass to pass.
  std::vector<uint64_t> packed, spare;
  std::vector<OLHEAP<OLEDGE>::Entry> entries;
};

class OVERLAP : public CONTOUR_ITERATOR {
 public:
  enum : int {
    kErrorMemory = 10001,      // the allocator refused a block
    kErrorTooLarge = 10002,    // a pool request larger than a pool block
    kErrorEmptyHeap = 10003,   // an empty queue was read
    kErrorCapacity = 10005,    // a list would outgrow its largest size
    kErrorRange = 10006,       // a point beyond what curve arithmetic takes (+-32,767 font units)
    kErrorSweepLimit = 10007,  // more distinct sweep positions than the sweep takes
  };
  enum : int { kEvenOdd = 0x01, kNormalise = 0x02 };
  static constexpr int32_t kMaxSweepKeys = 65536;
  static constexpr int kMaxSweepPasses = 8;
  static constexpr int32_t kMaxCoordinate = 2097151;  // engine units
  // How far the chords of a cut curve may stray from it, engine units, in
  // the first run of RemoveOverlaps; 0 is the finest flattening (40 steps).
  static constexpr double kFlatness = 0.1 * OLGLYPH::kScale;

  bool finished = false;
  bool open = false;
  int64_t sweepKey = 0;
  BlockPool poolA;  // operand 0's pieces and every edge
  BlockPool poolB;  // the pieces of operands 1 and 2
  // 0: the fed contours; 1: the kept result rings; 2: the dropped rings.
  OLGLYPH operand[3] = {OLGLYPH(&poolA), OLGLYPH(&poolB), OLGLYPH(&poolB)};
  OLLIST<OLEDGE*> active;    // edges across the sweep position, upper first
  OLLIST<OLEDGE*> starting;  // edges to insert at the current position
  OLLIST<int32_t> ending;    // places in the active list of the edges ending there
  OLLIST<OLEDGE*> edges;     // every edge made
  OLLIST<OLEDGE*> pending;   // upper edges of neighbouring pairs to test
  int64_t workLeft = 0;      // pair tests the sweep may still make
  int64_t splitCount = 0;
  double flatness = 0;    // chords of curves: see kFlatness
  bool nearMiss = false;  // a cut curve passed within twice the flatness of a piece
  OLLIST<OLRING> rings;
  OLLIST<OLRING*> ringOrder;  // rings of non-zero area, by decreasing area
  OLQUEUE events;
  OLLIST<OLEDGE*> finishedEdges;  // edges the sweep has passed, in the order it passed them
  OLLIST<int32_t> contourStarts;  // index in edges of each fed contour's first edge
  bool edgesAsFed = false;        // edges are as Prepare made them, one chain per contour
  // Every outline goes through the sweep, also where LinkAsFed would do
  // (tests compare the two ways).
  bool alwaysSweep = false;

  OVERLAP() = default;

  // Feeding.
  void Begin() override;
  void Move(LONGPOINT p, int open) override;
  void Line(LONGPOINT p) override;
  void Segment(const LONGPOINT seg[2]) override;
  void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override;
  void Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) override;
  void Close() override;
  void End() override;

  // Entry points: 0 or the error code. Afterwards operand 1 holds the
  // result: the outline without overlaps, the union (with the intersection
  // in operand 2) or a minus b.
  static int RemoveOverlaps(OVERLAP* engine, int flags);
  static int Combine(OVERLAP* a, OVERLAP* b, int flags);
  static int Subtract(OVERLAP* a, OVERLAP* b, int flags);
  // Feeds operand 0, 1 or 2 into the sink, Begin to End.
  void EmitResult(int which, CONTOUR_ITERATOR* sink) const;

  // The steps of the entry points.
  void Prepare();
  void ResolveLinks(int flags);
  void Sweep();
  void LinkVertices();
  // After Prepare: links the edges as fed, without the sweep, where that is
  // sure to give what the sweep and LinkVertices would; false (nothing
  // linked) otherwise.
  bool LinkAsFed();
  void BuildRings();
  void OrderRings();
  void FindParents();
  void Classify(int flags);
  // droppedCount: the dropped rings are a result too (the intersection).
  void BuildResult(bool droppedCount);
  // Feeds the rings of the ring order into operands 1 (kept) and 2
  // (dropped), rounded to font units.
  void EmitRings(bool droppedCount);
  static void SweepLinks(OVERLAP* a, OVERLAP* b);

  // Used by the pieces while they cut themselves into edges.
  OLEDGE* NewEdge(LONGPOINT a, LONGPOINT b, double t0, double t1, LINK* link, uint8_t flags);
  // Fills in an edge of the pool.
  static OLEDGE* SetEdge(OLEDGE* e, LONGPOINT a, LONGPOINT b, double t0, double t1, LINK* link, uint8_t flags);
  // Files a new edge in key order; its start event waits for QueueStarts,
  // which queues those of all edges in the order they were filed (an
  // outline linked as fed needs none).
  void QueueEdge(OLEDGE* e) {
    if (EndKey(e) < StartKey(e)) OLEDGE::Reverse(e);
    e->flags = uint8_t((e->flags | OLEDGE::kStartPending) & ~OLEDGE::kEndQueued);
    edges.Append(e);
  }
  void QueueStarts();
  static void CheckRange(LONGPOINT p);

  // The sweep key: points ordered by x, then by y.
  static int64_t Key(int32_t x, int32_t y) { return int64_t(x) * 4294967296LL + (int64_t(y) + 2147483648LL); }
  static int64_t StartKey(const OLEDGE* e) { return Key(e->x0, e->y0); }
  static int64_t EndKey(const OLEDGE* e) { return Key(e->x1, e->y1); }

 private:
  enum { kPairUnchanged, kPairSplit, kPairCrossed };
  void SweepPass();
  void InsertActive(OLEDGE* e);
  int32_t FindActive(const OLEDGE* e) const;
  void Settle();
  int IntersectAdjacent(int32_t k);
  void SetPair(int32_t k, OLEDGE* upper, OLEDGE* lower);
  bool PairStaysApart(const OLEDGE* a, const OLEDGE* b, double margin) const;
  bool SharesOnlyJoins(const OLEDGE* a, const OLEDGE* b) const;
  OLEDGE* SplitEdge(OLEDGE* e, LONGPOINT p);
  void PairAtVertex(OLLIST<OLEDGE*>& list);
  void ReleaseWork();
};

// The heap's steps, inline for the sweep (they name the engine's error
// codes, so they follow it).
template <class T>
inline int64_t OLHEAP<T>::TopKey() const {
  if (items.count == 0) throw int(OVERLAP::kErrorEmptyHeap);
  return items[1].key;
}

template <class T>
inline void OLHEAP<T>::Push(int64_t key, T* item) {
  items.Append({key, item});
  int32_t i = items.count;
  while (i > 1 && items[i / 2].key > key) {
    items[i] = items[i / 2];
    i /= 2;
  }
  items[i] = {key, item};
}

template <class T>
inline T* OLHEAP<T>::Pop() {
  if (items.count == 0) throw int(OVERLAP::kErrorEmptyHeap);
  T* top = items[1].item;
  const Entry moved = items[items.count--];
  const int32_t n = items.count;
  int32_t i = 1;
  for (;;) {
    int32_t child = 2 * i;
    if (child > n) break;
    // The right child only when strictly smaller: equal keys leave in a
    // fixed order.
    if (child + 1 <= n && items[child + 1].key < items[child].key) ++child;
    if (moved.key <= items[child].key) break;
    items[i] = items[child];
    i = child;
  }
  if (n > 0) items[i] = moved;
  return top;
}
