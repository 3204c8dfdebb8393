/*
 * Rebuilds a layer as simple cubics and lines, then walks its nodes and writes the shifted
 * outline. The walk runs one piece behind: pending_ is held until the next piece, current_, shows
 * how the corner turns, because the join may move the end of one and the start of the other. Step
 * makes that join, emits pending_ and lets current_ take its place; BeginContour supplies the
 * first pending piece and FinishContour settles the last. SetGlyph has to come before Run, with
 * the settings written in between.
 */
#include "geometry/stroking/outline_stroker.h"

#include <algorithm>
#include <cmath>

#include "base/curve_fitting.h"
#include "base/rounding.h"
#include "model/outline/outline_iterators.h"

namespace {

using DP = DOUBLEPOINT;

LONGPOINT Sub(LONGPOINT a, LONGPOINT b) { return LONGPOINT::Subtract(a, b); }
LONGPOINT Plus(LONGPOINT a, LONGPOINT b) { return LONGPOINT::Add(a, b); }

DP Unit(LONGPOINT from, LONGPOINT to) { return NormalizeVector(to.x - from.x, to.y - from.y); }

LONGPOINT RoundScaled(DP v, double fx, double fy) { return {RoundToLong(v.x * fx), RoundToLong(v.y * fy)}; }

// |P - C| / |P - X|: how far along the tangent the control point sits.
double Ratio(LONGPOINT p, LONGPOINT c, LONGPOINT x) {
  if (p == x) return 0;
  return LONGPOINT::Subtract(p, c).Length() / LONGPOINT::Subtract(p, x).Length();
}

// Bisects between flattening records i - 1 and i (i at least 1), keeping the half whose end is
// closer to x. With n = 40, steps 10 and 11 start it at 0.25 and 0.275; it ends after 16 halvings
// or once an end is within squared distance 3.
double RefineParameter(const CURVE& c, const FLATTENRECORD* rec, int i, double n, LONGPOINT x) {
  double t0 = rec[i - 1].step / n, t1 = rec[i].step / n;
  int32_t d0 = LONGPOINT::SquaredDistance(x, c.PointAt(t0));
  int32_t d1 = LONGPOINT::SquaredDistance(x, c.PointAt(t1));
  for (int round = 0; round < 16 && std::min(d0, d1) > 3; ++round) {
    const double mid = (t0 + t1) / 2;
    const int32_t dm = LONGPOINT::SquaredDistance(x, c.PointAt(mid));
    if (d0 > d1) {
      t0 = mid;
      d0 = dm;
    } else {
      t1 = mid;
      d1 = dm;
    }
  }
  return (t0 + t1) / 2;
}

}  // namespace

// Solves for t along d2 from p2: d1 = (1,0) through (0,0) and d2 = (0,1) through (50,-20) give
// cross 1, t 20 and the point (50,0). x is written only on success.
bool StrokerIntersectLines(DP d1, DP d2, LONGPOINT p1, LONGPOINT p2, LONGPOINT* x) {
  const double cross = d1.x * d2.y - d1.y * d2.x;
  if (std::fabs(cross) < 0.08) return false;
  const double t = ((double(p1.y) - p2.y) * d1.x - d1.y * (double(p1.x) - p2.x)) / cross;
  *x = Plus(p2, {RoundToLong(d2.x * t), RoundToLong(d2.y * t)});
  return true;
}

bool StrokerIntersectCurves(const CURVE& a, const CURVE& b, int steps, double* ta, double* tb, LONGPOINT* x) {
  // The record arrays hold kMaxFlattenSteps records plus the start point, so a larger request
  // would overrun them.
  if (steps > kMaxFlattenSteps) steps = kMaxFlattenSteps;
  if (a.IsTooLarge() || b.IsTooLarge()) return false;
  FLATTENRECORD ra[kMaxFlattenSteps + 1], rb[kMaxFlattenSteps + 1];
  ra[0] = {a.p0.x, a.p0.y, 0};
  rb[0] = {b.p0.x, b.p0.y, 0};
  const int na = a.FlattenSteps(ra + 1, steps), nb = b.FlattenSteps(rb + 1, steps);
  if (na < 1 || nb < 1) return false;
  const double lastA = ra[na].step, lastB = rb[nb].step;
  for (int i = 1; i <= na; ++i) {
    const VECTOR sa({ra[i - 1].x, ra[i - 1].y}, {ra[i].x, ra[i].y});
    for (int j = 1; j <= nb; ++j) {
      const VECTOR sb({rb[j - 1].x, rb[j - 1].y}, {rb[j].x, rb[j].y});
      DP point;
      if (!VECTOR::Intersect(sa, sb, &point, nullptr)) continue;
      *x = point.Round();
      *ta = RefineParameter(a, ra, i, lastA, *x);
      *tb = RefineParameter(b, rb, j, lastB, *x);
      return true;
    }
  }
  return false;
}

OUTLINE_STROKER::OUTLINE_STROKER() = default;

OUTLINE_STROKER::OUTLINE_STROKER(const CONTOUR* source, int layer) { SetGlyph(source, layer); }

OUTLINE_STROKER::~OUTLINE_STROKER() = default;

void OUTLINE_STROKER::SetGlyph(const CONTOUR* source, int layer) {
  sink_.reset();
  result_.reset();
  work_.reset();
  layerCount_ = source ? source->layers : 1;
  work_ = std::make_unique<CONTOUR>(layerCount_);
  if (source) {
    // The offset curves are placed by the ratios of their controls along
    // the tangents, which needs curves free of inflections and monotonic
    // in x and y.
    SIMPLE_ITERATOR writer(work_.get());
    MAKE_EXTREMES_ITERATOR extremes(&writer);
    NO_PEREGIB_ITERATOR inflections(&extremes);
    TO_CURVES_ITERATOR curves(&inflections, source);
    source->Walk(&curves, layer, 0, 0);
  }
  result_ = std::make_unique<CONTOUR>(layerCount_);
  sink_ = std::make_unique<SIMPLE_ITERATOR>(result_.get());
  sink_->Begin();
  closeFlag = 1;
  contourClosed_ = 1;
  pendingMove_ = false;
  active_ = false;
}

LONGPOINT OUTLINE_STROKER::Point(int index) const {
  const NODE* n = work_->GetNode(index);
  return {n->X(0, 0, work_->layers), n->Y(0, 0, work_->layers)};
}

// Turns the direction a to b a quarter to the right and shifts c that way: travel along +x moves c
// down by widthY, travel along +y moves it right by widthX.
LONGPOINT OUTLINE_STROKER::OffsetPoint(LONGPOINT a, LONGPOINT b, LONGPOINT c, DP* unit) const {
  const DP u = Unit(a, b);
  *unit = u;
  return Plus(c, {RoundToLong(u.y * widthX), -RoundToLong(u.x * widthY)});
}

// With start (0,0), c1 (55,0) and tangents crossing at (100,0), ratio1 is 0.55. For parallel
// tangents the ratios stay 1.0 and go unread, since OffsetCurve repeats the same parallel test.
void OUTLINE_STROKER::ComputeRatios(Piece& p) {
  p.ratio1 = p.ratio2 = 1.0;
  LONGPOINT x;
  if (StrokerIntersectLines(p.tStart, p.tEnd, p.start, p.end, &x)) {
    p.ratio1 = Ratio(p.start, p.c1, x);
    p.ratio2 = Ratio(p.end, p.c2, x);
  }
}

void OUTLINE_STROKER::SetUpPiece(Piece& p, LONGPOINT start, const NODE* node) {
  const int L = work_->layers;
  p.start = start;
  p.end = {node->X(0, 0, L), node->Y(0, 0, L)};
  p.isCurve = node->Type() == nCURVE;
  p.coincide1 = p.coincide2 = false;
  LONGPOINT c1, c2;
  if (p.isCurve) {
    c1 = {node->X(1, 0, L), node->Y(1, 0, L)};
    c2 = {node->X(2, 0, L), node->Y(2, 0, L)};
  } else {
    const LONGPOINT third = LONGPOINT::Divide(Sub(p.end, p.start), 3);
    c1 = Plus(p.start, third);
    c2 = Sub(p.end, third);
  }
  // Controls that sit on an end give no tangent: borrow the other one.
  const LONGPOINT read1 = c1, read2 = c2;
  // When both controls sit on their ends they swap places and both tangents follow the chord;
  // read1 keeps the second swap from picking up a changed c1.
  if (c1 == p.start) {
    c1 = read2;
    p.coincide1 = p.isCurve;
  }
  if (c2 == p.end) {
    c2 = read1;
    p.coincide2 = p.isCurve;
  }
  if (c1 == p.start) c1 = p.end;
  if (c2 == p.end) c2 = p.start;
  p.c1 = c1;
  p.c2 = c2;
  p.offStart = OffsetPoint(p.start, p.c1, p.start, &p.tStart);
  p.offEnd = OffsetPoint(p.c2, p.end, p.end, &p.tEnd);
  if (p.isCurve) ComputeRatios(p);
}

// Keeps the control ratios on the shifted tangents. A curve from (0,0) along x to (100,100) along
// y, with ratios 0.55 and widths 20, gets ends (0,-20) and (120,100) and crossing (120,-20), so
// its controls land on (66,-20) and (120,34).
CURVE OUTLINE_STROKER::OffsetCurve(const Piece& p) const {
  LONGPOINT c1, c2, x;
  if (StrokerIntersectLines(p.tStart, p.tEnd, p.offStart, p.offEnd, &x)) {
    c1 = Plus(p.offStart, LONGPOINT::Scale(Sub(x, p.offStart), p.ratio1));
    c2 = Plus(p.offEnd, LONGPOINT::Scale(Sub(x, p.offEnd), p.ratio2));
  } else {
    c1 = Plus(p.c1, Sub(p.offStart, p.start));
    c2 = Plus(p.c2, Sub(p.offEnd, p.end));
  }
  if (p.coincide1) c1 = p.offStart;
  if (p.coincide2) c2 = p.offEnd;
  return CURVE(p.offStart, c1, c2, p.offEnd);
}

void OUTLINE_STROKER::EmitCurve(const CURVE& c) {
  sink_->Curve(lastEmitted_, c.p1, c.p2, c.p3);
  lastEmitted_ = c.p3;
}

void OUTLINE_STROKER::EmitLine(LONGPOINT p) {
  sink_->Line(p);
  lastEmitted_ = p;
}

// Callers settle pending_.offEnd first, as it is written out here. With pendingMove_ set the piece
// is a closing line, and just its end goes out, as the start of the output contour.
void OUTLINE_STROKER::EmitPending() {
  if (pendingMove_) {
    sink_->Move(pending_.offEnd, 0);
    lastEmitted_ = pending_.offEnd;
    pendingMove_ = false;
  } else if (pending_.isCurve) {
    EmitCurve(OffsetCurve(pending_));
  } else {
    EmitLine(pending_.offEnd);
  }
}

void OUTLINE_STROKER::Run(uint16_t flags) {
  if (!work_) return;
  runFlags_ = flags;
  if (widthX < 0 || widthY < 0) joinStyle = kJoinMitre;
  const bool reversed = widthX < 0 && widthY < 0;
  // Stroking the reversed path by positive widths shifts it to the left of the original travel.
  // The block after the walk turns the result back and restores work_ and the widths.
  if (reversed) {
    work_->ReverseContours(nullptr);
    widthX = -widthX;
    widthY = -widthY;
  }
  sink_->Begin();
  int index = 0;
  bool consumed = false;
  while (index < work_->nodeCount) {
    Step(index, false);
    consumed = true;
  }
  if (consumed) FinishContour();
  sink_->End();
  if (reversed) {
    result_->ReverseContours(nullptr);
    work_->ReverseContours(nullptr);
    widthX = -widthX;
    widthY = -widthY;
  }
}

void OUTLINE_STROKER::Step(int& index, bool closing) {
  const int count = work_->nodeCount;
  const NODE* n = work_->GetNode(index);
  if (!closing && notFillOpen && (runFlags_ & 1) && (n->header & nOPEN)) {
    while (index < count && !(work_->GetNode(index)->Type() == nMOVE && !(work_->GetNode(index)->header & nOPEN)))
      ++index;
    if (index >= count) return;
    n = work_->GetNode(index);
  }
  if (n->Type() == nMOVE && !closing) {
    // FinishContour reads contourClosed_, so the old contour must end before the flag is set for
    // the new one.
    if (index > 0) FinishContour();
    contourClosed_ = (closeFlag == 0 || (notFillOpen && (n->header & nOPEN))) ? 0 : 1;
    BeginContour(index);
    return;
  }

  const LONGPOINT cur = Point(index);
  // Very short pieces are dropped: a step of (3,0) gives 9 and is skipped, (3,1) gives 10 and is
  // kept. prevPoint_ stays put, so the next piece starts from the old point and no gap opens.
  if (LONGPOINT::SquaredDistance(cur, prevPoint_) < 10) {
    ++index;
    return;
  }
  curPoint_ = cur;
  SetUpPiece(current_, prevPoint_, n);

  const DP p = pending_.tEnd, s = current_.tStart;
  // Sine and cosine of the turn. From +x to +y cross is 1 and dot 0: a left turn, with the shifted
  // side on the outside. A negative cross puts it on the inside.
  const double cross = p.x * s.y - p.y * s.x;
  const double dot = p.x * s.x + p.y * s.y;
  const LONGPOINT P = pending_.offEnd, S = current_.offStart;
  if (cross >= 0) {
    if (dot < 0 || cross > 0.7) {
      if (joinStyle == kJoinRound) {
        EmitPending();
        // Handles grow with the turn: at 90 degrees k is 1 and width 20 gives about 11 units, at a
        // full reversal k is 2 and gives about 22.
        const double k = 1 - dot;
        const double hx = widthX * kQuarterCircleHandle * k, hy = widthY * kQuarterCircleHandle * k;
        EmitCurve(CURVE(P, Plus(P, RoundScaled(p, hx, hy)), Sub(S, RoundScaled(s, hx, hy)), S));
      } else {
        // Under kJoinMitre the corner is cut square for turns of 150 degrees or more, where a
        // mitre would run far out; kJoinSquare does so from 90 degrees.
        const bool square = joinStyle == kJoinMitre ? (dot <= 0 && cross <= 0.5) : dot <= 0;
        if (square) {
          // At 90 degrees cross is 1 and both ends reach the same corner point; at 150 it is 0.5
          // and a flat edge remains between them.
          const double hx = cross * widthX, hy = cross * widthY;
          pending_.offEnd = Plus(P, RoundScaled(p, hx, hy));
          current_.offStart = Sub(S, RoundScaled(s, hx, hy));
          EmitPending();
          EmitLine(current_.offStart);
        } else {
          LONGPOINT x;
          if (StrokerIntersectLines(p, s, P, S, &x)) pending_.offEnd = current_.offStart = x;
          EmitPending();
        }
      }
    } else {
      LONGPOINT x;
      if (!StrokerIntersectLines(p, s, P, S, &x)) x = DP(0.5 * (double(P.x) + S.x), 0.5 * (double(P.y) + S.y)).Round();
      pending_.offEnd = current_.offStart = x;
      EmitPending();
    }
  } else {
    CURVE a = OffsetCurve(pending_), b = OffsetCurve(current_);
    double ta = 0, tb = 0;
    LONGPOINT x;
    if (StrokerIntersectCurves(a, b, 40, &ta, &tb, &x)) {
      a = a.LeftPart(ta);
      // x is rounded, so the control moves along with the end to keep the handle's direction and
      // length.
      a.p2 = Plus(a.p2, Sub(x, a.p3));
      a.p3 = x;
      b = b.RightPart(tb);
      b.p1 = Plus(b.p1, Sub(x, b.p0));
      b.p0 = x;
      pending_.offEnd = current_.offStart = x;
      // current_ now starts further along its curve. Its tangents and ratios must describe the
      // trimmed part, or the next OffsetCurve would rebuild a different shape.
      current_.tStart = Unit(b.p0, b.p1);
      current_.tEnd = Unit(b.p2, b.p3);
      current_.ratio1 = current_.ratio2 = 1.0;
      LONGPOINT x2;
      if (StrokerIntersectLines(current_.tStart, current_.tEnd, current_.offStart, current_.offEnd, &x2)) {
        current_.ratio1 = Ratio(current_.offStart, b.p1, x2);
        current_.ratio2 = Ratio(current_.offEnd, b.p2, x2);
      }
      if (pendingMove_) {
        EmitPending();
      } else {
        EmitCurve(a);
      }
    } else {
      if (pendingMove_) {
        EmitPending();
      } else {
        EmitCurve(a);
      }
      // Without a crossing the pending piece keeps its full length, and a line bridges to the
      // start of the next.
      EmitLine(S);
    }
  }

  pending_ = current_;
  prevStart_ = prevPoint_;
  prevPoint_ = curPoint_;
  ++index;
}

void OUTLINE_STROKER::BeginContour(int& index) {
  moveNode_ = index;
  const int last = work_->GetContourEnd(index);
  if (last <= index) {
    active_ = false;
    ++index;
    return;
  }
  const NODE* move = work_->GetNode(index);
  const LONGPOINT moveP = Point(index), lastP = Point(last);
  pendingMove_ = false;
  active_ = true;
  // A real segment is pending first here, so its start can go out at once and index passes both
  // the move and that segment.
  if (!contourClosed_ || lastP == moveP) {
    SetUpPiece(pending_, moveP, work_->GetNode(index + 1));
    const int open = (move->header & nOPEN) || !contourClosed_ ? 1 : 0;
    sink_->Move(pending_.offStart, open);
    lastEmitted_ = pending_.offStart;
    prevStart_ = moveP;
    prevPoint_ = pending_.end;
    index += 2;
  } else {
    // The closing line is the first pending piece: the first real segment
    // joins onto it and the join point starts the output contour.
    SetUpPiece(pending_, lastP, move);
    pendingMove_ = true;
    prevStart_ = lastP;
    prevPoint_ = moveP;
    index += 1;
  }
}

// The closing piece is joined but not drawn, since the closed contour implies it. For a
// counterclockwise square of side 100 from (0,0), with widths 20 and mitres, the output starts at
// (-20,-20) and this call adds the fourth corner, (-20,120).
void OUTLINE_STROKER::FinishContour() {
  if (!active_) return;
  active_ = false;
  // Matches the distance limit in Step, which therefore cannot drop the closing piece.
  if (contourClosed_ && LONGPOINT::SquaredDistance(Point(moveNode_), prevPoint_) > 9) {
    int i = moveNode_;
    Step(i, true);
  } else {
    EmitPending();
  }
}
