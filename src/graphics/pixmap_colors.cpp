// Pixmap rows as colour words: the currency in which pixels of different
// depths meet.
#include <algorithm>
#include <vector>

#include "graphics/inv_color_table.h"
#include "graphics/pixmap.h"
#include "platform/qd/pixel_access.h"

// The raw values are read into words first and then turned into colours in place, so words must
// hold count entries. A count of 0 or less leaves it untouched.
void CPixMap::ReadColors(int col, int row, int count, COLORWORD* words) const {
  if (count <= 0) return;
  int depth = GetDepth();
  // 32-bit pixels are already colour words, and a mask's values are handed over raw at any depth;
  // WriteColors matches this, so both survive a round trip.
  if (depth == 32 || m_isMask) {
    ReadRow(col, row, count, words, GetEmptyValue());
    return;
  }
  // Outside positions read as the empty value, which every depth below
  // turns into the background value.
  ReadRow(col, row, count, words, GetEmptyValue());
  switch (depth) {
    case 1:
      for (int i = 0; i < count; ++i) words[i] = words[i] ? kColorOpaqueBlack : kColorBackground;
      break;
    case 2:
    case 4:
    case 8: {
      CInvColorTable* inv = GetInvTable();
      for (int i = 0; i < count; ++i) {
        uint32_t index = words[i];
        // Index 0 is caught before the table is looked at, so it reads as background whatever
        // entry 0 holds, and even without a table.
        if (index == 0) {
          words[i] = kColorBackground;
        } else if (inv && int(index) < inv->GetCount()) {
          const CInvColorTable::Entry& e = inv->GetEntry(int(index));
          words[i] = MakeColorWord(0xFF, e.red, e.green, e.blue);
        } else {
          words[i] = kColorOpaqueBlack;  // an index beyond the table
        }
      }
      break;
    }
    case 16:
      for (int i = 0; i < count; ++i) words[i] = Color555ToColor(words[i]);
      break;
    default:
      std::fill(words, words + count, kColorBackground);
      break;
  }
}

void CPixMap::WriteColors(int col, int row, int count, const COLORWORD* words) {
  if (count <= 0 || row < 0 || row >= GetHeight()) return;
  int depth = GetDepth();
  if (depth == 32 || m_isMask) {
    WriteRow(col, row, count, words);
    return;
  }
  std::vector<uint32_t> values(size_t(count), 0);
  switch (depth) {
    case 1:
      for (int i = 0; i < count; ++i) values[size_t(i)] = IsDarkColor(words[i]) ? 1 : 0;
      break;
    case 2:
    case 4:
    case 8: {
      CInvColorTable* inv = GetInvTable();
      for (int i = 0; i < count; ++i) values[size_t(i)] = uint32_t(ColorToIndex(inv, words[i]));
      break;
    }
    case 16:
      for (int i = 0; i < count; ++i) values[size_t(i)] = ColorTo555(words[i]);
      break;
    default:
      // A depth not handled above writes nothing, where ReadColors would answer background.
      return;
  }
  WriteRow(col, row, count, values.data());
}

void CPixMap::ReadColorRect(int col, int row, int width, int height, COLORWORD* words) const {
  // Rows are packed without padding: with a width of 5, row 2 starts at words + 10. The caller
  // provides width * height entries.
  for (int r = 0; r < height; ++r) ReadColors(col, row + r, width, words + size_t(r) * size_t(width));
}

bool CPixMap::IsBlackAndWhite() const {
  if (GetDepth() == 1) return true;
  int w = GetWidth(), h = GetHeight();
  std::vector<COLORWORD> words(static_cast<size_t>(std::max(w, 0)));
  for (int r = 0; r < h; ++r) {
    ReadColors(0, r, w, words.data());
    for (COLORWORD c : words) {
      uint8_t a = ColorAlpha(c), red = ColorRed(c), g = ColorGreen(c), b = ColorBlue(c);
      bool bw = (red == 0 && g == 0 && b == 0) || (red == 255 && g == 255 && b == 255);
      // A pixel must be pure black or white and either fully opaque or fully transparent; one
      // alpha of 128 settles the answer as false. A pixmap with no pixels answers true.
      if (!bw || (a != 0 && a != 255)) return false;
    }
  }
  return true;
}

void CPixMap::MakeOpaque(bool onlyWhenAllTransparent) {
  if (GetDepth() != 32 || IsEmpty()) return;
  int w = GetWidth(), h = GetHeight();
  // The search ends before anything is written: a single non-zero alpha means the alpha is in use,
  // and the pixmap stays as it is.
  if (onlyWhenAllTransparent)
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        if (ColorAlpha(vx_pixels::Load32(GetRowAddress(r) + 4 * c)) != 0) return;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      uint8_t* p = GetRowAddress(r) + 4 * c;
      vx_pixels::Store32(p, vx_pixels::Load32(p) | kColorMaskAlpha);
    }
}
