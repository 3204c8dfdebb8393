/*
 * Holds the current port and device, creates and frees ports with their pixels, and reads or
 * changes a port's settings. Calls without a port argument go through CurrentPort, which falls
 * back to a small world made on first need. A world owns its pixels in `storage`, while a port
 * made by NewPortOnBuffer borrows the caller's. The port rectangle, pixmap bounds and visible
 * region share local coordinates and are moved together; `scale` says how many device pixels each
 * local unit covers.
 */
#include "platform/qd/port.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "platform/qd/raster.h"
#include "platform/qd/recording.h"

using qd_raster::ColorOf;
using qd_raster::RGBOf;

namespace {

// Neither pointer owns its target. Null means the default port and the main device respectively.
GrafPtr g_port = nullptr;
GDHandle g_device = nullptr;
GrafPtr g_defaultPort = nullptr;

// Built on first use and kept for the process. Rect lists top, left, bottom, right, so this device
// is 1024 wide and 768 high.
GDevice& MainDevice() {
  static GDevice device = [] {
    GDevice d;
    d.gdPMap.pixelSize = 32;
    d.gdRect = Rect{0, 0, 768, 1024};
    return d;
  }();
  return device;
}

// The whole 16-bit coordinate range: used as a clip, it leaves the visible region to do the
// limiting.
constexpr Rect kWideOpen{-32768, -32768, 32767, 32767};

bool ValidDepth(int depth) {
  return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 32;
}

// Gives the world pixels for `bounds` at `depth`; false (world unchanged)
// when the size cannot be held.
OSErr AllocateWorldPixels(GrafPort& port, int depth, const Rect& bounds, CTabHandle table, GWorldFlags flags) {
  // Bounds from -32768 to 32767 span 65535, too much for 16 bits, hence the wider type. Inverted
  // bounds are refused, but empty ones are accepted and end with a null base address.
  int64_t width = int64_t(bounds.right) - bounds.left, height = int64_t(bounds.bottom) - bounds.top;
  if (width < 0 || height < 0) return paramErr;
  // Rows of whole 32-bit words, as QuickDraw makes them; the row bytes must
  // fit the pixmap record's 15 bits and the whole buffer a sane size.
  int64_t rowBytes = ((width * depth + 31) / 32) * 4;
  // A 1-bit row of 33 pixels takes two words, 8 bytes. At 32 bits the limit allows 8191 pixels:
  // 32764 bytes fit, while 8192 pixels would need 32768.
  if (rowBytes > 0x7FFF) return memFullErr;
  int64_t size = rowBytes * height;
  if (size > (int64_t(1) << 30)) return memFullErr;
  std::vector<uint8_t> pixels;
  try {
    // 32-bit pixels start white as they are made: one pass over them.
    pixels.resize(size_t(size), depth == 32 ? 0xFF : 0);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  // Nothing in the port has changed up to here, so the failures above leave an existing world
  // usable. From here the old buffer is gone, and pointers callers took from it are invalid.
  port.storage = std::move(pixels);
  PixMap& pm = port.portPixMap;
  pm = PixMap();
  pm.baseAddr = port.storage.empty() ? nullptr : port.storage.data();
  // The top bit marks the record as a pixmap and is not part of the length: 256 is stored as
  // 0x8100, and readers mask with 0x7FFF as GetPixRowBytes does.
  pm.rowBytes = int16_t(rowBytes | 0x8000);
  pm.bounds = bounds;
  pm.hRes = pm.vRes = 0x00480000;
  // Up to 8 bits a pixel is one index into a table; above that it holds three direct components,
  // of 5 bits each at depth 16 and 8 at depth 32.
  pm.pixelType = depth <= 8 ? 0 : 16;
  pm.pixelSize = int16_t(depth);
  pm.cmpCount = depth <= 8 ? 1 : 3;
  pm.cmpSize = int16_t(depth <= 8 ? depth : depth == 16 ? 5 : 8);
  pm.pixelFormat = depth == 32   ? ((flags & kNativeEndianPixMap) ? NativeARGBPixelFormat() : k32ARGBPixelFormat)
                   : depth == 16 ? 0x10
                                 : 0;
  // The colour table is assigned into the port and the pixmap points at that member, so the
  // pointer holds for as long as the port stays at its address.
  if (depth <= 8) {
    CTabHandle source = table ? table : qd_raster::StandardTable(depth);
    port.table = source ? *source : ColorTable();
    pm.pmTable = &port.table;
  }
  // Pixels start white.
  switch (port.storage.empty() ? 0 : depth) {
    case 0:
      break;
    case 32:
      break;
    case 16:
      // White is five set bits in each of three components. Its two bytes differ, so a plain
      // memset would not do.
      for (size_t i = 0; i + 1 < port.storage.size(); i += 2) {
        uint16_t white = 0x7FFF;
        std::memcpy(&port.storage[i], &white, 2);
      }
      break;
    default: {
      // The index of the table's closest match to white is repeated across a byte. At depth 2 with
      // index 3 the byte grows 0x03, 0x0F, 0x3F, 0xFF; at depth 8 the loop runs once.
      uint32_t index = pm.pmTable ? qd_raster::NearestIndex(*pm.pmTable, 0xFFFFFF) : 0;
      uint8_t byte = 0;
      for (int k = 0; k < 8 / depth; ++k) byte = uint8_t((byte << depth) | index);
      std::memset(port.storage.data(), byte, port.storage.size());
      break;
    }
  }
  // The visible region is made to match the new bounds, while the clip is left to the caller: a
  // new port already has a wide open one, and UpdateGWorld resets it.
  port.portRect = bounds;
  port.visRgn->SetRect(ToIRect(bounds));
  port.worldFlags = flags;
  return noErr;
}

}  // namespace

// A 0xAARRGGBB word lies in memory as blue, green, red, alpha on a little-endian processor, and in
// the opposite order on a big-endian one.
uint32_t NativeARGBPixelFormat() {
  return std::endian::native == std::endian::little ? k32BGRAPixelFormat : k32ARGBPixelFormat;
}

bool IsNativeARGB(const PixMap& pm) {
  return pm.pixelSize == 32 && (pm.pixelFormat == NativeARGBPixelFormat()) &&
         (std::endian::native == std::endian::little || pm.pixelFormat != k32ARGBPixelFormat);
}

// Only the clip is opened here. The visible region must still be set to the pixmap's bounds by
// whoever gives the port its pixels.
GrafPort::GrafPort() : visRgn(NewRgn()), clipRgn(NewRgn()) {
  clipRgn->SetRect(ToIRect(kWideOpen));
  SetPixPatFromPattern(&bkPixPat, kWhitePattern);
  SetPixPatFromPattern(&pnPixPat, kBlackPattern);
  SetPixPatFromPattern(&fillPixPat, kBlackPattern);
}

// The port owns both regions and any region still being recorded. Borrowed pixels are not freed
// here.
GrafPort::~GrafPort() {
  DisposeRgn(visRgn);
  DisposeRgn(clipRgn);
  delete rgnSave;
}

// ---------------------------------------------------------------------------
// Devices and the current port

GDHandle GetMainDevice() { return &MainDevice(); }
// A null device stands for the main one, so SetGDevice(nullptr) returns to it.
GDHandle GetGDevice() { return g_device ? g_device : &MainDevice(); }
void SetGDevice(GDHandle gd) { g_device = gd; }
// This depth is also what NewGWorld and UpdateGWorld use when asked for depth 0.
void SetMainDeviceDepth(int16_t depth) { MainDevice().gdPMap.pixelSize = depth; }

void SetPort(GrafPtr port) { g_port = port; }

// The fallback is a 32 x 32 world, made once and kept. If it cannot be made the result is null,
// since NewGWorld clears the pointer before it tries.
GrafPtr GetQDGlobalsThePort() {
  if (g_port) return g_port;
  if (!g_defaultPort) {
    Rect r{0, 0, 32, 32};
    NewGWorld(&g_defaultPort, 32, &r, nullptr, nullptr, kNativeEndianPixMap);
  }
  return g_defaultPort;
}

void GetPort(GrafPtr* port) {
  if (port) *port = GetQDGlobalsThePort();
}

GrafPort& CurrentPort() {
  GrafPtr p = GetQDGlobalsThePort();
  // Throwing here lets callers use the reference without a check of their own.
  if (!p) throw kQDErrNilPointer;
  return *p;
}

void SetGWorld(CGrafPtr port, GDHandle gd) {
  g_port = port;
  g_device = gd;
}

void GetGWorld(CGrafPtr* port, GDHandle* gd) {
  if (port) *port = GetQDGlobalsThePort();
  if (gd) *gd = GetGDevice();
}

// The default world is not disposed: later calls without a port find it again.
void ResetQuickDrawState() {
  g_port = nullptr;
  g_device = nullptr;
  MainDevice().gdPMap.pixelSize = 32;
}

// ---------------------------------------------------------------------------
// Worlds

QDErr NewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, CTabHandle table, GDHandle, GWorldFlags flags) {
  // After this check the result is null on every failure, so a caller never sees an old pointer.
  // The device argument is ignored.
  if (!world || !bounds) return paramErr;
  *world = nullptr;
  if (depth == 0) depth = MainDevice().gdPMap.pixelSize;
  if (!ValidDepth(depth)) return paramErr;
  // The unique_ptr frees the half-made port if the pixels cannot be allocated; ownership passes to
  // the caller only at release.
  auto port = std::make_unique<GrafPort>();
  port->isWorld = true;
  OSErr err = AllocateWorldPixels(*port, depth, *bounds, table, flags);
  if (err != noErr) return err;
  *world = port.release();
  return noErr;
}

GWorldFlags UpdateGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, CTabHandle table, GDHandle gd,
                         GWorldFlags flags) {
  // The result is gwFlagErr on failure, 0 when the pixels were kept, and reallocPix when they were
  // replaced by new white ones.
  if (!world || !bounds) return gwFlagErr;
  if (!*world) return NewGWorld(world, depth, bounds, table, gd, flags) == noErr ? reallocPix : gwFlagErr;
  GrafPort& port = **world;
  if (depth == 0) depth = MainDevice().gdPMap.pixelSize;
  if (!ValidDepth(depth)) return gwFlagErr;
  const Rect& old = port.portPixMap.bounds;
  // Sizes are compared, not positions: going from (0,0)-(100,100) to (50,50)-(150,150) keeps the
  // pixels and just renames their coordinates. A table passed at 8 bits or less forces new pixels,
  // as old indexes might mean other colours.
  bool same = port.portPixMap.pixelSize == depth && old.right - old.left == bounds->right - bounds->left &&
              old.bottom - old.top == bounds->bottom - bounds->top && (table == nullptr || depth > 8);
  if (same) {
    port.portRect = *bounds;
    port.portPixMap.bounds = *bounds;
    port.visRgn->SetRect(ToIRect(*bounds));
    return 0;
  }
  // A world made in native byte order stays native even if the caller omits the flag. The GrafPort
  // keeps its address, but the base address must be fetched again.
  if (AllocateWorldPixels(port, depth, *bounds, table, flags | (port.worldFlags & kNativeEndianPixMap)) != noErr)
    return gwFlagErr;
  port.clipRgn->SetRect(ToIRect(kWideOpen));
  return reallocPix;
}

void DisposeGWorld(GWorldPtr world) {
  if (!world) return;
  // The globals are cleared before the delete so that no later call draws through a freed port.
  if (g_port == world) g_port = nullptr;
  if (g_defaultPort == world) g_defaultPort = nullptr;
  delete world;
}

QDErr NewScaledGWorld(GWorldPtr* world, const Rect* bounds, int32_t scale) {
  if (!world || !bounds || scale < 1 || scale > 8) return paramErr;
  const int32_t width = bounds->right - bounds->left, height = bounds->bottom - bounds->top;
  // These limits keep the casts to int16_t below in range. NewGWorld's row limit is tighter: 5000
  // wide at scale 2 passes here, but its 40000-byte rows end in memFullErr.
  if (width <= 0 || height <= 0 || int64_t(width) * scale > 32767 || int64_t(height) * scale > 32767) return paramErr;
  Rect pixels{0, 0, int16_t(height * scale), int16_t(width * scale)};
  QDErr err = NewGWorld(world, 32, &pixels, nullptr, nullptr, kNativeEndianPixMap);
  if (err != noErr) return err;
  GrafPort& port = **world;
  // The buffer was allocated in device pixels and is now relabelled in local units: bounds 200 x
  // 100 at scale 2 have 400 x 200 pixels behind them. Code that walks the buffer must therefore
  // multiply the bounds by the scale.
  port.portRect = *bounds;
  port.portPixMap.bounds = *bounds;
  port.visRgn->SetRect(ToIRect(*bounds));
  port.scale = scale;
  return noErr;
}

// Width and height are in local units, so 100 wide at scale 2 needs rows of at least 800 bytes.
// The buffer's length is not passed in: the caller must supply height x scale rows and keep them
// alive as long as the port.
GrafPtr NewPortOnBuffer(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t scale) {
  if (!pixels || width <= 0 || height <= 0 || width > 32767 || height > 32767 || scale < 1 ||
      int64_t(rowBytes) < int64_t(width) * scale * 4 || rowBytes > 0x7FFF)
    return nullptr;
  auto* port = new GrafPort();
  PixMap& pm = port->portPixMap;
  pm.baseAddr = pixels;
  pm.rowBytes = int16_t(rowBytes | 0x8000);
  pm.bounds = Rect{0, 0, int16_t(height), int16_t(width)};
  pm.hRes = pm.vRes = 0x00480000;
  pm.pixelType = 16;
  pm.pixelSize = 32;
  pm.cmpCount = 3;
  pm.cmpSize = 8;
  pm.pixelFormat = NativeARGBPixelFormat();
  port->portRect = pm.bounds;
  port->visRgn->SetRect(ToIRect(pm.bounds));
  port->scale = scale;
  return port;
}

void DisposePort(GrafPtr port) {
  if (g_port == port) g_port = nullptr;
  delete port;
}

PixMapHandle GetGWorldPixMap(GWorldPtr world) { return world ? &world->portPixMap : nullptr; }
PixMapHandle GetPortPixMap(CGrafPtr port) { return port ? &port->portPixMap : nullptr; }
const PixMap* GetPortBitMapForCopyBits(CGrafPtr port) { return port ? &port->portPixMap : nullptr; }
// There is nothing to lock; the answer just tells whether there is a pixmap.
bool LockPixels(PixMapHandle pm) { return pm != nullptr; }
void UnlockPixels(PixMapHandle) {}
void NoPurgePixels(PixMapHandle) {}
void AllowPurgePixels(PixMapHandle) {}
uint8_t* GetPixBaseAddr(PixMapHandle pm) { return pm ? pm->baseAddr : nullptr; }
int32_t GetPixRowBytes(PixMapHandle pm) { return pm ? pm->rowBytes & 0x7FFF : 0; }
Rect* GetPixBounds(PixMapHandle pm, Rect* bounds) {
  if (bounds) *bounds = pm ? pm->bounds : Rect{};
  return bounds;
}
int16_t GetPixDepth(PixMapHandle pm) { return pm ? pm->pixelSize : 0; }

// Changes the factor alone. The buffer is not resized, so it must already hold bounds times scale
// pixels.
void SetPortScale(CGrafPtr port, int32_t scale) {
  if (port && scale >= 1) port->scale = scale;
}
int32_t GetPortScale(CGrafPtr port) { return port ? port->scale : 1; }

// ---------------------------------------------------------------------------
// Coordinates and regions

Rect* GetPortBounds(CGrafPtr port, Rect* rect) {
  if (rect) *rect = port ? port->portRect : Rect{};
  return rect;
}

// Renames the coordinates without moving pixels: with origin h = 10, the leftmost column becomes
// 10. The visible region shifts along, but the clip keeps its numbers and so covers different
// pixels afterwards.
void SetOrigin(int16_t h, int16_t v) {
  GrafPort& port = CurrentPort();
  int32_t dh = h - port.portRect.left, dv = v - port.portRect.top;
  OffsetRect(&port.portRect, int16_t(dh), int16_t(dv));
  port.portPixMap.bounds = port.portRect;
  port.visRgn->Offset(dh, dv);
}

void ClipRect(const Rect* r) {
  if (r) CurrentPort().clipRgn->SetRect(ToIRect(*r));
}

// CopyRgn takes the source first. Contents are copied both ways, so the caller's region and the
// port's stay separate.
void GetClip(RgnHandle rgn) { CopyRgn(CurrentPort().clipRgn, rgn); }
void SetClip(RgnHandle rgn) { CopyRgn(rgn, CurrentPort().clipRgn); }

RgnHandle GetPortVisibleRegion(CGrafPtr port, RgnHandle rgn) {
  if (port) CopyRgn(port->visRgn, rgn);
  return rgn;
}
RgnHandle GetPortClipRegion(CGrafPtr port, RgnHandle rgn) {
  if (port) CopyRgn(port->clipRgn, rgn);
  return rgn;
}
void SetPortVisibleRegion(CGrafPtr port, RgnHandle rgn) {
  if (port) CopyRgn(rgn, port->visRgn);
}
void SetPortClipRegion(CGrafPtr port, RgnHandle rgn) {
  if (port) CopyRgn(rgn, port->clipRgn);
}
void PortChanged(GrafPtr) {}

// Ports here have no place on a screen of their own: global and local
// coordinates differ by the port's origin only.
void LocalToGlobal(Point* pt) {
  if (!pt) return;
  GrafPort& port = CurrentPort();
  // With the port's left edge at 10, local 15 becomes global 5; GlobalToLocal adds the 10 back.
  pt->h = int16_t(pt->h - port.portRect.left);
  pt->v = int16_t(pt->v - port.portRect.top);
}

void GlobalToLocal(Point* pt) {
  if (!pt) return;
  GrafPort& port = CurrentPort();
  pt->h = int16_t(pt->h + port.portRect.left);
  pt->v = int16_t(pt->v + port.portRect.top);
}

// ---------------------------------------------------------------------------
// The pen

void PenNormal() {
  GrafPort& port = CurrentPort();
  port.pnSize = Point{1, 1};
  port.pnMode = patCopy;
  SetPixPatFromPattern(&port.pnPixPat, kBlackPattern);
}

// Point holds the vertical value first, so height comes before width.
void PenSize(int16_t width, int16_t height) { CurrentPort().pnSize = Point{height, width}; }
void PenMode(int16_t mode) { CurrentPort().pnMode = mode; }

void PenPat(const Pattern* pat) {
  if (pat) SetPixPatFromPattern(&CurrentPort().pnPixPat, *pat);
}

void PenPixPat(PixPatHandle pp) {
  if (pp) CurrentPort().pnPixPat = *pp;
}

void BackPat(const Pattern* pat) {
  if (pat) SetPixPatFromPattern(&CurrentPort().bkPixPat, *pat);
}

void BackPixPat(PixPatHandle pp) {
  if (pp) CurrentPort().bkPixPat = *pp;
}

// A counter rather than a flag: hides nest, and each needs its own ShowPen. SetCPixel draws
// nothing while it is below zero.
void HidePen() { --CurrentPort().pnVis; }
void ShowPen() { ++CurrentPort().pnVis; }

void GetPenState(PenState* state) {
  if (!state) return;
  GrafPort& port = CurrentPort();
  // The pen is kept in 32 bits but Point has 16, so a pen at 40000 is reported, and later
  // restored, as 32767. GetPenLong returns the full position.
  state->pnLoc =
      Point{int16_t(std::clamp(port.pnLoc.v, -32768, 32767)), int16_t(std::clamp(port.pnLoc.h, -32768, 32767))};
  state->pnSize = port.pnSize;
  state->pnMode = port.pnMode;
  state->pnPat = port.pnPixPat.pat1Data;
  state->pnPixPat = port.pnPixPat;
}

void SetPenState(const PenState* state) {
  if (!state) return;
  GrafPort& port = CurrentPort();
  // Set directly rather than through MoveTo, so restoring the state starts no new contour in an
  // open region or polygon.
  port.pnLoc = QDLongPoint{state->pnLoc.h, state->pnLoc.v};
  port.pnSize = state->pnSize;
  port.pnMode = state->pnMode;
  port.pnPixPat = state->pnPixPat;
}

void GetPen(Point* pt) {
  if (!pt) return;
  QDLongPoint p = CurrentPort().pnLoc;
  *pt = Point{int16_t(std::clamp(p.v, -32768, 32767)), int16_t(std::clamp(p.h, -32768, 32767))};
}

QDLongPoint GetPenLong() { return CurrentPort().pnLoc; }

void MoveTo(int32_t h, int32_t v) {
  GrafPort& port = CurrentPort();
  port.pnLoc = QDLongPoint{h, v};
  // While a region is being recorded, a move starts a new contour at this point. An open polygon
  // is told of the move as well.
  if (port.rgnSave) port.rgnSave->contours.push_back({LONGPOINT{h, v}});
  if (port.polySave) RecordPolygonMove(*port.polySave, port.pnLoc);
}

void Move(int32_t dh, int32_t dv) {
  // The sum is taken in 64 bits because signed 32-bit overflow would be undefined.
  QDLongPoint p = CurrentPort().pnLoc;
  MoveTo(int32_t(int64_t(p.h) + dh), int32_t(int64_t(p.v) + dv));
}

int16_t GetPortPenMode(CGrafPtr port) { return port ? port->pnMode : int16_t(patCopy); }
void SetPortPenMode(CGrafPtr port, int16_t mode) {
  if (port) port->pnMode = mode;
}
Point* GetPortPenSize(CGrafPtr port, Point* size) {
  if (size) *size = port ? port->pnSize : Point{1, 1};
  return size;
}
void GetPortPenPixPat(CGrafPtr port, PixPatHandle pp) {
  if (port && pp) *pp = port->pnPixPat;
}

Pattern* GetQDGlobalsWhite(Pattern* pat) {
  if (pat) *pat = kWhitePattern;
  return pat;
}
Pattern* GetQDGlobalsBlack(Pattern* pat) {
  if (pat) *pat = kBlackPattern;
  return pat;
}
Pattern* GetQDGlobalsGray(Pattern* pat) {
  if (pat) *pat = kGrayPattern;
  return pat;
}

// ---------------------------------------------------------------------------
// Colours

void RGBForeColor(const RGBColor* color) {
  if (color) CurrentPort().rgbFgColor = *color;
}
void RGBBackColor(const RGBColor* color) {
  if (color) CurrentPort().rgbBkColor = *color;
}
void GetForeColor(RGBColor* color) {
  if (color) *color = CurrentPort().rgbFgColor;
}
void GetBackColor(RGBColor* color) {
  if (color) *color = CurrentPort().rgbBkColor;
}

namespace {
// Maps QuickDraw's classic colour constants to RGB; a value not listed gives black.
RGBColor ClassicColor(int32_t color) {
  switch (color) {
    case 30:  // white
      return RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    case 205:  // red
      return RGBColor{0xDD6B, 0x08C2, 0x06A2};
    case 341:  // green
      return RGBColor{0x0000, 0x8000, 0x11B0};
    case 409:  // blue
      return RGBColor{0x0000, 0x0000, 0xD400};
    case 273:  // cyan
      return RGBColor{0x0241, 0xAB54, 0xEAFF};
    case 137:  // magenta
      return RGBColor{0xF2D7, 0x0856, 0x84EC};
    case 69:  // yellow
      return RGBColor{0xFC00, 0xF37D, 0x052F};
    default:  // black
      return RGBColor{0, 0, 0};
  }
}
}  // namespace

void ForeColor(int32_t color) { CurrentPort().rgbFgColor = ClassicColor(color); }
void BackColor(int32_t color) { CurrentPort().rgbBkColor = ClassicColor(color); }
void OpColor(const RGBColor* color) {
  if (color) CurrentPort().rgbOpColor = *color;
}
void HiliteColor(const RGBColor* color) {
  if (color) CurrentPort().rgbHiliteColor = *color;
}
void LMGetHiliteRGB(RGBColor* color) {
  // A fixed colour, independent of what HiliteColor stored in the port.
  if (color) *color = RGBColor{0xB5B5, 0xD5D5, 0xFFFF};
}

namespace {

// The device block of one local pixel, when drawing may touch it.
bool DevicePixel(const GrafPort& port, int32_t h, int32_t v, IRect* block) {
  if (!port.portPixMap.baseAddr) return false;
  qd_raster::DeviceMap m = qd_raster::MapOf(port);
  IRect r{m.X(h), m.Y(v), m.X(h) + m.scale, m.Y(v) + m.scale};
  // Ports usually clip to rectangles: test those without building regions.
  if (port.visRgn->IsRectangular() && port.clipRgn->IsRectangular()) {
    // Right and bottom edges are exclusive, and an empty intersection rejects every point.
    IRect local = SectIRect(port.visRgn->Bounds(), port.clipRgn->Bounds());
    if (h < local.left || h >= local.right || v < local.top || v >= local.bottom) return false;
  } else if (!port.visRgn->Contains(h, v) || !port.clipRgn->Contains(h, v)) {
    return false;
  }
  // The visible region can be set to anything by SetPortVisibleRegion, so the block is also cut to
  // the buffer; otherwise a write could land outside the pixels.
  const Rect& b = port.portPixMap.bounds;
  IRect buffer{0, 0, (b.right - b.left) * m.scale, (b.bottom - b.top) * m.scale};
  *block = SectIRect(r, buffer);
  return !block->IsEmpty();
}

}  // namespace

void GetCPixel(int32_t h, int32_t v, RGBColor* color) {
  if (!color) return;
  GrafPort& port = CurrentPort();
  qd_raster::DeviceMap m = qd_raster::MapOf(port);
  const Rect& b = port.portPixMap.bounds;
  // Reads one device pixel, the first of the block that stands for the local pixel. The visible
  // and clip regions are not consulted, and a point off the buffer reads as white.
  int32_t x = m.X(h), y = m.Y(v);
  if (!port.portPixMap.baseAddr || x < 0 || y < 0 || x >= (b.right - b.left) * m.scale ||
      y >= (b.bottom - b.top) * m.scale) {
    *color = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    return;
  }
  qd_raster::PixelIO io(port.portPixMap);
  *color = ColorOf(io.Read(io.Row(y), x));
}

void SetCPixel(int32_t h, int32_t v, const RGBColor* color) {
  if (!color) return;
  GrafPort& port = CurrentPort();
  IRect block;
  // Unlike reading, writing respects the hidden pen, both regions and the buffer's edges.
  if (port.pnVis < 0 || !DevicePixel(port, h, v, &block)) return;
  qd_raster::PixelIO io(port.portPixMap);
  uint32_t rgb = RGBOf(*color);
  // Fills the whole block so that a local pixel has one colour: four device pixels at scale 2.
  for (int32_t y = block.top; y < block.bottom; ++y)
    for (int32_t x = block.left; x < block.right; ++x) io.Write(io.Row(y), x, rgb);
}

// ---------------------------------------------------------------------------
// Text settings

void TextFont(int16_t font) { CurrentPort().txFont = font; }
// The text settings belong to the port that is current at the call, so switching ports switches
// them too.
void TextFace(StyleParameter face) { CurrentPort().txFace = Style(face); }
void TextMode(int16_t mode) { CurrentPort().txMode = mode; }
void TextSize(int16_t size) { CurrentPort().txSize = size; }
void SpaceExtra(Fixed extra) { CurrentPort().spExtra = extra; }
// For a null port these getters answer font 0, size 0, plain face and srcOr, the values a PicState
// starts with.
int16_t GetPortTextFont(CGrafPtr port) { return port ? port->txFont : 0; }
Style GetPortTextFace(CGrafPtr port) { return port ? port->txFace : Style(normal); }
int16_t GetPortTextMode(CGrafPtr port) { return port ? port->txMode : int16_t(srcOr); }
int16_t GetPortTextSize(CGrafPtr port) { return port ? port->txSize : 0; }
