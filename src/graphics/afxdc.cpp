// The drawing context itself: construction, saved states, selection, the
// QuickDraw/Quartz switch and the line, curve, polyline and polygon calls.
#include "graphics/afxdc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/curve.h"
#include "base/poly_fill.h"
#include "graphics/dc_support.h"
#include "graphics/pix_pat_brush.h"
#include "graphics/pixmap.h"
#include "graphics/port_colors.h"
#include "graphics/stock_objects.h"
#include "platform/exception.h"
#include "platform/qd/qd_procs.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_traits.h"

namespace {

bool g_smoothing = false;
// Read when a context is reset, so a change reaches contexts that are built or attached later, not
// those already in use.
bool g_unicodeDefault = true;
bool g_directDrawing = false;

CGrafPtr CurrentGrafPort() {
  GrafPtr p;
  GetPort(&p);
  return p;
}

Rect QDRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return ToQDRect(IRect{left, top, right, bottom});
}

}  // namespace

void SetSmoothingSwitch(bool on) { g_smoothing = on; }
bool GetSmoothingSwitch() { return g_smoothing; }
void SetUnicodeTextDefault(bool on) { g_unicodeDefault = on; }
bool GetUnicodeTextDefault() { return g_unicodeDefault; }
void SetDirectDrawing(bool on) { g_directDrawing = on; }
bool GetDirectDrawing() { return g_directDrawing; }

// ---------------------------------------------------------------------------
// Construction

AFXDC::AFXDC(int16_t depth) {
  // Clears first, since Reset sets the depth and the port to zero. Only a context of depth 0 takes
  // over the current port; with another depth m_port stays null.
  ClearAll();
  m_depth = depth;
  if (depth == 0) m_port = CurrentGrafPort();
}

AFXDC::AFXDC(PortTag, CGrafPtr port) {
  ClearAll();
  m_port = port;
}

AFXDC AFXDC::AFXDCOnPort(CGrafPtr port) { return AFXDC(PortTag{}, port); }

AFXDC AFXDC::AFXDCOnWindow(const DrawingPane* window) {
  CGrafPtr port = window ? window->GetMacPort() : nullptr;
  if (!port) throw LException(kQDErrNilPointer);
  return AFXDC(PortTag{}, port);
}

AFXDC AFXDC::AFXDCOnHost(const DrawingPane* pane) {
  CGrafPtr port = pane ? pane->GetMacPort() : nullptr;
  if (!port) throw LException(kQDErrNilPointer);
  AFXDC dc(PortTag{}, port);
  dc.AttachWindow(pane);
  return dc;
}

// Starts as a blank context and swaps the members, so the source is left without a clip region,
// own pixmap or saved states to release. The duty to put an attached port back moves along with
// them.
AFXDC::AFXDC(AFXDC&& other) noexcept : AFXDC(PortTag{}, nullptr) {
  std::swap(m_savedWorld, other.m_savedWorld);
  std::swap(m_savedDevice, other.m_savedDevice);
  std::swap(m_port, other.m_port);
  std::swap(m_paintBounds, other.m_paintBounds);
  std::swap(m_depth, other.m_depth);
  std::swap(m_area, other.m_area);
  std::swap(m_penX, other.m_penX);
  std::swap(m_penY, other.m_penY);
  std::swap(m_figureX, other.m_figureX);
  std::swap(m_figureY, other.m_figureY);
  std::swap(m_ownPixMap, other.m_ownPixMap);
  std::swap(m_drawingWorld, other.m_drawingWorld);
  std::swap(m_originX, other.m_originX);
  std::swap(m_originY, other.m_originY);
  std::swap(m_width, other.m_width);
  std::swap(m_height, other.m_height);
  std::swap(m_pathOpen, other.m_pathOpen);
  std::swap(m_segmentCount, other.m_segmentCount);
  std::swap(m_unicodeText, other.m_unicodeText);
  std::swap(m_quartzMode, other.m_quartzMode);
  std::swap(m_states, other.m_states);
  std::swap(m_clipRegion, other.m_clipRegion);
  std::swap(m_pen, other.m_pen);
  std::swap(m_brush, other.m_brush);
  std::swap(m_sourcePixMap, other.m_sourcePixMap);
  std::swap(m_font, other.m_font);
  std::swap(m_textAlign, other.m_textAlign);
  std::swap(m_cgContext, other.m_cgContext);
  std::swap(m_attachedPort, other.m_attachedPort);
  std::swap(m_attachedOrigin, other.m_attachedOrigin);
  std::swap(m_attachedClip, other.m_attachedClip);
}

AFXDC::~AFXDC() {
  // The port gets its origin and clip back before the context's own resources go.
  RestoreAttachedPort();
  delete m_ownPixMap;
  DisposeRgn(m_clipRegion);
  // Regions of states still on the stack go with it.
  for (_StroredState& s : m_states) DisposeRgn(s.clip);
}

AFXDC& AFXDC::operator=(const AFXDC& other) {
  if (this == &other) return *this;
  // Only the context that attached puts the port back: the copy never does.
  RestoreAttachedPort();
  // The target keeps its own text setting; it is the one value carried across the assignment
  // instead of being copied.
  bool unicode = m_unicodeText;
  RgnHandle clip = nullptr;
  if (other.m_clipRegion) {
    // The clip is duplicated because both contexts dispose of theirs. Sharing the handle would
    // release it twice.
    clip = NewRgn();
    CopyRgn(other.m_clipRegion, clip);
  }
  DisposeRgn(m_clipRegion);
  delete m_ownPixMap;
  for (_StroredState& s : m_states) DisposeRgn(s.clip);
  m_savedWorld = other.m_savedWorld;
  m_savedDevice = other.m_savedDevice;
  m_port = other.m_port;
  m_paintBounds = other.m_paintBounds;
  m_depth = other.m_depth;
  m_area = other.m_area;
  m_penX = other.m_penX;
  m_penY = other.m_penY;
  m_figureX = other.m_figureX;
  m_figureY = other.m_figureY;
  // The own pixmap stays with the source, which deletes it; the copy starts without one.
  m_ownPixMap = nullptr;
  m_drawingWorld = other.m_drawingWorld;
  m_originX = other.m_originX;
  m_originY = other.m_originY;
  m_width = other.m_width;
  m_height = other.m_height;
  m_pathOpen = other.m_pathOpen;
  m_segmentCount = other.m_segmentCount;
  m_unicodeText = unicode;
  m_quartzMode = other.m_quartzMode;
  m_states = other.m_states;
  // Copying the vector copied only the region handles. Giving the copy regions of its own lets
  // either context dispose of its stack independently.
  for (_StroredState& s : m_states) {
    if (!s.clip) continue;
    RgnHandle copy = NewRgn();
    CopyRgn(s.clip, copy);
    s.clip = copy;
  }
  m_clipRegion = clip;
  m_pen = other.m_pen;
  m_brush = other.m_brush;
  m_sourcePixMap = other.m_sourcePixMap;
  m_font = other.m_font;
  m_textAlign = other.m_textAlign;
  m_cgContext = other.m_cgContext;
  return *this;
}

void AFXDC::ClearAll() {
  Reset();
  m_figureX = m_figureY = 0;
  m_originX = m_originY = m_width = m_height = 0;
  m_states.clear();
  // Makes room for ten nested SaveDC calls before the stack has to grow.
  m_states.reserve(10);
}

void AFXDC::Reset() {
  // The clip region and own pixmap are forgotten, not released: callers
  // reset only contexts that hold neither.
  m_clipRegion = nullptr;
  m_ownPixMap = nullptr;
  m_penX = m_penY = 0;
  m_pathOpen = false;
  m_segmentCount = 0;
  m_textAlign = 0;
  m_pen = nullptr;
  m_brush = nullptr;
  m_sourcePixMap = nullptr;
  m_font = nullptr;
  m_port = nullptr;
  m_drawingWorld = nullptr;
  m_depth = 0;
  m_cgContext = nullptr;
  m_quartzMode = 0;
  m_unicodeText = g_unicodeDefault;
  m_area = Rect{};
}

void AFXDC::RestoreAttachedPort() {
  // A null port means nothing is attached, so repeated calls do no harm. The origin is put back
  // before the clip, because the clip was recorded in coordinates of the old origin. The port that
  // was current on entry is current again afterwards.
  if (!m_attachedPort) return;
  GrafPtr current;
  ::GetPort(&current);
  ::SetPort(m_attachedPort);
  ::SetOrigin(m_attachedOrigin.h, m_attachedOrigin.v);
  ::SetClip(m_attachedClip);
  ::SetPort(current);
  DisposeRgn(m_attachedClip);
  m_attachedClip = nullptr;
  m_attachedPort = nullptr;
}

void AFXDC::AttachWindow(const DrawingPane* pane) {
  // An earlier attachment is undone first; its saved origin and clip would otherwise be
  // overwritten and lost. A pane without a port throws only after the context has been reset.
  RestoreAttachedPort();
  Reset();
  CGrafPtr port = pane ? pane->GetMacPort() : nullptr;
  if (!port) throw LException(kQDErrNilPointer);
  m_port = m_drawingWorld = port;
  SetGWorld(port, nullptr);
  SetPort(port);
  Rect bounds;
  GetPortBounds(port, &bounds);
  m_attachedPort = port;
  // Point lists the vertical coordinate first, hence top before left. Origin and clip are both
  // recorded before SetOrigin and ClipRect change them.
  m_attachedOrigin = Point{bounds.top, bounds.left};
  m_attachedClip = NewRgn();
  ::GetClip(m_attachedClip);
  Rect frame{};
  pane->CalcPortFrameRect(frame);
  m_area = frame;
  // Moves the origin so that drawing at (0, 0) lands on the pane's corner. For a frame at left 50,
  // top 20 in a port whose corner was (0, 0), the corner becomes (-50, -20). ClipRect comes after
  // this because it takes local coordinates.
  SetOrigin(int16_t(-m_area.left), int16_t(-m_area.top));
  OffsetRect(&m_area, int16_t(-m_area.left), int16_t(-m_area.top));
  ClipRect(&m_area);
}

// ---------------------------------------------------------------------------
// State

namespace {
CGrafPtr WorldOr(CGrafPtr world) { return world ? world : CurrentGrafPort(); }
}  // namespace

CGrafPtr AFXDC::WorldOrCurrent() const { return WorldOr(m_drawingWorld); }

void AFXDC::SaveDC(bool withClip, _StroredState* record) {
  // With a record of the caller's the state goes there and the stack is untouched; without one it
  // is pushed. The pair must match: RestoreDC needs the same record, or none.
  _StroredState temp;
  _StroredState& r = record ? *record : temp;
  GetForeColorWord(r.fore);
  GetBackColorWord(r.back);
  r.pen = m_pen;
  r.brush = m_brush;
  CGrafPtr world = WorldOr(m_drawingWorld);
  r.penMode = GetPortPenMode(world);
  r.clip = nullptr;
  if (withClip) {
    // The record holds a region of its own, which RestoreDC disposes of. The destructor releases
    // only the regions on the stack, so a caller's record with a clip has to be restored.
    r.clip = NewRgn();
    GetPortClipRegion(world, r.clip);
  }
  if (!record) m_states.push_back(temp);
}

void AFXDC::RestoreDC(_StroredState* record) {
  bool fromStack = !record;
  if (fromStack) {
    // A restore without a matching save is ignored.
    if (m_states.empty()) return;
    record = &m_states.back();
  }
  m_pen = record->pen;
  m_brush = record->brush;
  CGrafPtr world = WorldOr(m_drawingWorld);
  SetPortPenMode(world, int16_t(record->penMode));
  SelectPen(m_pen);
  // Comes after SelectPen: in Quartz mode both set the stroke colour, and the saved foreground has
  // to be the one that remains. The brush is only remembered here; FillPolygons applies it when it
  // fills.
  SetColors(record->fore, record->back);
  if (record->clip) {
    SetPortClipRegion(world, record->clip);
    DisposeRgn(record->clip);
    // Cleared so that a record which is restored again does not dispose of the same region twice.
    record->clip = nullptr;
  }
  if (fromStack) m_states.pop_back();
}

void AFXDC::SetStrokeColour(COLORWORD colour, double alpha) {
  if (m_cgContext)
    CGContextSetRGBStrokeColor(m_cgContext, ColorRed(colour) / 255.0, ColorGreen(colour) / 255.0,
                               ColorBlue(colour) / 255.0, alpha);
}

void AFXDC::SelectPen(PixPatBrush* pen) {
  // Null forgets the pen without touching the port, which goes on drawing with its current
  // settings. Quartz mode takes over only the pen's colour.
  if (pen) {
    if (m_quartzMode)
      SetStrokeColour(pen->GetColour(), 1.0);
    else
      pen->ApplyAsPen();
  }
  m_pen = pen;
}

void AFXDC::SelectBrush(PixPatBrush* brush) {
  if (brush) {
    if (m_quartzMode) {
      COLORWORD c = brush->GetColour();
      if (m_cgContext)
        CGContextSetRGBFillColor(m_cgContext, ColorRed(c) / 255.0, ColorGreen(c) / 255.0, ColorBlue(c) / 255.0, 1.0);
    } else {
      // QuickDraw fills here are drawn with the port's pen, so selecting a brush replaces the
      // pen's settings. The pen has to be selected again before lines are drawn.
      brush->ApplyAsPen();
    }
  }
  m_brush = brush;
}

void AFXDC::SelectFont(const TextTraitsRecord* font) {
  if (font) {
    TextFont(font->fontNumber);
    TextSize(font->size);
    TextFace(font->style);
  }
  m_font = font;
}

void AFXDC::SetColors(COLORWORD fore, COLORWORD back) {
  if (m_quartzMode) {
    SetStrokeColour(fore, 1.0);
    // Quartz mode has no counterpart for the background here, so back is dropped.
    return;
  }
  SetForeColorWord(fore);
  SetBackColorWord(back);
}

void AFXDC::SetForeColor(COLORWORD fore) {
  if (m_quartzMode)
    SetStrokeColour(fore, 1.0);
  else
    SetForeColorWord(fore);
}

void AFXDC::SetBkColor(COLORWORD back) {
  if (!m_quartzMode) SetBackColorWord(back);
}

COLORWORD AFXDC::GetTextColor() const {
  // Quartz colours are not read back: the answer is 0 in that mode, whatever was set.
  if (m_quartzMode) return 0;
  COLORWORD w;
  GetForeColorWord(w);
  return w;
}

COLORWORD AFXDC::GetBkColor() const {
  if (m_quartzMode) return 0;
  COLORWORD w;
  GetBackColorWord(w);
  return w;
}

void AFXDC::SetROP2(int16_t mode) { PenMode(mode); }

void AFXDC::SetTextMode(int16_t mode) {
  if (!m_quartzMode) TextMode(mode);
}

void AFXDC::SetTextAlign(uint32_t flags) { m_textAlign = flags & (TA_RIGHT | TA_BOTTOM); }

// ---------------------------------------------------------------------------
// Quartz mode

int32_t AFXDC::SetQuartzMode(int32_t on) {
  // Returns the mode before the call, not the one reached: a request to switch on returns 0
  // whether or not it succeeds. Callers that depend on the outcome look at m_quartzMode.
  int32_t prev = m_quartzMode;
  if (prev == on) return prev;
  if (on == 0 && prev != 0) {
    // Pending drawing is flushed before the context is handed back to the port.
    CGContextSynchronize(m_cgContext);
    QDEndCGContext(WorldOr(m_drawingWorld), &m_cgContext);
    m_cgContext = nullptr;
    m_quartzMode = 0;
    return prev;
  }
  if (on == 0 || prev != 0) return prev;
  // With smoothing switched off the request is refused and drawing stays with QuickDraw, so code
  // after this call has to work in either mode.
  m_quartzMode = g_smoothing ? 1 : 0;
  if (!m_quartzMode) return prev;
  CGrafPtr world = WorldOr(m_drawingWorld);
  if (QDBeginCGContext(world, &m_cgContext) != noErr) {
    m_quartzMode = 0;
    m_cgContext = nullptr;
    return prev;
  }
  CGContextSetShouldAntialias(m_cgContext, true);
  CGContextSetLineWidth(m_cgContext, 1.0);
  SyncCGContextOriginWithPort(m_cgContext, world);
  // The context's y runs up from the bottom of the area, which need not be
  // the bottom of the port.
  double portHeight = world->portRect.bottom - world->portRect.top, h = m_area.bottom - m_area.top;
  // For a port 400 high and an area 300 high the origin moves up by 100, which puts y = 0 at the
  // bottom of an area that starts at the top of the port.
  CGContextTranslateCTM(m_cgContext, 0, portHeight - h);
  if (m_clipRegion) {
    std::vector<CGRect> rects;
    // The callback captures nothing and gets all it needs through the reference pointer: the list
    // to fill, and the height for turning y around.
    std::pair<std::vector<CGRect>*, double> collect(&rects, h);
    QDRegionToRects(
        m_clipRegion, kQDParseRegionFromTop,
        [](uint16_t message, RgnHandle, const Rect* r, void* ref) -> OSStatus {
          if (message != kQDRegionToRectsMsgParse) return noErr;
          auto* self = static_cast<std::pair<std::vector<CGRect>*, double>*>(ref);
          // The rectangle's bottom becomes its lowest y: with a height of 300, top 10 and bottom
          // 30 give y = 270 and a height of 20.
          self->first->push_back(CGRectMake(r->left, self->second - r->bottom, r->right - r->left, r->bottom - r->top));
          return noErr;
        },
        &collect);
    if (!rects.empty()) CGContextClipToRects(m_cgContext, rects.data(), rects.size());
  } else {
    const Rect& b = m_paintBounds;
    CGContextClipToRect(m_cgContext, CGRectMake(b.left, h - b.bottom, b.right - b.left, b.bottom - b.top));
  }
  CGContextBeginPath(m_cgContext);
  return prev;
}

void AFXDC::BeginPath() {
  m_pathOpen = true;
  m_segmentCount = 0;
  PenNormal();
  // The request may be refused, so a path can also be open in QuickDraw mode. StrokePath then only
  // clears the flag.
  SetQuartzMode(1);
}

void AFXDC::StrokePath() {
  if (!m_pathOpen) return;
  m_pathOpen = false;
  if (m_quartzMode) {
    CGContextStrokePath(m_cgContext);
    SetQuartzMode(0);
  }
}

void AFXDC::RestartPath(int32_t x, int32_t y) {
  if (m_quartzMode) {
    // Strokes what has been collected so far, so that moving to the new start does not lose it.
    if (m_segmentCount > 0 && !CGContextIsPathEmpty(m_cgContext)) CGContextStrokePath(m_cgContext);
    MoveToEx(x, y);
  }
  m_figureX = x;
  m_figureY = y;
  m_segmentCount = 0;
}

// ---------------------------------------------------------------------------
// Lines and curves

void AFXDC::QuartzStrokeSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Each segment is a path of its own, begun and stroked at once, so the context carries no
  // current point from one line to the next.
  CGContextBeginPath(m_cgContext);
  CGContextMoveToPoint(m_cgContext, QX(x0), QY(y0));
  CGContextAddLineToPoint(m_cgContext, QX(x1), QY(y1));
  CGContextStrokePath(m_cgContext);
}

void AFXDC::MoveTo(int32_t x, int32_t y) {
  if (m_quartzMode) {
    CGContextMoveToPoint(m_cgContext, QX(x), QY(y));
    CGContextBeginPath(m_cgContext);
  } else {
    ::MoveTo(x, y);
  }
  // These two members hold the position in both modes. In Quartz mode the next line takes its
  // start from them.
  m_penX = x;
  m_penY = y;
}

void AFXDC::LineTo(int32_t x, int32_t y) {
  if (m_quartzMode)
    QuartzStrokeSegment(m_penX, m_penY, x, y);
  else
    ::LineTo(x, y);
  ++m_segmentCount;
  m_penX = x;
  m_penY = y;
}

void AFXDC::HLine(int32_t x0, int32_t x1, int32_t y) {
  MoveTo(x0, y);
  LineTo(x1, y);
}

void AFXDC::VLine(int32_t y0, int32_t y1, int32_t x) {
  MoveTo(x, y0);
  LineTo(x, y1);
}

void AFXDC::StockLine(int32_t pen, int32_t penMode, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Has no effect in Quartz mode. In QuickDraw a negative penMode keeps the port's mode, and
  // RestoreDC brings back pen, mode and colours. The port's pen is left at the end of the line
  // while m_penX and m_penY keep their values.
  if (m_quartzMode) return;
  _StroredState saved;
  SaveDC(false, &saved);
  if (penMode >= 0) PenMode(int16_t(penMode));
  SelectPen(StockPen(pen));
  ::MoveTo(x0, y0);
  ::LineTo(x1, y1);
  RestoreDC(&saved);
}

void AFXDC::DrawHLine(int32_t x0, int32_t x1, int32_t y, int16_t penMode) { StockLine(63, penMode, x0, y, x1, y); }

void AFXDC::DrawVLine(int32_t y0, int32_t y1, int32_t x, int16_t penMode) { StockLine(63, penMode, x, y0, x, y1); }

void AFXDC::DrawPatternHLine(int32_t x0, int32_t x1, int32_t y) { StockLine(66, -1, x0, y, x1, y); }

void AFXDC::DashedLineTo(int32_t x, int32_t y, int32_t dash, int32_t gap) {
  // Negative lengths ask for defaults: 5 for the dash, and the dash's length for the gap.
  if (dash < 0) dash = 5;
  if (gap < 0) gap = dash;
  QDLongPoint start = GetPenLong();
  // Worked in 64 bits, so that neither the distance between two 32-bit points nor its double
  // overflows.
  int64_t cx = start.h, cy = start.v;
  int64_t dx = int64_t(x) - cx, dy = int64_t(y) - cy;
  int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
  bool xMajor = !(std::llabs(dx) < std::llabs(dy));
  int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy), minor = xMajor ? std::llabs(dy) : std::llabs(dx);
  // Integer line stepping: the major axis moves at each step, the minor one when the error is not
  // negative. For dx 10 and dy 4 the error starts at -2, is 6 after the first step, and the second
  // step moves y and leaves -6.
  int64_t error = 2 * minor - major;
  bool drawing = dash > 0;
  int64_t counter = dash;
  for (int64_t i = 0; i < major; ++i) {
    if (error >= 0) {
      if (xMajor)
        cy += sy;
      else
        cx += sx;
      error -= 2 * major;
    }
    if (xMajor)
      cx += sx;
    else
      cy += sy;
    error += 2 * minor;
    // The pen moves only when the counter drops below zero. With dash 5 that is the sixth step,
    // where one LineTo draws the whole dash; a gap is skipped in the same way with MoveTo.
    if (--counter < 0) {
      if (drawing)
        ::LineTo(int32_t(cx), int32_t(cy));
      else
        ::MoveTo(int32_t(cx), int32_t(cy));
      counter = drawing ? gap : dash;
      drawing = !drawing;
    }
  }
  // Finishes a stretch cut short by the end of the line, so the pen stops exactly at the target
  // whether it ends in a dash or a gap.
  if (drawing)
    ::LineTo(x, y);
  else
    ::MoveTo(x, y);
}

void AFXDC::StrokeCurve(const LONGPOINT* controls, int count, LONGPOINT end) {
  LONGPOINT p0{m_penX, m_penY};
  // A Bezier curve stays within the hull of its controls, so a box around them is enough for the
  // test. The margin of 10 leaves room for the width of the pen.
  LONGRECT box(p0, end);
  for (int i = 0; i < count; ++i) box.IncludePoint(controls[i]);
  box.Inflate(10);
  // A quadratic counts as two segments, a cubic as three.
  if (!RectVisible(box)) {
    // A curve outside the clip is not drawn, but it still counts and still moves the position, so
    // that the next segment starts in the right place.
    m_segmentCount += count + 1;
    MoveToEx(end.x, end.y);
    return;
  }
  if (m_quartzMode) {
    CGContextBeginPath(m_cgContext);
    CGContextMoveToPoint(m_cgContext, QX(p0.x), QY(p0.y));
    if (count == 1)
      CGContextAddQuadCurveToPoint(m_cgContext, QX(controls[0].x), QY(controls[0].y), QX(end.x), QY(end.y));
    else
      CGContextAddCurveToPoint(m_cgContext, QX(controls[0].x), QY(controls[0].y), QX(controls[1].x), QY(controls[1].y),
                               QX(end.x), QY(end.y));
    CGContextStrokePath(m_cgContext);
    m_segmentCount += count + 1;
  } else {
    CURVE curve =
        count == 1 ? SHORTSPLINE(p0, controls[0], end).EquivalentCubic() : CURVE(p0, controls[0], controls[1], end);
    LONGPOINT points[kMaxFlattenSteps];
    int n = curve.Flatten(points, 30);
    // The last flattened point is left out and the exact end drawn instead, so that the following
    // segment joins without a gap.
    for (int i = 0; i + 1 < n; ++i) ::LineTo(points[i].x, points[i].y);
    ::LineTo(end.x, end.y);
    m_segmentCount += n;
  }
  m_penX = end.x;
  m_penY = end.y;
}

void AFXDC::QuadTo(int32_t cx, int32_t cy, int32_t x, int32_t y) {
  const LONGPOINT c{cx, cy};
  StrokeCurve(&c, 1, LONGPOINT{x, y});
}

void AFXDC::CurveTo(int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t x, int32_t y) {
  const LONGPOINT c[2] = {{c1x, c1y}, {c2x, c2y}};
  StrokeCurve(c, 2, LONGPOINT{x, y});
}

void AFXDC::Polyline(const LONGPOINT* points, int32_t n) {
  if (!points || n <= 0) return;
  DrawPolyPolyline(points, &n, 1);
}

void AFXDC::PolyPolyline(const LONGPOINT* points, const int32_t* counts, int32_t k) {
  if (!points) return;
  // Without counts, k is the number of points of a single polyline, not the number of polylines.
  if (!counts) {
    Polyline(points, k);
    return;
  }
  DrawPolyPolyline(points, counts, k);
}

namespace {

// Whether the port draws through procedures of its own (a printed page):
// such a port takes whole polygons, not the spans of their pixels.
bool PortTakesShapes() {
  GrafPtr port = nullptr;
  GetPort(&port);
  // Custom procedures alone are not enough: while the port records a picture, polygon or region,
  // the answer is no and the fill goes out as spans.
  return port && port->grafProcs && port->grafProcs->polyProc && !port->picSave && !port->polySave && !port->rgnSave;
}

// The contours as one polygon: each contour closed and joined to the first
// point by a bridge walked out and back, which adds no area to the fill.
void PaintContoursAsOnePolygon(const LONGPOINT* points, const int32_t* counts, int32_t k) {
  MacPolygon poly;
  int32_t at = 0;
  bool anchored = false;
  QDLongPoint anchor{};
  for (int32_t c = 0; c < k; ++c) {
    const int32_t n = counts[c];
    // Contours of fewer than two points add nothing, but their points are still stepped over
    // below; otherwise later contours would read the wrong ones.
    if (n >= 2) {
      const QDLongPoint first{int32_t(points[at].x), int32_t(points[at].y)};
      if (!anchored) {
        anchor = first;
        anchored = true;
      }
      poly.points.push_back(first);
      for (int32_t i = 1; i < n; ++i)
        poly.points.push_back(QDLongPoint{int32_t(points[at + i].x), int32_t(points[at + i].y)});
      poly.points.push_back(first);
      // With starts A and B for two contours, the order is A .. A, A, B .. B, A. The edge from A
      // to B is walked once each way, so the two cancel.
      poly.points.push_back(anchor);
    }
    at += std::max(0, n);
  }
  if (poly.points.size() < 3) return;
  int32_t l = poly.points[0].h, t = poly.points[0].v, r = l, b = t;
  for (const QDLongPoint& p : poly.points) {
    l = std::min(l, p.h), r = std::max(r, p.h), t = std::min(t, p.v), b = std::max(b, p.v);
  }
  poly.polyBBox = QDRect(l, t, r, b);
  PaintPoly(&poly);
}

}  // namespace

void AFXDC::FillPolygons(const LONGPOINT* points, const int32_t* counts, int32_t k, bool spanMode) {
  if (!points || !counts) return;
  // Makes the brush the port's pen, since the spans are drawn with it. With no brush selected the
  // fill uses whatever pen the port has.
  SelectBrush(m_brush);
  if (!spanMode && PortTakesShapes()) {
    PaintContoursAsOnePolygon(points, counts, k);
    if (m_pen) {
      SelectPen(m_pen);
      DrawPolyPolyline(points, counts, k);
    }
    return;
  }
  // spanMode chooses how a span is drawn, as a rectangle or as a line, and it also keeps a port
  // that takes shapes from getting the whole polygon.
  FillPolyPolygon32(points, counts, k, 0, [spanMode](int32_t x0, int32_t y, int32_t x1) {
    if (spanMode)
      PaintSpanRect(x0, y, x1);
    else
      DrawSpanLine(x0, y, x1);
  });
  if (m_pen) {
    // The outline comes after the fill, so that the fill does not cover it, and the pen is
    // selected again because the brush took its place.
    SelectPen(m_pen);
    DrawPolyPolyline(points, counts, k);
  }
}

void AFXDC::Polygon(const LONGPOINT* points, int32_t n, bool spanMode) { FillPolygons(points, &n, 1, spanMode); }

void AFXDC::PolyPolygon(const LONGPOINT* points, const int32_t* counts, int32_t k, bool spanMode) {
  FillPolygons(points, counts, k, spanMode);
}

// ---------------------------------------------------------------------------
// Visibility

int AFXDC::RectInClip(const Rect& r) const {
  // Without a clip region everything counts as visible.
  if (!m_clipRegion) return 1;
  Rect q = r;
  if (q.left > q.right) std::swap(q.left, q.right);
  if (q.top > q.bottom) std::swap(q.top, q.bottom);
  // Widened to 32 bits before the additions below, so an edge at 32767 can still grow by one. A
  // horizontal or vertical line has a box without area, which would meet no region; making it one
  // unit thick lets it be found.
  IRect wide = ToIRect(q);
  if (wide.left == wide.right) wide.right = wide.left + 1;
  if (wide.top == wide.bottom) wide.bottom = wide.top + 1;
  return RectInRgn32(wide, m_clipRegion) ? 1 : 0;
}

int AFXDC::RectVisible(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
  if (!m_clipRegion) return 1;
  // Clamped to 16 bits, so that a rectangle far outside stays outside.
  return RectInClip(QDRect(left, top, right, bottom));
}
