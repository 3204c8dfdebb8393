// Hit testing and snapping in the glyph view.
#include "geometry/editing/glyph_hit_test.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/curve.h"
#include "base/view_map.h"
#include "framework/settings/options.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"

namespace {

using SP = __POINT<short, short>;

// The outline of the parameters' layer (or blend) in device coordinates,
// three points per node.
struct DeviceOutline {
  const GLYPH* g;
  std::vector<LONGPOINT> pts;

  DeviceOutline(const GLYPH* glyph, const DRAWPARAMS* params) : g(glyph), pts(size_t(glyph->nodeCount) * 3) {
    // Index p picks the node's own point (0) or one of its control points (1, 2), so node 4's
    // second control point is pts[14]. The points are converted once here, while Type and Selected
    // read the glyph live, so the glyph must outlive this object with its nodes unchanged.
    for (int k = 0; k < g->nodeCount; ++k) params->NodeToDeviceLong(g->GetNode(k), &pts[size_t(k) * 3], g->layers, 0);
  }
  LONGPOINT P(int k, int p = 0) const { return pts[size_t(k) * 3 + size_t(p)]; }
  int Type(int k) const { return g->GetNode(k)->Type(); }
  bool Selected(int k) const { return g->GetNode(k)->IsSelected(); }
};

bool NearPoint(LONGPOINT a, LONGPOINT probe, int tol) { return LONGPOINT::IsNear(a, probe, tol); }

// The segment pass: every straight, cubic and quadratic piece of the device
// outline against the probe; a later hit replaces an earlier one.
class SegmentWalk {
 public:
  SegmentWalk(const DeviceOutline& o, const TOLERANCETEST& probe, bool selectedOnly, bool legs)
      : o_(o), probe_(probe), selectedOnly_(selectedOnly), legs_(legs) {}

  // Walks the nodes once, keeping where the last piece ended (prev_) and, inside a run of
  // off-curve nodes, the control point still waiting for its end (pend_). part and t are written
  // only on a hit, so the caller's defaults survive a miss.
  int Run(int* part, double* t) {
    const int n = o_.g->nodeCount;
    for (int k = 0; k < n; ++k) {
      const LONGPOINT p = o_.P(k);
      switch (o_.Type(k)) {
        case nMOVE:
          // The next move node is what ends a contour in this walk, so the one before it is
          // finished first.
          Close();
          move_ = k;
          start_ = prev_ = p;
          prevNode_ = k;
          inRun_ = false;
          break;
        case nLINE:
          // The waiting off-curve point gets its end here, so this line node ends a quadratic
          // piece and not a straight one.
          if (inRun_) {
            Quad(runStart_, pend_, p, pendNode_, pieceStart_, k, k);
            inRun_ = false;
          } else {
            Line(prev_, p, k, prevNode_, k);
          }
          prev_ = p;
          prevNode_ = k;
          break;
        case nCURVE:
          if (inRun_) {
            // A run ending in a curve ends on its last off-curve point.
            Quad(runStart_, pend_, pend_, pendNode_, pieceStart_, pendNode_, k);
            prev_ = pend_;
            inRun_ = false;
          }
          if (Both(prevNode_, k)) {
            // Every test works on its own copy of the probe, because a hit leaves its parameter in
            // t.
            TOLERANCETEST q = probe_;
            if (CURVE(prev_, o_.P(k, 1), o_.P(k, 2), p).HitTest(&q, 40)) Hit(k, 0, q.t);
          }
          prev_ = p;
          prevNode_ = k;
          break;
        case nOFF:
          // The first off-curve point only opens a run: its piece cannot be tested until the next
          // node tells where it ends.
          if (!inRun_) {
            inRun_ = true;
            runStart_ = prev_;
            pieceStart_ = prevNode_;
          } else {
            // Two off-curve points in a row imply an on-curve point halfway. For start (0,0), off
            // (0,10), off (10,10) and a line node at (10,0), the pieces run from (0,0) to (5,10)
            // and from (5,10) to (10,0).
            const LONGPOINT mid((pend_.x + p.x) / 2, (pend_.y + p.y) / 2);
            Quad(runStart_, pend_, mid, pendNode_, pieceStart_, k, k);
            runStart_ = mid;
            pieceStart_ = pendNode_;
          }
          pend_ = p;
          pendNode_ = k;
          prevNode_ = k;
          break;
        default:
          break;
      }
    }
    // No move node follows the last contour, so it is closed here.
    Close();
    if (result_ >= 0) {
      *part = part_;
      *t = t_;
    }
    return result_;
  }

 private:
  bool Both(int a, int b) const { return !selectedOnly_ || (o_.Selected(a) && o_.Selected(b)); }
  void Hit(int node, int part, double t) {
    result_ = node;
    part_ = part;
    t_ = t;
  }
  void Line(LONGPOINT a, LONGPOINT b, int result, int from, int to) {
    if (!Both(from, to)) return;
    TOLERANCETEST q = probe_;
    if (VECTOR(a, b).Project(&q)) Hit(result, 0, q.t);
  }
  // A hit is reported under the control node off, except on the second leg, which goes to legEnd.
  // The legs are tested before the curve, so a probe near both ends up as part 0.
  void Quad(LONGPOINT a, LONGPOINT c, LONGPOINT b, int off, int from, int to, int legEnd) {
    if (!Both(from, to)) return;
    TOLERANCETEST q = probe_;
    if (legs_) {
      if (VECTOR(a, c).Project(&q)) Hit(off, 3, q.t);
      q = probe_;
      if (VECTOR(c, b).Project(&q)) Hit(legEnd, 3, q.t);
      q = probe_;
    }
    if (SHORTSPLINE(a, c, b).HitTest(&q, 40)) Hit(off, 0, q.t);
  }
  // Closes the contour walked so far: the last piece of a run ends at the
  // start; a closed contour has its implied closing line.
  void Close() {
    if (move_ < 0) return;
    // The open flag decides only about the implied straight line; a run still waiting is ended at
    // the start point either way.
    if (inRun_)
      Quad(runStart_, pend_, start_, pendNode_, pieceStart_, move_, move_);
    else if (!(o_.g->GetNode(move_)->header & nOPEN))
      Line(prev_, start_, move_, prevNode_, move_);
    move_ = -1;
    inRun_ = false;
  }

  const DeviceOutline& o_;
  const TOLERANCETEST probe_;
  const bool selectedOnly_, legs_;
  int move_ = -1, prevNode_ = 0, pendNode_ = 0, pieceStart_ = 0;
  LONGPOINT start_, prev_, pend_, runStart_;
  bool inRun_ = false;
  int result_ = -1, part_ = -1;
  double t_ = 1.0;
};

// The nearest point of what a hit test found: a node's point, a control
// point, or the point at t on the segment.
uint32_t PointOfHit(const GLYPH* g, const DRAWPARAMS* params, int node, int part, double t) {
  // A layer the glyph lacks falls back to layer 0; a negative layer is passed on unchanged
  // together with the weights.
  const int layer = params->layer < g->layers ? params->layer : 0;
  return g->PointOnSegment(layer, params->weights, node, part < 0 ? 0 : part, t);
}

// The outline of a glyph, or of a mask held as a glyph, snapped onto.
bool SnapToOutline(const GLYPH* g, const DRAWPARAMS& params, int tol, uint32_t* p) {
  int part = -1;
  double t = 1.0;
  const int hit = HitTest(g, &params, tol, params.ToDevicePoint(*p), kHitNodes | kHitSegments, &part, &t, -1);
  if (hit < 0) return false;
  *p = PointOfHit(g, &params, hit, part, t);
  return true;
}

}  // namespace

int HitTest(const GLYPH* g, const DRAWPARAMS* params, int tol, uint32_t point, int flags, int* part, double* t,
            int excluded) {
  int localPart;
  double localT;
  // Null outputs are redirected to locals, since the node pass itself reads *part to decide about
  // control points.
  if (!part) part = &localPart;
  if (!t) t = &localT;
  *part = -1;
  *t = 1.0;
  if (!g || !params) return -1;
  int kind = 0;
  // Handles come ahead of nodes and segments whatever flags says, and before the test for an empty
  // outline, so a glyph without nodes can still report one.
  const int handle = params->HitTestHandles(g, tol, point, &kind);
  if (handle >= 0 && handle != excluded) {
    *part = kind;
    return handle;
  }
  if (g->nodeCount == 0) return -1;
  const DeviceOutline o(g, params);
  const SP dp = SP::FromPacked(point);
  const LONGPOINT probe(dp.x, dp.y);
  int result = -1;
  if (flags & kHitNodes) {
    const bool showSelection = DRAWPARAMS::PreferencesOf(params).EditShowSelection != 0;
    for (int k = 0; k < g->nodeCount; ++k) {
      if (k == excluded) continue;
      const bool selected = o.Selected(k);
      // With kHitSelected only selected nodes count. Without it, option bit 1 admits every node,
      // and if that bit is clear only selected ones pass.
      if ((flags & kHitSelected) ? !selected : !((params->options & 1) || selected)) continue;
      // The loop goes on after a hit, so of several node points within tol the last one wins, and
      // it also replaces a control point found earlier.
      if (NearPoint(o.P(k), probe, tol)) {
        *part = 0;
        result = k;
      }
      const bool controls = (params->options & 2) || (showSelection && selected && k > 0 && o.Selected(k - 1));
      // A control point counts only while nothing has been found. If node 3's first control point
      // and node 7's own point are both near, 3 with part 1 gives way to 7 with part 0; had node
      // 3's own point been hit, node 7's control points would not be tried.
      if (o.Type(k) == nCURVE && controls && *part == -1) {
        if (NearPoint(o.P(k, 1), probe, tol)) {
          *part = 1;
          result = k;
        } else if (NearPoint(o.P(k, 2), probe, tol)) {
          *part = 2;
          result = k;
        }
      }
    }
  }
  // Segments are a fallback: a node or control point within reach hides them. excluded plays no
  // part in this pass.
  if (result < 0 && (flags & kHitSegments)) {
    const TOLERANCETEST probeTest(probe.x, probe.y, tol);
    result = SegmentWalk(o, probeTest, (flags & kHitSelected) != 0, (params->options & 2) != 0).Run(part, t);
  }
  return result;
}

int HitTestComponents(const GLYPH* g, const DRAWPARAMS* params, int tol, uint32_t point,
                      const EXARRAY<GLYPH*>* glyphs) {
  if (!g || !g->components) return -1;
  for (int c = 0; c < g->components->count; ++c) {
    // The transformed copy belongs to this turn of the loop and is freed at its end. A component
    // that yields no shape is skipped, and the others keep their indices.
    std::unique_ptr<GLYPH> shape(g->components->data[c].GetTransformedGlyph(glyphs));
    if (!shape) continue;
    // A component glyph of fewer layers is shown in its last one.
    DRAWPARAMS local = *params;
    if (local.layer >= shape->layers) local.layer = shape->layers - 1;
    if (HitTest(shape.get(), &local, tol, point, kHitNodes | kHitSegments, nullptr, nullptr, -1) >= 0) return c;
  }
  return -1;
}

int HitTestOtherLayers(const GLYPH* g, const DRAWPARAMS* params, int tol, uint32_t point,
                       const EXARRAY<GLYPH*>* glyphs) {
  if (!g || !params || g->layers < 2) return -1;
  for (int l = 0; l < g->layers; ++l) {
    // Layers are tried from 0 upwards and the first hit ends the search. With a negative
    // params->layer, none is left out as the current one.
    if (l == params->layer || !(params->layerMask & (1u << l))) continue;
    // Options 0: in another layer only selected nodes can be hit.
    DRAWPARAMS other(l, params->weights, 0, params->viewmap, params->layerMask);
    // The constructor is not given the preferences, so they are copied by hand; the node pass
    // reads them through PreferencesOf.
    other.preferences = params->preferences;
    if (HitTest(g, &other, tol, point, kHitNodes | kHitSegments, nullptr, nullptr, -1) >= 0) return l;
    if (glyphs && g->components && g->components->count > 0 && HitTestComponents(g, &other, tol, point, glyphs) >= 0)
      return l;
  }
  return -1;
}

int SnapPoint(const GLYPH* g, const DRAWPARAMS* params, int tol, int flags, uint32_t* point,
              const GLYPHGUIDES* fontGuides, const GLYPH* second, const EXARRAY<uint32_t>* points) {
  if (!g || !params || !point) return 0;
  const uint32_t opts = params->options;
  int x = PackedX(*point), y = PackedY(*point);
  // The lambdas capture x and y by reference, so each stage below tests the point as the earlier
  // stages left it, and the last stage to hit decides. Reordering the stages changes which target
  // wins.
  auto packed = [&]() { return PackShortPoint(x, y); };
  auto device = [&]() { return params->ToDevicePoint(packed()); };
  auto nearX = [&](int a, int b) { return std::abs(params->ToDeviceX(a) - params->ToDeviceX(b)) <= tol; };
  auto nearY = [&](int a, int b) { return std::abs(params->ToDeviceY(a) - params->ToDeviceY(b)) <= tol; };

  if ((flags & kSnapGrid) && (opts & 0x00080000)) {
    // A step below 2 becomes 1, which leaves the coordinate as it is.
    const int sx = params->gridX < 2 ? 1 : params->gridX, sy = params->gridY < 2 ? 1 : params->gridY;
    // Rounds to the nearest grid line, halves downwards: with a step of 10, 26 gives 30, 25 gives
    // 20 and -25 gives -30.
    const int gx = sx * int(std::ceil(double(x) / sx - 0.5)), gy = sy * int(std::ceil(double(y) / sy - 0.5));
    if (nearX(gx, x)) x = gx;
    if (nearY(gy, y)) y = gy;
  }
  if ((flags & kSnapMetrics) && (opts & 0x00000800)) {
    // All the bits come from one test, made before any of them moves the point. Where two bits set
    // the same coordinate, the later line wins: with bits 1 and 2 both set, x becomes the advance.
    const int bits = params->HitTestMetrics(g, tol, device(), 0);
    const uint32_t advance = g->GetAdvance(params->layer, params->weights);
    if (bits & 1) x = 0;
    if (bits & 2) x = PackedX(advance);
    if (bits & 4) y = 0;
    if (bits & 8) y = PackedY(advance);
    if ((bits & 16) && g->vsb) y = g->vsb[params->layer < 0 ? 0 : params->layer];
  }
  if ((flags & kSnapSecondGlyph) && (opts & 0x00002000) && second && second->nodeCount < 500) {
    // Every node of the other glyph can be hit.
    DRAWPARAMS other(0, nullptr, 0x01, params->viewmap, 1);
    other.preferences = params->preferences;
    uint32_t p = packed();
    if (SnapToOutline(second, other, tol, &p)) x = PackedX(p), y = PackedY(p);
  }
  // The mask is tested at the glyph's own layer and weights, hence the demand for equal layer
  // counts.
  if ((flags & kSnapMask) && (opts & 0x00100000) && g->mask && g->mask->nodeCount < 500 &&
      g->mask->layers == g->layers) {
    // HitTest takes a GLYPH, so the mask's nodes are copied into a temporary one.
    GLYPH mask(g->layers);
    mask.CONTOUR::Assign(g->mask);
    DRAWPARAMS other(params->layer, params->weights, 0x01, params->viewmap, params->layerMask);
    other.preferences = params->preferences;
    uint32_t p = packed();
    if (SnapToOutline(&mask, other, tol, &p)) x = PackedX(p), y = PackedY(p);
  }
  if ((flags & kSnapHints) && (opts & 0x00010000) && g->hints) {
    int coord = 0, edge = 0;
    // Direction 1 yields y and direction 2 yields x. A link is tried only when no hint is hit, and
    // the x test already sees the new y.
    if (g->hints->HitTestHint(*params, device(), tol, 1, &edge, &coord) >= 0 ||
        g->hints->HitTestLink(g, *params, device(), tol, 1, &edge, &coord) >= 0)
      y = coord;
    if (g->hints->HitTestHint(*params, device(), tol, 2, &edge, &coord) >= 0 ||
        g->hints->HitTestLink(g, *params, device(), tol, 2, &edge, &coord) >= 0)
      x = coord;
  }
  if ((flags & kSnapGuides) && (opts & 0x00040000)) {
    int coord = 0;
    for (int kind = 1; kind <= 2; ++kind) {
      // The glyph's own guides go first; the font's are asked only when none of them is hit.
      bool hit = g->guides && g->guides->HitTestGuide(*params, device(), tol, kind, &coord) >= 0;
      if (!hit && fontGuides) hit = fontGuides->HitTestGuide(*params, device(), tol, kind, &coord) >= 0;
      if (hit) (kind == 1 ? y : x) = coord;
    }
  }
  if (flags & kSnapNodes) {
    if (points) {
      if (DRAWPARAMS::PreferencesOf(params).ContourSnapAllPoints) {
        // x and y each from the listed point nearest in that coordinate.
        int bestX = 1000, bestY = 1000, nx = x, ny = y;
        // Distances are measured from the unmoved x and y, which change only after the loop. At
        // one pixel per unit and tol 3, the point (100,100) with candidates (102,300) and (400,99)
        // ends at (102,99). On equal distances the earlier candidate stays.
        for (int k = 0; k < points->count; ++k) {
          const int px = PackedX(points->data[k]), py = PackedY(points->data[k]);
          const int dx = std::abs(params->ToDeviceX(px) - params->ToDeviceX(x));
          const int dy = std::abs(params->ToDeviceY(py) - params->ToDeviceY(y));
          if (dx <= tol && dx < bestX) bestX = dx, nx = px;
          if (dy <= tol && dy < bestY) bestY = dy, ny = py;
        }
        x = nx, y = ny;
      } else {
        for (int k = 0; k < points->count; ++k) {
          const int px = PackedX(points->data[k]), py = PackedY(points->data[k]);
          // Here a single point has to be near in both coordinates, and the first such point in
          // the list is taken even if a later one is closer.
          if (nearX(px, x) && nearY(py, y)) {
            x = px, y = py;
            break;
          }
        }
      }
    } else {
      uint32_t p = packed();
      if (SnapToOutline(g, *params, tol, &p)) x = PackedX(p), y = PackedY(p);
    }
  }
  if ((flags & kSnapAnchors) && (opts & 0x00800000) && g->otdata && g->otdata->anchors.count > 0) {
    const int a = params->HitTestAnchor(g, tol, device());
    if (a >= 0) {
      const LONGPOINT p = params->GetLayerPoint(g->otdata->anchors.data[a].positions);
      x = p.x, y = p.y;
    }
  }
  *point = packed();
  return 0;
}
