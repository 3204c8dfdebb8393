/*
 * Unpacks a bitmap strike into separate glyph objects and packs them again. Parse checks the
 * big-endian record and cuts its shared bit image into one bitmap per glyph, kept sorted by code,
 * with the missing-character glyph under code -1. Edits work on those bitmaps, whose rows are
 * counted from the baseline. BuildStrike first gives the glyphs one common row range, then writes
 * header, image and both tables, and updates the public header fields to match.
 */
#include "formats/mac/mac_nfnt.h"

#include <algorithm>
#include <climits>

#include "platform/byte_order.h"

namespace {

constexpr size_t kNfntHeaderSize = 26;

// Bit 7 of a byte is its leftmost pixel: x = 10 lies in byte 1 at shift 5.
bool GetBit(const uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }
void PutBit(uint8_t* row, int x, bool on) {
  const uint8_t mask = uint8_t(0x80 >> (x & 7));
  row[x >> 3] = on ? uint8_t(row[x >> 3] | mask) : uint8_t(row[x >> 3] & ~mask);
}

}  // namespace

CMacNFNTGlyph::CMacNFNTGlyph(int16_t c) : code(c) {}

CMacNFNTGlyph::CMacNFNTGlyph(int16_t c, const uint8_t* source, int sourceRowBytes, int left, int t, int r, int b)
    : code(c), top(int16_t(t)), bottom(int16_t(std::max(b, t))), right(int16_t(std::max(r - left, 0))) {
  // Rows are padded to 32 bits: 33 pixels give (64 >> 5) * 4 = 8 bytes.
  rowBytes = ((right + 31) >> 5) * 4;
  bits.assign(ImageSize(), 0);
  for (int y = 0; y < bottom - top; ++y)
    for (int x = 0; x < right; ++x)
      if (GetBit(source + size_t(y) * size_t(sourceRowBytes), left + x))
        PutBit(&bits[size_t(y) * size_t(rowBytes)], x, true);
}

bool CMacNFNTGlyph::Pixel(int x, int y) const {
  if (x < 0 || x >= right || y < top || y >= bottom) return false;
  return GetBit(&bits[size_t(y - top) * size_t(rowBytes)], x);
}

void CMacNFNTGlyph::SetPixel(int x, int y, bool on) {
  if (x < 0 || x >= right || y < top || y >= bottom) return;
  PutBit(&bits[size_t(y - top) * size_t(rowBytes)], x, on);
}

// The new bottom is bottom - b, so growth has opposite signs at the two ends: a = 2 adds two rows
// above, b = -2 adds two below and b = 2 cuts two. Rows present in both ranges are copied, so
// pixels keep their distance from the baseline.
void CMacNFNTGlyph::ExtendRows(int a, int b) {
  if ((a == 0 && b == 0)) return;
  const int newTop = top - a, newBottom = std::max(bottom - b, newTop);
  std::vector<uint8_t> fresh(size_t(rowBytes) * size_t(newBottom - newTop), 0);
  for (int y = std::max<int>(top, newTop); y < std::min<int>(bottom, newBottom); ++y)
    std::copy_n(&bits[size_t(y - top) * size_t(rowBytes)], rowBytes, &fresh[size_t(y - newTop) * size_t(rowBytes)]);
  bits.swap(fresh);
  top = int16_t(newTop);
  bottom = int16_t(newBottom);
}

CMacNFNT::CMacNFNT() = default;

CMacNFNT::CMacNFNT(const uint8_t* data, size_t size) { status = Parse(data, size); }

int16_t CMacNFNT::Parse(const uint8_t* data, size_t size) {
  glyphs_.clear();
  if (!data || size < kNfntHeaderSize) return -2;
  // The two null entries are unsigned words, read separately below.
  int16_t* fields[] = {nullptr,      &firstChar, &lastChar, &widMax,  &kernMax, &nDescent, &fRectWidth,
                       &fRectHeight, nullptr,    &ascent,   &descent, &leading, &rowWords};
  for (int i = 0; i < 13; ++i)
    if (fields[i]) *fields[i] = vx::GetS16BE(data + 2 * i);
  fontType = vx::GetU16BE(data);
  owTLoc = vx::GetU16BE(data + 16);
  if (fontType & 0x000C) return -1;
  const int n = lastChar - firstChar + 1;
  const int R = rowWords, H = fRectHeight;
  if (n < 1 || n > 256 || R < 0 || H < 0) return -2;
  const uint64_t imageBytes = 2ull * uint64_t(R) * uint64_t(H);
  const uint64_t locAt = kNfntHeaderSize + imageBytes;
  // owTLoc counts words from its own place at byte 16. A positive nDescent is the high word of
  // that count; zero or a negative value adds nothing.
  const uint64_t owAt = 16 + 2 * (uint64_t(owTLoc) + (nDescent > 0 ? uint64_t(nDescent) << 16 : 0));
  // Each table has n + 2 entries: the characters, the missing glyph and an end entry. make(n)
  // reads location n + 1, so the end entry has to lie inside the data too.
  if (locAt + 2 * uint64_t(n + 2) > size || owAt + 2 * uint64_t(n + 2) > size) return -2;
  const uint8_t* image = data + kNfntHeaderSize;
  const int imageRowBytes = 2 * R;
  const int stripWidth = 16 * R;
  auto make = [&](int i, int16_t code) -> std::unique_ptr<CMacNFNTGlyph> {
    const uint16_t ow = vx::GetU16BE(data + owAt + 2 * size_t(i));
    if (ow == 0xFFFF) return nullptr;
    const int left = vx::GetU16BE(data + locAt + 2 * size_t(i));
    const int right = vx::GetU16BE(data + locAt + 2 * size_t(i) + 2);
    std::unique_ptr<CMacNFNTGlyph> g;
    // An empty or out-of-range span still yields a glyph, without an image, so its advance width
    // is kept.
    if (left < right && right <= stripWidth)
      g = std::make_unique<CMacNFNTGlyph>(code, image, imageRowBytes, left, -ascent, right, -ascent + H);
    else
      g = std::make_unique<CMacNFNTGlyph>(code);
    // The high byte is the offset above kernMax: with kernMax -2, the word 0x0308 gives offset 1
    // and width 8.
    g->offset = int16_t(kernMax + (ow >> 8));
    g->width = int16_t(ow & 0xFF);
    return g;
  };
  for (int i = 0; i < n; ++i)
    if (auto g = make(i, int16_t(firstChar + i))) glyphs_.push_back(std::move(g));
  // Table entry n is the missing glyph. An empty one stands in when the table has none, so a
  // parsed strike has an entry with code -1.
  auto missing = make(n, -1);
  glyphs_.push_back(missing ? std::move(missing) : std::make_unique<CMacNFNTGlyph>(int16_t(-1)));
  std::stable_sort(glyphs_.begin(), glyphs_.end(), [](const auto& a, const auto& b) { return a->code < b->code; });
  return 0;
}

// Replaces a glyph of the same code. The list is sorted again because FindGlyph stops at the first
// larger code.
void CMacNFNT::AddGlyph(std::unique_ptr<CMacNFNTGlyph> glyph) {
  RemoveGlyph(glyph->code);
  glyphs_.push_back(std::move(glyph));
  std::stable_sort(glyphs_.begin(), glyphs_.end(), [](const auto& a, const auto& b) { return a->code < b->code; });
}

CMacNFNTGlyph* CMacNFNT::FindGlyph(int code) const {
  for (const auto& g : glyphs_) {
    if (g->code == code) return g.get();
    if (g->code > code) break;
  }
  return nullptr;
}

void CMacNFNT::RemoveGlyph(int code) {
  glyphs_.erase(std::remove_if(glyphs_.begin(), glyphs_.end(), [&](const auto& g) { return g->code == code; }),
                glyphs_.end());
}

void CMacNFNT::SetAscentDescent(int newAscent, int newDescent) {
  if (newAscent == ascent && newDescent == descent) return;
  // Raising the ascent from 10 to 12 and lowering the descent from 3 to 2 passes (2, 1): two rows
  // added above, one cut below.
  for (auto& g : glyphs_)
    if (!g->bits.empty()) g->ExtendRows(newAscent - ascent, descent - newDescent);
  ascent = int16_t(newAscent);
  descent = int16_t(newDescent);
}

void CMacNFNT::NormalizeGlyphs() {
  // Starting from 0 keeps the baseline inside the common range. Glyphs spanning -9..0 and -7..2
  // both become -9..2, which gives ascent 9 and descent 2.
  int commonTop = 0, commonBottom = 0;
  for (const auto& g : glyphs_) {
    commonTop = std::min<int>(commonTop, g->top);
    commonBottom = std::max<int>(commonBottom, g->bottom);
  }
  for (auto& g : glyphs_) g->ExtendRows(g->top - commonTop, g->bottom - commonBottom);
  ascent = int16_t(-commonTop);
  descent = int16_t(commonBottom);
}

int16_t CMacNFNT::BuildStrike(std::vector<uint8_t>* out) {
  NormalizeGlyphs();
  int strip = 0, height = 0, maxKern = 0, maxWidth = 0, leftExtent = 0, rightExtent = 0;
  // These start values stay crossed when there is only a missing glyph, and the method then
  // returns before touching the output.
  int first = 255, last = 0;
  CMacNFNTGlyph* missing = nullptr;
  for (const auto& g : glyphs_) {
    strip += g->right;
    height = std::max(height, g->bottom - g->top);
    maxKern = std::min<int>(maxKern, g->offset);
    maxWidth = std::max<int>(maxWidth, g->width);
    leftExtent = std::min<int>(leftExtent, g->offset);
    rightExtent = std::max<int>(rightExtent, g->offset + g->right);
    if (g->code == -1) {
      missing = g.get();
    } else {
      first = std::min<int>(first, g->code);
      last = std::max<int>(last, g->code);
    }
  }
  // A strike needs at least one character.
  if (first > last) return -1;
  const int R = (strip + 15) / 16, n = last - first + 1, H = height;
  // W counts the words ahead of the offset/width table: header, image and n + 2 locations. With H
  // = 10, R = 3 and n = 5 it is 50, so owTLoc is 42 and the table starts at byte 16 + 84 = 100.
  const uint32_t W = uint32_t(13 + H * R + n + 2);
  const size_t size = 34 + 2 * size_t(H) * size_t(R) + 4 * size_t(n);
  out->assign(size, 0);
  uint8_t* p = out->data();
  firstChar = int16_t(first);
  lastChar = int16_t(last);
  widMax = int16_t(maxWidth);
  kernMax = int16_t(maxKern);
  fRectWidth = int16_t(rightExtent - leftExtent);
  fRectHeight = int16_t(H);
  owTLoc = uint16_t((W - 8) & 0xFFFF);
  rowWords = int16_t(R);
  // The descent is not negative after NormalizeGlyphs, so its negated value can't be taken by
  // Parse for a high word.
  nDescent = (W - 8) > 0xFFFF ? int16_t((W - 8) >> 16) : int16_t(-descent);
  const int16_t words[13] = {int16_t(fontType), firstChar,       lastChar, widMax,  kernMax, nDescent, fRectWidth,
                             fRectHeight,       int16_t(owTLoc), ascent,   descent, leading, rowWords};
  for (int i = 0; i < 13; ++i) vx::PutU16BE(p + 2 * i, uint16_t(words[i]));
  uint8_t* image = p + kNfntHeaderSize;
  const int imageRowBytes = 2 * R;
  uint8_t* loc = image + size_t(imageRowBytes) * size_t(H);
  uint8_t* ow = p + 16 + 2 * size_t(W - 8);
  int x = 0;
  auto place = [&](int i, const CMacNFNTGlyph* g) {
    // An absent code gets a location as well. It equals the next one, which makes its image zero
    // pixels wide.
    vx::PutU16BE(loc + 2 * i, uint16_t(x));
    if (!g) {
      vx::PutU16BE(ow + 2 * i, 0xFFFF);
      return;
    }
    vx::PutU16BE(ow + 2 * i, uint16_t(((g->offset - maxKern) & 0xFF) << 8 | (g->width & 0xFF)));
    for (int y = 0; y < g->bottom - g->top; ++y)
      for (int gx = 0; gx < g->right; ++gx)
        if (g->Pixel(gx, g->top + y)) PutBit(image + size_t(y) * size_t(imageRowBytes), x + gx, true);
    x += g->right;
  };
  for (int c = first; c <= last; ++c) place(c - first, FindGlyph(c));
  if (missing) {
    place(n, missing);
  } else {
    vx::PutU16BE(loc + 2 * n, uint16_t(x));
    vx::PutU16BE(ow + 2 * n, 0);
  }
  vx::PutU16BE(loc + 2 * (n + 1), uint16_t(x));
  vx::PutU16BE(ow + 2 * (n + 1), 0xFFFF);
  return 0;
}
