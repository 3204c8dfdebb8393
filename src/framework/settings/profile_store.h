// The settings store: named sections of keyed values (binary data, text,
// signed 32-bit numbers, booleans, lists of texts) over the application's
// preferences file. Every section touched is cached in memory; nothing
// reaches the file until the store is flushed. Section names are opaque
// text ("Toolbars:User" and "Editor\Find" are just other sections); the
// cache compares them without regard to case, the file exactly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ref_string.h"
#include "platform/preferences_file.h"

// One cached section.
struct _cache_atom {
  char name[64] = {};                  // the name when it fits with its zero
  std::unique_ptr<char[]> longName;    // else a copy of the name
  std::unique_ptr<vx::PrefDict> dict;  // none when the section exists nowhere

  const char* EffectiveName() const { return longName ? longName.get() : name; }
};

class CProfileStore {
 public:
  // The version record written at every flush.
  static constexpr int32_t kVersion = 0x05010480;
  static constexpr int32_t kBuild = 4868;
  static constexpr const char* kVersionString = "5.1.4";

  // The store of the given settings file (normally vx::DefaultSettingsFile());
  // it becomes the program's store until it is destroyed.
  explicit CProfileStore(const std::filesystem::path& file);
  CProfileStore(const CProfileStore&) = delete;
  CProfileStore& operator=(const CProfileStore&) = delete;
  ~CProfileStore();  // flushes

  // The cached dictionary of a section (read from the file on first use);
  // with `create`, an empty one when the section exists nowhere, else null.
  // The pointer stays valid until the section is replaced or the store flushed.
  vx::PrefDict* OpenSection(const char* section, bool create);
  void CacheSection(const char* section, std::unique_ptr<vx::PrefDict> dict);

  int32_t GetInt(const char* section, const char* key, int32_t def);
  int WriteInt(const char* section, const char* key, int32_t value);
  bool GetBool(const char* section, const char* key, bool def);
  CRefString GetString(const char* section, const char* key, const char* def);
  int WriteString(const char* section, const char* key, const char* text);
  // 1 and a copy of the bytes made with malloc (the caller frees it).
  int GetBinary(const char* section, const char* key, void** data, uint32_t* size);
  int WriteBinary(const char* section, const char* key, const void* data, uint32_t size);
  CRefString GetPath(const char* key);
  void WritePath(const char* path, const char* key);
  CRefString GetKeyName(const char* section, int32_t index);
  int32_t GetKeyCount(const char* section);
  void ClearSection(const char* section);
  void RemoveKey(const char* section, const char* key);
  vx::PrefStringList CopyList(const char* section, const char* key);
  int SetValue(const char* section, const char* key, vx::PrefValue value);
  int AppendListString(const char* section, const char* key, const char* text);
  int ClearList(const char* section, const char* key);
  // Writes the version record and every cached section, empties the cache
  // and saves the file; true when the file was written.
  bool Flush();

  // The message of the last failure to read or write the settings file.
  const std::string& LastError() const { return prefs_.LastError(); }
  const std::filesystem::path& FilePath() const { return prefs_.Path(); }
  int32_t CachedSectionCount() const { return int32_t(cache_.size()); }

 private:
  _cache_atom* Find(const char* section);
  _cache_atom* Insert(const char* section);

  vx::PreferencesFile prefs_;
  std::vector<_cache_atom> cache_;  // sorted by name, ignoring case
};

// The program's store; null when none exists.
CProfileStore* AfxGetProfileStore();

// Text as it is stored: the text itself when it is valid UTF-8, else the
// text read as Mac Roman; none for null. `usedUtf8` tells which.
std::optional<std::string> CreateCFStringFromUTF8(const char* text, bool* usedUtf8 = nullptr);

// The escaped form of paths in section "Pathes": letters, digits and
// "*-.@_" stay, ":" becomes "/", every other byte "%XX". A path whose
// escaped form (with its terminator) does not fit 1024 bytes is refused:
// none, never a cut path that would name another file. Unescaping
// reverses it.
std::optional<std::string> EscapeProfilePath(const char* path);
// The same with a mask of the escape classes (1 keeps letters, digits and
// "*-.@_"; a mask without that bit escapes them too) and a buffer size.
std::optional<std::string> EscapePathWithMask(const char* path, uint32_t mask, size_t bufferSize);
std::string UnescapeProfilePath(const char* text);
