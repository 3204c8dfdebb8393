// The 'kern' table of Apple's layout (32-bit version with tuple indices for
// variation fonts) and of the older 16-bit layout: class subtables become
// GPOS pair-positioning lookups of the layout holder's "kern" feature, and
// every horizontal subtable is kept so that the value of any glyph pair
// can be asked for a tuple index (one per master of a variation font).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "opentype/ot_buffer.h"

class FONT;
class OT_DATA;

class CAATKerningTable {
 public:
  virtual ~CAATKerningTable() = default;
  // The value of a pair in font-file units, 0 when it has none.
  virtual int32_t GetKerning(uint16_t left, uint16_t right) const = 0;
  uint32_t tupleIndex = 0;
};

class CAATKerningTableFmt0 : public CAATKerningTable {
 public:
  struct Pair {
    uint16_t left, right;
    int16_t value;
  };
  int32_t GetKerning(uint16_t left, uint16_t right) const override;
  std::vector<Pair> pairs;  // in the table's (left, right) order
};

// Row and column offsets into a copy of the subtable.
class CAATKerningTableFmt2 : public CAATKerningTable {
 public:
  int32_t GetKerning(uint16_t left, uint16_t right) const override;
  uint16_t rowWidth = 0, arrayOffset = 0;
  uint16_t leftFirst = 0, leftCount = 0, rightFirst = 0, rightCount = 0;
  std::vector<uint16_t> leftValues, rightValues;
  std::vector<uint8_t> copy;  // the subtable, big-endian as in the file
};

class CAATKerningTableFmt3 : public CAATKerningTable {
 public:
  int32_t GetKerning(uint16_t left, uint16_t right) const override;
  uint16_t glyphCount = 0;
  uint8_t rightClassCount = 0;
  std::vector<int16_t> values;
  std::vector<uint8_t> leftClasses, rightClasses, index;
};

class AATKerningReader : public OT_BUFFER {
 public:
  // Reads the attached table: class subtables (formats 2 and 3) become
  // lookups of the "kern" feature; subtables of the chosen kind (variation
  // 1: only those with the variation bit) are kept. classFound is set
  // when a class subtable was converted. Throws OT_EXCEPTION on damaged
  // data, keeping what was converted before.
  void Import(FONT* font, OT_DATA& data, int variation, int& classFound);
  // The value from the first kept subtable with the tuple index; 0 without.
  int32_t GetKerning(uint16_t left, uint16_t right, uint32_t tupleIndex) const;

  std::vector<std::unique_ptr<CAATKerningTable>> tables;

 private:
  void ReadFormat0(uint32_t start, uint32_t length, uint32_t header, uint32_t tuple);
  void ReadFormat2(uint32_t start, uint32_t length, uint32_t tuple, FONT* font, OT_DATA& data);
  void ReadFormat3(uint32_t start, uint32_t tuple, FONT* font, OT_DATA& data);
};
