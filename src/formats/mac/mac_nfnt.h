// 'NFNT' bitmap strikes: one point size of a family, all glyph images side
// by side in one bit image with a location table and an offset/width
// table. Held here as separate one-bit glyph images so that a strike can
// be built from rendered glyphs, read, given new vertical metrics and
// serialised again. The record knows nothing of files.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// One glyph image, one bit deep; rows run from `top` (negative above the
// baseline) to `bottom`, each `rowBytes` bytes (a multiple of four).
class CMacNFNTGlyph {
 public:
  explicit CMacNFNTGlyph(int16_t code);
  // A copy of the rectangle [left, right) x [top, bottom) of a one-bit
  // bitmap whose row y = top lies at `source` (rows `sourceRowBytes` apart).
  CMacNFNTGlyph(int16_t code, const uint8_t* source, int sourceRowBytes, int left, int top, int right, int bottom);
  virtual ~CMacNFNTGlyph() = default;

  int Width() const { return right; }
  bool Pixel(int x, int y) const;  // y relative to the baseline
  void SetPixel(int x, int y, bool on);
  size_t ImageSize() const { return size_t(rowBytes) * size_t(bottom - top); }
  // Adds `a` empty rows above and `b` below (negative values remove rows).
  void ExtendRows(int a, int b);

  int16_t code;
  int16_t offset = 0;  // origin to the image's left edge, in pixels
  int16_t width = 0;   // advance width in pixels
  int16_t top = 0, bottom = 0, right = 0;
  int rowBytes = 0;
  std::vector<uint8_t> bits;
};

class CMacNFNT {
 public:
  CMacNFNT();
  // Reads a strike; `status` keeps the result of Parse.
  CMacNFNT(const uint8_t* data, size_t size);
  virtual ~CMacNFNT() = default;

  // 0, -1 for a strike deeper than one bit, -2 for tables or an image that
  // run outside the data.
  int16_t Parse(const uint8_t* data, size_t size);
  void AddGlyph(std::unique_ptr<CMacNFNTGlyph> glyph);
  CMacNFNTGlyph* FindGlyph(int code) const;
  void RemoveGlyph(int code);
  int GlyphCount() const { return int(glyphs_.size()); }
  CMacNFNTGlyph* GetGlyph(int i) const { return glyphs_[size_t(i)].get(); }
  void SetAscentDescent(int newAscent, int newDescent);
  void NormalizeGlyphs();
  // 0, or -1 for a strike without any character image.
  int16_t BuildStrike(std::vector<uint8_t>* out);

  int16_t status = 0;
  uint16_t fontType = 0x9000;
  int16_t firstChar = 0, lastChar = 0, widMax = 0, kernMax = 0, nDescent = 0;
  int16_t fRectWidth = 0, fRectHeight = 0;
  uint16_t owTLoc = 0;
  int16_t ascent = 0, descent = 0, leading = 0, rowWords = 0;

 private:
  std::vector<std::unique_ptr<CMacNFNTGlyph>> glyphs_;
};
