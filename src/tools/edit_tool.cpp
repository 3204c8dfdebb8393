// The contour editing tool: its data, the press dispatch, the right-button
// cancel of a drag and the reports of its sub-tools.
#include "tools/edit_tool.h"

#include <algorithm>
#include <cmath>

#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "framework/window_services.h"
#include "geometry/contours/contour_cuts.h"
#include "geometry/contours/segment_conversion.h"
#include "geometry/editing/glyph_hit_test.h"
#include "geometry/editing/node_drag.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/ot_glyph_data.h"
#include "tools/erase_tools.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

constexpr int16_t kEditCursors[24] = {183, 187, 188, 195, 224, 142, 151, 202, 200, 150, 138, 152,
                                      186, 201, 215, 184, 166, 177, 185, 167, 168, 169, 170, 171};
constexpr int16_t kEditOwnCursor = 178;
constexpr uint32_t kContourDragFlag = 0x1000;

void EditSendToMain(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (AFXHost* main = AfxGetMainWnd()) main->SendMessage(message, wParam, lParam);
}

}  // namespace

void ClearEditProblems(GLYPH* g) {
  if (g->problems && GLYPH::freeProblemList) GLYPH::freeProblemList(g->problems);
  g->problems = nullptr;
}

namespace {

TOOL* MakeEditTool(CEditWnd* canvas, TOOL* parent, int32_t flags, uint32_t) {
  auto* tool = new EDITTOOL(canvas, parent);
  if (flags & 1) tool->isTemporary = 1;
  return tool;
}

}  // namespace

EDITTOOL::EDITTOOL(CEditWnd* owner, TOOL* lender) : TOOL(owner, lender) {
  isEditTool = 1;
  EditSendToMain(kMsgEditElement, kElementCanvas, reinterpret_cast<LPARAM>(canvas));
  ChooseCursor();
  RefreshCursor();
  menuElementKind = 0;
  menuElementIndex = -1;
  if (canvas->HasGlyph()) originalOutline = std::make_unique<CONTOUR>(canvas->glyph, 0, nullptr);
}

// The glyph may be gone by now (the window closes because it was deleted):
// the destructor touches only the canvas.
EDITTOOL::~EDITTOOL() {
  if (tracking && AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
}

bool EDITTOOL::AllowsTemporaryEditTool() { return EditToolMode != kEditModeEraser; }

void EDITTOOL::ChooseCursor() {
  std::copy(std::begin(kEditCursors), std::end(kEditCursors), cursorTable);
  cursorId = kEditOwnCursor;
}

bool EDITTOOL::CommandDown(uint32_t flags) const {
  if (isTemporary) return false;
  return (flags & kToolCommandKey) || IsCommandKeyDown();
}
bool EDITTOOL::ShiftDown(uint32_t flags) { return (flags & kToolShiftKey) || IsShiftKeyDown(); }
bool EDITTOOL::OptionDown(uint32_t flags) { return (flags & kToolOptionKey) || IsOptionDown(); }

// ---- Small services --------------------------------------------------------------

DRAWPARAMS* EDITTOOL::Params() {
  DRAWPARAMS* p = &canvas->drawParams;
  p->viewmap = &canvas->viewMap;
  p->options = canvas->viewFlags;
  p->preferences = &AfxGetOptionsOrDefaults();
  return p;
}

uint32_t EDITTOOL::ToFont(uint32_t point) const {
  const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(point), CanvasV(point));
  return PackShortPoint(int32_t(f.x), int32_t(f.y));
}

uint32_t EDITTOOL::ToDevicePacked(uint32_t point) const { return PackShortPoint(CanvasH(point), CanvasV(point)); }

bool EDITTOOL::Locked(uint32_t lock) const { return (canvas->lockFlags & lock) != 0; }

void EDITTOOL::PostUndo() {
  EditSendToMain(kMsgEditWillChange, WPARAM(canvas->glyphIndex), 0);
  changeBegun = 1;
}

void EDITTOOL::PostSelectionUndo() {
  if (AfxGetOptionsOrDefaults().EditUndoSelection && !changeBegun)
    EditSendToMain(kMsgEditWillChange, WPARAM(canvas->glyphIndex), kSelectionUndo);
}

void EDITTOOL::SendChanged() {
  EditSendToMain(kMsgEditChanged, WPARAM(canvas->glyphIndex), reinterpret_cast<LPARAM>(canvas));
}

void EDITTOOL::SendElement(int32_t kind, intptr_t index) { EditSendToMain(kMsgEditElement, WPARAM(kind), index); }

void EDITTOOL::SendPanels(int32_t code, intptr_t value) {
  if (AFXHost* frame = canvas->Frame()) frame->SendMessage(kMsgEditPanels, WPARAM(code), value);
}

// The canvas's choice of the glyph's current element: a node, one of its
// control points (part 1, 2) or the segment ending at it (part 3).
void EDITTOOL::SelectElement(int32_t kind, int32_t index, int32_t part, bool scroll) {
  GLYPH* g = canvas->glyph;
  if (!g || index < 0 || index >= g->nodeCount) return;
  DRAWPARAMS* p = Params();
  p->EmptyRect();
  g->SetHandle(p, index, part, true);
  g->secondNode = index;
  g->secondKind = uint16_t(kind);
  g->secondValue = uint16_t(part);
  canvas->InvalidateEditRect();
  if (scroll) canvas->ShowNode(index, part, part == 3);
  if (kind == kElementNodePoint) SendElement(kElementNodePoint, index);
}

void EDITTOOL::ResetCurrentElement() {
  if (!canvas->HasGlyph()) return;
  canvas->glyph->ResetHandle();
}

int32_t EDITTOOL::HitOutline(uint32_t point, bool segmentsOnly) {
  GLYPH* g = canvas->glyph;
  const int32_t tol = AfxGetOptionsOrDefaults().EditHitDistance;
  const int flags = kHitSegments | (segmentsOnly ? 0 : kHitNodes);
  int part = -1;
  double t = 1.0;
  int found = -1;
  if (g->IsAnySelected()) found = HitTest(g, Params(), tol, ToDevicePacked(point), flags | kHitSelected, &part, &t, -1);
  if (found < 0) found = HitTest(g, Params(), tol, ToDevicePacked(point), flags, &part, &t, -1);
  hitNode = found;
  hitKind = found >= 0 ? std::max(part, 0) : 0;
  hitParameter = found >= 0 ? t : 0.0;
  return found;
}

// The element the press grabbed is selected: a node by its own bit, a
// control point or segment when the nodes at both ends are.
bool EDITTOOL::IsElementSelected(int32_t node, int32_t kind, double t) const {
  const GLYPH* g = canvas->glyph;
  if (node < 0 || node >= g->nodeCount) return false;
  if (kind == 0 && t == 1.0) return g->GetNode(node)->IsSelected();
  // A control point or a segment: the nodes at both ends (the closing
  // segment of a contour ends at its first node and starts at its last).
  return g->IsSegmentSelected(node, 1, t == 1.0 ? 0.5 : t);
}

// The contour whose area holds the canvas point, -1 for none: the last
// contour in list order (the innermost drawn one) wins.
int32_t EDITTOOL::ContourAt(uint32_t point) const {
  const GLYPH* g = canvas->glyph;
  const uint32_t f = ToFont(point);
  const double px = PackedX(f), py = PackedY(f);
  const int layer = std::max(canvas->drawParams.layer, 0);
  int32_t found = -1;
  for (int s = 0; s < g->nodeCount;) {
    const int e = g->GetContourEnd(s);
    // A polygon of the contour, each curve in 16 steps.
    std::vector<std::pair<double, double>> poly;
    for (int k = s; k <= e; ++k) {
      const NODE* n = g->GetNode(k);
      if (n->Type() == nCURVE && k > s) {
        for (int j = 1; j <= 16; ++j) {
          const uint32_t q = g->PointOnSegment(layer, nullptr, k, 0, j / 16.0);
          poly.emplace_back(PackedX(q), PackedY(q));
        }
      } else {
        poly.emplace_back(n->X(0, layer, g->layers), n->Y(0, layer, g->layers));
      }
    }
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
      const auto& a = poly[i];
      const auto& b = poly[j];
      if ((a.second > py) != (b.second > py) &&
          px < (b.first - a.first) * (py - a.second) / (b.second - a.second) + a.first)
        inside = !inside;
    }
    if (inside) found = g->GetContourIndex(s);
    s = e + 1;
  }
  return found;
}

// ---- The press -------------------------------------------------------------------

void EDITTOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  if (!canvas->HasGlyph() || tracking) return;
  GLYPH* g = canvas->glyph;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  hitNode = -1;
  hitKind = 0;
  hitParameter = 0.0;
  changeBegun = 0;
  pulledHandle = 0;
  keyHandled = 0;
  changeRestructured = 0;
  hadEcho = 0;
  pickedContour = -1;
  contourDrag = (flags & kContourDragFlag) ? 1 : 0;
  const int32_t mode = EditToolMode;
  const bool command = CommandDown(flags), option = OptionDown(flags);
  const bool outlineLocked = Locked(kLockOutline);

  if (mode == kEditModeEraser) {
    EraserPress(flags, point);
    return;
  }
  if (mode == kEditModeEdit && ProblemMarkerPress(point)) return;
  bool skipOutline = outlineLocked;
  if (mode >= kEditModeScale) {
    if (!command && !outlineLocked) {
      TransformPress(flags, point);
      return;
    }
    skipOutline = true;
  }
  if (!skipOutline) {
    if (mode == kEditModeDraw) {
      const uint32_t saved = canvas->viewFlags;
      canvas->viewFlags |= kViewNodes;
      const int tol = o.EditHitDistance;
      int part = -1;
      double t = 1.0;
      hitNode = HitTest(g, Params(), tol, ToDevicePacked(point), kHitNodes, &part, &t, -1);
      hitKind = hitNode >= 0 ? std::max(part, 0) : 0;
      hitParameter = hitNode >= 0 ? t : 0.0;
      canvas->viewFlags = saved;
    } else {
      HitOutline(point, contourDrag != 0);
    }
  }
  if (mode == kEditModeDraw) {
    DrawPress(flags, point);
    return;
  }
  if (mode == kEditModeKnife) {
    KnifePress(flags);
    return;
  }
  if (mode >= kEditModeAddCorner && mode <= kEditModeAddTangent && !option && !outlineLocked && hitNode >= 0 &&
      hitParameter > 0.1 && hitParameter < 0.9) {
    SendPanels(2038, 0);
    InsertNodeMode(mode);
    return;
  }
  // Contour pick: the pick mode, or Command on nothing of the outline.
  if (mode == kEditModePick || (command && hitNode < 0)) {
    pickedContour = hitNode >= 0 ? g->GetContourIndex(hitNode) : ContourAt(point);
    if (mode >= kEditModePick && pickedContour >= 0) {
      PickContour(pickedContour, flags, false);
      return;
    }
  }
  if (hitNode >= 0 || (mode >= kEditModeAddCorner && mode <= kEditModeAddTangent)) {
    SendPanels(2038, 0);
    if (outlineLocked) return;
    pressDevicePoint = point;
    if (hitNode < 0) {
      // The add modes place a node where nothing was hit and drag it.
      AddNodePress(flags, point);
      return;
    }
    GrabElement(flags, point);
    return;
  }
  // The other elements of the glyph, in the order they are drawn over
  // each other. With Command the element is shown in the properties panel;
  // the sub-tools that drag them come with their own makers.
  if (command && CommandClickElement(flags, point)) return;
  // A component: the component tool takes the press and moves it.
  if (g->components && g->components->count && !g->maskShown && !Locked(kLockComponents)) {
    const int32_t c = HitComponent(point);
    if (c >= 0) {
      SendPanels(2038, 0);
      if (g->secondKind == kElementComponent)
        SendElement(kElementComponent, c);
      else
        SendElement(kElementNone, reinterpret_cast<intptr_t>(canvas));
      if (TOOL* tool = MakeTool(ToolMakerKind::kComponent, canvas, this, c, point)) canvas->SetCurrentTool(tool);
      return;
    }
  }
  if (pickedContour >= 0) {
    PickContour(pickedContour, flags, true);
    return;
  }
  // Nothing hit: a rubber band selects.
  SendElement(kElementNone, 0);
  if (outlineLocked) return;
  if (TOOL* band = MakeTool(ToolMakerKind::kSelect, canvas, this, 1, point)) canvas->SetCurrentTool(band);
}

// Command on an element of the glyph other than its outline: the element
// goes to the properties panel. True when something was hit.
bool EDITTOOL::CommandClickElement(uint32_t flags, uint32_t point) {
  GLYPH* g = canvas->glyph;
  const int tol = AfxGetOptionsOrDefaults().EditHitDistance;
  DRAWPARAMS* p = Params();
  const uint32_t device = ToDevicePacked(point);
  if (g->components && g->components->count && !g->maskShown && !Locked(kLockComponents)) {
    const int32_t c = HitComponent(point);
    if (c >= 0) {
      SendPanels(2038, 0);
      SendElement(kElementComponent, c);
      return true;
    }
  }
  if ((canvas->viewFlags & kViewOpenType) && !Locked(kLockOpenType)) {
    const int32_t a = p->HitTestAnchor(g, int(std::lround(1.5 * tol)), device);
    if (a >= 0) {
      SendElement(kElementAnchor, a);
      return true;
    }
  }
  // Hints: horizontal, then vertical; each holds one pair a layer.
  if (g->hints && !g->maskShown && !Locked(kLockHints) && (canvas->viewFlags & kViewHints)) {
    for (int dir = 1; dir <= 2; ++dir) {
      const EXARRAY<SHINT>* list = g->hints->Hints(dir);
      const int L = std::max(g->hints->layers, 1);
      for (int i = 0; list && (i + 1) * L <= list->count; ++i) {
        SHINT pair = list->data[size_t(i) * size_t(L)];
        p->GetLayerPair(&pair, list->data + size_t(i) * size_t(L));
        if (p->HitTestHintEdge(pair, device, dir, tol) >= 0) {
          SendPanels(2038, 3);
          SendElement(dir == 1 ? kElementHHint : kElementVHint, i);
          return true;
        }
      }
    }
  }
  // Guides of the glyph, then of the font, within 4 pixels.
  if ((canvas->viewFlags & kViewGuides) && !Locked(kLockGuides)) {
    const uint32_t f = ToFont(point);
    const GLYPHGUIDES* sets[2] = {g->guides, Locked(kLockTemplate) || !canvas->font ? nullptr : canvas->font->guides};
    for (int set = 0; set < 2; ++set) {
      const GLYPHGUIDES* guides = sets[set];
      if (!guides) continue;
      const int L = std::max(guides->layers, 1);
      for (int dir = 1; dir <= 2; ++dir) {
        const EXARRAY<SHINT>* list = guides->Guides(dir);
        for (int i = 0; list && (i + 1) * L <= list->count; ++i) {
          SHINT guide = list->data[size_t(i) * size_t(L)];
          p->GetLayerPair(&guide, list->data + size_t(i) * size_t(L));
          const int at = SHINT::GuidePositionAt(guide, dir == 1 ? PackedX(f) : PackedY(f));
          if (!p->IsNearHintCoord(at, device, dir, 4)) continue;
          if (dir == 1) SendPanels(2038, 2);
          const int32_t kind = set == 0 ? (dir == 1 ? kElementHGuide : kElementVGuide)
                                        : (dir == 1 ? kElementFontHGuide : kElementFontVGuide);
          SendElement(kind, i);
          return true;
        }
      }
    }
  }
  if (canvas->viewFlags & kViewMetrics) {
    int mask = p->HitTestMetrics(g, tol, device, ShiftDown(flags) ? 1 : 0);
    if (mask) {
      SendPanels(2038, 1);
      if (((mask & 4) && Locked(kLockVMetrics)) || ((mask & (1 | 2 | 8 | 16)) && Locked(kLockMetrics))) mask = 0;
      if (mask) {
        const int32_t kind = (mask & 2)    ? kElementAdvance
                             : (mask & 1)  ? kElementSidebearing
                             : (mask & 4)  ? kElementBaseline
                             : (mask & 16) ? kElementVOrigin
                                           : kElementVAdvance;
        SendElement(kind, 0);
        return true;
      }
    }
  }
  return false;
}

// The press grabbed a node, control point or segment.
void EDITTOOL::GrabElement(uint32_t flags, uint32_t point) {
  GLYPH* g = canvas->glyph;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const bool command = CommandDown(flags), option = OptionDown(flags), shift = ShiftDown(flags);
  const bool onNode = hitKind == 0 && hitParameter == 1.0;
  // A closed contour's end lying on its first node: the first node is meant.
  if (onNode) {
    const int s = g->GetContourStart(hitNode), e = g->GetContourEnd(hitNode);
    if (hitNode == e && s != e && g->EndMeetsStart(-1, hitNode)) hitNode = s;
  }
  const bool selected = IsElementSelected(hitNode, hitKind, hitParameter);
  // A double click's re-issued press drags the contour it just selected.
  grabbedWasSelected = selected && (!o.EditShowSelection || onNode || contourDrag) ? 1 : 0;
  if (!command && selected && !onNode) SendElement(kElementNone, 0);
  if (o.EditEditSelection && onNode) grabbedWasSelected = 0;
  if (command && !shift && !option && onNode) {
    SendElement(kElementNode, hitNode);
    return;
  }
  if (option && command) {
    if (!onNode) {
      InsertAtHit();
      return;
    }
    if (!g->GetNode(hitNode)->IsSelected() && g->GetNode(hitNode)->Type() != nOFF) {
      PostUndo();
      int at = hitNode;
      if (OpenContourAt(g, Params(), &at, 0)) {
        g->UnselectAll();
        canvas->Invalidate();
        SendElement(kElementNone, 0);
        SendChanged();
        return;
      }
      if (hitNode != g->GetContourStart(hitNode)) {
        SysBeep(1);
        return;
      }
    }
  }
  if (!option && !command && (AfxMouseButtonState() & 3) == 3 && !onNode) {
    InsertAtHit();
    return;
  }
  // Option on an unselected straight segment bends it into a curve at once.
  if (option && !command && !selected && !onNode && hitKind == 0) {
    const NODE* n = g->GetNode(hitNode);
    const bool closing = n->Type() == nMOVE;
    if (n->Type() == nLINE || closing) {
      if (!changeBegun) PostUndo();
      canvas->drawParams.EmptyRect();
      int at = hitNode;
      if (n->Type() == nLINE && hitNode > 0 && g->GetNode(hitNode - 1)->Type() == nOFF) {
        SendElement(kElementNone, 0);
        QuadraticRunToCubic(g, Params(), hitNode);
        ClearEditProblems(g);
        canvas->Invalidate();
        SendChanged();
        return;
      }
      if (SegmentToCurve(g, Params(), &at, 0)) {
        ClearEditProblems(g);
        SelectElement(kElementSegment, at, 3);
        canvas->InvalidateEditRect();
        SendChanged();
        int part = -1;
        double t = 1.0;
        const int again = HitTest(g, Params(), o.EditHitDistance, ToDevicePacked(point), kHitSegments, &part, &t, -1);
        if (again < 0) return;
        hitNode = again;
        hitKind = std::max(part, 0);
        hitParameter = t;
      }
    }
  }
  menuElementIndex = hitNode;
  if (grabbedWasSelected && command && !option) {
    SendElement(kElementSelection, hitNode);
    return;
  }
  StartDrag(flags, point, false);
}

bool EDITTOOL::InsertAtHit() {
  GLYPH* g = canvas->glyph;
  PostUndo();
  const int at = g->InsertNode(Params(), hitNode, hitParameter, 0);
  if (at < 0) return false;
  ClearEditProblems(g);
  SelectElement(kElementNodePoint, at, 0);
  canvas->InvalidateEditRect();
  SendChanged();
  return true;
}

// ---- Hover cursor ----------------------------------------------------------------

void EDITTOOL::ShowCursor() {
  if (!MouseOverCanvas()) return;
  const uint32_t point = MouseCanvasPoint();
  Rect client;
  canvas->GetClientRect(&client);
  if (CanvasH(point) < client.left || CanvasH(point) >= client.right || CanvasV(point) < client.top ||
      CanvasV(point) >= client.bottom)
    return;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const int32_t mode = EditToolMode;
  const bool command = CommandDown(0), option = OptionDown(0), shift = ShiftDown(0);
  int16_t id = cursorId;
  auto entry = [&](int i) { id = cursorTable[i]; };
  if (mode == kEditModeEraser) {
    entry(10);
  } else if (!o.EditChangeCursor) {
    if (mode == kEditModeKnife)
      entry(7);
    else if (mode != kEditModeEdit)
      entry(6);
  } else if (mode == kEditModePick) {
    entry(shift ? 12 : 11);
  } else if (mode >= kEditModeScale) {
    entry(!command ? 13 : shift ? 12 : 11);
  } else if (mode == kEditModeDraw) {
    entry(canvas->HasGlyph() && canvas->glyph->currentNode >= 0 ? 15 : 20);
  } else if (canvas->HasGlyph() && !Locked(kLockOutline)) {
    GLYPH* g = canvas->glyph;
    int part = -1;
    double t = 1.0;
    const int hit =
        HitTest(g, Params(), o.EditHitDistance, ToDevicePacked(point), kHitNodes | kHitSegments, &part, &t, -1);
    const bool onPoint = hit >= 0 && t == 1.0;
    if (hit >= 0) {
      if (mode == kEditModeKnife) {
        entry(onPoint ? (option ? 16 : 8) : (option ? 8 : 9));
      } else if (option && command && onPoint && mode == kEditModeEdit && !g->GetNode(hit)->IsSelected() &&
                 g->GetNode(hit)->Type() != nOFF) {
        entry(8);
      } else if (!option && mode >= kEditModeAddCorner && mode <= kEditModeAddTangent && t > 0.1 && t < 0.9) {
        entry(9);
      } else if (IsElementSelected(hit, std::max(part, 0), t) && !(onPoint && (part > 0 || o.EditEditSelection))) {
        entry(1);
      } else {
        entry(onPoint ? 0 : 5);
      }
    } else if (mode == kEditModeKnife) {
      entry(7);
    } else if (mode != kEditModeEdit) {
      entry(6);
    } else if (command) {
      entry(shift ? 12 : 11);
    } else {
      id = kEditOwnCursor;
    }
  }
  SetAppCursor(id);
}

// ---- Right button, escape, menus ------------------------------------------------

void EDITTOOL::OnRButtonDown(uint32_t, uint32_t) {
  if (!canvas->HasGlyph()) return;
  GLYPH* g = canvas->glyph;
  g->ClearSavedOutline();
  contourDrag = 0;
  const int32_t mode = EditToolMode;
  if (!tracking || mode == kEditModeDraw || mode >= kEditModeScale) return;
  // A right click during a drag deletes the node held; the drag's undo
  // step brings it back.
  StopTimer();
  tracking = 0;
  keyHandled = 0;
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  if (!changeBegun) PostUndo();
  g->UnselectAll();
  const int32_t node = dragNode;
  DeleteNodeDrag(g);
  if (node >= 0 && node < g->nodeCount) g->DeleteNode(Params(), node, 0);
  ResetCurrentElement();
  canvas->Invalidate();
  SendChanged();
}

void EDITTOOL::OnEscape() {
  EditSendToMain(kMsgEditElement, 0, reinterpret_cast<LPARAM>(canvas));
  if (canvas->HasGlyph()) {
    ResetCurrentElement();
    canvas->Invalidate();
  }
}

void EDITTOOL::OnMenuPopup() {
  if (!menuPending) return;
  menuSubject = menuElementKind;
  menuPending = 0;
  menuElementKind = menuElementKind == kElementNode ? kElementNodePoint : 0;
}

// ---- Reports of the sub-tools ---------------------------------------------------

int32_t EDITTOOL::OnChildReport(int32_t code, const void* data) {
  if (code == 0) return 1;
  if (code == 1 && data) {
    // The rubber band hands its rectangle in canvas pixels; the selection
    // takes it as two font points.
    const Rect& r = *static_cast<const Rect*>(data);
    const uint32_t corners[2] = {ToFont(PackCanvasPoint(r.left, r.top)), ToFont(PackCanvasPoint(r.right, r.bottom))};
    return TOOL::OnChildReport(1, corners);
  }
  if (code != 201 && code != 202) return TOOL::OnChildReport(code, data);
  if (!canvas->HasGlyph() || !data) return 1;
  GLYPH* g = canvas->glyph;
  PostUndo();
  if (code == 201) {
    // The knife's line, two font points.
    const uint32_t* ends = static_cast<const uint32_t*>(data);
    const int32_t line[4] = {PackedX(ends[0]), PackedY(ends[0]), PackedX(ends[1]), PackedY(ends[1])};
    const int flags = (OptionDown(0) ? 0 : 2) | (CommandDown(0) ? 1 : 0);
    KnifeCut(g, Params(), line, std::max(canvas->drawParams.layer, 0), flags);
    g->UnselectAll();
    canvas->Invalidate();
    SendChanged();
    return 1;
  }
  // The eraser rectangle, in canvas pixels.
  const Rect device = *static_cast<const Rect*>(data);
  canvas->InvalidateEditRect();
  EraseGlyphRect(g, Params(), device);
  ClearEditProblems(g);
  ResetCurrentElement();
  canvas->InvalidateEditRect();
  SendChanged();
  return 1;
}

void RegisterEditTool() { RegisterToolMaker(ToolMakerKind::kEdit, MakeEditTool); }
