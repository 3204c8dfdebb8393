// Hand-made layout tables for the reader tests: big-endian fields appended
// in order, with offsets patched once the target's position is known.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/byte_order.h"

namespace ottest {

class Bytes {
 public:
  std::vector<uint8_t> data;
  size_t size() const { return data.size(); }
  Bytes& U16(uint16_t v) {
    data.push_back(uint8_t(v >> 8));
    data.push_back(uint8_t(v));
    return *this;
  }
  Bytes& U16s(std::initializer_list<uint16_t> vs) {
    for (uint16_t v : vs) U16(v);
    return *this;
  }
  Bytes& U32(uint32_t v) { return U16(uint16_t(v >> 16)).U16(uint16_t(v)); }
  Bytes& Tag(const char* t) {
    data.insert(data.end(), t, t + 4);
    return *this;
  }
  // Reserves a 16-bit offset field; returns its position.
  size_t Hole() {
    U16(0);
    return data.size() - 2;
  }
  // Writes (here - base) into the field at hole.
  void Patch(size_t hole, size_t base) { vx::PutU16BE(data.data() + hole, uint16_t(size() - base)); }
  void Patch32(size_t hole, size_t base) { vx::PutU32BE(data.data() + hole, uint32_t(size() - base)); }
};

// A GSUB or GPOS header with its three list offsets reserved.
struct LayoutTable {
  Bytes b;
  size_t scriptHole, featureHole, lookupHole;
  LayoutTable() {
    b.U32(0x00010000);
    scriptHole = b.Hole();
    featureHole = b.Hole();
    lookupHole = b.Hole();
  }
};

}  // namespace ottest
