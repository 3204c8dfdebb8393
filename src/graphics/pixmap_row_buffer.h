// Row buffers: one row of a source pixmap, read raw (same pixel format) or
// as colour words, then written, masked or combined into a destination.
// They live on the stack for one copy.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/pixmap.h"

class CPixMapRowBuffer {
 public:
  CPixMapRowBuffer(const CPixMap& source, int width, bool raw);
  virtual ~CPixMapRowBuffer() = default;
  CPixMapRowBuffer(const CPixMapRowBuffer&) = delete;
  CPixMapRowBuffer& operator=(const CPixMapRowBuffer&) = delete;

  // 0-based column and row of the source.
  virtual void ReadRow(int column, int row);
  // 0-based column and row of the destination.
  virtual void WriteRow(CPixMap& destination, int column, int row);
  // Turns a row read from a grey indexed source into black of the grey's
  // opacity (white becomes transparent), for 32-bit destinations.
  void GreyToAlpha();

  uint32_t* GetBuffer() { return m_buffer.get(); }
  int GetWidth() const { return m_width; }

 protected:
  const CPixMap* m_source;
  bool m_raw;
  std::unique_ptr<uint32_t[]> m_buffer;
  uint32_t m_fill = 0;
  int m_width;
};

class CPixMapMaskedRowBuffer : public CPixMapRowBuffer {
 public:
  CPixMapMaskedRowBuffer(const CPixMap& source, int width, bool sameFormat, const CPixMap* mask, uint8_t mode);

  // Fills the coverage row for the destination row at 0-based (column,
  // row); origin is the destination's bounds top-left. Answers whether any
  // coverage is non-zero.
  bool ReadMask(int column, int row, Point origin);
  void WriteRow(CPixMap& destination, int column, int row) override;

 private:
  const CPixMap* m_mask;
  Rect m_maskContent;
  Rect m_maskBounds;
  std::unique_ptr<uint32_t[]> m_destRow;
  std::unique_ptr<uint8_t[]> m_coverage;
  uint8_t m_mode;
};

// Straight-alpha "source over destination" of two colour words.
COLORWORD BlendOver(COLORWORD d, COLORWORD s);
COLORWORD BlendWithCoverage(COLORWORD d, COLORWORD s, unsigned coverage);
// Applies transfer mode `mode` to count words: 0 copy, 1 blend, 2
// transparent copy, 3 and, 4 or, 5 xor, 6 add, 7 subtract. With coverage,
// pixels whose byte is 0 are skipped. `raw` marks a mask destination.
void CombineRow(uint32_t* destination, const uint32_t* source, int count, bool raw, uint8_t mode,
                const uint8_t* coverage);
bool IsSameFormat(const CPixMap& a, const CPixMap& b);
