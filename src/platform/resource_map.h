// Resource maps, the file layer of the Resource Manager stand-in. A Mac
// resource fork has no home on Linux, so a map is read from and written to
// one of the forms a fork arrives in: the data fork itself (".dfont"), a
// MacBinary file, or an AppleDouble companion ("._name", or the AppleSingle
// file that holds both forks). The bytes come from outside: every count,
// offset, name and length is checked against the file, and a map that does
// not fit fails with mapReadErr (-199).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mac_types.h"

namespace vx {

// One resource: type, ID, name (at most 255 bytes; empty when it has none),
// attribute byte and data.
struct ResourceEntry {
  ResType type = 0;
  int16_t id = 0;
  std::string name;
  uint8_t attributes = 0;
  std::vector<uint8_t> data;
};

// The resources of one fork. Types keep the order of their first resource,
// resources the order in which they were read or added.
class ResourceMap {
 public:
  uint16_t fileAttributes = 0;
  std::vector<ResourceEntry> entries;

  // Reads the bytes of a resource fork: noErr, or mapReadErr for a header,
  // map, name or data that runs outside `size` or contradicts itself.
  static OSErr Parse(const uint8_t* data, size_t size, ResourceMap* out);
  // The fork's bytes: header, 240 reserved bytes, the data, then the map.
  // paramErr when the resources do not fit the format's fields (data past
  // 16 MiB, a map or name list past 64 KiB, more than 65536 of a type).
  OSErr Serialize(std::vector<uint8_t>* out) const;

  ResourceEntry* Find(ResType type, int16_t id);
  const ResourceEntry* Find(ResType type, int16_t id) const;
  // The distinct types in order, and the resources of one type in order.
  std::vector<ResType> Types() const;
  std::vector<ResourceEntry*> OfType(ResType type);
  // Replaces a resource of the same type and ID or appends a new one.
  ResourceEntry& Put(ResourceEntry entry);
  bool Remove(ResType type, int16_t id);
};

// Where a file keeps its resource fork.
enum class ForkContainer {
  kDataFork,     // the file's data is the fork (.dfont, or a bare fork file)
  kMacBinary,    // a MacBinary II/III file
  kAppleDouble,  // the companion "._name" beside the file
  kAppleSingle,  // one AppleSingle file holding both forks
};

// The companion file of an AppleDouble pair: "dir/._name" for "dir/name".
std::string AppleDoubleCompanion(const std::string& path);

// What form the file at `path` has: a MacBinary or AppleSingle header, else
// an AppleDouble companion beside it, else the data fork. fnfErr when
// neither the file nor a companion exists.
OSErr DetectForkContainer(const std::string& path, ForkContainer* container);

// Reads the fork of `path` in the given form. fnfErr when there is no such
// file, eofErr when the container holds no resource fork, mapReadErr for a
// damaged container or map. `type` and `creator` (when given) receive the
// Finder codes the container carries, 0 when it carries none.
OSErr ReadResourceFork(const std::string& path, ForkContainer container, ResourceMap* map, OSType* type = nullptr,
                       OSType* creator = nullptr);

// Writes the map into `path` in the given form, never leaving a half
// written file: the whole file is made beside the target and renamed over
// it. A MacBinary file keeps an empty data fork; an AppleDouble companion
// goes beside `path`, which is created empty when it does not exist.
// `detail` (when given) receives the system's text of a failure.
OSErr WriteResourceFork(const std::string& path, ForkContainer container, const ResourceMap& map, OSType type = 0,
                        OSType creator = 0, std::string* detail = nullptr);

}  // namespace vx
