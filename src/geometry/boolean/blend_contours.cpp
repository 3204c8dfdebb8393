// Blend matching: contours to cubic pieces, sampling, the warping cost and
// the band-limited dynamic time warping, the start search, and the cutting
// and rebuilding of the paired contours.
#include "geometry/boolean/blend_contours.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/curve_fitting.h"
#include "base/rounding.h"
#include "geometry/contours/contour_matching.h"
#include "geometry/contours/outline_signature.h"
#include "model/outline/contour.h"

BLENDMATCHWEIGHTS BlendMatchWeights;

void ResetBlendMatchWeights() { BlendMatchWeights = BLENDMATCHWEIGHTS(); }

namespace {

constexpr double kUnreached = -1.0;
constexpr double kNoPath = std::numeric_limits<double>::infinity();

LONGPOINT NodePoint(const NODE* n, int p, int l, int layers) { return {n->X(p, l, layers), n->Y(p, l, layers)}; }

// A line as a cubic with its handles at the thirds.
CURVE LineCurve(LONGPOINT p, LONGPOINT q) {
  const LONGPOINT third(RoundToLong(0.33333 * (q.x - p.x)), RoundToLong(0.33333 * (q.y - p.y)));
  return CURVE(p, LONGPOINT::Add(p, third), LONGPOINT::Subtract(q, third), q);
}

// The quadratic arc (p0, q, p2) raised to a cubic.
CURVE QuadCurve(LONGPOINT p0, LONGPOINT q, LONGPOINT p2) {
  const LONGPOINT q2 = LONGPOINT::Multiply(q, 2);
  return CURVE(p0, LONGPOINT::Divide(LONGPOINT::Add(p0, q2), 3), LONGPOINT::Divide(LONGPOINT::Add(p2, q2), 3), p2);
}

LONGPOINT Midpoint(LONGPOINT a, LONGPOINT b) { return LONGPOINT::Divide(LONGPOINT::Add(a, b), 2); }

// The arcs of a run of off-curve points from `from` to the on-curve `to`,
// with on-curve points implied midway between two off-curve points.
void AppendQuadRun(std::vector<CURVE>& out, LONGPOINT from, const std::vector<LONGPOINT>& offs, LONGPOINT to) {
  LONGPOINT start = from;
  for (size_t k = 0; k < offs.size(); ++k) {
    const LONGPOINT end = k + 1 < offs.size() ? Midpoint(offs[k], offs[k + 1]) : to;
    out.push_back(QuadCurve(start, offs[k], end));
    start = end;
  }
}

DOUBLEPOINT Pos(const BLENDSAMPLE& s) { return {s.x, s.y}; }

// |u - v|^2, negative when v turns clockwise from u.
double SignedDifference(DOUBLEPOINT u, DOUBLEPOINT v) {
  const double d = DOUBLEPOINT::SquaredDistance(u, v);
  return u.x * v.y - u.y * v.x < 0 ? -d : d;
}

int Wrap(int k, int count) {
  k %= count;
  return k < 0 ? k + count : k;
}

}  // namespace

std::vector<std::vector<CURVE>> ContourToCurves(const CONTOUR* c) {
  const int L = c->layers;
  std::vector<std::vector<CURVE>> out(static_cast<size_t>(L));
  if (c->nodeCount == 0) return out;
  bool open = false;  // some layer ends away from its start
  for (int l = 0; l < L; ++l) {
    std::vector<CURVE>& curves = out[size_t(l)];
    const LONGPOINT first = NodePoint(c->GetNode(0), 0, l, L);
    LONGPOINT prev = first;
    std::vector<LONGPOINT> offs;
    for (int k = 1; k < c->nodeCount; ++k) {
      const NODE* n = c->GetNode(k);
      const LONGPOINT p = NodePoint(n, 0, l, L);
      if (n->Type() == nOFF) {
        offs.push_back(p);
        continue;
      }
      if (!offs.empty()) {
        // A line ends the quadratic run at its point; a cubic after a run
        // starts where the run's last arc ends, on its last off-curve point.
        const LONGPOINT end = n->Type() == nCURVE ? offs.back() : p;
        AppendQuadRun(curves, prev, offs, end);
        offs.clear();
        prev = end;
        if (n->Type() != nCURVE) continue;
      }
      if (n->Type() == nCURVE)
        curves.emplace_back(prev, NodePoint(n, 1, l, L), NodePoint(n, 2, l, L), p);
      else
        curves.push_back(LineCurve(prev, p));
      prev = p;
    }
    if (!offs.empty()) {
      AppendQuadRun(curves, prev, offs, first);
      prev = first;
    }
    if (prev != first) open = true;
  }
  if (open)
    for (int l = 0; l < L; ++l) {
      std::vector<CURVE>& curves = out[size_t(l)];
      const LONGPOINT first = NodePoint(c->GetNode(0), 0, l, L);
      curves.push_back(LineCurve(curves.empty() ? first : curves.back().p3, first));
    }
  return out;
}

std::vector<BLENDSAMPLE> SampleCurves(const std::vector<CURVE>& curves, int step) {
  std::vector<BLENDSAMPLE> out;
  if (curves.empty()) return out;
  const int last = int(curves.size()) - 1;
  out.push_back({double(curves[0].p0.x), double(curves[0].p0.y), 1.0, last});
  const int64_t unit = 1000 * int64_t(std::max(step, 1));
  for (int k = 0; k <= last; ++k) {
    const CURVE& c = curves[size_t(k)];
    const int64_t l = RoundToLong(1000.0 * c.ArcLength(10));
    const int64_t q = std::max<int64_t>((l + unit - 1) / unit, 2);
    for (int64_t s = 1; s < q; ++s) {
      const double t = double(s) / double(q);
      // On the curve enlarged a thousand times, rounded, then scaled back.
      const LONGPOINT p = (c.PointAtDouble(t) * 1000.0).Round();
      out.push_back({p.x * 0.001, p.y * 0.001, t, k});
    }
    if (k < last) out.push_back({double(c.p3.x), double(c.p3.y), 1.0, k});
  }
  return out;
}

void path_finder::SetSize(int rows, int columns) {
  n = rows;
  m = columns;
  D_.assign(size_t(n) * size_t(m), kUnreached);
  cache_.assign(size_t(n) * size_t(m), kUnreached);
}

double path_finder::GetCost(int i, int j) {
  double& c = At(cache_, i, j);
  if (c < 0) c = LocalCost(i, j);
  return c;
}

double path_finder::FindPath() {
  path.clear();
  total = kNoPath;
  if (n <= 0 || m <= 0) return total;
  std::fill(D_.begin(), D_.end(), kUnreached);
  std::fill(cache_.begin(), cache_.end(), kUnreached);
  At(D_, 0, 0) = 0;

  // The band around the diagonal, in single precision.
  const float L = std::sqrt(float(n) * float(n) + float(m) * float(m));
  int w = int(L) / 8;
  if (w < 4) w = 3;
  const float a = float(w) * float(n) / L, b = float(w) * float(m) / L;
  const float nf = float(n), mf = float(m);

  auto relax = [&](int i, int j) {
    const double d = At(D_, i, j);
    if (d == kUnreached) return;
    auto push = [&](int si, int sj) {
      if (si >= n || sj >= m) return;
      const double candidate = d + GetCost(si, sj);
      double& target = At(D_, si, sj);
      if (target == kUnreached || target > candidate) target = candidate;
    };
    push(i + 1, j);
    push(i, j + 1);
    push(i + 1, j + 1);
  };
  // Front k holds the cells whose larger index is k: column k above the
  // diagonal, then row k up to it. Every predecessor of a cell lies on an
  // earlier front or earlier on the same one, so each cell is final when
  // it passes its cost on.
  for (int k = 0; k < std::max(n, m); ++k) {
    if (k < m) {
      const int lo = std::max(0, int((float(k) - a) * nf / mf - b));
      const int hi = std::min({k - 1, n - 1, int((float(k) + a) * nf / mf + b)});
      for (int i = lo; i <= hi; ++i) relax(i, k);
    }
    if (k < n) {
      const int lo = std::max(0, int((float(k) - b) * mf / nf - a));
      const int hi = std::min({k, m - 1, int((float(k) + b) * mf / nf + a)});
      for (int j = lo; j <= hi; ++j) relax(k, j);
    }
  }
  const double end = At(D_, n - 1, m - 1);
  if (end == kUnreached) return total;
  total = end + GetCost(0, 0);

  // Back from the end: the diagonal unless a side step is strictly cheaper.
  int i = n - 1, j = m - 1;
  path.emplace_back(i, j);
  while (i > 0 || j > 0) {
    if (j == 0) {
      --i;
    } else if (i == 0) {
      --j;
    } else {
      int bi = -1, bj = -1;
      double best = total + 1.0;
      if (At(D_, i - 1, j - 1) != kUnreached) {
        bi = i - 1;
        bj = j - 1;
        best = At(D_, i - 1, j - 1);
      }
      if (At(D_, i, j - 1) != kUnreached && At(D_, i, j - 1) < best) {
        bi = i;
        bj = j - 1;
        best = At(D_, i, j - 1);
      }
      if (At(D_, i - 1, j) != kUnreached && At(D_, i - 1, j) < best) {
        bi = i - 1;
        bj = j;
      }
      if (bi < 0) break;
      i = bi;
      j = bj;
    }
    path.emplace_back(i, j);
  }
  std::reverse(path.begin(), path.end());
  if (path.front() != std::make_pair(0, 0)) {
    path.clear();
    total = kNoPath;
  }
  return total;
}

bool blend_path_finder::Prepare(const CONTOUR* a, const CONTOUR* b, int layerA, int layerB) {
  const int32_t LA = MeasureLength(a, layerA), LB = MeasureLength(b, layerB);
  if (LA <= 0 || LB <= 0) return false;
  curvesA = ContourToCurves(a);
  curvesB = ContourToCurves(b);
  // About three samples per node of A on both contours, in proportion to
  // their lengths.
  const double N = a->nodeCount;
  const int stepA = std::max(1, RoundToLong(LA / N / 3.0));
  const int stepB = std::max(1, RoundToLong(double(LB) / LA * (LA / N / 3.0)));
  samplesA = SampleCurves(curvesA[size_t(layerA)], stepA);
  samplesB = SampleCurves(curvesB[size_t(layerB)], stepB);
  if (samplesA.size() < 2 || samplesB.size() < 2) return false;
  tooLarge = int64_t(samplesA.size()) * int64_t(samplesB.size()) > kMaxCells;
  if (tooLarge) return false;
  auto frame = [](const std::vector<BLENDSAMPLE>& s, std::vector<int>& nodes, double box[4], DOUBLEPOINT& scale) {
    nodes.clear();
    box[0] = box[2] = s[0].x;
    box[1] = box[3] = s[0].y;
    for (size_t k = 0; k < s.size(); ++k) {
      if (s[k].IsNode()) nodes.push_back(int(k));
      box[0] = std::min(box[0], s[k].x);
      box[1] = std::min(box[1], s[k].y);
      box[2] = std::max(box[2], s[k].x);
      box[3] = std::max(box[3], s[k].y);
    }
    // A contour without width or height is compared on the other axis only.
    scale = DOUBLEPOINT(box[2] > box[0] ? 1000.0 / (box[2] - box[0]) : 0.0,
                        box[3] > box[1] ? 1000.0 / (box[3] - box[1]) : 0.0);
  };
  frame(samplesA, nodesA, boxA, scaleA);
  frame(samplesB, nodesB, boxB, scaleB);
  geometric_.clear();
  shift = 0;
  SetSize(int(samplesA.size()), int(samplesB.size()));
  return true;
}

double blend_path_finder::LocalCost(int i, int j) {
  const int jj = (j + shift) % m;
  double time = 2.0 * std::fabs(double(i) / (n - 1) - double(j) / (m - 1));
  if (samplesA[size_t(i)].IsNode() != samplesB[size_t(jj)].IsNode()) time *= 1.5;
  return time + Geometric(i, jj);
}

double blend_path_finder::Geometric(int i, int j) {
  if (geometric_.empty()) geometric_.assign(size_t(n) * size_t(m), kUnreached);
  double& cached = geometric_[size_t(i) + size_t(n) * size_t(j)];
  if (cached >= 0) return cached;
  const BLENDMATCHWEIGHTS& W = BlendMatchWeights;
  auto A = [&](int k) { return Pos(samplesA[size_t(Wrap(k, n))]); };
  auto B = [&](int k) { return Pos(samplesB[size_t(Wrap(k, m))]); };
  auto unit = [](DOUBLEPOINT v) { return v.Normalize(); };

  const double tangent = W.tangent * std::fabs(SignedDifference(unit(A(i + 1) - A(i - 1)), unit(B(j + 1) - B(j - 1))));

  // Turning over neighbours two samples away, or one where that one is
  // already 3 units off.
  auto next = [](auto P, int k) { return DOUBLEPOINT::Distance(P(k + 1), P(k)) >= 3.0 ? k + 1 : k + 2; };
  auto prev = [](auto P, int k) { return DOUBLEPOINT::Distance(P(k - 1), P(k)) >= 3.0 ? k - 1 : k - 2; };
  const int ip = next(A, i), im = prev(A, i), jp = next(B, j), jm = prev(B, j);
  auto turn = [&](DOUBLEPOINT before, DOUBLEPOINT at, DOUBLEPOINT after) {
    return SignedDifference(unit(after - at), unit(at - before));
  };
  auto M = [&](int k, int l) { return (A(k) + B(l)) * 0.5; };
  const double turnA = turn(A(im), A(i), A(ip)), turnB = turn(B(jm), B(j), B(jp));
  const double turnM = turn(M(im, jm), M(i, j), M(ip, jp));
  const double turning = W.turning * (std::fabs(turnA - turnM) + std::fabs(turnB - turnM));

  const bool nodeA = samplesA[size_t(i)].IsNode(), nodeB = samplesB[size_t(j)].IsNode();
  double g = tangent + turning;
  if (turning > W.turningThreshold) g += nodeA != nodeB ? 6.0 : 4.0;
  const DOUBLEPOINT na((A(i).x - boxA[0]) * scaleA.x, (A(i).y - boxA[1]) * scaleA.y);
  const DOUBLEPOINT nb((B(j).x - boxB[0]) * scaleB.x, (B(j).y - boxB[1]) * scaleB.y);
  g += W.position * DOUBLEPOINT::Distance(na, nb);
  if (nodeA && nodeB) g *= 0.5;
  return cached = g;
}

void blend_path_finder::FindBestStart() {
  double best = kNoPath;
  int bestShift = 0;
  std::vector<std::pair<int, int>> bestPath;
  for (int s : nodesB) {
    shift = s;
    if (FindPath() < best) {
      best = total;
      bestShift = s;
      bestPath = path;
    }
  }
  total = best;
  path = std::move(bestPath);
  std::rotate(samplesB.begin(), samplesB.begin() + bestShift, samplesB.end());
  shift = 0;
  geometric_.clear();
}

namespace {

// The pieces of one contour pair: per layer of B, and A's.
struct PIECES {
  std::vector<std::vector<CURVE>> b;  // [layer][piece]
  std::vector<CURVE> a;
};

// Walks the warping path and cuts both contours wherever either reaches a
// node. B's layers are cut at the parameters found on its layer b.
PIECES CutAlongPath(const blend_path_finder& pf, int layerA) {
  const size_t LB = pf.curvesB.size();
  const std::vector<CURVE>& A = pf.curvesA[size_t(layerA)];
  PIECES out;
  out.b.resize(LB);
  auto emit = [&](int cB, double fromB, double toB, int cA, double fromA, double toA) {
    for (size_t l = 0; l < LB; ++l) {
      const CURVE& c = pf.curvesB[l][size_t(cB)];
      out.b[l].push_back(toB >= 1.0 ? c.RightPart(fromB) : c.Section(fromB, toB));
    }
    const CURVE& c = A[size_t(cA)];
    out.a.push_back(toA >= 1.0 ? c.RightPart(fromA) : c.Section(fromA, toA));
  };
  double sA = 0, sB = 0;
  int pA = pf.samplesA[0].curve, pB = pf.samplesB[0].curve;
  for (size_t k = 1; k < pf.path.size(); ++k) {
    const BLENDSAMPLE& a = pf.samplesA[size_t(pf.path[k].first)];
    const BLENDSAMPLE& b = pf.samplesB[size_t(pf.path[k].second)];
    if (!a.IsNode() && b.IsNode() && b.curve != pB) {
      // B reaches a node inside a curve of A.
      emit(b.curve, sB, 1.0, a.curve, sA, a.t);
      pB = b.curve;
      sA = a.t;
      sB = 0;
    } else if (a.IsNode() && b.IsNode()) {
      // Both at nodes; a side already cut here gives a single point.
      emit(b.curve, pB == b.curve ? 1.0 : sB, 1.0, a.curve, pA == a.curve ? 1.0 : sA, 1.0);
      pB = b.curve;
      pA = a.curve;
      sA = sB = 0;
    } else if (a.IsNode() && !b.IsNode() && a.curve != pA) {
      // A reaches a node inside a curve of B.
      emit(b.curve, sB, b.t, a.curve, sA, 1.0);
      sB = b.t;
      sA = 0;
      pA = a.curve;
    }
  }
  // The rests of the last curves close the contours at their starts. The
  // last samples lie inside the closing curves, which no event has cut at
  // their ends.
  const BLENDSAMPLE& a = pf.samplesA[size_t(pf.path.back().first)];
  const BLENDSAMPLE& b = pf.samplesB[size_t(pf.path.back().second)];
  emit(b.curve, sB, 1.0, a.curve, sA, 1.0);
  return out;
}

void AppendPieceNode(CONTOUR* c, const std::vector<const CURVE*>& pieces, bool straight) {
  const int L = c->layers;
  NODE rec;
  NODE::Init(&rec, L, straight ? nLINE : nCURVE);
  for (int l = 0; l < L; ++l) {
    const CURVE& p = *pieces[size_t(l)];
    rec.SetXY(0, l, L, p.p3.x, p.p3.y);
    if (!straight) {
      rec.SetXY(1, l, L, p.p1.x, p.p1.y);
      rec.SetXY(2, l, L, p.p2.x, p.p2.y);
    }
  }
  c->AppendNode(&rec);
}

void AppendMove(CONTOUR* c, const std::vector<const CURVE*>& pieces) {
  const int L = c->layers;
  NODE rec;
  NODE::Init(&rec, L, nMOVE);
  for (int l = 0; l < L; ++l) rec.SetXY(0, l, L, pieces[size_t(l)]->p0.x, pieces[size_t(l)]->p0.y);
  c->AppendNode(&rec);
}

// B's contour from the pieces: a line where every layer's piece is
// straight, else a curve; a last straight piece back to the start in every
// layer is the implied closing line and is left out.
std::unique_ptr<CONTOUR> Rebuild(const std::vector<std::vector<CURVE>>& layers) {
  const int L = int(layers.size());
  auto out = std::make_unique<CONTOUR>(L);
  const size_t K = layers[0].size();
  std::vector<const CURVE*> at(static_cast<size_t>(L), nullptr);
  auto gather = [&](size_t k) {
    for (int l = 0; l < L; ++l) at[size_t(l)] = &layers[size_t(l)][k];
  };
  gather(0);
  AppendMove(out.get(), at);
  for (size_t k = 0; k < K; ++k) {
    gather(k);
    bool straight = true, closing = true;
    for (int l = 0; l < L; ++l) {
      straight = straight && at[size_t(l)]->IsStraight();
      closing = closing && at[size_t(l)]->p3 == layers[size_t(l)][0].p0;
    }
    if (k + 1 == K && straight && closing) break;
    AppendPieceNode(out.get(), at, straight);
  }
  return out;
}

}  // namespace

std::unique_ptr<CONTOUR> BlendContours(int* ok, const CONTOUR* a, CONTOUR* b, int layerA, int layerB, double factorX,
                                       double factorY) {
  const bool interpolate = factorX >= 0;
  std::unique_ptr<CONTOUR> result = interpolate ? std::make_unique<CONTOUR>(1) : nullptr;
  int matched = 0;
  if (a && b && layerA >= 0 && layerA < a->layers && layerB >= 0 && layerB < b->layers) {
    CONTOURLIST listA, listB;
    matched = MatchContours(listA, listB, a, b, layerA, layerB, nullptr);
    if (matched) {
      for (size_t k = 0; k < listA.size(); ++k) {
        blend_path_finder pf;
        if (!pf.Prepare(listA[k].get(), listB[k].get(), layerA, layerB)) {
          if (!pf.tooLarge) continue;
          matched = 0;
          break;
        }
        pf.FindBestStart();
        if (pf.path.empty()) {
          // No correspondence within the band: the pair cannot be made
          // compatible, so neither can the glyphs.
          matched = 0;
          break;
        }
        PIECES pieces = CutAlongPath(pf, layerA);
        if (interpolate) {
          const std::vector<CURVE>& own = pieces.b[size_t(layerB)];
          std::vector<std::vector<CURVE>> mixed(1);
          for (size_t p = 0; p < pieces.a.size(); ++p)
            mixed[0].push_back(BlendCurve(pieces.a[p], own[p], factorX, factorY));
          // Every piece stays a curve in the interpolated outline.
          std::vector<const CURVE*> one(1, &mixed[0][0]);
          AppendMove(result.get(), one);
          for (const CURVE& c : mixed[0]) {
            one[0] = &c;
            AppendPieceNode(result.get(), one, false);
          }
        }
        pieces.b[size_t(layerB)] = std::move(pieces.a);
        listB[k] = Rebuild(pieces.b);
      }
      if (matched) {
        CONTOUR rebuilt(b->layers);
        for (const auto& c : listB) rebuilt.AppendNodes(c.get(), 0, c->nodeCount);
        b->CONTOUR::Assign(&rebuilt);
      } else if (result) {
        result = std::make_unique<CONTOUR>(1);
      }
    }
  }
  if (ok) *ok = matched;
  return result;
}

std::unique_ptr<CONTOUR> BlendGlyphs(int* ok, const CONTOUR* a, CONTOUR* b, int layerA, int layerB, double factor) {
  return BlendContours(ok, a, b, layerA, layerB, factor, factor);
}
