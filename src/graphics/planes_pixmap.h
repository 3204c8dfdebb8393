// An image kept as several 1-bit planes (one bit per plane per pixel),
// drawn as 8-bit grey values: the font window's glyph images of 3 planes.
#pragma once

#include <cstdint>
#include <memory>

class CPlanesPixMap {
 public:
  // Planes must be 1 to 8. Without data the planes are allocated and
  // cleared; with copy or alsoCopy the data is copied; otherwise it is used
  // in place and must outlive the object.
  CPlanesPixMap(int width, int height, int rowBytes, int planes, const uint8_t* data = nullptr, bool copy = false,
                bool alsoCopy = false);
  virtual ~CPlanesPixMap();
  CPlanesPixMap(const CPlanesPixMap&) = delete;
  CPlanesPixMap& operator=(const CPlanesPixMap&) = delete;

  void SetData(const uint8_t* data, bool copy);
  // destination[c + r * stride] = grey of pixel (c, r).
  void RenderGrey(int stride, uint8_t* destination) const;

  uint8_t GreyOf(int value) const { return m_greyMap[size_t(value)]; }

 private:
  void Release();
  size_t DataSize() const { return size_t(m_planes) * size_t(m_height) * size_t(m_rowBytes); }

  int m_width;
  int m_height;
  int m_rowBytes;
  int m_planes;
  uint8_t* m_data = nullptr;
  bool m_ownsData = false;
  std::unique_ptr<uint8_t[]> m_greyMap;
  int m_greyStep;
};
