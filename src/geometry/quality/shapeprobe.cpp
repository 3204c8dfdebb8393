// The checks of the outline checker: the walk over the nodes of a glyph and
// the tests of moves, lines, curves and contour ends. Integer tests come
// first, so that the check is cheap enough to run after every edit; unit
// vectors, arc lengths and roots are computed only where needed.
#include "geometry/quality/shapeprobe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/curve.h"
#include "base/curve_fitting.h"
#include "framework/settings/options.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"

namespace {

// Nearly parallel: twice the cross product's size is below the sum of the
// coordinates' sizes of both vectors. Parallel and opposite vectors pass,
// and so does the null vector with any other.
bool NearlyParallel(LONGPOINT a, LONGPOINT b) {
  const int64_t cross = int64_t(a.x) * b.y - int64_t(a.y) * b.x;
  const int64_t sum = std::llabs(a.x) + std::llabs(a.y) + std::llabs(b.x) + std::llabs(b.y);
  return 2 * std::llabs(cross) < sum;
}

int64_t ProbeSquaredLength(LONGPOINT v) { return int64_t(v.x) * v.x + int64_t(v.y) * v.y; }

LONGPOINT Sub(LONGPOINT a, LONGPOINT b) { return {a.x - b.x, a.y - b.y}; }

// The roots in [0, 1] of a t^2 - b t + c, with the discriminant d given
// (b^2 - 4ac, an integer for integer control points): a discriminant within
// 0.5 of zero counts as a double root.
int UnitRoots(double a, double b, double c, double d, double* roots) {
  double all[2];
  int n = 0;
  if (a == 0) {
    if (b != 0) all[n++] = c / b;
  } else if (d <= 0.5) {
    if (d > -0.5) all[n++] = b / (2 * a);
  } else {
    const double r = std::sqrt(d);
    all[n++] = (b - r) / (2 * a);
    all[n++] = (b + r) / (2 * a);
    if (all[0] > all[1]) std::swap(all[0], all[1]);
  }
  int kept = 0;
  for (int i = 0; i < n; ++i)
    if (all[i] >= 0 && all[i] <= 1) roots[kept++] = all[i];
  return kept;
}

// Drops the parameters that stand on one of the curve's end nodes (within
// 1.5 units or 1 % of the curve, what rounding a split leaves): an
// inflection or a crossing at a node is what inserting the node was meant
// to give, not a problem left inside the curve.
int InteriorRoots(const CURVE& k, double* roots, int n) {
  const DOUBLEPOINT a = DOUBLEPOINT::FromLong(k.p0), b = DOUBLEPOINT::FromLong(k.p3);
  auto near = [](DOUBLEPOINT p, DOUBLEPOINT q) { return std::hypot(p.x - q.x, p.y - q.y) <= 1.5; };
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    const DOUBLEPOINT p = k.PointAtDouble(roots[i]);
    if (roots[i] > 0.01 && roots[i] < 0.99 && !near(p, a) && !near(p, b)) roots[kept++] = roots[i];
  }
  return kept;
}

}  // namespace

SHAPEPROBE_SETTINGS SHAPEPROBE_SETTINGS::FromOptions(const OPTIONS& preferences) {
  SHAPEPROBE_SETTINGS s;
  s.mask = static_cast<uint32_t>(preferences.ShapeProbe);
  s.threshold = preferences.ShapeProbeShortLength;
  return s;
}

// ---- The walker ---------------------------------------------------------------

SHAPEPROBE_ITERATOR::SHAPEPROBE_ITERATOR(int l, GLYPH* g, SPLIST* list, const SHAPEPROBE_SETTINGS& s)
    : glyph(g), layer(l), layerCount(g ? g->layers : 1), problems(list), settings(s) {
  for (int k = 0; k < 16; ++k) {
    current[k] = contourStart[k] = LONGPOINT{0, 0};
    lastLine[k][0] = lastLine[k][1] = LONGPOINT{0, 0};
    for (auto& p : lastCurve[k]) p = LONGPOINT{0, 0};
  }
}

void SHAPEPROBE_ITERATOR::Reset() {
  ClearProblemList(problems);
  lastKind = kNone;
  nodeIndex = 0;
  contourStartIndex = 0;
}

void SHAPEPROBE_ITERATOR::AddProblem(SP_BASE* record, int node, double measure) {
  record->Set(node, measure);
  problems->Append(&record, 1);
}

void SHAPEPROBE_ITERATOR::MoveTo(const LONGPOINT* p) {
  if (lastKind == kMove && On(kSpDummy)) AddProblem(new SP_M_DUMMY, nodeIndex, 0);
  for (int l = 0; l < layerCount; ++l) current[l] = contourStart[l] = p[l];
  ++nodeIndex;
  lastKind = kMove;
}

void SHAPEPROBE_ITERATOR::LineToPoint(const LONGPOINT* p) {
  LONGPOINT start[16];
  for (int l = 0; l < layerCount; ++l) start[l] = current[l];
  LineTo(start, p);
}

void SHAPEPROBE_ITERATOR::LineTo(const LONGPOINT* start, const LONGPOINT* end) {
  const int L = layerCount;
  const int64_t limit = int64_t(settings.threshold) * settings.threshold;
  bool empty = true, tooShort = true;
  for (int l = 0; l < L; ++l) {
    const LONGPOINT d = Sub(end[l], start[l]);
    if (d.x || d.y) empty = false;
    if (ProbeSquaredLength(d) > limit) tooShort = false;
  }
  if (empty && On(kSpDummy)) AddProblem(new SP_L_DUMMY, nodeIndex, 0);
  const bool shortReported = tooShort && On(kSpTooShort);
  if (shortReported) AddProblem(new SP_TOO_SHORT, nodeIndex, 0);

  if (!empty && !shortReported && On(kSpTwoVectors) && lastKind == kLine) {
    bool all = true;
    for (int l = 0; l < L && all; ++l) {
      const LONGPOINT a0 = lastLine[l][0], a1 = lastLine[l][1];
      const bool vertical = a0.x == a1.x && start[l].x == end[l].x;
      const bool horizontal = a0.y == a1.y && start[l].y == end[l].y;
      const LONGPOINT u = Sub(a1, a0), v = Sub(end[l], start[l]);
      const bool parallel = ProbeSquaredLength(u) > 16 && ProbeSquaredLength(v) > 16 && NearlyParallel(u, v);
      all = vertical || horizontal || parallel;
    }
    if (all) AddProblem(new SP_TWO_VECTORS, nodeIndex - 1, 0.5);
  }

  const LONGPOINT d = Sub(end[layer], start[layer]);
  CheckLineDirection(d);
  CheckSmoothness(d);
  for (int l = 0; l < L; ++l) {
    lastLine[l][0] = start[l];
    lastLine[l][1] = end[l];
    current[l] = end[l];
  }
  ++nodeIndex;
  lastKind = kLine;
}

void SHAPEPROBE_ITERATOR::CheckLineDirection(LONGPOINT d) {
  if (ProbeSquaredLength(d) <= 64 || !On(kSpVectorDirection)) return;
  const int64_t ax = std::llabs(d.x), ay = std::llabs(d.y);
  if (ay != 0 && ax / ay > 30) AddProblem(new SP_VECTOR_DIRECTION_H, nodeIndex, 0.5);
  if (ax != 0 && ay / ax > 30) AddProblem(new SP_VECTOR_DIRECTION_V, nodeIndex, 0.5);
}

void SHAPEPROBE_ITERATOR::CheckSmoothness(LONGPOINT direction) {
  LONGPOINT in{0, 0};
  if (lastKind == kCurve)
    in = Sub(lastCurve[layer][3], lastCurve[layer][2]);
  else if (lastKind == kLine || lastKind == kQuadratic)
    in = Sub(lastLine[layer][1], lastLine[layer][0]);
  if (NearlyParallel(in, direction)) return;
  const DOUBLEPOINT u = NormalizeVector(in.x, in.y), v = NormalizeVector(direction.x, direction.y);
  // cos(3 degrees): joins that bend by less are taken for meant-to-be-smooth.
  if (u.x * v.x + u.y * v.y > 0.9986295347546 && On(kSpNotSmooth)) AddProblem(new SP_NOT_SMOOTH, nodeIndex - 1, 1);
}

void SHAPEPROBE_ITERATOR::CurveTo(const LONGPOINT (*c)[4]) {
  const int L = layerCount;
  const LONGPOINT tangent = Sub(c[layer][1], c[layer][0]);

  if (L > 1 && On(kSpMMNotProportional)) {
    auto ratio = [&](int l) {
      const double h0 = LONGPOINT::Distance(c[l][0], c[l][1]), h1 = LONGPOINT::Distance(c[l][2], c[l][3]);
      return h0 == 0 ? h1 : h1 / h0;
    };
    const double r = ratio(layer);
    for (int l = 0; l < L; ++l)
      if (l != layer && std::fabs(ratio(l) - r) > r / 5) {
        AddProblem(new SP_MM_NOTPROPORTIONAL, nodeIndex, 0.5);
        break;
      }
  }

  CheckSmoothness(tangent);

  bool empty = true, tooShort = true;
  for (int l = 0; l < L; ++l) {
    const CURVE k(c[l][0], c[l][1], c[l][2], c[l][3]);
    if (!(k.p0 == k.p1 && k.p1 == k.p2 && k.p2 == k.p3)) empty = false;
    if (k.ArcLength(10) > settings.threshold) tooShort = false;
  }
  if (empty && On(kSpDummy)) AddProblem(new SP_C_DUMMY, nodeIndex, 0);
  if (tooShort && On(kSpTooShort)) AddProblem(new SP_TOO_SHORT, nodeIndex, 0);

  if (!empty) {
    const CURVE k(c[layer][0], c[layer][1], c[layer][2], c[layer][3]);
    const auto coef = k.InflectionCoefficients();
    const double A = coef[0], B = coef[1], C = coef[2];
    if (On(kSpStraightCurve) && k.IsStraight()) AddProblem(new SP_STRAIGHTCURVE, nodeIndex, 0.5);
    const double D = B * B - 4 * A * C;
    if (D > -0.5) {
      double t[2];
      const int n = InteriorRoots(k, t, UnitRoots(A, B, C, D, t));
      if (D <= 0.5) {
        if (n >= 1 && std::lround(A) != 0 && k.p1 != k.p0 && k.p3 != k.p2 && On(kSpLoop))
          AddProblem(new SP_CUSP, nodeIndex, t[0]);
      } else if (n == 2) {
        if (On(kSpInflections)) {
          AddProblem(new SP_2INFLECTIONS, nodeIndex, t[0]);
          AddProblem(new SP_2INFLECTIONS, nodeIndex, t[1]);
        }
      } else if (n == 1) {
        const double off = std::fabs(t[0] - 0.5);
        if (On(kSpInflections) && off > 0.4 && off < 0.47) AddProblem(new SP_WEAK_INFLECTION, nodeIndex, t[0]);
      }
    } else if (On(kSpLoop)) {
      // The self-intersection parameters s and t of a loop have the sum
      // B / A and the product (B^2 - 3AC) / A^2.
      double t[2];
      if (InteriorRoots(k, t, UnitRoots(A * A, A * B, B * B - 3 * A * C, -3 * A * A * D, t)) == 2)
        AddProblem(new SP_LOOP, nodeIndex, t[0]);
    }
    k.SplitAtExtremes(
        [&](double t0, double t1) {
          CheckExtrema(t0);
          CheckExtrema(t1);
        },
        CURVE::kExtremesX | CURVE::kExtremesY);
  }

  for (int l = 0; l < L; ++l)
    for (int p = 0; p < 4; ++p) lastCurve[l][p] = c[l][p];
  for (int l = 0; l < L; ++l) current[l] = c[l][3];
  ++nodeIndex;
  lastKind = kCurve;
}

void SHAPEPROBE_ITERATOR::CheckExtrema(double t) {
  if (!(t > 0 && t < 1)) return;
  if (std::fabs(t - 0.5) > 0.4) {
    if (On(kSpWeakExtrema)) AddProblem(new SP_WEAKEXTREMA, nodeIndex, t);
  } else if (On(kSpExtrema)) {
    AddProblem(new SP_EXTREMA, nodeIndex, t);
  }
}

void SHAPEPROBE_ITERATOR::QuadraticTo(const LONGPOINT* off, const LONGPOINT* end, int nodes) {
  // No checks. The piece's end tangent stands in for the last line, so that
  // a join after the run is judged by the run's own direction.
  for (int l = 0; l < layerCount; ++l) {
    current[l] = LONGPOINT{end[l].x / 2, end[l].y / 2};
    lastLine[l][0] = off[l];
    lastLine[l][1] = end[l];
  }
  nodeIndex += nodes;
  lastKind = kQuadratic;
}

void SHAPEPROBE_ITERATOR::ClosePath() {
  const int L = layerCount;
  const int last = nodeIndex - 1;
  bool closed = true;
  for (int l = 0; l < L; ++l)
    if (current[l] != contourStart[l]) closed = false;
  const bool markedOpen = startHeader < 0;
  if (closed) {
    if (!markedOpen) {
      if (lastKind == kLine && On(kSpClosePath)) AddProblem(new SP_CLOSEPATH, last, 0.7);
    } else if (On(kSpNotClosed)) {
      AddProblem(new SP_NOT_CLOSED, contourStartIndex, 1);
    }
    return;
  }
  if (markedOpen) return;
  CheckSmoothness(Sub(contourStart[layer], current[layer]));
  const int64_t limit = int64_t(settings.threshold) * settings.threshold;
  bool tooShort = true, parallel = true;
  for (int l = 0; l < L; ++l) {
    const LONGPOINT v = Sub(contourStart[l], current[l]);
    if (ProbeSquaredLength(v) > limit) tooShort = false;
    if (!NearlyParallel(Sub(lastLine[l][1], lastLine[l][0]), v)) parallel = false;
  }
  if (tooShort && On(kSpTooShort)) AddProblem(new SP_TOO_SHORTCLOSEPATH, last, 1);
  if (On(kSpTwoVectors) && lastKind == kLine && parallel) AddProblem(new SP_TWO_VECTORS, last, 0.5);
}

// ---- The run ------------------------------------------------------------------

int RunShapeProbe(SPLIST* problems, int layer, GLYPH* glyph) {
  return RunShapeProbe(problems, layer, glyph, SHAPEPROBE_SETTINGS());
}

int RunShapeProbe(SPLIST* problems, int layer, GLYPH* glyph, const SHAPEPROBE_SETTINGS& settings) {
  if (!problems) return 1;
  ClearProblemList(problems);
  if (!glyph) return 1;
  const int L = glyph->layers;
  layer = std::clamp(layer, 0, L - 1);
  SHAPEPROBE_ITERATOR it(layer, glyph, problems, settings);
  it.Reset();

  // Quadratic pieces are handed on in doubled units, so that implied
  // on-curve points (the sums of two off-curve points) stay exact.
  LONGPOINT off[16], off2[16], p[16];
  bool pending = false;
  bool inContour = false;
  auto closeRun = [&]() {
    if (!pending) return;
    LONGPOINT end[16];
    for (int l = 0; l < L; ++l) end[l] = LONGPOINT{it.contourStart[l].x * 2, it.contourStart[l].y * 2};
    it.QuadraticTo(off2, end, 1);
    pending = false;
  };
  auto endContour = [&](int next) {
    if (!inContour) return;
    closeRun();
    it.nodeIndex = next;
    if (next - it.contourStartIndex > 1) it.ClosePath();
  };

  for (int i = 0; i < glyph->nodeCount; ++i) {
    const NODE* n = glyph->GetNode(i);
    for (int l = 0; l < L; ++l) p[l] = LONGPOINT{n->X(0, l, L), n->Y(0, l, L)};
    switch (n->Type()) {
      case nMOVE:
        endContour(i);
        it.nodeIndex = i;
        it.contourStartIndex = i;
        it.startHeader = static_cast<int16_t>(n->header);
        it.MoveTo(p);
        inContour = true;
        break;
      case nLINE:
        it.nodeIndex = i;
        if (pending) {
          LONGPOINT end[16];
          for (int l = 0; l < L; ++l) end[l] = LONGPOINT{p[l].x * 2, p[l].y * 2};
          it.nodeIndex = i - 1;
          it.QuadraticTo(off2, end, 2);
          pending = false;
        } else {
          it.LineToPoint(p);
        }
        break;
      case nCURVE: {
        LONGPOINT c[16][4];
        for (int l = 0; l < L; ++l) {
          c[l][0] = it.current[l];
          c[l][1] = LONGPOINT{n->X(1, l, L), n->Y(1, l, L)};
          c[l][2] = LONGPOINT{n->X(2, l, L), n->Y(2, l, L)};
          c[l][3] = p[l];
        }
        it.nodeIndex = i;
        it.CurveTo(c);
        break;
      }
      case nOFF:
        if (pending) {
          LONGPOINT implied[16];
          for (int l = 0; l < L; ++l) implied[l] = LONGPOINT{off[l].x + p[l].x, off[l].y + p[l].y};
          it.nodeIndex = i - 1;
          it.QuadraticTo(off2, implied, 1);
        }
        for (int l = 0; l < L; ++l) {
          off[l] = p[l];
          off2[l] = LONGPOINT{p[l].x * 2, p[l].y * 2};
        }
        pending = true;
        break;
      default:
        break;
    }
  }
  endContour(glyph->nodeCount);
  it.End();

  DRAWPARAMS params(layer);
  for (int k = 0; k < problems->count; ++k) problems->data[k]->ComputePosition(&params, glyph);
  return 1;
}
