// Embedded bitmap tables: EBLC locates each strike's images, EBDT holds
// them, EBSC lists scaled sizes ("bloc" and "bdat" use the same classes).
// Strikes are decoded into one glyph record per glyph; writing EBDT
// rebuilds EBLC from those records.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/sfnt/tt_object.h"

namespace vx {

// One glyph image of a strike; rows are padded to a multiple of 2 bytes.
class TTBitglyphTable : public TTObject {
 public:
  VX_TT_CLONE(TTBitglyphTable)
  void Assign(const TTObject& source) override;

  uint16_t glyphIndex = 0;
  uint16_t rowBytes = 0;
  uint16_t height = 0;
  uint16_t width = 0;
  int16_t advance = 0;
  int16_t bearingX = 0;
  int16_t bottom = 0;           // bearingY - height
  uint8_t shift = 0;            // bits per pixel = 2^shift
  std::vector<uint8_t> bitmap;  // height * rowBytes bytes
};

// A strike: its glyph records sorted by glyph index.
class TTBitmapTable : public TTObject {
 public:
  VX_TT_CLONE(TTBitmapTable)
  void Assign(const TTObject& source) override;
  TTBitglyphTable* Glyph(int32_t i) const { return static_cast<TTBitglyphTable*>(Child(i)); }

  uint8_t ppem = 0;
  uint8_t bitDepth = 1;
  int16_t ascender = 0;
  int16_t descender = 0;
  uint8_t lineMetrics[10] = {};  // the hori line metrics after ascender and descender
};

class IndexSubTableArray : public TTObject {
 public:
  VX_TT_CLONE(IndexSubTableArray)
  void Assign(const TTObject& source) override;
  uint32_t Size() const;

  uint16_t firstGlyphIndex = 0, lastGlyphIndex = 0;
  uint32_t additionalOffsetToIndexSubtable = 0;
  uint16_t indexFormat = 0, imageFormat = 0;
  uint32_t imageDataOffset = 0;
  std::vector<uint32_t> offsets;  // formats 1 and 3: glyph count + 1
  uint32_t imageSize = 0;         // formats 2 and 5
  uint8_t bigGlyphMetrics[8] = {};
  uint32_t glyphCount = 0;
  std::vector<uint16_t> pairGlyphs;    // format 4: numGlyphs + 1
  std::vector<uint16_t> pairOffsets;   // format 4
  std::vector<uint16_t> glyphIdArray;  // format 5
};

class TTbitmapSizeTable : public TTObject {
 public:
  VX_TT_CLONE(TTbitmapSizeTable)
  void Assign(const TTObject& source) override;
  IndexSubTableArray* Index(int32_t i) const { return static_cast<IndexSubTableArray*>(Child(i)); }

  uint32_t indexSubTableArrayOffset = 0, indexTablesSize = 0, numberOfIndexSubTables = 0, colorRef = 0;
  uint8_t hori[12] = {}, vert[12] = {};
  uint16_t startGlyphIndex = 0, endGlyphIndex = 0;
  uint8_t ppemX = 0, ppemY = 0, bitDepth = 0;
  int8_t flags = 0;
};

class TTbitmapScaleTable : public TTObject {
 public:
  VX_TT_CLONE(TTbitmapScaleTable)
  void Assign(const TTObject& source) override;

  uint8_t hori[12] = {}, vert[12] = {};
  uint8_t ppemX = 0, ppemY = 0, substitutePpemX = 0, substitutePpemY = 0;
};

class eblcTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(eblcTABLE, "EBLC")
  void Assign(const TTObject& source) override;
  int Read() override;
  int Write() override;
  int Reset() override;
  TTbitmapSizeTable* Size(int32_t i) const { return static_cast<TTbitmapSizeTable*>(Child(i)); }

  uint32_t version = 0x00020000;
};

class ebdtTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(ebdtTABLE, "EBDT")
  void Assign(const TTObject& source) override;
  int Read() override;
  int Write() override;
  int Reset() override;
  TTBitmapTable* Strike(int32_t i) const { return static_cast<TTBitmapTable*>(Child(i)); }
  // Adds a strike or a glyph record and marks the table changed.
  TTBitmapTable* AddStrike(TTBitmapTable* strike);

  uint32_t version = 0x00020000;
};

class ebscTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(ebscTABLE, "EBSC")
  void Assign(const TTObject& source) override;
  int Read() override;
  int Write() override;
  int Reset() override;

  uint32_t version = 0x00020000;
};

// Bits per pixel 2^s of a bit depth.
uint8_t BitDepthShift(uint8_t bitDepth);

}  // namespace vx
