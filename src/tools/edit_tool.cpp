// The contour editing tool: its data, the press dispatch, the right-button
// cancel of a drag and the reports of its sub-tools.
#include "tools/edit_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/curve.h"
#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "geometry/contours/contour_cuts.h"
#include "geometry/contours/segment_conversion.h"
#include "geometry/editing/glyph_hit_test.h"
#include "geometry/editing/node_drag.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/ot_glyph_data.h"
#include "tools/component_tool.h"
#include "tools/erase_tools.h"
#include "tools/guide_tools.h"
#include "tools/hint_link_tools.h"
#include "tools/metric_line_tools.h"
#include "tools/point_tools.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/zero_point_dlg.h"

namespace {

constexpr int16_t kEditCursors[24] = {183, 187, 188, 195, 224, 142, 151, 202, 200, 150, 138, 152,
                                      186, 201, 215, 184, 166, 177, 185, 167, 168, 169, 170, 171};
constexpr int16_t kEditOwnCursor = 178;
constexpr uint32_t kContourDragFlag = 0x1000;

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
  UpdateProperties(kElementCanvas, reinterpret_cast<LPARAM>(canvas));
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

bool EDITTOOL::AllowsTemporaryEditTool() { return canvas->editToolMode != kEditModeEraser; }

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
  GLYPHCHANGE::Begin(canvas->font, canvas->glyphIndex);
  changeBegun = 1;
}

void EDITTOOL::PostSelectionUndo() {
  if (AfxGetOptionsOrDefaults().EditUndoSelection && !changeBegun)
    GLYPHCHANGE::Begin(canvas->font, canvas->glyphIndex, kSelectionUndo);
}

void EDITTOOL::SendChanged() { GLYPHCHANGE::End(canvas->font, canvas->glyphIndex, canvas); }

void EDITTOOL::SendElement(int32_t kind, intptr_t index) { UpdateProperties(kind, index); }

void EDITTOOL::SendPanels(int32_t code, intptr_t value) {
  if (AFXHost* frame = canvas->Frame()) frame->SendMessage(kMsgPanelCommand, WPARAM(code), value);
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
  return ContourContaining(canvas->glyph, std::max(canvas->drawParams.layer, 0), ToFont(point));
}

int32_t ContourContaining(const GLYPH* g, int layer, uint32_t fontPoint) {
  const double px = PackedX(fontPoint), py = PackedY(fontPoint);
  layer = std::clamp(layer, 0, std::max(g->layers - 1, 0));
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
  const int32_t mode = canvas->editToolMode;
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
    KnifePress(flags, point);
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
  // The other elements of the glyph and the font, in a fixed order: each
  // goes to the sub-tool that drags it, or with Command to the properties
  // panel.
  if (PressElement(flags, point)) return;
  if (pickedContour >= 0) {
    PickContour(pickedContour, flags, true);
    return;
  }
  // Nothing hit: a rubber band selects. Without Shift the current node
  // goes, and with it the coordinate label drawn beside it.
  SendElement(kElementNone, 0);
  if (!ShiftDown(flags) && canvas->glyph->currentNode >= 0) {
    canvas->InvalidateEditRect();
    ResetCurrentElement();
  }
  if (outlineLocked) return;
  if (TOOL* band = MakeTool(ToolMakerKind::kSelect, canvas, this, 1, point)) canvas->SetCurrentTool(band);
}

// Lends the canvas to a sub-tool made for a press: it stays current until
// it finishes and hands the canvas back.
void EDITTOOL::LendCanvas(TOOL* tool) { canvas->SetCurrentTool(tool); }

// A press on an element of the glyph or the font other than its outline.
// True when something was hit (its sub-tool is then current, or with
// Command the element went to the properties panel).
bool EDITTOOL::PressElement(uint32_t flags, uint32_t point) {
  GLYPH* g = canvas->glyph;
  FONT* font = canvas->font;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const int tol = o.EditHitDistance;
  const bool command = CommandDown(flags), option = OptionDown(flags), shift = ShiftDown(flags);
  const uint32_t view = canvas->viewFlags;
  DRAWPARAMS* p = Params();
  const uint32_t device = ToDevicePacked(point);
  const int32_t h = CanvasH(point), v = CanvasV(point);
  const int master = std::max(canvas->drawParams.layer, 0);
  auto nearRow = [&](int32_t value, int32_t within) {
    return std::abs(canvas->viewMap.ToDeviceY(value) - v) <= within;
  };

  // Components: with Command to the panel; otherwise the component tool
  // takes the press and moves them.
  if (g->components && g->components->count && !g->maskShown && !Locked(kLockComponents)) {
    const int32_t c = HitComponent(point);
    if (c >= 0 && command) {
      SendPanels(2038, 0);
      SendElement(kElementComponent, c);
      return true;
    }
    if (c >= 0) {
      SendPanels(2038, 0);
      if (g->secondKind == kElementComponent)
        SendElement(kElementComponent, c);
      else
        SendElement(kElementNone, reinterpret_cast<intptr_t>(canvas));
      if (TOOL* tool = MakeTool(ToolMakerKind::kComponent, canvas, this, c, point)) LendCanvas(tool);
      return true;
    }
  }
  // The zero point: dragged by its tool, with Command typed in a dialog.
  if (view & kViewMetrics) {
    const int32_t within = std::max(5, tol);
    const int32_t zh = canvas->viewMap.ToDeviceX(g->rpoint[0]), zv = canvas->viewMap.ToDeviceY(g->rpoint[1]);
    if (std::abs(zh - h) <= within && std::abs(zv - v) <= within) {
      SendPanels(2038, 1);
      if (command)
        ZeroPointDialog();
      else
        LendCanvas(new ZEROTOOL(canvas, this));
      return true;
    }
  }
  // Anchors.
  if ((view & kViewOpenType) && !Locked(kLockOpenType)) {
    // The hit test widens the tolerance by half itself.
    const int32_t a = p->HitTestAnchor(g, tol, device);
    if (a >= 0) {
      if (command) {
        SendElement(kElementAnchor, a);
      } else if (option || shift) {
        canvas->BeginAnchorRename(a);
      } else {
        PostUndo();
        LendCanvas(new ANCHORTOOL(canvas, this, a));
      }
      return true;
    }
  }
  // Hints, then links, horizontal before vertical.
  if (g->hints && !g->maskShown && !Locked(kLockHints)) {
    for (int kind = 1; kind <= 2; ++kind) {
      int edge = 0;
      const int i = g->hints->HitTestHint(*p, device, tol, kind, &edge, nullptr);
      if (i < 0) continue;
      SendPanels(2038, 3);
      if (command) {
        SendElement(kind == 1 ? kElementHHint : kElementVHint, i);
      } else if (kind == 1) {
        LendCanvas(new HHINTTOOL(canvas, this, i, g->hints, edge, 0, 0));
      } else {
        LendCanvas(new VHINTTOOL(canvas, this, i, g->hints, edge, 0, 0));
      }
      return true;
    }
    for (int kind = 1; kind <= 2; ++kind) {
      int edge = 0;
      const int i = g->hints->HitTestLink(g, *p, device, tol, kind, &edge, nullptr);
      if (i < 0) continue;
      SendPanels(2038, 3);
      if (command) {
        SendElement(kind == 1 ? kElementHLink : kElementVLink, i);
        return true;
      }
      if (kind == 1) {
        LendCanvas(new HLINKTOOL(canvas, this, i, edge, 0));
        return true;
      }
      auto* link = new VLINKTOOL(canvas, this, i, edge, 0);
      LendCanvas(link);
      if (link->tracking) {
        try {
          link->BeginDrag();
        } catch (const BadLinkOrHint&) {
          // The link tool has finished itself; this tool stays current.
          canvas->SetCurrentTool(this);
        }
      }
      return true;
    }
  }
  // Guides of the glyph, then of the font, within 4 pixels.
  if (!Locked(kLockGuides)) {
    GLYPHGUIDES* sets[2] = {g->guides, Locked(kLockTemplate) || !font ? nullptr : font->guides};
    for (int set = 0; set < 2; ++set) {
      GLYPHGUIDES* guides = sets[set];
      if (!guides) continue;
      for (int kind = 1; kind <= 2; ++kind) {
        const int i = guides->HitTestGuide(*p, device, 4, kind, nullptr);
        if (i < 0) continue;
        if (kind == 1) SendPanels(2038, 2);
        if (command) {
          SendElement(set == 0 ? (kind == 1 ? kElementHGuide : kElementVGuide)
                               : (kind == 1 ? kElementFontHGuide : kElementFontVGuide),
                      i);
        } else if (kind == 1) {
          LendCanvas(new HGUIDELINETOOL(canvas, this, i, guides, 0));
        } else {
          LendCanvas(new VGUIDELINETOOL(canvas, this, i, guides, 0));
        }
        return true;
      }
    }
  }
  const bool fontLines = font && (view & kViewVMetrics) && !Locked(kLockVMetrics);
  // The font's measurement line.
  if (fontLines && o.EditShowMeasurementLine && nearRow(font->measurement, 4)) {
    SendPanels(2038, 1);
    if (command)
      SendElement(kElementFontLine, 0);
    else
      LendCanvas(new HLINETOOL(canvas, this, font->measurement, 2, -1, 0, 0));
    return true;
  }
  // The glyph's metric lines; Shift pulls the vertical ones out of the
  // baseline.
  if (view & kViewMetrics) {
    int mask = p->HitTestMetrics(g, tol, device, shift ? 1 : 0);
    if (mask) {
      SendPanels(2038, 1);
      // A baseline hit alone survives a metrics lock.
      if (((mask & 4) && Locked(kLockVMetrics)) || ((mask & (1 | 2 | 8 | 16)) && Locked(kLockMetrics))) mask = 0;
      if (mask) {
        // The line taken: the advance before the sidebearing, the baseline
        // before the vertical origin before the vertical advance.
        const int line = (mask & 2) ? 2 : (mask & 1) ? 1 : (mask & 4) ? 4 : (mask & 16) ? 16 : 8;
        if (command) {
          SendElement(line == 2    ? kElementAdvance
                      : line == 1  ? kElementSidebearing
                      : line == 4  ? kElementBaseline
                      : line == 16 ? kElementVOrigin
                                   : kElementVAdvance,
                      0);
        } else if (line <= 2) {
          LendCanvas(new MARGINTOOL(canvas, this, line));
        } else {
          LendCanvas(new BASELINETOOL(canvas, this, line));
        }
        return true;
      }
    }
  }
  // Ligature carets.
  if ((view & kViewOpenType) && !Locked(kLockOpenType)) {
    const int c = p->HitTestCaret(g, tol, device);
    if (c >= 0) {
      SendPanels(2038, 1);
      LendCanvas(new CARETTOOL(canvas, this, c));
      return true;
    }
  }
  // Edges of the current master's alignment zones.
  if (font && (view & kViewZones) && !Locked(kLockZones)) {
    const int edges = std::min(font->info.blue_values_num, 14) + std::min(font->info.other_blues_num, 10);
    for (int i = 0; i < edges; ++i) {
      const int32_t value = GetZoneValue(*font, master, i);
      if (!nearRow(value, tol)) continue;
      SendPanels(2038, 3);
      const int32_t partner = GetZoneValue(*font, master, (i & 1) ? i - 1 : i + 1);
      LendCanvas(new HLINETOOL(canvas, this, value, 14, i, 1, partner));
      return true;
    }
  }
  // The master's ascender, descender, x height and cap height.
  if (fontLines) {
    for (int code = 2; code <= 5; ++code) {
      const int32_t value = GetMetricLine(*font, master, code);
      if (!nearRow(value, 4)) continue;
      SendPanels(2038, 1);
      if (command)
        SendElement(kElementFontLine, code);
      else
        LendCanvas(new HLINETOOL(canvas, this, value, 7, -code, 0, 0));
      return true;
    }
  }
  return false;
}

// The zero point typed in its dialog: one undo step on OK, nothing on
// Cancel. The canvas has no current tool while the dialog is open.
void EDITTOOL::ZeroPointDialog() {
  GLYPH* g = canvas->glyph;
  CZeroPoinDlg dialog(canvas->Frame());
  dialog.x = g->rpoint[0];
  dialog.y = g->rpoint[1];
  canvas->SetCurrentTool(nullptr);
  const int result = dialog.DoModal();
  canvas->SetCurrentTool(this);
  if (result != 900 || !canvas->HasGlyph() || canvas->glyph != g) return;
  const int16_t x = int16_t(std::clamp(dialog.x, -kZeroPointLimit, kZeroPointLimit));
  const int16_t y = int16_t(std::clamp(dialog.y, -kZeroPointLimit, kZeroPointLimit));
  PostUndo();
  g->rpoint[0] = x;
  g->rpoint[1] = y;
  canvas->Invalidate();
  SendChanged();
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
  const int32_t mode = canvas->editToolMode;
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
  } else if (command && shift && option) {
    id = canvas->measureCursorId;
  } else if (canvas->HasGlyph()) {
    GLYPH* g = canvas->glyph;
    int part = -1;
    double t = 1.0;
    const int hit = Locked(kLockOutline) ? -1
                                         : HitTest(g, Params(), o.EditHitDistance, ToDevicePacked(point),
                                                   kHitNodes | kHitSegments, &part, &t, -1);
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
    } else if (const int32_t element = ElementCursor(point); element >= 0) {
      entry(element);
    } else if (element == kOwnCursorEntry) {
      id = kEditOwnCursor;
    } else if (command) {
      entry(shift ? 12 : 11);
    } else {
      id = kEditOwnCursor;
    }
  }
  SetAppCursor(id);
}

// The hover cursor of the element a press at the point would take, in the
// press's order: its entry of the cursor table (a drag across the line for
// lines, guides, hints and links; the component's and the zero point's
// own), kOwnCursorEntry for an anchor, -1 for nothing.
int32_t EDITTOOL::ElementCursor(uint32_t point) {
  GLYPH* g = canvas->glyph;
  FONT* font = canvas->font;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const uint32_t view = canvas->viewFlags;
  if (g->components && g->components->count && !Locked(kLockComponents) && HitComponent(point) >= 0) return 2;
  if (view & kViewMetrics) {
    const int32_t within = std::max(5, int32_t(o.EditHitDistance));
    if (std::abs(canvas->viewMap.ToDeviceX(g->rpoint[0]) - CanvasH(point)) <= within &&
        std::abs(canvas->viewMap.ToDeviceY(g->rpoint[1]) - CanvasV(point)) <= within)
      return 17;
  }
  int32_t kind = 0, index = -1;
  if (!MenuElementAt(point, &kind, &index)) kind = kElementNone;
  switch (kind) {
    case kElementAnchor:
      return kOwnCursorEntry;
    case kElementHGuide:
    case kElementFontHGuide:
    case kElementHHint:
    case kElementHLink:
    case kElementBaseline:
    case kElementVOrigin:
    case kElementVAdvance:
      return 3;
    case kElementVGuide:
    case kElementFontVGuide:
    case kElementVHint:
    case kElementVLink:
    case kElementSidebearing:
      return 4;
    default:
      break;
  }
  // Zone edges come before the font's own lines.
  if (font && (view & kViewZones) && !Locked(kLockZones)) {
    const int master = std::max(canvas->drawParams.layer, 0);
    const int edges = std::min(font->info.blue_values_num, 14) + std::min(font->info.other_blues_num, 10);
    for (int i = 0; i < edges; ++i)
      if (std::abs(canvas->viewMap.ToDeviceY(GetZoneValue(*font, master, i)) - CanvasV(point)) <= o.EditHitDistance)
        return 3;
  }
  if (kind == kElementFontLine && o.EditShowMeasurementLine) return 3;
  return -1;
}

// ---- Right button, escape, menus ------------------------------------------------

void EDITTOOL::OnRButtonDown(uint32_t flags, uint32_t point) {
  if (!canvas->HasGlyph()) return;
  GLYPH* g = canvas->glyph;
  g->ClearSavedOutline();
  contourDrag = 0;
  const int32_t mode = canvas->editToolMode;
  if (!tracking && ShiftDown(flags) && OptionDown(flags)) {
    AddAnchorAt(flags, point);
    return;
  }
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

// Shift-Option right click: a new anchor at the point, in every layer,
// named by the first of the usual names the glyph does not use yet. Each
// click is a gesture of its own, with its own undo step.
void EDITTOOL::AddAnchorAt(uint32_t flags, uint32_t point) {
  GLYPH* g = canvas->glyph;
  PostUndo();
  changeBegun = 0;
  OTGLYPHDATA* ot = g->GetOTData();
  if (!(canvas->viewFlags & kViewOpenType)) {
    canvas->viewFlags |= kViewOpenType;
    if (OPTIONS* o = AfxGetOptions()) o->PaintStyleEx = int32_t(canvas->viewFlags & kStoredViewBits);
    SendPanelCommand(2013, 0);
  }
  static constexpr const char* kNames[4] = {"top", "bottom", "left", "right"};
  static constexpr const char* kMarkNames[4] = {"_top", "_bottom", "left", "right"};
  const char* const* names = CommandDown(flags) ? kMarkNames : kNames;
  char name[64];
  std::snprintf(name, sizeof name, "anchor%d", ot->anchors.count);
  for (int i = 0; i < 4; ++i) {
    if (ot->FindAnchor(names[i], false) < 0) {
      std::snprintf(name, sizeof name, "%s", names[i]);
      break;
    }
  }
  const uint32_t f = ToFont(point);
  OTANCHOR* a = ot->AddAnchor(name);
  a->x.value = PackedX(f);
  a->y.value = PackedY(f);
  a->SetAllLayersFromCoords();
  canvas->Invalidate();
  SendChanged();
  SendPanelCommand(2015, canvas->glyphIndex);
  SendElement(kElementNone, 0);
}

void EDITTOOL::OnEscape() {
  UpdateProperties(0, reinterpret_cast<LPARAM>(canvas));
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
    const Rect r = *static_cast<const Rect*>(data);
    const uint32_t corners[2] = {ToFont(PackCanvasPoint(r.left, r.top)), ToFont(PackCanvasPoint(r.right, r.bottom))};
    if (!canvas->HasGlyph()) return 1;
    GLYPH* g = canvas->glyph;
    const int layer = std::max(canvas->drawParams.layer, 0);
    bool nodeInside = false;
    for (int i = 0; i < g->nodeCount && !nodeInside; ++i) {
      const NODE* n = g->GetNode(i);
      const int32_t x = canvas->viewMap.ToDeviceX(n->X(0, layer, g->layers));
      const int32_t y = canvas->viewMap.ToDeviceY(n->Y(0, layer, g->layers));
      nodeInside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
    }
    TOOL::OnChildReport(1, corners);
    // A band that took no node takes the components it meets, unless it
    // is hardly more than a click (16 square units).
    const int64_t dx = PackedX(corners[1]) - PackedX(corners[0]), dy = PackedY(corners[1]) - PackedY(corners[0]);
    if (nodeInside || dx * dx + dy * dy <= 16 || !g->components || g->components->count == 0 || Locked(kLockComponents))
      return 1;
    const std::vector<int32_t> found = ComponentsInDeviceRect(canvas, layer, r);
    if (found.empty()) return 1;
    // The band reporting is the canvas's current tool: it goes, and the
    // component tool takes the canvas with the components found.
    TOOL* band = canvas->currentTool;
    if (band && band != this) {
      canvas->SetCurrentTool(this);
      delete band;
    }
    LendCanvas(new SEACTOOL(canvas, this, found));
    return 0;
  }
  if (code != 201 && code != 202 && code != 203) return TOOL::OnChildReport(code, data);
  if (!canvas->HasGlyph() || !data) return 1;
  GLYPH* g = canvas->glyph;
  PostUndo();
  if (code == 203) {
    FontLineReport(*static_cast<const HLINERESULT*>(data));
    return 1;
  }
  if (code == 201) {
    // The knife's line, as the line tool hands it: two font points.
    const VECTOR& ends = *static_cast<const VECTOR*>(data);
    const int32_t line[4] = {int32_t(ends.p0.x), int32_t(ends.p0.y), int32_t(ends.p1.x), int32_t(ends.p1.y)};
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

// A font-wide line dragged by the line tool: the master's ascender,
// descender, x height or cap height (ids -2 to -5), the measurement line
// (-1), or an alignment-zone edge (0 to 99, in the order the zones are
// stored; a pair whose lower edge passed the upper one is swapped).
void EDITTOOL::FontLineReport(const HLINERESULT& line) {
  FONT* font = canvas->font;
  if (!font) return;
  const int master = std::clamp(canvas->drawParams.layer, 0, kMaxMasters - 1);
  MASTERRECORD& m = font->masters.masters[master];
  const int32_t value = std::clamp(line.y, -32768, 32767);
  if (line.lineId == -1) {
    font->measurement = value;
    AFXHost* main = AfxGetMainWnd();
    const LRESULT current = main ? main->SendMessage(kMsgQueryCurrentFontIndex, 0, 0) : 0;
    NotifyFontChanged(current, 16);
    return;
  }
  if (line.lineId >= -5 && line.lineId <= -2) {
    int32_t* lines[4] = {&m.ascender, &m.descender, &m.x_height, &m.cap_height};
    *lines[-line.lineId - 2] = value;
  } else if (line.lineId >= 0 && line.lineId < 100) {
    const int blues = std::clamp(font->info.blue_values_num, 0, 14);
    const int others = std::clamp(font->info.other_blues_num, 0, 10);
    auto edge = [&](int i) -> int32_t* {
      if (i >= 0 && i < blues) return &m.blue_values[i];
      if (i >= blues && i < blues + others) return &m.other_blues[i - blues];
      return nullptr;
    };
    if (int32_t* at = edge(line.lineId)) {
      *at = value;
      int32_t* low = edge(line.lineId & ~1);
      int32_t* high = edge(line.lineId | 1);
      if (low && high && *low > *high) std::swap(*low, *high);
    }
  }
  canvas->Invalidate();
  SendChanged();
}

void RegisterEditTool() { RegisterToolMaker(ToolMakerKind::kEdit, MakeEditTool); }
