// The sketch tool.
#include "tools/sketch_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/clipboard.h"
#include "framework/commands/command_ids.h"
#include "framework/settings/options.h"
#include "framework/window_services.h"
#include "geometry/editing/glyph_hit_test.h"
#include "graphics/afxdc.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_stream.h"
#include "model/outline/contour.h"
#include "platform/bundle.h"
#include "toolbars/toolbar_manager.h"
#include "tools/tool_messages.h"
#include "tools/tools_state.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/glyph_clipboard.h"

namespace {

TOOL* SkMakeSketch(CEditWnd* canvas, TOOL* parent, int32_t, uint32_t) { return new ICTOOL(canvas, parent); }

// The clipboard flavour of copied stroke points (the glyph's block format).
constexpr OSType kSkSketchFlavor = FourCC("VxSk");

enum : uint32_t {
  kSkKeyDelete = 51,
  kSkKeyControl = 59,
  kSkKeyLeft = 123,
  kSkKeyRight = 124,
  kSkKeyDown = 125,
  kSkKeyUp = 126
};

struct SkModeCommand {
  uint32_t id;
  int32_t mode;
};
constexpr SkModeCommand kSkModeCommands[] = {
    {ID_IC_EDIT, kSketchModeEdit},   {ID_IC_CORNER, kSketchModeCorner}, {ID_IC_TANGENT, kSketchModeTangent},
    {ID_IC_CURVE, kSketchModeCurve}, {ID_IC_ERASE, kSketchModeOpen},    {ID_IC_ERASER, kSketchModeEraser},
    {ID_MAGIC, kSketchModePick},     {ID_IC_SCALE, kSketchModeScale},   {ID_IC_ROTATE, kSketchModeRotate},
    {ID_IC_SLANT, kSketchModeSlant},
};

// Relies on the transform modes having consecutive values from scale to slant. A mode inserted
// between them would be treated as a transform as well.
bool SkIsTransformMode(int32_t mode) { return mode >= kSketchModeScale && mode <= kSketchModeSlant; }

// Rounds to the nearest integer; an exact half goes to the lower one. 2.5 gives 2, 2.6 gives 3 and
// -2.5 gives -3.
int32_t SkRoundHalfUp(double v) { return int32_t(std::ceil(v - 0.5)); }

uint16_t SkTypeOf(const SKETCHPOINT& p) { return p.flags & kSketchTypeMask; }

double SkSquaredDistance(double ax, double ay, double bx, double by) {
  return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

// Squared distance from (px, py) to the segment a-b.
double SkSegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  // The projection on the line is limited to the segment, so beyond an end the distance to that
  // end counts. For the segment (0,0) to (10,0), the point (13,4) has t 1.3, limited to 1, and the
  // result is 9 + 16 = 25. A segment of no length uses t 0, which avoids a division by zero.
  const double dx = bx - ax, dy = by - ay;
  const double len = dx * dx + dy * dy;
  double t = len > 0 ? ((px - ax) * dx + (py - ay) * dy) / len : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return SkSquaredDistance(px, py, ax + t * dx, ay + t * dy);
}

// Whether the segment from i to its next point is part of a curve run.
bool SkIsCurveSegment(const SKETCHPOINTS& pts, int32_t i) {
  // The next point must also follow in the array, so the closing segment, which runs back to the
  // start, is straight whatever the types of its ends.
  const int32_t j = pts.data[i].next;
  return j == i + 1 && ((pts.data[i].flags & kSketchCurve) || (pts.data[j].flags & kSketchCurve));
}

// The closing segment of an open stroke does not exist.
bool SkIsAbsentSegment(const SKETCHPOINTS& pts, int32_t i) {
  // The links run in a ring even for an open stroke, so its last point still names the start as
  // next. A next index that is not higher marks this closing step, and the open flag sits on the
  // start point it leads to.
  const int32_t j = pts.data[i].next;
  return j <= i && (pts.data[j].flags & kSketchOpen);
}

// Strokes lie one after another in a single array, and a start flag alone separates them. A point
// is therefore last when the array ends or the following point starts a stroke. The array end is
// tested first, so the read of the following point stays in range.
bool SkIsStrokeEnd(const SKETCHPOINTS& pts, int32_t i) {
  return (pts.data[i].flags & kSketchStart) || i + 1 == pts.count || (pts.data[i + 1].flags & kSketchStart);
}

}  // namespace

// The settings live in the shared tools state, not in the tool, so the mode and the view choices
// outlast a single ICTOOL.
SKETCHSETTINGS& SketchSettings() { return TheToolsState().sketch; }

// Returns 0 for a command that chooses no mode. Callers use the result directly as a condition, so
// a mode with the value 0 would pass for no mode at all.
int32_t SketchModeOfCommand(uint32_t id) {
  for (const SkModeCommand& c : kSkModeCommands)
    if (c.id == id) return c.mode;
  return 0;
}

// ---- Life -------------------------------------------------------------------------------

namespace {

// The sketch tool's own toolbar of modes and views (not the main frame's
// "Sketch" bar that chooses the tool, nor the properties bar).
constexpr uint32_t kSketchToolbar = IDR_SKETCH_TOOL;
// Opened where it was last.
constexpr int32_t kSketchBarFlags = 0x81;

// Acts only when the bar's state differs from the wanted one, so repeated calls neither open a
// second bar nor close a missing one.
void ShowSketchBar(bool show) {
  CToolbarManager* manager = AfxGetToolbarManager();
  if (!manager) return;
  CToolbarObject* bar = manager->FindToolbarObject(kSketchToolbar, 0, nullptr);
  if (show && !bar) {
    bar = manager->ShowToolbar(nullptr, kSketchToolbar, kSketchBarFlags, true, 0);
    if (bar) bar->title = vx::BundleCopyLocalizedString("IDSD_SKETCH", "Sketch");
  } else if (!show && bar) {
    manager->CloseToolbar(bar, true);
  }
}

}  // namespace

ICTOOL::ICTOOL(CEditWnd* owner, TOOL* lender) : TOOL(owner, lender) {
  ToolSendToFrame(canvas, kMsgUpdateProperties, 0, reinterpret_cast<LPARAM>(canvas));
  tracking = 1;
  ShowSketchBar(true);
  cursorId = 223;
  ShowCursor();
  // The flags are saved before the change and noted again after it. RestoreView puts the old ones
  // back if the current flags still equal toolViewFlags, so a view change made during the tool's
  // use survives.
  savedViewFlags = canvas->viewFlags;
  canvas->viewFlags = (canvas->viewFlags | kViewSketch) & ~uint32_t(kViewMetrics);
  toolViewFlags = canvas->viewFlags;
  Reload();
}

ICTOOL::~ICTOOL() {
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  RestoreView();
  ShowSketchBar(false);
}

void ICTOOL::RestoreView() {
  if (canvas->viewFlags == toolViewFlags) canvas->viewFlags = savedViewFlags;
  tracking = 0;
  canvas->Invalidate();
  PostToMainWindow(kMsgToolDone, 0, 0);
}

// ---- Storage ----------------------------------------------------------------------------

void ICTOOL::Reload() {
  // The drag state and dragIndex refer to the points about to be replaced, so they are reset
  // before the array is emptied.
  dragging = 0;
  dragIndex = -1;
  transforming = 0;
  strokeOpen = 0;
  points.RemoveAt(0, points.count);
  // Remembers whose points these are. Store compares it with the canvas's glyph before writing,
  // and the mouse and paint methods reload when the two differ.
  loadedGlyph = canvas->HasGlyph() ? canvas->glyph : nullptr;
  if (!canvas->HasGlyph()) return;
  GLYPH* g = canvas->glyph;
  // A damaged block counts as none.
  if (!UnpackSketch(*g, points) || !SketchPointsValid(points)) points.RemoveAt(0, points.count);
  // A glyph with an outline but no usable sketch gets strokes made from that outline. This writes
  // to the glyph, so it is announced first, although the user has edited nothing yet.
  if (points.count == 0 && g->nodeCount > 0) {
    SketchOutlineToStrokes(*g, std::max(canvas->drawParams.layer, 0), points);
    if (points.count > 0) {
      Announce();
      Store();
    }
  }
  Rebuild();
  canvas->Invalidate();
}

void ICTOOL::Store() {
  // Only into the glyph the points belong to: after a switch of glyphs the
  // canvas already shows another one.
  if (!canvas->HasGlyph() || canvas->glyph != loadedGlyph) return;
  PackSketch(*canvas->glyph, points);
}

// Has to come before Store. The points array may already be edited by then, because it is the
// tool's own copy; the glyph's sketch changes in Store, so the announcement still precedes that
// change.
void ICTOOL::Announce() {
  if (canvas->HasGlyph()) ToolWillChange(canvas, 0);
}

// Needed after each change to the points' number, order, flags or positions. The neighbours are
// kept as array indexes, so an insertion or removal leaves them stale until the links are rebuilt;
// tangents are solved after the links.
void ICTOOL::Rebuild() {
  SketchRebuildLinks(points);
  SketchSolveTangents(points, strokeOpen != 0);
}

void ICTOOL::OnGlyphChanged() {
  // Store does nothing when the canvas already shows another glyph, so the old points cannot end
  // up in the new one. Reload then takes whatever the current glyph holds.
  Store();
  Reload();
  canvas->Invalidate();
}

// ---- Mapping ----------------------------------------------------------------------------

VIEWMAP ICTOOL::SketchMap() const {
  // Sketch coordinates are kSketchScale times finer than font units. Dividing the scales by that
  // factor makes a point stored as 100 * kSketchScale fall on the same pixel as font coordinate
  // 100. Use this map for points and the canvas's own map for font units.
  VIEWMAP m = canvas->viewMap;
  m.scaleX *= 1.0 / kSketchScale;
  m.scaleY *= 1.0 / kSketchScale;
  return m;
}

LONGPOINT ICTOOL::ToDevice(int32_t i) const {
  const SKETCHPOINT& p = points.data[i];
  return SketchMap().ToDeviceXY(p.x, p.y);
}

LONGPOINT ICTOOL::ToSketch(uint32_t point) const { return SketchMap().ToFontXY(CanvasH(point), CanvasV(point)); }

// ---- Picking ----------------------------------------------------------------------------

int32_t ICTOOL::HitPoint(uint32_t point, int32_t skip) const {
  const int32_t h = CanvasH(point), v = CanvasV(point);
  const VIEWMAP m = SketchMap();
  // The first pass looks at selected points alone, so where points overlap a selected one wins;
  // the second takes the first match in array order. The reach is 3 pixels each way, limits
  // included. A caller dragging a point passes it as skip, or it would find that point itself.
  for (int pass = 0; pass < 2; ++pass)
    for (int32_t i = 0; i < points.count; ++i) {
      if (i == skip || (pass == 0 && !points.data[i].selected)) continue;
      const LONGPOINT d = m.ToDeviceXY(points.data[i].x, points.data[i].y);
      if (std::abs(d.x - h) <= 3 && std::abs(d.y - v) <= 3) return i;
    }
  return -1;
}

int32_t ICTOOL::HitSegment(uint32_t point, bool selectedOnly, DOUBLEPOINT* projected) {
  // Turns a reach of 3 pixels into sketch units. At 0.1 pixels per unit it is 30 units; at a high
  // zoom it would round to 0, so it is kept at 1 or more. A zero scale also gives 1 and avoids the
  // division.
  const double s = std::abs(canvas->viewMap.scaleX) / kSketchScale;
  const int32_t tolerance = s > 0 ? std::max(1, SkRoundHalfUp(3.0 / s)) : 1;
  const LONGPOINT c = ToSketch(point);
  const SKETCHPOINT* p = points.data;
  for (int32_t i = 0; i < points.count; ++i) {
    const int32_t j = p[i].next;
    if (j == i || SkIsAbsentSegment(points, i) || p[i].chord <= 0.0) continue;
    // With selectedOnly a segment counts when both its ends are selected.
    if (selectedOnly && !(p[i].selected && p[j].selected)) continue;
    TOLERANCETEST probe(c.x, c.y, tolerance);
    bool hit;
    if (SkIsCurveSegment(points, i))
      hit = SketchSegmentCurve(points, i, j).HitTest(&probe, 20);
    else
      hit = VECTOR(LONGPOINT(p[i].x, p[i].y), LONGPOINT(p[j].x, p[j].y)).Project(&probe);
    if (hit) {
      if (projected) *projected = probe.projected;
      // Returns the index of the segment's end point, not of its start. InsertPoint expects this
      // one. The first segment within reach wins, even if a later one is closer.
      return j;
    }
  }
  return -1;
}

// Finds the nearest segment in device pixels and returns its end point. Distances are squared, so
// the starting limit of 320000 means about 565 pixels: strokes farther away are not found and the
// result is -1.
int32_t ICTOOL::PickStroke(uint32_t point) {
  const double h = CanvasH(point), v = CanvasV(point);
  const VIEWMAP m = SketchMap();
  const SKETCHPOINT* p = points.data;
  double best = 320000.0;
  int32_t found = -1;
  curveSamples.clear();
  for (int32_t i = 0; i < points.count; ++i) {
    const int32_t j = p[i].next;
    if (j == i || SkIsAbsentSegment(points, i)) continue;
    // A closing segment runs from the last point back to the start. In a stroke of two points it
    // would only retrace the one real segment, so it is left out.
    if (j < i) {
      const int32_t s = j, e = i;
      if (e - s + 1 <= 2) continue;
    }
    if (SkIsCurveSegment(points, i)) {
      const CURVE k = SketchSegmentCurve(points, i, j);
      const LONGPOINT d0 = m.ToDeviceXY(k.p0.x, k.p0.y);
      // The control points are converted before flattening, so the distances below are measured in
      // pixels like those of straight segments.
      CURVE device(d0, m.ToDeviceXY(k.p1.x, k.p1.y), m.ToDeviceXY(k.p2.x, k.p2.y), m.ToDeviceXY(k.p3.x, k.p3.y));
      LONGPOINT flat[kMaxFlattenSteps];
      const int n = device.Flatten(flat, 20);
      LONGPOINT last = d0;
      for (int q = 0; q < n; ++q) {
        // Each sample is stored as three numbers: device x, device y and the index of the
        // segment's end point. The list is emptied at the start of every call.
        curveSamples.insert(curveSamples.end(), {int32_t(flat[q].x), int32_t(flat[q].y), j});
        const double d = SkSegmentDistance(h, v, last.x, last.y, flat[q].x, flat[q].y);
        if (d < best) {
          best = d;
          found = j;
        }
        last = flat[q];
      }
    } else {
      const LONGPOINT a = m.ToDeviceXY(p[i].x, p[i].y), b = m.ToDeviceXY(p[j].x, p[j].y);
      const double d = SkSegmentDistance(h, v, a.x, a.y, b.x, b.y);
      if (d < best) {
        best = d;
        found = j;
      }
    }
  }
  return found;
}

// ---- Stroke editing ---------------------------------------------------------------------

bool ICTOOL::AnySelected() const {
  for (int32_t i = 0; i < points.count; ++i)
    if (points.data[i].selected) return true;
  return false;
}

void ICTOOL::SelectAll(int32_t on) {
  for (int32_t i = 0; i < points.count; ++i) points.data[i].selected = on;
}

// Removing a stroke's first point hands its start and open flags to the following point; without
// that the rest would merge into the stroke before it. When the following point already starts a
// stroke, the removed one stood alone and nothing is handed on. The links are stale afterwards, so
// the caller must call Rebuild.
void ICTOOL::DeletePoint(int32_t i) {
  if (i < 0 || i >= points.count) return;
  SKETCHPOINT* p = points.data;
  if ((p[i].flags & kSketchStart) && i + 1 < points.count && !(p[i + 1].flags & kSketchStart))
    p[i + 1].flags |= kSketchStart | (p[i].flags & kSketchOpen);
  points.RemoveAt(i, 1);
  // The dragged point moves down with the array: after point 4 is removed, a dragIndex of 7
  // becomes 6.
  if (dragIndex > i) --dragIndex;
}

void ICTOOL::DeleteSelected() {
  // Runs from the end, so a removal does not shift the points still to be visited.
  for (int32_t i = points.count - 1; i >= 0; --i)
    if (points.data[i].selected) DeletePoint(i);
}

// Cuts a closed stroke at point i. The stroke is rotated until i comes first, then a copy of that
// point is added at the end so that the closing segment stays visible. A B C D opened at C becomes
// C D A B C. Returns false, with nothing changed, for an open stroke, a single point or a bad
// index. The caller must call Rebuild.
bool ICTOOL::OpenStroke(int32_t i) {
  if (i < 0 || i >= points.count) return false;
  const int32_t s = SketchStrokeStart(points, i), e = SketchStrokeEnd(points, i);
  if (s == e) return false;
  if (points.data[s].flags & kSketchOpen) return false;
  std::vector<SKETCHPOINT> stroke(points.data + s, points.data + e + 1);
  // The old start flag goes before the rotation. Left on, it would land in the middle and split
  // the stroke in two.
  stroke[0].flags &= ~uint16_t(kSketchStart);
  std::rotate(stroke.begin(), stroke.begin() + (i - s), stroke.end());
  const SKETCHPOINT& last = stroke.back();
  // No copy is needed when the last point already lies on the new start.
  if (last.x != stroke[0].x || last.y != stroke[0].y) {
    SKETCHPOINT copy = stroke[0];
    copy.flags = kSketchCorner;
    copy.selected = 0;
    stroke.push_back(copy);
  }
  stroke[0].flags = kSketchStart | kSketchCorner | kSketchOpen;
  points.RemoveAt(s, e - s + 1);
  points.InsertAt(stroke.data(), s, int32_t(stroke.size()));
  return true;
}

// Reverses the points in place. Types and selection travel with the points, but the start and open
// flags belong to the position, so they are cleared everywhere and set again on the new first
// point.
void ICTOOL::ReverseStroke(int32_t i) {
  if (i < 0 || i >= points.count) return;
  const int32_t s = SketchStrokeStart(points, i), e = SketchStrokeEnd(points, i);
  const uint16_t open = points.data[s].flags & kSketchOpen;
  std::reverse(points.data + s, points.data + e + 1);
  for (int32_t k = s; k <= e; ++k) points.data[k].flags &= ~uint16_t(kSketchStart | kSketchOpen);
  points.data[s].flags |= kSketchStart | open;
}

// Joins two strokes at the ends a and b. Two ends of the same open stroke close it instead, by
// clearing its open flag. Points that are not stroke ends, or ends of a stroke already closed,
// give false. The caller must call Rebuild afterwards.
bool ICTOOL::JoinStrokes(int32_t a, int32_t b) {
  if (a < 0 || b < 0 || a >= points.count || b >= points.count || a == b) return false;
  if (!SkIsStrokeEnd(points, a) || !SkIsStrokeEnd(points, b)) return false;
  int32_t sa = SketchStrokeStart(points, a), sb = SketchStrokeStart(points, b);
  if (sa == sb) {
    if (!(points.data[sa].flags & kSketchOpen)) return false;
    points.data[sa].flags &= ~uint16_t(kSketchOpen);
    return true;
  }
  // The joint needs a last point followed by a first point. If a is a first point, its stroke goes
  // behind and b must be a last point; otherwise a's stroke leads and b must be a first point. The
  // stroke of b is reversed when it lies the wrong way round.
  const bool aFirst = (points.data[a].flags & kSketchStart) != 0;
  // The stroke that goes first keeps its start; the other follows it.
  if (aFirst) {
    if (!(b + 1 == points.count || (points.data[b + 1].flags & kSketchStart))) ReverseStroke(b);
  } else if (!(points.data[b].flags & kSketchStart)) {
    ReverseStroke(b);
  }
  sa = SketchStrokeStart(points, a);
  sb = SketchStrokeStart(points, b);
  // With strokes 0 to 2 and 3 to 5, a = 3 and b = 2, the head is the first stroke and the tail the
  // second. The result is 0, 1, 2, 4, 5: point 3 is dropped at the joint.
  const int32_t head = aFirst ? sb : sa, tail = aFirst ? sa : sb;
  const int32_t headEnd = SketchStrokeEnd(points, head), tailEnd = SketchStrokeEnd(points, tail);
  std::vector<SKETCHPOINT> joined(points.data + head, points.data + headEnd + 1);
  // The moved stroke's first point lies on the other end: it goes.
  joined.insert(joined.end(), points.data + tail + 1, points.data + tailEnd + 1);
  std::vector<SKETCHPOINT> all;
  all.reserve(size_t(points.count));
  // Builds the whole array anew: the joined stroke takes the head's place and the tail is skipped,
  // whether it stood before or after the head. Working on a copy keeps the indexes valid during
  // the loop.
  for (int32_t k = 0; k < points.count; ++k) {
    if (k == head) all.insert(all.end(), joined.begin(), joined.end());
    if ((k >= head && k <= headEnd) || (k >= tail && k <= tailEnd)) continue;
    all.push_back(points.data[k]);
  }
  points.RemoveAt(0, points.count);
  points.Append(all.data(), int32_t(all.size()));
  // The points have new indexes, so the old dragIndex would name another point.
  dragIndex = -1;
  return true;
}

// Takes the end point of the segment to split, as HitSegment returns it. The new point becomes a
// curve point if either neighbour is one, otherwise a corner. It also announces and stores the
// change, so callers need do no more.
void ICTOOL::InsertPoint(int32_t end, DOUBLEPOINT at) {
  if (end < 0 || end >= points.count) return;
  SKETCHPOINT* p = points.data;
  const int32_t before = p[end].prev;
  SKETCHPOINT added;
  added.x = SkRoundHalfUp(at.x);
  added.y = SkRoundHalfUp(at.y);
  added.flags = ((p[end].flags & kSketchCurve) || (p[before].flags & kSketchCurve)) ? kSketchCurve : kSketchCorner;
  if (!(p[end].flags & kSketchStart)) {
    points.InsertAt(&added, end, 1);
  } else {
    // The closing segment: after the last point, or before the start.
    const int32_t last = before;
    // The closing segment can be extended at either end of the array range, so the nearer end
    // decides. With squared distances of 100 to the start and 25 to the last point, the new one
    // goes after the last.
    const double toStart = SkSquaredDistance(at.x, at.y, p[end].x, p[end].y);
    const double toLast = SkSquaredDistance(at.x, at.y, p[last].x, p[last].y);
    if (toStart >= toLast) {
      points.InsertAt(&added, last + 1, 1);
    } else {
      // Here the new point goes in front and becomes the stroke's start. It takes over the open
      // flag, and the former start gives up both flags, or the stroke would be split after its
      // first point. A former start left without a type becomes a corner.
      added.flags = kSketchStart | kSketchCorner | (p[end].flags & kSketchOpen);
      p[end].flags &= ~uint16_t(kSketchStart | kSketchOpen);
      if (!(p[end].flags & kSketchTypeMask)) p[end].flags = kSketchCorner;
      points.InsertAt(&added, end, 1);
    }
  }
  Rebuild();
  Announce();
  Store();
  SelectAll(0);
  canvas->Invalidate();
}

// Moves the points and rebuilds, but neither announces nor stores; the caller has to do both.
void ICTOOL::MoveSelection(int32_t dx, int32_t dy) {
  for (int32_t i = 0; i < points.count; ++i)
    if (points.data[i].selected) {
      points.data[i].x += dx;
      points.data[i].y += dy;
    }
  Rebuild();
  canvas->Invalidate();
}

// Removes the points inside a device rectangle, edges included, and returns how many went. It runs
// from the end because DeletePoint shifts what follows.
int32_t ICTOOL::EraseInRect(const __RECT<long>& device) {
  const VIEWMAP m = SketchMap();
  int32_t erased = 0;
  for (int32_t i = points.count - 1; i >= 0; --i) {
    const LONGPOINT d = m.ToDeviceXY(points.data[i].x, points.data[i].y);
    if (d.x >= device.left && d.x <= device.right && d.y >= device.top && d.y <= device.bottom) {
      DeletePoint(i);
      ++erased;
    }
  }
  if (erased) {
    Rebuild();
    // An eraser drag calls this for each mouse move. changePosted limits it to one announcement
    // per drag; OnLButtonDown and OnChildReport reset it when a new erasure begins.
    if (!changePosted) Announce();
    changePosted = 1;
    Store();
    canvas->Invalidate();
  }
  return erased;
}

// Each unbroken run of selected points becomes a stroke of its own, and a stroke start within a
// run begins a new one. With points 1, 2 and 4 of a stroke selected, the copy holds two strokes: 1
// and 2, then 4. The first point of each becomes a corner, whatever its type was.
void ICTOOL::CopySelection(SKETCHPOINTS& out) const {
  out.RemoveAt(0, out.count);
  bool inRun = false;
  for (int32_t i = 0; i < points.count; ++i) {
    if (!points.data[i].selected) {
      inRun = false;
      continue;
    }
    SKETCHPOINT p = points.data[i];
    if (!inRun || (p.flags & kSketchStart)) p.flags = kSketchStart | kSketchCorner;
    inRun = true;
    out.Append(&p, 1);
  }
}

void ICTOOL::AppendSelected(const SKETCHPOINTS& added, int32_t dx, int32_t dy) {
  if (added.count == 0) return;
  SelectAll(0);
  const int32_t first = points.count;
  points.Append(added.data, added.count);
  for (int32_t i = first; i < points.count; ++i) {
    points.data[i].x += dx;
    points.data[i].y += dy;
    points.data[i].selected = 1;
  }
  // Drawing continues at the end of the array, where the added strokes now lie. Ending the open
  // stroke keeps the next click from extending them.
  strokeOpen = 0;
  Rebuild();
  Announce();
  Store();
  canvas->Invalidate();
}

void ICTOOL::ReplaceOutline(bool add) {
  if (!canvas->HasGlyph() || points.count == 0) return;
  GLYPH* g = canvas->glyph;
  // The contours are built before the glyph's nodes are touched and cover all its layers. With add
  // they join the existing outline; otherwise the old nodes are freed first.
  std::unique_ptr<CONTOUR> built(SketchBuildContours(points, g->layers));
  Announce();
  if (add) {
    g->AppendNodes(built.get(), 0, built->nodeCount);
  } else {
    g->FreeNodes();
    g->AppendNodes(built.get(), 0, built->nodeCount);
  }
  g->InvalidateCaches();
  canvas->Invalidate();
  ToolChanged(canvas);
}

// ---- Mouse ------------------------------------------------------------------------------

LONGPOINT ICTOOL::SnapFont(uint32_t point, bool* changed) {
  // Returns font units, not sketch units: a caller that moves points has to multiply by
  // kSketchScale. The changed flag tells whether any line, guide or node moved the position.
  const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(point), CanvasV(point));
  uint32_t packed = PackShortPoint(int32_t(f.x), int32_t(f.y));
  const uint32_t before = packed;
  SnapToFontLines(&packed, point);
  // The glyph's own outline is hidden in the sketch picture: no snapping to it.
  EXARRAY<uint32_t> none;
  const bool ownOutline = !(canvas->viewFlags & kViewSketch) || SketchSettings().paintOutline;
  SnapPoint(canvas->glyph, ToolDrawParams(canvas), AfxGetOptionsOrDefaults().EditHitDistance, int(canvas->snapFlags),
            &packed, canvas->font ? canvas->font->guides : nullptr, nullptr, ownOutline ? nullptr : &none);
  if (changed) *changed = packed != before;
  return LONGPOINT(PackedX(packed), PackedY(packed));
}

void ICTOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  if (dragging || !canvas->HasGlyph()) return;
  // The canvas may have switched glyphs since the points were loaded. Without the reload, the
  // click would edit the former glyph's points.
  if (canvas->glyph != loadedGlyph) Reload();
  const int32_t mode = SketchSettings().mode;
  const bool shift = (flags & kToolShiftKey) != 0;
  const bool command = (flags & kToolCommandKey) != 0;
  const bool option = (flags & kToolOptionKey) || IsOptionDown();
  const bool secondary = (flags & kToolRightButton) != 0;
  // Selects the whole stroke nearest to the click. Without Shift the old selection goes first,
  // even when no stroke is found.
  auto pickStroke = [&]() {
    const int32_t k = PickStroke(point);
    if (!shift) SelectAll(0);
    if (k >= 0) {
      const int32_t s = SketchStrokeStart(points, k), e = SketchStrokeEnd(points, k);
      for (int32_t i = s; i <= e; ++i) points.data[i].selected = 1;
    }
    canvas->Invalidate();
  };
  if (mode == kSketchModePick) {
    pickStroke();
    return;
  }
  const int32_t hit = HitPoint(point, -1);
  if (mode == kSketchModeEraser) {
    if (!command) {
      changePosted = 0;
      EraseAt(point);
      dragging = 1;
      canvas->SetCapture();
    } else if (TOOL* box = MakeTool(ToolMakerKind::kEraseRect, canvas, this, 0, point)) {
      canvas->SetCurrentTool(box);
    }
    return;
  }
  // Moves and transforms are computed from these start positions at every mouse move, not from the
  // previous step, so rounding errors do not add up during a drag.
  startPositions.resize(size_t(points.count));
  for (int32_t i = 0; i < points.count; ++i) startPositions[size_t(i)] = LONGPOINT(points.data[i].x, points.data[i].y);
  if (SkIsTransformMode(mode)) {
    StartTransform(point);
    return;
  }
  if (mode == kSketchModeOpen && hit >= 0) {
    if (OpenStroke(hit)) {
      Rebuild();
      Announce();
      Store();
      canvas->Invalidate();
    }
    return;
  }
  if (hit >= 0 && mode >= kSketchModeEdit && mode <= kSketchModeCurve) {
    // A plain press on a point starts a drag, announced now since the later moves do not announce.
    // With Command the point's stroke is reversed instead.
    if (!command) {
      Announce();
      dragging = 1;
      dragIndex = hit;
      dragOrigin = startPositions[size_t(hit)];
      canvas->SetCapture();
      StartTimer();
    } else {
      ReverseStroke(hit);
      Rebuild();
      Announce();
      Store();
      canvas->Invalidate();
    }
    return;
  }
  // Curve picking.
  DOUBLEPOINT projected;
  int32_t segment = -1;
  // Segments of the selection are tried first, so where strokes cross or overlap the selected one
  // is taken.
  if (AnySelected()) segment = HitSegment(point, true, &projected);
  if (segment < 0) segment = HitSegment(point, false, &projected);
  if (command && segment < 0) {
    pickStroke();
    return;
  }
  if (mode == kSketchModeOpen) {
    if (segment >= 0) InsertPoint(segment, projected);
    return;
  }
  if (mode == kSketchModeEdit) {
    // In edit mode Option or the right button splits the segment. A plain press on a segment with
    // both ends selected drags the whole selection; dragIndex stays -1 then, as no single point is
    // held. Any other press opens a selection band.
    if ((option || secondary) && segment >= 0) {
      InsertPoint(segment, projected);
    } else if (segment >= 0 && points.data[segment].selected && points.data[points.data[segment].prev].selected) {
      Announce();
      dragging = 1;
      dragIndex = -1;
      dragOrigin = LONGPOINT(SkRoundHalfUp(projected.x), SkRoundHalfUp(projected.y));
      canvas->SetCapture();
      StartTimer();
    } else {
      ToolSendToFrame(canvas, kMsgUpdateProperties, 0, reinterpret_cast<LPARAM>(canvas));
      if (TOOL* band = MakeTool(ToolMakerKind::kSelect, canvas, this, 1, point)) canvas->SetCurrentTool(band);
    }
    return;
  }
  // Modes 2 to 4: a hit stroke becomes the one drawn on, else a point is added.
  if (!strokeOpen && segment >= 0) {
    // New points are appended to the end of the array, so the stroke to be continued has to be the
    // last one. It is moved there before strokeOpen is set; the click itself adds no point.
    const int32_t s = SketchStrokeStart(points, segment), e = SketchStrokeEnd(points, segment);
    std::vector<SKETCHPOINT> stroke(points.data + s, points.data + e + 1);
    points.RemoveAt(s, e - s + 1);
    points.Append(stroke.data(), int32_t(stroke.size()));
    strokeOpen = 1;
    Rebuild();
    canvas->Invalidate();
    return;
  }
  AddPoint(flags, point);
}

// Appends a point to the open stroke, or starts a new stroke, and begins dragging it at once so
// that the same press can adjust it. Command swaps the type the mode gives, and Command with
// Option chooses the remaining one: in corner mode they give a curve and a tangent.
void ICTOOL::AddPoint(uint32_t flags, uint32_t point) {
  const int32_t mode = SketchSettings().mode;
  const bool command = (flags & kToolCommandKey) != 0;
  const bool option = (flags & kToolOptionKey) || IsOptionDown();
  uint16_t type = mode == kSketchModeCorner    ? kSketchCorner
                  : mode == kSketchModeTangent ? kSketchTangent
                                               : kSketchCurve;
  if (command) {
    if (mode == kSketchModeCorner)
      type = option ? kSketchTangent : kSketchCurve;
    else if (mode == kSketchModeTangent)
      type = option ? kSketchCurve : kSketchCorner;
    else
      type = option ? kSketchTangent : kSketchCorner;
  }
  // A stroke cannot begin with a curve point, so its first point becomes a corner.
  if (!strokeOpen && type == kSketchCurve) type = kSketchCorner;
  SKETCHPOINT* p = points.data;
  const int32_t n = points.count;
  // The previous tangent point would now have a tangent after it and neither a curve nor a start
  // before it, so no curve meets it on either side. It is turned into a corner, and its other
  // flags are kept.
  if (strokeOpen && type == kSketchTangent && n > 2 && (p[n - 1].flags & kSketchTangent) &&
      !(p[n - 2].flags & (kSketchCurve | kSketchStart)))
    p[n - 1].flags = uint16_t((p[n - 1].flags & ~kSketchTypeMask) | kSketchCorner);
  SKETCHPOINT added;
  const LONGPOINT at = ToSketch(point);
  added.x = at.x;
  added.y = at.y;
  added.flags = type;
  if (!strokeOpen) {
    added.flags |= kSketchStart | kSketchOpen;
    strokeOpen = 1;
  }
  points.Append(&added, 1);
  Rebuild();
  canvas->Invalidate();
  Announce();
  Store();
  // Keeps the start positions as long as the points array. DragPoint reads the entry of the new
  // point at the first mouse move.
  startPositions.push_back(at);
  dragging = 1;
  dragIndex = points.count - 1;
  dragOrigin = at;
  canvas->SetCapture();
  StartTimer();
}

void ICTOOL::StartTransform(uint32_t point) {
  // The pivot is kept in font units, unlike the points, so DragTransform multiplies it by
  // kSketchScale before use.
  const LONGPOINT f = SnapFont(point, nullptr);
  Announce();
  dragging = 1;
  transforming = 1;
  dragIndex = -1;
  dragPoint = f;
  canvas->SetCapture();
  canvas->Invalidate();
}

void ICTOOL::EraseAt(uint32_t point) {
  // A negative size counts as 0, so the square reaches at least 3 pixels each way. A size of 5
  // reaches 8 pixels from the cursor.
  const int32_t size = 3 + std::max(0, int32_t(AfxGetOptionsOrDefaults().EraseSize));
  const int32_t h = CanvasH(point), v = CanvasV(point);
  EraseInRect(__RECT<long>(h - size, v - size, h + size, v + size));
}

void ICTOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  if (!dragging || !canvas->HasGlyph()) return;
  const int32_t mode = SketchSettings().mode;
  // The eraser works in device pixels and needs neither clamping nor snapping.
  if (mode == kSketchModeEraser) {
    EraseAt(point);
    return;
  }
  ClampPoint(&point);
  bool changed = false;
  const LONGPOINT snapped = SnapFont(point, &changed);
  if (transforming) {
    DragTransform(flags, point, snapped);
    return;
  }
  const LONGPOINT exact = ToSketch(point);
  DragPoint(flags, point, snapped, changed, DOUBLEPOINT{double(exact.x), double(exact.y)});
}

// Builds a 2 by 2 matrix from the drag vector, then applies it around the pivot to the positions
// saved at the press. The pivot and the vector are in sketch units.
void ICTOOL::DragTransform(uint32_t flags, uint32_t point, LONGPOINT snapped) {
  const int32_t mode = SketchSettings().mode;
  const bool shift = (flags & kToolShiftKey) != 0;
  const bool command = (flags & kToolCommandKey) != 0;
  uint32_t target = PackShortPoint(snapped.x, snapped.y);
  const uint32_t pivot = PackShortPoint(dragPoint.x, dragPoint.y);
  if (shift) {
    const LONGPOINT d = canvas->viewMap.ToDeviceXY(dragPoint.x, dragPoint.y);
    const double pixels = std::hypot(double(CanvasH(point)) - d.x, double(CanvasV(point)) - d.y);
    // With Shift the direction is snapped. In scale mode this waits until the cursor is more than
    // 9 pixels from the pivot.
    if (mode != kSketchModeScale || pixels > 9)
      target = SnapAngle(pivot, target, command ? 0.7853981633974483 : 0.7853981633973);
  }
  const double dx = double(PackedX(target) - dragPoint.x) * kSketchScale;
  const double dy = double(PackedY(target) - dragPoint.y) * kSketchScale;
  const double px = double(dragPoint.x) * kSketchScale, py = double(dragPoint.y) * kSketchScale;
  double m[4] = {1, 0, 0, 1};  // x' = m0 x + m1 y, y' = m2 x + m3 y around the pivot
  if (mode == kSketchModeScale) {
    double sx = dx, sy = dy;
    // With Command the scale moves in whole steps, because 250 * 0.004 is 1. A dx of 300 is
    // rounded to 250 and gives the factor 2; without Command it gives 2.2. A dx of -500 gives -1,
    // which mirrors the points.
    if (command) {
      sx = std::round(dx * 0.004) * 250;
      sy = std::round(dy * 0.004) * 250;
    }
    m[0] = 1 + 0.004 * sx;
    m[3] = 1 + 0.004 * sy;
  } else if (mode == kSketchModeRotate) {
    // The angle is that of the line from the pivot to the cursor, counted from the x axis. With
    // the cursor straight above, the matrix is 0, -1, 1, 0 and a point at (10,0) from the pivot
    // goes to (0,10). With no distance there is no direction, and the points stay where they
    // started.
    if (dx != 0 || dy != 0) {
      const double a = std::atan2(dy, dx);
      m[0] = std::cos(a);
      m[1] = -std::sin(a);
      m[2] = std::sin(a);
      m[3] = std::cos(a);
    }
  } else {
    // A drag of a third of the em gives the factor 1, a slant of 45 degrees. With 1000 units per
    // em that is about 333 font units. Horizontal and vertical drags work independently.
    const double third = (canvas->font ? canvas->font->UnitsPerEm() : 1000) / 3.0 * kSketchScale;
    m[1] = third > 0 ? dx / third : 0;
    m[2] = third > 0 ? dy / third : 0;
  }
  // With nothing selected the whole sketch is transformed.
  const bool all = !AnySelected();
  for (int32_t i = 0; i < points.count && size_t(i) < startPositions.size(); ++i) {
    if (!all && !points.data[i].selected) continue;
    const double x = startPositions[size_t(i)].x - px, y = startPositions[size_t(i)].y - py;
    points.data[i].x = SkRoundHalfUp(px + m[0] * x + m[1] * y);
    points.data[i].y = SkRoundHalfUp(py + m[2] * x + m[3] * y);
  }
  Rebuild();
  canvas->Invalidate();
}

void ICTOOL::DragPoint(uint32_t flags, uint32_t point, LONGPOINT snapped, bool snappedChanged, DOUBLEPOINT exact) {
  const bool shift = (flags & kToolShiftKey) != 0;
  const bool option = (flags & kToolOptionKey) || IsOptionDown();
  // The snapped position comes in font units and is brought to the scale of the points, so a
  // snapped point lies on whole font units.
  LONGPOINT at(snapped.x * kSketchScale, snapped.y * kSketchScale);
  if (dragIndex >= 0) {
    const SKETCHPOINT& d = points.data[dragIndex];
    const bool last = dragIndex + 1 == points.count || (points.data[dragIndex + 1].flags & kSketchStart);
    // An unsnapped curve point inside a stroke may lie between font units, so it takes the exact
    // mouse position instead.
    if (!snappedChanged && (d.flags & kSketchCurve) && !last)
      at = LONGPOINT(SkRoundHalfUp(exact.x), SkRoundHalfUp(exact.y));
    // A stroke end brought near its other end closes onto it.
    const int32_t s = SketchStrokeStart(points, dragIndex), e = SketchStrokeEnd(points, dragIndex);
    // An inner point has no opposite end and gives -1. A single point is its own opposite end,
    // which the next test sorts out.
    const int32_t other = dragIndex == e ? s : dragIndex == s ? e : -1;
    if (other >= 0 && other != dragIndex) {
      const SKETCHPOINT& o = points.data[other];
      // If the two ends lay on each other when the drag began, the end is not caught again, so
      // that it can be pulled away.
      const bool coincide = o.x == startPositions[size_t(dragIndex)].x && o.y == startPositions[size_t(dragIndex)].y;
      const LONGPOINT od = ToDevice(other);
      if (!coincide && std::abs(od.x - CanvasH(point)) <= 3 && std::abs(od.y - CanvasV(point)) <= 3)
        at = LONGPOINT(o.x, o.y);
    }
    if (!d.selected && option) {
      if (OpenStroke(dragIndex)) {
        // The opened point is now its stroke's start.
        dragIndex = SketchStrokeStart(points, std::min(dragIndex, points.count - 1));
        // Opening the stroke reorders the points and may add one, so the saved positions no longer
        // match and are taken afresh.
        startPositions.resize(size_t(points.count));
        for (int32_t i = 0; i < points.count; ++i)
          startPositions[size_t(i)] = LONGPOINT(points.data[i].x, points.data[i].y);
        Rebuild();
        canvas->Invalidate();
        return;
      }
    }
  }
  double vx = double(at.x) - dragOrigin.x, vy = double(at.y) - dragOrigin.y;
  if (vx == 0 && vy == 0) return;
  // With Shift nothing moves until the cursor has gone more than 3 pixels in one direction, which
  // keeps the choice of axis from resting on a tiny move. Then the smaller part is dropped: 120
  // across and 40 up becomes 120 across.
  if (shift) {
    const double pixel = std::abs(canvas->viewMap.scaleX) / kSketchScale;
    if (std::abs(vx) * pixel <= 3 && std::abs(vy) * pixel <= 3) return;
    if (std::abs(vx) >= std::abs(vy))
      vy = 0;
    else
      vx = 0;
  }
  // Without a held point, or with a selected one held, the whole selection moves. An unselected
  // held point moves alone and leaves the selection where it is.
  const bool selectionMove = dragIndex < 0 || points.data[dragIndex].selected;
  if (selectionMove) {
    const LONGPOINT origin = dragIndex >= 0 ? startPositions[size_t(dragIndex)] : dragOrigin;
    for (int32_t i = 0; i < points.count && size_t(i) < startPositions.size(); ++i) {
      if (!points.data[i].selected) continue;
      double f = 1.0;
      if (option) {
        const double d =
            std::hypot(double(startPositions[size_t(i)].x) - origin.x, double(startPositions[size_t(i)].y) - origin.y);
        // With Option the movement fades with the distance from the held point, measured in sketch
        // units. At distance 0 a point moves fully, at 100 by half and at 300 by a quarter.
        f = 1.0 / (d / 100 + 1);
      }
      points.data[i].x = SkRoundHalfUp(startPositions[size_t(i)].x + vx * f);
      points.data[i].y = SkRoundHalfUp(startPositions[size_t(i)].y + vy * f);
    }
  } else {
    points.data[dragIndex].x = SkRoundHalfUp(startPositions[size_t(dragIndex)].x + vx);
    points.data[dragIndex].y = SkRoundHalfUp(startPositions[size_t(dragIndex)].y + vy);
  }
  Rebuild();
  canvas->Invalidate();
}

void ICTOOL::EndDrag() {
  // The mouse moves change the tool's points alone. This writes the result into the glyph; the
  // announcement was made at the press.
  Store();
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  StopTimer();
  dragging = 0;
  dragIndex = -1;
  transforming = 0;
}

void ICTOOL::OnLButtonUp(uint32_t flags, uint32_t point) {
  if (!dragging) return;
  const int32_t mode = SketchSettings().mode;
  // The eraser has stored each removal already, so it needs no Store and skips EndDrag.
  if (mode == kSketchModeEraser) {
    dragging = 0;
    if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
    return;
  }
  if (transforming) {
    canvas->Invalidate();
    EndDrag();
    return;
  }
  const bool option = (flags & kToolOptionKey) || IsOptionDown();
  // Dropping a point on another one joins or merges; Option turns this off. The dragged point is
  // passed as skip, as it lies under the cursor itself.
  if (dragIndex >= 0 && !option) {
    const int32_t other = HitPoint(point, dragIndex);
    if (other >= 0) {
      if (SkIsStrokeEnd(points, dragIndex) && SkIsStrokeEnd(points, other)) {
        if (JoinStrokes(dragIndex, other)) strokeOpen = 0;
      } else if (std::abs(other - dragIndex) == 1 && points.data[other].flags == points.data[dragIndex].flags) {
        DeletePoint(other);
      }
    }
    Rebuild();
    canvas->Invalidate();
  }
  EndDrag();
}

int32_t ICTOOL::OnLButtonDblClk(uint32_t, uint32_t point) {
  if (!canvas->HasGlyph()) return 0;
  const int32_t hit = HitPoint(point, -1);
  if (hit >= 0) {
    TypeCycle(hit);
    Rebuild();
    Announce();
    Store();
    canvas->Invalidate();
    return 1;
  }
  const int32_t segment = HitSegment(point, false, nullptr);
  if (segment >= 0) {
    SelectAll(0);
    const int32_t s = SketchStrokeStart(points, segment), e = SketchStrokeEnd(points, segment);
    for (int32_t i = s; i <= e; ++i) points.data[i].selected = 1;
    canvas->Invalidate();
  }
  return 1;
}

// Goes from corner to curve to tangent and back to corner. The ends of an open stroke stay
// corners. The start and open flags are kept, since only the type bits are replaced.
void ICTOOL::TypeCycle(int32_t i) {
  SKETCHPOINT* p = points.data;
  const int32_t s = SketchStrokeStart(points, i), e = SketchStrokeEnd(points, i);
  const bool open = (p[s].flags & kSketchOpen) != 0;
  uint16_t type;
  if (open && i == s) {
    p[i].flags = kSketchStart | kSketchCorner | kSketchOpen;
    return;
  }
  if (open && i == e) {
    type = kSketchCorner;
  } else {
    const uint16_t now = SkTypeOf(p[i]);
    type = now == kSketchCurve ? kSketchTangent : now == kSketchTangent ? kSketchCorner : kSketchCurve;
  }
  p[i].flags = uint16_t((p[i].flags & ~kSketchTypeMask) | type);
  // The twin lying on the other end of a closed stroke follows.
  const int32_t twin = i == s ? e : i == e ? s : -1;
  if (twin >= 0 && twin != i && p[twin].x == p[i].x && p[twin].y == p[i].y)
    p[twin].flags = uint16_t((p[twin].flags & ~kSketchTypeMask) | type);
}

// Outside a drag the click first ends an open stroke; otherwise it opens the menu if no point or
// segment lies beneath. During a transform it opens the menu. While a point is being dragged it
// removes that point and ends the drag.
void ICTOOL::OnRButtonDown(uint32_t, uint32_t point) {
  TOOLMENUREQUEST request;
  request.point = point;
  request.submenu = 0;
  request.menu = int32_t(IDR_TOOL_DRAWING);
  request.own = 0;
  if (!dragging) {
    if (strokeOpen) {
      strokeOpen = 0;
      Rebuild();
      canvas->Invalidate();
      return;
    }
    if (HitPoint(point, -1) < 0 && HitSegment(point, false, nullptr) < 0)
      ToolSendToFrame(canvas, kMsgFrameRequest, 2, reinterpret_cast<LPARAM>(&request));
    return;
  }
  if (transforming) {
    ToolSendToFrame(canvas, kMsgFrameRequest, 2, reinterpret_cast<LPARAM>(&request));
    return;
  }
  if (dragIndex >= 0) {
    // Read before the deletion. A start in last place is the single point of its stroke, so once
    // it goes there is no stroke left to continue.
    const bool wasLastStart = dragIndex == points.count - 1 && (points.data[dragIndex].flags & kSketchStart);
    DeletePoint(dragIndex);
    if (wasLastStart) strokeOpen = 0;
    Rebuild();
    Announce();
    Store();
    if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
    StopTimer();
    dragging = 0;
    dragIndex = -1;
    canvas->Invalidate();
  }
}

// ---- Keys -------------------------------------------------------------------------------

void ICTOOL::OnKeyDown(uint32_t key, uint32_t, uint32_t modifiers) {
  // Remembers whether a key was down before this event. A held arrow repeats, and announcing the
  // first move alone makes one change of the whole series.
  const bool wasHeld = keyHeld != 0;
  // A modifier pressed before an arrow is no repeat of it: only other keys
  // hold back the next announcement.
  if (key < 54 || key > 62) keyHeld = 1;
  ShowCursor();
  if (!canvas->HasGlyph()) return;
  if (key == kSkKeyDelete) {
    // The key takes back the point drawn last, and works while a stroke is open; that stroke is
    // the last in the array.
    if (dragging || !strokeOpen || points.count == 0) return;
    const int32_t last = points.count - 1;
    // Removing the start removes the stroke, so the next click has to begin a new one.
    if (points.data[last].flags & kSketchStart) strokeOpen = 0;
    points.RemoveAt(last, 1);
    Rebuild();
    Announce();
    Store();
    canvas->Invalidate();
    return;
  }
  if (key < kSkKeyLeft || key > kSkKeyUp) return;
  const bool command = (modifiers & kToolCommandKey) || IsCommandKeyDown();
  const bool shift = (modifiers & kToolShiftKey) || IsShiftKeyDown();
  if (command || !AnySelected()) return;
  // A plain arrow moves by one font unit, which is kSketchScale sketch units; with Shift the step
  // is 160 sketch units. Up is positive, since font coordinates grow upwards.
  const int32_t step = shift ? 160 : kSketchScale;
  const int32_t dx = key == kSkKeyLeft ? -step : key == kSkKeyRight ? step : 0;
  const int32_t dy = key == kSkKeyDown ? -step : key == kSkKeyUp ? step : 0;
  if (!wasHeld) Announce();
  MoveSelection(dx, dy);
  Store();
}

void ICTOOL::OnKeyUp(uint32_t key, uint32_t, uint32_t) {
  keyHeld = 0;
  if (key == kSkKeyControl) ShowCursor();
}

// ---- Sub-tools, commands ----------------------------------------------------------------

int32_t ICTOOL::OnChildReport(int32_t code, const void* data) {
  // Handles the selection band's rectangle, code 1, and the eraser's, code 202. Other codes and
  // reports without data go to the base class.
  if ((code != 1 && code != 202) || !data) return TOOL::OnChildReport(code, data);
  const Rect& r = *static_cast<const Rect*>(data);
  // The rectangle may have been dragged in any direction: left 80 and right 20 become 20 to 80.
  // Without this the tests below would match no point.
  const __RECT<long> device(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                            std::max(r.top, r.bottom));
  if (code == 202) {
    changePosted = 0;
    EraseInRect(device);
    return 1;
  }
  // Points in the band are toggled. Without Shift all are deselected first, so toggling selects
  // them; with Shift a selected point in the band is deselected.
  if (!IsShiftKeyDown()) SelectAll(0);
  const VIEWMAP m = SketchMap();
  for (int32_t i = 0; i < points.count; ++i) {
    const LONGPOINT d = m.ToDeviceXY(points.data[i].x, points.data[i].y);
    if (d.x >= device.left && d.x <= device.right && d.y >= device.top && d.y <= device.bottom)
      points.data[i].selected = !points.data[i].selected;
  }
  canvas->Invalidate();
  return 1;
}

void ICTOOL::OnCommand(uint32_t id, int32_t) {
  if (const int32_t mode = SketchModeOfCommand(id)) {
    SketchSettings().mode = mode;
    // Changing the mode ends the open stroke. The tangent solver takes strokeOpen into account, so
    // the points are rebuilt.
    strokeOpen = 0;
    Rebuild();
    RefreshCursor();
    canvas->Invalidate();
    return;
  }
  switch (id) {
    case ID_IC_MARKS:
      SketchSettings().marks = !SketchSettings().marks;
      canvas->Invalidate();
      break;
    case ID_IC_PAINTOUTLINE:
      SketchSettings().paintOutline = !SketchSettings().paintOutline;
      canvas->Invalidate();
      break;
    case ID_IC_NEW:
      if (points.count == 0) break;
      Announce();
      points.RemoveAt(0, points.count);
      strokeOpen = 0;
      Store();
      canvas->Invalidate();
      break;
    case ID_IC_COPY_FROM_OUTLINE:
      if (!canvas->HasGlyph() || canvas->glyph->nodeCount == 0) break;
      Announce();
      SketchOutlineToStrokes(*canvas->glyph, std::max(canvas->drawParams.layer, 0), points);
      strokeOpen = 0;
      Store();
      Rebuild();
      canvas->Invalidate();
      break;
    case ID_IC_ADD_TO_OUTLINE:
    case ID_IC_COPY_TO_OUTLINE:
      ReplaceOutline(id == ID_IC_ADD_TO_OUTLINE);
      break;
    case ID_IC_CLOSE:
      // Posted, not sent, so the change to the edit tool is handled after this method has
      // returned, not while it still runs.
      PostToMainWindow(WM_COMMAND, ID_TOOL_EDIT, 0);
      break;
    default:
      break;
  }
}

void ICTOOL::GetOptionState(uint32_t, bool* enabled, bool* checked) {
  if (enabled) *enabled = false;
  if (checked) *checked = false;
}

// Mode commands are checked when their mode is current. An identifier that is not listed is
// reported as enabled and unchecked.
void ICTOOL::GetModeState(uint32_t id, bool* enabled, bool* checked) {
  bool on = true, check = false;
  const bool glyph = canvas->HasGlyph();
  if (const int32_t mode = SketchModeOfCommand(id)) {
    check = SketchSettings().mode == mode;
  } else {
    switch (id) {
      case ID_IC_MARKS:
        check = SketchSettings().marks;
        break;
      case ID_IC_PAINTOUTLINE:
        check = SketchSettings().paintOutline;
        break;
      case ID_IC_NEW:
      case ID_IC_ADD_TO_OUTLINE:
      case ID_IC_COPY_TO_OUTLINE:
        on = points.count > 0;
        break;
      case ID_IC_COPY_FROM_OUTLINE:
        on = glyph && canvas->glyph->nodeCount > 0;
        break;
      case ID_IC_DRAW:
        on = false;
        break;
      default:
        break;
    }
  }
  if (enabled) *enabled = on;
  if (checked) *checked = check;
}

// False means that the command is not the tool's and leaves both outputs untouched. Select All is
// enabled while at least one point is unselected, so an empty sketch disables it.
bool ICTOOL::GetFrameCommandState(uint32_t id, bool* enabled, bool* checked) {
  bool on;
  switch (id) {
    case ID_EDIT_SELECT_ALL: {
      on = false;
      for (int32_t i = 0; i < points.count && !on; ++i) on = !points.data[i].selected;
      break;
    }
    case ID_EDIT_PASTE:
      // The clipboard is opened just to look for the sketch format and closed again, with no data
      // read.
      on = OpenClipboard(false);
      if (on) {
        on = IsClipboardFormatAvailable(false, ClipFormat(uint32_t(kSkSketchFlavor)));
        CloseClipboard();
      }
      break;
    case ID_EDIT_COPY:
    case ID_EDIT_DELETE:
    case ID_ACTION_DELETE:
    case ID_EDIT_DUPLICATE:
    case ID_EDIT_DESELECT:
      on = AnySelected();
      break;
    case ID_EDIT_INVERTSELECTOIN:
      on = true;
      break;
    default:
      return false;
  }
  if (enabled) *enabled = on;
  if (checked) *checked = false;
  return true;
}

// True means that the command was handled, even when there was nothing to do, such as a copy
// without a selection. False leaves it to the caller.
bool ICTOOL::OnFrameCommand(uint32_t id, int32_t, intptr_t) {
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  switch (id) {
    case ID_EDIT_SELECT_ALL:
      SelectAll(1);
      canvas->Invalidate();
      return true;
    case ID_EDIT_PASTE: {
      if (!OpenClipboard(false)) return true;
      std::vector<uint8_t> bytes;
      if (HGLOBAL h = GetClipboardData(false, ClipFormat(uint32_t(kSkSketchFlavor)))) {
        const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
        // The bytes are copied out, so the memory and the clipboard can be released before the
        // data is decoded.
        if (p) bytes.assign(p, p + GlobalSize(h));
        GlobalUnlock(h);
        GlobalFree(h);
      }
      CloseClipboard();
      if (bytes.empty()) return true;
      // A temporary glyph of one layer carries the bytes, because UnpackSketch reads a glyph's
      // sketch block. The points are unpacked into a separate array and checked there, so damaged
      // data leaves the sketch unchanged.
      GLYPH block(1);
      block.sketch = static_cast<uint8_t*>(std::malloc(bytes.size()));
      if (!block.sketch) return true;
      std::memcpy(block.sketch, bytes.data(), bytes.size());
      block.sketchLength = int32_t(bytes.size());
      SKETCHPOINTS pasted;
      if (!UnpackSketch(block, pasted) || !SketchPointsValid(pasted)) return true;
      AppendSelected(pasted, o.PasteX * kSketchScale, o.PasteY * kSketchScale);
      return true;
    }
    case ID_EDIT_COPY: {
      SKETCHPOINTS copied;
      CopySelection(copied);
      if (copied.count == 0) return true;
      GLYPH block(1);
      PackSketch(block, copied);
      // The clipboard is emptied after the block is packed and the clipboard is open, so a failure
      // before that keeps its old content.
      if (!block.sketch || !OpenClipboard(false)) return true;
      EmptyClipboard();
      SetClipboardBytes(false, ClipFormat(uint32_t(kSkSketchFlavor)), block.sketch, size_t(block.sketchLength));
      CloseClipboard();
      return true;
    }
    case ID_EDIT_DELETE:
    case ID_ACTION_DELETE:
      if (!AnySelected()) return true;
      DeleteSelected();
      strokeOpen = 0;
      Rebuild();
      Announce();
      Store();
      canvas->Invalidate();
      return true;
    case ID_EDIT_DUPLICATE: {
      SKETCHPOINTS copied;
      CopySelection(copied);
      // An empty selection adds nothing, as AppendSelected returns at once when it gets no points.
      AppendSelected(copied, o.DuplicateX * kSketchScale, o.DuplicateY * kSketchScale);
      return true;
    }
    case ID_EDIT_INVERTSELECTOIN:
      for (int32_t i = 0; i < points.count; ++i) points.data[i].selected = !points.data[i].selected;
      canvas->Invalidate();
      return true;
    case ID_EDIT_DESELECT:
      if (AnySelected()) {
        SelectAll(0);
        canvas->Invalidate();
      }
      return true;
    default:
      return false;
  }
}

void ICTOOL::ShowToolPanel(int32_t show) {
  ToolSendToFrame(canvas, kMsgShowToolPanel, WPARAM(show), 0);
  ShowSketchBar(show != 0);
  // Passed on, so the tool beneath this one shows or hides its panel as well.
  if (parent) parent->ShowToolPanel(show);
}

// ---- Drawing ----------------------------------------------------------------------------

void ICTOOL::ChooseCursor() {
  const int32_t mode = SketchSettings().mode;
  if (SkIsTransformMode(mode)) {
    cursorId = 201;
    return;
  }
  if (mode == kSketchModeEraser) {
    cursorId = 138;
    return;
  }
  if (mode == kSketchModePick) {
    cursorId = 152;
    return;
  }
  if (!MouseOverCanvas()) {
    cursorId = 223;
    return;
  }
  const uint32_t point = MouseCanvasPoint();
  // Points are tested before segments, the same order as in OnLButtonDown, so the cursor shows
  // what a press would take.
  if (dragging || HitPoint(point, -1) >= 0) {
    cursorId = mode == kSketchModeOpen ? 200 : 198;
  } else if (HitSegment(point, false, nullptr) >= 0) {
    if (mode == kSketchModeOpen)
      cursorId = 150;
    else if (mode == kSketchModeEdit)
      cursorId = IsOptionDown() ? 199 : 146;
    else
      cursorId = 223;
  } else {
    cursorId = mode == kSketchModeOpen ? 202 : IsCommandKeyDown() ? 152 : 223;
  }
}

void ICTOOL::Paint(AFXDC* dc) {
  if (!canvas->HasGlyph()) return;
  // A change of glyph may first be noticed here. The reload has to come before the points and
  // their links are used for drawing.
  if (canvas->glyph != loadedGlyph) Reload();
  const VIEWMAP m = SketchMap();
  const GLYPH* g = canvas->glyph;
  dc->SaveDC();
  // Crosses at the origin and at the advance width.
  const LONGPOINT o = canvas->viewMap.ToDeviceXY(0, 0);
  const LONGPOINT w =
      canvas->viewMap.ToDeviceXY(PackedX(g->GetAdvance(std::max(canvas->drawParams.layer, 0), nullptr)), 0);
  for (const LONGPOINT& c : {o, w}) {
    dc->SelectPen(ToolPen(0));
    dc->MoveTo(c.x - 12, c.y);
    dc->LineTo(c.x + 13, c.y);
    dc->SelectPen(ToolPen(6));
    dc->MoveTo(c.x, c.y - 12);
    dc->LineTo(c.x, c.y + 13);
  }
  // The outline filled beneath the strokes.
  if (SketchSettings().paintOutline && (canvas->viewFlags & kViewSketch) && g->nodeCount > 0) {
    // All contours share one point list, and counts holds the number of points of each. A move
    // node opens a new count; nodes before the first move are left out, since they belong to no
    // contour.
    std::vector<LONGPOINT> polygon;
    std::vector<int32_t> counts;
    const int L = g->layers;
    const int layer = std::clamp(canvas->drawParams.layer, 0, L - 1);
    LONGPOINT previous;
    for (int k = 0; k < g->nodeCount; ++k) {
      const NODE* n = g->GetNode(k);
      const LONGPOINT end(n->X(0, layer, L), n->Y(0, layer, L));
      if (n->Type() == nMOVE) {
        counts.push_back(0);
      } else if (n->Type() == nCURVE && !counts.empty()) {
        const CURVE c(previous, LONGPOINT(n->X(1, layer, L), n->Y(1, layer, L)),
                      LONGPOINT(n->X(2, layer, L), n->Y(2, layer, L)), end);
        LONGPOINT flat[kMaxFlattenSteps];
        const int f = c.Flatten(flat, 12);
        // The last sample of the curve is left out here, because the end point is added below for
        // lines and curves alike and would otherwise be doubled.
        for (int q = 0; q + 1 < f; ++q) {
          polygon.push_back(canvas->viewMap.ToDeviceXY(flat[q].x, flat[q].y));
          ++counts.back();
        }
      }
      if (!counts.empty()) {
        polygon.push_back(canvas->viewMap.ToDeviceXY(end.x, end.y));
        ++counts.back();
      }
      previous = end;
    }
    dc->SelectBrush(StockBrush(7) ? StockBrush(7) : ToolPen(7));
    if (!polygon.empty()) dc->PolyPolygon(polygon.data(), counts.data(), int32_t(counts.size()), false);
  }
  // The strokes.
  const SKETCHPOINT* p = points.data;
  for (int32_t i = 0; i < points.count; ++i) {
    const int32_t j = p[i].next;
    if (j == i || SkIsAbsentSegment(points, i)) continue;
    // The pen depends on both ends of a segment, so each segment is drawn on its own and not as
    // one long path.
    dc->SelectPen(ToolPen(p[i].selected && p[j].selected ? 2 : 34));
    const LONGPOINT a = m.ToDeviceXY(p[i].x, p[i].y);
    dc->MoveTo(a.x, a.y);
    if (SkIsCurveSegment(points, i)) {
      const CURVE c = SketchSegmentCurve(points, i, j);
      const LONGPOINT c1 = m.ToDeviceXY(c.p1.x, c.p1.y), c2 = m.ToDeviceXY(c.p2.x, c.p2.y),
                      b = m.ToDeviceXY(c.p3.x, c.p3.y);
      dc->CurveTo(c1.x, c1.y, c2.x, c2.y, b.x, b.y);
    } else {
      const LONGPOINT b = m.ToDeviceXY(p[j].x, p[j].y);
      dc->LineTo(b.x, b.y);
    }
  }
  if (SketchSettings().marks) {
    for (int32_t i = 0; i < points.count; ++i) {
      const LONGPOINT d = m.ToDeviceXY(p[i].x, p[i].y);
      dc->SelectPen(ToolPen(p[i].selected ? 2 : 34));
      const uint16_t type = SkTypeOf(p[i]);
      if (type == kSketchCurve) {
        // A diamond.
        dc->MoveTo(d.x - 3, d.y);
        dc->LineTo(d.x, d.y - 3);
        dc->LineTo(d.x + 3, d.y);
        dc->LineTo(d.x, d.y + 3);
        dc->LineTo(d.x - 3, d.y);
      } else if (type == kSketchTangent) {
        // A triangle.
        dc->MoveTo(d.x - 3, d.y + 3);
        dc->LineTo(d.x, d.y - 3);
        dc->LineTo(d.x + 3, d.y + 3);
        dc->LineTo(d.x - 3, d.y + 3);
      } else {
        dc->FrameRect(RectLTRB(d.x - 3, d.y - 3, d.x + 4, d.y + 4), ToolPen(p[i].selected ? 2 : 34));
      }
      if (!(p[i].flags & kSketchStart) || p[i].next == i) continue;
      // The stroke's direction at its start; backwards at an open stroke's end.
      const int32_t toward = p[i].next;
      double ux = double(m.ToDeviceX(p[toward].x) - d.x), uy = double(m.ToDeviceY(p[toward].y) - d.y);
      LONGPOINT base = d;
      // For an open stroke the arrow sits at the last point. The vector to the point before is
      // negated, so the arrow points onward: with the last point at x 50 and the one before at 40,
      // the tip is at 58.
      if (p[i].flags & kSketchOpen) {
        const int32_t last = p[i].prev;
        base = m.ToDeviceXY(p[last].x, p[last].y);
        ux = double(m.ToDeviceX(p[p[last].prev].x) - base.x);
        uy = double(m.ToDeviceY(p[p[last].prev].y) - base.y);
        ux = -ux;
        uy = -uy;
      }
      const double len = std::hypot(ux, uy);
      // Two points on the same pixel give no direction; leaving here avoids a division by zero.
      if (len <= 0) continue;
      ux /= len;
      uy /= len;
      const double tip[2] = {base.x + ux * 8, base.y + uy * 8};
      // Cosine and sine of the angle between the shaft and a barb, about 17 degrees. The loop
      // turns the reversed direction by this angle to each side and draws barbs 4 pixels long.
      const double bx = 10 / std::hypot(10.0, 3.0), by = 3 / std::hypot(10.0, 3.0);
      dc->MoveTo(base.x, base.y);
      dc->LineTo(int32_t(tip[0]), int32_t(tip[1]));
      for (double side : {1.0, -1.0}) {
        const double rx = -(ux * bx - uy * by * side) * 4, ry = -(uy * bx + ux * by * side) * 4;
        dc->MoveTo(int32_t(tip[0]), int32_t(tip[1]));
        dc->LineTo(int32_t(tip[0] + rx), int32_t(tip[1] + ry));
      }
    }
  }
  // Frames the point at which drawing will go on. The open stroke is the last in the array, so its
  // end is the last point; the colour shows that point's type.
  if (strokeOpen && points.count > 0) {
    const SKETCHPOINT& last = p[points.count - 1];
    const LONGPOINT d = m.ToDeviceXY(last.x, last.y);
    const int32_t colour = SkTypeOf(last) == kSketchCurve ? 15 : SkTypeOf(last) == kSketchTangent ? 16 : 2;
    dc->FrameRect(RectLTRB(d.x - 4, d.y - 4, d.x + 5, d.y + 5), ToolPen(colour));
  }
  const int32_t mode = SketchSettings().mode;
  if (dragging && dragIndex >= 0 && dragIndex < points.count && mode >= kSketchModeEdit && mode <= kSketchModeCurve &&
      AfxGetOptionsOrDefaults().EditShowCross && SkTypeOf(p[dragIndex]) != kSketchCurve) {
    Rect client;
    canvas->GetClientRect(&client);
    const LONGPOINT d = m.ToDeviceXY(p[dragIndex].x, p[dragIndex].y);
    dc->SelectPen(ToolPen(2));
    dc->MoveTo(client.left, d.y);
    dc->LineTo(client.right, d.y);
    dc->MoveTo(d.x, client.top);
    dc->LineTo(d.x, client.bottom);
  }
  if (transforming) {
    // The pivot is in font units, so it goes through the canvas's map and not through the sketch
    // map used for the points.
    const LONGPOINT d = canvas->viewMap.ToDeviceXY(dragPoint.x, dragPoint.y);
    dc->DrawMarker(d.x, d.y, 3);
  }
  dc->RestoreDC();
}

void RegisterSketchTool() { RegisterToolMaker(ToolMakerKind::kSketch, SkMakeSketch); }
