// Resource maps in their three homes, checked against fontTools' reader,
// and the Resource Manager calls over them.
#include "platform/resource_map.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/byte_order.h"
#include "platform/resources.h"
#include "support/file_contents.h"
#include "support/model_test_util.h"
#include "support/temp_dir.h"

namespace {

using vx::ForkContainer;
using vx::ResourceEntry;
using vx::ResourceMap;

// The array reference takes a four-character literal plus its terminator, so a type code of
// another length does not compile. Text data becomes raw bytes without a terminator: "bold" gives
// four bytes.
ResourceEntry Entry(const char (&type)[5], int16_t id, std::string name, std::string data, uint8_t attrs = 0) {
  ResourceEntry e;
  e.type = FourCC(type);
  e.id = id;
  e.name = std::move(name);
  e.attributes = attrs;
  e.data.assign(data.begin(), data.end());
  return e;
}

// Five entries of four types, chosen for edge cases: a negative id, missing names, empty data, a
// nonzero attribute byte, and two sfnt entries that are not neighbours. Later tests count on the
// order: FOND is the first type with a single entry, sfnt comes second, and "Sample Sans Bold" is
// the last name added.
ResourceMap Sample() {
  ResourceMap map;
  map.Put(Entry("FOND", 256, "Sample Sans", "family", 0x20));
  map.Put(Entry("sfnt", 256, "", std::string(1000, 'x')));
  map.Put(Entry("NFNT", -5, "strike", ""));
  map.Put(Entry("sfnt", 257, "Sample Sans Bold", "bold"));
  map.Put(Entry("vers", 1, "", "1.0"));
  return map;
}

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// What fontTools reads: one line per resource.
std::string FontToolsListing(const std::string& path) {
  // The path is one of the test's own private folder.
  return CommandOutput(
      "/usr/bin/python3 -c \"import sys\n"
      "from fontTools.misc.macRes import ResourceReader\n"
      "r = ResourceReader(sys.argv[1])\n"
      "for t in r.keys():\n"
      "  for x in r[t]: print(t, x.id, x.name or '', x.attr, x.data.hex())\" '" +
      path + "'");
}

// Must match the Python script's print output byte for byte, including the order of types and of
// resources within a type, because the tests compare whole strings.
std::string OurListing(const ResourceMap& map) {
  std::string out;
  static const char* hex = "0123456789abcdef";
  for (ResType t : map.Types()) {
    // The cast is there because OfType is not callable on a const map; the entries are only read
    // here.
    for (const ResourceEntry* e : const_cast<ResourceMap&>(map).OfType(t)) {
      // An empty name still leaves its two surrounding spaces and empty data a trailing one, as
      // Python's print does: the NFNT entry gives "NFNT -5 strike 0 ".
      out +=
          FourCCToString(t) + " " + std::to_string(e->id) + " " + e->name + " " + std::to_string(e->attributes) + " ";
      // High nibble first in lowercase, like Python's hex(): byte 0x1A becomes "1a".
      for (uint8_t b : e->data) out += {hex[b >> 4], hex[b & 15]};
      out += "\n";
    }
  }
  return out;
}

TEST(ResourceMap, WrittenMapsReadBackAndFontToolsAgrees) {
  TempDir dir;
  const ResourceMap map = Sample();
  std::vector<uint8_t> bytes;
  ASSERT_EQ(map.Serialize(&bytes), noErr);
  const std::string path = dir.Write("sample.dfont", Bytes(bytes));
  EXPECT_EQ(FontToolsListing(path), OurListing(map));

  ResourceMap back;
  ASSERT_EQ(ResourceMap::Parse(bytes.data(), bytes.size(), &back), noErr);
  EXPECT_EQ(OurListing(back), OurListing(map));
  // An empty map is a valid file too (type count 0xFFFF).
  ASSERT_EQ(ResourceMap().Serialize(&bytes), noErr);
  // back still holds the five entries of the earlier parse, so the check below also shows that
  // Parse replaces old content instead of adding to it.
  EXPECT_EQ(ResourceMap::Parse(bytes.data(), bytes.size(), &back), noErr);
  EXPECT_TRUE(back.entries.empty());
}

TEST(ResourceMap, EveryContainerKeepsTheMapAndTheFinderCodes) {
  TempDir dir;
  const ResourceMap map = Sample();
  const struct {
    ForkContainer container;
    const char* name;
  } cases[] = {{ForkContainer::kDataFork, "a.dfont"},
               {ForkContainer::kMacBinary, "b.bin"},
               {ForkContainer::kAppleDouble, "c.suit"},
               {ForkContainer::kAppleSingle, "d.as"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path().string() + "/" + c.name;
    ASSERT_EQ(vx::WriteResourceFork(path, c.container, map, FourCC("FFIL"), FourCC("DMOV")), noErr);
    ForkContainer found;
    ASSERT_EQ(vx::DetectForkContainer(path, &found), noErr);
    EXPECT_EQ(found, c.container);
    ResourceMap back;
    OSType type = 0, creator = 0;
    ASSERT_EQ(vx::ReadResourceFork(path, c.container, &back, &type, &creator), noErr);
    EXPECT_EQ(OurListing(back), OurListing(map));
    // A bare resource fork has no field for the Finder type and creator, so they are compared just
    // for the three wrapping formats.
    if (c.container != ForkContainer::kDataFork) {
      EXPECT_EQ(type, FourCC("FFIL"));
      EXPECT_EQ(creator, FourCC("DMOV"));
    }
  }
  // The AppleDouble companion sits beside an (empty) data file.
  EXPECT_TRUE(std::filesystem::exists(dir.path().string() + "/._c.suit"));
  EXPECT_EQ(std::filesystem::file_size(dir.path().string() + "/c.suit"), 0u);
}

// Every cut of a valid file, and fields that point outside it, fail with
// mapReadErr (never a read out of bounds: the sanitizer build watches).
TEST(ResourceMap, DamagedMapsFailCleanly) {
  std::vector<uint8_t> good;
  ASSERT_EQ(Sample().Serialize(&good), noErr);
  ResourceMap out;
  // Stops one byte short of the full size, because the complete file is valid.
  for (size_t cut = 0; cut < good.size(); ++cut)
    EXPECT_EQ(ResourceMap::Parse(good.data(), cut, &out), mapReadErr) << "cut at " << cut;

  // Offsets are followed as the format nests them: the file header holds the map's offset at byte
  // 4, the map holds its type list's offset at byte 24, and a reference list's offset counts from
  // the type list. The 2 skips the type count, and the 6 skips the type code and resource count of
  // the first type entry.
  const uint32_t mapOffset = vx::GetU32BE(&good[4]);
  const uint32_t typeList = mapOffset + vx::GetU16BE(&good[mapOffset + 24]);
  const uint32_t firstRef = typeList + vx::GetU16BE(&good[typeList + 2 + 6]);
  constexpr uint32_t kRefSize = 12;
  // Each row overwrites one big-endian field of width bytes at file offset at. Counts are stored
  // less one, so 0x7FFF claims 32768 items, far more than this small map can hold.
  const struct {
    const char* what;
    size_t at;
    int width;
    uint32_t value;
  } damage[] = {
      {"data offset past the end", 0, 4, 0xFFFFFFF0},
      {"map length past the end", 12, 4, 0x7FFFFFFF},
      {"map shorter than its header", 12, 4, 10},
      {"type list offset past the map", mapOffset + 24, 2, 0xFFF0},
      {"type count past the map", typeList, 2, 0x7FFF},
      {"resource count past the map", typeList + 2 + 4, 2, 0x7FFF},
      {"reference list offset past the map", typeList + 2 + 6, 2, 0xFFF0},
      {"name offset past the map", firstRef + 2, 2, 0x7FF0},
      {"data offset past the data", firstRef + 5, 3, 0xFFFFFF},
      {"resource length past the data", 256, 4, 0x00FFFFFF},
  };
  for (const auto& d : damage) {
    // Starts from a fresh copy, so each failure comes from a single damaged field.
    std::vector<uint8_t> bad = good;
    if (d.width == 4) vx::PutU32BE(&bad[d.at], d.value);
    if (d.width == 3) vx::PutU24BE(&bad[d.at], d.value);
    if (d.width == 2) vx::PutU16BE(&bad[d.at], uint16_t(d.value));
    EXPECT_EQ(ResourceMap::Parse(bad.data(), bad.size(), &out), mapReadErr) << d.what;
  }
  // Two entries that share one resource's bytes (a map that would make the
  // reader copy a large resource over and over).
  {
    std::vector<uint8_t> shared = good;
    // FOND has one reference, so the record 12 bytes further on is the first sfnt's. Its data
    // offset is in range, which leaves the sharing as the reason to refuse the map.
    vx::PutU24BE(&shared[firstRef + 5], vx::GetU24BE(&good[firstRef + kRefSize + 5]));
    EXPECT_EQ(ResourceMap::Parse(shared.data(), shared.size(), &out), mapReadErr);
  }
  // A name whose length byte runs past the map.
  std::vector<uint8_t> bad = good;
  // Relies on this name being the last bytes of the file: its 16 characters end there, so the
  // length byte sits 17 from the end.
  bad[bad.size() - 1 - std::string("Sample Sans Bold").size()] = 0xFF;
  EXPECT_EQ(ResourceMap::Parse(bad.data(), bad.size(), &out), mapReadErr);
}

TEST(ResourceMap, DamagedContainersFailCleanly) {
  TempDir dir;
  std::vector<uint8_t> fork;
  ASSERT_EQ(Sample().Serialize(&fork), noErr);
  const std::string mb = dir.path().string() + "/x.bin";
  ASSERT_EQ(vx::WriteResourceFork(mb, ForkContainer::kMacBinary, Sample()), noErr);
  std::string bytes = ReadAll(mb);
  vx::PutU32BE(reinterpret_cast<uint8_t*>(&bytes[87]), 0x7FFFFFFF);  // fork length past the file (mBIN kept)
  dir.Write("x.bin", bytes);
  ResourceMap out;
  EXPECT_EQ(vx::ReadResourceFork(mb, ForkContainer::kMacBinary, &out), mapReadErr);

  const std::string ad = dir.path().string() + "/y";
  ASSERT_EQ(vx::WriteResourceFork(ad, ForkContainer::kAppleDouble, Sample()), noErr);
  bytes = ReadAll(dir.path().string() + "/._y");
  // The AppleDouble header takes 26 bytes and each entry 12, with the offset 4 bytes into an
  // entry. The second entry's offset is thus at 26 + 12 + 4 = 42.
  vx::PutU32BE(reinterpret_cast<uint8_t*>(&bytes[42]), 0x7FFFFFF0);  // fork entry offset
  dir.Write("._y", bytes);
  EXPECT_EQ(vx::ReadResourceFork(ad, ForkContainer::kAppleDouble, &out), mapReadErr);
  bytes.resize(20);  // cut inside the header
  dir.Write("._y", bytes);
  EXPECT_EQ(vx::ReadResourceFork(ad, ForkContainer::kAppleDouble, &out), mapReadErr);
  // A missing file is reported apart from a damaged one.
  EXPECT_EQ(vx::ReadResourceFork(dir.path().string() + "/none", ForkContainer::kDataFork, &out), fnfErr);
}

// Open resource files are state shared across tests. TearDown also runs when an ASSERT leaves the
// test body early, so no open file carries over into the next test.
struct ResourceFiles : ::testing::Test {
  void TearDown() override { ResetResourceFiles(); }
};

TEST_F(ResourceFiles, ChangesReachTheFileOnlyWhenWrittenBack) {
  TempDir dir;
  const std::string path = dir.path().string() + "/fonts.dfont";
  ASSERT_EQ(CreateResourceFile(path, ForkContainer::kDataFork), noErr);
  EXPECT_EQ(CreateResourceFile(path, ForkContainer::kDataFork), dupFNErr);
  ResFileRefNum ref = -1;
  ASSERT_EQ(OpenResourceFile(path, ForkContainer::kDataFork, fsRdWrPerm, &ref), noErr);
  // The newly opened file becomes the current one, which the AddResource, Unique1ID and
  // Get1Resource calls below work on.
  EXPECT_EQ(CurResFile(), ref);

  Handle h = NewHandle(3);
  std::memcpy(*h, "abc", 3);
  EXPECT_EQ(RecoverHandle(*h), h);
  // A Pascal string: the first byte is the length, 4, followed by the characters.
  unsigned char name[] = "\x04name";
  AddResource(h, FourCC("TEST"), 200, name);
  ASSERT_EQ(ResError(), noErr);
  // Id 200 is in use, yet the search starts at 128, the first id above the range reserved for the
  // system.
  EXPECT_EQ(Unique1ID(FourCC("TEST")), 128);
  // resChanged is bookkeeping in memory; the attributes read back from disk below hold
  // resPurgeable alone.
  SetResAttrs(h, resPurgeable | resChanged);
  std::memcpy(*h, "xyz", 3);
  ChangedResource(h);
  UpdateResFile(ref);
  ASSERT_EQ(ResError(), noErr);
  ResourceMap onDisk;
  ASSERT_EQ(vx::ReadResourceFork(path, ForkContainer::kDataFork, &onDisk), noErr);
  ASSERT_NE(onDisk.Find(FourCC("TEST"), 200), nullptr);
  EXPECT_EQ(Bytes(onDisk.Find(FourCC("TEST"), 200)->data), "xyz");
  EXPECT_EQ(onDisk.Find(FourCC("TEST"), 200)->attributes, resPurgeable);

  // A detached handle is the caller's; removing a resource takes it out.
  Handle again = Get1Resource(FourCC("TEST"), 200);
  // The resource is already loaded, so the same handle comes back, not a second copy.
  EXPECT_EQ(again, h);
  DetachResource(h);
  // Once h is detached the file no longer knows it, so the lookup has to make another handle. The
  // test now owns h and disposes of it itself.
  Handle fresh = Get1Resource(FourCC("TEST"), 200);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, h);
  DisposeHandle(h);
  // Removal comes before disposal: it takes the handle out of the file's map and leaves the memory
  // to the caller.
  RemoveResource(fresh);
  DisposeHandle(fresh);
  EXPECT_EQ(Count1Resources(FourCC("TEST")), 0);
  // No UpdateResFile follows the removal, so closing is what writes the emptied map that is read
  // back below.
  CloseResFile(ref);
  ASSERT_EQ(ResError(), noErr);
  ASSERT_EQ(vx::ReadResourceFork(path, ForkContainer::kDataFork, &onDisk), noErr);
  EXPECT_TRUE(onDisk.entries.empty());
}

TEST_F(ResourceFiles, ReadOnlyFilesAndBadHandlesAreRefused) {
  TempDir dir;
  const std::string path = dir.Write("ro.dfont", "");
  std::vector<uint8_t> bytes;
  ASSERT_EQ(Sample().Serialize(&bytes), noErr);
  dir.Write("ro.dfont", Bytes(bytes));
  ResFileRefNum ref = -1;
  ASSERT_EQ(OpenResourceFile(path, ForkContainer::kDataFork, fsRdPerm, &ref), noErr);
  // Five entries, but the two sfnt ones share a type.
  EXPECT_EQ(Count1Types(), 4);
  ResType type = 0;
  // Indexes count from 1 in the order types were first added, so 2 is sfnt; likewise the second
  // sfnt resource below is id 257.
  Get1IndType(&type, 2);
  EXPECT_EQ(type, FourCC("sfnt"));
  Handle h = Get1IndResource(FourCC("sfnt"), 2);
  ASSERT_NE(h, nullptr);
  int16_t id = 0;
  Str255 name;
  GetResInfo(h, &id, &type, name);
  EXPECT_EQ(id, 257);
  EXPECT_EQ(PascalToString(name), "Sample Sans Bold");
  Handle mine = NewHandleClear(4);
  AddResource(mine, FourCC("TEST"), 1, nullptr);
  // A refused add leaves mine with the test, which disposes of it below. h still belongs to the
  // open file, so it is not disposed of here.
  EXPECT_EQ(ResError(), addResFailed);
  RemoveResource(h);
  EXPECT_EQ(ResError(), rmvResFailed);
  DisposeHandle(mine);
  DisposeHandle(nullptr);
  EXPECT_EQ(GetHandleSize(nullptr), 0);
  EXPECT_EQ(RecoverHandle(nullptr), nullptr);
  CloseResFile(ref);
  EXPECT_EQ(ReadAll(path), Bytes(bytes));  // nothing written back

  // A damaged file does not open.
  dir.Write("bad.dfont", std::string(300, '\xFF'));
  EXPECT_EQ(OpenResourceFile(dir.path().string() + "/bad.dfont", ForkContainer::kDataFork, fsRdPerm, &ref), mapReadErr);
  // ref held the number of the file opened earlier, so this shows that a failed open overwrites
  // it.
  EXPECT_EQ(ref, -1);
}

}  // namespace
