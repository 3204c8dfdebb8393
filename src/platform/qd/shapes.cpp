/*
 * Turns QuickDraw's line, shape, polygon and region calls into painted pixels. A call such as
 * FrameRect picks a verb and goes through Dispatch to the port's own procedure or the standard
 * one. The standard procedure first adds to the open recordings that take its shape, then, unless
 * the pen is hidden, maps the shape to device pixels and paints it, simple lines directly and the
 * rest as a MacRegion. The current port carries the state between calls: pen position, fill
 * pattern and open recordings. OpenPoly pairs with ClosePoly, and OpenRgn with CloseRgn.
 */
#include "platform/qd/shapes.h"

#include <algorithm>
#include <cmath>

#include "base/poly_fill.h"
#include "platform/qd/picture.h"
#include "platform/qd/raster.h"
#include "platform/qd/recording.h"

using qd_raster::DeviceMap;
using qd_raster::MapOf;
using qd_raster::PaintFill;

namespace {

// Halves go up on both sides of zero, 2.5 to 3 and -2.5 to -2, so a shape's edges round the same
// way wherever it lies.
int32_t RoundHalfUp(double v) { return int32_t(std::floor(v + 0.5)); }

// The device rectangle of a local one, ordered.
IRect DeviceRect(const GrafPort& port, const Rect& r) {
  DeviceMap m = MapOf(port);
  return m.Map(ToIRect(r));
}

// The pen size is held in local units and a negative one counts as zero; the callers need device
// pixels, hence the scale.
int32_t PenWidth(const GrafPort& port) { return std::max<int32_t>(port.pnSize.h, 0) * port.scale; }
int32_t PenHeight(const GrafPort& port) { return std::max<int32_t>(port.pnSize.v, 0) * port.scale; }

// The pixels of the oval inscribed in r: on each row, the columns whose
// centres lie inside the ellipse through the rectangle's edges.
MacRegion OvalArea(const IRect& r) {
  RegionBuilder b;
  if (r.IsEmpty()) return MacRegion();
  double cx = (double(r.left) + r.right) / 2, cy = (double(r.top) + r.bottom) / 2;
  double rx = (double(r.right) - r.left) / 2, ry = (double(r.bottom) - r.top) / 2;
  // In a 4 x 4 rectangle, row 0 has its centre 1.5 above the middle, so t = -0.75 and hw is about
  // 1.32; the edges 0.68 and 3.32 round to the span [1, 3). Row 1 gives hw of about 1.94 and the
  // full span [0, 4).
  for (int32_t y = r.top; y < r.bottom; ++y) {
    double t = (y + 0.5 - cy) / ry;
    double hw = rx * std::sqrt(std::max(0.0, 1 - t * t));
    int32_t x0 = RoundHalfUp(cx - hw), x1 = RoundHalfUp(cx + hw);
    // An oval 2 wide and 10 high has hw of about 0.44 on its first row, and both edges round to 1.
    // The row would be lost without this.
    if (x1 <= x0) {
      // Keep thin ovals connected: at least the centre column.
      x0 = std::clamp(int32_t(std::floor(cx)), r.left, r.right - 1);
      x1 = x0 + 1;
    }
    b.AddSpan(y, x0, x1);
  }
  return b.Finish();
}

MacRegion RoundRectArea(const IRect& r, int32_t ow, int32_t oh) {
  if (r.IsEmpty()) return MacRegion();
  // a and b are the half axes of the corner ovals, capped at half the rectangle so that opposite
  // corners cannot overlap. Below half a pixel the corners count as square.
  double a = std::min<double>(std::max(ow, 0), double(r.right) - r.left) / 2;
  double b = std::min<double>(std::max(oh, 0), double(r.bottom) - r.top) / 2;
  if (a < 0.5 || b < 0.5) {
    MacRegion out;
    out.SetRect(r);
    return out;
  }
  RegionBuilder builder;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    double yc = y + 0.5;
    double dy = 0;
    // dy is how far the row's centre reaches into a corner zone and stays 0 between the zones,
    // which gives no inset. For a 10 x 10 rectangle with 4 x 4 corner ovals, row 0 has dy = 1.5
    // and an inset of 1, so its span is [1, 9).
    if (yc < r.top + b)
      dy = r.top + b - yc;
    else if (yc > r.bottom - b)
      dy = yc - (r.bottom - b);
    double t = dy / b;
    int32_t inset = RoundHalfUp(a - a * std::sqrt(std::max(0.0, 1 - t * t)));
    builder.AddSpan(y, r.left + inset, r.right - inset);
  }
  return builder.Finish();
}

// Keeps the pixels of an oval area whose direction from the centre lies in
// the arc. Angles are measured against the rectangle, so 45 degrees points
// at its top-right corner.
MacRegion ArcFilter(const MacRegion& area, const IRect& r, int32_t start, int32_t extent) {
  if (extent == 0) return MacRegion();
  if (extent >= 360 || extent <= -360) return area;
  // An arc that runs backwards is the same as one that runs forwards from its other end: start 90
  // with extent -30 becomes start 60 with extent 30.
  if (extent < 0) {
    start += extent;
    extent = -extent;
  }
  start = ((start % 360) + 360) % 360;
  double cx = (double(r.left) + r.right) / 2, cy = (double(r.top) + r.bottom) / 2;
  double hw = std::max(1.0, (double(r.right) - r.left) / 2), hh = std::max(1.0, (double(r.bottom) - r.top) / 2);
  RegionBuilder b;
  for (const MacRegion::Band& band : area.bands)
    for (int32_t y = band.top; y < band.bottom; ++y)
      for (size_t k = 0; k + 1 < band.xs.size(); k += 2)
        for (int32_t x = band.xs[k]; x < band.xs[k + 1]; ++x) {
          double dx = (x + 0.5 - cx) / hw, dy = (y + 0.5 - cy) / hh;
          // With y growing downwards, this argument order puts 0 degrees at the top and counts
          // clockwise, so 90 points right.
          double deg = std::atan2(dx, -dy) * 180.0 / M_PI;
          if (deg < 0) deg += 360;
          // Measuring from the start angle handles arcs that pass the top. For start 350 and
          // extent 20, a pixel at 5 degrees gives -345, then 15, and is kept.
          double rel = deg - start;
          if (rel < 0) rel += 360;
          if (rel < extent) b.AddSpan(y, x, x + 1);
        }
  return b.Finish();
}

// The ring a pen of w x h makes inside an area (the area itself when the
// pen covers it).
MacRegion FrameOf(const MacRegion& area, int32_t w, int32_t h) {
  return CombineRegions(area, InsetRegion(area, w, h), RegionOp::kDiff);
}

MacRegion RectArea(const IRect& r) {
  MacRegion out;
  out.SetRect(r);
  return out;
}

// What a verb paints with.
PaintFill FillFor(const GrafPort& port, GrafVerb verb) {
  // The pattern pointer leads into the port, so the result must not outlive the port.
  PaintFill s;
  switch (verb) {
    case kQDGrafVerbErase:
      s.pattern = &port.bkPixPat;
      s.mode = patCopy;
      break;
    case kQDGrafVerbInvert:
      s.kind = PaintFill::kInvert;
      break;
    case kQDGrafVerbFill:
      s.pattern = &port.fillPixPat;
      s.mode = patCopy;
      break;
    // Framing and painting both end here and use the pen's pattern and mode.
    default:
      s.pattern = &port.pnPixPat;
      s.mode = port.pnMode;
      break;
  }
  return s;
}

void Paint(GrafPort& port, const MacRegion& area, GrafVerb verb) {
  if (area.IsEmpty()) return;
  qd_raster::PaintArea(port, area, qd_raster::DeviceClip(port), FillFor(port, verb));
}

PicOp ShapeOp(PicOp::Kind kind, GrafVerb verb, const Rect& r, int16_t a = 0, int16_t b = 0) {
  // StdRRect passes its oval sizes as the last two arguments and StdArc its angles; the plain
  // rectangle and oval leave them zero.
  PicOp op;
  op.kind = kind;
  op.verb = verb;
  op.rect = r;
  op.a = a;
  op.b = b;
  return op;
}

// A framed shape adds its area to an open region.
void RecordFramedArea(GrafPort& port, GrafVerb verb, const MacRegion& localArea) {
  // By exclusive or, framing the same shape twice cancels it, and a shape framed inside another
  // cuts a hole. The callers come here before they test pnVis, since shapes must be recorded while
  // the pen is hidden.
  if (port.rgnSave && verb == kQDGrafVerbFrame)
    port.rgnSave->shapes = CombineRegions(port.rgnSave->shapes, localArea, RegionOp::kXor);
}

// The local area of a shape for region recording (scale 1, no origin).
MacRegion LocalOval(const Rect& r) { return OvalArea(ToIRect(r)); }

GrafPort& Port() { return CurrentPort(); }

CQDProcs* Procs() { return Port().grafProcs; }

void SetFillPattern(const Pattern* pat) {
  // Without a pattern the port keeps the fill pattern it had.
  if (pat) SetPixPatFromPattern(&Port().fillPixPat, *pat);
}

}  // namespace

// ---------------------------------------------------------------------------
// Shape areas in device pixels

namespace {

// Walks the device pixels of a line from `from` to `to` (the top-left of
// the pen at each step), calling visit(x, y) for each; only the part near
// the buffer is walked, whatever the line's length.
template <class Visit>
void WalkLine(const GrafPort& port, QDLongPoint from, QDLongPoint to, Visit visit) {
  DeviceMap m = MapOf(port);
  int64_t x0 = m.X(from.h), y0 = m.Y(from.v), x1 = m.X(to.h), y1 = m.Y(to.v);
  int32_t pw = PenWidth(port), ph = PenHeight(port);
  const Rect& b = port.portPixMap.bounds;
  // The limits reach one pen size beyond the left and top edges, because the pen hangs right and
  // down from its point and can still touch the buffer from there.
  IRect limit{-pw, -ph, (b.right - b.left) * port.scale + 1, (b.bottom - b.top) * port.scale + 1};
  int64_t dx = x1 - x0, dy = y1 - y0;
  int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  // Stepping along the longer direction moves one pixel at a time there and at most one in the
  // other, so the line has no gaps.
  bool xMajor = adx >= ady;
  int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  int64_t majorStart = xMajor ? x0 : y0;
  int smajor = xMajor ? sx : sy;
  int64_t lo = xMajor ? limit.left : limit.top, hi = xMajor ? limit.right : limit.bottom;
  // Steps i in [0, major] whose major coordinate falls inside [lo, hi).
  int64_t i0 = 0, i1 = major;
  // Steps outside the limits are skipped by arithmetic, not walked. A line to the right from x =
  // -1000000 with lo = -1 begins at step 999999.
  if (smajor > 0) {
    i0 = std::max<int64_t>(i0, lo - majorStart);
    i1 = std::min<int64_t>(i1, hi - 1 - majorStart);
  } else {
    i0 = std::max<int64_t>(i0, majorStart - (hi - 1));
    i1 = std::min<int64_t>(i1, majorStart - lo);
  }
  // Both ends are included. The minor offset is worked out from i alone, which is what allows a
  // start in the middle. From (0, 0) to (4, 2) the offsets are 0, 1, 1, 2, 2.
  for (int64_t i = i0; i <= i1; ++i) {
    // The minor coordinate rounds to the nearest pixel, halves away from
    // the start.
    int64_t step = major == 0 ? 0 : (2 * i * minor + major) / (2 * major);
    int64_t x = xMajor ? x0 + sx * i : x0 + sx * step;
    int64_t y = xMajor ? y0 + sy * step : y0 + sy * i;
    // Only the major direction was cut beforehand, so the minor one has to be tested at each step.
    if (x < limit.left || x >= limit.right || y < limit.top || y >= limit.bottom) continue;
    visit(int32_t(x), int32_t(y));
  }
}

}  // namespace

MacRegion LineSpans(const GrafPort& port, QDLongPoint from, QDLongPoint to) {
  int32_t pw = PenWidth(port), ph = PenHeight(port);
  if (pw <= 0 || ph <= 0) return MacRegion();
  RegionBuilder builder;
  WalkLine(port, from, to, [&](int32_t x, int32_t y) {
    // Each step adds the whole pen, one span per row; the builder merges the overlap between
    // steps, so a pixel is painted once.
    for (int32_t k = 0; k < ph; ++k) builder.AddSpan(y + k, x, x + pw);
  });
  return builder.Finish();
}

namespace {

// Paints a line straight into the port, without building its region: a
// level or upright line is one pen-wide rectangle, and a slanted line of a
// one-pixel pen covers each pixel once. False for the other lines (a wider
// pen's steps overlap, and the region paints them once).
bool PaintLineDirect(GrafPort& port, QDLongPoint from, QDLongPoint to) {
  int32_t pw = PenWidth(port), ph = PenHeight(port);
  // An empty pen has nothing to paint, and true keeps StdLine from building a region for it.
  if (pw <= 0 || ph <= 0) return true;
  const PaintFill fill = FillFor(port, kQDGrafVerbFrame);
  DeviceMap m = MapOf(port);
  const int64_t x0 = m.X(from.h), y0 = m.Y(from.v), x1 = m.X(to.h), y1 = m.Y(to.v);
  auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
  // The pen size is added to the far end, so the last pixel is covered in either direction. From x
  // = 10 to x = 5 with a pen 2 wide, the rectangle spans [5, 12).
  if (y0 == y1 || x0 == x1) {
    qd_raster::PaintDeviceRect(port,
                               IRect{clamp(std::min(x0, x1)), clamp(std::min(y0, y1)), clamp(std::max(x0, x1) + pw),
                                     clamp(std::max(y0, y1) + ph)},
                               fill);
    return true;
  }
  if (pw != 1 || ph != 1) return false;
  WalkLine(port, from, to, [&](int32_t x, int32_t y) {
    qd_raster::PaintDeviceRect(port, IRect{x, y, x + 1, y + 1}, fill);
  });
  return true;
}

}  // namespace

MacRegion RectShape(const GrafPort& port, const Rect& r, GrafVerb verb) {
  MacRegion area = RectArea(DeviceRect(port, r));
  if (verb != kQDGrafVerbFrame) return area;
  return FrameOf(area, PenWidth(port), PenHeight(port));
}

MacRegion OvalShape(const GrafPort& port, const Rect& r, GrafVerb verb) {
  IRect d = DeviceRect(port, r);
  MacRegion area = OvalArea(d);
  if (verb != kQDGrafVerbFrame) return area;
  int32_t pw = PenWidth(port), ph = PenHeight(port);
  // The hole is a true oval in the rectangle reduced by the pen, not the outer area moved inwards.
  // When the pen covers the rectangle, the inner one is empty and the whole oval is left.
  return CombineRegions(area, OvalArea(IRect{d.left + pw, d.top + ph, d.right - pw, d.bottom - ph}), RegionOp::kDiff);
}

// ---------------------------------------------------------------------------
// Standard procedures

void StdLine(QDLongPoint newPt) {
  GrafPort& port = Port();
  QDLongPoint from = port.pnLoc;
  // Recording comes before the pnVis test below, because OpenPoly and OpenRgn hide the pen and
  // their lines must still be kept.
  if (port.picSave) {
    PicOp op;
    op.kind = PicOp::kLine;
    op.from = from;
    op.to = newPt;
    RecordPicOp(port, std::move(op));
  }
  if (port.rgnSave) {
    auto& contours = port.rgnSave->contours;
    // A line that starts where the last one ended continues its contour; any other start opens a
    // new one.
    if (contours.empty() || contours.back().empty() || contours.back().back().x != from.h ||
        contours.back().back().y != from.v)
      contours.push_back({LONGPOINT{from.h, from.v}});
    contours.back().push_back(LONGPOINT{newPt.h, newPt.v});
  }
  if (port.polySave) {
    MacPolygon& poly = *port.polySave;
    // The first line supplies the start as well, unless a move has already stored it; later lines
    // add only their end.
    if (poly.points.empty()) poly.points.push_back(from);
    poly.points.push_back(newPt);
  }
  if (port.pnVis < 0) return;
  if (!PaintLineDirect(port, from, newPt)) Paint(port, LineSpans(port, from, newPt), kQDGrafVerbFrame);
}

void StdRect(GrafVerb verb, const Rect* r) {
  if (!r) return;
  GrafPort& port = Port();
  if (port.picSave) RecordPicOp(port, ShapeOp(PicOp::kRect, verb, *r));
  RecordFramedArea(port, verb, RectArea(ToIRect(*r)));
  if (port.pnVis < 0) return;
  Paint(port, RectShape(port, *r, verb), verb);
}

void StdOval(GrafVerb verb, const Rect* r) {
  if (!r) return;
  GrafPort& port = Port();
  if (port.picSave) RecordPicOp(port, ShapeOp(PicOp::kOval, verb, *r));
  // Testing rgnSave here saves working out the oval's local area when no region is open.
  if (port.rgnSave) RecordFramedArea(port, verb, LocalOval(*r));
  if (port.pnVis < 0) return;
  Paint(port, OvalShape(port, *r, verb), verb);
}

void StdRRect(GrafVerb verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight) {
  if (!r) return;
  GrafPort& port = Port();
  if (port.picSave) RecordPicOp(port, ShapeOp(PicOp::kRRect, verb, *r, ovalWidth, ovalHeight));
  if (port.rgnSave) RecordFramedArea(port, verb, RoundRectArea(ToIRect(*r), ovalWidth, ovalHeight));
  if (port.pnVis < 0) return;
  IRect d = DeviceRect(port, *r);
  int32_t s = port.scale;
  MacRegion area = RoundRectArea(d, ovalWidth * s, ovalHeight * s);
  if (verb == kQDGrafVerbFrame) {
    int32_t pw = PenWidth(port), ph = PenHeight(port);
    IRect inner{d.left + pw, d.top + ph, d.right - pw, d.bottom - ph};
    // The pen takes its width from both sides, so the corner ovals shrink by twice the pen: 16
    // wide with a pen of 2 leaves 12. Sizes below zero count as zero and give the hole square
    // corners.
    area = CombineRegions(area, RoundRectArea(inner, ovalWidth * s - 2 * pw, ovalHeight * s - 2 * ph), RegionOp::kDiff);
  }
  Paint(port, area, verb);
}

void StdArc(GrafVerb verb, const Rect* r, int16_t startAngle, int16_t arcAngle) {
  if (!r) return;
  GrafPort& port = Port();
  if (port.picSave) RecordPicOp(port, ShapeOp(PicOp::kArc, verb, *r, startAngle, arcAngle));
  if (port.pnVis < 0) return;
  IRect d = DeviceRect(port, *r);
  // The angles are measured against the full rectangle even for a frame, so a framed arc is a
  // piece of the oval's ring, without lines to the centre.
  Paint(port, ArcFilter(OvalShape(port, *r, verb), d, startAngle, arcAngle), verb);
}

void StdPoly(GrafVerb verb, PolyHandle poly) {
  if (!poly || poly->points.empty()) return;
  GrafPort& port = Port();
  if (port.picSave) {
    PicOp op;
    op.kind = PicOp::kPoly;
    op.verb = verb;
    op.points = poly->points;
    RecordPicOp(port, std::move(op));
  }
  if (port.pnVis < 0) return;
  if (verb == kQDGrafVerbFrame) {
    MacRegion area;
    // The segments are united before painting, so pixels shared at the corners are painted once.
    // No segment is added from the last point back to the first.
    for (size_t i = 1; i < poly->points.size(); ++i)
      area = CombineRegions(area, LineSpans(port, poly->points[i - 1], poly->points[i]), RegionOp::kUnion);
    Paint(port, area, verb);
    return;
  }
  DeviceMap m = MapOf(port);
  std::vector<LONGPOINT> pts;
  // Points are mapped to device pixels before filling, so the edges get the full device
  // resolution.
  for (const QDLongPoint& p : poly->points) pts.push_back(LONGPOINT{m.X(p.h), m.Y(p.v)});
  Paint(port, PolygonRegion({pts}), verb);
}

void StdRgn(GrafVerb verb, RgnHandle rgn) {
  if (!rgn) return;
  GrafPort& port = Port();
  if (port.picSave) {
    PicOp op;
    op.kind = PicOp::kRgn;
    op.verb = verb;
    op.region = *rgn;
    RecordPicOp(port, std::move(op));
  }
  RecordFramedArea(port, verb, *rgn);
  if (port.pnVis < 0) return;
  MacRegion area = qd_raster::ToDevice(port, *rgn);
  if (verb == kQDGrafVerbFrame) area = FrameOf(area, PenWidth(port), PenHeight(port));
  Paint(port, area, verb);
}

// ---------------------------------------------------------------------------
// The calls

void LineTo(int32_t h, int32_t v) {
  QDLongPoint to{h, v};
  CQDProcs* procs = Procs();
  if (procs && procs->lineProc)
    procs->lineProc(to);
  else
    StdLine(to);
  // The pen moves only after the procedure has run, because StdLine takes pnLoc as the start of
  // the line.
  Port().pnLoc = to;
}

void Line(int32_t dh, int32_t dv) {
  QDLongPoint p = Port().pnLoc;
  LineTo(int32_t(int64_t(p.h) + dh), int32_t(int64_t(p.v) + dv));
}

namespace {

// A call goes through the port's procedure when it has one, else through
// the standard procedure.
template <class Proc, class Standard, class... Args>
void Dispatch(Proc CQDProcs::*member, Standard standard, Args... args) {
  // The member pointer names the port's procedure that stands in for the standard one, so both
  // must accept the same arguments.
  CQDProcs* procs = Procs();
  if (procs && procs->*member)
    (procs->*member)(args...);
  else
    standard(args...);
}

void DoRect(GrafVerb verb, const Rect* r) { Dispatch(&CQDProcs::rectProc, StdRect, verb, r); }
void DoOval(GrafVerb verb, const Rect* r) { Dispatch(&CQDProcs::ovalProc, StdOval, verb, r); }
void DoRRect(GrafVerb verb, const Rect* r, int16_t w, int16_t h) {
  Dispatch(&CQDProcs::rRectProc, StdRRect, verb, r, w, h);
}
void DoArc(GrafVerb verb, const Rect* r, int16_t start, int16_t arc) {
  Dispatch(&CQDProcs::arcProc, StdArc, verb, r, start, arc);
}
void DoPoly(GrafVerb verb, PolyHandle poly) { Dispatch(&CQDProcs::polyProc, StdPoly, verb, poly); }
void DoRgn(GrafVerb verb, RgnHandle rgn) { Dispatch(&CQDProcs::rgnProc, StdRgn, verb, rgn); }

}  // namespace

void FrameRect(const Rect* r) { DoRect(kQDGrafVerbFrame, r); }
void PaintRect(const Rect* r) { DoRect(kQDGrafVerbPaint, r); }
void EraseRect(const Rect* r) { DoRect(kQDGrafVerbErase, r); }
void InvertRect(const Rect* r) { DoRect(kQDGrafVerbInvert, r); }
void FillRect(const Rect* r, const Pattern* pat) {
  // The pattern goes into the port first, since FillFor reads it from there when the shape is
  // painted. It stays set for later fills.
  SetFillPattern(pat);
  DoRect(kQDGrafVerbFill, r);
}
void FillCRect(const Rect* r, PixPatHandle pp) {
  if (pp) Port().fillPixPat = *pp;
  DoRect(kQDGrafVerbFill, r);
}

void FrameOval(const Rect* r) { DoOval(kQDGrafVerbFrame, r); }
void PaintOval(const Rect* r) { DoOval(kQDGrafVerbPaint, r); }
void EraseOval(const Rect* r) { DoOval(kQDGrafVerbErase, r); }
void InvertOval(const Rect* r) { DoOval(kQDGrafVerbInvert, r); }
void FillOval(const Rect* r, const Pattern* pat) {
  SetFillPattern(pat);
  DoOval(kQDGrafVerbFill, r);
}

void FrameRoundRect(const Rect* r, int16_t w, int16_t h) { DoRRect(kQDGrafVerbFrame, r, w, h); }
void PaintRoundRect(const Rect* r, int16_t w, int16_t h) { DoRRect(kQDGrafVerbPaint, r, w, h); }
void EraseRoundRect(const Rect* r, int16_t w, int16_t h) { DoRRect(kQDGrafVerbErase, r, w, h); }
void InvertRoundRect(const Rect* r, int16_t w, int16_t h) { DoRRect(kQDGrafVerbInvert, r, w, h); }
void FillRoundRect(const Rect* r, int16_t w, int16_t h, const Pattern* pat) {
  SetFillPattern(pat);
  DoRRect(kQDGrafVerbFill, r, w, h);
}

void FrameArc(const Rect* r, int16_t start, int16_t arc) { DoArc(kQDGrafVerbFrame, r, start, arc); }
void PaintArc(const Rect* r, int16_t start, int16_t arc) { DoArc(kQDGrafVerbPaint, r, start, arc); }
void EraseArc(const Rect* r, int16_t start, int16_t arc) { DoArc(kQDGrafVerbErase, r, start, arc); }
void InvertArc(const Rect* r, int16_t start, int16_t arc) { DoArc(kQDGrafVerbInvert, r, start, arc); }
void FillArc(const Rect* r, int16_t start, int16_t arc, const Pattern* pat) {
  SetFillPattern(pat);
  DoArc(kQDGrafVerbFill, r, start, arc);
}

// The port and the caller share the returned polygon while it is open. Hiding the pen lets the
// lines that follow be recorded without being painted.
PolyHandle OpenPoly() {
  GrafPort& port = Port();
  delete port.polySave;
  port.polySave = new MacPolygon();
  HidePen();
  return port.polySave;
}

void ClosePoly() {
  GrafPort& port = Port();
  if (!port.polySave) return;
  // The polygon is only detached from the port, not freed; it stays with the caller until
  // KillPoly.
  MacPolygon* poly = port.polySave;
  port.polySave = nullptr;
  ShowPen();
  // The box starts inside out, so the first point sets all four sides.
  IRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const QDLongPoint& p : poly->points) {
    box.left = std::min(box.left, p.h);
    box.top = std::min(box.top, p.v);
    box.right = std::max(box.right, p.h);
    box.bottom = std::max(box.bottom, p.v);
  }
  poly->polyBBox = poly->points.empty() ? Rect{} : ToQDRect(box);
}

// Once a line has been added, a move changes nothing. StdLine then appends only its end point, so
// the path runs straight on from the previous end.
void RecordPolygonMove(MacPolygon& poly, const QDLongPoint& p) {
  // A polygon is one path: a move replaces a lone starting point.
  if (poly.points.size() <= 1) poly.points.assign(1, p);
}

void KillPoly(PolyHandle poly) {
  GrafPort& port = Port();
  // A polygon that is still open is detached first, or the port would keep a pointer to freed
  // memory; showing the pen undoes the hiding in OpenPoly.
  if (port.polySave == poly) {
    port.polySave = nullptr;
    ShowPen();
  }
  delete poly;
}

void OffsetPoly(PolyHandle poly, int32_t dh, int32_t dv) {
  if (!poly) return;
  for (QDLongPoint& p : poly->points) {
    p.h += dh;
    p.v += dv;
  }
  OffsetRect(&poly->polyBBox, int16_t(dh), int16_t(dv));
}

void FramePoly(PolyHandle poly) { DoPoly(kQDGrafVerbFrame, poly); }
void PaintPoly(PolyHandle poly) { DoPoly(kQDGrafVerbPaint, poly); }
void ErasePoly(PolyHandle poly) { DoPoly(kQDGrafVerbErase, poly); }
void InvertPoly(PolyHandle poly) { DoPoly(kQDGrafVerbInvert, poly); }
void FillPoly(PolyHandle poly, const Pattern* pat) {
  SetFillPattern(pat);
  DoPoly(kQDGrafVerbFill, poly);
}

void FrameRgn(RgnHandle rgn) { DoRgn(kQDGrafVerbFrame, rgn); }
void PaintRgn(RgnHandle rgn) { DoRgn(kQDGrafVerbPaint, rgn); }
void EraseRgn(RgnHandle rgn) { DoRgn(kQDGrafVerbErase, rgn); }
void InvertRgn(RgnHandle rgn) { DoRgn(kQDGrafVerbInvert, rgn); }
void FillRgn(RgnHandle rgn, const Pattern* pat) {
  SetFillPattern(pat);
  DoRgn(kQDGrafVerbFill, rgn);
}
void FillCRgn(RgnHandle rgn, PixPatHandle pp) {
  if (pp) Port().fillPixPat = *pp;
  DoRgn(kQDGrafVerbFill, rgn);
}

// From here until CloseRgn, StdLine collects contours and framed shapes collect areas, both in
// local coordinates.
void OpenRgn() {
  GrafPort& port = Port();
  delete port.rgnSave;
  port.rgnSave = new RegionRecording();
  HidePen();
}

void CloseRgn(RgnHandle dst) {
  GrafPort& port = Port();
  if (!port.rgnSave) return;
  RegionRecording* rec = port.rgnSave;
  port.rgnSave = nullptr;
  ShowPen();
  // The drawn lines are filled as polygons and joined to the framed shapes by exclusive or, so a
  // rectangle framed inside a drawn outline becomes a hole. A null destination still ends the
  // recording but drops its result.
  if (dst) *dst = CombineRegions(rec->shapes, PolygonRegion(rec->contours), RegionOp::kXor);
  delete rec;
}
