// Antialiased lines, curves and arrows drawn by hand: Wu's lines and
// sub-pixel dots blended into the context's own pixmap or straight into the
// port, and the arrowheads of contour directions.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/curve.h"
#include "framework/settings/options.h"
#include "graphics/afxdc.h"
#include "graphics/pix_pat_brush.h"
#include "graphics/pixmap.h"
#include "graphics/stock_objects.h"
#include "platform/qd/pixel_access.h"

namespace {

// Cosine and sine of 15 degrees, the angle between the shaft and each wing of an arrowhead.
constexpr double kCos15 = 0.9659258262891;
constexpr double kSin15 = 0.2588190451025;

// Rounds to the nearest integer with halves going down, for negative values too: 2.5 gives 2 and
// -2.5 gives -3.
int32_t Round(double v) { return int32_t(std::ceil(v - 0.5)); }

// The two wings of an arrowhead of length l at tip (x, y) along (ux, uy).
void Wings(double ux, double uy, int32_t x, int32_t y, double l, LONGPOINT& w1, LONGPOINT& w2) {
  // (ux, uy) must have length 1. The foot point lies back along the shaft and the wings stand off
  // it at right angles. For tip (100, 50), direction (1, 0) and l = 10 the foot is at x = 90.34
  // and the offset is 2.59, which gives wings (90, 53) and (90, 47).
  double bx = x - l * kCos15 * ux, by = y - l * kCos15 * uy;
  double nx = -uy * l * kSin15, ny = ux * l * kSin15;
  w1 = LONGPOINT{Round(bx + nx), Round(by + ny)};
  w2 = LONGPOINT{Round(bx - nx), Round(by - ny)};
}

double Length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// The arrow length of a caller that gave none (a negative size).
double ClosepathArrowLength() { return DefaultOptions().ClosepathArrowLen; }

// The curve being plotted: one record for the process, set right before a
// curve is split and read by the section plotter.
struct CurvePlot {
  // Already in scaled coordinates, that is, in units of 1 / scale pixel.
  CURVE curve;
  // Borrowed from the running PlotCurve call; it is not owned and must not be used after that
  // call.
  AFXDC* dc = nullptr;
  int32_t scale = 16;
  COLORWORD colour = 0;
};
// Since the record is shared, two curves must not be plotted at the same time: the second would
// replace the curve, context and colour under the first.
CurvePlot g_plot;

// Walks the section between parameters t0 and t1 and sets dots about one pixel apart along the
// longer axis. The parameter step is found by trial, because equal steps in t do not give equal
// distances on the curve.
void PlotCurveSection(double t0, double t1) {
  CurvePlot& s = g_plot;
  CURVE piece = s.curve.Section(t0, t1);
  const LONGPOINT p[4] = {piece.p0, piece.p1, piece.p2, piece.p3};
  // Sum of the horizontal and vertical distances between the control points, in 64 bits. Above
  // 64999 the polygon's length is added up here in doubles instead of by ControlPolygonLength.
  int64_t spread = 0;
  for (int i = 0; i < 3; ++i)
    spread += std::llabs(int64_t(p[i + 1].x) - p[i].x) + std::llabs(int64_t(p[i + 1].y) - p[i].y);
  double polygon = 0;
  if (spread > 64999) {
    for (int i = 0; i < 3; ++i) polygon += Length(double(p[i + 1].x) - p[i].x, double(p[i + 1].y) - p[i].y);
  } else {
    polygon = piece.ControlPolygonLength();
  }
  int64_t length = int64_t(std::llround(polygon));
  int32_t scale = s.scale;
  // Length in whole pixels. With scale 16 a length of 12 gives 0 and draws nothing, 20 gives 1 and
  // a single dot at the end, and 40 gives 2 and enters the loop with h = 0.4.
  int64_t n = length / scale;
  if (n == 0) return;
  if (n == 1) {
    s.dc->BlendSubpixelDot(piece.p3.x, piece.p3.y, 255, s.colour, scale);
    return;
  }
  double t = 0, h = double(scale) / double(length);
  // The last accepted position. The section's start gets no dot of its own; the first dot is one
  // step along.
  LONGPOINT q = piece.p0;
  // The bound counts failed trials as well as dots, so the loop ends even if no step fits.
  for (int step = 0; step < 9999; ++step) {
    LONGPOINT r = piece.PointAt(t + h);
    int64_t dx = int64_t(r.x) - q.x, dy = int64_t(r.y) - q.y;
    int64_t m = std::max(std::llabs(dx), std::llabs(dy));
    // A trial that moved too little or too far only changes h; t and q stay, so the next pass
    // tries again from the same place. With scale 16 a move of 15 to 17 units is accepted.
    if ((dx == 0 && dy == 0) || m < scale - 1) {
      h *= 1.5;
    } else if (m > scale + 1) {
      h /= 2;
    } else {
      // Corrects the accepted move to exactly one pixel on the longer axis and the next step with
      // it: a move of 17 at scale 16 is multiplied by 16/17.
      double f = double(scale) / double(m);
      h *= f;
      LONGPOINT next{Round(q.x + dx * f), Round(q.y + dy * f)};
      t += h;
      bool xMajor = std::llabs(dx) >= std::llabs(dy);
      int64_t gap = xMajor ? std::llabs(int64_t(next.x) - piece.p3.x) : std::llabs(int64_t(next.y) - piece.p3.y);
      // Within an eighth of a pixel of the end, 2 units at scale 16, the dot is put on the end
      // point itself and t = 1 stops the walk, so no extra dot lands right beside it.
      if (gap <= scale / 8) {
        t = 1.0;
        next = piece.p3;
      }
      s.dc->BlendSubpixelDot(next.x, next.y, 255, s.colour, scale);
      q = next;
    }
    // Written as a negation so that a t that is not a number also leaves the loop.
    if (!(t < 1.0)) break;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Into the own pixmap

void AFXDC::BlendPixel(int32_t x, int32_t y, int32_t coverage, COLORWORD colour) {
  // Without a pixmap or its pixel memory there is nothing to blend into, and zero coverage would
  // change nothing.
  if (coverage == 0 || !m_ownPixMap || !m_ownPixMap->GetBaseAddress()) return;
  // Coordinates are those of the context; the origin turns them into positions in the pixmap. The
  // bounds test must come before the row address is used, since callers such as BlendSubpixelDot
  // also pass neighbours that may lie outside.
  int32_t px = x - m_originX, py = y - m_originY;
  if (px < 0 || py < 0 || px >= m_ownPixMap->GetWidth() || py >= m_ownPixMap->GetHeight()) return;
  uint8_t* p = m_ownPixMap->GetRowAddress(py) + 4 * px;
  COLORWORD old = vx_pixels::Load32(p);
  uint32_t c = uint32_t(std::clamp(coverage, 0, 255));
  uint8_t ch[3];
  // Weighted mean of the old and the new value per channel. An old value of 200 with a new one of
  // 0 at coverage 51 gives 200 * 204 / 255 = 160. The old pixel's alpha is kept.
  for (int k = 0; k < 3; ++k) ch[k] = uint8_t((ColorByte(old, k + 1) * (255 - c) + ColorByte(colour, k + 1) * c) / 255);
  vx_pixels::Store32(p, MakeColorWord(ColorAlpha(old), ch[0], ch[1], ch[2]));
}

// Wu's line with a 16-bit error accumulator. Into the own pixmap the
// weights carry the opacity; into the port BlendPortPixel applies it.
void AFXDC::WuLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORWORD colour, int32_t opacity, bool toPort) {
  // The ends are swapped so that y never decreases; the loops below then need a sign for x only.
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  // The weight of a fully covered pixel. At opacity 50 it is 127 for the pixmap, but 255 for the
  // port, where BlendPortPixel applies the opacity; doing it here too would count it twice.
  int32_t full = toPort ? 255 : opacity * 255 / 100;
  // With exact set, the weight already includes the opacity and is passed on unchanged.
  auto plot = [&](int32_t x, int32_t y, int32_t weight, bool exact) {
    if (toPort)
      BlendPortPixel(x, y, weight, colour, opacity);
    else
      BlendPixel(x, y, exact ? weight : weight * opacity / 100, colour);
  };
  plot(x0, y0, full, true);
  int64_t dx = int64_t(x1) - x0;
  int32_t xd = dx < 0 ? -1 : 1;
  int64_t adx = dx < 0 ? -dx : dx, dy = int64_t(y1) - y0;
  int32_t x = x0, y = y0;
  // Horizontal, vertical and exactly diagonal lines pass through pixel centres and need no
  // blending. They also have to leave before the divisions below: a diagonal would give a step of
  // 65536, which the 16-bit mask turns into 0.
  if (dy == 0) {
    for (int64_t i = 0; i < adx; ++i) plot(x += xd, y, full, true);
    return;
  }
  if (dx == 0) {
    for (int64_t i = 0; i < dy; ++i) plot(x, ++y, full, true);
    return;
  }
  if (adx == dy) {
    for (int64_t i = 0; i < dy; ++i) plot(x += xd, ++y, full, true);
    return;
  }
  uint32_t acc = 0;
  if (dy > adx) {
    // Sideways movement per row as a 16-bit fraction. For 1 across and 4 down it is 16384, so the
    // three inner rows give w = 64, 128 and 192.
    uint32_t adj = uint32_t((adx << 16) / dy);
    for (int64_t i = 0; i + 1 < dy; ++i) {
      uint32_t acc2 = (acc + adj) & 0xFFFF;
      // The masked sum is not larger than the old one exactly when the fraction wrapped, that is,
      // when the line crossed into the next column.
      if (acc2 <= acc) x += xd;
      ++y;
      // The top 8 bits of the fraction split 255 between the two neighbouring columns, so their
      // weights add up to 255 before opacity is applied.
      int32_t w = int32_t(acc2 >> 8);
      plot(x, y, 255 - w, false);
      plot(x + xd, y, w, false);
      acc = acc2;
    }
  } else {
    // The same with the axes exchanged: x moves on each pass, and the second pixel is always the
    // one below, because y only grows.
    uint32_t adj = uint32_t((dy << 16) / adx);
    for (int64_t i = 0; i + 1 < adx; ++i) {
      uint32_t acc2 = (acc + adj) & 0xFFFF;
      if (acc2 <= acc) ++y;
      x += xd;
      int32_t w = int32_t(acc2 >> 8);
      plot(x, y, 255 - w, false);
      plot(x, y + 1, w, false);
      acc = acc2;
    }
  }
  // The inner loops stop one short, so the end point is set here at full weight, as the start was.
  plot(x1, y1, full, true);
}

void AFXDC::AntialiasedLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORWORD colour, int32_t opacity) {
  // A fully transparent line returns before the pen position and the segment count are touched.
  if (opacity == 0) return;
  ++m_segmentCount;
  m_penX = x1;
  m_penY = y1;
  WuLine(x0, y0, x1, y1, colour, opacity, false);
}

void AFXDC::BlendSubpixelDot(int32_t x, int32_t y, int32_t coverage, COLORWORD colour, int32_t scale) {
  if (y < m_originY || x < m_originX || scale <= 0) return;
  // Splits the position into a whole pixel and a remainder in units of 1 / scale; a scale of 0 has
  // been turned away above because it would divide by zero.
  int32_t px = x / scale, fx = x % scale, py = y / scale, fy = y % scale;
  int32_t s2 = scale * scale;
  // The coverage is shared among four pixels by how near the dot is to each. At scale 16, x = 40
  // and y = 32 give pixel (2, 2) with fx = 8 and fy = 0, so (2, 2) and (3, 2) get 127 each and the
  // lower two get 0.
  BlendPixel(px, py, (scale - fx) * coverage * (scale - fy) / s2, colour);
  BlendPixel(px + 1, py, fx * coverage * (scale - fy) / s2, colour);
  BlendPixel(px, py + 1, (scale - fx) * coverage * fy / s2, colour);
  BlendPixel(px + 1, py + 1, fx * coverage * fy / s2, colour);
}

void AFXDC::PlotCurve(const LONGRECT& box, const CURVE& scaled, COLORWORD colour, int32_t scale) {
  // The box is in plain pixels while the curve is already scaled, so a caller must not pass both
  // in the same units.
  if (!RectVisible(box) || scale <= 0) return;
  g_plot.curve = scaled;
  g_plot.dc = this;
  g_plot.scale = scale;
  g_plot.colour = colour;
  // The callback captures nothing and receives only the two parameters, so g_plot has to be filled
  // completely before this call.
  g_plot.curve.SplitAtExtremes([](double t0, double t1) { PlotCurveSection(t0, t1); }, 1 | 2);
}

void AFXDC::AntialiasedCubic(int32_t x0, int32_t y0, int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t x3,
                             int32_t y3, COLORWORD colour, int32_t scale) {
  LONGRECT box(LONGPOINT{x0, y0}, LONGPOINT{x3, y3});
  // A Bézier curve stays within the hull of its control points, so a box around all four holds the
  // whole curve. The margin of 10 leaves room for pixels blended beside it.
  box.IncludePoint(LONGPOINT{c1x, c1y});
  box.IncludePoint(LONGPOINT{c2x, c2y});
  box.Inflate(10);
  // The count and the pen position move on even if PlotCurve finds the box invisible, so the
  // figure can still be continued and closed correctly.
  m_segmentCount += 3;
  m_penX = x3;
  m_penY = y3;
  PlotCurve(box,
            CURVE(LONGPOINT{x0 * scale, y0 * scale}, LONGPOINT{c1x * scale, c1y * scale},
                  LONGPOINT{c2x * scale, c2y * scale}, LONGPOINT{x3 * scale, y3 * scale}),
            colour, scale);
}

void AFXDC::AntialiasedQuad(int32_t x0, int32_t y0, int32_t cx, int32_t cy, int32_t x3, int32_t y3, COLORWORD colour,
                            int32_t scale) {
  LONGRECT box(LONGPOINT{x0, y0}, LONGPOINT{x3, y3});
  box.IncludePoint(LONGPOINT{cx, cy});
  box.Inflate(10);
  // A quadratic counts 2 and a cubic 3, so a single curve is already enough for CloseFigureSmooth
  // to close the figure.
  m_segmentCount += 2;
  m_penX = x3;
  m_penY = y3;
  // The cubic of the quadratic in the scaled coordinates.
  SHORTSPLINE quad(LONGPOINT{x0 * scale, y0 * scale}, LONGPOINT{cx * scale, cy * scale},
                   LONGPOINT{x3 * scale, y3 * scale});
  PlotCurve(box, quad.EquivalentCubic(), colour, scale);
}

void AFXDC::ArrowHeadSmooth(double ux, double uy, int32_t x, int32_t y, double length, COLORWORD colour) {
  LONGPOINT w1, w2;
  Wings(ux, uy, x, y, length, w1, w2);
  // Both wings are drawn towards the tip, so the pen position ends at (x, y). Each also adds one
  // to the segment count.
  AntialiasedLine(w1.x, w1.y, x, y, colour, 100);
  AntialiasedLine(w2.x, w2.y, x, y, colour, 100);
}

void AFXDC::LineToWithArrowSmooth(int32_t x, int32_t y, double size, COLORWORD colour) {
  double dx = double(x) - m_penX, dy = double(y) - m_penY, len = Length(dx, dy);
  // Lines shorter than 2 pixels give no usable direction, so nothing is drawn and the pen stays
  // where it was.
  if ((x == m_penX && y == m_penY) || len < 2) return;
  AntialiasedLine(m_penX, m_penY, x, y, colour, 100);
  // The head is never longer than the line itself: size 10 on a line of 6 becomes 6.
  ArrowHeadSmooth(dx / len, dy / len, x, y, std::min(size, len), colour);
  m_penX = x;
  m_penY = y;
}

void AFXDC::CloseFigureSmooth(bool arrow, bool force, double size, COLORWORD colour) {
  // A figure of fewer than two segments has nothing to close, unless the caller forces it.
  if (!force && m_segmentCount < 2) return;
  colour &= kColorMaskRGB;
  if (arrow) {
    if (size < 0) size = ClosepathArrowLength();
    LineToWithArrowSmooth(m_figureX, m_figureY, size, colour);
  } else {
    AntialiasedLine(m_penX, m_penY, m_figureX, m_figureY, colour, 100);
  }
}

void AFXDC::DirectionArrowOnQuadSmooth(int32_t cx, int32_t cy, int32_t x, int32_t y, double size, bool atEnd,
                                       COLORWORD colour) {
  // Length of the control polygon from the current pen position, which must therefore still be the
  // curve's start. Only the arrow is drawn here, not the curve.
  double l = Length(double(cx) - m_penX, double(cy) - m_penY) + Length(double(x) - cx, double(y) - cy);
  if (l < 2) return;
  // Without atEnd the tip is the curve's point at t = 1/2, with weights 1, 2, 1 over 4: x values
  // 0, 10 and 20 give 10.
  LONGPOINT tip =
      atEnd ? LONGPOINT{x, y} : LONGPOINT{Round((m_penX + 2.0 * cx + x) * 0.25), Round((m_penY + 2.0 * cy + y) * 0.25)};
  // At the end the tangent runs from the control point to the end point; at t = 1/2 of a quadratic
  // it is parallel to the line from start to end.
  double dx = atEnd ? double(x) - cx : double(x) - m_penX, dy = atEnd ? double(y) - cy : double(y) - m_penY;
  double d = Length(dx, dy);
  // A zero vector, as when the control point equals the end, has no direction, so the head is left
  // out while the pen still moves on.
  if (d > 0) ArrowHeadSmooth(dx / d, dy / d, tip.x, tip.y, std::min(size, l / 2), colour);
  m_segmentCount += 3;
  // Drawing the head left the pen at the tip, which may be the middle of the curve, so it is set
  // to the curve's end here.
  m_penX = x;
  m_penY = y;
}

// ---------------------------------------------------------------------------
// Into the port

void AFXDC::BlendPortPixel(int32_t x, int32_t y, int32_t coverage, COLORWORD colour, int32_t opacity) {
  if (coverage == 0 || opacity == 0) return;
  // Right and bottom are exclusive, as in a QuickDraw rectangle.
  if (x < m_paintBounds.left || x >= m_paintBounds.right || y < m_paintBounds.top || y >= m_paintBounds.bottom) return;
  if (opacity == 100 && coverage == 255) {
    // Multiplying by 257 spreads 8 bits over the 16 of an RGBColor: 255 becomes 65535 and 128
    // becomes 32896.
    RGBColor c{uint16_t(ColorRed(colour) * 257), uint16_t(ColorGreen(colour) * 257), uint16_t(ColorBlue(colour) * 257)};
    SetCPixel(x, y, &c);
    return;
  }
  // Coverage and opacity become one weight: opacity 50 with coverage 128 gives 64.
  int32_t a = opacity * coverage / 100;
  // At full opacity white is taken as the background and the port is not read; only a partly
  // transparent line fetches the pixel beneath.
  uint8_t back[3] = {255, 255, 255};
  if (opacity != 100) {
    RGBColor under;
    GetCPixel(x, y, &under);
    back[0] = uint8_t(under.red >> 8);
    back[1] = uint8_t(under.green >> 8);
    back[2] = uint8_t(under.blue >> 8);
  }
  uint16_t out[3];
  for (int k = 0; k < 3; ++k) out[k] = uint16_t(((back[k] * (255 - a) + ColorByte(colour, k + 1) * a) / 255) * 257);
  RGBColor c{out[0], out[1], out[2]};
  SetCPixel(x, y, &c);
}

void AFXDC::AntialiasedLineToPort(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORWORD colour, int32_t opacity) {
  if (opacity == 0) return;
  colour |= kColorMaskAlpha;
  if (m_quartzMode) {
    // In Quartz mode the line is stroked with the opacity as the stroke's alpha, and the
    // pixel-by-pixel path below is not used.
    MoveToEx(x0, y0);
    SetStrokeColour(colour, opacity / 100.0);
    LineToEx(x1, y1);
    return;
  }
  // The ends may come in either order, so the smaller and larger values are sorted out before the
  // clip test.
  Rect r = ToQDRect(IRect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)});
  if (!RectInClip(r)) return;
  PenNormal();
  WuLine(x0, y0, x1, y1, colour, opacity, true);
}

void AFXDC::AntialiasedArrowLineToPort(int32_t x, int32_t y, double size, COLORWORD colour) {
  double dx = double(x) - m_penX, dy = double(y) - m_penY, len = Length(dx, dy);
  if ((x == m_penX && y == m_penY) || len < 2) return;
  AntialiasedLineToPort(m_penX, m_penY, x, y, colour, 100);
  LONGPOINT w1, w2;
  Wings(dx / len, dy / len, x, y, std::min(size, len), w1, w2);
  AntialiasedLineToPort(w1.x, w1.y, x, y, colour, 100);
  AntialiasedLineToPort(w2.x, w2.y, x, y, colour, 100);
  // Outside Quartz mode the port lines do not move the context's pen, so it is placed at the tip
  // explicitly.
  MoveToEx(x, y);
}

// ---------------------------------------------------------------------------
// Arrows with the pen

void AFXDC::ArrowHead(double ux, double uy, int32_t x, int32_t y, double length) {
  LONGPOINT w1, w2;
  Wings(ux, uy, x, y, length, w1, w2);
  // Each wing is a separate stroke ending at the tip, so the pen is left at (x, y).
  MoveTo(w1.x, w1.y);
  LineToEx(x, y);
  MoveTo(w2.x, w2.y);
  LineToEx(x, y);
}

void AFXDC::LineToWithArrow(int32_t x, int32_t y, double size) {
  // Direction and length are taken from the old pen position and must be computed before LineToEx
  // is called.
  double dx = double(x) - m_penX, dy = double(y) - m_penY, len = Length(dx, dy);
  if ((x == m_penX && y == m_penY) || len < 2) return;
  LineToEx(x, y);
  ArrowHead(dx / len, dy / len, x, y, std::min(size, len));
}

void AFXDC::CloseFigure(bool arrow, bool force, double size, PixPatBrush* pen) {
  if (!force && m_segmentCount < 2) return;
  if (size < 0) size = ClosepathArrowLength();
  PixPatBrush* before = m_pen;
  // Without a pen from the caller, stock pen 7 draws the closing line; the context's own pen is
  // selected again at the end.
  SelectPen(pen ? pen : StockPen(7));
  if (m_quartzMode) {
    // Taken before the closing line is drawn, since the head needs the direction from the old pen
    // position. In this mode the line is drawn even when it is too short for a head.
    double dx = double(m_figureX) - m_penX, dy = double(m_figureY) - m_penY, len = Length(dx, dy);
    LineToEx(m_figureX, m_figureY);
    if (arrow && len >= 2) {
      // In Quartz the closing arrow is drawn at half strength.
      CGContextSetAlpha(m_cgContext, 0.5);
      ArrowHead(dx / len, dy / len, m_figureX, m_figureY, std::min(size, len));
      // Back to full alpha, or later drawing in this context would stay at half strength.
      CGContextSetAlpha(m_cgContext, 1.0);
    }
  } else if (arrow) {
    LineToWithArrow(m_figureX, m_figureY, size);
  } else {
    LineToEx(m_figureX, m_figureY);
  }
  SelectPen(before);
}

void AFXDC::DirectionArrowOnLine(int32_t x, int32_t y, double size, bool atEnd) {
  int64_t dx = int64_t(x) - m_penX, dy = int64_t(y) - m_penY;
  double len = Length(double(dx), double(dy));
  if ((dx == 0 && dy == 0) || len < 2) return;
  double ux = dx / len, uy = dy / len;
  // The head takes at most half the line: size 10 on a line of 12 becomes 6.
  double l = std::min(size, len / 2);
  LONGPOINT tip{x, y};
  if (!atEnd) {
    // Away from the end, the tip lies half a head beyond the middle, so that the head is centred
    // there. From 0 to 100 with a head of 10 the middle is 50 and the tip 55.
    double mx = double(x - int32_t(dx / 2)), my = double(y - int32_t(dy / 2));
    tip = LONGPOINT{Round(mx + ux * l / 2), Round(my + uy * l / 2)};
  }
  ArrowHead(ux, uy, tip.x, tip.y, l);
  ++m_segmentCount;
  // The line itself is not drawn here; the pen moves to its end so that the next segment starts
  // there.
  MoveTo(x, y);
}

void AFXDC::DirectionArrowOnCubic(int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t x, int32_t y, double size,
                                  bool atEnd) {
  double p0x = m_penX, p0y = m_penY;
  double l = Length(c1x - p0x, c1y - p0y) + Length(double(c2x) - c1x, double(c2y) - c1y) +
             Length(double(x) - c2x, double(y) - c2y);
  if (l < 2) return;
  // The cubic's point at t = 1/2, with weights 1, 3, 3, 1 over 8: x values 0, 0, 80 and 80 give
  // 40.
  LONGPOINT tip = atEnd ? LONGPOINT{x, y}
                        : LONGPOINT{Round((p0x + 3.0 * c1x + 3.0 * c2x + x) * 0.125),
                                    Round((p0y + 3.0 * c1y + 3.0 * c2y + y) * 0.125)};
  // At the end the direction comes from the second control point; in the middle the straight line
  // from start to end is used.
  double dx = atEnd ? double(x) - c2x : x - p0x, dy = atEnd ? double(y) - c2y : y - p0y;
  double d = Length(dx, dy);
  if (d > 0) ArrowHead(dx / d, dy / d, tip.x, tip.y, std::min(size, l / 2));
  m_segmentCount += 3;
  MoveTo(x, y);
}

void AFXDC::DirectionArrowOnQuad(int32_t cx, int32_t cy, int32_t x, int32_t y, double size, bool atEnd) {
  double p0x = m_penX, p0y = m_penY;
  double l = Length(cx - p0x, cy - p0y) + Length(double(x) - cx, double(y) - cy);
  // Curves with a control polygon under 2 pixels return with the pen and the count unchanged.
  if (l < 2) return;
  LONGPOINT tip =
      atEnd ? LONGPOINT{x, y} : LONGPOINT{Round((p0x + 2.0 * cx + x) * 0.25), Round((p0y + 2.0 * cy + y) * 0.25)};
  double dx = atEnd ? double(x) - cx : x - p0x, dy = atEnd ? double(y) - cy : y - p0y;
  double d = Length(dx, dy);
  // The head is limited to half the control polygon's length and left out when no direction can be
  // found; the pen still moves to the end.
  if (d > 0) ArrowHead(dx / d, dy / d, tip.x, tip.y, std::min(size, l / 2));
  m_segmentCount += 3;
  MoveTo(x, y);
}
