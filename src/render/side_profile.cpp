/*
 * Measures the blank margins and the ink count of each row in a 1-bit bitmap, then condenses a
 * range of margins into text. Setting a bitmap allocates zeroed row records, and each row must
 * then be scanned before the strings reflect its ink. Both string functions share one routine and
 * differ only in the margin it reads. A new bitmap discards the earlier records, so its rows need
 * scanning again.
 */
#include "render/side_profile.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Rows are padded to 16-bit units: 17 pixels take 2 units, so 4 bytes.
int RowBytes(const SIDEPROFILE* p) { return ((p->bounds.right - p->bounds.left + 1 + 15) / 16) * 2; }

int ProfileString(const SIDEPROFILE* p, char* out, int bandHeight, int divisor, int top, int bottom, bool left) {
  out[0] = 0;
  if (bottom >= top || bandHeight <= 0 || !p->rows) return 0;
  if (divisor <= 0) divisor = 1;
  auto margin = [&](int y) {
    const SIDEPROFILEROW& r = p->rows[y - p->bounds.top];
    return left ? r.leftMargin : r.rightMargin;
  };
  auto within = [&](int y) { return y >= p->bounds.top && y <= p->bounds.bottom; };
  // Rounds up so that a short last band counts: rows 0 to 9 in bands of 4 give (9 + 4) / 4 = 3,
  // the last holding rows 8 and 9. The caller's buffer needs one more character for the zero.
  int n = (top - bottom + bandHeight) / bandHeight;
  // Margins count from the smallest in the range, so shifting the glyph sideways leaves the string
  // unchanged.
  long m = 100000;
  for (int y = bottom; y <= top; ++y)
    if (within(y)) m = std::min<long>(m, margin(y));
  bool anyBand = false;
  for (int k = 0; k < n; ++k) {
    int s = bottom + k * bandHeight;
    int e = std::min(s + bandHeight - 1, top);
    long sum = 0;
    bool any = false;
    for (int y = s; y <= e; ++y)
      if (within(y)) {
        sum += margin(y) - m;
        any = true;
      }
    long c = e - s + 1;
    // Rounded mean, then scaled: 4 rows with sum 10 and divisor 2 give (2 + 10) / 4 = 3, then 1,
    // written as code 34.
    long value = ((c / 2 + sum) / c) / divisor;
    out[k] = any ? char(33 + std::min<long>(value, 95)) : ' ';
    anyBand = anyBand || any;
  }
  // With no row inside the bounds the string is empty, though the band count is still returned.
  out[anyBand ? n : 0] = 0;
  return n;
}

}  // namespace

SIDEPROFILEROW* SideProfileInit(SIDEPROFILE* record, const uint8_t* bitmap, __POINT<short, short> firstCorner,
                                __POINT<short, short> secondCorner) {
  *record = SIDEPROFILE();
  return SideProfileSetBitmap(record, bitmap, firstCorner, secondCorner);
}

SIDEPROFILEROW* SideProfileSetBitmap(SIDEPROFILE* record, const uint8_t* bitmap, __POINT<short, short> firstCorner,
                                     __POINT<short, short> secondCorner) {
  record->bitmap = bitmap;
  // Taken as given, not reordered.
  record->bounds.left = firstCorner.x;
  record->bounds.top = firstCorner.y;
  record->bounds.right = secondCorner.x;
  record->bounds.bottom = secondCorner.y;
  // The old records are freed here, so the record must have been initialised before.
  std::free(record->rows);
  record->rows = nullptr;
  int count = record->bounds.bottom - record->bounds.top + 1;
  if (count > 0 && record->bounds.right >= record->bounds.left)
    record->rows = static_cast<SIDEPROFILEROW*>(std::calloc(size_t(count), sizeof(SIDEPROFILEROW)));
  return record->rows;
}

void SideProfileFree(SIDEPROFILE* record) {
  std::free(record->rows);
  record->rows = nullptr;
}

// r counts from 0 at bounds.top, unlike the y values the string functions take.
void SideProfileScanRow(SIDEPROFILE* record, int r) {
  if (!record->rows || !record->bitmap || r < 0 || r > record->bounds.bottom - record->bounds.top) return;
  const uint8_t* row = record->bitmap + long(r) * RowBytes(record);
  int w = record->bounds.right - record->bounds.left + 1;
  bool inRun = false, found = false;
  int count = 0, first = 0, last = 0;
  for (int i = 0; i < w; ++i) {
    uint8_t byte = row[i >> 3];
    // Whole bytes inside the row: blank ones outside a run and full ones
    // inside a run go in one step to their last pixel.
    if ((i & 7) == 0 && i + 7 < w) {
      if (byte == 0 && !inRun) {
        i += 7;
        continue;
      }
      // Adds only 7 because the bit test below counts the byte's last pixel.
      if (byte == 0xFF && inRun && found) {
        count += 7;
        i += 7;
      }
    }
    if (byte & (0x80 >> (i & 7))) {
      ++count;
      if (!found) {
        first = i;
        found = true;
      }
      inRun = true;
    } else if (inRun) {
      last = i - 1;
      inRun = false;
    }
  }
  if (inRun) last = w;
  if (!found) {
    first = w;
    last = 0;
  }
  SIDEPROFILEROW& rec = record->rows[r];
  rec.leftMargin = int16_t(first);
  rec.rightMargin = int16_t(w - 1 - last);
  rec.inkCount = int16_t(count);
}

int SideProfileLeftString(const SIDEPROFILE* record, char* out, int bandHeight, int divisor, int top, int bottom) {
  return ProfileString(record, out, bandHeight, divisor, top, bottom, true);
}

int SideProfileRightString(const SIDEPROFILE* record, char* out, int bandHeight, int divisor, int top, int bottom) {
  return ProfileString(record, out, bandHeight, divisor, top, bottom, false);
}

long RectArea16(const __RECT<short>& r) {
  return std::labs(long(r.right) - r.left) * std::labs(long(r.bottom) - r.top);
}
