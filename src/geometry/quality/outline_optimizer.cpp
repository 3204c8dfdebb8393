// The outline optimiser: extreme nodes, merges, line snapping and smooth
// joins on a four times enlarged 32-bit copy of the outline.
#include "geometry/quality/outline_optimizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/curve_fitting.h"
#include "base/rounding.h"
#include "framework/settings/options.h"
#include "geometry/contours/curve_conversion.h"
#include "model/glyph/glyph.h"

namespace {

constexpr int32_t kEnlarge = 4;

bool IsZero(LONGPOINT v) { return v.x == 0 && v.y == 0; }

LONGPOINT Minus(LONGPOINT a, LONGPOINT b) { return {a.x - b.x, a.y - b.y}; }

int64_t SquaredLength(LONGPOINT v) { return int64_t(v.x) * v.x + int64_t(v.y) * v.y; }

// The first of the candidates that is not the zero vector.
LONGPOINT FirstDirection(std::initializer_list<LONGPOINT> candidates) {
  for (const LONGPOINT& v : candidates)
    if (!IsZero(v)) return v;
  return {};
}

DOUBLEPOINT Unit(LONGPOINT v) { return DOUBLEPOINT(double(v.x), double(v.y)).Normalize(); }

int16_t ToNodeCoordinate(int32_t v) {
  const int32_t r = RoundToLong(double(v) / kEnlarge);
  return int16_t(std::clamp(r, -32767, 32767));
}

}  // namespace

void OUTLINE_OPTIMIZER::SetFromPreferences(int align, int reduce) {
  snapRatio = (2 * align - 1) * 0.01 + 0.03;
  mergeTolerance = 5.0 * reduce;
  probeTolerance = reduce ? reduce + 1 : 0;
}

void OUTLINE_OPTIMIZER::SetFromPreferences(const OPTIONS& options) {
  SetFromPreferences(options.OptimizeAlign, options.OptimizeReduce);
}

int OUTLINE_OPTIMIZER::SetGlyph(GLYPH* g) {
  if (!g) return 0;
  glyph = g;
  hintCountH_ = hintCountV_ = 0;
  hintsH_.clear();
  hintsV_.clear();
  if (g->hints) {
    const int nh = std::max(1, g->hints->HintCount(1) + g->hints->LinkCount(1));
    const int nv = std::max(1, g->hints->HintCount(2) + g->hints->LinkCount(2));
    std::vector<SHINT> h(size_t(nh) * 16), v(size_t(nv) * 16);
    GLYPH::CollectHints(g->hints, g, h.data(), v.data(), &hintCountH_, &hintCountV_, false);
    for (const SHINT& s : h) {
      hintsH_.push_back(s.position);
      hintsH_.push_back(s.width);
    }
    for (const SHINT& s : v) {
      hintsV_.push_back(s.position);
      hintsV_.push_back(s.width);
    }
  }
  mergeMeanError = mergeTolerance * 4.0;
  probeTolerance4 = int32_t(probeTolerance * 4.0);
  return 1;
}

int OUTLINE_OPTIMIZER::Run(int layer) {
  if (!glyph || glyph->nodeCount == 0) return 0;
  if (layer < 0 || layer >= glyph->layers) layer = 0;
  const bool quadratic = glyph->HasOffCurvePoints();
  if (quadratic) {
    if (glyph->layers != 1) return 0;
    glyph->InvalidateCaches();
    ConvertToCubic(glyph);
  }
  int result = 0;
  if (glyph->layers == 1 && (mode & kExtremeNodes)) {
    MakeExtremeNodes(glyph, layer, 0.0);
    result = 1;
  }

  layers_ = glyph->layers;
  work_.assign(size_t(glyph->nodeCount), WorkNode{});
  for (int i = 0; i < glyph->nodeCount; ++i) {
    const NODE* n = glyph->GetNode(i);
    WorkNode& w = work_[size_t(i)];
    w.header = n->header;
    for (int l = 0; l < layers_; ++l)
      for (int p = 0; p < n->PointCount() && p < 3; ++p)
        w.p[l][p] = LONGPOINT(int32_t(n->X(p, l, layers_)) * kEnlarge, int32_t(n->Y(p, l, layers_)) * kEnlarge);
  }
  if (mode & kMerge) MergePass();
  AlignLayer(layer);

  CONTOUR out(layers_);
  out.ReserveTotalBytes(glyph->used);
  for (const WorkNode& w : work_) {
    NODE rec;
    NODE::Init(&rec, layers_, w.header);
    for (int l = 0; l < layers_; ++l)
      for (int p = 0; p < rec.PointCount() && p < 3; ++p)
        rec.SetXY(p, l, layers_, ToNodeCoordinate(w.p[l][p].x), ToNodeCoordinate(w.p[l][p].y));
    out.AppendNode(&rec);
  }
  glyph->CONTOUR::Assign(&out);
  glyph->InvalidateCaches();
  if (quadratic) ConvertToQuadratic(glyph);
  if (result) glyph->MarkSmoothNodes(0);
  return result;
}

void OUTLINE_OPTIMIZER::MergePass() {
  for (size_t i = 1; i + 1 < work_.size();) {
    WorkNode& n = work_[i];
    WorkNode& next = work_[i + 1];
    const WorkNode& prev = work_[i - 1];
    if (n.Type() == nMOVE || next.Type() == nMOVE) {
      ++i;
      continue;
    }
    if (n.Type() == nCURVE && next.Type() == nCURVE) {
      CURVE merged[16];
      bool ok = true;
      for (int l = 0; l < layers_ && ok; ++l)
        ok = MergeCurves(CURVE(prev.p[l][0], n.p[l][1], n.p[l][2], n.p[l][0]),
                         CURVE(n.p[l][0], next.p[l][1], next.p[l][2], next.p[l][0]), &merged[l]);
      if (ok) {
        for (int l = 0; l < layers_; ++l) {
          next.p[l][1] = merged[l].p1;
          next.p[l][2] = merged[l].p2;
        }
        work_.erase(work_.begin() + std::ptrdiff_t(i));
        continue;  // the merged curve may merge with the next one too
      }
    } else if (n.Type() == nLINE && next.Type() == nLINE) {
      bool ok = true;
      for (int l = 0; l < layers_ && ok; ++l) {
        TOLERANCETEST probe(n.p[l][0].x, n.p[l][0].y, probeTolerance4);
        ok = VECTOR(prev.p[l][0], next.p[l][0]).Project(&probe) && 2 * probe.distanceSquared <= mergeMeanError;
      }
      if (ok) {
        work_.erase(work_.begin() + std::ptrdiff_t(i));
        ++i;  // the node moved into i starts the next pair
        continue;
      }
    }
    ++i;
  }
}

bool OUTLINE_OPTIMIZER::Fit(const std::vector<CURVE>& pieces, LONGPOINT startDirection, LONGPOINT endDirection,
                            CURVE* out) const {
  const CURVE& first = pieces.front();
  const CURVE& last = pieces.back();
  startDirection =
      FirstDirection({startDirection, Minus(first.p1, first.p0), Minus(first.p2, first.p0), Minus(first.p3, first.p0)});
  endDirection =
      FirstDirection({endDirection, Minus(last.p2, last.p3), Minus(last.p1, last.p3), Minus(last.p0, last.p3)});
  if (IsZero(startDirection) || IsZero(endDirection)) return false;
  const int steps = std::clamp(fitRounds, 2, kMaxFlattenSteps);
  std::vector<DOUBLEPOINT> points{DOUBLEPOINT::FromLong(first.p0)};
  for (const CURVE& c : pieces)
    for (int k = 1; k <= steps; ++k)
      points.push_back(k == steps ? DOUBLEPOINT::FromLong(c.p3) : c.PointAtDouble(double(k) / steps));
  const int lastIndex = int(points.size()) - 1;
  std::vector<double> u = ChordLengthParameters(points.data(), 0, lastIndex);
  DOUBLEPOINT bez[4];
  const DOUBLEPOINT t1 = Unit(startDirection), t2 = Unit(endDirection);
  GenerateBezier(points.data(), 0, lastIndex, u, t1, t2, bez);
  for (int round = 1; round < fitRounds; ++round) {
    u = Reparameterize(points.data(), 0, lastIndex, u, bez);
    GenerateBezier(points.data(), 0, lastIndex, u, t1, t2, bez);
  }
  *out = CURVE(first.p0, bez[1].Round(), bez[2].Round(), last.p3);
  return !out->IsTooLarge();
}

double OUTLINE_OPTIMIZER::Deviation(const CURVE& fitted, const std::vector<CURVE>& pieces) const {
  const int steps = std::clamp(fitRounds, 2, kMaxFlattenSteps);
  LONGPOINT flat[kMaxFlattenSteps];
  const int k = fitted.Flatten(flat, steps);
  std::vector<FLATTENRECORD> records(1 + pieces.size() * size_t(kMaxFlattenSteps));
  records[0] = {pieces.front().p0.x, pieces.front().p0.y, 0};
  int n = 0;
  for (size_t j = 0; j < pieces.size(); ++j) {
    const int m = pieces[j].FlattenSteps(&records[size_t(1 + n)], steps);
    for (int r = 0; r < m; ++r) records[size_t(1 + n + r)].step += int32_t(j) * steps;
    n += m;
  }
  if (k <= 0) return 0;
  double sum = 0;
  for (int i = 0; i + 1 < k; ++i) {
    TOLERANCETEST probe(flat[i].x, flat[i].y, probeTolerance4);
    if (!probe.TestPolyline(records.data(), n)) return -1;
    sum += probe.distanceSquared;
  }
  return sum / k;
}

bool OUTLINE_OPTIMIZER::MergeCurves(const CURVE& c1, const CURVE& c2, CURVE* merged) const {
  const LONGPOINT d1 = Minus(c1.p3, c1.p0), d2 = Minus(c2.p3, c2.p0);
  auto opposite = [](int32_t a, int32_t b) { return a != 0 && b != 0 && ((a < 0) != (b < 0)); };
  if (opposite(d1.x, d2.x) || opposite(d1.y, d2.y)) return false;
  CURVE fitted;
  if (!Fit({c1, c2}, Minus(c1.p1, c1.p0), Minus(c2.p2, c2.p3), &fitted)) return false;
  const double mean = Deviation(fitted, {c1, c2});
  if (mean < 0 || !(mergeMeanError > mean)) return false;
  *merged = fitted;
  return true;
}

bool OUTLINE_OPTIMIZER::RefitCurve(CURVE* c, LONGPOINT startDirection, LONGPOINT endDirection) const {
  CURVE fitted;
  if (!Fit({*c}, startDirection, endDirection, &fitted)) return false;
  const double mean = Deviation(fitted, {*c});
  if (mean < 0 || !(refitMeanError > mean)) return false;
  *c = fitted;
  return true;
}

bool OUTLINE_OPTIMIZER::OnEdge(const std::vector<int16_t>& table, int count, int layer, int32_t v) const {
  for (int h = 0; h < count; ++h) {
    const int32_t position = table[size_t((h * 16 + layer) * 2)], width = table[size_t((h * 16 + layer) * 2 + 1)];
    if (v == kEnlarge * position || v == kEnlarge * (position + width)) return true;
  }
  return false;
}

void OUTLINE_OPTIMIZER::SnapHorizontal(int layer, LONGPOINT* a, LONGPOINT* b) const {
  if (mode & kKeepHintEdges) {
    const bool ea = OnEdge(hintsH_, hintCountH_, layer, a->y), eb = OnEdge(hintsH_, hintCountH_, layer, b->y);
    if (ea && eb) return;
    if (ea || eb) {
      (ea ? b : a)->y = (ea ? a : b)->y;
      return;
    }
  }
  // A line that touches the baseline stays on it.
  if (b->y == 0)
    a->y = 0;
  else
    b->y = a->y;
}

void OUTLINE_OPTIMIZER::SnapVertical(int layer, LONGPOINT* a, LONGPOINT* b) const {
  if (mode & kKeepHintEdges) {
    const bool ea = OnEdge(hintsV_, hintCountV_, layer, a->x), eb = OnEdge(hintsV_, hintCountV_, layer, b->x);
    if (ea && eb) return;
    if (ea || eb) {
      (ea ? b : a)->x = (ea ? a : b)->x;
      return;
    }
  }
  b->x = a->x;
}

bool OUTLINE_OPTIMIZER::AlignLayer(int layer) {
  auto snap = [&](LONGPOINT* a, LONGPOINT* b) {
    const int64_t dx = int64_t(a->x) - b->x, dy = int64_t(a->y) - b->y;
    if (dy != 0 && dx != 0 && std::llabs(dx) >= snapMinLength && double(std::llabs(dy)) / std::llabs(dx) <= snapRatio) {
      SnapHorizontal(layer, a, b);
      return;
    }
    if (dx != 0 && dy != 0 && std::llabs(dy) >= snapMinLength && double(std::llabs(dx)) / std::llabs(dy) <= snapRatio)
      SnapVertical(layer, a, b);
  };
  // Whether the join of u and v is worth smoothing: not parallel already,
  // not turned too far (|u x v| / div below the sum of their sizes) and
  // both long enough.
  auto worthSmoothing = [&](LONGPOINT u, LONGPOINT v, int div) {
    const int64_t c = std::llabs(int64_t(u.x) * v.y - int64_t(u.y) * v.x);
    const int64_t s = std::llabs(u.x) + std::llabs(u.y) + std::llabs(v.x) + std::llabs(v.y);
    return !(2 * c < s) && c / div < s && SquaredLength(u) > handleMinLengthSq && SquaredLength(v) > handleMinLengthSq;
  };
  bool refitted = false;
  size_t start = 0, end = 0;
  for (size_t i = 0; i < work_.size(); ++i) {
    WorkNode& n = work_[i];
    if (n.Type() == nMOVE) {
      start = end = i;
      while (end + 1 < work_.size() && work_[end + 1].Type() != nMOVE) ++end;
      continue;
    }
    WorkNode& prev = work_[i - 1];
    WorkNode& next = work_[i == end ? start : i + 1];
    const bool open = (work_[start].header & nOPEN) != 0;
    if ((mode & kSnapLines) && n.Type() == nLINE && prev.Type() != nCURVE && next.Type() != nCURVE)
      snap(&prev.p[layer][0], &n.p[layer][0]);
    if ((mode & kSnapLines) && i == end && !open && n.Type() != nCURVE && n.p[layer][0] != work_[start].p[layer][0])
      snap(&n.p[layer][0], &work_[start].p[layer][0]);
    if (!(mode & kSmoothJoins) || n.Type() != nCURVE) continue;

    CURVE c(prev.p[layer][0], n.p[layer][1], n.p[layer][2], n.p[layer][0]);
    const LONGPOINT h = Minus(c.p1, c.p0);
    if (prev.Type() == nMOVE || prev.Type() == nLINE) {
      const LONGPOINT before = prev.Type() == nMOVE ? work_[end].p[layer][0] : work_[i - 2].p[layer][0];
      const LONGPOINT d = Minus(c.p0, before);
      if (worthSmoothing(d, h, 3)) refitted |= RefitCurve(&c, d, {});
    } else if (prev.Type() == nCURVE) {
      const LONGPOINT a = Minus(prev.p[layer][0], prev.p[layer][2]);
      if (worthSmoothing(a, h, 4)) {
        const LONGPOINT t = (a.x == 0 || a.y == 0)   ? a
                            : (h.x == 0 || h.y == 0) ? h
                                                     : LONGPOINT((a.x + h.x) / 2, (a.y + h.y) / 2);
        refitted |= RefitCurve(&c, t, {});
        CURVE p(work_[i - 2].p[layer][0], prev.p[layer][1], prev.p[layer][2], prev.p[layer][0]);
        // The fitter takes end directions from the end back into the curve.
        if (RefitCurve(&p, {}, LONGPOINT(-t.x, -t.y))) {
          prev.p[layer][1] = p.p1;
          prev.p[layer][2] = p.p2;
          refitted = true;
        }
      }
    }
    if (next.Type() != nCURVE) {
      const LONGPOINT e = Minus(c.p3, c.p2), nd = Minus(next.p[layer][0], c.p3);
      if (worthSmoothing(nd, e, 3)) refitted |= RefitCurve(&c, {}, LONGPOINT(-nd.x, -nd.y));
    }
    n.p[layer][1] = c.p1;
    n.p[layer][2] = c.p2;
    n.p[layer][0] = c.p3;
  }
  return refitted;
}
