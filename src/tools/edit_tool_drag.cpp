// The contour editing tool's drags: a node, control point or segment
// through the glyph's drag record, or the whole selection; the release
// joins, closes, simplifies and aligns, or turns a click into a selection
// change or a segment conversion.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "geometry/contours/contour_cuts.h"
#include "geometry/contours/segment_conversion.h"
#include "geometry/editing/glyph_hit_test.h"
#include "geometry/editing/node_drag.h"
#include "graphics/afxdc.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "render/glyph_drawing.h"
#include "tools/edit_tool.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

// Both steps are in radians. DragMove hands one of them to SnapAngle while Shift is down: the
// coarser one with the command key, the finer one without it.
constexpr double kDragStep45 = 0.7853981633973;
constexpr double kDragStep90 = 1.5707963267946;
constexpr uint16_t kDragFromEditTool = 0x0100;

// The two lines of the cross-hair through a font point, across the canvas.
void InvalidateCrossHair(CEditWnd* canvas, uint32_t fontPoint) {
  if (!AfxGetOptionsOrDefaults().EditShowCross) return;
  Rect client;
  canvas->GetClientRect(&client);
  // The canvas position is narrowed to 16 bits because the Rect built below holds int16_t edges.
  const int16_t x = int16_t(canvas->viewMap.ToDeviceX(PackedX(fontPoint)));
  const int16_t y = int16_t(canvas->viewMap.ToDeviceY(PackedY(fontPoint)));
  // Rect takes its edges as top, left, bottom, right. Each strip reaches from one pixel before the
  // line to two past it, so a line at y = 100 invalidates 99 to 102.
  canvas->InvalidateClientArea(Rect{int16_t(y - 1), client.left, int16_t(y + 2), client.right});
  canvas->InvalidateClientArea(Rect{client.top, int16_t(x - 1), client.bottom, int16_t(x + 2)});
}

// The canvas pixels of every point of the nodes around node i (two before
// and two after it along its contour): they hold each segment and handle
// that a move of the node or of one of its control points changes, the
// handles that follow a smooth node and the pieces of a quadratic run.
// Empty for no node.
Rect NeighbourhoodRect(const CEditWnd* canvas, const GLYPH* g, int32_t node) {
  if (node < 0 || node >= g->nodeCount) return Rect{0, 0, 0, 0};
  const int32_t start = g->GetContourStart(node), count = g->GetContourEnd(node) - start + 1;
  // The layer is forced into the glyph's range before it indexes coordinates; a negative layer
  // counts as the first one.
  const int L = g->layers, layer = std::clamp(canvas->drawParams.layer, 0, std::max(L - 1, 0));
  int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (int32_t d = -2; d <= 2; ++d) {
    // The index wraps inside the contour, and the added count keeps the C++ remainder from going
    // negative. With start 10, count 4, node 10 and d = -2, the offset goes -2, then 2, giving
    // node 12. Contours of fewer than five nodes visit some nodes twice, which a minimum and
    // maximum don't mind.
    const NODE* n = g->GetNode(start + ((node - start + d) % count + count) % count);
    for (int k = 0; k < n->PointCount(); ++k) {
      const int32_t x = canvas->viewMap.ToDeviceX(n->X(k, layer, L)), y = canvas->viewMap.ToDeviceY(n->Y(k, layer, L));
      left = std::min(left, x);
      // The far edges lie one past the pixel, so even a single point gives a rectangle with some
      // area. DragMove tells a usable rectangle from an empty one by right > left.
      right = std::max(right, x + 1);
      top = std::min(top, y);
      bottom = std::max(bottom, y + 1);
    }
  }
  // Clamping to half the 16-bit range (-16384 to 16383) leaves headroom for the marker margin that
  // DragMove adds later. An area wholly beyond one limit collapses to zero width or height.
  auto clamp16 = [](int32_t v) { return int16_t(std::clamp(v, int32_t(INT16_MIN / 2), int32_t(INT16_MAX / 2))); };
  return Rect{clamp16(top), clamp16(left), clamp16(bottom), clamp16(right)};
}

// `area` grown over the coordinate labels the canvas draws beside the
// points of the nodes around node i (the same points NeighbourhoodRect
// spans): the label of the dragged point, or of every node, changes its
// text and place with the move.
Rect WithCoordinateLabels(const CEditWnd* canvas, const GLYPH* g, int32_t node, Rect area) {
  // An empty area comes back unchanged, so it goes on meaning that there is nothing to redraw
  // locally.
  if (node < 0 || node >= g->nodeCount || area.right <= area.left) return area;
  const int32_t start = g->GetContourStart(node), count = g->GetContourEnd(node) - start + 1;
  const int L = g->layers, layer = std::clamp(canvas->drawParams.layer, 0, std::max(L - 1, 0));
  // The labels are measured through the canvas's own view map, so the boxes come out in the same
  // pixels as `area`.
  DRAWPARAMS view(0, nullptr, 0, &canvas->viewMap);
  AFXDC measure;
  int32_t left = area.left, top = area.top, right = area.right, bottom = area.bottom;
  for (int32_t d = -2; d <= 2; ++d) {
    const NODE* n = g->GetNode(start + ((node - start + d) % count + count) % count);
    for (int k = 0; k < n->PointCount(); ++k) {
      // Two pixels for the smoothing at the text's edges.
      const LONGRECT box = CoordinateLabelBox(&view, &measure, n->GetPoint(k, layer, L));
      left = std::min<int32_t>(left, int32_t(box.left) - 2);
      top = std::min<int32_t>(top, int32_t(box.top) - 2);
      right = std::max<int32_t>(right, int32_t(box.right) + 2);
      bottom = std::max<int32_t>(bottom, int32_t(box.bottom) + 2);
    }
  }
  auto clamp16 = [](int32_t v) { return int16_t(std::clamp(v, int32_t(INT16_MIN / 2), int32_t(INT16_MAX / 2))); };
  return Rect{clamp16(top), clamp16(left), clamp16(bottom), clamp16(right)};
}

}  // namespace

// Shortens a shift along one axis until every point of every selected node, control points
// included, still fits a 16-bit coordinate. With a point at 32000 and d = 1000, the sum 33000 is
// over 32767 and d becomes 767. Each cut only brings d nearer to zero, so it can't push out a
// point checked earlier. With nothing selected, d is returned as it came.
int32_t LimitSelectionOffset(const GLYPH* g, int layer, int32_t d, bool vertical) {
  for (int i = 0; i < g->nodeCount; ++i) {
    const NODE* n = g->GetNode(i);
    if (!n->IsSelected()) continue;
    for (int p = 0; p < n->PointCount(); ++p) {
      const int32_t v = vertical ? n->Y(p, layer, g->layers) : n->X(p, layer, g->layers);
      if (v + d > INT16_MAX) d = INT16_MAX - v;
      if (v + d < INT16_MIN) d = INT16_MIN - v;
    }
  }
  return d;
}

// DragMove calls this at the first real movement, before it shifts any coordinate. The undo state,
// the snap targets and the saved outline must all show the glyph as it was before the drag.
void EDITTOOL::BeginChange() {
  GLYPH* g = canvas->glyph;
  // Only a drag of the selection sends 2024; the 2023 messages with the running offset follow it
  // from DragMove.
  if (grabbedWasSelected) SendPanels(2024, 0);
  PostUndo();
  const int layer = std::max(canvas->drawParams.layer, 0);
  // The targets are the nodes' places at the start of the drag, so a dragged node can also snap
  // back to where it came from, and targets don't wander with the moving outline.
  snapPoints.clear();
  for (int i = 0; i < g->nodeCount; ++i) snapPoints.push_back(g->GetNode(i)->GetPoint(0, layer, g->layers));
  // OnLButtonUp drops this saved outline again. hadEcho makes the release redraw the canvas, so
  // that no trace of it stays on screen.
  g->SaveOutline(layer, nullptr);
  hadEcho = 1;
}

// The end of a press: the element under it is held by the drag record.
void EDITTOOL::StartDrag(uint32_t flags, uint32_t point, bool appended) {
  GLYPH* g = canvas->glyph;
  const int layer = std::max(canvas->drawParams.layer, 0);
  // A parameter of exactly 1.0 stands for the hit node or one of its control points; any other
  // value is a place along the segment.
  const bool onPoint = hitParameter == 1.0;
  dragPoint = startPoint = g->PointOnSegment(layer, nullptr, hitNode, onPoint ? hitKind : 0, hitParameter);
  // The anchor is the point from which Shift measures its angles. For an appended node the anchor
  // already set is kept.
  if (!appended) {
    if (onPoint && hitKind == 1) {
      // The first control point hangs on the node before it, so the angle is measured from there.
      // A contour's first node has no predecessor at the index below, and its contour's end is
      // taken instead.
      const int prev = g->GetNode(hitNode)->Type() == nMOVE ? g->GetContourEnd(hitNode) : hitNode - 1;
      anchorPoint = g->GetNode(std::max(prev, 0))->GetPoint(0, layer, g->layers);
    } else if (onPoint && hitKind == 2) {
      anchorPoint = g->GetNode(hitNode)->GetPoint(0, layer, g->layers);
    } else {
      anchorPoint = startPoint;
    }
  }
  pressDevicePoint = point;
  DRAWPARAMS* p = Params();
  p->EmptyRect();
  uint16_t options = kDragFromEditTool;
  if (OptionDown(flags)) options |= kMoveIndependent;
  if (ShiftDown(flags)) options |= kMoveConstrain;
  if (CommandDown(flags)) options |= kMoveSegment;
  if (appended && g->GetNode(hitNode)->Type() == nCURVE) options |= kMoveNewCurve;
  // The drag record is read right after this call, and a missing record is allowed for: the hit
  // node then stands in for the record's index.
  MoveNode(g, p, hitNode, onPoint ? hitKind : (hitKind == 3 ? 3 : 0), hitParameter, options);
  NODE_DRAG* d = g->drag;
  grabbedSegment = d && d->grabKind >= 0 ? 1 : 0;
  grabbedPoint = d ? d->point : 0;
  dragNode = d ? d->index : hitNode;
  // Grabbing an unselected element makes it the current one, with part 1 or 2 for a control point,
  // 3 for a segment and 0 for the node itself. A grabbed selection leaves no single handle
  // current.
  if (!grabbedWasSelected) {
    const int32_t oldNode = g->currentNode, oldPart = g->handle;
    int32_t node = hitNode, part = 0;
    if (grabbedSegment && d && d->offsetMode) node = d->index;
    if (grabbedSegment) {
      part = 3;
    } else if (hitKind == 1) {
      part = 1;
    } else if (hitKind == 2) {
      part = 2;
    }
    g->SetHandle(p, node, part, true);
    if (oldNode != g->currentNode || oldPart != g->handle) canvas->InvalidateEditRect();
  } else {
    g->ResetHandle();
  }
  // A newly appended node is brought to the pointer at once, without waiting for the mouse to
  // leave the dead zone.
  if (appended) {
    MoveNodeTo(g, p, ToFont(point));
    canvas->InvalidateEditRect();
  }
  // Both flags must be set before DragMove runs: firstMove lets the first pass through even when
  // the point hasn't changed.
  tracking = 1;
  firstMove = 1;
  canvas->SetCapture();
  StartTimer();
  // After a plain press the distance is zero, so the dead zone ends this call at once. It does
  // work only when the change has already begun.
  DragMove(flags, point);
}

// Hands the move to the handler of the current mode. Eraser and draw are tested ahead of the
// comparison with kEditModeScale, which takes in every mode value from there up. Draw mode without
// a drawn node is handled as an ordinary drag.
void EDITTOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  if (!canvas->HasGlyph()) return;
  if (!tracking) {
    ShowCursor();
    return;
  }
  const int32_t mode = canvas->editToolMode;
  if (mode == kEditModeEraser) {
    if (!Locked(kLockOutline)) {
      ClampPoint(&point);
      EraseAt(point);
      AutoScroll(point, true, false);
    }
    return;
  }
  if (mode == kEditModeDraw && drawnNode >= 0) {
    DrawMove(flags, point);
    return;
  }
  if (mode >= kEditModeScale) {
    TransformMove(flags, point);
    return;
  }
  DragMove(flags, point);
}

// The node under the canvas point other than `excluded` (nodes only, all
// of them shown for the test), -1 for none.
int32_t EDITTOOL::NodeUnder(uint32_t point, int32_t excluded) {
  GLYPH* g = canvas->glyph;
  const uint32_t saved = canvas->viewFlags;
  // The flag is switched on only for the hit test and put back before returning, so the user's
  // view setting survives.
  canvas->viewFlags |= kViewNodes;
  // The reach is half again the normal hit distance, rounded: a setting of 4 gives 6, and 3 gives
  // 4.5, hence 5.
  const int tol = int(std::lround(1.5 * AfxGetOptionsOrDefaults().EditHitDistance));
  int part = -1;
  const int found = HitTest(g, Params(), tol, ToDevicePacked(point), kHitNodes, &part, nullptr, excluded);
  canvas->viewFlags = saved;
  return found >= 0 && part == 0 ? found : -1;
}

// One step of a drag. The pointer is turned into a font point, snapped, limited to an angle and
// perhaps drawn onto another node; then the selection or the drag record moves there. dragPoint
// keeps the place reached, against which the next step is measured.
void EDITTOOL::DragMove(uint32_t flags, uint32_t point) {
  GLYPH* g = canvas->glyph;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  // Dead zone: two pixels either way are still a click.
  if (!changeBegun || contourDrag) {
    if (std::abs(CanvasH(point) - CanvasH(pressDevicePoint)) <= 2 &&
        std::abs(CanvasV(point) - CanvasV(pressDevicePoint)) <= 2)
      return;
  }
  // The unclamped point is kept for AutoScroll at the end; clamping would hide how far the pointer
  // is outside the canvas.
  const uint32_t eventPoint = point;
  ClampPoint(&point);
  uint32_t f = ToFont(point);
  // After a handle has been pulled out of a node, Option has done its work and is ignored for the
  // rest of the drag.
  const bool command = CommandDown(flags), option = OptionDown(flags) && !pulledHandle, shift = ShiftDown(flags);
  DRAWPARAMS* p = Params();
  const bool pointDrag = !grabbedWasSelected && !grabbedSegment;
  // Another node grabbed while a selection exists: the selection goes.
  if (!grabbedWasSelected && !grabbedSegment && grabbedPoint == 0 && !o.EditEditSelection && g->IsAnySelected()) {
    g->UnselectAll();
    canvas->Invalidate();
    SendChanged();
  }
  if (pointDrag) {
    SnapToFontLines(&f, point);
    EXARRAY<uint32_t> targets;
    if (!snapPoints.empty()) targets.Append(snapPoints.data(), int32_t(snapPoints.size()));
    SnapPoint(g, p, o.EditHitDistance, int(canvas->snapFlags), &f, canvas->font ? canvas->font->guides : nullptr,
              nullptr, snapPoints.empty() ? nullptr : &targets);
  }
  // The angle comes after the snapping and so overrides it: a snapped point that is off the
  // allowed direction is moved again.
  if (shift) f = SnapAngle(anchorPoint, f, command ? kDragStep90 : kDragStep45);
  if (pointDrag && !command && !option) {
    const int32_t other = NodeUnder(point, dragNode);
    // JoinContours gets copies, so whatever it writes to them leaves dragNode alone. During the
    // move only the other node's position is taken over; DragRelease does the actual join.
    int a = dragNode, b = other;
    if (other >= 0 && JoinContours(g, p, &a, &b, 1))
      f = g->GetNode(other)->GetPoint(0, std::max(canvas->drawParams.layer, 0), g->layers);
  }
  if (!firstMove && f == dragPoint) return;
  // A node or control point moved alone changes the outline only around
  // it: that is redrawn, not the whole glyph, with the coordinate labels
  // beside its points where the canvas shows them. Not so for its first
  // move (the change begins), nor where a change reaches farther: the
  // hint links that end at nodes, a move past the glyph's drawn extent.
  const bool links = g->hints && (g->hints->LinkCount(1) > 0 || g->hints->LinkCount(2) > 0);
  const bool local = pointDrag && !firstMove && !links;
  const bool labels = o.EditShowPosition || (canvas->viewFlags & kViewPositions);
  const int32_t movedNode = dragNode;
  // The old surroundings must be measured before anything moves, since they tell which pixels have
  // to be wiped.
  Rect before = local ? NeighbourhoodRect(canvas, g, movedNode) : Rect{0, 0, 0, 0};
  if (local && labels) before = WithCoordinateLabels(canvas, g, movedNode, before);
  if (!changeBegun) BeginChange();
  if (grabbedWasSelected) {
    if (f == dragPoint) return;
    const int layer = std::max(canvas->drawParams.layer, 0);
    // Each axis is limited on its own, so a selection stopped at the right edge can still slide up
    // and down.
    const int32_t dx = LimitSelectionOffset(g, layer, PackedX(f) - PackedX(dragPoint), false);
    const int32_t dy = LimitSelectionOffset(g, layer, PackedY(f) - PackedY(dragPoint), true);
    g->MoveSelectedNodes(p, PackShortPoint(dx, dy), option ? 1 : 0);
    g->ClearTrueTypeData();
    // f is set back to what the selection really moved. If the pointer asked for 1000 units and
    // 767 were possible, dragPoint advances by 767, and the next difference starts from the true
    // position.
    f = PackShortPoint(PackedX(dragPoint) + dx, PackedY(dragPoint) + dy);
    // The panels get the total offset since the press, not this step's. The array is a local, so
    // its address is good only until this block ends.
    const double offset[2] = {double(PackedX(f) - PackedX(startPoint)), double(PackedY(f) - PackedY(startPoint))};
    SendPanels(2023, reinterpret_cast<intptr_t>(offset));
  } else {
    // Option at the very first move of a node pulls a handle out of it. The record may then hold
    // another node or point, so dragNode and grabbedPoint are read from it again.
    if (option && firstMove && !grabbedSegment && grabbedPoint == 0) {
      const double a = PackedX(f) - PackedX(dragPoint), b = PackedY(f) - PackedY(dragPoint);
      if (PullHandle(g, p, dragNode, a, b)) {
        NODE_DRAG* d = g->drag;
        dragNode = d ? d->index : dragNode;
        grabbedPoint = d ? d->point : 0;
        g->SetHandle(p, dragNode, grabbedPoint, true);
        canvas->Invalidate();
        pulledHandle = 1;
      }
    }
    // The two modifiers are written into the record afresh at each step, so pressing or letting go
    // of a key in mid-drag takes effect at the next move.
    if (NODE_DRAG* d = g->drag) {
      d->options = uint16_t(d->options & ~(kMoveSegment | kMoveIndependent));
      if (command) d->options |= kMoveSegment;
      if (OptionDown(flags) && !pulledHandle) d->options |= kMoveIndependent;
    }
    // The point that MoveNodeTo returns, not the one asked for, becomes the new dragPoint.
    f = MoveNodeTo(g, p, f);
  }
  // The cross-hair is invalidated twice, at the old point and then at the new one, so the
  // assignment to dragPoint has to stay between the two calls.
  if (pointDrag && !firstMove) InvalidateCrossHair(canvas, dragPoint);
  dragPoint = f;
  if (pointDrag) InvalidateCrossHair(canvas, dragPoint);
  firstMove = 0;
  Rect after = local && dragNode == movedNode ? NeighbourhoodRect(canvas, g, movedNode) : Rect{0, 0, 0, 0};
  const Rect& drawn = canvas->glyphRect;
  // The small redraw is used only while the moved points lie inside the glyph's drawn rectangle.
  // An empty `after`, which is what a non-local move has, fails the first test and leads to the
  // full redraw.
  if (after.right > after.left && after.left >= drawn.left && after.right <= drawn.right && after.top >= drawn.top &&
      after.bottom <= drawn.bottom) {
    // Labels are added after the test above, so text sticking out of the glyph's rectangle doesn't
    // force a full redraw.
    if (labels) after = WithCoordinateLabels(canvas, g, movedNode, after);
    // Room for the node markers and the handles' ends around the points.
    constexpr int16_t kMarkerRoom = 18;
    canvas->InvalidateClientArea(Rect{int16_t(std::min(before.top, after.top) - kMarkerRoom),
                                      int16_t(std::min(before.left, after.left) - kMarkerRoom),
                                      int16_t(std::max(before.bottom, after.bottom) + kMarkerRoom),
                                      int16_t(std::max(before.right, after.right) + kMarkerRoom)});
  } else {
    canvas->InvalidateEditRect();
  }
  AutoScroll(eventPoint, false, false);
  canvas->UpdateWindow();
  NotifyGlyphChanging(canvas->glyphIndex, canvas);
}

// Ends a press in whatever mode it was made. The timer stops and the saved outline goes first,
// because these steps are common to all the branches below.
void EDITTOOL::OnLButtonUp(uint32_t flags, uint32_t point) {
  if (!tracking || !canvas->HasGlyph()) return;
  const int32_t mode = canvas->editToolMode;
  StopTimer();
  GLYPH* g = canvas->glyph;
  if (g->savedOutline) {
    g->ClearSavedOutline();
    hadEcho = 1;
  }
  if (mode == kEditModeDraw && drawnNode >= 0) {
    DrawRelease();
    return;
  }
  if (mode >= kEditModeScale) {
    TransformRelease();
    return;
  }
  if (mode == kEditModeEraser) {
    if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
    tracking = 0;
    if (hadEcho) canvas->Invalidate();
    SendChanged();
    return;
  }
  DragRelease(flags, point);
}

// Common end of a drag. The cross-hair area is invalidated and tracking cleared, so the next Paint
// finds no drag and leaves the lines out. It also resets menuElementIndex, so a caller that needs
// that index must use it beforehand.
void EDITTOOL::FinishTracking() {
  if (changeBegun && !grabbedSegment && !grabbedWasSelected) InvalidateCrossHair(canvas, dragPoint);
  tracking = 0;
  menuElementIndex = -1;
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  StopTimer();
}

// Option-click on a segment: the quadratic and cubic conversions.
bool EDITTOOL::OptionClickSegment(uint32_t flags) {
  GLYPH* g = canvas->glyph;
  NODE_DRAG* d = g->drag;
  const int32_t node = d ? d->index : dragNode;
  if (node < 0 || node >= g->nodeCount) return false;
  DRAWPARAMS* p = Params();
  PostUndo();
  g->ClearTrueTypeCaches();
  // The record refers to a node by index and the conversions can renumber nodes, so it goes first;
  // its index was copied above.
  DeleteNodeDrag(g);
  int32_t at = node;
  const NODE* n = g->GetNode(node);
  const NODE* next = node + 1 < g->nodeCount ? g->GetNode(node + 1) : nullptr;
  if (n->Type() == nOFF) {
    QuadraticRunToCubic(g, p, node);
  } else if (grabbedSegment && next && next->Type() == nOFF) {
    QuadraticRunToCubic(g, p, node + 1);
  } else if (n->Type() == nCURVE) {
    if (ShiftDown(flags)) {
      // The two control points again, as a fresh curve over the same ends.
      int32_t k = node;
      g->CurveToLine(p, &k);
      SegmentToCurve(g, p, &k, 0);
      at = k;
    } else {
      SegmentToQuadratic(g, p, node);
    }
  }
  ClearEditProblems(g);
  // The conversion may leave fewer nodes than before, so the index is held to the last one.
  SelectElement(kElementSegment, std::min(at, g->nodeCount - 1), 3);
  canvas->InvalidateEditRect();
  SendChanged();
  FinishTracking();
  return true;
}

// A click without change: the selection follows the modifiers.
void EDITTOOL::ClickRelease(uint32_t flags, bool segment) {
  GLYPH* g = canvas->glyph;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const bool shift = ShiftDown(flags);
  const int32_t node = hitNode;
  bool changed = false;
  // Without Shift a click only ever drops the selection, and not if it landed on a selected
  // element or the option keeps selections.
  if (!shift) {
    if (g->IsAnySelected()) {
      if (!grabbedWasSelected && !o.EditEditSelection) {
        PostSelectionUndo();
        g->UnselectAll();
        changed = true;
      }
      ResetCurrentElement();
    }
    if (changed) canvas->Invalidate();
    return;
  }
  if (canvas->editToolMode != kEditModeEdit || node < 0 || node >= g->nodeCount) return;
  PostSelectionUndo();
  if (!segment) {
    NODE* n = g->GetNode(node);
    // The first Shift-click also takes in the current node. With node 3 current and nothing
    // selected, Shift-clicking node 7 selects both 3 and 7.
    if (g->currentNode >= 0 && !g->IsAnySelected() && g->currentNode < g->nodeCount && g->currentNode != node)
      g->GetNode(g->currentNode)->SetSelected(true);
    n->ToggleSelected();
  } else {
    const int prev = g->GetNode(node)->Type() == nMOVE ? g->GetContourEnd(node) : node - 1;
    NODE* a = g->GetNode(prev);
    NODE* b = g->GetNode(node);
    // A segment stands for its two end nodes. They are cleared only if both were selected; with
    // one of them selected, both end up selected.
    const bool both = a->IsSelected() && b->IsSelected();
    for (NODE* n : {a, b}) n->SetSelected(!both);
  }
  ResetCurrentElement();
  changed = true;
  if (changed) canvas->Invalidate();
}

// A dropped end on its own contour's first node closes it: smooth exactly
// when the directions on both sides are parallel, a corner otherwise.
void EDITTOOL::CloseSmoothness(int32_t node) {
  GLYPH* g = canvas->glyph;
  if (node < 0 || node >= g->nodeCount) return;
  const int s = g->GetContourStart(node), e = g->GetContourEnd(node);
  // Only a contour's first or last node can be the closing point, and both must share the same
  // coordinates on the current layer. Other nodes keep their alignment.
  if (node != s && node != e) return;
  if (s == e) return;
  const int layer = std::max(canvas->drawParams.layer, 0), L = g->layers;
  NODE* first = g->GetNode(s);
  NODE* last = g->GetNode(e);
  if (first->GetPoint(0, layer, L) != last->GetPoint(0, layer, L)) return;
  const NODE* after = s + 1 <= e ? g->GetNode(s + 1) : nullptr;
  bool smooth = false;
  // Only a curve on both sides can be smooth; if a line meets the closing point, it becomes a
  // corner.
  if (last->Type() == nCURVE && after && after->Type() == nCURVE) {
    // The arriving direction runs from the last curve's second control point to its end, the
    // leaving one from the first node to the next curve's first control point.
    const double ix = last->X(0, layer, L) - last->X(2, layer, L), iy = last->Y(0, layer, L) - last->Y(2, layer, L);
    const double ox = after->X(1, layer, L) - first->X(0, layer, L), oy = after->Y(1, layer, L) - first->Y(0, layer, L);
    const double li = std::hypot(ix, iy), lo = std::hypot(ox, oy);
    // Parallel up to what whole units allow: the sine of the angle between
    // them within one unit over the shorter of the two.
    smooth = li > 1.0 && lo > 1.0 && ix * ox + iy * oy > 0 &&
             std::abs(ix * oy - iy * ox) / (li * lo) <= 1.0 / std::min(li, lo);
  }
  // The two coincident nodes are one corner of the drawing, so both get the same alignment.
  for (NODE* n : {first, last}) n->SetAlignment(smooth ? nSMOOTH : nSHARP);
}

// A node released on the same pixel column (or row) as another point takes
// that point's exact coordinate.
void EDITTOOL::PixelAlign() {
  GLYPH* g = canvas->glyph;
  if (dragNode < 0 || dragNode >= g->nodeCount) return;
  const int layer = std::max(canvas->drawParams.layer, 0), L = g->layers;
  const VIEWMAP& m = canvas->viewMap;
  const NODE* held = g->GetNode(dragNode);
  if (grabbedPoint >= held->PointCount()) return;
  const int32_t x = held->X(grabbedPoint, layer, L), y = held->Y(grabbedPoint, layer, L);
  const int32_t px = m.ToDeviceX(x), py = m.ToDeviceY(y);
  int32_t nx = x, ny = y;
  bool foundX = false, foundY = false;
  // The first match in node order wins, separately for each axis, so x and y may come from
  // different points. If x = 503 and another point's 500 fall on the same pixel column, the held
  // point moves to 500.
  for (int i = 0; i < g->nodeCount; ++i) {
    if (i == dragNode) continue;
    const NODE* n = g->GetNode(i);
    for (int k = 0; k < n->PointCount(); ++k) {
      const int32_t ox = n->X(k, layer, L), oy = n->Y(k, layer, L);
      if (!foundX && m.ToDeviceX(ox) == px) {
        nx = ox;
        foundX = true;
      }
      if (!foundY && m.ToDeviceY(oy) == py) {
        ny = oy;
        foundY = true;
      }
    }
  }
  // The correction goes through the drag record, so this must run before the record is deleted;
  // without one nothing moves.
  if ((nx != x || ny != y) && g->drag) MoveNodeTo(g, Params(), PackShortPoint(nx, ny));
}

// Finishes a press in the edit modes. A press that never began a change is treated as a click; a
// real drag is joined, straightened or aligned. After that the record is deleted, the current
// element is chosen and the panels are told.
void EDITTOOL::DragRelease(uint32_t flags, uint32_t point) {
  GLYPH* g = canvas->glyph;
  DRAWPARAMS* p = Params();
  if (contourDrag) {
    contourDrag = 0;
    DeleteNodeDrag(g);
    FinishTracking();
    canvas->Invalidate();
    if (changeBegun) SendChanged();
    return;
  }
  const bool option = OptionDown(flags), command = CommandDown(flags), shift = ShiftDown(flags);
  bool restructured = false, shiftToggle = false;
  if (!changeBegun) {
    if (option && grabbedSegment) {
      OptionClickSegment(flags);
      return;
    }
    ClickRelease(flags, grabbedSegment != 0);
    shiftToggle = shift && canvas->editToolMode == kEditModeEdit;
  } else if (!grabbedWasSelected && grabbedSegment) {
    canvas->Invalidate();
  } else if (!grabbedWasSelected) {
    if (!option && !command) {
      if (grabbedPoint != 0) {
        // Control points both back on their nodes: the curve is a line.
        const NODE* n = g->GetNode(dragNode);
        const int prev = n->Type() == nMOVE ? g->GetContourEnd(dragNode) : dragNode - 1;
        bool straight = n->Type() == nCURVE && prev >= 0;
        // The node's type holds for every layer, so the curve becomes a line only if its control
        // points sit on their nodes in all of them.
        for (int l = 0; straight && l < g->layers; ++l)
          straight = n->GetPoint(1, l, g->layers) == g->GetNode(prev)->GetPoint(0, l, g->layers) &&
                     n->GetPoint(2, l, g->layers) == n->GetPoint(0, l, g->layers);
        if (straight) {
          DeleteNodeDrag(g);
          int32_t k = dragNode;
          restructured = g->CurveToLine(p, &k) != 0;
        }
      } else {
        const int32_t other = NodeUnder(point, dragNode);
        int a = dragNode, b = other;
        // This has to be asked before the join, which changes the node numbers and the contours.
        const bool sameContour = other >= 0 && !g->InDifferentContours(a, b);
        if (other >= 0) {
          DeleteNodeDrag(g);
          if (JoinContours(g, p, &a, &b, 0)) {
            restructured = true;
            // a may have been rewritten by the join and nodes may be gone, so the index is limited
            // before the contour's start is looked up.
            if (sameContour && !shift) CloseSmoothness(g->GetContourStart(std::min(a, g->nodeCount - 1)));
            dragNode = a;
          }
        }
      }
      if (restructured) {
        canvas->Invalidate();
        changeRestructured = 1;
      }
      // This runs for control points too: moving a handle at the closing point can make it smooth
      // or turn it into a corner.
      if (!restructured && !shift && !command) CloseSmoothness(dragNode);
      if (!restructured) PixelAlign();
    }
  } else {
    // The hit distance in pixels becomes font units. At a scale of 0.25 a distance of 4 is 16
    // units; at a scale of 8 it is 0.5, cut to 0 and raised to 1 below. The small constant
    // prevents a division by zero.
    const int16_t tol =
        int16_t(AfxGetOptionsOrDefaults().EditHitDistance / std::max(std::abs(canvas->viewMap.scaleX), 1e-6));
    if (JoinSelectedEnds(g, p, std::max<int16_t>(tol, 1))) {
      g->UnselectAll();
      canvas->Invalidate();
    }
  }
  DeleteNodeDrag(g);
  tracking = 0;
  if (grabbedWasSelected) {
    if (g->currentNode >= 0) {
      ResetCurrentElement();
      SendElement(kElementNone, 0);
    }
  } else if (restructured || shiftToggle) {
    SendElement(kElementCanvas, reinterpret_cast<intptr_t>(canvas));
  } else if (grabbedSegment) {
    if (g->IsAnySelected()) {
      PostSelectionUndo();
      g->UnselectAll();
    }
    // menuElementIndex is read here because FinishTracking, further down, resets it to -1.
    SelectElement(kElementSegment, std::min<int32_t>(menuElementIndex, g->nodeCount - 1), 3);
  } else if (dragNode >= 0 && dragNode < g->nodeCount) {
    SelectElement(kElementNodePoint, dragNode, grabbedPoint);
  }
  FinishTracking();
  if (changeBegun) {
    // A full redraw is needed if an outline echo was shown, or if hint links exist, since those
    // are drawn between nodes beyond the moved one's surroundings.
    if (hadEcho ||
        (g->hints && ((g->hints->hlinks && g->hints->hlinks->count) || (g->hints->vlinks && g->hints->vlinks->count))))
      canvas->Invalidate();
    SendChanged();
  }
}

// ---- Feedback --------------------------------------------------------------------

void EDITTOOL::Paint(AFXDC* dc) {
  if (!canvas->HasGlyph()) return;
  const int32_t mode = canvas->editToolMode;
  GLYPH* g = canvas->glyph;
  const VIEWMAP& m = canvas->viewMap;
  // Draws a line and a frame of 7 by 7 pixels centred on its far end. The pen change stays between
  // SaveDC and RestoreDC.
  auto handle = [&](uint32_t from, uint32_t to) {
    const int32_t ax = m.ToDeviceX(PackedX(from)), ay = m.ToDeviceY(PackedY(from));
    const int32_t bx = m.ToDeviceX(PackedX(to)), by = m.ToDeviceY(PackedY(to));
    dc->SaveDC();
    dc->SelectPen(StockPen(0));
    dc->MoveTo(ax, ay);
    dc->LineTo(bx, by);
    dc->FrameRectBlack(RectLTRB(bx - 3, by - 3, bx + 4, by + 4));
    dc->RestoreDC();
  };
  if (mode == kEditModeDraw) {
    if (tracking && drawnNode >= 0) {
      handle(startPoint, dragPoint);
    } else if (!tracking && drawnHandle && g->currentNode >= 0 && g->currentNode < g->nodeCount) {
      const uint32_t n = g->GetNode(g->currentNode)->GetPoint(0, std::max(canvas->drawParams.layer, 0), g->layers);
      handle(n, PackShortPoint(PackedX(n) + PackedX(drawnHandle), PackedY(n) + PackedY(drawnHandle)));
    }
    return;
  }
  if (!tracking || !changeBegun) return;
  if (mode >= kEditModeScale) {
    TransformFeedback(dc);
    return;
  }
  // The same conditions as in FinishTracking's invalidation: the cross-hair belongs to the drag of
  // a single point.
  if (grabbedSegment || grabbedWasSelected || !AfxGetOptionsOrDefaults().EditShowCross) return;
  // The cross-hair through the dragged point, across the whole canvas.
  Rect client;
  canvas->GetClientRect(&client);
  const int32_t x = m.ToDeviceX(PackedX(dragPoint)), y = m.ToDeviceY(PackedY(dragPoint));
  dc->SaveDC();
  dc->SelectPen(StockPen(7));
  dc->MoveTo(client.left, y);
  dc->LineTo(client.right, y);
  dc->MoveTo(x, client.top);
  dc->LineTo(x, client.bottom);
  dc->RestoreDC();
}
