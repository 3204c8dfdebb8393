// Buffered painting through the shared offscreen world, the context's own
// 32-bit pixmap, and drawing pixmaps, digits and markers.
#include <cstdio>

#include "graphics/afxdc.h"
#include "graphics/pixmap.h"
#include "graphics/pixmap_port.h"
#include "graphics/port_colors.h"
#include "graphics/stock_objects.h"
#include "platform/qd/copy_bits.h"
#include "platform/qd/shapes.h"

namespace {

// Buffers painting and draws pixmaps, digits and markers. BeginPaint resizes one offscreen world,
// shared by the whole process, to the area to paint and makes it current; EndPaint copies it to
// the context's port and RestorePort puts the earlier world and device back. Between them,
// BeginOffscreen can lay a 32-bit pixmap of the context's own over the world for blending, which
// goes back into the world first. Since the world is shared, its picture lasts only until the next
// buffered BeginPaint.
GWorldPtr g_sharedWorld = nullptr;

}  // namespace

void CreateSharedOffscreenWorld() {
  if (g_sharedWorld) return;
  Rect r{0, 0, 32, 32};
  NewGWorld(&g_sharedWorld, 0, &r, nullptr, nullptr, kNativeEndianPixMap);
}

void DisposeSharedOffscreenWorld() {
  DisposeGWorld(g_sharedWorld);
  g_sharedWorld = nullptr;
}

// Still null when the world could not be made, so callers test the result.
GWorldPtr GetSharedOffscreenWorld() {
  CreateSharedOffscreenWorld();
  return g_sharedWorld;
}

void AFXDC::BeginPaint() {
  // Saved before any early return, because RestorePort sets these back even when no drawing world
  // was found.
  GetGWorld(&m_savedWorld, &m_savedDevice);
  if (m_port) {
    RgnHandle both = NewRgn();
    SectRgn(m_port->clipRgn, m_port->visRgn, both);
    GetRegionBounds(both, &m_paintBounds);
    // The context takes ownership of the region only if it has no clip yet; otherwise the region
    // served just to give the bounds.
    if (!m_clipRegion && !EmptyRgn(both))
      m_clipRegion = both;
    else
      DisposeRgn(both);
  } else {
    m_paintBounds = m_area;
    if (!m_clipRegion && !EmptyRect(m_area)) {
      m_clipRegion = NewRgn();
      RectRgn(m_clipRegion, &m_area);
    }
  }
  int32_t width = m_paintBounds.right - m_paintBounds.left, height = m_paintBounds.bottom - m_paintBounds.top;
  // Direct drawing applies only at depth 0; a context with its own depth has to stay offscreen.
  if (!GetDirectDrawing() || m_depth != 0) {
    GWorldPtr world = GetSharedOffscreenWorld();
    Rect r{0, 0, int16_t(height), int16_t(width)};
    // UpdateGWorld may replace the world, so the pointer is read again afterwards. Its old pixels
    // needn't survive, as the area is erased below.
    if (world && !(UpdateGWorld(&g_sharedWorld, m_depth, &r, nullptr, nullptr, 0) & gwFlagErr)) world = g_sharedWorld;
    m_drawingWorld = world ? world : m_port;
  } else {
    m_drawingWorld = m_port;
  }
  if (!m_drawingWorld) return;
  if (m_drawingWorld != m_port) {
    NoPurgePixels(GetGWorldPixMap(m_drawingWorld));
    LockPixels(GetGWorldPixMap(m_drawingWorld));
  }
  m_originX = m_paintBounds.left;
  m_originY = m_paintBounds.top;
  m_width = width;
  m_height = height;
  SetGWorld(m_drawingWorld, nullptr);
  SetPort(m_drawingWorld);
  if (m_drawingWorld != m_port) {
    // SetOrigin shifts the port's bounds but not its clip region, so the clip is given in the
    // coordinates that hold after the shift. With bounds starting at (100, 40), the world's first
    // pixel becomes (100, 40) and callers draw with unchanged coordinates.
    ClipRect(&m_paintBounds);
    SetOrigin(int16_t(m_originX), int16_t(m_originY));
  }
  SetBackgroundWhite();
  GetPortBounds(m_drawingWorld, &m_area);
  EraseRect(&m_area);
  if (!m_quartzMode) TextMode(transparent);
}

// Order matters: the own pixmap goes into the world, then the world into the port. With a nonzero
// depth neither copy happens, and the picture stays in the shared world for CopyOffscreenToPixMap.
void AFXDC::EndPaint() {
  if (m_depth == 0 && m_drawingWorld) {
    if (m_ownPixMap) CopyPixMapToPort();
    if (m_drawingWorld != m_port && m_port) {
      SetGWorld(m_port, nullptr);
      SetPort(m_port);
      Rect r;
      GetPortBounds(m_drawingWorld, &r);
      // CopyBits tints by the current port's colours, so the reset follows the switch to the
      // destination port.
      ResetPortColors();
      CopyBits(GetPortBitMapForCopyBits(m_drawingWorld), GetPortBitMapForCopyBits(m_port), &r, &r, srcCopy, nullptr);
    }
  }
  DisposeRgn(m_clipRegion);
  m_clipRegion = nullptr;
  RestorePort();
}

// Called without EndPaint, it drops the buffered drawing uncopied.
void AFXDC::RestorePort() {
  if (m_drawingWorld && m_drawingWorld != m_port) UnlockPixels(GetGWorldPixMap(m_drawingWorld));
  delete m_ownPixMap;
  m_ownPixMap = nullptr;
  SetGWorld(m_savedWorld, m_savedDevice);
  SetPort(m_savedWorld);
  m_drawingWorld = nullptr;
}

void AFXDC::CopyOffscreenToPixMap(CPixMap& pixmap) {
  GWorldPtr world = GetSharedOffscreenWorld();
  if (!world) return;
  Rect r, dest;
  GetPortBounds(world, &r);
  dest = r;
  Rect pb = pixmap.GetBounds();
  // Moves the world's rectangle to the pixmap's top left without scaling: a world at left 10 and a
  // pixmap at left 0 give a shift of -10.
  OffsetRect(&dest, int16_t(pb.left - r.left), int16_t(pb.top - r.top));
  ResetPortColors();
  CopyBits(GetPortBitMapForCopyBits(world), &pixmap.GetPixMapRecord(), &r, &dest, srcCopy, nullptr);
}

// The pixmap starts as a copy of what is painted so far, in the same coordinates, so blending sees
// the real background. Returns 0, with no own pixmap, if its pixels can't be allocated.
int AFXDC::BeginOffscreen() {
  delete m_ownPixMap;
  m_ownPixMap = nullptr;
  CGrafPtr world = WorldOrCurrent();
  Rect r = m_paintBounds;
  if (m_drawingWorld && m_drawingWorld != m_port) GetPortBounds(m_drawingWorld, &r);
  auto* pixmap = new CPixMap(r, 32);
  if (!pixmap->GetBaseAddress()) {
    delete pixmap;
    return 0;
  }
  ResetPortColors();
  CopyBits(GetPortBitMapForCopyBits(world), &pixmap->GetPixMapRecord(), &r, &r, srcCopy, nullptr);
  m_ownPixMap = pixmap;
  return 1;
}

// Keeps the pixmap, and EndPaint copies it whole again; call ReleasePixMap before drawing more
// into the world, or that drawing is overwritten.
int AFXDC::CopyPixMapToPort() {
  if (!m_ownPixMap) return 0;
  ResetPortColors();
  Rect r = m_ownPixMap->GetBounds();
  CopyBits(&m_ownPixMap->GetPixMapRecord(), GetPortBitMapForCopyBits(WorldOrCurrent()), &r, &r, srcCopy, nullptr);
  return 1;
}

void AFXDC::ReleasePixMap() {
  delete m_ownPixMap;
  m_ownPixMap = nullptr;
}

// ---------------------------------------------------------------------------
// Pixmaps

void AFXDC::DrawPixMap(const CPixMap* pixmap, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX,
                       int32_t srcY, int16_t mode) {
  if (!pixmap || !RectVisible(x, y, x + width, y + height)) return;
  _StroredState saved;
  SaveDC(false, &saved);
  m_sourcePixMap = pixmap;
  DrawPixMapToPort(WorldOrCurrent(), x, y, width, height, *pixmap, srcX, srcY, mode);
  RestoreDC(&saved);
}

void AFXDC::DrawPixMapAligned(const CPixMap* pixmap, int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t width,
                              int32_t height, int16_t mode, uint32_t align) {
  if (!pixmap || !RectVisible(x, y, x + width, y + height)) return;
  _StroredState saved;
  SaveDC(false, &saved);
  m_sourcePixMap = pixmap;
  // The low four bits align across and the next four down: 1 ends at the point, 2 centres on it,
  // and values above 2 place at coordinate 0. With align 0x21, a 10 by 8 pixmap at (100, 50) lands
  // at (90, 46).
  switch (align & 0x0F) {
    case 0:
      break;
    case 1:
      x -= width;
      break;
    case 2:
      x -= width / 2;
      break;
    default:
      x = 0;
      break;
  }
  switch ((align >> 4) & 0x0F) {
    case 0:
      break;
    case 1:
      y -= height;
      break;
    case 2:
      y -= height / 2;
      break;
    default:
      y = 0;
      break;
  }
  DrawPixMapToPort(WorldOrCurrent(), x, y, width, height, *pixmap, srcX, srcY, mode);
  RestoreDC(&saved);
}

void AFXDC::DrawPixMapCell(const CPixMap* pixmap, int32_t x, int32_t y, int32_t cellWidth, int32_t cellHeight,
                           uint32_t cell, int16_t mode, uint32_t align) {
  // Column in the low 16 bits, row in the high: cell 0x00020003 of 16 by 16 cells starts at (48,
  // 32).
  int32_t column = int32_t(cell & 0xFFFF), row = int32_t(cell >> 16);
  DrawPixMapAligned(pixmap, x, y, column * cellWidth, row * cellHeight, cellWidth, cellHeight, mode, align);
}

void AFXDC::DrawPixMapScaled(const CPixMap* pixmap, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX,
                             int32_t srcY, int32_t srcWidth, int32_t srcHeight, int16_t mode) {
  if (!pixmap || !RectVisible(x, y, x + width, y + height)) return;
  _StroredState saved;
  SaveDC(false, &saved);
  m_sourcePixMap = pixmap;
  BlitPixMapToPort(WorldOrCurrent(), x, y, width, height, *pixmap, srcX, srcY, srcWidth, srcHeight, mode);
  RestoreDC(&saved);
}

int AFXDC::DrawNumber(int32_t x, int32_t y, int32_t value, uint32_t align, int16_t mode) {
  char text[16];
  int n = std::snprintf(text, sizeof text, "%i", value);
  // Each character advances 5 pixels, a 4-pixel cell and a gap. For -42 at x 100, bit 1 starts at
  // 85 and bit 2 at 93; the strip's cells are 10, 4 and 2.
  int32_t start = (align & 1) ? x - 5 * n : x;
  if (align & 2) start -= 5 * n / 2;
  CPixMap* strip = StockPixMap(4);
  for (int i = 0; i < n; ++i) {
    uint32_t cell = text[i] == '-' ? 10 : uint32_t(text[i] - '0');
    DrawPixMapCell(strip, start, y, 4, 5, cell, mode, 0);
    start += 5;
  }
  return n;
}

void AFXDC::DrawLargeNumber(int32_t x, int32_t y, int32_t value) {
  char text[16];
  int n = std::snprintf(text, sizeof text, "%i", value);
  CPixMap* strip = StockPixMap(3);
  for (int i = 0; i < n; ++i) {
    uint32_t cell = text[i] == '-' ? 10 : uint32_t(text[i] - '0');
    DrawPixMapCell(strip, x, y, 6, 8, cell, srcXor, 0);
    x += 6;
  }
}

void AFXDC::DrawMarker(int32_t x, int32_t y, int32_t cell) {
  // Offsetting by 3 puts the middle pixel of the 7 by 7 cell on (x, y).
  DrawPixMap(StockPixMap(8), x - 3, y - 3, 7, 7, 7 * cell, 0, srcXor);
}

void AFXDC::DrawCornerMarkers(const LONGRECT& r) {
  DrawMarker(r.left, r.top, 2);
  DrawMarker(r.right, r.bottom, 2);
  DrawMarker(r.left, r.bottom, 2);
  DrawMarker(r.right, r.top, 2);
  // Drawing leaves the source pointer set, so it is cleared once the last marker is done.
  m_sourcePixMap = nullptr;
}

void AFXDC::DrawCentreMarker(const LONGRECT& r) { DrawMarker((r.left + r.right) / 2, (r.top + r.bottom) / 2, 3); }
