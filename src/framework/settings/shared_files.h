// The shared data folders. Data files (code pages, encodings, name and
// mapping tables, kerning and feature files, macros, workspaces, plug-ins,
// autosaved documents, temporary and test files) live in named data folders
// at up to five levels, searched in the order 0, 2, 1, 3, 4:
//   0  the user's own folder        $XDG_DATA_HOME/veltrax ("ApplicationPathUser" replaces it)
//   2  the user's shared folder     $XDG_DATA_HOME/veltrax/shared ("SharedPathUser" replaces it)
//   1  the application's data       the installed share/veltrax or the source data/ (read only)
//   3  the application's shared     <application data>/shared (read only, when present)
//   4  a private temporary folder   made with mkdtemp (mode 0700), removed at exit
//
// The private temporary folder and its subfolders are made on first use (a
// lookup that hands out a folder or a path to write), so a run that uses none
// makes none and removes none at exit.
//
// Level masks hold one bit per level in each of four bytes: byte 0 the level
// takes part, byte 1 the folder is created when missing, byte 2 lookups for
// writing may use it, byte 3 the level takes part and iteration descends
// into subfolders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_ref.h"
#include "platform/mac_types.h"

class CProfileStore;

class CSharedResource {
 public:
  OSErr status = noErr;
  uint32_t maskBits = 0;  // this level's four mask bits, shifted to bit 0 of each byte
  std::string name;
  FSRef ref;
  bool lookup = false;  // single-file lookups for writing may use it
  bool create = false;  // made when missing (on first use at the private temporary level)
};

class COneDomain {
 public:
  OSErr status = noErr;
  int16_t level = 0;
  uint32_t maskBits = 0;
  FSRef ref;                                              // empty at the private temporary level until it is made
  bool madeOnUse = false;                                 // the private temporary level
  std::vector<std::unique_ptr<CSharedResource>> folders;  // sorted by name, ignoring case

  CSharedResource* Find(const char* name) const;
  // The folder of `r` (one of this level's), "" when it does not exist; with
  // `make` the private temporary level makes it first where `r` allows.
  std::string FolderOf(const CSharedResource& r, bool make) const;
};

class CSharedFile {
 public:
  std::string name;
  int16_t searchPosition = 0;  // 0 to 4 in search order
  FSRef ref;
  OSErr status = noErr;
};

// Mode 3 filter: (Unicode name, reference, the older FSSpec record (always null here),
// name as text, user data); 0 takes the file.
using SharedFileFilter = int (*)(const HFSUniStr255* name, const FSRef* ref, const void* fsSpec, const char* nameText,
                                 void* userData);

struct SharedIteratorParams {
  int32_t mode = 1;   // 1 every file, 2 names matching the pattern, 3 the filter function
  uint32_t mask = 0;  // 0: 0x0F00000F
  void* userData = nullptr;
  const char* pattern = nullptr;
  SharedFileFilter filter = nullptr;
};

class CSharedFilesIterator {
 public:
  OSErr status = noErr;
  int32_t mode = 0;
  uint32_t givenMask = 0;
  uint32_t mask = 0;
  void* userData = nullptr;
  std::string pattern;
  SharedFileFilter filter = nullptr;
  int16_t position = 0;
  std::vector<std::unique_ptr<CSharedFile>> files;  // sorted by name, ignoring case

  static int32_t GetCount(const CSharedFilesIterator* it);  // -1 for none
  static OSErr GetPath(const CSharedFilesIterator* it, int32_t index, char* buffer, size_t size);
  static OSErr GetFileRef(const CSharedFilesIterator* it, int32_t index, FSRef* ref);
  static void Delete(CSharedFilesIterator* it);
};

class CSharedFilesMgr {
 public:
  // The manager's own mask, for all five levels with the level folders
  // created at levels 0, 1, 3 and 4 where the platform allows.
  static constexpr uint32_t kDefaultMask = 0x1F001B1F;

  CSharedFilesMgr(const char* company, const char* product, uint32_t mask, const char* sharedUserPath,
                  const char* applicationUserPath);
  CSharedFilesMgr(const CSharedFilesMgr&) = delete;
  CSharedFilesMgr& operator=(const CSharedFilesMgr&) = delete;
  ~CSharedFilesMgr();

  OSErr RegisterDomain(const char* folder, uint32_t mask);
  OSErr GetDomainPath(const char* folder, const char* file, char* buffer, size_t size, uint32_t mask) const;
  OSErr GetFilePath(const char* folder, const char* file, char* buffer, size_t size, uint32_t mask) const;
  OSErr GetDomainFolder(const char* folder, int32_t n, char* buffer, size_t size, uint32_t mask) const;
  OSErr GetLevelPath(int32_t level, char* buffer, size_t size) const;
  CSharedFilesIterator* NewIterator(const char* folder, const SharedIteratorParams& params) const;

  OSErr status = noErr;
  uint32_t mask = 0;
  std::vector<std::unique_ptr<COneDomain>> levels;
  bool sharedOverride = false;
  FSRef sharedRef;
  bool applicationOverride = false;
  FSRef applicationRef;

 private:
  const COneDomain* Level(int level) const;
};

// The search order of the levels.
inline constexpr int kSharedSearchOrder[5] = {0, 2, 1, 3, 4};

// The one manager of the running program (null before start-up).
CSharedFilesMgr* AfxGetSharedFilesMgr();
void AfxSetSharedFilesMgr(CSharedFilesMgr* manager);
// What start-up does: reads "OverrideUserPaths", "SharedPathUser" and
// "ApplicationPathUser" of section "Options", builds the manager, registers
// the thirteen data folders and makes it the program's manager.
CSharedFilesMgr* AfxCreateSharedFilesMgr(CProfileStore* store);

// The program's private temporary folder (mode 0700), made on first use
// and removed with its contents at exit; "" when it cannot be made.
std::string GetPrivateTempFolder();
// Removes it now (tests); the next use makes a new one.
void RemovePrivateTempFolder();
