// The kern table: horizontal format 0 subtables of (left, right, value)
// pairs. Windows and Apple layouts are read; the Windows layout is written.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/sfnt/tt_object.h"

namespace vx {

struct TTkernPair {
  uint16_t left = 0;
  uint16_t right = 0;
  int16_t value = 0;
};

class TTkernSubtable : public TTObject {
 public:
  TTkernSubtable() = default;
  TTkernSubtable(uint16_t version, uint16_t length, uint16_t coverage, uint16_t appleFlag);
  const char* TypeName() const override { return "type_TTkernSubtable"; }
  VX_TT_CLONE(TTkernSubtable)
  void Assign(const TTObject& source) override;

  uint16_t version = 0;
  uint16_t length = 0;
  uint16_t nPairs = 0;
  std::vector<TTkernPair> pairs;
  uint16_t appleFlag = 0;
  uint16_t format = 0;
  uint16_t horizontal = 0;
  uint16_t variation = 0;
  uint16_t coverage = 0;
  uint16_t searchRange = 0, entrySelector = 0, rangeShift = 0;
};

class kernTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(kernTABLE, "kern")
  void Assign(const TTObject& source) override;
  int Read() override;
  int Write() override;
  int Reset() override;
  void AddSubtable(TTkernSubtable* sub);
  TTkernSubtable* Subtable(int32_t i) const { return static_cast<TTkernSubtable*>(Child(i)); }

  uint16_t version = 0;
};

}  // namespace vx
