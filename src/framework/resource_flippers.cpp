// The resource flippers.
#include "framework/resource_flippers.h"

#include <cstring>
#include <utility>

#include "platform/byte_order.h"
#include "platform/endian_flippers.h"

namespace {

// A 16-bit count as it stands in the data: big-endian when reading, the
// processor's order when writing.
uint32_t Count16(const uint8_t* p, bool native) {
  if (!native) return vx::GetU16BE(p);
  // Copied bytewise because the count may stand at an address not aligned for a 16-bit read.
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void Swap2(uint8_t* p) { std::swap(p[0], p[1]); }
void Swap4(uint8_t* p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

}  // namespace

bool FlipNoPt(uint8_t* d, size_t size, bool native) {
  // Offsets of the four list counts, each followed by its 16-bit values. The step of 22 bytes is
  // the count's 2 plus room for ten values.
  constexpr size_t kCounts[4] = {64, 86, 108, 130};
  if (size < 132) return false;
  uint32_t counts[4];
  // All counts are read before any swap, since the swaps below reverse them in place and the loops
  // still need their values.
  for (int i = 0; i < 4; ++i) counts[i] = Count16(d + kCounts[i], native);
  // Lists A to C have room for ten values; D runs to the end.
  for (int i = 0; i < 3; ++i)
    if (counts[i] > 10) return false;
  // With 5 values in the last list the resource needs at least 132 + 10 = 142 bytes.
  if (132 + 2 * size_t(counts[3]) > size) return false;
  Swap2(d);
  Swap2(d + 2);
  for (int i = 0; i < 4; ++i) {
    Swap2(d + kCounts[i]);
    for (uint32_t k = 0; k < counts[i]; ++k) Swap2(d + kCounts[i] + 2 + 2 * k);
  }
  return true;
}

bool FlipBNDL(uint8_t* d, size_t size, bool native) {
  // Checked whole before anything is swapped.
  if (size < 8) return false;
  size_t at = 8;
  // The counts here are stored less one, so a stored 0 means one type. One type with a stored map
  // count of 1 takes 8 + 6 + 2 * 4 = 22 bytes.
  uint32_t types = Count16(d + 6, native) + 1;
  for (uint32_t t = 0; t < types; ++t) {
    if (at + 6 > size) return false;
    uint32_t maps = Count16(d + at + 4, native) + 1;
    at += 6 + 4 * size_t(maps);
    if (at > size) return false;
  }
  Swap4(d);
  Swap2(d + 4);
  Swap2(d + 6);
  at = 8;
  for (uint32_t t = 0; t < types; ++t) {
    // Read before the Swap2 two lines down reverses it; afterwards the same native flag would give
    // a wrong count.
    uint32_t maps = Count16(d + at + 4, native) + 1;
    Swap4(d + at);
    Swap2(d + at + 4);
    at += 6;
    for (uint32_t m = 0; m < maps; ++m, at += 4) {
      Swap2(d + at);
      Swap2(d + at + 2);
    }
  }
  return true;
}

// The data is a record count, then records of a 258-byte header and 76 bytes per entry, so one
// record with two entries ends at 2 + 258 + 152 = 412. Just the counts and three 4-byte fields of
// each entry are swapped; the other bytes keep their order.
bool FlipOpT4(uint8_t* d, size_t size, bool native) {
  constexpr size_t kHeader = 258, kEntry = 76;
  if (size < 2) return false;
  uint32_t records = Count16(d, native);
  size_t at = 2;
  for (uint32_t r = 0; r < records; ++r) {
    // The whole header must fit before the entry count at its offset 12 is read.
    if (at + kHeader > size) return false;
    at += kHeader + kEntry * Count16(d + at + 12, native);
    if (at > size) return false;
  }
  Swap2(d);
  at = 2;
  for (uint32_t r = 0; r < records; ++r) {
    uint32_t entries = Count16(d + at + 12, native);
    Swap2(d + at + 12);
    at += kHeader;
    for (uint32_t e = 0; e < entries; ++e, at += kEntry) {
      Swap4(d + at);
      Swap4(d + at + 68);
      Swap4(d + at + 72);
    }
  }
  return true;
}

OSStatus CommonResourceFlipper(OSType, OSType type, int16_t, void* data, size_t size, Boolean currentlyNative,
                               void* refcon) {
  if (!data || size == 0 || !refcon) return paramErr;
  auto* registry = static_cast<FlipperRegistry*>(refcon);
  auto it = registry->routines.find(type);
  if (it == registry->routines.end()) return paramErr;
  return it->second(static_cast<uint8_t*>(data), size, currentlyNative) ? OSStatus(noErr) : OSStatus(paramErr);
}

// The routines are entered before the flippers are installed, and the registry itself goes along
// as the refcon that CommonResourceFlipper looks types up in. It must therefore live as long as
// they are installed.
FlipperRegistry* InstallResourceFlippers() {
  auto* registry = new FlipperRegistry;
  registry->routines[FourCC("NoPt")] = FlipNoPt;
  registry->routines[FourCC("BNDL")] = FlipBNDL;
  registry->routines[FourCC("opT4")] = FlipOpT4;
  for (const auto& [type, routine] : registry->routines)
    CoreEndianInstallFlipper(kCoreEndianResourceManagerDomain, type, CommonResourceFlipper, registry);
  return registry;
}

// The flippers come out before the registry is deleted, because each was installed with a pointer
// to it.
void RemoveResourceFlippers(FlipperRegistry* registry) {
  if (!registry) return;
  for (const auto& [type, routine] : registry->routines)
    CoreEndianRemoveFlipper(kCoreEndianResourceManagerDomain, type);
  delete registry;
}
