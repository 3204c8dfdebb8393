// The interpolation tool.
#include "tools/morph_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "framework/window_services.h"
#include "geometry/editing/glyph_hit_test.h"
#include "graphics/afxdc.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "render/glyph_drawing.h"
#include "render/glyph_ref.h"
#include "tools/edit_tool.h"
#include "tools/tool_messages.h"
#include "tools/tools_state.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/properties/set_dlg.h"

namespace {

// Tested in node headers at press and at release, to decide whether the other marked nodes follow
// the dragged one.
constexpr uint16_t kMorphSelectedBit = 0x0400;

TOOL* MakeMorph(CEditWnd* canvas, TOOL* parent, int32_t, uint32_t) { return new MORPHTOOL(canvas, parent); }

}  // namespace

// A non-null dialog takes over from the built-in CSetDlg in AskDestination; null brings the
// built-in one back.
void SetMorphSetDialog(MorphSetDialog dialog) { TheToolsState().morphSetDialog = dialog; }

MORPHTOOL::MORPHTOOL(CEditWnd* owner, TOOL* lender) : TOOL(owner, lender) {
  linkCount = 0;
  SendPanelCommand(2038, 0);
  ToolSendToFrame(canvas, kMsgUpdateProperties, 0, 0);
  kind = kToolKindInterpolate;
  glyph = canvas->glyph;
  previewGlyph = std::make_unique<GLYPH>(1);
  layer = std::max(canvas->drawParams.layer, 0);
  static const char kPanelTitle[] = "IDS_INTERPOLATE_PANEL";
  ToolSendToFrame(canvas, kMsgOpenToolPanel, 203, reinterpret_cast<LPARAM>(kPanelTitle));
  hovered = -1;
  cursorId = 174;
  // Two copies of the view flags are kept: the ones found here, and the ones the tool leaves
  // behind in setViewFlags. The destructor needs both to tell whether the flags changed in
  // between.
  savedViewFlags = canvas->viewFlags;
  if (AfxGetOptionsOrDefaults().PaintAutoView) {
    canvas->viewFlags |= 0x1;
    canvas->Invalidate();
  }
  setViewFlags = canvas->viewFlags;
  ShowCursor();
}

// Links still pending are written into the glyph here unless Return or Escape has already settled
// them, so closing the tool in another way keeps the work.
MORPHTOOL::~MORPHTOOL() {
  if (dragging && AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  if (!applied) Apply();
  PostToMainWindow(kMsgToolDone, 0, 0);
  ToolSendToFrame(canvas, kMsgCloseToolPanel, 0, 0);
  previewGlyph.reset();
  // The old flags come back only if the current ones are exactly what the constructor left. A view
  // change made while the tool was active therefore survives.
  if (AfxGetOptionsOrDefaults().PaintAutoView && canvas->viewFlags == setViewFlags) {
    canvas->viewFlags = savedViewFlags;
    canvas->Invalidate();
  }
}

int32_t MORPHTOOL::FindLink(int32_t node) const {
  for (int32_t i = 0; i < linkCount; ++i)
    if (links[i].node == node) return i;
  return -1;
}

int32_t MORPHTOOL::SetLink(int32_t node, int32_t x, int32_t y) {
  int32_t i = FindLink(node);
  if (i < 0) {
    // The table holds 512 links; a further node gets none.
    if (linkCount >= kMaxLinks) return -1;
    i = linkCount++;
    links[i].node = node;
  }
  // Destinations are held in 16 bits, so callers must stay within -32768 to 32767 font units.
  links[i].x = int16_t(x);
  links[i].y = int16_t(y);
  return i;
}

// An index of -1 from FindLink is accepted and does nothing. Later links move down one place
// (removing 1 of 4 turns 2 and 3 into 1 and 2), so an index taken earlier must be looked up again.
void MORPHTOOL::RemoveLink(int32_t i) {
  if (i < 0 || i >= linkCount) return;
  std::copy(links + i + 1, links + linkCount, links + i);
  --linkCount;
}

// Reads the canvas glyph and not the preview, so the answer is the position before any link is
// applied. A missing glyph or a bad node gives 0, 0.
void MORPHTOOL::NodePosition(int32_t node, int32_t* x, int32_t* y) const {
  const GLYPH* g = canvas->glyph;
  *x = *y = 0;
  if (!g || node < 0 || node >= g->nodeCount) return;
  const NODE* n = g->GetNode(node);
  const int l = std::clamp(layer, 0, g->layers - 1);
  *x = n->X(0, l, g->layers);
  *y = n->Y(0, l, g->layers);
}

int32_t MORPHTOOL::NodeAt(uint32_t point) const {
  const GLYPH* g = canvas->glyph;
  if (!g) return -1;
  int part = -1;
  double t = 1.0;
  const int node = HitTest(g, &canvas->drawParams, AfxGetOptionsOrDefaults().EditHitDistance,
                           PackShortPoint(CanvasH(point), CanvasV(point)), kHitNodes, &part, &t, -1);
  // Only part 0, the node's own point, counts. A hit on another part is answered as no node.
  return node >= 0 && part == 0 ? node : -1;
}

// On entry x and y hold the destination to propose; the built-in dialog changes them only on OK,
// so callers can go on using them after a cancel.
bool MORPHTOOL::AskDestination(int32_t ox, int32_t oy, int32_t* x, int32_t* y) {
  if (MorphSetDialog ask = TheToolsState().morphSetDialog) return ask("IDS_INTERPOLATE_SET", ox, oy, x, y);
  CSetDlg dialog(AfxGetMainWnd());
  dialog.title = "IDS_INTERPOLATE_SET";
  dialog.x1 = int16_t(ox);
  dialog.y1 = int16_t(oy);
  dialog.x2 = int16_t(*x);
  dialog.y2 = int16_t(*y);
  const bool ok = dialog.DoModal() == 900;
  // The modal dialog took the focus, so the canvas gets it back after a cancel too.
  canvas->SetFocus();
  if (ok) {
    *x = dialog.x2;
    *y = dialog.y2;
  }
  return ok;
}

// While dragging, only the link's end follows the pointer; the preview outline is recomputed on
// release. Without a drag, the move just tracks the node under the pointer.
void MORPHTOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  if (dragging) {
    GLYPH* g = canvas->glyph;
    if (!g || current < 0) return;
    const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(point), CanvasV(point));
    uint32_t p = PackShortPoint(int32_t(f.x), int32_t(f.y));
    SnapPoint(g, ToolDrawParams(canvas), AfxGetOptionsOrDefaults().EditHitDistance, int(canvas->snapFlags) | 0x10, &p,
              canvas->font ? canvas->font->guides : nullptr, nullptr, nullptr);
    // Applied after SnapPoint so that the angle has the last word: with Shift the move from the
    // origin is held to steps of 15 degrees.
    if ((flags & kToolShiftKey) || IsShiftKeyDown()) p = SnapAngle(PackShortPoint(originX, originY), p, M_PI / 12.0);
    if (PackedX(p) == links[current].x && PackedY(p) == links[current].y) return;
    links[current].x = PackedX(p);
    links[current].y = PackedY(p);
    canvas->Invalidate();
    return;
  }
  const int32_t node = NodeAt(point);
  if (node != hovered) {
    hovered = node;
    canvas->Invalidate();
  }
}

void MORPHTOOL::OnLButtonDown(uint32_t, uint32_t point) {
  if (dragging) return;
  GLYPH* g = canvas->glyph;
  // A release clears hovered, so a second press without a move in between has to test the point
  // again.
  if (hovered < 0) hovered = NodeAt(point);
  if (g && hovered >= 0 && hovered < g->nodeCount) {
    NodePosition(hovered, &originX, &originY);
    draggedWasSelected = (g->GetNode(hovered)->header & kMorphSelectedBit) != 0;
    // A press restarts the link at the node's own position. A node at 100, 200 that was linked to
    // 150, 200 goes back to 100, 200 until the pointer moves.
    current = SetLink(hovered, originX, originY);
    // The link table is full, so no drag begins and the mouse is not captured.
    if (current < 0) return;
    dragging = 1;
    canvas->SetCapture();
    canvas->Invalidate();
    return;
  }
  ToolSendToFrame(canvas, kMsgUpdateProperties, 0, 0);
  // A press away from the nodes hands the canvas to a selection tool that has this tool as its
  // parent.
  if (TOOL* select = MakeTool(ToolMakerKind::kSelect, canvas, this, 1, point)) canvas->SetCurrentTool(select);
}

void MORPHTOOL::OnLButtonUp(uint32_t flags, uint32_t) {
  if (!dragging) return;
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  GLYPH* g = canvas->glyph;
  int32_t x = links[current].x, y = links[current].y;
  const int32_t node = links[current].node;
  // The answer is ignored on purpose: after a cancel x and y still hold the dragged destination,
  // and the link keeps it.
  if ((flags & kToolCommandKey) || IsCommandKeyDown()) AskDestination(originX, originY, &x, &y);
  dragging = 0;
  links[current].x = int16_t(x);
  links[current].y = int16_t(y);
  // Kept for the repeat command. A drag from 100, 200 to 130, 190 stores 30, -10, which can then
  // be added to another node's position.
  lastDx = x - originX;
  lastDy = y - originY;
  offsetKnown = 1;
  // A selected node takes the other selected nodes to the same point.
  if (draggedWasSelected && g)
    for (int i = 0; i < g->nodeCount; ++i)
      if (i != node && (g->GetNode(i)->header & kMorphSelectedBit)) SetLink(i, x, y);
  hovered = -1;
  draggedWasSelected = 0;
  UpdatePreview();
}

void MORPHTOOL::OnLayerChanged() {
  layer = std::max(canvas->drawParams.layer, 0);
  UpdatePreview();
}

void MORPHTOOL::UpdatePreview() {
  glyph = canvas->glyph;
  if (!glyph) return;
  // Each preview starts from a fresh copy of the unmoved glyph, so repeated updates do not add up.
  previewGlyph = std::make_unique<GLYPH>(*glyph);
  // InterpolateNodes takes rows of two integers, the node and its packed destination. They are
  // laid out flat here: link i fills entries 2i and 2i + 1.
  std::vector<int32_t> pairs(size_t(linkCount) * 2);
  for (int32_t i = 0; i < linkCount; ++i) {
    pairs[size_t(i) * 2] = links[i].node;
    pairs[size_t(i) * 2 + 1] = int32_t(PackShortPoint(links[i].x, links[i].y));
  }
  previewGlyph->InterpolateNodes(reinterpret_cast<const int32_t(*)[2]>(pairs.data()), linkCount,
                                 std::clamp(layer, 0, glyph->layers - 1), glyph);
  canvas->Invalidate();
}

// Without a glyph this returns early, leaving the links and the applied flag as they were.
void MORPHTOOL::Apply() {
  GLYPH* g = canvas->glyph;
  if (!g) return;
  if (linkCount > 0) {
    ToolWillChange(canvas, 0);
    // The glyph is rewritten in place, so the interpolation needs an untouched copy to read the
    // old positions from.
    GLYPH before(*g);
    g->ClearTrueTypeCaches();
    std::vector<int32_t> pairs(size_t(linkCount) * 2);
    for (int32_t i = 0; i < linkCount; ++i) {
      pairs[size_t(i) * 2] = links[i].node;
      pairs[size_t(i) * 2 + 1] = int32_t(PackShortPoint(links[i].x, links[i].y));
    }
    g->InvalidateCaches();
    g->InterpolateNodes(reinterpret_cast<const int32_t(*)[2]>(pairs.data()), linkCount,
                        std::clamp(layer, 0, g->layers - 1), &before);
    g->UpdateHintReplaceFlags();
    ClearEditProblems(g);
    ToolChanged(canvas);
  }
  // Set even when there were no links. Together with the emptied table it keeps the destructor
  // from applying a second time.
  applied = 1;
  linkCount = 0;
  canvas->Invalidate();
}

// Works on the node and position that ShowContextMenu stored, since the pointer may be elsewhere
// by the time the command arrives.
void MORPHTOOL::OnCommand(uint32_t id, int32_t) {
  int32_t x = menuX, y = menuY;
  switch (id) {
    case ID_MORPHMENU_RESET:
      linkCount = 0;
      break;
    case ID_MORPH_ORIGINALPOSITION:
      if (menuNode < 0) return;
      // A link to the node's own position is not the same as no link: it pins the node, and its
      // neighbors are interpolated against it.
      SetLink(menuNode, menuX, menuY);
      break;
    case ID_MORPH_CANCELLINK:
      RemoveLink(FindLink(menuNode));
      break;
    case ID_MORPH_REPEATLASTLINK:
      if (menuNode < 0 || !offsetKnown) return;
      SetLink(menuNode, menuX + lastDx, menuY + lastDy);
      break;
    case ID_MORPH_SETDESTINATION: {
      if (menuNode < 0) return;
      const int32_t link = FindLink(menuNode);
      // The dialog proposes the existing destination if there is one, otherwise the node's own
      // position.
      if (link >= 0) x = links[link].x, y = links[link].y;
      if (!AskDestination(menuX, menuY, &x, &y)) return;
      SetLink(menuNode, x, y);
      break;
    }
    default:
      return;
  }
  UpdatePreview();
}

void MORPHTOOL::Finish() {
  PostToMainWindow(kMsgToolDone, 0, 0);
  ToolSendToFrame(canvas, kMsgCloseToolPanel, 0, 0);
  TOOL::Finish();
}

// Also reached by a double click. The finished flag makes a second call do nothing.
void MORPHTOOL::OnReturn() {
  if (finished) return;
  finished = 1;
  Apply();
  Finish();
}

// Links live only in the tool until Apply, so dropping them is the whole undo. Setting applied
// stops the destructor from writing.
void MORPHTOOL::OnEscape() {
  linkCount = 0;
  applied = 1;
  canvas->Invalidate();
  Finish();
}

void MORPHTOOL::GetOptionState(uint32_t id, bool* enabled, bool* checked) {
  bool on = true;
  const int32_t link = FindLink(menuNode);
  if (id == ID_MORPH_CANCELLINK) on = menuNode >= 0 && link >= 0;
  if (id == ID_MORPH_REPEATLASTLINK) on = offsetKnown != 0;
  // Disabled only when the node is already pinned to its own position; an unlinked node can still
  // be pinned.
  if (id == ID_MORPH_ORIGINALPOSITION) on = !(link >= 0 && links[link].x == menuX && links[link].y == menuY);
  if (enabled) *enabled = on;
  if (checked) *checked = false;
}

void MORPHTOOL::GetModeState(uint32_t, bool* enabled, bool* checked) {
  if (enabled) *enabled = true;
  if (checked) *checked = false;
}

bool MORPHTOOL::GetFrameCommandState(uint32_t, bool* enabled, bool* checked) {
  if (enabled) *enabled = true;
  if (checked) *checked = false;
  return false;
}

void MORPHTOOL::ShowContextMenu(uint32_t point) {
  menuPoint = point;
  menuNode = NodeAt(point);
  menuLink = FindLink(menuNode);
  NodePosition(menuNode, &menuX, &menuY);
  TOOLMENUREQUEST request;
  request.point = point;
  request.submenu = 0;
  request.menu = menuNode < 0 ? IDR_TOOL_INTERPOLATE : IDR_TOOL_MORPH;
  // The request is a local variable, so the pointer is good only for the duration of this call.
  ToolSendToFrame(canvas, kMsgFrameRequest, 2, reinterpret_cast<LPARAM>(&request));
}

int32_t MORPHTOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  const int32_t answer = TOOL::GetMeterInfo(value1, value2, text1, text2);
  METERINFO info;
  ToolMeterOrigin(canvas, &info);
  if (dragging && current >= 0) {
    info.x = originX;
    info.y = originY;
    info.dx = links[current].x - originX;
    info.dy = links[current].y - originY;
    info.length = std::hypot(double(info.dx), double(info.dy));
    // Degrees from the positive x axis. A drag by 30, 40 reports a length of 50 and an angle of
    // about 53.13.
    info.angle = std::atan2(double(info.dy), double(info.dx)) * 180.0 / M_PI;
    info.fields = 1 | 2 | 4 | 8 | 16 | 32;
  } else {
    const uint32_t p = MouseCanvasPoint();
    const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(p), CanvasV(p));
    info.x = int32_t(f.x);
    info.y = int32_t(f.y);
    // Only the position is filled in here, while a drag fills in all six values and sets six bits.
    info.fields = 3;
  }
  ToolSendToFrame(canvas, kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&info));
  return answer;
}

void MORPHTOOL::Paint(AFXDC* dc) {
  GLYPH* g = canvas->glyph;
  if (!g) return;
  // The preview is skipped once its node count differs from the glyph's, since it then belongs to
  // an older outline.
  if (linkCount > 0 && previewGlyph && previewGlyph->nodeCount == g->nodeCount) {
    GLYPHREF ref;
    ref.glyph = previewGlyph.get();
    ref.layers = previewGlyph->layers;
    DrawGlyphWithOptions(&ref, ToolDrawParams(canvas), dc, ToolPen(7), canvas->font, false, 0.0);
  }
  dc->SaveDC();
  dc->SetROP2(10);
  dc->SelectPen(ToolPen(2));
  dc->SetROP2(10);
  for (int32_t i = 0; i < linkCount; ++i) {
    int32_t x, y;
    // Each link is drawn from the node's unmoved position to its destination, with a marker at
    // both ends.
    NodePosition(links[i].node, &x, &y);
    const LONGPOINT a = canvas->viewMap.ToDeviceXY(x, y);
    const LONGPOINT b = canvas->viewMap.ToDeviceXY(links[i].x, links[i].y);
    dc->DrawMarker(int32_t(a.x), int32_t(a.y), 6);
    dc->MoveTo(int32_t(a.x), int32_t(a.y));
    dc->LineTo(int32_t(b.x), int32_t(b.y));
    dc->DrawMarker(int32_t(b.x), int32_t(b.y), 6);
  }
  if (hovered >= 0 && hovered < g->nodeCount) {
    int32_t x, y;
    NodePosition(hovered, &x, &y);
    const LONGPOINT a = canvas->viewMap.ToDeviceXY(x, y);
    dc->DrawMarker(int32_t(a.x), int32_t(a.y), 6);
  }
  dc->RestoreDC();
}

void RegisterMorphTool() { RegisterToolMaker(ToolMakerKind::kInterpolate, MakeMorph); }
