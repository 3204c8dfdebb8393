// Neighbours ("%%VELTRAX NEIGHBORS" files): for each glyph the glyphs shown
// on its left and right when it is previewed.
#pragma once

#include <string>
#include <vector>

class NEIGHBORS {
 public:
  struct ENTRY {
    std::string glyph;
    std::string left;   // empty = none
    std::string right;  // empty = none
  };
  std::vector<ENTRY> entries;

  bool Load(const char* fileName);
  bool LoadFromPath(const char* path);
  // Writes "neighbors.txt"-style text into the user's "Data" folder.
  bool Save(const char* fileName) const;
  bool SaveToPath(const char* path) const;
  void Clear() { entries.clear(); }
  int Find(const char* glyph) const;

  static NEIGHBORS* global;
};
