// The byte-order flippers of 'NoPt', 'BNDL' and 'opT4': which fields each
// swaps (and which bytes it leaves), both directions, the refusals of
// counts that reach past the resource, and the Resource Manager running
// them as resources are loaded and written back.
#include "framework/resource_flippers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/byte_order.h"
#include "platform/endian_flippers.h"
#include "platform/resources.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes 0x00, 0x01, ... so that every swapped pair shows.
Bytes Ramp(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + 1);
  return b;
}

// The offsets whose bytes differ between two buffers.
std::vector<size_t> Changed(const Bytes& a, const Bytes& b) {
  std::vector<size_t> out;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) out.push_back(i);
  return out;
}

// The offsets of the fields a flip swaps: each field's bytes.
std::vector<size_t> Fields(std::initializer_list<std::pair<size_t, size_t>> fields) {
  std::vector<size_t> out;
  for (auto [at, size] : fields)
    for (size_t k = 0; k < size; ++k) out.push_back(at + k);
  return out;
}

Bytes NoPt(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  Bytes r = Ramp(132 + 2 * d);
  vx::PutU16BE(&r[64], a);
  vx::PutU16BE(&r[86], b);
  vx::PutU16BE(&r[108], c);
  vx::PutU16BE(&r[130], d);
  return r;
}

TEST(ResourceFlippers, NoPtSwapsTheLeadingValuesTheCountsAndTheListedValuesOnly) {
  Bytes big = NoPt(0, 1, 2, 10);
  Bytes flipped = big;
  ASSERT_TRUE(FlipNoPt(flipped.data(), flipped.size(), false));
  std::vector<size_t> expect = Fields({{0, 2}, {2, 2}, {64, 2}, {86, 2}, {88, 2}, {108, 2}, {110, 4}, {130, 2}});
  for (size_t k = 0; k < 10; ++k)
    for (size_t j : {size_t(132 + 2 * k), size_t(133 + 2 * k)}) expect.push_back(j);
  // Bytes that hold equal halves do not show a swap.
  std::vector<size_t> changed = Changed(big, flipped);
  for (size_t i : changed) EXPECT_NE(std::find(expect.begin(), expect.end(), i), expect.end()) << i;
  EXPECT_EQ(flipped[130], 10);  // the count is native now
  EXPECT_EQ(flipped[131], 0);
  // Writing reads the native counts and gives the big-endian bytes back.
  ASSERT_TRUE(FlipNoPt(flipped.data(), flipped.size(), true));
  EXPECT_EQ(flipped, big);
}

TEST(ResourceFlippers, BndlReadFromBigEndianConvertsEveryTypeAndMapping) {
  // Two types (stored 1), each with three mappings (stored 2).
  Bytes big = Ramp(8 + 2 * (6 + 3 * 4));
  vx::PutU16BE(&big[6], 1);
  vx::PutU16BE(&big[8 + 4], 2);
  vx::PutU16BE(&big[8 + 18 + 4], 2);
  Bytes flipped = big;
  ASSERT_TRUE(FlipBNDL(flipped.data(), flipped.size(), false));
  // Every field of the whole resource is converted: each 16- and 32-bit
  // field comes out reversed.
  auto reversed = [&](size_t at, size_t n) {
    for (size_t k = 0; k < n; ++k)
      if (flipped[at + k] != big[at + n - 1 - k]) return false;
    return true;
  };
  EXPECT_TRUE(reversed(0, 4));
  EXPECT_TRUE(reversed(4, 2));
  EXPECT_TRUE(reversed(6, 2));
  for (size_t type : {size_t(8), size_t(26)}) {
    EXPECT_TRUE(reversed(type, 4));
    EXPECT_TRUE(reversed(type + 4, 2));
    for (size_t m = 0; m < 3; ++m) {
      EXPECT_TRUE(reversed(type + 6 + 4 * m, 2));
      EXPECT_TRUE(reversed(type + 8 + 4 * m, 2));
    }
  }
  ASSERT_TRUE(FlipBNDL(flipped.data(), flipped.size(), true));
  EXPECT_EQ(flipped, big);
}

TEST(ResourceFlippers, OpT4OfOneRecordWithTwoEntriesHasEightConvertedFields) {
  Bytes big = Ramp(2 + 258 + 2 * 76);
  vx::PutU16BE(&big[0], 1);
  vx::PutU16BE(&big[2 + 12], 2);
  Bytes flipped = big;
  ASSERT_TRUE(FlipOpT4(flipped.data(), flipped.size(), false));
  std::vector<size_t> fields = Fields({{0, 2}, {14, 2}});
  for (size_t e = 0; e < 2; ++e)
    for (size_t at : {size_t(0), size_t(68), size_t(72)}) {
      size_t base = 2 + 258 + 76 * e + at;
      for (size_t k = 0; k < 4; ++k) fields.push_back(base + k);
    }
  EXPECT_EQ(fields.size(), 2 * 2 + 6 * 4u);  // two 16-bit and six 32-bit fields
  for (size_t i : Changed(big, flipped)) EXPECT_NE(std::find(fields.begin(), fields.end(), i), fields.end()) << i;
  EXPECT_EQ(flipped[0], 1);
  ASSERT_TRUE(FlipOpT4(flipped.data(), flipped.size(), true));
  EXPECT_EQ(flipped, big);
}

// Counts that reach past the resource, and 'NoPt' lists A to C longer than
// their room, are refused; nothing of the data changes.
TEST(ResourceFlippers, CountsBeyondTheResourceAreRefusedAndTouchNothing) {
  struct Case {
    const char* what;
    OSType type;
    Bytes data;
  };
  Bytes noPtLongD = NoPt(0, 0, 0, 10);
  noPtLongD.resize(noPtLongD.size() - 1);
  Bytes bndlPast = Ramp(8 + 6 + 4);
  vx::PutU16BE(&bndlPast[6], 0);
  vx::PutU16BE(&bndlPast[8 + 4], 5);  // six mappings, room for one
  Bytes opT4Past = Ramp(2 + 258 + 76);
  vx::PutU16BE(&opT4Past[0], 1);
  vx::PutU16BE(&opT4Past[14], 2);
  Bytes opT4Records = Ramp(2 + 258);
  vx::PutU16BE(&opT4Records[0], 2);
  vx::PutU16BE(&opT4Records[14], 0);
  const Case cases[] = {
      {"NoPt count A of 11", FourCC("NoPt"), NoPt(11, 0, 0, 0)},
      {"NoPt count C of 11", FourCC("NoPt"), NoPt(0, 0, 11, 0)},
      {"NoPt list D one byte short", FourCC("NoPt"), noPtLongD},
      {"NoPt shorter than its counts", FourCC("NoPt"), Ramp(100)},
      {"BNDL mappings past the end", FourCC("BNDL"), bndlPast},
      {"BNDL header cut", FourCC("BNDL"), Ramp(7)},
      {"opT4 entries past the end", FourCC("opT4"), opT4Past},
      {"opT4 second record missing", FourCC("opT4"), opT4Records},
  };
  FlipperRegistry* registry = InstallResourceFlippers();
  for (const Case& c : cases) {
    Bytes data = c.data;
    EXPECT_EQ(
        CommonResourceFlipper(kCoreEndianResourceManagerDomain, c.type, 128, data.data(), data.size(), false, registry),
        paramErr)
        << c.what;
    EXPECT_EQ(data, c.data) << c.what;
  }
  // The common flipper's own refusals.
  Bytes ok = NoPt(1, 1, 1, 1);
  EXPECT_EQ(CommonResourceFlipper(0, FourCC("NoPt"), 0, nullptr, 10, false, registry), paramErr);
  EXPECT_EQ(CommonResourceFlipper(0, FourCC("NoPt"), 0, ok.data(), 0, false, registry), paramErr);
  EXPECT_EQ(CommonResourceFlipper(0, FourCC("NoPt"), 0, ok.data(), ok.size(), false, nullptr), paramErr);
  EXPECT_EQ(CommonResourceFlipper(0, FourCC("ABCD"), 0, ok.data(), ok.size(), false, registry), paramErr);
  EXPECT_EQ(CommonResourceFlipper(0, FourCC("NoPt"), 0, ok.data(), ok.size(), false, registry), noErr);
  RemoveResourceFlippers(registry);
}

// A 'NoPt' resource reaches the program in its own order and goes back to
// the file big-endian; other types stay as they are.
TEST(ResourceFlippers, TheResourceManagerFlipsRegisteredTypesOnLoadAndWrite) {
  TempDir dir;
  std::string path = (dir.path() / "prefs.rsrc").string();
  Bytes big = NoPt(2, 0, 0, 1);
  vx::PutU16BE(&big[0], 0x1234);
  vx::ResourceMap map;
  map.Put({FourCC("NoPt"), 128, "", 0, big});
  map.Put({FourCC("DATA"), 128, "", 0, big});
  ASSERT_EQ(vx::WriteResourceFork(path, vx::ForkContainer::kDataFork, map), noErr);

  FlipperRegistry* registry = InstallResourceFlippers();
  ResFileRefNum file;
  ASSERT_EQ(OpenResourceFile(path, vx::ForkContainer::kDataFork, fsRdWrPerm, &file), noErr);
  Handle h = Get1Resource(FourCC("NoPt"), 128);
  ASSERT_NE(h, nullptr);
  uint16_t first;
  std::memcpy(&first, *h, 2);
  EXPECT_EQ(first, 0x1234);  // native now
  Handle plain = Get1Resource(FourCC("DATA"), 128);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Bytes(*plain, *plain + GetHandleSize(plain)), big);
  // Changed in native order, written back big-endian.
  uint16_t value = 0x5678;
  std::memcpy(*h, &value, 2);
  ChangedResource(h);
  CloseResFile(file);
  RemoveResourceFlippers(registry);

  vx::ResourceMap back;
  ASSERT_EQ(vx::ReadResourceFork(path, vx::ForkContainer::kDataFork, &back), noErr);
  const vx::ResourceEntry* e = back.Find(FourCC("NoPt"), 128);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(vx::GetU16BE(e->data.data()), 0x5678);
  Bytes expect = big;
  vx::PutU16BE(&expect[0], 0x5678);
  EXPECT_EQ(e->data, expect);
}

}  // namespace
