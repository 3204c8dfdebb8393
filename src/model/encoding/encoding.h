// ENCODING: a font's code-to-glyph-name table, read from and written to
// ".enc" files; ENCODINGLIBRARY: the global list of the encoding files found
// in the "Encoding" data folders, by identifier, name and group.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/exarray.h"
#include "base/name_index.h"

class ENCODING {
 public:
  EXARRAY<char*> names;   // entry i: the glyph name of code i (heap string) or null
  EXARRAY<int> unicodes;  // parallel to names; default item 0xFFFF

  ENCODING();
  ~ENCODING();
  ENCODING(const ENCODING&) = delete;
  ENCODING& operator=(const ENCODING&) = delete;

  void Clear();
  const char* GetName(int code) const;
  // Sets the name of a code (a copy; null clears it), growing the table.
  void SetName(int code, const char* name);
  bool FindName(const char* name, int* index) const;
  // The first code of each name, as FindName over all entries finds it:
  // valid while the table stays as it is.
  NAMEINDEX NameIndex() const;
  bool HasName(const char* name) const;
  int IndexOfName(const char* name) const;
  bool Covers(const ENCODING& other) const;
  void FillUnicodes();
  void FillUnencoded();
  bool Assign(const ENCODING* source);
  // False when the file cannot be read: the encoding is then left as the
  // 256 "_%04i" names.
  bool Load(const char* path);
  bool Save(const char* path, const char* name, int identifier) const;
  int Count() const { return names.count; }
};

// Writes "_%04i" with n into out (at least 16 bytes); returns out.
char* FormatUnnamedGlyph(char* out, int n);

struct ENCODINGRECORD {
  char name[80];
  char group[64];
  char* path;  // heap copy of the file's full path
  int32_t identifier;
};

// The encoding files of the "Encoding" data folders, sorted by group and
// name. Identifier 2 is built in: the Adobe standard encoding.
class ENCODINGLIBRARY {
 public:
  static constexpr int kStandardEncoding = 2;
  static constexpr int kLastResort = 65535;

  static EXARRAY<ENCODINGRECORD>& Records();
  // Lists the "*.enc" files of the folders (user level first, then the
  // application level); by default those of the "Encoding" data folders.
  static bool Load();
  static bool LoadFromFolders(const std::vector<std::string>& folders);
  static bool LoadFiles(const std::vector<std::string>& files);
  static void Clear();
  static bool AddFile(const char* path);
  static int Find(const char* name, int identifier);
  static bool GetEncoding(int identifier, ENCODING& out, bool fallback);
  static int FindMatching(const ENCODING& encoding);
  // Fills out with the built-in Adobe standard encoding.
  static void GetStandardEncoding(ENCODING& out);
};
