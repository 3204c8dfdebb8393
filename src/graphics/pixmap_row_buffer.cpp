/*
 * Carries pixels between pixmaps one row at a time, as raw values or as colour words, settled at
 * construction. ReadRow fills the buffer and WriteRow sends out what the last read left there, so
 * the two are called in turn for each row. The masked buffer also fetches the destination's row,
 * has CombineRow merge both under the mask's coverage, and stores the result. CombineRow blends
 * through BlendOver and BlendWithCoverage.
 */
#include "graphics/pixmap_row_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/qd/pixel_access.h"

CPixMapRowBuffer::CPixMapRowBuffer(const CPixMap& source, int width, bool raw)
    : m_source(&source), m_raw(raw), m_buffer(new uint32_t[size_t(std::max(width, 1))]()), m_width(width) {
  if (raw) m_fill = source.GetEmptyValue();
}

void CPixMapRowBuffer::ReadRow(int column, int row) {
  if (m_raw)
    m_source->ReadRow(column, row, m_width, m_buffer.get(), m_fill);
  else
    m_source->ReadColors(column, row, m_width, m_buffer.get());
}

void CPixMapRowBuffer::WriteRow(CPixMap& destination, int column, int row) {
  if (m_raw)
    destination.WriteRow(column, row, m_width, m_buffer.get());
  else
    destination.WriteColors(column, row, m_width, m_buffer.get());
}

void CPixMapRowBuffer::GreyToAlpha() {
  for (int i = 0; i < m_width; ++i) {
    COLORWORD w = m_buffer[size_t(i)];
    // In a grey all three colours are equal, so blue alone gives the level: 64 becomes black with
    // alpha 191. White keeps its colour and only loses its alpha.
    if ((w & kColorMaskRGB) != kColorMaskRGB)
      m_buffer[size_t(i)] = MakeColorWord(uint8_t(255 - ColorBlue(w)), 0, 0, 0);
    else
      m_buffer[size_t(i)] = w & ~kColorMaskAlpha;
  }
}

// Modes 1 and 2 work on colours, a blend and a comparison with the background word, so they rule
// out raw values even between equal formats.
CPixMapMaskedRowBuffer::CPixMapMaskedRowBuffer(const CPixMap& source, int width, bool sameFormat, const CPixMap* mask,
                                               uint8_t mode)
    : CPixMapRowBuffer(source, width, sameFormat && mode != 1 && mode != 2),
      m_mask(mask),
      m_destRow(new uint32_t[size_t(std::max(width, 1))]()),
      m_mode(mode) {
  if (mask) {
    m_coverage.reset(new uint8_t[size_t(std::max(width, 1))]());
    m_maskBounds = mask->GetBounds();
    Rect content;
    mask->GetContentBounds(content, true);
    OffsetRect(&content, int16_t(-m_maskBounds.left), int16_t(-m_maskBounds.top));
    m_maskContent = content;
  }
}

bool CPixMapMaskedRowBuffer::ReadMask(int column, int row, Point origin) {
  int c = column + origin.h - m_maskBounds.left;
  int r = row + origin.v - m_maskBounds.top;
  if (r >= m_maskContent.top && r < m_maskContent.bottom && !(c + m_width < m_maskContent.left) &&
      !(c >= m_maskContent.right))
    return m_mask->ReadMaskRow(c, r, m_width, m_coverage.get(), false);
  std::fill(m_coverage.get(), m_coverage.get() + m_width, 0);
  return false;
}

void CPixMapMaskedRowBuffer::WriteRow(CPixMap& destination, int column, int row) {
  if (m_mask) {
    Rect b = destination.GetBounds();
    if (!ReadMask(column, row, Point{b.top, b.left}) && m_mode < 3) return;
  }
  const uint8_t* coverage = m_mask ? m_coverage.get() : nullptr;
  bool destMask = destination.IsMask();
  if (destination.GetDepth() == 32) {
    // Combine in place over the part of the row that lies inside.
    if (row < 0 || row >= destination.GetHeight() || !destination.GetBaseAddress()) return;
    // For column -3, m_width 10 and a destination 5 wide, first is 3 and last is 8: five pixels,
    // landing on columns 0 to 4. Buffer and coverage are shifted by the same first.
    int first = std::max(0, -column);
    int last = std::min(m_width, destination.GetWidth() - column);
    if (last <= first) return;
    uint8_t* p = destination.GetRowAddress(row) + 4 * (column + first);
    int n = last - first;
    std::memcpy(m_destRow.get(), p, size_t(n) * 4);
    CombineRow(m_destRow.get(), m_buffer.get() + first, n, destMask, m_mode, coverage ? coverage + first : nullptr);
    std::memcpy(p, m_destRow.get(), size_t(n) * 4);
    return;
  }
  // The destination must be read in the same form as the source row, or CombineRow would mix
  // indexes with colours.
  if (m_raw)
    destination.ReadRow(column, row, m_width, m_destRow.get(), destination.GetEmptyValue());
  else
    destination.ReadColors(column, row, m_width, m_destRow.get());
  CombineRow(m_destRow.get(), m_buffer.get(), m_width, destMask, m_mode, coverage);
  if (m_raw) {
    destination.WriteRow(column, row, m_width, m_destRow.get());
  } else if (!destMask || m_source->IsMask()) {
    destination.WriteColors(column, row, m_width, m_destRow.get());
  } else {
    // Colours into a mask: their darkness scaled to the mask's depth.
    uint32_t largest = (destination.GetDepth() >= 32) ? 0xFFFFFFFFu : (1u << destination.GetDepth()) - 1;
    // A darkness of 128 in a 4-bit mask becomes 128 * 15 / 255 = 7.
    for (int i = 0; i < m_width; ++i)
      m_destRow[size_t(i)] = uint32_t(uint64_t(ColorDarkness(m_destRow[size_t(i)])) * largest / 255);
    destination.WriteRow(column, row, m_width, m_destRow.get());
  }
}

COLORWORD BlendOver(COLORWORD d, COLORWORD s) {
  unsigned a = ColorAlpha(s);
  if (a == 0) return d;
  if (a == 255) return s;
  return BlendWithCoverage(d, s, 255);
}

COLORWORD BlendWithCoverage(COLORWORD d, COLORWORD s, unsigned coverage) {
  if (coverage == 0) return d;
  unsigned a = ColorAlpha(s) * coverage / 255;
  if (a == 0) return d;
  if (a == 255) return s;
  unsigned da = ColorAlpha(d);
  if (da == 255) {
    uint8_t c[3];
    for (int i = 0; i < 3; ++i) c[i] = uint8_t((ColorByte(d, i + 1) * (255 - a) + ColorByte(s, i + 1) * a) / 255);
    return MakeColorWord(255, c[0], c[1], c[2]);
  }
  // A fully transparent destination has no colour to add, so the source's is taken unmixed.
  if (da == 0) return MakeColorWord(uint8_t(a), ColorRed(s), ColorGreen(s), ColorBlue(s));
  // Each colour is weighted by the alpha it contributes. With a and da both 128, k1 is 16256, k2
  // is 32640 and the alpha k / 255 is 191. As a is above 0 here, k is never 0.
  unsigned k1 = (255 - a) * da, k2 = a * 255, k = k1 + k2;
  uint8_t c[3];
  for (int i = 0; i < 3; ++i) c[i] = uint8_t((ColorByte(d, i + 1) * k1 + ColorByte(s, i + 1) * k2) / k);
  return MakeColorWord(uint8_t(k / 255), c[0], c[1], c[2]);
}

void CombineRow(uint32_t* d, const uint32_t* s, int count, bool raw, uint8_t mode, const uint8_t* coverage) {
  if (count <= 0) return;
  if (mode == 0 && !coverage) {
    std::memcpy(d, s, size_t(count) * 4);
    return;
  }
  for (int i = 0; i < count; ++i) {
    if (coverage && coverage[i] == 0) continue;
    switch (mode) {
      case 0:
        d[i] = s[i];
        break;
      case 1:
        // Coverage scales the blend only in this mode; in the others any non-zero byte lets the
        // pixel through in full. A mask destination is left as it is.
        if (!raw) d[i] = coverage ? BlendWithCoverage(d[i], s[i], coverage[i]) : BlendOver(d[i], s[i]);
        break;
      case 2:
        if (raw ? s[i] != 0 : s[i] != kColorBackground) d[i] = s[i];
        break;
      case 3:
        d[i] &= s[i];
        break;
      case 4:
        d[i] |= s[i];
        break;
      case 5:
        d[i] ^= s[i];
        break;
      case 6:
        d[i] += s[i];
        break;
      case 7:
        // Stops at 0 instead of wrapping: 5 minus 9 gives 0.
        d[i] = s[i] < d[i] ? d[i] - s[i] : 0;
        break;
      default:
        break;
    }
  }
}
