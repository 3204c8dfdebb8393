/*
 * Keeps one-bit images in memory and converts them to PackBits-style packets and back. A bitmap's
 * block is allocated or taken over, then read and written by pixel or by row, and Free releases it
 * only when own is set. Packing treats the padded rows as one byte sequence, so a run may cross
 * row ends; unpacking allocates the target from the stored width and height before filling it.
 * Bitmap blocks use new[] and delete[] while packed data uses malloc and free, so a block must not
 * change hands between the two classes.
 */
#include "model/glyph/image.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

IMAGE& IMAGE::operator=(const IMAGE& src) {
  if (&src != this) src.Copy(*this);
  return *this;
}

void IMAGE::Init() {
  own = width = height = rowBytes = size = 0;
  pixels = nullptr;
}

void IMAGE::Free() {
  if (own && pixels) delete[] pixels;
  Init();
}

int IMAGE::SetSize(int w, int h) {
  width = w;
  height = h;
  // Rows take whole 16-bit words: width 17 gives (17 + 15) >> 4 = 2 words, so 4 bytes.
  rowBytes = ((w + 15) >> 4) * 2;
  size = rowBytes * h;
  return size;
}

void IMAGE::Create(int w, int h, uint8_t* block, int ownBlock) {
  Free();
  if (!block) return;
  SetSize(w, h);
  pixels = block;
  // With ownBlock nonzero, Free later releases the block with delete[], so it must come from new
  // uint8_t[].
  own = ownBlock;
}

void IMAGE::Allocate(int w, int h) {
  Free();
  // Sizes from a file may be anything: a block that cannot be described
  // in 32 bits fails like one that cannot be allocated.
  const int64_t bytes = ((static_cast<int64_t>(w) + 15) >> 4) * 2 * static_cast<int64_t>(h);
  if (w < 0 || h < 0 || bytes > INT32_MAX) throw 2005;
  SetSize(w, h);
  // A zero-sized image still gets one byte, so pixels alone does not tell whether there is
  // content.
  uint8_t* p = new (std::nothrow) uint8_t[static_cast<size_t>(size > 0 ? size : 1)];
  if (!p) {
    Init();
    throw 2005;
  }
  // The block starts as a 0x55 pattern, not blank, so a caller must write every byte it relies on.
  std::memset(p, 0x55, static_cast<size_t>(size));
  pixels = p;
  own = 1;
}

void IMAGE::Copy(IMAGE& dest) const {
  if (&dest == this) return;
  dest.Allocate(width, height);
  if (pixels && size > 0) std::memcpy(dest.pixels, pixels, static_cast<size_t>(size));
}

void IMAGE::MoveTo(IMAGE& dest) {
  if (&dest == this) return;
  dest.Free();
  dest.own = own;
  dest.width = width;
  dest.height = height;
  dest.rowBytes = rowBytes;
  dest.size = size;
  dest.pixels = pixels;
  // Init and not Free, because dest now holds the block and would be left with a dangling pointer.
  Init();
}

int IMAGE::GetPixel(int x, int y) const {
  if (!pixels || x < 0 || y < 0 || x >= width || y >= height) return 1;
  return (pixels[y * rowBytes + (x >> 3)] & (0x80 >> (x & 7))) ? 1 : 0;
}

void IMAGE::SetPixel(int x, int y, int on) {
  if (!pixels || x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t& b = pixels[y * rowBytes + (x >> 3)];
  const uint8_t m = static_cast<uint8_t>(0x80 >> (x & 7));
  b = on ? static_cast<uint8_t>(b | m) : static_cast<uint8_t>(b & ~m);
}

void IMAGE::Clear(int value) {
  if (pixels) std::memset(pixels, value ? 0xFF : 0x00, static_cast<size_t>(size));
}

void IMAGE::Invert() {
  if (!pixels) return;
  for (int i = 0; i < size; ++i) pixels[i] = static_cast<uint8_t>(~pixels[i]);
}

void IMAGE::GetInkBounds(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const {
  *left = *top = 32767;
  *right = *bottom = -32767;
  if (!pixels || width <= 0) return;
  const int bytes = (width + 7) / 8;
  const int tailBits = width & 7;
  // Padding bits in the last byte must not count as ink, so they are forced to 1. Width 10 uses 2
  // bytes with 2 bits in the second, which gives the mask 0x3F.
  const uint8_t tailMask = tailBits ? static_cast<uint8_t>(0xFF >> tailBits) : 0;
  uint8_t mask[4096];
  uint8_t* cols = bytes <= 4096 ? mask : new uint8_t[static_cast<size_t>(bytes)];
  std::memset(cols, 0xFF, static_cast<size_t>(bytes));
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + y * rowBytes;
    for (int i = 0; i < bytes; ++i) {
      uint8_t b = row[i];
      if (i == bytes - 1) b |= tailMask;
      if (b != 0xFF) {
        if (*top == 32767) *top = y;
        *bottom = y;
      }
      cols[i] &= b;
    }
  }
  // cols is the AND of the rows, so a 0 bit marks a column with ink in at least one row. Without
  // ink, left stays above right.
  for (int x = 0; x < width; ++x) {
    if (!(cols[x >> 3] & (0x80 >> (x & 7)))) {
      if (*left == 32767) *left = x;
      *right = x;
    }
  }
  if (cols != mask) delete[] cols;
}

void IMAGE::HLine(int x1, int y, int x2, int value) {
  if (!pixels || y < 0 || y >= height || width <= 0) return;
  x2 = std::max(std::min(x2, width - 1), 0);
  x1 = std::max(std::min(x1, width - 1), 0);
  if (x2 < x1) return;
  uint8_t* row = pixels + y * rowBytes;
  for (int x = x1; x <= x2; ++x) {
    const uint8_t m = static_cast<uint8_t>(0x80 >> (x & 7));
    row[x >> 3] = value ? static_cast<uint8_t>(row[x >> 3] | m) : static_cast<uint8_t>(row[x >> 3] & ~m);
  }
}

PACKEDIMAGE::~PACKEDIMAGE() {
  if (own) std::free(data);
}

void PACKEDIMAGE::Attach(int w, int h, uint8_t* bytes, int n) {
  if (own) std::free(data);
  own = 0;
  width = w;
  height = h;
  data = bytes;
  packedSize = n;
}

void PACKEDIMAGE::Pack(const IMAGE& image) {
  if (own) std::free(data);
  own = 0;
  data = nullptr;
  packedSize = 0;
  width = image.width;
  height = image.height;
  if (width == 0 && height == 0) return;
  const int n = image.pixels ? image.size : 0;
  int cap = std::max(16, n / 4);
  auto* out = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(cap)));
  if (!out) return;
  own = 1;
  int used = 0;
  const uint8_t* src = image.pixels;
  auto ensure = [&](int need) -> bool {
    if (cap >= need) return true;
    const int newCap = std::max(need, cap + 4096);
    auto* p = static_cast<uint8_t*>(std::realloc(out, static_cast<size_t>(newCap)));
    if (!p) return false;
    out = p;
    cap = newCap;
    return true;
  };
  auto fail = [&]() {
    std::free(out);
    data = nullptr;
    packedSize = 0;
    own = 0;
  };
  int litStart = 0, litLen = 0;
  int i = 0;
  // The extra pass at i == n has no run and serves only to flush the pending literal.
  while (i <= n) {
    int run = 0;
    if (i < n) {
      run = 1;
      while (i + run < n && src[i + run] == src[i]) ++run;
    }
    if (i < n && run < 3) {
      if (litLen == 0) litStart = i;
      litLen += run;
      i += run;
      continue;
    }
    // A run of 3 or more, or the end of the data, ends the pending literal.
    if (!ensure(used + litLen + litLen / 128 + run / 128 * 2 + 3)) return fail();
    while (litLen > 0) {
      const int c = std::min(litLen, 128);
      out[used++] = static_cast<uint8_t>(c - 1);
      std::memcpy(out + used, src + litStart, static_cast<size_t>(c));
      used += c;
      litStart += c;
      litLen -= c;
    }
    if (i >= n) break;
    int left = run;
    while (left > 2) {
      const int c = std::min(left, 129);
      // Runs of 3 to 129 are stored as -2 to -128, literals of 1 to 128 as 0 to 127. Common
      // PackBits readers skip -128, but here it is a run of 129, and Unpack must agree.
      out[used++] = static_cast<uint8_t>(1 - c);
      out[used++] = src[i];
      left -= c;
    }
    // A remainder of 1 or 2 bytes joins whatever follows.
    i += run - left;
  }
  if (used > 0) {
    auto* p = static_cast<uint8_t*>(std::realloc(out, static_cast<size_t>(used)));
    if (p) out = p;
  }
  data = out;
  packedSize = used;
}

void PACKEDIMAGE::Unpack(IMAGE& image) const {
  if (!data) return;
  image.Allocate(width, height);
  uint8_t* dst = image.pixels;
  int room = image.size;
  int pos = 0;
  while (pos < packedSize) {
    const int c = static_cast<int8_t>(data[pos++]);
    if (c >= 0) {
      const int k = c + 1;
      // A packet that overruns the input or the image ends the unpacking, and the bytes not
      // reached keep the fill from Allocate.
      if (packedSize - pos < k || room < k) break;
      std::memcpy(dst, data + pos, static_cast<size_t>(k));
      dst += k;
      room -= k;
      pos += k;
    } else {
      const int k = 1 - c;
      if (pos >= packedSize || room < k) break;
      std::memset(dst, data[pos++], static_cast<size_t>(k));
      dst += k;
      room -= k;
    }
  }
}

// Where 0 is ink, AND unites the ink of two rows and OR keeps only the ink they share.
void RowAnd(uint8_t* dst, const uint8_t* src, int n) {
  for (int i = 0; i < n; ++i) dst[i] &= src[i];
}
void RowOr(uint8_t* dst, const uint8_t* src, int n) {
  for (int i = 0; i < n; ++i) dst[i] |= src[i];
}
void RowXor(uint8_t* dst, const uint8_t* src, int n) {
  for (int i = 0; i < n; ++i) dst[i] ^= src[i];
}
