// The graph window of the axis dialogs.
#include "windows/dialogs/graph_wnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/window_messages.h"
#include "graphics/afxdc.h"
#include "graphics/color_word.h"
#include "graphics/stock_objects.h"
#include "platform/carbon/carbon_events.h"
#include "windows/preview/host_geometry.h"

namespace {

constexpr uint32_t kCommandKey = 0x100, kShiftKey = 0x200, kSecondaryButton = 2;
// OnArrowKey tests these four codes as one unbroken range, from the left arrow to the up arrow.
constexpr uint32_t kLeftArrow = 123, kRightArrow = 124, kDownArrow = 125, kUpArrow = 126;
constexpr int32_t kHitDistance = 3;

// An exact half goes down: 2.5 gives 2 and -2.5 gives -3, while 2.6 gives 3.
int32_t RoundHalfUp(double v) { return int32_t(std::ceil(v - 0.5)); }

LONGPOINT Device(const VIEWMAP& map, LONGPOINT p) { return map.ToDeviceXY(int32_t(p.x), int32_t(p.y)); }

}  // namespace

bool IsPointNear(LONGPOINT a, LONGPOINT b, int32_t d) {
  // The reach is a square, not a circle: with d = 3 an offset of (3, 3) is near and (4, 0) is not.
  // The differences are taken in 64 bits so that distant coordinates cannot overflow.
  return std::llabs(int64_t(a.x) - b.x) <= d && std::llabs(int64_t(a.y) - b.y) <= d;
}

void GRAPHCURVE::Init(uint16_t f, int32_t lx, int32_t ly, int32_t ux, int32_t uy) {
  // A curve can be used again: its old points and dirty box go. The four limits take effect only
  // where MovePoint finds the matching bit in the flags.
  points.RemoveAt(0, points.count);
  std::fill(std::begin(dirty), std::end(dirty), 0);
  flags = f;
  lowerX = lx;
  lowerY = ly;
  upperX = ux;
  upperY = uy;
}

void GRAPHCURVE::AddPoint(int32_t x, int32_t y) {
  // Neither order nor limits are checked here. Points are to be added with rising x, because
  // MovePoint keeps each point between its neighbours.
  const LONGPOINT p{x, y};
  points.Append(&p, 1);
}

CGraphWnd::CGraphWnd() = default;

CGraphWnd::~CGraphWnd() { DeleteCurves(); }

int CGraphWnd::Create(const Rect& rect, AFXHost* parent, int32_t id) {
  const int made = AFXHost::Create(0x50000000u, rect, parent, id);
  UpdateLayout();
  return made;
}

void CGraphWnd::AddCurve(GRAPHCURVE* curve) {
  if (!curve) return;
  // The window owns the curve from here on and frees it with delete, so it must come from new and
  // must not be added twice.
  curves.push_back(curve);
  Invalidate();
}

void CGraphWnd::DeleteCurves() {
  for (GRAPHCURVE* c : curves) delete c;
  curves.clear();
  // The drag and the selection hold indexes into the curves just freed, so they are reset with
  // them. Nothing is redrawn or reported here.
  dragging = false;
  selectedPoint = selectedCurve = -1;
}

void CGraphWnd::Notify(int32_t code, LPARAM value) {
  // The parent receives the code as wParam and the value as lParam; a window without a parent
  // reports nothing.
  if (AFXHost* parent = GetParent()) parent->SendMessage(kMsgPanelCommand, WPARAM(code), value);
}

void CGraphWnd::ClearSelection(bool redraw) {
  if (selectedPoint < 0) return;
  const GRAPHCURVE* curve = Curve(selectedCurve);
  const int32_t point = selectedPoint;
  // The selection is reset before the parent is told, so a parent that asks back already finds
  // none; the old point is kept aside for the redraw.
  selectedPoint = selectedCurve = -1;
  if (redraw && curve && point < curve->Count()) RedrawMarker(Device(viewMap, curve->At(point)));
  Notify(kSelectionChanged, -1);
}

void CGraphWnd::SelectPoint(int32_t point, int32_t curve, bool redraw) {
  const bool none = selectedPoint < 0;
  selectedPoint = point;
  selectedCurve = curve;
  if (redraw) {
    const GRAPHCURVE* c = Curve(curve);
    // With no earlier selection only the new marker needs drawing. Otherwise the old marker has to
    // vanish too, so the whole window is redrawn.
    if (none && c && point >= 0 && point < c->Count())
      RedrawMarker(Device(viewMap, c->At(point)));
    else
      Invalidate();
  }
  Notify(kSelectionChanged, point);
}

void CGraphWnd::RedrawMarker(LONGPOINT d) {
  // Rect takes top, left, bottom, right. The area covers the selection frame of OnPaint, which
  // reaches from 5 pixels before the point to 5 after it, with a pixel to spare.
  InvalidateClientArea(Rect{int16_t(d.y - 6), int16_t(d.x - 6), int16_t(d.y + 7), int16_t(d.x + 7)});
}

void CGraphWnd::RedrawDirty(const GRAPHCURVE& c, int32_t before, int32_t up, int32_t after, int32_t down) {
  // dirty holds left, top, right and bottom in device pixels, as MovePoint leaves them; the
  // arguments add room for what is drawn around the points.
  const Rect r{int16_t(std::min(c.dirty[1], c.dirty[3]) - up), int16_t(std::min(c.dirty[0], c.dirty[2]) - before),
               int16_t(std::max(c.dirty[1], c.dirty[3]) + down), int16_t(std::max(c.dirty[0], c.dirty[2]) + after)};
  InvalidateClientArea(r);
}

void CGraphWnd::UpdateLayout() {
  marginTopRight = 18;
  marginLeftBottom = (displayFlags & kTickLabels) ? 22 : 18;
  const LONGRECT client = HostClientRect(this);
  const __RECT<long> plot{client.left + marginLeftBottom, client.top + marginTopRight, client.right - marginTopRight,
                          client.bottom - marginLeftBottom};
  __RECT<long> range{lowerX, lowerY, upperX, upperY};
  // An empty plot area or value range has no usable scale, so the previous map and ticks are kept.
  if (plot.right <= plot.left || plot.bottom <= plot.top || upperX <= lowerX || upperY <= lowerY) return;
  // The map is fitted twice: this first fit gives the scale from which the tick spacing follows,
  // and the second starts the range on a tick.
  viewMap.Fit(plot, range, false, 16, true, false, 1.0);
  auto spacing = [](int32_t step, double scale) {
    if (step <= 0) return 10;
    // Ticks are a whole number of grid steps, about 10 pixels apart. Step 10 at scale 0.1 gives 10
    // / 1 = 10 steps, so a tick every 100 units; at scale 4 it gives 0.25, which rounds to 0, and
    // the step itself is used.
    const int32_t r = RoundHalfUp(10.0 / (std::fabs(scale) * step));
    return r > 0 ? step * r : step;
  };
  // The lower bound of 1 keeps the divisions below from dividing by zero, and the upper one fits
  // the 16-bit field.
  tickSpacingX = int16_t(std::clamp(spacing(gridStepX, viewMap.scaleX), 1, 32767));
  tickSpacingY = int16_t(std::clamp(spacing(gridStepY, viewMap.scaleY), 1, 32767));
  const int32_t left = viewMap.ToFontX(int32_t(client.left)), right = viewMap.ToFontX(int32_t(client.right));
  const int32_t y0 = viewMap.ToFontY(int32_t(client.top)), y1 = viewMap.ToFontY(int32_t(client.bottom));
  firstTickX = left / tickSpacingX;
  // The last tick is rounded up so that the ticks reach the edge: 95 at spacing 10 gives (95 + 9)
  // / 10 = 10, the tick at 100.
  lastTickX = (right + tickSpacingX - 1) / tickSpacingX;
  // Device y and font y can run in opposite directions, so the smaller and the larger end are
  // sorted out first.
  firstTickY = std::min(y0, y1) / tickSpacingY;
  lastTickY = (std::max(y0, y1) + tickSpacingY - 1) / tickSpacingY;
  range.left = firstTickX * tickSpacingX;
  range.top = firstTickY * tickSpacingY;
  if (range.right > range.left && range.bottom > range.top) viewMap.Fit(plot, range, false, 16, true, false, 1.0);
  Invalidate();
}

int32_t CGraphWnd::HitTest(const GRAPHCURVE& curve, const VIEWMAP& map, LONGPOINT mouse, double* t) {
  *t = 0.0;
  // All points are tried before any segment, so a point wins over the lines that meet in it. It is
  // reported with t = 0.
  for (int32_t i = 0; i < curve.Count(); ++i)
    if (IsPointNear(Device(map, curve.At(i)), mouse, kHitDistance)) return i;
  for (int32_t i = 1; i < curve.Count(); ++i) {
    const LONGPOINT a = Device(map, curve.At(i - 1)), b = Device(map, curve.At(i));
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, length2 = dx * dx + dy * dy;
    // Two points on the same pixel make a segment without length, which would divide by zero
    // below.
    if (length2 <= 0) continue;
    // The mouse is projected onto the segment. From (0, 0) to (10, 0) with the mouse at (4, 2), u
    // is 40 / 100 = 0.4 and the foot (4, 0) is 2 pixels away, so it is a hit.
    const double u = ((double(mouse.x) - a.x) * dx + (double(mouse.y) - a.y) * dy) / length2;
    if (u <= 0.0 || u >= 1.0) continue;
    const double px = a.x + u * dx, py = a.y + u * dy;
    if (std::hypot(px - mouse.x, py - mouse.y) <= kHitDistance) {
      *t = u;
      // A segment is named by the index of its end point, so i is at least 1 and t runs from point
      // i - 1 to point i.
      return i;
    }
  }
  return -1;
}

void CGraphWnd::InsertPoint(GRAPHCURVE* curve, int32_t i, double t) {
  if (!curve || i < 1 || i >= curve->Count()) return;
  const LONGPOINT a = curve->At(i - 1), b = curve->At(i);
  // Between (0, 0) and (100, 50) at t = 0.25 the new point is (25, 12), as 12.5 rounds down. It
  // takes index i, and the former point i moves up by one.
  const LONGPOINT p{a.x + RoundHalfUp(double(b.x - a.x) * t), a.y + RoundHalfUp(double(b.y - a.y) * t)};
  curve->points.InsertAt(&p, i, 1);
}

void CGraphWnd::MovePoint(GRAPHCURVE* c, const VIEWMAP& map, int32_t i, LONGPOINT wanted) {
  if (!c || i < 0 || i >= c->Count()) return;
  const int32_t last = c->Count() - 1;
  const LONGPOINT old = c->At(i);
  // An end point has one neighbour, which then stands for both prev and next; a lone point stands
  // for itself. That way the dirty box below needs no special case.
  const LONGPOINT prev = c->At(i > 0 ? i - 1 : std::min(1, last));
  const LONGPOINT next = c->At(i < last ? i + 1 : std::max(0, last - 1));
  auto limitY = [c](int64_t y) {
    if (c->flags & GRAPHCURVE::kLowerY) y = std::max<int64_t>(y, c->lowerY);
    if (c->flags & GRAPHCURVE::kUpperY) y = std::min<int64_t>(y, c->upperY);
    return int32_t(y);
  };
  LONGPOINT p = old;
  if (i > 0 && i < last) {
    p.y = limitY(wanted.y);
    // An inner point stays at least one unit from each neighbour: between x = 10 and x = 20 it can
    // go from 11 to 19. The inner max keeps the upper bound from falling below the lower one,
    // which std::clamp does not allow.
    p.x = int32_t(std::clamp<int64_t>(wanted.x, prev.x + 1, std::max<int64_t>(prev.x + 1, next.x - 1)));
  } else if (last == 0) {
    p = {int32_t(wanted.x), limitY(wanted.y)};
  } else {
    const bool first = i == 0;
    int64_t x = wanted.x;
    if (first) {
      if (c->flags & GRAPHCURVE::kLowerX) x = std::max<int64_t>(x, c->lowerX);
      // The neighbour is applied after the curve's own limit, so the order of the points wins when
      // the two conflict.
      x = std::min<int64_t>(x, next.x - 1);
    } else {
      if (c->flags & GRAPHCURVE::kUpperX) x = std::min<int64_t>(x, c->upperX);
      x = std::max<int64_t>(x, prev.x + 1);
    }
    // Ends that move horizontally keep their y, and ends that move vertically keep their x. If
    // both flags are set, horizontal wins.
    if (c->flags & GRAPHCURVE::kEndsHorizontal) {
      p.x = int32_t(x);
    } else if (c->flags & GRAPHCURVE::kEndsVertical) {
      p.y = limitY(wanted.y);
    } else {
      p = {int32_t(x), limitY(wanted.y)};
    }
  }
  c->points.data[i] = p;
  // Moving a point changes both lines that meet in it, so the box spans the neighbours as well as
  // the old and new places, in device pixels.
  const LONGPOINT box[4] = {Device(map, prev), Device(map, next), Device(map, old), Device(map, p)};
  c->dirty[0] = c->dirty[2] = int32_t(box[0].x);
  c->dirty[1] = c->dirty[3] = int32_t(box[0].y);
  for (const LONGPOINT& d : box) {
    c->dirty[0] = std::min(c->dirty[0], int32_t(d.x));
    c->dirty[1] = std::min(c->dirty[1], int32_t(d.y));
    c->dirty[2] = std::max(c->dirty[2], int32_t(d.x));
    c->dirty[3] = std::max(c->dirty[3], int32_t(d.y));
  }
}

void CGraphWnd::OnMouseDown(LONGPOINT mouse, uint32_t modifiers, bool secondary) {
  if (dragging) return;
  SetFocus();
  for (int32_t k = 0; k < int32_t(curves.size()); ++k) {
    GRAPHCURVE* c = curves[size_t(k)];
    double t = 0.0;
    const int32_t hit = HitTest(*c, viewMap, mouse, &t);
    // Curves are tried in the order they were added, and the first one hit takes the click.
    if (hit < 0) continue;
    hitT = t;
    if (!(modifiers & kCommandKey) && !secondary) {
      dragging = true;
      dragCurve = k;
      dragPoint = hit;
      // On a segment the nearer end is selected: a hit on segment 3 at t = 0.3 selects point 2, at
      // t = 0.5 point 3. dragPoint keeps the segment's index, since DragTo chooses the moving end
      // from hitT.
      SelectPoint(t == 0.0 || t >= 0.5 ? hit : hit - 1, k, true);
      SetCapture();
      return;
    }
    // With the command key or the secondary button a click adds a point, but not on an existing
    // point (t = 0) or close behind the segment's start.
    if (t <= 0.05 || hit < 1) return;
    // A negative maxPoints means no limit.
    if (maxPoints >= 0 && c->Count() == maxPoints) {
      SysBeep(1);
      ClearSelection(true);
      return;
    }
    InsertPoint(c, hit, t);
    Invalidate();
    // The new point took the index hit, so that index now selects it.
    SelectPoint(hit, k, true);
    Notify(kCurveChanged, 0);
    return;
  }
  ClearSelection(true);
}

void CGraphWnd::DragTo(LONGPOINT m) {
  GRAPHCURVE* c = Curve(dragCurve);
  if (!c || dragPoint < 0 || dragPoint >= c->Count()) return;
  int32_t moved = dragPoint;
  LONGPOINT wanted = m;
  // A segment caught away from its ends is bent at the grabbed place; otherwise the point itself
  // follows the mouse.
  if (hitT > 0.01 && hitT < 0.99 && dragPoint >= 1) {
    const LONGPOINT p0 = c->At(dragPoint - 1), p1 = c->At(dragPoint);
    if (hitT < 0.5) {
      moved = dragPoint - 1;
      // The far end stays and the near one moves so that the grabbed place stays under the mouse.
      // From (0, 0) to (100, 0), caught at 0.25 and dragged to (25, 30), the start goes to (0,
      // 40). As the nearer end moves, the divisor is at least 0.5 and the mouse's way is at most
      // doubled.
      wanted = {p1.x + RoundHalfUp(double(m.x - p1.x) / (1.0 - hitT)),
                p1.y + RoundHalfUp(double(m.y - p1.y) / (1.0 - hitT))};
    } else {
      wanted = {p0.x + RoundHalfUp(double(m.x - p0.x) / hitT), p0.y + RoundHalfUp(double(m.y - p0.y) / hitT)};
    }
  }
  MovePoint(c, viewMap, moved, wanted);
  // The wider room above and to the right is where OnPaint usually writes the value of an end
  // point.
  RedrawDirty(*c, 8, 18, 40, 8);
  Notify(kPointMoved, moved);
}

void CGraphWnd::OnMouseMove(LONGPOINT mouse) {
  if (!dragging) return;
  // Dragging works in font units, while the hit test on mouse down used device pixels.
  DragTo(viewMap.ToFontXY(int32_t(mouse.x), int32_t(mouse.y)));
}

void CGraphWnd::OnMouseUp() {
  if (!dragging) return;
  ReleaseCapture();
  // The drag ends before the parent hears of it. A click without movement is reported as a change
  // too.
  dragging = false;
  Notify(kCurveChanged, 0);
}

void CGraphWnd::OnSecondaryDown() {
  if (!dragging) return;
  GRAPHCURVE* c = Curve(dragCurve);
  // An end point stays; the drag goes on.
  if (!c || dragPoint <= 0 || dragPoint >= c->Count() - 1) return;
  const int32_t removed = dragPoint;
  c->points.RemoveAt(removed, 1);
  // Pressing the secondary button during a drag deletes the point. The drag ends here, so the
  // later release of the first button does nothing, and this method has to send kCurveChanged
  // itself.
  dragging = false;
  ReleaseCapture();
  ClearSelection(false);
  Invalidate();
  // The parent hears of the lost selection first, then of the deletion with the point's former
  // index, then of the changed curve.
  Notify(kPointDeleted, removed);
  Notify(kCurveChanged, 0);
}

bool CGraphWnd::OnArrowKey(uint32_t key, uint32_t modifiers) {
  GRAPHCURVE* c = Curve(selectedCurve);
  if (key < kLeftArrow || key > kUpArrow) return false;
  // An arrow key without a selected point still counts as handled, so it is not passed on to the
  // base class.
  if (!c || selectedPoint < 0 || selectedPoint >= c->Count()) return true;
  // The command key wins over shift when both are down.
  const int32_t step = (modifiers & kCommandKey) ? 100 : (modifiers & kShiftKey) ? 10 : 1;
  LONGPOINT p = c->At(selectedPoint);
  if (key == kLeftArrow) p.x -= step;
  if (key == kRightArrow) p.x += step;
  if (key == kDownArrow) p.y -= step;
  if (key == kUpArrow) p.y += step;
  // Going through MovePoint keeps the limits and the order of the points for the keyboard as well.
  MovePoint(c, viewMap, selectedPoint, p);
  RedrawDirty(*c, 8, 18, 40, 8);
  Notify(kPointMoved, selectedPoint);
  return true;
}

LRESULT CGraphWnd::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The position is decoded only on request, because lParam means something else in the other
  // messages.
  auto mouse = [lParam] {
    const Point p = PointFromParam(lParam);
    return LONGPOINT{p.h, p.v};
  };
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 1;
    case WM_SIZE:
      UpdateLayout();
      return AFXHost::WindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
      OnMouseDown(mouse(), uint32_t(wParam), (uint32_t(wParam) & kSecondaryButton) != 0);
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMove(mouse());
      return 1;
    case WM_LBUTTONUP:
      OnMouseUp();
      return 1;
    case WM_RBUTTONDOWN:
      OnSecondaryDown();
      return 1;
    case WM_RBUTTONUP:
      return 1;
    case WM_KEYDOWN:
      // A key press carries its modifiers in the upper half of lParam, while a mouse press has
      // them in wParam.
      if (OnArrowKey(uint32_t(wParam), uint32_t(lParam) >> 16)) return 1;
      return AFXHost::WindowProc(message, wParam, lParam);
    default:
      return AFXHost::WindowProc(message, wParam, lParam);
  }
}

void CGraphWnd::OnPaint() {
  if (!GetPane()) return;
  const LONGRECT client = HostClientRect(this);
  AFXDC dc = AFXDC::AFXDCOnHost(GetPane());
  dc.BeginPaint();
  const COLORWORD black = RGB(0, 0, 0), grey = RGB(192, 192, 192), white = RGB(255, 255, 255);
  dc.FillSolidRect(client, white);
  // A sunken frame.
  dc.FillSolidRect(LONGRECT(client.left, client.top, client.right, client.top + 1), RGB(128, 128, 128));
  dc.FillSolidRect(LONGRECT(client.left, client.top, client.left + 1, client.bottom), RGB(128, 128, 128));
  dc.FillSolidRect(LONGRECT(client.left, client.bottom - 1, client.right, client.bottom), RGB(224, 224, 224));
  dc.FillSolidRect(LONGRECT(client.right - 1, client.top, client.right, client.bottom), RGB(224, 224, 224));
  const int32_t top = int32_t(client.top) + marginTopRight, right = int32_t(client.right) - marginTopRight;
  dc.SelectFont(StockFont(3));
  if (displayFlags & kAxes) {
    // This is the corner where the two axes meet, at the first tick of each; the ticks and labels
    // are placed from it.
    const LONGPOINT o = viewMap.ToDeviceXY(firstTickX * tickSpacingX, firstTickY * tickSpacingY);
    char text[16];
    for (int32_t i = firstTickX; i <= lastTickX; ++i) {
      const int32_t x = viewMap.ToDeviceX(i * tickSpacingX);
      if (x > right) break;
      // The first tick has no grey line, as the axis itself is drawn there.
      if (i > firstTickX) dc.FillSolidRect(LONGRECT(x, top, x + 1, o.y), grey);
      dc.FillSolidRect(LONGRECT(x, o.y, x + 1, o.y + 3), black);
      if (displayFlags & kTickLabels) {
        // The divisor scales the label only: tick 3 at spacing 50 with divisor 10 reads 15. A
        // divisor below 1 counts as 1, which rules out a division by zero.
        std::snprintf(text, sizeof text, "%d", int(i * tickSpacingX / std::max<int16_t>(1, labelDivisorX)));
        dc.SetColors(black, white);
        dc.DrawText(LONGRECT(x - 30, o.y + 4, x + 30, o.y + 16), text, DT_CENTER | DT_SINGLELINE, false, 1);
      }
    }
    for (int32_t i = firstTickY; i <= lastTickY; ++i) {
      const int32_t y = viewMap.ToDeviceY(i * tickSpacingY);
      // Higher values lie further up, so once a tick is above the plot the remaining ones are too.
      if (y < top) break;
      if (i > firstTickY) dc.FillSolidRect(LONGRECT(o.x + 1, y, right, y + 1), grey);
      dc.FillSolidRect(LONGRECT(o.x - 3, y, o.x, y + 1), black);
      if (displayFlags & kTickLabels) {
        std::snprintf(text, sizeof text, "%d", int(i * tickSpacingY / std::max<int16_t>(1, labelDivisorY)));
        dc.SetColors(black, white);
        dc.DrawText(LONGRECT(client.left + 2, y - 6, o.x - 4, y + 6), text, DT_RIGHT | DT_SINGLELINE, false, 1);
      }
    }
    dc.FillSolidRect(LONGRECT(o.x, top, o.x + 1, o.y + 1), black);
    dc.FillSolidRect(LONGRECT(o.x, o.y, right, o.y + 1), black);
  }
  dc.SetColors(black, white);
  for (const GRAPHCURVE* c : curves) {
    for (int32_t i = 0; i < c->Count(); ++i) {
      const LONGPOINT d = Device(viewMap, c->At(i));
      if (i == 0)
        dc.MoveTo(int32_t(d.x), int32_t(d.y));
      else
        dc.LineTo(int32_t(d.x), int32_t(d.y));
    }
    for (int32_t i = 0; i < c->Count(); ++i) {
      const LONGPOINT d = Device(viewMap, c->At(i));
      const bool end = i == 0 || i == c->Count() - 1;
      if (displayFlags & kMarkers) {
        const int32_t r = end ? 2 : 1;
        dc.FillSolidRect(LONGRECT(d.x - r, d.y - r, d.x + r + 1, d.y + r + 1), black);
      }
      if ((displayFlags & kEndValues) && end) {
        char text[16];
        // Only the x of an end point is written, in font units.
        std::snprintf(text, sizeof text, "%ld", long(c->At(i).x));
        SIZE size{};
        dc.GetTextExtentPoint(text, int32_t(std::strlen(text)), &size);
        LONGRECT box(d.x + 3, d.y - int32_t(size.cy) - 3, d.x + int32_t(size.cx) + 10, d.y - 1);
        // Near the right edge the value stands left of the point.
        if (box.right > client.right - 2) {
          box.right = d.x - 3;
          box.left = box.right - int32_t(size.cx) - 7;
        }
        dc.SetColors(black, white);
        dc.FillSolidRect(box, white);
        dc.DrawText(box, text, DT_SINGLELINE, false, 1);
      }
    }
  }
  // The selection is checked against the curve again, because its points may have changed since it
  // was made. Drawn last, the frame lies on top, and two nested rectangles make it two pixels
  // thick.
  if (const GRAPHCURVE* c = Curve(selectedCurve); c && selectedPoint >= 0 && selectedPoint < c->Count()) {
    const LONGPOINT d = Device(viewMap, c->At(selectedPoint));
    dc.FrameRectBlack(LONGRECT(d.x - 5, d.y - 5, d.x + 6, d.y + 6));
    dc.FrameRectBlack(LONGRECT(d.x - 4, d.y - 4, d.x + 5, d.y + 5));
  }
  dc.EndPaint();
}
