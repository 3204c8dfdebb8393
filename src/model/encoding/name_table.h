// The global glyph-name table ("%%VELTRAX NAMETABLE" files): glyph name to
// Unicode value and back. Names of the forms "uniXXXX" and "uXXXX".."uXXXXXXXX"
// stand for their value without any table.
#pragma once

#include <cstdint>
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
  EXARRAY<NAMERECORD> records;
  std::vector<int32_t> valueIndex;  // 65,536 record indices, -1 = none
  struct SUPPLEMENTARY {
    int32_t record;
    uint32_t value;
  };
  EXARRAY<SUPPLEMENTARY> supplementary;  // values above 0xFFFF, sorted
  EXARRAY<int> nameIndex;                // record indices sorted by name

  NAMETABLE();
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

  // The one table of the program, created at start-up (not owned here).
  static NAMETABLE* global;

 private:
  void BuildIndexes();
};
