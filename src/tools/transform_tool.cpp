// The transform tool.
#include "tools/transform_tool.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "framework/window_services.h"
#include "geometry/editing/glyph_hit_test.h"
#include "graphics/afxdc.h"
#include "graphics/pix_pat_brush.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/point_functions.h"
#include "model/outline/contour.h"
#include "tools/edit_tool.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

// The arrow and space keys, in the numbering shared by GetAsyncKeyState and the key argument of
// OnKeyDown.
enum : uint32_t {
  kTransformKeyLeft = 123,
  kTransformKeyRight = 124,
  kTransformKeyDown = 125,
  kTransformKeyUp = 126,
  kTransformKeySpace = 49,
};
constexpr int16_t kTransformOwnCursor = 216;
// Fifteen degrees, the step of the Shift constraints.
constexpr double kTransformAngleStep = 0.2617993877991;
constexpr double kTransformDegrees = 180.0 / M_PI;

// The caller receives a new tool; the last two maker arguments play no part here.
TOOL* MakeTransform(CEditWnd* canvas, TOOL* parent, int32_t, uint32_t) { return new TRANSFORMTOOL(canvas, parent); }

bool TransformKeyHeld(uint32_t key) { return (GetAsyncKeyState(int32_t(key)) & 0x8000) != 0; }

// The nearest integer, with an exact half going to the lower neighbour: 2.5 gives 2, 2.6 gives 3
// and -2.5 gives -3.
int32_t RoundHalfUp(double v) { return int32_t(std::ceil(v - 0.5)); }

LONGPOINT TransformPoint(int32_t x, int32_t y) {
  LONGPOINT p;
  p.x = x;
  p.y = y;
  return p;
}

bool SamePoint(LONGPOINT a, LONGPOINT b) { return a.x == b.x && a.y == b.y; }

// The doubled centre as the glyph operations take it; false where it leaves
// the 16-bit range.
bool DoubledCentre(LONGPOINT c, uint32_t* packed) {
  // A coordinate of 16383 doubles to 32766 and passes; 16384 gives 32768 and fails. On failure
  // `packed` stays untouched, so callers must check the answer before using it.
  if (std::abs(2 * c.x) > INT16_MAX || std::abs(2 * c.y) > INT16_MAX) return false;
  *packed = PackShortPoint(int32_t(2 * c.x), int32_t(2 * c.y));
  return true;
}

// The array lives on this stack frame, so the pointer sent is good only until this function
// returns.
void SendPanelValues(double a, double b) {
  const double values[2] = {a, b};
  SendPanelCommand(kTransformPanelValues, reinterpret_cast<LPARAM>(values));
}

}  // namespace

// ---- Point transformations of the handles ---------------------------------------------

LONGPOINT TRANSFORMTOOL::ScalePoint(LONGPOINT p, const double f[2], const double c[2]) {
  // Each axis stretches its distance from the centre: x = 300 with centre 100 and factor 1.5 gives
  // 100 + 200 * 1.5 = 400. A negative factor mirrors the point across the centre.
  return TransformPoint(RoundHalfUp(c[0] + (double(p.x) - c[0]) * f[0]),
                        RoundHalfUp(c[1] + (double(p.y) - c[1]) * f[1]));
}

// t holds the sine in t[0] and the cosine in t[1]; positive angles turn counterclockwise with y
// upward. With t = {1, 0}, a point 10 to the right of the centre lands 10 above it.
LONGPOINT TRANSFORMTOOL::RotatePoint(LONGPOINT p, const double t[2], const double c[2]) {
  const double dx = double(p.x) - c[0], dy = double(p.y) - c[1];
  return TransformPoint(RoundHalfUp(c[0] + dx * t[1] - dy * t[0]), RoundHalfUp(c[1] + dy * t[1] + dx * t[0]));
}

// k[0] shifts x by the height above the centre and k[1] shifts y by the distance to its right:
// with k[0] = 0.2, a point 100 above moves 20 to the right. Both results come from the unslanted
// p, and the casts cut towards zero instead of rounding.
LONGPOINT TRANSFORMTOOL::SlantPoint(LONGPOINT p, const double k[2], const double c[2]) {
  return TransformPoint(int32_t(double(p.x) + (double(p.y) - c[1]) * k[0]),
                        int32_t(double(p.y) + (double(p.x) - c[0]) * k[1]));
}

// ---- Construction ------------------------------------------------------------------------

TRANSFORMTOOL::TRANSFORMTOOL(CEditWnd* owner, TOOL* lender) : TOOL(owner, lender) {
  ToolAnnounce(canvas);
  // The feedback is shown from the start, and `tracking` says so.
  tracking = 1;
  cursorId = kTransformOwnCursor;
  kind = kToolKindTransform;
  Initialise();
}

// The capture is released only if this canvas holds it, so another window's capture survives.
// HideFeedback then clears `tracking` and repaints the canvas, which takes the handles off the
// screen.
TRANSFORMTOOL::~TRANSFORMTOOL() {
  source.reset();
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  ToolSendToFrame(canvas, kMsgCloseToolPanel, 0, 0);
  PostToMainWindow(kMsgToolDone, 0, 0);
  HideFeedback();
}

LONGPOINT TRANSFORMTOOL::ToFont(uint32_t point) const {
  return canvas->viewMap.ToFontXY(CanvasH(point), CanvasV(point));
}

// The full restart on a glyph: FollowGlyph takes over the outline, then cursor and canvas are
// refreshed. Besides the constructor, a press or a key calls it when the canvas shows another
// glyph object than `lastGlyph`.
void TRANSFORMTOOL::Initialise() {
  if (!FollowGlyph()) return;
  RefreshCursor();
  canvas->Invalidate();
}

bool TRANSFORMTOOL::FollowGlyph() {
  layer = std::max(canvas->drawParams.layer, 0);
  if (!canvas->HasGlyph()) return false;
  GLYPH* g = canvas->glyph;
  // The index is compared before it is stored below. A centre the user has moved therefore
  // survives when the same glyph is taken up again, and a glyph with another index gets a fresh
  // one.
  ComputeHandles(canvas->glyphIndex != glyphIndex);
  glyphIndex = canvas->glyphIndex;
  UpdateDeviceHandles();
  source.reset(CONTOUR::ConstructCopy(g));
  done = 0;
  // Another glyph object needs an undo step of its own, so its first change must find this flag
  // cleared.
  if (g != lastGlyph) transformBegun = 0;
  lastGlyph = g;
  return true;
}

// Places the seven handles in font units from the box of the selected points: 0 to 3 are the
// corners top left, top right, bottom right and bottom left, 4 is the middle of the top side, 5
// the middle of the right side and 6 the centre. Without newCentre, handle 6 stays where it is.
void TRANSFORMTOOL::ComputeHandles(bool newCentre) {
  const GLYPH* g = canvas->glyph;
  if (!g) return;
  const int L = g->layers, l = std::min(layer, L - 1);
  // The points the glyph operations move: a selected node's own point, its
  // second control point and the first control point of a curve after it.
  auto boxOf = [&](bool selectedOnly, __RECT<long>* box) {
    bool any = false;
    auto add = [&](const NODE* n, int p) {
      // The first point sets the box, because the caller's box holds no meaningful values to widen
      // yet.
      const int32_t x = n->X(p, l, L), y = n->Y(p, l, L);
      if (!any) {
        *box = __RECT<long>(x, y, x, y);
        any = true;
        return;
      }
      box->left = std::min<int32_t>(box->left, x);
      box->right = std::max<int32_t>(box->right, x);
      box->top = std::min<int32_t>(box->top, y);
      box->bottom = std::max<int32_t>(box->bottom, y);
    };
    for (int i = 0; i < g->nodeCount; ++i) {
      const NODE* n = g->GetNode(i);
      if (selectedOnly && !n->IsSelected()) continue;
      add(n, 0);
      if (n->Type() == nCURVE) add(n, 2);
      if (i + 1 < g->nodeCount && g->GetNode(i + 1)->Type() == nCURVE) add(g->GetNode(i + 1), 1);
    }
    return any;
  };
  __RECT<long> box;
  // With nothing selected the tool works on the whole glyph, and ApplyToNodes passes this flag on.
  // A glyph without nodes gets an empty box at the origin.
  wholeGlyph = 0;
  if (!boxOf(true, &box)) {
    wholeGlyph = 1;
    if (!boxOf(false, &box)) box = __RECT<long>(0, 0, 0, 0);
  }
  // `top` collected the smallest y, so y0 is the lower side in font units, where y grows upward.
  const int32_t x0 = box.left, x1 = box.right, y0 = box.top, y1 = box.bottom;
  // Option puts the centre on the glyph's zero point. Otherwise it is the middle of the box in
  // whole units: sides at 0 and 101 give 50.
  if (newCentre) {
    handles[6] =
        IsOptionDown() ? TransformPoint(g->rpoint[0], g->rpoint[1]) : TransformPoint((x0 + x1) / 2, (y0 + y1) / 2);
  }
  handles[0] = TransformPoint(x0, y1);
  handles[1] = TransformPoint(x1, y1);
  handles[2] = TransformPoint(x1, y0);
  handles[3] = TransformPoint(x0, y0);
  handles[4] = TransformPoint((x0 + x1) / 2, y1);
  handles[5] = TransformPoint(x1, (y0 + y1) / 2);
}

void TRANSFORMTOOL::UpdateDeviceHandles() {
  for (int i = 0; i < 7; ++i)
    deviceHandles[i] = canvas->viewMap.ToDeviceXY(int32_t(handles[i].x), int32_t(handles[i].y));
}

// Answers what a press at this point would drag: 0 to 3 scale, 4 slants sideways, 5 rotates, 6
// moves the centre, 7 (inside the box) moves the glyph, 8 slants vertically, -1 is nothing.
// Command turns the right handle from rotation into slanting and the top handle from slanting into
// rotation. It also writes `armHandle`, the handle a rotation is led by.
int32_t TRANSFORMTOOL::HitHandle(uint32_t point, bool command) {
  armHandle = 5;
  const int32_t h = CanvasH(point), v = CanvasV(point);
  int32_t k = -1;
  // The lowest number wins where handles overlap, so on a tiny box a corner is taken before the
  // centre.
  for (int i = 0; i < 7 && k < 0; ++i)
    if (std::abs(deviceHandles[i].x - h) <= 3 && std::abs(deviceHandles[i].y - v) <= 3) k = i;
  if (k < 0) {
    const LONGRECT r(deviceHandles[0], deviceHandles[2]);
    return h >= r.left && h <= r.right && v >= r.top && v <= r.bottom ? 7 : -1;
  }
  if (command && k == 5) return 8;
  if (command && k == 4) {
    armHandle = 4;
    return 5;
  }
  return k;
}

// ---- Press, drag, release ----------------------------------------------------------------

void TRANSFORMTOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  // A second press during a drag must not replace the saved start state.
  if (dragKind != -1 || !canvas->HasGlyph()) return;
  // The window may have gone to another glyph, which keeps the tool.
  if (canvas->glyph != lastGlyph) Initialise();
  const int32_t k = HitHandle(point, (flags & kToolCommandKey) != 0);
  if (k < 0) return;
  GLYPH* g = canvas->glyph;
  const int L = g->layers, l = std::min(layer, L - 1);
  // The node positions at the press, which OnMouseMove hands to SnapPoint. They are collected now
  // because the nodes themselves move during the drag.
  snapPoints.SetSize(0);
  for (int i = 0; i < g->nodeCount; ++i) {
    const uint32_t p = g->GetNode(i)->GetPoint(0, l, L);
    snapPoints.Append(&p, 1);
  }
  // ApplyTransform goes back to this copy before each application, so it must be taken before the
  // first move changes the outline.
  source.reset(CONTOUR::ConstructCopy(g));
  dragKind = k;
  // Start values that change nothing: factors of 1, and the sine and cosine of a zero angle.
  // During a slant `turn` holds the two slopes instead.
  factors[0] = factors[1] = 1.0;
  turn[0] = 0.0;
  turn[1] = 1.0;
  const bool option = (flags & kToolOptionKey) || IsOptionDown();
  // The unit vector from the centre to a handle, the zero direction of a rotation: an offset of
  // (30, 40) has length 50 and gives (0.6, 0.8). A centre lying on the handle has no direction, so
  // the arm then points right and no division by zero occurs.
  auto unitArm = [&](int handle) {
    const double dx = double(handles[handle].x - handles[6].x), dy = double(handles[handle].y - handles[6].y);
    const double len = std::hypot(dx, dy);
    arm[0] = len > 0 ? dx / len : 1.0;
    arm[1] = len > 0 ? dy / len : 0.0;
  };
  int32_t pivotHandle = 6, page = 0;
  switch (k) {
    case 0:
    case 1:
    case 2:
    case 3:
      // The opposite corner stays fixed, such as 2 for corner 0 or 1 for corner 3; with Option the
      // centre does.
      pivotHandle = option ? 6 : (k + 2) % 4;
      page = 2;
      break;
    case 4:
      unitArm(4);
      page = 3;
      break;
    case 5:
      unitArm(armHandle);
      page = 1;
      break;
    case 8:
      unitArm(5);
      page = 3;
      break;
    case 7: {
      // Where the box was grabbed, relative to its top left corner. Subtracting this on a move
      // keeps the box from jumping to the pointer.
      const LONGPOINT f = ToFont(point);
      grabOffset[0] = int32_t(f.x - handles[0].x);
      grabOffset[1] = int32_t(f.y - handles[0].y);
      break;
    }
    default:
      break;
  }
  SendPanelCommand(kTransformPanelPage, page);
  canvas->SetCapture();
  // Scaling, slanting and rotating start again from these positions on a move. The second copy
  // records which area of the screen holds feedback to be erased.
  std::copy(std::begin(handles), std::end(handles), std::begin(savedHandles));
  std::copy(std::begin(deviceHandles), std::end(deviceHandles), std::begin(invalidatedHandles));
  pivot = handles[pivotHandle];
  devicePivot = deviceHandles[pivotHandle];
  grabVector[0] = grabVector[1] = 0;
  if (k <= 3) {
    // The vector from the fixed point to the grabbed corner is the divisor of the scale factors: a
    // width of 200 with the pointer at 300 gives 1.5. A zero component tells OnMouseMove to use
    // 1.0 and not divide.
    const LONGPOINT grab = ToFont(PackCanvasPoint(int32_t(deviceHandles[k].x), int32_t(deviceHandles[k].y)));
    grabVector[0] = int32_t(grab.x - pivot.x);
    grabVector[1] = int32_t(grab.y - pivot.y);
    // A side shorter than 4 pixels keeps its factor at 1.
    if (std::abs(RoundHalfUp(grabVector[0] * canvas->viewMap.scaleX)) < 4) grabVector[0] = 0;
    if (std::abs(RoundHalfUp(grabVector[1] * canvas->viewMap.scaleY)) < 4) grabVector[1] = 0;
  }
}

// One step of a drag. The pointer is snapped first, then constrained by Shift, and the result
// gives the values of the transformation. The handles follow, and ApplyTransform brings the
// outline to the same state.
void TRANSFORMTOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  if (dragKind == -1 || !canvas->HasGlyph()) return;
  GLYPH* g = canvas->glyph;
  const bool shift = (flags & kToolShiftKey) || IsShiftKeyDown();
  const bool option = (flags & kToolOptionKey) || IsOptionDown();
  const bool command = (flags & kToolCommandKey) != 0;
  ClampPoint(&point);
  LONGPOINT f = ToFont(point);
  uint32_t packed = PackShortPoint(int32_t(f.x), int32_t(f.y));
  SnapToFontLines(&packed, point);
  SnapPoint(g, ToolDrawParams(canvas), AfxGetOptionsOrDefaults().EditHitDistance, int(canvas->snapFlags), &packed,
            canvas->font ? canvas->font->guides : nullptr, nullptr, &snapPoints);
  auto angleSnap = [&](LONGPOINT origin) {
    packed = SnapAngle(PackShortPoint(int32_t(origin.x), int32_t(origin.y)), packed, kTransformAngleStep);
  };
  if (shift) {
    switch (dragKind) {
      case 4:
        angleSnap(handles[6]);
        break;
      case 5: {
        const LONGPOINT s = SnapRotation(handles[6], TransformPoint(PackedX(packed), PackedY(packed)));
        packed = PackShortPoint(int32_t(s.x), int32_t(s.y));
        break;
      }
      case 6:
        // For this drag `pivot` is the centre's place at the press, so the constraint is measured
        // from there and not from the moving centre.
        angleSnap(pivot);
        break;
      case 7:
        // The saved corner plus the grab offset is the press point again, so the glyph moves along
        // multiples of fifteen degrees from where the drag began.
        angleSnap(
            TransformPoint(int32_t(savedHandles[0].x) + grabOffset[0], int32_t(savedHandles[0].y) + grabOffset[1]));
        break;
      default:
        break;
    }
  }
  const LONGPOINT p = TransformPoint(PackedX(packed), PackedY(packed));
  if (dragKind == 5) {
    const int32_t i = DirectionCursor(point);
    if (i != cursorIndex) {
      cursorIndex = i;
      SetAppCursor(cursors[i]);
    }
  }
  // Nothing is applied while the snapped point matches the handle's present place. This also keeps
  // such a move from opening an undo step.
  if (dragKind <= 3 || dragKind == 6) {
    if (SamePoint(p, handles[dragKind])) return;
  } else if (dragKind == 7) {
    if (p.x - grabOffset[0] == handles[0].x && p.y - grabOffset[1] == handles[0].y) return;
  }
  const LONGPOINT e = option ? handles[6] : pivot;
  if (dragKind == 7) {
    // A move adds the difference to the handles as they stand. With the corner saved at 100 and
    // now at 110, a grab offset of 5 and the pointer at 120, dx is 5 and the corner goes to 115;
    // ApplyTransform then offsets the original outline by the total of 15.
    const int32_t dx = int32_t(p.x - grabOffset[0] - handles[0].x), dy = int32_t(p.y - grabOffset[1] - handles[0].y);
    // Option leaves handle 6 out, so the centre stays behind while the glyph moves.
    for (int i = 0; i < (option ? 6 : 7); ++i) {
      handles[i].x += dx;
      handles[i].y += dy;
    }
    UpdateDeviceHandles();
    ApplyTransform(e);
    return;
  }
  if (dragKind == 6) {
    // The glyph stays; only the feedback moves.
    handles[6] = p;
    UpdateDeviceHandles();
    InvalidateChange();
    return;
  }
  const double ex = double(e.x), ey = double(e.y);
  const double dx = double(p.x) - ex, dy = double(p.y) - ey;
  const double len = std::hypot(dx, dy);
  // The dot product with the arm gives the cosine and the cross product the sine. With the arm
  // pointing right and the pointer straight above, the sine is 1 and the cosine 0. A pointer on
  // the fixed point has no direction, so the last angle stays.
  if (len > 0) {
    const double ux = dx / len, uy = dy / len;
    turn[1] = ux * arm[0] + uy * arm[1];
    turn[0] = arm[0] * uy - ux * arm[1];
  }
  // The factors carry a sign: with a grab width of 200, a pointer 100 beyond the fixed point gives
  // -0.5, which mirrors and halves.
  double sx = grabVector[0] ? dx / grabVector[0] : 1.0;
  double sy = grabVector[1] ? dy / grabVector[1] : 1.0;
  if (!shift) {
    // Command scales along one axis by dropping the factor nearer to 1 in size: 1.2 and 0.9 become
    // 1.2 and 1.
    if (command) {
      if (std::abs(std::abs(sx) - 1.0) <= std::abs(std::abs(sy) - 1.0))
        sx = 1.0;
      else
        sy = 1.0;
    }
  } else {
    // Shift keeps the proportions: the larger size counts for both axes and each keeps its sign,
    // so -0.5 and 2 become -2 and 2.
    if (std::abs(sx) < std::abs(sy))
      sx = std::copysign(std::abs(sy), sx);
    else
      sy = std::copysign(std::abs(sx), sy);
    // Command with Shift allows whole factors only, 1.6 becoming 2. A factor rounded to 0 would
    // flatten the outline, so it becomes 1.
    if (command) {
      sx = std::ceil(sx - 0.5);
      sy = std::ceil(sy - 0.5);
      if (sx == 0.0) sx = 1.0;
      if (sy == 0.0) sy = 1.0;
    }
  }
  factors[0] = sx;
  factors[1] = sy;
  // Starting from the saved handles keeps rounding from adding up over the moves.
  std::copy(std::begin(savedHandles), std::end(savedHandles), std::begin(handles));
  const double c[2] = {ex, ey};
  if (dragKind <= 3) {
    for (int i = 0; i < (option ? 6 : 7); ++i) handles[i] = ScalePoint(handles[i], factors, c);
  } else if (dragKind == 4 || dragKind == 8) {
    // A third of the em is the travel that makes a slope of 1. At 1000 units per em, 100 units
    // sideways give 0.3, about 16.7 degrees, whatever the height of the box.
    const double b = canvas->font ? canvas->font->UnitsPerEm() / 3.0 : 333.33;
    if (dragKind == 4) {
      turn[0] = double(p.x - savedHandles[4].x) / b;
      turn[1] = 0.0;
    } else {
      turn[0] = 0.0;
      turn[1] = double(p.y - savedHandles[5].y) / b;
    }
    for (int i = 0; i < 6; ++i) handles[i] = SlantPoint(handles[i], turn, c);
  } else if (dragKind == 5) {
    for (int i = 0; i < 6; ++i) handles[i] = RotatePoint(handles[i], turn, c);
  }
  UpdateDeviceHandles();
  ApplyTransform(e);
}

// The meaning of `reference` depends on the callback: the doubled centre for scaling, slanting and
// rotating, the packed offset for a move, which needs no values.
void TRANSFORMTOOL::ApplyToNodes(uint32_t (*f)(uint32_t, const double*, uint32_t), const double* values,
                                 uint32_t reference) {
  canvas->glyph->ApplyToSelectedNodes(ToolDrawParams(canvas), f, values, reference, wholeGlyph != 0);
}

// Applies the current drag to the outline as it was at the press, so successive moves replace each
// other and do not compound. The handles must already be in place, as a move reads its offset from
// them.
void TRANSFORMTOOL::ApplyTransform(LONGPOINT centre) {
  GLYPH* g = canvas->glyph;
  if (!g || !source) return;
  // The flag stays set after the release, so later drags and arrow keys on the same glyph object
  // open no further step.
  if (!transformBegun) {
    ToolWillChange(canvas, 0);
    g->ClearTrueTypeCaches();
    transformBegun = 1;
  }
  // Back to the outline of the press, then the whole transformation.
  const int L = g->layers;
  // Copying node by node needs the same number of nodes and layers on both sides; otherwise the
  // whole contour is assigned.
  if (source->nodeCount == g->nodeCount && source->layers == L) {
    for (int i = 0; i < g->nodeCount; ++i) NODE::Copy(g->GetNode(i), source->GetNode(i), L);
  } else {
    g->CONTOUR::Assign(source.get());
  }
  uint32_t reference = 0;
  switch (dragKind) {
    case 0:
    case 1:
    case 2:
    case 3:
      // A centre outside the doubled 16-bit range applies nothing, which leaves the outline as
      // restored above.
      if (!DoubledCentre(centre, &reference)) break;
      ApplyToNodes(ScalePointCallback, factors, reference);
      SendPanelCommand(kTransformPanelValues, reinterpret_cast<LPARAM>(factors));
      break;
    case 4:
    case 8: {
      if (!DoubledCentre(handles[6], &reference)) break;
      ApplyToNodes(SkewPointCallback, turn, reference);
      const double k = dragKind == 4 ? turn[0] : turn[1];
      SendPanelValues(std::atan(k) * kTransformDegrees, 0.0);
      break;
    }
    case 5:
      if (!DoubledCentre(handles[6], &reference)) break;
      ApplyToNodes(RotatePointCallback, turn, reference);
      // Taking sine and cosine together gives the full range from -180 to 180 degrees, which the
      // slope of a slant does not need.
      SendPanelValues(std::atan2(turn[0], turn[1]) * kTransformDegrees, 0.0);
      break;
    case 7: {
      const int32_t ox = int32_t(handles[0].x - savedHandles[0].x), oy = int32_t(handles[0].y - savedHandles[0].y);
      ApplyToNodes(OffsetPointCallback, nullptr, PackShortPoint(ox, oy));
      SendPanelValues(double(int16_t(ox)), double(int16_t(oy)));
      break;
    }
    default:
      break;
  }
  ClearEditProblems(g);
  InvalidateChange();
}

// Repaints the old and the new place of the feedback together; covering the new one alone would
// leave traces of the old.
void TRANSFORMTOOL::InvalidateChange() {
  // The markers reach 5 pixels beyond a handle, the rotation arm's arrow
  // head 8.
  constexpr int32_t kMargin = 10;
  // The reversed limits let the first handle set all four sides, and 64 bits leave room for the
  // margin before the clamp to the 16-bit Rect.
  int64_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (const LONGPOINT* set : {deviceHandles, invalidatedHandles}) {
    for (int i = 0; i < 7; ++i) {
      left = std::min<int64_t>(left, set[i].x);
      right = std::max<int64_t>(right, set[i].x);
      top = std::min<int64_t>(top, set[i].y);
      bottom = std::max<int64_t>(bottom, set[i].y);
    }
  }
  auto clamp16 = [](int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); };
  canvas->InvalidateClientArea(Rect{clamp16(top - kMargin), clamp16(left - kMargin), clamp16(bottom + kMargin + 1),
                                    clamp16(right + kMargin + 1)});
  canvas->InvalidateEditRect();
  std::copy(std::begin(deviceHandles), std::end(deviceHandles), std::begin(invalidatedHandles));
}

void TRANSFORMTOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  if (dragKind == -1) return;
  // The box stands upright again around the result.
  ComputeHandles(false);
  UpdateDeviceHandles();
  // The drag ends before the repaint, so that UpdateWindow already draws the idle box with its
  // seven markers.
  dragKind = -1;
  canvas->Invalidate();
  canvas->UpdateWindow();
  ToolChanged(canvas);
}

// Turns p about c to the nearest multiple of fifteen degrees from the arm, keeping its distance:
// 40 degrees becomes 45. A point on the centre has no angle and comes back unchanged.
LONGPOINT TRANSFORMTOOL::SnapRotation(LONGPOINT c, LONGPOINT p) const {
  const double dx = double(p.x - c.x), dy = double(p.y - c.y);
  const double d = std::hypot(dx, dy);
  if (d == 0) return p;
  const double ux = dx / d, uy = dy / d;
  const double theta = std::atan2(arm[0] * uy - ux * arm[1], arm[0] * ux + arm[1] * uy);
  const double snapped = kTransformAngleStep * std::ceil(theta / kTransformAngleStep - 0.5);
  const double s = std::sin(snapped), co = std::cos(snapped);
  const double rx = arm[0] * co - arm[1] * s, ry = arm[1] * co + arm[0] * s;
  return TransformPoint(int16_t(RoundHalfUp(double(c.x) + d * rx)), int16_t(RoundHalfUp(double(c.y) + d * ry)));
}

// Picks one of eight cursors by the direction from the centre, in sectors of 45 degrees counted
// counterclockwise from 3 at the right: 50 degrees gives 4, straight up 5. Left is 7 and takes
// both ends of the range, as the angle jumps from 180 to -180 there.
int32_t TRANSFORMTOOL::DirectionCursor(uint32_t point) const {
  const int32_t dx = CanvasH(point) - int32_t(deviceHandles[6].x);
  const int32_t dy = int32_t(deviceHandles[6].y) - CanvasV(point);  // upward
  double a = 0.0;
  if (dx == 0)
    a = dy > 0 ? 90.0 : dy < 0 ? -90.0 : 0.0;
  else
    a = std::atan2(double(dy), double(dx)) * kTransformDegrees;
  if (a > -22.5 && a < 22.5) return 3;
  if (a >= 22.5 && a < 67.5) return 4;
  if (a >= 67.5 && a < 112.5) return 5;
  if (a >= 112.5 && a < 157.5) return 6;
  if (a >= 157.5 || a <= -157.5) return 7;
  if (a <= -112.5) return 8;
  if (a <= -67.5) return 9;
  return 10;
}

// ---- Keys ----------------------------------------------------------------------------------

void TRANSFORMTOOL::OnKeyDown(uint32_t key, uint32_t, uint32_t modifiers) {
  if (dragKind != -1 || !canvas->HasGlyph()) return;
  // The space bar alone belongs to the canvas's hand tool.
  if (TransformKeyHeld(kTransformKeySpace) && AFXHost::GetCapture() != canvas) return;
  if (canvas->glyph != lastGlyph) Initialise();
  const bool command = (modifiers & kToolCommandKey) || IsCommandKeyDown();
  const bool shift = (modifiers & kToolShiftKey) || IsShiftKeyDown();
  // Command takes precedence over Shift when both are held.
  const int32_t step = command ? 100 : shift ? int32_t(AfxGetOptionsOrDefaults().Shift10) : 1;
  const int32_t dy = TransformKeyHeld(kTransformKeyDown) ? -step : TransformKeyHeld(kTransformKeyUp) ? step : 0;
  const int32_t dx = TransformKeyHeld(kTransformKeyLeft) ? -step : TransformKeyHeld(kTransformKeyRight) ? step : 0;
  ShowCursor();
  int32_t ox = 0, oy = 0;
  // A second arrow key first moves along its own axis and sets `diagonal`; later events add the
  // other axis. With Right held, the first Up at step 1 moves by (0, 1) and its repeat by (1, 1).
  switch (key) {
    case kTransformKeyRight:
    case kTransformKeyLeft:
      ox = key == kTransformKeyRight ? step : -step;
      oy = diagonal ? dy : 0;
      if (dy != 0) diagonal = 1;
      break;
    case kTransformKeyDown:
    case kTransformKeyUp:
      oy = key == kTransformKeyUp ? step : -step;
      ox = diagonal ? dx : 0;
      if (dx != 0) diagonal = 1;
      break;
    default:
      break;
  }
  if (ox == 0 && oy == 0) return;
  GLYPH* g = canvas->glyph;
  if (!transformBegun) {
    ToolWillChange(canvas, 0);
    g->ClearTrueTypeData();
    transformBegun = 1;
  }
  // Unlike a drag, a key step offsets the live outline, so repeated steps add up.
  ApplyToNodes(OffsetPointCallback, nullptr, PackShortPoint(ox, oy));
  // The centre is moved by hand because ComputeHandles(false) rebuilds just the other six handles
  // from the moved outline.
  handles[6].x += ox;
  handles[6].y += oy;
  ComputeHandles(false);
  UpdateDeviceHandles();
  canvas->Invalidate();
  ToolChanged(canvas);
}

void TRANSFORMTOOL::OnKeyUp(uint32_t, uint32_t, uint32_t) {
  ShowCursor();
  // Diagonal movement lasts until all four arrow keys are up, so letting go of one does not end
  // it.
  if (!TransformKeyHeld(kTransformKeyLeft) && !TransformKeyHeld(kTransformKeyRight) &&
      !TransformKeyHeld(kTransformKeyDown) && !TransformKeyHeld(kTransformKeyUp))
    diagonal = 0;
}

// ---- Other tool operations -------------------------------------------------------------

void TRANSFORMTOOL::OnLayerChanged() {
  // The points have other positions in another layer, so the box and also the centre are computed
  // anew.
  layer = std::max(canvas->drawParams.layer, 0);
  ComputeHandles(true);
  UpdateDeviceHandles();
  canvas->Invalidate();
}

void TRANSFORMTOOL::OnGlyphChanged() {
  OnUndoBegin(canvas->glyphIndex);
  OnUndoEnd();
  canvas->Invalidate();
}

void TRANSFORMTOOL::ShowCursor() {
  // HitHandle writes `armHandle`, so running it during a rotation could switch the arm being
  // dragged.
  if (dragKind != -1 || !MouseOverCanvas()) return;
  const uint32_t mouse = MouseCanvasPoint();
  int16_t id = cursorId;
  switch (HitHandle(mouse, IsCommandKeyDown())) {
    case 0:
    case 2:
      id = cursors[1];
      break;
    case 1:
    case 3:
      id = cursors[2];
      break;
    case 4:
      id = cursors[11];
      break;
    case 5:
      // Remembered so that OnMouseMove sets the cursor again only when the direction reaches
      // another sector.
      cursorIndex = DirectionCursor(mouse);
      id = cursors[cursorIndex];
      break;
    case 6:
      id = cursors[0];
      break;
    case 8:
      id = cursors[12];
      break;
    default:
      break;
  }
  SetAppCursor(id);
}

void TRANSFORMTOOL::OnReturn() {
  done = 1;
  PostToMainWindow(kMsgToolDone, 0, 0);
  ToolSendToFrame(canvas, kMsgCloseToolPanel, 0, 0);
  Finish();
}

void TRANSFORMTOOL::OnEscape() {
  done = 1;
  // The glyph window undoes the tool's change, which re-initialises it.
  if (transformBegun) SendToMainWindow(kMsgRevertToolEdit, 0, 0);
  // Taking up the glyph again clears `done` in FollowGlyph, so OnReturn has to set it once more.
  OnReturn();
}

void TRANSFORMTOOL::GetModeState(uint32_t, bool* enabled, bool* checked) {
  if (enabled) *enabled = true;
  if (checked) *checked = false;
}

// Reports the unsnapped mouse position and, during a drag, the values of the transformation. The
// bits in `fields` say what is filled in: 3 for x and y, 15 with dx and dy, 35 with the angle, 47
// with both. Factors and slopes are sent as hundredths, 1.5 as 150.
int32_t TRANSFORMTOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char*, char*) {
  const LONGPOINT f = ToFont(MouseCanvasPoint());
  if (value1) *value1 = int32_t(f.x);
  if (value2) *value2 = int32_t(f.y);
  METERINFO info;
  info.x = int32_t(f.x);
  info.y = int32_t(f.y);
  if (const GLYPH* g = canvas->glyph) {
    info.originX = g->rpoint[0];
    info.originY = g->rpoint[1];
  }
  info.fields = 3;
  switch (dragKind) {
    case 0:
    case 1:
    case 2:
    case 3:
      info.fields = 15;
      info.dx = RoundHalfUp(factors[0] * 100.0);
      info.dy = RoundHalfUp(factors[1] * 100.0);
      break;
    case 7:
      info.fields = 15;
      info.dx = int32_t(handles[0].x - savedHandles[0].x);
      info.dy = int32_t(handles[0].y - savedHandles[0].y);
      break;
    case 4:
    case 8: {
      info.fields = 47;
      info.dx = RoundHalfUp(turn[0] * 100.0);
      info.dy = RoundHalfUp(turn[1] * 100.0);
      const double k = dragKind == 4 ? turn[0] : turn[1];
      info.angle = k == 0.0 ? 0.0 : std::atan2(k, 1.0) * kTransformDegrees;
      break;
    }
    case 5:
      info.fields = 35;
      if (turn[1] == 0.0)
        info.angle = turn[0] > 0 ? 90.0 : turn[0] < 0 ? -90.0 : 0.0;
      else
        info.angle = std::atan2(turn[0], turn[1]) * kTransformDegrees;
      break;
    default:
      break;
  }
  ToolSendToFrame(canvas, kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&info));
  return 3;
}

// ---- Feedback ------------------------------------------------------------------------------

void TRANSFORMTOOL::HideFeedback() {
  tracking = 0;
  canvas->Invalidate();
}

void TRANSFORMTOOL::Paint(AFXDC* dc) {
  if (!tracking || !canvas->HasGlyph()) return;
  // FollowGlyph alone is enough here; Initialise would also invalidate the canvas in the middle of
  // its paint.
  if (canvas->glyph != lastGlyph) FollowGlyph();
  // While idle the view may have moved since the handles were placed.
  if (dragKind == -1) UpdateDeviceHandles();
  DrawFeedback(dc);
}

void TRANSFORMTOOL::DrawFeedback(AFXDC* dc) {
  const LONGPOINT* d = deviceHandles;
  auto x = [&](int i) { return int32_t(d[i].x); };
  auto y = [&](int i) { return int32_t(d[i].y); };
  auto line = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    dc->MoveTo(x0, y0);
    dc->LineTo(x1, y1);
  };
  // Closes the shape by returning to the first handle; the list must not be empty.
  auto outline = [&](std::initializer_list<int> order) {
    const int* first = order.begin();
    dc->MoveTo(x(*first), y(*first));
    for (const int* i = first + 1; i != order.end(); ++i) dc->LineTo(x(*i), y(*i));
    dc->LineTo(x(*first), y(*first));
  };
  // Pairs with RestoreDC at the end, so the pen and drawing mode chosen below do not leak into
  // later painting.
  dc->SaveDC();
  dc->SetROP2(10);
  switch (dragKind) {
    case -1:
    case 7: {
      // The sides, with gaps at the handles, and all seven markers. The
      // sides are drawn over, not inverted: the box lies on the outline's
      // extremes, which inverting would wipe out.
      dc->SelectPen(ToolPen(7));
      dc->SetROP2(8);
      line(x(0) + 4, y(0), x(4) - 2, y(4));
      line(x(4) + 3, y(4), x(1) - 3, y(1));
      line(x(3) + 4, y(3), x(2) - 3, y(2));
      line(x(0), y(0) + 4, x(3), y(3) - 3);
      line(x(1), y(1) + 4, x(5), y(5) - 3);
      line(x(5), y(5) + 4, x(2), y(2) - 3);
      for (int i = 0; i < 4; ++i) dc->DrawMarker(x(i), y(i), 2);
      dc->DrawMarker(x(4), y(4), 1);
      dc->DrawMarker(x(5), y(5), 0);
      dc->DrawMarker(x(6), y(6), 3);
      break;
    }
    case 0:
    case 1:
    case 2:
    case 3:
      dc->SelectPen(ToolPen(7));
      dc->SetROP2(10);
      line(x(0) + 4, y(0), x(1) - 3, y(1));
      line(x(3) + 4, y(3), x(2) - 3, y(2));
      line(x(0), y(0) + 4, x(3), y(3) - 3);
      line(x(1), y(1) + 4, x(2), y(2) - 3);
      for (int i = 0; i < 4; ++i) dc->DrawMarker(x(i), y(i), 2);
      break;
    case 4:
    case 8:
      dc->SelectPen(ToolPen(7));
      dc->SetROP2(10);
      // A slanted box is no longer upright, so the corners are joined directly, without the gaps
      // that suit level sides.
      outline({0, 1, 2, 3});
      dc->DrawMarker(x(6), y(6), 3);
      break;
    case 5: {
      dc->SelectPen(ToolPen(7));
      dc->SetROP2(10);
      outline({1, 2, 3, 0});
      const int a = armHandle;
      dc->MoveTo(x(6), y(6));
      // An arm shorter than 2 pixels is drawn as a plain line, without the arrow head.
      if (std::hypot(double(x(a) - x(6)), double(y(a) - y(6))) >= 2.0)
        dc->LineToWithArrow(x(a), y(a), 8);
      else
        dc->LineTo(x(a), y(a));
      dc->DrawMarker(x(5), y(5), 0);
      dc->DrawMarker(x(6), y(6), 3);
      break;
    }
    case 6:
      dc->DrawMarker(x(6), y(6), 3);
      break;
    default:
      break;
  }
  dc->RestoreDC();
}

void RegisterTransformTool() { RegisterToolMaker(ToolMakerKind::kTransform, MakeTransform); }
