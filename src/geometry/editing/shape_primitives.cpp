// The shape primitives.
#include "geometry/editing/shape_primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/outline/node.h"
#include "platform/bundle.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Halves go down: 2.5 gives 2 and -2.5 gives -3.
int32_t RoundPrim(double v) { return int32_t(std::ceil(v - 0.5)); }

LONGPOINT Polar(LONGPOINT c, double radius, double angle) {
  return {RoundPrim(double(c.x) + radius * std::cos(angle)), RoundPrim(double(c.y) + radius * std::sin(angle))};
}

// Gives 0 when p lies on the centre, so a handle dragged there has a defined angle.
double AngleTo(LONGPOINT c, LONGPOINT p) { return std::atan2(double(p.y - c.y), double(p.x - c.x)); }

int32_t DistanceTo(LONGPOINT c, LONGPOINT p) {
  return int32_t(RoundPrim(std::hypot(double(p.x - c.x), double(p.y - c.y))));
}

// To the nearest multiple, in radians: 50 degrees with steps of 45 gives 45.
double RoundToMultiple(double angle, double m) { return std::ceil(angle / m - 0.5) * m; }

// The centre and the corners top-left, bottom-left, bottom-right, top-right
// of a box of half sizes w and h.
std::vector<LONGPOINT> BoxHandles(LONGPOINT c, int32_t w, int32_t h) {
  // Other methods index these handles by number, for instance 2 and 4 as opposite corners, so the
  // order must not change.
  return {c, {c.x - w, c.y + h}, {c.x - w, c.y - h}, {c.x + w, c.y - h}, {c.x + w, c.y + h}};
}

// A box corner dragged to p: the half sizes from the centre, equal (the
// larger) with Shift.
void DragBoxCorner(LONGPOINT c, LONGPOINT p, uint32_t flags, int32_t* w, int32_t* h) {
  *w = int32_t(std::abs(p.x - c.x));
  *h = int32_t(std::abs(p.y - c.y));
  // A corner dragged 30 across and 50 up gives half sizes of 50 and 50.
  if (flags & kPrimShiftKey) *w = *h = std::max(*w, *h);
}

}  // namespace

PRIM_BASE::PRIM_BASE(int32_t k) : kind(k) {}

PRIM_BASE::~PRIM_BASE() = default;

void PRIM_BASE::GetName(char* buffer, int32_t size) const {
  if (!buffer || size <= 0) return;
  const std::string text = vx::BundleCopyLocalizedString(NameKey(), NameKey());
  // Leaves room for the terminating zero; a longer name is cut.
  const size_t n = std::min(text.size(), size_t(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

LONGPOINT PRIM_BASE::HandlePoint(int32_t i) const {
  // An index out of range gives the origin. That lets EditProperties place a shape that has no
  // handles yet.
  return i >= 0 && size_t(i) < handles.size() ? handles[size_t(i)] : LONGPOINT{0, 0};
}

// Compares in device units, so the catching square of 3 units each way does not grow or shrink
// with the zoom. The lowest index wins, and so the centre where handles lie on top of each other.
int32_t PRIM_BASE::HitTestHandle(LONGPOINT device) const {
  for (int32_t i = 0; i < HandleCount(); ++i) {
    const LONGPOINT d = ToDevice(HandlePoint(i));
    if (std::abs(d.x - device.x) <= 3 && std::abs(d.y - device.y) <= 3) return i;
  }
  return -1;
}

// Handle 0 carries the whole shape along; the others change its size or angle through DragOther.
void PRIM_BASE::DragHandle(int32_t i, LONGPOINT p, uint32_t flags) {
  if (handles.empty() || i < 0 || i >= HandleCount()) return;
  if (i != 0) {
    DragOther(i, p, flags);
    return;
  }
  // Taken before the loop, which moves handles[0] first.
  const LONGPOINT offset{p.x - handles[0].x, p.y - handles[0].y};
  for (LONGPOINT& h : handles) {
    h.x += offset.x;
    h.y += offset.y;
  }
}

int32_t PRIM_BASE::GetOutline(CONTOUR* out) {
  // Rebuilt on each call, so the outline follows the latest handles. With a null out the caller
  // still learns the node count.
  BuildOutline();
  if (out) out->Assign(&shape);
  return shape.nodeCount;
}

void PRIM_BASE::BoundsOf(const LONGPOINT* points, size_t count, __RECT<long>* bounds) const {
  bounds->SetEmpty();
  // The points are converted one by one before they are joined, so the box is right even where the
  // device's y axis runs the other way.
  for (size_t i = 0; i < count; ++i) bounds->IncludePoint(ToDevice(points[i]));
}

void PRIM_BASE::AddNode(uint16_t header, LONGPOINT p) {
  NODE node;
  const uint32_t point = PackShortPoint(int(p.x), int(p.y));
  NODE::Init(&node, 1, header, &point);
  shape.AppendNode(&node);
}

void PRIM_BASE::AddCurve(uint16_t header, LONGPOINT c1, LONGPOINT c2, LONGPOINT end) {
  NODE node;
  // The end point first, then the two control points.
  const uint32_t points[3] = {PackShortPoint(int(end.x), int(end.y)), PackShortPoint(int(c1.x), int(c1.y)),
                              PackShortPoint(int(c2.x), int(c2.y))};
  NODE::Init(&node, 1, header, points);
  shape.AppendNode(&node);
}

// ---- PRIM_TEST

void PRIM_TEST::Place(LONGPOINT c) { handles = BoxHandles(c, w, h); }

// Which corner is dragged does not matter: the box stays centred and all four corners follow.
void PRIM_TEST::DragOther(int32_t, LONGPOINT p, uint32_t flags) {
  DragBoxCorner(handles[0], p, flags, &w, &h);
  Place(handles[0]);
}

void PRIM_TEST::BuildOutline() {
  shape.FreeNodes();
  // No handles exist until the shape is placed; the outline then stays empty.
  if (handles.size() < 5) return;
  AddNode(nMOVE, handles[1]);
  // Three lines are enough for four sides, because a contour without the open bit closes itself.
  // The drawn polyline below repeats its first point instead.
  for (int k = 2; k <= 4; ++k) AddNode(nLINE, handles[size_t(k)]);
}

void PRIM_TEST::DrawShape(PRIM_PAINTER* painter) const {
  if (handles.size() < 5) return;
  LONGPOINT d[5];
  for (int k = 0; k < 4; ++k) d[k] = ToDevice(handles[size_t(k + 1)]);
  d[4] = d[0];
  painter->Polyline(d, 5);
}

void PRIM_TEST::GetBounds(__RECT<long>* bounds) const { BoundsOf(handles.data(), handles.size(), bounds); }

bool PRIM_TEST::EditProperties(PRIM_DIALOGS* dialogs) {
  // The dialog works with full sizes and the fields hold halves, so an odd width loses a unit: 101
  // is kept as 50 and shows as 100 next time.
  int32_t width = 2 * w, height = 2 * h;
  // Nothing has been stored yet, so a cancelled dialog leaves the shape as it was.
  if (!dialogs || !dialogs->EditSize(&width, &height)) return false;
  w = std::abs(width / 2);
  h = std::abs(height / 2);
  Place(HandlePoint(0));
  return true;
}

// ---- PRIM_RECT

void PRIM_RECT::Place(LONGPOINT c) { handles = {c, Polar(c, w, a), Polar(c, h, a + kPi / 2)}; }

// Handle 1 sits on the width axis and handle 2 a quarter turn ahead on the height axis. Either one
// sets the angle of the whole rectangle and the half size along its own axis.
void PRIM_RECT::DragOther(int32_t i, LONGPOINT p, uint32_t flags) {
  const LONGPOINT c = handles[0];
  double angle = AngleTo(c, p);
  if (flags & kPrimShiftKey) angle = RoundToMultiple(angle, kPi / 4);
  if (i == 1) {
    a = angle;
    w = DistanceTo(c, p);
  } else {
    // Takes the quarter turn off again, so that the angle still refers to the width axis.
    a = angle - kPi / 2;
    h = DistanceTo(c, p);
  }
  Place(c);
}

void PRIM_RECT::Corners(LONGPOINT corners[4]) const {
  const LONGPOINT c = HandlePoint(0);
  // The half diagonal r and its angle b from the width axis give two opposite pairs of corners.
  // With w = 40, h = 30 and a = 0, r is 50 and the corners lie at (40, 30), (-40, 30), (-40, -30)
  // and (40, -30) from the centre, counter-clockwise with y upwards.
  const double b = std::atan2(double(h), double(w)), r = std::hypot(double(w), double(h));
  const double p1x = r * std::cos(a + b), p1y = r * std::sin(a + b);
  const double p2x = r * std::cos(a - b), p2y = r * std::sin(a - b);
  corners[0] = {RoundPrim(c.x + p1x), RoundPrim(c.y + p1y)};
  corners[1] = {RoundPrim(c.x - p2x), RoundPrim(c.y - p2y)};
  corners[2] = {RoundPrim(c.x - p1x), RoundPrim(c.y - p1y)};
  corners[3] = {RoundPrim(c.x + p2x), RoundPrim(c.y + p2y)};
}

void PRIM_RECT::BuildOutline() {
  shape.FreeNodes();
  if (handles.empty()) return;
  LONGPOINT corners[4];
  Corners(corners);
  AddNode(nMOVE, corners[0]);
  for (int k = 1; k < 4; ++k) AddNode(nLINE, corners[k]);
}

void PRIM_RECT::DrawShape(PRIM_PAINTER* painter) const {
  if (handles.empty()) return;
  LONGPOINT corners[4], d[5];
  Corners(corners);
  for (int k = 0; k < 4; ++k) d[k] = ToDevice(corners[k]);
  d[4] = d[0];
  painter->Polyline(d, 5);
}

void PRIM_RECT::GetBounds(__RECT<long>* bounds) const {
  LONGPOINT corners[4];
  Corners(corners);
  BoundsOf(corners, 4, bounds);
}

// ---- PRIM_ELLIPSE

void PRIM_ELLIPSE::BuildOutline() {
  shape.FreeNodes();
  if (handles.size() < 5) return;
  const int32_t left = handles[1].x, top = handles[1].y, bottom = handles[2].y, right = handles[4].x;
  const int32_t cx = (handles[1].x + handles[4].x) / 2, cy = (handles[1].y + handles[2].y) / 2;
  // The lengths of the curve handles, one for each axis, so a box that is not square gives an
  // ellipse.
  const int32_t kx = RoundPrim(kPrimCircleFactor * double(handles[4].x - cx));
  const int32_t ky = RoundPrim(kPrimCircleFactor * double(handles[1].y - cy));
  const uint16_t curve = nCURVE | nFIXED;
  // Four quarter curves run from the left through bottom, right and top. The last ends on the
  // starting point, so no closing line is left over.
  AddNode(nMOVE, {left, cy});
  AddCurve(curve, {left, cy - ky}, {cx - kx, bottom}, {cx, bottom});
  AddCurve(curve, {cx + kx, bottom}, {right, cy - ky}, {right, cy});
  AddCurve(curve, {right, cy + ky}, {cx + kx, top}, {cx, top});
  AddCurve(curve, {cx - kx, top}, {left, cy + ky}, {left, cy});
}

void PRIM_ELLIPSE::DrawShape(PRIM_PAINTER* painter) const {
  if (handles.size() < 5) return;
  __RECT<long> box(ToDevice(handles[3]), ToDevice(handles[1]));
  box.right += 1;
  box.bottom += 1;
  painter->Ellipse(box);
}

// ---- PRIM_STAR

void PRIM_STAR::Place(LONGPOINT c) {
  const double limit = kPi / Count();
  // The limit is half the angle between two outer points, 36 degrees for a star of five. It keeps
  // an inner point between its two outer neighbours.
  t = std::clamp(t, -limit, limit);
  handles = {c, Polar(c, r1, a), Polar(c, r2, a + limit + t)};
}

void PRIM_STAR::DragOther(int32_t i, LONGPOINT p, uint32_t flags) {
  const LONGPOINT c = handles[0];
  const double angle = AngleTo(c, p);
  if (i == 1) {
    // Shift holds the angle to steps of 15 degrees; on the inner handle it clears the twist
    // instead.
    a = (flags & kPrimShiftKey) ? RoundToMultiple(angle, kPi / 12) : angle;
    r1 = DistanceTo(c, p);
  } else {
    r2 = DistanceTo(c, p);
    // The twist is the turn from the untwisted inner point, taken the short
    // way round before Place limits it.
    t = (flags & kPrimShiftKey) ? 0.0 : std::remainder(angle - (kPi / Count() + a), 2 * kPi);
  }
  Place(c);
}

std::vector<LONGPOINT> PRIM_STAR::Points() const {
  const LONGPOINT c = HandlePoint(0);
  const int32_t count = Count();
  const double step = kPi / count;
  double angle = a;
  std::vector<LONGPOINT> points{Polar(c, r1, angle)};
  for (int32_t k = 0; k < count; ++k) {
    // The twist is added on the way to the inner point and taken off on the way to the next outer
    // one, so it does not build up. With five points and a twist of 10 degrees the steps are 46
    // and 26, together 72.
    angle += step + t;
    points.push_back(Polar(c, r2, angle));
    angle += step - t;
    points.push_back(Polar(c, r1, angle));
  }
  // There are 2 * count + 1 points: the last comes round to the first, which closes the drawn
  // polyline.
  return points;
}

void PRIM_STAR::BuildOutline() {
  shape.FreeNodes();
  if (handles.empty()) return;
  const std::vector<LONGPOINT> points = Points();
  AddNode(nMOVE, points[0]);
  for (size_t k = 1; k < points.size(); ++k) AddNode(nLINE, points[k]);
}

void PRIM_STAR::DrawShape(PRIM_PAINTER* painter) const {
  if (handles.empty()) return;
  std::vector<LONGPOINT> points = Points();
  for (LONGPOINT& p : points) p = ToDevice(p);
  painter->Polyline(points.data(), int32_t(points.size()));
}

void PRIM_STAR::GetBounds(__RECT<long>* bounds) const {
  const LONGPOINT c = HandlePoint(0);
  // A circle of the larger radius encloses the star at any angle, so the bounds may be wider than
  // the drawn points.
  const int32_t radius = std::max(std::abs(r1), std::abs(r2));
  const LONGPOINT corners[2] = {{c.x - radius, c.y - radius}, {c.x + radius, c.y + radius}};
  BoundsOf(corners, 2, bounds);
}

bool PRIM_STAR::EditProperties(PRIM_DIALOGS* dialogs) {
  int32_t count = n, second = r2, first = r1;
  if (!dialogs || !dialogs->EditStar(kPrimStarDialog, &count, &second, &first)) return false;
  // At least 1, since the count is used as a divisor.
  n = std::max(count, 1);
  r2 = second;
  r1 = first;
  // Also limits the twist afresh, because a higher count allows less of it.
  Place(HandlePoint(0));
  return true;
}

// ---- PRIM_POLYGON

void PRIM_POLYGON::Place(LONGPOINT c) { handles = {c, Polar(c, r, angle)}; }

void PRIM_POLYGON::DragOther(int32_t, LONGPOINT p, uint32_t flags) {
  const LONGPOINT c = handles[0];
  const double turn = AngleTo(c, p);
  angle = (flags & kPrimShiftKey) ? RoundToMultiple(turn, kPi / 12) : turn;
  r = DistanceTo(c, p);
  Place(c);
}

std::vector<LONGPOINT> PRIM_POLYGON::Points() const {
  const LONGPOINT c = HandlePoint(0);
  const int32_t count = Sides();
  std::vector<LONGPOINT> points{Polar(c, r, angle)};
  // Each angle is worked out from the first, not from its neighbour, so errors do not add up. The
  // last point repeats the first.
  for (int32_t k = 1; k <= count; ++k) points.push_back(Polar(c, r, angle + k * 2 * kPi / count));
  return points;
}

void PRIM_POLYGON::GetBounds(__RECT<long>* bounds) const {
  const LONGPOINT c = HandlePoint(0);
  const int32_t radius = std::abs(r);
  const LONGPOINT corners[2] = {{c.x - radius, c.y - radius}, {c.x + radius, c.y + radius}};
  BoundsOf(corners, 2, bounds);
}

bool PRIM_POLYGON::EditProperties(PRIM_DIALOGS* dialogs) {
  int32_t count = sides, radius = r;
  // A polygon has one radius, so the third value is passed as null.
  if (!dialogs || !dialogs->EditStar(kPrimPolygonDialog, &count, &radius, nullptr)) return false;
  sides = std::max(count, 1);
  r = radius;
  Place(HandlePoint(0));
  return true;
}

// ---- PRIM_GRID

void PRIM_GRID::Place(LONGPOINT c) { handles = BoxHandles(c, w, h); }

void PRIM_GRID::DragOther(int32_t, LONGPOINT p, uint32_t flags) {
  DragBoxCorner(handles[0], p, flags, &w, &h);
  Place(handles[0]);
}

std::vector<LONGPOINT> PRIM_GRID::Cells() const {
  std::vector<LONGPOINT> out;
  if (handles.size() < 5) return out;
  const int32_t cols = std::max<int32_t>(columns, 1), rws = std::max<int32_t>(rows, 1);
  const double left = double(handles[2].x), bottom = double(handles[2].y);
  const double width = double(handles[4].x - handles[2].x), height = double(handles[4].y - handles[2].y);
  // What the gaps leave over is shared out evenly: a width of 100 with 3 columns and a gap of 5
  // gives cells of 30, starting at 0, 35 and 70.
  const double cellW = (width - (cols - 1) * double(columnGap)) / cols;
  const double cellH = (height - (rws - 1) * double(rowGap)) / rws;
  for (int32_t i = 0; i < cols; ++i)
    for (int32_t j = 0; j < rws; ++j) {
      const double ox = left + i * (columnGap + cellW), oy = bottom + j * (rowGap + cellH);
      // Rounding comes last, on each edge's exact place, so errors do not add up across the grid;
      // cells may differ by a unit.
      const int32_t x0 = RoundPrim(ox), y0 = RoundPrim(oy);
      const int32_t x1 = RoundPrim(ox + cellW), y1 = RoundPrim(oy + cellH);
      // Four points in a row make a cell, and BuildOutline and DrawShape count on that grouping.
      out.insert(out.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    }
  return out;
}

void PRIM_GRID::BuildOutline() {
  shape.FreeNodes();
  const std::vector<LONGPOINT> cells = Cells();
  for (size_t k = 0; k < cells.size(); ++k) AddNode(k % 4 == 0 ? nMOVE : nLINE, cells[k]);
}

void PRIM_GRID::DrawShape(PRIM_PAINTER* painter) const {
  const std::vector<LONGPOINT> cells = Cells();
  for (size_t k = 0; k + 3 < cells.size(); k += 4) {
    LONGPOINT d[5];
    for (int m = 0; m < 4; ++m) d[m] = ToDevice(cells[k + size_t(m)]);
    d[4] = d[0];
    painter->Polyline(d, 5);
  }
}

void PRIM_GRID::GetBounds(__RECT<long>* bounds) const { BoundsOf(handles.data(), handles.size(), bounds); }

bool PRIM_GRID::EditProperties(PRIM_DIALOGS* dialogs) {
  // The gaps and counts are edited as 32-bit copies and clamped before they are narrowed to 16
  // bits, so a large entry cannot wrap round.
  int32_t width = 2 * w, height = 2 * h, colGap = columnGap, rGap = rowGap, cols = columns, rws = rows;
  if (!dialogs || !dialogs->EditGrid(&width, &height, &colGap, &rGap, &cols, &rws)) return false;
  w = std::abs(width / 2);
  h = std::abs(height / 2);
  columnGap = int16_t(std::clamp(colGap, -32768, 32767));
  rowGap = int16_t(std::clamp(rGap, -32768, 32767));
  columns = int16_t(std::clamp(cols, 1, kPrimGridMaxCount));
  rows = int16_t(std::clamp(rws, 1, kPrimGridMaxCount));
  Place(HandlePoint(0));
  return true;
}

// ---- PRIM_ARC

void PRIM_ARC::Place(LONGPOINT p0) { handles = {p0, {p0.x + dx, p0.y + dy}}; }

void PRIM_ARC::DragOther(int32_t i, LONGPOINT p, uint32_t flags) {
  handles[size_t(i)] = p;
  dx = int32_t(handles[1].x - handles[0].x);
  dy = int32_t(handles[1].y - handles[0].y);
  // Shift makes both extents the larger one and keeps their signs: (-30, 50) becomes (-50, 50).
  if (flags & kPrimShiftKey) {
    const int32_t m = std::max(std::abs(dx), std::abs(dy));
    dx = dx < 0 ? -m : m;
    dy = dy < 0 ? -m : m;
    // The other handle stays.
    if (i == 1)
      handles[1] = {handles[0].x + dx, handles[0].y + dy};
    else
      handles[0] = {handles[1].x - dx, handles[1].y - dy};
  }
}

void PRIM_ARC::BuildOutline() {
  shape.FreeNodes();
  if (handles.size() < 2) return;
  const LONGPOINT p0 = handles[0], p1 = handles[1];
  // An open arc is a single curve; a closed one also gets the corner below.
  AddNode(closed ? nMOVE : uint16_t(nMOVE | nOPEN), p0);
  // The curve leaves p0 horizontally and reaches p1 vertically, a quarter of an ellipse centred on
  // (p0.x, p1.y). The closed form adds that centre as a node and so becomes a sector.
  AddCurve(nCURVE, {RoundPrim(p0.x + kPrimCircleFactor * dx), p0.y}, {p1.x, RoundPrim(p1.y - kPrimCircleFactor * dy)},
           p1);
  if (closed) AddNode(nLINE, {p0.x, p1.y});
}

void PRIM_ARC::DrawShape(PRIM_PAINTER* painter) const {
  if (handles.size() < 2) return;
  const LONGPOINT p0 = handles[0], p1 = handles[1];
  if (closed) {
    const LONGPOINT d[3] = {ToDevice(p0), ToDevice({p0.x, p1.y}), ToDevice(p1)};
    // Draws the two straight sides alone; the curve follows in both cases.
    painter->Polyline(d, 3);
  }
  painter->Bezier(ToDevice(p0), ToDevice({RoundPrim(p0.x + kPrimCircleFactor * dx), p0.y}),
                  ToDevice({p1.x, RoundPrim(p1.y - kPrimCircleFactor * dy)}), ToDevice(p1));
}

void PRIM_ARC::GetBounds(__RECT<long>* bounds) const { BoundsOf(handles.data(), handles.size(), bounds); }

bool PRIM_ARC::EditProperties(PRIM_DIALOGS* dialogs) {
  int32_t x = dx, y = dy, c = closed;
  if (!dialogs || !dialogs->EditArc(&x, &y, &c)) return false;
  dx = x;
  dy = y;
  closed = c ? 1 : 0;
  const LONGPOINT p0 = HandlePoint(0);
  handles = {p0, {p0.x + dx, p0.y + dy}};
  return true;
}

// ---- registry

std::vector<std::unique_ptr<PRIM_BASE>>& PrimitiveRegistry() {
  // Built on the first call and kept from then on, so changes made to a primitive last as long as
  // the program runs.
  static std::vector<std::unique_ptr<PRIM_BASE>> registry = [] {
    std::vector<std::unique_ptr<PRIM_BASE>> r;
    // The order of these lines is the index that PrimitiveAt takes.
    r.push_back(std::make_unique<PRIM_TEST>());
    r.push_back(std::make_unique<PRIM_RECT>());
    r.push_back(std::make_unique<PRIM_ELLIPSE>());
    r.push_back(std::make_unique<PRIM_STAR>());
    r.push_back(std::make_unique<PRIM_POLYGON>());
    r.push_back(std::make_unique<PRIM_GRID>());
    r.push_back(std::make_unique<PRIM_ARC>());
    for (auto& p : r) p->handleImageResource = 129;
    return r;
  }();
  return registry;
}

PRIM_BASE* PrimitiveAt(int32_t index) {
  auto& registry = PrimitiveRegistry();
  // The registry keeps ownership, so callers must not delete the result. An index out of range
  // gives null.
  return index >= 0 && size_t(index) < registry.size() ? registry[size_t(index)].get() : nullptr;
}
