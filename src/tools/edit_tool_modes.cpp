// The contour editing tool's modes beside plain editing: adding nodes (1 to
// 3), drawing node by node (4), the knife (5), the eraser (6), contour
// pick (7) and scaling, rotating and slanting by dragging (8 to 10).
#include <algorithm>
#include <climits>
#include <cmath>

#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "geometry/contours/contour_cuts.h"
#include "geometry/contours/contour_direction.h"
#include "geometry/contours/start_nodes.h"
#include "geometry/editing/glyph_hit_test.h"
#include "geometry/editing/node_deletion.h"
#include "geometry/editing/node_drag.h"
#include "graphics/afxdc.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "tools/edit_tool.h"
#include "tools/erase_tools.h"
#include "tools/metric_line_tools.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

// 45 degrees in radians, the step SnapAngle gets while Shift is down.
constexpr double kModeStep45 = 0.7853981633973;

// Rounds to the nearest unit and clamps before the cast, so a handle computed too far out stops at
// the edge of the range instead of wrapping: 40000.2 gives 32767, not a negative coordinate.
int16_t EditRoundUnit(double v) { return int16_t(std::clamp(std::lround(v), -32768L, 32767L)); }

// Whether the transform f keeps every point it moves inside the 16-bit
// range: the selected nodes of the outline as it was at the press (all of
// them when none is selected) with the handles that follow them.
template <class F>
bool EditTransformFits(const CONTOUR* original, int layer, F f) {
  const int L = original->GetLayers();
  const bool all = !original->IsAnySelected();
  // Works on copies of the coordinates, so f may write through its pointers without touching the
  // outline.
  auto fits = [&](const NODE* n, int p) {
    double x = n->X(p, layer, L), y = n->Y(p, layer, L);
    f(&x, &y);
    // Half a unit inside: the point functions round.
    return x >= INT16_MIN + 0.5 && x <= INT16_MAX - 0.5 && y >= INT16_MIN + 0.5 && y <= INT16_MAX - 0.5;
  };
  for (int i = 0; i < original->GetNodeCount(); ++i) {
    const NODE* n = original->GetNode(i);
    if (!all && !n->IsSelected()) continue;
    for (int p = 0; p < n->PointCount(); ++p)
      if (!fits(n, p)) return false;
    const NODE* next = i + 1 < original->GetNodeCount() ? original->GetNode(i + 1) : nullptr;
    // Point 1 of a curve is the handle that leaves the node before it. It is stored in the next
    // node but moves with this one, so it is tested here even when the next node is not selected.
    if (next && next->Type() == nCURVE && !fits(next, 1)) return false;
  }
  return true;
}

// The largest part s of [0, 1] of a drag for which fitsAt(s) holds.
template <class F>
double EditLargestFit(F fitsAt) {
  // The whole drag is tried first, so a drag that stays in range costs a single test.
  if (fitsAt(1.0)) return 1.0;
  double lo = 0.0, hi = 1.0;
  // Bisection that needs fitsAt to hold from 0 up to some limit and fail beyond it. 24 halvings
  // leave an error below one ten-millionth of the drag. lo is either a part that passed or 0, so
  // the answer never overshoots the limit.
  for (int k = 0; k < 24; ++k) {
    const double mid = (lo + hi) / 2;
    (fitsAt(mid) ? lo : hi) = mid;
  }
  return lo;
}

}  // namespace

// ---- Modes 1 to 3: adding nodes -----------------------------------------------------

void EDITTOOL::InsertNodeMode(int32_t mode) {
  // Splits the segment under the press at hitParameter, then shapes the new node by mode: a corner
  // becomes a sharp line node, a tangent node is only made sharp, and any other mode leaves it as
  // InsertNode made it.
  GLYPH* g = canvas->glyph;
  DRAWPARAMS* p = Params();
  PostUndo();
  const int at = g->InsertNode(p, hitNode, hitParameter, 0);
  if (at >= 0 && at < g->nodeCount) {
    NODE* n = g->GetNode(at);
    if (mode == kEditModeAddCorner) {
      // CurveToLine takes the index by address, so it gets a copy and at still names the new node
      // for the lookup that follows.
      int k = at;
      if (n->Type() == nCURVE) g->CurveToLine(p, &k);
      g->GetNode(at)->SetAlignment(nSHARP);
    } else if (mode == kEditModeAddTangent) {
      n->SetAlignment(nSHARP);
    }
  }
  ClearEditProblems(g);
  // The selection follows the glyph's current node, not at, and is skipped when that index is out
  // of range.
  if (g->currentNode >= 0 && g->currentNode < g->nodeCount) SelectElement(kElementNodePoint, g->currentNode, 0);
  canvas->InvalidateEditRect();
  SendChanged();
}

// Appends a node at the font point after the glyph's current node (or
// starts a new open contour) and answers its index.
int32_t EDITTOOL::AppendNode(uint32_t flags, uint32_t fontPoint, int32_t mode) {
  GLYPH* g = canvas->glyph;
  const int L = g->layers;
  const int layer = std::max(canvas->drawParams.layer, 0);
  const bool option = OptionDown(flags);
  int32_t cur = g->currentNode;
  // With an empty glyph or no valid current node there is nothing to continue from.
  bool newContour = g->nodeCount == 0 || cur < 0 || cur >= g->nodeCount;
  PostUndo();
  if (!newContour) {
    const int s = g->GetContourStart(cur), e = g->GetContourEnd(cur);
    const bool open = (g->GetNode(s)->header & nOPEN) != 0;
    // Only the ends of an open contour can be continued. In an open contour of nodes 4 to 9, node
    // 9 is extended directly, node 4 is extended after a reversal, and node 6 starts a new
    // contour, as does any node of a closed one.
    if (!open || (cur != e && !(cur == s && e > s))) {
      newContour = true;
    } else if (cur == s && e > s) {
      // Drawing goes on from the contour's last node.
      ReverseContour(g, s);
      cur = g->GetContourEnd(s);
      g->currentNode = cur;
    }
  }
  uint16_t type;
  if (newContour) {
    // The open flag sits on the contour's first node, which is where the tests for an open contour
    // read it.
    type = uint16_t(nMOVE | nOPEN);
  } else if (mode == kEditModeAddCurve || mode == kEditModeDraw) {
    // Option swaps the two kinds: it gives a line in the curve and drawing modes and a curve in
    // the others.
    type = option ? nLINE : nCURVE;
  } else {
    type = option ? nCURVE : nLINE;
  }
  // The previous node becomes the anchor of the drag that may follow. A new contour has none, so
  // its own point is stored further down.
  if (!newContour) anchorPoint = g->GetNode(cur)->GetPoint(0, layer, L);
  g->UnselectAll();
  // A new contour goes behind all existing nodes; otherwise the node follows the current one
  // directly.
  const int at = newContour ? g->nodeCount : cur + 1;
  NODE rec;
  NODE::Init(&rec, L, type);
  // Every point of the record starts at the pressed position on every layer. Moves and lines are
  // then complete, and a curve still gets its handles below.
  for (int l = 0; l < L; ++l)
    for (int k = 0; k < rec.PointCount(); ++k) rec.SetPoint(k, l, L, fontPoint);
  // Handles are worked out for each layer on its own, because the previous node may lie elsewhere
  // on each. t is the direction in which the curve leaves the previous node, c the chord's
  // direction and u the direction from the new node to its own handle.
  if (type == nCURVE) {
    NODE* prev = g->GetNode(cur);
    const int prevIndex = cur;
    const int s = g->GetContourStart(prevIndex);
    for (int l = 0; l < L; ++l) {
      const double px = prev->X(0, l, L), py = prev->Y(0, l, L);
      const double nx = rec.X(0, l, L), ny = rec.Y(0, l, L);
      const double d = std::hypot(nx - px, ny - py);
      double tx = 0, ty = 0;
      auto unit = [](double x, double y, double* ox, double* oy) {
        const double len = std::hypot(x, y);
        *ox = len > 0 ? x / len : 0;
        *oy = len > 0 ? y / len : 0;
      };
      // The curve goes on in the direction in which the outline arrives: along the last handle of
      // a curve or along a line. At a contour's first node it aims straight at the new node.
      // Coinciding points give a zero direction, which leaves the first handle on the node.
      if (prev->Type() == nCURVE) {
        unit(px - prev->X(2, l, L), py - prev->Y(2, l, L), &tx, &ty);
      } else if (prevIndex > s) {
        const NODE* before = g->GetNode(prevIndex - 1);
        unit(px - before->X(0, l, L), py - before->Y(0, l, L), &tx, &ty);
      } else {
        unit(nx - px, ny - py, &tx, &ty);
      }
      double cx = 0, cy = 0;
      unit(nx - px, ny - py, &cx, &cy);
      // m lies half a chord out along the start direction, and the second handle points at it.
      // From (0,0) to (100,0) leaving upward, m is (0,50) and the handles land at (0,33) and
      // (53,24). Leaving straight along the chord gives (33,0) and (67,0), a straight curve with
      // handles at about a third.
      const double mx = std::round(px + tx * d / 2), my = std::round(py + ty * d / 2);
      double ux = 0, uy = 0;
      unit(mx - nx, my - ny, &ux, &uy);
      const double s1 = std::abs(tx * uy - ty * ux);
      const double f1 = std::max(0.0, 0.55197 * std::abs(cx * uy - cy * ux) - 0.33);
      const double f2 = std::max(0.0, 0.55197 * std::abs(cx * ty - cy * tx) - 0.33);
      rec.SetXY(1, l, L, EditRoundUnit(px + tx * (0.33 + s1 * f1) * d), EditRoundUnit(py + ty * (0.33 + s1 * f1) * d));
      rec.SetXY(2, l, L, EditRoundUnit(nx + ux * (0.33 + s1 * f2) * d), EditRoundUnit(ny + uy * (0.33 + s1 * f2) * d));
    }
    // The new first handle continues this node's incoming handle, so the join can be marked
    // smooth.
    if (prev->Type() == nCURVE) prev->SetAlignment(nSMOOTH);
  } else if (type == nLINE && !newContour) {
    NODE* prev = g->GetNode(cur);
    // In tangent mode a line that follows a curve is tied to it: the joint is made smooth and the
    // line itself is flagged smooth as well.
    if (mode == kEditModeAddTangent && prev->Type() == nCURVE) {
      prev->SetAlignment(nSMOOTH);
      rec.SetSmooth(true);
    } else if (mode == kEditModeAddCorner) {
      prev->SetAlignment(nSHARP);
    }
  }
  // References to nodes from at onward are shifted while the indices are still the old ones, then
  // the record goes in. The qualified call picks the base class's insertion of a ready record
  // instead of the glyph's own, which splits a segment.
  g->RenumberNodeRefs(at, 1);
  g->CONTOUR::InsertNode(&rec, at);
  g->ClearTrueTypeData();
  ClearEditProblems(g);
  g->currentNode = at;
  g->handle = 0;
  if (newContour) anchorPoint = fontPoint;
  canvas->InvalidateEditRect();
  return at;
}

// Places the node, then sets the hit fields as if the press had landed on its point, so StartDrag
// lets the same press move it.
void EDITTOOL::AddNodePress(uint32_t flags, uint32_t point) {
  const int32_t at = AppendNode(flags, ToFont(point), canvas->editToolMode);
  if (at < 0) return;
  hitNode = at;
  hitKind = 0;
  hitParameter = 1.0;
  StartDrag(flags, point, true);
}

// ---- Mode 4: drawing -----------------------------------------------------------------

void EDITTOOL::DrawPress(uint32_t flags, uint32_t point) {
  // Without Option or Command a press may split a segment, pick up an open end, delete a node,
  // pull a handle or close the contour. Whatever none of these cases takes ends in a new node,
  // including a press on a node of another contour.
  GLYPH* g = canvas->glyph;
  DRAWPARAMS* p = Params();
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const bool option = OptionDown(flags), command = CommandDown(flags);
  const int layer = std::max(canvas->drawParams.layer, 0), L = g->layers;
  SendPanels(2038, 0);
  if (Locked(kLockOutline)) return;
  const int32_t nodeHit = hitNode;  // the nodes-only test of the press
  const bool onNode = nodeHit >= 0 && hitKind == 0;
  // The current node counts only when its point, not one of its handles, is the current element.
  const int32_t cur = g->currentNode >= 0 && g->currentNode < g->nodeCount && g->handle == 0 ? g->currentNode : -1;
  if (!onNode) {
    int part = -1;
    double t = 1.0;
    const int seg = HitTest(g, p, o.EditHitDistance, ToDevicePacked(point), kHitSegments, &part, &t, -1);
    // A segment is split only while a node is current. A parameter of 1 is the segment's end node,
    // which is not a split.
    if (!option && !command && cur >= 0 && seg >= 0 && t < 1.0) {
      PostUndo();
      g->InsertNode(p, seg, t, 0);
      ClearEditProblems(g);
      SelectElement(kElementNodePoint, g->currentNode, 0);
      canvas->InvalidateEditRect();
      SendChanged();
      return;
    }
  }
  if (!option && !command && onNode) {
    const int s = g->GetContourStart(nodeHit), e = g->GetContourEnd(nodeHit);
    const bool open = (g->GetNode(s)->header & nOPEN) != 0;
    if (cur < 0) {
      // With nothing being drawn, a press on either end of an open contour picks that contour up;
      // a press on any other node does nothing.
      if (open && (nodeHit == s || nodeHit == e)) {
        SelectElement(kElementNodePoint, nodeHit, 0);
        canvas->Invalidate();
      }
      return;
    }
    const bool drawnContour = !g->InDifferentContours(nodeHit, cur);
    // Pressing a node of the contour being drawn, other than its first or the current one, deletes
    // it. The contour's last node becomes current, so drawing can go on from there. Its start is
    // clamped because the glyph is now shorter.
    if (drawnContour && nodeHit != s && nodeHit != cur) {
      PostUndo();
      g->UnselectAll();
      g->DeleteNode(p, nodeHit, 0);
      const int last = g->GetContourEnd(std::min(s, g->nodeCount - 1));
      ClearEditProblems(g);
      SelectElement(kElementNodePoint, last, 0);
      canvas->Invalidate();
      SendChanged();
      return;
    }
    if (nodeHit == cur) {
      // Press on the current node: drag out its outgoing handle.
      startPoint = anchorPoint = g->GetNode(cur)->GetPoint(0, layer, L);
      dragPoint = ToFont(point);
      // The handle is kept as an offset from the node, not as a position. The next press that
      // draws a node takes the length of its first handle from it.
      drawnHandle = PackShortPoint(PackedX(dragPoint) - PackedX(startPoint), PackedY(dragPoint) - PackedY(startPoint));
      drawnNode = cur;
      pressDevicePoint = point;
      tracking = 1;
      canvas->SetCapture();
      canvas->InvalidateEditRect();
      return;
    }
    if (drawnContour && nodeHit == s && open && e > s) {
      // Closing: the last segment runs into the first node.
      PostUndo();
      g->UnselectAll();
      int a = e, b = s;
      const uint32_t firstPoint = g->GetNode(s)->GetPoint(0, layer, L);
      const NODE* last = g->GetNode(e);
      // When the last node is not already on the first one in the shown layer, a line is appended
      // that ends on the first node's point in each layer. JoinContours then gets two ends that
      // coincide.
      if (last->GetPoint(0, layer, L) != firstPoint) {
        NODE rec;
        NODE::Init(&rec, L, nLINE);
        for (int l = 0; l < L; ++l) rec.SetPoint(0, l, L, g->GetNode(s)->GetPoint(0, l, L));
        g->RenumberNodeRefs(e + 1, 1);
        g->CONTOUR::InsertNode(&rec, e + 1);
        a = e + 1;
      }
      JoinContours(g, p, &a, &b, 0);
      g->ClearTrueTypeData();
      ClearEditProblems(g);
      CloseSmoothness(s);
      // Drops the pulled handle so that the next contour does not start with it.
      drawnHandle = 0;
      SelectElement(kElementNodePoint, s, 0);
      canvas->Invalidate();
      SendChanged();
      return;
    }
  }
  // A new node where the press is, drawn as a curve after the current node.
  const uint32_t f = ToFont(point);
  dragPoint = startPoint = anchorPoint = f;
  const uint32_t pending = drawnHandle;
  // AppendNode computes handles of its own; for a curve both are replaced below.
  const int32_t at = AppendNode(flags, f, kEditModeDraw);
  if (at < 0) return;
  NODE* n = g->GetNode(at);
  if (n->Type() == nCURVE && at > 0) {
    const NODE* prev = g->GetNode(at - 1);
    for (int l = 0; l < L; ++l) {
      const int32_t px = prev->X(0, l, L), py = prev->Y(0, l, L);
      if (prev->Type() == nCURVE) {
        // The first handle keeps the direction of the previous node's incoming handle and takes
        // its length from the pulled one, or mirrors the incoming length when none was pulled.
        // With the node at (100,100) and its handle at (70,60), a pulled length of 25 gives
        // (115,120), and none gives (130,140).
        const double dx = px - prev->X(2, l, L), dy = py - prev->Y(2, l, L);
        const double len = std::hypot(dx, dy);
        const double want = pending ? std::hypot(PackedX(pending), PackedY(pending)) : len;
        if (len > 0)
          n->SetXY(1, l, L, EditRoundUnit(px + dx / len * want), EditRoundUnit(py + dy / len * want));
        else
          n->SetXY(1, l, L, px, py);
      } else {
        // After a node that is not a curve the first handle stays on that node, which lets
        // DrawRelease recognise a straight segment.
        n->SetXY(1, l, L, px, py);
      }
      // The second handle rests on the new node until the drag pulls it out.
      n->SetXY(2, l, L, PackedX(f), PackedY(f));
    }
  }
  drawnHandle = 0;
  drawnNode = at;
  pressDevicePoint = point;
  tracking = 1;
  canvas->SetCapture();
  StartTimer();
  canvas->InvalidateEditRect();
}

void EDITTOOL::DrawMove(uint32_t flags, uint32_t point) {
  GLYPH* g = canvas->glyph;
  if (drawnNode < 0 || drawnNode >= g->nodeCount) return;
  cursorId = cursorTable[15];
  ClampPoint(&point);
  uint32_t f = ToFont(point);
  const bool command = CommandDown(flags), option = OptionDown(flags);
  const int L = g->layers;
  if (ShiftDown(flags)) f = SnapAngle(anchorPoint, f, kModeStep45);
  // Mouse events that do not change the font point end here, before any undo step or repaint.
  if (f == dragPoint) return;
  dragPoint = f;
  // A press on the current node posts no undo step itself, so the first real move does it.
  if (!changeBegun) PostUndo();
  NODE* n = g->GetNode(drawnNode);
  // Command moves the node together with its incoming handle and makes that the new origin of the
  // drag, which clears the pulled handle.
  if (command) {
    for (int l = 0; l < L; ++l) {
      n->SetPoint(0, l, L, f);
      if (n->Type() == nCURVE) n->SetPoint(2, l, L, f);
    }
    drawnHandle = 0;
    startPoint = anchorPoint = f;
  } else if (option) {
    // Option breaks the symmetry: only the outgoing handle follows the mouse, and the incoming one
    // stays where it is.
    n->SetAlignment(nSHARP);
    drawnHandle = PackShortPoint(PackedX(f) - PackedX(startPoint), PackedY(f) - PackedY(startPoint));
  } else {
    if (n->Type() == nCURVE) {
      // The incoming handle mirrors the mouse through the node: with the node at (100,100) and the
      // mouse at (130,120) it goes to (70,80), while the outgoing offset is (30,20). The sum is
      // formed in 32 bits and clamped when stored.
      const int32_t mx = 2 * PackedX(startPoint) - PackedX(f), my = 2 * PackedY(startPoint) - PackedY(f);
      for (int l = 0; l < L; ++l) n->SetXY(2, l, L, EditRoundUnit(mx), EditRoundUnit(my));
      n->SetAlignment(nSMOOTH);
    }
    drawnHandle = PackShortPoint(PackedX(f) - PackedX(startPoint), PackedY(f) - PackedY(startPoint));
  }
  g->ClearTrueTypeData();
  canvas->InvalidateEditRect();
  AutoScroll(point, false, false);
  NotifyGlyphChanging(canvas->glyphIndex, canvas);
}

void EDITTOOL::DrawRelease() {
  GLYPH* g = canvas->glyph;
  DRAWPARAMS* p = Params();
  const int L = g->layers;
  if (drawnNode >= 0 && drawnNode < g->nodeCount && g->GetNode(drawnNode)->Type() == nCURVE && drawnNode > 0) {
    NODE* n = g->GetNode(drawnNode);
    const NODE* prev = g->GetNode(drawnNode - 1);
    n->SetAlignment(nSHARP);
    // The handles must rest on their nodes in every layer for the curve to become a line. One
    // pulled handle in a single layer keeps the curve.
    bool firstOnPrev = true, secondOnNode = true;
    for (int l = 0; l < L; ++l) {
      firstOnPrev = firstOnPrev && n->GetPoint(1, l, L) == prev->GetPoint(0, l, L);
      secondOnNode = secondOnNode && n->GetPoint(2, l, L) == n->GetPoint(0, l, L);
    }
    if (firstOnPrev && secondOnNode) {
      int k = drawnNode;
      g->CurveToLine(p, &k);
      drawnHandle = 0;
    } else {
      if (firstOnPrev) g->GetNode(drawnNode - 1)->SetAlignment(nSHARP);
      if (secondOnNode) n->SetAlignment(nSHARP);
    }
  }
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  StopTimer();
  tracking = 0;
  // The index is clamped and drawnNode cleared before the selection is made, so a later move finds
  // no node to drag.
  const int32_t node = std::min(drawnNode, g->nodeCount - 1);
  drawnNode = -1;
  if (node >= 0) SelectElement(kElementNodePoint, node, 0);
  canvas->InvalidateEditRect();
  SendChanged();
}

// ---- Mode 5: the knife ---------------------------------------------------------------

void EDITTOOL::KnifePress(uint32_t flags, uint32_t point) {
  // A press on a node opens the contour there, or makes it the start node with Option. On a
  // segment Option calls for a cut before the hit node, Command splits and opens the contour, and
  // a plain press only adds a node.
  GLYPH* g = canvas->glyph;
  DRAWPARAMS* p = Params();
  SendPanels(2038, 0);
  if (Locked(kLockOutline)) return;
  if (hitNode < 0) {
    // A press away from the outline drags the line the knife cuts along
    // (report 201).
    canvas->SetCurrentTool(new LINETOOL(canvas, this, cursorTable[7], &point, true));
    return;
  }
  const bool option = OptionDown(flags), command = CommandDown(flags);
  if (hitKind == 0 && hitParameter == 1.0) {
    PostUndo();
    if (g->hints) g->hints->BeginChange(g);
    int at = hitNode;
    const int done = option ? SetStartNode(g, at) : OpenContourAt(g, p, &at, 0);
    // EndChange runs before the result is looked at, so the hints' change is closed even when
    // nothing was done.
    if (g->hints) g->hints->EndChange(g);
    if (!done) return;
    g->UnselectAll();
    ClearEditProblems(g);
    canvas->Invalidate();
    SendElement(kElementCanvas, reinterpret_cast<intptr_t>(canvas));
    SendChanged();
    return;
  }
  if (option) {
    PostUndo();
    SendElement(kElementNone, 0);
    g->UnselectAll();
    CutSegmentBefore(g, p, hitNode);
    canvas->Invalidate();
    SendChanged();
    return;
  }
  PostUndo();
  int at = g->InsertNode(p, hitNode, hitParameter, 0);
  ClearEditProblems(g);
  if (at >= 0 && command) {
    OpenContourAt(g, p, &at, 0);
    g->UnselectAll();
    ResetCurrentElement();
    canvas->Invalidate();
    SendChanged();
    return;
  }
  // No node was inserted, so there is nothing to select.
  if (at < 0) {
    SendChanged();
    return;
  }
  SelectElement(kElementNodePoint, at, 0);
  canvas->InvalidateEditRect();
  SendChanged();
}

// ---- Mode 6: the eraser --------------------------------------------------------------

void EDITTOOL::EraserPress(uint32_t flags, uint32_t point) {
  if (Locked(kLockOutline)) return;
  SendPanels(2038, 0);
  tracking = 1;
  canvas->SetCapture();
  PostUndo();
  if (CommandDown(flags)) {
    // Command hands over to a rectangle tool, so the tracking and capture just taken are given
    // back first. If no tool is made, this one stays current.
    tracking = 0;
    if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
    if (TOOL* band = MakeTool(ToolMakerKind::kEraseRect, canvas, this, 0, point)) canvas->SetCurrentTool(band);
    return;
  }
  EraseAt(point);
}

// Erases a square around the point that reaches EraseSize to each side in canvas coordinates, so
// it covers less of the glyph at higher zoom.
void EDITTOOL::EraseAt(uint32_t point) {
  GLYPH* g = canvas->glyph;
  const int32_t size = AfxGetOptionsOrDefaults().EraseSize;
  const int32_t h = CanvasH(point), v = CanvasV(point);
  // The edit area is invalidated before and after the change, because the outline's extent may
  // differ between the two.
  canvas->InvalidateEditRect();
  // The rectangle takes vertical before horizontal: h 40, v 30 and size 5 give 25, 35, 35, 45.
  EraseGlyphRect(g, Params(), Rect{int16_t(v - size), int16_t(h - size), int16_t(v + size), int16_t(h + size)});
  ClearEditProblems(g);
  // The current element could still name a node that has just been erased.
  ResetCurrentElement();
  canvas->InvalidateEditRect();
  NotifyGlyphChanging(canvas->glyphIndex, canvas);
}

// ---- Mode 7: contour pick ------------------------------------------------------------

void EDITTOOL::PickContour(int32_t contour, uint32_t flags, bool late) {
  GLYPH* g = canvas->glyph;
  DRAWPARAMS* p = Params();
  SendPanels(2038, 0);
  SendElement(kElementNone, 0);
  // A late pick posts the selection's undo step here, before the selection changes.
  if (late) PostSelectionUndo();
  // Without Shift everything is unselected first, so the toggle below selects the contour. With
  // Shift a second pick takes it out again.
  if (!ShiftDown(flags)) g->UnselectAll();
  const int first = g->GetContourFirstNode(contour);
  if (first < 0 || first >= g->nodeCount) return;
  g->ToggleContourSelection(p, first);
  if (OptionDown(flags)) {
    // Contours starting inside the picked one come along.
    const VIEWMAP& m = canvas->viewMap;
    const int layer = std::max(canvas->drawParams.layer, 0);
    for (int s = 0; s < g->nodeCount; s = g->GetContourEnd(s) + 1) {
      if (s == first) continue;
      const NODE* n = g->GetNode(s);
      // Only the first node of each other contour is tested, in device coordinates because
      // ContourAt takes a canvas point.
      const uint32_t c =
          PackCanvasPoint(m.ToDeviceX(n->X(0, layer, g->layers)), m.ToDeviceY(n->Y(0, layer, g->layers)));
      if (ContourAt(c) != contour) continue;
      for (int k = s; k <= g->GetContourEnd(s); ++k) g->GetNode(k)->SetSelected(true);
    }
  }
  if (g->currentNode >= 0) ResetCurrentElement();
  canvas->Invalidate();
  SendChanged();
}

// ---- Modes 8 to 10: scale, rotate, slant ---------------------------------------------

void EDITTOOL::TransformPress(uint32_t flags, uint32_t point) {
  // Fixes the pivot, the reference direction and a copy of the outline. No change is begun yet, so
  // a press without a move leaves the glyph alone.
  GLYPH* g = canvas->glyph;
  const int32_t mode = canvas->editToolMode;
  SendPanels(2038, 0);
  // The reference direction for rotating, as a unit vector. By default it points straight up, so
  // the angle is measured from the vertical.
  transformFactor[0] = 0.0;
  transformFactor[1] = 1.0;
  dragPoint = ToFont(point);
  uint32_t pivot = dragPoint;
  if (mode == kEditModeRotate && OptionDown(flags)) {
    pivot = PackShortPoint(g->rpoint[0], g->rpoint[1]);
    const double dx = PackedX(dragPoint) - PackedX(pivot), dy = PackedY(dragPoint) - PackedY(pivot);
    const double len = std::hypot(dx, dy);
    // Measuring from the pressed point makes the rotation start at zero. A press exactly on the
    // pivot has no direction and keeps the vertical.
    if (len > 0) {
      transformFactor[0] = dx / len;
      transformFactor[1] = dy / len;
    }
  } else {
    SnapToFontLines(&pivot, point);
    SnapPoint(g, Params(), AfxGetOptionsOrDefaults().EditHitDistance, int(canvas->snapFlags), &pivot,
              canvas->font ? canvas->font->guides : nullptr, nullptr, nullptr);
  }
  // Each move starts again from this copy, so rounding does not build up over a drag.
  originalOutline.reset(CONTOUR::ConstructCopy(g));
  startPoint = pivot;
  tracking = 1;
  pressDevicePoint = point;
  canvas->SetCapture();
  StartTimer();
}

void EDITTOOL::TransformMove(uint32_t flags, uint32_t point) {
  GLYPH* g = canvas->glyph;
  // The nodes are restored one by one from the copy, which needs equal counts.
  if (!originalOutline || originalOutline->GetNodeCount() != g->nodeCount) return;
  const int32_t mode = canvas->editToolMode;
  ClampPoint(&point);
  uint32_t f = ToFont(point);
  if (!changeBegun) {
    BeginChange();
    SendPanels(2024, mode == kEditModeScale ? 2 : mode == kEditModeRotate ? 1 : 3);
  }
  const bool shift = ShiftDown(flags), option = OptionDown(flags), command = CommandDown(flags);
  if (shift) {
    if (mode != kEditModeScale) {
      f = SnapAngle(startPoint, f, kModeStep45);
    } else {
      const double dx = PackedX(f) - PackedX(startPoint), dy = PackedY(f) - PackedY(startPoint);
      // Too near the pivot the direction is not steady enough to snap, so the drag counts as none
      // and both factors stay 1.
      if ((dx * dx + dy * dy) * std::abs(canvas->viewMap.scaleX) <= 9) {
        f = startPoint;
      } else if (option) {
        // Option keeps the longer axis only, so the other factor stays 1.
        f = std::abs(dx) >= std::abs(dy) ? PackShortPoint(PackedX(f), PackedY(startPoint))
                                         : PackShortPoint(PackedX(startPoint), PackedY(f));
      } else {
        f = SnapAngle(startPoint, f, kModeStep45);
      }
      if (command) {
        // 250 units change a factor by 1, so Command gives whole factors: a drag of 380 rounds to
        // 500 and scales by 3.
        const int32_t rx = int32_t(std::lround((PackedX(f) - PackedX(startPoint)) / 250.0)) * 250;
        const int32_t ry = int32_t(std::lround((PackedY(f) - PackedY(startPoint)) / 250.0)) * 250;
        f = PackShortPoint(PackedX(startPoint) + rx, PackedY(startPoint) + ry);
      }
    }
  }
  // The transform stops where a point would leave the 16-bit range. The
  // point functions take the pivot doubled, in 16 bits too.
  const int layer = std::max(canvas->drawParams.layer, 0);
  const double cx = PackedX(startPoint), cy = PackedY(startPoint);
  // A pivot beyond 16383 units cannot be doubled in 16 bits, so the move is dropped.
  if (std::abs(2 * cx) > INT16_MAX || std::abs(2 * cy) > INT16_MAX) return;
  double dx = PackedX(f) - cx, dy = PackedY(f) - cy;
  // A slanting drag of one third of the em shears by 1, which is 45 degrees.
  const double k = canvas->font ? canvas->font->UnitsPerEm() / 3.0 : 333.33;
  double sine = 0.0, cosine = 1.0;
  if (mode == kEditModeRotate) {
    const double len = std::hypot(dx, dy);
    const double ux = len > 0 ? dx / len : 1.0, uy = len > 0 ? dy / len : 0.0;
    // Dot and cross product of the reference and drag directions, both unit length. From straight
    // up to straight right gives cosine 0 and sine -1, a clockwise quarter turn.
    cosine = transformFactor[0] * ux + transformFactor[1] * uy;
    sine = transformFactor[0] * uy - transformFactor[1] * ux;
    const bool fits = EditTransformFits(originalOutline.get(), layer, [&](double* x, double* y) {
      const double ox = *x - cx, oy = *y - cy;
      *x = cx + ox * cosine - oy * sine;
      *y = cy + oy * cosine + ox * sine;
    });
    // A rotation is not cut down to a part that fits; the outline stays as the last fitting move
    // left it.
    if (!fits) return;
  } else {
    // Both axes shrink by the same part, so the drag keeps its direction. A point 1000 units right
    // of a pivot at 0, dragged by 10000, would reach 41000; the part comes out near 0.794.
    const double part = EditLargestFit([&](double t) {
      return EditTransformFits(originalOutline.get(), layer, [&](double* x, double* y) {
        // Both offsets are taken before x is written, so the slant of y uses the old x.
        const double ox = *x - cx, oy = *y - cy;
        if (mode == kEditModeScale) {
          *x = cx + ox * (1 + t * dx * 0.004);
          *y = cy + oy * (1 + t * dy * 0.004);
        } else {
          *x += oy * t * dx / k;
          *y += ox * t * dy / k;
        }
      });
    });
    dx *= part;
    dy *= part;
    f = PackShortPoint(int32_t(std::lround(cx + dx)), int32_t(std::lround(cy + dy)));
  }
  dragPoint = f;
  // Back to the outline of the press, then the whole transform at once.
  const int L = g->layers;
  for (int i = 0; i < g->nodeCount; ++i) NODE::Copy(g->GetNode(i), originalOutline->GetNode(i), L);
  // With nothing selected the whole outline is transformed, as the range test assumed; the
  // temporary selection is removed afterwards.
  const bool none = !g->IsAnySelected();
  if (none) g->SelectAll();
  DRAWPARAMS* p = Params();
  const uint32_t ref = PackShortPoint(2 * PackedX(startPoint), 2 * PackedY(startPoint));
  if (mode == kEditModeScale) {
    // Dragging 250 units right doubles the width, 250 left brings it to zero, and further left
    // mirrors it. The array is local, so receivers must read it during the call.
    const double factors[2] = {1 + dx * 0.004, 1 + dy * 0.004};
    g->ScaleSelectedNodes(p, factors[0], factors[1], ref);
    SendPanels(2023, reinterpret_cast<intptr_t>(factors));
  } else if (mode == kEditModeRotate) {
    g->RotateSelectedNodes(p, sine, cosine, ref);
    const double angle[2] = {std::atan2(sine, cosine) * 180.0 / M_PI, 0.0};
    SendPanels(2023, reinterpret_cast<intptr_t>(angle));
  } else {
    const double kx = dx / k, ky = dy / k;
    g->SkewSelectedNodes(p, kx, ky, ref);
    // asin takes only -1 to 1, so the whole part of kx is split off and counted as 90 degrees
    // each: 0.5 reports 30 and 1.5 reports 120. The figure goes to the panels only; the outline is
    // skewed by kx and ky.
    const double whole = std::trunc(kx);
    const double angle[2] = {(std::asin(std::clamp(kx - whole, -1.0, 1.0)) + whole * M_PI / 2) * 180.0 / M_PI, 0.0};
    SendPanels(2023, reinterpret_cast<intptr_t>(angle));
  }
  if (none) g->UnselectAll();
  g->ClearTrueTypeData();
  canvas->Invalidate();
  AutoScroll(point, false, false);
  NotifyGlyphChanging(canvas->glyphIndex, canvas);
}

void EDITTOOL::TransformRelease() {
  GLYPH* g = canvas->glyph;
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  StopTimer();
  tracking = 0;
  const bool links =
      g->hints && ((g->hints->hlinks && g->hints->hlinks->count) || (g->hints->vlinks && g->hints->vlinks->count));
  // A press that never moved the outline reports no change and repaints only to remove its echo.
  if (changeBegun) {
    if (links || hadEcho) canvas->Invalidate();
    SendChanged();
  } else if (hadEcho) {
    canvas->Invalidate();
  }
}

void EDITTOOL::TransformFeedback(AFXDC* dc) {
  const VIEWMAP& m = canvas->viewMap;
  const int32_t px = m.ToDeviceX(PackedX(startPoint)), py = m.ToDeviceY(PackedY(startPoint));
  dc->SaveDC();
  dc->SelectPen(StockPen(0));
  if (canvas->editToolMode == kEditModeRotate) {
    Rect client;
    canvas->GetClientRect(&client);
    const double len = std::max(client.right - client.left, client.bottom - client.top);
    // The direction is taken in device coordinates and stretched to the window's longer side, so
    // the line's length does not depend on how far the mouse is from the pivot.
    const double dx = m.ToDeviceX(PackedX(dragPoint)) - px, dy = m.ToDeviceY(PackedY(dragPoint)) - py;
    const double d = std::hypot(dx, dy);
    if (d > 0) {
      dc->MoveTo(px, py);
      dc->LineTo(int32_t(px + dx / d * len), int32_t(py + dy / d * len));
    }
  }
  // The pivot: a small circled cross.
  dc->MoveTo(px - 5, py);
  dc->LineTo(px + 6, py);
  dc->MoveTo(px, py - 5);
  dc->LineTo(px, py + 6);
  dc->FrameRectBlack(RectLTRB(px - 3, py - 3, px + 4, py + 4));
  dc->RestoreDC();
}
