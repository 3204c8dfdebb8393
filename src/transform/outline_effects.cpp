// The outline effects, built from the contour walkers, the Boolean engine
// and (for the stroked effects) the outline stroker.
#include "transform/outline_effects.h"

#include <cmath>
#include <memory>

#include "base/curve.h"
#include "base/rounding.h"
#include "framework/settings/options.h"
#include "geometry/boolean/overlap.h"
#include "geometry/contours/curve_conversion.h"
#include "model/glyph/glyph.h"
#include "model/outline/contour_direction.h"
#include "model/outline/node.h"
#include "model/outline/outline_iterators.h"
#include "transform/action_base.h"
#include "transform/stroke_services.h"

namespace {

void Feed(OVERLAP* engine, const CONTOUR* c, int layer, int walkFlags) {
  engine->Begin();
  // The layer is limited to what the container has, because a stroked outline may carry fewer
  // layers than the glyph it came from.
  c->Walk(engine, std::min(layer, c->layers - 1), -1, walkFlags);
  engine->End();
}

void Collect(const OVERLAP& engine, CONTOUR* out) {
  SIMPLE_ITERATOR sink(out);
  engine.EmitResult(1, &sink);
}

// The overlaps of a contour removed in place, in layer L.
void RemoveOverlapsInPlace(CONTOUR* c, int layer) {
  OVERLAP engine;
  Feed(&engine, c, layer, 0);
  OVERLAP::RemoveOverlaps(&engine, 2);
  CONTOUR result(c->layers);
  Collect(engine, &result);
  // Replaces the outline only when the result is complete; until then c is merely read.
  c->Assign(&result);
}

// The stroke of an outline with width w (join mode 3), or null.
std::unique_ptr<CONTOUR> Stroke(const CONTOUR* c, double w, int runFlags) {
  // Callers have to deal with null, which also comes back when the stroker itself returns none.
  // The result belongs to the caller.
  if (!StrokeServices.stroke) return nullptr;
  return std::unique_ptr<CONTOUR>(StrokeServices.stroke(c, 0, w, w, 3, runFlags));
}

__RECT<short> Box(const GLYPH* g, int layer) {
  __RECT<short> b;
  g->GetBoundingBox(layer, &b);
  return b;
}

LONGPOINT Plus(LONGPOINT a, LONGPOINT b) { return {a.x + b.x, a.y + b.y}; }

}  // namespace

// ---- Perspective rotation ----
void EFFECT_3DROTATE::Apply(GLYPH* g, FONT*, int layer) {
  if (!g) return;
  g->InvalidateCaches();
  // A negative layer means all layers; any other is limited to the last one.
  const int first = layer < 0 ? 0 : layer, last = layer < 0 ? g->layers - 1 : std::min(layer, g->layers - 1);
  const double ca = std::cos(yAngle), sa = std::sin(yAngle), cb = std::cos(zAngle), sb = std::sin(zAngle);
  for (int l = first; l <= last; ++l) {
    const __RECT<short> b = Box(g, l);
    // The outline turns about the horizontal middle of its box and the baseline, worked out anew
    // for each layer.
    cx = int16_t((b.left + b.right) / 2);
    cy = 0;
    for (int i = 0; i < g->nodeCount; ++i) {
      NODE* n = g->GetNode(i);
      for (int p = 0; p < n->PointCount(); ++p) {
        const double x = n->X(p, l, g->layers) - cx, y = n->Y(p, l, g->layers) - cy;
        const double xr = x * ca, z = x * ca * sa;
        const double y2 = y * cb - z * sb, z2 = y * sb + z * cb;
        const double d = z2 + distance;
        // A point at the eye's depth has no projection: it stays.
        if (d == 0) continue;
        // Perspective division: x - x * z2 / d equals x * distance / d. With a distance of 1000
        // and a depth of 250, a point 100 from the centre lands at 80.
        const double X = xr - xr * z2 / d, Y = y2 - y2 * z2 / d;
        n->SetXY(p, l, g->layers, int16_t(cx + RoundToLong(X)), int16_t(cy + RoundToLong(Y)));
      }
    }
  }
}

// ---- Shadow ----
void EFFECT_SHADOW::Apply(GLYPH* g, FONT*, int layer) {
  // The shadow is the union of the stroked outline in place and the same stroke displaced by (x,
  // y); it is then added to the glyph's own contours.
  if (!g || !StrokeServices.stroke) return;
  g->InvalidateCaches();
  const int L = std::max(0, std::min(layer, g->layers - 1));
  std::unique_ptr<CONTOUR> s1 = Stroke(g, width, 1);
  if (!s1) return;
  CONTOUR c(g->layers);
  // Copied before the stroke is shifted, so that c keeps the undisplaced outline and receives the
  // displaced one afterwards.
  c.AssignAnyLayers(s1.get(), 0);
  s1->ShiftNodes(0, PackShortPoint(x, y), 0, -1);
  CONTOUR moved(g->layers);
  moved.AssignAnyLayers(s1.get(), 0);
  c.AppendNodes(&moved, 0, moved.nodeCount);
  OVERLAP engine;
  Feed(&engine, &c, L, 0);
  OVERLAP::RemoveOverlaps(&engine, 2);
  // Comes after the stroke has been taken, so the glyph's contours now run against the direction
  // they had when they were stroked.
  g->ReverseContours(nullptr);
  CONTOUR r(g->layers);
  Collect(engine, &r);
  g->ExpandLayer(L);
  g->AppendNodes(&r, 0, r.nodeCount);
}

// ---- College outline ----
void EFFECT_COLLEGE::Apply(GLYPH* g, FONT*, int layer) {
  if (!g || !StrokeServices.stroke) return;
  g->InvalidateCaches();
  const bool swapped = g->maskShown != 0;
  // The mask is swapped out for the whole effect and swapped back on the last line. A return added
  // in between would have to swap it back as well.
  if (swapped) GLYPH::SwapMask(g, 0);
  const int L = std::max(0, std::min(layer, g->layers - 1));
  // Taken before the strokes are added, because the scaling at the end brings the enlarged outline
  // back to this size.
  const __RECT<short> B = Box(g, L);
  auto strokeUnion = [&](double w) {
    auto out = std::make_unique<CONTOUR>(g->layers);
    std::unique_ptr<CONTOUR> s = Stroke(g, w, 1);
    // A failed stroke yields an empty container rather than null, so the steps below can append it
    // without a check.
    if (!s) return out;
    OVERLAP engine;
    Feed(&engine, s.get(), 0, 0);
    OVERLAP::RemoveOverlaps(&engine, 2);
    Collect(engine, out.get());
    return out;
  };
  // Both strokes are made from the plain glyph, so they have to exist before anything is appended
  // to it.
  std::unique_ptr<CONTOUR> t1 = strokeUnion(first), t2 = strokeUnion(double(first) + second);
  g->ExpandLayer(L);
  // Only the middle outline is reversed, so the direction changes from the glyph to the first
  // stroke and again to the second.
  t1->ReverseContours(nullptr);
  g->AppendNodes(t1.get(), 0, t1->nodeCount);
  g->AppendNodes(t2.get(), 0, t2->nodeCount);
  const int W = first + second;
  const int dw = int16_t(B.right - B.left), dh = int16_t(B.bottom - B.top);
  // The strokes are reckoned to add W on each side. With a box 500 wide and strokes of 20 and 30,
  // W is 50 and the factor is 500 / 600. A sum of 0 would divide by zero, so the scale stays 1.
  const double sx = 2 * W + dw != 0 ? double(dw) / (2 * W + dw) : 1.0;
  const double sy = 2 * W + dh != 0 ? double(dh) / (2 * W + dh) : 1.0;
  for (int l = 0; l < g->layers; ++l) {
    g->Shift(l, PackShortPoint(int16_t(W), int16_t(W)));
    g->Transform(l, sx, sy, 0, 95);
  }
  if (swapped) GLYPH::SwapMask(g, 0);
}

// ---- Extrusion ----
void EFFECT_3D::Apply(GLYPH* g, FONT*, int layer) {
  // The extrusion sweeps each edge of a widened outline along the depth, unites the resulting
  // faces and adds the result to the reversed glyph.
  if (!g || !StrokeServices.stroke) return;
  g->InvalidateCaches();
  const int L = std::max(0, std::min(layer, g->layers - 1));
  // Three units less than the full width, which the second stroke below uses for its band around
  // this outline.
  std::unique_ptr<CONTOUR> a = Stroke(g, width - 3, 1);
  if (!a) return;
  CONTOUR c(g->layers);
  {
    SIMPLE_ITERATOR sink(&c);
    EFFECT_3D_ITERATOR faces(&sink, {x, y});
    a->Walk(&faces, 0, 0, 0);
  }
  RemoveOverlapsInPlace(&c, L);
  std::unique_ptr<CONTOUR> b = Stroke(a.get(), 3.0, 0);
  // Without the second stroke the faces alone make up the extrusion.
  if (b) {
    CONTOUR bl(g->layers);
    bl.AssignAnyLayers(b.get(), 0);
    RemoveOverlapsInPlace(&bl, L);
    c.AppendNodes(&bl, 0, bl.nodeCount);
    // The band overlaps the faces, so the two are united once more before they go to the glyph.
    RemoveOverlapsInPlace(&c, L);
  }
  g->ExpandLayer(L);
  g->ReverseContours(nullptr);
  g->AppendNodes(&c, 0, c.nodeCount);
}

EFFECT_3D_ITERATOR::EFFECT_3D_ITERATOR(CONTOUR_ITERATOR* sink, LONGPOINT depth) : sink_(sink), depth_(depth) {
  const double len = std::hypot(double(depth.x), double(depth.y));
  // A depth of (0, 0) has no direction, and dividing by its length would fail.
  if (len > 0) ux_ = depth.x / len, uy_ = depth.y / len;
}

void EFFECT_3D_ITERATOR::Begin() { sink_->Begin(); }
// Not passed on to the sink: every face begins and closes a contour of its own there.
void EFFECT_3D_ITERATOR::Move(LONGPOINT p, int) { current_ = start_ = p; }
void EFFECT_3D_ITERATOR::Line(LONGPOINT p) {
  const LONGPOINT seg[2] = {current_, p};
  Segment(seg);
}
void EFFECT_3D_ITERATOR::Segment(const LONGPOINT seg[2]) {
  Face(seg, 1);
  current_ = seg[1];
}

void EFFECT_3D_ITERATOR::Curve(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) {
  const CURVE c(p0, p1, p2, p3);
  // Turned so that the depth points along +y: where the turned curve has a
  // horizontal extreme, the tangent runs along the depth.
  auto turn = [&](LONGPOINT q) {
    const double qx = double(q.x - p0.x), qy = double(q.y - p0.y);
    return LONGPOINT{p0.x + RoundToLong(uy_ * qx - ux_ * qy), p0.y + RoundToLong(ux_ * qx + uy_ * qy)};
  };
  const CURVE turned(turn(p0), turn(p1), turn(p2), turn(p3));
  // Cuts the curve where it runs along the depth. A piece crossing such a point would sweep to
  // both sides and its face would fold over itself. The turned curve supplies only the parameters;
  // the pieces are cut from the original, since a rotation leaves parameters unchanged.
  turned.SplitAtExtremes(
      [&](double t0, double t1) {
        const CURVE s = c.Section(t0, t1);
        const LONGPOINT poly[4] = {s.p0, s.p1, s.p2, s.p3};
        Face(poly, 3);
      },
      CURVE::kExtremesX);
  current_ = p3;
}

void EFFECT_3D_ITERATOR::Quad(LONGPOINT a, LONGPOINT b, LONGPOINT c, int) {
  // Doubled coordinates; the face takes the segment raised to a cubic.
  const LONGPOINT p0{a.x / 2, a.y / 2}, q{b.x / 2, b.y / 2}, p2{c.x / 2, c.y / 2};
  // Each inner control point of the cubic lies two thirds of the way from an end point to the
  // quadratic's control point: from 0 towards 300 it is 200.
  const LONGPOINT c1{p0.x + RoundToLong((q.x - p0.x) * 2.0 / 3), p0.y + RoundToLong((q.y - p0.y) * 2.0 / 3)};
  const LONGPOINT c2{p2.x + RoundToLong((q.x - p2.x) * 2.0 / 3), p2.y + RoundToLong((q.y - p2.y) * 2.0 / 3)};
  const LONGPOINT poly[4] = {p0, c1, c2, p2};
  Face(poly, 3);
  current_ = p2;
}

void EFFECT_3D_ITERATOR::Close() {
  // The closing edge needs a face like any other edge. The sink is not closed here, because Face
  // has already closed its own contour.
  if (current_ != start_) {
    const LONGPOINT seg[2] = {current_, start_};
    Face(seg, 1);
  }
  current_ = start_;
}

void EFFECT_3D_ITERATOR::End() { sink_->End(); }

// Sends the area swept by one segment as a closed contour. n is 1 for a line and 3 for a cubic,
// which gives 4 or 8 polygon points, the most the array holds.
void EFFECT_3D_ITERATOR::Face(const LONGPOINT* p, int n) {
  // The polygon p0..pn, pn + d .. p0 + d, closed.
  LONGPOINT poly[8];
  int k = 0;
  for (int i = 0; i <= n; ++i) poly[k++] = p[i];
  for (int i = n; i >= 0; --i) poly[k++] = Plus(p[i], depth_);
  // The sign tells which way the face would run. Faces of the other sign are sent backwards, so
  // that all have the same direction when they are united. For a curve the control points stand in
  // for its shape.
  const double area = PolygonSignedArea2(poly, size_t(k));
  auto segment = [&](const LONGPOINT* q, bool reversed) {
    if (n == 1) {
      // The sink already stands at the start of the side, so a line needs only the far point.
      sink_->Line(reversed ? q[0] : q[1]);
    } else if (reversed) {
      sink_->Curve(q[3], q[2], q[1], q[0]);
    } else {
      sink_->Curve(q[0], q[1], q[2], q[3]);
    }
  };
  LONGPOINT off[4];
  for (int i = 0; i <= n; ++i) off[i] = Plus(p[i], depth_);
  if (area >= 0) {
    sink_->Move(p[0], 0);
    segment(p, false);
    // Joins the segment to its displaced copy; the opposite side comes from closing the contour.
    sink_->Line(off[n]);
    segment(off, true);
  } else {
    sink_->Move(p[n], 0);
    segment(p, true);
    sink_->Line(off[0]);
    segment(off, false);
  }
  sink_->Close();
}

// ---- Gradient stripes ----
EFFECT_GRADIENT::EFFECT_GRADIENT() {
  const OPTIONS* o = AfxGetOptions();
  // Without options the stripes span -400 to 1000.
  lower = o ? o->FitDescender : -400;
  upper = o ? o->FitAscender : 1000;
}

void EFFECT_GRADIENT::Apply(GLYPH* g, FONT* font, int layer) {
  // Zero steps would make the height of a band a division by zero.
  if (!g || !font || steps == 0) return;
  g->InvalidateCaches();
  const int L = std::max(0, std::min(layer, g->layers - 1));
  std::unique_ptr<CONTOUR> open;
  // Open contours are set aside before the subtraction replaces the outline, and put back at the
  // end.
  if (AfxGetOptionsOrDefaults().EditNotFillOpen) open.reset(g->CopyOpenContours());
  const __RECT<short> b = Box(g, L);
  const double h = double(upper - lower) / steps;
  OVERLAP stripes;
  stripes.Begin();
  for (int i = 1; i <= steps && steps > 0; ++i) {
    // The share of each band that is cut away, always between 0 and 1. With 7 steps from -400 to
    // 1000 a band is 200 high; the first stripe takes 1/8 of it, 25 units centred on -300.
    // Direction 1 reverses the order, so the first takes 7/8, or 175 units.
    const double f = direction != 1 ? double(i) / (steps + 1) : 1 - double(i) / (steps + 1);
    const double s0d = lower + (i - 1) * h + (1 - f) * h * 0.5;
    const int32_t s0 = RoundToLong(s0d), s1 = RoundToLong(s0d + f * h);
    // The stripes reach 5 units past the box on both sides, so that their ends do not coincide
    // with edges of the outline.
    stripes.Move({b.left - 5, s0}, 0);
    stripes.Line({b.left - 5, s1});
    stripes.Line({b.right + 5, s1});
    stripes.Line({b.right + 5, s0});
    stripes.Close();
  }
  stripes.End();
  OVERLAP glyph;
  Feed(&glyph, g, L, 1);
  OVERLAP::Subtract(&glyph, &stripes, 2);
  CONTOUR r(g->layers);
  Collect(glyph, &r);
  g->CONTOUR::Assign(&r);
  if (open) g->AppendNodes(open.get(), 0, open->nodeCount);
}

// ---- Adding nodes ----
// The nodes are rebuilt into a new container; lines and curves are cut into
// pieces of about `step` units measured in layer L, in every layer alike.
void EFFECT_ADDNODES::Apply(GLYPH* g, FONT*, int layer) {
  if (!g || g->nodeCount == 0) return;
  // A step of 0 or less has no pieces to cut: nothing changes.
  if (step <= 0) return;
  g->InvalidateCaches();
  // The rebuilding below knows only moves, lines and cubic curves, so quadratic segments are
  // converted first.
  if (g->HasOffCurvePoints()) ConvertToCubic(g);
  const int Ls = g->layers;
  const int L = std::max(0, std::min(layer, Ls - 1));
  CONTOUR R(Ls);
  // One point per layer, with room for 16 layers.
  LONGPOINT prev[16], start[16];
  // Moves a cut by at most half a piece: a random number of 0 gives +0.5 / k, one of 2147483647
  // gives -0.5 / k.
  auto jitter = [&](int k) { return (0.5 - TransformRandom() / 2147483647.0) / k; };
  auto append = [&](uint16_t header, const LONGPOINT(*pts)[3], int count) {
    NODE n;
    NODE::Init(&n, Ls, header);
    for (int l = 0; l < Ls; ++l)
      for (int p = 0; p < count; ++p) n.SetXY(p, l, Ls, int16_t(pts[l][p].x), int16_t(pts[l][p].y));
    R.AppendNode(&n);
  };
  auto subdivideLine = [&](const LONGPOINT* P, const LONGPOINT* Q, bool closing) {
    const long len = long(std::hypot(double(Q[L].x - P[L].x), double(Q[L].y - P[L].y)));
    if (len == 0) return;
    // Rounds to the nearest number of pieces: with a step of 100, a length of 240 gives 2 and 260
    // gives 3. The count comes from layer L alone, so that all layers receive the same nodes.
    const long k = (len + step / 2) / step;
    LONGPOINT pts[16][3];
    for (long i = 1; i < k; ++i) {
      double t = double(i) / k;
      if (random) t += jitter(int(k));
      for (int l = 0; l < Ls; ++l)
        pts[l][0] = {int16_t(P[l].x + RoundToLong((Q[l].x - P[l].x) * t)),
                     int16_t(P[l].y + RoundToLong((Q[l].y - P[l].y) * t))};
      append(nLINE, pts, 1);
    }
    // On the closing edge the end point is the contour's start, which is there already as its move
    // node.
    if (!closing) {
      for (int l = 0; l < Ls; ++l) pts[l][0] = Q[l];
      append(nLINE, pts, 1);
    }
  };
  bool first = true;
  for (int i = 0; i < g->nodeCount; ++i) {
    const NODE* n = g->GetNode(i);
    LONGPOINT own[16];
    for (int l = 0; l < Ls; ++l) own[l] = {n->X(0, l, Ls), n->Y(0, l, Ls)};
    const int type = n->Type();
    if (type == (nMOVE & 0xFF)) {
      // A new move means that the previous contour is complete, so its closing edge is cut up
      // before the new contour starts.
      if (!first) subdivideLine(prev, start, true);
      first = false;
      LONGPOINT pts[16][3];
      for (int l = 0; l < Ls; ++l) start[l] = pts[l][0] = own[l];
      append(nMOVE, pts, 1);
    } else if (type == (nCURVE & 0xFF)) {
      CURVE c[16];
      for (int l = 0; l < Ls; ++l)
        c[l] = CURVE(prev[l], {n->X(1, l, Ls), n->Y(1, l, Ls)}, {n->X(2, l, Ls), n->Y(2, l, Ls)}, own[l]);
      const long len = long(c[L].ArcLength(10));
      long k = (len + step / 2) / step;
      // A curve shorter than half a step stays one piece: without it its end
      // point would be lost.
      if (k < 1) k = 1;
      double t0 = 0;
      for (long j = 1; j <= k; ++j) {
        double t = double(j) / k;
        if (random) t += jitter(int(k));
        CURVE s[16];
        bool curved = false;
        for (int l = 0; l < Ls; ++l) {
          s[l] = c[l].Section(t0, t);
          // One node type has to serve all layers, so a single layer with a control polygon longer
          // than 10 units keeps the piece a curve in every layer.
          curved |= s[l].ControlPolygonLength() > 10.0;
        }
        LONGPOINT pts[16][3];
        if (!linesOnly && curved) {
          // A curve node holds its end point first and the two control points after it, in the
          // same order in which they are read above.
          for (int l = 0; l < Ls; ++l) pts[l][0] = s[l].p3, pts[l][1] = s[l].p1, pts[l][2] = s[l].p2;
          append(nCURVE, pts, 3);
        } else {
          for (int l = 0; l < Ls; ++l) pts[l][0] = s[l].p3;
          append(nLINE, pts, 1);
        }
        // The next piece starts exactly where this one ended, so the pieces join even when the
        // cuts are random.
        t0 = t;
      }
    } else {
      subdivideLine(prev, own, false);
    }
    // Keeps the original end point, from which the next segment of the source starts.
    for (int l = 0; l < Ls; ++l) prev[l] = own[l];
  }
  // No move follows the last contour, so its closing edge is handled here.
  if (!first) subdivideLine(prev, start, true);
  // The source nodes are read throughout the loop, so the new outline takes their place only now.
  g->CONTOUR::Assign(&R);
}
