// The global glyph-name table ("%%VELTRAX NAMETABLE" files): glyph name to
// Unicode value and back. Names of the forms "uniXXXX" and "uXXXX".."uXXXXXXXX"
// stand for their value without any table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/exarray.h"

struct NAMERECORD {
  char* name;
  uint32_t value;
  uint32_t flags;  // 1: an alternative name, never chosen for its value

  void Init(const char* text, uint32_t v);
};

class NAMETABLE {
 public:
  // The names of the records read from a file point into the table's copy
  // of that file; records added later own their names (NAMERECORD::Init).
  EXARRAY<NAMERECORD> records;

  NAMETABLE() = default;
  NAMETABLE(const NAMETABLE&) = delete;
  NAMETABLE& operator=(const NAMETABLE&) = delete;
  ~NAMETABLE();

  void Clear();
  bool Load(const char* path);
  // Finds the file in the "Mapping" data folders; only a plain file name
  // is accepted.
  bool LoadFromMappingFolder(const char* fileName);
  // Writes the table into the user's "Mapping" folder.
  bool Save(const char* fileName) const;
  bool SaveToPath(const char* path) const;

  int Count() const { return records.count; }
  const NAMERECORD* Record(int i) const { return const_cast<NAMETABLE*>(this)->records.GetAt(i); }
  int FindName(const char* name) const;
  int FindAllNames(const char* name, EXARRAY<int>& out) const;
  int UnicodeForName(const char* name) const;
  int UnicodesForName(const char* name, EXARRAY<int>& out) const;
  uint32_t IndexForUnicode32(uint32_t value) const;
  // Writes at most kNameBufferSize bytes (terminator included) into out.
  bool GetNameForUnicode(char* out, uint32_t value) const;
  static constexpr int kNameBufferSize = 256;
  static int ParseUniName(const char* name);
  // The records the lookups by name and by value know: those of the last
  // load; records appended since are not found until the table is read again.
  int IndexedCount() const { return indexed_; }

  // The one table of the program, created at start-up (not owned here).
  static NAMETABLE* global;

 private:
  struct NAMEKEY {
    uint64_t prefix;  // the first eight bytes of the name, big-endian
    int32_t record;
  };
  struct VALUEKEY {
    uint32_t value;
    int32_t record;  // the first plain record of the value
  };
  void BuildIndexes();
  bool OwnsName(const char* name) const;
  // The entries holding a name: [first, last), `hit` the one the binary
  // search met first; empty when the name is not there.
  struct NAMERANGE {
    const NAMEKEY *hit, *first, *last;
    bool Found() const { return last > first; }
  };
  NAMERANGE NameRange(const char* name) const;

  std::string text_;     // the file read, names ended in place
  int32_t indexed_ = 0;  // records known to the lookups
  // When every name is listed once, a hash table finds them; only a table
  // listing a name more than once sorts the names, since which of its
  // records FindName gives depends on that order.
  std::vector<NAMEKEY> byHash_;    // open addressing, record -1 = empty
  std::vector<NAMEKEY> byName_;    // sorted by name, then record
  std::vector<VALUEKEY> byValue_;  // sorted by value
};
