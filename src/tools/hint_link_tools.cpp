// The hint and link sub-tools.
#include "tools/hint_link_tools.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/settings/options.h"
#include "geometry/editing/glyph_hit_test.h"
#include "geometry/editing/nodes_on_line.h"
#include "graphics/afxdc.h"
#include "graphics/color_word.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

// Saturates instead of wrapping: an edge sum of 33000 becomes 32767, where a plain cast to int16_t
// would turn it into a negative coordinate.
int16_t HintClamp(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }

// The two device edges of a hint (direction 1: rows, 2: columns).
void HintToolEdges(const CEditWnd* canvas, const SHINT& h, int dir, int32_t* e1, int32_t* e2) {
  // The two edges come back unordered. The device direction of the axis and a negative width can
  // each put e2 before e1, so callers take min and max themselves.
  const VIEWMAP& m = canvas->viewMap;
  *e1 = dir == 1 ? m.ToDeviceY(h.position) : m.ToDeviceX(h.position);
  *e2 = dir == 1 ? m.ToDeviceY(h.position + h.width) : m.ToDeviceX(h.position + h.width);
}

// A band across the client area that holds both edges and the numbers
// beside them.
void InvalidateHintBand(CEditWnd* canvas, const SHINT& h, int dir) {
  int32_t e1 = 0, e2 = 0;
  HintToolEdges(canvas, h, dir, &e1, &e2);
  Rect client;
  canvas->GetClientRect(&client);
  // The margin covers the digits drawn beside the edges. Column hints get 30 pixels more on each
  // side because their numbers run sideways across the band: edges at 100 and 110 invalidate 61 to
  // 149.
  const int32_t lo = std::min(e1, e2) - 9, hi = std::max(e1, e2) + 9;
  Rect r = client;
  if (dir == 1) {
    r.top = int16_t(std::max<int32_t>(lo, -32768));
    r.bottom = int16_t(std::min<int32_t>(hi, 32767));
  } else {
    r.left = int16_t(std::max<int32_t>(lo - 30, -32768));
    r.right = int16_t(std::min<int32_t>(hi + 30, 32767));
  }
  canvas->InvalidateClientArea(r);
}

// The edges of a hint across the client area with its width and position
// in stock digits, white on green.
void DrawHintLines(AFXDC* dc, CEditWnd* canvas, const SHINT& h, int dir, PixPatBrush* pen) {
  int32_t e1 = 0, e2 = 0;
  HintToolEdges(canvas, h, dir, &e1, &e2);
  Rect v;
  canvas->GetClientRect(&v);
  dc->SaveDC();
  dc->SelectPen(pen);
  // Each line starts and ends one pixel outside the client rectangle, so it spans the whole view.
  for (int32_t e : {e1, e2}) {
    if (dir == 1)
      dc->HLine(v.left - 1, v.right + 1, e);
    else
      dc->VLine(v.top - 1, v.bottom + 1, e);
  }
  dc->SetColors(RGB(255, 255, 255), RGB(0, 128, 0));
  if (dir == 1) {
    // Width and position go to opposite ends of the band and to different edges, which keeps them
    // apart even when the hint is only a few pixels wide.
    dc->DrawNumber(v.right - 2, std::min(e1, e2) + 2, h.width, 1, 6);
    dc->DrawNumber(v.left + 2, std::max(e1, e2) - 7, h.position, 0, 6);
  } else {
    dc->DrawNumber(std::min(e1, e2) + 2, v.bottom - 7, h.width, 0, 6);
    dc->DrawNumber(std::max(e1, e2) - 2, v.top + 2, h.position, 1, 6);
  }
  dc->RestoreDC();
}

void HintToolNotify(TOOL* parent, int32_t code) {
  if (parent) parent->OnChildReport(code, nullptr);
}

}  // namespace

// ---- HHINTTOOL, VHINTTOOL ----------------------------------------------------------------

HHINTTOOL::HHINTTOOL(CEditWnd* owner, TOOL* lender, int32_t hintIndex, GLYPHHINTS* container, int32_t grabbedEdge,
                     int32_t newHint, int32_t nodeSnap)
    : HGUIDETOOL(owner, lender, hintIndex),
      hints(container),
      edge(grabbedEdge),
      isNew(newHint),
      forceNodeSnap(nodeSnap) {
  SendPanelCommand(2038, 3);
  kind = lender ? lender->kind : kToolKindOther;
  // With changeBegun already set, BeginChange returns at once, so dragging a hint that was just
  // made does not announce a second change.
  if (isNew) changeBegun = 1;
  ChooseCursor();
  RefreshCursor();
}

VHINTTOOL::VHINTTOOL(CEditWnd* owner, TOOL* lender, int32_t hintIndex, GLYPHHINTS* container, int32_t grabbedEdge,
                     int32_t newHint, int32_t nodeSnap)
    : HHINTTOOL(owner, lender, hintIndex, container, grabbedEdge, newHint, nodeSnap) {
  // The base constructor has already chosen a cursor, but before this orientation was set, and
  // virtual calls made there do not reach VHINTTOOL. The cursor is therefore chosen and shown
  // again.
  orientation = 2;
  ChooseCursor();
  RefreshCursor();
}

// A hint is stored as one SHINT per layer in a row, so the layer is added to the pointer of the
// first. The result points into the container and must not be kept across a removal. Null stands
// for no container, an index out of range or a layer the container does not have, and callers test
// for it.
SHINT* HHINTTOOL::LayerHint() const {
  if (!hints || index < 0 || index >= hints->HintCount(orientation) || layer >= hints->layers) return nullptr;
  return hints->Hint(orientation, index) + layer;
}

// Runs its body once while changeBegun stays set. It has to come before the first write to the
// hint or the nodes, which is why ApplyPosition, DeleteItem and the node tracking in Commit call
// it ahead of their edits.
void HHINTTOOL::BeginChange() {
  if (changeBegun) return;
  changeBegun = 1;
  ToolWillChange(canvas);
  UpdateProperties(0, reinterpret_cast<LPARAM>(canvas));
}

// Selection slots 0 and 1 belong to the two hint directions; the link tools use slots 2 and 3 of
// the same array. The selected state is painted at once by UpdateWindow, before the drag values
// are loaded.
void HHINTTOOL::BeginDrag() {
  if (hints) hints->selection[orientation - 1] = index;
  InvalidateFeedback();
  canvas->UpdateWindow();
  LoadPosition();
  DrawFeedback(nullptr);
}

// Both edges are kept as zero-width lines, the form MoveNodesOnLine takes in Commit; the first
// also gives the drag distance in GetMeterInfo. The dragged coordinate is that of the grabbed
// edge: position 100 and width 50 give 150 for edge 1 and 100 for edge 0.
void HHINTTOOL::LoadPosition() {
  const SHINT* h = LayerHint();
  if (!h) return;
  savedValue[0] = SHINT{h->position, 0};
  savedValue[1] = SHINT{HintClamp(h->position + h->width), 0};
  Across() = HintClamp(h->position + h->width * edge);
}

// The grabbed edge is tried first, the opposite one only if that fails and the option allows it.
// The node flag may be forced on for the test, so the view flags must be put back before
// returning.
bool HHINTTOOL::SnapPosition(int32_t* value, uint32_t point) {
  const uint32_t view = canvas->viewFlags;
  if (forceNodeSnap) canvas->viewFlags |= kViewNodes;
  auto snap = [&](int32_t* v) { return orientation == 1 ? SnapY(v, false, point) : SnapX(v, false, point); };
  bool snapped = snap(value);
  if (!snapped && AfxGetOptionsOrDefaults().ContourSnapAllPoints) {
    // The other edge may meet a node instead.
    if (const SHINT* h = LayerHint()) {
      // w leads from the grabbed edge to the other one. With edge 1, width 50 and value 148 the
      // other edge is tried at 98; if it snaps to 100, the value becomes 150 and the width is
      // kept.
      const int32_t w = edge ? -h->width : h->width;
      int32_t other = *value + w;
      if (snap(&other)) {
        *value = other - w;
        snapped = true;
      }
    }
  }
  canvas->viewFlags = view;
  return snapped;
}

void HHINTTOOL::ApplyPosition() {
  if (!LayerHint()) return;
  BeginChange();
  const bool shift = mouseFlags & kToolShiftKey;
  const int32_t v = Across();
  SHINT* values = hints->Hint(orientation, index);
  // A new hint is moved in every layer, each with its own width; an existing one only in the
  // tool's layer.
  const int first = isNew ? 0 : layer, last = isNew ? hints->layers - 1 : layer;
  for (int l = first; l <= last; ++l) {
    int32_t p = values[l].position, w = values[l].width;
    // Without Shift the width stays and the hint moves whole. With Shift the opposite edge stays:
    // for position 100 and width 50, edge 0 dragged to 120 gives position 120 and width 30, and
    // edge 1 dragged to 170 gives width 70. Dragging past the opposite edge makes the width
    // negative.
    if (!shift) {
      p = v - w * edge;
    } else if (edge == 0) {
      w -= v - p;
      p = v;
    } else {
      w = v - p;
    }
    values[l].position = HintClamp(p);
    values[l].width = HintClamp(w);
  }
}

// The two directions report at different moments: 101 goes out before the nodes are tracked, 102
// only after the replace flags are updated. Keep this in mind when the parent's handler reads the
// glyph.
void HHINTTOOL::Commit() {
  if (hints) hints->selection[orientation - 1] = -1;
  if (orientation == 1) HintToolNotify(parent, 101);
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  GLYPH* g = canvas->glyph;
  const SHINT* h = LayerHint();
  if (g && h && !(mouseFlags & kToolCommandKey) && (o.TrackingMode & 1)) {
    // TrackingDistance counts thousandths of the em: 50 in a font of 2000 units per em gives 100
    // units. Without a font the distance is 0.
    const int t = canvas->font ? canvas->font->UnitsPerEm() * o.TrackingDistance / 1000 : 0;
    const SHINT newEdges[2] = {SHINT{h->position, 0}, SHINT{HintClamp(h->position + h->width), 0}};
    // The calls with false only ask whether nodes would move, so that BeginChange can run before
    // any node is touched. The test stops at the first edge that has nodes; the calls with true
    // then handle both edges.
    if (MoveNodesOnLine(g, layer, savedValue[0], newEdges[0], orientation, t, false) ||
        MoveNodesOnLine(g, layer, savedValue[1], newEdges[1], orientation, t, false)) {
      // The nodes belong to the drag's undo step.
      BeginChange();
      MoveNodesOnLine(g, layer, savedValue[0], newEdges[0], orientation, t, true);
      MoveNodesOnLine(g, layer, savedValue[1], newEdges[1], orientation, t, true);
      canvas->Invalidate();
    }
  }
  if (g) g->UpdateHintReplaceFlags();
  if (orientation == 2) HintToolNotify(parent, 102);
  ToolChanged(canvas);
  InvalidateFeedback();
}

void HHINTTOOL::DeleteItem() {
  if (!LayerHint()) return;
  BeginChange();
  // A hint deleted without a drag was not yet shown as selected, so it is painted that way first.
  // This must precede RemoveHint, since InvalidateFeedback looks the hint up by index and would
  // afterwards find another one or none.
  if (notDragged) {
    hints->selection[orientation - 1] = index;
    InvalidateFeedback();
    canvas->UpdateWindow();
  }
  hints->ClearReplaceTable();
  hints->RemoveHint(orientation, index);
  if (canvas->glyph) canvas->glyph->UpdateHintReplaceFlags();
  hints->selection[orientation - 1] = -1;
  HintToolNotify(parent, orientation == 1 ? 101 : 102);
  ToolChanged(canvas);
}

void HHINTTOOL::InvalidateFeedback() {
  if (const SHINT* h = LayerHint()) InvalidateHintBand(canvas, *h, orientation);
}

// A null dc means "repaint later": the area is only invalidated, and the drawing happens when a
// real dc is passed in.
void HHINTTOOL::DrawFeedback(AFXDC* dc) {
  if (!dc) {
    InvalidateFeedback();
    return;
  }
  if (const SHINT* h = LayerHint()) DrawHintLines(dc, canvas, *h, orientation, ToolPen(orientation == 1 ? 3 : 37));
}

int32_t HHINTTOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  const SHINT* h = LayerHint();
  // The hint's own values are reported only during a drag; otherwise the base class answers. Each
  // of the four output pointers may be null.
  if (!tracking || !h) return HGUIDETOOL::GetMeterInfo(value1, value2, text1, text2);
  if (value1) *value1 = h->position;
  if (value2) *value2 = h->width;
  if (text1) std::snprintf(text1, kToolMeterTextSize, orientation == 1 ? "Y: %i" : "X: %i", int(h->position));
  if (text2) std::snprintf(text2, kToolMeterTextSize, orientation == 1 ? "H: %i" : "W: %i", int(h->width));
  METERINFO info;
  ToolMeterOrigin(canvas, &info);
  if (orientation == 1) {
    info.y = h->position;
    info.dy = h->position - savedValue[0].position;
    info.fields = 26;
  } else {
    info.x = h->position;
    info.dx = h->position - savedValue[0].position;
    info.fields = 21;
  }
  info.length = h->width;
  ToolSendToFrame(canvas, kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&info));
  return 12;
}

// ---- HLINKTOOL, VLINKTOOL ----------------------------------------------------------------

HLINKTOOL::HLINKTOOL(CEditWnd* owner, TOOL* lender, int32_t linkIndex, int32_t end, int32_t isNewLink)
    : HLINKTOOL(owner, lender, linkIndex, end, isNewLink, 1) {
  // A new link waits for a click on its first node, while an existing one starts its drag here.
  // VLINKTOOL calls the six-argument constructor directly, so neither this start nor the range
  // check runs while it is built; BeginDrag makes its own check.
  if (newLink) return;
  // A link that is not there waits inactive: its first press cancels it.
  // (Finishing here would leave the creator a destroyed tool.)
  const GLYPH* g = canvas->glyph;
  if (g && g->hints && index >= 0 && index < g->hints->LinkCount(linkKind)) {
    BeginDrag();
  } else {
    tracking = 0;
    StopTimer();
    if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  }
}

HLINKTOOL::HLINKTOOL(CEditWnd* owner, TOOL* lender, int32_t linkIndex, int32_t end, int32_t isNewLink,
                     int32_t kindOfLink)
    : HGUIDETOOL(owner, lender, linkIndex), grabbedEnd(end), newLink(isNewLink), linkKind(kindOfLink) {
  // These must be set before Construct, which chooses and shows the first cursor.
  if (linkKind == 2) {
    cursorOnNode = 145;
    cursorNormal = 191;
  }
  Construct(end, isNewLink);
}

HLINKTOOL::~HLINKTOOL() = default;

void HLINKTOOL::Construct(int32_t end, int32_t isNewLink) {
  kind = kToolKindHintLink;
  SendPanelCommand(2038, 3);
  ResetMode(end, isNewLink);
  if (!tracking) {
    // Waiting for the first click: no capture, no timer.
    StopTimer();
    if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  }
  ChooseCursor();
  RefreshCursor();
}

VLINKTOOL::VLINKTOOL(CEditWnd* owner, TOOL* lender, int32_t linkIndex, int32_t end, int32_t isNewLink)
    : HLINKTOOL(owner, lender, linkIndex, end, isNewLink, 2) {}

// tracking tells the two states apart: 0 is a new link waiting for its first node, 1 a drag under
// way. As with new hints, changeBegun is preset so that a new link announces no change of its own.
void HLINKTOOL::ResetMode(int32_t end, int32_t isNewLink) {
  grabbedEnd = end;
  newLink = isNewLink;
  if (newLink) changeBegun = 1;
  showMarker = 1;
  targetNode = -1;
  tracking = newLink ? 0 : 1;
}

// Returns 0 when there is no such node, which is also the packed form of the point (0, 0). Callers
// therefore have to judge by the node index, not by the result. The layer is limited to those the
// glyph has.
uint32_t HLINKTOOL::NodePoint(int32_t node) const {
  const GLYPH* g = canvas->glyph;
  if (!g || node < 0 || node >= g->nodeCount) return 0;
  return g->GetNode(node)->GetPoint(0, std::min(layer, g->layers - 1), g->layers);
}

// Takes device coordinates. A hit counts only with part 0 and t exactly 1.0; everything else gives
// -1. The excluded node is the fixed end of the link, so a link cannot be dropped on its own other
// node.
int32_t HLINKTOOL::NodeAt(int32_t h, int32_t v, int32_t excluded) const {
  if (!canvas->HasGlyph()) return -1;
  int part = -1;
  double t = 0;
  const int32_t tolerance = AfxGetOptionsOrDefaults().EditHitDistance;
  const int node =
      HitTest(canvas->glyph, &canvas->drawParams, tolerance, PackShortPoint(h, v), kHitNodes, &part, &t, excluded);
  return node >= 0 && part == 0 && t == 1.0 && node != excluded ? node : -1;
}

void HLINKTOOL::BeginChange() {
  if (changeBegun) return;
  changeBegun = 1;
  ToolWillChange(canvas);
  UpdateProperties(0, reinterpret_cast<LPARAM>(canvas));
}

void HLINKTOOL::BeginDrag() {
  GLYPH* g = canvas->glyph;
  if (!g) {
    CancelLink();
    return;
  }
  if (newLink) {
    if (targetNode < 0) {
      // The kind is copied first because CancelLink finishes the tool, and no member may be read
      // after that. Only the vertical tool throws; the horizontal one just ends.
      const bool vertical = linkKind == 2;
      CancelLink();
      if (vertical) throw BadLinkOrHint("Current node less than 0");
      return;
    }
    // The node under the cursor becomes the first end, and the hint starts there with width 0.
    // From now on the second end is dragged, and targetNode is free to name the node under it.
    node1 = targetNode;
    node2 = 0;
    otherEnd = NodePoint(node1);
    x = PackedX(otherEnd);
    y = PackedY(otherEnd);
    hint = SHINT{LinkAcross(), 0};
    targetNode = -1;
    grabbedEnd = 1;
    ghostDrag = 0;
    UpdateStatus();
    ChooseCursor();
    RefreshCursor();
  } else {
    const EXARRAY<HLINK>* links = g->hints ? g->hints->Links(linkKind) : nullptr;
    if (!links || index < 0 || index >= links->count) {
      const bool vertical = linkKind == 2;
      CancelLink();
      if (vertical) throw BadLinkOrHint("wrong link");
      return;
    }
    node1 = links->data[index].node1;
    node2 = links->data[index].node2;
    // A vertical link needs two real nodes. A horizontal one may have -1 or -2 as its second node,
    // which marks an end without a node.
    if (linkKind == 2 && (node1 < 0 || node2 < 0)) {
      CancelLink();
      throw BadLinkOrHint("wrong link");
    }
    // At least one entry is made, so the index below cannot fall under 0 even if the glyph reports
    // no layers.
    std::vector<SHINT> values(size_t(std::max(1, g->layers)), SHINT{0, 21});
    HLINK::ToHint(links->data[index], g, values.data(), linkKind);
    hint = values[size_t(std::min(layer, int32_t(values.size()) - 1))];
    if (linkKind == 1) {
      // With no node at the second end nothing holds the hint in place, so dragging the first end
      // moves it whole at a constant width.
      ghostDrag = grabbedEnd == 0 && node2 < 0;
      if (node2 == -1) {
        // For -1 the band is put below the position: 700 becomes 679 with width 21, so it runs
        // from 679 to 700.
        hint.position = HintClamp(hint.position - 21);
        hint.width = 21;
      }
    }
    const int32_t fixed = grabbedEnd == 1 ? node1 : node2;
    if (fixed >= 0) otherEnd = NodePoint(fixed);
    // An existing link is picked up without a press reaching this tool, so the current mouse
    // position serves as the press point.
    pressPoint = MouseCanvasPoint();
  }
  GLYPHHINTS* container = g->GetHints();
  container->selection[linkKind + 1] = index;
  InvalidateFeedback();
  canvas->UpdateWindow();
  // A new link takes the timer and the mouse capture only now; Construct gave them up while the
  // tool waited for its first click.
  if (newLink) {
    tracking = 1;
    StartTimer();
    canvas->SetCapture();
  }
  LoadPosition();
  showMarker = 1;
  DrawFeedback(nullptr);
}

// x and y start at the press point, not at the node, so the first move is compared with where the
// mouse went down.
void HLINKTOOL::LoadPosition() {
  const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(pressPoint), CanvasV(pressPoint));
  x = HintClamp(int32_t(f.x));
  y = HintClamp(int32_t(f.y));
}

void HLINKTOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  mouseFlags = flags;
  if (tracking) return;
  pressPoint = point;
  notDragged = 1;
  BeginDrag();
}

void VLINKTOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  // A click away from the nodes cancels the new link; the exception only
  // tells the creator, and no creator waits here.
  try {
    HLINKTOOL::OnLButtonDown(flags, point);
  } catch (const BadLinkOrHint&) {
  }
}

void HLINKTOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  mouseFlags = flags;
  if (!tracking) {
    const int32_t node = NodeAt(CanvasH(point), CanvasV(point), -1);
    if (node != targetNode) {
      // The marker is invalidated at the old node before targetNode changes and at the new one
      // after it; without the first call the old square would stay on the screen.
      DrawFeedback(nullptr);
      targetNode = node;
      DrawFeedback(nullptr);
    }
    return;
  }
  ClampPoint(&point);
  // The drag began at the creation or at the first click.
  if (!PastDeadZone(point, false)) return;
  const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(point), CanvasV(point));
  const int16_t fx = HintClamp(int32_t(f.x)), fy = HintClamp(int32_t(f.y));
  // When zoomed in, several pixels fall on one font unit, and such moves change nothing.
  if (fx == x && fy == y) return;
  showMarker = 0;
  DrawFeedback(nullptr);
  x = fx;
  y = fy;
  ApplyPosition();
  DrawFeedback(nullptr);
  showMarker = 1;
}

void HLINKTOOL::ApplyPosition() {
  BeginChange();
  const int32_t v = LinkAcross();
  if (ghostDrag) {
    hint.position = HintClamp(v);
  } else if (grabbedEnd == 1) {
    hint.width = HintClamp(v - hint.position);
  } else {
    // The width must be computed before the position, since it needs the old one. For position 100
    // and width 50, dragging the first end to 120 gives width 30, and the far end stays at 150.
    hint.width = HintClamp(hint.width - (v - hint.position));
    hint.position = HintClamp(v);
  }
  FindTargetNode();
}

void HLINKTOOL::FindTargetNode() {
  const uint32_t view = canvas->viewFlags;
  // Nodes are made visible for the hit test alone, so a link can also find them when the view
  // hides them. The point tested is x and y mapped back to pixels, not the raw cursor.
  canvas->viewFlags |= kViewNodes;
  const int32_t fixed = grabbedEnd == 1 ? node1 : node2;
  const int32_t node = NodeAt(canvas->viewMap.ToDeviceX(x), canvas->viewMap.ToDeviceY(y), fixed);
  canvas->viewFlags = view;
  if (node != targetNode) {
    DrawFeedback(nullptr);
    targetNode = node;
    ChooseCursor();
    RefreshCursor();
  }
}

void HLINKTOOL::Commit() {
  GLYPH* g = canvas->glyph;
  if (g && g->hints) {
    GLYPHHINTS* h = g->hints;
    h->selection[linkKind + 1] = -1;
    EXARRAY<HLINK>* links = h->Links(linkKind);
    if (newLink) {
      // A horizontal link may end away from any node: a width above 0 stores -1, a width of 0 or
      // less stores -2. A vertical link without a second node is not added.
      if (targetNode >= 0 || linkKind == 1) {
        HLINK link;
        link.node1 = node1;
        link.node2 = targetNode >= 0 ? targetNode : hint.width > 0 ? -1 : -2;
        h->AddLink(linkKind, link);
      } else {
        DrawFeedback(nullptr);
      }
    } else if (notDragged) {
      // A click without a drag leaves the link as it was.
    } else if (links && index >= 0 && index < links->count) {
      HLINK& link = links->data[index];
      if (targetNode >= 0) {
        (grabbedEnd == 0 ? link.node1 : link.node2) = targetNode;
      } else if (linkKind == 2) {
        DrawFeedback(nullptr);
      } else if (grabbedEnd == 1) {
        // The end was dropped away from the nodes, so the sign of the width picks the marker, as
        // for a new link.
        link.node2 = hint.width > 0 ? -1 : -2;
      } else if (link.node2 < 0) {
        // The second end had no node either, so nothing would hold the link any more, and it is
        // removed.
        h->ClearReplaceTable();
        h->RemoveLinkAt(linkKind, index);
      } else {
        // The remaining node moves to the first place. The width here runs from the dragged end to
        // that node, so the sign test is reversed: dropped at 700 with the node at 650 the width
        // is -50, which stores -1.
        link.node1 = link.node2;
        link.node2 = hint.width < 0 ? -1 : -2;
      }
    }
  }
  // Both link kinds report 101, unlike the hint tools with their 101 and 102.
  HintToolNotify(parent, 101);
  if (g) g->UpdateHintReplaceFlags();
  ToolChanged(canvas);
  PostToMainWindow(kMsgToolDone, 0, 0);
  InvalidateFeedback();
}

void HLINKTOOL::DeleteItem() {
  GLYPH* g = canvas->glyph;
  GLYPHHINTS* h = g ? g->hints : nullptr;
  // A new link is not in the container before Commit, so there is nothing to remove and only its
  // feedback is invalidated.
  if (!newLink && h && index >= 0 && index < h->LinkCount(linkKind)) {
    BeginChange();
    if (notDragged) {
      h->selection[linkKind + 1] = index;
      InvalidateFeedback();
      canvas->UpdateWindow();
    }
    h->ClearReplaceTable();
    h->RemoveLinkAt(linkKind, index);
    g->UpdateHintReplaceFlags();
  } else {
    InvalidateFeedback();
  }
  if (h) h->selection[linkKind + 1] = -1;
  HintToolNotify(parent, 101);
  ToolChanged(canvas);
}

// Finish comes last because the tool may be gone after it; callers return or throw straight away.
void HLINKTOOL::CancelLink() {
  StopTimer();
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  PostToMainWindow(kMsgToolDone, 0, 0);
  Finish();
}

void HLINKTOOL::OnUndoBegin(int32_t) {
  // The glyph is about to be replaced: nothing of the drag may stay.
  tracking = 0;
  // Unlike CancelLink, this also clears the selection slot and posts no kMsgToolDone.
  if (GLYPH* g = canvas->glyph; g && g->hints) g->hints->selection[linkKind + 1] = -1;
  StopTimer();
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  Finish();
}

void HLINKTOOL::InvalidateFeedback() {
  InvalidateHintBand(canvas, hint, linkKind);
  // The connector and the node marker may lie outside the band.
  const int32_t ax = canvas->viewMap.ToDeviceX(x), ay = canvas->viewMap.ToDeviceY(y);
  const int32_t bx = canvas->viewMap.ToDeviceX(PackedX(otherEnd)), by = canvas->viewMap.ToDeviceY(PackedY(otherEnd));
  auto clampShort = [](int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); };
  // The y values come first because Rect takes top and left before bottom and right. The area
  // spans the dragged end and the fixed end with a margin for the line.
  Rect r{clampShort(std::min(ay, by) - 8), clampShort(std::min(ax, bx) - 8), clampShort(std::max(ay, by) + 9),
         clampShort(std::max(ax, bx) + 9)};
  canvas->InvalidateClientArea(r);
  if (targetNode >= 0) {
    const uint32_t p = NodePoint(targetNode);
    const int32_t nx = canvas->viewMap.ToDeviceX(PackedX(p)), ny = canvas->viewMap.ToDeviceY(PackedY(p));
    canvas->InvalidateClientArea(Rect{clampShort(ny - 7), clampShort(nx - 7), clampShort(ny + 8), clampShort(nx + 8)});
  }
}

void HLINKTOOL::Paint(AFXDC* dc) {
  // The marker of the node under the cursor shows while waiting too.
  if (tracking && !notDragged) {
    DrawFeedback(dc);
  } else if (tracking || targetNode >= 0) {
    DrawNodeMarker(dc);
  }
}

void HLINKTOOL::DrawFeedback(AFXDC* dc) {
  if (!dc) {
    InvalidateFeedback();
    return;
  }
  if (tracking) {
    DrawHintLines(dc, canvas, hint, linkKind, ToolPen(linkKind == 1 ? 3 : 37));
    // A fixed end at (0, 0) packs to 0 just like a missing one; node1 settles which it is.
    if (!ghostDrag && (otherEnd || node1 >= 0)) {
      dc->SaveDC();
      dc->SelectPen(ToolPen(1));
      dc->MoveTo(canvas->viewMap.ToDeviceX(x), canvas->viewMap.ToDeviceY(y));
      dc->LineTo(canvas->viewMap.ToDeviceX(PackedX(otherEnd)), canvas->viewMap.ToDeviceY(PackedY(otherEnd)));
      dc->RestoreDC();
    }
  }
  DrawNodeMarker(dc);
}

void HLINKTOOL::DrawNodeMarker(AFXDC* dc) {
  if (!dc || targetNode < 0) return;
  const uint32_t p = NodePoint(targetNode);
  const int32_t cx = canvas->viewMap.ToDeviceX(PackedX(p)), cy = canvas->viewMap.ToDeviceY(PackedY(p));
  dc->SaveDC();
  dc->SelectPen(ToolPen(0));
  dc->MoveTo(cx - 5, cy - 5);
  dc->LineTo(cx + 5, cy - 5);
  dc->LineTo(cx + 5, cy + 5);
  dc->LineTo(cx - 5, cy + 5);
  dc->LineTo(cx - 5, cy - 5);
  dc->RestoreDC();
}

int32_t HLINKTOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  if (!tracking) return TOOL::GetMeterInfo(value1, value2, text1, text2);
  if (value1) *value1 = hint.position;
  if (value2) *value2 = hint.width;
  // Both kinds show their values under the same labels.
  if (text1) std::snprintf(text1, kToolMeterTextSize, "Y: %i", int(hint.position));
  if (text2) std::snprintf(text2, kToolMeterTextSize, "H: %i", int(hint.width));
  METERINFO info;
  ToolMeterOrigin(canvas, &info);
  info.y = hint.position;
  // dy carries the width here, whereas the hint tool puts the distance dragged into it.
  info.dy = hint.width;
  info.fields = 10;
  ToolSendToFrame(canvas, kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&info));
  return 12;
}
