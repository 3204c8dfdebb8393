// Copying, converting and combining pixmaps of any depths.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/rounding.h"
#include "graphics/inv_color_table.h"
#include "graphics/pixmap.h"
#include "graphics/pixmap_row_buffer.h"

bool IsSameFormat(const CPixMap& a, const CPixMap& b) {
  if (a.GetDepth() != b.GetDepth()) return false;
  // Masks of equal depth hold plain values, so their colour tables do not matter.
  if (a.IsMask() && b.IsMask()) return true;
  if (a.GetDepth() > 8) return true;
  CTabHandle ta = a.GetColorTable(), tb = b.GetColorTable();
  if (!ta && !tb) return true;
  // The seeds are compared on their low 16 bits, a missing table as seed 0.
  uint16_t sa = uint16_t(ta ? ta->ctSeed : 0), sb = uint16_t(tb ? tb->ctSeed : 0);
  return sa == sb;
}

// dh and dv lead from a destination point to its source point. A mask or a mode other than 0 goes
// through the masked row buffer, equal formats are copied as raw values, and the rest pass through
// colour words.
void CPixMap::CopyRect(const Rect& destRect, int dh, int dv, const CPixMap& source, const CPixMap* mask, uint8_t mode) {
  Rect r;
  if (!m_pixMap.baseAddr || !SectRect(destRect, m_pixMap.bounds, &r)) return;
  const Rect& db = m_pixMap.bounds;
  const Rect sb = source.GetPixMapRecord().bounds;
  int width = r.right - r.left;
  int dcol = r.left - db.left;
  // A 0-based source column: r.left 20 with dh -5 and a source left of 10 gives 5.
  int scol = r.left + dh - sb.left;

  if (mask || mode != 0) {
    CPixMapMaskedRowBuffer buffer(source, width, IsSameFormat(*this, source), mask, mode);
    for (int v = r.top; v < r.bottom; ++v) {
      buffer.ReadRow(scol, v + dv - sb.top);
      buffer.WriteRow(*this, dcol, v - db.top);
    }
    return;
  }
  if (IsSameFormat(*this, source)) {
    // Raw values; outside the source the destination's empty value.
    std::vector<uint32_t> row(static_cast<size_t>(width));
    uint32_t fill = GetEmptyValue();
    for (int v = r.top; v < r.bottom; ++v) {
      source.ReadRow(scol, v + dv - sb.top, width, row.data(), fill);
      WriteRow(dcol, v - db.top, width, row.data());
    }
    return;
  }
  CPixMapRowBuffer buffer(source, width, false);
  CInvColorTable* inv = source.GetDepth() <= 8 ? source.GetInvTable() : nullptr;
  // Only an indexed grey source going to 32 bits has its greys turned into opacity, and only on
  // this path, since a mask or another mode has returned earlier.
  bool greyToAlpha = GetDepth() == 32 && inv && inv->IsGrey();
  for (int v = r.top; v < r.bottom; ++v) {
    buffer.ReadRow(scol, v + dv - sb.top);
    if (greyToAlpha) buffer.GreyToAlpha();
    WriteColors(dcol, v - db.top, width, buffer.GetBuffer());
  }
}

void CPixMap::CopyRectClipped(const CPixMap& source, const Rect& sourceRect, const Rect& destRect, const CPixMap* mask,
                              uint8_t mode) {
  Rect r;
  if (!SectRect(destRect, m_pixMap.bounds, &r)) return;
  if (mask && !SectRect(r, mask->GetBounds(), &r)) return;
  // The offset comes from the unclipped rectangles, so clipping r does not shift the image. Only
  // the top left of sourceRect counts, as nothing is scaled: 30 onto 100 gives dh -70.
  CopyRect(r, sourceRect.left - destRect.left, sourceRect.top - destRect.top, source, mask, mode);
}

void CPixMap::CopyFrom(const CPixMap& source, int dh, int dv) {
  if (GetWidth() == source.GetWidth() && GetHeight() == source.GetHeight()) {
    if (IsSameFormat(*this, source) && dh == 0 && dv == 0 && m_pixMap.baseAddr && source.GetBaseAddress()) {
      // With equal row lengths the whole block goes in one copy; otherwise each row copies only as
      // many bytes as both have.
      if (GetRowBytes() == source.GetRowBytes()) {
        std::memcpy(m_pixMap.baseAddr, source.GetBaseAddress(), GetDataSize());
      } else {
        size_t len = size_t(std::min(GetRowBytes(), source.GetRowBytes()));
        for (int i = 0; i < GetHeight(); ++i) std::memcpy(GetRowAddress(i), source.GetRowAddress(i), len);
      }
      return;
    }
    CopyRect(m_pixMap.bounds, dh, dv, source);
    return;
  }
  Rect moved = m_pixMap.bounds;
  OffsetRect(&moved, int16_t(dh), int16_t(dv));
  CopyRect(moved, dh, dv, source);
}

void CPixMap::ConvertWithThreshold(CPixMap& destination, const THRESHOLDOPTIONS& options) const {
  if (GetDepth() == 1 && destination.GetDepth() == 1) {
    destination.CopyFrom(*this, 0, 0);
    return;
  }
  // 50 percent gives 127 + 1 = 128. The added 1 keeps a darkness of 0 below the threshold even at
  // 0 percent, and 100 percent asks for 255.
  int threshold = RoundToLong(options.percent * 254.0 / 100.0) + 1;
  Rect db = destination.GetBounds();
  Rect sb = m_pixMap.bounds;
  int width = destination.GetWidth();
  if (width <= 0) return;
  std::vector<COLORWORD> words(static_cast<size_t>(width));
  std::vector<uint32_t> bits(static_cast<size_t>(width));
  for (int row = 0; row < destination.GetHeight(); ++row) {
    // Pixels are matched by their bounds coordinates: with db.top 5 and sb.top 2, destination row
    // 0 reads source row 3.
    ReadColors(db.left - sb.left, row + db.top - sb.top, width, words.data());
    for (int i = 0; i < width; ++i) bits[size_t(i)] = ColorDarkness(words[size_t(i)]) >= threshold ? 1 : 0;
    destination.WriteRow(0, row, width, bits.data());
  }
}

void CPixMap::Invert() {
  if (IsEmpty()) return;
  int depth = GetDepth();
  if (depth == 1 || (depth <= 8 && m_isMask)) {
    uint8_t* p = m_pixMap.baseAddr;
    // Flipping all bits maps a value v to the largest value minus v, so whole bytes can be
    // inverted without looking at single pixels.
    for (size_t i = 0, n = GetDataSize(); i < n; ++i) p[i] = uint8_t(~p[i]);
    return;
  }
  int width = GetWidth();
  std::vector<COLORWORD> words(static_cast<size_t>(width));
  for (int row = 0; row < GetHeight(); ++row) {
    ReadColors(0, row, width, words.data());
    for (COLORWORD& w : words) {
      // The exclusive or touches the colour bytes only, so alpha is kept; fully transparent pixels
      // stay unchanged.
      if (depth == 32)
        w = ColorAlpha(w) != 0 ? w ^ kColorMaskRGB : w;
      else
        w = InvertColor(w);
    }
    WriteColors(0, row, width, words.data());
  }
}
