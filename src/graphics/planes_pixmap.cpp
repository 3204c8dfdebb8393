/*
 * Stores an image as 1-bit planes laid one after another and turns each pixel's bits into a grey
 * through m_greyMap, which the constructor builds. The planes are either owned or borrowed;
 * m_ownsData tells Release which, so SetData can change from one to the other.
 */
#include "graphics/planes_pixmap.h"

#include <cstring>

#include "graphics/pixmap.h"

CPlanesPixMap::CPlanesPixMap(int width, int height, int rowBytes, int planes, const uint8_t* data, bool copy,
                             bool alsoCopy)
    : m_width(width), m_height(height), m_rowBytes(rowBytes), m_planes(planes) {
  if (planes < 1 || planes > 8 || width < 0 || height < 0 || rowBytes < 0 || rowBytes * 8 < width) throw kErrAssert;
  if (!data) {
    m_data = new uint8_t[DataSize() + 1]();
    m_ownsData = true;
  } else if (copy || alsoCopy) {
    m_data = new uint8_t[DataSize() + 1];
    std::memcpy(m_data, data, DataSize());
    m_ownsData = true;
  } else {
    m_data = const_cast<uint8_t*>(data);
  }
  int levels = 1 << planes;
  m_greyStep = 255 / (levels - 1);
  m_greyMap.reset(new uint8_t[size_t(levels)]);
  m_greyMap[0] = 0;
  // With 3 planes the step is 255 / 7 = 36, so 7 maps to 255, 6 to 219 and 1 to 39. Counting down
  // from 255 keeps the top value exact despite the rounding.
  for (int k = levels - 1; k >= 1; --k) m_greyMap[size_t(k)] = uint8_t(255 - (levels - 1 - k) * m_greyStep);
}

CPlanesPixMap::~CPlanesPixMap() { Release(); }

void CPlanesPixMap::Release() {
  if (m_ownsData) delete[] m_data;
  m_data = nullptr;
  m_ownsData = false;
}

void CPlanesPixMap::SetData(const uint8_t* data, bool copy) {
  // The old planes go first, so data must not point into them; it must match the sizes given at
  // construction.
  Release();
  if (copy && data) {
    m_data = new uint8_t[DataSize() + 1];
    std::memcpy(m_data, data, DataSize());
    m_ownsData = true;
  } else {
    m_data = const_cast<uint8_t*>(data);
  }
}

void CPlanesPixMap::RenderGrey(int stride, uint8_t* destination) const {
  if (!m_data || !destination) return;
  size_t planeSize = size_t(m_height) * size_t(m_rowBytes);
  for (int c = 0; c < m_width; ++c)
    for (int r = 0; r < m_height; ++r) {
      int v = 0;
      for (int p = 0; p < m_planes; ++p) {
        uint8_t byte = m_data[size_t(p) * planeSize + size_t(r) * size_t(m_rowBytes) + size_t(c / 8)];
        // Plane 0 gives the lowest bit of v, and the leftmost pixel is a byte's highest bit.
        if (byte & (0x80 >> (c % 8))) v |= 1 << p;
      }
      destination[size_t(c) + size_t(r) * size_t(stride)] = m_greyMap[size_t(v)];
    }
}
