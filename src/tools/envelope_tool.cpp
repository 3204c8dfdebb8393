// The envelope tool.
#include "tools/envelope_tool.h"

#include <algorithm>
#include <cmath>

#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "framework/window_services.h"
#include "geometry/boolean/blend_contours.h"
#include "geometry/editing/glyph_hit_test.h"
#include "graphics/afxdc.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "tools/edit_tool.h"
#include "tools/tool_messages.h"
#include "tools/tools_state.h"
#include "transform/action_base.h"
#include "transform/envelope_warp.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

constexpr int32_t kEnvelopeMargin = 20;

// Returns a reference into the shared tools state, so RegisterWarpPresetPanel can assign through
// it, and a registered panel outlives any single tool.
WarpPresetPanel& EnvelopePresetPanel() { return TheToolsState().warpPresetPanel; }

TOOL* MakeEnvelope(CEditWnd* canvas, TOOL* parent, int32_t, uint32_t) { return new ENVELOPETOOL(canvas, parent); }

// Rounds to nearest with halves going down: 2.5 gives 2, 2.6 gives 3 and -2.5 gives -3.
int32_t EnvelopeRound(double v) { return int32_t(std::ceil(v - 0.5)); }

}  // namespace

void RegisterWarpPresetPanel(WarpPresetPanel panel) { EnvelopePresetPanel() = panel; }

ENVELOPETOOL::ENVELOPETOOL(CEditWnd* owner, TOOL* lender) : TOOL(owner, lender) {
  ToolAnnounce(canvas);
  kind = kToolKindEnvelope;
  tracking = 1;
  ChooseCursor();
  RefreshCursor();
  Setup();
}

// A dragIndex of 0 or more means a drag was cut off, so its capture is given back, but only if
// this canvas still holds it. The closing Invalidate takes the frame off the screen.
ENVELOPETOOL::~ENVELOPETOOL() {
  if (dragIndex >= 0 && AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  PostToMainWindow(kMsgToolDone, 0, 0);
  source.reset();
  wholeSource.reset();
  canvas->Invalidate();
}

// Runs again after a layer change or when the canvas shows another glyph. The lower bound of the
// layer needs no glyph, while the upper one does: layer 3 on a glyph of two layers becomes 1.
void ENVELOPETOOL::Setup() {
  glyph = canvas->glyph;
  layer = std::max(canvas->drawParams.layer, 0);
  if (!glyph) return;
  // Only a different glyph starts a new change. A second setup on the same glyph stays under the
  // change already announced.
  if (glyph != lastGlyph) changePosted = 0;
  lastGlyph = glyph;
  layer = std::min(layer, glyph->layers - 1);
  source = std::make_unique<GLYPH>(*glyph, layer, nullptr);
  // Stays null for a one-layer glyph, and OnLayerChanged relies on that to choose which copy to
  // restore.
  wholeSource.reset(glyph->layers > 1 ? CONTOUR::ConstructCopy(glyph) : nullptr);
  __RECT<short> b;
  source->GetBoundingBox(0, &b);
  box = WarpRectFromBounds(b);
  box.left -= kEnvelopeMargin;
  box.top -= kEnvelopeMargin;
  box.right += kEnvelopeMargin;
  box.bottom += kEnvelopeMargin;
  DefaultFrame();
  canvas->Invalidate();
}

void ENVELOPETOOL::DefaultFrame() {
  // The box's top is its lower edge here (font units grow upward).
  DefaultEnvelope(box.left, box.top, box.right, box.bottom, points);
  EnvelopeCurves(curves, points);
}

// Rebuilds the layer from the setup copy on each call, so repeated drags do not add up.
// ToolWillChange has to come before the first write to the glyph, and changePosted keeps it to one
// call per glyph.
void ENVELOPETOOL::Apply() {
  if (!glyph || !source) return;
  if (!changePosted) {
    ToolWillChange(canvas, 0);
    changePosted = 1;
  }
  // Dragging edits only the points, so the curves are derived afresh here.
  EnvelopeCurves(curves, points);
  CONTOUR warped(1);
  WarpGlyphLayer(source.get(), 0, box, points, &warped);
  glyph->InvalidateCaches();
  if (glyph->layers == 1) {
    glyph->CONTOUR::Assign(&warped);
  } else {
    // One layer of several: the others, as they were at setup, are cut to
    // match the warped one.
    if (wholeSource) glyph->CONTOUR::Assign(wholeSource.get());
    // The warp writes a plain contour, while BlendGlyphs is given glyphs, hence this one-layer
    // wrapper.
    GLYPH one(1);
    one.CONTOUR::Assign(&warped);
    int ok = 0;
    BlendGlyphs(&ok, &one, glyph, 0, layer, -1.0);
  }
  glyph->ResetBoundsCache();
  canvas->Invalidate();
}

void ENVELOPETOOL::OnLButtonDown(uint32_t, uint32_t point) {
  if (dragIndex >= 0 || !canvas->HasGlyph()) return;
  // The window may have gone to another glyph, which keeps the tool.
  if (canvas->glyph != glyph) Setup();
  const int32_t h = CanvasH(point), v = CanvasV(point);
  // The tolerance is in pixels, so it is the same at any zoom: a point drawn at (100, 50) is
  // caught from 97 to 103 across and 47 to 53 down. Where points overlap, the lowest index wins.
  for (int i = 0; i < 24 && dragIndex < 0; ++i) {
    const LONGPOINT d = canvas->viewMap.ToDeviceXY(int32_t(points[i].x), int32_t(points[i].y));
    if (std::abs(d.x - h) <= 3 && std::abs(d.y - v) <= 3) dragIndex = i;
  }
  if (dragIndex < 0) return;
  canvas->SetCapture();
  // Opened only once a point is caught, so a missed press leaves no hint change pending;
  // OnLButtonUp closes it.
  if (glyph->hints) glyph->hints->BeginChange(glyph);
  ClearEditProblems(glyph);
}

void ENVELOPETOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  if (dragIndex < 0 || !glyph) return;
  ClampPoint(&point);
  const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(point), CanvasV(point));
  uint32_t p = PackShortPoint(int32_t(f.x), int32_t(f.y));
  SnapPoint(glyph, ToolDrawParams(canvas), AfxGetOptionsOrDefaults().EditHitDistance, int(canvas->snapFlags), &p,
            canvas->font ? canvas->font->guides : nullptr, nullptr, nullptr);
  const LONGPOINT to(PackedX(p), PackedY(p));
  LONGPOINT& moved = points[dragIndex];
  // Movement within one font unit, or held by a snap, ends here and saves a full warp.
  if (to.x == moved.x && to.y == moved.y) return;
  const bool option = (flags & kToolOptionKey) || IsOptionDown();
  if (dragIndex % 3 == 0 && !option) {
    // A node takes its two handles along.
    const long dx = to.x - moved.x, dy = to.y - moved.y;
    // The frame is closed, so node 0 takes points 23 and 1 along. The highest node is 21, so the
    // upper neighbour never needs wrapping.
    for (int k : {dragIndex == 0 ? 23 : dragIndex - 1, dragIndex + 1}) {
      points[k].x += dx;
      points[k].y += dy;
    }
  }
  // Set after the handles, because moved refers into the points and the deltas need its old value.
  moved = to;
  Apply();
}

void ENVELOPETOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  if (dragIndex < 0) return;
  dragIndex = -1;
  if (glyph && glyph->hints) glyph->hints->EndChange(glyph);
  canvas->Invalidate();
  ToolChanged(canvas);
}

void ENVELOPETOOL::OnLayerChanged() {
  // The old layer goes back to its state at setup before the new one is
  // framed.
  if (glyph && changePosted) {
    if (wholeSource)
      glyph->CONTOUR::Assign(wholeSource.get());
    else if (source)
      glyph->CONTOUR::Assign(source.get());
  }
  Setup();
}

// Starts from the default frame, so presets replace each other instead of stacking. The hint
// change brackets Apply just as press and release bracket a drag.
void ENVELOPETOOL::ApplyPreset(const WARPPRESETCHOICE& choice) {
  if (!glyph) return;
  DefaultFrame();
  const double s = choice.strength / 100.0;
  const double halfW = double(EnvelopeRound((box.right - box.left) / 2.0));
  const double halfH = double(EnvelopeRound((box.bottom - box.top) / 2.0));
  // An out-of-range preset is pulled to the nearest valid row, so 9 picks row 7.
  const double* table = kEnvelopePresets[std::clamp(int(choice.preset), 0, 7)];
  for (int i = 0; i < 24; ++i) {
    // One factor is drawn per point and shared by its x and y. The first 24 table entries shift x,
    // the next 24 shift y, as fractions of the half box. With a half width of 120 and strength 50,
    // an entry of 0.5 would move x by 30.
    const double f = choice.random ? TransformRandom() * s / 2147483647.0 : s;
    points[i].x += EnvelopeRound(f * table[i] * halfW);
    points[i].y += EnvelopeRound(f * table[24 + i] * halfH);
  }
  if (glyph->hints) glyph->hints->BeginChange(glyph);
  Apply();
  if (glyph->hints) glyph->hints->EndChange(glyph);
  canvas->Invalidate();
  ToolChanged(canvas);
}

void ENVELOPETOOL::OnCommand(uint32_t id, int32_t) {
  if (id != ID_WARPMENU_SELECTPREDEFINED || !EnvelopePresetPanel() || !canvas->HasGlyph()) return;
  if (canvas->glyph != glyph) Setup();
  WARPPRESETCHOICE choice;
  if (EnvelopePresetPanel()(&choice)) ApplyPreset(choice);
}

// Double click and the end of an undo arrive here too; ended lets only the first call through to
// Finish.
void ENVELOPETOOL::OnReturn() {
  if (ended) return;
  ended = 1;
  tracking = 0;
  Finish();
}

void ENVELOPETOOL::OnEscape() {
  if (!changePosted) {
    OnReturn();
    return;
  }
  // The glyph window undoes the change; the undo ends the tool.
  SendToMainWindow(kMsgRevertToolEdit, 0, 0);
}

void ENVELOPETOOL::GetOptionState(uint32_t id, bool* enabled, bool* checked) {
  if (enabled) *enabled = id != ID_WARPMENU_SELECTPREDEFINED || EnvelopePresetPanel() != nullptr;
  if (checked) *checked = false;
}

void ENVELOPETOOL::GetModeState(uint32_t, bool* enabled, bool* checked) {
  if (enabled) *enabled = true;
  if (checked) *checked = false;
}

// The request lives on the stack, so the pointer sent is good only until this method returns.
void ENVELOPETOOL::ShowContextMenu(uint32_t point) {
  if (dragIndex >= 0) return;
  TOOLMENUREQUEST request;
  request.point = point;
  request.submenu = 0;
  request.menu = IDR_TOOL_ENVELOPE;
  request.own = 0;
  ToolSendToFrame(canvas, kMsgFrameRequest, 2, reinterpret_cast<LPARAM>(&request));
}

// After the canvas moves to another glyph the points still describe the old one, so nothing is
// drawn until Setup runs again.
void ENVELOPETOOL::Paint(AFXDC* dc) {
  if (!tracking || !glyph || canvas->glyph != glyph) return;
  LONGPOINT d[24];
  for (int i = 0; i < 24; ++i) d[i] = canvas->viewMap.ToDeviceXY(int32_t(points[i].x), int32_t(points[i].y));
  dc->SaveDC();
  dc->SetROP2(10);
  // Handle lines from a third of the way out, then the curves.
  dc->SelectPen(ToolPen(1));
  dc->SetROP2(10);
  for (int k = 0; k < 8; ++k) {
    // The modulo closes the frame: for k = 7 the points are 21, 22, 23 and 0.
    const LONGPOINT a = d[3 * k], b = d[3 * k + 1], c = d[3 * k + 2], e = d[(3 * k + 3) % 24];
    dc->MoveTo(int32_t(a.x + 0.3333 * (b.x - a.x)), int32_t(a.y + 0.3333 * (b.y - a.y)));
    dc->LineTo(int32_t(b.x), int32_t(b.y));
    dc->MoveTo(int32_t(e.x + 0.3333 * (c.x - e.x)), int32_t(e.y + 0.3333 * (c.y - e.y)));
    dc->LineTo(int32_t(c.x), int32_t(c.y));
  }
  dc->SelectPen(ToolPen(14));
  dc->SetROP2(10);
  for (int k = 0; k < 8; ++k) {
    const LONGPOINT a = d[3 * k], b = d[3 * k + 1], c = d[3 * k + 2], e = d[(3 * k + 3) % 24];
    dc->MoveTo(int32_t(a.x), int32_t(a.y));
    dc->CurveTo(int32_t(b.x), int32_t(b.y), int32_t(c.x), int32_t(c.y), int32_t(e.x), int32_t(e.y));
  }
  for (int i = 0; i < 24; ++i) dc->DrawMarker(int32_t(d[i].x), int32_t(d[i].y), i % 3 == 0 ? 2 : 4);
  dc->RestoreDC();
}

void RegisterEnvelopeTool() { RegisterToolMaker(ToolMakerKind::kEnvelope, MakeEnvelope); }
