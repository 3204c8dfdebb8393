#include "graphics/bitmap.h"

#include <new>

#include "graphics/ext_gworld.h"

int CBitmap::CreateBitmap(int width, int height, int /*planes*/, int bitsPerPixel, const void* bits) {
  m_pixMap.reset();
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return 0;
  switch (bitsPerPixel) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 32:
      break;
    default:
      return 0;
  }
  // Whole 16-bit words per row at the pixel depth, so a row always holds
  // its pixels (for 1 bit the same as ((width + 15) >> 3) & ~1).
  long rowBytes = ((long(width) * bitsPerPixel + 15) >> 4) << 1;
  if (rowBytes > 0x7FFF) return 0;
  try {
    Rect bounds{0, 0, int16_t(height), int16_t(width)};
    m_pixMap = std::make_unique<CPixMap>(bounds, bitsPerPixel, nullptr, int(rowBytes), bits, false);
  } catch (int32_t) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

size_t CBitmap::SetBitmapBits(size_t count, const void* bits) {
  if (m_pixMap && m_pixMap->GetBaseAddress()) m_pixMap->SetData(count, bits, true);
  return count;
}

int CBitmap::LoadBitmap(int16_t resourceId) {
  m_pixMap = LoadPictureToPixMap(resourceId, 32);
  return m_pixMap ? 1 : 0;
}
