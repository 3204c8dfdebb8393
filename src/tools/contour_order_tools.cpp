// The contour click tools.
#include "tools/contour_order_tools.h"

#include <algorithm>

#include "framework/settings/options.h"
#include "geometry/contours/contour_direction.h"
#include "geometry/contours/start_nodes.h"
#include "geometry/editing/glyph_hit_test.h"
#include "graphics/afxdc.h"
#include "graphics/color_word.h"
#include "graphics/pix_pat_brush.h"
#include "graphics/stock_objects.h"
#include "model/glyph/glyph.h"
#include "platform/qd/port.h"
#include "render/glyph_overlays.h"
#include "render/glyph_ref.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

constexpr uint32_t kStartToolHides = kViewVectors | kViewConnections | kViewPositions;

TOOL* MakeReverse(CEditWnd* canvas, TOOL* parent, int32_t, uint32_t) { return new INVERTTOOL(canvas, parent); }
TOOL* MakeStartPoint(CEditWnd* canvas, TOOL* parent, int32_t, uint32_t) { return new STARTPOINTTOOL(canvas, parent); }

// The drawing reference of the canvas's glyph, for the overlay helpers.
GLYPHREF ClickToolGlyphRef(CEditWnd* canvas) {
  GLYPHREF ref;
  ref.glyph = canvas->glyph;
  ref.layers = canvas->glyph ? canvas->glyph->layers : 1;
  return ref;
}

// The index of the last node's contour plus one is the count: a last node in contour 2 means 3
// contours. An empty glyph has no last node and gives 0.
int32_t ClickToolContourCount(const GLYPH* g) {
  return g->nodeCount > 0 ? g->GetContourIndex(g->nodeCount - 1) + 1 : 0;
}

}  // namespace

// ---- ONECLICKTOOL ------------------------------------------------------------------------

ONECLICKTOOL::ONECLICKTOOL(CEditWnd* owner, TOOL* lender) : TOOL(owner, lender) {
  UpdateProperties(0, reinterpret_cast<LPARAM>(canvas));
}

// Both buttons come through here: hit test, undo step, the subclass's change, then the
// announcement. A miss leaves before the undo step opens, and a subclass answering 0 skips the
// redraw and ToolChanged.
void ONECLICKTOOL::Click(uint32_t point, bool context) {
  GLYPH* g = canvas->glyph;
  if (!canvas->HasGlyph()) return;
  int part = -1;
  double t = 1.0;
  const int node = HitTest(g, &canvas->drawParams, AfxGetOptionsOrDefaults().EditHitDistance,
                           PackShortPoint(CanvasH(point), CanvasV(point)), kHitNodes | kHitSegments, &part, &t, -1);
  if (node < 0) return;
  // changeBegun stays set from click to click, so three clicks in a row call ToolWillChange once.
  // OnUndoEnd clears it, and the next hit calls it again before the outline changes.
  if (!changeBegun) {
    ToolWillChange(canvas, 0);
    g->ClearTrueTypeData();
    changeBegun = 1;
  }
  const int32_t changed = context ? ApplyContextClick(node, part, t, point) : ApplyClick(node, part, t, point);
  if (!changed) return;
  g->CompareWithMask();
  canvas->Invalidate();
  ToolChanged(canvas);
}

void ONECLICKTOOL::OnLButtonDown(uint32_t, uint32_t point) { Click(point, false); }
void ONECLICKTOOL::OnRButtonDown(uint32_t, uint32_t point) { Click(point, true); }

int32_t ONECLICKTOOL::OnLButtonDblClk(uint32_t, uint32_t) {
  OnReturn();
  return 0;
}

void ONECLICKTOOL::Finish() {
  ToolSendToFrame(canvas, kMsgCloseToolPanel, 0, 0);
  TOOL::Finish();
}

void ONECLICKTOOL::OnReturn() {
  done = 1;
  PostToMainWindow(kMsgToolDone, 0, 0);
  Finish();
}

// Escape with no change begun ends the tool just as Return does. Once a click has begun a change,
// it sends kMsgRevertToolEdit instead and does not call Finish itself.
void ONECLICKTOOL::OnEscape() {
  done = 1;
  if (!changeBegun) {
    OnReturn();
    return;
  }
  SendToMainWindow(kMsgRevertToolEdit, 0, 0);
}

void ONECLICKTOOL::GetModeState(uint32_t, bool* enabled, bool* checked) {
  if (enabled) *enabled = true;
  if (checked) *checked = false;
}

// ---- INVERTTOOL ------------------------------------------------------------------------

INVERTTOOL::INVERTTOOL(CEditWnd* owner, TOOL* lender) : ONECLICKTOOL(owner, lender) {
  kind = kToolKindReverse;
  // ChooseCursor must run in this constructor: during ONECLICKTOOL's the object is not yet an
  // INVERTTOOL, and the override that sets cursorId would not be reached.
  ChooseCursor();
  RefreshCursor();
  active = 1;
  if (canvas->glyph) canvas->glyph->ResetHandle();
  canvas->Invalidate();
}

INVERTTOOL::~INVERTTOOL() {
  PostToMainWindow(kMsgToolDone, 0, 0);
  active = 0;
  canvas->Invalidate();
}

int32_t INVERTTOOL::ApplyClick(int32_t node, int32_t, double, uint32_t) {
  GLYPH* g = canvas->glyph;
  ReverseContour(g, node);
  g->UpdateHintReplaceFlags();
  return 1;
}

void INVERTTOOL::EndClickMode() {
  active = 0;
  canvas->Invalidate();
}

void INVERTTOOL::Paint(AFXDC* dc) {
  if (!active || !canvas->HasGlyph()) return;
  GLYPHREF ref = ClickToolGlyphRef(canvas);
  DrawGlyphArrows(&ref, &canvas->drawParams, dc, ToolPen(2));
}

// ---- STARTPOINTTOOL ------------------------------------------------------------------------

STARTPOINTTOOL::STARTPOINTTOOL(CEditWnd* owner, TOOL* lender) : ONECLICKTOOL(owner, lender) {
  kind = kToolKindStartPoint;
  ChooseCursor();
  RefreshCursor();
  // savedView has to be taken before the flags change, and setView after, because RestoreView
  // compares the canvas with the second and puts back the first.
  savedView = canvas->viewFlags;
  canvas->viewFlags = (canvas->viewFlags & ~kStartToolHides) | kViewNodes;
  setView = canvas->viewFlags;
  active = 1;
  if (canvas->glyph) canvas->glyph->ResetHandle();
  canvas->Invalidate();
}

STARTPOINTTOOL::~STARTPOINTTOOL() {
  active = 0;
  RestoreView();
  canvas->Invalidate();
  PostToMainWindow(kMsgToolDone, 0, 0);
}

// Compares the whole flag word. EndClickMode and the destructor both call it; if nothing touches
// the view between them, the second call has no effect.
void STARTPOINTTOOL::RestoreView() {
  // A view the user changed meanwhile stays as it is.
  if (canvas->viewFlags == setView) canvas->viewFlags = savedView;
}

int32_t STARTPOINTTOOL::ApplyClick(int32_t node, int32_t hitKind, double param, uint32_t) {
  // A node itself reports part 0 and parameter 1.0. A hit halfway along a segment (0.5) or on a
  // control point is refused, and Click then leaves without ToolChanged.
  if (hitKind != 0 || param != 1.0) return 0;
  GLYPH* g = canvas->glyph;
  // Inside a hint change, so that links keep their nodes.
  if (g->hints) g->hints->BeginChange(g);
  SetStartNode(g, node);
  if (g->hints) g->hints->EndChange(g);
  return 1;
}

int32_t STARTPOINTTOOL::ApplyContextClick(int32_t node, int32_t, double, uint32_t point) {
  GLYPH* g = canvas->glyph;
  contextNode = node;
  // These fields are filled before the menu request because GetOptionState and OnCommand read
  // them. With three contours lastContour is 2.
  lastContour = ClickToolContourCount(g) - 1;
  contour = g->GetContourIndex(node);
  highlightFirst = g->GetContourStart(node);
  highlightLast = g->GetContourEnd(node);
  canvas->Invalidate();
  TOOLMENUREQUEST request;
  request.point = point;
  request.menu = IDR_TOOL_SETSTARTPOINT;
  request.submenu = 0;
  request.own = 1;
  // request lives on this stack and goes out by address, so the message must be handled before the
  // call returns; posting it would leave a dangling pointer.
  ToolSendToFrame(canvas, kMsgFrameRequest, 2, reinterpret_cast<LPARAM>(&request));
  return 1;
}

// -1 in highlightFirst means no highlight. contextNode and contour stay, so a command arriving
// after OnMenuPopup has removed the highlight still knows its contour.
void STARTPOINTTOOL::RemoveHighlight() {
  if (highlightFirst < 0) return;
  highlightFirst = highlightLast = -1;
  canvas->Invalidate();
}

void STARTPOINTTOOL::OnCommand(uint32_t id, int32_t) {
  GLYPH* g = canvas->glyph;
  // -2 stands for no move and -1 for the last place. With contour 1 and lastContour 2, moving up
  // gives 0, moving down 2, first 0 and last -1.
  int32_t target = -2;
  if (id == ID_SSP_MOVEUP && contour > 0) target = contour - 1;
  if (id == ID_SSP_MOVEDOWN && contour < lastContour) target = contour + 1;
  if (id == ID_SSP_FIRST && contour > 0) target = 0;
  if (id == ID_SSP_LAST && contour < lastContour) target = -1;
  if (g && target != -2 && contextNode >= 0 && contextNode < g->nodeCount) {
    ReorderContour(g, contextNode, target);
    g->UpdateHintReplaceFlags();
    g->CompareWithMask();
    canvas->Invalidate();
    ToolChanged(canvas);
  }
  RemoveHighlight();
}

void STARTPOINTTOOL::GetOptionState(uint32_t id, bool* enabled, bool* checked) {
  // Uses the same limits as OnCommand. Before a right click contour is -1 and all four entries are
  // off; so they are for a lone contour, where contour and lastContour are both 0.
  bool on = false;
  if (id == ID_SSP_MOVEUP || id == ID_SSP_FIRST)
    on = contour > 0;
  else if (id == ID_SSP_MOVEDOWN || id == ID_SSP_LAST)
    on = contour >= 0 && contour < lastContour;
  else
    return TOOL::GetOptionState(id, enabled, checked);
  if (enabled) *enabled = on;
  if (checked) *checked = false;
}

void STARTPOINTTOOL::OnMenuPopup() { RemoveHighlight(); }

void STARTPOINTTOOL::EndClickMode() {
  active = 0;
  RestoreView();
  canvas->Invalidate();
}

void STARTPOINTTOOL::Paint(AFXDC* dc) {
  GLYPH* g = canvas->glyph;
  if (!active || !g) return;
  GLYPHREF ref = ClickToolGlyphRef(canvas);
  if (highlightFirst >= 0 && highlightLast < g->nodeCount) {
    PixPatBrush* red = CreateSolidBrushCopy(RGB(255, 0, 0));
    dc->SaveDC();
    PenSize(3, 3);
    DrawNodeRange(&ref, &canvas->drawParams, dc, highlightFirst, highlightLast, 0, 0, red);
    PenSize(1, 1);
    dc->RestoreDC();
    DeleteBrushObject(red);
  }
  // Every contour's first node, ringed.
  dc->SaveDC();
  dc->SelectPen(ToolPen(2));
  const int layer = std::clamp(canvas->drawParams.layer, 0, g->layers - 1);
  // Jumps from contour to contour: with nodes 0 to 3 and 4 to 9, i takes the values 0 and 4.
  for (int i = 0; i < g->nodeCount; i = g->GetContourEnd(i) + 1) {
    const NODE* n = g->GetNode(i);
    const int32_t h = canvas->viewMap.ToDeviceX(n->X(0, layer, g->layers));
    const int32_t v = canvas->viewMap.ToDeviceY(n->Y(0, layer, g->layers));
    dc->Ellipse(LONGRECT(h - 6, v - 6, h + 6, v + 6));
    // savedView is asked because the constructor cleared kViewPositions in the canvas's own flags.
    if (savedView & kViewPositions) {
      dc->SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
      dc->DrawNumber(h + 8, v + 2, n->X(0, layer, g->layers), 0, 6);
    }
  }
  dc->RestoreDC();
}

void RegisterContourClickTools() {
  RegisterToolMaker(ToolMakerKind::kReverse, MakeReverse);
  RegisterToolMaker(ToolMakerKind::kStartPoint, MakeStartPoint);
}
