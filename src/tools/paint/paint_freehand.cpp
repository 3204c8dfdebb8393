// The paint subtools that draw freely: the pencil, the polygon, the lasso,
// and the text subtool that places a line of text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "base/curve_fit.h"
#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "geometry/boolean/glyph_overlap.h"
#include "geometry/boolean/overlap.h"
#include "geometry/editing/glyph_hit_test.h"
#include "geometry/fitting/curve_approximation.h"
#include "geometry/fitting/polyline_simplify.h"
#include "geometry/stroking/outline_stroker.h"
#include "graphics/afxdc.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/outline/outline_iterators.h"
#include "platform/text_encoding.h"
#include "tools/paint/paint_math.h"
#include "tools/paint/paint_subtools.h"
#include "tools/paint/paint_text.h"
#include "tools/paint/paint_tool.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

// A one-layer node record.
void AddPaintNode(CONTOUR* c, uint16_t header, std::initializer_list<LONGPOINT> points) {
  NODE rec;
  NODE::Init(&rec, 1, header);
  int k = 0;
  // Point 0 is the node itself and the control points follow, so a curve is passed as end, first
  // handle, second handle.
  for (LONGPOINT p : points) rec.SetXY(k++, 0, 1, int(p.x), int(p.y));
  c->AppendNode(&rec);
}

// One layer's outline cut by a closed polygon: the part inside the polygon
// and the part outside it (with the open contours, untouched, while they
// are not filled).
int SplitLayerByLoop(const CONTOUR* g, int layer, const CONTOUR* loop, bool keepOpen, CONTOUR* inside,
                     CONTOUR* outside) {
  // A nonzero return is the error code of the region operation, and the two outputs are then
  // incomplete and must be dropped.
  const int walkFlags = keepOpen ? 1 : 0;
  {
    OVERLAP a, b;
    a.Begin();
    g->Walk(&a, layer, -1, walkFlags);
    a.End();
    b.Begin();
    loop->Walk(&b, 0, -1, 0);
    b.End();
    if (const int code = OVERLAP::Combine(&a, &b, 0)) return code;
    SIMPLE_ITERATOR sink(inside);
    a.EmitResult(2, &sink);
  }
  // Both operands are built again because the first operation left its result in the earlier pair.
  OVERLAP a, b;
  a.Begin();
  g->Walk(&a, layer, -1, walkFlags);
  a.End();
  b.Begin();
  loop->Walk(&b, 0, -1, 0);
  b.End();
  if (const int code = OVERLAP::Subtract(&a, &b, 0)) return code;
  SIMPLE_ITERATOR sink(outside);
  a.EmitResult(1, &sink);
  // The second walk adds the open contours to the outside part, after the first walks were told to
  // treat them separately.
  if (keepOpen) g->Walk(&sink, layer, -1, 2);
  return 0;
}

}  // namespace

// ---- Pencil -------------------------------------------------------------------------------

int32_t HitPaintOutline(const CEditWnd* canvas, uint32_t point, double* t) {
  // The result names the node that ends the hit segment. A t of 1 means the node itself, a smaller
  // t a point within the segment. On -1 the caller's t is left alone.
  GLYPH* g = canvas->glyph;
  if (!g || g->nodeCount == 0) return -1;
  int part = -1;
  double at = 1.0;
  const int node = HitTest(g, ToolDrawParams(const_cast<CEditWnd*>(canvas)), AfxGetOptionsOrDefaults().EditHitDistance,
                           PackShortPoint(CanvasH(point), CanvasV(point)), kHitNodes | kHitSegments, &part, &at, -1);
  // Only the outline itself: no control point and no quadratic leg.
  if (node < 0 || part != 0) return -1;
  // Callers split the hit segment with InsertNode, so a hit part way along is refused when it is
  // reported on a move node. The next test refuses a hit directly on an off-curve node.
  if (at < 1.0 && g->GetNode(node)->Type() == nMOVE) return -1;
  if (at >= 1.0 && g->GetNode(node)->Type() == nOFF) return -1;
  *t = std::min(at, 1.0);
  return node;
}

int32_t PENSUBTOOL::HitOutline(uint32_t point, double* t) const { return HitPaintOutline(canvas, point, t); }

void FindPathEnds(CEditWnd* canvas, uint32_t point, int32_t* startNode, double* startT, int32_t* endNode,
                  double* endT) {
  GLYPH* g = canvas->glyph;
  *endNode = -1;
  *endT = 1.0;
  // Turns both ends of a drawn path into real nodes, splitting segments where needed. Without a
  // start node no end is looked for, so the path stays a separate contour.
  if (*startNode < 0 || !g) return;
  *endNode = HitPaintOutline(canvas, point, endT);
  // Start and end must share a contour, because the outline between them is going to be replaced.
  // An end on another contour is dropped.
  if (*endNode >= 0 && g->GetContourStart(*endNode) != g->GetContourStart(*startNode)) *endNode = -1;
  DRAWPARAMS* params = ToolDrawParams(canvas);
  // The start is split first, and the inserted node shifts what comes after it: an end at node 7
  // becomes 8 when the start splits segment 4.
  if (*startT < 1.0) {
    const int s = *startNode;
    const double split = *startT;
    const int made = g->InsertNode(params, s, split);
    if (made >= 0) {
      *startNode = made;
      // If both ends lie on one segment, the end's t is rescaled to its half. With a split at 0.4,
      // an end at 0.7 becomes (0.7 - 0.4) / 0.6 = 0.5 on the second half, and an end at 0.2
      // becomes 0.5 on the first.
      if (*endNode > s || (*endNode == s && *endT >= 1.0)) {
        ++*endNode;
      } else if (*endNode == s) {
        // The end lies on the same split segment: re-expressed on the
        // part it is on.
        if (*endT >= split) {
          *endNode = s + 1;
          *endT = (*endT - split) / (1 - split);
        } else {
          *endT = *endT / split;
        }
      }
    }
  }
  if (*endNode >= 0 && *endT < 1.0) {
    const int e = *endNode;
    const int made = g->InsertNode(params, e, *endT);
    if (made >= 0) {
      *endNode = made;
      // Equality counts too: when the end lies before the start on the same segment, the new end
      // node takes the start's index and pushes the start up by one.
      if (*startNode >= e) ++*startNode;
    }
  }
}

void PENSUBTOOL::ChooseCursor() { cursorId = 134; }

void PENSUBTOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  if (busy || !canvas->HasGlyph() || canvas->glyphIndex < 0) return;
  BeginGesture();
  startNode = endNode = -1;
  startT = endT = 1.0;
  // Holding Command skips the hit test, so a stroke begun on the outline still becomes a contour
  // of its own.
  if (!(flags & kToolCommandKey)) startNode = HitOutline(point, &startT);
  StartStroke(PlainFontPoint(point));
}

void PENSUBTOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  double t = 1.0;
  // The cursor is set again only when it changes, and the move then goes on to the base class.
  const int16_t wanted = HitOutline(point, &t) >= 0 ? overCursorId : 134;
  if (wanted != cursorId) {
    cursorId = wanted;
    ShowCursor();
  }
  CONTOURCORESUBTOOL::OnMouseMove(flags, point);
}

void PENSUBTOOL::DrawSegment(bool, int, LONGPOINT from, LONGPOINT to, AFXDC* dc) {
  const LONGPOINT a = ToDevice(from), b = ToDevice(to);
  dc->SelectPen(ToolPen(7));
  dc->MoveTo(a.x, a.y);
  dc->LineTo(b.x, b.y);
}

void PENSUBTOOL::OnLButtonUp(uint32_t flags, uint32_t point) {
  if (!busy) return;
  busy = 0;
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  // Must come before FinishStroke: it may insert nodes, and the indexes it leaves in startNode and
  // endNode are the ones the splice uses.
  FindPathEnds(canvas, point, &startNode, &startT, &endNode, &endT);
  FinishStroke(flags);
  EndGesture();
}

// A stroke that began off the outline is appended as a new open contour. One that began on it is
// inserted after the start node and, if it also ended there, replaces the nodes in between.
void PENSUBTOOL::FinishStroke(uint32_t flags) {
  GLYPH* g = canvas->glyph;
  if (!g || points.size() < 2) return;
  std::vector<LONGPOINT> path = SimplifyPolyline(points, 30.0);
  const int L = g->layers;
  const int layer = std::clamp(canvas->drawParams.layer, 0, L - 1);
  const bool shift = (flags & kToolShiftKey) != 0;
  NODE rec;
  if (startNode < 0) {
    CONTOUR run(L);
    for (size_t i = 0; i < path.size(); ++i) {
      NODE::Init(&rec, L, i == 0 ? uint16_t(nMOVE | nOPEN) : nLINE);
      // A separate stroke has no node to take offsets from, so all layers get the same
      // coordinates.
      for (int l = 0; l < L; ++l) rec.SetXY(0, l, L, int(path[i].x), int(path[i].y));
      run.AppendNode(&rec);
    }
    const int last = run.nodeCount - 1;
    // Shift selects the other fitting routine; the same choice is made for a spliced stroke below.
    if (shift)
      APPROX_ITERATOR::FitPoints(&run, 0, last, 0, 0);
    else
      APPROX_ITERATOR::ApproximateNodes(&run, layer, nullptr, 0, last, nullptr, nullptr, 40.0);
    g->UnselectAll();
    run.SelectAll();
    g->AppendNodes(&run, 0, run.nodeCount);
  } else {
    // The run continues from the start node in every layer, shifted by
    // that layer's offset of the start node.
    std::vector<uint32_t> offsets(size_t(L), 0);
    // If the start node is at x 100 in the current layer and 120 in another, the whole run is
    // drawn 20 units further right in that other layer.
    const NODE* s = g->GetNode(startNode);
    for (int l = 0; l < L; ++l)
      offsets[size_t(l)] = PackShortPoint(s->X(0, l, L) - s->X(0, layer, L), s->Y(0, l, L) - s->Y(0, layer, L));
    int from = startNode, to = endNode;
    // Nodes can only be replaced in index order, so a stroke that ends at a lower index is
    // reversed and the two ends trade places.
    if (to >= 0 && to < from) {
      std::swap(from, to);
      std::reverse(path.begin(), path.end());
    }
    // The drawn path starts at the press (the start node): the new nodes
    // are its other points.
    CONTOUR run(L);
    for (size_t i = 1; i < path.size(); ++i) {
      NODE::Init(&rec, L, nLINE);
      LONGPOINT p = path[i];
      // The pointer was released near the end node, not exactly on it, so the last point is moved
      // onto the node.
      if (to >= 0 && i + 1 == path.size()) {
        const NODE* e = g->GetNode(to);
        p = LONGPOINT(e->X(0, layer, L), e->Y(0, layer, L));
      }
      for (int l = 0; l < L; ++l)
        rec.SetXY(0, l, L, int(p.x + PackedX(offsets[size_t(l)])), int(p.y + PackedY(offsets[size_t(l)])));
      run.AppendNode(&rec);
    }
    if (to >= 0 && run.nodeCount > 0) {
      // The last new node takes the end node's place in every layer.
      const NODE* e = g->GetNode(to);
      NODE* last = run.GetNode(run.nodeCount - 1);
      // The shift by the start node's offset need not match the end node in the other layers, so
      // its exact position is copied for each of them.
      for (int l = 0; l < L; ++l) last->SetXY(0, l, L, e->X(0, l, L), e->Y(0, l, L));
    }
    g->UnselectAll();
    // Node numbers change between here and EndChange, so deletion, insertion and fitting all stay
    // inside this pair when the glyph has hints.
    if (g->hints) g->hints->BeginChange(g);
    // The old end node goes as well, since the run's last node stands in for it. From 3 to 7,
    // nodes 4 to 7 are deleted and the run goes in at 4.
    if (to > from) g->DeleteNodes(from + 1, to - from);
    run.SelectAll();
    g->InsertNodes(&run, from + 1, 0, run.nodeCount);
    // Index of the last inserted node: 5 nodes after node 3 occupy 4 to 8. The fit starts at the
    // old node 3 so that the first new segment is included.
    const int last = from + run.nodeCount;
    if (shift)
      APPROX_ITERATOR::FitPoints(g, from, last, 0, 0);
    else
      APPROX_ITERATOR::ApproximateNodes(g, layer, offsets.data(), from, last, nullptr, nullptr, 40.0);
    if (g->hints) g->hints->EndChange(g);
  }
  g->InvalidateCaches();
  g->MarkSmoothNodes(0);
  canvas->Invalidate();
}

int32_t PENSUBTOOL::GetMeterInfo(int32_t* x, int32_t* y) {
  if (!busy || points.empty()) return 0;
  ToolReportPointToMeter(canvas, int32_t(points.back().x), int32_t(points.back().y), x, y);
  return 3;
}

// ---- Polygon ------------------------------------------------------------------------------

void POLYGONSUBTOOL::SetUpPending(LONGPOINT p) {
  // The pending node is the segment from the last placed node to the pointer. It is not part of
  // the polygon until the next press stores it.
  PolyNode n;
  n.p = p;
  if (nodes.empty()) {
    n.type = nMOVE;
  } else if (nodes.back().type == nCURVE) {
    const PolyNode& last = nodes.back();
    if (freehand) {
      // The next freehand curve starts from the node and bends as the trail
      // goes.
      n.type = nCURVE;
      n.c1 = last.p;
      n.c2 = p;
    } else if (last.c2 == last.p) {
      n.type = nLINE;
    } else {
      // A smooth continuation: the last handle reflected through the node.
      n.type = nCURVE;
      // Twice the node minus the handle: a node at 100, 100 with its handle at 80, 90 gives an
      // outgoing handle at 120, 110.
      n.c1 = PaintMinus(PaintPlus(last.p, last.p), last.c2);
      n.c2 = p;
    }
  } else {
    n.type = nLINE;
  }
  pending = n;
}

void POLYGONSUBTOOL::ChooseCursor() {
  double t = 1.0;
  // The outline matters only where the polygon can join it: before it begins, or while drawing one
  // that began on the outline. A trace never joins. A hoverPoint of zero counts as no pointer
  // position yet.
  const bool over = !trace && (!busy || startNode >= 0) && hoverPoint && HitPaintOutline(canvas, hoverPoint, &t) >= 0;
  cursorId = over ? 212 : 207;
}

void POLYGONSUBTOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  if (handleDrag || !canvas->HasGlyph()) return;
  moved = 0;
  trail.clear();
  const LONGPOINT m = ToFontPoint(flags, point);
  if (!busy) {
    // A polygon begun on the outline continues it from there.
    startNode = endNode = -1;
    startT = endT = 1.0;
    if (!(flags & kToolCommandKey)) startNode = HitPaintOutline(canvas, point, &startT);
    BeginGesture();
    nodes.clear();
    // With no nodes yet this makes the move node, which is stored at once. The second call then
    // sees that node and prepares the first real segment.
    SetUpPending(m);
    nodes.push_back(pending);
    SetUpPending(m);
    pointer = m;
    canvas->Invalidate();
    return;
  }
  // A later press places the pending node and opens a handle drag. Until release, pointer moves
  // shape the curve around that node instead of moving the next one.
  pending.p = m;
  nodes.push_back(pending);
  pointer = m;
  handleDrag = 1;
  canvas->Invalidate();
}

void POLYGONSUBTOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  hoverPoint = point;
  ChooseCursor();
  ShowCursor();
  if (!busy || nodes.empty()) return;
  LONGPOINT m = ToFontPoint(flags, point);
  const LONGPOINT l = nodes.back().p;
  // With Shift the segment turns in fixed angle steps around the last placed node.
  if (flags & kToolShiftKey) m = SnapAngle(l, m, kPaintStep15);
  if (m == pointer) return;
  // Near the first node the polygon closes on it.
  if (nodes.size() >= 2 && PaintSquaredDistance(ToDevice(m), ToDevice(nodes.front().p)) <= 9) m = nodes.front().p;
  // A handle drag starts only beyond 3 device pixels (a squared distance over 9), so an unsteady
  // click does not turn a line into a curve.
  if (handleDrag && !moved && PaintSquaredDistance(ToDevice(m), ToDevice(l)) <= 9) return;
  pointer = m;
  if (handleDrag) {
    PolyNode& last = nodes.back();
    if (pending.type == nCURVE) {
      // The incoming handle mirrors the pointer; the next curve leaves
      // toward it.
      last.c2 = PaintMinus(PaintPlus(l, l), m);
      pending.c1 = m;
    } else {
      // Dragging a handle out of a line's end makes it a curve that leaves
      // smoothly.
      if (last.type == nLINE && nodes.size() >= 2) {
        // The line had no handles, so its first one is placed on the previous node. Its second is
        // then mirrored from the pointer like that of any curve.
        last.type = nCURVE;
        last.c1 = nodes[nodes.size() - 2].p;
      }
      if (last.type == nCURVE) {
        last.c2 = PaintMinus(PaintPlus(l, l), m);
        pending.type = nCURVE;
        pending.c1 = m;
        // The next curve gets its outgoing handle now, while its other handle rests on its end
        // until the pointer moves on.
        pending.c2 = pending.p;
      }
    }
    moved = 1;
  } else {
    pending.p = m;
    if (pending.type == nCURVE && freehand) {
      trail.push_back(m);
      FitTrail();
    } else if (pending.type == nCURVE) {
      // The direction in which the curve leaves the last node decides where its end handle goes.
      // The Option key also resets the length of the leaving handle.
      const LONGPOINT d = PaintMinus(pending.c1, l);
      const double mx = double(m.x - l.x), my = double(m.y - l.y);
      const bool option = (flags & kToolOptionKey) != 0;
      // The curve leaves almost horizontally, so it arrives vertically. From 0, 0 to 100, 50 the
      // end handle is at 100, 50 - 50 * kPaintHandle, and Option puts the first handle at 100 *
      // kPaintHandle, 0. The next case is the same with the axes exchanged.
      if (std::abs(d.y) < 3 && std::abs(d.x) > 10) {
        pending.c2 = LONGPOINT(m.x, m.y - PaintRound(my * kPaintHandle));
        if (option) pending.c1 = LONGPOINT(l.x + PaintRound(mx * kPaintHandle), l.y);
      } else if (std::abs(d.x) < 3 && std::abs(d.y) > 10) {
        pending.c2 = LONGPOINT(m.x - PaintRound(mx * kPaintHandle), m.y);
        if (option) pending.c1 = LONGPOINT(l.x, l.y + PaintRound(my * kPaintHandle));
      } else if (PaintSquaredDistance(pending.c1, l) >= 17 && PaintSquaredDistance(m, l) >= 17) {
        // The same construction for a slanted direction. The cross product measures how far the
        // pointer lies to the side of the leaving direction, and the end handle steps back by that
        // share; the dot product gives the share along it. The distance tests above keep both
        // lengths from being zero.
        const double dl = std::hypot(double(d.x), double(d.y)), s = std::hypot(mx, my);
        const double ux = d.x / dl, uy = d.y / dl, vx = mx / s, vy = my / s;
        const double cross = ux * vy - uy * vx;
        pending.c2 = LONGPOINT(m.x + PaintRound(uy * cross * s * kPaintHandle),
                               m.y + PaintRound(-ux * cross * s * kPaintHandle));
        if (option) {
          const double dot = ux * vx + uy * vy;
          pending.c1 =
              LONGPOINT(l.x + PaintRound(ux * dot * s * kPaintHandle), l.y + PaintRound(uy * dot * s * kPaintHandle));
        }
      } else {
        // Too short for a direction, so the handles go to the third points. From 0, 0 to 90, 30
        // they are at 60, 20 and, with Option, 30, 10.
        pending.c2 = LONGPOINT((2 * m.x + l.x) / 3, (2 * m.y + l.y) / 3);
        if (option) pending.c1 = LONGPOINT((2 * l.x + m.x) / 3, (2 * l.y + m.y) / 3);
      }
    }
  }
  canvas->Invalidate();
}

void POLYGONSUBTOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (!handleDrag) return;
  handleDrag = 0;
  // SetUpPending overwrites pending, so the dragged handle is copied first and put back below.
  const PolyNode kept = pending;
  SetUpPending(pointer);
  if (kept.type == nCURVE && moved) {
    // The next curve leaves toward where the handle was dragged.
    pending.type = nCURVE;
    pending.c1 = kept.c1;
    pending.c2 = pending.p;
  }
  canvas->Invalidate();
}

void POLYGONSUBTOOL::ContinuationHandles() {
  // These handles depend on a settled last node, so nothing changes during a handle drag, in a
  // trace or without nodes.
  if (handleDrag || trace || nodes.empty()) return;
  const LONGPOINT l = nodes.back().p, e = pending.p;
  pending.type = nCURVE;
  pending.c2 = e;
  // Projects the end onto the direction in which the outline arrives. Arriving from 0, 0 at 10, 0
  // with the end at 40, 25 gives a length of 30 and a handle at 40, 0. An end behind the node
  // gives length 0, and the handle stays on the node.
  const auto along = [&](LONGPOINT from) {
    const double ux0 = double(l.x - from.x), uy0 = double(l.y - from.y), len = std::hypot(ux0, uy0);
    const double ux = ux0 / len, uy = uy0 / len;
    const double k = std::max(0.0, (e.x - l.x) * ux + (e.y - l.y) * uy);
    return LONGPOINT(l.x + PaintRound(ux * k), l.y + PaintRound(uy * k));
  };
  const PolyNode& last = nodes.back();
  if (last.type == nCURVE && last.c2 != l) {
    // Calling along needs some distance to take a direction from, so a very short incoming handle
    // is simply mirrored.
    pending.c1 = PaintSquaredDistance(l, last.c2) > 15 ? along(last.c2) : PaintMinus(PaintPlus(l, l), last.c2);
  } else if (nodes.size() < 2 || PaintSquaredDistance(nodes[nodes.size() - 2].p, l) < 16) {
    // There is no earlier segment long enough to give a direction, so the first handle rests on
    // the end.
    pending.c1 = e;
  } else {
    pending.c1 = along(nodes[nodes.size() - 2].p);
  }
}

void POLYGONSUBTOOL::FitTrail() {
  if (nodes.empty() || trail.empty()) return;
  // A long trail is thinned to every second point rather than cut, so the fit still covers its
  // whole length. Of 6 points, 0, 2 and 4 stay, and the last is then replaced by point 5.
  if (trail.size() > kTrailLimit) {
    std::vector<LONGPOINT> half;
    for (size_t i = 0; i < trail.size(); i += 2) half.push_back(trail[i]);
    // The curve still ends at the pointer.
    half.back() = trail.back();
    trail = std::move(half);
  }
  const PolyNode& last = nodes.back();
  const LONGPOINT l = last.p;
  // The curve leaves the node the way the outline arrives there.
  LONGPOINT into(0, 0);
  if (last.type == nCURVE && last.c2 != l)
    into = PaintMinus(l, last.c2);
  else if (nodes.size() >= 2)
    into = PaintMinus(l, nodes[nodes.size() - 2].p);
  ARC_MOMENTS fit;
  // Fitting starts at the node. Points equal to the one before are left out, including leading
  // ones on the node itself.
  fit.Start(l);
  LONGPOINT at = l;
  for (const LONGPOINT p : trail)
    if (p != at) {
      fit.AddPoint(p);
      at = p;
    }
  pending.type = nCURVE;
  // Every point lay on the node, so there is nothing to fit and the curve collapses to that point.
  if (at == l) {
    pending.c1 = pending.c2 = pending.p = l;
    return;
  }
  const CURVE c = fit.FitCurve(into, LONGPOINT(0, 0));
  pending.c1 = c.p1;
  pending.c2 = c.p2;
  // The end is taken from the fit, so the drawn segment and the stored node agree.
  pending.p = c.p3;
}

bool POLYGONSUBTOOL::OnTab() {
  if (!busy || handleDrag || pending.type == nMOVE) return false;
  // Switches between a line and a curve, and either choice ends the following of the pointer's
  // trail.
  freehand = 0;
  if (pending.type == nCURVE)
    pending.type = nLINE;
  else
    ContinuationHandles();
  canvas->Invalidate();
  return true;
}

bool POLYGONSUBTOOL::OnKeyDown(uint32_t key, uint32_t, uint32_t) {
  if (!busy || handleDrag || pending.type == nMOVE) return false;
  switch (key) {
    case 51:  // Delete: the last node goes
      // The pending segment was built for the removed node, so it is built again from the new last
      // one. Removing the only node ends the polygon.
      nodes.pop_back();
      if (nodes.empty()) {
        busy = 0;
        if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
      } else {
        SetUpPending(pointer);
      }
      canvas->Invalidate();
      return true;
    case 48:  // Tab
      return OnTab();
    case 25:  // 9: a curve with the continuation handles
      freehand = 0;
      ContinuationHandles();
      break;
    case 29:  // 0: a curve whose handles start at its end
      freehand = 0;
      // A trace ignores this key but still reports it as handled.
      if (trace) return true;
      pending.type = nCURVE;
      pending.c1 = pending.c2 = pending.p;
      break;
    case 28:  // 8: a line
      freehand = 0;
      pending.type = nLINE;
      break;
    case 26:  // 7: a curve that follows the pointer's trail
      freehand = 0;
      if (trace) return true;
      freehand = 1;
      pending.type = nCURVE;
      // The trail begins again with the last node and the pointer, which gives the fit something
      // to work on before the next move.
      trail.assign({nodes.back().p, pointer});
      FitTrail();
      break;
    default:
      return false;
  }
  canvas->Invalidate();
  return true;
}

// Only placed nodes are used: the segment still following the pointer is not part of the result.
void POLYGONSUBTOOL::BuildContour(CONTOUR* out, bool open) const {
  for (size_t i = 0; i < nodes.size(); ++i) {
    const PolyNode& n = nodes[i];
    if (i == 0)
      AddPaintNode(out, uint16_t(nMOVE | (open ? nOPEN : 0)), {n.p});
    else if (n.type == nCURVE)
      AddPaintNode(out, nCURVE, {n.p, n.c1, n.c2});
    else
      AddPaintNode(out, nLINE, {n.p});
  }
  // A polygon closed on its first node needs no closing line.
  if (!open && out->nodeCount > 2) {
    const NODE* first = out->GetNode(0);
    const NODE* last = out->GetNode(out->nodeCount - 1);
    // Clicks on A, B, C and A again become the closed contour A, B, C. A closing curve is kept,
    // since its handles carry shape that an implied closing line would lose.
    if (last->Type() == nLINE && last->X(0, 0, 1) == first->X(0, 0, 1) && last->Y(0, 0, 1) == first->Y(0, 0, 1))
      out->RemoveLastNode();
  }
}

// The nodes are left in place because OnRButtonDown builds its result from them afterwards.
void POLYGONSUBTOOL::End() {
  busy = 0;
  handleDrag = 0;
  freehand = 0;
  trail.clear();
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
}

// Finishes the polygon in one of three ways: a trace is stroked, a polygon begun on the outline is
// spliced into it, and any other becomes a closed contour. A single node produces nothing.
void POLYGONSUBTOOL::OnRButtonDown(uint32_t flags, uint32_t) {
  if (!busy) return;
  End();
  GLYPH* g = canvas->glyph;
  if (g && nodes.size() > 1) {
    if (trace) {
      // The open path stroked: both sides joined into one closed contour.
      CONTOUR path(1);
      BuildContour(&path, true);
      OUTLINE_STROKER stroker(&path, 0);
      // The width is divided between the two sides of the path.
      stroker.widthX = stroker.widthY = width / 2.0;
      stroker.joinStyle = join;
      stroker.closeFlag = 0;
      stroker.Run(0);
      if (const CONTOUR* result = stroker.Result()) {
        CONTOUR shape(1);
        shape.AssignAnyLayers(result, 0);
        if (shape.nodeCount > 0) shape.GetNode(0)->SetOpen(false);
        CommitContour(flags, &shape);
      }
    } else if (startNode >= 0) {
      // Back on the outline: the polygon replaces the outline from where
      // it began to where its last node lies.
      const LONGPOINT last = ToDevice(nodes.back().p);
      // The outline hit test takes a canvas point, so the last node's font position is converted
      // back. The place of the right click itself plays no part.
      FindPathEnds(canvas, PackCanvasPoint(last.x, last.y), &startNode, &startT, &endNode, &endT);
      Splice();
    } else {
      CONTOUR shape(1);
      BuildContour(&shape, false);
      CommitContour(flags, &shape);
    }
    g->MarkSmoothNodes(0);
  }
  nodes.clear();
  startNode = endNode = -1;
  EndGesture();
}

void POLYGONSUBTOOL::Splice() {
  GLYPH* g = canvas->glyph;
  // Puts the polygon in place of the outline from the start node to the end node or, with no end
  // node, inserts it after the start node.
  if (!g || startNode < 0 || startNode >= g->nodeCount || nodes.size() < 2) return;
  const int L = g->layers;
  const int layer = std::clamp(canvas->drawParams.layer, 0, L - 1);
  const NODE* s = g->GetNode(startNode);
  std::vector<LONGPOINT> offsets(static_cast<size_t>(L));
  for (int l = 0; l < L; ++l)
    offsets[size_t(l)] = LONGPOINT(s->X(0, l, L) - s->X(0, layer, L), s->Y(0, l, L) - s->Y(0, layer, L));
  std::vector<PolyNode> run = nodes;
  int from = startNode, to = endNode;
  if (to >= 0 && to < from) {
    // The outline runs the other way: the polygon reversed, each curve's
    // control points exchanged.
    std::swap(from, to);
    // Each segment's type and handles belong to the node that ends it, so reversing moves them to
    // the neighbor. A, then a curve to B, then a line to C becomes C, then a line to B, then a
    // curve to A with its handles exchanged.
    std::vector<PolyNode> back(run.size());
    const size_t k = run.size() - 1;
    back[0].type = nMOVE;
    back[0].p = run[k].p;
    for (size_t i = 1; i <= k; ++i) {
      const PolyNode& segment = run[k - i + 1];
      back[i].type = segment.type;
      back[i].p = run[k - i].p;
      back[i].c1 = segment.c2;
      back[i].c2 = segment.c1;
    }
    run = std::move(back);
  }
  // The first (move) node lies on the start node: the others follow it.
  CONTOUR path(L);
  NODE rec;
  for (size_t i = 1; i < run.size(); ++i) {
    const PolyNode& n = run[i];
    const bool curve = n.type == nCURVE;
    NODE::Init(&rec, L, curve ? nCURVE : nLINE);
    for (int l = 0; l < L; ++l) {
      const LONGPOINT d = offsets[size_t(l)];
      rec.SetXY(0, l, L, int(n.p.x + d.x), int(n.p.y + d.y));
      if (curve) {
        rec.SetXY(1, l, L, int(n.c1.x + d.x), int(n.c1.y + d.y));
        rec.SetXY(2, l, L, int(n.c2.x + d.x), int(n.c2.y + d.y));
      }
    }
    path.AppendNode(&rec);
  }
  if (to >= 0 && path.nodeCount > 0) {
    // The last node takes the end node's place in every layer (its
    // incoming handle moves with it).
    const NODE* e = g->GetNode(to);
    NODE* last = path.GetNode(path.nodeCount - 1);
    for (int l = 0; l < L; ++l) {
      // Measured before the node is moved, because the same shift is then applied to its incoming
      // handle and keeps the curve's arrival direction.
      const int dx = e->X(0, l, L) - last->X(0, l, L), dy = e->Y(0, l, L) - last->Y(0, l, L);
      last->SetXY(0, l, L, e->X(0, l, L), e->Y(0, l, L));
      if (last->Type() == nCURVE) last->SetXY(2, l, L, last->X(2, l, L) + dx, last->Y(2, l, L) + dy);
    }
  }
  g->UnselectAll();
  if (g->hints) g->hints->BeginChange(g);
  // The old end node is deleted too, as the last inserted node already has its position.
  if (to > from) g->DeleteNodes(from + 1, to - from);
  path.SelectAll();
  g->InsertNodes(&path, from + 1, 0, path.nodeCount);
  g->GetNode(from)->SetSelected(true);
  if (g->hints) g->hints->EndChange(g);
  g->InvalidateCaches();
}

void POLYGONSUBTOOL::Paint(AFXDC* dc) {
  if (!busy || nodes.empty()) return;
  dc->SaveDC();
  dc->SelectPen(ToolPen((canvas->viewFlags & 0x100) ? 7 : 34));
  const auto segment = [&](LONGPOINT from, const PolyNode& n) {
    const LONGPOINT a = ToDevice(from), b = ToDevice(n.p);
    dc->MoveTo(a.x, a.y);
    if (n.type == nCURVE) {
      const LONGPOINT c1 = ToDevice(n.c1), c2 = ToDevice(n.c2);
      dc->CurveTo(c1.x, c1.y, c2.x, c2.y, b.x, b.y);
      dc->DrawMarker(c1.x, c1.y, 3);
      dc->DrawMarker(c2.x, c2.y, 3);
    } else {
      dc->LineTo(b.x, b.y);
    }
    dc->DrawMarker(b.x, b.y, n.type == nCURVE ? 1 : 2);
  };
  const LONGPOINT s = ToDevice(nodes[0].p);
  dc->DrawMarker(s.x, s.y, 0);
  for (size_t i = 1; i < nodes.size(); ++i) segment(nodes[i - 1].p, nodes[i]);
  // During a handle drag the next segment has no end of its own yet, so only the placed segments
  // are drawn.
  if (!handleDrag) {
    dc->SetROP2(10);
    dc->SelectPen(ToolPen(1));
    segment(nodes.back().p, pending);
  }
  dc->RestoreDC();
}

// ---- Lasso --------------------------------------------------------------------------------

bool CutGlyphAlongLoop(GLYPH* g, const std::vector<LONGPOINT>& loopPoints, int32_t layer, bool keepOpen) {
  // Fewer than 3 points enclose nothing. Every failure return comes before the glyph is touched.
  if (!g || g->nodeCount == 0 || loopPoints.size() < 3) return false;
  CONTOUR loop(1);
  for (size_t i = 0; i < loopPoints.size(); ++i) AddPaintNode(&loop, i == 0 ? nMOVE : nLINE, {loopPoints[i]});
  const int L = g->layers;
  std::vector<std::unique_ptr<CONTOUR>> inside, outside;
  // The same loop cuts each layer on its own, and the single-layer results are then joined into
  // contours with all layers.
  for (int l = 0; l < L; ++l) {
    inside.push_back(std::make_unique<CONTOUR>(1));
    outside.push_back(std::make_unique<CONTOUR>(1));
    if (SplitLayerByLoop(g, l, &loop, keepOpen, inside.back().get(), outside.back().get())) return false;
  }
  (void)layer;
  CONTOUR in(L), out(L);
  if (AssembleLayerResults(inside, 0, &in) != 0 || AssembleLayerResults(outside, 0, &out) != 0) return false;
  CONTOUR before(L);
  before.Assign(g);
  if (g->hints) g->hints->BeginChange(g);
  // Only the inside part is selected here, and it is appended after the outside part, so the
  // cut-out piece is ready to be moved.
  in.SelectAll();
  out.AppendNodes(&in, 0, in.nodeCount);
  // The base class assignment is named explicitly, so only the contour part of the glyph is
  // replaced.
  g->CONTOUR::Assign(&out);
  g->InvalidateCaches();
  g->MarkSmoothNodes(0);
  if (g->hints) g->hints->EndChange(g);
  // The answer tells whether the outline really changed; a cut that yields the same contours
  // returns false.
  return !HaveSameContours(g, &before);
}

void SELECTSUBTOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  if (dragging || !canvas->HasGlyph()) return;
  const LONGPOINT p = ToFontPoint(flags, point);
  if (!busy) {
    BeginGesture();
    // The last entry of the loop is the one that follows the pointer. The first press therefore
    // stores its point twice, once to stay and once to move.
    loop.assign(1, p);
  }
  loop.push_back(p);
  dragging = 1;
  canvas->Invalidate();
}

void SELECTSUBTOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  if (!busy || loop.empty()) return;
  const LONGPOINT p = ToFontPoint(flags, point);
  const size_t last = loop.size() - 1;
  // With the button up the last point just moves, which draws a straight edge. With it down each
  // new position is added, which draws freely.
  if (!dragging)
    loop[last] = p;
  else if (p != loop[last])
    loop.push_back(p);
  else
    return;
  canvas->Invalidate();
}

void SELECTSUBTOOL::OnLButtonUp(uint32_t, uint32_t) { dragging = 0; }

// Reads the loop as it stands, including the last point that followed the pointer, so the caller
// clears it only afterwards.
bool SELECTSUBTOOL::CutAlongLoop() {
  GLYPH* g = canvas->glyph;
  if (!g) return false;
  const int32_t layer = std::clamp(canvas->drawParams.layer, 0, std::max(g->layers - 1, 0));
  return CutGlyphAlongLoop(g, loop, layer, AfxGetOptionsOrDefaults().EditNotFillOpen != 0);
}

void SELECTSUBTOOL::OnRButtonDown(uint32_t, uint32_t) {
  if (!busy) return;
  busy = 0;
  dragging = 0;
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  CutAlongLoop();
  loop.clear();
  EndGesture();
}

void SELECTSUBTOOL::Paint(AFXDC* dc) {
  if (!busy || loop.size() < 2) return;
  std::vector<LONGPOINT> device;
  device.reserve(loop.size());
  for (LONGPOINT p : loop) device.push_back(ToDevice(p));
  dc->SaveDC();
  dc->SetROP2(10);
  dc->SelectPen(ToolPen(0));
  dc->Polyline(device.data(), int32_t(device.size()));
  dc->RestoreDC();
}

// ---- Text ---------------------------------------------------------------------------------

void TEXTSUBTOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  if (busy || !canvas->HasGlyph()) return;
  busy = 1;
  canvas->SetCapture();
  insertion = ToFontPoint(flags, point);
  canvas->Invalidate();
}

void TEXTSUBTOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  if (!busy) return;
  insertion = ToFontPoint(flags, point);
  canvas->Invalidate();
}

void TEXTSUBTOOL::OnLButtonUp(uint32_t flags, uint32_t) {
  if (!busy) return;
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  ToolWillChange(canvas, 0);
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  CPaintText dialog(AfxGetMainWnd());
  std::snprintf(dialog.font.lfFaceName, sizeof dialog.font.lfFaceName, "%s", o.PaintTextFont);
  dialog.size = std::max(1, o.PaintTextSize);
  const int result = dialog.DoModal();
  // Cleared only after the dialog, so the insertion lines can still be painted while it is open.
  busy = 0;
  if (result != 900) {
    canvas->Invalidate();
    return;
  }
  // The font and size become the new defaults only after OK, and only when there are options to
  // write to.
  if (OPTIONS* w = AfxGetOptions()) {
    w->PaintTextSize = dialog.size;
    // At most the preference's room, cut between characters.
    const std::string_view face = vx::Utf8Prefix(dialog.font.lfFaceName, sizeof w->PaintTextFont - 1);
    std::memcpy(w->PaintTextFont, face.data(), face.size());
    w->PaintTextFont[face.size()] = 0;
  }
  font = dialog.font;
  size = dialog.size;
  text = dialog.text;
  fontId = dialog.fontId;
  (void)flags;
  PlaceText();
}

void TEXTSUBTOOL::PlaceText() {
  // The subtool passes itself as the shape; its EmitShape supplies the outline of the text.
  CommitShape(0, this);
  canvas->Invalidate();
  ToolChanged(canvas);
  if (AfxGetOptionsOrDefaults().PaintAutoTransform) ToolSendToFrame(canvas, kMsgSelectTransformTool, 0, 0);
}

void TEXTSUBTOOL::EmitShape(CONTOUR_ITERATOR* sink) { EmitPaintText(sink, fontId, size, text, insertion); }

void TEXTSUBTOOL::Paint(AFXDC* dc) {
  if (!busy) return;
  Rect client;
  canvas->GetClientRect(&client);
  const LONGPOINT d = ToDevice(insertion);
  dc->SaveDC();
  // Two inverted strips one pixel thick cross at the insertion point and span the whole window.
  dc->InvertRect(LONGRECT(client.left, d.y, client.right, d.y + 1));
  dc->InvertRect(LONGRECT(d.x, client.top, d.x + 1, client.bottom));
  // The frame the text will take: from 4 pixels right of and above the
  // point, as tall as the text at this scale.
  const int32_t left = (d.x + 4) & ~1, bottom = (d.y - 4) & ~1;
  // The scale may be negative, so its absolute value is used, and tiny text still gets a height of
  // one pixel.
  const int32_t height = std::max(1, int32_t(size * std::abs(canvas->viewMap.scaleY)));
  dc->SetROP2(10);
  dc->SelectPen(ToolPen(0));
  dc->MoveTo(left, bottom);
  // The text is not known until the dialog closes, so the frame runs to 10 pixels from the
  // window's right edge and does not show the text's width.
  dc->LineTo(client.right - 10, bottom);
  dc->LineTo(client.right - 10, bottom - height);
  dc->LineTo(left, bottom - height);
  dc->LineTo(left, bottom);
  dc->RestoreDC();
}
