// One TrueType glyph into a GLYPH: metrics, components (kept when the model
// can hold them, else decomposed), the outline kept quadratic or fitted with
// cubic curves, and the glyph's TrueType data.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "base/rounding.h"
#include "formats/sfnt/tt_import.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/curve_fitter.h"
#include "model/outline/outline_iterators.h"

namespace vx {

namespace {

// Composite glyphs may name each other in cycles or nest absurdly deep in
// a hostile file; past this depth a component is decomposed instead.
constexpr int kMaxCompositeDepth = 16;

// How far fitted cubic curves may lie from the quadratic arcs they replace,
// in font units; a run fitted less closely becomes one cubic per arc.
constexpr double kFitLimit = 0.5;

int16_t Scaled(double v, double scale) { return RoundToShort(v * scale); }

// The points of a contour in emission order: rotated to start at its first
// on-curve point (a contour without one starts at the implied midpoint of
// its last and first points), the rest reversed when asked.
struct ContourOrder {
  std::vector<int> order;  // indices into the point list; -1 for the midpoint
  bool midpoint = false;
};

// Fills c (its storage kept from contour to contour).
void OrderContour(const TTglyphPoint* pts, int first, int last, bool reverse, ContourOrder& c) {
  const int n = last - first + 1;
  int on = -1;
  for (int k = 0; k < n && on < 0; ++k)
    if (pts[first + k].flags & kPtOnCurve) on = k;
  c.order.clear();
  c.midpoint = on < 0;
  if (on < 0) {
    c.order.push_back(-1);
    for (int k = 0; k < n; ++k) c.order.push_back(first + k);
  } else {
    c.order.push_back(first + on);
    for (int k = 1; k < n; ++k) c.order.push_back(first + (on + k) % n);
  }
  if (reverse) std::reverse(c.order.begin() + 1, c.order.end());
}

LONGPOINT PointAt(const TTglyphPoint* pts, int index, int first, int last) {
  if (index >= 0) return LONGPOINT(pts[index].x, pts[index].y);
  // Each coordinate halved toward zero.
  return LONGPOINT((pts[last].x + pts[first].x) / 2, (pts[last].y + pts[first].y) / 2);
}

}  // namespace

namespace {

// Calls emit(index, type) for each point of a contour in the order
// OrderContour gives (index -1: the implied midpoint), with its node type:
// the move first, then lines for on-curve points and off-curve points.
template <class Emit>
void ForContourPoints(const TTglyphPoint* pts, int first, int last, bool reverse, Emit&& emit) {
  const int n = last - first + 1;
  int on = -1;
  for (int k = 0; k < n; ++k)
    if (pts[first + k].flags & kPtOnCurve) {
      on = k;
      break;
    }
  auto type = [pts](int i) -> uint16_t { return (pts[i].flags & kPtOnCurve) ? nLINE : nOFF; };
  if (on < 0) {
    emit(-1, uint16_t(nMOVE));
    if (reverse)
      for (int i = last; i >= first; --i) emit(i, type(i));
    else
      for (int i = first; i <= last; ++i) emit(i, type(i));
    return;
  }
  const int start = first + on;
  emit(start, uint16_t(nMOVE));
  // The points after the start, wrapping past the last to the first.
  auto at = [&](int k) { return start + k > last ? start + k - n : start + k; };
  if (reverse)
    for (int k = n - 1; k >= 1; --k) emit(at(k), type(at(k)));
  else
    for (int k = 1; k < n; ++k) emit(at(k), type(at(k)));
}

// The nodes ForContourPoints gives a contour of two points or more: one a
// point, and the implied start of a contour without on-curve points.
int QuadraticContourNodes(const TTglyphPoint* pts, int first, int last) {
  for (int i = first; i <= last; ++i)
    if (pts[i].flags & kPtOnCurve) return last - first + 1;
  return last - first + 2;
}

// A one-layer quadratic node: the header and one point.
constexpr int kQuadraticRecord = 6;

// The bytes of the quadratic nodes of a one-layer glyph.
int64_t QuadraticOutlineBytes(const TTglyphPoint* pts, const uint16_t* ends, int contourCount) {
  int64_t nodes = 0;
  int first = 0;
  for (int c = 0; c < contourCount; ++c) {
    const int last = ends[c];
    if (last - first + 1 >= 2) nodes += QuadraticContourNodes(pts, first, last);
    first = last + 1;
  }
  return nodes * kQuadraticRecord;
}

// The quadratic contours of a one-layer glyph from one point list: each
// node is the header and one point. A contour whose records fit the room
// made is written straight after the last record; another is appended node
// by node.
void AppendQuadraticContours1(GLYPH* g, const TTglyphPoint* pts, const uint16_t* ends, int contourCount, bool reverse) {
  constexpr int kRecord = kQuadraticRecord;
  NODE node;
  int first = 0;
  for (int c = 0; c < contourCount; ++c) {
    const int last = ends[c];
    const int n = last - first + 1;
    if (n >= 2) {
      const bool straight =
          !g->error && g->buffer && !(g->indexValid && g->nodeIndex) &&
          int64_t(g->used) + int64_t(kRecord) * QuadraticContourNodes(pts, first, last) <= g->capacity;
      if (straight) {
        uint16_t* const begin = reinterpret_cast<uint16_t*>(reinterpret_cast<char*>(g->buffer) + g->used);
        uint16_t* at = begin;
        ForContourPoints(pts, first, last, reverse, [&](int idx, uint16_t type) {
          const LONGPOINT p = PointAt(pts, idx, first, last);
          at[0] = type;
          at[1] = uint16_t(p.x);
          at[2] = uint16_t(p.y);
          at += kRecord / 2;
        });
        const int made = int(at - begin) / (kRecord / 2);
        g->used += made * kRecord;
        g->nodeCount += made;
        g->lastNode = reinterpret_cast<NODE*>(at - kRecord / 2);
      } else {
        ForContourPoints(pts, first, last, reverse, [&](int idx, uint16_t type) {
          const LONGPOINT p = PointAt(pts, idx, first, last);
          node.header = type;
          node.SetXY(0, 0, 1, p.x, p.y);
          g->AppendNode(&node);
        });
      }
    }
    first = last + 1;
  }
}

}  // namespace

void AppendQuadraticContours(GLYPH* g, const std::vector<const TTglyphPoint*>& layerPoints, const uint16_t* ends,
                             int contourCount, bool reverse) {
  if (layerPoints.empty()) return;
  const int L = g->layers;
  if (L == 1) {
    AppendQuadraticContours1(g, layerPoints[0], ends, contourCount, reverse);
    return;
  }
  const TTglyphPoint* flagsOf = layerPoints[0];
  int first = 0;
  for (int c = 0; c < contourCount; ++c) {
    const int last = ends[c];
    if (last - first + 1 >= 2)
      ForContourPoints(flagsOf, first, last, reverse, [&](int idx, uint16_t type) {
        // Only the header and point 0 of each layer are stored.
        NODE node;
        node.header = type;
        for (int l = 0; l < L; ++l) {
          const TTglyphPoint* pts = layerPoints[size_t(std::min<int>(l, int(layerPoints.size()) - 1))];
          LONGPOINT p = PointAt(pts, idx, first, last);
          node.SetXY(0, l, L, p.x, p.y);
        }
        g->AppendNode(&node);
      });
    first = last + 1;
  }
}

namespace {

// What the curve fitter makes of one run, kept until the run is judged.
class RunCapture : public CONTOUR_ITERATOR {
 public:
  std::vector<CURVE> pieces;  // lines as curves with their ends as controls
  LONGPOINT last;
  void Begin() override {}
  void Move(LONGPOINT p, int) override { last = p; }
  void Line(LONGPOINT p) override {
    pieces.emplace_back(last, last, p, p);
    last = p;
  }
  void Segment(const LONGPOINT seg[2]) override { Line(seg[1]); }
  void Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) override {
    pieces.emplace_back(p0, p1, p2, p3);
    last = p3;
  }
  void Quad(LONGPOINT, LONGPOINT, LONGPOINT c, int) override { Line(LONGPOINT::Divide(c, 2)); }
  void Close() override {}
  void End() override {}
};

// The quadratic pieces of a run (start, off-curve points, end). The implied
// on-curve points between them are halved toward zero, as rasterisers and
// the quadratic import place them.
std::vector<std::array<DOUBLEPOINT, 3>> QuadPieces(const std::vector<LONGPOINT>& run) {
  std::vector<std::array<DOUBLEPOINT, 3>> out;
  const size_t n = run.size();
  DOUBLEPOINT s = DOUBLEPOINT::FromLong(run[0]);
  for (size_t i = 1; i + 1 < n; ++i) {
    const DOUBLEPOINT q = DOUBLEPOINT::FromLong(run[i]);
    const LONGPOINT e = i + 2 < n ? LONGPOINT::Divide(LONGPOINT::Add(run[i], run[i + 1]), 2) : run[n - 1];
    out.push_back({s, q, DOUBLEPOINT::FromLong(e)});
    s = DOUBLEPOINT::FromLong(e);
  }
  return out;
}

// The largest distance from a point of a to the polyline b.
//
// This runs for every run of every glyph a TrueType import makes cubic, so
// most segments are passed over unmeasured: one whose bounding box lies
// farther from the point than the nearest segment found so far (by more
// than a millionth of a unit, far above the rounding of the measure) cannot
// be the nearest, and the result is the one every segment measured gives.
// The search starts at the segment nearest to the previous point, which
// the samples, taken in order along both lines, keep close.
double PolylineDistance(const std::vector<DOUBLEPOINT>& a, const std::vector<DOUBLEPOINT>& b) {
  constexpr double kMargin = 1e-6;
  const size_t segments = b.size() < 2 ? 0 : b.size() - 1;
  auto distance = [&](const DOUBLEPOINT& p, size_t i) {
    const DOUBLEPOINT d{b[i + 1].x - b[i].x, b[i + 1].y - b[i].y};
    const double len = d.x * d.x + d.y * d.y;
    const double f = len > 0 ? std::clamp(((p.x - b[i].x) * d.x + (p.y - b[i].y) * d.y) / len, 0.0, 1.0) : 0;
    return std::hypot(p.x - b[i].x - d.x * f, p.y - b[i].y - d.y * f);
  };
  // How far v lies outside the span of e0 and e1 (0 inside it).
  auto gap = [](double v, double e0, double e1) {
    const double lo = std::min(e0, e1), hi = std::max(e0, e1);
    return v < lo ? lo - v : v > hi ? v - hi : 0.0;
  };
  double worst = 0;
  size_t nearest = 0;
  for (const DOUBLEPOINT& p : a) {
    double best = segments > 0 ? distance(p, nearest) : 1e18;
    for (size_t i = 0; i < segments; ++i) {
      if (gap(p.x, b[i].x, b[i + 1].x) > best + kMargin || gap(p.y, b[i].y, b[i + 1].y) > best + kMargin) continue;
      const double d = distance(p, i);
      if (d < best) {
        best = d;
        nearest = i;
      }
    }
    worst = std::max(worst, best);
  }
  return worst;
}

// How far the fitted pieces and the quadratic arcs of a run lie apart,
// both sampled, measured both ways.
double FitError(const std::vector<LONGPOINT>& run, const std::vector<CURVE>& pieces) {
  constexpr int kSamples = 24;
  std::vector<DOUBLEPOINT> fitted, arcs;
  for (const CURVE& c : pieces)
    for (int k = 0; k <= kSamples; ++k) fitted.push_back(c.PointAtDouble(double(k) / kSamples));
  for (const auto& q : QuadPieces(run))
    for (int k = 0; k <= kSamples; ++k) {
      const double t = double(k) / kSamples, u = 1 - t;
      arcs.push_back(
          {u * u * q[0].x + 2 * t * u * q[1].x + t * t * q[2].x, u * u * q[0].y + 2 * t * u * q[1].y + t * t * q[2].y});
    }
  return std::max(PolylineDistance(arcs, fitted), PolylineDistance(fitted, arcs));
}

LONGPOINT Rounded(DOUBLEPOINT p) { return LONGPOINT(RoundToLong(p.x), RoundToLong(p.y)); }

// One run into cubic curves: fitted when the fit keeps within the limit of
// the arcs, else one exact cubic per quadratic piece.
void EmitRun(CONTOUR_ITERATOR& sink, const std::vector<LONGPOINT>& run) {
  if (run.size() == 2) {
    sink.Line(run[1]);
    return;
  }
  RunCapture capture;
  {
    CURVE_FITTER fitter(&capture);
    fitter.StartContour(run[0]);
    for (size_t i = 1; i + 1 < run.size(); ++i) fitter.AddPoint(run[i], 0);
    fitter.AddPoint(run.back(), 1);
  }
  if (!capture.pieces.empty() && FitError(run, capture.pieces) <= kFitLimit) {
    for (const CURVE& c : capture.pieces) sink.Curve(c.p0, c.p1, c.p2, c.p3);
    return;
  }
  for (const auto& q : QuadPieces(run)) {
    const DOUBLEPOINT c1{(q[0].x + 2 * q[1].x) / 3, (q[0].y + 2 * q[1].y) / 3};
    const DOUBLEPOINT c2{(2 * q[1].x + q[2].x) / 3, (2 * q[1].y + q[2].y) / 3};
    sink.Curve(Rounded(q[0]), Rounded(c1), Rounded(c2), Rounded(q[2]));
  }
}

}  // namespace

void AppendCubicContours(GLYPH* g, const TTglyphPoint* pts, const uint16_t* ends, int contourCount, bool reverse) {
  SIMPLE_ITERATOR sink(g);
  int first = 0;
  for (int c = 0; c < contourCount; ++c) {
    const int last = ends[c];
    if (last - first + 1 >= 2) {
      static thread_local ContourOrder order;
      OrderContour(pts, first, last, reverse, order);
      const LONGPOINT start = PointAt(pts, order.order[0], first, last);
      sink.Move(start, 0);
      std::vector<LONGPOINT> run{start};
      for (size_t k = 1; k <= order.order.size(); ++k) {
        const bool closing = k == order.order.size();
        const int idx = closing ? -2 : order.order[k];
        const LONGPOINT p = closing ? start : PointAt(pts, idx, first, last);
        run.push_back(p);
        if (closing || (pts[idx].flags & kPtOnCurve)) {
          EmitRun(sink, run);
          run.assign(1, p);
        }
      }
      sink.Close();
    }
    first = last + 1;
  }
  sink.End();
}

namespace {

// How far the rasteriser moves a glyph along x so that its origin is where
// the metrics put it: the left side bearing minus xMin, or, for a composite
// that takes its metrics from a component, that component's (its offset
// does not count).
int PhantomShift(const TT_GLYPH_CONVERSION& im, TTGLYPH* tg, int depth) {
  if (tg->kind == TTGLYPH::kComposite && depth < kMaxCompositeDepth) {
    const TTglyphComponent* metrics = nullptr;
    for (const auto& c : tg->components)
      if (c.flags & USE_MY_METRICS) metrics = &c;
    TTGLYPH* cg = metrics ? im.Glyph(metrics->glyphIndex) : nullptr;
    if (cg && cg != tg && (metrics->flags & ARGS_ARE_XY_VALUES)) {
      const bool loaded = !cg->outlineLoaded && cg->kind != TTGLYPH::kEmpty;
      if (loaded) cg->Load(true);
      const int shift = PhantomShift(im, cg, depth + 1);
      if (loaded) cg->Unload();
      return shift;
    }
  }
  return tg->leftSideBearing - tg->xMin;
}

// The outline of a glyph (decomposed when it is a composite) in target
// units: x moved by the left side bearing minus xMin as the rasteriser
// places it, both axes scaled. Unless the outline is converted (its
// contours reversed), a mirrored component keeps the direction the file
// gives it, as the rasteriser lays it: the glyph is read as it draws.
void ScaledOutline(TT_GLYPH_CONVERSION& im, TTGLYPH* tg, bool decompose, uint32_t flags) {
  im.points.clear();
  im.ends.clear();
  int32_t count = 0, contours = 0;
  const TTglyphPoint* src = nullptr;
  std::vector<TTglyphPoint> flat;
  std::vector<uint16_t> flatEnds;
  if (decompose || tg->kind == TTGLYPH::kComposite) {
    tg->Decompose(flat, count, flatEnds, contours, !(flags & kTTIReverse));
    src = flat.data();
    im.ends = flatEnds;
  } else {
    count = std::min<int32_t>(tg->pointCount, int32_t(tg->points.size()));
    src = tg->points.data();
    for (uint16_t e : tg->endPoints)
      if (e < count) im.ends.push_back(e);
  }
  const int dx = PhantomShift(im, tg, 0);
  im.points.resize(size_t(count));
  TTglyphPoint* out = im.points.data();
  if (im.scale == 1.0 && dx == 0) {
    // Unmoved too (most glyphs): the points as read, each flag its byte.
    if (count > 0) std::memcpy(out, src, size_t(count) * sizeof(TTglyphPoint));
    for (int32_t i = 0; i < count; ++i)
      if (out[i].flags > 0xFF) out[i].flags &= 0xFF;
    return;
  }
  if (im.scale == 1.0) {
    // Unscaled (the usual case): a whole number rounds to itself, so each
    // coordinate is its sum cut to 16 bits, as the rounding would give it.
    for (int32_t i = 0; i < count; ++i) {
      out[i].flags = src[i].flags & 0xFF;
      out[i].x = int16_t(uint16_t(uint32_t(src[i].x + dx)));
      out[i].y = src[i].y;
    }
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    out[i].flags = src[i].flags & 0xFF;
    out[i].x = Scaled(src[i].x + dx, im.scale);
    out[i].y = Scaled(src[i].y, im.scale);
  }
}

void EmitOutline(TT_GLYPH_CONVERSION& im, GLYPH* g, uint32_t flags) {
  if (im.points.empty() || im.ends.empty()) return;
  const int nodes = int(im.points.size()) + int(im.ends.size());
  const bool reverse = flags & kTTIReverse;
  if (!(flags & kTTICubic) && g->layers == 1 && !g->buffer && g->nodeCount == 0) {
    // The block the outline keeps once compacted, made at once: room for
    // every node as a curve, cut to whole steps when more than a step of
    // it is left over.
    const int64_t room = std::max<int64_t>(int64_t(nodes) * 14, g->growStep);
    const int64_t used = QuadraticOutlineBytes(im.points.data(), im.ends.data(), int(im.ends.size()));
    const int64_t step = g->growStep;
    const int64_t kept = room - used > step ? (used + step - 1) / step * step : room;
    if (kept > 0 && kept <= INT32_MAX) g->ReserveBytes(int(kept));
  } else {
    g->ReserveNodes(nodes);
  }
  if (flags & kTTICubic)
    AppendCubicContours(g, im.points.data(), im.ends.data(), int(im.ends.size()), reverse);
  else if (g->layers == 1)
    AppendQuadraticContours1(g, im.points.data(), im.ends.data(), int(im.ends.size()), reverse);
  else
    AppendQuadraticContours(g, {im.points.data()}, im.ends.data(), int(im.ends.size()), reverse);
}

// Whether a composite can stay a glyph of components: placed by offsets
// (a component placed by matching points may not be rotated or skewed),
// every component in range.
bool KeepsComponents(const TTGLYPH* tg, int32_t glyphCount) {
  if (tg->components.empty() || !(tg->components[0].flags & ARGS_ARE_XY_VALUES)) return false;
  for (const auto& c : tg->components) {
    if (!(c.flags & ARGS_ARE_XY_VALUES) && (c.flags & WE_HAVE_A_TWO_BY_TWO) && (c.scale01 != 0 || c.scale10 != 0))
      return false;
    if (c.glyphIndex >= glyphCount) return false;
  }
  return true;
}

// The component's transform: its scales, and the skew terms of a 2 x 2 one
// (see SEACDATA::skew).
struct ComponentTransform {
  double sx = 1.0, sy = 1.0, yFromX = 0.0, xFromY = 0.0;
};

ComponentTransform TransformOf(const TTglyphComponent& c) {
  ComponentTransform t;
  if (c.flags & WE_HAVE_A_SCALE) {
    t.sx = t.sy = c.scale / 16384.0;
  } else if (c.flags & (WE_HAVE_AN_X_AND_Y_SCALE | WE_HAVE_A_TWO_BY_TWO)) {
    t.sx = c.xscale / 16384.0;
    t.sy = c.yscale / 16384.0;
    if (c.flags & WE_HAVE_A_TWO_BY_TWO) {
      t.yFromX = c.scale01 / 16384.0;
      t.xFromY = c.scale10 / 16384.0;
    }
  }
  return t;
}

// The bits of a component's flags that the model keeps with it, written
// back as read; ARGS_ARE_XY_VALUES marks the record as read (the model
// holds every component by offsets).
constexpr uint16_t kKeptComponentFlags = ARGS_ARE_XY_VALUES | ROUND_XY_TO_GRID | USE_MY_METRICS | OVERLAP_COMPOUND |
                                         SCALED_COMPONENT_OFFSET | UNSCALED_COMPONENT_OFFSET;

// A component of glyph `cg` placed at (dx, dy) file units with the
// transform: the model holds cg's outline moved along x as the glyph
// conversion moves it (its left side bearing minus xMin, or its metrics
// component's), which the shift takes back (through the transform: a
// turned component moves along y). It is made where it is kept, at the
// end of `out`: the record is large.
void Placed(TT_GLYPH_CONVERSION& im, const TTglyphComponent& c, TTGLYPH* cg, double dx, double dy,
            const ComponentTransform& t, std::vector<SEACDATA>& out) {
  const int moved = PhantomShift(im, cg, 0);
  // A shift that goes through the transform (SCALED_COMPONENT_OFFSET) is
  // held as read, and takes the move back before it.
  const bool scaledShift = (c.flags & SCALED_COMPONENT_OFFSET) && !(c.flags & UNSCALED_COMPONENT_OFFSET);
  const double shiftX = scaledShift ? dx - moved : dx - t.sx * moved, shiftY = scaledShift ? dy : dy - t.yFromX * moved;
  SEACDATA& s = out.emplace_back();
  s.index = c.glyphIndex;
  s.scale[0][0] = t.sx;
  s.scale[0][1] = t.sy;
  s.skew[0][0] = t.yFromX;
  s.skew[0][1] = t.xFromY;
  s.shift[0] = PackShortPoint(RoundToLong(shiftX * im.scale), RoundToLong(shiftY * im.scale));
  s.flags = uint16_t((c.flags & kKeptComponentFlags) | ARGS_ARE_XY_VALUES);
}

// The components of a composite as records of the model, flattening
// nested composites, appended to `out`; true when the model cannot hold
// them (the glyph is decomposed).
bool CollectComponents(TT_GLYPH_CONVERSION& im, TTGLYPH* tg, int depth, std::vector<int>& stack,
                       std::vector<SEACDATA>& out) {
  const int32_t count = im.GlyphCount();
  if (depth > kMaxCompositeDepth || !KeepsComponents(tg, count)) return true;
  bool matching = false;
  for (const auto& c : tg->components) matching = matching || !(c.flags & ARGS_ARE_XY_VALUES);
  if (matching) im.matchPoints.clear();
  bool decompose = false;
  for (const auto& c : tg->components) {
    TTGLYPH* cg = im.Glyph(c.glyphIndex);
    if (!cg || std::find(stack.begin(), stack.end(), int(c.glyphIndex)) != stack.end()) return true;
    bool loaded = false;
    if (!cg->outlineLoaded) {
      cg->Load(true);
      loaded = true;
    }
    const ComponentTransform t = TransformOf(c);
    const double sx = t.sx, sy = t.sy;
    double dx = 0, dy = 0;
    if (c.flags & ARGS_ARE_XY_VALUES) {
      dx = c.arg1;
      dy = c.arg2;
    } else {
      const uint16_t a1 = uint16_t(c.arg1), a2 = uint16_t(c.arg2);
      if (cg->kind == TTGLYPH::kSimple && a1 < im.matchPoints.size() && a2 < cg->points.size()) {
        dx = im.matchPoints[a1].x - cg->points[a2].x * sx;
        dy = im.matchPoints[a1].y - cg->points[a2].y * sy;
      }
    }
    if (cg->kind == TTGLYPH::kComposite) {
      stack.push_back(c.glyphIndex);
      std::vector<SEACDATA> inner;
      const bool innerDecomposed = CollectComponents(im, cg, depth + 1, stack, inner);
      stack.pop_back();
      if (innerDecomposed) {
        decompose = true;
      } else if (!matching) {
        // A composite of composites keeps its component glyph: the inner
        // composite's own instructions and flags stay its own.
        Placed(im, c, cg, dx, dy, t, out);
      } else if (t.yFromX != 0 || t.xFromY != 0 || (c.flags & SCALED_COMPONENT_OFFSET) ||
                 std::any_of(inner.begin(), inner.end(),
                             [](const SEACDATA& s) { return s.Skewed(0) || s.ScaledShift(); })) {
        decompose = true;  // turned parts taken in by matching points
      } else {
        // Points matched against the inner composite's points: its
        // components are taken in, placed where the matching puts them.
        for (SEACDATA s : inner) {
          const int16_t ix = PackedX(s.shift[0]), iy = PackedY(s.shift[0]);
          s.scale[0][0] *= sx;
          s.scale[0][1] *= sy;
          s.shift[0] = PackShortPoint(RoundToLong(ix * sx + dx * im.scale), RoundToLong(iy * sy + dy * im.scale));
          out.push_back(s);
        }
      }
    } else if (cg->kind == TTGLYPH::kSimple) {
      Placed(im, c, cg, dx, dy, t, out);
      // The points as placed, for components placed by matching them.
      double px = dx, py = dy;
      if ((c.flags & ARGS_ARE_XY_VALUES) && (c.flags & SCALED_COMPONENT_OFFSET) &&
          !(c.flags & UNSCALED_COMPONENT_OFFSET)) {
        px = dx * sx + dy * t.xFromY;
        py = dx * t.yFromX + dy * sy;
      }
      if (matching)
        for (int16_t i = 0; i < cg->pointCount && size_t(i) < cg->points.size(); ++i) {
          TTglyphPoint p = cg->points[size_t(i)];
          const double x = p.x, y = p.y;
          p.x = int16_t(RoundToLong(x * sx + y * t.xFromY + px));
          p.y = int16_t(RoundToLong(x * t.yFromX + y * sy + py));
          im.matchPoints.push_back(p);
        }
    }
    // An empty component adds nothing.
    if (loaded) cg->Unload();
    if (decompose) return true;
  }
  return false;
}

}  // namespace

GLYPH* ConvertTrueTypeGlyph(TT_GLYPH_CONVERSION& im, FONT* font, TTGLYPH* tg, uint32_t flags) {
  (void)font;
  const bool loaded = !tg->outlineLoaded && tg->kind != TTGLYPH::kEmpty;
  if (loaded) tg->Load(true);
  if (!tg->instructions.empty()) im.instructions = true;
  auto* g = new GLYPH(1);
  int y = 0, v = 0;
  // A glyph of a font without vertical metrics reads 0 for both; one of a
  // font with them keeps them, an advance of 0 (a bearing alone) or a top
  // at 0 (an empty glyph read with a bearing of 0) included.
  if (tg->advanceHeight || tg->topSideBearing) {
    y = RoundToLong((tg->yMax + tg->topSideBearing) * im.scale);
    v = RoundToLong((tg->yMax + tg->topSideBearing - tg->advanceHeight) * im.scale);
  }
  g->SetAdvance(0, RoundToLong(tg->advanceWidth * im.scale), y);
  g->vsb[0] = int16_t(v);
  g->flags &= ~GLYPH::gfUserMask;
  if (tg->kind == TTGLYPH::kSimple) {
    ScaledOutline(im, tg, false, flags);
    EmitOutline(im, g, flags);
  } else if (tg->kind == TTGLYPH::kComposite) {
    bool decompose = (flags & kTTIDecompose) != 0;
    if (!decompose) {
      std::vector<int>& stack = im.componentStack;
      stack.assign(1, tg->glyphIndex);
      std::vector<SEACDATA>& components = im.components;
      components.clear();
      decompose = CollectComponents(im, tg, 0, stack, components);
      if (!decompose && !components.empty()) {
        // The composite as a whole is moved like a simple glyph.
        const int16_t dx = Scaled(PhantomShift(im, tg, 0), im.scale);
        for (SEACDATA& s : components) s.shift[0] = PackShortPoint(PackedX(s.shift[0]) + dx, PackedY(s.shift[0]));
        // The records are large: the block holds just these (the usual
        // step of four would clear and fill room for four).
        g->components = NewComponentArray();
        const int32_t step = g->components->growStep;
        g->components->growStep = 1;
        g->components->Append(components.data(), int32_t(components.size()));
        g->components->growStep = step;
        g->flags |= tg->components[0].flags & (ROUND_XY_TO_GRID | WE_HAVE_INSTRUCTIONS);
      }
    }
    if (decompose) {
      ScaledOutline(im, tg, true, flags);
      EmitOutline(im, g, flags);
    }
  }
  g->Compact(true);
  if (flags & kTTIKeepHints) CopyTrueTypeGlyphData(im, g, tg);
  if (loaded) tg->Unload();
  return g;
}

namespace {

// Whether a point of the conversion holds the model's TrueType point in
// its bytes.
constexpr bool kSamePointLayout = std::endian::native == std::endian::little &&
                                  sizeof(TTpoint) == sizeof(TTglyphPoint) && offsetof(TTpoint, flag) == 0 &&
                                  offsetof(TTpoint, x) == offsetof(TTglyphPoint, x) &&
                                  offsetof(TTpoint, y) == offsetof(TTglyphPoint, y) &&
                                  std::is_trivially_copyable_v<TTpoint> && std::is_trivially_copyable_v<TTglyphPoint>;

}  // namespace

int CopyTrueTypeGlyphData(TT_GLYPH_CONVERSION& im, GLYPH* g, TTGLYPH* tg) {
  if (tg->kind == TTGLYPH::kEmpty) return 0;
  auto* d = new GLYPHTTDATA();
  d->advanceWidth = tg->advanceWidth;
  d->lsb = tg->leftSideBearing;
  d->advanceHeight = tg->advanceHeight;
  d->tsb = tg->topSideBearing;
  d->y_pels = tg->ltsh;
  d->bbox[0] = tg->xMin, d->bbox[1] = tg->yMin, d->bbox[2] = tg->xMax, d->bbox[3] = tg->yMax;
  // A composite the model could not hold as components (a rotated one) was
  // read as its flattened outline: those points are the glyph's now, or it
  // would be written back empty.
  const bool flattened = tg->kind == TTGLYPH::kComposite && !(g->components && g->components->count > 0) &&
                         g->nodeCount > 0 && !im.ends.empty();
  if (tg->kind == TTGLYPH::kSimple || flattened) {
    const std::vector<uint16_t>& ends = flattened ? im.ends : tg->endPoints;
    const size_t ne = ends.size();
    d->contourCount = int16_t(ne);
    if (ne) {
      d->endPoints = new uint16_t[ne];
      std::copy(ends.begin(), ends.end(), d->endPoints);
    }
    // The points as the conversion read them (scaled, placed).
    const size_t np = im.points.size();
    d->pointCount = int16_t(np);
    if (np) {
      d->points = new TTpoint[np];
      // Where the two records lie alike (the low byte of the flags where
      // the model keeps its flag byte, the high one in its padding), the
      // points go over in one copy.
      if constexpr (kSamePointLayout) {
        std::memcpy(static_cast<void*>(d->points), im.points.data(), np * sizeof(TTpoint));
      } else {
        for (size_t i = 0; i < np; ++i) {
          d->points[i].flag = uint8_t(im.points[i].flags);
          d->points[i].x = im.points[i].x;
          d->points[i].y = im.points[i].y;
        }
      }
    }
  }
  // Programs this long would not survive the glyph's own storage.
  if (!tg->instructions.empty() && tg->instructions.size() <= 29999) {
    d->instructionCount = int16_t(tg->instructions.size());
    d->instructions = new uint8_t[tg->instructions.size()];
    std::memcpy(d->instructions, tg->instructions.data(), tg->instructions.size());
  }
  delete g->ttdata;
  g->ttdata = d;
  return 1;
}

}  // namespace vx
