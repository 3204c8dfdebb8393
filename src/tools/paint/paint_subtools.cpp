// The paint subtools' base, the shared commit, the brushes, the straight
// strokes and the two-corner shapes.
#include "tools/paint/paint_subtools.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "framework/window_services.h"
#include "geometry/boolean/glyph_overlap.h"
#include "geometry/editing/glyph_hit_test.h"
#include "geometry/stroking/brushes.h"
#include "geometry/stroking/pen_stroke.h"
#include "graphics/afxdc.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/outline/outline_iterators.h"
#include "tools/paint/paint_math.h"
#include "tools/paint/paint_tool.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

bool PaintCommandKey(uint32_t flags) { return (flags & kToolCommandKey) != 0; }
bool PaintShiftKey(uint32_t flags) { return (flags & kToolShiftKey) != 0; }
// Option counts either from the message flags or from the key's state at the moment of the call.
bool PaintOptionKey(uint32_t flags) { return (flags & kToolOptionKey) != 0 || IsOptionDown(); }

// A brush as a shape to commit.
class PaintBrushShape : public PAINTSHAPE {
 public:
  explicit PaintBrushShape(BASE_BRUSH* b) : brush_(b) {}
  void EmitShape(CONTOUR_ITERATOR* sink) override { brush_->Stroke(sink); }

 private:
  // Borrowed, not owned: the brush is the caller's and has to outlive the commit that calls
  // EmitShape.
  BASE_BRUSH* brush_;
};

// The feedback pen and brush of the strokes: the erasing ones in mode 2.
void SelectStrokeStock(AFXDC* dc, int32_t mode) {
  if (mode == kPaintSubtract) {
    dc->SelectPen(ToolPen(1));
    // Without a stock brush the one already selected in the dc stays in use.
    if (PixPatBrush* b = StockBrush(9)) dc->SelectBrush(b);
  } else {
    dc->SelectPen(ToolPen(7));
    if (PixPatBrush* b = StockBrush(7)) dc->SelectBrush(b);
  }
}

}  // namespace

// Puts a drawn shape into the glyph according to the mode: contour mode appends it as it is, add
// and subtract go through the boolean engine. The result is true only when the glyph took a
// change. A missing or empty shape, an unknown mode and an engine error all give false.
bool MergeShapeIntoGlyph(GLYPH* g, const CONTOUR* shape, int32_t mode, int32_t layer, bool keepOpen) {
  if (!g || !shape || shape->nodeCount == 0) return false;
  const int L = g->layers;
  // The tools draw with one layer, so the shape is first copied into a contour with as many layers
  // as the glyph.
  CONTOUR wide(L);
  wide.AssignAnyLayers(shape, 0);
  if (mode == kPaintContour) {
    // The old selection is dropped and the whole shape selected before the append, so the new
    // contour ends up as the only selected one.
    g->UnselectAll();
    wide.SelectAll();
    g->AppendNodes(&wide, 0, wide.nodeCount);
    g->InvalidateCaches();
    g->MarkSmoothNodes(0);
    return true;
  }
  if (mode != kPaintAdd && mode != kPaintSubtract) return false;
  if (g->nodeCount == 0) {
    // Nothing can be cut out of an empty glyph.
    if (mode == kPaintSubtract) return false;
    // Nothing to unite with: the shape, as the engine would leave it
    // (overlaps of the stroke itself removed).
    if (g->hints) g->hints->BeginChange(g);
    // The append and the overlap removal sit between BeginChange and EndChange, so the hints see
    // them as one change.
    g->AppendNodes(&wide, 0, wide.nodeCount);
    RemoveOverlap(g, layer, kOverlapAllContours);
    if (g->hints) g->hints->EndChange(g);
    g->InvalidateCaches();
    // Overlap removal may leave no nodes at all, which counts as no change.
    return g->nodeCount > 0;
  }
  OPTIONS preferences = AfxGetOptionsOrDefaults();
  // preferences is a local copy: keepOpen holds for this one operation and the stored options stay
  // as they are.
  preferences.EditNotFillOpen = keepOpen ? 1 : 0;
  // A snapshot for the comparison at the end: an operation that succeeds but leaves the same
  // contours is reported as no change.
  CONTOUR before(L);
  before.Assign(g);
  const int code =
      mode == kPaintAdd ? UniteOutline(g, &wide, layer, preferences) : SubtractOutline(g, &wide, layer, preferences);
  if (code) return false;
  return !HaveSameContours(g, &before);
}

// ---- SUBTOOL ------------------------------------------------------------------------------

SUBTOOL::SUBTOOL(CEditWnd* owner) : canvas(owner) {}

void SUBTOOL::ShowCursor() { SetAppCursor(cursorId); }

// The mouse position in font units without any snapping. The freehand strokes use it directly, the
// line and box tools through ToFontPoint.
LONGPOINT SUBTOOL::PlainFontPoint(uint32_t point) const {
  return canvas->viewMap.ToFontXY(CanvasH(point), CanvasV(point));
}

LONGPOINT SUBTOOL::ToDevice(LONGPOINT f) const { return canvas->viewMap.ToDeviceXY(int32_t(f.x), int32_t(f.y)); }

LONGPOINT SUBTOOL::ToFontPoint(uint32_t flags, uint32_t point) {
  LONGPOINT f = PlainFontPoint(point);
  // Command switches snapping off, and without a glyph there is nothing to snap to.
  if (PaintCommandKey(flags) || !canvas->glyph) return f;
  // SnapPoint takes the position packed in one 32-bit word and changes it in place, so the result
  // is unpacked from the same variable.
  uint32_t packed = PackShortPoint(int(f.x), int(f.y));
  SnapPoint(canvas->glyph, ToolDrawParams(canvas), AfxGetOptionsOrDefaults().EditHitDistance, int(canvas->snapFlags),
            &packed, canvas->font ? canvas->font->guides : nullptr, nullptr, nullptr);
  return LONGPOINT(PackedX(packed), PackedY(packed));
}

// Turns the line from origin to point to the nearest multiple of step and keeps its length. The
// angle is measured from the vertical axis, hence atan2(dx, dy) with sine for x and cosine for y.
// From (0, 0) to (100, 10) with 15 degree steps: about 84.3 degrees becomes 90, the length is
// about 100.5, and the result is (100, 0).
LONGPOINT SUBTOOL::SnapAngle(LONGPOINT origin, LONGPOINT point, double step) {
  if (point == origin) return point;
  const double dx = double(point.x - origin.x), dy = double(point.y - origin.y);
  const double d = std::hypot(dx, dy);
  const double a = step * PaintRound(std::atan2(dx, dy) / step);
  return LONGPOINT(origin.x + PaintRound(std::sin(a) * d), origin.y + PaintRound(std::cos(a) * d));
}

// Opens a drag. Capture keeps the moves and the button release coming when the mouse leaves the
// window, and ToolWillChange has to come before the glyph is touched. Each start needs one
// EndGesture.
void SUBTOOL::BeginGesture() {
  busy = 1;
  canvas->SetCapture();
  ToolWillChange(canvas, 0);
}

// Closes what BeginGesture opened, after the commit and also when nothing was committed. It does
// not clear busy; the button handlers do that themselves.
void SUBTOOL::EndGesture() {
  // The button handlers have usually released the capture before the commit, so it is given up
  // here only if the canvas still holds it.
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  canvas->Invalidate();
  ToolChanged(canvas);
  if (AfxGetOptionsOrDefaults().PaintAutoTransform) ToolSendToFrame(canvas, kMsgSelectTransformTool, 0, 0);
}

// Records the shape into a one-layer contour, then hands it to CommitContour, where every
// subtool's result enters the glyph.
void SUBTOOL::CommitShape(uint32_t flags, PAINTSHAPE* shape) {
  CONTOUR c(1);
  SIMPLE_ITERATOR sink(&c);
  sink.Begin();
  EmitShape(shape, &sink);
  sink.End();
  CommitContour(flags, &c);
}

void SUBTOOL::CommitContour(uint32_t, const CONTOUR* contour) {
  GLYPH* g = canvas->glyph;
  if (!g || !contour) return;
  // The view's layer may not exist in this glyph, so it is limited to 0 up to layers - 1. The
  // inner max keeps the upper bound from falling to -1 when there are no layers, since std::clamp
  // needs its bounds in order.
  const int32_t layer = std::clamp(canvas->drawParams.layer, 0, std::max(g->layers - 1, 0));
  MergeShapeIntoGlyph(g, contour, paintMode, layer, AfxGetOptionsOrDefaults().EditNotFillOpen != 0);
  canvas->Invalidate();
}

// ---- Strokes ------------------------------------------------------------------------------

CONTOURCORESUBTOOL::CONTOURCORESUBTOOL(CEditWnd* owner) : SUBTOOL(owner) {}

// points and widths run in parallel, one width for each point. StartStroke and AddPoint extend
// both together, and StrokeIntoBrush relies on equal lengths.
void CONTOURCORESUBTOOL::StartStroke(LONGPOINT p) {
  points.assign(1, p);
  widths.assign(1, CurrentWidth());
  lastPoint = p;
}

void CONTOURCORESUBTOOL::AddPoint(LONGPOINT p) {
  points.push_back(p);
  widths.push_back(CurrentWidth());
}

void CONTOURCORESUBTOOL::OnLButtonDown(uint32_t, uint32_t point) {
  if (busy || !canvas->HasGlyph()) return;
  BeginGesture();
  StartStroke(PlainFontPoint(point));
}

void CONTOURCORESUBTOOL::OnMouseMove(uint32_t, uint32_t point) {
  if (!busy) return;
  const LONGPOINT p = PlainFontPoint(point);
  // Several pixels can map to one font position when zoomed out; repeats are dropped so that the
  // stroke gets no segments of zero length.
  if (p == lastPoint) return;
  AddPoint(p);
  lastPoint = p;
  canvas->Invalidate();
}

void CONTOURCORESUBTOOL::OnLButtonUp(uint32_t flags, uint32_t) {
  if (!busy) return;
  // busy falls first, so a mouse move that arrives during the release or the commit adds no point
  // to the stroke being finished.
  busy = 0;
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  FinishStroke(flags);
  EndGesture();
}

void CONTOURCORESUBTOOL::Paint(AFXDC* dc) {
  if (!busy || points.size() < 2) return;
  dc->SaveDC();
  // The whole stroke is redrawn from its recorded points on each repaint; the first segment is
  // flagged because it may need a start cap.
  for (size_t i = 1; i < points.size(); ++i) DrawSegment(i == 1, int(i), points[i - 1], points[i], dc);
  dc->RestoreDC();
}

void CONTOURCORESUBTOOL::DrawSegment(bool, int, LONGPOINT from, LONGPOINT to, AFXDC* dc) {
  const LONGPOINT a = ToDevice(from), b = ToDevice(to);
  dc->SelectPen(ToolPen(7));
  dc->MoveTo(a.x, a.y);
  dc->LineTo(b.x, b.y);
}

// Feeds the recorded stroke to a brush and commits the outline, dropping points that lie closer
// than 3 pixels to the last one given. A step of (2, 2) pixels has a squared length of 8 and is
// skipped; (3, 0) has 9 and is kept. The last point always goes in, so the stroke ends where the
// mouse did.
void CONTOURCORESUBTOOL::StrokeIntoBrush(uint32_t flags, BASE_BRUSH* brush) {
  if (points.empty()) return;
  brush->Begin(points[0], widths[0] / 2);
  LONGPOINT given = ToDevice(points[0]);
  const size_t last = points.size() - 1;
  for (size_t i = 1; i <= last; ++i) {
    const LONGPOINT d = ToDevice(points[i]);
    const int64_t dx = d.x - given.x, dy = d.y - given.y;
    if (i != last && dx * dx + dy * dy < 9) continue;
    brush->AddPoint(points[i], widths[i] / 2);
    // Distances count from the last point given, not the last one seen, so a slow movement still
    // adds up to a new point.
    given = d;
  }
  PaintBrushShape shape(brush);
  CommitShape(flags, &shape);
}

void FLATBRUSHSUBTOOL::DrawSegment(bool, int, LONGPOINT from, LONGPOINT to, AFXDC* dc) {
  const int32_t w = CurrentWidth();
  // Half the width along the nib direction: nib (1, 0) with width 40 gives the offset (20, 0).
  const LONGPOINT n(PaintRound(nibX * w / 2), PaintRound(nibY * w / 2));
  // The corners go round the parallelogram swept by the nib: both sides of one end, then the other
  // end in reverse. Another order would make the polygon cross itself.
  const LONGPOINT q[4] = {ToDevice(PaintPlus(from, n)), ToDevice(PaintMinus(from, n)), ToDevice(PaintMinus(to, n)),
                          ToDevice(PaintPlus(to, n))};
  SelectStrokeStock(dc, paintMode);
  dc->Polygon(q, 4, false);
}

void FLATBRUSHSUBTOOL::FinishStroke(uint32_t flags) {
  FLAT_BRUSH brush;
  brush.nibX = nibX;
  brush.nibY = nibY;
  StrokeIntoBrush(flags, &brush);
}

void ROUNDBRUSHSUBTOOL::DrawSegment(bool first, int, LONGPOINT from, LONGPOINT to, AFXDC* dc) {
  const double r = CurrentWidth() / 2.0;
  const LONGPOINT a = ToDevice(from), b = ToDevice(to);
  const double scale = std::abs(canvas->viewMap.scaleX);
  // The radius is converted to pixels and kept at 1 or more, so a thin brush stays visible when
  // zoomed out.
  const int32_t rd = std::max(1, PaintRound(r * scale));
  SelectStrokeStock(dc, paintMode);
  dc->Ellipse(LONGRECT(b.x - rd, b.y - rd, b.x + rd, b.y + rd));
  // Later segments start where the previous one has already drawn its end disc, so only the first
  // needs a disc at its start.
  if (first) dc->Ellipse(LONGRECT(a.x - rd, a.y - rd, a.x + rd, a.y + rd));
  const double dx = double(b.x - a.x), dy = double(b.y - a.y), len = std::hypot(dx, dy);
  // Different font points can fall on the same pixel. The disc covers that case, and the division
  // below needs a length.
  if (len == 0) return;
  const LONGPOINT n(PaintRound(-dy / len * rd), PaintRound(dx / len * rd));
  const LONGPOINT q[4] = {PaintPlus(a, n), PaintMinus(a, n), PaintMinus(b, n), PaintPlus(b, n)};
  dc->Polygon(q, 4, false);
}

// Builds the outline of a round or elliptical nib along the points. The order matters: the path is
// smoothed first, the width profile is then laid on the smoothed path, and BuildOutline comes
// last. out stays untouched when there are no points.
void BuildRoundBrushStroke(const std::vector<LONGPOINT>& points, int32_t width, double roundness, double nibX,
                           double nibY, const std::vector<double>& profile, int32_t cap, int32_t join, double scale,
                           CONTOUR* out) {
  if (points.empty()) return;
  PENPOLYGON pen;
  pen.Init();
  pen.Build(width / 2.0, roundness, std::atan2(nibY, nibX) * 180.0 / std::numbers::pi);
  STROKEPATH path;
  path.grid = 2;
  path.cell = 0.5;
  path.SetLongPoints(points.data(), int(points.size()));
  // Smoothing within a few pixels of the view, at most 60 units.
  const double t = std::min(60.0, std::trunc(4.0 / (scale > 0 ? scale : 1.0))) * 2.0;
  path.smoothingTolerance = t * t;
  path.Smooth();
  path.ApplyWidthProfile(profile.data(), int(profile.size()));
  path.leftTurnLimit = 0.7;
  path.rightTurnLimit = 0.85;
  path.fitTolerance = 16.0;
  static constexpr int kCapFlags[4] = {7, 6, 5, 4};
  // The cap is limited to the table, so an unset -1 uses the first entry. Every join except 1 adds
  // the bevel flag.
  const int flags = kCapFlags[std::clamp(cap, 0, 3)] | (join != 1 ? kStrokeBevel : 0);
  path.BuildOutline(out, pen, 0, 0, flags);
}

void ROUNDBRUSHSUBTOOL::BuildStroke(CONTOUR* out) const {
  BuildRoundBrushStroke(points, width, roundness, nibX, nibY, profile, cap, join, std::abs(canvas->viewMap.scaleX),
                        out);
}

// This brush builds its finished contour itself, so it skips StrokeIntoBrush and its thinning of
// points and goes straight to CommitContour.
void ROUNDBRUSHSUBTOOL::FinishStroke(uint32_t flags) {
  CONTOUR stroke(1);
  BuildStroke(&stroke);
  CommitContour(flags, &stroke);
}

// ---- Straight strokes ----------------------------------------------------------------------

LINECORESUBTOOL::LINECORESUBTOOL(CEditWnd* owner) : SUBTOOL(owner) { cursorId = 149; }

void LINECORESUBTOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  if (busy || !canvas->HasGlyph()) return;
  BeginGesture();
  // Both ends start at the press, so a release without a move leaves a line of zero length.
  start = end = ToFontPoint(flags, point);
  canvas->Invalidate();
}

void LINECORESUBTOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  if (!busy) return;
  LONGPOINT p = ToFontPoint(flags, point);
  // Shift turns the line in 15 degree steps, with Command in 45 degree steps. Command has also
  // switched off snapping in ToFontPoint. The angle is applied last and may move the end off a
  // snapped position.
  if (PaintShiftKey(flags)) p = SnapAngle(start, p, PaintCommandKey(flags) ? kPaintStep45 : kPaintStep15);
  if (p == end) return;
  end = p;
  canvas->Invalidate();
}

void LINECORESUBTOOL::OnLButtonUp(uint32_t flags, uint32_t) {
  if (!busy) return;
  busy = 0;
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  // The line ends at the last position that OnMouseMove stored; the release point itself is not
  // read.
  BuildBrushAndCommit(flags);
  EndGesture();
}

// A straight stroke is a brush path of just two points with the same half width. The subclass sets
// nib or caps on the brush before it calls this.
void LINECORESUBTOOL::StrokeIntoBrush(uint32_t flags, BASE_BRUSH* brush) {
  brush->Begin(start, width / 2);
  brush->AddPoint(end, width / 2);
  PaintBrushShape shape(brush);
  CommitShape(flags, &shape);
}

void LINECORESUBTOOL::Paint(AFXDC* dc) {
  if (!busy) return;
  dc->SaveDC();
  dc->SetROP2(10);
  if (paintMode == kPaintSubtract) {
    if (PixPatBrush* b = StockBrush(9)) dc->SelectBrush(b);
  } else {
    dc->SelectPen(ToolPen(1));
    if (PixPatBrush* b = StockBrush(7)) dc->SelectBrush(b);
  }
  DrawPreview(dc);
  dc->RestoreDC();
}

void FLATLINESUBTOOL::DrawPreview(AFXDC* dc) {
  // Unlike the outline of the freehand brush, the offset is worked out in font units and converted
  // to pixels with each corner.
  const LONGPOINT n(PaintRound(nibX * width / 2.0), PaintRound(nibY * width / 2.0));
  const LONGPOINT q[4] = {ToDevice(PaintPlus(start, n)), ToDevice(PaintPlus(end, n)), ToDevice(PaintMinus(end, n)),
                          ToDevice(PaintMinus(start, n))};
  dc->Polygon(q, 4, false);
}

void FLATLINESUBTOOL::BuildBrushAndCommit(uint32_t flags) {
  FLAT_BRUSH brush;
  brush.nibX = nibX;
  brush.nibY = nibY;
  StrokeIntoBrush(flags, &brush);
}

void ROUNDLINESUBTOOL::DrawPreview(AFXDC* dc) {
  const double dx = double(end.x - start.x), dy = double(end.y - start.y), len = std::hypot(dx, dy);
  const double h = std::max(1.0, width / 2.0);
  // The offset is perpendicular to the line: from (0, 0) to (100, 0) with width 40 it is (0, 20),
  // and the corners lie at y 20 and -20. A line without length has no direction, so a vertical
  // offset is used instead of dividing by zero.
  const LONGPOINT n =
      len == 0 ? LONGPOINT(0, PaintRound(h)) : LONGPOINT(PaintRound(-dy / len * h), PaintRound(dx / len * h));
  const LONGPOINT q[4] = {ToDevice(PaintPlus(start, n)), ToDevice(PaintPlus(end, n)), ToDevice(PaintMinus(end, n)),
                          ToDevice(PaintMinus(start, n))};
  dc->Polygon(q, 4, false);
}

void ROUNDLINESUBTOOL::BuildBrushAndCommit(uint32_t flags) {
  ROUND_BRUSH brush;
  // The caps appear only in the committed outline; the preview draws the plain quadrilateral.
  brush.caps = cap;
  StrokeIntoBrush(flags, &brush);
}

// ---- Two-corner shapes --------------------------------------------------------------------

RECTCORESUBTOOL::RECTCORESUBTOOL(CEditWnd* owner) : SUBTOOL(owner) {}

void RECTCORESUBTOOL::HideFeedback() {
  if (crossShown) {
    crossShown = 0;
    canvas->Invalidate();
  }
}

void RECTCORESUBTOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  if (busy || !canvas->HasGlyph()) return;
  BeginGesture();
  fromCentre = PaintOptionKey(flags) ? 1 : 0;
  start = end = ToFontPoint(flags, point);
  crossShown = AfxGetOptionsOrDefaults().EditShowCross ? 1 : 0;
  canvas->Invalidate();
}

void RECTCORESUBTOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  LONGPOINT p = ToFontPoint(flags, point);
  if (!busy) {
    // Without a drag both corners follow the mouse, so the crosshair and the meter show the
    // current position.
    start = end = p;
    crossShown = AfxGetOptionsOrDefaults().EditShowCross ? 1 : 0;
    if (crossShown) canvas->Invalidate();
    return;
  }
  if (PaintShiftKey(flags) && !PaintCommandKey(flags)) {
    // A square: the shorter side takes the longer one's length, keeping
    // its own direction.
    const int32_t dx = p.x - start.x, dy = p.y - start.y;
    // From (0, 0) to (30, -50) the side is 50 and the corner becomes (50, -50). A difference of 0
    // counts as positive.
    const int32_t side = std::max(std::abs(dx), std::abs(dy));
    p = LONGPOINT(start.x + (dx < 0 ? -side : side), start.y + (dy < 0 ? -side : side));
  } else if (PaintShiftKey(flags) && PaintCommandKey(flags)) {
    // Shift with Command turns the diagonal of the box instead of making a square.
    p = SnapAngle(start, p, kPaintStep15);
  }
  if (p == end) return;
  // Option is read again with each new corner, so the box can switch between corner and centre
  // drawing during the drag.
  fromCentre = PaintOptionKey(flags) ? 1 : 0;
  end = p;
  canvas->Invalidate();
}

void RECTCORESUBTOOL::OnLButtonUp(uint32_t flags, uint32_t) {
  if (!busy) return;
  busy = 0;
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  // A click without a drag commits nothing, but the gesture opened at the press still has to be
  // closed.
  if (end != start) Commit(flags);
  EndGesture();
}

void RECTCORESUBTOOL::BuildShape(CONTOUR* out) {
  LONGPOINT s = start;
  // start is the centre here and the opposite corner is end mirrored through it: start (100, 100)
  // and end (130, 120) give (70, 80), a box of 60 by 40.
  if (fromCentre) s = PaintMinus(start, PaintMinus(end, start));
  SIMPLE_ITERATOR sink(out);
  sink.Begin();
  // Sorting the corners gives EmitBox x0 <= x1 and y0 <= y1, so the contour runs the same way
  // round whichever way the mouse was dragged.
  EmitBox(&sink, std::min(s.x, end.x), std::min(s.y, end.y), std::max(s.x, end.x), std::max(s.y, end.y));
  sink.End();
}

void RECTCORESUBTOOL::Commit(uint32_t flags) {
  CONTOUR shape(1);
  BuildShape(&shape);
  CommitContour(flags, &shape);
}

void RECTCORESUBTOOL::DrawCrosshair(AFXDC* dc) {
  Rect client;
  canvas->GetClientRect(&client);
  const LONGPOINT d = ToDevice(end);
  dc->InvertRect(LONGRECT(client.left, d.y, client.right, d.y + 1));
  dc->InvertRect(LONGRECT(d.x, client.top, d.x + 1, client.bottom));
}

void RECTCORESUBTOOL::DrawPreview(AFXDC* dc) {
  LONGPOINT s = start;
  if (fromCentre) s = PaintMinus(start, PaintMinus(end, start));
  // The preview goes through the same EmitBox as the commit, so each subclass shows its own shape
  // without drawing code of its own.
  CONTOUR shape(1);
  SIMPLE_ITERATOR sink(&shape);
  sink.Begin();
  EmitBox(&sink, std::min(s.x, end.x), std::min(s.y, end.y), std::max(s.x, end.x), std::max(s.y, end.y));
  sink.End();
  dc->SelectPen(ToolPen(0));
  for (int i = 0; i < shape.nodeCount; ++i) {
    const NODE* n = shape.GetNode(i);
    const LONGPOINT p = ToDevice(LONGPOINT(n->X(0, 0, 1), n->Y(0, 0, 1)));
    if (n->Type() == nMOVE) {
      dc->MoveTo(p.x, p.y);
    } else if (n->Type() == nCURVE) {
      // In a curve node, points 1 and 2 are the handles and point 0 is the end, which is also what
      // the other node types use.
      const LONGPOINT c1 = ToDevice(LONGPOINT(n->X(1, 0, 1), n->Y(1, 0, 1)));
      const LONGPOINT c2 = ToDevice(LONGPOINT(n->X(2, 0, 1), n->Y(2, 0, 1)));
      dc->CurveTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
    } else {
      dc->LineTo(p.x, p.y);
    }
  }
  // Joins the last node back to the first, so the outline looks closed even if the contour holds
  // no node for its closing side.
  if (shape.nodeCount > 0) {
    const NODE* n = shape.GetNode(0);
    const LONGPOINT p = ToDevice(LONGPOINT(n->X(0, 0, 1), n->Y(0, 0, 1)));
    dc->LineTo(p.x, p.y);
  }
  // A cross of 7 by 7 pixels at the centre of the box.
  const LONGPOINT a = ToDevice(s), b = ToDevice(end);
  // When drawing from the centre, the start point is the centre itself; otherwise it is the
  // midpoint of the two corners in pixels.
  const int32_t cx = fromCentre ? ToDevice(start).x : (a.x + b.x) / 2;
  const int32_t cy = fromCentre ? ToDevice(start).y : (a.y + b.y) / 2;
  dc->MoveTo(cx - 3, cy);
  // LineTo leaves out its end pixel, so running to +4 covers the seven pixels from -3 to +3.
  dc->LineTo(cx + 4, cy);
  dc->MoveTo(cx, cy - 3);
  dc->LineTo(cx, cy + 4);
}

void RECTCORESUBTOOL::Paint(AFXDC* dc) {
  dc->SaveDC();
  dc->SetROP2(10);
  // The two kinds of feedback are independent: the crosshair can show without a drag, the box only
  // during one and once it has an extent.
  if (busy && end != start) DrawPreview(dc);
  if (crossShown) DrawCrosshair(dc);
  dc->RestoreDC();
}

int32_t RECTCORESUBTOOL::GetMeterInfo(int32_t* x, int32_t* y) {
  if (x) *x = end.x;
  if (y) *y = end.y;
  METERINFO info;
  ToolMeterOrigin(canvas, &info);
  info.x = end.x;
  info.y = end.y;
  // From the centre, the distance to the corner is half the box: a distance of 30 is reported as
  // 60.
  info.dx = std::abs(end.x - start.x) * (fromCentre ? 2 : 1);
  info.dy = std::abs(end.y - start.y) * (fromCentre ? 2 : 1);
  info.fields = busy ? 15 : 3;
  // info lives on the stack and is passed by address, so it is valid only while this call runs.
  ToolSendToFrame(canvas, kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&info));
  return 3;
}

// Goes round counterclockwise in font coordinates, where y points up; Close supplies the fourth
// side. CIRCLESUBTOOL keeps the same direction.
void RECTSUBTOOL::EmitBox(CONTOUR_ITERATOR* sink, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  sink->Move(LONGPOINT(x0, y0), 0);
  sink->Line(LONGPOINT(x1, y0));
  sink->Line(LONGPOINT(x1, y1));
  sink->Line(LONGPOINT(x0, y1));
  sink->Close();
}

void CIRCLESUBTOOL::EmitBox(CONTOUR_ITERATOR* sink, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const int32_t cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // The handle factor of the program's quarter circles.
  const int32_t kx = PaintRound((x1 - cx) * 0.55197), ky = PaintRound((y1 - cy) * 0.55197);
  const LONGPOINT left(x0, cy), bottom(cx, y0), right(x1, cy), top(cx, y1);
  sink->Move(left, 0);
  sink->Curve(left, LONGPOINT(x0, cy - ky), LONGPOINT(cx - kx, y0), bottom);
  sink->Curve(bottom, LONGPOINT(cx + kx, y0), LONGPOINT(x1, cy - ky), right);
  sink->Curve(right, LONGPOINT(x1, cy + ky), LONGPOINT(cx + kx, y1), top);
  sink->Curve(top, LONGPOINT(cx - kx, y1), LONGPOINT(x0, cy + ky), left);
  sink->Close();
}
