// The overlap engine's objects, the feeding of contours, the entry points and
// the emission of the result.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "geometry/boolean/overlap.h"

namespace {

template <class T, class... Args>
T* Make(BlockPool* pool, Args&&... args) {
  return new (pool->Alloc(int32_t(sizeof(T)))) T(std::forward<Args>(args)...);
}

// Runs the steps of an entry point; the integer codes thrown inside are the
// result.
template <class F>
int Guarded(F steps) {
  try {
    steps();
  } catch (int code) {
    return code;
  } catch (const std::bad_alloc&) {
    return OVERLAP::kErrorMemory;
  }
  return 0;
}

}  // namespace

// ---- lists and heaps ----------------------------------------------------------

template <class T>
void OLLIST<T>::Grow() {
  // Doubling keeps the copies few on long lists.
  const int64_t wanted = std::max<int64_t>(1024, 2 * int64_t(capacity));
  if (wanted * int64_t(sizeof(T)) > int64_t(UINT32_MAX)) throw int(OVERLAP::kErrorCapacity);
  void* grown = std::realloc(block, size_t(wanted) * sizeof(T));
  if (!grown) throw int(OVERLAP::kErrorMemory);
  block = static_cast<T*>(grown);
  capacity = int32_t(wanted);
}

namespace {

// Sorts packed words by their bits from `low` up, keeping words of equal
// bits in the order they come: a least significant digit radix sort, a
// byte at a time, over the bytes in which the words differ. `spare` is
// work space.
void RadixSortFrom(std::vector<uint64_t>& words, int low, std::vector<uint64_t>& spare) {
  const size_t n = words.size();
  if (n < 2) return;
  uint64_t differ = 0;
  for (const uint64_t w : words) differ |= w ^ words[0];
  differ >>= low;
  int shifts[8];
  int digits = 0;
  for (int shift = low; shift < 64; shift += 8)
    if ((differ >> (shift - low)) & 0xFF) shifts[digits++] = shift;
  if (digits == 0) return;
  uint32_t counts[8][256] = {};
  for (const uint64_t w : words)
    for (int d = 0; d < digits; ++d) ++counts[d][(w >> shifts[d]) & 0xFF];
  spare.resize(n);
  uint64_t* from = words.data();
  uint64_t* to = spare.data();
  for (int d = 0; d < digits; ++d) {
    uint32_t* count = counts[d];
    uint32_t sum = 0;
    for (int b = 0; b < 256; ++b) {
      const uint32_t c = count[b];
      count[b] = sum;
      sum += c;
    }
    const int shift = shifts[d];
    for (size_t i = 0; i < n; ++i) to[count[(from[i] >> shift) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != words.data()) std::copy(from, from + n, words.data());
}

}  // namespace

void OLQUEUE::Freeze() {
  if (frozen) return;
  next = 1;
  frozen = true;
  using Entry = OLHEAP<OLEDGE>::Entry;
  Entry* first = &sorted[1];
  const size_t count = size_t(sorted.count);
  // Keys of points within the engine's range and up to a million entries
  // fit one 64-bit word each with the entry's place (22 bits per
  // coordinate, 20 for the place); the words are sorted by the key's bits,
  // which keeps equal keys in the order they were queued.
  constexpr int64_t kBias = int64_t(1) << 21;
  constexpr uint64_t kCoordinateLimit = uint64_t(1) << 22;
  constexpr int kPlaceBits = 20;
  constexpr size_t kPlaceLimit = size_t(1) << kPlaceBits;
  if (count < kPlaceLimit) {
    packed.clear();
    packed.reserve(count);
    bool fits = true;
    for (size_t i = 0; i < count && fits; ++i) {
      const uint64_t x = uint64_t((first[i].key >> 32) + kBias);
      const uint64_t y = uint64_t((first[i].key & 0xFFFFFFFFLL) - 2147483648LL + kBias);
      fits = x < kCoordinateLimit && y < kCoordinateLimit;
      packed.push_back(x << 42 | y << kPlaceBits | uint64_t(i));
    }
    if (fits) {
      RadixSortFrom(packed, kPlaceBits, spare);
      entries.assign(first, first + count);
      for (size_t i = 0; i < count; ++i) first[i] = entries[size_t(packed[i] & (kPlaceLimit - 1))];
      return;
    }
  }
  std::stable_sort(first, first + count, [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

void OLQUEUE::Clear() {
  sorted.Clear();
  heap.Clear();
  next = 1;
  frozen = false;
}

void OLQUEUE::Release() {
  sorted.Release();
  heap.Release();
  std::vector<uint64_t>().swap(packed);
  std::vector<uint64_t>().swap(spare);
  std::vector<OLHEAP<OLEDGE>::Entry>().swap(entries);
  next = 1;
  frozen = false;
}

template class OLLIST<OLEDGE*>;
template class OLLIST<int32_t>;
template class OLLIST<OLRING>;
template class OLLIST<OLRING*>;
template class OLLIST<OLHEAP<OLEDGE>::Entry>;
template class OLLIST<OLHEAP<OLRING>::Entry>;
template class OLHEAP<OLEDGE>;
template class OLHEAP<OLRING>;

// ---- feeding an operand -------------------------------------------------------

LONGPOINT OLGLYPH::CurrentPoint() const { return contours && contours->first ? contours->first->End() : start; }

void OLGLYPH::AddLink(LINK* link) {
  link->next = contours->first;
  contours->first = link;
}

void OLGLYPH::Move(LONGPOINT p, int) {
  start = ToEngine(p);
  if (contours && !contours->first) return;  // an empty contour is reused
  OLCONTOUR* c = Make<OLCONTOUR>(pool);
  c->next = contours;
  contours = c;
}

void OLGLYPH::AddLine(LONGPOINT p) {
  if (!contours) return;
  const LONGPOINT from = CurrentPoint();
  if (from == p) return;
  AddLink(Make<VECTORLINK>(pool, from, p));
}

void OLGLYPH::Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) {
  Line(p0);
  if (!contours) return;
  const LONGPOINT chord = LONGPOINT::Subtract(p3, p0);
  const LONGPOINT h1 = LONGPOINT::Subtract(p1, p0), h2 = LONGPOINT::Subtract(p2, p0);
  bool straight = Cross(chord, h1) == 0 && Cross(chord, h2) == 0;
  // A curve that returns to its start is a loop unless its control points
  // also lie on one line with it.
  if (straight && chord.x == 0 && chord.y == 0) straight = Cross(h1, h2) == 0;
  if (straight) {
    Line(p3);
    return;
  }
  AddLink(Make<CURVELINK>(pool, CURVE(ToEngine(p0), ToEngine(p1), ToEngine(p2), ToEngine(p3))));
}

void OLGLYPH::Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) {
  // The tests are made in the doubled units the piece comes in.
  AddLine(FromQuad(a));
  if (!contours) return;
  const LONGPOINT chord = LONGPOINT::Subtract(c, a);
  auto within = [](LONGPOINT d, int n) { return std::abs(d.x) <= n && std::abs(d.y) <= n; };
  const bool straight =
      Cross(chord, LONGPOINT::Subtract(b, a)) == 0 ||
      (within(chord, 3) && (within(LONGPOINT::Subtract(b, a), 2) || within(LONGPOINT::Subtract(c, b), 2)));
  if (straight) {
    AddLine(FromQuad(c));
    return;
  }
  AddLink(Make<SPLINELINK>(pool, SHORTSPLINE(FromQuad(a), FromQuad(b), FromQuad(c)), last));
}

void OLGLYPH::ReverseLinks() {
  if (!contours) return;
  LINK* reversed = nullptr;
  for (LINK* l = contours->first; l;) {
    LINK* next = l->next;
    l->next = reversed;
    reversed = l;
    l = next;
  }
  contours->first = reversed;
}

void OLGLYPH::Close() {
  AddLine(start);
  ReverseLinks();
}

void OLGLYPH::End() {
  if (contours && !contours->first) contours = contours->next;
  OLCONTOUR* reversed = nullptr;
  for (OLCONTOUR* c = contours; c;) {
    OLCONTOUR* next = c->next;
    c->next = reversed;
    reversed = c;
    c = next;
  }
  contours = reversed;
}

// ---- the pieces ----------------------------------------------------------------

void VECTORLINK::Emit(CONTOUR_ITERATOR* sink) const {
  // The last straight piece of a contour is the sink's closing segment.
  if (!next) return;
  const LONGPOINT s[2] = {OLGLYPH::ToFontUnits(p0), OLGLYPH::ToFontUnits(p1)};
  sink->Segment(s);
}

void CURVELINK::Emit(CONTOUR_ITERATOR* sink) const {
  sink->Curve(OLGLYPH::ToFontUnits(p0), OLGLYPH::ToFontUnits(p1), OLGLYPH::ToFontUnits(p2), OLGLYPH::ToFontUnits(p3));
}

void SPLINELINK::Emit(CONTOUR_ITERATOR* sink) const {
  sink->Quad(OLGLYPH::ToQuad(p0), OLGLYPH::ToQuad(p1), OLGLYPH::ToQuad(p2), tag);
}

int VECTORLINK::PieceOf(const OLEDGE* edge, LONGPOINT out[3]) const {
  out[0] = edge->EndPoint();
  return 1;
}

int CURVELINK::PieceOf(const OLEDGE* edge, LONGPOINT out[3]) const {
  // The whole piece, either way round, is what the section comes to.
  const CURVE part = edge->t0 == 0 && edge->t1 == 1   ? CURVE(p0, p1, p2, p3)
                     : edge->t0 == 1 && edge->t1 == 0 ? CURVE(p3, p2, p1, p0)
                                                      : Section(edge->t0, edge->t1);
  const LONGPOINT s = edge->StartPoint(), e = edge->EndPoint();
  // The section's ends are replaced by the edge's (exact) ends; its handles
  // move with them.
  out[0] = LONGPOINT::Add(part.p1, LONGPOINT::Subtract(s, part.p0));
  out[1] = LONGPOINT::Add(part.p2, LONGPOINT::Subtract(e, part.p3));
  out[2] = e;
  return 3;
}

int SPLINELINK::PieceOf(const OLEDGE* edge, LONGPOINT out[3]) const {
  const SHORTSPLINE part = edge->t0 == 0 && edge->t1 == 1   ? SHORTSPLINE(p0, p1, p2)
                           : edge->t0 == 1 && edge->t1 == 0 ? SHORTSPLINE(p2, p1, p0)
                                                            : Section(edge->t0, edge->t1);
  const LONGPOINT s = edge->StartPoint();
  out[0] = LONGPOINT::Add(part.p1, LONGPOINT::Subtract(s, part.p0));
  out[1] = edge->EndPoint();
  return 2;
}

// ---- the engine as a sink ------------------------------------------------------

void OVERLAP::Begin() {
  FreePoolBlocks(&poolA);
  FreePoolBlocks(&poolB);
  ReleaseWork();
  finished = false;
  open = false;
  for (OLGLYPH& o : operand) o.contours = nullptr;
}

void OVERLAP::Move(LONGPOINT p, int isOpen) {
  if (finished) return;
  // A contour left open is closed here, so that its pieces stay in order.
  if (open) Close();
  operand[0].Move(p, isOpen);
  open = true;
}

void OVERLAP::Line(LONGPOINT p) {
  if (!finished && open) operand[0].Line(p);
}

void OVERLAP::Segment(const LONGPOINT seg[2]) {
  if (!finished && open) operand[0].Segment(seg);
}

void OVERLAP::Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) {
  if (!finished && open) operand[0].Curve(p0, p1, p2, p3);
}

void OVERLAP::Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) {
  if (!finished && open) operand[0].Quad(a, b, c, last);
}

void OVERLAP::Close() {
  if (finished || !open) return;
  operand[0].Close();
  open = false;
}

void OVERLAP::End() {
  if (finished) return;
  if (open) Close();
  operand[0].End();
  finished = true;
}

// ---- entry points ---------------------------------------------------------------

void OVERLAP::ReleaseWork() {
  active.Release();
  starting.Release();
  ending.Release();
  edges.Release();
  rings.Release();
  ringOrder.Release();
  events.Release();
  finishedEdges.Release();
  contourStarts.Release();
}

int OVERLAP::RemoveOverlaps(OVERLAP* engine, int flags) {
  return Guarded([&] {
    engine->End();
    // Coarse chords first; where a curve passed close to another piece the
    // chords may disagree with the curves about which side it is on, so
    // the run is made again with the finest chords.
    engine->flatness = kFlatness;
    engine->nearMiss = false;
    engine->Prepare();
    engine->ResolveLinks(flags);
    if (engine->nearMiss) {
      engine->flatness = 0;
      engine->Prepare();
      engine->ResolveLinks(flags);
    }
    engine->BuildResult(false);
    FreePoolBlocks(&engine->poolA);
    engine->operand[0].contours = nullptr;
  });
}

namespace {

template <class Between>
int CombineSteps(OVERLAP* a, OVERLAP* b, int flags, Between between, bool subtract) {
  return Guarded([&] {
    a->End();
    b->End();
    a->flatness = b->flatness = 0;
    a->Prepare();
    b->Prepare();
    a->ResolveLinks(flags | OVERLAP::kNormalise);
    b->ResolveLinks(flags | OVERLAP::kNormalise);
    between();
    OVERLAP::SweepLinks(a, b);
    a->ResolveLinks(0);
    if (subtract)
      for (int32_t i = 1; i <= a->ringOrder.count; ++i) {
        OLRING* r = a->ringOrder[i];
        if (r->winding <= 0 && (!r->parent || r->parent->winding <= 0)) r->flags |= OLRING::kDropped;
      }
    a->BuildResult(!subtract);
    FreePoolBlocks(&b->poolA);
    b->operand[0].contours = nullptr;
    FreePoolBlocks(&a->poolA);
    a->operand[0].contours = nullptr;
  });
}

}  // namespace

int OVERLAP::Combine(OVERLAP* a, OVERLAP* b, int flags) {
  return CombineSteps(
      a, b, flags, [] {}, false);
}

int OVERLAP::Subtract(OVERLAP* a, OVERLAP* b, int flags) {
  return CombineSteps(
      a, b, flags,
      [&] {
        for (int32_t i = 1; i <= b->rings.count; ++i) b->rings[i].Reverse();
      },
      true);
}

void OVERLAP::EmitResult(int which, CONTOUR_ITERATOR* sink) const {
  if (!sink || which < 0 || which > 2) return;
  sink->Begin();
  for (const OLCONTOUR* c = operand[which].contours; c; c = c->next) {
    if (!c->first) continue;
    sink->Move(OLGLYPH::ToFontUnits(c->first->Start()), 0);
    for (const LINK* l = c->first; l; l = l->next) l->Emit(sink);
    sink->Close();
  }
  sink->End();
}

// ---- cutting pieces into edges -----------------------------------------------

void OVERLAP::CheckRange(LONGPOINT p) {
  if (p.x > kMaxCoordinate || p.x < -kMaxCoordinate || p.y > kMaxCoordinate || p.y < -kMaxCoordinate)
    throw int(kErrorRange);
}

OLEDGE* OVERLAP::NewEdge(LONGPOINT a, LONGPOINT b, double t0, double t1, LINK* link, uint8_t flags) {
  return SetEdge(static_cast<OLEDGE*>(poolA.Alloc(int32_t(sizeof(OLEDGE)))), a, b, t0, t1, link, flags);
}

OLEDGE* OVERLAP::SetEdge(OLEDGE* e, LONGPOINT a, LONGPOINT b, double t0, double t1, LINK* link, uint8_t flags) {
  e->x0 = a.x;
  e->y0 = a.y;
  e->x1 = b.x;
  e->y1 = b.y;
  e->t0 = t0;
  e->t1 = t1;
  e->link = link;
  e->next = nullptr;
  e->rank = 0;
  e->flags = flags;
  return e;
}

void OVERLAP::QueueStarts() {
  events.Clear();
  for (int32_t i = 1; i <= edges.count; ++i) events.Push(StartKey(edges[i]), edges[i]);
}

namespace {

uint8_t PieceFlags(int flags, bool first, bool last) {
  return uint8_t(((flags & 1) && first ? OLEDGE::kFirstPiece : 0) | ((flags & 2) && last ? OLEDGE::kLastPiece : 0));
}

// Uniform steps that keep the chords of a cubic within the flattening
// tolerance: a chord of a step 1/n strays at most 3/4 M / n^2 from the
// curve, M the larger second difference of the control points.
int CurveSteps(const CURVE& c, double flatness) {
  if (flatness <= 0) return kMaxFlattenSteps;
  auto second = [](LONGPOINT a, LONGPOINT b, LONGPOINT d) {
    // The differences are far below where the plain square root could
    // overflow, so hypot's care is not needed.
    const double x = double(a.x) - 2.0 * b.x + d.x, y = double(a.y) - 2.0 * b.y + d.y;
    return std::sqrt(x * x + y * y);
  };
  const double m = std::max(second(c.p0, c.p1, c.p2), second(c.p1, c.p2, c.p3));
  const double n = std::ceil(std::sqrt(0.75 * m / flatness));
  return int(std::clamp(n, 2.0, double(kMaxFlattenSteps)));
}

// The chords of a flattened cubic as edges; t runs over the flattening's
// steps.
void MakeCurveEdges(const CURVE& c, LINK* link, int flags, uint8_t kind, OVERLAP* engine) {
  FLATTENRECORD rec[kMaxFlattenSteps];
  const int k = c.FlattenSteps(rec, CurveSteps(c, engine->flatness));
  if (k <= 0) return;
  const double n = rec[k - 1].step;
  // The chords' ends first, then their edges, side by side in the pool.
  int chord[kMaxFlattenSteps];
  int count = 0;
  LONGPOINT prev = c.p0;
  for (int i = 0; i < k; ++i) {
    const LONGPOINT p(rec[i].x, rec[i].y);
    if (p == prev) continue;
    chord[count++] = i;
    prev = p;
  }
  if (count == 0) return;
  auto* made = static_cast<OLEDGE*>(engine->poolA.Alloc(int32_t(sizeof(OLEDGE)) * count));
  prev = c.p0;
  double prevT = 0;
  for (int j = 0; j < count; ++j) {
    const int i = chord[j];
    const LONGPOINT p(rec[i].x, rec[i].y);
    const double t = i == k - 1 ? 1.0 : rec[i].step / n;
    OVERLAP::SetEdge(&made[j], prev, p, prevT, t, link, uint8_t(kind | PieceFlags(flags, j == 0, j == count - 1)));
    engine->QueueEdge(&made[j]);
    prev = p;
    prevT = t;
  }
}

}  // namespace

void VECTORLINK::MakeEdges(int flags, OVERLAP* engine) {
  OVERLAP::CheckRange(p0);
  OVERLAP::CheckRange(p1);
  engine->QueueEdge(engine->NewEdge(p0, p1, 0.0, 1.0, this, PieceFlags(flags, true, true)));
}

void CURVELINK::MakeEdges(int flags, OVERLAP* engine) {
  for (const LONGPOINT& p : {p0, p1, p2, p3}) OVERLAP::CheckRange(p);
  MakeCurveEdges(*this, this, flags, OLEDGE::kFromCubic, engine);
}

void SPLINELINK::MakeEdges(int flags, OVERLAP* engine) {
  for (const LONGPOINT& p : {p0, p1, p2}) OVERLAP::CheckRange(p);
  MakeCurveEdges(EquivalentCubic(), this, flags, OLEDGE::kFromQuadratic, engine);
}

void OVERLAP::Prepare() {
  events.Clear();
  edges.Clear();
  contourStarts.Clear();
  for (OLCONTOUR* c = operand[0].contours; c; c = c->next) {
    contourStarts.Append(edges.count + 1);
    for (LINK* l = c->first; l; l = l->next) l->MakeEdges((l == c->first ? 1 : 0) | (l->next ? 0 : 2), this);
  }
  edgesAsFed = true;
}
