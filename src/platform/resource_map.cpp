/*
 * Converts between the bytes of a Macintosh resource fork and a flat list of resources, and finds,
 * reads and writes such forks inside four kinds of file. Reading goes from DetectForkContainer to
 * ReadResourceFork, which cuts the fork out of its container and gives it to Parse. Writing runs
 * the other way: Serialize makes the fork, WriteResourceFork wraps it and replaces the file.
 * Offsets and lengths taken from a file pass through Fits before the bytes they name are read. The
 * lookup methods return pointers into the entry list, which last only until entries are added or
 * removed.
 */
#include "platform/resource_map.h"

#include <algorithm>

#include "platform/byte_order.h"
#include "platform/file_access.h"
#include "platform/safe_file.h"

namespace vx {

namespace {

constexpr size_t kForkHeaderSize = 16;
constexpr size_t kForkDataStart = 256;  // header plus the reserved system and application bytes
constexpr size_t kMapHeaderSize = 28;   // header copy, next map, file ref, attributes, two offsets
constexpr size_t kRefEntrySize = 12;
constexpr size_t kTypeEntrySize = 8;
constexpr uint16_t kNoName = 0xFFFF;

constexpr uint32_t kAppleSingleMagic = 0x00051600;
constexpr uint32_t kAppleDoubleMagic = 0x00051607;
constexpr uint32_t kAppleVersion2 = 0x00020000;
constexpr uint32_t kEntryDataFork = 1;
constexpr uint32_t kEntryResourceFork = 2;
constexpr uint32_t kEntryFinderInfo = 9;

constexpr size_t kMacBinaryHeader = 128;

// [offset, offset + length) lies within [0, size).
bool Fits(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

bool IsRegularFile(const std::string& path) { return KindOfPath(path) == PathKind::kFile; }

// CRC-16/XMODEM (polynomial 0x1021, start 0), the MacBinary II header check.
uint16_t MacBinaryCrc(const uint8_t* p, size_t n) {
  uint16_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    // Each byte enters at the top of the register, so its highest bit is handled first.
    crc ^= uint16_t(p[i] << 8);
    for (int b = 0; b < 8; ++b) crc = uint16_t((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

// A MacBinary II or III header: zero bytes where the format wants them, a
// name of 1 to 63 characters, and the header check (or the "mBIN" mark of
// version III) right. The fork lengths are checked by the reader.
bool IsMacBinary(const std::vector<uint8_t>& b) {
  // The length test comes first because the tests below index up to byte 125.
  if (b.size() < kMacBinaryHeader) return false;
  if (b[0] != 0 || b[74] != 0 || b[82] != 0 || b[1] < 1 || b[1] > 63) return false;
  // The check covers bytes 0 to 123 and is stored right after them.
  return MacBinaryCrc(b.data(), 124) == GetU16BE(&b[124]) || std::equal(b.begin() + 102, b.begin() + 106, "mBIN");
}

bool IsAppleSingleOrDouble(const std::vector<uint8_t>& b, uint32_t magic) {
  // 26 bytes are the fixed header: magic, version, 16 filler bytes and the entry count at 24.
  // AppleEntries relies on this test for reading that count.
  return b.size() >= 26 && GetU32BE(b.data()) == magic && GetU32BE(&b[4]) == kAppleVersion2;
}

// The entries of an AppleSingle or AppleDouble file, each checked against
// the file. False for a damaged entry table.
struct AppleEntry {
  uint32_t id, offset, length;
};
bool AppleEntries(const std::vector<uint8_t>& b, std::vector<AppleEntry>* out) {
  const uint16_t count = GetU16BE(&b[24]);
  // Each entry takes 12 bytes, so two entries need a file of at least 26 + 24 = 50 bytes.
  if (!Fits(26, uint64_t(count) * 12, b.size())) return false;
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t* e = &b[26 + size_t(i) * 12];
    AppleEntry entry{GetU32BE(e), GetU32BE(e + 4), GetU32BE(e + 8)};
    if (!Fits(entry.offset, entry.length, b.size())) return false;
    out->push_back(entry);
  }
  return true;
}

}  // namespace

// Any bad offset ends the parse with mapReadErr. Entries read up to that point stay in the list,
// so the result code must be checked before they are used.
OSErr ResourceMap::Parse(const uint8_t* data, size_t size, ResourceMap* out) {
  out->entries.clear();
  out->fileAttributes = 0;
  if (!data || size < kForkHeaderSize) return mapReadErr;
  const uint32_t dataOffset = GetU32BE(data), mapOffset = GetU32BE(data + 4);
  const uint32_t dataLength = GetU32BE(data + 8), mapLength = GetU32BE(data + 12);
  // The minimum map length also covers the fixed fields read below, up to byte 27 of the map.
  if (!Fits(dataOffset, dataLength, size) || !Fits(mapOffset, mapLength, size) || mapLength < kMapHeaderSize)
    return mapReadErr;
  const uint8_t* map = data + mapOffset;
  const uint8_t* forkData = data + dataOffset;
  out->fileAttributes = GetU16BE(map + 22);
  const uint16_t typeListOffset = GetU16BE(map + 24), nameListOffset = GetU16BE(map + 26);
  // The name list may begin exactly at the map's end, as it does when no resource has a name.
  if (!Fits(typeListOffset, 2, mapLength) || nameListOffset > mapLength) return mapReadErr;
  const uint8_t* typeList = map + typeListOffset;
  // The count is stored less one: 0xFFFF says no type at all.
  const uint32_t typeCount = uint16_t(GetU16BE(typeList) + 1);
  // Resources do not share bytes: what all of them hold fits in the data
  // area, so a map that points many entries at one large resource cannot
  // make the reader copy it again and again.
  uint64_t claimed = 0;
  if (!Fits(typeListOffset + 2u, uint64_t(typeCount) * kTypeEntrySize, mapLength)) return mapReadErr;
  for (uint32_t t = 0; t < typeCount; ++t) {
    const uint8_t* typeEntry = typeList + 2 + t * kTypeEntrySize;
    const ResType type = GetU32BE(typeEntry);
    // Also stored less one, but widened before adding, so 0xFFFF here means 65536 resources and
    // not none.
    const uint32_t count = uint32_t(GetU16BE(typeEntry + 4)) + 1;
    // Reference lists are located from the start of the type list, not from the start of the map.
    const uint32_t refOffset = typeListOffset + uint32_t(GetU16BE(typeEntry + 6));
    if (!Fits(refOffset, uint64_t(count) * kRefEntrySize, mapLength)) return mapReadErr;
    for (uint32_t r = 0; r < count; ++r) {
      const uint8_t* ref = map + refOffset + r * kRefEntrySize;
      ResourceEntry entry;
      entry.type = type;
      entry.id = GetS16BE(ref);
      const uint16_t nameOffset = GetU16BE(ref + 2);
      entry.attributes = ref[4];
      const uint32_t offset = GetU24BE(ref + 5);
      if (nameOffset != kNoName) {
        const uint64_t at = uint64_t(nameListOffset) + nameOffset;
        // The first test makes the length byte readable, the second then covers the characters it
        // counts.
        if (!Fits(at, 1, mapLength) || !Fits(at + 1, map[at], mapLength)) return mapReadErr;
        entry.name.assign(reinterpret_cast<const char*>(map + at + 1), map[at]);
      }
      // Checked in two steps, since the length can only be read once its own four bytes are known
      // to lie in the data area.
      if (!Fits(offset, 4, dataLength)) return mapReadErr;
      const uint32_t length = GetU32BE(forkData + offset);
      if (!Fits(uint64_t(offset) + 4, length, dataLength)) return mapReadErr;
      claimed += 4 + uint64_t(length);
      // In a data area of 100 bytes, two references to the same 60-byte resource claim 64 + 64 =
      // 128 and are refused.
      if (claimed > dataLength) return mapReadErr;
      entry.data.assign(forkData + offset + 4, forkData + offset + 4 + length);
      out->entries.push_back(std::move(entry));
    }
  }
  return noErr;
}

OSErr ResourceMap::Serialize(std::vector<uint8_t>* out) const {
  // Types come in order of first appearance and references are grouped by type, so parsing the
  // result may give the entries in another order than this list has.
  const std::vector<ResType> types = Types();
  if (types.size() > 0x10000) return paramErr;
  // The data area: a four-byte length before each resource's bytes.
  std::vector<uint8_t> data, names;
  std::vector<uint32_t> dataOffsets(entries.size());
  std::vector<uint16_t> nameOffsets(entries.size(), kNoName);
  for (size_t i = 0; i < entries.size(); ++i) {
    const ResourceEntry& e = entries[i];
    // A reference holds a 24-bit data offset, so each resource must start at or below 0xFFFFFF;
    // the last one may run beyond it.
    if (data.size() > 0xFFFFFF || e.data.size() > 0xFFFFFFFFu || e.name.size() > 255) return paramErr;
    dataOffsets[i] = uint32_t(data.size());
    uint8_t length[4];
    PutU32BE(length, uint32_t(e.data.size()));
    data.insert(data.end(), length, length + 4);
    data.insert(data.end(), e.data.begin(), e.data.end());
    if (!e.name.empty()) {
      // An offset of 0xFFFF would read back as "no name", so a name must start below it.
      if (names.size() >= kNoName) return paramErr;
      nameOffsets[i] = uint16_t(names.size());
      names.push_back(uint8_t(e.name.size()));
      names.insert(names.end(), e.name.begin(), e.name.end());
    }
  }
  const size_t refStart = 2 + kTypeEntrySize * types.size();  // from the type list
  const size_t typeListOffset = kMapHeaderSize;               // the type count word right after the map header
  // One type with two resources gives refStart 10 and puts the names at 28 + 10 + 24 = 62.
  const size_t nameListOffset = typeListOffset + refStart + kRefEntrySize * entries.size();
  // The name list offset is a 16-bit field, which limits the number of resources: with a single
  // type, 5458 is the most that fit.
  if (nameListOffset > 0xFFFF || nameListOffset + names.size() > 0xFFFFFF) return paramErr;
  std::vector<uint8_t> map(nameListOffset + names.size(), 0);
  PutU16BE(&map[22], fileAttributes);
  PutU16BE(&map[24], uint16_t(typeListOffset));
  PutU16BE(&map[26], uint16_t(nameListOffset));
  uint8_t* typeList = &map[typeListOffset];
  PutU16BE(typeList, uint16_t(types.size() - 1));  // 0xFFFF for none
  // Counts from the type list, like the offsets stored in the type entries.
  size_t ref = refStart;
  for (size_t t = 0; t < types.size(); ++t) {
    uint8_t* typeEntry = typeList + 2 + t * kTypeEntrySize;
    size_t count = 0;
    const size_t first = ref;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].type != types[t]) continue;
      uint8_t* r = typeList + ref;
      PutU16BE(r, uint16_t(entries[i].id));
      PutU16BE(r + 2, nameOffsets[i]);
      r[4] = entries[i].attributes;
      // The last four bytes of the reference stay zero from the map's allocation.
      PutU24BE(r + 5, dataOffsets[i]);
      ref += kRefEntrySize;
      ++count;
    }
    if (count > 0x10000 || first > 0xFFFF) return paramErr;
    PutU32BE(typeEntry, types[t]);
    // Types lists only types that occur, so count is at least 1 and the subtraction cannot wrap.
    PutU16BE(typeEntry + 4, uint16_t(count - 1));
    PutU16BE(typeEntry + 6, uint16_t(first));
  }
  std::copy(names.begin(), names.end(), map.begin() + long(nameListOffset));
  out->assign(kForkDataStart, 0);
  const uint32_t mapOffset = uint32_t(kForkDataStart + data.size());
  // The header has to be complete before it is copied into the map, and the map is appended only
  // after that.
  PutU32BE(&(*out)[0], uint32_t(kForkDataStart));
  PutU32BE(&(*out)[4], mapOffset);
  PutU32BE(&(*out)[8], uint32_t(data.size()));
  PutU32BE(&(*out)[12], uint32_t(map.size()));
  // The map starts with a copy of the header, as the Mac writes it.
  std::copy(out->begin(), out->begin() + kForkHeaderSize, map.begin());
  out->insert(out->end(), data.begin(), data.end());
  out->insert(out->end(), map.begin(), map.end());
  return noErr;
}

// Returns the first match. Parse does not refuse duplicates, so a later entry with the same type
// and id stays hidden behind it.
ResourceEntry* ResourceMap::Find(ResType type, int16_t id) {
  for (ResourceEntry& e : entries)
    if (e.type == type && e.id == id) return &e;
  return nullptr;
}

const ResourceEntry* ResourceMap::Find(ResType type, int16_t id) const {
  // The cast is sound because the other overload changes nothing and the result becomes const
  // again.
  return const_cast<ResourceMap*>(this)->Find(type, id);
}

std::vector<ResType> ResourceMap::Types() const {
  std::vector<ResType> types;
  for (const ResourceEntry& e : entries)
    if (std::find(types.begin(), types.end(), e.type) == types.end()) types.push_back(e.type);
  return types;
}

// The pointers lead into entries, so take the list anew after Put or Remove.
std::vector<ResourceEntry*> ResourceMap::OfType(ResType type) {
  std::vector<ResourceEntry*> list;
  for (ResourceEntry& e : entries)
    if (e.type == type) list.push_back(&e);
  return list;
}

// An existing resource is replaced in place and keeps its position; a new one goes to the end,
// which can move all the others in memory.
ResourceEntry& ResourceMap::Put(ResourceEntry entry) {
  if (ResourceEntry* old = Find(entry.type, entry.id)) {
    *old = std::move(entry);
    return *old;
  }
  entries.push_back(std::move(entry));
  return entries.back();
}

// Removes the first match only.
bool ResourceMap::Remove(ResType type, int16_t id) {
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const ResourceEntry& e) { return e.type == type && e.id == id; });
  if (it == entries.end()) return false;
  entries.erase(it);
  return true;
}

// "fonts/Chicago" becomes "fonts/._Chicago"; a bare "Chicago" becomes "._Chicago".
std::string AppleDoubleCompanion(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "._" + path;
  return path.substr(0, slash + 1) + "._" + path.substr(slash + 1);
}

// The file's own header is tried first, then a companion beside it, and a plain data fork is what
// remains. A companion counts even when the main file is absent. The answer names the container
// only; the fork inside may still fail to parse.
OSErr DetectForkContainer(const std::string& path, ForkContainer* container) {
  std::vector<uint8_t> head;
  if (IsRegularFile(path)) {
    if (!ReadUserFile(path, &head, nullptr, kFontFileLimit)) return ioErr;
    if (IsAppleSingleOrDouble(head, kAppleSingleMagic)) {
      *container = ForkContainer::kAppleSingle;
      return noErr;
    }
    if (IsMacBinary(head)) {
      *container = ForkContainer::kMacBinary;
      return noErr;
    }
  }
  if (IsRegularFile(AppleDoubleCompanion(path))) {
    *container = ForkContainer::kAppleDouble;
    return noErr;
  }
  // An empty head means either an empty file or no file, and the second test tells them apart.
  if (head.empty() && !IsRegularFile(path)) return fnfErr;
  *container = ForkContainer::kDataFork;
  return noErr;
}

OSErr ReadResourceFork(const std::string& path, ForkContainer container, ResourceMap* map, OSType* type,
                       OSType* creator) {
  // Cleared first, so they stay zero unless the container supplies them. They can be filled even
  // when the call returns an error, as for a MacBinary file without a resource fork.
  if (type) *type = 0;
  if (creator) *creator = 0;
  map->entries.clear();
  const std::string file = container == ForkContainer::kAppleDouble ? AppleDoubleCompanion(path) : path;
  if (!IsRegularFile(file)) return fnfErr;
  std::vector<uint8_t> b;
  if (!ReadUserFile(file, &b, nullptr, kFontFileLimit)) return ioErr;
  switch (container) {
    case ForkContainer::kDataFork:
      return ResourceMap::Parse(b.data(), b.size(), map);
    case ForkContainer::kMacBinary: {
      if (!IsMacBinary(b)) return mapReadErr;
      const uint32_t dataLength = GetU32BE(&b[83]), forkLength = GetU32BE(&b[87]);
      // Each fork is padded to a multiple of 128 bytes.
      const uint64_t forkStart = kMacBinaryHeader + ((uint64_t(dataLength) + 127) & ~uint64_t(127));
      // A data fork of 200 bytes is padded to 256, so the resource fork starts at 128 + 256 = 384.
      if (!Fits(kMacBinaryHeader, dataLength, b.size()) || !Fits(forkStart, forkLength, b.size())) return mapReadErr;
      if (type) *type = GetU32BE(&b[65]);
      if (creator) *creator = GetU32BE(&b[69]);
      if (forkLength == 0) return eofErr;
      return ResourceMap::Parse(b.data() + forkStart, forkLength, map);
    }
    case ForkContainer::kAppleDouble:
    case ForkContainer::kAppleSingle: {
      const uint32_t magic = container == ForkContainer::kAppleDouble ? kAppleDoubleMagic : kAppleSingleMagic;
      std::vector<AppleEntry> list;
      if (!IsAppleSingleOrDouble(b, magic) || !AppleEntries(b, &list)) return mapReadErr;
      // Doubles as the mark for "no resource fork read yet". Parse does not return eofErr, so only
      // the first nonempty fork is parsed, whatever its result.
      OSErr result = eofErr;
      for (const AppleEntry& e : list) {
        // The loop goes on after the fork, so Finder information listed behind it is still picked
        // up. Its first eight bytes are the type and the creator.
        if (e.id == kEntryFinderInfo && e.length >= 8) {
          if (type) *type = GetU32BE(&b[e.offset]);
          if (creator) *creator = GetU32BE(&b[e.offset + 4]);
        }
        if (e.id == kEntryResourceFork && result == eofErr && e.length > 0)
          result = ResourceMap::Parse(b.data() + e.offset, e.length, map);
      }
      return result;
    }
  }
  // Reached only for a container value outside the four cases.
  return paramErr;
}

// Stores the resource fork and, except in the plain data-fork form, the type and creator. No
// container written here carries a data fork of its own.
OSErr WriteResourceFork(const std::string& path, ForkContainer container, const ResourceMap& map, OSType type,
                        OSType creator, std::string* detail) {
  std::vector<uint8_t> fork;
  // Serializing comes first, so a map that cannot be represented fails before any file is touched.
  if (OSErr err = map.Serialize(&fork)) return err;
  std::vector<uint8_t> file;
  std::string target = path;
  switch (container) {
    case ForkContainer::kDataFork:
      file = std::move(fork);
      break;
    case ForkContainer::kMacBinary: {
      file.assign(kMacBinaryHeader, 0);
      std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
      // The Mac name is the file's name without the ".bin" that marks it here.
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bin") == 0) name.resize(name.size() - 4);
      if (name.empty()) name = "untitled";
      // The header has room for 63 characters, the same limit IsMacBinary tests.
      if (name.size() > 63) name.resize(63);
      file[1] = uint8_t(name.size());
      std::copy(name.begin(), name.end(), file.begin() + 2);
      PutU32BE(&file[65], type);
      PutU32BE(&file[69], creator);
      // The data fork length at 83 stays zero, which is why the resource fork follows the header
      // directly.
      PutU32BE(&file[87], uint32_t(fork.size()));
      std::copy_n("mBIN", 4, file.begin() + 102);
      file[122] = 130;  // written as version III,
      file[123] = 129;  // readable by version II readers
      // Must come after all the fields above, because the check covers bytes 0 to 123.
      PutU16BE(&file[124], MacBinaryCrc(file.data(), 124));
      file.insert(file.end(), fork.begin(), fork.end());
      // Pads to a full 128-byte block: a 300-byte fork makes 428 bytes, filled up to 512.
      file.resize((file.size() + 127) & ~size_t(127), 0);
      break;
    }
    case ForkContainer::kAppleDouble:
    case ForkContainer::kAppleSingle: {
      // Header, two entries (Finder information, resource fork), the
      // 32-byte Finder information, then the fork.
      constexpr uint32_t kEntries = 2, kInfoOffset = 26 + 12 * kEntries, kForkOffset = kInfoOffset + 32;
      // The offsets come to 26 + 24 = 50 for the Finder information and 82 for the fork.
      file.assign(kForkOffset, 0);
      PutU32BE(&file[0], container == ForkContainer::kAppleDouble ? kAppleDoubleMagic : kAppleSingleMagic);
      PutU32BE(&file[4], kAppleVersion2);
      PutU16BE(&file[24], kEntries);
      PutU32BE(&file[26], kEntryFinderInfo);
      PutU32BE(&file[30], kInfoOffset);
      PutU32BE(&file[34], 32);
      PutU32BE(&file[38], kEntryResourceFork);
      PutU32BE(&file[42], kForkOffset);
      PutU32BE(&file[46], uint32_t(fork.size()));
      PutU32BE(&file[kInfoOffset], type);
      PutU32BE(&file[kInfoOffset + 4], creator);
      file.insert(file.end(), fork.begin(), fork.end());
      if (container == ForkContainer::kAppleDouble) {
        target = AppleDoubleCompanion(path);
        // The companion describes a main file, so an empty one is created if it is absent. This
        // happens before the companion is written, and a failure here leaves the companion as it
        // was.
        if (!IsRegularFile(path)) {
          std::string why = WriteFileAtomically(path, "");
          if (!why.empty()) {
            if (detail) *detail = why;
            return ioErr;
          }
        }
      }
      break;
    }
  }
  std::string why =
      WriteFileAtomically(target, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
  // An empty string means success; otherwise it is the reason, passed on to the caller when detail
  // is given.
  if (!why.empty()) {
    if (detail) *detail = why;
    return ioErr;
  }
  return noErr;
}

}  // namespace vx
