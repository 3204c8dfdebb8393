// Glyph groups ("%%VELTRAX GROUPS" files): sets of related glyph names.
#pragma once

#include <string>
#include <vector>

class GLYPHGROUPS {
 public:
  std::vector<std::vector<std::string>> groups;

  // Loads the file from the "Data" folders.
  bool Load(const char* fileName);
  bool LoadFromPath(const char* path);
  void Clear() { groups.clear(); }
  // First group that contains the name, with the name's position in it;
  // -1 and -1 when none.
  int Find(const char* name, int* item) const;

  static GLYPHGROUPS* global;
};
