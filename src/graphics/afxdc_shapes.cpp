// Rectangles, ovals, frames, three-dimensional frames and markers of the
// drawing context. They draw with QuickDraw in both modes, each applying the
// pen or brush record it paints with first.
#include <cmath>

#include "graphics/afxdc.h"
#include "graphics/dc_support.h"
#include "graphics/gdi_objects.h"
#include "graphics/pix_pat_brush.h"
#include "graphics/port_colors.h"
#include "graphics/stock_objects.h"
#include "platform/qd/shapes.h"

namespace {

// QuickDraw's Rect lists its 16-bit edges as top, left, bottom, right, so the values go through an
// IRect, which keeps the order of the arguments here. Right and bottom are exclusive: 10 to 15
// covers pixels 10 to 14.
Rect QDRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return ToQDRect(IRect{left, top, right, bottom});
}
Rect QDRect(const LONGRECT& r) { return QDRect(r.left, r.top, r.right, r.bottom); }

// The port's pen and colours, put back when the scope ends.
class PenAndColours {
 public:
  // Reads the state at construction, so an object of this class has to be declared before the
  // first change to the pen or the colours.
  PenAndColours() {
    GetPenState(&pen_);
    GetForeColor(&fore_);
    GetBackColor(&back_);
  }
  // Runs on each way out of the scope, early returns included.
  ~PenAndColours() {
    SetPenState(&pen_);
    RGBForeColor(&fore_);
    RGBBackColor(&back_);
  }
  // A copy would put the same state back a second time, over changes made after the first restore.
  PenAndColours(const PenAndColours&) = delete;
  PenAndColours& operator=(const PenAndColours&) = delete;

 private:
  PenState pen_;
  RGBColor fore_, back_;
};

}  // namespace

// Only 1 picks stock pen 0; other values pick stock pen 8. The size is turned into exclusive
// edges, so x 10 with width 5 gives 10 to 15. The pattern stays selected in the port afterwards.
void PaintRectWithStockPen(int32_t x, int32_t y, int32_t width, int32_t height, int which) {
  SelectPatternBrush(StockPen(which == 1 ? 0 : 8));
  Rect r = QDRect(x, y, x + width, y + height);
  PaintRect(&r);
}

// The fill comes first and the outline second, because both use the same rectangle and FrameRect
// draws inside its edges; in the other order the fill would cover the outline. A missing brush or
// pen skips its own step only.
void AFXDC::Rectangle(const LONGRECT& rect) {
  _StroredState saved;
  SaveDC(false, &saved);
  Rect r = QDRect(rect);
  if (m_brush) {
    m_brush->ApplyAsPen();
    PaintRect(&r);
  }
  if (m_pen) {
    m_pen->ApplyAsPen();
    ::FrameRect(&r);
  }
  RestoreDC(&saved);
}

// Works as Rectangle does, with the oval inscribed in the rectangle: the disc first, then its
// outline on top.
void AFXDC::Ellipse(const LONGRECT& rect) {
  _StroredState saved;
  SaveDC(false, &saved);
  Rect r = QDRect(rect);
  if (m_brush) {
    m_brush->ApplyAsPen();
    PaintOval(&r);
  }
  if (m_pen) {
    m_pen->ApplyAsPen();
    FrameOval(&r);
  }
  RestoreDC(&saved);
}

void AFXDC::DrawPoint(int32_t x, int32_t y, int32_t size, bool square) {
  // The integer half plus the extra 1 at the right and bottom centres the marker on (x, y). Size 5
  // gives h = 2 and spans x - 2 to x + 2, five pixels; size 4 gives the same five, and size 1 a
  // single pixel.
  int32_t h = size / 2;
  LONGRECT r = RectLTRB(x - h, y - h, x + h + 1, y + h + 1);
  if (square)
    Rectangle(r);
  else
    Ellipse(r);
}

void AFXDC::DrawArc(const LONGRECT& rect, LONGPOINT p1, LONGPOINT p2) {
  Rect r = QDRect(rect);
  // The centre is kept as a double so that a box of odd width or height does not lose its half
  // pixel before the angles are taken.
  double cx = r.left + (r.right - r.left) * 0.5, cy = r.top + (r.bottom - r.top) * 0.5;
  auto angle = [&](LONGPOINT p) {
    float a = float(std::atan2(double(p.y) - cy, double(p.x) - cx));
    // Rounds to the nearest whole degree, with halves going down: 2.5 becomes 2.
    return int32_t(std::ceil(a * 180.0 / M_PI - 0.5));
  };
  int32_t start = angle(p1), a2 = angle(p2);
  int32_t extent = (a2 == 0 || a2 == 180) ? 90 : std::abs(a2);
  // A brush selects the filled wedge and its absence the bare arc; one call never draws both.
  if (m_brush)
    PaintArc(&r, int16_t(start), int16_t(extent));
  else
    FrameArc(&r, int16_t(start), int16_t(extent));
}

// The brush argument takes the pen's place in the port while painting, so the context's own pen is
// applied again afterwards; without that, the next line would be drawn with the fill's pattern. If
// the context has no pen, the brush's pattern stays.
void AFXDC::FillRect(const LONGRECT& rect, const PixPatBrush* brush) {
  SelectPatternBrush(brush);
  Rect r = QDRect(rect);
  PaintRect(&r);
  if (m_pen) m_pen->ApplyAsPen();
}

void AFXDC::FrameRect(const LONGRECT& rect, const PixPatBrush* brush) {
  SelectPatternBrush(brush);
  Rect r = QDRect(rect);
  ::FrameRect(&r);
  if (m_pen) m_pen->ApplyAsPen();
}

// Inverting the same rectangle twice brings the pixels back, so a second call undoes the first.
void AFXDC::InvertRect(const LONGRECT& rect) {
  Rect r = QDRect(rect);
  ::InvertRect(&r);
}

void AFXDC::FillRectColor(const Rect& qdRect, COLORWORD colour) {
  // Declared before PenNormal and the colour change, so its destructor gives the caller back the
  // pen and colours as they were.
  PenAndColours keep;
  // The colour itself: a brush selected as the pen before (a glyph's fill)
  // would otherwise paint its own colour or pattern.
  PenNormal();
  SetForeColorWord(colour);
  PaintRect(&qdRect);
}

void AFXDC::FillRectColorXYWH(int32_t x, int32_t y, int32_t width, int32_t height, COLORWORD colour) {
  FillRectColor(QDRect(x, y, x + width, y + height), colour);
}

void AFXDC::FillRectMode(int32_t x, int32_t y, int32_t width, int32_t height, int16_t penMode) {
  PenAndColours keep;
  // Changes just the transfer mode; pattern and colours are whatever the port holds on entry. The
  // guard above puts the old mode back.
  PenMode(penMode);
  Rect r = QDRect(x, y, x + width, y + height);
  PaintRect(&r);
}

void AFXDC::FillSolidRect(const LONGRECT& rect, COLORWORD colour) {
  COLORWORD back;
  // EraseRect paints with the port's background, so outside Quartz mode the colour is lent to the
  // background for that one call. The old word has to be read before and written back after it.
  GetBackColorWord(back);
  if (!m_quartzMode) SetBackColorWord(colour);
  Rect r = QDRect(rect);
  EraseRect(&r);
  SetBackColorWord(back);
}

void AFXDC::FillRectWhite(const LONGRECT& r) { PaintRectWithStockPen(r.left, r.top, r.Width(), r.Height(), 0); }
void AFXDC::FillRectBlack(const LONGRECT& r) { PaintRectWithStockPen(r.left, r.top, r.Width(), r.Height(), 1); }

void AFXDC::FillStockRect(const LONGRECT& rect) {
  // Selects through the context's pen and leaves it selected, so a caller that still needs its own
  // pen has to keep and reselect it.
  SelectPen(StockBrush(9));
  Rect r = QDRect(rect);
  PaintRect(&r);
}

void AFXDC::FillRectGray(const LONGRECT& rect) {
  SelectPen(StockPen(7));
  // Set after the pen is selected, so that these two colours are the ones in force when the
  // rectangle is painted. Neither they nor the pen are put back here.
  SetColors(kColorOpaqueBlack, kColorOpaqueWhite);
  Rect r = QDRect(rect);
  PaintRect(&r);
}

void AFXDC::FillRectYellow(const LONGRECT& rect) {
  SelectPatternBrush(StockBrush(0));
  Rect r = QDRect(rect);
  PaintRect(&r);
}

void AFXDC::FrameRectYellow(const LONGRECT& rect) {
  SelectPatternBrush(StockBrush(0));
  Rect r = QDRect(rect);
  ::FrameRect(&r);
}

void AFXDC::FrameRectGray(const LONGRECT& rect) {
  SelectPatternBrush(StockBrush(9));
  Rect r = QDRect(rect);
  ::FrameRect(&r);
}

void AFXDC::FrameRectBlack(const LONGRECT& rect) {
  _StroredState saved;
  // The stock pattern is undone by RestoreDC, so this frame leaves the drawing state alone, while
  // the yellow and gray frames leave their pattern selected.
  SaveDC(false, &saved);
  SelectPatternBrush(StockPen(0));
  Rect r = QDRect(rect);
  ::FrameRect(&r);
  RestoreDC(&saved);
}

void AFXDC::FrameRectThick(const LONGRECT& r, int32_t t) {
  int32_t w = r.right - r.left, h = r.bottom - r.top;
  // The left and right bars take the full height, and the top and bottom bars fit between them, so
  // no corner is painted twice. With a width of 20 and t = 3 the horizontal bars start at left + 3
  // and are 14 wide. The whole frame lies inside the rectangle.
  PaintRectWithStockPen(r.left, r.top, t, h, 1);
  PaintRectWithStockPen(r.right - t, r.top, t, h, 1);
  PaintRectWithStockPen(r.left + t, r.top, w - 2 * t, t, 1);
  PaintRectWithStockPen(r.left + t, r.bottom - t, w - 2 * t, t, 1);
}

void AFXDC::FrameRectWith(const Rect& qdRect, CGdiObject* object) {
  // Without an object the frame uses the port's pen as it stands, and there is nothing to put
  // back.
  if (!object) {
    ::FrameRect(&qdRect);
    return;
  }
  PenAndColours keep;
  object->Apply();
  ::FrameRect(&qdRect);
}

void AFXDC::FrameRegion(const RgnHandle* regionObject, CGdiObject* object, int16_t penWidth, int16_t penHeight) {
  // Both the pointer and the handle it points to may be null; then nothing is drawn.
  if (!regionObject || !*regionObject) return;
  RgnHandle rgn = *regionObject;
  if (object) {
    PenAndColours keep;
    object->Apply();
    // The size is set after the object is applied, so the requested width and height win over any
    // the object may have set.
    PenSize(penWidth, penHeight);
    FrameRgn(rgn);
  } else if (penWidth == 1 && penHeight == 1) {
    // A 1 by 1 pen without an object changes nothing in the port, so this path needs no guard.
    FrameRgn(rgn);
  } else {
    PenAndColours keep;
    PenSize(penWidth, penHeight);
    FrameRgn(rgn);
  }
}

void AFXDC::DrawFocusRect(const LONGRECT& rect) {
  _StroredState saved;
  SaveDC(false, &saved);
  SelectPatternBrush(StockBrush(13));
  // Exclusive-or drawing means that a second call with the same rectangle takes the frame off
  // again.
  PenMode(srcXor);
  RgnHandle rgn = NewRgn();
  Rect r = QDRect(rect);
  RectRgn(rgn, &r);
  // FrameRgn draws inside the region's boundary, so the 3-pixel band does not spread beyond the
  // rectangle.
  PenSize(3, 3);
  FrameRgn(rgn);
  PenNormal();
  DisposeRgn(rgn);
  RestoreDC(&saved);
}

void AFXDC::DrawFocusFrame(const LONGRECT& rect, bool thick) {
  // The right and bottom edges move out by one: 10 to 50 becomes 10 to 51.
  FrameFocusRect(m_port, QDRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1), thick);
}

void AFXDC::DrawSplitFrames(const LONGRECT& rect, uint32_t point) {
  // The point packs x in the low 16 bits and y in the high 16, both signed. 0xFFF6000A gives px =
  // 10 and py = -10; without the int16_t casts the negative half would come out as a large
  // positive number.
  int32_t px = int16_t(point & 0xFFFF), py = int16_t(point >> 16);
  // One frame runs from px to the right edge over the full height, the other from the top down to
  // py over the full width. Clearing the lowest bit and taking 1 off makes the edge odd: a top of
  // 10 or 11 both give 9.
  FrameFocusRect(m_port, QDRect(px, (rect.top & ~1) - 1, rect.right + 1, rect.bottom + 1), false);
  FrameFocusRect(m_port, QDRect((rect.left & ~1) - 1, rect.top - 1, rect.right + 1, py + 1), false);
}

namespace {

struct Polyline3 {
  // Number handed to StockPen, not a width or a colour.
  int pen;
  // Three points as x, y pairs: the start, the corner and the end.
  int32_t pts[3][2];
};

}  // namespace

// Draws the 3-D frame's polylines (stock pen, three points each) with the
// context's lines and selects the pen of before again.
static void Draw3d(AFXDC& dc, const Polyline3* lines, int count) {
  PixPatBrush* before = dc.GetPen();
  // The table's order is part of the look, since where two polylines share a pixel the later one
  // covers the earlier.
  for (int i = 0; i < count; ++i) {
    dc.SelectPen(StockPen(lines[i].pen));
    dc.MoveTo(lines[i].pts[0][0], lines[i].pts[0][1]);
    dc.LineTo(lines[i].pts[1][0], lines[i].pts[1][1]);
    dc.LineTo(lines[i].pts[2][0], lines[i].pts[2][1]);
  }
  dc.SelectPen(before);
}

void AFXDC::Draw3dSunken(const LONGRECT& r) {
  const int32_t l = r.left, t = r.top, rr = r.right, b = r.bottom;
  // For a rectangle 0, 0, 20, 10 the outer top-left line runs (0, 9), (0, 0), (19, 0) and the
  // inner one (1, 8), (1, 1), (19, 1). Pens 22 and 23 meet at (rr - 2, t + 1), where 23 is drawn
  // later and stays visible.
  const Polyline3 lines[] = {{24, {{l, b - 1}, {l, t}, {rr - 1, t}}},
                             {22, {{l + 1, b - 2}, {l + 1, t + 1}, {rr - 1, t + 1}}},
                             {23, {{rr - 2, t + 1}, {rr - 2, b - 2}, {l + 1, b - 2}}},
                             {25, {{rr - 1, t}, {rr - 1, b - 1}, {l, b - 1}}}};
  Draw3d(*this, lines, 4);
}

void AFXDC::Draw3dRaised(const LONGRECT& r) {
  const int32_t l = r.left, t = r.top, rr = r.right, b = r.bottom;
  // Here the inner bottom-right line comes first and the outer one second. Their last points lie
  // at t - 1, one row above the rectangle.
  const Polyline3 lines[] = {{24, {{l, b - 2}, {rr - 2, b - 2}, {rr - 2, t - 1}}},
                             {22, {{l, b - 1}, {rr - 1, b - 1}, {rr - 1, t - 1}}},
                             {25, {{rr - 2, t}, {l, t}, {l, b - 1}}},
                             {23, {{l + 1, b - 3}, {l + 1, t + 1}, {rr - 2, t + 1}}}};
  Draw3d(*this, lines, 4);
}

void AFXDC::Draw3dFrame(const LONGRECT& r) {
  const int32_t l = r.left, t = r.top, rr = r.right, b = r.bottom;
  // One line per side: pen 25 at the bottom and right, pen 24 at the left and top.
  const Polyline3 lines[] = {{25, {{l, b - 1}, {rr - 1, b - 1}, {rr - 1, t - 1}}},
                             {24, {{rr - 2, t}, {l, t}, {l, b - 1}}}};
  Draw3d(*this, lines, 2);
}

void AFXDC::Draw3dRaisedFlat(const LONGRECT& r) {
  const int32_t l = r.left, t = r.top, rr = r.right, b = r.bottom;
  const Polyline3 lines[] = {{22, {{l, b - 1}, {rr - 1, b - 1}, {rr - 1, t - 1}}},
                             {25, {{rr - 2, t}, {l, t}, {l, b - 1}}}};
  Draw3d(*this, lines, 2);
}

void AFXDC::Draw3dSunkenSolid(const LONGRECT& r) {
  Draw3dSunken(r);
  // The 3-D edge is two lines deep, so the fill is inset by 2 on each side: 0 to 20 is filled from
  // 2 to 18. FillStockRect leaves its own pen selected.
  FillStockRect(RectLTRB(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2));
}

void AFXDC::Draw3dRaisedSolid(const LONGRECT& r) {
  Draw3dRaised(r);
  FillStockRect(RectLTRB(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2));
}

void AFXDC::DrawCross(const LONGRECT& r) {
  _StroredState saved;
  SaveDC(false, &saved);
  SelectPen(StockPen(0));
  MoveTo(r.left, r.top);
  LineTo(r.right, r.bottom);
  // The right edge is exclusive, so the second diagonal starts in the last column inside it, right
  // - 1.
  MoveTo(r.right - 1, r.top);
  LineTo(r.left, r.bottom);
  RestoreDC(&saved);
}

void AFXDC::DrawSquareMarker(int32_t x, int32_t y, int32_t size) {
  _StroredState saved;
  SaveDC(false, &saved);
  SelectPen(StockPen(2));
  PenMode(patCopy);
  // The size counts pixels on each side of the centre: 4 gives a square of 9 by 9.
  Rect r = QDRect(x - size, y - size, x + size + 1, y + size + 1);
  ::FrameRect(&r);
  // From size 4 on, a second frame lies directly inside the first, 7 by 7 for size 4; smaller
  // markers keep the single outline.
  if (size > 3) {
    SelectPen(StockPen(8));
    Rect inner = QDRect(x - size + 1, y - size + 1, x + size, y + size);
    ::FrameRect(&inner);
  }
  RestoreDC(&saved);
}

void AFXDC::DrawRoundMarker(int32_t x, int32_t y, int32_t radius) {
  _StroredState saved;
  SaveDC(false, &saved);
  SelectPen(StockPen(8));
  SelectBrush(StockBrush(7));
  // The mode is set after the pen and brush are selected, and again after the second SelectBrush,
  // so that it is the one in force for each oval. Both modes are exclusive-or, so the outline
  // combines with the disc already drawn instead of replacing it.
  PenMode(notPatXor);
  Rect r = QDRect(x - radius, y - radius, x + radius + 1, y + radius + 1);
  PaintOval(&r);
  SelectBrush(StockPen(0));
  PenMode(patXor);
  FrameOval(&r);
  RestoreDC(&saved);
}
