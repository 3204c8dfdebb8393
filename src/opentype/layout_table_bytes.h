// Bounded reads of one binary layout table (GSUB, GPOS) for the walks over
// its lookups: a read outside the table gives 0, which names no offset and
// no count worth following. Shared offsets could make a walk visit the same
// parts again and again: a walk has a budget of visits that grows with the
// table's size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/byte_order.h"

class LayoutTableBytes {
 public:
  LayoutTableBytes(const uint8_t* data, size_t size) : data_(data), size_(size), budget_(size + 64) {}
  bool Spend() const { return budget_ > 0 ? (--budget_, true) : false; }
  uint16_t U16(size_t at) const { return at + 2 <= size_ && at + 2 > at ? vx::GetU16BE(data_ + at) : 0; }
  uint32_t U32(size_t at) const { return at + 4 <= size_ && at + 4 > at ? vx::GetU32BE(data_ + at) : 0; }
  bool Has(size_t at, size_t bytes) const { return at <= size_ && bytes <= size_ - at; }

 private:
  const uint8_t* data_;
  size_t size_;
  mutable size_t budget_;
};

// Calls rule(offset of the rule) for every rule of a context or chained
// context subtable of format 1 or 2: `sets` offsets at `offsets`, relative
// to the subtable, each to a count of rule offsets relative to the set.
template <class RuleFn>
void ForEachContextRule(const LayoutTableBytes& t, size_t subtable, size_t offsets, uint16_t sets, RuleFn rule) {
  for (uint16_t s = 0; s < sets && t.Spend(); ++s) {
    const uint16_t setOffset = t.U16(offsets + 2 * size_t(s));
    if (!setOffset) continue;
    const size_t set = subtable + setOffset;
    const uint16_t rules = t.U16(set);
    for (uint16_t r = 0; r < rules && t.Spend(); ++r)
      if (const uint16_t ruleOffset = t.U16(set + 2 + 2 * size_t(r))) rule(set + ruleOffset);
  }
}
