/*
 * Receives the segment calls that CONTOUR::Walk makes and builds nodes from them, measures
 * extents, flattens curves, or rewrites segments and passes them to a target, so that filters can
 * be chained. Calls follow the order Move, segments, Close for a contour, with Begin and End
 * around the outline. Quad takes doubled coordinates while the other calls take plain ones, which
 * is why halving appears wherever the two meet. The marked variants flag segments whose end is a
 * newly inserted point. The two converters also keep a map from source node indices to target node
 * indices, so their counters have to follow exactly what the target writes.
 */
#include "model/outline/outline_iterators.h"

#include <algorithm>
#include <cstdlib>

#include "base/point.h"
#include "base/sys_utils.h"

namespace {

using SP = __POINT<short, short>;

SP Short(LONGPOINT p) { return SP::FromLong(p); }
LONGPOINT Half(LONGPOINT p) { return LONGPOINT::Divide(p, 2); }

// Classifies the junction of two curves: in arrives at the node, out leaves
// it. Reversed tangents (a cusp) are not smooth.
uint16_t JunctionAlignment(LONGPOINT in, LONGPOINT out) {
  const SP a = Short(in), b = Short(out);
  if (!SP::IsParallel(a, b)) return 0;
  // The dot product must be positive: in (10,0) and out (-5,0) give -50, a cusp. A zero-length
  // tangent gives 0 and stops here as well.
  if (int64_t(a.x) * b.x + int64_t(a.y) * b.y <= 0) return 0;
  if (a.x == 0 || a.y == 0) return nFIXED;
  if (int64_t(a.x) * a.x + int64_t(a.y) * a.y > 1 && int64_t(b.x) * b.x + int64_t(b.y) * b.y > 1) return nSMOOTH;
  return 0;
}

void SetAlignment(NODE* n, uint16_t a) {
  // A class of 0 leaves the node's header as it is; it doesn't clear alignment bits set earlier.
  if (n && a) n->header = static_cast<uint16_t>((n->header & ~nALIGNMASK) | a);
}

}  // namespace

// ---- SIMPLE_ITERATOR ---------------------------------------------------------

void SIMPLE_ITERATOR::Attach(CONTOUR* t) {
  target = t;
  if (target) target->ReserveTotalBytes(4096);
  lastType = moveHeader = nMOVE;
  lastRecord = nullptr;
  pendingMid = 0;
  startIndex = 0;
}

NODE* SIMPLE_ITERATOR::Append(uint16_t header, const LONGPOINT* pts, int n) {
  if (!target) return nullptr;
  NODE rec;
  const int L = target->layers;
  NODE::Init(&rec, L, header);
  for (int p = 0; p < n; ++p)
    for (int l = 0; l < L; ++l) rec.SetXY(p, l, L, pts[p].x, pts[p].y);
  // One point is written to every layer, so all layers of the target stay equal. pts[0] has to be
  // the node's end point, because it becomes lastPoint.
  lastRecord = target->AppendNode(&rec);
  lastType = header & 0xFF;
  lastPoint = pts[0];
  return lastRecord;
}

void SIMPLE_ITERATOR::Move(LONGPOINT p, int open) {
  const uint16_t header = static_cast<uint16_t>(nMOVE | (open ? nOPEN : 0));
  NODE* last = LastNode();
  if (last && last->Type() == nMOVE && lastType == nMOVE) {
    // Consecutive moves collapse into the last one.
    for (int l = 0; l < target->layers; ++l) last->SetXY(0, l, target->layers, p.x, p.y);
    last->header = static_cast<uint16_t>((last->header & ~nOPEN) | (header & nOPEN));
    lastPoint = p;
    startIndex = target->nodeCount - 1;
  } else {
    // Taken before Append, when nodeCount is still the index the new move node will get; Close
    // finds the contour's first segment from it.
    startIndex = target ? target->nodeCount : 0;
    Append(header, &p, 1);
  }
  startPoint = p;
  moveHeader = header;
  pendingMid = 0;
}

void SIMPLE_ITERATOR::Line(LONGPOINT p) {
  // Drops a line of zero length. LineMarked below has no such test and stores a repeated point
  // too.
  if (p == lastPoint) return;
  Append(nLINE, &p, 1);
  pendingMid = 0;
}

void SIMPLE_ITERATOR::LineMarked(LONGPOINT p, uint16_t onCurve) {
  // A zero onCurve stores the point as an off-curve node, so a caller can write quadratic control
  // points one at a time.
  Append(onCurve ? nLINE : nOFF, &p, 1);
  pendingMid = 0;
}

void SIMPLE_ITERATOR::Curve(LONGPOINT s, LONGPOINT c1, LONGPOINT c2, LONGPOINT e) {
  if (straighten) {
    if (s == lastPoint && c1 == lastPoint && c2 == lastPoint && e == lastPoint) return;
    if (CURVE(s, c1, c2, e).IsStraight()) {
      Line(e);
      return;
    }
  }
  // Read before Append and the assignment after it, which replace lastType and lastControl2 with
  // those of the new curve.
  const bool afterCurve = lastType == nCURVE;
  const LONGPOINT prevC2 = lastControl2;
  // Node records keep the end point first and the two control points after it.
  const LONGPOINT pts[3] = {e, c1, c2};
  Append(nCURVE, pts, 3);
  lastControl2 = c2;
  pendingMid = 0;
  // The node between two cubics can be classified only now that the outgoing one is known; it is
  // the previous curve's end node, one before the node just appended.
  if (afterCurve && target && target->nodeCount >= 2)
    SetAlignment(target->GetNode(target->nodeCount - 2),
                 JunctionAlignment(LONGPOINT::Subtract(s, prevC2), LONGPOINT::Subtract(c1, s)));
}

void SIMPLE_ITERATOR::Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) {
  NODE* end = LastNode();
  const LONGPOINT bh = Half(b), ch = Half(c);
  // Example in doubled units: the last control was 20, this one is 40 and the start is 30. The
  // node written at 15 turns into an off-curve node at 20, leaving off 10, off 20 and the new end.
  if (pendingMid && end && end->Type() == nLINE && lastQuad[1] != b &&
      LONGPOINT::Divide(LONGPOINT::Add(lastQuad[1], b), 2) == a) {
    // The midpoint stays implied: the end node written for the previous
    // quadratic becomes this one's control point.
    end->header = static_cast<uint16_t>((end->header & 0xFF00) | nOFF);
    for (int l = 0; l < target->layers; ++l) end->SetXY(0, l, target->layers, bh.x, bh.y);
    lastType = nOFF;
  } else {
    Append(nOFF, &bh, 1);
  }
  Append(nLINE, &ch, 1);
  lastQuad[0] = a;
  lastQuad[1] = b;
  lastQuad[2] = c;
  // A nonzero last marks a real on-curve end, which the next quadratic must not absorb even if it
  // lies exactly midway between the controls.
  pendingMid = last ? 0 : 1;
}

void SIMPLE_ITERATOR::Close() {
  if (!target || (moveHeader & nOPEN)) return;
  NODE* last = LastNode();
  // A contour that holds only its move node has nothing to close.
  if (!last || target->nodeCount - 1 <= startIndex) return;
  const int L = target->layers;
  // A final line node on the start is redundant, since a closed contour returns there by itself.
  // It may also be the end of a quadratic, which then closes through its off-curve node. Testing
  // layer 0 is enough because Append writes the same point to every layer.
  if (last->Type() == nLINE && last->X(0, 0, L) == startPoint.x && last->Y(0, 0, L) == startPoint.y) {
    target->RemoveLastNode();
    lastRecord = nullptr;
    return;
  }
  NODE* first = target->GetNode(startIndex + 1);
  if (last->Type() == nCURVE && first && first->Type() == nCURVE && last->X(0, 0, L) == startPoint.x &&
      last->Y(0, 0, L) == startPoint.y) {
    const LONGPOINT c2(last->X(2, 0, L), last->Y(2, 0, L));
    const LONGPOINT c1(first->X(1, 0, L), first->Y(1, 0, L));
    // The seam of the contour is stored twice, as the last curve's end and as the move node, so
    // both get the same class.
    const uint16_t a = JunctionAlignment(LONGPOINT::Subtract(startPoint, c2), LONGPOINT::Subtract(c1, startPoint));
    SetAlignment(last, a);
    SetAlignment(target->GetNode(startIndex), a);
  }
}

void SIMPLE_ITERATOR::End() {
  if (target) target->Compact(true);
}

// ---- BREAK_ITERATOR ----------------------------------------------------------

void BREAK_ITERATOR::LineMarked(LONGPOINT p, uint16_t mark) {
  // Before the append, nodeCount is the index the marked end node would take.
  if ((mark & 1) && target) Record(target->nodeCount);
  Line(p);
}

void BREAK_ITERATOR::SegmentMarked(const LONGPOINT seg[2], uint16_t mark) {
  if ((mark & 1) && target) Record(target->nodeCount);
  Segment(seg);
}

void BREAK_ITERATOR::CurveMarked(const LONGPOINT c[4], uint16_t mark) {
  if ((mark & 1) && target) Record(target->nodeCount);
  Curve(c[0], c[1], c[2], c[3]);
}

void BREAK_ITERATOR::QuadMarked(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last, uint16_t mark) {
  // A quadratic adds its control node first, so its end comes one later: with 7 nodes present, the
  // control becomes node 7 and the end node 8.
  if ((mark & 1) && target) Record(target->nodeCount + 1);
  Quad(a, b, c, last);
}

// ---- BAR_ITERATOR and LIMIT_ITERATOR ----------------------------------------

void BAR_ITERATOR::Move(LONGPOINT p, int) { segment[1] = start = p; }

void BAR_ITERATOR::Line(LONGPOINT p) {
  segment[0] = segment[1];
  segment[1] = p;
  Process();
}

void BAR_ITERATOR::Segment(const LONGPOINT seg[2]) {
  segment[0] = seg[0];
  segment[1] = seg[1];
  Process();
  segment[1] = seg[1];
}

void BAR_ITERATOR::Close() {
  // The closing segment is measured on open contours too, since Move drops the open flag.
  segment[0] = segment[1];
  segment[1] = start;
  Process();
}

void BAR_ITERATOR::Process() {
  int32_t x;
  if (VECTOR(segment[0], segment[1]).XAtY(scan, &x)) {
    minimum = std::min(minimum, x);
    maximum = std::max(maximum, x);
  }
}

void LIMIT_ITERATOR::Process() {
  // The two band limits may be given in either order.
  const int32_t lo = std::min(band[0], band[1]), hi = std::max(band[0], band[1]);
  const VECTOR v(segment[0], segment[1]);
  const int32_t y0 = std::min(v.p0.y, v.p1.y), y1 = std::max(v.p0.y, v.p1.y);
  if (y1 < lo || y0 > hi) return;
  if (y0 >= lo && y1 <= hi) {
    minimum = std::min({minimum, v.p0.x, v.p1.x});
    maximum = std::max({maximum, v.p0.x, v.p1.x});
  }
  // A segment that crosses the band counts where it meets the edges: with band 0 to 10, the
  // segment (0,-10) to (40,30) contributes x = 10 and x = 20.
  for (int32_t y : {lo, hi}) {
    int32_t x;
    if (v.XAtY(y, &x)) {
      minimum = std::min(minimum, x);
      maximum = std::max(maximum, x);
    }
  }
}

// ---- RENDER_ITERATOR and RENDER_CONTOUR_ITERATOR ----------------------------

void RENDER_ITERATOR::Add(LONGPOINT p) {
  if (!output) return;
  const LONGPOINT s = LONGPOINT::Multiply(p, scale);
  output->Append(&s, 1);
}

void RENDER_ITERATOR::Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) {
  LONGPOINT pts[kMaxFlattenSteps + 1];
  // The clamp keeps the step count within the pts array, whatever steps holds.
  const int n = CURVE(p0, p1, p2, p3).Flatten(pts, std::clamp<int>(steps, 1, kMaxFlattenSteps));
  // The last flattened point is left out and p3 added instead, so the polyline ends exactly on the
  // curve's end point.
  for (int i = 0; i + 1 < n; ++i) Add(pts[i]);
  Add(p3);
}

void RENDER_ITERATOR::Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int) {
  LONGPOINT pts[kMaxFlattenSteps + 1];
  const int n = SHORTSPLINE(a, b, c).FlattenDoubled(pts, 10);
  for (int i = 0; i < n; ++i) Add(pts[i]);
}

void RENDER_CONTOUR_ITERATOR::Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) {
  LONGPOINT pts[kMaxFlattenSteps + 1];
  const int n = CURVE(p0, p1, p2, p3).Flatten(pts, 20);
  for (int i = 0; i + 1 < n; ++i) target->Line(pts[i]);
  target->Line(p3);
}

void RENDER_CONTOUR_ITERATOR::Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int) {
  LONGPOINT pts[kMaxFlattenSteps + 1];
  const int n = SHORTSPLINE(a, b, c).FlattenDoubled(pts, 10);
  for (int i = 0; i < n; ++i) target->Line(pts[i]);
}

// ---- MAKE_EXTREMES_ITERATOR and NO_PEREGIB_ITERATOR -------------------------

double MAKE_EXTREMES_ITERATOR::mergeValue = 0.2;

void MAKE_EXTREMES_ITERATOR::Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) {
  const CURVE c(p0, p1, p2, p3);
  int flags = CURVE::kExtremesX | CURVE::kExtremesY;
  // mergeValue is static, so changing it affects every instance; 0 turns off the merging of short
  // pieces.
  if (mergeValue != 0) flags |= CURVE::kMergeShort;
  CONTOUR_ITERATOR* out = target;
  c.SplitAtExtremes(
      [&](double t0, double t1) {
        const CURVE piece = c.Section(t0, t1);
        const LONGPOINT pts[4] = {piece.p0, piece.p1, piece.p2, piece.p3};
        // Every piece that ends before t = 1 is marked, which lets a BREAK_ITERATOR as target
        // record the nodes inserted at the extremes.
        out->CurveMarked(pts, t1 < 1.0 ? 1 : 0);
      },
      flags);
}

void NO_PEREGIB_ITERATOR::Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) {
  const LONGPOINT d1 = LONGPOINT::Subtract(p1, p0), d2 = LONGPOINT::Subtract(p2, p1), d3 = LONGPOINT::Subtract(p3, p2);
  const LONGPOINT b = LONGPOINT::Subtract(d2, d1);
  const LONGPOINT c = LONGPOINT::Subtract(LONGPOINT::Subtract(d3, d2), b);
  auto cross = [](LONGPOINT u, LONGPOINT v) { return double(u.x) * v.y - double(u.y) * v.x; };
  double roots[2];
  // Inflections are where the first and second derivatives are parallel. With the derivatives
  // proportional to d1 + 2bt + ct² and b + ct, their cross product reduces to the quadratic with
  // these three coefficients; cross works in double because products of 32-bit values may not fit
  // 32 bits.
  const int n = SolveQuadraticUnit(cross(b, c), cross(d1, c), cross(d1, b), roots);
  double kept[2];
  int k = 0;
  for (int i = 0; i < n; ++i)
    if (roots[i] > 0.05 && roots[i] < 0.95) kept[k++] = roots[i];
  const CURVE cv(p0, p1, p2, p3);
  auto send = [this](const CURVE& x) { target->Curve(x.p0, x.p1, x.p2, x.p3); };
  if (k == 0) {
    send(cv);
  } else if (k == 1) {
    send(cv.LeftPart(kept[0]));
    send(cv.RightPart(kept[0]));
  } else {
    // The pieces have to be sent in the curve's direction, so the roots are put in ascending order
    // first.
    if (kept[0] > kept[1]) std::swap(kept[0], kept[1]);
    send(cv.LeftPart(kept[0]));
    send(cv.Section(kept[0], kept[1]));
    send(cv.RightPart(kept[1]));
  }
}

// ---- INTERSECT_ITERATOR ------------------------------------------------------

template <class F>
void INTERSECT_ITERATOR::ForLayers(F f) {
  // Without layerTargets only the main target is served, and a null entry skips its layer. The
  // per-layer arrays used in f were filled by Walk before the call.
  if (!layerTargets) return;
  for (int l = 0; l < layerCount; ++l)
    if (layerTargets[l]) f(layerTargets[l], l);
}

void INTERSECT_ITERATOR::Begin() {
  mainTarget->Begin();
  ForLayers([](CONTOUR_ITERATOR* t, int) { t->Begin(); });
}

void INTERSECT_ITERATOR::End() {
  mainTarget->End();
  ForLayers([](CONTOUR_ITERATOR* t, int) { t->End(); });
}

void INTERSECT_ITERATOR::Move(LONGPOINT p, int isOpen) {
  mainTarget->Move(p, isOpen);
  ForLayers([this](CONTOUR_ITERATOR* t, int l) { t->Move(points[l], 0); });
  start = current = p;
  open = isOpen;
}

void INTERSECT_ITERATOR::CutLine(const LONGPOINT* mainLine, bool closing) {
  DOUBLEPOINT hit;
  double t;
  // The cut is found on the main line alone, and its parameter t is applied to each layer's own
  // line, so corresponding nodes stay paired. At t = 0.25 a layer line from x = 0 to x = 120 gets
  // its node at 30.
  if (VECTOR::Intersect(VECTOR(mainLine[0], mainLine[1]), cut, &hit, &t)) {
    found = 1;
    mainTarget->LineMarked(hit.Round(), 1);
    ForLayers(
        [this, t](CONTOUR_ITERATOR* tg, int l) { tg->LineMarked(VECTOR(lines[l][0], lines[l][1]).PointAtInt(t), 1); });
  }
  // For the closing segment only the cut node is written; the target's own Close supplies the way
  // back to the start.
  if (closing) return;
  mainTarget->Line(mainLine[1]);
  ForLayers([this](CONTOUR_ITERATOR* tg, int l) { tg->Line(lines[l][1]); });
}

void INTERSECT_ITERATOR::Line(LONGPOINT p) {
  const LONGPOINT seg[2] = {current, p};
  CutLine(seg, false);
  current = p;
}

void INTERSECT_ITERATOR::Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) {
  const CURVE c(p0, p1, p2, p3);
  if (c.IntersectVector(
          [&](double t0, double t1) {
            // A piece that ends before t = 1 ends at a cut and is marked; the last piece ends at
            // the original node and isn't.
            const uint16_t mark = t1 != 1.0 ? 1 : 0;
            const CURVE piece = c.Section(t0, t1);
            const LONGPOINT pts[4] = {piece.p0, piece.p1, piece.p2, piece.p3};
            mainTarget->CurveMarked(pts, mark);
            ForLayers([&](CONTOUR_ITERATOR* tg, int l) {
              const CURVE lp = CURVE(curves[l][0], curves[l][1], curves[l][2], curves[l][3]).Section(t0, t1);
              const LONGPOINT lpts[4] = {lp.p0, lp.p1, lp.p2, lp.p3};
              tg->CurveMarked(lpts, mark);
            });
          },
          cut, 40))
    found = 1;
  current = p3;
}

void INTERSECT_ITERATOR::Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) {
  const SHORTSPLINE s(a, b, c);
  if (s.IntersectVector(
          [&](double t0, double t1) {
            const bool inside = t1 != 1.0;
            const SHORTSPLINE piece = s.Section(t0, t1);
            // A piece that ends at a cut is sent with last = 1, so the cut becomes an explicit
            // on-curve node that SIMPLE_ITERATOR won't turn back into an implied midpoint.
            mainTarget->QuadMarked(piece.p0, piece.p1, piece.p2, inside ? 1 : last, inside ? 1 : 0);
            ForLayers([&](CONTOUR_ITERATOR* tg, int l) {
              const SHORTSPLINE lp = SHORTSPLINE(quads[l][0], quads[l][1], quads[l][2]).Section(t0, t1);
              tg->QuadMarked(lp.p0, lp.p1, lp.p2, inside ? 1 : last, inside ? 1 : 0);
            });
          },
          cut, 40))
    found = 1;
  // c is doubled, while current is compared with the plain start point in Close.
  current = Half(c);
}

void INTERSECT_ITERATOR::Close() {
  // An open contour has no closing segment to cut. Otherwise lines already holds the closing
  // segment of each layer, set by Walk just before this call.
  if (!open && current != start) {
    const LONGPOINT seg[2] = {current, start};
    CutLine(seg, true);
  }
  mainTarget->Close();
  ForLayers([](CONTOUR_ITERATOR* t, int) { t->Close(); });
}

// ---- TO_CURVES_ITERATOR ------------------------------------------------------

TO_CURVES_ITERATOR::TO_CURVES_ITERATOR(CONTOUR_ITERATOR* t, const CONTOUR* source)
    : target(t), run(1), builder(&run), fitter(&builder) {
  // The two extra entries are filled in End with the indices that follow the last node. If malloc
  // fails, the conversion still runs, just without a map.
  mapSize = (source ? source->nodeCount : 0) + 2;
  nodeMap = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(mapSize)));
  if (nodeMap)
    for (int i = 0; i < mapSize; ++i) nodeMap[i] = -1;
}

TO_CURVES_ITERATOR::~TO_CURVES_ITERATOR() { std::free(nodeMap); }

void TO_CURVES_ITERATOR::Map() {
  ++lastValue;
  // mapIndex advances even when nothing is stored, so that later source nodes keep their own
  // entries.
  if (nodeMap && mapIndex < mapSize) nodeMap[mapIndex] = lastValue;
  ++mapIndex;
}

void TO_CURVES_ITERATOR::Move(LONGPOINT p, int open) {
  start = p;
  target->Move(p, open);
  Map();
}

void TO_CURVES_ITERATOR::Line(LONGPOINT p) {
  target->Line(p);
  Map();
}

void TO_CURVES_ITERATOR::Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) {
  target->Curve(p0, p1, p2, p3);
  Map();
}

void TO_CURVES_ITERATOR::Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) {
  // The first quadratic of a run opens a scratch contour and notes where the run begins in the
  // source and in the target; the later ones only add their control point, because the fitter
  // implies the midpoints itself.
  if (!pending) {
    run.ClearNodes();  // the buffer of the last run serves again
    run.ReserveTotalBytes(4096);
    builder.Attach(&run);
    runMapStart = mapIndex;
    runFirstTarget = lastValue + 1;
    fitter.StartContour(Half(a), 0);
    pending = true;
  }
  fitter.AddPoint(Half(b), 0);
  ++mapIndex;
  if (last) {
    // The on-curve end is a source node of its own, beside the off-curve node counted above.
    ++mapIndex;
    Finish(Half(c));
  }
}

void TO_CURVES_ITERATOR::Finish(LONGPOINT e) {
  fitter.AddPoint(e, 1);
  // The scratch move isn't copied to the target, hence the 2. If the run's first target index is 5
  // and the scratch contour holds a move and two curves, the last curve gets 5 + 3 - 2 = 6.
  const int value = runFirstTarget + run.nodeCount - 2;
  // Only the run's last source node gets a target index, the others -1. When Close ends the run,
  // that node is an off-curve one.
  if (nodeMap)
    for (int j = runMapStart; j < mapIndex && j < mapSize; ++j) nodeMap[j] = j == mapIndex - 1 ? value : -1;
  lastValue = value;
  // Starting at node 1 skips the scratch move and keeps Begin, Close and End from reaching the
  // target in the middle of a contour.
  if (run.nodeCount > 1) run.Walk(target, 0, 1, 0);
  pending = false;
}

void TO_CURVES_ITERATOR::Close() {
  // A run that returns to the contour's start arrives without last set, so it is still pending
  // here.
  if (pending) Finish(start);
  target->Close();
}

void TO_CURVES_ITERATOR::End() {
  target->End();
  for (int k = 0; k < 2; ++k) {
    ++lastValue;
    if (nodeMap && mapIndex < mapSize) nodeMap[mapIndex] = lastValue;
    ++mapIndex;
  }
}

// ---- TO_SPLINES_HELPER and TO_SPLINES_ITERATOR ------------------------------

void TO_SPLINES_HELPER::OutputPoint(LONGPOINT p, int onCurve) {
  current = onCurve ? p : current;
  if (!started) {
    // The curve's start: already written by the walk.
    started = true;
    lastDoubled = LONGPOINT::Multiply(p, 2);
    return;
  }
  if (!onCurve) {
    if (hasControl) {
      // The implied midpoint, kept exact: halving an odd sum here would
      // hand the target a start it no longer recognises as implied.
      const LONGPOINT mid = LONGPOINT::Add(control, p);
      target->Quad(lastDoubled, LONGPOINT::Multiply(control, 2), mid, 0);
      lastDoubled = mid;
      ++written;
    }
    control = p;
    hasControl = true;
    return;
  }
  if (hasControl) {
    target->Quad(lastDoubled, LONGPOINT::Multiply(control, 2), LONGPOINT::Multiply(p, 2), 1);
    // Counts target nodes: a quadratic that ends a run adds its control and its end, whereas one
    // that ends at an implied midpoint adds just the control.
    written += 2;
    hasControl = false;
  } else {
    target->Line(p);
    ++written;
  }
  lastDoubled = LONGPOINT::Multiply(p, 2);
}

TO_SPLINES_ITERATOR::TO_SPLINES_ITERATOR(CONTOUR_ITERATOR* t, const CONTOUR* source) : target(t) {
  mapSize = (source ? source->nodeCount : 0) + 2;
  nodeMap = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(mapSize)));
  if (nodeMap)
    for (int i = 0; i < mapSize; ++i) nodeMap[i] = -1;
}

TO_SPLINES_ITERATOR::~TO_SPLINES_ITERATOR() { std::free(nodeMap); }

void TO_SPLINES_ITERATOR::Map(int value) {
  if (nodeMap && mapIndex < mapSize) nodeMap[mapIndex] = value;
  ++mapIndex;
}

void TO_SPLINES_ITERATOR::Begin() {
  counter = 0;
  target->Begin();
}

void TO_SPLINES_ITERATOR::Move(LONGPOINT p, int isOpen) {
  target->Move(p, isOpen);
  start = lastEnd = p;
  // Keeps the target index of the move node, which Close needs when the contour's last node merges
  // into it.
  moveCounter = counter;
  open = isOpen;
  lastOnCurve = false;
  Map(counter++);
}

void TO_SPLINES_ITERATOR::Line(LONGPOINT p) {
  target->Line(p);
  Map(counter++);
  lastEnd = p;
  lastOnCurve = true;
}

void TO_SPLINES_ITERATOR::Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int last) {
  target->Quad(a, b, c, last);
  Map(counter++);
  // A quadratic that ends at an implied midpoint has no end node, so only the control takes an
  // index.
  if (last) {
    Map(counter++);
    lastEnd = Half(c);
  }
  lastOnCurve = last != 0;
}

void TO_SPLINES_ITERATOR::Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) {
  TO_SPLINES_HELPER helper(target);
  helper.Start(p0);
  helper.Convert(CURVE(p0, p1, p2, p3));
  // The cubic's node maps to the last node written for it: with counter 8 and 5 nodes written, it
  // maps to 12 and the next node gets 13.
  Map(counter + helper.written - 1);
  counter += helper.written;
  lastEnd = p3;
  lastOnCurve = true;
}

void TO_SPLINES_ITERATOR::Close() {
  target->Close();
  // Follows SIMPLE_ITERATOR::Close, which removes a final on-curve node lying on the start. The
  // index is given back and the source node mapped to the contour's move instead; otherwise the
  // indices of later contours would be one too high.
  if (!open && lastOnCurve && lastEnd == start && counter > moveCounter + 1) {
    --counter;
    if (nodeMap && mapIndex > 0 && mapIndex - 1 < mapSize) nodeMap[mapIndex - 1] = moveCounter;
  }
  lastOnCurve = false;
}

void TO_SPLINES_ITERATOR::End() {
  target->End();
  // The two entries after the last node continue the count, so positions just past the source
  // nodes map past the target's.
  Map(counter);
  Map(counter + 1);
}
