/*
 * Builds offscreen QuickDraw worlds, empty or filled with a picture, and turns picture resources
 * into pixmaps. Both constructors go through CreateWorld and AttachPixMap, which leave the new
 * world current, so each constructor saves the port and device and restores them on success and on
 * failure. A picture given depth 0 is played twice: first to record its images in g_analysis, then
 * to draw it. Failure to create a world is thrown as int16_t or int32_t, which LoadPictureToPixMap
 * turns into null.
 */
#include "graphics/ext_gworld.h"

#include <algorithm>

#include "graphics/port_colors.h"
#include "platform/qd/copy_bits.h"
#include "platform/qd/shapes.h"
#include "platform/qd/system_color_tables.h"

namespace {

// The bits procedure receives no context pointer, so it reports through this variable. The result
// stays until the next picture with depth 0 resets it.
PictureAnalysis g_analysis;

void CaptureTable(const ColorTable* table) {
  if (!table) {
    g_analysis.count = 0;
    return;
  }
  // A table larger than 256 entries is no indexed image: treat it as
  // direct colour rather than overrun the capture.
  int32_t entries = int32_t(table->ctSize) + 1;
  if (entries > 256 || entries < 1 || size_t(entries) > table->ctTable.size()) {
    g_analysis.depth = 32;
    g_analysis.count = 0;
    return;
  }
  for (int32_t i = 0; i < entries; ++i) g_analysis.colours[i] = table->ctTable[size_t(i)].rgb;
  g_analysis.count = int16_t(entries);
}

void AnalyseBits(const PixMap* src, const Rect*, const Rect*, int16_t, RgnHandle) {
  if (!src) return;
  // Depth 0 means no image has been seen since the reset before playback; any other value marks
  // this as a further image.
  if (g_analysis.depth != 0) {
    // Several images: draw in direct colour.
    g_analysis.depth = 32;
    g_analysis.count = 0;
    return;
  }
  // The top bit of rowBytes marks a colour PixMap; without it the record is a plain BitMap, which
  // has no pixelSize to read.
  if (!(src->rowBytes & 0x8000)) {
    g_analysis.depth = 1;
    return;
  }
  g_analysis.depth = src->pixelSize;
  if (src->pixelSize <= 8)
    CaptureTable(src->pmTable);
  else
    g_analysis.count = 0;
}

bool BlackOrWhite(const RGBColor& c) {
  return (c.red == 0 && c.green == 0 && c.blue == 0) || (c.red == 0xFFFF && c.green == 0xFFFF && c.blue == 0xFFFF);
}

void ResetWorldPort() {
  ForeColor(33);
  BackColor(30);
  PenNormal();
  SetBackgroundWhite();
}

}  // namespace

const PictureAnalysis& LastPictureAnalysis() { return g_analysis; }

LExtGWorld::LExtGWorld(const Rect& bounds, int16_t depth, CTabHandle table) {
  CGrafPtr port;
  GDHandle device;
  GetGWorld(&port, &device);
  try {
    CreateWorld(bounds, depth, table);
  } catch (...) {
    SetGWorld(port, device);
    throw;
  }
  SetGWorld(port, device);
}

LExtGWorld::LExtGWorld(PicHandle picture, int16_t depth, CTabHandle table) {
  Rect bounds;
  QDGetPictureBounds(picture, &bounds);
  PictInfo info;
  if (picture && GetPictInfo(picture, &info, returnColorTable, 256, 0, 0) == noErr) bounds = info.sourceRect;
  OffsetRect(&bounds, int16_t(-bounds.left), int16_t(-bounds.top));
  CGrafPtr savedPort;
  GDHandle savedDevice;
  GetGWorld(&savedPort, &savedDevice);
  try {
    if (depth != 0) {
      CreateWorld(bounds, depth, table);
    } else {
      // Draw the picture once into a scratch world whose procedures only
      // watch the images go by, to choose the depth.
      GWorldPtr scratch = nullptr;
      Rect small{0, 0, 10, 10};
      OSErr err = NewGWorld(&scratch, 0, &small, nullptr, nullptr, useTempMem | keepLocal);
      if (err != noErr) throw int16_t(err);
      if (!scratch) throw int32_t(kErrNilPointer);
      SetGWorld(scratch, nullptr);
      g_analysis = PictureAnalysis();
      CQDProcs procs;
      SetStdCProcs(&procs);
      procs.textProc = [](int16_t, const void*, Point, Point) {};
      procs.lineProc = [](QDLongPoint) {};
      procs.rectProc = [](GrafVerb, const Rect*) {};
      procs.rRectProc = [](GrafVerb, const Rect*, int16_t, int16_t) {};
      procs.ovalProc = [](GrafVerb, const Rect*) {};
      procs.arcProc = [](GrafVerb, const Rect*, int16_t, int16_t) {};
      procs.polyProc = [](GrafVerb, PolyHandle) {};
      procs.rgnProc = [](GrafVerb, RgnHandle) {};
      procs.bitsProc = AnalyseBits;
      SetPortGrafProcs(scratch, &procs);
      DrawPicture(picture, &bounds);
      Rect none{0, 0, 0, 0};
      PaintRect(&none);
      // procs is a local, so the port must let go of it before the block ends.
      SetPortGrafProcs(scratch, nullptr);
      int32_t d = g_analysis.depth;
      int16_t n = g_analysis.count;
      bool plain = true;
      for (int16_t i = 0; i < n; ++i) plain = plain && BlackOrWhite(g_analysis.colours[i]);
      // The saved port becomes current again before scratch is disposed, so the current port does
      // not refer to a dead world.
      SetGWorld(savedPort, savedDevice);
      DisposeGWorld(scratch);
      // One image of 2 to 8 bits with a real colour in its table goes on to the next test. A 1-bit
      // or 16-bit image, several images or a purely black and white table leave the depth to
      // NewGWorld.
      if (d < 2 || d > 8 || n == 0 || plain) {
        CreateWorld(bounds, 0, nullptr);
      } else {
        std::vector<RGBColor> colours(g_analysis.colours, g_analysis.colours + std::min<int>(n, 256));
        ColorTable built = MakeColorTable(colours, 0);
        built.ctSeed = 0;
        built.ctFlags = 0x8000;
        LoadSystemColorTables();
        CTabHandle first = GetSystemColorTable(d, true), second = GetSystemColorTable(d, false);
        // The depth is kept only if the table equals one of the two system tables fetched for it;
        // otherwise the world is made with depth 0.
        if ((first && CompareColorTables(&built, first) == 0) || (second && CompareColorTables(&built, second) == 0))
          CreateWorld(bounds, int16_t(d), &built);
        else
          CreateWorld(bounds, 0, nullptr);
      }
    }
    SetGWorld(m_world, nullptr);
    ResetWorldPort();
    DrawPicture(picture, &bounds);
    MakeOpaque(true);
  } catch (...) {
    SetGWorld(savedPort, savedDevice);
    throw;
  }
  SetGWorld(savedPort, savedDevice);
}

LExtGWorld::~LExtGWorld() {
  if (m_world) {
    UnlockPixels(GetGWorldPixMap(m_world));
    DisposeGWorld(m_world);
  }
}

void LExtGWorld::CreateWorld(const Rect& bounds, int16_t depth, CTabHandle table) {
  m_world = nullptr;
  m_savedPort = nullptr;
  m_savedDevice = nullptr;
  Rect r = bounds;
  // An empty side is widened to one pixel: bounds (0, 0, 0, 0) make a 1 by 1 world.
  if (r.bottom == r.top) r.bottom = int16_t(r.top + 1);
  if (r.right == r.left) r.right = int16_t(r.left + 1);
  if (depth == 0) OffsetRect(&r, int16_t(-r.left), int16_t(-r.top));
  GWorldPtr world = nullptr;
  OSErr err = NewGWorld(&world, depth, &r, table, nullptr, 0);
  if (err != noErr) throw int16_t(err);
  if (!world) throw int32_t(kErrNilPointer);
  m_world = world;
  AttachPixMap();
  Clear();
}

void LExtGWorld::AttachPixMap() {
  SetGWorld(m_world, nullptr);
  ResetWorldPort();
  PixMapHandle pm = GetGWorldPixMap(m_world);
  // The pixels stay locked until the destructor, because m_pixMap is a copy of the record and its
  // base address would go stale if the block moved.
  LockPixels(pm);
  NoPurgePixels(pm);
  m_pixMap = *pm;
  m_pixMap.rowBytes = int16_t(pm->rowBytes | 0x8000);
  m_ownsData = false;
  m_hasAlpha = false;
  m_invTable = nullptr;
  m_penPattern = nullptr;
  m_penHeight = m_penWidth = 1;
  SetForeColorWord(m_foreColor, false);
  SetBackColorWord(m_backColor, false);
  // Makes local coordinates match the pixmap's bounds, so a world whose bounds start at (20, 30)
  // is drawn from there, not from (0, 0).
  SetOrigin(m_pixMap.bounds.left, m_pixMap.bounds.top);
  ClipRect(&m_pixMap.bounds);
}

bool LExtGWorld::MakeCurrent() {
  if (!m_world) return false;
  SetGWorld(m_world, nullptr);
  SetForeColorWord(m_foreColor, false);
  SetBackColorWord(m_backColor, false);
  return true;
}

bool LExtGWorld::BeginDrawing() {
  // The save has to precede MakeCurrent, and EndDrawing restores it. There is one slot, so a
  // nested BeginDrawing would lose the outer port.
  GetGWorld(&m_savedPort, &m_savedDevice);
  MakeCurrent();
  if (m_penPattern) PenPixPat(m_penPattern);
  PenSize(m_penWidth, m_penHeight);
  return true;
}

void LExtGWorld::EndDrawing() { SetGWorld(m_savedPort, m_savedDevice); }

std::unique_ptr<CPixMap> LoadPictureToPixMap(int16_t pictureId, int16_t depth) {
  PicHandle pic = GetPicture(pictureId);
  if (!pic) return nullptr;
  try {
    LExtGWorld world(pic, depth, nullptr);
    return std::make_unique<CPixMap>(world, true);
  } catch (int16_t) {
    return nullptr;
  } catch (int32_t) {
    return nullptr;
  }
}
