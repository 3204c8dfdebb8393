/*
 * Builds, addresses, reads, writes, measures, flips and resizes a raster whose size, format and
 * pixel pointer all live in one PixMap record. Constructors that set up a new format go through
 * Initialize, which fills in the format, then the bounds, then the row bytes, and only then the
 * pixels, because each size is computed from the fields set before it. An ownership flag decides
 * whether FreeData releases the buffer or just forgets it. Pixel calls turn bounds coordinates
 * into a row address and a column and then switch on depth, while row runs take zero-based
 * positions and clip them.
 */
#include "graphics/pixmap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/inv_tab_storage_array.h"
#include "graphics/png_io.h"
#include "platform/data_dir.h"
#include "platform/qd/pixel_access.h"
#include "platform/qd/system_color_tables.h"

namespace {

// Shared by the whole program and read only when ComputeRowBytes runs, so a change affects rows
// laid out later; existing pixmaps keep the row bytes in their record.
int g_rowAlignment = 0;

// Uses malloc because FreeData and SetData release pixels with free. A zero size still asks for
// one byte, so a null result can only mean failure.
uint8_t* AllocatePixels(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return static_cast<uint8_t*>(p);
}

bool EqualRects(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

}  // namespace

using namespace vx_pixels;

// The class is not checked; ComputeRowBytes treats a value outside 1 to 4 as whole-byte rows. The
// returned class lets a caller restore the setting afterwards.
int SetRowAlignment(int alignClass) {
  int previous = g_rowAlignment;
  g_rowAlignment = alignClass;
  return previous;
}

// Row bytes must stay below 32768. Depth 32 gives 32767 / 4 = 8191 pixels, or 32764 bytes; depth
// 16 gives 16383. Up to depth 8 the limit is the largest 16-bit coordinate instead.
int MaxPixMapWidth(int depth) { return depth <= 8 ? 32767 : 32767 / (depth / 8); }

void ClearPixelBuffer(size_t size, int depth, void* buffer) {
  if (!buffer) throw kErrAssert;
  auto* p = static_cast<uint8_t*>(buffer);
  if (depth == 16) {
    // Each pixel becomes 0xFFFF, which IsContent still takes as blank because it ignores the top
    // bit. The mask drops an odd last byte, which stays as it was.
    std::memset(p, 0xFF, size & ~size_t(1));
  } else if (depth == 32) {
    for (size_t i = 0; i + 4 <= size; i += 4) Store32(p + i, kColorBackground);
  } else {
    // For indexed depths zero is the empty value, so clearing also zeroes the padding at the end
    // of each row.
    std::memset(p, 0, size);
  }
}

void LoadStandardColorTables() { LoadSystemColorTables(); }

CTabHandle MakeGrayRampTable() {
  // Built on the first call and then handed to every caller as the same pointer, so a change to
  // its entries would show in all alpha channels.
  static ColorTable* table = [] {
    auto* t = new ColorTable();
    t->ctSeed = GetCTSeed();
    t->ctFlags = 0x8000;
    t->ctSize = 255;
    for (int i = 0; i < 256; ++i) {
      // Multiplying by 257 repeats the byte in both halves of the 16-bit component: entry 0 gets
      // 255 * 257 = 65535, which is white, and entry 255 gets 0.
      uint16_t c = uint16_t((255 - i) * 257);
      t->ctTable.push_back(ColorSpec{int16_t(i), RGBColor{c, c, c}});
    }
    return t;
  }();
  return table;
}

// ---------------------------------------------------------------------------
// Construction

CPixMap::CPixMap() { SetDefaultColors(); }

CPixMap::CPixMap(const Rect& bounds, int depth, CTabHandle table, int rowBytes, const void* data, bool copy) {
  Initialize(bounds, depth, table, rowBytes, data, copy);
}

// The record is not checked, so its bounds, row bytes and pixel size must already describe the
// buffer. With ownsData set, the destructor frees that buffer.
CPixMap::CPixMap(const PixMap& record, bool ownsData) : m_pixMap(record), m_ownsData(ownsData) { SetDefaultColors(); }

// Without copyPixels the new object keeps the source's address but not its ownership, so the
// source's buffer must outlive it.
CPixMap::CPixMap(const CPixMap& source, bool copyPixels)
    : m_isMask(source.m_isMask),
      m_hasAlpha(source.m_hasAlpha),
      m_invTable(source.m_invTable),
      m_pixMap(source.m_pixMap) {
  if (copyPixels) {
    m_pixMap.baseAddr = nullptr;
    // The copy is laid out under the current row alignment, so its row bytes can differ from the
    // source's. This is why the pixels go through CopyFrom and not one memcpy.
    m_pixMap.rowBytes = int16_t(ComputeRowBytes() | 0x8000);
    if (!source.IsEmpty() && source.m_pixMap.baseAddr) {
      m_pixMap.baseAddr = AllocatePixels(GetDataSize());
      m_ownsData = true;
      Clear();
      CopyFrom(source, 0, 0);
    } else {
      // Ownership is still false here, so nothing is freed; the call only empties the bounds.
      FreeData();
    }
  }
  // A table that compares equal to a system table is replaced by that shared one, so copies with
  // equal colours point at the same table. When both system tables match, the one fetched with
  // false wins.
  int depth = GetDepth();
  if (depth >= 2 && depth <= 8 && m_pixMap.pmTable) {
    CTabHandle second = GetSystemColorTable(depth, false);
    CTabHandle first = GetSystemColorTable(depth, true);
    if (second && CompareColorTables(m_pixMap.pmTable, second) == 0)
      m_pixMap.pmTable = second;
    else if (first && CompareColorTables(m_pixMap.pmTable, first) == 0)
      m_pixMap.pmTable = first;
  }
  SetDefaultColors();
}

CPixMap::CPixMap(const CPixMap& source, const Rect* part, bool usePart) {
  Rect bounds = part && usePart ? *part : source.GetBounds();
  int depth = source.GetDepth();
  // Only depths 2 to 8 carry a table over; a 1-bit or direct pixmap starts with none.
  CTabHandle table = depth >= 2 && depth <= 8 ? source.m_pixMap.pmTable : nullptr;
  Initialize(bounds, depth, table, 0, nullptr, false);
  m_isMask = source.m_isMask;
  m_hasAlpha = source.m_hasAlpha;
  m_invTable = source.m_invTable;
  if (IsEmpty()) return;
  Rect meet;
  // When part is given without usePart it does not set the size, but it still acts as a test: if
  // it misses the bounds, the pixmap stays cleared and nothing is copied.
  if (part && !SectRect(*part, m_pixMap.bounds, &meet)) return;
  CopyRectClipped(source, m_pixMap.bounds, m_pixMap.bounds);
}

CPixMap::~CPixMap() { FreeData(); }

// Sets only what follows from the depth; bounds, row bytes and base address are left to the
// caller. Up to depth 8 a pixel is one index, while 16 bits hold three components of 5 bits and 32
// bits three of 8.
void CPixMap::SetFormat(int depth, CTabHandle table) {
  m_pixMap.pmVersion = 0;
  m_pixMap.packType = 0;
  m_pixMap.packSize = depth;
  // Resolution is 16.16 fixed point, so 0x00480000 is 72 pixels per inch.
  m_pixMap.hRes = 0x00480000;
  m_pixMap.vRes = 0x00480000;
  m_pixMap.pixelType = depth <= 8 ? 0 : 16;
  m_pixMap.pixelSize = int16_t(depth);
  m_pixMap.cmpCount = depth <= 8 ? 1 : 3;
  m_pixMap.cmpSize = int16_t(depth <= 8 ? depth : depth <= 16 ? 5 : 8);
  m_pixMap.pixelFormat = depth <= 8 ? 0 : depth == 16 ? 0x10 : 0x20;
  // Direct pixels hold their own colour, so a table passed with depth 16 or 32 is dropped.
  m_pixMap.pmTable = depth < 9 ? table : nullptr;
  m_pixMap.pmExt = nullptr;
}

void CPixMap::SetDefaultColors() {
  m_foreColor = kColorOpaqueBlack;
  m_backColor = kColorBackground;
  m_reserved = 0;
}

// Needs bounds, row bytes and depth in place, since GetDataSize reads them. It overwrites the base
// address without freeing it, so an owned buffer has to be released first.
void CPixMap::AllocateCleared() {
  m_pixMap.baseAddr = AllocatePixels(GetDataSize());
  m_ownsData = true;
  ClearPixelBuffer(GetDataSize(), GetDepth(), m_pixMap.baseAddr);
}

void CPixMap::Initialize(const Rect& bounds, int depth, CTabHandle table, int rowBytes, const void* data, bool copy) {
  SetFormat(depth, table);
  if (bounds.top >= bounds.bottom || bounds.left >= bounds.right) {
    // Also inverted bounds: there is nothing sensible to allocate for them.
    m_pixMap.bounds = Rect{};
    m_pixMap.baseAddr = nullptr;
    m_ownsData = false;
  } else {
    m_pixMap.bounds = bounds;
    if (rowBytes < 0) throw kErrAssert;
    if (rowBytes > 0x7FFF) throw kErrAssert;
    // The top bit marks the record as a PixMap for QuickDraw, and GetRowBytes masks it off again.
    // A given row size is used as it stands, without comparing it to the width.
    m_pixMap.rowBytes = int16_t((rowBytes > 0 ? rowBytes : ComputeRowBytes()) | 0x8000);
    if (data && copy) {
      m_pixMap.baseAddr = AllocatePixels(GetDataSize());
      m_ownsData = true;
      // The caller's data must span row bytes times height, padding included, in the same row
      // layout.
      std::memcpy(m_pixMap.baseAddr, data, GetDataSize());
    } else if (data) {
      // The pixels are borrowed: writes go straight into the caller's memory, which must stay
      // alive as long as this pixmap uses it.
      m_pixMap.baseAddr = static_cast<uint8_t*>(const_cast<void*>(data));
      m_ownsData = false;
    } else {
      AllocateCleared();
    }
  }
  SetDefaultColors();
}

CAlphaChannel::CAlphaChannel(const Rect& bounds, int rowBytes, const void* data, bool copy, bool invert) {
  m_isMask = true;
  m_hasAlpha = true;
  Initialize(bounds, 8, MakeGrayRampTable(), rowBytes, data, copy);
  // Runs over the stored bytes in place, padding included, turning 0 into 255 and 255 into 0. With
  // copy false those bytes are the caller's own buffer.
  if (data && invert && m_pixMap.baseAddr) {
    uint8_t* p = m_pixMap.baseAddr;
    for (size_t i = 0, n = GetDataSize(); i < n; ++i) p[i] = uint8_t(255 - p[i]);
  }
}

CPixMapImage::CPixMapImage(const char* resourceName) {
  // No failure here throws: a missing name, a refused name or an absent file leaves m_image null,
  // which IsEmpty reports.
  if (!resourceName || !*resourceName) return;
  std::string name = resourceName;
  // A name with a slash or two dots in a row is refused before any path is built from it.
  if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) return;
  std::filesystem::path dir = vx::ApplicationDataDir() / "images";
  // JPEG images are not decoded here; the shipped images are PNG.
  std::filesystem::path path = dir / (name + ".png");
  std::error_code ec;
  // The error_code form returns false on a file system error where the other form would throw.
  if (!std::filesystem::is_regular_file(path, ec)) return;
  m_image = ReadPNGFile(path.string());
  if (m_image) m_imageRect = Rect{0, 0, int16_t(m_image->GetHeight()), int16_t(m_image->GetWidth())};
}

// ---------------------------------------------------------------------------
// Size and addressing

bool CPixMap::IsEmpty() const {
  return !m_pixMap.baseAddr || m_pixMap.bounds.bottom <= m_pixMap.bounds.top ||
         m_pixMap.bounds.right <= m_pixMap.bounds.left;
}

// Rounds the row's bits up to the unit of the alignment class. A 1-bit row 33 pixels wide takes 5
// bytes by default, 6 in class 1, 8 in classes 2 and 3, and 16 in class 4.
int CPixMap::ComputeRowBytes() const {
  int64_t bits = int64_t(m_pixMap.bounds.right - m_pixMap.bounds.left) * GetDepth();
  if (bits < 0) bits = 0;
  int64_t bytes;
  switch (g_rowAlignment) {
    case 1:
      bytes = ((bits + 15) / 16) * 2;
      break;
    case 2:
      bytes = ((bits + 31) / 32) * 4;
      break;
    case 3:
      bytes = ((bits + 63) / 64) * 8;
      break;
    case 4:
      bytes = ((bits + 127) / 128) * 16;
      break;
    default:
      bytes = (bits + 7) / 8;
      break;
  }
  // Only 15 bits of the record's rowBytes hold the size, since the top one is a flag.
  if (bytes >= 32768) throw kErrAssert;
  return int(bytes);
}

// Counts the padding of each row and does not look at the base address, so it can be called before
// the pixels are allocated.
size_t CPixMap::GetDataSize() const {
  int h = m_pixMap.bounds.bottom - m_pixMap.bounds.top;
  return h > 0 ? size_t(GetRowBytes()) * size_t(h) : 0;
}

// Does no range check; callers clip the row first.
uint8_t* CPixMap::GetRowAddress(int row) const { return m_pixMap.baseAddr + ptrdiff_t(GetRowBytes()) * row; }

uint32_t CPixMap::GetEmptyValue() const {
  switch (GetDepth()) {
    case 1:
    case 2:
    case 4:
    case 8:
      return 0;
    case 16:
      return m_isMask ? 0 : 0x7FFF;
    default:
      return m_isMask ? 0 : kColorBackground;
  }
}

// A 1-bit or direct pixmap answers null even when its record holds a table.
CTabHandle CPixMap::GetColorTable() const {
  int depth = GetDepth();
  return depth >= 2 && depth <= 8 ? m_pixMap.pmTable : nullptr;
}

CInvColorTable* CPixMap::GetInvTable() const {
  // Once found, the pointer stays cached in a mutable member, so later calls do not look at the
  // table or its seed again.
  if (m_invTable) return m_invTable;
  int depth = GetDepth();
  if (depth < 2 || depth > 8) return nullptr;
  CTabHandle table = GetColorTable();
  if (!table) {
    // Without a table of its own an indexed pixmap reads as the grey table of its depth.
    LoadSystemColorTables();
    table = GetSystemColorTable(depth, false);
  }
  if (!table) return nullptr;
  m_invTable = InvTabStorage().GetTable(table, table->ctSeed);
  return m_invTable;
}

// ---------------------------------------------------------------------------
// Pixels

uint32_t CPixMap::GetPixel(int h, int v) const {
  const Rect& b = m_pixMap.bounds;
  // Outside the bounds an unmasked pixmap answers kColorBackground at every depth, even an indexed
  // one. SetPixelValue turns that value back into index 0.
  if (!m_pixMap.baseAddr || h < b.left || h >= b.right || v < b.top || v >= b.bottom)
    return m_isMask ? 0 : kColorBackground;
  return GetPixelValue(h, v);
}

void CPixMap::SetPixel(int h, int v, uint32_t value) {
  const Rect& b = m_pixMap.bounds;
  if (!m_pixMap.baseAddr || h < b.left || h >= b.right || v < b.top || v >= b.bottom) return;
  SetPixelValue(h, v, value);
}

// Expects h and v inside the bounds and a buffer present; GetPixel does that check first.
uint32_t CPixMap::GetPixelValue(int h, int v) const {
  const uint8_t* row = GetRowAddressAt(v);
  int col = h - m_pixMap.bounds.left;
  switch (GetDepth()) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 32:
      return LoadRaw(row, col, GetDepth());
    default:
      return GetEmptyValue();
  }
}

void CPixMap::SetPixelValue(int h, int v, uint32_t value) {
  uint8_t* row = GetRowAddressAt(v);
  int col = h - m_pixMap.bounds.left;
  int depth = GetDepth();
  switch (depth) {
    case 1:
      StoreSub(row, col, 1, value ? 1 : 0);
      break;
    case 2:
    case 4:
    case 8: {
      uint32_t largest = (1u << depth) - 1;
      // The background colour means the empty index and not a large number to clamp. Other values
      // stop at the top index, so 20 at depth 4 is stored as 15.
      uint32_t index = value == kColorBackground ? 0 : std::min(value, largest);
      if (depth == 8)
        row[col] = uint8_t(index);
      else
        StoreSub(row, col, depth, index);
      break;
    }
    case 16:
      Store16(row + 2 * col, uint16_t(value));
      break;
    case 32:
      Store32(row + 4 * col, value);
      break;
    default:
      break;
  }
}

// Clips a run of `count` pixels at column `col` to the row: answers the
// first and one-past-last indices of the run that lie inside.
static void ClipRun(int col, int count, int width, int& first, int& last) {
  // For col -3, count 10 and width 5, first is 3 and last is min(10, 8) = 8, so entries 3 to 7
  // land on columns 0 to 4.
  first = std::max(0, -col);
  last = std::min(count, width - col);
  if (last < first) last = first;
}

void CPixMap::ReadRow(int col, int row, int count, uint32_t* values, uint32_t fill) const {
  if (count <= 0) return;
  int width = m_pixMap.bounds.right - m_pixMap.bounds.left;
  int height = m_pixMap.bounds.bottom - m_pixMap.bounds.top;
  if (!m_pixMap.baseAddr || row < 0 || row >= height) {
    std::fill(values, values + count, fill);
    return;
  }
  int first, last;
  ClipRun(col, count, width, first, last);
  // The parts of the run before and after the row get the fill value, so only first to last is
  // read from memory.
  std::fill(values, values + first, fill);
  std::fill(values + last, values + count, fill);
  const uint8_t* p = GetRowAddress(row);
  int depth = GetDepth();
  switch (depth) {
    case 1: {
      int i = first;
      while (i < last) {
        int c = col + i;
        // Whole blank or solid bytes expand in one step.
        if ((c & 7) == 0 && last - i >= 8 && (p[c >> 3] == 0 || p[c >> 3] == 0xFF)) {
          std::fill(values + i, values + i + 8, p[c >> 3] ? 1u : 0u);
          i += 8;
          continue;
        }
        // Column 0 is the highest bit of its byte, hence the shift by 7 minus the column's place.
        values[i] = (p[c >> 3] >> (7 - (c & 7))) & 1;
        ++i;
      }
      break;
    }
    case 2:
    case 4:
      for (int i = first; i < last; ++i) values[i] = LoadSub(p, col + i, depth);
      break;
    case 8:
      for (int i = first; i < last; ++i) values[i] = p[col + i];
      break;
    case 16:
      for (int i = first; i < last; ++i) values[i] = Load16(p + 2 * (col + i));
      break;
    case 32:
      if (last > first) std::memcpy(values + first, p + 4 * (col + first), size_t(last - first) * 4);
      break;
    default:
      std::fill(values + first, values + last, GetEmptyValue());
      break;
  }
}

void CPixMap::WriteRow(int col, int row, int count, const uint32_t* values) {
  int width = m_pixMap.bounds.right - m_pixMap.bounds.left;
  int height = m_pixMap.bounds.bottom - m_pixMap.bounds.top;
  if (count <= 0 || !m_pixMap.baseAddr || row < 0 || row >= height) return;
  int first, last;
  ClipRun(col, count, width, first, last);
  uint8_t* p = GetRowAddress(row);
  int depth = GetDepth();
  switch (depth) {
    case 1:
      for (int i = first; i < last; ++i) StoreSub(p, col + i, 1, values[i] ? 1 : 0);
      break;
    case 2:
    case 4: {
      uint32_t largest = (1u << depth) - 1;
      // Values are clamped to the top index, and unlike SetPixelValue there is no special case for
      // kColorBackground.
      for (int i = first; i < last; ++i) StoreSub(p, col + i, depth, std::min(values[i], largest));
      break;
    }
    case 8:
      for (int i = first; i < last; ++i) p[col + i] = uint8_t(std::min<uint32_t>(values[i], 255));
      break;
    case 16:
      for (int i = first; i < last; ++i) Store16(p + 2 * (col + i), uint16_t(values[i]));
      break;
    case 32:
      if (last > first) std::memcpy(p + 4 * (col + first), values + first, size_t(last - first) * 4);
      break;
    default:
      break;
  }
}

void CPixMap::ReadRowBytes(int col, int row, int count, uint8_t* bytes) const {
  if (count <= 0) return;
  int depth = GetDepth();
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8) {
    // Direct pixels do not fit in a byte, so those depths answer zeros.
    std::fill(bytes, bytes + count, 0);
    return;
  }
  std::vector<uint32_t> values(static_cast<size_t>(count));
  ReadRow(col, row, count, values.data(), 0);
  for (int i = 0; i < count; ++i) bytes[i] = uint8_t(values[size_t(i)]);
}

void CPixMap::WriteRowBytes(int col, int row, int count, const uint8_t* bytes) {
  int depth = GetDepth();
  if (count <= 0 || (depth != 1 && depth != 2 && depth != 4 && depth != 8)) return;
  std::vector<uint32_t> values(bytes, bytes + count);
  WriteRow(col, row, count, values.data());
}

// Widens indexed values to 8-bit coverage and tells whether any result is non-zero, judged after
// inversion. Other depths answer false and leave bytes untouched. Pixels outside the pixmap read
// as 0, so inverted they become 255.
bool CPixMap::ReadMaskRow(int col, int row, int count, uint8_t* bytes, bool invert) const {
  int depth = GetDepth();
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return false;
  ReadRowBytes(col, row, count, bytes);
  bool any = false;
  for (int i = 0; i < count; ++i) {
    unsigned v = bytes[i];
    // Zero is skipped so that empty stays exactly 0, while the top value reaches 255: depth 2 maps
    // 1, 2, 3 to 127, 191, 255, and depth 4 maps 1 to 31 and 15 to 255.
    if (v != 0) {
      switch (depth) {
        case 1:
          v = 255;
          break;
        case 2:
          v = v * 64 + 63;
          break;
        case 4:
          v = v * 16 + 15;
          break;
        default:
          break;
      }
    }
    if (invert) v ^= 255;
    bytes[i] = uint8_t(v);
    any = any || v != 0;
  }
  return any;
}

// ---------------------------------------------------------------------------
// Spans and counting

static uint32_t SpanValue(int depth, uint32_t value) {
  // Depths 2 and 4 clamp, but depth 8 keeps the low byte: 300 becomes 15 at depth 4 and 44 at
  // depth 8.
  switch (depth) {
    case 1:
      return value ? 1 : 0;
    case 2:
    case 4:
      return std::min(value, (1u << depth) - 1);
    case 8:
      return value & 0xFF;
    case 16:
      return value & 0xFFFF;
    default:
      return value;
  }
}

void CPixMap::FillRowSpan(int ha, int hb, int v, uint32_t value) {
  const Rect& b = m_pixMap.bounds;
  if (!m_pixMap.baseAddr || v < b.top || v >= b.bottom) return;
  // The ends may come in either order and both are filled, so 9 and 2 cover columns 2 to 9. The
  // right edge of the bounds is exclusive, hence the minus 1.
  int from = std::max<int>(std::min(ha, hb), b.left);
  int to = std::min<int>(std::max(ha, hb), b.right - 1);
  if (from > to) return;
  int depth = GetDepth();
  uint32_t stored = SpanValue(depth, value);
  uint8_t* p = GetRowAddressAt(v);
  int c0 = from - b.left, c1 = to - b.left;
  switch (depth) {
    case 1:
    case 2:
    case 4:
      for (int c = c0; c <= c1; ++c) StoreSub(p, c, depth, stored);
      break;
    case 8:
      std::memset(p + c0, int(stored), size_t(c1 - c0 + 1));
      break;
    case 16:
      for (int c = c0; c <= c1; ++c) Store16(p + 2 * c, uint16_t(stored));
      break;
    case 32:
      for (int c = c0; c <= c1; ++c) Store32(p + 4 * c, stored);
      break;
    default:
      break;
  }
}

void CPixMap::FillColumnSpan(int va, int vb, int h, uint32_t value) {
  const Rect& b = m_pixMap.bounds;
  if (!m_pixMap.baseAddr || h < b.left || h >= b.right) return;
  int from = std::max<int>(std::min(va, vb), b.top);
  int to = std::min<int>(std::max(va, vb), b.bottom - 1);
  for (int v = from; v <= to; ++v) SetPixelValue(h, v, SpanValue(GetDepth(), value));
}

static bool IsContent(uint32_t raw, int depth, bool alphaTest) {
  switch (depth) {
    case 1:
    case 2:
    case 4:
    case 8:
      return raw != 0;
    case 16:
      // The top bit is not part of the colour, so 0x7FFF and 0xFFFF both count as blank.
      return (raw & 0x7FFF) != 0x7FFF;
    default:
      // With alphaTest a 32-bit pixel counts when its alpha is not zero; without it, when it
      // differs from the background colour.
      return alphaTest ? ColorAlpha(raw) != 0 : raw != kColorBackground;
  }
}

// Both ends are included, and ha must not exceed hb: reversed ends count as nothing here, whereas
// FillRowSpan sorts them.
int CPixMap::CountRowContent(int ha, int hb, int v, bool alphaTest) const {
  const Rect& b = m_pixMap.bounds;
  if (!m_pixMap.baseAddr || v < b.top || v >= b.bottom) return 0;
  int from = std::max<int>(b.left, ha) - b.left;
  int to = std::min<int>(b.right - 1, hb) - b.left;
  if (from > to) return 0;
  const uint8_t* p = GetRowAddressAt(v);
  int depth = GetDepth();
  int count = 0;
  if (depth == 1) {
    int c = from;
    // Single bits are counted up to a byte boundary, then whole bytes, then the rest. Columns 5 to
    // 20 take 5 to 7 singly, 8 to 15 as one byte and 16 to 20 singly.
    for (; c <= to && (c & 7); ++c) count += (p[c >> 3] >> (7 - (c & 7))) & 1;
    for (; c + 7 <= to; c += 8) count += std::popcount(unsigned(p[c >> 3]));
    for (; c <= to; ++c) count += (p[c >> 3] >> (7 - (c & 7))) & 1;
    return count;
  }
  for (int c = from; c <= to; ++c) count += IsContent(LoadRaw(p, c, depth), depth, alphaTest);
  return count;
}

int CPixMap::CountColumnContent(int va, int vb, int h, bool alphaTest) const {
  const Rect& b = m_pixMap.bounds;
  if (!m_pixMap.baseAddr || h < b.left || h >= b.right) return 0;
  int from = std::max<int>(b.top, va);
  int to = std::min<int>(b.bottom - 1, vb);
  int depth = GetDepth();
  int count = 0;
  for (int v = from; v <= to; ++v) count += IsContent(LoadRaw(GetRowAddressAt(v), h - b.left, depth), depth, alphaTest);
  return count;
}

// Shrinks r in place to the pixels that hold content. Without fromBounds the caller's r is the
// area searched, and reversed edges are swapped first. A lone pixel at h 3, v 4 gives left 3, top
// 4, right 4, bottom 5.
bool CPixMap::GetContentBounds(Rect& r, bool fromBounds) const {
  if (fromBounds) r = m_pixMap.bounds;
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top == r.bottom || r.left == r.right) {
    r = Rect{};
    return false;
  }
  while (r.top < r.bottom && CountRowContent(r.left, r.right - 1, r.top, true) == 0) ++r.top;
  // The top edge is moved first because it settles whether there is content at all. After that the
  // other loops can stop at one row or column without testing for an empty result.
  if (r.top == r.bottom) {
    r = Rect{};
    return false;
  }
  while (r.bottom - 1 > r.top && CountRowContent(r.left, r.right - 1, r.bottom - 1, true) == 0) --r.bottom;
  while (r.left < r.right - 1 && CountColumnContent(r.top, r.bottom - 1, r.left, true) == 0) ++r.left;
  while (r.right - 1 > r.left && CountColumnContent(r.top, r.bottom - 1, r.right - 1, true) == 0) --r.right;
  return true;
}

// ---------------------------------------------------------------------------
// Pixel memory

void CPixMap::Clear() {
  // The qualified call skips the virtual override, so the pixel record is tested and not the
  // loaded image of a CPixMapImage.
  if (CPixMap::IsEmpty()) return;
  ClearPixelBuffer(GetDataSize(), GetDepth(), m_pixMap.baseAddr);
}

// Depth, colour table and row bytes survive, so Resize can allocate again in the same format. A
// second call finds no ownership and frees nothing.
void CPixMap::FreeData() {
  if (m_ownsData) std::free(m_pixMap.baseAddr);
  m_ownsData = false;
  m_pixMap.baseAddr = nullptr;
  m_pixMap.bounds = Rect{};
}

void CPixMap::SetData(size_t size, const void* data, bool copy) {
  if (copy) {
    if (!m_pixMap.baseAddr) throw kErrNilPointer;
    // Copies at most what the buffer holds; shorter data leaves the remaining bytes as they were,
    // and null data changes nothing.
    if (data) std::memcpy(m_pixMap.baseAddr, data, std::min(size, GetDataSize()));
    return;
  }
  if (m_ownsData) std::free(m_pixMap.baseAddr);
  m_ownsData = false;
  // The new pixels are borrowed and size is not used. Bounds and row bytes stay, so the data must
  // already have this pixmap's layout.
  m_pixMap.baseAddr = static_cast<uint8_t*>(const_cast<void*>(data));
}

// A row size of 0 or equal to this pixmap's own copies one block and needs room for all of it. A
// different row size copies row by row and drops rows that do not fit.
void CPixMap::CopyDataTo(size_t size, void* buffer, int rowBytes) const {
  if (!buffer || size == 0) throw kErrAssert;
  auto* out = static_cast<uint8_t*>(buffer);
  int own = GetRowBytes();
  if (rowBytes != 0 && rowBytes != own) {
    if (rowBytes < 0) throw kErrAssert;
    std::memset(out, 0, size);
    if (!m_pixMap.baseAddr) return;
    // Only whole rows count: a 100-byte buffer with 30-byte rows takes three. A wider target row
    // keeps the zeros set above as padding.
    size_t rows = std::min<size_t>(size_t(std::max(GetHeight(), 0)), size / size_t(rowBytes));
    size_t len = size_t(std::min(own, rowBytes));
    for (size_t n = 0; n < rows; ++n) std::memcpy(out + n * size_t(rowBytes), GetRowAddress(int(n)), len);
    return;
  }
  size_t dataSize = GetDataSize();
  if (size < dataSize) throw kErrAssert;
  if (dataSize && m_pixMap.baseAddr) std::memcpy(out, m_pixMap.baseAddr, dataSize);
  std::memset(out + dataSize, 0, size - dataSize);
}

// Only the coordinates move; the pixels stay in place in memory.
void CPixMap::OffsetBounds(int dh, int dv) { OffsetRect(&m_pixMap.bounds, int16_t(dh), int16_t(dv)); }

void CPixMap::FlipHorizontal() {
  const Rect& b = m_pixMap.bounds;
  int w = b.right - b.left;
  for (int v = b.top; v < b.bottom; ++v)
    for (int i = 0; i < w / 2; ++i) {
      uint32_t x = GetPixel(b.left + i, v);
      SetPixel(b.left + i, v, GetPixel(b.right - 1 - i, v));
      SetPixel(b.right - 1 - i, v, x);
    }
}

void CPixMap::FlipVertical() {
  const Rect& b = m_pixMap.bounds;
  int ht = b.bottom - b.top;
  for (int h = b.left; h < b.right; ++h)
    for (int i = 0; i < ht / 2; ++i) {
      uint32_t x = GetPixel(h, b.top + i);
      SetPixel(h, b.top + i, GetPixel(h, b.bottom - 1 - i));
      SetPixel(h, b.bottom - 1 - i, x);
    }
}

// Limits the size first and then picks the cheapest way to reach it. At 32 bits, 10000 by 5000 is
// cut to 8191 by 4095 for the row limit, then scaled by about 0.386 to 3162 by 1581, just under
// 20000000 bytes.
void CPixMap::Resize(const Rect& requested, int rowBytes, bool keepContents) {
  int depth = GetDepth();
  int w = requested.right - requested.left;
  int h = requested.bottom - requested.top;
  double aspect = h == 0 ? 1.0 : double(w) / double(h);
  if (aspect == 0) aspect = 1.0;
  int limit = MaxPixMapWidth(depth);
  if (w > limit) {
    w = limit;
    h = int(limit / aspect);
  }
  double bytes = double(w) * double(h) * depth / 8;
  if (bytes > 20000000.0) {
    // The square root spreads the cut over both sides, so the area shrinks by the needed ratio and
    // the proportions stay.
    double f = std::sqrt(20000000.0 / bytes);
    w = int(w * f);
    h = int(h * f);
  }
  Rect bounds{requested.top, requested.left, int16_t(requested.top + h), int16_t(requested.left + w)};

  // Only an owned buffer is reused. Borrowed pixels go on to a fresh allocation, so the lender's
  // memory is not cleared. On reuse the rowBytes argument has no effect.
  if (m_ownsData) {
    if (EqualRects(bounds, m_pixMap.bounds)) {
      if (!keepContents) Clear();
      return;
    }
    // The same size at another position needs no new memory, just new bounds and a clear.
    if (!keepContents && bounds.right - bounds.left == GetWidth() && bounds.bottom - bounds.top == GetHeight()) {
      m_pixMap.bounds = bounds;
      Clear();
      return;
    }
  }
  // The copy must be made before FreeData, which releases the pixels and empties the bounds.
  std::unique_ptr<CPixMap> copy;
  if (keepContents && !IsEmpty()) copy = std::make_unique<CPixMap>(*this, true);
  FreeData();
  if (bounds.bottom <= bounds.top || bounds.right <= bounds.left) return;
  if (rowBytes < 0 || rowBytes > 0x7FFF) throw kErrAssert;
  m_pixMap.bounds = bounds;
  m_pixMap.rowBytes = int16_t((rowBytes > 0 ? rowBytes : ComputeRowBytes()) | 0x8000);
  AllocateCleared();
  // Source and destination use the same rectangle, so old pixels keep their coordinates, and area
  // that the old bounds did not cover stays cleared.
  if (copy) CopyRectClipped(*copy, copy->m_pixMap.bounds, copy->m_pixMap.bounds);
}
