// Aliases ("%%VELTRAX ALIASES" files): other names by which a glyph, or a
// recipe that builds it, may be looked up.
#pragma once

#include <string>
#include <vector>

class ALIASES {
 public:
  struct ALIAS {
    std::string alias;
    std::string glyph;
  };
  std::vector<ALIAS> records;

  bool Load(const char* fileName);
  bool LoadFromPath(const char* path);
  void Clear() { records.clear(); }
  // First record at or after `from` whose alias equals the name; -1 when
  // none or for null.
  int Find(const char* alias, int from) const;

  static ALIASES* global;
};
