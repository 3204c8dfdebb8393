// The tool framework: the defaults of TOOL's operations and its helpers.
#include "windows/glyphwindow/tool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

#include "framework/commands/command_ids.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "geometry/contours/glyph_containment.h"
#include "geometry/editing/glyph_hit_test.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

// Supplies the base behaviour that editing tools share: a table of makers that creates them,
// default answers to commands and child reports, hit testing, snapping, and scrolling while the
// mouse is outside the canvas. Tools form a chain through parent, and Finish hands the canvas back
// to the lender before the tool deletes itself. Points travel as packed pairs, either in canvas
// pixels or in font units, and the canvas's view map converts between them. Results reach the
// frame as messages. The table is a function static, so it exists at its first use, even when a
// maker registers during static initialization.
std::array<ToolMaker, size_t(ToolMakerKind::kCount)>& ToolMakers() {
  static std::array<ToolMaker, size_t(ToolMakerKind::kCount)> makers{};
  return makers;
}

// Does nothing when the canvas has no frame. Callers here pass addresses of locals in lParam, so a
// receiver must not keep the pointer after the call returns.
void SendToFrame(CEditWnd* canvas, uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (AFXHost* frame = canvas->Frame()) frame->SendMessage(message, wParam, lParam);
}

// One axis of an autoscroll step: how far the view moves when the
// coordinate lies beyond [low, high), half the overshoot and at least 8
// pixels, toward the inside and even.
int32_t AutoScrollStep(int32_t value, int32_t low, int32_t high) {
  // With high at 500, a value of 530 gives -15, trimmed to -14; a value of exactly 500 gives the
  // minimum, -8. The remainder keeps the sign of the step, so the trimming goes toward zero in
  // both directions.
  int32_t step = 0;
  if (value >= high) step = std::min((high - value) / 2, -8);
  if (value < low) step = std::max((low - value) / 2, 8);
  return step - step % 2;
}

}  // namespace

// A later registration for the same kind replaces the earlier one. The kind indexes the array
// unchecked, so it must be below kCount.
void RegisterToolMaker(ToolMakerKind kind, ToolMaker maker) { ToolMakers()[size_t(kind)] = maker; }
bool HasToolMaker(ToolMakerKind kind) { return ToolMakers()[size_t(kind)] != nullptr; }
// Returns null when the kind has no maker or there is no canvas, so callers must check the result.
TOOL* MakeTool(ToolMakerKind kind, CEditWnd* canvas, TOOL* parent, int32_t flags, uint32_t point) {
  ToolMaker maker = ToolMakers()[size_t(kind)];
  return maker && canvas ? maker(canvas, parent, flags, point) : nullptr;
}
void ResetToolMakers() { ToolMakers().fill(nullptr); }

TOOL::TOOL(CEditWnd* owner, TOOL* lender) : canvas(owner), parent(lender) {
  if (canvas) canvas->SetFocus();
}

// Ends a running timer before the object goes, so no tick is left for a dead tool. The canvas must
// still exist here if the timer runs or the view has scrolled.
TOOL::~TOOL() { TOOL::StopTimer(); }

uint32_t TOOL::MouseCanvasPoint() const {
  Point p;
  GetCursorPos(&p);
  canvas->ScreenToClient(&p);
  return PackCanvasPoint(p.h, p.v);
}

bool TOOL::MouseOverCanvas() const {
  Point p;
  GetCursorPos(&p);
  return AFXHost::HostFromPoint(p) == canvas;
}

// Returns the index of the component at a canvas point, or -1. The contour test runs first, with
// twice the usual hit distance, so a near contour wins over the fill of another component.
int32_t TOOL::HitComponent(uint32_t point) {
  if (!canvas->HasGlyph()) return -1;
  GLYPH* g = canvas->glyph;
  if (!g->components || g->components->count <= 0) return -1;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const uint32_t device = PackShortPoint(CanvasH(point), CanvasV(point));
  const int32_t hit = HitTestComponents(g, &canvas->drawParams, 2 * o.EditHitDistance, device, canvas->font->glyphs);
  // A click inside a component's fill takes it too, unless the Preferences
  // keep that to a click on its contour.
  if (hit >= 0 || o.EditComponentsByOutline) return hit;
  const LONGPOINT at = canvas->viewMap.ToFontXY(CanvasH(point), CanvasV(point));
  const uint32_t inFont = PackShortPoint(int32_t(at.x), int32_t(at.y));
  // The layer can be negative, which is read as the first layer; a component with fewer layers is
  // tested on its last one.
  const int32_t layer = std::max(canvas->drawParams.layer, 0);
  for (int c = 0; c < g->components->count; ++c) {
    // The transformed copy belongs to this loop and is freed after its test. Where fills overlap,
    // the component with the lowest index is returned.
    std::unique_ptr<GLYPH> shape(g->components->data[c].GetTransformedGlyph(canvas->font->glyphs));
    if (shape && shape->layers > 0 &&
        GlyphContainsPoint(std::min(layer, shape->layers - 1), canvas->drawParams.weights, shape.get(), inFont,
                           canvas->font->glyphs))
      return c;
  }
  return -1;
}

void TOOL::GetIndicatorText(char* text, int32_t size) {
  (void)text;
  (void)size;
}

void TOOL::UpdateStatus() { ShowStatusKey(GetStatusKey()); }

void TOOL::InvalidateEdges(int32_t) {
  if (!canvas->HasGlyph()) return;
  Rect client;
  canvas->GetClientRect(&client);
  __RECT<short> box;
  canvas->glyph->GetBoundingBox(std::max(canvas->drawParams.layer, 0), &box);
  if (box.IsEmpty()) return;
  const int32_t left = canvas->viewMap.ToDeviceX(box.left), right = canvas->viewMap.ToDeviceX(box.right);
  const int32_t top = canvas->viewMap.ToDeviceY(box.bottom), bottom = canvas->viewMap.ToDeviceY(box.top);
  // Sorting the two values makes the tests below independent of which way the y axis runs in the
  // box and on the screen.
  const int32_t t = std::min(top, bottom), b = std::max(top, bottom);
  // The canvas draws its off-view markers in these strips.
  if (t < client.top) {
    const Rect r{client.top, client.left, int16_t(client.top + 14), client.right};
    canvas->InvalidateClientArea(r);
  }
  if (b > client.bottom) {
    const Rect r{int16_t(client.bottom - 14), client.left, client.bottom, client.right};
    canvas->InvalidateClientArea(r);
  }
  if (left < client.left) {
    const Rect r{client.top, client.left, client.bottom, int16_t(client.left + 38)};
    canvas->InvalidateClientArea(r);
  }
  if (right > client.right) {
    const Rect r{client.top, int16_t(client.right - 38), client.bottom, client.right};
    canvas->InvalidateClientArea(r);
  }
}

void TOOL::OnSpace(int32_t) { ShowContextMenu(MouseCanvasPoint()); }

// Passes the request up the chain, so the panels of the lending tools follow this tool's.
void TOOL::ShowToolPanel(int32_t show) {
  SendToFrame(canvas, kMsgShowToolPanel, show, 0);
  if (parent) parent->ShowToolPanel(show);
}

void TOOL::ShowCursor() { SetAppCursor(cursorId); }

void TOOL::RefreshCursor() {
  if (MouseOverCanvas()) SetAppCursor(cursorId);
  UpdateStatus();
}

// The code decides what data holds: two packed corners in font units for 1, two in canvas pixels
// for 100, and nothing that is read for 101 to 103, which reach the frame as notices 1 to 3.
int32_t TOOL::OnChildReport(int32_t code, const void* data) {
  switch (code) {
    case 1: {
      if (!canvas->HasGlyph() || !data) return 1;
      const uint32_t* corners = static_cast<const uint32_t*>(data);
      GLYPH* g = canvas->glyph;
      const bool add = IsShiftKeyDown();
      const LONGPOINT a = canvas->viewMap.ToDeviceXY(PackedX(corners[0]), PackedY(corners[0]));
      const LONGPOINT b = canvas->viewMap.ToDeviceXY(PackedX(corners[1]), PackedY(corners[1]));
      const __RECT<short> device(__RECT<long>(a, b));
      // The same selection call is made twice. The one ending in 1 decides whether an undo record
      // is begun; the one ending in 0 follows, so the record is open before the selection is
      // applied.
      if (AfxGetOptionsOrDefaults().EditUndoSelection &&
          canvas->drawParams.SelectNodesInRect(g, device, add ? 1 : 0, 1))
        GLYPHCHANGE::Begin(canvas->font, canvas->glyphIndex, kUndoNoModify);
      if (canvas->drawParams.SelectNodesInRect(g, device, add ? 1 : 0, 0) > 0) {
        METERINFO info;
        info.fields = 60;
        SendToFrame(canvas, kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&info));
        canvas->Invalidate();
        return 1;
      }
      canvas->InvalidateEditRect();
      return 1;
    }
    case 100: {
      if (!data) return 1;
      const uint32_t* corners = static_cast<const uint32_t*>(data);
      const int32_t dh = CanvasH(corners[1]) - CanvasH(corners[0]);
      const int32_t dv = CanvasV(corners[1]) - CanvasV(corners[0]);
      // Tells a drag from a click by squared distance: one pixel on both axes gives 2 and counts
      // as a click, two pixels on one axis give 4 and count as a drag. A drag fits its rectangle
      // to the window, a click zooms at the midpoint.
      if (dh * dh + dv * dv > 3) {
        const LONGPOINT a = canvas->viewMap.ToFontXY(CanvasH(corners[0]), CanvasV(corners[0]));
        const LONGPOINT b = canvas->viewMap.ToFontXY(CanvasH(corners[1]), CanvasV(corners[1]));
        Rect client;
        canvas->GetClientRect(&client);
        canvas->viewMap.Fit(__RECT<long>(client.left, client.top, client.right, client.bottom), __RECT<long>(a, b),
                            true, VIEWMAP::kCenterX | VIEWMAP::kCenterY | VIEWMAP::kNoScaleLimits, true, false, 1.0);
        canvas->Invalidate();
        SendToFrame(canvas, kMsgViewChanged, 0, 0);
        PostToMainWindow(kMsgToolDone, 0, 0);
      } else {
        canvas->ZoomAt(PackCanvasPoint((CanvasH(corners[0]) + CanvasH(corners[1])) / 2,
                                       (CanvasV(corners[0]) + CanvasV(corners[1])) / 2),
                       false);
      }
      return 1;
    }
    case 101:
    case 102:
    case 103:
      SendToFrame(canvas, kMsgRulerNotice, code - 100, 0);
      return 1;
    default:
      return 1;
  }
}

void TOOL::OnToolCommand(uint32_t id, intptr_t parameter) {
  if (id == ID_TOOL_OK) {
    OnReturn();
  } else if (id == ID_TOOL_CANCEL) {
    OnEscape();
  } else {
    OnCommand(id, int16_t(parameter));
  }
}

// The tool must have been created with new, and nobody may touch it after this call. Without a
// lender the canvas is left with no current tool.
void TOOL::Finish() {
  CEditWnd* owner = canvas;
  TOOL* lender = parent;
  if (lender) {
    cursorId = lender->cursorId;
    RefreshCursor();
  }
  // The canvas lets go of this tool before the delete below, so it never holds a pointer to freed
  // memory.
  owner->SetCurrentTool(lender);
  // RefreshCursor has just shown this tool's own status, so the lender's has to be set after it.
  if (lender) ShowStatusKey(lender->GetStatusKey());
  delete this;
}

void TOOL::GetOptionState(uint32_t, bool* enabled, bool* checked) {
  if (enabled) *enabled = false;
  if (checked) *checked = false;
}

// The question climbs to the first tool of the chain, whose default is disabled and unchecked.
// GetOptionState, in contrast, answers for this tool alone.
void TOOL::GetModeState(uint32_t id, bool* enabled, bool* checked) {
  if (parent) return parent->GetModeState(id, enabled, checked);
  if (enabled) *enabled = false;
  if (checked) *checked = false;
}

void TOOL::ShowContextMenu(uint32_t point) {
  TOOLMENUREQUEST request;
  request.point = point;
  SendToFrame(canvas, kMsgFrameRequest, 2, reinterpret_cast<LPARAM>(&request));
}

// Changes the y of fontPoint and keeps its x. Distances are measured in pixels from the canvas
// point, not from fontPoint, so an earlier snap does not shift the later tests.
void TOOL::SnapToFontLines(uint32_t* fontPoint, uint32_t point) {
  if (!fontPoint || !canvas->HasGlyph()) return;
  const int32_t tolerance = AfxGetOptionsOrDefaults().EditHitDistance;
  const int32_t v = CanvasV(point);
  const FONT* f = canvas->font;
  const int32_t master = std::max(canvas->drawParams.layer, 0);
  auto test = [&](int32_t value) {
    if (std::abs(canvas->viewMap.ToDeviceY(value) - v) > tolerance) return false;
    *fontPoint = PackShortPoint(PackedX(*fontPoint), value);
    return true;
  };
  if ((canvas->viewFlags & kViewZones) && (canvas->snapFlags & kSnapFlagZones)) {
    // The alignment zones' values, then the other (bottom) zones'.
    const int32_t count =
        std::min<int32_t>(f->info.blue_values_num, 14) + std::min<int32_t>(f->info.other_blues_num, 10);
    // The first value within tolerance ends the loop, even if a later one is nearer.
    for (int32_t i = 0; i < count; ++i)
      if (test(GetZoneValue(*f, master, i))) break;
  }
  // Runs after the zones and overwrites their result, so a metric line wins when both are in
  // reach.
  if ((canvas->viewFlags & kViewVMetrics) && (canvas->snapFlags & kSnapFlagVMetrics)) {
    // Ascender, descender, x height and cap height.
    for (int kind = 2; kind <= 5; ++kind)
      if (test(GetMetricLine(*f, master, kind))) break;
  }
}

// Returns 0 and leaves the outputs untouched when the mouse is off the canvas. Otherwise it
// returns the same 3 that it sends to the frame in fields; the text buffers are not used.
int32_t TOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char*, char*) {
  if (!MouseOverCanvas()) return 0;
  const uint32_t p = MouseCanvasPoint();
  const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(p), CanvasV(p));
  if (value1) *value1 = int32_t(f.x);
  if (value2) *value2 = int32_t(f.y);
  METERINFO info;
  info.x = int32_t(f.x);
  info.y = int32_t(f.y);
  // The meter measures from the glyph's zero point.
  if (canvas->glyph) {
    info.originX = canvas->glyph->rpoint[0];
    info.originY = canvas->glyph->rpoint[1];
  }
  info.fields = 3;
  SendToFrame(canvas, kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&info));
  return 3;
}

void TOOL::ClampPoint(uint32_t* point) {
  if (!point) return;
  int32_t h = CanvasH(*point), v = CanvasV(*point);
  const int32_t x = canvas->viewMap.ToFontX(h), y = canvas->viewMap.ToFontY(v);
  const int32_t cx = std::clamp(x, -10000, 10000), cy = std::clamp(y, -10000, 10000);
  // An axis is converted back only if it was clamped. At font x 12000 and y 50, h moves to the
  // pixel of 10000 while v keeps its exact value, free of rounding.
  if (cx != x) h = canvas->viewMap.ToDeviceX(cx);
  if (cy != y) v = canvas->viewMap.ToDeviceY(cy);
  *point = PackCanvasPoint(h, v);
}

// Returns true when the view moved, so the caller knows that font positions under the mouse have
// changed. The right and bottom edges count as outside.
bool TOOL::AutoScroll(uint32_t point, bool useMouse, bool updateNow) {
  if (useMouse) point = MouseCanvasPoint();
  Rect r;
  canvas->GetClientRect(&r);
  const int32_t h = CanvasH(point), v = CanvasV(point);
  if (h >= r.left && h < r.right && v >= r.top && v < r.bottom) return false;
  const int32_t dx = AutoScrollStep(h, r.left, r.right);
  const int32_t dy = AutoScrollStep(v, r.top, r.bottom);
  if (dx == 0 && dy == 0) return false;
  // The first step since the timer was started or stopped invalidates the edge strips, and does so
  // before the origin moves, while the markers' places still follow from the old view.
  if (scrolled == 0) {
    canvas->viewFlags |= kViewAutoScrolling;
    scrolled = 1;
    InvalidateEdges(1);
  }
  // The origin and the window's pixels must move by the same amounts, or new drawing would not
  // line up with the scrolled picture.
  canvas->viewMap.originX += dx;
  canvas->viewMap.originY += dy;
  const Rect inner{int16_t(r.top + 1), int16_t(r.left + 1), r.bottom, r.right};
  canvas->ScrollWindow(dx, dy, &inner, &inner);
  if (updateNow) canvas->UpdateWindow();
  // The notice names the axes that moved: 4 for both, 5 for horizontal, 6 for vertical.
  SendToFrame(canvas, kMsgRulerNotice, dx && dy ? 4 : dx ? 5 : 6, 0);
  return true;
}

void TOOL::StartTimer() {
  // Reset even when the timer already runs, so the next autoscroll step counts as a first one
  // again.
  scrolled = 0;
  if (timerRunning) return;
  timerRunning = 1;
  canvas->SetTimer(kToolTimerId, kToolTimerMilliseconds);
}

// A repeated call does nothing, since both marks are cleared. The edges are repainted only if a
// step was made, as the view then stopped at a new place.
void TOOL::StopTimer() {
  if (timerRunning) {
    timerRunning = 0;
    canvas->KillTimer(kToolTimerId);
    canvas->viewFlags &= ~kViewAutoScrolling;
  }
  if (scrolled) InvalidateEdges(scrolled);
  scrolled = 0;
}

// Turns the target around the origin to the nearest multiple of step and keeps its distance, up to
// rounding. A target within three pixels yields the origin itself.
uint32_t TOOL::SnapAngle(uint32_t origin, uint32_t target, double step) {
  const int32_t ox = PackedX(origin), oy = PackedY(origin);
  const int32_t dx = PackedX(target) - ox, dy = PackedY(target) - oy;
  // Three pixels in font units, at least one unit.
  const double r = std::max(1.0, 3.0 / canvas->viewMap.scaleX);
  const int64_t d2 = int64_t(dx) * dx + int64_t(dy) * dy;
  if (r * r >= double(d2)) return origin;
  // Within five times that radius the angle is too coarse to use, so the point goes to the
  // horizontal or vertical through the origin. Equal offsets keep the origin's x.
  if (step == std::numbers::pi / 2 || 25.0 * r * r >= double(d2))
    return std::abs(dx) > std::abs(dy) ? PackShortPoint(PackedX(target), oy) : PackShortPoint(ox, PackedY(target));
  // The angle is measured from the y axis toward the x axis; halves round
  // down.
  const double k = std::ceil(std::atan2(double(dx), double(dy)) / step - 0.5);
  const double theta = step * k;
  const double d = std::sqrt(double(d2));
  const int16_t s = int16_t(std::ceil(d * std::sin(theta) - 0.5));
  const int16_t c = int16_t(std::ceil(d * std::cos(theta) - 0.5));
  const bool diagonal = std::fmod(std::abs(k), 2.0) == 1.0;
  // Odd multiples of 45 degrees are the diagonals. Rounding halves down treats signs differently
  // (95.5 becomes 95, -95.5 becomes -96), so the larger axis lends its length to the other and the
  // line stays exactly diagonal.
  if (step == std::numbers::pi / 4 && diagonal) {
    if (std::abs(dx) > std::abs(dy)) return PackShortPoint(ox + s, oy + (c < 0 ? -std::abs(s) : std::abs(s)));
    return PackShortPoint(ox + (s < 0 ? -std::abs(c) : std::abs(c)), oy + c);
  }
  return PackShortPoint(ox + s, oy + c);
}

bool TOOL::SnapY(int32_t* y, bool noNodes, uint32_t point) { return SnapAxis(y, noNodes, point, true); }
bool TOOL::SnapX(int32_t* x, bool noNodes, uint32_t point) { return SnapAxis(x, noNodes, point, false); }

// One axis of SnapX and SnapY: the grid, then the outline or the nodes
// (the guide stages come with the guide tools).
bool TOOL::SnapAxis(int32_t* value, bool noNodes, uint32_t point, bool vertical) {
  // The value is in font units and is changed in place, while tolerances are in pixels. The result
  // reports the outline or node stage; a grid snap alone shows only in the value.
  if (!value) return false;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const int32_t tolerance = o.EditHitDistance;
  const VIEWMAP& map = canvas->viewMap;
  auto toDevice = [&](int32_t v) { return vertical ? map.ToDeviceY(v) : map.ToDeviceX(v); };
  int32_t device = toDevice(*value);
  if ((canvas->viewFlags & kViewGrid) && (canvas->snapFlags & kSnapFlagGrid)) {
    const int32_t step = vertical ? canvas->gridStep[1] : canvas->gridStep[0];
    if (step > 0) {
      // Nearest grid line, halves down: with a step of 10, 25 goes to 20 and 26 to 30.
      const int32_t g = int32_t(step * std::ceil(double(*value) / step - 0.5));
      if (std::abs(toDevice(g) - device) <= tolerance) {
        *value = g;
        // The later stages measure from the snapped position, so the pixel value must follow it.
        device = toDevice(g);
      }
    }
  }
  if (!canvas->HasGlyph()) return false;
  const GLYPH* g = canvas->glyph;
  if (!o.ContourSnapAllPoints) {
    // The outline under the test point: its nearest node on that axis.
    const uint32_t test = vertical ? PackShortPoint(CanvasH(point), device) : PackShortPoint(device, CanvasV(point));
    int part = -1;
    double t = 0;
    const int node = HitTest(g, &canvas->drawParams, tolerance, test, kHitNodes | kHitSegments, &part, &t, -1);
    if (node < 0) return false;
    const int layers = g->layers;
    const int layer = std::max(canvas->drawParams.layer, 0);
    const NODE* n = g->GetNode(node);
    *value = vertical ? n->Y(0, layer, layers) : n->X(0, layer, layers);
    return true;
  }
  const int32_t before = *value;
  int32_t best = 10000;
  int32_t bestValue = *value;
  const int layers = g->layers;
  const int layer = std::max(canvas->drawParams.layer, 0);
  bool previousSelected = false;
  for (int i = 0; i < g->GetNodeCount(); ++i) {
    const NODE* n = g->GetNode(i);
    const bool selected = n->IsSelected();
    // Points beyond a node's first take part when vectors are shown, or when the node and the one
    // before it are both selected.
    const bool allPoints = (canvas->viewFlags & kViewVectors) || (selected && previousSelected);
    // A tolerance of 0 does not exclude a node: one that falls on the very same pixel still
    // matches and gives its exact font value.
    const int32_t nodeTolerance =
        !noNodes && (canvas->snapFlags & kSnapFlagOutline) && (selected || (canvas->viewFlags & kViewNodes)) ? tolerance
                                                                                                             : 0;
    const int count = allPoints ? n->PointCount() : 1;
    for (int p = 0; p < count; ++p) {
      const int32_t v = vertical ? n->Y(p, layer, layers) : n->X(p, layer, layers);
      const int32_t e = std::abs(toDevice(v) - device);
      // The strict comparison with best lets the earliest of equally near points win.
      if (e <= nodeTolerance && e < best) {
        best = e;
        bestValue = v;
      }
    }
    previousSelected = selected;
  }
  *value = bestValue;
  return bestValue != before;
}
