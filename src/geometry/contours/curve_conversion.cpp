// Quadratic and cubic conversion of whole glyphs, and extreme nodes.
#include "geometry/contours/curve_conversion.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/curve.h"
#include "geometry/contours/quadratic_runs.h"
#include "model/glyph/glyph.h"
#include "model/outline/curve_fitter.h"
#include "model/outline/outline_iterators.h"
#include "model/outline/to_bspline.h"

namespace {

LONGPOINT LayerPoint(const NODE* n, int p, int l, int L) { return LONGPOINT(n->X(p, l, L), n->Y(p, l, L)); }

// The doubled-free implied point between two off-curve points, rounded by
// the model's rule (halves down): the floor of the mean, in whole numbers.
LONGPOINT Mid(LONGPOINT a, LONGPOINT b) {
  return LONGPOINT(int32_t((int64_t(a.x) + b.x) >> 1), int32_t((int64_t(a.y) + b.y) >> 1));
}

// s + 2 (q - s) / 3 rounded, in whole numbers: 2 (q - s) / 3 is never a
// half, so the model's rounding is the nearest whole number,
// floor((2 (q - s) + 1) / 3); beyond 32 bits it saturates as RoundToLong.
int32_t TwoThirdsToward(int32_t s, int32_t q) {
  const int64_t n = 2 * (int64_t(q) - s) + 1;
  const int64_t third = n / 3 - (n % 3 < 0 ? 1 : 0);
  return int32_t(std::clamp<int64_t>(s + third, INT32_MIN, INT32_MAX));
}

// The exact cubic of the quadratic piece (s, q, e), its controls rounded.
CURVE ExactCubic(LONGPOINT s, LONGPOINT q, LONGPOINT e) {
  const LONGPOINT c1(TwoThirdsToward(s.x, q.x), TwoThirdsToward(s.y, q.y));
  const LONGPOINT c2(TwoThirdsToward(e.x, q.x), TwoThirdsToward(e.y, q.y));
  return CURVE(s, c1, c2, e);
}

}  // namespace

int FitQuadraticRun(const CONTOUR& g, int start, int first, int last, int end, CONTOUR& out) {
  const int L = g.layers;
  std::vector<std::unique_ptr<CONTOUR>> fits;
  bool same = true;
  for (int l = 0; l < L; ++l) {
    auto fit = std::make_unique<CONTOUR>(1);
    SIMPLE_ITERATOR sink(fit.get());
    CURVE_FITTER fitter(&sink);
    fitter.StartContour(LayerPoint(g.GetNode(start), 0, l, L), 0);
    for (int j = first; j <= last; ++j) fitter.AddPoint(LayerPoint(g.GetNode(j), 0, l, L), 0);
    fitter.AddPoint(LayerPoint(g.GetNode(end), 0, l, L), 1);
    if (l > 0) {
      const CONTOUR& a = *fits[0];
      same = same && fit->nodeCount == a.nodeCount;
      for (int k = 0; same && k < a.nodeCount; ++k) same = fit->GetNode(k)->Type() == a.GetNode(k)->Type();
    }
    fits.push_back(std::move(fit));
  }
  const int before = out.nodeCount;
  NODE rec;
  if (same) {
    const CONTOUR& a = *fits[0];
    for (int k = 1; k < a.nodeCount; ++k) {
      const NODE* shape = a.GetNode(k);
      NODE::Init(&rec, L, static_cast<uint16_t>(shape->Type()));
      for (int l = 0; l < L; ++l) {
        const NODE* n = fits[static_cast<size_t>(l)]->GetNode(k);
        for (int p = 0; p < shape->PointCount(); ++p) rec.SetPoint(p, l, L, n->GetPoint(p, 0, 1));
      }
      out.AppendNode(&rec);
    }
    return out.nodeCount - before;
  }
  // One exact cubic per quadratic piece, in every layer.
  for (int j = first; j <= last; ++j) {
    NODE::Init(&rec, L, nCURVE);
    for (int l = 0; l < L; ++l) {
      const LONGPOINT q = LayerPoint(g.GetNode(j), 0, l, L);
      const LONGPOINT s =
          j == first ? LayerPoint(g.GetNode(start), 0, l, L) : Mid(LayerPoint(g.GetNode(j - 1), 0, l, L), q);
      const LONGPOINT e =
          j == last ? LayerPoint(g.GetNode(end), 0, l, L) : Mid(q, LayerPoint(g.GetNode(j + 1), 0, l, L));
      const CURVE c = ExactCubic(s, q, e);
      rec.SetXY(0, l, L, e.x, e.y);
      rec.SetXY(1, l, L, c.p1.x, c.p1.y);
      rec.SetXY(2, l, L, c.p2.x, c.p2.y);
    }
    out.AppendNode(&rec);
  }
  return out.nodeCount - before;
}

void ConvertToQuadratic(GLYPH* g) {
  if (g->nodeCount == 0) return;
  const int L = g->layers;
  CONTOUR out(L);
  if (g->hints) g->hints->BeginChange(g);
  std::vector<int> map(static_cast<size_t>(g->nodeCount) + 2, -1);
  if (L == 1) {
    SIMPLE_ITERATOR sink(&out);
    TO_SPLINES_ITERATOR splines(&sink, g);
    g->Walk(&splines, 0, 0, 0);
    if (splines.nodeMap) std::copy(splines.nodeMap, splines.nodeMap + splines.mapSize, map.begin());
  } else {
    // Each curve is converted in all layers at once, so that every layer
    // receives the same pieces.
    TO_BSPLINE_MM mm(&out);
    LONGPOINT prev[kMaxLayers];
    CURVE curves[kMaxLayers];
    for (int k = 0; k < g->nodeCount; ++k) {
      const NODE* n = g->GetNode(k);
      switch (n->Type()) {
        case nMOVE:
        case nLINE:
        case nOFF:
          out.AppendNode(n);
          map[static_cast<size_t>(k)] = out.nodeCount - 1;
          break;
        case nCURVE:
          for (int l = 0; l < L; ++l)
            curves[l] = CURVE(prev[l], LayerPoint(n, 1, l, L), LayerPoint(n, 2, l, L), LayerPoint(n, 0, l, L));
          mm.Convert(curves, L);
          map[static_cast<size_t>(k)] = out.nodeCount - 1;
          break;
        default:
          break;
      }
      for (int l = 0; l < L; ++l) prev[l] = LayerPoint(n, 0, l, L);
    }
    map[static_cast<size_t>(g->nodeCount)] = out.nodeCount;
    map[static_cast<size_t>(g->nodeCount) + 1] = out.nodeCount + 1;
  }
  // References follow the map in both paths.
  g->ApplyNodeMap(map.data());
  g->CONTOUR::Assign(&out);
  if (g->hints) g->hints->EndChange(g);
  g->ClearTrueTypeData();
}

void ConvertToCubic(GLYPH* g) {
  if (g->nodeCount == 0) return;
  const int L = g->layers;
  CONTOUR out(L);
  std::vector<int> map(static_cast<size_t>(g->nodeCount) + 2, -1);
  if (L == 1) {
    SIMPLE_ITERATOR sink(&out);
    TO_CURVES_ITERATOR curves(&sink, g);
    g->Walk(&curves, 0, 0, 0);
    if (curves.nodeMap) std::copy(curves.nodeMap, curves.nodeMap + curves.mapSize, map.begin());
  } else {
    // Every layer keeps its own points: each run is fitted per layer and
    // the layers share one node structure.
    for (int s = 0; s < g->nodeCount;) {
      const int e = g->GetContourEnd(s);
      for (int k = s; k <= e;) {
        if (g->GetNode(k)->Type() != nOFF || k == s) {
          out.AppendNode(g->GetNode(k));
          map[static_cast<size_t>(k)] = out.nodeCount - 1;
          ++k;
          continue;
        }
        int last = k;
        while (last + 1 <= e && g->GetNode(last + 1)->Type() == nOFF) ++last;
        const bool wraps = last == e;
        const int end = wraps ? s : last + 1;
        FitQuadraticRun(*g, k - 1, k, last, end, out);
        if (!wraps) map[static_cast<size_t>(end)] = out.nodeCount - 1;
        k = wraps ? last + 1 : last + 2;
      }
      s = e + 1;
    }
    map[static_cast<size_t>(g->nodeCount)] = out.nodeCount;
    map[static_cast<size_t>(g->nodeCount) + 1] = out.nodeCount + 1;
  }
  g->ApplyNodeMap(map.data());
  g->CONTOUR::Assign(&out);
  g->ClearTrueTypeData();
  g->MarkSmoothNodes(0);
}

int MakeExtremeNodes(GLYPH* g, int layer, double tolerance) {
  if (g->nodeCount == 0) return 0;
  const int L = g->layers;
  if (layer < 0 || layer >= L) layer = 0;
  CONTOUR out(L);
  if (L == 1) {
    SIMPLE_ITERATOR sink(&out);
    MAKE_EXTREMES_ITERATOR extremes(&sink);
    MAKE_EXTREMES_ITERATOR::mergeValue = tolerance;
    g->Walk(&extremes, layer, 0, 0);
  } else {
    // The walked layer decides where curves split; every layer is split
    // at the same parameters, so that the masters keep their own points.
    int flags = CURVE::kExtremesX | CURVE::kExtremesY;
    if (tolerance != 0.0) flags |= CURVE::kMergeShort;
    LONGPOINT prev[kMaxLayers];
    NODE rec;
    for (int k = 0; k < g->nodeCount; ++k) {
      const NODE* n = g->GetNode(k);
      if (n->Type() == nCURVE) {
        CURVE curves[kMaxLayers];
        for (int l = 0; l < L; ++l)
          curves[l] = CURVE(prev[l], LayerPoint(n, 1, l, L), LayerPoint(n, 2, l, L), LayerPoint(n, 0, l, L));
        curves[layer].SplitAtExtremes(
            [&](double t0, double t1) {
              NODE::Init(&rec, L, static_cast<uint16_t>(nCURVE | (n->header & nSELECTED)));
              for (int l = 0; l < L; ++l) {
                const CURVE piece = curves[l].Section(t0, t1);
                rec.SetXY(0, l, L, piece.p3.x, piece.p3.y);
                rec.SetXY(1, l, L, piece.p1.x, piece.p1.y);
                rec.SetXY(2, l, L, piece.p2.x, piece.p2.y);
              }
              if (t1 >= 1.0)
                for (int l = 0; l < L; ++l) rec.SetPoint(0, l, L, n->GetPoint(0, l, L));
              out.AppendNode(&rec);
            },
            flags);
      } else {
        out.AppendNode(n);
      }
      for (int l = 0; l < L; ++l) prev[l] = LayerPoint(n, 0, l, L);
    }
  }
  const int result = out.nodeCount != g->nodeCount;
  g->InvalidateCaches();
  if (g->hints) g->hints->BeginChange(g);
  g->CONTOUR::Assign(&out);
  if (g->hints) g->hints->EndChange(g);
  g->MarkSmoothNodes(0);
  return result;
}

void AppendExactCubics(const CONTOUR& outline, bool reverse, CONTOUR* out) {
  if (outline.layers != 1 || out->layers != 1) return;
  // One contour's segments in order: a line (controls unused) or a cubic,
  // each ending at `end`; the contour starts at the move node's point.
  struct SEGMENT {
    bool curve;
    LONGPOINT c1, c2, end;
  };
  static thread_local std::vector<SEGMENT> segments;
  NODE rec;
  auto append = [&](uint16_t type, LONGPOINT p, LONGPOINT c1 = {}, LONGPOINT c2 = {}) {
    rec.header = type;
    rec.SetXY(0, 0, 1, p.x, p.y);
    if (type == nCURVE) {
      rec.SetXY(1, 0, 1, c1.x, c1.y);
      rec.SetXY(2, 0, 1, c2.x, c2.y);
    }
    out->AppendNode(&rec);
  };
  // The contour's nodes after its move node, as ConvertToCubic writes
  // them: a last line back to the start is left to the contour's closing.
  // Reversed they are what ReverseContours makes of them: the last node's
  // point starts the contour, and each node takes the type and the swapped
  // controls of the node after it.
  auto emit = [&](LONGPOINT start) {
    size_t n = segments.size();
    if (n > 0 && !segments[n - 1].curve && segments[n - 1].end == start) --n;
    if (!reverse || n == 0) {
      append(nMOVE, start);
      for (size_t i = 0; i < n; ++i) {
        const SEGMENT& s = segments[i];
        if (s.curve)
          append(nCURVE, s.end, s.c1, s.c2);
        else
          append(nLINE, s.end);
      }
      return;
    }
    append(nMOVE, segments[n - 1].end);
    for (size_t i = n; i-- > 0;) {
      const SEGMENT& s = segments[i];
      const LONGPOINT at = i == 0 ? start : segments[i - 1].end;
      if (s.curve)
        append(nCURVE, at, s.c2, s.c1);
      else
        append(nLINE, at);
    }
  };
  // The contours' records, each up to the next move node; reversed, the
  // contours come last to first, as ReverseContours leaves them.
  static thread_local std::vector<std::pair<const uint16_t*, const uint16_t*>> contours;
  contours.clear();
  const uint16_t* at = outline.buffer;
  const uint16_t* const stop = at ? at + outline.used / 2 : nullptr;
  auto size = [](const uint16_t* r) { return reinterpret_cast<const NODE*>(r)->Size(1) / 2; };
  while (at && at < stop) {
    const uint16_t* end = at + size(at);
    while (end < stop && reinterpret_cast<const NODE*>(end)->Type() != nMOVE) end += size(end);
    contours.emplace_back(at, end);
    at = end;
  }
  if (reverse) std::reverse(contours.begin(), contours.end());
  for (const auto& [first, end] : contours) {
    const NODE* move = reinterpret_cast<const NODE*>(first);
    if (move->Type() != nMOVE || move->IsOpen()) {
      for (const uint16_t* r = first; r < end; r += size(r)) out->AppendNode(reinterpret_cast<const NODE*>(r));
      continue;
    }
    const LONGPOINT start(move->X(0, 0, 1), move->Y(0, 0, 1));
    LONGPOINT current = start, control;
    bool pending = false;  // `control` is an off-curve point not yet used
    segments.clear();
    auto line = [&](LONGPOINT p) {
      if (p == current) return;
      segments.push_back({false, {}, {}, p});
      current = p;
    };
    // Straight pieces become lines, as ConvertToCubic writes them.
    auto cubic = [&](const CURVE& c) {
      if (c.IsStraight() || (c.p1 == c.p0 && c.p2 == c.p0 && c.p3 == c.p0)) return line(c.p3);
      segments.push_back({true, c.p1, c.p2, c.p3});
      current = c.p3;
    };
    for (const uint16_t* r = first + size(first); r < end; r += size(r)) {
      const NODE* n = reinterpret_cast<const NODE*>(r);
      const LONGPOINT p(n->X(0, 0, 1), n->Y(0, 0, 1));
      switch (n->Type()) {
        case nOFF:
          if (pending) {
            const LONGPOINT mid = Mid(control, p);
            cubic(ExactCubic(current, control, mid));
          }
          control = p;
          pending = true;
          break;
        case nCURVE:
          // A cubic after an off-curve point starts on that point.
          if (pending) cubic(ExactCubic(current, control, control));
          pending = false;
          cubic(CURVE(current, LayerPoint(n, 1, 0, 1), LayerPoint(n, 2, 0, 1), p));
          break;
        default:
          if (pending)
            cubic(ExactCubic(current, control, p));
          else
            line(p);
          pending = false;
          break;
      }
    }
    if (pending)
      cubic(ExactCubic(current, control, start));
    else
      line(start);
    emit(start);
  }
}
