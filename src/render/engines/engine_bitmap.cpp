/*
 * Creates, fills, measures and frees the pixel maps that hold rendered glyphs, and manages the
 * offscreen worlds they are drawn in. The bitmap makers go through one record builder, which gives
 * depths 2 to 8 the current colour table. Drawing goes into a world first and is then copied to
 * the bitmap, whose bounds stay in glyph coordinates; the pixel counters and the trimming use
 * those same coordinates. The rest serves colour tables, grey ramps and font data written to a
 * private temporary file.
 */
#include "render/engines/engine_bitmap.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#include "platform/qd/copy_bits.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/system_color_tables.h"
#include "platform/user_folders.h"

// Null text gives an empty string and longer text is cut at 255 bytes. No terminating zero is
// written.
void SetPascalName(Str255 out, const char* text) {
  size_t n = text ? std::min<size_t>(std::strlen(text), 255) : 0;
  out[0] = uint8_t(n);
  if (n) std::memcpy(out + 1, text, n);
}

namespace {

// Borrowed, not owned. Bitmaps take the pointer when they are made, so a later change does not
// reach them and the table has to outlive them.
CTabHandle g_current = nullptr;
std::unique_ptr<ColorTable> g_ramp17, g_ramp65;

// Rounds up to a multiple of 8: 13 becomes 16, and 16 stays.
int32_t PaddedRowBytes(int32_t bytes) { return (bytes + 7) / 8 * 8; }

// Builds the record and its zeroed pixels, or returns null with nothing left allocated. Row length
// is limited to 0x7FFF because the top bit of rowBytes is taken. At least one byte is allocated,
// so an empty bitmap still has a pixel address.
PixMap* NewRecord(int16_t depth, const Rect& bounds, int32_t rowBytes, int32_t rows) {
  if (rowBytes < 0 || rowBytes > 0x7FFF || rows < 0) return nullptr;
  PixMap* pm = new (std::nothrow) PixMap();
  if (!pm) return nullptr;
  size_t size = size_t(rowBytes) * size_t(rows);
  pm->baseAddr = static_cast<uint8_t*>(std::calloc(std::max<size_t>(size, 1), 1));
  if (!pm->baseAddr) {
    delete pm;
    return nullptr;
  }
  // The top bit marks a PixMap as opposed to a plain BitMap; code that steps through rows must
  // mask it off with 0x7FFF.
  pm->rowBytes = int16_t(rowBytes | 0x8000);
  pm->bounds = bounds;
  pm->hRes = pm->vRes = 72 << 16;
  pm->pixelSize = depth;
  // Up to 8 bits a pixel is an index into a table; above that it holds three colour components, of
  // 5 bits each at depth 16 and 8 otherwise.
  if (depth <= 8) {
    pm->pixelType = 0;
    pm->cmpCount = 1;
    pm->cmpSize = depth;
    pm->pmTable = depth == 1 ? nullptr : g_current;
  } else {
    pm->pixelType = 16;
    pm->cmpCount = 3;
    pm->cmpSize = depth == 16 ? 5 : 8;
  }
  return pm;
}

// Entry 0 is white and the last black, with even steps between. For 17 entries from 61440 by 4095,
// entry 1 is 61440, entry 2 is 57345 and entry 15 is 4110.
ColorTable MakeRamp(int entries, uint16_t first, uint16_t step) {
  ColorTable t;
  t.ctSeed = GetCTSeed();
  t.ctFlags = 0x8000;
  t.ctSize = int16_t(entries - 1);
  for (int i = 0; i < entries; ++i) {
    uint16_t grey = i == 0 ? 65535 : i == entries - 1 ? 0 : uint16_t(first - step * (i - 1));
    t.ctTable.push_back(ColorSpec{int16_t(i), RGBColor{grey, grey, grey}});
  }
  return t;
}

// Takes coordinates in the bitmap's own bounds and tests neither them nor the depth; the counting
// functions do that first. At 1 bit the leftmost pixel is the highest bit: the pixel 10 from the
// left is mask 0x20 of byte 1.
bool PixelSet(const PixMap& pm, int32_t x, int32_t y) {
  const uint8_t* row = pm.baseAddr + ptrdiff_t(pm.rowBytes & 0x7FFF) * (y - pm.bounds.top);
  int32_t i = x - pm.bounds.left;
  if (pm.pixelSize == 1) return (row[i >> 3] & (0x80 >> (i & 7))) != 0;
  return row[i] != 0;
}

}  // namespace

// An inverted box gives no pixels, but its bounds are kept as passed. At depth 1 a width of 50
// needs 7 bytes, padded to 8. The row limit makes 8190 pixels the widest bitmap at depth 32; wider
// ones return null.
PixMap* NewEngineBitmap(int16_t depth, const Rect& box) {
  int32_t width = std::max(0, box.right - box.left), height = std::max(0, box.bottom - box.top);
  return NewRecord(depth, box, PaddedRowBytes((int32_t(depth) * width + 7) / 8), height);
}

// Copies the rows, so the caller may free them afterwards and must dispose of the result.
// rowLength is the distance between source rows and has to cover width pixels at this depth.
PixMap* WrapPixelRows(int16_t depth, int32_t width, int32_t height, int32_t rowLength, const uint8_t* pixels,
                      bool bottomUp) {
  if (!pixels || width < 0 || height < 0 || rowLength < 0 || width > 32767 || height > 32767) return nullptr;
  Rect bounds{0, 0, int16_t(height), int16_t(width)};
  PixMap* pm = NewRecord(depth, bounds, PaddedRowBytes(rowLength), height);
  if (!pm) return nullptr;
  int32_t rowBytes = pm->rowBytes & 0x7FFF;
  for (int32_t r = 0; r < height; ++r) {
    // Bottom-up input is flipped: of 10 rows, the first goes to row 9.
    int32_t to = bottomUp ? height - 1 - r : r;
    std::memcpy(pm->baseAddr + ptrdiff_t(rowBytes) * to, pixels + ptrdiff_t(rowLength) * r, size_t(rowLength));
  }
  return pm;
}

// Converts rows of one depth to a bitmap of another by wrapping them and letting CopyBits
// translate. Both maps have the size of the box, so nothing is scaled. Refused arguments and
// failed allocations both give -108, and *out is then left alone.
int32_t RowsToEngineBitmap(int16_t depth, const Rect& box, int16_t rowsDepth, int32_t rowLength, const uint8_t* rows,
                           bool bottomUp, CTabHandle rowsTable, PixMap** out) {
  PixMap* bitmap = NewEngineBitmap(depth, box);
  PixMap* wrap = bitmap
                     ? WrapPixelRows(rowsDepth, box.right - box.left, box.bottom - box.top, rowLength, rows, bottomUp)
                     : nullptr;
  if (!wrap) {
    DisposeEngineBitmap(bitmap);
    return -108;
  }
  // Only lent to the wrapper; disposing of a bitmap does not free its table.
  if (rowsTable) wrap->pmTable = rowsTable;
  // The copy colours with the current port's colours: black on white, so
  // that the glyph's pixels do not depend on what was drawn last.
  GrafPort& port = CurrentPort();
  const RGBColor fore = port.rgbFgColor, back = port.rgbBkColor;
  port.rgbFgColor = RGBColor{0, 0, 0};
  port.rgbBkColor = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  CopyBits(wrap, bitmap, &wrap->bounds, &bitmap->bounds, srcCopy, nullptr);
  port.rgbFgColor = fore;
  port.rgbBkColor = back;
  DisposeEngineBitmap(wrap);
  *out = bitmap;
  return 0;
}

// Leaves pmTable alone, since bitmaps share it. It suits only records made here, with calloc
// pixels and a record from new.
void DisposeEngineBitmap(PixMap* bitmap) {
  if (!bitmap) return;
  std::free(bitmap->baseAddr);
  delete bitmap;
}

CTabHandle GetCTable(int16_t id) {
  if (id < 0) return nullptr;
  // The low five bits give the depth and the rest the set: 72 is depth 8 in set 64, and 40 is
  // depth 8 in set 32. Sets 0 and 64 lead to the same table.
  int depth = id & 31, set = id & ~31;
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return nullptr;
  if (set != 0 && set != 32 && set != 64) return nullptr;
  LoadSystemColorTables();
  return GetSystemColorTable(depth, set != 32);
}

CTabHandle CurrentColorTable() { return g_current; }

// An id of 0 or more wins over the table pointer; an unsupported one makes the current table null.
void SetCurrentColorTable(const FIEColorTableSpec& tableSpec) {
  g_current = tableSpec.id >= 0 ? GetCTable(tableSpec.id) : tableSpec.table;
}

// Builds once, so pointers handed out by the two getters stay good. Before the first call they
// return null.
void BuildGreyRamps() {
  if (g_ramp17) return;
  g_ramp17 = std::make_unique<ColorTable>(MakeRamp(17, 61440, 4095));
  g_ramp65 = std::make_unique<ColorTable>(MakeRamp(65, 64512, 1023));
}

CTabHandle GreyRamp17() { return g_ramp17.get(); }
CTabHandle GreyRamp65() { return g_ramp65.get(); }

// The pixels stay locked and unpurgeable for the world's whole life, and DisposeEngineWorld
// unlocks them.
GWorldPtr NewEngineWorld(int16_t depth, const Rect& rect) {
  GWorldPtr world = nullptr;
  if (NewGWorld(&world, depth < 2 ? 1 : 32, &rect, nullptr, nullptr, 0) != noErr) return nullptr;
  LockPixels(GetGWorldPixMap(world));
  NoPurgePixels(GetGWorldPixMap(world));
  return world;
}

void DisposeEngineWorld(GWorldPtr world) {
  if (!world) return;
  UnlockPixels(GetGWorldPixMap(world));
  DisposeGWorld(world);
}

// Draws in the given world, or in a temporary one with a 32-pixel margin if none is passed. A
// given world must be at least as large as the bitmap. If the temporary world cannot be made, the
// bitmap stays as it was.
void DrawIntoBitmap(PixMap* bitmap, EngineDrawProc draw, void* arg, GWorldPtr world) {
  if (!bitmap) return;
  CGrafPtr savedPort = nullptr;
  GDHandle savedDevice = nullptr;
  GetGWorld(&savedPort, &savedDevice);
  Rect r{0, 0, int16_t(bitmap->bounds.bottom - bitmap->bounds.top),
         int16_t(bitmap->bounds.right - bitmap->bounds.left)};
  GWorldPtr own = nullptr;
  if (!world) {
    Rect big{int16_t(r.top - 32), int16_t(r.left - 32), int16_t(r.bottom + 32), int16_t(r.right + 32)};
    own = world = NewEngineWorld(bitmap->pixelSize, big);
    if (!world) return;
    GetPortBounds(world, &r);
  }
  SetGWorld(world, nullptr);
  PenNormal();
  TextMode(srcCopy);
  // Gives the world the bitmap's coordinates, so that draw can work from the glyph origin and one
  // rectangle serves as both source and target of the copy.
  SetOrigin(int16_t(bitmap->bounds.left + r.left), int16_t(bitmap->bounds.top + r.top));
  ForeColor(33);
  BackColor(30);
  // A world kept by the caller still holds the last glyph, which would otherwise be copied along.
  EraseRect(&bitmap->bounds);
  if (draw) draw(arg);
  CopyBits(GetPortBitMapForCopyBits(world), bitmap, &bitmap->bounds, &bitmap->bounds, srcCopy, nullptr);
  SetOrigin(0, 0);
  DisposeEngineWorld(own);
  SetGWorld(savedPort, savedDevice);
}

// Both ends are included, may come in either order and are clipped to the bounds: from 10 to 3 in
// a bitmap 8 wide counts pixels 3 to 7. Depths other than 1 and 8 count as 0.
int32_t CountRowPixels(const PixMap& pm, int32_t xFrom, int32_t xTo, int32_t y) {
  if ((pm.pixelSize != 1 && pm.pixelSize != 8) || !pm.baseAddr) return 0;
  if (y < pm.bounds.top || y >= pm.bounds.bottom) return 0;
  int32_t from = std::max<int32_t>(std::min(xFrom, xTo), pm.bounds.left);
  int32_t to = std::min<int32_t>(std::max(xFrom, xTo), pm.bounds.right - 1);
  int32_t n = 0;
  for (int32_t x = from; x <= to; ++x) n += PixelSet(pm, x, y);
  return n;
}

int32_t CountColumnPixels(const PixMap& pm, int32_t yFrom, int32_t yTo, int32_t x) {
  if ((pm.pixelSize != 1 && pm.pixelSize != 8) || !pm.baseAddr) return 0;
  if (x < pm.bounds.left || x >= pm.bounds.right) return 0;
  int32_t from = std::max<int32_t>(std::min(yFrom, yTo), pm.bounds.top);
  int32_t to = std::min<int32_t>(std::max(yFrom, yTo), pm.bounds.bottom - 1);
  int32_t n = 0;
  for (int32_t y = from; y <= to; ++y) n += PixelSet(pm, x, y);
  return n;
}

// Shrinks the rectangle from the top, bottom, left and right in turn. If no row has ink it becomes
// all zeros and the result is false. Once the top has found ink the other loops are bound to stop
// at some, so a true result has at least one pixel. Right and bottom are exclusive, hence the - 1
// in the counts.
bool TrimBitmapBounds(const PixMap& pm, Rect* rect) {
  Rect r = *rect;
  const Rect none{0, 0, 0, 0};
  if (r.bottom <= r.top || r.right <= r.left) {
    *rect = none;
    return false;
  }
  while (r.top < r.bottom && CountRowPixels(pm, r.left, r.right - 1, r.top) == 0) ++r.top;
  if (r.top >= r.bottom) {
    *rect = none;
    return false;
  }
  while (r.bottom - 1 > r.top && CountRowPixels(pm, r.left, r.right - 1, r.bottom - 1) == 0) --r.bottom;
  while (r.left < r.right && CountColumnPixels(pm, r.top, r.bottom - 1, r.left) == 0) ++r.left;
  while (r.right > r.left && CountColumnPixels(pm, r.top, r.bottom - 1, r.right - 1) == 0) --r.right;
  *rect = r;
  return true;
}

bool IsEmptyRect(const Rect& rect) { return EmptyRect(rect); }

namespace {

// The process's own temporary folder, made on first use and removed with
// its files at exit: nothing of it lies in the shared temporary folder
// where another user could plant a link under a guessable name.
const std::filesystem::path& PrivateFontFolder(std::error_code& ec) {
  // Stays empty after a failure, so the next call tries again. The exit handler is registered
  // after this object is built and so runs before it is destroyed.
  static std::filesystem::path folder;
  if (folder.empty()) {
    folder = vx::MakePrivateTempDir("vx-fonts-", ec);
    if (!folder.empty())
      std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
      });
  }
  return folder;
}

}  // namespace

OSErr WriteTemporaryFontFile(const void* data, uint32_t count, FSSpec* fileSpec) {
  if (!fileSpec || (!data && count)) return paramErr;
  std::error_code ec;
  const std::filesystem::path& folder = PrivateFontFolder(ec);
  if (folder.empty()) return ioErr;
  std::string name = (folder / "XXXXXXXX.TTF").string();
  // The 4 is the length of .TTF, which stays at the end. mkstemps creates the file and writes the
  // chosen name back into the string.
  int fd = mkstemps(name.data(), 4);
  if (fd < 0) return ioErr;
  const char* p = static_cast<const char*>(data);
  size_t left = count;
  OSErr err = noErr;
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    // An interrupted write is tried again, and a short one continues with the bytes left.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = errno == ENOSPC ? OSErr(-34) : OSErr(ioErr);  // dskFulErr
      break;
    }
    p += n;
    left -= size_t(n);
  }
  // Closing can report a late write error; it counts only if there was none before. A file that
  // failed is removed, and fileSpec is set only on success.
  if (close(fd) != 0 && err == noErr) err = ioErr;
  if (err != noErr) {
    unlink(name.c_str());
    return err;
  }
  fileSpec->path = name;
  return noErr;
}
