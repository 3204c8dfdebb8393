// AFXDC: the drawing context through which windows, tools, previews,
// printing and scripts draw. A Windows-style vocabulary (move and line,
// pens, brushes, fonts, colours, pen modes, saved states) over the current
// QuickDraw port, with buffered painting through one shared offscreen world,
// pixmap and text drawing, shapes and markers, antialiased lines and curves
// blended by hand, and a Quartz mode in which lines and curves are stroked
// antialiased by Core Graphics.
//
// Rectangles are four signed 32-bit values left, top, right, bottom unless
// a call takes a QuickDraw rectangle. Coordinates travel in 32 bits down to
// the port, which clips them: nothing wraps at 16 bits.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/point.h"
#include "base/rect.h"
#include "graphics/color_word.h"
#include "graphics/gdi_objects.h"
#include "platform/qd/drawing_pane.h"
#include "platform/qd/port.h"
#include "platform/qd/quartz.h"

class CPixMap;
class CURVE;
class CGdiObject;
class PixPatBrush;
struct TextTraitsRecord;

using LONGRECT = __RECT<long>;

// A rectangle of its four sides as given (an inverted one stays inverted
// and paints nothing), unlike LONGRECT's ordering constructor.
inline LONGRECT RectLTRB(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  LONGRECT r;
  r.left = left;
  r.top = top;
  r.right = right;
  r.bottom = bottom;
  return r;
}

// One saved drawing state.
struct _StroredState {
  COLORWORD fore = 0;
  COLORWORD back = 0;
  PixPatBrush* pen = nullptr;
  PixPatBrush* brush = nullptr;
  int32_t penMode = 0;
  RgnHandle clip = nullptr;
};

// MeasureText's size record: height, then width.
struct TEXTSIZE16 {
  uint16_t height = 0;
  uint16_t width = 0;
};

// Text alignment and format flags.
enum : uint32_t {
  TA_RIGHT = 2,
  TA_BOTTOM = 8,
  DT_CENTER = 1,
  DT_RIGHT = 2,
  DT_VCENTER = 4,
  DT_BOTTOM = 8,
  DT_SINGLELINE = 32,
  DT_NOCLIP = 256,
  ETO_OPAQUE = 2,
  ETO_CLIPPED = 4,
};

// Process-wide switches. Smoothing lets SetQuartzMode enter Quartz mode
// (glyph drawing sets it from the preferences); the Unicode-text default is
// copied into each context; direct drawing (on while a tool drags in the
// glyph window) makes painting go straight into the port.
void SetSmoothingSwitch(bool on);
bool GetSmoothingSwitch();
void SetUnicodeTextDefault(bool on);
bool GetUnicodeTextDefault();
void SetDirectDrawing(bool on);
bool GetDirectDrawing();

// The shared offscreen world of buffered painting: made at start-up (32 by
// 32 at the screen's depth, the processor's pixel order), resized by each
// painting, disposed of at quit. GetSharedOffscreenWorld makes it when it
// is missing.
void CreateSharedOffscreenWorld();
void DisposeSharedOffscreenWorld();
GWorldPtr GetSharedOffscreenWorld();

class AFXDC {
 public:
  // depth 0: the current port becomes the context's port; otherwise the
  // context draws only offscreen, at that depth.
  explicit AFXDC(int16_t depth = 0);
  static AFXDC AFXDCOnPort(CGrafPtr port);
  // The window's port (not made current); throws LException('nilP')
  // without one.
  static AFXDC AFXDCOnWindow(const DrawingPane* window);
  // Attached to the pane as by AttachWindow.
  static AFXDC AFXDCOnHost(const DrawingPane* pane);
  ~AFXDC();
  AFXDC(const AFXDC&) = delete;
  AFXDC(AFXDC&& other) noexcept;
  // Copies the state; the clip region is duplicated, pens, brushes, font and
  // the Quartz context are shared. The own pixmap is never shared (only one
  // context may delete it): the copy has none.
  AFXDC& operator=(const AFXDC& other);

  void Reset();
  // Makes the pane's port current with the pane's top left at (0, 0) and
  // the clip on the pane. The port's origin and clip are put back when the
  // context goes (or attaches again), so that panes drawn after it in the
  // same port land where they belong.
  void AttachWindow(const DrawingPane* pane);

  // State.
  void SaveDC(bool withClip = false, _StroredState* record = nullptr);
  void RestoreDC(_StroredState* record = nullptr);
  void SelectPen(PixPatBrush* pen);
  void SelectBrush(PixPatBrush* brush);
  void SelectFont(const TextTraitsRecord* font);
  void SetColors(COLORWORD fore, COLORWORD back);
  void SetForeColor(COLORWORD fore);
  void SetBkColor(COLORWORD back);
  COLORWORD GetTextColor() const;
  COLORWORD GetBkColor() const;
  void SetROP2(int16_t mode);
  void SetTextMode(int16_t mode);
  void SetTextAlign(uint32_t flags);

  // Quartz mode and figures.
  int32_t SetQuartzMode(int32_t on);
  void BeginPath();
  void StrokePath();
  void RestartPath(int32_t x, int32_t y);

  // Lines and curves.
  void MoveTo(int32_t x, int32_t y);
  void LineTo(int32_t x, int32_t y);
  void MoveToEx(int32_t x, int32_t y) { MoveTo(x, y); }
  void LineToEx(int32_t x, int32_t y) { LineTo(x, y); }
  void HLine(int32_t x0, int32_t x1, int32_t y);
  void VLine(int32_t y0, int32_t y1, int32_t x);
  void DrawHLine(int32_t x0, int32_t x1, int32_t y, int16_t penMode);
  void DrawVLine(int32_t y0, int32_t y1, int32_t x, int16_t penMode);
  void DrawPatternHLine(int32_t x0, int32_t x1, int32_t y);
  void DashedLineTo(int32_t x, int32_t y, int32_t dash, int32_t gap);
  void QuadTo(int32_t cx, int32_t cy, int32_t x, int32_t y);
  void CurveTo(int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t x, int32_t y);
  void Polyline(const LONGPOINT* points, int32_t n);
  void PolyPolyline(const LONGPOINT* points, const int32_t* counts, int32_t k);
  void Polygon(const LONGPOINT* points, int32_t n, bool spanMode);
  void PolyPolygon(const LONGPOINT* points, const int32_t* counts, int32_t k, bool spanMode);

  // Visibility tests against the clip region (true without one). Empty
  // sides count as one pixel; 32-bit coordinates are clamped to 16 bits.
  int RectInClip(const Rect& r) const;
  int RectVisible(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
  int RectVisible(const LONGRECT& r) const { return RectVisible(r.left, r.top, r.right, r.bottom); }

  // Text.
  void MeasureText(const char* text, int32_t length, TEXTSIZE16* size, bool withLeading);
  void GetTextExtentPoint(const char* text, int32_t length, SIZE* size);
  // The extent as one value, width in the low 32 bits; the record is filled too.
  uint64_t GetTextExtentPacked(const char* text, int32_t length, SIZE* size);
  int TextOut(int32_t x, int32_t y, const char* text, int32_t length);
  int ExtTextOut(int32_t x, int32_t y, uint32_t flags, const LONGRECT* rect, const char* text, int32_t length);
  void DrawText(const LONGRECT& rect, const char* text, uint32_t flags, bool buffered, int16_t transferMode);
  void DrawTextInRect(const LONGRECT& rect, const char* text, uint32_t flags, int16_t transferMode);

  // Painting.
  void BeginPaint();
  void EndPaint();
  void RestorePort();
  void CopyOffscreenToPixMap(CPixMap& pixmap);
  int BeginOffscreen();
  int CopyPixMapToPort();
  void ReleasePixMap();

  // Pixmaps, digits and markers.
  void DrawPixMap(const CPixMap* pixmap, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX,
                  int32_t srcY, int16_t mode);
  void DrawPixMapAligned(const CPixMap* pixmap, int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t width,
                         int32_t height, int16_t mode, uint32_t align);
  void DrawPixMapCell(const CPixMap* pixmap, int32_t x, int32_t y, int32_t cellWidth, int32_t cellHeight, uint32_t cell,
                      int16_t mode, uint32_t align);
  void DrawPixMapScaled(const CPixMap* pixmap, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX,
                        int32_t srcY, int32_t srcWidth, int32_t srcHeight, int16_t mode);
  int DrawNumber(int32_t x, int32_t y, int32_t value, uint32_t align, int16_t mode);
  void DrawLargeNumber(int32_t x, int32_t y, int32_t value);
  void DrawMarker(int32_t x, int32_t y, int32_t cell);
  void DrawCornerMarkers(const LONGRECT& rect);
  void DrawCentreMarker(const LONGRECT& rect);
  void BeginPixMapBatch() {}
  void EndPixMapBatch() { m_sourcePixMap = nullptr; }
  void EndWindowDrawing() {}

  // Shapes.
  void Rectangle(const LONGRECT& rect);
  void Ellipse(const LONGRECT& rect);
  void DrawPoint(int32_t x, int32_t y, int32_t size, bool square);
  void DrawArc(const LONGRECT& rect, LONGPOINT p1, LONGPOINT p2);
  void FillRect(const LONGRECT& rect, const PixPatBrush* brush);
  void FrameRect(const LONGRECT& rect, const PixPatBrush* brush);
  void InvertRect(const LONGRECT& rect);
  void FillRectColor(const Rect& qdRect, COLORWORD colour);
  void FillRectColorXYWH(int32_t x, int32_t y, int32_t width, int32_t height, COLORWORD colour);
  void FillRectMode(int32_t x, int32_t y, int32_t width, int32_t height, int16_t penMode);
  void FillSolidRect(const LONGRECT& rect, COLORWORD colour);
  void FillRectWhite(const LONGRECT& rect);
  void FillRectBlack(const LONGRECT& rect);
  void FillStockRect(const LONGRECT& rect);
  void FillRectGray(const LONGRECT& rect);
  void FillRectYellow(const LONGRECT& rect);
  void FrameRectYellow(const LONGRECT& rect);
  void FrameRectGray(const LONGRECT& rect);
  void FrameRectBlack(const LONGRECT& rect);
  void FrameRectThick(const LONGRECT& rect, int32_t t);
  void FrameRectWith(const Rect& qdRect, CGdiObject* object);
  // regionObject's first word is the region handle.
  void FrameRegion(const RgnHandle* regionObject, CGdiObject* object, int16_t penWidth, int16_t penHeight);
  void DrawFocusRect(const LONGRECT& rect);
  void DrawFocusFrame(const LONGRECT& rect, bool thick);
  // point: x in the low 16 bits, y in the high 16 bits.
  void DrawSplitFrames(const LONGRECT& rect, uint32_t point);
  void Draw3dSunken(const LONGRECT& rect);
  void Draw3dRaised(const LONGRECT& rect);
  void Draw3dFrame(const LONGRECT& rect);
  void Draw3dRaisedFlat(const LONGRECT& rect);
  void Draw3dSunkenSolid(const LONGRECT& rect);
  void Draw3dRaisedSolid(const LONGRECT& rect);
  void DrawCross(const LONGRECT& rect);
  void DrawSquareMarker(int32_t x, int32_t y, int32_t size);
  void DrawRoundMarker(int32_t x, int32_t y, int32_t radius);

  // Antialiased drawing into the own pixmap.
  void BlendPixel(int32_t x, int32_t y, int32_t coverage, COLORWORD colour);
  void AntialiasedLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORWORD colour, int32_t opacity);
  void BlendSubpixelDot(int32_t x, int32_t y, int32_t coverage, COLORWORD colour, int32_t scale);
  void AntialiasedCubic(int32_t x0, int32_t y0, int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t x3,
                        int32_t y3, COLORWORD colour, int32_t scale);
  void AntialiasedQuad(int32_t x0, int32_t y0, int32_t cx, int32_t cy, int32_t x3, int32_t y3, COLORWORD colour,
                       int32_t scale);
  void ArrowHeadSmooth(double ux, double uy, int32_t x, int32_t y, double length, COLORWORD colour);
  void LineToWithArrowSmooth(int32_t x, int32_t y, double size, COLORWORD colour);
  // A negative arrow size (here and in CloseFigure): the built-in length of
  // the closing arrow; drawing code passes the preference ClosepathArrowLen.
  void CloseFigureSmooth(bool arrow, bool force, double size, COLORWORD colour);
  void DirectionArrowOnQuadSmooth(int32_t cx, int32_t cy, int32_t x, int32_t y, double size, bool atEnd,
                                  COLORWORD colour);
  // ... and into the port.
  void BlendPortPixel(int32_t x, int32_t y, int32_t coverage, COLORWORD colour, int32_t opacity);
  void AntialiasedLineToPort(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORWORD colour, int32_t opacity);
  void AntialiasedArrowLineToPort(int32_t x, int32_t y, double size, COLORWORD colour);
  // Arrows with the context's pen.
  void ArrowHead(double ux, double uy, int32_t x, int32_t y, double length);
  void LineToWithArrow(int32_t x, int32_t y, double size);
  void CloseFigure(bool arrow, bool force, double size, PixPatBrush* pen);
  void DirectionArrowOnLine(int32_t x, int32_t y, double size, bool atEnd);
  void DirectionArrowOnCubic(int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t x, int32_t y, double size,
                             bool atEnd);
  void DirectionArrowOnQuad(int32_t cx, int32_t cy, int32_t x, int32_t y, double size, bool atEnd);

  // What callers and tests read.
  CGrafPtr GetPort() const { return m_port; }
  CGrafPtr GetDrawingWorld() const { return m_drawingWorld; }
  const Rect& GetArea() const { return m_area; }
  // The area a context without a port paints (its callers' layout).
  void SetArea(const Rect& area) { m_area = area; }
  const Rect& GetPaintBounds() const { return m_paintBounds; }
  RgnHandle GetClipRegion() const { return m_clipRegion; }
  CPixMap* GetOwnPixMap() const { return m_ownPixMap; }
  const CPixMap* GetSourcePixMap() const { return m_sourcePixMap; }
  LONGPOINT GetPenPosition() const { return LONGPOINT{m_penX, m_penY}; }
  LONGPOINT GetFigureStart() const { return LONGPOINT{m_figureX, m_figureY}; }
  int32_t GetSegmentCount() const { return m_segmentCount; }
  int32_t GetQuartzMode() const { return m_quartzMode; }
  bool GetUnicodeText() const { return m_unicodeText; }
  void SetUnicodeText(bool on) { m_unicodeText = on; }
  uint32_t GetTextAlign() const { return m_textAlign; }
  PixPatBrush* GetPen() const { return m_pen; }
  PixPatBrush* GetBrush() const { return m_brush; }
  const TextTraitsRecord* GetFont() const { return m_font; }
  CGContextRef GetCGContext() const { return m_cgContext; }
  size_t GetStateDepth() const { return m_states.size(); }
  int16_t GetDepth() const { return m_depth; }

 private:
  struct PortTag {};
  AFXDC(PortTag, CGrafPtr port);
  void ClearAll();
  // Gives the attached port its origin and clip back.
  void RestoreAttachedPort();
  // The drawing world, or the current port before painting has begun.
  CGrafPtr WorldOrCurrent() const;
  // Quartz: a context point at the centre of its pixel, y flipped.
  double QX(int32_t x) const { return x + 0.5; }
  double QY(int32_t y) const { return (m_area.bottom - m_area.top) - y - 0.5; }
  void SetStrokeColour(COLORWORD colour, double alpha);
  void QuartzStrokeSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  // A line with a stock pen (and pen mode, when not negative), the state
  // kept around it; nothing in Quartz mode.
  void StockLine(int32_t pen, int32_t penMode, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  // A quadratic (one control point) or cubic (two) from the pen.
  void StrokeCurve(const LONGPOINT* controls, int count, LONGPOINT end);
  // The curve of an antialiased call, scaled to sub-pixels, plotted dot by dot.
  void PlotCurve(const LONGRECT& box, const CURVE& scaled, COLORWORD colour, int32_t scale);
  void DrawTextLine(int32_t x, int32_t y, const char* text, int32_t length);
  int32_t TextWidthOf(const char* text, int32_t length);
  void FillPolygons(const LONGPOINT* points, const int32_t* counts, int32_t k, bool spanMode);
  void WuLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORWORD colour, int32_t opacity, bool toPort);

  CGrafPtr m_savedWorld = nullptr;
  GDHandle m_savedDevice = nullptr;
  CGrafPtr m_port = nullptr;
  Rect m_paintBounds;
  int16_t m_depth = 0;
  Rect m_area;
  int32_t m_penX = 0, m_penY = 0;
  int32_t m_figureX = 0, m_figureY = 0;
  CPixMap* m_ownPixMap = nullptr;  // owned
  CGrafPtr m_drawingWorld = nullptr;
  int32_t m_originX = 0, m_originY = 0, m_width = 0, m_height = 0;
  bool m_pathOpen = false;
  int32_t m_segmentCount = 0;
  bool m_unicodeText = false;
  int32_t m_quartzMode = 0;
  std::vector<_StroredState> m_states;
  RgnHandle m_clipRegion = nullptr;  // owned
  // The port AttachWindow moved, with its origin and clip before (owned).
  CGrafPtr m_attachedPort = nullptr;
  Point m_attachedOrigin{0, 0};
  RgnHandle m_attachedClip = nullptr;
  PixPatBrush* m_pen = nullptr;
  PixPatBrush* m_brush = nullptr;
  const CPixMap* m_sourcePixMap = nullptr;
  const TextTraitsRecord* m_font = nullptr;
  uint32_t m_textAlign = 0;
  CGContextRef m_cgContext = nullptr;
};

// Paints (x, y, width, height) with stock pen 0 (which 1) or 8 (white);
// the pen pattern is not restored.
void PaintRectWithStockPen(int32_t x, int32_t y, int32_t width, int32_t height, int which);
