// What lies under the mouse (points, zone markers), the zone nearest to a
// command, the command markers, and the editing operations the gestures
// and commands share: deltas over a size range, deleting a command, the
// pixel size.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/glyph/glyph.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/shape_probe_dlg.h"
#include "windows/hinting/tt_options.h"
#include "windows/hinting/tt_tool.h"

namespace {

constexpr int32_t kTthMessageLayout = 553;

// Tests a square and not a circle, edges included: a tolerance of 3 accepts 7 by 7 pixels, so (13,
// 7) is near (10, 10).
bool Near(long ax, long ay, long bx, long by, long tolerance) {
  return std::labs(ax - bx) <= tolerance && std::labs(ay - by) <= tolerance;
}

}  // namespace

// The rendered points are used only when their number matches the interpreter's outline, since
// commands name points by index and an index must mean the same point in both. The reference goes
// stale with the next Update, so it is not to be kept.
const std::vector<TTH_POINT>& TTTOOL::Points() const {
  return hinted.size() == interpreter.outline.size() ? hinted : interpreter.outline;
}

// Returns the first point in index order within 3 pixels, not the nearest one, or -1 if there is
// none. Phantom points get their second, wider chance only after every point has failed the first
// test.
int32_t TTTOOL::HitPoint(uint32_t canvasPoint) const {
  const long h = CanvasH(canvasPoint), v = CanvasV(canvasPoint);
  const std::vector<TTH_POINT>& points = Points();
  const int count = int(points.size());
  for (int i = 0; i < count; ++i) {
    const LONGPOINT d = PointToDevice(points[size_t(i)].x, points[size_t(i)].y);
    if (Near(d.x, d.y, h, v, 3)) return i;
  }
  // The phantom points are also taken 10 pixels below themselves.
  for (int i = std::max(count - 2, 0); i < count; ++i) {
    const LONGPOINT d = PointToDevice(points[size_t(i)].x, points[size_t(i)].y);
    if (Near(d.x, d.y + 10, h, v, 5)) return i;
  }
  return -1;
}

// Gives the device position of a command's marker, based on its first point. A bad command index
// or first point gives (0, 0) as the base, so callers get a position and no error.
LONGPOINT TTTOOL::GetCommandMarker(int32_t index) const {
  if (index < 0 || index >= interpreter.commands.count) return LONGPOINT(0, 0);
  const TTH_BASIC_COMMAND& c = *interpreter.Command(index);
  const std::vector<TTH_POINT>& points = Points();
  auto at = [&](int p) {
    if (p < 0 || p >= int(points.size())) return LONGPOINT(0, 0);
    return PointToDevice(points[size_t(p)].x, points[size_t(p)].y);
  };
  LONGPOINT p = at(c.params[0]);
  // Font units per pixel of the current size, used to turn a delta's shift into a distance on
  // screen.
  const double s = double(interpreter.upm) / std::max(interpreter.ppm, 1);
  switch (c.code) {
    case kTthAlignTop:
      p.y -= 4;
      break;
    case kTthAlignBottom:
      p.y += 4;
      break;
    case kTthSingleLinkH:
    case kTthDoubleLinkH:
    case kTthSingleLinkV:
    case kTthDoubleLinkV:
      // The middle of the curve the link is drawn as.
      p = LinkCurve(c, p, at(c.params[1])).PointAt(0.5);
      break;
    case kTthInterpolateH:
    case kTthInterpolateV:
      p.x += 6, p.y += 6;
      break;
    case kTthMiddleDeltaH:
    case kTthFinalDeltaH:
      // params[1] counts eighths of a pixel. A shift of 4 at 1000 units and 20 ppm with a scale of
      // 1 is 4 * 0.125 * 50 = 25 device pixels. Taking the ceiling after subtracting 0.5 rounds to
      // nearest, with halves going down.
      p.x += long(std::ceil(c.params[1] * 0.125 * s * canvas->viewMap.scaleX - 0.5));
      break;
    case kTthMiddleDeltaV:
    case kTthFinalDeltaV:
      p.y += long(std::ceil(c.params[1] * 0.125 * s * canvas->viewMap.scaleY - 0.5));
      break;
    default:
      break;
  }
  return p;
}

// With both inner points pushed by kLinkPush, the middle of the curve stands three quarters of
// that distance off the straight line. GetCommandMarker relies on this to keep a link's marker
// clear of the line between its points.
CURVE TTTOOL::LinkCurve(const TTH_BASIC_COMMAND& c, LONGPOINT start, LONGPOINT end) const {
  // The inner control points a third of the way from each end, both
  // pushed aside: right of a vertical link, below a horizontal one.
  const LONGPOINT push = c.GetDirection() == 0 ? LONGPOINT(kLinkPush, 0) : LONGPOINT(0, kLinkPush);
  // From 0 to 90 this gives 30, and from 90 back to 0 it gives 60, so the inner points divide the
  // link evenly.
  auto third = [](long from, long to) { return from + long(std::ceil((to - from) * 0.33333 - 0.5)); };
  const LONGPOINT c1(third(start.x, end.x) + push.x, third(start.y, end.y) + push.y);
  const LONGPOINT c2(third(end.x, start.x) + push.x, third(end.y, start.y) + push.y);
  return CURVE(start, c1, c2, end);
}

// Returns a command index or -1. The current size's deltas are tried first, so one of them wins
// over another command whose marker lies at the same place.
int32_t TTTOOL::HitCommandMarker(uint32_t canvasPoint) const {
  const long h = CanvasH(canvasPoint), v = CanvasV(canvasPoint);
  const bool vertical = Direction() == 0;
  // The deltas of the current size first, within 4 pixels.
  for (int i = 0; i < interpreter.commands.count; ++i) {
    const TTH_BASIC_COMMAND& c = *interpreter.Command(i);
    const bool ofDirection = vertical ? (c.code == kTthMiddleDeltaV || c.code == kTthFinalDeltaV)
                                      : (c.code == kTthMiddleDeltaH || c.code == kTthFinalDeltaH);
    // A delta covers the sizes params[2] to params[3], both included; those that leave out the
    // current size are skipped in this pass.
    if (!ofDirection || c.params[2] > interpreter.ppm || c.params[3] < interpreter.ppm) continue;
    const LONGPOINT m = GetCommandMarker(i);
    if (Near(m.x, m.y, h, v, 4)) return i;
  }
  // Then every command of the direction, within 5.
  static constexpr int kVertical[] = {1, 2, 4, 6, 8, 14, 21, 23};
  // A code in neither list can be hit only as a delta in the pass above, so a new kind of command
  // needs an entry here to become clickable.
  static constexpr int kHorizontal[] = {3, 5, 7, 13};
  for (int i = 0; i < interpreter.commands.count; ++i) {
    const int code = interpreter.Command(i)->code;
    const bool ofDirection =
        vertical ? std::find(std::begin(kVertical), std::end(kVertical), code) != std::end(kVertical)
                 : std::find(std::begin(kHorizontal), std::end(kHorizontal), code) != std::end(kHorizontal);
    if (!ofDirection) continue;
    const LONGPOINT m = GetCommandMarker(i);
    if (Near(m.x, m.y, h, v, 5)) return i;
  }
  return -1;
}

// The result is an index into interpreter.problems, not a command index. The marker sits 4 pixels
// right of and below that of its command, so the two can be told apart.
int32_t TTTOOL::HitProblemMarker(uint32_t canvasPoint) const {
  const long h = CanvasH(canvasPoint), v = CanvasV(canvasPoint);
  for (size_t i = 0; i < interpreter.problems.size(); ++i) {
    // Only the problems of the direction shown have markers.
    if (interpreter.problems[i].direction != Direction()) continue;
    const LONGPOINT m = GetCommandMarker(interpreter.problems[i].command);
    if (Near(m.x + 4, m.y + 4, h, v, 5)) return int32_t(i);
  }
  return -1;
}

// The key is noted before the dialog opens, so lastMessage is already set while DoModal runs; a
// null key is noted as an empty string.
void TTTOOL::ShowMessageAt(uint32_t canvasPoint, const char* key) {
  lastMessage = key ? key : "";
  CShapeProbeDlg box(kTthMessageLayout, canvas, CanvasH(canvasPoint), CanvasV(canvasPoint), key);
  box.DoModal();
}

// Zones share one numbering: bottom zones first, then top zones. With 3 bottom zones, top zone 1
// is 4 and its marker is at x = 2 + 2 * 4 = 10. FindNearestZone counts the same way.
int32_t TTTOOL::HitZoneMarker(uint32_t canvasPoint) const {
  const long h = CanvasH(canvasPoint), v = CanvasV(canvasPoint);
  const int n = int(interpreter.baseBottomZones.size());
  for (int i = 0; i < n; ++i) {
    const long y = canvas->viewMap.ToDeviceY(interpreter.baseBottomZones[size_t(i)].position);
    if (Near(2 + 2 * i, y, h, v, 5)) return i;
  }
  for (int j = 0; j < int(interpreter.baseTopZones.size()); ++j) {
    const long y = canvas->viewMap.ToDeviceY(interpreter.baseTopZones[size_t(j)].position);
    if (Near(2 + 2 * (n + j), y, h, v, 5)) return n + j;
  }
  return -1;
}

// Finds the zone nearest to the command's first point, by the interpreter's outline and in font
// units. A zone that holds the point ends the search with distance 0. Without zones the result is
// -1 and the distance 1000000.
int32_t TTTOOL::FindNearestZone(const TTH_BASIC_COMMAND& c, int32_t* distance) const {
  int32_t best = 1000000, result = -1;
  const int glyphPoints = int(interpreter.outline.size()) - 2;
  int y = 0;
  // Phantom points and point numbers out of range leave y at 0, so they are measured from the
  // baseline.
  if (c.params[0] >= 0 && c.params[0] < glyphPoints) y = int(UnitsOf64(interpreter.outline[size_t(c.params[0])].y));
  auto consider = [&](int a, int b, int index) {
    const int lo = std::min(a, b), hi = std::max(a, b);
    int gap;
    if (y < lo - 2)
      gap = lo - y - 2;
    else if (y <= hi + 2)
      return true;
    else
      gap = y - hi - 2;
    // The gap is counted from the zone widened by 2 units: for a zone from -15 to 0, y = -16 is
    // inside and y = -20 is 3 away. The strict comparison keeps the earlier zone on a tie.
    if (gap < best) best = gap, result = index;
    return false;
  };
  const int n = int(interpreter.baseBottomZones.size());
  for (int i = 0; i < n; ++i) {
    const TTH_ZONE& z = interpreter.baseBottomZones[size_t(i)];
    // A bottom zone reaches down from its position by its width, while a top zone, below, reaches
    // up.
    if (consider(z.position - z.width, z.position, i)) {
      if (distance) *distance = 0;
      return i;
    }
  }
  for (int j = 0; j < int(interpreter.baseTopZones.size()); ++j) {
    const TTH_ZONE& z = interpreter.baseTopZones[size_t(j)];
    if (consider(z.position, z.position + z.width, n + j)) {
      if (distance) *distance = 0;
      return n + j;
    }
  }
  if (distance) *distance = best;
  return result;
}

// Splits each delta into one command per size, so that SetDelta can change a single size. A delta
// of shift 3 over 10 to 12 becomes three commands with the order kept, and deltas without a shift
// are deleted. Command indexes taken before the call no longer hold.
void TTTOOL::NormalizeDeltaCommands() {
  std::vector<TTH_BASIC_COMMAND*> kept;
  for (int i = 0; i < interpreter.commands.count; ++i) {
    TTH_BASIC_COMMAND* c = interpreter.Command(i);
    if (!c->IsDelta()) {
      kept.push_back(c);
      continue;
    }
    if (c->params[1] == 0) {
      delete c;
      continue;
    }
    // Both ends are read before params[3] is overwritten, as the loop still needs the old end. The
    // original command stays on as the delta of the first size.
    const int first = c->params[2], last = c->params[3];
    c->params[3] = first;
    kept.push_back(c);
    for (int size = first + 1; size <= last; ++size) {
      auto* more = static_cast<TTH_BASIC_COMMAND*>(interpreter.CreateCommand(c->code));
      if (!more) continue;
      more->params[0] = c->params[0];
      more->params[1] = c->params[1];
      more->params[2] = more->params[3] = size;
      kept.push_back(more);
    }
  }
  // The array holds pointers and those in kept are appended again, so RemoveAt must only empty the
  // array and not free the commands.
  interpreter.commands.RemoveAt(0, interpreter.commands.count);
  for (TTH_BASIC_COMMAND* c : kept) interpreter.Append(c);
}

// Applies one shift to every size from deltaFirst to deltaLast. A shift of 0 removes the deltas
// there, and a deltaLast below deltaFirst is read as the single size deltaFirst.
void TTTOOL::SetDelta(bool horizontal, int32_t shift, int32_t point, bool final) {
  if (point < 0) return;
  const int first = deltaFirst, last = std::max(deltaFirst, deltaLast);
  NormalizeDeltaCommands();
  const int code =
      final ? (horizontal ? kTthFinalDeltaH : kTthFinalDeltaV) : (horizontal ? kTthMiddleDeltaH : kTthMiddleDeltaV);
  for (int size = first; size <= last; ++size) {
    // The exact match on (size, size) works because the ranges have just been split. Nothing found
    // with shift 0 falls through all three branches, as there is nothing to remove.
    const int at = interpreter.FindCommand(code, point, size, size);
    if (at < 0 && shift != 0) {
      auto* c = static_cast<TTH_BASIC_COMMAND*>(interpreter.CreateCommand(code));
      if (!c) continue;
      c->params[0] = point;
      c->params[1] = shift;
      c->params[2] = c->params[3] = size;
      interpreter.Append(c);
    } else if (at >= 0 && shift != 0) {
      interpreter.Command(at)->params[1] = shift;
    } else if (at >= 0) {
      interpreter.DeleteCommand(at);
    }
  }
}

void TTTOOL::DeleteCommand(int32_t index, bool whole) {
  if (index < 0 || index >= interpreter.commands.count || !canvas->glyph) return;
  ToolWillChange(canvas, 0);
  const TTH_BASIC_COMMAND& c = *interpreter.Command(index);
  // For a delta without whole, just the selected sizes go: a delta over 10 to 14 with 12 selected
  // keeps 10, 11, 13 and 14. The values are passed by copy, which matters because SetDelta may
  // delete the command c refers to.
  if (!whole && c.IsDelta())
    SetDelta(c.code == kTthMiddleDeltaH || c.code == kTthFinalDeltaH, 0, c.params[0],
             c.code == kTthFinalDeltaH || c.code == kTthFinalDeltaV);
  else
    interpreter.DeleteCommand(index);
  // The hot command is held by index, which may mean another command after the deletion.
  hotCommand = -1;
  // The program is saved to the glyph before Update, whose export builds the test font from the
  // font's glyphs and not from the interpreter's command list.
  interpreter.SaveProgram(canvas->glyph);
  ToolChanged(canvas);
  Update(-1, true, true);
}

void TTTOOL::SetPPM(int32_t size) {
  // Values outside the range are pulled in: 1 becomes 2 and 200 becomes 128. The clamped size is
  // what Update, the delta range and the options panel all receive.
  size = std::clamp(size, 2, 128);
  // No export is needed, since the loaded test font serves every size and is merely rendered again
  // at the new one.
  Update(size, false, false);
  // The delta range shrinks to the new size, so a following SetDelta touches this size alone until
  // a range is chosen again.
  deltaFirst = deltaLast = size;
  if (optionsPanel) optionsPanel->SetSize(size);
}
