// Graphics ports and offscreen worlds: a port is a pixel buffer (1 to 32
// bits per pixel) with its local coordinates, visible and clip regions, pen,
// colours and text settings; the current port receives every QuickDraw
// call. 32-bit ports keep their pixels either as colour words (bytes alpha,
// red, green, blue: QuickDraw's own layout) or, with NewGWorld flag 256, in
// the processor's order (0xAARRGGBB as a 32-bit number), the layout of
// windows, Cairo and SDL. An integer port scale (1 on screen, 4 for
// printing) multiplies coordinates, pens, regions and text on their way to
// the pixels.
//
// Missing ports and buffers are thrown as the integer 'nilP'; sizes that
// cannot be held are reported as memFullErr.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mac_types.h"
#include "platform/qd/pattern.h"
#include "platform/qd/region.h"
#include "platform/qd_color.h"

inline constexpr int32_t kQDErrNilPointer = 0x6E696C50;  // 'nilP'

// The pixel format of 32-bit pixmaps in the processor's byte order.
inline constexpr uint32_t k32ARGBPixelFormat = 0x00000020;
inline constexpr uint32_t k32BGRAPixelFormat = 0x42475241;  // 'BGRA'
uint32_t NativeARGBPixelFormat();
// Whether a 32-bit pixmap keeps its pixels in the processor's order.
bool IsNativeARGB(const PixMap& pm);

struct CQDProcs;
struct Picture;
struct MacPolygon;

// Transfer modes.
enum : int16_t {
  srcCopy = 0,
  srcOr = 1,
  srcXor = 2,
  srcBic = 3,
  notSrcCopy = 4,
  notSrcOr = 5,
  notSrcXor = 6,
  notSrcBic = 7,
  patCopy = 8,
  patOr = 9,
  patXor = 10,
  patBic = 11,
  notPatCopy = 12,
  notPatOr = 13,
  notPatXor = 14,
  notPatBic = 15,
  blend = 32,
  addPin = 33,
  addOver = 34,
  subPin = 35,
  transparent = 36,
  addMax = 37,
  subOver = 38,
  adMin = 39,
  grayishTextOr = 49,
  hilite = 50,
  ditherCopy = 64,
};

// Text styles.
using Style = uint8_t;
using StyleParameter = int16_t;
enum : uint8_t {
  normal = 0,
  bold = 1,
  italic = 2,
  underline = 4,
  outline = 8,
  shadow = 16,
  condense = 32,
  extend = 64
};

// The pen and pattern settings of a port, as one value.
struct PenState {
  Point pnLoc;
  Point pnSize;
  int16_t pnMode = patCopy;
  Pattern pnPat;
  PixPat pnPixPat;
};

// A point of 32-bit coordinates (the pen moves freely past 16 bits).
struct QDLongPoint {
  int32_t h = 0;
  int32_t v = 0;
};

struct GDevice;
using GDHandle = GDevice*;

struct GrafPort {
  GrafPort();
  ~GrafPort();
  GrafPort(const GrafPort&) = delete;
  GrafPort& operator=(const GrafPort&) = delete;

  PixMap portPixMap;  // pixels; bounds follow portRect (SetOrigin moves both)
  std::vector<uint8_t> storage;
  ColorTable table;  // the world's own copy of its colour table
  int32_t scale = 1;
  int32_t lockCount = 0;
  Rect portRect;
  RgnHandle visRgn = nullptr;
  RgnHandle clipRgn = nullptr;
  RGBColor rgbFgColor;
  RGBColor rgbBkColor{0xFFFF, 0xFFFF, 0xFFFF};
  RGBColor rgbOpColor{0x8000, 0x8000, 0x8000};
  RGBColor rgbHiliteColor{0xB5B5, 0xD5D5, 0xFFFF};
  PixPat bkPixPat;  // a copy: a port never points into its callers' patterns
  PixPat fillPixPat;
  PixPat pnPixPat;
  QDLongPoint pnLoc;
  Point pnSize{1, 1};
  int16_t pnMode = patCopy;
  int16_t pnVis = 0;
  int16_t txFont = 0;
  Style txFace = normal;
  int16_t txMode = srcOr;
  int16_t txSize = 0;
  Fixed spExtra = 0;
  CQDProcs* grafProcs = nullptr;
  // Recording: an open picture, region or polygon receives the drawing.
  Picture* picSave = nullptr;
  struct RegionRecording* rgnSave = nullptr;
  MacPolygon* polySave = nullptr;
  bool isWorld = false;
  uint32_t worldFlags = 0;
};

using GrafPtr = GrafPort*;
using CGrafPtr = GrafPort*;
using GWorldPtr = GrafPort*;
using PixMapHandle = PixMap*;

struct GDevice {
  int16_t gdType = 2;  // direct
  PixMap gdPMap;
  Rect gdRect;
};

// The main screen's pixel depth (32 unless a test or the display changes it).
GDHandle GetMainDevice();
GDHandle GetGDevice();
void SetGDevice(GDHandle gd);
void SetMainDeviceDepth(int16_t depth);

// The current port. GetPort never answers none: before any SetPort it is a
// small port of its own.
void SetPort(GrafPtr port);
void GetPort(GrafPtr* port);
GrafPtr GetQDGlobalsThePort();
// The port that QuickDraw calls draw into; throws 'nilP' when there is none.
GrafPort& CurrentPort();
void SetGWorld(CGrafPtr port, GDHandle gd);
void GetGWorld(CGrafPtr* port, GDHandle* gd);

// Offscreen worlds.
using GWorldFlags = uint32_t;
using QDErr = OSErr;
enum : uint32_t {
  pixPurge = 1 << 0,
  noNewDevice = 1 << 1,
  useTempMem = 1 << 2,
  keepLocal = 1 << 3,
  kNativeEndianPixMap = 1 << 8,
  // Answers of UpdateGWorld.
  reallocPix = 1 << 0,
  stretchPix = 1 << 1,
  clipPix = 1 << 2,
  newDepth = 1 << 3,
  gwFlagErr = 1u << 31,
};
// A world of the rectangle's size; depth 0 takes the main screen's depth,
// and a depth of 8 or less without a table takes the standard table of that
// depth. Pixels start white. memFullErr when width x height x depth cannot
// be held, paramErr for a bad depth.
QDErr NewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, CTabHandle table, GDHandle gd, GWorldFlags flags);
// Resizes a world (or makes one when *world is none) to the rectangle and
// depth; contents are not kept. Answers gwFlagErr on failure.
GWorldFlags UpdateGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, CTabHandle table, GDHandle gd,
                         GWorldFlags flags);
void DisposeGWorld(GWorldPtr world);
// A 32-bit world in the processor's order whose local coordinates are the
// rectangle's points at a scale: its pixels are scale times as wide and
// high (the screen's layers on a high-density display).
QDErr NewScaledGWorld(GWorldPtr* world, const Rect* bounds, int32_t scale);
PixMapHandle GetGWorldPixMap(GWorldPtr world);
PixMapHandle GetPortPixMap(CGrafPtr port);
const PixMap* GetPortBitMapForCopyBits(CGrafPtr port);
bool LockPixels(PixMapHandle pm);
void UnlockPixels(PixMapHandle pm);
void NoPurgePixels(PixMapHandle pm);
void AllowPurgePixels(PixMapHandle pm);
uint8_t* GetPixBaseAddr(PixMapHandle pm);
int32_t GetPixRowBytes(PixMapHandle pm);
Rect* GetPixBounds(PixMapHandle pm, Rect* bounds);
int16_t GetPixDepth(PixMapHandle pm);

// A port over a caller's buffer (the window platform's backing stores):
// width x height points of depth 32 in the processor's order at a scale
// (the buffer holds width x scale by height x scale pixels), not owned.
GrafPtr NewPortOnBuffer(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t scale = 1);
void DisposePort(GrafPtr port);

// The port scale: local coordinates times scale are device pixels.
void SetPortScale(CGrafPtr port, int32_t scale);
int32_t GetPortScale(CGrafPtr port);

// Local coordinates, clip and visible regions.
Rect* GetPortBounds(CGrafPtr port, Rect* rect);
void SetOrigin(int16_t h, int16_t v);
void ClipRect(const Rect* r);
void GetClip(RgnHandle rgn);
void SetClip(RgnHandle rgn);
RgnHandle GetPortVisibleRegion(CGrafPtr port, RgnHandle rgn);
RgnHandle GetPortClipRegion(CGrafPtr port, RgnHandle rgn);
void SetPortVisibleRegion(CGrafPtr port, RgnHandle rgn);
void SetPortClipRegion(CGrafPtr port, RgnHandle rgn);
void PortChanged(GrafPtr port);
void LocalToGlobal(Point* pt);
void GlobalToLocal(Point* pt);

// The pen.
void PenNormal();
void PenSize(int16_t width, int16_t height);
void PenMode(int16_t mode);
void PenPat(const Pattern* pat);
void PenPixPat(PixPatHandle pp);
void BackPat(const Pattern* pat);
void BackPixPat(PixPatHandle pp);
void HidePen();
void ShowPen();
void GetPenState(PenState* state);
void SetPenState(const PenState* state);
void GetPen(Point* pt);
QDLongPoint GetPenLong();
void MoveTo(int32_t h, int32_t v);
void Move(int32_t dh, int32_t dv);
void LineTo(int32_t h, int32_t v);
void Line(int32_t dh, int32_t dv);
int16_t GetPortPenMode(CGrafPtr port);
void SetPortPenMode(CGrafPtr port, int16_t mode);
Point* GetPortPenSize(CGrafPtr port, Point* size);
// Copies the port's pen pixel pattern into pp.
void GetPortPenPixPat(CGrafPtr port, PixPatHandle pp);
Pattern* GetQDGlobalsWhite(Pattern* pat);
Pattern* GetQDGlobalsBlack(Pattern* pat);
Pattern* GetQDGlobalsGray(Pattern* pat);

// Colours.
void RGBForeColor(const RGBColor* color);
void RGBBackColor(const RGBColor* color);
void GetForeColor(RGBColor* color);
void GetBackColor(RGBColor* color);
// The eight classic colours (blackColor 33, whiteColor 30, redColor 205,
// greenColor 341, blueColor 409, cyanColor 273, magentaColor 137,
// yellowColor 69).
void ForeColor(int32_t color);
void BackColor(int32_t color);
void OpColor(const RGBColor* color);
// The current port's highlight colour, and the system's (which new ports
// start with).
void HiliteColor(const RGBColor* color);
void LMGetHiliteRGB(RGBColor* color);
void GetCPixel(int32_t h, int32_t v, RGBColor* color);
void SetCPixel(int32_t h, int32_t v, const RGBColor* color);

// Text settings of the current port.
void TextFont(int16_t font);
void TextFace(StyleParameter face);
void TextMode(int16_t mode);
void TextSize(int16_t size);
void SpaceExtra(Fixed extra);
int16_t GetPortTextFont(CGrafPtr port);
Style GetPortTextFace(CGrafPtr port);
int16_t GetPortTextMode(CGrafPtr port);
int16_t GetPortTextSize(CGrafPtr port);

// Forgets the current port and world, back to the start-up state (tests).
void ResetQuickDrawState();
