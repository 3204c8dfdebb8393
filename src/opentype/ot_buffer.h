// A bounded big-endian cursor over one layout table (GSUB or GPOS). Every
// seek and read is checked against the table's length and raises
// OT_EXCEPTION(-100) instead of touching bytes outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "opentype/ot_exception.h"

class OT_BUFFER {
 public:
  static constexpr uint32_t kCurrent = 0x0FFFFFFF;  // "read at the current position"

  uint32_t flags = 0;       // bit 0: keep chaining backtrack coverages in reverse order
  uint8_t* data = nullptr;  // borrowed (RemapGlyph writes into it)
  uint32_t length = 0;
  uint32_t position = 0;
  std::map<uint16_t, uint16_t> glyphMap;  // glyph id -> glyph id, filled by the owner

  void SetData(uint8_t* bytes, uint32_t size);
  void Seek(uint32_t pos);
  uint8_t ReadU8(uint32_t pos = kCurrent);
  // Inline: the reader takes most of a table two bytes at a time.
  uint16_t ReadU16(uint32_t pos = kCurrent) {
    if (pos != kCurrent) Seek(pos);
    if (length - position < 2) Need(2);  // throws
    const uint16_t v = uint16_t(data[position] << 8 | data[position + 1]);
    position += 2;
    return v;
  }
  int16_t ReadS16(uint32_t pos = kCurrent) { return int16_t(ReadU16(pos)); }
  uint32_t ReadU32(uint32_t pos = kCurrent);
  void ReadBytes(void* destination, uint32_t n);
  // Copies four bytes at pos into destination and returns the position after them.
  uint32_t ReadTag(uint32_t* destination, uint32_t pos);
  // The glyph id just read, mapped through the glyph map; a mapped id is
  // also written back over the two bytes just read.
  uint16_t RemapGlyph(uint16_t glyphId) { return glyphMap.empty() ? glyphId : RemapMappedGlyph(glyphId); }

 private:
  uint16_t RemapMappedGlyph(uint16_t glyphId);
  void Need(uint32_t n) const;
};
